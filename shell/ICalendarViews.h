// The calendar screen as the controller and the frame switch to it: the
// calendar, diary, task and month views in the calendar panel, and the mini
// calendar's date. The calendar windows implement it; app/ binds it.
#pragma once

class ICalendarViews {
public:
    virtual ~ICalendarViews() = default;
    // The frame turns to view 6, 7 or 8: the calendar screen takes that set of parts.
    virtual void ApplyView(int view) = 0;
    virtual void DisplayCalendar() = 0;
    virtual void DisplayDiary() = 0;
    virtual void DisplayTasks() = 0;
    virtual void DisplayYear() = 0;
    // Moves the day view there when date > 0, then opens the calendar view.
    virtual void DisplayCalendarOnDate(double date) = 0;
    // The mini calendar, when open, shows the date (the message window's).
    virtual void SetMiniCalendarDate(double date) = 0;
    // At shutdown: the mini calendar and the reminder window go.
    virtual void CloseCalendarWindows() = 0;
};

// Null until app/ binds the calendar screen.
ICalendarViews* CalendarViews();
ICalendarViews* SetCalendarViews(ICalendarViews* views);
