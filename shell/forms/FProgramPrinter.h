// The program's printer: "Page Set&up..." sets its page, every print job
// takes it; a machine without a printer prints to a PDF in the documents
// folder.
#pragma once
#include "shell/IPrintTargets.h"

#include <QString>
#include <memory>

class QPrinter;
class QWidget;

class TProgramPrinter {
public:
    TProgramPrinter();
    ~TProgramPrinter();

    QPrinter& Printer();
    // "Page Set&up...": the page dialog over the program's printer, modal.
    void PageSetup1Click(QWidget* owner);
    // The page of the program's printer in device pixels, with the screen's resolution.
    TPrinterPageExtent GetPrinterPageExtent();
    // A print job's printer, on the program's page when pageSetUp, else the
    // default one; without a printer it writes a PDF of the name.
    std::unique_ptr<QPrinter> NewJob(const QString& pdfName, bool pageSetUp);

private:
    std::unique_ptr<QPrinter> FPrinter;
};
