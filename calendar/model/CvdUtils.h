// The calendar family's date arithmetic, time slots of the day grid and the
// fixed tables. Weekday numbers are 1 Sunday .. 7 Saturday.
#pragma once
#include "calendar/model/CvdTypes.h"

#include <QStringList>

extern const QStringList CountryNames;  // 37 entries
extern const QStringList NameSuffixes;
extern const QStringList NamePrefixes;

// Clears list and fills it with CountryNames; the new count.
int FillCountryList(QStringList& list);
// The 28 texts of the duration combo, in order; the index is the choice.
QStringList DurationTexts();
// "first" .. "fifth", "last" for 0..5; result unchanged for other indexes.
void PositionName(int index, QString& result);

int DayOfWeek(TDateTime d);
int DaysInMonth(int year, int month);
int DaysInMonthOf(TDateTime d);
TDateTime FirstDayOfMonth(TDateTime d);
TDateTime LastDayOfMonth(TDateTime d);
TDateTime DayInMonth(int day, TDateTime d);
// Year + n, same month and day (29 February into a common year: the 28th).
TDateTime AddYears(int n, TDateTime d);
// The platform's month step: the day clamped to the new month's length.
TDateTime IncMonth(TDateTime d, int months = 1);
TvdDateArray WeekdaysOfMonth(int firstWeekday, TDateTime d);
TvdDateArray WeekendDaysOfMonth(TDateTime d);
// Position 0..4 first..fifth, 5 last; kind 0 a day, 1..7 a weekday, 8 a
// weekday of WeekdaysOfMonth, 9 a weekend day. 0 for a position or kind out of range.
TDateTime NthDayOfMonth(int position, int kind, int firstWeekday, TDateTime d);
int WeekdayPosition(TDateTime d);
unsigned char WeekdayPositionByte(TDateTime d);
bool IsWeekendDay(TDateTime d);
bool IsWorkDay(TDateTime d);
int DayOfYearToday();
int WeekOfYear(TDateTime d);
int DaysLeftInYear();
int YearOf(TDateTime d);
TDateTime DateOnly(TDateTime d);
bool HasNoTimePart(TDateTime d);
bool IsDateBetween(TDateTime date, TDateTime from, TDateTime to);
int MonthsBetween(TDateTime start, TDateTime end);
// A new identifier: 36 characters, upper-case hexadecimal, no braces.
QString NewEventID();
TDateTime AddMinutes(int n, TDateTime d);
TDateTime AddMinutesToTime(int n, TDateTime t);
constexpr double OneMinute = 1.0 / 1440;
int WeekDayCount(TvdWeekDays days);
int WrapWeekDay(int weekday, int offset);

// Time slots: slot i of s per hour starts at i * (60 / s) minutes.
int SlotsPerHour(int interval);
TDateTime SlotToTime(int i, int s, TDateTime base);
int TimeToSlot(int s, TDateTime t);
QString SlotTimeText(int i, int s, TDateTime base);
void FillTimeList(int s, QStringList& list, TDateTime endTime, TDateTime startTime);
