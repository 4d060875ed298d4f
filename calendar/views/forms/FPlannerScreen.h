// The year planner in the frame: "Show Planner", the Planner toolbar button
// and the folder tree's "Planner" show the planner pane in PnlMainPlanner over
// the controller's planner events; "PlannerDefs.ini" in the calendar folder
// keeps the event types (load and save-all reach it as ICalendarData); the
// print command prints the planner while its view is shown.
#pragma once
#include "calendar/views/CvdPlannerTypes.h"

#include <QPointer>
#include <memory>

class ICalendarData;
class TFormUiServices;
class TFrmMain;
struct TCalendarPrintSizing;
class TFrmPlanner;
class TvdPrintDialog;
class TvdQRReportEngine;
class TvdReportManager;
class TvdPlannerReportView;
class QWidget;

// "ReportDefs.rdf" of the data folder (else beside the program) into the
// manager once; a refused file is logged and the built-ins kept.
void LoadProgramReportDefs(TvdReportManager& manager, TFrmMain& main);

class TPlannerScreen {
public:
    explicit TPlannerScreen(TFormUiServices& ui);
    virtual ~TPlannerScreen();

    // The calendar data of the other units, with the planner's settings file added.
    ICalendarData* WrapCalendarData(ICalendarData* inner);
    // The pane closes; it opens again only over a controller.
    void SetMain(TFrmMain* main);
    // TFrmApp.DisplayPlanner.
    void DisplayPlanner();
    // The planner's print dialog, its definitions sized first when asked;
    // true when it printed.
    bool PrintPlanner(const TCalendarPrintSizing* sizing = nullptr);
    TFrmPlanner* Pane() const;
    TvdPrintDialog& PrintDialog() const { return *FPrintDialog; }
    TvdQRReportEngine& ReportEngine() const { return *FEngine; }
    // The event types the pane shows and "PlannerDefs.ini" keeps.
    TEventTypes& EventTypes();
    QString PlannerDefsFile() const;

private:
    class TPlannerCalendarData;
    TFrmPlanner* MakePane(QWidget& host);
    int PlannerReportIndex();
    void ClosePane();

    TFormUiServices& FUi;
    TFrmMain* FMain = nullptr;
    TEventTypes FTypes;
    std::unique_ptr<TPlannerCalendarData> FData;
    std::unique_ptr<TvdQRReportEngine> FEngine;
    std::unique_ptr<TvdReportManager> FManager;
    std::unique_ptr<TvdPrintDialog> FPrintDialog;
    std::unique_ptr<TvdPlannerReportView> FReportView;
    QPointer<QWidget> FPane; // the TFrmPlanner
};
