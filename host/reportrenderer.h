#pragma once
#include "host/hostdispatcher.h"
#include "host/reportcatalogue.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace zy::host {

// Rows of one record source, as read.
struct ReportTable {
    QString title; // the temporary table's name; empty for the report's own statement
    QStringList columns;
    QList<QVariantList> rows;
};

struct RenderResult {
    QString path;  // the PDF file, when written
    QString error; // German text, when not
    QStringList uncaptioned; // columns printed under their own name: no caption known for them

    bool ok() const { return error.isEmpty(); }
};

// Prints a report request of a library to a PDF file (A4, German forms of numbers
// and dates): the title, the variable fields the catalogue shows, then the rows as a
// table with the catalogue's captions, in bands of columns when wider than the page.
// The host only reads: the record source runs in a transaction that is rolled back.
class ReportRenderer {
public:
    explicit ReportRenderer(QString outputFolder = defaultFolder());

    // <data folder>/Berichte
    static QString defaultFolder();

    RenderResult render(const HostReport &report) const;

    // The rows of the record source: the statement on the session's OLE DB
    // connection, or the temporary tables. Throws db::DbError.
    static QList<ReportTable> fetch(const HostReport &report);

    // Sorts in memory by a field list ("name, vorname", "persnr DESC"). Names that
    // are not columns of the table are ignored.
    static void sortRows(ReportTable &table, const QString &sortFields);

    // A value as the report shows it.
    static QString displayText(const QVariant &value);
    // A value in a column's format: dates dd.MM.yyyy, amounts and hours with two
    // decimals and German separators, euro amounts with "€".
    static QString formatText(const QVariant &value, ColumnFormat format);

    // "<title, sanitised>_<dd.MM.yyyy_HHmmss>.pdf"
    static QString fileNameFor(const QString &reportName, const QDateTime &when);

    // True when the statement holds more than one command (";" outside texts and
    // comments, a single one at the end aside).
    static bool hasSeveralStatements(const QString &sql);

private:
    QString m_folder;
};

} // namespace zy::host
