#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <memory>

class QPrinter;
class QWidget;

namespace zy {

// The default printer of the workstation. Tests send every job to a new PDF file in a
// folder of their own, or take the printer away.
class ZY_EXPORT PrintService {
public:
    // A printer for one job, or nullptr when none is set up.
    static std::unique_ptr<QPrinter> defaultPrinter();
    // What the user is told when there is no printer.
    static QString noPrinterText();

    // A printer for one job chosen in the system's print dialog, which opens on the
    // default printer with the pages 1 to pageCount. No printer when none is set up
    // (noPrinter, no dialog shown) or when the user cancels. The test printer takes
    // every page without a dialog.
    struct Choice {
        std::unique_ptr<QPrinter> printer;
        bool noPrinter = false;
    };
    static Choice choosePrinter(QWidget *parent, int pageCount);

    static void usePdfFolder(const QString &folder); // job n goes to <folder>/druck-<n>.pdf
    static void useNoPrinter();
    static void useSystem();
};

} // namespace zy
