#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <memory>

class QPrinter;

namespace zy {

// The default printer of the workstation. Tests send every job to a new PDF file in a
// folder of their own, or take the printer away.
class ZY_EXPORT PrintService {
public:
    // A printer for one job, or nullptr when none is set up.
    static std::unique_ptr<QPrinter> defaultPrinter();
    // What the user is told when there is no printer.
    static QString noPrinterText();

    static void usePdfFolder(const QString &folder); // job n goes to <folder>/druck-<n>.pdf
    static void useNoPrinter();
    static void useSystem();
};

} // namespace zy
