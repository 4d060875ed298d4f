// Mail dates and zones, checked against python3's email.utils where the
// program reads a date the same way, and against fixed values where it does not.
#include "PeerTools.h"

#include "mail/model/CmsMailDate.h"

#include <gtest/gtest.h>

namespace {

// "y m d H M S offset-seconds|None" for a parsed date, "None" when nothing usable.
QString OurReading(const QString& text)
{
    // Zero doubles as the "nothing usable" answer, so it is set before the call and tested after
    // it.
    TDateTime date = 0;
    QString zone;
    ParseMailDate(text, date, zone);
    if (date == 0)
        return QStringLiteral("None");
    // The date holds the clock time as written, without the zone applied. Converting it as UTC
    // keeps those numbers unshifted: 10:00:00 +0100 gives hour 10 and offset 3600.
    QDateTime dt = DateTimeUtil::ToQDateTime(date, QTimeZone::utc());
    QString offset = zone.isEmpty() ? QStringLiteral("None") : QString::number(ZoneToMinutes(zone) * 60);
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(dt.date().year())
        .arg(dt.date().month())
        .arg(dt.date().day())
        .arg(dt.time().hour())
        .arg(dt.time().minute())
        .arg(dt.time().second())
        .arg(offset);
}

// Sends the texts to one Python run, one per line, and returns the readings in the same order. A
// text must not contain a line feed, or the later readings would shift against their texts.
QStringList PythonReadings(const QStringList& texts)
{
    const QByteArray script = R"(
import sys, email.utils
for line in sys.stdin.read().split('\n')[:-1]:
    t = email.utils.parsedate_tz(line)
    print('None' if t is None else ' '.join(str(v) for v in t[:6]) + ' ' + str(t[9]))
)";
    // The added line feed ends the last text, so the script's [:-1] drops just the empty piece
    // behind it and an empty date still counts as a line. On the way back no reading is empty, so
    // skipping empty parts removes only the end of the output.
    QByteArray out = RunPython(script, texts.join(QLatin1Char('\n')).toUtf8() + '\n');
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

struct DateCase {
    const char* text;
    const char* ours; // nullptr: as python reads it
    const char* why;
};

// Where ours is set, Python's reading appears only in the failure text. The last field is the
// offset in seconds, with None for no zone: "-0001" gives 0 because a token was found, while
// asctime gives None.
const DateCase kDates[] = {
    {"Tue, 3 Jan 2006 10:00:00 +0100", nullptr, "RFC date"},
    {"3 Jan 2006 10:00:00 +0100", nullptr, "no weekday"},
    {"Tue, 03 Jan 2006 10:00 -0500", nullptr, "no seconds"},
    {"Tue, 3 Jan 06 10:00:00 +0100", nullptr, "two-digit year"},
    {"Mon, 5 Mar 2007 09:04:05 EST", nullptr, "named zone"},
    {"Mon, 5 Mar 2007 09:04:05 PDT", nullptr, "named zone, daylight"},
    {"Mon, 5 Mar 2007 09:04:05 GMT", nullptr, "GMT"},
    {"Mon, 5 Mar 2007 09:04:05 -0030", nullptr, "half hour west"},
    {"Mon, 5 Mar 2007 09:04:05 -0530", nullptr, "five and a half hours west"},
    {"Mon, 5 Mar 2007 09:04:05 +1345", nullptr, "far east"},
    {"Tue Jan  3 10:00:00 2006", "2006 1 3 10 0 0 None", "asctime: no zone token (python: offset 0)"},
    {"\"Tue, 3 Jan 2006 10:00:00 +0100\"", "2006 1 3 10 0 0 3600", "quoted"},
    {"Mon, 5 Mar 2007 09:04:05 +0200 (CEST)", nullptr, "comment after the zone"},
    {"31 Feb 2005 10:00:00 +0000", "2005 2 1 10 0 0 0", "impossible day: first of the month"},
    {"5 Mar 2007 09:04:05 -0001", "2007 3 5 9 4 5 0", "-0001 counts as no zone"},
    {"5 Mar 60 09:04:05 +0000", "1960 3 5 9 4 5 0", "60 is 1960"},
    {"5 Mar 50 09:04:05 +0000", "2050 3 5 9 4 5 0", "50 is 2050"},
    {"3/5/2007 09:04:05", "2007 3 5 9 4 5 None", "M/d/yyyy"},
    {"Mon, 5 Mar 2007 09:04:05 Z", "2007 3 5 9 4 5 None", "one-letter zone is not read from a date"},
    {"Mon, 5 Mar 2007", "2007 3 5 0 0 0 None", "no time"},
    {"Mon, 5 Mar 09:04:05 +0000", "None", "no year"},
    {"garbage", "None", "nothing usable"},
    {"", "None", "empty"},
    {"Mon, 45 Mar 2007 09:04:05 +0000", "2007 3 31 9 4 5 0", "day 32 or more is 31"},
    {"Mon, 5 Mar 2007 25:04:05 +0000", "2007 3 5 0 0 0 0", "invalid time is midnight"},
};

TEST(MailDate, ParseAgainstPython)
{
    QStringList texts;
    for (const auto& c : kDates)
        texts << QString::fromUtf8(c.text);
    const QStringList python = PythonReadings(texts);
    // Must stop the test here on a mismatch, because the loop indexes python by the position in
    // kDates.
    ASSERT_EQ(python.size(), texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const DateCase& c = kDates[i];
        QString expected = c.ours ? QString::fromUtf8(c.ours) : python[i];
        EXPECT_EQ(OurReading(texts[i]), expected) << c.why << ": " << c.text << " (python: " << python[i].toStdString() << ")";
    }
}

TEST(MailDate, ZoneToken)
{
    TDateTime date;
    QString zone;
    ParseMailDate("Tue, 3 Jan 06 10:00:00 +0100", date, zone);
    EXPECT_EQ(zone, QString("+0100"));
    EXPECT_EQ(date, DateTimeUtil::EncodeDateTime(2006, 1, 3, 10, 0, 0));
    // The last argument caps the length of the zone token: two characters of "+0100" leave "+0".
    ParseMailDate("Tue, 3 Jan 06 10:00:00 +0100", date, zone, 2);
    EXPECT_EQ(zone, QString("+0"));
    // A named zone comes back in capitals, whatever the case in the date.
    ParseMailDate("Tue, 3 Jan 2006 10:00:00 est", date, zone);
    EXPECT_EQ(zone, QString("EST"));
}

TEST(MailDate, ZoneToMinutes)
{
    struct Case { const char* zone; int minutes; };
    const Case cases[] = {
        {"-0030", -30}, {"-0530", -330}, {"+0100", 60}, {"0200", 120}, {"EDT", -240}, {"est", -300},
        {"UT", 0},      {"GMT", 0},      {"PST", -480}, {"z", 0},      {"Z", 0},      {"A", -60},
        {"I", -540},    {"K", -600},     {"M", -720},   {"N", 60},     {"Y", 720},    {"J", 0},
        {"a", 0},       {"-0001", 0},    {"xyz", 0},    {"", 0},       {"+1345", 825},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZoneToMinutes(c.zone), c.minutes) << c.zone;
}

TEST(MailDate, Format)
{
    // The zone is appended as text and does not move the clock time; 09:04:05 stays as given.
    EXPECT_EQ(FormatMailDate("+0200", DateTimeUtil::EncodeDateTime(2007, 3, 5, 9, 4, 5)),
              QString("Mon, 5 Mar 2007 09:04:05 +0200"));
    EXPECT_EQ(FormatZoneOffset(0), QString("+0000"));
    // 330 minutes split into 5 hours and 30 minutes, with the sign written once in front.
    EXPECT_EQ(FormatZoneOffset(-330), QString("-0530"));
    EXPECT_EQ(FormatZoneOffset(825), QString("+1345"));

    // The default locale belongs to the whole process, so it is set back below before other tests
    // run.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(FormatMailDate("GMT", DateTimeUtil::EncodeDateTime(2007, 12, 30, 23, 59, 59)),
              QString("Sun, 30 Dec 2007 23:59:59 GMT")) << "English names whatever the locale";
    QLocale::setDefault(QLocale::c());
}

TEST(MailDate, FormattedDatesParseBackInPython)
{
    QStringList texts;
    QStringList expected;
    const int offsets[] = {0, 60, -330, 825, -720};
    int n = 0;
    for (int year : {1999, 2006, 2038}) {
        for (int offset : offsets) {
            // The counter n varies every field at once and stays valid: it ends at 14, so the day
            // never passes 15. For n = 6 the date is 7 Jul 2006 06:42:18 with offset +0100.
            TDateTime date = DateTimeUtil::EncodeDateTime(year, 1 + n % 12, 1 + n % 28, n % 24, (n * 7) % 60, (n * 13) % 60);
            texts << FormatMailDate(FormatZoneOffset(offset), date);
            // Expected is our own reading of the formatted text, so the final check compares two
            // parsers on the same string.
            expected << OurReading(texts.last());
            ++n;
        }
    }
    EXPECT_EQ(PythonReadings(texts), expected);
}

TEST(MailDate, LocalZoneText)
{
    // The C library takes up a changed TZ at tzset, so each change is followed by that call before
    // the zone is asked for.
    qputenv("TZ", "Asia/Kolkata");
    tzset();
    QString india = GetLocalZoneText(QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
    qputenv("TZ", "UTC");
    tzset();
    QString utc = GetLocalZoneText(QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
    // Both results are already held as text, so TZ can be removed before the checks and a failed
    // check cannot leave it set.
    qunsetenv("TZ");
    tzset();
    EXPECT_EQ(india, QString("+0530"));
    EXPECT_EQ(utc, QString("GMT"));
}

} // namespace
