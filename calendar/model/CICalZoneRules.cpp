/*
 * Reads the observances of one VTIMEZONE block and uses them to turn wall-clock times into UTC.
 * Read collects the observances; ToUtc has Extend expand them into FChanges, a list sorted by
 * wall-clock moment, and then looks up the offset in force. The list is built on demand and
 * reaches only to FThroughYear, so a later year rebuilds it, which is why ToUtc changes the
 * object. Times are fractional days, while offsets are seconds east of UTC.
 */
#include "calendar/model/CICalZoneRules.h"

#include "calendar/model/CICalRule.h"
#include "calendar/model/CICalText.h"
#include "calendar/model/CvdFormatProfile.h"
#include "foundation/FProcs.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSecondsPerDay = 86400;
// Changes are worked out this many years past the latest year asked for, so
// a run of nearby times works them out once.
constexpr int kYearsAhead = 10;
// A rule is not followed past this year: a hostile file's far dates cost nothing.
constexpr int kLastYear = 2200;

struct TLine {
    QByteArray Name;
    QByteArray Params;
    QByteArray Value;
};

TLine SplitLine(const QByteArray& line)
{
    TICalColonScan scan;
    const qsizetype colon = scan.Next(line);
    const QByteArray head = colon < 0 ? line : line.left(colon);
    const qsizetype semicolon = head.indexOf(';');
    TLine result;
    result.Name = (semicolon < 0 ? head : head.left(semicolon)).trimmed().toUpper();
    result.Params = semicolon < 0 ? QByteArray() : head.mid(semicolon + 1);
    result.Value = colon < 0 ? QByteArray() : line.mid(colon + 1).trimmed();
    return result;
}

// "+hhmm" or "+hhmmss" in seconds; false for anything else.
bool ReadOffset(const QByteArray& text, int& seconds)
{
    if ((text.size() != 5 && text.size() != 7) || (text[0] != '+' && text[0] != '-'))
        return false;
    // Checked by hand because toInt would accept a sign or blanks within the two-digit groups.
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    const int hours = text.mid(1, 2).toInt();
    const int minutes = text.mid(3, 2).toInt();
    const int rest = text.size() == 7 ? text.mid(5, 2).toInt() : 0;
    if (hours > 23 || minutes > 59 || rest > 59)
        return false;
    // "-0330" gives (3 * 3600 + 30 * 60) * -1 = -12600.
    seconds = (hours * 3600 + minutes * 60 + rest) * (text[0] == '-' ? -1 : 1);
    return true;
}

TDateTime ReadWall(const QByteArray& value)
{
    QString text = QString::fromLatin1(value).trimmed().toUpper();
    if (text.endsWith(u'Z'))
        text.chop(1);
    // A trailing Z is dropped without any conversion, so a caller that cares about UTC has to look
    // for it itself. Callers treat a result of 0 as no date.
    return ICalToDateTime(text, 0);
}

int YearOfWall(TDateTime value)
{
    return DateOfDateTime(std::floor(value)).year();
}

} // namespace

bool TICalZoneRules::Read(const QByteArrayList& block)
{
    FObservances.clear();
    FChanges.clear();
    FThroughYear = 0;
    TObservance current;
    bool inside = false;
    bool complete[2] = {false, false};
    for (const QByteArray& raw : block) {
        const TLine line = SplitLine(raw);
        const QByteArray value = line.Value.toUpper();
        if (line.Name == "BEGIN" && (value == "STANDARD" || value == "DAYLIGHT")) {
            current = TObservance();
            complete[0] = complete[1] = false;
            inside = true;
        } else if (line.Name == "END" && (value == "STANDARD" || value == "DAYLIGHT")) {
            // An observance counts only with an onset and both offsets, since ToUtc needs
            // OffsetFrom for times before the first change. One that is never closed by END is
            // dropped.
            if (inside && current.Onset != 0 && complete[0] && complete[1])
                FObservances << current;
            inside = false;
        } else if (!inside) {
            if (line.Name == "TZID")
                FId = QString::fromUtf8(line.Value).trimmed();
        } else if (line.Name == "DTSTART") {
            current.Onset = ReadWall(line.Value);
        } else if (line.Name == "TZOFFSETFROM") {
            complete[0] = ReadOffset(line.Value, current.OffsetFrom);
        } else if (line.Name == "TZOFFSETTO") {
            complete[1] = ReadOffset(line.Value, current.OffsetTo);
        } else if (line.Name == "RRULE") {
            current.Rule = QString::fromUtf8(line.Value);
        } else if (line.Name == "RDATE") {
            for (const QByteArray& date : line.Value.split(',')) {
                // An RDATE may be a period written as start/end; only its start marks a change.
                const TDateTime wall = ReadWall(date.split('/').first());
                if (wall != 0)
                    current.Dates << wall;
            }
        }
    }
    return !FId.isEmpty() && !FObservances.isEmpty();
}

void TICalZoneRules::AddChanges(const TObservance& observance, int lastYear)
{
    FChanges << TChange{observance.Onset, observance.OffsetTo};
    for (const TDateTime date : observance.Dates)
        FChanges << TChange{date, observance.OffsetTo};
    TICalRule rule;
    if (observance.Rule.isEmpty() || !TICalRule::Read(observance.Rule, rule) || !rule.Expandable())
        return;
    TDateTime until = 0;
    const QString untilText = rule.Until.trimmed().toUpper();
    if (!untilText.isEmpty()) {
        // UNTIL=20061029T060000Z with an OffsetFrom of -14400 becomes 02:00 on the same day,
        // comparable with a 02:00 onset. A bare date of eight characters is moved to 23:59:59, so
        // a change on that day still counts.
        until = ReadWall(untilText.toLatin1());
        // An UNTIL in UTC is read on the wall clock the onset is written in.
        if (untilText.endsWith(u'Z'))
            until += observance.OffsetFrom / kSecondsPerDay;
        else if (untilText.size() == 8)
            until += 1 - 1 / kSecondsPerDay;
        // A rule without UNTIL passes 0 on, so a computed limit of 0 is shifted to keep the two
        // apart.
        if (until == 0)
            until = -1;
    }
    const TDateTime day = std::floor(observance.Onset);
    const QList<QDate> dates =
        rule.Expand(DateOfDateTime(day), observance.Onset - day, until, QDate(lastYear, 12, 31));
    // Starts at 1 because the onset was already added above. Expand works on dates, so the onset's
    // time of day is put back on each.
    for (qsizetype i = 1; i < dates.size(); ++i)
        FChanges << TChange{DateTimeOfDate(dates[i]) + (observance.Onset - day), observance.OffsetTo};
}

void TICalZoneRules::Extend(int year)
{
    // A first time in 2024 expands through 2034; one in 2035 then rebuilds through 2045. Past
    // kLastYear the last known change stays in force.
    FThroughYear = std::min(year + kYearsAhead, kLastYear);
    FChanges.clear();
    for (const TObservance& observance : std::as_const(FObservances))
        AddChanges(observance, FThroughYear);
    // Changes at the same moment keep the order of the file, and the lookup in ToUtc then uses the
    // last of them.
    std::stable_sort(FChanges.begin(), FChanges.end(), [](const TChange& a, const TChange& b) { return a.Wall < b.Wall; });
}

TDateTime TICalZoneRules::ToUtc(TDateTime wallClock)
{
    const int year = YearOfWall(wallClock);
    if (year > FThroughYear && FThroughYear < kLastYear)
        Extend(year);
    // Finds the first change after the time, so the one before it applies, and a time equal to a
    // change already has the new offset. If clocks go back at 02:00 from -4 to -5 hours, 01:30
    // lies before the change and reads as 05:30 UTC.
    const auto after = std::upper_bound(FChanges.cbegin(), FChanges.cend(), wallClock,
                                        [](TDateTime wall, const TChange& change) { return wall < change.Wall; });
    int offset = 0;
    if (after != FChanges.cbegin()) {
        offset = std::prev(after)->Offset;
    } else {
        // Before the first change: the offset it changes from.
        const auto first = std::min_element(FObservances.cbegin(), FObservances.cend(),
                                             [](const TObservance& a, const TObservance& b) { return a.Onset < b.Onset; });
        offset = first == FObservances.cend() ? 0 : first->OffsetFrom;
    }
    return wallClock - offset / kSecondsPerDay;
}
