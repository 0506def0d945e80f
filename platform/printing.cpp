/*
 * Decides where printouts go. A shared state selects the workstation's default printer, a test
 * folder that receives each job as a numbered PDF, or no printer, and usePdfFolder, useNoPrinter
 * and useSystem reset that state. startJob and choosePrinter both begin with defaultPrinter.
 * startJob falls back to a new PDF in the reports folder, and choosePrinter adds the dialog only
 * in system mode. jobDone passes a written file to the announcer set by setFileAnnouncer.
 */
#include "platform/printing.h"

#include "platform/clock.h"
#include "platform/settings.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace zy {

namespace {

enum class Mode { System, PdfFolder, None };

// Shared by every caller; jobs numbers the printers handed out in PdfFolder mode and restarts at 0
// whenever a mode is set.
struct State {
    Mode mode = Mode::System;
    QString folder;
    int jobs = 0;
};

State &state()
{
    static State s;
    return s;
}

std::function<void(const QString &)> &announcer()
{
    static std::function<void(const QString &)> a;
    return a;
}

// A file of the reports folder that does not exist yet; empty when the folder cannot be made.
QString newReportFile(const QString &documentName)
{
    const QString folder = PrintService::reportsFolder();
    if (!QDir().mkpath(folder))
        return {};
    const QString name = PrintService::fileNameFor(documentName, Clock::now());
    QString path = QDir(folder).filePath(name);
    // fileNameFor always ends in ".pdf", which chopped(4) strips; a taken "Liste_<time>.pdf"
    // becomes "Liste_<time>_2.pdf", then "_3" and so on until the name is free.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(name.chopped(4) + QStringLiteral("_%1.pdf").arg(n));
    return path;
}

} // namespace

PrintService::Job PrintService::startJob(const QString &documentName)
{
    Job job;
    job.printer = defaultPrinter();
    // The file fallback is reached when defaultPrinter gave nothing outside PdfFolder mode: system
    // mode without a default printer, and the no-printer mode.
    if (job.printer || state().mode == Mode::PdfFolder)
        return job;
    job.file = newReportFile(documentName);
    if (job.file.isEmpty())
        return job;
    job.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    job.printer->setOutputFormat(QPrinter::PdfFormat);
    job.printer->setDocName(documentName);
    job.printer->setOutputFileName(job.file);
    return job;
}

void PrintService::jobDone(const Job &job)
{
    // Only a file that exists on disk is announced; a printer job has an empty file and stays
    // silent.
    if (!job.file.isEmpty() && QFileInfo::exists(job.file) && announcer())
        announcer()(job.file);
}

void PrintService::setFileAnnouncer(std::function<void(const QString &)> announce) { announcer() = std::move(announce); }

QString PrintService::reportsFolder() { return Paths::dataDir() + QStringLiteral("/Berichte"); }

QString PrintService::fileNameFor(const QString &documentName, const QDateTime &when)
{
    QString base;
    // Example: "Rechnung (März)" builds "Rechnung_März_" (the space and "(" share one "_", and ä
    // counts as a letter), and the trailing "_" is chopped below.
    for (const QChar c : documentName.trimmed()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            base += c;
        else if (!base.endsWith(QLatin1Char('_')))
            base += QLatin1Char('_');
    }
    base = base.left(80);
    // The name and the time join with one "_", even after a closing bracket.
    while (base.endsWith(QLatin1Char('_')))
        base.chop(1);
    if (base.isEmpty())
        base = QStringLiteral("Bericht");
    return base + QLatin1Char('_') + when.toString(QStringLiteral("dd.MM.yyyy_HHmmss")) + QStringLiteral(".pdf");
}

std::unique_ptr<QPrinter> PrintService::defaultPrinter()
{
    State &s = state();
    switch (s.mode) {
    case Mode::None: return nullptr;
    case Mode::PdfFolder: {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        // ++s.jobs counts from 1, so the first job after usePdfFolder writes druck-1.pdf.
        printer->setResolution(1200);
        printer->setOutputFileName(QDir(s.folder).filePath(QStringLiteral("druck-%1.pdf").arg(++s.jobs)));
        return printer;
    }
    case Mode::System: break;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

PrintService::Choice PrintService::choosePrinter(QWidget *parent, int pageCount)
{
    Choice choice;
    choice.printer = defaultPrinter();
    if (!choice.printer) {
        choice.noPrinter = true;
        return choice;
    }
    if (state().mode != Mode::System)
        return choice;
    QPrintDialog dialog(choice.printer.get(), parent);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    // std::max keeps the range valid for a pageCount of 0 or less: the dialog then offers page 1
    // to 1.
    dialog.setMinMax(1, std::max(1, pageCount));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // A cancel drops the printer but leaves noPrinter false, so the caller can tell a cancel from
    // a missing printer.
    if (dialog.exec() != QDialog::Accepted)
        choice.printer.reset();
    return choice;
}

QString PrintService::noPrinterText()
{
    return QStringLiteral("Es ist kein Drucker eingerichtet. Bitte richten Sie einen Standarddrucker ein; "
                          "es wurde nichts gedruckt.");
}

void PrintService::usePdfFolder(const QString &folder)
{
    state() = State{Mode::PdfFolder, folder, 0};
}

void PrintService::useNoPrinter() { state() = State{Mode::None, QString(), 0}; }

void PrintService::useSystem() { state() = State{}; }

} // namespace zy
