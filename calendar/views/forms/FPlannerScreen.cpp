/*
 * Manages the planner pane's lifetime, its event types and its printing. The types live in FTypes
 * until a pane exists, then in the pane's grid, and ClosePane copies them back, so callers should
 * go through EventTypes rather than keep a reference across those changes. The calendar data
 * wrapper loads and saves them through the same accessor. The pane is made on first display, shows
 * the main window's planner events, and is closed whenever the main window is replaced.
 */
#include "calendar/views/forms/FPlannerScreen.h"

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

// Passes calendar, note and diary calls on to the wrapped object, but handles the planner settings
// itself; the inner object's versions of those two are not called. The inner object is not owned
// and must outlive this one.
class TPlannerScreen::TPlannerCalendarData final : public ICalendarData {
public:
    TPlannerCalendarData(TPlannerScreen& owner, ICalendarData* inner) : FOwner(owner), FInner(inner) {}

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
        // With no calendar folder there is nowhere to save, which counts as success and leaves the
        // error text untouched.
        return file.isEmpty() || SaveEventTypeSettings(file, FOwner.EventTypes(), error);
    }
    void LoadNotes() override { FInner->LoadNotes(); }
    bool SaveNotes(QString* error) override { return FInner->SaveNotes(error); }
    void LoadDiaries() override { FInner->LoadDiaries(); }
    bool SaveDiaries(QString* error) override { return FInner->SaveDiaries(error); }
    void ReloadChangedCalendar() override { FInner->ReloadChangedCalendar(); }
    void RefreshCalendars() override { FInner->RefreshCalendars(); }

private:
    TPlannerScreen& FOwner;
    ICalendarData* FInner;
};

TPlannerScreen::TPlannerScreen(TFormUiServices& ui)
    : FUi(ui), FEngine(std::make_unique<TvdQRReportEngine>()),
      FManager(std::make_unique<TvdReportManager>()), FPrintDialog(std::make_unique<TvdPrintDialog>())
{
    FTypes.SetDefaults();
    // The manager and the dialog share one engine through bare pointers; it belongs to this
    // object.
    FManager->ReportEngine = FEngine.get();
    FPrintDialog->ReportEngine = FEngine.get();
}

TPlannerScreen::~TPlannerScreen()
{
    ClosePane();
}

ICalendarData* TPlannerScreen::WrapCalendarData(ICalendarData* inner)
{
    // A second call destroys the earlier wrapper, so a pointer returned before must no longer be
    // used.
    FData = std::make_unique<TPlannerCalendarData>(*this, inner);
    return FData.get();
}

QString TPlannerScreen::PlannerDefsFile() const
{
    return FMain && !FMain->CalendarFolder.isEmpty() ? QDir(FMain->CalendarFolder).filePath(QStringLiteral("PlannerDefs.ini"))
                                                     : QString();
}

TEventTypes& TPlannerScreen::EventTypes()
{
    // The pane's grid holds the live types once it exists.
    if (TFrmPlanner* pane = Pane())
        return pane->Planner->Model().EventTypes();
    return FTypes;
}

TFrmPlanner* TPlannerScreen::Pane() const
{
    return static_cast<TFrmPlanner*>(FPane.data());
}

void TPlannerScreen::SetMain(TFrmMain* main)
{
    // The old pane's grid points at the old main window's planner events, so it has to go before
    // FMain changes.
    ClosePane();
    FMain = main;
}

TFrmPlanner* TPlannerScreen::MakePane(QWidget& host)
{
    auto* pane = new TFrmPlanner(FMain->Settings.Skin, &host);
    if (!host.layout())
        new QVBoxLayout(&host);
    host.layout()->setContentsMargins(0, 0, 0, 0);
    host.layout()->addWidget(pane);
    TvdPlannerGridModel& grid = pane->Planner->Model();
    // Types loaded before the pane existed are handed over here; from the moment FPane is set,
    // EventTypes returns the grid's.
    grid.SetEventTypes(FTypes);
    grid.SetPlannerEvents(&FMain->Planner);
    FReportView = std::make_unique<TvdPlannerReportView>(pane->Planner);
    FPrintDialog->PlannerGrid = FReportView.get();
    FPrintDialog->Parent = pane;
    return pane;
}

void TPlannerScreen::DisplayPlanner()
{
    TFrmApp* frame = FUi.Frame();
    if (!frame || !FMain)
        return;
    if (!FPane)
        FPane = MakePane(*frame->PnlMainPlanner);
    frame->SetView(mvPlanner);
    FPane->show();
    FPane->setFocus();
}

void LoadProgramReportDefs(TvdReportManager& manager, TFrmMain& main)
{
    // A file name already set marks the definitions as loaded, so later prints do not read them
    // again, even after a failed read.
    if (!manager.FileName.isEmpty())
        return;
    manager.FileName = QDir(main.DataFolder).filePath(QStringLiteral("ReportDefs.rdf"));
    manager.DefaultsFileName = QDir(main.ProgramFolder).filePath(QStringLiteral("ReportDefs.rdf"));
    manager.LoadReportDefs();
    if (!manager.LoadError().isEmpty())
        main.AddDebug(QStringLiteral("Report definitions not read: ") + manager.LoadError());
}

// "Planner" of the definitions, else added: the planner's image across the landscape page.
int TPlannerScreen::PlannerReportIndex()
{
    // The search by name lets later prints reuse the definition added by the first. With five
    // others and no match, the new one lands at index 5 and Count() - 1 returns 5.
    for (int i = 0; i < FManager->ReportDefs.Count(); ++i)
        if (FManager->ReportDefs.GetItem(i).ReportDisplayName == u"Planner")
            return i;
    TvdReportDef& def = FManager->ReportDefs.Add();
    def.ReportDisplayName = QStringLiteral("Planner");
    def.ReportClassName = QStringLiteral("TfrmRptBase");
    def.Heading1 = QStringLiteral("Year Planner");
    def.DayViewPos.Visible = def.TaskGridPos.Visible = def.MonthPos.Visible = false;
    def.PlannerPos = {6, 9, 948, 710, true};
    return FManager->ReportDefs.Count() - 1;
}

bool TPlannerScreen::PrintPlanner(const TCalendarPrintSizing* sizing)
{
    // The definitions of "ReportDefs.rdf" (the data folder's, else the one
    // beside the program), and the planner's own one after them.
    if (FMain)
        LoadProgramReportDefs(*FManager, *FMain);
    // The lookup follows the loading, so that a "Planner" from the file is found before one is
    // added.
    const int planner = PlannerReportIndex();
    // Without a sizing the definitions keep the positions they have.
    if (sizing)
        SizeReportDefs(FManager->ReportDefs, *sizing, true);
    FPrintDialog->DefaultReportIndex = planner;
    FPrintDialog->SetReportManager(FManager.get());
    return FPrintDialog->Execute();
}

void TPlannerScreen::ClosePane()
{
    // The types must be copied out while the grid still exists, or changes made in the pane would
    // be lost.
    if (TFrmPlanner* pane = Pane())
        FTypes = pane->Planner->Model().EventTypes();
    // The dialog's bare pointers are cleared first, then the report view goes, and the pane whose
    // grid it was built on goes last.
    FPrintDialog->PlannerGrid = nullptr;
    FPrintDialog->Parent = nullptr;
    FReportView.reset();
    delete FPane.data();
    FPane = nullptr;
}
