/*
 * Scans the calendar's appointments to tell what starts on a given day and which days are covered.
 * Both functions work on the whole part of the date-times, so the clock time does not decide the
 * day.
 */
#include "calendar/model/CvdDaySummary.h"

#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdDateList.h"
#include "calendar/model/CvdFormatProfile.h"

#include <QList>
#include <algorithm>
#include <cmath>

QString DaySummaryText(const TvdAppointments& appointments, TDateTime day)
{
    struct TLine {
        int Seconds;
        QString Text;
    };
    QList<TLine> lines;
    const TDateTime wanted = std::trunc(day);
    for (int i = 0; i < appointments.Count(); ++i) {
        const TvdAppointment* item = appointments.GetItem(i);
        if (std::trunc(item->StartDate()) != wanted)
            continue;
        // A start time for which ReadTimeSeconds gives no value counts as 0 seconds and sorts with
        // midnight, but its text is shown as it stands.
        lines.append({ReadTimeSeconds(item->StartTime()).value_or(0), item->StartTime() + u' ' + item->Subject()});
    }
    if (lines.isEmpty())
        return QStringLiteral("No activity on that day.");
    std::stable_sort(lines.begin(), lines.end(), [](const TLine& a, const TLine& b) { return a.Seconds < b.Seconds; });
    QStringList texts;
    for (const TLine& line : lines)
        texts.append(line.Text);
    return texts.join(u'\n');
}

namespace {
constexpr TDateTime kLongestSpanDays = 3660;
} // namespace

void ActiveDatesOf(const TvdAppointments& appointments, TvdDateList& dates)
{
    dates.Clear();
    // Sorted while still empty, so each IndexOfDate below is a binary search and the days come out
    // ascending even when appointments overlap.
    dates.SetSorted(true);
    for (int i = 0; i < appointments.Count(); ++i) {
        const TvdAppointment* item = appointments.GetItem(i);
        const TDateTime first = std::trunc(item->StartDate());
        // An end before the start counts as the start's day alone; a damaged
        // end far out is cut at ten years, so the pane never walks for long.
        const TDateTime last = std::clamp(std::trunc(item->EndDate()), first, first + kLongestSpanDays);
        // A span from 100.75 to 102.25 adds 100, 101 and 102.
        for (TDateTime day = first; day <= last; ++day)
            if (dates.IndexOfDate(day) < 0)
                dates.AddDateKey(day);
    }
}
