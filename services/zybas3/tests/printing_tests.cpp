/*
 * Checks how Printing counts printers and finds them by name, with the list taken either from the
 * print system or from a replaced source. Printing is one shared instance, so each test's
 * replacement is undone in TearDown before the next test runs.
 */
#include "services/zybas3/printing.h"

#include <QPrinterInfo>
#include <gtest/gtest.h>
#include <stdexcept>

using zy::bas3::Printing;

namespace {

class PrintingTest : public ::testing::Test {
protected:
    // An empty function brings back the system's list; without this, a list installed by one test
    // would stay for the later ones.
    void TearDown() override { printing.setPrinterListSource({}); }

    void installPrinters(const QStringList &names)
    {
        // The lambda captures names by value, so the list lives on after installPrinters returns.
        printing.setPrinterListSource([names] { return std::optional<QStringList>(names); });
    }

    Printing &printing = Printing::instance();
};

} // namespace

// The system's PDF printer is installed on any machine, beside the machine's own.
TEST_F(PrintingTest, ThePrintSystemListsTheSystemsPdfPrinter)
{
    EXPECT_TRUE(printing.PrinterExists(QStringLiteral("Tesk.Zy PDF Treiber")));
    EXPECT_FALSE(printing.PrinterExists(QStringLiteral("tesk.zy pdf treiber")));
    // The system list is the machine's own printers plus the PDF printer, hence the +1. A name
    // matches only with its exact case.
    EXPECT_EQ(printing.PrtCount(), QPrinterInfo::availablePrinterNames().size() + 1);
    EXPECT_FALSE(printing.PrinterExists(QString()));
}

// A replaced list is all there is: without the PDF printer it is not installed.
TEST_F(PrintingTest, NoPrinterInAReplacedList)
{
    installPrinters({});
    EXPECT_EQ(printing.PrtCount(), 0);
    EXPECT_FALSE(printing.PrinterExists(QStringLiteral("Tesk.Zy PDF Treiber")));
    EXPECT_FALSE(printing.PrinterExists(QStringLiteral("PDF")));
}

TEST_F(PrintingTest, NameMustMatchExactlyWithCase)
{
    installPrinters({QStringLiteral("Büro Laser"), QStringLiteral("PDF")});
    EXPECT_EQ(printing.PrtCount(), 2);
    EXPECT_TRUE(printing.PrinterExists(QStringLiteral("Büro Laser")));
    EXPECT_TRUE(printing.PrinterExists(QStringLiteral("PDF")));
    EXPECT_FALSE(printing.PrinterExists(QStringLiteral("büro laser")));
    EXPECT_FALSE(printing.PrinterExists(QStringLiteral("BÜRO LASER")));
    EXPECT_FALSE(printing.PrinterExists(QStringLiteral("pdf")));
    EXPECT_FALSE(printing.PrinterExists(QStringLiteral("PDF ")));
    EXPECT_FALSE(printing.PrinterExists(QStringLiteral("Büro")));
    EXPECT_FALSE(printing.PrinterExists(QString()));
}

// A source that yields no list, or one that throws, makes Printing report zero printers and find
// none, instead of passing the failure on.
TEST_F(PrintingTest, UnreadableListCountsAsNoPrinters)
{
    printing.setPrinterListSource([] { return std::optional<QStringList>(); });
    EXPECT_EQ(printing.PrtCount(), 0);
    EXPECT_FALSE(printing.PrinterExists(QStringLiteral("PDF")));

    printing.setPrinterListSource([]() -> std::optional<QStringList> {
        throw std::runtime_error("print system down");
    });
    EXPECT_EQ(printing.PrtCount(), 0);
    EXPECT_FALSE(printing.PrinterExists(QStringLiteral("PDF")));
}
