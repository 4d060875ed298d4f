// The month pane's summary of one day: the calendar's appointments that
// start on it, start time and subject, one a line; and the days that have
// appointments.
#pragma once
#include "foundation/CDateTime.h"

#include <QString>

class TvdAppointments;
class TvdDateList;

QString DaySummaryText(const TvdAppointments& appointments, TDateTime day);
// The days a month control shows in bold: each day from the start date to
// the end date of every appointment.
void ActiveDatesOf(const TvdAppointments& appointments, TvdDateList& dates);
