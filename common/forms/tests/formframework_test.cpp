/*
 * Tests the form framework that ties tagged controls to the columns of one stored row:
 * fktAllFormLoad fills them, fktAllFormSafe compares them with the row and returns the changes to
 * write, fktAllFormRefusals lists refused entries, and fktAllFormClear empties them. A control's
 * tag, set by bindControl, decides how it is read and compared; AutoDB, NODB and untagged controls
 * are never compared. The int mode goes in and out: after a change, 0 asks first, 1 saves nothing
 * and 2 saves unasked, and mode returns 1 when saving and 0 otherwise. The first half uses
 * hand-built records, the second a real table per engine.
 */
#include "common/forms/formframework.h"
#include "common/session.h"
#include "common/tests/sessionfixture.h"
#include "testsupport/printers.h"
#include "platform/numberrule.h"
#include "platform/settings.h"
#include "platform/variant.h"
#include "platform/widgets/binding.h"
#include "platform/widgets/zycheckbox.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zydatepicker.h"
#include "platform/widgets/zytextbox.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace zy;
using namespace zy::widgets;

namespace {

// Carriage return, the line separator of the framework's messages and of the refusal text.
const QChar CR(13);
// Expected last line of each failure message once the Support/Hotline setting holds the number the
// tests store.
const QString kHotline = QStringLiteral("Bitte wenden Sie sich an die Hersteller-Hotline: 0800 123456 (kostenfrei)");
// Selects the one row of tblPers keyed by persnr and Fil, bound in that order.
const QString kSelect = QStringLiteral("SELECT * FROM Zy.tblPers WHERE (persnr=?) AND (Fil=?)");

// Creates a W owned by parent and binds it to a column and a tag. The tests later find controls by
// column with findChild and report objectName, so the binding names the widget after its column.
template <typename W> W *bound(QWidget *parent, const char *column, const char *tag)
{
    auto *w = new W(parent);
    bindControl(w, QString::fromLatin1(column), QString::fromLatin1(tag));
    return w;
}

// A small master-record window: a control of every tag, some on the form, the rest
// on two tab pages, plus controls the framework must leave alone.
struct TestForm {
    // Every control is a descendant of this widget, so destroying the form destroys them all.
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    ZyTextBox *persnr, *name, *plohn, *stklasse, *beschant, *vwlAb, *auferl, *staat1, *staatSt, *tarId, *ktoUrl;
    QLineEdit *ort;
    ZyMultiLineTextBox *befGrund, *sachen;
    ZyComboBox *geschl, *famstand;
    ZyMultiColumnCombo *staat, *kst, *tarDD;
    ZyDatePicker *ein;
    ZyCheckBox *befristet;

    TestForm()
    {
        // The controls are created in a fixed order, and the SET lists the tests expect name
        // columns in that same order.
        QWidget *f = form.get();
        persnr = bound<ZyTextBox>(f, "persnr", "DBInteger");
        name = bound<ZyTextBox>(f, "name", "DBText");
        geschl = bound<ZyComboBox>(f, "geschl", "DBCombo");
        geschl->addListItem(QStringLiteral("M"));
        geschl->addListItem(QStringLiteral("W"));
        // Stored staat values are matched against the third column: a stored 151 selects the
        // second row. 3 is also the help context ID set below.
        staat = bound<ZyMultiColumnCombo>(f, "staat", "DBMLCombo1");
        staat->setColumns(4);
        staat->addRow({QStringLiteral("deutsch"), QStringLiteral("Deutschland"), QStringLiteral("0"), QStringLiteral("D")});
        staat->addRow({QStringLiteral("österr."), QStringLiteral("Österreich"), QStringLiteral("151"), QStringLiteral("A")});
        staat->addRow({QStringLiteral("türkisch"), QStringLiteral("Türkei"), QStringLiteral("163"), QStringLiteral("TR")});
        staat->setHelpContextID(3);
        // Both are filled on load from the row staat selects (151 and A), not from their own
        // columns.
        staat1 = bound<ZyTextBox>(f, "staat1", "AutoDB");
        staatSt = bound<ZyTextBox>(f, "staat_st", "AutoDB");
        tarDD = bound<ZyMultiColumnCombo>(f, "TarDD", "DBMLCombo2");
        tarDD->setColumns(5);
        // Captions count from column 1. The last two, TarID and TarSN, name the two columns this
        // list writes.
        const QStringList captions{QStringLiteral("Entgeltgruppe"), QStringLiteral("Produktivlohn"),
                                   QStringLiteral("Grundlohn"), QStringLiteral("TarID"), QStringLiteral("TarSN")};
        for (int c = 0; c < captions.size(); ++c)
            tarDD->setColumnHeaderCaption(c + 1, captions.at(c));
        // Each row has one shown text and five hidden values; the fourth and fifth are the TarID
        // and TarSN keys.
        tarDD->addRow({QStringLiteral("EG1")}, {QVariant(), QVariant(), QVariant(), 7, 1});
        tarDD->addRow({QStringLiteral("EG2")}, {QVariant(), QVariant(), QVariant(), 7, 2});
        tarDD->addRow({QStringLiteral("EG3")}, {QVariant(), QVariant(), QVariant(), 8, 1});
        // A row whose first key is Null, which saves as TarID=NULL.
        tarDD->addRow({QStringLiteral("EGx")}, {QVariant(), QVariant(), QVariant(), vb::Null(), 2});
        // An AutoDB box that no list fills keeps its text x through a load and a clear.
        tarId = bound<ZyTextBox>(f, "TarID", "AutoDB");
        plohn = bound<ZyTextBox>(f, "PLohn", "DBFloat");
        beschant = bound<ZyTextBox>(f, "BeschAnt", "DBProzent");

        // Two pages nested in a container, as tab pages are.
        auto *pages = new QWidget(f);
        auto *page1 = new QWidget(pages);
        auto *page2 = new QWidget(pages);
        ein = bound<ZyDatePicker>(page1, "ein", "DBDateP");
        befristet = bound<ZyCheckBox>(page1, "Befristet", "DBCheck");
        befGrund = bound<ZyMultiLineTextBox>(page1, "BefGrund", "DBText");
        // DBComboID stores the list position itself, 0 for the first item.
        famstand = bound<ZyComboBox>(page2, "famstand", "DBComboID");
        for (const char *item : {"ledig oder geschieden", "verheiratet", "verwitwet"})
            famstand->addListItem(QString::fromLatin1(item));
        stklasse = bound<ZyTextBox>(page2, "stklasse", "DBInteger");
        vwlAb = bound<ZyTextBox>(page2, "vwl_ab", "DBDate");
        (new QLabel(QStringLiteral("&gewährt ab:"), page2))->setBuddy(vwlAb);
        // auferl has no label, so refusals name it by its column.
        auferl = bound<ZyTextBox>(page2, "auferl", "DBDate");
        // Its key is the first column, the same number as its help context ID. The row keyed -1
        // empties the column, and A7 is written as text.
        kst = bound<ZyMultiColumnCombo>(page2, "kst", "DBMLCombo1");
        kst->setColumns(3);
        kst->addRow({QStringLiteral("10"), QStringLiteral("4711"), QStringLiteral("Verwaltung")});
        kst->addRow({QStringLiteral("20"), QStringLiteral("4712"), QStringLiteral("Lager")});
        kst->addRow({QStringLiteral("-1"), QString(), QStringLiteral("keine")});
        kst->addRow({QStringLiteral("A7"), QString(), QStringLiteral("Sonder")});
        kst->setHelpContextID(1);
        // A changed DBBlob asks before saving but never appears in the SET list.
        sachen = bound<ZyMultiLineTextBox>(page2, "sachen", "DBBlob");
        // A NODB control is neither loaded nor compared, but a clear empties it.
        ktoUrl = bound<ZyTextBox>(page2, "kto_url", "NODB");
        // Without any tag, load, save and clear all leave it alone.
        ort = new QLineEdit(page2); // no tag
        ort->setObjectName(QStringLiteral("ort"));

        // Start texts that later checks expect to survive a load.
        ktoUrl->setText(QStringLiteral("5,0"));
        ort->setText(QStringLiteral("vorher"));
        tarId->setText(QStringLiteral("x"));
    }

    // Every descendant with a tag, NODB and AutoDB included. Used to disable or lock all bound
    // controls at once.
    QList<QWidget *> tagged() const
    {
        QList<QWidget *> out;
        for (QWidget *w : form->findChildren<QWidget *>())
            if (!controlTag(w).isEmpty())
                out << w;
        return out;
    }
};

// A stored row built by hand; a Null value gives a Null field.
QSqlRecord recordOf(const QList<std::pair<QString, QVariant>> &columns)
{
    // A Null value becomes a cleared QString field so isNull reports it. Any other value sets a
    // field of the value's own type, so stored dates, doubles and texts are compared as such.
    QSqlRecord r;
    for (const auto &[name, value] : columns) {
        if (vb::isNull(value)) {
            QSqlField f(name, QMetaType::fromType<QString>());
            f.clear();
            r.append(f);
        } else {
            QSqlField f(name, value.metaType());
            f.setValue(value);
            r.append(f);
        }
    }
    return r;
}

// The bound value has the expected kind and value.
testing::AssertionResult sameBound(const QVariant &actual, const QVariant &expected)
{
    // Doubles compare fuzzily, and an expected Int also accepts a LongLong of the same value. Any
    // other kind must match in type and value, and an expected Null needs a Null.
    const auto fail = [&] {
        return testing::AssertionFailure() << "bound " << actual.typeName() << " " << actual.toString().toStdString()
                                           << ", expected " << expected.typeName() << " "
                                           << expected.toString().toStdString();
    };
    if (vb::isNull(expected))
        return vb::isNull(actual) ? testing::AssertionSuccess() : fail();
    switch (expected.metaType().id()) {
    case QMetaType::Double:
        return actual.metaType().id() == QMetaType::Double && qFuzzyCompare(actual.toDouble(), expected.toDouble())
            ? testing::AssertionSuccess()
            : fail();
    case QMetaType::Int:
        return (actual.metaType().id() == QMetaType::Int || actual.metaType().id() == QMetaType::LongLong)
                && actual.toLongLong() == expected.toLongLong()
            ? testing::AssertionSuccess()
            : fail();
    default:
        return actual.metaType() == expected.metaType() && actual == expected ? testing::AssertionSuccess() : fail();
    }
}

// The refusal of a save that stores nothing: the field named, the record kept as stored.
testing::AssertionResult refusedNaming(const QStringList &texts, const QString &field)
{
    // Passes only when exactly one prompt came, it names the field in single quotes, and it ends
    // with the closing sentence after a carriage return.
    if (texts.size() == 1 && texts.first().contains(QStringLiteral("'%1'").arg(field))
        && texts.first().endsWith(QStringLiteral("\rDer Datensatz wird nicht gespeichert, bis die Eingabe korrigiert ist.")))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << texts.join(u'|').toStdString();
}

} // namespace

// --- comparing, without a database -----------------------------------------------------

struct CompareCase {
    // Shown in the trace of a failing case.
    const char *what;
    QList<std::pair<QString, QVariant>> row;
    // Edits a freshly built form before it is compared.
    std::function<void(TestForm &)> edit;
    QString expected;      // the SET list, empty when nothing is to be saved
    QVariantList bound;    // the values to bind, in order
    QString invalidField;  // the field the user is told about
};

TEST(FormSafe, CollectsEachTagAsTheRulesSay)
{
    // The bound value expected for an emptied or Null field.
    const QVariant null = vb::Null();
    // A U or u typed into a DBDate field is written as upper-case U.
    const QString u = QStringLiteral("U");
    // Makes an edit step from a pointer to a TestForm text-box member and the text to type into
    // it.
    const auto text = [](ZyTextBox *TestForm::*box, const char *t) {
        return [box, t](TestForm &f) { (f.*box)->setText(QString::fromUtf8(t)); };
    };
    const auto s = [](const char *t) { return QString::fromUtf8(t); };
    // Numbers are read in German form: comma decimals, dots only grouping thousands in threes,
    // units and % dropped. So 1.500 reads as 1500, while 1.50 and 12.5 are refused. A text equal
    // to the shown form of the stored value is no change, so 0,28 against 0.275 stays, while 0,3
    // writes 0.3. Percents are divided by 100, and DBInteger values bind as doubles.
    const QList<CompareCase> cases{
        // texts
        {"O'Brien into an empty column", {{"name", null}}, text(&TestForm::name, "O'Brien"),
         s("name='O'||char(39)||'Brien' "), {s("O'Brien")}, {}},
        {"leading quote", {{"name", s("x")}}, text(&TestForm::name, "'abc"), s("name=char(39)||'abc' "), {s("'abc")}, {}},
        {"a quote alone", {{"name", null}}, text(&TestForm::name, "'"), s("name=char(39) "), {s("'")}, {}},
        {"emptied text", {{"name", s("Meier")}}, text(&TestForm::name, ""), s("name=NULL "), {null}, {}},
        {"empty against Null", {{"name", null}}, text(&TestForm::name, ""), {}, {}, {}},
        {"same text", {{"name", s("Meier")}}, text(&TestForm::name, "Meier"), {}, {}, {}},
        {"case counts", {{"name", s("Meier")}}, text(&TestForm::name, "meier"), s("name='meier' "), {s("meier")}, {}},
        {"multi-line text", {{"BefGrund", s("a")}}, [](TestForm &f) { f.befGrund->setText(QStringLiteral("b\nc")); },
         s("BefGrund='b\nc' "), {s("b\nc")}, {}},
        {"combo text", {{"geschl", s("W")}}, [](TestForm &f) { f.geschl->setListIndex(0); }, s("geschl='M' "), {s("M")}, {}},
        {"combo keeps a value outside its list", {{"geschl", s("X")}},
         [](TestForm &f) { f.geschl->setText(QStringLiteral("X")); }, {}, {}, {}},
        // numbers
        {"float shown as filled", {{"PLohn", 12.5}}, text(&TestForm::plohn, "12,50"), {}, {}, {}},
        {"rounded for showing", {{"PLohn", 0.275}}, text(&TestForm::plohn, "0,28"), {}, {}, {}},
        {"rounded value edited", {{"PLohn", 0.275}}, text(&TestForm::plohn, "0,3"), s("PLohn=0.3 "), {0.3}, {}},
        {"minus kept", {{"PLohn", null}}, text(&TestForm::plohn, "-12,5"), s("PLohn=-12.5 "), {-12.5}, {}},
        {"units dropped", {{"PLohn", 10.0}}, text(&TestForm::plohn, "12,50 €"), s("PLohn=12.5 "), {12.5}, {}},
        {"grouped thousands", {{"PLohn", 10.0}}, text(&TestForm::plohn, "1.234,5"), s("PLohn=1234.5 "), {1234.5}, {}},
        {"a lone dot groups thousands", {{"PLohn", 10.0}}, text(&TestForm::plohn, "1.500"), s("PLohn=1500 "), {1500.0}, {}},
        {"a dot that groups no thousands", {{"PLohn", 3.0}}, text(&TestForm::plohn, "1.50"), {}, {}, s("PLohn")},
        {"emptied number", {{"PLohn", 12.5}}, text(&TestForm::plohn, " "), s("PLohn=NULL "), {null}, {}},
        {"letters are no number", {{"PLohn", 12.5}}, text(&TestForm::plohn, "abc"), {}, {}, s("PLohn")},
        {"a letter among the digits", {{"PLohn", 12.5}}, text(&TestForm::plohn, "2o5"), {}, {}, s("PLohn")},
        {"a letter among the decimals", {{"PLohn", 12.5}}, text(&TestForm::plohn, "33,7o"), {}, {}, s("PLohn")},
        {"a letter in a percent", {{"BeschAnt", 0.5}}, text(&TestForm::beschant, "1o %"), {}, {}, s("BeschAnt")},
        {"a lone minus is no number", {{"PLohn", 12.5}}, text(&TestForm::plohn, "-"), {}, {}, s("PLohn")},
        {"point as decimal sign is no German number", {{"PLohn", 3.0}}, text(&TestForm::plohn, "12.5"), {}, {},
         s("PLohn")},
        {"integer", {{"stklasse", 3}}, text(&TestForm::stklasse, "-2"), s("stklasse=-2 "), {-2.0}, {}},
        {"integer into Null", {{"stklasse", null}}, text(&TestForm::stklasse, "4"), s("stklasse=4 "), {4.0}, {}},
        {"a fraction is no whole number", {{"stklasse", 3}}, text(&TestForm::stklasse, "1,5"), {}, {}, s("stklasse")},
        {"percent as filled", {{"BeschAnt", 0.125}}, text(&TestForm::beschant, "12,5 %"), {}, {}, {}},
        {"percent changed", {{"BeschAnt", 0.125}}, text(&TestForm::beschant, "15 %"), s("BeschAnt=0.15 "), {0.15}, {}},
        {"negative percent", {{"BeschAnt", null}}, text(&TestForm::beschant, "-5 %"), s("BeschAnt=-0.05 "), {-0.05}, {}},
        {"percent in fifteen digits", {{"BeschAnt", 0.1234}}, text(&TestForm::beschant, "12,34 %"), {}, {}, {}},
        {"percent emptied", {{"BeschAnt", 0.5}}, text(&TestForm::beschant, " %"), s("BeschAnt=NULL "), {null}, {}},
        {"percent of words", {{"BeschAnt", 0.5}}, text(&TestForm::beschant, "viel %"), {}, {}, s("BeschAnt")},
        // date texts
        {"date into Null", {{"vwl_ab", null}}, text(&TestForm::vwlAb, "01.03.2024"), s("vwl_ab='2024-03-01' "),
         {QDate(2024, 3, 1)}, {}},
        {"same date", {{"vwl_ab", QDate(2024, 3, 1)}}, text(&TestForm::vwlAb, "1.3.2024"), {}, {}, {}},
        {"same date stored as text", {{"vwl_ab", s("2024-03-01")}}, text(&TestForm::vwlAb, "01.03.2024"), {}, {}, {}},
        {"u into Null", {{"auferl", null}}, text(&TestForm::auferl, "u"), s("auferl='U' "), {u}, {}},
        {"u against U", {{"auferl", u}}, text(&TestForm::auferl, "u"), {}, {}, {}},
        {"date replaces U", {{"auferl", u}}, text(&TestForm::auferl, "15.06.2025"), s("auferl='2025-06-15' "),
         {QDate(2025, 6, 15)}, {}},
        {"U replaces a date", {{"auferl", s("2025-06-15")}}, text(&TestForm::auferl, "U"), s("auferl='U' "), {u}, {}},
        {"date emptied", {{"vwl_ab", QDate(2024, 3, 1)}}, text(&TestForm::vwlAb, ""), s("vwl_ab=NULL "), {null}, {}},
        {"impossible date", {{"vwl_ab", QDate(2024, 3, 1)}}, text(&TestForm::vwlAb, "31.02.2024"), {}, {},
         s("gewährt ab")},
        {"words into a date", {{"vwl_ab", QDate(2024, 3, 1)}}, text(&TestForm::vwlAb, "März"), {}, {}, s("gewährt ab")},
        {"date without a year", {{"vwl_ab", null}}, text(&TestForm::vwlAb, "1.3."), {}, {}, s("gewährt ab")},
        {"date-time shown as a date", {{"vwl_ab", QDateTime(QDate(2024, 3, 1), QTime(10, 30))}},
         text(&TestForm::vwlAb, "01.03.2024"), {}, {}, {}},
        {"words into a Null date", {{"auferl", null}}, text(&TestForm::auferl, "bald"), {}, {}, s("auferl")},
        // date picker
        {"picked into Null", {{"ein", null}}, [](TestForm &f) { f.ein->setCurrentDate(QDate(2023, 1, 15)); },
         s("ein='2023-01-15' "), {QDate(2023, 1, 15)}, {}},
        {"picked same", {{"ein", QDate(2023, 1, 15)}}, [](TestForm &f) { f.ein->setCurrentDate(QDate(2023, 1, 15)); },
         {}, {}, {}},
        {"picked same, stored as text", {{"ein", s("2023-01-15")}},
         [](TestForm &f) { f.ein->setCurrentDate(QDate(2023, 1, 15)); }, {}, {}, {}},
        {"picker emptied", {{"ein", QDate(2023, 1, 15)}}, [](TestForm &f) { f.ein->setEmpty(); }, s("ein=NULL "),
         {null}, {}},
        {"empty picker, Null", {{"ein", null}}, [](TestForm &f) { f.ein->setEmpty(); }, {}, {}, {}},
        // check box
        {"unticked against Null, as filled", {{"Befristet", null}}, [](TestForm &f) { f.befristet->setValue(0); },
         {}, {}, {}},
        {"unticked", {{"Befristet", 1}}, [](TestForm &f) { f.befristet->setValue(0); }, s("Befristet=0 "), {0}, {}},
        {"unticked, same", {{"Befristet", 0}}, [](TestForm &f) { f.befristet->setValue(0); }, {}, {}, {}},
        {"ticked", {{"Befristet", 0}}, [](TestForm &f) { f.befristet->setValue(1); }, s("Befristet=1 "), {1}, {}},
        {"grey counts as ticked", {{"Befristet", 0}}, [](TestForm &f) { f.befristet->setValue(2); },
         s("Befristet=1 "), {1}, {}},
        {"grey against ticked", {{"Befristet", 1}}, [](TestForm &f) { f.befristet->setValue(2); }, {}, {}, {}},
        {"ticked against Null", {{"Befristet", null}}, [](TestForm &f) { f.befristet->setValue(1); },
         s("Befristet=1 "), {1}, {}},
        // list positions
        {"position emptied", {{"famstand", 1}}, [](TestForm &f) { f.famstand->setListIndex(-1); }, s("famstand=NULL "),
         {null}, {}},
        {"position into Null", {{"famstand", null}}, [](TestForm &f) { f.famstand->setListIndex(1); },
         s("famstand=1 "), {1}, {}},
        {"same position", {{"famstand", 1}}, [](TestForm &f) { f.famstand->setListIndex(1); }, {}, {}, {}},
        {"other position", {{"famstand", 1}}, [](TestForm &f) { f.famstand->setListIndex(2); }, s("famstand=2 "),
         {2}, {}},
        {"position outside the list, untouched", {{"famstand", 7}},
         [](TestForm &f) { f.famstand->setListIndex(-1); }, {}, {}, {}},
        {"position outside the list, picked", {{"famstand", 7}}, [](TestForm &f) { f.famstand->setListIndex(0); },
         s("famstand=0 "), {0}, {}},
        {"no position, Null", {{"famstand", null}}, [](TestForm &f) { f.famstand->setListIndex(-1); }, {}, {}, {}},
        // multi-column lists, key in column 1
        {"other key", {{"kst", 10}}, [](TestForm &f) { f.kst->setListIndex(1); }, s("kst=20 "), {20}, {}},
        {"same key", {{"kst", 20}}, [](TestForm &f) { f.kst->setListIndex(1); }, {}, {}, {}},
        {"key into Null", {{"kst", null}}, [](TestForm &f) { f.kst->setListIndex(0); }, s("kst=10 "), {10}, {}},
        {"key -1 empties", {{"kst", 5}}, [](TestForm &f) { f.kst->setListIndex(2); }, s("kst=NULL "), {null}, {}},
        {"key -1 against Null", {{"kst", null}}, [](TestForm &f) { f.kst->setListIndex(2); }, {}, {}, {}},
        {"key that is no number", {{"kst", null}}, [](TestForm &f) { f.kst->setListIndex(3); }, s("kst='A7' "),
         {s("A7")}, {}},
        {"nothing selected", {{"kst", 10}}, [](TestForm &f) { f.kst->setListIndex(-1); }, {}, {}, {}},
        // two keys, named by the last two captions
        {"other pair", {{"TarID", 7}, {"TarSN", 1}}, [](TestForm &f) { f.tarDD->setListIndex(1); },
         s("TarID=7, TarSN=2 "), {7, 2}, {}},
        {"same pair", {{"TarID", 7}, {"TarSN", 2}}, [](TestForm &f) { f.tarDD->setListIndex(1); }, {}, {}, {}},
        {"pair into Null", {{"TarID", null}, {"TarSN", null}}, [](TestForm &f) { f.tarDD->setListIndex(2); },
         s("TarID=8, TarSN=1 "), {8, 1}, {}},
        {"row with a Null key", {{"TarID", 5}, {"TarSN", 1}}, [](TestForm &f) { f.tarDD->setListIndex(3); },
         s("TarID=NULL, TarSN=2 "), {null, 2}, {}},
        {"no pair selected", {{"TarID", 7}, {"TarSN", 1}}, [](TestForm &f) { f.tarDD->setListIndex(-1); }, {}, {}, {}},
        // controls the window fills itself
        {"AutoDB never compared", {{"staat1", 5}}, [](TestForm &f) { f.staat1->setText(QStringLiteral("999")); },
         {}, {}, {}},
        {"NODB never compared", {{"kto_url", 1.0}}, [](TestForm &f) { f.ktoUrl->setText(QStringLiteral("7")); }, {},
         {}, {}},
        {"untagged never compared", {{"ort", s("Berlin")}}, [](TestForm &f) { f.ort->setText(QStringLiteral("Bonn")); },
         {}, {}, {}},
    };

    // For lists, an empty selection is no change when the stored position is outside the list or
    // when the list is keyed. Emptying a position inside the list writes NULL. A grey check box
    // counts as ticked, and an unticked box equals a stored Null.
    for (const CompareCase &c : cases) {
        SCOPED_TRACE(c.what);
        test::ScriptedPrompts prompts;
        // Forced off so the real keyboard state cannot turn the save into the display of the list.
        Keyboard::setAltOverride(false);
        // A fresh form per case, so no edit carries over.
        TestForm f;
        c.edit(f);
        // Mode 2 saves without asking, so the only prompt a case may cause is a refusal.
        int mode = 2;
        const FormChanges changes = fktAllFormSafe(recordOf(c.row), f.form.get(), mode);
        EXPECT_EQ(changes.text(), c.expected);
        // A refused field stops the save: nothing is saved.
        EXPECT_EQ(mode, !c.invalidField.isEmpty() ? 0 : c.expected.isEmpty() ? 2 : 1);
        EXPECT_EQ(changes.refused, !c.invalidField.isEmpty());
        // Asserted so the loop below stays within both lists.
        ASSERT_EQ(changes.size(), c.bound.size());
        for (int i = 0; i < c.bound.size(); ++i)
            EXPECT_TRUE(sameBound(changes.items.at(i).value, c.bound.at(i))) << i;
        if (c.invalidField.isEmpty())
            EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
        else
            EXPECT_TRUE(refusedNaming(prompts.texts(), c.invalidField));
    }
    // Returns to the real keyboard state for later tests.
    Keyboard::setAltOverride(std::nullopt);
}

// A number field takes what the rule declared where it is bound takes (its sign, bounds
// and wholeness; a "DBInteger" field whole numbers); a text field with a rule holds such a
// number as text. A field that breaks its rule is named, and nothing of the form is saved.
TEST(FormSafe, ANumberBreakingItsFieldsRuleStopsTheWholeSave)
{
    const auto s = [](const char *t) { return QString::fromUtf8(t); };
    const struct {
        const char *field;
        QVariant stored;
        const char *typed;
        QString expected; // the SET list beside the changed name, or the refusal
        // Defaults to false, so saving cases may leave it out.
        bool refused = false;
    } cases[] = {
        {"PLohn", 10.0, "-5", s("Im Feld 'PLohn' ist kein negativer Betrag zulässig."), true},
        {"PLohn", 10.0, "-0,01", s("Im Feld 'PLohn' ist kein negativer Betrag zulässig."), true},
        {"PLohn", 10.0, "0", s("name='Neu', PLohn=0 ")},
        // Any minus sign reads as a minus; a dash of another kind is no number.
        {"PLohn", 10.0, "−12,50", s("Im Feld 'PLohn' ist kein negativer Betrag zulässig."), true},
        {"PLohn", 10.0, "– 50 €", s("Im Feld 'PLohn' ist kein negativer Betrag zulässig."), true},
        {"PLohn", 10.0, "—50", s("Ungültige Eingabe im Feld 'PLohn': „—50“."), true},
        {"persnr", 5, "−7", s("persnr=-7, name='Neu' ")},
        // A number beyond what its column holds (a 32-bit integer here) is refused by name.
        {"persnr", 5, "12345678901",
         s("Im Feld 'persnr' ist nur eine ganze Zahl von -2.147.483.648 bis 2.147.483.647 zulässig."), true},
        {"persnr", 5, "2147483647", s("persnr=2147483647, name='Neu' ")},
        {"stklasse", 3, "99999999999", s("Im Feld 'stklasse' ist nur eine ganze Zahl von 1 bis 6 zulässig."), true},
        {"BeschAnt", 0.5, "150", s("Im Feld 'BeschAnt' ist nur eine Zahl von 0 bis 100 zulässig."), true},
        {"BeschAnt", 0.5, "-500 %", s("Im Feld 'BeschAnt' ist nur eine Zahl von 0 bis 100 zulässig."), true},
        {"BeschAnt", 0.5, "100 %", s("name='Neu', BeschAnt=1 ")},
        {"BeschAnt", 0.5, "0 %", s("name='Neu', BeschAnt=0 ")},
        {"stklasse", 3, "1,5", s("Im Feld 'stklasse' ist nur eine ganze Zahl von 1 bis 6 zulässig."), true},
        {"stklasse", 3, "7", s("Im Feld 'stklasse' ist nur eine ganze Zahl von 1 bis 6 zulässig."), true},
        {"stklasse", 3, "6", s("name='Neu', stklasse=6 ")},
        {"AbschlD1", s("10"), "4o", s("Ungültige Eingabe im Feld 'AbschlD1': „4o“."), true},
        {"AbschlD1", s("10"), "32", s("Im Feld 'AbschlD1' ist nur eine ganze Zahl von 1 bis 31 zulässig."), true},
        {"AbschlD1", s("10"), "0", s("Im Feld 'AbschlD1' ist nur eine ganze Zahl von 1 bis 31 zulässig."), true},
        {"AbschlD1", s("10"), "1,5", s("Im Feld 'AbschlD1' ist nur eine ganze Zahl von 1 bis 31 zulässig."), true},
        {"AbschlD1", s("10"), "15", s("name='Neu', AbschlD1='15' ")},
        {"AbschlD1", s("10"), "", s("name='Neu', AbschlD1=NULL ")},
    };
    // In every case name is also changed from Alt to Neu. A saving case therefore lists name too,
    // and a refused case shows that the whole form is dropped.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        test::ScriptedPrompts prompts;
        Keyboard::setAltOverride(false);
        TestForm f;
        // paidAmount refuses any negative amount, including one typed with a Unicode minus or an
        // en dash. percent takes 0 to 100 as typed, so 100 % binds 1. wholeFromTo bounds whole
        // numbers, and its own message wins over the column range, as 99999999999 in stklasse
        // shows. persnr has no rule, so only its 32-bit column range applies.
        setNumberRule(f.plohn, NumberRule::paidAmount());
        setNumberRule(f.beschant, NumberRule::percent());
        setNumberRule(f.stklasse, NumberRule::wholeFromTo(1, 6));
        // A text field with a rule: AbschlD1 saves '15' as text and an emptied entry as NULL.
        auto *day = bound<ZyTextBox>(f.form.get(), "AbschlD1", "DBText");
        setNumberRule(day, NumberRule::wholeFromTo(1, 31));
        f.name->setText(QStringLiteral("Neu"));
        f.form->findChild<ZyTextBox *>(QString::fromLatin1(c.field))->setText(QString::fromUtf8(c.typed));
        const QSqlRecord row = recordOf({{"name", s("Alt")}, {c.field, c.stored}});
        // The refusal list is the same whether it is checked against a row or read from the form
        // alone. It lacks the closing sentence, which only the prompt adds.
        EXPECT_EQ(fktAllFormRefusals(row, f.form.get()), c.refused ? QStringList{c.expected} : QStringList());
        EXPECT_EQ(fktAllFormRefusals(f.form.get()), c.refused ? QStringList{c.expected} : QStringList());
        int mode = 2;
        const FormChanges changes = fktAllFormSafe(row, f.form.get(), mode);
        if (c.refused) {
            EXPECT_TRUE(changes.empty()) << changes.text().toStdString();
            EXPECT_TRUE(changes.refused);
            EXPECT_EQ(mode, 0);
            EXPECT_EQ(prompts.texts(),
                      QStringList{c.expected + s("\rDer Datensatz wird nicht gespeichert, bis die Eingabe korrigiert ist.")});
            // The refused text is left in place so the user can correct it.
            EXPECT_EQ(f.form->findChild<ZyTextBox *>(QString::fromLatin1(c.field))->text(), QString::fromUtf8(c.typed))
                << "the typed text stays for correcting";
        } else {
            EXPECT_EQ(changes.text(), c.expected);
            EXPECT_EQ(mode, 1);
            EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(u'|').toStdString();
        }
    }
    Keyboard::setAltOverride(std::nullopt);
}

// The libraries read and write German numbers themselves, also when no program set
// the default locale.
TEST(FormSafe, GermanNumbersWhateverTheDefaultLocale)
{
    // Keeps the default locale so it can be restored; the form must still read 1234,5 and 12,5 %
    // with C as the default.
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    test::ScriptedPrompts prompts;
    TestForm f;
    f.plohn->setText(QStringLiteral("1234,5"));
    f.beschant->setText(QStringLiteral("12,5 %"));
    int mode = 2;
    const FormChanges changes =
        fktAllFormSafe(recordOf({{QStringLiteral("PLohn"), 10.0}, {QStringLiteral("BeschAnt"), 0.125}}), f.form.get(),
                       mode);
    // Restored right after the call, before any check, so later tests get the old default.
    QLocale::setDefault(before);
    // 12,5 % equals the stored 0.125, so only PLohn is listed.
    EXPECT_EQ(changes.text(), QStringLiteral("PLohn=1234.5 "));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(FormSafe, ModesInAndOut)
{
    // Each case gives the mode passed in, whether name changed, the answer to the question if one
    // is expected, whether the list comes back, and the mode returned. Only mode 0 with a change
    // asks.
    const struct {
        int modeIn;
        bool changed;
        std::optional<MsgResult> answer;
        bool saved;
        int modeOut;
    } cases[] = {
        {0, true, MsgResult::Yes, true, 1}, {0, true, MsgResult::No, false, 0}, {1, true, {}, false, 0},
        {2, true, {}, true, 1},            {0, false, {}, false, 0},           {2, false, {}, false, 2},
        {1, false, {}, false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.modeIn << (c.changed ? " changed" : " unchanged"));
        test::ScriptedPrompts prompts;
        Keyboard::setAltOverride(false);
        // Only the cases that expect the question script an answer to it.
        if (c.answer)
            prompts.answer(*c.answer);
        TestForm f;
        f.name->setText(c.changed ? QStringLiteral("Neu") : QStringLiteral("Alt"));
        int mode = c.modeIn;
        const FormChanges changes = fktAllFormSafe(recordOf({{"name", QStringLiteral("Alt")}}), f.form.get(), mode);
        EXPECT_EQ(changes.text(), c.saved ? QStringLiteral("name='Neu' ") : QString());
        EXPECT_EQ(mode, c.modeOut);
        if (c.answer) {
            ASSERT_EQ(prompts.messages.size(), 1u);
            // The question has Yes and No buttons under the fixed window title checked below.
            EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Änderungen speichern?"));
            EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Question);
            EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNo);
            EXPECT_EQ(prompts.messages[0].title, QStringLiteral("Tesk.Zy® 5.50"));
        } else {
            EXPECT_TRUE(prompts.messages.empty());
        }
    }
    Keyboard::setAltOverride(std::nullopt);
}

// With Alt held, the SET list is shown in an OK box after "SQL: ", nothing is returned, and mode
// becomes 0 although 2 asked for saving unasked.
TEST(FormSafe, AltShowsTheListAndSavesNothing)
{
    test::ScriptedPrompts prompts;
    Keyboard::setAltOverride(true);
    TestForm f;
    f.name->setText(QStringLiteral("O'Brien"));
    f.plohn->setText(QStringLiteral("3"));
    int mode = 2;
    const FormChanges changes =
        fktAllFormSafe(recordOf({{"name", vb::Null()}, {"PLohn", 1.0}}), f.form.get(), mode);
    // Reset before the checks, because a failing ASSERT_EQ below would leave the test early.
    Keyboard::setAltOverride(std::nullopt);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(mode, 0);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("SQL: name='O'||char(39)||'Brien', PLohn=3 "));
    EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::Ok);
}

// A changed DBBlob asks even though the list stays empty; only the answer decides the mode.
TEST(FormSafe, ChangedLongTextAloneAsksAndReturnsAnEmptyList)
{
    for (const MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
        test::ScriptedPrompts prompts;
        Keyboard::setAltOverride(false);
        prompts.answer(answer);
        TestForm f;
        f.sachen->setText(QStringLiteral("neu"));
        int mode = 0;
        const FormChanges changes = fktAllFormSafe(recordOf({{"sachen", QStringLiteral("alt")}}), f.form.get(), mode);
        EXPECT_TRUE(changes.empty());
        EXPECT_EQ(changes.text(), QString());
        EXPECT_EQ(mode, answer == MsgResult::Yes ? 1 : 0);
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
    }
    // Emptied and filled against Null and empty texts.
    const struct {
        QVariant stored;
        const char *shown;
        bool changed;
    } blobs[] = {{vb::Null(), "", false}, {QString(), "", false}, {QStringLiteral("a"), "", true},
                 {vb::Null(), "a", true}, {QStringLiteral("a\r\nb"), "a\r\nb", false}};
    // A stored Null or empty text equals an empty box, and a stored CR LF equals the same text
    // shown. With mode 1, a change is reported only by mode dropping to 0.
    for (const auto &b : blobs) {
        test::ScriptedPrompts prompts;
        TestForm f;
        f.sachen->setText(QString::fromUtf8(b.shown));
        int mode = 1;
        fktAllFormSafe(recordOf({{"sachen", b.stored}}), f.form.get(), mode);
        EXPECT_EQ(mode, b.changed ? 0 : 1) << b.shown;
    }
    Keyboard::setAltOverride(std::nullopt);
}

// An empty QSqlRecord, as at the end of the records: nothing is compared, mode stays as passed,
// and nothing is asked.
TEST(FormSafe, RecordAtItsEndComparesNothing)
{
    test::ScriptedPrompts prompts;
    TestForm f;
    f.name->setText(QStringLiteral("Neu"));
    int mode = 0;
    EXPECT_TRUE(fktAllFormSafe(QSqlRecord(), f.form.get(), mode).empty());
    EXPECT_EQ(mode, 0);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(FormSafe, DisabledAndLockedControlsAreNeverCompared)
{
    const QVariant null = vb::Null();
    // persnr 9 and every other compared column Null, so each edit in editAll differs from the row.
    const QSqlRecord row = recordOf({{"persnr", 9}, {"name", null}, {"geschl", null}, {"staat", null},
                                     {"TarID", null}, {"TarSN", null}, {"PLohn", null}, {"BeschAnt", null},
                                     {"ein", null}, {"Befristet", null}, {"BefGrund", null}, {"famstand", null},
                                     {"stklasse", null}, {"vwl_ab", null}, {"auferl", null}, {"kst", null},
                                     {"sachen", null}});
    const auto editAll = [](TestForm &f) {
        f.persnr->setText(QStringLiteral("1"));
        f.name->setText(QStringLiteral("x"));
        f.geschl->setListIndex(0);
        f.staat->setListIndex(0);
        f.tarDD->setListIndex(0);
        f.plohn->setText(QStringLiteral("1"));
        f.beschant->setText(QStringLiteral("1"));
        f.ein->setCurrentDate(QDate(2024, 1, 1));
        f.befristet->setValue(1);
        f.befGrund->setText(QStringLiteral("x"));
        f.famstand->setListIndex(0);
        f.stklasse->setText(QStringLiteral("1"));
        f.vwlAb->setText(QStringLiteral("abc")); // would be an invalid entry
        f.auferl->setText(QStringLiteral("U"));
        f.kst->setListIndex(0);
        f.sachen->setText(QStringLiteral("x"));
    };
    {
        test::ScriptedPrompts prompts;
        TestForm f;
        editAll(f);
        // With every tagged control disabled nothing is compared, and even the invalid date in
        // vwl_ab is not refused.
        for (QWidget *w : f.tagged())
            w->setEnabled(false);
        int mode = 0;
        EXPECT_TRUE(fktAllFormSafe(row, f.form.get(), mode).empty());
        EXPECT_EQ(mode, 0);
        EXPECT_TRUE(prompts.messages.empty());
    }
    {
        // A disabled page leaves its controls' own Enabled set: they still count.
        test::ScriptedPrompts prompts;
        TestForm f;
        f.befGrund->setText(QStringLiteral("x"));
        f.befGrund->parentWidget()->setEnabled(false);
        int mode = 2;
        EXPECT_EQ(fktAllFormSafe(recordOf({{"BefGrund", null}}), f.form.get(), mode).text(),
                  QStringLiteral("BefGrund='x' "));
    }
    {
        test::ScriptedPrompts prompts;
        TestForm f;
        editAll(f);
        for (QWidget *w : f.tagged())
            w->setProperty("Locked", true);
        int mode = 2;
        // A check box needs only Enabled.
        EXPECT_EQ(fktAllFormSafe(row, f.form.get(), mode).text(), QStringLiteral("Befristet=1 "));
        EXPECT_TRUE(prompts.messages.empty());
    }
}

// A DBDateP tag on a plain line edit fails while ein is read. The warning shows the step, the
// field, the list built so far (name) and the error, nothing is returned, and mode stays 2.
TEST(FormSafe, FailureShowsStepFieldAndListSoFar)
{
    test::ScriptedPrompts prompts;
    Keyboard::setAltOverride(false);
    // Set so the last line of the message matches kHotline.
    InstallationSettings::setValue(QStringLiteral("Support/Hotline"), QStringLiteral("0800 123456 (kostenfrei)"));
    QWidget form;
    bindControl(new ZyTextBox(&form), QStringLiteral("name"), QStringLiteral("DBText"));
    form.findChild<ZyTextBox *>()->setText(QStringLiteral("Neu"));
    bindControl(new QLineEdit(&form), QStringLiteral("ein"), QStringLiteral("DBDateP")); // no date picker
    int mode = 2;
    const FormChanges changes =
        fktAllFormSafe(recordOf({{"name", vb::Null()}, {"ein", vb::Null()}}), &form, mode);
    Keyboard::setAltOverride(std::nullopt);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(mode, 2);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(prompts.messages[0].text,
              QStringLiteral("FEHLER AllFormSafeErr: ") + CR + QStringLiteral("Zeile: 261") + CR
                  + QStringLiteral("Feld: ein") + CR + QStringLiteral("name='Neu', ") + CR
                  + QStringLiteral("Objekt unterstützt diese Eigenschaft oder Methode nicht") + CR + kHotline);
}

// An entry that is no value of its field stops the whole save: nothing is asked or saved,
// the field is named with what was typed, and the entry stays.
TEST(FormSafe, AnInvalidEntryStopsTheWholeSave)
{
    test::ScriptedPrompts prompts;
    Keyboard::setAltOverride(false);
    TestForm f;
    f.name->setText(QStringLiteral("Neu"));
    f.plohn->setText(QStringLiteral("zwölf"));
    int mode = 0;
    const FormChanges changes =
        fktAllFormSafe(recordOf({{"name", QStringLiteral("Alt")}, {"PLohn", 12.0}}), f.form.get(), mode);
    Keyboard::setAltOverride(std::nullopt);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Ungültige Eingabe im Feld 'PLohn': „zwölf“.\r"
                                                          "Der Datensatz wird nicht gespeichert, bis die Eingabe korrigiert ist.")});
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(changes.refused);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(f.plohn->text(), QStringLiteral("zwölf"));
}

// --- filling, saving and clearing on a real table --------------------------------------

class FormFramework : public SessionTest {
protected:
    // Opens a session on the engine, sets the hotline, and inserts row 1/1 with a value for every
    // bound column. staat1 gets 999 so the load can show it is filled from the staat list; sachen
    // holds a CR LF.
    void SetUp() override
    {
        SessionTest::SetUp();
        ASSERT_TRUE(openSession());
        InstallationSettings::setValue(QStringLiteral("Support/Hotline"), QStringLiteral("0800 123456 (kostenfrei)"));
        db::exec(conn,
                 QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name, ort, sachen, BefGrund, geschl, PLohn, stklasse, "
                                "BeschAnt, vwl_ab, auferl, ein, Befristet, famstand, staat, staat1, kst, TarID, TarSN) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {1, 1, QStringLiteral("Meier"), QStringLiteral("Berlin"), QStringLiteral("Bemerkung\r\nzweite Zeile"),
                  QStringLiteral("Projekt"), QStringLiteral("W"), 12.5, 3, 0.125, QDate(2024, 3, 1),
                  QStringLiteral("U"), QDate(2023, 1, 15), 1, 1, 151, 999, 20, 7, 2});
    }
    // The row as stored, which fktAllFormSafe compares against.
    QSqlRecord storedRow() { return readStoredRow(conn, kSelect, {1, 1}); }
};

TEST_P(FormFramework, LoadFillsEveryBoundControl)
{
    test::ScriptedPrompts prompts;
    TestForm f;
    // A trailing semicolon on the statement is accepted.
    fktAllFormLoad(kSelect + QLatin1Char(';'), f.form.get(), {1, 1});
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();

    EXPECT_EQ(f.persnr->text(), QStringLiteral("1"));
    EXPECT_EQ(f.name->text(), QStringLiteral("Meier"));
    EXPECT_EQ(f.sachen->text(), QStringLiteral("Bemerkung\r\nzweite Zeile"));
    EXPECT_EQ(f.befGrund->text(), QStringLiteral("Projekt"));
    EXPECT_EQ(f.geschl->listIndex(), 1);
    // Stored 12.5 is shown with two decimals, and 0.125 is shown as the percent 12,5 %.
    EXPECT_EQ(f.plohn->text(), QStringLiteral("12,50"));
    EXPECT_EQ(f.stklasse->text(), QStringLiteral("3"));
    EXPECT_EQ(f.beschant->text(), QStringLiteral("12,5 %"));
    EXPECT_EQ(f.vwlAb->text(), QStringLiteral("01.03.2024"));
    EXPECT_EQ(f.auferl->text(), QStringLiteral("U"));
    EXPECT_EQ(f.ein->currentDate(), QDate(2023, 1, 15));
    EXPECT_EQ(f.befristet->value(), 1);
    EXPECT_EQ(f.famstand->listIndex(), 1);
    EXPECT_EQ(f.staat->listIndex(), 1);
    EXPECT_EQ(f.staat1->text(), QStringLiteral("151")); // from the list, not from the column
    EXPECT_EQ(f.staatSt->text(), QStringLiteral("A"));
    EXPECT_EQ(f.kst->listIndex(), 1);
    EXPECT_EQ(f.tarDD->listIndex(), 1);
    EXPECT_EQ(f.tarId->text(), QStringLiteral("x"));  // AutoDB
    EXPECT_EQ(f.ktoUrl->text(), QStringLiteral("5,0")); // NODB
    EXPECT_EQ(f.ort->text(), QStringLiteral("vorher"));  // untagged

    // What was filled compares equal to the stored row: nothing to save, nothing asked.
    int mode = 0;
    EXPECT_TRUE(fktAllFormSafe(storedRow(), f.form.get(), mode).empty());
    EXPECT_EQ(mode, 0);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
}

// Row 1 is loaded first so every control holds a value. Row 2 has Nulls and keys (kst 99, TarID 7
// with TarSN 9) that no list holds, so every control must be emptied rather than keep row 1's
// values.
TEST_P(FormFramework, LoadOfNullsEmptiesAndUnmatchedKeysSelectNothing)
{
    test::ScriptedPrompts prompts;
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, kst, TarID, TarSN) VALUES (2, 1, 99, 7, 9)"));
    TestForm f;
    fktAllFormLoad(kSelect, f.form.get(), {1, 1});
    fktAllFormLoad(kSelect, f.form.get(), {2, 1});
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(f.name->text(), QString());
    EXPECT_EQ(f.sachen->text(), QString());
    EXPECT_EQ(f.plohn->text(), QString());
    EXPECT_EQ(f.beschant->text(), QString());
    EXPECT_EQ(f.vwlAb->text(), QString());
    EXPECT_TRUE(f.ein->currentDate().isEmpty());
    EXPECT_EQ(f.befristet->value(), 0);
    EXPECT_EQ(f.famstand->listIndex(), -1);
    EXPECT_EQ(f.geschl->listIndex(), -1);
    EXPECT_EQ(f.staat->listIndex(), -1);
    EXPECT_EQ(f.staat1->text(), QString());
    EXPECT_EQ(f.staatSt->text(), QString());
    // A key the list does not hold selects nothing, never the earlier row's key, and an
    // untouched save keeps the stored key.
    EXPECT_EQ(f.kst->listIndex(), -1);
    EXPECT_EQ(f.tarDD->listIndex(), -1);
    int mode = 0;
    EXPECT_TRUE(fktAllFormSafe(readStoredRow(conn, kSelect, {2, 1}), f.form.get(), mode).empty());
    EXPECT_TRUE(prompts.messages.empty());

    // No row: every control keeps what it shows.
    f.name->setText(QStringLiteral("bleibt"));
    // No row has persnr 3.
    fktAllFormLoad(kSelect, f.form.get(), {3, 1});
    EXPECT_EQ(f.name->text(), QStringLiteral("bleibt"));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_P(FormFramework, LoadBindsTheDataControl)
{
    test::ScriptedPrompts prompts;
    TestForm f;
    QSqlQueryModel grid;
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Counts the statements the load runs.
    const quint64 before = db::statementCount();
    fktAllFormLoad(kSelect, f.form.get(), {1, 1}, &grid);
    EXPECT_EQ(db::statementCount() - before, 2u) << "the data control's statement and the form's, both counted";
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.record(0).value(QStringLiteral("name")).toString(), QStringLiteral("Meier"));
    // Without a row the grid is bound all the same.
    fktAllFormLoad(kSelect, f.form.get(), {3, 1}, &grid);
    EXPECT_EQ(grid.rowCount(), 0);
    // tblPers has more than 100 columns, so the grid takes the table's columns even without a row.
    EXPECT_GT(grid.columnCount(), 100);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_P(FormFramework, LoadFailuresShowTheStatementAndTheHotline)
{
    test::ScriptedPrompts prompts;
    TestForm f;
    const QString bad = QStringLiteral("SELECT * FROM Zy.tblGibtEsNicht WHERE persnr=?");
    fktAllFormLoad(bad, f.form.get(), {1});
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The second line holds the driver's error text, whose wording depends on the engine, so only
    // its presence is checked.
    const QStringList lines = prompts.messages[0].text.split(CR);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("FEHLER in fktAllFormLoad: "));
    EXPECT_FALSE(lines[1].isEmpty());
    EXPECT_EQ(lines[2], bad);
    EXPECT_EQ(lines[3], kHotline);
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Warning);

    // A list position outside the list leaves that list empty; every other control is
    // filled all the same, and the untouched form has nothing to save.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET famstand=7 WHERE persnr=1"));
    // Controls are first set to other values so the reload must overwrite them; a stored famstand
    // of 7 lies outside its three items.
    f.famstand->setListIndex(1);
    f.stklasse->setText(QStringLiteral("9"));
    prompts.messages.clear();
    fktAllFormLoad(kSelect, f.form.get(), {1, 1});
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("Ungültiger Eigenschaftswert")));
    EXPECT_EQ(f.famstand->listIndex(), -1);
    EXPECT_EQ(f.ein->currentDate(), QDate(2023, 1, 15));
    EXPECT_EQ(f.stklasse->text(), QStringLiteral("3"));
    prompts.messages.clear();
    int mode = 0;
    // A stored 7 against no selection is no change.
    EXPECT_TRUE(fktAllFormSafe(readStoredRow(conn, kSelect, {1, 1}), f.form.get(), mode).empty());
    EXPECT_TRUE(prompts.messages.empty());
    // A position the user picks is written.
    f.famstand->setListIndex(2);
    mode = 2;
    EXPECT_EQ(fktAllFormSafe(readStoredRow(conn, kSelect, {1, 1}), f.form.get(), mode).text(),
              QStringLiteral("famstand=2 "));
}

// Every tag is changed after a load. The list follows the order the controls were created, leaves
// out the long text sachen and the AutoDB staat1, and runUpdate adds WhoChngUSRIDX.
TEST_P(FormFramework, ChangesOfEveryTagAreWrittenAndReadBack)
{
    test::ScriptedPrompts prompts;
    TestForm f;
    fktAllFormLoad(kSelect, f.form.get(), {1, 1});
    f.name->setText(QStringLiteral("O'Brien"));
    f.sachen->setText(QStringLiteral("neu"));
    f.befGrund->setText(QString());
    f.geschl->setListIndex(0);
    f.plohn->setText(QStringLiteral("-12,5"));
    f.stklasse->setText(QStringLiteral("4"));
    f.beschant->setText(QStringLiteral("15 %"));
    f.vwlAb->setText(QString());
    f.auferl->setText(QStringLiteral("01.06.2025"));
    f.ein->setCurrentDate(QDate(2023, 2, 1));
    f.befristet->setValue(0);
    f.famstand->setListIndex(2);
    f.staat->setListIndex(2);
    f.kst->setListIndex(0);
    f.tarDD->setListIndex(2);

    int mode = 2;
    const FormChanges changes = fktAllFormSafe(storedRow(), f.form.get(), mode);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(changes.text(),
              QStringLiteral("name='O'||char(39)||'Brien', geschl='M', staat=163, TarID=8, TarSN=1, PLohn=-12.5, "
                             "BeschAnt=0.15, ein='2023-02-01', Befristet=0, BefGrund=NULL, famstand=2, stklasse=4, "
                             "vwl_ab=NULL, auferl='2025-06-01', kst=10 "));
    EXPECT_EQ(runUpdate(conn, QStringLiteral("Zy.tblPers"), changes, QStringLiteral("(persnr=?) AND (Fil=?)"), {1, 1},
                          {{QStringLiteral("WhoChngUSRIDX"), 7}}), RowAsRead::Done);

    const QSqlRecord r = storedRow();
    EXPECT_EQ(r.value(QStringLiteral("name")).toString(), QStringLiteral("O'Brien"));
    // sachen keeps its stored text, because the long text was not in the list.
    EXPECT_EQ(r.value(QStringLiteral("sachen")).toString(), QStringLiteral("Bemerkung\r\nzweite Zeile"));
    EXPECT_TRUE(r.isNull(QStringLiteral("BefGrund")));
    EXPECT_EQ(r.value(QStringLiteral("geschl")).toString(), QStringLiteral("M"));
    EXPECT_DOUBLE_EQ(r.value(QStringLiteral("PLohn")).toDouble(), -12.5);
    EXPECT_EQ(r.value(QStringLiteral("stklasse")).toInt(), 4);
    EXPECT_DOUBLE_EQ(r.value(QStringLiteral("BeschAnt")).toDouble(), 0.15);
    EXPECT_TRUE(r.isNull(QStringLiteral("vwl_ab")));
    // auferl is written as an ISO date text.
    EXPECT_EQ(r.value(QStringLiteral("auferl")).toString(), QStringLiteral("2025-06-01"));
    EXPECT_EQ(r.value(QStringLiteral("ein")).toDate(), QDate(2023, 2, 1));
    EXPECT_EQ(r.value(QStringLiteral("Befristet")).toInt(), 0);
    EXPECT_EQ(r.value(QStringLiteral("famstand")).toInt(), 2);
    EXPECT_EQ(r.value(QStringLiteral("staat")).toInt(), 163);
    // staat1 keeps 999; AutoDB controls are never written.
    EXPECT_EQ(r.value(QStringLiteral("staat1")).toInt(), 999);
    EXPECT_EQ(r.value(QStringLiteral("kst")).toInt(), 10);
    EXPECT_EQ(r.value(QStringLiteral("TarID")).toInt(), 8);
    EXPECT_EQ(r.value(QStringLiteral("TarSN")).toInt(), 1);
    EXPECT_EQ(r.value(QStringLiteral("WhoChngUSRIDX")).toInt(), 7);

    // Shown again, the saved row has nothing left to save but the long text.
    TestForm again;
    fktAllFormLoad(kSelect, again.form.get(), {1, 1});
    EXPECT_EQ(again.auferl->text(), QStringLiteral("01.06.2025"));
    EXPECT_EQ(again.plohn->text(), QStringLiteral("-12,50"));
    mode = 2;
    EXPECT_TRUE(fktAllFormSafe(storedRow(), again.form.get(), mode).empty());
    EXPECT_EQ(mode, 2);
}

TEST_P(FormFramework, InvalidEntryKeepsTheStoredValue)
{
    test::ScriptedPrompts prompts;
    TestForm f;
    fktAllFormLoad(kSelect, f.form.get(), {1, 1});
    f.plohn->setText(QStringLiteral("zwölf"));
    f.vwlAb->setText(QStringLiteral("31.02.2024"));
    f.name->setText(QStringLiteral("Schulz"));
    int mode = 2;
    const QString before = storedRow().value(QStringLiteral("name")).toString();
    const FormChanges changes = fktAllFormSafe(storedRow(), f.form.get(), mode);
    EXPECT_TRUE(changes.empty()) << changes.text().toStdString();
    // Two invalid entries give one prompt with a line for each field. The empty list then writes
    // nothing, so every column keeps its stored value, including the name that was validly edited.
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Ungültige Eingabe im Feld 'PLohn': „zwölf“.\r"
                                                          "Ungültige Eingabe im Feld 'gewährt ab': „31.02.2024“.\r"
                                                          "Der Datensatz wird nicht gespeichert, bis die Eingabe korrigiert ist.")});
    EXPECT_EQ(runUpdate(conn, QStringLiteral("Zy.tblPers"), changes, QStringLiteral("(persnr=?) AND (Fil=?)"), {1, 1}), RowAsRead::Done);
    const QSqlRecord r = storedRow();
    EXPECT_DOUBLE_EQ(r.value(QStringLiteral("PLohn")).toDouble(), 12.5);
    EXPECT_EQ(r.value(QStringLiteral("vwl_ab")).toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(r.value(QStringLiteral("name")).toString(), before) << "nothing of the record is saved";
}

TEST_P(FormFramework, PendingGridEditsCountWhenNoControlChanged)
{
    // PostgreSQL folds unquoted names to lower case, so the grid names the table that way on that
    // engine.
    const QString table = GetParam() == db::Engine::PostgreSQL ? QStringLiteral("zy.tblpers") : QStringLiteral("Zy.tblPers");
    for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        SCOPED_TRACE(answer == MsgResult::Yes ? "Yes" : "No");
        test::ScriptedPrompts prompts;
        Keyboard::setAltOverride(false);
        TestForm f;
        QSqlTableModel grid(nullptr, session().cnADO());
        QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
        grid.setTable(table);
        // Keeps grid edits pending until they are submitted.
        grid.setEditStrategy(QSqlTableModel::OnManualSubmit);
        grid.setFilter(QStringLiteral("persnr=1"));
        fktAllFormLoad(kSelect, f.form.get(), {1, 1}, &grid);
        ASSERT_EQ(grid.rowCount(), 1);

        // Nothing pending, nothing changed: no question.
        int mode = 0;
        // Passing an empty record means no control is compared, so only the grid's pending edits
        // can count.
        EXPECT_TRUE(fktAllFormSafe(QSqlRecord(), f.form.get(), &grid, mode).empty());
        EXPECT_TRUE(prompts.messages.empty());

        ASSERT_TRUE(grid.setData(grid.index(0, grid.fieldIndex(QStringLiteral("ort"))), QStringLiteral("Hamburg")));
        prompts.answer(answer);
        mode = 0;
        EXPECT_TRUE(fktAllFormSafe(QSqlRecord(), f.form.get(), &grid, mode).empty());
        EXPECT_EQ(mode, answer == MsgResult::Yes ? 1 : 0);
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
        // Either answer leaves the grid clean: Yes wrote Hamburg, No brought back Berlin.
        EXPECT_FALSE(grid.isDirty());
        EXPECT_EQ(storedRow().value(QStringLiteral("ort")).toString(),
                  answer == MsgResult::Yes ? QStringLiteral("Hamburg") : QStringLiteral("Berlin"));
    }
    Keyboard::setAltOverride(std::nullopt);
}

TEST_P(FormFramework, ClearEmptiesTheBoundControls)
{
    // Clear empties every tagged control except the AutoDB ones, NODB kto_url included, and leaves
    // untagged controls alone.
    test::ScriptedPrompts prompts;
    TestForm f;
    fktAllFormLoad(kSelect, f.form.get(), {1, 1});
    // Set by hand to show that a clear leaves AutoDB controls as they are.
    f.staat1->setText(QStringLiteral("151"));
    fktAllFormClear(f.form.get());
    for (ZyTextBox *box : {f.persnr, f.name, f.plohn, f.stklasse, f.beschant, f.vwlAb, f.auferl, f.ktoUrl})
        EXPECT_EQ(box->text(), QString()) << box->objectName().toStdString();
    EXPECT_EQ(f.sachen->text(), QString());
    EXPECT_EQ(f.befGrund->text(), QString());
    // The multi-column lists are checked through their ZyComboBox base.
    for (ZyComboBox *combo : {static_cast<ZyComboBox *>(f.staat), static_cast<ZyComboBox *>(f.kst),
                              static_cast<ZyComboBox *>(f.tarDD), f.geschl, f.famstand}) {
        EXPECT_EQ(combo->listIndex(), -1) << combo->objectName().toStdString();
        EXPECT_EQ(combo->text(), QString()) << combo->objectName().toStdString();
    }
    EXPECT_TRUE(f.ein->currentDate().isEmpty());
    EXPECT_EQ(f.befristet->value(), 0);
    EXPECT_EQ(f.staat1->text(), QStringLiteral("151")); // AutoDB
    EXPECT_EQ(f.tarId->text(), QStringLiteral("x"));
    EXPECT_EQ(f.ort->text(), QStringLiteral("vorher")); // untagged
}

// One instance per engine, labelled by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, FormFramework, testing::ValuesIn(test::engines()), test::engineName);
