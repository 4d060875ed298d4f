/*
 * Checks the date routines, the fixed text tables and the time slot arithmetic. The broadest test
 * runs a Python script as an oracle and recomputes each line it prints with our routines, using
 * the small helpers below to convert dates and format answers. The other tests use hand-picked
 * edges, and the one that depends on today binds a fixed clock first.
 */
#include "TestSupport.h"
#include "calendar/model/CvdCommon.h"
#include "calendar/model/CvdUtils.h"
#include "SorlaTestPaths.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

TDateTime D(int y, int m, int d)
{
    return DateTimeOfDate(QDate(y, m, d));
}

// Zero is printed as "0" instead of being turned into a calendar date.
QString Iso(TDateTime d)
{
    return d == 0 ? QStringLiteral("0") : DateOfDateTime(d).toString(Qt::ISODate);
}

// Our answer to one line of the oracle, in the oracle's form.
QString Answer(const QStringList& f)
{
    if (f[0] == QLatin1String("nth")) {
        const TDateTime month = D(f[1].toInt(), f[2].toInt(), 1);
        return Iso(NthDayOfMonth(f[3].toInt(), f[4].toInt(), f[5].toInt(), month));
    }
    // Starts from the 15th, so the result has to come from the month and not from the day passed
    // in.
    if (f[0] == QLatin1String("last"))
        return Iso(LastDayOfMonth(D(f[1].toInt(), f[2].toInt(), 15)));
    // The remaining kinds carry an ISO date in the second field. Anything other than "addyears" is
    // treated as a "day" line and answered with two numbers.
    const TDateTime day = DateTimeOfDate(QDate::fromString(f[1], Qt::ISODate));
    if (f[0] == QLatin1String("addyears"))
        return Iso(AddYears(f[2].toInt(), day));
    return QString::number(WeekdayPosition(day)) + u' ' + QString::number(WeekOfYear(day));
}

} // namespace

TEST(DateRoutines, AgreeWithDateutilFor1900To2100)
{
    QProcess oracle;
    oracle.start(QStringLiteral("/usr/bin/python3"), {SORLA_SOURCE_DIR + QStringLiteral("/calendar/model/tests/DateOracle.py")});
    // A missing interpreter, or a run longer than two minutes, fails the test here; it is not
    // skipped.
    ASSERT_TRUE(oracle.waitForFinished(120000));
    ASSERT_EQ(oracle.exitCode(), 0) << oracle.readAllStandardError().toStdString();
    const QStringList lines = QString::fromLatin1(oracle.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Guards against a script that ends early: with few or no lines the loop would find no
    // mismatch and the test would pass.
    ASSERT_GT(lines.size(), 300000);
    int mismatches = 0;
    for (const QString& line : lines) {
        QStringList f = line.split(u' ');
        // A "day" line ends in two expected values, which are joined the way Answer() joins them;
        // the other kinds have just one, in the last field.
        const QString expected = f[0] == QLatin1String("day") ? f[2] + u' ' + f[3] : f.last();
        const QString ours = Answer(f);
        // The counter rises only on a mismatch. The first ten are printed, and the rest are still
        // counted for the final check.
        if (ours != expected && ++mismatches <= 10)
            ADD_FAILURE() << line.toStdString() << " -> ours " << ours.toStdString();
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(DateRoutines, EdgeCases)
{
    int month = 11, year = 2020;
    IncMonthYear(month, year, 2);
    EXPECT_EQ(month, 13) << "only 0 and 13 wrap";
    EXPECT_EQ(year, 2020);
    // Single steps over the year end carry into the year: 12 + 1 gives month 1 of 2021, and 1 - 1
    // gives month 12 of 2020.
    month = 12;
    IncMonthYear(month, year, 1);
    EXPECT_EQ(month, 1);
    EXPECT_EQ(year, 2021);
    month = 1;
    IncMonthYear(month, year, -1);
    EXPECT_EQ(month, 12);
    EXPECT_EQ(year, 2020);

    // The result can be 0 as well as 7: 7 + 7 comes out as 0, while 3 + 4 stays 7.
    EXPECT_EQ(WrapWeekDay(7, 7), 0);
    EXPECT_EQ(WrapWeekDay(7, 1), 1);
    EXPECT_EQ(WrapWeekDay(3, 4), 7);

    // Weekdays count from Sunday = 1, so Wednesday is 4. Asking for Friday (6) goes back five days
    // to the 10th, never forward to the 17th, and asking for Wednesday returns the day itself.
    const TDateTime wednesday = D(2024, 5, 15);
    EXPECT_EQ(WeekdayOnOrBefore(2, wednesday), wednesday - 2) << "Monday";
    EXPECT_EQ(WeekdayOnOrBefore(6, wednesday), wednesday - 5) << "Friday";
    EXPECT_EQ(WeekdayOnOrBefore(4, wednesday), wednesday);

    EXPECT_EQ(AddYears(1, D(2024, 2, 29)), D(2025, 2, 28)) << "the Part's conversion error becomes the 28th";
    EXPECT_EQ(AddYears(4, D(2024, 2, 29) + 0.5), D(2028, 2, 29) + 0.5) << "time of day kept";
    EXPECT_FALSE(IsWeekendDay(0));
    EXPECT_TRUE(IsWorkDay(0));
    // Month numbers are compared, not elapsed time: 31 January to 1 March is 2 although barely a
    // month has passed. A reversed range gives 0, not a negative count.
    EXPECT_EQ(MonthsBetween(D(2024, 1, 31), D(2024, 3, 1)), 2);
    EXPECT_EQ(MonthsBetween(D(2024, 3, 1), D(2024, 1, 1)), 0);
    EXPECT_EQ(DayInMonth(31, D(2023, 2, 10)), D(2023, 2, 28));
    EXPECT_TRUE(HasNoTimePart(D(2024, 1, 1)));
    EXPECT_FALSE(HasNoTimePart(D(2024, 1, 1) + OneMinute));
    EXPECT_EQ(WeekDayCount(WeekDayBit(wdSun) | WeekDayBit(wdSat) | WeekDayBit(wdWed)), 3);
}

TEST(DateRoutines, TodayComesFromTheCalendarClock)
{
    // The clock stands at 18:00 on the last day of a non-leap year, so the day number is 365 with
    // none left.
    TFixedClock clock(D(2023, 12, 31) + 0.75);
    TCalendarClockBinding bind(clock);
    EXPECT_EQ(DayOfYearToday(), 365);
    EXPECT_EQ(DaysLeftInYear(), 0);
    const QString stamp = MakeTimeStampName();
    // The digits after the hyphen are the fraction of the day. 0.75 has an exact binary form, so
    // exactly "75" can be expected.
    EXPECT_EQ(stamp, QString::number(D(2023, 12, 31), 'g', 15) + QStringLiteral("-75"));
}

TEST(DateRoutines, NewEventIdIsUpperCaseWithoutBraces)
{
    const QString id = NewEventID();
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toUpper());
    EXPECT_FALSE(id.contains(u'{'));
    EXPECT_NE(id, NewEventID());
}

TEST(Tables, AsPrinted)
{
    // Starts with an entry of its own to tell replacing the list from appending to it.
    QStringList list{QStringLiteral("old")};
    EXPECT_EQ(FillCountryList(list), 37);
    EXPECT_EQ(list.count(QStringLiteral("Thailand")), 2);
    EXPECT_TRUE(list.contains(QStringLiteral("Jordon")));
    EXPECT_FALSE(list.contains(QStringLiteral("old")));
    EXPECT_EQ(list.first(), QStringLiteral("United States of America"));
    EXPECT_EQ(list.last(), QStringLiteral("Puerto Rico"));
    const QStringList durations = DurationTexts();
    ASSERT_EQ(durations.size(), 28);
    EXPECT_EQ(durations.at(17), QStringLiteral(".5 day"));
    EXPECT_EQ(durations.last(), QStringLiteral("4 weeks"));
    QString name = QStringLiteral("kept");
    PositionName(5, name);
    EXPECT_EQ(name, QStringLiteral("last"));
    PositionName(6, name);
    EXPECT_EQ(name, QStringLiteral("last")) << "an index out of range leaves the result";
    EXPECT_EQ(NameSuffixes.size(), 7);
    EXPECT_EQ(NamePrefixes.size(), 6);
}

struct SlotCase {
    int Slots;
    int Seconds;
    int Slot;
    const char* Why;
};

TEST(Slots, TimeToSlotOnAndBesideBoundaries)
{
    // Times between two boundaries go up to the next slot. With 4 slots an hour, 9:10 is 550 / 15
    // = 36.67, hence 37; 9:15 is exactly 37 and stays, and one second more gives 38.
    const SlotCase cases[] = {
        {4, 9 * 3600 + 10 * 60, 37, "9:10 goes to the slot starting at 9:15"},
        {4, 9 * 3600 + 15 * 60, 37, "on the boundary: that slot"},
        {4, 9 * 3600 + 15 * 60 + 1, 38, "a second past: the next"},
        {4, 9 * 3600 + 14 * 60 + 59, 37, "a second before"},
        {2, 0, 0, "midnight"},
        {60, 23 * 3600 + 59 * 60, 1439, "last minute"},
        {6, 10 * 3600, 60, "ten-minute slots, a round hour"},
    };
    // Dividing by 86400 gives a fraction of a day that is often inexact, so the boundary cases
    // also check that rounding error does not push a time into the next slot.
    for (const SlotCase& c : cases)
        EXPECT_EQ(TimeToSlot(c.Slots, c.Seconds / 86400.0), c.Slot) << c.Why;
    EXPECT_EQ(SlotsPerHour(Min15), 4);
    EXPECT_EQ(SlotsPerHour(Min6), 10);
    // An unknown duration yields 0, so callers must check before dividing by the result.
    EXPECT_EQ(SlotsPerHour(99), 0);
    EXPECT_DOUBLE_EQ(SlotToTime(2, 4, 0), 30.0 / 1440);
    // 9:00 is slot 36 at 15 minutes each; adding 1 gives 37 * 15 = 555 minutes, which is 9:15.
    EXPECT_DOUBLE_EQ(SlotToTime(1, 4, 9.0 / 24), (9 * 60 + 15) / 1440.0) << "base adds its own slot";
}
