// The calendar manager printed through its print dialog: the report
// definitions of the program (else the dialog's built-ins), sized for the
// printer's page, the report the caller names chosen first.
#pragma once
#include <functional>
#include <memory>

class TvdCalendarManager;
class TvdPrintDialog;
class TvdQRReportEngine;
class TvdReportManager;
struct TCalendarPrintSizing;

class TCalendarManagerPrinting {
public:
    // loadDefs: reads the program's definitions into the manager once.
    explicit TCalendarManagerPrinting(std::function<void(TvdReportManager&)> loadDefs);
    ~TCalendarManagerPrinting();

    // False when the dialog was cancelled.
    bool Print(TvdCalendarManager& manager, const TCalendarPrintSizing& sizing);
    // The dialog and its engine (tests print to PDF).
    TvdPrintDialog& PrintDialog() const { return *FPrintDialog; }
    TvdQRReportEngine& ReportEngine() const { return *FEngine; }

private:
    std::function<void(TvdReportManager&)> FLoadDefs;
    std::unique_ptr<TvdQRReportEngine> FEngine;
    std::unique_ptr<TvdReportManager> FManager;
    std::unique_ptr<TvdPrintDialog> FPrintDialog;
};
