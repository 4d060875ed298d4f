// The Today page's lists and the calendar HTML export's: the coming days with
// their appointments, planner events, birthdays and anniversaries, and the
// open tasks. Today mode links every entry to its editor; plain mode does not.
#pragma once
#include "foundation/CDateTime.h"
#include "foundation/FtwColors.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TAddressBooks;
class TvdAppointments;
class TvdTasks;
struct TPlannerEvent;

struct TTodayCalendar {
    QString Name;
    const TvdAppointments* Appointments = nullptr;
    const TvdTasks* Tasks = nullptr;
};

struct TTodayPlannerType {
    TColor Color = 0xFFFFFF;
    TColor FontColor = 0;
};

struct TTodaySources {
    QList<TTodayCalendar> Calendars; // the main calendar first
    const std::vector<std::unique_ptr<TPlannerEvent>>* Planner = nullptr;
    std::function<TTodayPlannerType(int typeIndex)> PlannerType;
    const TAddressBooks* Books = nullptr; // in the address window's order
    TDateTime Today = 0;
    int TodayDays = 7;
    int TodayTasks = 8;
    int PastDays = 0; // the publishing window of plain mode
    int NextDays = 0;
};

// At most this many appointments and planner events in all.
constexpr int kTodayEntryLimit = 100;

// calendar -1: every calendar.
QString GetNextAppointments(const TTodaySources& sources, bool todayMode, int calendar);
QString GetNextTasks(const TTodaySources& sources, bool linkMode, int calendar);
