/*
 * Makes the month pane and ties it to the main calendar's appointments and to the calendar view.
 * ConnectPane installs the pane's callbacks or clears them, and RefreshMonth pushes the days that
 * have appointments into the pane and renews its summary. The pane is held by a guarded pointer,
 * so both do nothing before it is made or after it is deleted.
 */
#include "calendar/views/forms/FMonthPaneLinks.h"

#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdDateList.h"
#include "calendar/model/CvdDaySummary.h"
#include "calendar/views/CCalendarPreferences.h"
#include "calendar/views/forms/FCalendarPreferences.h"
#include "calendar/views/forms/FCalendarScreen.h"
#include "calendar/views/forms/FMonth.h"
#include "calendar/views/forms/FvdMultiMonths.h"
#include "calendar/views/forms/FvdDayViewControl.h"
#include "shell/FMain.h"
#include "shell/forms/FApp.h"

TFrmMonth* TMonthPaneLinks::Pane() const
{
    // The cast holds because CreateMonthPane is the one place that sets FPane, and it stores a
    // TFrmMonth. The pointer turns null when the widget is destroyed.
    return static_cast<TFrmMonth*>(FPane.data());
}

QWidget* TMonthPaneLinks::CreateMonthPane(TFrmApp& frame)
{
    auto* pane = new TFrmMonth(frame.Main().Settings.Skin);
    FPane = pane;
    const TMainSettings& settings = frame.Main().Settings;
    SetupCalendarPreferences(CalendarPreferences(settings.Calendar), nullptr, pane->MultiMonths);
    // The pane is the connection's context, so the connection ends with it and the captured
    // pointer is not used afterwards. The settings are captured by reference and read afresh each
    // time.
    QObject::connect(&frame, &TFrmApp::SettingsApplied, pane, [pane, &settings] {
        SetupCalendarPreferences(CalendarPreferences(settings.Calendar), nullptr, pane->MultiMonths);
    });
    ConnectPane(true);
    return pane;
}

void TMonthPaneLinks::ConnectPane(bool bound)
{
    TFrmMonth* pane = Pane();
    if (!pane)
        return;
    if (!bound) {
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
        const TvdAppointments* items = FDB.AppointmentsOf(0);
        return items ? DaySummaryText(*items, day) : QStringLiteral("No activity on that day.");
    };
    // Runs after DaySummary is set, since the refresh ends by asking it for the label's text.
    RefreshMonth();
    pane->DisplayCalendarOnDate = [this](TDateTime date) {
        FView.DisplayCalendar();
        if (date != 0 && FView.View())
            FView.View()->Model().GoToDate(date);
    };
}

void TMonthPaneLinks::RefreshMonth()
{
    TFrmMonth* pane = Pane();
    if (!pane)
        return;
    // Without appointments the list stays empty and is still handed over.
    TvdDateList dates;
    if (const TvdAppointments* items = FDB.AppointmentsOf(0))
        ActiveDatesOf(*items, dates);
    pane->MultiMonths->Model().SetActiveDates(dates);
    pane->MultiMonths->update();
    // The view stays where the change was made.
    pane->RefreshSummary();
}
