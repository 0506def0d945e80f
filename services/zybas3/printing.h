#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zy::bas3 {

// The system's own PDF output, installed wherever the system is.
inline const QString kPdfPrinter = QStringLiteral("Tesk.Zy PDF Treiber");

// Printer checks against the print system's list of installed printers.
// One instance per process.
class ZY_EXPORT Printing {
public:
    // Gives the names of the installed printers, or nothing when the list
    // cannot be read.
    using PrinterListSource = std::function<std::optional<QStringList>()>;

    static Printing &instance();

    Printing(const Printing &) = delete;
    Printing &operator=(const Printing &) = delete;

    // True when a printer of exactly this name (case-sensitive) is installed; the
    // print system's list holds kPdfPrinter as well.
    bool PrinterExists(const QString &strPrinter) const;
    // Number of installed printers; 0 when the list cannot be read.
    qint32 PrtCount() const;

    // Replaces the print system as the source of the printer list (for tests);
    // an empty function goes back to the print system.
    void setPrinterListSource(PrinterListSource source);

private:
    Printing() = default;
    std::optional<QStringList> printerNames() const;

    PrinterListSource m_source;
};

} // namespace zy::bas3
