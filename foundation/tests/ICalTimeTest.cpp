/*
 * Checks the conversion between iCalendar texts and date values counted in days, where durations
 * are plain numbers of days. Most values are converted in both directions, and the texts written
 * are also given to python3-icalendar, so an error made the same way in writer and reader still
 * shows. Those comparisons are left out when the Python module is missing. The UTC test fixes the
 * time zone, because its expected texts depend on it.
 */
#include "foundation/FProcs.h"

#include <QProcess>
#include "foundation/tests/TestPrinters.h"
#include "foundation/tests/support/ZoneScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// One second as a fraction of a day, the unit of the values under test. Comparisons allow half of
// it, since most seconds have no exact binary fraction.
constexpr double kSecond = 1.0 / 86400;

// Asks python3-icalendar to read each text; returns its answers, one per line.
QStringList ReadWithPythonICalendar(const char* kind, const QStringList& texts)
{
    // The first argument picks the reader and the others are the texts. A duration prints its
    // length in seconds; a date prints its fields and its UTC offset.
    const QString script = QStringLiteral(
        "import sys\n"
        "from icalendar.prop import vDuration, vDDDTypes\n"
        "reader = vDuration if sys.argv[1] == 'duration' else vDDDTypes\n"
        "for text in sys.argv[2:]:\n"
        "    value = reader.from_ical(text)\n"
        "    print(value.total_seconds() if sys.argv[1] == 'duration' else value.strftime('%Y%m%dT%H%M%S%z'))\n");
    QProcess python;
    // The arguments reach Python directly, with no shell between. Those after the script belong to
    // the script, so a text such as -PT6H is not taken for an option.
    python.start(QStringLiteral("/usr/bin/python3"), QStringList {U("-c"), script, U(kind)} + texts);
    python.waitForFinished(30000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // The output ends with a line break; dropping the empty piece after it keeps one answer per
    // text, which the size checks of the callers rely on.
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

bool HavePythonICalendar()
{
    // Only exit code 0 counts. A missing interpreter gives a negative result and so reads as not
    // installed.
    return QProcess::execute(QStringLiteral("/usr/bin/python3"), {U("-c"), U("import icalendar")}) == 0;
}

} // namespace

TEST(ICalDurations, WrittenAsDaysAndTime)
{
    // The sign goes before the P and covers the whole duration, so -0.25 days is -PT6H. Whole days
    // are never gathered into weeks, months or years: 400 stays P400D.
    const struct {
        double days;
        const char* text;
    } cases[] = {
        {0, "PT0S"}, {kSecond, "PT1S"}, {-0.25, "-PT6H"}, {1.5, "P1DT12H"},
        {45, "P45D"}, {400, "P400D"}, {-(2 + 3.0 / 24 + 4.0 / 1440 + 5 * kSecond), "-P2DT3H4M5S"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DurationToICal(c.days), U(c.text)) << c.days;
        EXPECT_NEAR(ICalToDateTime(U(c.text), 0), c.days, kSecond / 2) << c.text;
    }
}

TEST(ICalDurations, ReadsYearsMonthsAndWeeks)
{
    // A month counts as 30 days and a year as 365, so P1M15D is 30 + 15 = 45. Blanks around the
    // text and small letters are accepted, and a part without a number adds nothing.
    const struct {
        const char* text;
        double days;
    } cases[] = {
        {"P1M15D", 45}, {"P1Y", 365}, {"P2W", 14}, {"P", 0}, {"-P1DT12H", -1.5},
        {" pt1h30m ", 1.0 / 24 + 30.0 / 1440}, {"P1Y2M3DT4H5M6S", 365 + 60 + 3 + 4.0 / 24 + 5.0 / 1440 + 6 * kSecond},
        {"PXD", 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ICalToDateTime(U(c.text), 0), c.days, kSecond / 2) << c.text;
}

TEST(ICalDurations, OtherProgramsReadWhatWeWrite)
{
    if (!HavePythonICalendar())
        GTEST_SKIP() << "python3-icalendar is not installed";
    const double values[] = {0, kSecond, -0.25, 1.5, 45, 400};
    QStringList texts;
    for (double v : values)
        texts << DurationToICal(v);
    const QStringList seconds = ReadWithPythonICalendar("duration", texts);
    ASSERT_EQ(seconds.size(), texts.size());
    // The values are in days and Python answers in seconds: -0.25 × 86400 = -21600.
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_NEAR(seconds[i].toDouble(), values[i] * 86400, 0.5) << texts[i].toStdString();
}

TEST(ICalDateTimes, LocalValues)
{
    using DateTimeUtil::EncodeDate;
    using DateTimeUtil::EncodeDateTime;
    // The 999 milliseconds are cut off and not rounded up, so the second stays 09.
    EXPECT_EQ(DateTimeToICal(false, EncodeDateTime(2024, 3, 5, 14, 30, 9, 999), 0), U("20240305T143009"));
    EXPECT_EQ(DateTimeToICal(false, EncodeDateTime(987, 1, 2, 3, 4, 5), 0), U("9870102T030405"));
    // Dashes and colons are skipped and a fraction of a second is dropped. Unreadable hours count
    // as 0 while the minutes after them still apply. A date that is too short or does not exist,
    // such as 30 February, gives 0 as a whole.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"20240305T143000", EncodeDateTime(2024, 3, 5, 14, 30, 0)},
        {"2024-03-05", EncodeDate(2024, 3, 5)},
        {"20240305T14:30:15.5", EncodeDateTime(2024, 3, 5, 14, 30, 15)},
        {"20240305Txx3000", EncodeDateTime(2024, 3, 5, 0, 30, 0)},
        {"2024030", 0},
        {"20241305", 0},
        {"20240230", 0},
        {"00000000", 0},
        {"garbage!", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ICalToDateTime(U(c.text), 0), c.value, kSecond / 2) << c.text;
}

TEST(ICalDateTimes, UtcAcrossDaylightSavingChanges)
{
    // Berlin is one hour ahead of UTC in winter and two in summer, so the expected texts hold only
    // in this zone.
    TZoneScope berlin("Europe/Berlin");
    using DateTimeUtil::EncodeDateTime;
    // On 31 March the clock jumps from 2:00 to 3:00. The local times 1:30 and 3:30 are thus only
    // one hour apart in UTC, 0:30 and 1:30, so the offset must be that of the moment itself, not
    // of the day or of today.
    const struct {
        double local;
        const char* utc;
    } cases[] = {
        {EncodeDateTime(2024, 3, 31, 1, 30, 0), "20240331T003000Z"},  // before the spring change
        {EncodeDateTime(2024, 3, 31, 3, 30, 0), "20240331T013000Z"},  // after it
        {EncodeDateTime(2024, 10, 26, 12, 0, 0), "20241026T100000Z"}, // before the autumn change
        {EncodeDateTime(2024, 10, 27, 12, 0, 0), "20241027T110000Z"}, // after it
        {EncodeDateTime(2024, 1, 15, 23, 59, 59), "20240115T225959Z"},
    };
    QStringList texts;
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeToICal(true, c.local, 0), U(c.utc));
        EXPECT_NEAR(ICalToDateTime(U(c.utc), 0), c.local, kSecond / 2) << c.utc;
        // The caller's offset is taken off before the conversion and added back after it.
        EXPECT_EQ(DateTimeToICal(true, c.local + 0.25, 0.25), U(c.utc));
        // An offset of 0.25 is six hours.
        EXPECT_NEAR(ICalToDateTime(U(c.utc), 0.25), c.local + 0.25, kSecond / 2) << c.utc;
        texts << U(c.utc);
    }
    // A plain return, not a skip, because the checks above have already run.
    if (!HavePythonICalendar())
        return;
    const QStringList read = ReadWithPythonICalendar("datetime", texts);
    ASSERT_EQ(read.size(), texts.size());
    // The first 15 characters are the date, the T and the time. Python prints the offset as +0000
    // where our text has a Z.
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(read[i], texts[i].left(15) + u"+0000");
}

TEST(ICalDateTimes, NumberBeforeDesignator)
{
    // The digits directly before the letter are read. No digits, a letter that does not occur, or
    // a number too large for the result gives 0, and of two equal letters the first one counts.
    EXPECT_EQ(NumberBeforeDesignator(U("P12D"), u'D'), 12);
    EXPECT_EQ(NumberBeforeDesignator(U("PD"), u'D'), 0);
    EXPECT_EQ(NumberBeforeDesignator(U("P12D"), u'H'), 0);
    EXPECT_EQ(NumberBeforeDesignator(U("D"), u'D'), 0);
    EXPECT_EQ(NumberBeforeDesignator(U("P1W2W"), u'W'), 1);
    EXPECT_EQ(NumberBeforeDesignator(U("P99999999999D"), u'D'), 0);
}
