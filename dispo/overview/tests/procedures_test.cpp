/*
 * Calls the overview's stored procedures directly through the procedure registry, using the
 * fixture's office data. It checks which customers and cost centres have entries in the board
 * period or off a key date, and who is free. It also checks how copies keep an entry's length and
 * how deletes remove its links. Finally it checks what the disposition list and an entry's
 * conditions return. call() runs a procedure by name and column() flattens one result column to
 * strings, so expectations compare lists in row order.
 */
#include "overviewfixture.h"

#include "database/procedures/registry.h"

using namespace zy;

class OverviewProcedures : public OverviewTest {
protected:
    db::ProcResult call(const char *name, const db::ProcArgs &args)
    {
        return db::Procedures::call(conn, QLatin1String(name), args);
    }
    // Cells without a value become empty strings, which keeps the list aligned with the result
    // rows.
    static QStringList column(const db::ProcResult &r, const char *name)
    {
        QStringList out;
        for (int i = 0; i < r.rows.size(); ++i)
        {
            const QVariant v = r.value(i, QLatin1String(name));
            out << (vb::hasValue(v) ? vb::toString(v) : QString());
        }
        return out;
    }
    // Builds arguments for the board period 01.04.–30.06.2024 for one branch, or 0 for all.
    // datStichtag is added only when a key date is given, as the free variants need.
    db::ProcArgs period(int branch, std::optional<QDate> key = std::nullopt)
    {
        db::ProcArgs a{{QStringLiteral("datD1"), QDate(2024, 4, 1)},
                       {QStringLiteral("datD2"), QDate(2024, 6, 30)},
                       {QStringLiteral("lngMandant"), branch}};
        if (key)
            a << db::ProcArg{QStringLiteral("datStichtag"), *key};
        return a;
    }
};

TEST_P(OverviewProcedures, WhoHasEntriesInThePeriodAndWhoIsFree)
{
    office();
    // Both customers with entries come, Bäckerei before Metallbau; 702, which has none, is left
    // out.
    EXPECT_EQ(column(call("prcKdImZeitraum", period(0)), "bez"), (QStringList{QStringLiteral("Bäckerei Korn"), QStringLiteral("Metallbau")}));
    // Branch 3 keeps only 701, because its entries A13 and B22 have FilA 3.
    EXPECT_EQ(column(call("prcKdImZeitraum", period(3)), "nr"), QStringList{QStringLiteral("701")});
    // Only-free: an entry off the key date; 01.05.-31.05. of branch 1 runs on it.
    EXPECT_EQ(column(call("prcKdFreieImZeitraum", period(1, keyDate())), "bez"),
              (QStringList{QStringLiteral("Bäckerei Korn"), QStringLiteral("Metallbau")}));
    // On 21.05. A12 and A14 both run, so Bäckerei has no branch-1 entry off that day, and only
    // Metallbau remains through A15 and B21.
    EXPECT_TRUE(call("prcKdFreieImZeitraum", period(1, QDate(2024, 5, 21))).rows.size() == 1); // 05.04. ends before
    EXPECT_EQ(column(call("prcKSImZeitraum", period(0)), "Beschreibung"), QStringList{QStringLiteral("Lager")});
    // Lager's only entry I31 runs 20.05.–24.05., so on 22.05. no cost centre has an entry off the
    // key date.
    EXPECT_TRUE(call("prcKSFreieImZeitraum", period(0, QDate(2024, 5, 22))).isEmpty());
    // No branch-3 entry uses a cost centre.
    EXPECT_TRUE(call("prcKSImZeitraum", period(3)).isEmpty());
    const db::ProcResult free = call("prcFreieMA", {{QStringLiteral("lngMandant"), 0}, {QStringLiteral("datStichtag"), keyDate()}});
    EXPECT_EQ(column(free, "Mitarbeiter"), (QStringList{QStringLiteral("Müller ,Hans"), QStringLiteral("Zander ,Zoe")}));
    // On 21.05. nobody in branch 1 is free: Müller has A14 and Zander has I31, both from 20.05.
    EXPECT_EQ(column(call("prcFreieMA", {{QStringLiteral("lngMandant"), 1}, {QStringLiteral("datStichtag"), QDate(2024, 5, 21)}}), "persnr"),
              QStringList{});
}

TEST_P(OverviewProcedures, CopiesKeepTheirLengthAndDeletesTakeTheLinks)
{
    office();
    // Copies entry id/fila to newId under the same FilA through the named duplicate procedure.
    const auto copy = [&](const char *proc, int id, int fila, int newId) {
        call(proc, {{QStringLiteral("lngANr"), id},      {QStringLiteral("lngFilA"), fila}, {QStringLiteral("lngUSRIDX"), 1},
                    {QStringLiteral("lngANrNeu"), newId}, {QStringLiteral("lngFilANeu"), fila}, {QStringLiteral("lngSN"), kSN}});
    };
    copy("prcAufDupl", 11, 12, 90);
    copy("prcAufDupl", 14, 1, 91);
    copy("prcAufDupl", 15, 1, 92);
    copy("prcBestDupl", 21, 1, 93);
    copy("prcIntUeberlDupl", 31, 1, 94);
    // Reads an entry's end date; the deleted entry below yields an invalid date.
    const auto end = [&](const char *table, int id, int fila) {
        return db::dateOf(db::scalar(conn, QStringLiteral("SELECT ende FROM Zy.%1 WHERE ID = ? AND FilA = ?").arg(QLatin1String(table)),
                                     {id, fila}));
    };
    EXPECT_EQ(end("Auftrage", 90, 12), QDate(2024, 5, 15)); // three days after three days
    EXPECT_FALSE(end("Auftrage", 91, 1).isValid());          // open stays open
    EXPECT_EQ(end("Auftrage", 92, 1), QDate(2024, 4, 6));    // no start: a day
    // B21 ran 13.05.–17.05., and its copy follows for the same five days, ending 22.05.
    EXPECT_EQ(end("tblAufG", 93, 1), QDate(2024, 5, 22));
    // I31 ran 20.05.–24.05., so its copy ends 29.05.
    EXPECT_EQ(end("tblIntUeberl", 94, 1), QDate(2024, 5, 29));
    // The copy keeps the customer number 700 of entry 11/12.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT nr FROM Zy.Auftrage WHERE ID = 90 AND FilA = 12")).toInt(), 700);
    EXPECT_THROW(copy("prcAufDupl", 11, 12, 90), db::DbError); // the key is taken

    // Two tblSammelAufL rows link entry 11/12 and its copy 90/12. Once 11 is deleted, only the
    // copy's row is expected to remain.
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblSammelAufL (SAufKey, SNL, SN, ID, FilA) VALUES (1, 7, 3, 11, 12), (1, 7, 3, 90, 12)"));
    call("prcAufDelete", {{QStringLiteral("lngANr"), 11}, {QStringLiteral("lngFilA"), 12}});
    call("prcBesDelete", {{QStringLiteral("lngANr"), 21}, {QStringLiteral("lngFilA"), 1}});
    call("prcIUeDelete", {{QStringLiteral("lngANr"), 31}, {QStringLiteral("lngFilA"), 1}});
    EXPECT_FALSE(end("Auftrage", 11, 12).isValid());
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblSammelAufL")).toInt(), 1);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblAufG WHERE ID = 21")).toInt(), 0);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblIntUeberl WHERE ID = 31")).toInt(), 0);
}

TEST_P(OverviewProcedures, DispositionRowsAndConditions)
{
    office();
    const db::ProcResult rows = call("prcDispoliste", {{QStringLiteral("lngMandant"), 0},
                                                       {QStringLiteral("datD1"), QDate(2024, 5, 13)},
                                                       {QStringLiteral("datD2"), QDate(2024, 5, 19)}});
    // Adler with 01.05.-31.05. (the assignment ending 14.05. too), Müller without, Zander without.
    EXPECT_EQ(column(rows, "persnr"), (QStringList{QStringLiteral("6"), QStringLiteral("6"), QStringLiteral("5"), QStringLiteral("7")}));
    // ID follows persnr: Adler's rows come from entries 13 and 12, and staff without an entry in
    // the week have an empty ID.
    EXPECT_EQ(column(rows, "ID"), (QStringList{QStringLiteral("13"), QStringLiteral("12"), QString(), QString()}));
    // Branch 3 yields only Adler's two rows.
    EXPECT_EQ(column(call("prcDispoliste", {{QStringLiteral("lngMandant"), 3},
                                            {QStringLiteral("datD1"), QDate(2024, 5, 13)},
                                            {QStringLiteral("datD2"), QDate(2024, 5, 19)}}),
                     "persnr"),
              (QStringList{QStringLiteral("6"), QStringLiteral("6")}));
    // The conditions of entry 12/1 on the key date form one row carrying the assignment's leist01;
    // an unknown entry 99 yields none.
    const db::ProcResult k = call("prcAufKondit", {{QStringLiteral("lngANr"), 12}, {QStringLiteral("lngFilA"), 1},
                                                   {QStringLiteral("datStichtag"), keyDate()}});
    ASSERT_EQ(k.rows.size(), 1);
    EXPECT_DOUBLE_EQ(k.value(0, QStringLiteral("leist01")).toDouble(), 21.5);
    EXPECT_TRUE(call("prcAufKondit", {{QStringLiteral("lngANr"), 99}, {QStringLiteral("lngFilA"), 1},
                                      {QStringLiteral("datStichtag"), keyDate()}})
                    .isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, OverviewProcedures, testing::ValuesIn(zy::test::engines()), zy::test::engineName);
