/*
 * Answers both printer checks from one list: the set source when there is one, otherwise the print
 * system's names with kPdfPrinter added. An exception while reading gives no list, so
 * PrinterExists is false and PrtCount is 0.
 */
#include "services/zybas3/printing.h"

#include <QPrinterInfo>

namespace zy::bas3 {

Printing &Printing::instance()
{
    static Printing printing;
    return printing;
}

void Printing::setPrinterListSource(PrinterListSource source) { m_source = std::move(source); }

// The printer checks never raise: a list that cannot be read counts as no printers.
std::optional<QStringList> Printing::printerNames() const
{
    try {
        if (m_source)
            return m_source();
        QStringList names = QPrinterInfo::availablePrinterNames();
        // Added only here: a list from a set source is used as given.
        if (!names.contains(kPdfPrinter))
            names << kPdfPrinter;
        return names;
    } catch (...) {
        return std::nullopt;
    }
}

bool Printing::PrinterExists(const QString &strPrinter) const
{
    const auto names = printerNames();
    return names && names->contains(strPrinter, Qt::CaseSensitive);
}

qint32 Printing::PrtCount() const
{
    const auto names = printerNames();
    return names ? static_cast<qint32>(names->size()) : 0;
}

} // namespace zy::bas3
