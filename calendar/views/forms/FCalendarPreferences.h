// TFrmMain.SetupCalendarPreferences over the calendar screen's windows: the
// working hours of every calendar, the work days, the month calendars' first
// day of the week and week numbers. Either window may be absent.
#pragma once

struct TCalendarPreferences;
class TvdCalendarManager;
class TvdMultiMonths;

void SetupCalendarPreferences(const TCalendarPreferences& preferences, TvdCalendarManager* manager,
                              TvdMultiMonths* monthPane);
