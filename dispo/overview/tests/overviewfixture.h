/*
 * Builds the office around the key date described below and gives the overview tests their
 * helpers. office() seeds staff, customers, a cost centre and eight entries across Auftrage,
 * tblAufG and tblIntUeberl. assignment() and order() each insert one entry, storing typed nulls
 * for invalid dates or absent staff. load() opens the overview form as the host does and loads it
 * for the key date, and captions() and entryRow() read the chart back.
 */
#pragma once
#include "dispofixture.h"
#include "dispo/overview/frmZyTUebers.h"
#include "dispo/overview/mdlZyTUebers.h"
#include "platform/variant.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

// An office around the key date 15.05.2024 (board period 01.04. to 30.06.2024):
// customers 700.0 "Metallbau" and 701.1 "Bäckerei Korn", cost centre 5 "Lager";
// employees 5 Müller (branch 1), 6 Adler (branch 3), 7 Zander (1), 8 Berg (left in
// January). Entries:
//   A 11/12  Müller  10.05.-12.05.  Metallbau       A 12/1  Adler  01.05.-31.05.  Metallbau
//   A 13/3   Adler   01.04.-14.05.  Bäckerei        A 14/1  Müller 20.05.-open    Bäckerei
//   A 15/1   Müller  no start-05.04. Metallbau       B 21/1  unstaffed 13.05.-17.05. Metallbau
//   B 22/3   Adler   03.06.-04.06.  Bäckerei        I 31/1  Zander 20.05.-24.05.  Lager
class OverviewTest : public DispoTest {
protected:
    static QDate keyDate() { return QDate(2024, 5, 15); }

    void office()
    {
        employee(5, 1, QStringLiteral("Müller"), QStringLiteral("Hans"), QDate(2020, 1, 1));
        employee(6, 3, QStringLiteral("Adler"), QStringLiteral("Anna"), QDate(2021, 1, 1));
        employee(7, 1, QStringLiteral("Zander"), QStringLiteral("Zoe"), QDate(2022, 1, 1));
        employee(8, 1, QStringLiteral("Berg"), QStringLiteral("Ben"), QDate(2019, 1, 1), QDate(2024, 1, 31));
        // Customer 702 'Ohne Einsatz' gets no entry from office(); only the sorting test gives it
        // entries.
        zy::db::exec(conn, QStringLiteral("INSERT INTO Zy.tblDebit (nr, gruppe, bez) VALUES (700, 0, 'Metallbau'), "
                                          "(701, 1, ?), (702, 0, 'Ohne Einsatz')"),
                     {QStringLiteral("Bäckerei Korn")});
        zy::db::exec(conn, QStringLiteral("INSERT INTO Zy.Kostenstellen (KSt, Beschreibung) VALUES (5, 'Lager')"));
        assignment(11, 12, 5, 1, QDate(2024, 5, 10), QDate(2024, 5, 12), 700, 0);
        assignment(12, 1, 6, 3, QDate(2024, 5, 1), QDate(2024, 5, 31), 700, 0);
        assignment(13, 3, 6, 3, QDate(2024, 4, 1), QDate(2024, 5, 14), 701, 1);
        assignment(14, 1, 5, 1, QDate(2024, 5, 20), QDate(), 701, 1);
        assignment(15, 1, 5, 1, QDate(), QDate(2024, 4, 5), 700, 0);
        order(21, 1, QVariant(), QVariant(), QDate(2024, 5, 13), QDate(2024, 5, 17), 700, 0);
        order(22, 3, 6, 3, QDate(2024, 6, 3), QDate(2024, 6, 4), 701, 1);
        zy::db::exec(conn, QStringLiteral("INSERT INTO Zy.tblIntUeberl (ID, FilA, persnr, Fil, \"start\", ende, KSt) "
                                          "VALUES (31, 1, 7, 1, ?, ?, 5)"),
                     {QDate(2024, 5, 20), QDate(2024, 5, 24)});
    }
    // An invalid QDate becomes the typed null date, so an entry can be stored without a start or
    // an end.
    static QVariant dateOrNull(const QDate &d) { return d.isValid() ? QVariant(d) : nullDate(); }
    // Every assignment gets leist01 21.5, the rate the conditions procedure is expected to return.
    void assignment(int id, int fila, int persnr, int fil, const QDate &start, const QDate &ende, int nr, int gruppe)
    {
        zy::db::exec(conn, QStringLiteral("INSERT INTO Zy.Auftrage (ID, FilA, persnr, Fil, \"start\", ende, nr, gruppe, leist01) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 21.5)"),
                     {id, fila, persnr, fil, dateOrNull(start), dateOrNull(ende), nr, gruppe});
    }
    // An invalid QVariant for persnr or fil stores a typed null, which gives an unstaffed order
    // such as B21.
    void order(int id, int fila, const QVariant &persnr, const QVariant &fil, const QDate &start, const QDate &ende, int nr,
               int gruppe)
    {
        zy::db::exec(conn, QStringLiteral("INSERT INTO Zy.tblAufG (ID, FilA, persnr, Fil, \"start\", ende, nr, gruppe) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {id, fila, persnr.isValid() ? persnr : nullInt(), fil.isValid() ? fil : nullInt(), dateOrNull(start),
                      dateOrNull(ende), nr, gruppe});
    }

    // Every helper reaches the form through instance(), so repeated load() calls in one test act
    // on the same chart.
    zy::frmZyTUebers *form() { return zy::frmZyTUebers::instance(); }
    zy::widgets::ZyGantt &chart() { return *form()->phGantX1; }
    // The overview as the host opens it, then loaded for the key date.
    QString load(bool onlyFree = false, bool changes = false)
    {
        // The check box is set after the form has loaded and before the data loads, so each
        // entry's changeable flag follows it.
        zy::dispo::fktTUebersFormLoad();
        form()->ctlChange->setChecked(changes);
        return zy::dispo::fktTUebersLaden(keyDate(), onlyFree);
    }
    QStringList captions(const QList<int> &rows)
    {
        QStringList out;
        for (int r : rows)
            out << chart().row(r).caption;
        return out;
    }
    // Returns -1 when no row has that entry ID and tag, which the only-free test relies on.
    int entryRow(int id, const char *tag) { return chart().findRow(id, QString::fromLatin1(tag)); }
};
