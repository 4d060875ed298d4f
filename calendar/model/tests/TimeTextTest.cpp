/*
 * Checks how time and date text is read, normalised, completed while it is typed and written back
 * under different format profiles. The functions that read or write such text take no profile as
 * an argument; a test binds one on the stack first, and it holds until that scope ends. The larger
 * tests run a table of inputs with one expected column per profile and a reason that is printed on
 * failure. The later tests turn to the profile itself: how it is made from a QLocale, how pattern
 * letters are translated to Qt's and back, and what FormatDateTime writes for them.
 */
#include "TestSupport.h"
#include "calendar/model/CvdCommon.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/CvdUtils.h"
#include "foundation/tests/support/CRecordingPrompts.h"

#include <gtest/gtest.h>

namespace {

// One row read under every profile: what each one writes, or "!" for an error.
struct NormalizeCase {
    const char* Text;
    const char* Us;
    const char* German;
    const char* Seconds;
    const char* Why;
};

// Seconds are cut off and not rounded: 23:59:59 becomes 11:59 PM in the 12-hour profile, not 12:00
// AM. A designator is read even under a 24-hour profile, so "9.00 pm" gives 21:00 there.
const NormalizeCase kNormalize[] = {
    {"9:00 AM", "9:00 AM", "09:00", "09:00:00", "written on a 12-hour machine"},
    {"21:00", "9:00 PM", "21:00", "21:00:00", "written on a 24-hour machine"},
    {"9.00 pm", "9:00 PM", "21:00", "21:00:00", "full stop and lower-case designator"},
    {"09:00:00", "9:00 AM", "09:00", "09:00:00", "with seconds"},
    {"", "12:00 AM", "00:00", "00:00:00", "empty reads as midnight"},
    {"12:30 am", "12:30 AM", "00:30", "00:30:00", "half past midnight"},
    {"12:15 PM", "12:15 PM", "12:15", "12:15:00", "a quarter past noon"},
    {"23:59:59", "11:59 PM", "23:59", "23:59:59", "seconds dropped where the format has none"},
    {"7", "7:00 AM", "07:00", "07:00:00", "hour alone"},
    {"9.15.30", "9:15 AM", "09:15", "09:15:30", "full stops throughout"},
    {"25:00", "!", "!", "!", "no such hour"},
    {"13:00 PM", "!", "!", "!", "a 12-hour text past 12"},
    {"9:60", "!", "!", "!", "no such minute"},
    {"abc", "!", "!", "!", "no time at all"},
};

// Turns the conversion error into the "!" of the table, so bad input is compared like any other
// row. An exception of another type passes through and fails the test.
QString Normalized(const char* text)
{
    try {
        return NormalizeTimeText(QString::fromUtf8(text));
    } catch (const EConvertError&) {
        return QStringLiteral("!");
    }
}

} // namespace

TEST(TimeText, NormalizeUnderEveryProfile)
{
    // The number picks the column of expected texts: 0 for Us, 1 for German, 2 for Seconds.
    const std::pair<TFormatProfile, int> profiles[] = {{UsProfile(), 0}, {GermanProfile(), 1}, {SecondsProfile(), 2}};
    for (const auto& [profile, column] : profiles) {
        // Bound anew in each turn and released at its end, before the next profile is bound.
        TFormatProfileBinding bind(profile);
        for (const NormalizeCase& c : kNormalize) {
            const char* expected = column == 0 ? c.Us : (column == 1 ? c.German : c.Seconds);
            EXPECT_EQ(Normalized(c.Text), QString::fromUtf8(expected)) << c.Why << " (profile " << column << ")";
        }
    }
}

TEST(TimeText, IsNormalizedAndValid)
{
    TFormatProfileBinding bind(UsProfile());
    EXPECT_TRUE(IsNormalizedTimeText(QStringLiteral("9:00 AM")));
    // "09:00" can be read under this profile but is not what it would write, which is "9:00 AM".
    EXPECT_FALSE(IsNormalizedTimeText(QStringLiteral("09:00")));
    TRecordingPrompts prompts;
    {
        // The binding ends with this block, while prompts lives on so that its log can be read
        // afterwards.
        TScopedBinding<SetUiPrompts> bound(&prompts);
        EXPECT_FALSE(IsValidTimeText(QString()));
        EXPECT_TRUE(prompts.Log.isEmpty()) << "an empty text is invalid without a box";
        // Valid means readable, not normalised: the 24-hour text passes under the 12-hour profile
        // without a box.
        EXPECT_TRUE(IsValidTimeText(QStringLiteral("21:00")));
        EXPECT_FALSE(IsValidTimeText(QStringLiteral("half past")));
    }
    // Exactly one box for the three texts tried. The assertion also keeps first() below from
    // running on an empty list.
    ASSERT_EQ(prompts.TextsOf(QStringLiteral("message")).size(), 1);
    EXPECT_EQ(prompts.TextsOf(QStringLiteral("message")).first(), QStringLiteral("'half past' is not a valid time"));
}

TEST(TimeText, ApplyAndAddMinutes)
{
    const std::pair<TFormatProfile, int> profiles[] = {{UsProfile(), 0}, {GermanProfile(), 1}, {SecondsProfile(), 2}};
    for (const auto& [profile, column] : profiles) {
        TFormatProfileBinding bind(profile);
        // The day is kept and the old time replaced: 45000.25 is six o'clock, and 9:30 PM makes it
        // 45000 + 21.5 / 24.
        EXPECT_DOUBLE_EQ(ApplyTimeText(QStringLiteral("9:30 PM"), 45000.25), 45000 + 21.5 / 24) << column;
        EXPECT_DOUBLE_EQ(ApplyTimeText(QStringLiteral("21.30"), 45000.25), 45000 + 21.5 / 24) << column;
        EXPECT_EQ(ApplyTimeText(QStringLiteral("21:30"), 0), 0) << "no date: unchanged";
        // 10:00:45 is 36045 seconds into the day. The two profiles without seconds in their short
        // time give 36000.
        EXPECT_EQ(SecondsOfDay(ApplyTimeText(QStringLiteral("10:00:45"), 45000)), column == 2 ? 36045 : 36000)
            << "seconds kept only where the short format has them";
    }
    TFormatProfileBinding bind(UsProfile());
    // The text carries no date, so the sum wraps at midnight: 23:45 plus 30 minutes is a quarter
    // past twelve. Negative minutes go back.
    EXPECT_EQ(AddMinutesToTimeText(QStringLiteral("23:45"), 30), QStringLiteral("12:15 AM"));
    EXPECT_EQ(AddMinutesToTimeText(QStringLiteral("9:00 am"), -15), QStringLiteral("8:45 AM"));
    EXPECT_THROW(AddMinutesToTimeText(QStringLiteral("nine"), 5), EConvertError);
}

struct CompleteCase {
    const char* Typed;
    const char* Us;
    const char* German;
    const char* Why;
};

TEST(TimeText, CompleteTimeTextTyping)
{
    const CompleteCase cases[] = {
        {"9", "9:", "9:", "an hour above 1 gets the separator"},
        {"1", "1", "1", "1 may still become 10, 11 or 12"},
        {"x", "x", "x", "no designator letter"},
        {"9p", "9 PM", "9p", "p completes to the designator in 12-hour formats only"},
        {"9 a", "9 AM", "9 a", "a blank already typed is not doubled"},
        {"9:3", "9:3", "9:3", "a separator is there already"},
        {"12::", "12:", "12:", "the separator typed after the one put in is kept once"},
    };
    for (const CompleteCase& c : cases) {
        {
            // Bound in a block of its own, so that this profile is released before the German one
            // is bound for the same row.
            TFormatProfileBinding bind(UsProfile());
            // The caret is passed as 1 for every row, whatever the length of the text, and only
            // the text is compared.
            EXPECT_EQ(CompleteTimeText(QString::fromUtf8(c.Typed), 1).Text, QString::fromUtf8(c.Us)) << c.Why;
        }
        TFormatProfileBinding bind(GermanProfile());
        EXPECT_EQ(CompleteTimeText(QString::fromUtf8(c.Typed), 1).Text, QString::fromUtf8(c.German)) << c.Why;
    }
    TFormatProfileBinding bind(UsProfile());
    EXPECT_EQ(CompleteTimeText(QStringLiteral("9"), 1).Caret, 2) << "the caret goes after the separator";
    // Typed key by key as a box completes it: what was typed, once.
    for (const char* typed : {"12:00", "9:30", "14:00", "10:15"}) {
        // For "9:30" the 9 becomes "9:", the typed colon makes "9::" which is cut back to "9:",
        // and then 3 and 0 are simply added.
        QString text;
        for (const QChar key : QString::fromLatin1(typed)) {
            text += key;
            // The completed text is fed back with the caret at its end, as it stands when the next
            // key arrives.
            text = CompleteTimeText(text, int(text.size())).Text;
        }
        EXPECT_EQ(text, QString::fromLatin1(typed));
    }
}

struct UntilCase {
    // The current time minus the due time, so a negative span lies before the due time.
    double SpanSeconds;
    bool WithOverdue;
    const char* Expected;
};

TEST(TimeText, FormatTimeUntil)
{
    const TDateTime due = 45000.5;
    // Only the largest parts are shown: 1 day and 3 hours before gives "1 day". Whole hours keep
    // the blank that would precede the minutes, "1 hr ". Half a minute late is still "now", even
    // when overdue is asked for.
    const UntilCase cases[] = {
        {30, false, "now"},
        {30, true, "now"},
        {-(86400 + 3 * 3600), false, "1 day"},
        {-3600, false, "1 hr "},
        {3600, true, "1 hr OVERDUE"},
        {-3600, true, "1 hr "},
        {-(2 * 3600 + 5 * 60), false, "2 hrs 5 mins"},
        {-45 * 60, false, "45 mins"},
        {3 * 86400, false, "3 days"},
    };
    for (const UntilCase& c : cases) {
        // Seconds become fractions of a day, which are often not exact in a double; an hour must
        // still read as "1 hr " and not as 59 minutes.
        const TDateTime current = due + c.SpanSeconds / 86400.0;
        EXPECT_EQ(FormatTimeUntil(due, current, c.WithOverdue), QString::fromUtf8(c.Expected)) << c.SpanSeconds;
    }
}

TEST(TimeText, FillTimeList)
{
    TFormatProfileBinding bind(UsProfile());
    // The old entry shows that the list is emptied before it is filled.
    QStringList list{QStringLiteral("old")};
    // One slot an hour, with the end before the start in the arguments. Both being 0 gives the
    // whole day, 24 entries.
    FillTimeList(1, list, 0, 0);
    ASSERT_EQ(list.size(), 24);
    EXPECT_EQ(list.first(), QStringLiteral("12:00 AM"));
    EXPECT_EQ(list.last(), QStringLiteral("11:00 PM"));
    // Two slots an hour from 9:00 to 12:00, the end included, which makes seven entries.
    FillTimeList(2, list, 12.0 / 24, 9.0 / 24);
    EXPECT_EQ(list, QStringList({"9:00 AM", "9:30 AM", "10:00 AM", "10:30 AM", "11:00 AM", "11:30 AM", "12:00 PM"}));
    // The end is compared with the running start time, not the slot's.
    FillTimeList(4, list, 10.0 / 24, (9 * 60 + 10) / 1440.0);
    // A start between slots moves up to the next one: 9:10 begins the list at 9:15.
    EXPECT_EQ(list, QStringList({"9:15 AM", "9:30 AM", "9:45 AM", "10:00 AM"}));
    // 23:59:59 lies after 23:45, the last quarter of the day, so nothing is left to list.
    FillTimeList(4, list, 0, 1.0 - 1.0 / 86400);
    EXPECT_TRUE(list.isEmpty()) << "past the last slot";
}

TEST(TimeText, DatesAndMonthNames)
{
    // Today is pinned to 1 June 2024, so that "7/4", which has no year, has a known answer.
    TFixedClock clock(DateTimeOfDate(QDate(2024, 6, 1)) + 0.5);
    TCalendarClockBinding bindClock(clock);
    TFormatProfileBinding bind(UsProfile());
    EXPECT_EQ(DateOfDateTime(StrToDateWithMonthName(QStringLiteral("mar/5/2024"))), QDate(2024, 3, 5));
    EXPECT_EQ(DateOfDateTime(ParseDateText(QStringLiteral("Dec/24/2023")).value_or(0)), QDate(2023, 12, 24));
    EXPECT_EQ(DateOfDateTime(ParseDateText(QStringLiteral("7/4")).value_or(0)), QDate(2024, 7, 4)) << "year of today";
    EXPECT_EQ(ParseDateText(QStringLiteral("not a date")), std::nullopt) << "no date, not now";
    EXPECT_THROW(StrToDateWithMonthName(QStringLiteral("Foo 5")), EConvertError);
    EXPECT_EQ(DateTimeFormatText(), QStringLiteral("m/d/yyyy h:nn ampm"));
    EXPECT_EQ(MonthYearFormat(QStringLiteral("mmmm"), false), QStringLiteral("mmmm YYYY"));
    // Laid over the binding above until the end of the test, so the dates below are read in
    // year-first order.
    TFormatProfileBinding iso(SecondsProfile());
    EXPECT_EQ(MonthYearFormat(QStringLiteral("mm"), true), QStringLiteral("YYYY-mm")) << "year-first format";
    EXPECT_EQ(DateOfDateTime(StrToDate(QStringLiteral("2024-02-29"))), QDate(2024, 2, 29));
    // A day the month does not have is an error; it does not roll over into 1 March.
    EXPECT_THROW(StrToDate(QStringLiteral("2023-02-29")), EConvertError);
}

TEST(FormatProfile, FromLocaleInPatternLetters)
{
    const TFormatProfile us = TFormatProfile::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // Minutes are written nn in these patterns, since m is the month.
    EXPECT_EQ(us.ShortTimeFormat, QStringLiteral("h:nn ampm"));
    EXPECT_EQ(us.ShortDateFormat, QStringLiteral("m/d/yy"));
    EXPECT_EQ(us.TimeAMString, QStringLiteral("AM"));
    const TFormatProfile de = TFormatProfile::FromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.ShortTimeFormat, QStringLiteral("hh:nn"));
    EXPECT_EQ(de.DateSeparator, u'.');
    // The day names begin with Sunday, although Qt numbers its days from Monday.
    EXPECT_EQ(de.LongDayNames.first(), QStringLiteral("Sonntag"));
    EXPECT_FALSE(de.FarEast);
    EXPECT_TRUE(TFormatProfile::FromLocale(QLocale(QLocale::Japanese, QLocale::Japan)).FarEast);
    // The C locale's short time has seconds; the calendar's short time has none.
    const TFormatProfile c = TFormatProfile::FromLocale(QLocale::c());
    EXPECT_EQ(c.ShortTimeFormat, QStringLiteral("hh:nn"));
    EXPECT_EQ(c.LongTimeFormat, QStringLiteral("hh:nn:ss"));
    // Qt uses m for minutes and M for months, so n becomes m and m becomes M. The hour letter
    // depends on the designator: h stays with ampm, and hh without it becomes HH.
    EXPECT_EQ(PatternLettersToQt(QStringLiteral("h:nn ampm")), QStringLiteral("h:mm AP"));
    EXPECT_EQ(PatternLettersToQt(QStringLiteral("dd.mm.yyyy hh:nn")), QStringLiteral("dd.MM.yyyy HH:mm"));
    EXPECT_EQ(QtToPatternLetters(PatternLettersToQt(QStringLiteral("dddd, mmmm d, yyyy"))),
              QStringLiteral("dddd, mmmm d, yyyy"));
}

TEST(FormatProfile, FormatDateTimeLetters)
{
    TFormatProfileBinding bind(UsProfile());
    // Tuesday 5 March 2024, 14:07:09. The month, the hour and the minute all differ, so a letter
    // read as the wrong part shows up.
    const TDateTime t = DateTimeOfDate(QDate(2024, 3, 5)) + (14 * 3600 + 7 * 60 + 9) / 86400.0;
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), t), QStringLiteral("2024-03-05 14:07:09"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h:mm am/pm"), t), QStringLiteral("2:07 pm")) << "m after h is minutes";
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddd mmm d"), t), QStringLiteral("Tue Mar 5"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("m/d/yy"), t), QStringLiteral("3/5/24"));
    // Text in quotes is copied as it stands and not read as format letters.
    EXPECT_EQ(FormatDateTime(QStringLiteral("\"at\" h ampm"), t), QStringLiteral("at 2 PM"));
}

TEST(TimeText, FormatLetterC)
{
    TFormatProfileBinding bind(GermanProfile());
    const TDateTime day = DateTimeUtil::EncodeDate(2026, 3, 10);
    // The letter c writes the short date and the short time of the bound profile, here dd.mm.yyyy
    // and hh:nn.
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), day + 0.5), QStringLiteral("10.03.2026 12:00"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), day), QStringLiteral("10.03.2026")) << "midnight: no time";
    EXPECT_EQ(FormatDateTime(QStringLiteral("\"at\" c"), day + 0.75), QStringLiteral("at 10.03.2026 18:00"));
}
