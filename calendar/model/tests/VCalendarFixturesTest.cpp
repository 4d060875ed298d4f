// Calendars in other programs' styles, read into items: lower-case names,
// whole-day dates, zones by IANA and Windows names, private zone ids that
// only the file's VTIMEZONE defines, folds inside names and parameters, DURATION without DTEND,
// quoted names holding ":" and ";", vCalendar 1.0 quoted-printable, UTF-8
// folded inside a character and Windows-1252 text.
#include "VCalendarSupport.h"

#include <gtest/gtest.h>

namespace {

struct TFixtureCase {
    const char* file;
    // Place of the item in its file, counted from 0; one file can serve several rows.
    int item;
    // Wanted values as Name=value. A field that a row does not list is not checked.
    QStringList fields;
};

} // namespace

TEST(VCalendarFixtures, ReadIntoTheExpectedItems)
{
    // The times are Berlin's. 12 March 2024 lies after the change of clocks in the United States
    // and before the one in Europe, when New York is five hours behind Berlin and not six. A whole
    // day ends at 23:59 of its last day, and an event with neither end nor duration ends where it
    // starts.
    const TFixtureCase cases[] = {
        {"lowercase-names-all-day.ics", 0,
         {"Kind=0", "Subject=Company holiday", "Start=2024-03-05 00:00", "End=2024-03-05 23:59", "AllDay=1",
          "EventID=lower-1@example.com", "Priority=High", "Owner=Boss Person <boss@example.com>", "Private=1",
          "Contact=\"Doe, Jane\" <jane@example.com>, <joe@example.com>", "Code=rsvp", "Reminder=0/0",
          "Created=2024-03-01T09:00:00"}},
        {"tzid-new-york.ics", 0,
         {"Subject=New York standup", "Start=2024-01-15 15:00", "End=2024-01-15 16:30", "AllDay=0"}},
        {"tzid-new-york.ics", 1, {"Subject=Summer standup", "Start=2024-07-10 15:00", "End=2024-07-10 15:45"}},
        {"windows-zone-name.ics", 0,
         {"Subject=Seattle review", "Start=2024-02-20 17:00", "End=2024-02-20 18:00", "Reminder=1/4", "Code="}},
        {"windows-zone-name.ics", 1, {"Subject=Unknown zone", "Start=2024-02-20 08:00", "End=2024-02-20 09:30"}},
        {"private-zone-ids.ics", 0, {"Subject=Winter call", "Start=2024-01-15 16:00", "End=2024-01-15 17:00"}},
        {"private-zone-ids.ics", 1,
         {"Subject=Between the changes", "Start=2024-03-12 15:00", "End=2024-03-12 16:00"}},
        {"private-zone-ids.ics", 2, {"Subject=Summer call", "Start=2024-07-10 16:00", "End=2024-07-10 16:45"}},
        {"private-zone-ids.ics", 3,
         {"Subject=Suva breakfast", "Start=2024-02-29 21:00", "End=2024-02-29 22:00"}},
        {"folds-in-names.ics", 0,
         {"Subject=Name cut by a fold", "Start=2024-02-20 09:00", "End=2024-02-20 10:00", "AllDay=0"}},
        {"folds-in-names.ics", 1,
         {"Subject=Parameters on their own lines", "Start=2024-02-21 00:00", "End=2024-02-21 23:59", "AllDay=1"}},
        {"folds-in-names.ics", 2,
         {"Subject=Zone cut by a fold", "Start=2024-02-22 10:00", "End=2024-02-22 11:00", "Location=Room 2"}},
        {"quoted-cn-colon.ics", 0,
         {"Contact=Doe: Jane; Esq. <jane@example.com>, \"Smith, Bob\" <bob@example.com>, <plain@example.com>",
          "Code=rsvp"}},
        {"vcalendar-qp-soft-breaks.vcs", 0,
         {"Subject=Caf\xc3\xa9 meeting", "Notes=First line\r\nSecond line is long and continues here\r\nThird= line",
          "Location=Room 1", "Priority=High", "Start=2024-02-20 08:00", "End=2024-02-20 09:00", "Reminder=0/0"}},
        {"utf8-folded-mid-character.ics", 0,
         {"Subject=Caf\xc3\xa9 au lait \xe2\x82\xac" "5", "Location=M\xc3\xbcnchen"}},
        {"duration-without-dtend.ics", 0, {"Start=2024-02-20 08:00", "End=2024-02-20 09:30", "AllDay=0"}},
        {"duration-without-dtend.ics", 1, {"Start=2024-02-20 08:00", "End=2024-02-20 08:00", "AllDay=0"}},
        {"duration-without-dtend.ics", 2, {"Start=2024-02-20 00:00", "End=2024-02-20 23:59", "AllDay=1"}},
        {"duration-without-dtend.ics", 3,
         {"Kind=1", "Subject=Task with alarm", "Start=2024-02-20 00:00", "Due=2024-02-23", "Reminder=1/18",
          "Notes="}},
    };
    // Local times are compared, so the zone is fixed for the whole loop and the result does not
    // depend on the machine's own.
    TZoneScope berlin("Europe/Berlin");
    for (const TFixtureCase& c : cases) {
        // The items and the calendar are new for each row, so nothing read from one file can fill
        // a gap in the next.
        TICalItems items;
        TtwVCalendar cal;
        const QByteArray text = ICalFixture(QString::fromUtf8(c.file));
        // A fixture that cannot be read stops the test under its name, before it turns into a long
        // list of missing fields.
        ASSERT_FALSE(text.isEmpty()) << c.file;
        cal.LoadFromText(text, QStringLiteral("jane@example.com"));
        // Loading already stands on the first item, so item 2 takes two steps.
        for (int i = 0; i < c.item; ++i)
            ASSERT_TRUE(cal.NextItem()) << c.file;
        // IsTask speaks of the current item, so it is asked after the steps above. It decides
        // which kind of object ReadEvent fills.
        TvdCustomEvent* item = items.NewItem(cal.IsTask);
        cal.ReadEvent(*item);
        // An empty text means that nothing is missing. Joined into one string, the fields that
        // differ print in a readable form.
        EXPECT_EQ(MissingFields(*item, c.fields).join(u'\n').toStdString(), "") << c.file << " item " << c.item;
    }
}

// Series are not read: a recurring invitation is its first occurrence, and
// what we write of it again is SEQUENCE 0 without a rule.
TEST(VCalendarFixtures, RecurringInvitationReadsAsOneItem)
{
    TZoneScope berlin("Europe/Berlin");
    TICalItems items;
    TtwVCalendar cal;
    cal.LoadFromText(ICalFixture(QStringLiteral("recurring-invitation.ics")), QStringLiteral("jane@example.com"));
    TvdCustomEvent* item = items.NewItem(cal.IsTask);
    cal.ReadEvent(*item);
    // The series has one entry in the calendar, and no further occurrences are made up from its
    // rule.
    EXPECT_FALSE(cal.NextItem());
    EXPECT_EQ(MissingFields(*item, {"Subject=Weekly sync", "Start=2024-03-04 09:00", "End=2024-03-04 09:30",
                                    "Code=rsvp"})
                  .join(u'\n')
                  .toStdString(),
              "");
    EXPECT_FALSE(item->IsRecurring());
    // A second calendar, so that the properties checked can come only from what AddEvent wrote and
    // not from the text that was loaded.
    TtwVCalendar written;
    written.AddEvent(*item);
    EXPECT_EQ(written.GetProperty(QStringLiteral("SEQUENCE")), QStringLiteral("0"));
    EXPECT_EQ(written.FindPropertyLine(QStringLiteral("RRULE"), 1), 0);
}

TEST(VCalendarFixtures, MethodOfTheHeader)
{
    // The method and the first item's UID are there right after loading, without a call to
    // ReadEvent. The method is not raised to upper case.
    TtwVCalendar cal;
    cal.LoadFromText(ICalFixture(QStringLiteral("lowercase-names-all-day.ics")), QString());
    EXPECT_EQ(cal.Method, QStringLiteral("request"));
    EXPECT_EQ(cal.UID, QStringLiteral("lower-1@example.com"));
}
