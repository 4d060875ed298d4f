#include "app/calendar/CPlannerBindings.h"

#include "calendar/views/CvdReportSizing.h"
#include "calendar/views/forms/FPlanner.h"
#include "calendar/views/forms/FvdPlannerGrid.h"
#include "calendar/views/forms/FvdPrintDialog.h"
#include "shell/CShellServices.h"
#include "shell/CViewPages.h"
#include "shell/FMain.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FUiServices.h"

#include <QDir>
#include <QLayout>

// The calendar data of the other units, with the planner's settings file added.
class TPlannerBindings::TPlannerCalendarData final : public ICalendarData {
public:
    TPlannerCalendarData(TPlannerBindings& owner, ICalendarData* inner) : FOwner(owner), FInner(inner) {}
    ICalendarData* Inner() const { return FInner; }

    void LoadCalendars() override { FInner->LoadCalendars(); }
    bool SaveCalendars(QString* error) override { return FInner->SaveCalendars(error); }
    void LoadPlannerSettings() override
    {
        const QString file = FOwner.PlannerDefsFile();
        if (!file.isEmpty())
            LoadEventTypeSettings(file, FOwner.EventTypes());
    }
    bool SavePlannerSettings(QString* error) override
    {
        const QString file = FOwner.PlannerDefsFile();
        return file.isEmpty() || SaveEventTypeSettings(file, FOwner.EventTypes(), error);
    }
    void LoadNotes() override { FInner->LoadNotes(); }
    bool SaveNotes(QString* error) override { return FInner->SaveNotes(error); }
    void LoadDiaries() override { FInner->LoadDiaries(); }
    bool SaveDiaries(QString* error) override { return FInner->SaveDiaries(error); }
    void ReloadChangedCalendar() override { FInner->ReloadChangedCalendar(); }
    void RefreshCalendars() override { FInner->RefreshCalendars(); }

private:
    TPlannerBindings& FOwner;
    ICalendarData* FInner;
};

TPlannerBindings::TPlannerBindings(TFormUiServices& ui)
    : FUi(ui), FEngine(std::make_unique<TvdQRReportEngine>()),
      FManager(std::make_unique<TvdReportManager>()), FPrintDialog(std::make_unique<TvdPrintDialog>())
{
    FTypes.SetDefaults();
    FManager->ReportEngine = FEngine.get();
    FPrintDialog->ReportEngine = FEngine.get();
}

TPlannerBindings::~TPlannerBindings()
{
    Bind(nullptr);
}

void TPlannerBindings::AddServices(TShellServices& services)
{
    FData = std::make_unique<TPlannerCalendarData>(*this, services.Calendar);
    services.Calendar = FData.get();
}

QString TPlannerBindings::PlannerDefsFile() const
{
    return FMain && !FMain->CalendarFolder.isEmpty() ? QDir(FMain->CalendarFolder).filePath(QStringLiteral("PlannerDefs.ini"))
                                                     : QString();
}

TEventTypes& TPlannerBindings::EventTypes()
{
    // The pane's grid holds the live types once it exists.
    if (TFrmPlanner* pane = Pane())
        return pane->Planner->Model().EventTypes();
    return FTypes;
}

TFrmPlanner* TPlannerBindings::Pane() const
{
    return static_cast<TFrmPlanner*>(FPane.data());
}

void TPlannerBindings::Bind(TFrmMain* main)
{
    FRoutes.reset();
    ClosePane();
    FMain = main;
    if (!main)
        return;
    FRoutes.emplace(main->Commands(), [this] { DisplayPlanner(); });
}

void TPlannerBindings::DisplayPlanner()
{
    TFrmApp* frame = FUi.Frame();
    if (!frame || !FMain)
        return;
    if (!FPane) {
        QWidget* host = frame->PnlMainPlanner;
        auto* pane = new TFrmPlanner(FMain->Settings.Skin, host);
        if (!host->layout())
            new QVBoxLayout(host);
        host->layout()->setContentsMargins(0, 0, 0, 0);
        host->layout()->addWidget(pane);
        TvdPlannerGridModel& grid = pane->Planner->Model();
        grid.SetEventTypes(FTypes);
        grid.SetPlannerEvents(&FMain->Planner);
        FReportView = std::make_unique<TvdPlannerReportView>(pane->Planner);
        FPrintDialog->PlannerGrid = FReportView.get();
        FPrintDialog->Parent = pane;
        FPane = pane;
    }
    frame->SetView(mvPlanner);
    FPane->show();
    FPane->setFocus();
}

void LoadProgramReportDefs(TvdReportManager& manager, TFrmMain& main)
{
    if (!manager.FileName.isEmpty())
        return;
    manager.FileName = QDir(main.DataFolder).filePath(QStringLiteral("ReportDefs.rdf"));
    manager.DefaultsFileName = QDir(main.ProgramFolder).filePath(QStringLiteral("ReportDefs.rdf"));
    manager.LoadReportDefs();
    if (!manager.LoadError().isEmpty())
        main.AddDebug(QStringLiteral("Report definitions not read: ") + manager.LoadError());
}

bool TPlannerBindings::PrintPlanner(const TCalendarPrintSizing* sizing)
{
    // The definitions of "ReportDefs.rdf" (the data folder's, else the one
    // beside the program), and the planner's own one after them.
    if (FMain)
        LoadProgramReportDefs(*FManager, *FMain);
    int planner = -1;
    for (int i = 0; i < FManager->ReportDefs.Count() && planner < 0; ++i)
        if (FManager->ReportDefs.GetItem(i).ReportDisplayName == u"Planner")
            planner = i;
    if (planner < 0) {
        // "Planner": the planner's image across the landscape page.
        TvdReportDef& def = FManager->ReportDefs.Add();
        def.ReportDisplayName = QStringLiteral("Planner");
        def.ReportClassName = QStringLiteral("TfrmRptBase");
        def.Heading1 = QStringLiteral("Year Planner");
        def.DayViewPos.Visible = def.TaskGridPos.Visible = def.MonthPos.Visible = false;
        def.PlannerPos = {6, 9, 948, 710, true};
        planner = FManager->ReportDefs.Count() - 1;
    }
    if (sizing)
        SizeReportDefs(FManager->ReportDefs, *sizing, true);
    FPrintDialog->DefaultReportIndex = planner;
    FPrintDialog->SetReportManager(FManager.get());
    return FPrintDialog->Execute();
}

void TPlannerBindings::ClosePane()
{
    if (TFrmPlanner* pane = Pane())
        FTypes = pane->Planner->Model().EventTypes();
    FPrintDialog->PlannerGrid = nullptr;
    FPrintDialog->Parent = nullptr;
    FReportView.reset();
    delete FPane.data();
    FPane = nullptr;
}
