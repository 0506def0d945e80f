#pragma once
#include "personnel/record/paydata/persondata.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace zy::host {

// What the host prints for a report or query name that the libraries hand over: the
// rows of a temporary table, sorted by a field list. One row per name; the areas add
// theirs to the table in reportcatalogue.cpp.
struct ReportSource {
    const char *name;      // the report or query name, compared without regard to case
    const char *tempTable; // the temporary table whose rows it prints
    const char *sort;      // sort field list, empty: as filled
};

// The entry of that name, nullptr when the catalogue has none.
const ReportSource *reportSource(const QString &name);

// How a column's values are printed.
enum class ColumnFormat {
    Auto,    // by the value: numbers with a fraction as amounts, dates as dates
    Text,
    Integer, // without thousands separator (numbers, years, keys)
    Date,    // dd.MM.yyyy
    Money,   // two decimals and "€"
    Amount,  // two decimals
    Hours,   // two decimals
    YesNo,   // 0: "Nein", another number: "Ja"
    Percent, // a fraction as per cent: 1 prints "100 %"
    // Lines kept in one value (a day's code and hours) on one line.
    Lines,
    // A date kept in three columns, named "day|month|year": one column dd.MM.yyyy; a
    // missing part prints as "?" and no part is dropped. Two columns give dd.MM; an hour
    // and a minute after the year give the time after the date.
    DateParts,
    // A time kept in two columns, "hour|minute": HH:mm.
    TimeParts,
    // A form's "NEIN" box: 0 (not ticked) prints "Ja", another number "Nein".
    NoBox,
    // Texts by what the value names:
    MasterField, // a column of the master record: the caption the record shows for it
    User,        // a user's number: the user's name
};

// A column as the printout names it. key: repeated on every band of a wide table.
struct ColumnCaption {
    const char *name;
    const char *caption;
    ColumnFormat format = ColumnFormat::Auto;
    bool key = false;
};

// The one dictionary of captions for the columns of the schema and the temporary
// tables; nullptr for a name it does not know (compared without regard to case).
const ColumnCaption *columnCaption(const QString &column);

// A variable field shown under the title. An empty label prints the value alone
// (the company's name and address).
struct ReportParameter {
    const char *name;
    const char *label;
    ColumnFormat format = ColumnFormat::Auto;
};

// Rows a report prints besides its own: those of a query the library stored with "Q"
// before the report, under a heading and with their own columns. No query: the heading
// of the report's own rows, in the report's columns.
struct ReportPart {
    const char *query;
    const char *heading;
    std::vector<ColumnCaption> columns = {};
};

// A line of a sheet: a caption and its value, from a variable field or from the first
// row of the report's record source (the person the sheet is about).
enum class SheetSource { Field, Record };
struct SheetLine {
    const char *name;
    const char *caption;
    ColumnFormat format = ColumnFormat::Auto;
    SheetSource source = SheetSource::Field;
};

// One row or column of a table of variable fields. The field of a cell is the pattern of
// its row, else of its column, with "{key}" put in from the values of both.
struct SheetAxis {
    QString caption;
    QString field;
    ColumnFormat format = ColumnFormat::Auto;
    QList<QPair<QString, QString>> values = {};
};

// Rows whose fields the hand-off lacks are not printed; an empty corner and empty row
// captions print no caption column.
struct SheetTable {
    QString corner;
    std::vector<SheetAxis> rows;
    std::vector<SheetAxis> columns;
};

// A part of a sheet under its heading: lines, then a table, then a note.
struct SheetBlock {
    const char *heading;
    std::vector<SheetLine> lines = {};
    std::optional<SheetTable> table = {};
    const char *empty = nullptr; // printed when the table has no row
    const char *note = nullptr;
};

// Pay figures of a person's states: the pay data (what the master record shows for the
// state) in place of the row's own values, at the state's first day, the row's date that
// the printout shows beside them; the rows name the person in "persnr" and "Fil".
struct RowPay {
    const char *dateColumn;
    std::vector<std::pair<const char *, float PersonDataRecord::*>> columns;
};

// A printed report: its German title, the variable fields it shows besides the
// company's name and address (the others are for the report's own use and stay unprinted), and the columns it shows, in order,
// with captions from the dictionary unless given here. No columns: every column the
// rows have.
struct ReportEntry {
    const char *name;
    const char *title;
    std::vector<ReportParameter> parameters;
    std::vector<ColumnCaption> columns;
    // The variable field that carries the report's own title ("LTyp"); none: the title
    // above. A report without one may hand on the fields of the list before it.
    const char *titleField = nullptr;
    // Printed before the report's own rows.
    std::vector<ReportPart> parts = {};
    // A report laid out from its variable fields: these blocks in place of its rows.
    std::vector<SheetBlock> sheet = {};
    std::optional<RowPay> rowPay = {};
};

// The entry of a report name (without regard to case), nullptr when there is none.
const ReportEntry *reportEntry(const QString &name);
// The entry of a report, else that of the query it prints (a report a library names
// that the host does not know, an empty name included).
const ReportEntry *reportEntry(const QString &name, const QString &queryName);
QStringList reportNames();


} // namespace zy::host
