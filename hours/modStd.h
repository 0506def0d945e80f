#pragma once
#include "common/librarystate.h"
#include "platform/zyexport.h"

#include <QDate>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Module routines and state of the hours library, shared by its windows.
namespace zy::hours {

inline const QString kConnection = QStringLiteral("ZyStdADO");

// The library state: one per process.
struct ZY_EXPORT HoursState : LibraryState {
    HoursState() : LibraryState(QStringLiteral("ZyStd"), kConnection) {}
};
ZY_EXPORT HoursState &hours();

// Hands a caught failure to the central error routine.
void reportError(const QString &routine, const QString &sql, int step);

// The date of weekday 1 (Monday) to 7 of the ISO calendar week of the year; invalid
// when the year has no such week.
ZY_EXPORT QDate weekdayDate(int year, int week, int weekday);

// The one window of each kind per process: made on first use, reused while loaded.
template <class W>
struct DefaultInstance {
    static W *loaded() { return ptr().data(); }
    static W *instance()
    {
        if (!ptr())
            ptr() = new W;
        return ptr().data();
    }
    // Runs the window's own closing (a remark saves there), then frees it.
    static void unload()
    {
        if (W *w = ptr().data()) {
            w->close();
            delete ptr().data();
        }
    }
    static QPointer<W> &ptr()
    {
        static QPointer<W> p;
        return p;
    }
};

ZY_EXPORT void fktSchPlanungZeigen(qint32 lngSN, qint32 lngJahr, qint32 lngMonat, qint32 lngPNr, qint32 lngMandant);
ZY_EXPORT void fktSchPlanungSpeichern();
// Throws db::DbError: its failures reach the host.
ZY_EXPORT void fktStdLohnsplitting(qint32 persnr, qint32 fil, qint32 jahr, qint32 monat, qint32 kw);
ZY_EXPORT void fktPerKdÜbersicht(qint32 lngMandant, const QVariant &varJahr, const QVariant &varMonat,
                                 const QVariant &varKW, qint16 intTyp);
ZY_EXPORT void fktStdBemerkung(qint32 lngID1, qint32 lngID2, qint16 intTyp, bool bolEinAus);

} // namespace zy::hours
