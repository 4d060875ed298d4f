/*
 * Keeps one printer that holds the page settings and makes a separate printer for each job.
 * PageSetup1Click edits the kept printer, while NewJob and GetPrinterPageExtent copy its page
 * layout into printers of their own, so a job's PDF redirection does not stick to the settings.
 */
#include "shell/forms/FProgramPrinter.h"

#include "foundation/CDataPaths.h"
#include "foundation/FProcs.h"

#include <QDir>
#include <QGuiApplication>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

namespace {

// Without a printer the pages go to a PDF of that name in the documents folder.
void ToPdfWithoutPrinter(QPrinter& printer, const QString& name)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        return;
    const QString folder = DataPaths::GetDocumentsFolder();
    QDir().mkpath(folder);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder + u'/' + MakeUniqueFileName(name, folder, false));
}

} // namespace

TProgramPrinter::TProgramPrinter() = default;

// Defined here because the header only declares QPrinter, and the unique_ptr needs the complete
// type to delete it.
TProgramPrinter::~TProgramPrinter() = default;

QPrinter& TProgramPrinter::Printer()
{
    // Created on first use and kept, so a changed page setup lasts as long as this object.
    if (!FPrinter)
        FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *FPrinter;
}

void TProgramPrinter::PageSetup1Click(QWidget* owner)
{
    QPageSetupDialog dialog(&Printer(), owner);
    // The result is not needed: accepting the dialog writes the layout into the printer.
    dialog.exec();
}

TPrinterPageExtent TProgramPrinter::GetPrinterPageExtent()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(Printer().pageLayout());
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    TPrinterPageExtent extent;
    // The unprintable margin in device pixels: at 600 dpi a left margin of half an inch gives 300.
    extent.OffsetX = page.left() - paper.left();
    extent.OffsetY = page.top() - paper.top();
    extent.Width = paper.width();
    extent.Height = paper.height();
    extent.PrinterDpiX = printer.logicalDpiX();
    extent.PrinterDpiY = printer.logicalDpiY();
    // Without a screen the two screen values keep the defaults of TPrinterPageExtent.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        extent.ScreenDpiX = screen->logicalDotsPerInchX();
        extent.ScreenDpiY = screen->logicalDotsPerInchY();
    }
    return extent;
}

std::unique_ptr<QPrinter> TProgramPrinter::NewJob(const QString& pdfName, bool pageSetUp)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (pageSetUp)
        printer->setPageLayout(Printer().pageLayout());
    ToPdfWithoutPrinter(*printer, pdfName);
    return printer;
}
