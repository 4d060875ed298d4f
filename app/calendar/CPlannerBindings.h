// The year planner in the program: "Show Planner", the Planner toolbar button
// and the folder tree's "Planner" show the planner pane in PnlMainPlanner over
// the controller's planner events; "PlannerDefs.ini" in the calendar folder
// keeps the event types (load and save-all reach it as ICalendarData); the
// print command (TPrintBindings) prints the planner while its view is shown.
#pragma once
#include "app/IBindingUnit.h"
#include "calendar/views/CvdPlannerTypes.h"
#include "calendar/views/CPlannerRoutes.h"

#include <QPointer>
#include <memory>
#include <optional>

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

class TPlannerBindings final : public IBindingUnit {
public:
    explicit TPlannerBindings(TFormUiServices& ui);
    ~TPlannerBindings() override;

    void AddServices(TShellServices& services) override;
    void Bind(TFrmMain* main) override;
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
    std::optional<TPlannerRoutes> FRoutes;
};
