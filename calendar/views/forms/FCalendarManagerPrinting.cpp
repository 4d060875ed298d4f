/*
 * Runs the calendar print dialog over a manager that the caller passes in. The constructor gives
 * one report engine to both the report manager and the dialog. Print fills and sizes the
 * definitions, lends the calendar manager to the dialog while Execute runs, and then takes it
 * back.
 */
#include "calendar/views/forms/FCalendarManagerPrinting.h"

#include "calendar/views/CvdReportSizing.h"
#include "calendar/views/forms/FvdCalendarManager.h"
#include "calendar/views/forms/FvdCalendarManagerReport.h"
#include "calendar/views/forms/FvdPrintDialog.h"

TCalendarManagerPrinting::TCalendarManagerPrinting(std::function<void(TvdReportManager&)> loadDefs)
    : FLoadDefs(std::move(loadDefs)), FEngine(std::make_unique<TvdQRReportEngine>()),
      FManager(std::make_unique<TvdReportManager>()), FPrintDialog(std::make_unique<TvdPrintDialog>())
{
    FManager->ReportEngine = FEngine.get();
    FPrintDialog->ReportEngine = FEngine.get();
}

TCalendarManagerPrinting::~TCalendarManagerPrinting() = default;

bool TCalendarManagerPrinting::Print(TvdCalendarManager& manager, const TCalendarPrintSizing& sizing)
{
    if (FLoadDefs)
        FLoadDefs(*FManager);
    // Without a file the dialog's own built-ins are the ones sized and printed.
    if (FManager->ReportDefs.Count() == 0)
        FManager->ReportDefs.CopyReportDefs(FPrintDialog->DefaultReportDefs());
    SizeReportDefs(FManager->ReportDefs, sizing, false);
    TvdCalendarManagerReport views(&manager);
    FPrintDialog->SetCalendarManager(&views);
    FPrintDialog->Parent = &manager;
    // A negative DefaultReport falls back to index 0, the first report.
    FPrintDialog->DefaultReportIndex = sizing.DefaultReport >= 0 ? sizing.DefaultReport : 0;
    FPrintDialog->SetReportManager(FManager.get());
    const bool printed = FPrintDialog->Execute();
    // The dialog outlives this call but views is a local, so the dialog's pointers are cleared
    // before it goes.
    FPrintDialog->SetCalendarManager(nullptr);
    FPrintDialog->Parent = nullptr;
    return printed;
}
