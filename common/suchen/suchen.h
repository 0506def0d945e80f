#pragma once
#include "database/connectstring.h"
#include "platform/zyexport.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <array>
#include <functional>

class QWidget;

// The free search over persons: the search window, the condition builder, the search
// run and the result list.
namespace zy {

// The three rows of the search window as typed: field caption, operator, value, and the
// two conjunctions between them.
struct SuchZeile {
    QString feld;
    QString vergleich;
    QString wert;
};
struct SuchEingabe {
    std::array<SuchZeile, 3> zeilen;
    std::array<QString, 2> verknuepfung; // "UND", "ODER" or ""
};

// What the builder makes of the rows. The condition is bound, never spliced: sql holds
// "?" for values and joins its rows without a leading connector, so a run binds
// base AND (sql). text is the classic condition part (" AND (name LIKE '%Maier%')"),
// for display and tests only; it is never run.
struct SuchBedingung {
    enum class Status {
        Leer,            // no row takes part
        Gueltig,
        Ungueltig,       // a value does not fit its field
        OhneVerknuepfung // a conjunction is missing (the builder said so)
    };
    Status status = Status::Leer;
    QString text;
    QString sortierung; // "name;Name;TRIM(ort);Ort"
    QString sql;
    QVariantList values;
    bool stundenlohn = false; // a row searches the hourly wage: the pay must be prepared
};

// The 29 field captions and the operators, in the lists' order.
ZY_EXPORT const QStringList &suchFelder();
ZY_EXPORT const QStringList &suchVergleiche();

// The builder without window: the rows in, the condition out. Shows no message.
ZY_EXPORT SuchBedingung suchBedingungBauen(const SuchEingabe &eingabe, db::Engine engine);

class frmSuchen;

// Shows the search window set up for the word ("Personal").
ZY_EXPORT frmSuchen *fktAllSuchenOpen(const QString &strArt);
ZY_EXPORT frmSuchen *suchFenster(); // the window, nullptr before the first opening

// Reads the window's rows and keeps their condition and sort list; shows the message of
// a missing conjunction and prepares the pay when the hourly wage is searched.
ZY_EXPORT void fktAllBuildSQL(frmSuchen *form);
// "Suchen" and "Liste".
ZY_EXPORT void fktAllSuchen();
ZY_EXPORT void fktAllSuchListe(const QVariant &varSort);

// The current search filter: the last search with conditions that was valid.
struct SuchFilter {
    QString view;      // with owner
    QDate stichtag;
    QString sql;       // "(persnr>0) AND (Fil = ?) AND (...)", with "?"
    QVariantList values;
    QString text;      // the classic filter, for display
    bool isEmpty() const { return sql.isEmpty(); }
};
ZY_EXPORT const SuchFilter &aktuellerSuchFilter();
// Back to the state of a freshly loaded library (tests).
ZY_EXPORT void suchenZuruecksetzen();

} // namespace zy
