#include "app/calendar/CMonthPaneBindings.h"

#include "app/calendar/CCalendarBindings.h"
#include "app/calendar/CCalendarManagerBindings.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdDateList.h"
#include "calendar/model/CvdDaySummary.h"
#include "calendar/views/CCalendarPreferences.h"
#include "calendar/views/forms/FCalendarPreferences.h"
#include "calendar/views/forms/FMonth.h"
#include "calendar/views/forms/FvdMultiMonths.h"
#include "calendar/views/forms/FvdDayViewControl.h"
#include "shell/CPaneLayout.h"
#include "shell/FMain.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FUiServices.h"

TMonthPaneBindings::TMonthPaneBindings(TFormUiServices& ui, const TCalendarBindings& calendar,
                                       TCalendarManagerBindings& view)
    : FUi(ui), FCalendar(calendar), FView(view)
{
}

TMonthPaneBindings::~TMonthPaneBindings()
{
    Bind(nullptr);
}

TFrmMonth* TMonthPaneBindings::Pane() const
{
    return static_cast<TFrmMonth*>(FPane.data());
}

QWidget* TMonthPaneBindings::CreateMonthPane(TFrmApp& frame)
{
    auto* pane = new TFrmMonth(frame.Main().Settings.Skin);
    FPane = pane;
    const TMainSettings& settings = frame.Main().Settings;
    SetupCalendarPreferences(CalendarPreferences(settings.Calendar), nullptr, pane->MultiMonths);
    QObject::connect(&frame, &TFrmApp::SettingsApplied, pane, [pane, &settings] {
        SetupCalendarPreferences(CalendarPreferences(settings.Calendar), nullptr, pane->MultiMonths);
    });
    Connect();
    return pane;
}

// The pane is asked for when the frame docks its panes, after every unit is bound.
void TMonthPaneBindings::Bind(TFrmMain* main)
{
    if (FBound) {
        FUi.CreatePane = std::move(FOtherPanes);
    }
    FBound = main != nullptr;
    if (FBound) {
        FOtherPanes = FUi.CreatePane.Function();
        FUi.CreatePane = [this](int section, TFrmApp& frame) -> QWidget* {
            if (section == ssMonth)
                return CreateMonthPane(frame);
            return FOtherPanes ? FOtherPanes(section, frame) : nullptr;
        };
    }
    Connect();
}

void TMonthPaneBindings::Connect()
{
    FCalendar.SetRefreshMonth(FBound ? std::function<void()>([this] { RefreshMonth(); }) : nullptr);
    TFrmMonth* pane = Pane();
    if (!pane)
        return;
    if (!FBound) {
        pane->DaySummary = nullptr;
        pane->DisplayCalendarOnDate = nullptr;
        pane->ShowDate = nullptr;
        return;
    }
    // A picked day shows in the calendar view when there is one; none is made for it.
    pane->ShowDate = [this](TDateTime date) {
        if (TvdDayViewControl* view = FView.View()) {
            view->Model().ShowDate(date);
            view->update();
        }
    };
    pane->DaySummary = [this](TDateTime day) {
        const TvdAppointments* items = FCalendar.CalendarDB().AppointmentsOf(0);
        return items ? DaySummaryText(*items, day) : QStringLiteral("No activity on that day.");
    };
    RefreshMonth();
    pane->DisplayCalendarOnDate = [this](TDateTime date) {
        FView.DisplayCalendar();
        if (date != 0 && FView.View())
            FView.View()->Model().GoToDate(date);
    };
}

// TFrmMain.RefreshMonth: the main calendar's days in bold, then the summary.
void TMonthPaneBindings::RefreshMonth()
{
    TFrmMonth* pane = Pane();
    if (!pane)
        return;
    TvdDateList dates;
    if (const TvdAppointments* items = FCalendar.CalendarDB().AppointmentsOf(0))
        ActiveDatesOf(*items, dates);
    pane->MultiMonths->Model().SetActiveDates(dates);
    pane->MultiMonths->update();
    // The view stays where the change was made.
    pane->RefreshSummary();
}
