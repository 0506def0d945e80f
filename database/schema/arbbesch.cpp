/*
 * Builds the employment certificate table from three runs of columns: a fixed list of form fields,
 * 28 generated pay rows, and a closing list of form fields. A view is then defined over the
 * registered table, selecting every column and marking each as writable under its own name.
 * addCertificateViews finds the table through findTable, so addCertificates must have registered
 * it first; otherwise it throws std::logic_error.
 */
#include "database/schema/schema.h"

// The employment certificate: one row per employee and branch, its columns named by the
// field numbers of the labour agency's form; the window reads and writes the row through
// its view.
namespace zy::schema {

namespace {

// The schema version shared by every column, the table and the view.
constexpr int v = 2;

// The columns after the key, in the order of the form's sections.
std::vector<Column> certificateColumns()
{
    // persnr and Fil are NOT NULL because together they form the table's key.
    std::vector<Column> c{
        {.name = "persnr", .type = Type::Int, .notNull = true, .since = v},
        {.name = "Fil", .type = Type::Int, .notNull = true, .since = v},
        {.name = "persnr2", .type = Type::Int, .since = v},
    };
    // Each column is added with version v and no other options. Push order is column order, and
    // the view's select list reuses it.
    const auto add = [&c](const char *name, Type type) { c.push_back({.name = name, .type = type, .since = v}); };
    for (const auto &[name, type] : std::initializer_list<std::pair<const char *, Type>>{
             {"F7", Type::Date},      {"F8", Type::Date},     {"F9", Type::Text},     {"F10", Type::Date},
             {"F11", Type::Date},     {"F12", Type::Text},    {"F13", Type::Text},    {"F324", Type::Flag},
             {"F66", Type::Date},     {"F68", Type::Flag},    {"F69", Type::Flag},    {"F70", Type::Flag},
             {"F710", Type::Flag},    {"F720", Type::Flag},   {"F722", Type::Flag},   {"F77", Type::Flag},
             {"F79", Type::LongText}, {"F724", Type::Flag},   {"F726", Type::Date},   {"F800", Type::Flag},
             {"F801", Type::Date},    {"F802", Type::Date},   {"F803", Type::Flag},   {"F804", Type::Flag},
             {"F714", Type::Flag},    {"F83", Type::Flag},    {"F84", Type::LongText}, {"F841", Type::LongText}})
        add(name, type);
    // The 28 pay rows: period, its two days, gross pay and one interruption.
    for (int k = 0; k < 28; ++k) {
        // Each pay row takes three form numbers. For k = 0, n = 85 gives F85 (period text),
        // F85_von, F85_bis, F86 (gross pay) and F87 (interruption). For k = 27, n = 166 gives F166
        // to F168. The closing list therefore starts at F169.
        const int n = 85 + 3 * k;
        add(keep(QStringLiteral("F%1").arg(n)), Type::Text);
        add(keep(QStringLiteral("F%1_von").arg(n)), Type::Date);
        add(keep(QStringLiteral("F%1_bis").arg(n)), Type::Date);
        add(keep(QStringLiteral("F%1").arg(n + 1)), Type::Currency);
        add(keep(QStringLiteral("F%1").arg(n + 2)), Type::Text);
    }
    // These fields follow the pay rows, so they come after all 140 generated columns.
    for (const auto &[name, type] : std::initializer_list<std::pair<const char *, Type>>{
             {"F169", Type::Currency}, {"F170", Type::Currency}, {"F171", Type::Flag},      {"F1780", Type::Currency},
             {"F1781", Type::Currency}, {"F1782", Type::Currency}, {"F1783", Type::Text},   {"F1784", Type::Text},
             {"F1785", Type::Text},    {"F202", Type::Flag},      {"F204", Type::Flag},     {"F205", Type::Text},
             {"F206", Type::Flag},     {"F208", Type::Date},      {"F209", Type::Flag},     {"F211", Type::Date},
             {"F212", Type::Flag},     {"F214", Type::Text},      {"F215", Type::Currency}, {"F217", Type::Text},
             {"F2175", Type::Flag},    {"F2171", Type::Flag},     {"F222", Type::Text},     {"F223", Type::Text},
             {"F224", Type::Text},     {"F225", Type::Text},      {"F226", Type::Flag},     {"F227", Type::Flag},
             {"F228", Type::Flag},     {"F229", Type::Flag},      {"F230", Type::Flag},     {"F231", Type::Flag},
             {"F235", Type::Flag},     {"F237", Type::Text},      {"F238", Type::Flag},     {"F240", Type::Text},
             {"F241", Type::Flag},     {"F243", Type::Flag},      {"F245", Type::LongText}, {"F247", Type::Text},
             {"F248", Type::Text},     {"F249", Type::Text}})
        add(name, type);
    return c;
}

} // namespace

void addCertificates(std::vector<Table> &tables)
{
    // The table is keyed by persnr and Fil, has no secondary indexes and exists from version v.
    tables.push_back(Table{Store::Main, "tblArbBesch", certificateColumns(), {"persnr", "Fil"}, {}, {}, v});
}

void addCertificateViews(std::vector<View> &views)
{
    // The view is derived from the registered table, not rebuilt from certificateColumns, so it
    // matches the table that is actually registered.
    const Table *t = findTable(Store::Main, QStringLiteral("tblArbBesch"));
    if (!t)
        throw std::logic_error("the certificate table must be defined before its view");
    QStringList names;
    std::vector<ViewColumn> writable;
    // Walking the table's columns in order keeps the select list and the writable list aligned. A
    // column added to certificateColumns reaches the view without any edit here.
    for (const Column &c : t->columns) {
        names << QString::fromLatin1(c.name);
        // Each writable entry maps the view column to the table column of the same name.
        writable.push_back({c.name, c.name});
    }
    // Writes through the view go to tblArbBesch, as named by updatableFrom.
    views.push_back(View{.name = "qryArbBesch",
                         .select = keep(QStringLiteral("SELECT %1 FROM Zy.tblArbBesch").arg(names.join(QStringLiteral(", ")))),
                         .updatableFrom = "tblArbBesch",
                         .writable = writable,
                         .since = v});
}

} // namespace zy::schema
