#include "database/schema/schema.h"

// The payroll program's files as far as the gross-pay reader and the demo know them:
// stand-ins with the program's table and column names. The program owns the files;
// this system only reads them (the demo and the tests make them).
namespace zy::schema {

void addPayrollTables(std::vector<Table> &tables)
{
    const auto t = [&](const char *name, std::vector<Column> columns, std::vector<const char *> key) {
        tables.push_back(Table{Store::Payroll, name, std::move(columns), std::move(key), {}});
    };
    // The client's file.
    t("Personal-Daten", {{"Personal-Nr", Type::Int}, {"Name", Type::Text}, {"Vorname", Type::Text}}, {"Personal-Nr"});
    // The year's file.
    t("Abrechnungen", {{"Personal-Nr", Type::Int}, {"Jahr", Type::Int}, {"Monat", Type::Int}, {"Auszahlung", Type::Currency}},
      {"Personal-Nr", "Jahr", "Monat"});
    t("AbrechnungsDaten",
      {{"Personal-Nr", Type::Int}, {"Jahr", Type::Int}, {"Monat", Type::Int}, {"Lohnart", Type::Int},
       {"Betrag", Type::Currency}},
      {"Personal-Nr", "Jahr", "Monat", "Lohnart"});
    t("Lohnkonto",
      {{"Personal-Nr", Type::Int}, {"Jahr", Type::Int}, {"Monat", Type::Int}, {"Bruttolohn", Type::Currency},
       {"Sachbezüge", Type::Currency}, {"SonstigerBezug", Type::Currency}, {"Vwl Zuschuß AG", Type::Currency}},
      {});
    t("PersonalDatenZeiten", {{"Personal-Nr", Type::Int}, {"Eintritt", Type::Date}, {"Austritt", Type::Date}},
      {"Personal-Nr"});
    // The master data file.
    t("tblKrankenkassen", {{"KKNr", Type::Int}, {"Name", Type::Text}}, {"KKNr"});
    t("tblBanken", {{"BLZ", Type::Text}, {"Name", Type::Text}}, {"BLZ"});
    t("tblFinanzamt", {{"FANr", Type::Int}, {"Name", Type::Text}}, {"FANr"});
}

} // namespace zy::schema
