// What a printed day and a printed task list say: the rows of one day's
// appointments and of the task pad's tasks, as text, without the screen's
// grid, selection or entry rows.
#pragma once
#include "foundation/CDateTime.h"

#include <QList>
#include <QString>

class TvdCustomEvents;

struct TPrintedAppointment {
    bool AllDay = false;
    // Whole-day fractions of the day's start and end, clipped to the day.
    double From = 0, To = 0;
    QString Time;
    QString Text;
};

struct TPrintedTask {
    QString Subject;
    QString Due;
    QString Priority;
    QString Status;
    bool Complete = false;
};

// The appointments shown on day: all-day ones first, then by start.
QList<TPrintedAppointment> PrintedDay(const TvdCustomEvents& appointments, TDateTime day);
// The tasks in the pad's order.
QList<TPrintedTask> PrintedTasks(const TvdCustomEvents& tasks);
