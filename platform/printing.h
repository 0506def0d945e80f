#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <functional>
#include <memory>

class QDateTime;
class QPrinter;
class QWidget;

namespace zy {

// The default printer of the workstation. Tests send every job to a new PDF file in a
// folder of their own, or take the printer away.
class ZY_EXPORT PrintService {
public:
    // A printer for one job, or nullptr when none is set up.
    static std::unique_ptr<QPrinter> defaultPrinter();

    // One printout of the system's own: on the default printer, or, where none is set up,
    // into a new PDF file in the reports folder as the host writes every report, named
    // after the document and the time. No printer when the file cannot be made there.
    struct Job {
        std::unique_ptr<QPrinter> printer;
        QString file; // the PDF file written in place of a printer; empty on a printer
    };
    static Job startJob(const QString &documentName);
    // After the job's last page: a file written is named to the user (see setFileAnnouncer).
    static void jobDone(const Job &job);
    // The host names each report file in its status bar; the printouts' files go there too.
    static void setFileAnnouncer(std::function<void(const QString &path)> announce);
    // <data folder>/Berichte
    static QString reportsFolder();
    // "<name>_dd.MM.yyyy_HHmmss.pdf": the name's letters, digits, "-" and "_", every run of
    // other characters as one "_" (no folder parts), at most 80 of them; "Bericht" for none.
    static QString fileNameFor(const QString &documentName, const QDateTime &when);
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
