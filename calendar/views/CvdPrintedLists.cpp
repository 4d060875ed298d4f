/*
 * Turns appointments and tasks into plain text rows for printing. Both functions walk a collection
 * in its own order and leave out invisible items; only the appointments are then filtered by day
 * and sorted.
 */
#include "calendar/views/CvdPrintedLists.h"

#include "calendar/model/CvdCustomEvents.h"
#include "calendar/model/CvdFormatProfile.h"

#include <algorithm>
#include <cmath>

namespace {

QString ShortTime(TDateTime moment)
{
    return FormatDateTime(FormatProfile().ShortTimeFormat, moment);
}

QString Described(const TvdCustomEvent& item)
{
    const QString location = item.Location().trimmed();
    return location.isEmpty() ? item.Subject() : QStringLiteral("%1 (%2)").arg(item.Subject(), location);
}

} // namespace

QList<TPrintedAppointment> PrintedDay(const TvdCustomEvents& appointments, TDateTime day)
{
    // Any moment of the day may be passed; the tests below need its midnight.
    day = std::floor(day);
    QList<TPrintedAppointment> rows;
    for (int i = 0; i < appointments.Count(); ++i) {
        const TvdCustomEvent& item = *appointments.GetItem(i);
        if (!item.Visible())
            continue;
        const TDateTime start = item.StartDateTime();
        const TDateTime end = item.EndDateTime();
        TPrintedAppointment row;
        row.Text = Described(item);
        if (item.AllDay()) {
            // All-day items are compared by whole dates, so the end date still counts as a day of
            // the item.
            if (std::floor(start) > day || std::floor(end) < day)
                continue;
            row.AllDay = true;
            row.To = 1;
        } else {
            // An item ending at midnight is not on the next day.
            if (start >= day + 1 || end <= day || (end == start && std::floor(start) != day))
                continue;
            // Only the fractions are clipped. For day 100, an item from 99.75 to 100.25 gets From
            // 0 and To 0.25, while its time text still shows the real start and end.
            row.From = std::max(start - day, 0.0);
            row.To = std::min(end - day, 1.0);
            row.Time = ShortTime(start) + QStringLiteral(" - ") + ShortTime(end);
        }
        rows << row;
    }
    // The sort is stable, so all-day rows, whose From is 0, and timed rows with equal starts keep
    // the collection's order.
    std::stable_sort(rows.begin(), rows.end(), [](const TPrintedAppointment& a, const TPrintedAppointment& b) {
        if (a.AllDay != b.AllDay)
            return a.AllDay;
        return a.From < b.From;
    });
    return rows;
}

QList<TPrintedTask> PrintedTasks(const TvdCustomEvents& tasks)
{
    QList<TPrintedTask> rows;
    for (int i = 0; i < tasks.Count(); ++i) {
        const TvdCustomEvent& task = *tasks.GetItem(i);
        if (!task.Visible())
            continue;
        TPrintedTask row;
        row.Subject = task.Subject();
        // A due date of zero or less means none, and the text stays empty.
        if (task.DueDate() > 0)
            row.Due = FormatDateTime(FormatProfile().ShortDateFormat, task.DueDate());
        row.Priority = task.Priority();
        row.Status = task.Status();
        row.Complete = task.Complete();
        rows << row;
    }
    return rows;
}
