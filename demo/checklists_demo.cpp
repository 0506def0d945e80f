/*
 * Writes the fixed checklist texts into Zy.tblChkFelder through one prepared insert. The entry
 * list gets type 0 and the exit list type 1, and each list is numbered from 1 in array order.
 */
#include "demo/checklists_demo.h"

#include "database/db.h"
#include "demo/demotools.h"

namespace zy::demo {

namespace {

// Entry checklist items (type 0). A text's array position plus one becomes its fldChkNr, so
// reordering the array renumbers the texts.
const char *const kEntry[] = {"Personalfragebogen fehlt",
                              "Arbeitsvertrag nicht unterschrieben",
                              "Arbeitsvertrag in Muttersprache fehlt",
                              "Befristungsgrund im Arbeitsvertrag fehlt",
                              "Bankverbindung fehlt",
                              "Merkblatt LAA nicht ausgehändigt",
                              "Kopie Personaldokument fehlt",
                              "Kopie Führerschein fehlt",
                              "Arbeitserlaubnis fehlt",
                              "Aufenthaltserlaubnis fehlt",
                              "Immatrikulationsbescheinigung fehlt",
                              "Schulbescheinigung fehlt",
                              "Lohnsteuerkarte fehlt",
                              "Sozialversicherungsausweis fehlt",
                              "Arbeitsschutzanweisung nicht unterschrieben",
                              "Testfragebogen ASI fehlt",
                              "Zeugnisse fehlen",
                              "Mitgliedsbescheinigung KV fehlt",
                              "Anmeldung KV nicht erfolgt",
                              "Änderungsmeldung KV nicht erfolgt"};
// Exit checklist items (type 1), numbered the same way as the entry list.
const char *const kExit[] = {"1. Abmahnung fehlt",
                             "2. Abmahnung fehlt",
                             "Kündigung fehlt",
                             "Urlaubsanträge fehlen",
                             "AUB fehlt",
                             "Stundenzettel fehlen",
                             "Zweiteinsatz nicht geprüft",
                             "Resturlaub nicht abgerechnet",
                             "12-Monats-Befristung nicht geprüft",
                             "Jobticket nicht zurück",
                             "Arbeitsbescheinigung fehlt",
                             "Lohnsteuerkarte nicht zurück",
                             "Sozialversicherungsausweis nicht zurück",
                             "Zeugnisse nicht erstellt",
                             "Abmeldung KV nicht erfolgt"};

} // namespace

void fillChecklistTexts(const QSqlDatabase &db)
{
    // One prepared statement serves both lists; only the bound number, type and text differ per
    // row.
    tools::Insert insert(db, QStringLiteral("INSERT INTO Zy.tblChkFelder (fldChkNr, fldChkTyp, fldChkText) VALUES (?, ?, ?)"));
    int n = 0;
    for (const char *text : kEntry)
        insert.run({++n, 0, QString::fromUtf8(text)});
    // The count restarts for the exit list, so the first entry item and the first exit item both
    // get number 1. Only the pair of number and type tells rows apart.
    n = 0;
    for (const char *text : kExit)
        insert.run({++n, 1, QString::fromUtf8(text)});
}

} // namespace zy::demo
