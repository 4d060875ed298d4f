// Appointments with their recurrence rules and a recording storage action,
// a fixed clock, the German format profile and recording dialogs bound: the
// world of the series and appointment-flow tests.
#pragma once
#include "../TestSupport.h"
#include "CalendarStandIns.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdRecurrences.h"

#include <memory>

// Monday 1 January 2024; a constant, since the date epoch of another file may not be set up yet.
constexpr TDateTime kMonday = 45292;

struct TAppointmentsWithRules {
    explicit TAppointmentsWithRules(TvdRecurDataModel model)
    {
        Action.RecurDataModel = model;
        auto owned = std::make_unique<TvdRecurrences>(&Appointments, mcAppointment);
        Rules = owned.get();
        Appointments.SetRecurrences(std::move(owned));
        TvdCollection::SetDataAction(&Appointments, &Action);
    }

    TFixedClock Clock{kMonday + 8.0 / 24};
    TCalendarClockBinding ClockBinding{Clock};
    TFormatProfileBinding Profile{GermanProfile()};
    TRecordingDialogs Dialogs;
    TCalendarDialogsBinding DialogsBinding{Dialogs};
    TRecordingDataAction Action;
    TvdAppointments Appointments;
    TvdRecurrences* Rules = nullptr;
};
