#include "services/zybas3/printing.h"

#include <QPrinterInfo>
#include <gtest/gtest.h>
#include <stdexcept>

using zy::bas3::Printing;

namespace {

class PrintingTest : public ::testing::Test {
protected:
    void TearDown() override { printing.setPrinterListSource({}); }

    void installPrinters(const QStringList &names)
    {
        printing.setPrinterListSource([names] { return std::optional<QStringList>(names); });
    }

    Printing &printing = Printing::instance();
};

} // namespace

TEST_F(PrintingTest, NoPrinterInstalledOnThisMachine)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    EXPECT_EQ(printing.PrtCount(), 0);
    EXPECT_FALSE(printing.PrinterExists(QStringLiteral("PDF")));
    EXPECT_FALSE(printing.PrinterExists(QString()));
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
