/*
 * Gives the demo employees social-insurance data and builds the separate reporting database the
 * office uses. fillSocialInsurance first reads every person's key, pay type, birth date and name,
 * then writes five shared values to each person row and, with the same values, to all history rows
 * of that person. Only the person row also gets the insurance number. createSvNetFile writes the
 * store file with the firm rows through tools::writeStoreFile. createSvNetDatabase also sets the
 * registry value naming the folder.
 */
#include "demo/svnet_demo.h"

#include "database/db.h"
#include "demo/demotools.h"
#include "database/schema/schema.h"
#include "platform/settings.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <vector>

namespace zy::demo {

namespace {

// What is read of each person before any UPDATE, so the SELECT is closed before writing begins.
struct SvEmployee {
    int persnr;
    int fil;
    QString ttg;
    QDate geb;
    QString name;
};

} // namespace

void fillSocialInsurance(const QSqlDatabase &db, quint32 seed)
{
    // A seed offset of its own, so these draws don't follow the sequence of the other demo parts.
    tools::Rng rng(seed + 11);
    std::vector<SvEmployee> employees;
    {
        db::Result q = db::exec(db, QStringLiteral("SELECT persnr, Fil, ttg, geb, name FROM Zy.tblPers ORDER BY Fil, persnr"));
        while (q.next())
            employees.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(),
                                 db::value(q, 3).toDate(), q.value(4).toString()});
    }
    // Activity keys: occupation (three digits), then school and vocational training.
    static const std::array<const char *, 8> kActivities{"71402", "51222", "25212", "52122", "54101", "62102", "81302", "11412"};
    const QString set = QStringLiteral("PGS = ?, B1 = ?, B2 = ?, kz = ?, sv = ?");
    tools::Insert person(db, QStringLiteral("UPDATE Zy.tblPers SET rv_nr = ?, %1 WHERE (persnr = ?) AND (Fil = ?)").arg(set));
    tools::Insert history(db, QStringLiteral("UPDATE Zy.tblPHist SET %1 WHERE (persnr = ?) AND (Fil = ?)").arg(set));
    for (const SvEmployee &e : employees) {
        // Pay type "A" (mini-job) gets contribution groups "6500" and person group "109". All
        // other types get "1111" and "101".
        const bool miniJob = e.ttg == QLatin1String("A");
        const QString initial = e.name.isEmpty() ? QStringLiteral("X") : e.name.left(1).toUpper();
        // Built as two random digits, the birth date as ddMMyy, the name's first letter and a
        // three-digit serial padded with zeros. For example, 42, "030785", "K" and 7 give
        // "42030785K007". An empty name gives the letter "X". The chained arg calls fill %1, then
        // %2 and %3 together, then %4.
        QVariant rvNr = QStringLiteral("%1%2%3%4")
                            .arg(rng.between(10, 89))
                            .arg(e.geb.toString(QStringLiteral("ddMMyy")), initial)
                            .arg(rng.between(0, 999), 3, 10, QLatin1Char('0'));
        QVariant sv = miniJob ? QStringLiteral("6500") : QStringLiteral("1111");
        QVariant kz = QString::fromLatin1(rng.pick(kActivities));
        QVariant pgs = miniJob ? QStringLiteral("109") : QStringLiteral("101");
        // A few stay incomplete, as offices have them: no insurance number, no groups or no key.
        const int gap = rng.below(100);
        if (gap < 5)
            rvNr = QVariant(QMetaType(QMetaType::QString));
        else if (gap < 8)
            sv = QVariant(QMetaType(QMetaType::QString));
        else if (gap < 10)
            kz = QVariant(QMetaType(QMetaType::QString));
        // The order must match `set`: PGS, B1 (1..4), B2 (1..3), kz, sv. History and person row
        // get the same values from this one list.
        const QVariantList values{pgs, QString::number(rng.between(1, 4)), QString::number(rng.between(1, 3)), kz, sv};
        // The insurance number comes first to match "rv_nr = ?" ahead of the shared columns. The
        // keys come last for the WHERE clause.
        person.run(QVariantList{rvNr} + values + QVariantList{e.persnr, e.fil});
        // The UPDATE has no date condition, so every history row of the person gets the same
        // values.
        history.run(values + QVariantList{e.persnr, e.fil});
    }
}

QString createSvNetFile(const QString &folder, const QString &companyNumber, bool withExtension)
{
    // The file name is fixed. The host looks for this name in the folder that the registry value
    // names.
    const QString file = QDir(folder).filePath(QStringLiteral("SVNDat1.mdb"));
    tools::writeStoreFile(file, schema::Store::SvNet, [&](const QSqlDatabase &d) {
        // The firm row keyed by the company number. FAExt gets the same key only when
        // withExtension is set.
        db::exec(d, QStringLiteral("INSERT INTO FA (FABNR) VALUES (?)"), {companyNumber});
        if (withExtension)
            db::exec(d, QStringLiteral("INSERT INTO FAExt (FABNR) VALUES (?)"), {companyNumber});
    });
    return file;
}

QString createSvNetDatabase(const QString &folder, const QString &companyNumber, bool withExtension)
{
    const QString file = createSvNetFile(folder, companyNumber, withExtension);
    // Runs only after the file is written, so a failure while writing it leaves the registry
    // untouched. The folder is stored as an absolute path with native separators.
    Registry::write(Registry::LocalMachine, QStringLiteral("SOFTWARE\\ITSG\\sv.net"), QStringLiteral("DataDir"),
                    QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath()));
    return file;
}

} // namespace zy::demo
