/*
 * Pushes one set of calendar preferences into the windows that use them. Working hours and work
 * days go to the manager's day view, week start and week numbers go to its month calendars, and
 * the optional separate month pane gets only the latter two.
 */
#include "calendar/views/forms/FCalendarPreferences.h"

#include "calendar/model/CvdResources.h"
#include "calendar/views/CCalendarPreferences.h"
#include "calendar/views/forms/FvdCalendarManager.h"

namespace {

void ApplyToMonths(TvdMultiMonths& months, const TCalendarPreferences& preferences)
{
    months.Model().SetStartOfWeek(preferences.MonthStartOfWeek);
    months.SetWeekNumbers(preferences.WeekNumbers);
    months.update();
}

void ApplyToDayView(TvdCalendarManager& manager, const TCalendarPreferences& preferences)
{
    // The work week starts on Monday whatever MonthStartOfWeek says; that preference reaches only
    // the month calendars.
    manager.Settings().SetStartOfWorkWeek(swMon);
    manager.Settings().SetWorkDays(preferences.WorkDays);
    TvdDayViewControlModel& view = manager.DayViewControl()->Model();
    TvdResources& calendars = view.Resources();
    for (int i = 0; i < calendars.Count(); ++i) {
        // A calendar without day view properties is passed over.
        if (TvdDayViewProps* props = view.PropsOf(static_cast<TvdResource*>(calendars.GetItem(i)))) {
            props->SetDayBegins(preferences.DayBegins);
            props->SetDayEnds(preferences.DayEnds);
        }
    }
}

} // namespace

void SetupCalendarPreferences(const TCalendarPreferences& preferences, TvdCalendarManager* manager,
                              TvdMultiMonths* monthPane)
{
    if (manager) {
        ApplyToDayView(*manager, preferences);
        TvdMultiMonths& months = *manager->MultiMonths();
        ApplyToMonths(months, preferences);
        QFont font = months.font();
        font.setPointSize(preferences.MonthFontSize);
        months.setFont(font);
        manager->DayViewControl()->update();
    }
    if (monthPane)
        ApplyToMonths(*monthPane, preferences);
}
