// One fuzz input: load it as a calendar, walk every item, read each into an
// appointment and a task, collect the attendees, write the items again and
// parse that output. Shared by the libFuzzer target and the replay test.
#pragma once
#include "calendar/model/CtwVCalendar.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdTasks.h"

#include <cstddef>
#include <cstdint>

namespace ICalFuzzWalk {

// False when our own output does not read back as the items we wrote. The
// caller binds the format profile.
inline bool Run(const uint8_t* data, size_t size)
{
    TvdAppointments appointments;
    TvdTasks tasks;
    TtwVCalendar input;
    input.LoadFromText(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
                       QStringLiteral("me@example.com"));
    TtwVCalendar output;
    bool more = input.ItemIndex >= 0;
    while (more) {
        auto* appointment = static_cast<TvdAppointment*>(appointments.Add());
        auto* task = static_cast<TvdTask*>(tasks.Add());
        input.ReadEvent(*appointment);
        input.ReadEvent(*task);
        input.AttendeesText();
        output.AddEvent(input.IsTask ? static_cast<const TvdCustomEvent&>(*task) : *appointment);
        more = input.NextItem();
    }
    TtwVCalendar again;
    again.LoadFromText(output.SaveToText(), QString());
    int read = again.ItemIndex >= 0 ? 1 : 0;
    while (again.NextItem())
        ++read;
    return read == output.ItemIndex + 1;
}

} // namespace ICalFuzzWalk
