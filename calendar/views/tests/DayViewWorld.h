// The day view without windows: calendars with their appointments, a fixed
// clock on Monday 1 January 2024 at 8:00, the American formats, recording
// dialogs and a recording data action that can refuse.
#pragma once
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdUtils.h"
#include "calendar/model/tests/support/AppointmentsWithRules.h"
#include "calendar/views/CvdDayViewControl.h"

#include <memory>

// The appointment editor answers as the test says.
class TDayViewDialogs : public TRecordingDialogs {
public:
    std::unique_ptr<IvdItemEditor> CreateAppointmentEditor(TvdAppointment&, const QString&, TIntervals) override
    {
        return std::make_unique<TRecordingEditor>(Log, EditorAnswer);
    }
};

// Members are built in declaration order and destroyed in reverse. The clock, the formats and the
// dialogs are therefore bound before any calendar exists, and the control goes before the
// resources and the action it was built on. Keep that order when adding a member.
struct TDayViewWorld {
    // Without own control, a window's model is bound by Use.
    explicit TDayViewWorld(int calendars = 1, int visible = 1, bool ownControl = true)
    {
        for (int i = 0; i < calendars; ++i)
            Resources.GetItem(Resources.Add()->Index())->SetCaption(QStringLiteral("Calendar %1").arg(i + 1));
        // Control is still null here. Grid and Add go through it, so the test has to call Use
        // first.
        if (!ownControl)
            return;
        OwnControl = std::make_unique<TvdDayViewControlModel>(Resources, &Action);
        Use(*OwnControl, visible);
        // The size can only be set once Use has bound Control, so the resources are arranged a
        // second time for the new width.
        Control->Settings.ClientHeight = 500;
        Control->ClientWidth = 620;
        Control->ArrangeResources(true, false, true);
    }
    // The control is only pointed to, not owned, so it must outlive its use here.
    void Use(TvdDayViewControlModel& control, int visible)
    {
        Control = &control;
        Control->MaxVisibleResourceCount = visible;
        Control->Settings.StartAtCurrentTime = false;
        Control->ArrangeResources(true, false, true);
    }

    TvdDayViewGridModel& Grid(int n = 0) { return *Control->GridOf(Resources.GetItem(n)); }
    TvdAppointments& Appointments(int n = 0) { return *static_cast<TvdAppointments*>(Resources.GetItem(n)->Appointments); }
    TvdAppointment* Add(int calendar, TDateTime day, const QString& start, const QString& end, bool allDay = false,
                        TDateTime endDay = 0)
    {
        TvdAppointments& list = Appointments(calendar);
        auto* item = static_cast<TvdAppointment*>(list.NewItem());
        // Indexing waits until the dates and times are all set; Reindex then files the item once,
        // under its final values.
        item->SuspendIndexing = true;
        item->SetAllDay(allDay);
        item->SetStartDate(day);
        item->SetStartTime(start);
        // An end day of 0 stands for the start day, so a single-day item needs no sixth argument.
        item->SetEndDate(endDay ? endDay : day);
        item->SetEndTime(end);
        item->SetSubject(QStringLiteral("Review"));
        item->SetEventID(NewEventID());
        item->SuspendIndexing = false;
        item->Reindex();
        Grid(calendar).LayoutChanged();
        return item;
    }

    // Dates count in days, so 8.0 / 24 is 8:00.
    TFixedClock Clock{kMonday + 8.0 / 24};
    TCalendarClockBinding ClockBinding{Clock};
    TFormatProfileBinding Profile{UsProfile()};
    TDayViewDialogs Dialogs;
    TCalendarDialogsBinding DialogsBinding{Dialogs};
    TRecordingDataAction Action;
    TvdResources Resources;
    std::unique_ptr<TvdDayViewControlModel> OwnControl;
    TvdDayViewControlModel* Control = nullptr;
};
