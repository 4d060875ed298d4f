// The month pane's summary of one day: the calendar's appointments that
// start on it, start time and subject, one a line.
#pragma once
#include "foundation/CDateTime.h"

#include <QString>

class TvdAppointments;

QString DaySummaryText(const TvdAppointments& appointments, TDateTime day);
