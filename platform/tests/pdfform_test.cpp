/*
 * Tests form filling in zy::pdf against a template the fixture writes afresh for each test: two
 * text fields, a check box whose on-state is "Ja-1", and a radio group with "Yes" and "No", plus
 * the title and label text. Each test fills a PdfForm and saves it inside its own block, so the
 * object is gone before the result is read. It then reads the result back with fieldValues,
 * extracts page text with pdfText, and checks what flattenCopy produces. Unreadable or missing
 * input must raise PdfError.
 */
#include "platform/pdfform.h"
#include "testsupport/pdftext.h"
#include "testsupport/printers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zy::pdf;

namespace {


// Gives each test its own temporary folder holding form.pdf, whose path is kept in templ.
class PdfFormTest : public testing::Test {
protected:
    // An ASSERT failing here skips the test body, so no test runs without a template.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        templ = dir.filePath(QStringLiteral("form.pdf"));
        // Text fields are given by name alone; the check box and the radio group list the states
        // they can take.
        writeFormTemplate(templ, QStringLiteral("Arbeitsvertrag"),
                          {{QStringLiteral("Name")},
                           {QStringLiteral("Betrag")},
                           {QStringLiteral("Befristet"), TemplateField::CheckBox, {QStringLiteral("Ja-1")}},
                           {QStringLiteral("Art"), TemplateField::Radio, {QStringLiteral("Yes"), QStringLiteral("No")}}});
    }
    // Removed together with everything the test wrote in it when the fixture is destroyed.
    QTemporaryDir dir;
    QString templ;
};

TEST_F(PdfFormTest, TemplateHoldsItsFieldsEmptyAndItsLabels)
{
    EXPECT_TRUE(hasFormFields(templ));
    const auto values = fieldValues(templ);
    // Expected in alphabetical order, not in the order the fields were declared.
    EXPECT_EQ(values.keys(), (QList<QString>{"Art", "Befristet", "Betrag", "Name"}));
    // An unticked check box reads back as "Off", not as an empty string.
    EXPECT_EQ(values.value("Befristet"), "Off");
    const QString text = zy::test::pdfText(templ);
    EXPECT_TRUE(text.contains("Arbeitsvertrag")) << text.toStdString();
    EXPECT_TRUE(text.contains("Betrag")) << text.toStdString();
}

// Text, check box and radio button values land in the file; the flattened copy prints
// them, umlauts and the euro sign included, and holds no field any more.
TEST_F(PdfFormTest, FilledValuesAreReadBackAndPrintedByTheFlattenedCopy)
{
    const QString filled = dir.filePath(QStringLiteral("filled.pdf"));
    {
        PdfForm form(templ);
        EXPECT_TRUE(form.setField("Name", QStringLiteral("Müller-Weiß, Jürgen")));
        EXPECT_TRUE(form.setField("Betrag", QStringLiteral("1.234,50 € Öl Ä Ü ö ä ß")));
        EXPECT_TRUE(form.setField("Befristet", QStringLiteral("Ja-1")));
        EXPECT_TRUE(form.setField("Art", QStringLiteral("No")));
        // A name the form lacks is reported by false, not by an exception.
        EXPECT_FALSE(form.setField("Fehlt", QStringLiteral("x")));
        form.save(filled);
    }
    const auto values = fieldValues(filled);
    EXPECT_EQ(values.value("Name"), QStringLiteral("Müller-Weiß, Jürgen"));
    EXPECT_EQ(values.value("Betrag"), QStringLiteral("1.234,50 € Öl Ä Ü ö ä ß"));
    EXPECT_EQ(values.value("Befristet"), "Ja-1");
    EXPECT_EQ(values.value("Art"), "No");
    // Filling keeps the fields editable; only flattenCopy removes them, as checked below.
    EXPECT_TRUE(hasFormFields(filled)) << "the filled file stays fillable";

    const QString flat = dir.filePath(QStringLiteral("flat.pdf"));
    flattenCopy(filled, flat);
    EXPECT_FALSE(hasFormFields(flat));
    const QString text = zy::test::pdfText(flat);
    EXPECT_TRUE(text.contains(QStringLiteral("Müller-Weiß, Jürgen"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1.234,50 € Öl Ä Ü ö ä ß"))) << text.toStdString();
}

// Each state of a radio group can be chosen, the first as well as the last.
TEST_F(PdfFormTest, EveryRadioStateCanBeChosen)
{
    // Both states are tried, so choosing works for the first state of the group as well as the
    // last.
    for (const QString &state : {QStringLiteral("Yes"), QStringLiteral("No")}) {
        const QString filled = dir.filePath(state + QStringLiteral(".pdf"));
        {
            PdfForm form(templ);
            EXPECT_TRUE(form.setField("Art", state));
            form.save(filled);
        }
        EXPECT_EQ(fieldValues(filled).value("Art"), state);
    }
}

// A state the button does not have turns it off; letters outside the template's own
// field font print as written, in the filled form as in its flattened copy.
TEST_F(PdfFormTest, UnknownStatesTurnOffAndForeignLettersPrintAsWritten)
{
    const QString once = dir.filePath(QStringLiteral("once.pdf"));
    {
        PdfForm form(templ);
        form.setField("Befristet", QStringLiteral("Ja-1"));
        form.save(once);
    }
    const QString twice = dir.filePath(QStringLiteral("twice.pdf"));
    {
        // Opens the already filled file, so the new values must replace the states stored there.
        PdfForm form(once);
        // "Ja-2" is not among the box's states (only "Ja-1"), so the box must turn off rather than
        // stay on.
        form.setField("Befristet", QStringLiteral("Ja-2"));
        form.setField("Art", QStringLiteral("Vielleicht"));
        // Ł and Ż are the letters the test treats as outside the template's own field font.
        form.setField("Name", QStringLiteral("Łukasz Żak"));
        form.save(twice);
    }
    const auto values = fieldValues(twice);
    EXPECT_EQ(values.value("Befristet"), "Off");
    EXPECT_EQ(values.value("Art"), "Off");
    EXPECT_EQ(values.value("Name"), QStringLiteral("Łukasz Żak"));
    // Text is checked in the filled form too, before any flattening.
    EXPECT_TRUE(zy::test::pdfText(twice).contains(QStringLiteral("Łukasz Żak"))) << zy::test::pdfText(twice).toStdString();
    const QString flat = dir.filePath(QStringLiteral("flat.pdf"));
    flattenCopy(twice, flat);
    EXPECT_TRUE(zy::test::pdfText(flat).contains(QStringLiteral("Łukasz Żak"))) << zy::test::pdfText(flat).toStdString();
}

// Names from all of Europe print letter for letter; the fields share one small
// embedded font, also when the document is filled a second time.
TEST_F(PdfFormTest, EuropeanNamesPrintWithOneSmallEmbeddedFont)
{
    // names[2] fills Betrag only in the first pass and is replaced by names[1] in the second, so
    // only names[0] and names[1] are expected in the flattened text.
    const char *const names[] = {"Jurić, Łukasz Şahin-Őrs Řezníček", "Čapek Ğürsel Śliwa Ħ Ŧ", "Müller-Weiß € 1.234,50"};
    const QString first = dir.filePath(QStringLiteral("first.pdf"));
    {
        PdfForm form(templ);
        form.setField("Name", QString::fromUtf8(names[0]));
        form.setField("Betrag", QString::fromUtf8(names[2]));
        form.save(first);
    }
    const QString second = dir.filePath(QStringLiteral("second.pdf"));
    {
        PdfForm form(first);
        form.setField("Betrag", QString::fromUtf8(names[1]));
        form.save(second);
    }
    const QString flat = dir.filePath(QStringLiteral("flat.pdf"));
    flattenCopy(second, flat);
    const QString text = zy::test::pdfText(flat);
    for (const char *name : {names[0], names[1]})
        EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name << "\n" << text.toStdString();
    // Name was set only in the first pass and must survive the second save unchanged.
    EXPECT_EQ(fieldValues(second).value("Name"), QString::fromUtf8(names[0]));

    const auto bytesOf = [](const QString &path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    };
    // Counts the "/FontFile2" entries (embedded TrueType fonts) in the raw template bytes; this is
    // the baseline from the page itself, and each output may add exactly one.
    const qsizetype pageFonts = bytesOf(templ).count("/FontFile2");
    for (const QString &path : {first, second, flat}) {
        const QByteArray bytes = bytesOf(path);
        EXPECT_EQ(bytes.count("/FontFile2"), pageFonts + 1) << path.toStdString() << ": one font for all fields";
        // A size bound of 120 KiB stands in for checking that the font is embedded as a subset.
        EXPECT_LT(bytes.size(), 120 * 1024) << path.toStdString() << ": the font's unused glyphs stay out";
    }
}

TEST_F(PdfFormTest, FilesThatAreNoPdfFailWithTheirName)
{
    const QString word = dir.filePath(QStringLiteral("vertrag.doc"));
    QFile f(word);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kein PDF");
    f.close();
    // Caught by hand rather than with EXPECT_THROW, so the message can be checked for the file's
    // path.
    try {
        PdfForm form(word);
        FAIL() << "no error";
    } catch (const PdfError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(word));
    }
    // A file that does not exist throws the same PdfError type as one that is no PDF.
    EXPECT_THROW(flattenCopy(dir.filePath("fehlt.pdf"), dir.filePath("x.pdf")), PdfError);
}

} // namespace
