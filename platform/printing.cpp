#include "platform/printing.h"

#include <QDir>
#include <algorithm>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace zy {

namespace {

enum class Mode { System, PdfFolder, None };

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

} // namespace

std::unique_ptr<QPrinter> PrintService::defaultPrinter()
{
    State &s = state();
    switch (s.mode) {
    case Mode::None: return nullptr;
    case Mode::PdfFolder: {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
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
    dialog.setMinMax(1, std::max(1, pageCount));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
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
