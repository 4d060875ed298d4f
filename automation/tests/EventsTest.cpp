// "events.ini": the line of 26 fields, the defaults of short lines, the due
// test over years of a stepped clock, and when the list counts as changed.
#include "automation/CEvents.h"
#include "automation/CEventsService.h"
#include "foundation/FListFillers.h"
#include "SorlaTestPaths.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include <gtest/gtest.h>

namespace {

// A file that can't be opened reads as empty, so an empty result alone doesn't prove that the file
// exists.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failure here leaves this helper but not the test that called it, which goes on without the
    // file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString Golden() { return QString(SORLA_TEST_DATA) + "/events-every-kind.ini"; }

TDateTime At(int year, int month, int day, int hour = 0)
{
    // A TDateTime counts days, so an hour is 1.0 / 24 and a minute 1.0 / 1440 in the sums below.
    return DateTimeUtil::EncodeDateTime(year, month, day, hour, 0, 0);
}

TEST(EventsFile, EveryKindAndCarriedValueSavesByteIdentical)
{
    QTemporaryDir dir;
    TtwEvents events(Golden());
    ASSERT_EQ(events.Count(), kEventKindCount);
    // The file holds one event of each kind, in the order of the enumeration.
    for (int k = 0; k < kEventKindCount; ++k)
        EXPECT_EQ(events.Items(k)->Kind, TEventKind(k)) << k;
    // A target can have several lines, an empty one and commas. All of them must survive the
    // single line in the file.
    EXPECT_EQ(events.Items(3)->Target, QStringLiteral("Inbox, Work\n\nlast one"));
    EXPECT_EQ(events.Items(0)->Folder, QStringLiteral("Inbox\\Sub"));
    EXPECT_EQ(events.Items(0)->Carried.List18, (QStringList{"a", "b c"}));
    EXPECT_EQ(events.Items(2)->NextRun, 45292.5416666667);
    // Saving goes to the name held in the list, so it is changed first. Otherwise the reference
    // file would be overwritten and then compared with itself.
    events.FileName = dir.filePath("events.ini");
    ASSERT_TRUE(events.SaveToFile());
    EXPECT_EQ(ReadAll(events.FileName), ReadAll(Golden()));
}

TEST(EventsFile, TimesWrittenWithACommaReadTheSame)
{
    TtwEvent dot, comma;
    dot.LoadFromLine(",1,,,,,,,,,,10,,,,,,,,0,45292.25,45292.5416666667");
    // A decimal comma is also the field separator, so the quotes are needed. Without them each
    // time would fall into two fields and shift what follows.
    comma.LoadFromLine(",1,,,,,,,,,,10,,,,,,,,0,\"45292,25\",\"45292,5416666667\"");
    EXPECT_EQ(comma.LastRun, dot.LastRun);
    EXPECT_EQ(comma.NextRun, dot.NextRun);
    // Fields 20 and 21, counted from 0, are the last and the next run. They are written with a
    // dot.
    EXPECT_EQ(dot.SaveToLine().section(u',', 20, 21), QStringLiteral("45292.25,45292.5416666667"));
}

struct ShortLineCase {
    const char* line;
    // The line written after loading. It has all 26 fields, so it shows the default of every field
    // the input left out.
    const char* saved;
    const char* why;
};
// Counted from 0, fields 7 and 8 are the interval, unit 0 and count 5 by default, and field 11 is
// the kind code, 10 for OnTime. In the last row "abc" in field 3 gives way to the default, "no",
// "OFF" and "False" become 0 in fields 4, 6 and 9, and the unknown code 999 is saved as 10.
const ShortLineCase kShortLines[] = {
    {"", ",0,,-16777201,1,,1,0,5,1,,10,,1,1,,1,,,0,0,0,0,0,,", "an empty line is an event with the table's defaults"},
    {"x,2,  spaced target ", "x,2,\"spaced,target\",-16777201,1,,1,0,5,1,,10,,1,1,,1,,,0,0,0,0,0,,",
     "three fields; an unquoted target is comma text, so its blank parts lines"},
    {" x ,2,\"a\"", "\" x \",2,a,-16777201,1,,1,0,5,1,,10,,1,1,,1,,,0,0,0,0,0,,",
     "blanks stay in a plain field, quotes go"},
    {",,,,,,,,,,,,,,,,,,,,,,,,,", ",0,,-16777201,1,,1,0,5,1,,10,,1,1,,1,,,0,0,0,0,0,,", "26 empty fields"},
    {",9,,abc,no,,OFF,,,False,,999", ",9,,-16777201,0,,0,0,5,0,,10,,1,1,,1,,,0,0,0,0,0,,",
     "unreadable numbers default, flag words read false, an unknown code is OnTime"},
};

TEST(EventsFile, ShortAndOddLines)
{
    for (const auto& c : kShortLines) {
        TtwEvent event;
        event.LoadFromLine(QString::fromUtf8(c.line));
        EXPECT_EQ(event.SaveToLine().toStdString(), c.saved) << c.why;
    }
}

TEST(EventsFile, ThreeFieldLineNeverRuns)
{
    TtwEvent event;
    event.LoadFromLine("x,2,target");
    EXPECT_TRUE(event.Enabled);
    EXPECT_TRUE(event.Repeating);
    EXPECT_EQ(event.IntervalUnit, 0);
    EXPECT_EQ(event.IntervalCount, 5);
    EXPECT_EQ(event.Kind, TEventKind::OnTime);
    // Enabled and repeating aren't enough: unit 0 gives no step to move the next run by, so the
    // event isn't due even years later.
    EXPECT_FALSE(event.IsDue(At(2030, 1, 1)));
}

TEST(EventsFile, NewEventIsDueInAnHourAndSavesTheButtonFace)
{
    const TDateTime now = At(2024, 5, 1, 9);
    const TtwEvent event(now);
    EXPECT_DOUBLE_EQ(event.NextRun, now + 1.0 / 24);
    EXPECT_EQ(event.SaveToLine().section(u',', 3, 3), QStringLiteral("-16777201"));
}

TEST(EventsFile, EmptyLinesInTheFileAreEvents)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("events.ini");
    // Three line ends make three lines, two of them empty. The last line end doesn't open a fourth
    // event.
    WriteAll(file, "\r\n,1,a\r\n\r\n");
    TtwEvents events(file);
    EXPECT_EQ(events.Count(), 3);
    EXPECT_EQ(events.Items(1)->Action, eaRunScript);
    // Reading alone must not count as a change, or the file would be written again without need.
    EXPECT_TRUE(events.InSync);
}

TEST(EventKinds, EveryListEntryFindsItsOwnKind)
{
    QStringList entries;
    FillEventKinds(entries);
    ASSERT_EQ(entries.size(), kEventKindCount);
    for (int k = 0; k < kEventKindCount; ++k) {
        TtwEvent event;
        // Starts from a kind other than the fallback, so a lookup that leaves the event untouched
        // is noticed for every entry but the one for OnQuit.
        event.Kind = TEventKind::OnQuit;
        event.SetKindByName(entries[k]);
        EXPECT_EQ(event.Kind, TEventKind(k)) << entries[k].toStdString();
        TtwEvent byCode;
        // The stored code must lead back to the same kind, or an event would change its kind
        // between saving and loading.
        byCode.SetKindCode(event.GetKindCode());
        EXPECT_EQ(byCode.Kind, TEventKind(k));
    }
    TtwEvent none;
    none.SetKindByName("nothing");
    EXPECT_EQ(none.Kind, TEventKind::OnTime);
}

// The times a repeating event runs when the clock steps every ten minutes,
// half a step off the hour so no tick lands on a due time.
std::vector<TDateTime> RunsOver(TtwEvent& event, TDateTime from, TDateTime to)
{
    std::vector<TDateTime> runs;
    constexpr double kTick = 10.0 / 1440;
    for (qint64 n = 0;; ++n) {
        // Each time is computed from the tick number. Adding a tick again and again would pile up
        // rounding errors over three years.
        const TDateTime now = from + (n + 0.5) * kTick;
        // One tick past the end, so a run due at the end is seen.
        if (now > to + kTick)
            break;
        // IsDue is more than a question: when it says yes, it moves the next run on. Each due time
        // is therefore collected once.
        if (event.IsDue(now))
            runs.push_back(now);
    }
    return runs;
}


TEST(EventDue, RepeatingEventsOverThreeYears)
{
    const TDateTime start = At(2025, 1, 31, 8);
    // Three times 365 days after the start, as no 29 February lies between. The yearly event thus
    // has a run due exactly at the end.
    const TDateTime end = At(2028, 1, 31, 8);
    const struct {
        int unit;
        std::function<QDateTime(const QDateTime&)> next;
        const char* why;
    } cases[] = {
        {2, [](const QDateTime& t) { return t.addSecs(3600); }, "hourly"},
        {3, [](const QDateTime& t) { return t.addDays(1); }, "daily"},
        {4, [](const QDateTime& t) { return t.addDays(7); }, "weekly"},
        {5, [](const QDateTime& t) { return t.addDays(t.date().daysInMonth()); }, "monthly from 31 January"},
        {6, [](const QDateTime& t) { return t.addDays(365); }, "yearly, 365 days"},
    };
    for (const auto& c : cases) {
        TtwEvent event;
        event.Repeating = true;
        event.IntervalUnit = quint8(c.unit);
        event.IntervalCount = 1;
        event.NextRun = start;
        const std::vector<TDateTime> runs = RunsOver(event, start, end);
        std::vector<QDateTime> expected;
        const QDateTime last = DateTimeUtil::ToQDateTime(end, QTimeZone::utc());
        // The expected times are stepped in UTC, where no clock change can shift an hour. The end
        // itself is included.
        for (QDateTime t = DateTimeUtil::ToQDateTime(start, QTimeZone::utc()); t <= last; t = c.next(t))
            expected.push_back(t);
        // Must hold before the loop below, which uses one index for both lists.
        ASSERT_EQ(runs.size(), expected.size()) << c.why;
        for (size_t i = 0; i < runs.size(); ++i) {
            const TDateTime due = DateTimeUtil::FromQDateTime(expected[i]);
            // A run comes with the first tick after its due time: for 8:00 that is 8:05, well
            // inside the ten minutes allowed.
            EXPECT_TRUE(runs[i] >= due && runs[i] - due < 10.0 / 1440) << c.why << " run " << i;
        }
    }
}

TEST(EventDue, MonthlyFromThe31stOfJanuaryMovesOn31Days)
{
    TtwEvent event;
    event.Repeating = true;
    event.IntervalUnit = 5;
    event.IntervalCount = 1;
    event.NextRun = At(2025, 1, 31, 8);
    ASSERT_TRUE(event.IsDue(At(2025, 1, 31, 9)));
    // January has 31 days: 31 January plus 31 days passes the 28 days of February and ends on 3
    // March, at the same hour.
    EXPECT_DOUBLE_EQ(event.NextRun, At(2025, 3, 3, 8));
}

TEST(EventDue, ThreeMissedHoursGiveOneRun)
{
    TtwEvent event;
    event.Repeating = true;
    event.IntervalUnit = 2;
    event.IntervalCount = 1;
    event.NextRun = At(2025, 6, 1, 9);
    // Ten past twelve: the runs of 9, 10, 11 and 12 o'clock are all overdue, yet they give a
    // single run.
    const TDateTime now = At(2025, 6, 1, 12) + 10.0 / 1440;
    EXPECT_TRUE(event.IsDue(now));
    EXPECT_GT(event.NextRun, now);
    // The next run lies after 12:10 and no later than 13:10, so the missed hours aren't made up
    // one by one.
    EXPECT_LE(event.NextRun, now + 1.0 / 24);
    EXPECT_DOUBLE_EQ(event.LastRun, now);
    EXPECT_FALSE(event.IsDue(now + 1.0 / 1440));
}

TEST(EventDue, OneTimeEventFiresOnceAndIsGoneAfterThePass)
{
    QTemporaryDir dir;
    TtwEvents events(dir.filePath("events.ini"));
    // An event made with a time is first due an hour later, here at 1:00: not yet at midnight, but
    // at 2:00.
    auto event = std::make_unique<TtwEvent>(At(2025, 1, 1));
    event->Repeating = false;
    events.Add(std::move(event));
    ASSERT_TRUE(events.SaveToFile());
    EXPECT_FALSE(events.IsDue(0, At(2025, 1, 1)));
    EXPECT_TRUE(events.InSync);
    EXPECT_TRUE(events.IsDue(0, At(2025, 1, 1, 2)));
    // The event has fired but is still in the list, so the indexes hold while a pass goes through
    // it. It must not fire again before it is removed.
    EXPECT_FALSE(events.IsDue(0, At(2025, 1, 1, 3)));
    EXPECT_FALSE(events.InSync);
    events.RemoveFired();
    EXPECT_EQ(events.Count(), 0);
    ASSERT_TRUE(events.SaveToFile());
    EXPECT_EQ(ReadAll(events.FileName), QByteArray());
}

TEST(EventDue, NoPositiveStepIsNeverDueAndLoggedOnce)
{
    // Each pair gives a step that isn't positive: nothing times a unit, an unknown unit, or days
    // counted backwards. Moving the next run by it could never get past the present.
    const struct {
        int unit;
        int count;
        const char* why;
    } cases[] = {{2, 0, "a count of 0"}, {9, 1, "a unit of 9"}, {3, -4, "a negative count"}};
    for (const auto& c : cases) {
        TtwEvents events;
        QStringList log;
        events.OnLog = [&log](const QString& text) { log << text; };
        auto event = std::make_unique<TtwEvent>();
        event->Repeating = true;
        event->IntervalUnit = quint8(c.unit);
        event->IntervalCount = c.count;
        event->NextRun = At(2020, 1, 1);
        events.Add(std::move(event));
        // Set by hand, so the check at the end shows that asking about such an event doesn't mark
        // the list as changed.
        events.InSync = true;
        EXPECT_FALSE(events.IsDue(0, At(2030, 1, 1))) << c.why;
        EXPECT_FALSE(events.IsDue(0, At(2030, 1, 2))) << c.why;
        // Asked twice but logged once, or a regular check would fill the log with the same line.
        EXPECT_EQ(log.size(), 1) << c.why;
        EXPECT_EQ(events.Items(0)->NextRun, At(2020, 1, 1)) << c.why;
        EXPECT_TRUE(events.InSync) << c.why;
    }
}

TEST(EventTexts, IntervalAndActionCaptions)
{
    TtwEvent event;
    event.Repeating = true;
    event.IntervalUnit = 2;
    event.IntervalCount = 2;
    EXPECT_EQ(EventIntervalText(event), QStringLiteral("2 hours"));
    // A count of 1 takes the singular, and an event that doesn't repeat has no interval text at
    // all.
    event.IntervalCount = 1;
    event.IntervalUnit = 5;
    EXPECT_EQ(EventIntervalText(event), QStringLiteral("1 month"));
    event.Repeating = false;
    EXPECT_EQ(EventIntervalText(event), QString());
    event.Action = eaRunFilterRule;
    EXPECT_EQ(EventActionCaption(event), QStringLiteral("Single filter"));
}

TEST(EventsService, SavesOnlyWhenChangedAndStaysChangedAfterAFailure)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("events.ini");
    WriteAll(file, "a,5,hello\r\n");
    TEventsService service;
    service.InitEvents(file);
    ASSERT_EQ(service.Count(), 1);
    EXPECT_EQ(service.Event(0).Action, eaShowText);
    // Text that the service would not write itself: if it is still there after the call, nothing
    // was saved.
    WriteAll(file, "changed by hand");
    EXPECT_TRUE(service.SaveIfChanged(nullptr));
    EXPECT_EQ(ReadAll(file), QByteArray("changed by hand"));

    // A one-time event due at 1 and asked at 2 fires, and that changes the list.
    service.List.Items(0)->Repeating = false;
    service.List.Items(0)->NextRun = 1;
    ASSERT_TRUE(service.IsDue(0, 2));
    // The folder doesn't exist, so the file can't be created and the save fails.
    service.List.FileName = dir.filePath("missing/events.ini");
    QString error;
    EXPECT_FALSE(service.SaveIfChanged(&error));
    EXPECT_FALSE(error.isEmpty());
    // After a failure the list still counts as changed. Otherwise the next call would skip the
    // save and the change would be lost.
    EXPECT_FALSE(service.List.InSync);
    service.List.FileName = file;
    EXPECT_TRUE(service.SaveIfChanged(nullptr));
    EXPECT_TRUE(ReadAll(file).startsWith("a,5,hello,"));
}

} // namespace
