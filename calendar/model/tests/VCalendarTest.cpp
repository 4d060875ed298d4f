// The iCalendar reader and writer on its own: splitting a text into items,
// property access with folding, quoted-printable and escapes, the writer's
// folding and escaping, items written and read back, and hostile input.
#include "VCalendarSupport.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdEventTypes.h"
#include "fuzz/ICalFuzzWalk.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using DateTimeUtil::EncodeDate;
using DateTimeUtil::EncodeDateTime;

// The items are pasted in straight before END:VCALENDAR, so they must bring their own final CRLF.
// Without it the last item line and the END line would become one.
QByteArray Calendar(const QByteArray& items)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + items + "END:VCALENDAR\r\n";
}

// The body follows the same rule: whole lines ending in CRLF, or nothing at all. An empty body
// gives a BEGIN line followed directly by its END line.
QByteArray Event(const QByteArray& body) { return "BEGIN:VEVENT\r\n" + body + "END:VEVENT\r\n"; }

// Source literals spell non-ASCII characters as UTF-8 octets, so "\xc3\xa9" becomes the single
// character é here and compares equal to what the reader decoded.
QString U(const char* text) { return QString::fromUtf8(text); }

} // namespace

TEST(VCalendarParse, SplitsHeaderItemsAndTrailer)
{
    TtwVCalendar cal;
    // Two blank lines before BEGIN:VCALENDAR must not count as text before the calendar. The
    // component and the words around the items land in three places: Header, Lines and Trailer.
    cal.LoadFromText("\r\n  \r\nBEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nMETHOD:REQUEST\r\n"
                     "BEGIN:VTIMEZONE\r\nTZID:X\r\nEND:VTIMEZONE\r\n"
                     "BEGIN:VEVENT\r\nUID:one\r\nEND:VEVENT\r\nbetween\r\nbegin:vtodo\r\nUID:two\r\nend:vtodo\r\n"
                     "END:VCALENDAR\r\nX-AFTER:1\r\n\r\n\r\n",
                     QString());
    // BEGIN:VCALENDAR, VERSION, PRODID, METHOD and the three VTIMEZONE lines make seven; the
    // leading blank lines are not among them. The trailer likewise loses its blank lines at the
    // end.
    EXPECT_EQ(cal.Header.size(), 7);
    EXPECT_EQ(cal.Trailer, QByteArrayList({"END:VCALENDAR", "X-AFTER:1"}));
    EXPECT_EQ(cal.Method, U("REQUEST"));
    // Two items of three lines each, plus the stray "between", which is kept where it stood and
    // belongs to neither item.
    EXPECT_EQ(cal.Lines.size(), 7);
    // Loading already selects the first item, so a caller reads item 0 before it calls NextItem.
    // Calling NextItem first would skip it.
    EXPECT_EQ(cal.ItemIndex, 0);
    EXPECT_EQ(cal.UID, U("one"));
    EXPECT_FALSE(cal.IsTask);
    ASSERT_TRUE(cal.NextItem());
    EXPECT_EQ(cal.ItemIndex, 1);
    EXPECT_EQ(cal.UID, U("two"));
    EXPECT_TRUE(cal.IsTask);
    EXPECT_FALSE(cal.NextItem());
    EXPECT_EQ(cal.ItemIndex, 1) << "a failed step keeps the current item";
    EXPECT_EQ(cal.UID, U("two"));
}

TEST(VCalendarParse, TextsWithoutItems)
{
    const struct {
        QByteArray text;
        const char* why;
    } cases[] = {
        {"", "empty text"},
        {"\r\n\r\n", "blank lines only"},
        {"BEGIN:VEVENT\r\nUID:x\r\nEND:VEVENT\r\n", "no BEGIN:VCALENDAR"},
        {"Hello\r\nBEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:x\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n", "text before it"},
        {"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n", "a calendar without items"},
    };
    for (const auto& c : cases) {
        TtwVCalendar cal;
        cal.LoadFromText(c.text, QStringLiteral("me@example.com"));
        // With no item selected the index is -1 and a property read gives an empty string, so
        // callers can tell this state from item 0 without a separate flag.
        EXPECT_EQ(cal.ItemIndex, -1) << c.why;
        EXPECT_FALSE(cal.NextItem()) << c.why;
        EXPECT_TRUE(cal.Lines.isEmpty()) << c.why;
        EXPECT_EQ(cal.GetProperty(QStringLiteral("UID")), QString()) << c.why;
    }
}

// A truncated file: the first item runs to the next BEGIN, the last to the
// end, and a property on the very last line is the item's.
TEST(VCalendarParse, ItemsWithoutTheirEndLine)
{
    // The first event has no END line, and the text stops in the middle of the task without even a
    // line break. Only the second event is complete, which shows that an open item neither
    // swallows its neighbour nor hides it.
    TtwVCalendar cal;
    cal.LoadFromText("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nSUMMARY:first\r\n"
                     "BEGIN:VEVENT\r\nUID:b\r\nEND:VEVENT\r\nBEGIN:VTODO\r\nUID:c\r\nSUMMARY:last line",
                     QString());
    EXPECT_EQ(cal.UID, U("a"));
    EXPECT_EQ(cal.GetProperty(QStringLiteral("SUMMARY")), U("first"));
    ASSERT_TRUE(cal.NextItem());
    EXPECT_EQ(cal.UID, U("b"));
    EXPECT_EQ(cal.GetProperty(QStringLiteral("SUMMARY")), QString()) << "not the first item's, nor the next's";
    ASSERT_TRUE(cal.NextItem());
    EXPECT_EQ(cal.UID, U("c"));
    EXPECT_EQ(cal.GetProperty(QStringLiteral("SUMMARY")), U("last line"));
    // A new property normally goes in before the item's END line. This item has none, so the line
    // has to be appended at the very end and still be found as part of the item.
    cal.SetProperty(QStringLiteral("LOCATION"), QStringLiteral("added"));
    EXPECT_EQ(cal.GetProperty(QStringLiteral("LOCATION")), U("added"));
    EXPECT_EQ(cal.Lines.last(), QByteArray("LOCATION:added"));
}

TEST(VCalendarParse, TenThousandItems)
{
    QByteArray items;
    for (int i = 0; i < 10000; ++i)
        items += Event("UID:item-" + QByteArray::number(i) + "\r\nSUMMARY:Item " + QByteArray::number(i) + "\r\n");
    TtwVCalendar cal;
    cal.LoadFromText(Calendar(items), QString());
    // Counting starts at one because loading has already selected item 0. The loop then makes 9999
    // successful steps, and the UID check ties the index to the text at each of them.
    int count = 1;
    while (cal.NextItem()) {
        ++count;
        ASSERT_EQ(cal.UID, U("item-") + QString::number(cal.ItemIndex));
    }
    EXPECT_EQ(count, 10000);
    // The step that ended the loop failed and left the last item selected, so its properties can
    // still be read.
    EXPECT_EQ(cal.GetProperty(QStringLiteral("SUMMARY")), U("Item 9999"));
}

TEST(VCalendarProperties, Reading)
{
    // n counts occurrences from 1, raw returns the whole line with name and parameters, and filter
    // names a parameter the property must carry. A property that exists but fails the filter gives
    // a single blank, which differs from the empty string for a property that is absent.
    const struct {
        QByteArray body;
        const char* name;
        int n;
        bool raw;
        const char* filter;
        const char* value;
        const char* why;
    } cases[] = {
        {"SUMMARY:plain\r\n", "SUMMARY", 1, false, "", "plain", "simple"},
        {"summary:lower\r\n", "SUMMARY", 1, false, "", "lower", "a lower-case name"},
        {"SUMMARY:a\r\nSUMMARY:b\r\n", "summary", 2, false, "", "b", "second occurrence, name in any case"},
        {"SUMMARY:a\r\n", "SUMMARY", 2, false, "", "", "no second occurrence"},
        {"SUMMARYX:a\r\n", "SUMMARY", 1, false, "", "", "a longer name is another property"},
        {"SUMMARY:one\r\n  two\r\n\tthree\r\n", "SUMMARY", 1, false, "", "one twothree", "folding drops one blank"},
        {"SUMMARY:a\\,b\\;c\\\\nd\\ne\\Nf\r\n", "SUMMARY", 1, false, "", "a,b;c\\nd\r\ne\r\nf",
         "\\\\ first, so it never joins the next character"},
        {"SUMMARY:odd \\x and end\\\r\n", "SUMMARY", 1, false, "", "odd \\x and end\\", "unknown escapes stay"},
        {"SUMMARY;LANGUAGE=en:hi\r\n", "SUMMARY", 1, true, "", "SUMMARY;LANGUAGE=en:hi", "raw"},
        {"ATTENDEE;CN=\"A: B; C\":mailto:a@b\r\n", "ATTENDEE", 1, false, "", "mailto:a@b",
         "a quoted parameter holds : and ;"},
        {"ATTENDEE;CN=\"Long\r\n Name\";RSVP=TRUE\r\n :mailto:a@b\r\n", "ATTENDEE", 1, false, "", "mailto:a@b",
         "folded parameters"},
        {"ATTENDEE;RSVP=FALSE:mailto:a@b\r\n", "ATTENDEE", 1, false, "rsvp=true", " ", "the filter's blank"},
        {"ATTENDEE;RSVP=TRUE:mailto:a@b\r\n", "ATTENDEE", 1, false, "rsvp=true", "mailto:a@b", "filter met"},
        {"DESCRIPTION;ENCODING=QUOTED-PRINTABLE:a=0D=0Ab=\r\nc=\r\n  d\r\nSUMMARY:x\r\n", "DESCRIPTION", 1, false,
         "", "a\r\nbc  d", "quoted-printable soft breaks"},
        {"DESCRIPTION;ENCODING=QUOTED-PRINTABLE:a=\r\nEND:VEVENT\r\n", "DESCRIPTION", 1, false, "", "a",
         "a soft break does not swallow the END line"},
        {"BEGIN:VALARM\r\nDESCRIPTION:Reminder\r\nEND:VALARM\r\nDESCRIPTION:notes\r\n", "DESCRIPTION", 1, false, "",
         "notes", "an alarm's description is not the item's"},
        {"BEGIN:VALARM\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n", "VALARM:TRIGGER", 1, false, "",
         "-PT5M", "inside the block"},
        {"TRIGGER:-PT9M\r\nBEGIN:VALARM\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n", "valarm:trigger", 1, false, "",
         "-PT5M", "only inside the block"},
        {"DTST\r\n ART:20240102T090000\r\n", "DTSTART", 1, false, "", "20240102T090000", "a fold inside the name"},
        {"SUMM\r\n ARY:Lunch\r\n", "summary", 1, false, "", "Lunch", "a fold inside a name of any case"},
        {"DTSTART\r\n ;VALUE=DATE\r\n :20240102\r\n", "DTSTART", 1, false, "", "20240102",
         "folds right after the name and before the value"},
        {"SUMMAR\r\n YX:a\r\nSUMMARY:b\r\n", "SUMMARY", 1, false, "", "b",
         "a longer name cut by a fold is still another property"},
        {"SUMMARY:Caf\xe9\r\n", "SUMMARY", 1, false, "", "Caf\xc3\xa9", "Windows-1252 when not UTF-8"},
        {"SUMMARY:Caf\xc3\r\n \xa9\r\n", "SUMMARY", 1, false, "", "Caf\xc3\xa9", "UTF-8 folded inside a character"},
    };
    for (const auto& c : cases) {
        TtwVCalendar cal;
        cal.LoadFromText(Calendar(Event(c.body)), QString());
        // Order matters inside this call. Lines are joined before the octets are decoded:
        // "Caf\xc3" and "\xa9" on two lines are valid UTF-8 only together, and decoding them one
        // by one would wrongly fall back to Windows-1252. Quoted-printable soft breaks keep the
        // blanks that follow, while ordinary folding drops one: "c=", then "  d", gives "c  d".
        EXPECT_EQ(cal.GetProperty(U(c.name), c.n, c.raw, U(c.filter)), U(c.value)) << c.why;
    }
}

TEST(VCalendarProperties, ValuesComeBackUnchanged)
{
    const char* values[] = {
        "a,b;c\\d", "line one\r\nline two", "lone\nfeed", "lone\rreturn", "ends with\\", "\\n is no break",
        "Caf\xc3\xa9 \xe2\x82\xac", "  blanks kept  ", "\xf0\x9f\x98\x80 four octets",
    };
    for (const char* value : values) {
        TtwVCalendar cal;
        // The collections are a temporary that is gone at the end of this statement. What follows
        // works only on the lines the calendar has written for itself.
        cal.AddEvent(*TICalItems().NewAppointment());
        cal.SetProperty(QStringLiteral("X-TEST"), U(value));
        QString expected = U(value);
        // The format has one escape for a line break, so a lone CR or LF comes back as CRLF. The
        // pair stands first in the pattern; otherwise "\r\n" would match as two breaks and be
        // doubled.
        expected.replace(QRegularExpression(QStringLiteral("\r\n|\r|\n")), QStringLiteral("\r\n"));
        EXPECT_EQ(cal.GetProperty(QStringLiteral("X-TEST")), expected) << value;
        TtwVCalendar again;
        again.LoadFromText(cal.SaveToText(), QString());
        // The first check covers escaping and folding in memory, this one the saved octets. A
        // value such as "\\n is no break" must survive both, with its backslash still a backslash.
        EXPECT_EQ(again.GetProperty(QStringLiteral("X-TEST")), expected) << value;
    }
}

// 200 characters, some of two and three octets: lines of 76 octets at most,
// no sequence split, joined back exactly.
TEST(VCalendarProperties, LongValuesFoldAtOctets)
{
    QString subject;
    // Three characters in turn take 2, 3 and 1 octets, so the 200 characters make 401 octets. The
    // uneven widths move the fold position through the sequences from line to line.
    for (int i = 0; subject.size() < 200; ++i)
        subject += i % 3 == 0 ? U("\xc3\xa9") : i % 3 == 1 ? U("\xe2\x82\xac") : U("x");
    TtwVCalendar cal;
    cal.AddEvent(*TICalItems().NewAppointment());
    cal.SetProperty(QStringLiteral("SUMMARY"), subject);
    const QByteArray text = cal.SaveToText();
    EXPECT_EQ(BadPhysicalLines(text), QStringList());
    const int first = cal.FindPropertyLine(QStringLiteral("SUMMARY"), 1);
    // A line may hold 76 octets. If a three-octet character does not fit, at most two octets stay
    // free, so the first line is never shorter than 74. Anything less would mean the writer folds
    // too early.
    EXPECT_GE(cal.Lines[first].size(), 74);
    // 409 octets with the name need at least six lines, since a continuation line spends one of
    // its 76 octets on the leading blank. ItemEnd is the index of the END line, so the distance
    // also covers any properties written after this one.
    EXPECT_GT(cal.ItemEnd - first, 4);
    EXPECT_EQ(cal.GetProperty(QStringLiteral("SUMMARY")), subject);

    TtwVCalendar ascii;
    ascii.AddEvent(*TICalItems().NewAppointment());
    ascii.SetProperty(QStringLiteral("SUMMARY"), QString(200, u'a'));
    const int line = ascii.FindPropertyLine(QStringLiteral("SUMMARY"), 1);
    // "SUMMARY:" takes 8 octets and leaves 68 for the value. The next line holds a blank and 75
    // more, and the remaining 57 go on the third.
    EXPECT_EQ(ascii.Lines[line].size(), 76);
    EXPECT_EQ(ascii.Lines[line + 1], ' ' + QByteArray(75, 'a'));
    EXPECT_EQ(ascii.Lines[line + 2], ' ' + QByteArray(200 - 68 - 75, 'a'));
}

TEST(VCalendarProperties, DeleteTakesEveryOccurrenceWithItsContinuations)
{
    TtwVCalendar cal;
    cal.LoadFromText(Calendar(Event("UID:x\r\nATTENDEE;CN=\"A\":mailto:a@b\r\nSUMMARY:kept\r\n"
                                    "ATTENDEE;CN=\"Folded\r\n Name\":mailto:b@\r\n c\r\nattendee:mailto:c@d\r\n"
                                    "BEGIN:VALARM\r\nATTENDEE:mailto:alarm@x\r\nEND:VALARM\r\n")),
                     QString());
    // ItemEnd is an index into Lines, so deleting has to move it along with the lines. Five go:
    // one for the first attendee, three for the folded one and one for the lower-case one. The
    // attendee inside the alarm block stays.
    const int end = cal.ItemEnd;
    cal.DeleteProperty(QStringLiteral("ATTENDEE"));
    EXPECT_EQ(cal.ItemEnd, end - 5);
    EXPECT_TRUE(ICalLineIs(cal.Lines[cal.ItemEnd], "END:VEVENT"));
    EXPECT_EQ(cal.AttendeesText(), QString());
    EXPECT_EQ(cal.GetProperty(QStringLiteral("SUMMARY")), U("kept"));
    EXPECT_EQ(cal.GetProperty(QStringLiteral("VALARM:ATTENDEE")), U("mailto:alarm@x"));
    // The third argument holds the parameters. With the old attendees gone, this one is the only
    // entry, and having no CN it is shown as a bare address in angle brackets.
    cal.SetProperty(QStringLiteral("ATTENDEE"), QStringLiteral("MAILTO:me@x"), QStringLiteral("PARTSTAT=DECLINED"));
    EXPECT_EQ(cal.AttendeesText(), U("<me@x>"));
}

TEST(VCalendarProperties, RsvpForTheOwnAddress)
{
    const struct {
        QByteArray attendee;
        bool rsvp;
        const char* why;
    } cases[] = {
        {"ATTENDEE;RSVP=TRUE:mailto:me@example.com", true, "asked"},
        {"ATTENDEE:mailto:me@example.com", false, "no parameter"},
        {"ATTENDEE;RSVP=FALSE:mailto:me@example.com", false, "declined to ask"},
        {"ATTENDEE;RSVP=TRUE:mailto:other@example.com", false, "someone else"},
        {"attendee;rsvp=true:MAILTO:Me@Example.com", true, "names and address in any case"},
        {"ATTENDEE;RSVP=TRUE:me@example.com", true, "an address without its scheme"},
        {"ATTENDEE;RSVP=TRUE:mailto:xme@example.com", false, "a longer address ending in it"},
        {"ATTENDEE;RSVP=TRUE:mailto:me@example.com.evil", false, "a longer address beginning with it"},
        {"ATTENDEE;RSVP=TRUE;CN=me@example.com:mailto:bob@example.org", false, "its name only"},
    };
    for (const auto& c : cases) {
        TtwVCalendar cal;
        cal.LoadFromText(Calendar(Event("UID:x\r\n" + c.attendee + "\r\n")), QStringLiteral("me@example.com"));
        EXPECT_EQ(cal.RsvpRequested, c.rsvp) << c.why;
        TICalItems items;
        TvdAppointment* item = items.NewAppointment();
        // ReadEvent passes the flag on to the item as the event code "rsvp"; when no answer is
        // asked for, the code stays empty.
        cal.ReadEvent(*item);
        EXPECT_EQ(item->EventCode(), c.rsvp ? U("rsvp") : QString()) << c.why;
    }
}

TEST(VCalendarWriter, HeaderAndMethod)
{
    TtwVCalendar cal;
    cal.LoadFromText(ICalFixture(QStringLiteral("tzid-new-york.ics")), QString());
    // The method loaded from the file would otherwise be written out again. When it is empty, the
    // writer falls back to PUBLISH.
    cal.Method.clear();
    QByteArrayList lines;
    cal.SaveToStrings(&lines);
    // Stops here if the list is too short, because the checks below take its first four lines and
    // its last one.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines.mid(0, 4), QByteArrayList({"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:" + cal.ProdID.toUtf8(),
                                               "METHOD:PUBLISH"}));
    EXPECT_TRUE(cal.ProdID.startsWith(U("-//Sorla//"))) << cal.ProdID.toStdString();
    EXPECT_FALSE(lines.join('\n').contains("VTIMEZONE")) << "the loaded header is not written back";
    EXPECT_EQ(lines.last(), QByteArray("END:VCALENDAR"));
    cal.Method = QStringLiteral("REQUEST");
    EXPECT_TRUE(cal.SaveToText().contains("\r\nMETHOD:REQUEST\r\n"));
    // A null list must be accepted. There is no value to compare; the test fails only if the call
    // crashes.
    cal.SaveToStrings(nullptr);
}

TEST(VCalendarWriter, PropertyOrderOfAnItem)
{
    TICalItems items;
    TvdAppointment* item = items.NewAppointment();
    item->SetStartDateTime(EncodeDateTime(2024, 3, 5, 9, 0, 0));
    item->SetEndDateTime(EncodeDateTime(2024, 3, 5, 10, 0, 0));
    item->SetContact(U("\"Doe, Jane\" <jane@example.com>, bob@example.com"));
    item->SetEventOwner(U("Boss <boss@example.com>"));
    item->SetEventID(U("id-1"));
    item->SetSubject(U("Plan"));
    item->SetPriority(U("Normal"));
    item->SetReminderLeadIndex(3);
    item->SetReminder(true);
    // The order and the folding are both fixed here. The first ATTENDEE line reaches 76 octets
    // exactly after "jane@example.", which leaves " com" for the next line. Lead index 3 becomes a
    // trigger of 15 minutes, and Normal becomes 5.
    const QByteArrayList expected = {
        "BEGIN:VEVENT",
        "ATTENDEE;CN=\"Doe, Jane\";RSVP=TRUE;PARTSTAT=NEEDS-ACTION:MAILTO:jane@example.",
        " com",
        "ATTENDEE;RSVP=TRUE;PARTSTAT=NEEDS-ACTION:MAILTO:bob@example.com",
        "ORGANIZER;CN=\"Boss\":MAILTO:boss@example.com",
        "DTSTART:20240305T090000",
        "DTEND:20240305T100000",
        "TRANSP:OPAQUE",
        "SEQUENCE:0",
        "UID:id-1",
        "DTSTAMP:20240601T100000Z",
        "SUMMARY:Plan",
        "PRIORITY:5",
        "CLASS:PUBLIC",
        "BEGIN:VALARM",
        "TRIGGER:-PT15M",
        "ACTION:DISPLAY",
        "DESCRIPTION:Reminder",
        "END:VALARM",
        "END:VEVENT",
    };
    // The fixed clock reads 12:00 on 1 June, when Berlin is two hours ahead of UTC, hence the
    // DTSTAMP of 10:00Z. Under another zone that line would differ.
    TZoneScope berlin("Europe/Berlin");
    // With false the start and end are written as local times without a Z. DTSTAMP is in UTC all
    // the same.
    TtwVCalendar written(false);
    // Both fields must be set before AddEvent, which turns the item into lines at once. Loading
    // sets the same RsvpRequested flag for the user's own address; here it makes the attendees
    // carry RSVP=TRUE.
    written.RsvpRequested = true;
    written.AttendeeParams = U("PARTSTAT=NEEDS-ACTION");
    EXPECT_EQ(written.AddEvent(*item), 0);
    EXPECT_EQ(written.Lines, expected);
}

// Names from the item's texts never leave their parameter: no line break,
// no double quote.
TEST(VCalendarWriter, NamesStayInsideTheirParameter)
{
    TICalItems items;
    TvdAppointment* item = items.NewAppointment();
    item->SetContact(U("\"Evil\r\nBEGIN:VEVENT\" <evil@example.com>"));
    item->SetEventOwner(U("Bad\nName <bad@example.com>"));
    TtwVCalendar cal;
    cal.AddEvent(*item);
    TtwVCalendar again;
    again.LoadFromText(cal.SaveToText(), QString());
    // Had the line break in the contact's name reached the file, the BEGIN:VEVENT after it would
    // start a second item and this step would succeed. The break is removed, not replaced by a
    // blank, so the name reads "EvilBEGIN:VEVENT".
    EXPECT_FALSE(again.NextItem());
    EXPECT_EQ(again.AttendeesText(), U("EvilBEGIN:VEVENT <evil@example.com>"));
    TvdAppointment* copy = items.NewAppointment();
    again.ReadEvent(*copy);
    EXPECT_EQ(copy->EventOwner(), U("BadName <bad@example.com>"));
}

// Alarm triggers to leads in whole minutes, kept as read; the index is the
// table's nearest shorter lead. A trigger after the start reminds at it.
TEST(VCalendarReader, AlarmTriggers)
{
    // Seconds round to the nearest minute: 4 min 56 s gives 5, 4 min 29 s gives 4. The index
    // rounds down, so 90 minutes take the 60-minute entry, 6. Very long leads are capped at 366
    // days, and their index stays at the last entry, 27.
    const struct {
        const char* trigger;
        int minutes;
        int index;
    } cases[] = {
        {"-PT1M", 1, 0},      {"-PT20M", 20, 3},   {"-PT4M56S", 5, 1}, {"-P2W", 20160, 25}, {"PT0S", 0, 0},
        {"-PT15M", 15, 3},    {"-P1D", 1440, 18},  {"+PT5M", 0, 0},    {"-PT4M29S", 4, 0},  {"-P30D", 43200, 27},
        {"-PT1H", 60, 6},     {"-PT90M", 90, 6},   {"-P1DT2H", 1560, 18},
        {"-P99999W", 366 * 1440, 27},
    };
    for (const auto& c : cases) {
        TICalItems items;
        TtwVCalendar cal;
        cal.LoadFromText(Calendar(Event(QByteArray("DTSTART:20240305T090000\r\nBEGIN:VALARM\r\nTRIGGER:") + c.trigger
                                        + "\r\nEND:VALARM\r\n")),
                         QString());
        TvdAppointment* item = items.NewAppointment();
        cal.ReadEvent(*item);
        // The alarm block alone turns the reminder on, so a lead of zero minutes still counts as a
        // reminder.
        EXPECT_TRUE(item->Reminder()) << c.trigger;
        EXPECT_EQ(item->ReminderLeadMinutes(), c.minutes) << c.trigger;
        EXPECT_EQ(item->ReminderLeadIndex(), c.index) << c.trigger;
    }
}

TEST(VCalendarReader, EndsAndAllDay)
{
    // DTEND names the first moment after the event, while an item stores its last minute: an end
    // at midnight on the 6th becomes 23:59 on the 5th. An event is all-day when it starts at
    // midnight and ends at such a day's end, so 22:00 to midnight is not. Dates that cannot be
    // read leave 0, shown as "0".
    const struct {
        QByteArray dates;
        const char* start;
        const char* end;
        bool allDay;
        const char* why;
    } cases[] = {
        {"DTSTART;VALUE=DATE:20240305\r\nDTEND;VALUE=DATE:20240306", "2024-03-05 00:00", "2024-03-05 23:59", true,
         "a one-day event of another program"},
        {"DTSTART:20240305\r\nDTEND:20240308", "2024-03-05 00:00", "2024-03-07 23:59", true, "three days"},
        {"DTSTART:20240305T090000\r\nDTEND:20240305T110000", "2024-03-05 09:00", "2024-03-05 11:00", false,
         "two hours"},
        {"DTSTART:20240305T080000\r\nDTEND:20240305T210000", "2024-03-05 08:00", "2024-03-05 21:00", false,
         "a 13-hour conference is not all-day"},
        {"DTSTART:20240305T000000\r\nDTEND:20240305T235900", "2024-03-05 00:00", "2024-03-05 23:59", true,
         "our writer's all-day form"},
        {"DTSTART:20240305T000000\r\nDTEND:20240306T000000", "2024-03-05 00:00", "2024-03-05 23:59", true,
         "midnight to midnight"},
        {"DTSTART:20240305T220000\r\nDTEND:20240306T000000", "2024-03-05 22:00", "2024-03-05 23:59", false,
         "ending at midnight"},
        {"DTSTART:20240305T090000\r\nDURATION:PT1H30M", "2024-03-05 09:00", "2024-03-05 10:30", false,
         "DURATION without DTEND"},
        {"DTSTART:20240305T090000", "2024-03-05 09:00", "2024-03-05 09:00", false, "no end: the start"},
        {"DTSTART;VALUE=DATE:20240305", "2024-03-05 00:00", "2024-03-05 23:59", true, "a date without end"},
        {"DTSTART:garbage\r\nDTEND:2024", "0 00:00", "0 00:00", false, "unreadable dates"},
    };
    for (const auto& c : cases) {
        TICalItems items;
        TtwVCalendar cal;
        cal.LoadFromText(Calendar(Event(c.dates + "\r\n")), QString());
        TvdAppointment* item = items.NewAppointment();
        cal.ReadEvent(*item);
        // StartTime and EndTime are text, so the expected "09:00" relies on the 24-hour profile
        // that TICalItems binds. That object must outlive the read.
        EXPECT_EQ(DateText(item->StartDate()) + u' ' + item->StartTime(), U(c.start)) << c.why;
        EXPECT_EQ(DateText(item->EndDate()) + u' ' + item->EndTime(), U(c.end)) << c.why;
        EXPECT_EQ(item->AllDay(), c.allDay) << c.why;
    }
}

TEST(VCalendarReader, Priorities)
{
    // The values sit at the edges of the bands: 1 and 4 are High, 5 is Normal, 6 and 9 are Low,
    // and 0 means no priority. Anything else, such as "urgent" or 12, is kept as the text it was.
    const struct {
        const char* value;
        const char* priority;
    } cases[] = {
        {"1", "High"}, {"4", "High"}, {"5", "Normal"}, {"6", "Low"}, {"9", "Low"}, {"0", ""}, {"High", "High"},
        {"urgent", "urgent"}, {"12", "12"},
    };
    for (const auto& c : cases) {
        TICalItems items;
        TtwVCalendar cal;
        cal.LoadFromText(Calendar(Event(QByteArray("PRIORITY:") + c.value + "\r\n")), QString());
        TvdAppointment* item = items.NewAppointment();
        cal.ReadEvent(*item);
        EXPECT_EQ(item->Priority(), U(c.priority)) << c.value;
    }
}

// Items of every kind the writer carries, written and read back by us.
TEST(VCalendarRoundTrip, OursToOurs)
{
    for (const bool exportUtc : {true, false}) {
        TZoneScope berlin("Europe/Berlin");
        TICalItems items;
        TtwVCalendar cal(exportUtc);
        QList<TvdCustomEvent*> written;
        // The loop number doubles as the reminder lead index, so the 28 items use 0 to 27 once
        // each. Every fourth item is a task.
        for (int lead = 0; lead < 28; ++lead) {
            TvdCustomEvent* item = items.NewItem(lead % 4 == 3);
            // The days run from 28 March to 24 April 2024, across Berlin's change to summer time
            // on 31 March, so the UTC form has to handle both offsets.
            const TDateTime day = EncodeDate(2024, 3, 28) + lead;
            if (item->EventKind() == 0) {
                auto* a = static_cast<TvdAppointment*>(item);
                a->SetStartDateTime(day + (8 + lead % 5) / 24.0);
                // Times are fractions of a day: hours over 24, minutes over 1440. Lead 2 runs from
                // 10:00 to 12:15; lead 5 starts at 08:00 and ends at 15:15 on the next day.
                a->SetEndDateTime(day + (lead % 2 ? 1 : 0) + (10 + lead % 7) / 24.0 + 15 / 1440.0);
                if (lead % 7 == 1) {
                    // Appointments 1, 8 and 22 become all-day over three days, from midnight to
                    // 23:59 two days later, which is 1439 of 1440 minutes.
                    a->SetStartDateTime(day);
                    a->SetEndDateTime(day + 2 + 1439 / 1440.0);
                    // Naming the base class calls its setter directly, past any version in
                    // TvdAppointment.
                    a->TvdCustomEvent::SetAllDay(true);
                }
            } else {
                item->SetStartDate(day);
                // Time fields are compared as text, so midnight is spelled by the formatter and
                // not left empty.
                item->SetStartTime(FormatTimeText(QString(), 0));
                item->SetEndDate(day);
                item->SetEndTime(FormatTimeText(QString(), 0));
                item->SetDueDate(day + 3);
            }
            // Odd items mix escapes, quotes and a two-octet character, and grow by up to 189
            // letters, so the fold falls at varying places.
            item->SetSubject(lead % 2 ? U("Caf\xc3\xa9, \"quoted\"; back\\slash ") + QString(lead * 7, u'x')
                                      : U("Plain ") + QString::number(lead));
            item->SetNotes(U("first\r\nsecond, with comma\r\n\r\nfourth"));
            // Every third item has no location, which must come back as empty and not as some
            // placeholder.
            item->SetLocation(lead % 3 ? U("Room; 1") : QString());
            item->SetEventID(U("uid-") + QString::number(lead) + U("@example.com"));
            item->SetDateCreated(EncodeDateTime(2024, 1, 2, 3, 4, 5));
            item->SetPriority(lead % 3 == 0 ? U("High") : lead % 3 == 1 ? U("Normal") : U("Low"));
            item->SetPrivateEvent(lead % 2);
            item->SetEventOwner(lead % 2 ? U("Owner Name <owner@example.com>") : U("owner@example.com"));
            // The comparison is literal, so this has to be the spelling the reader produces: a
            // name containing a comma in quotes, an address without a name in angle brackets. The
            // owner differs, where a lone address stands without brackets.
            item->SetContact(U("\"Doe, Jane\" <jane@example.com>, <bob@example.com>"));
            item->SetReminderLeadIndex(lead);
            item->SetReminder(true);
            cal.AddEvent(*item);
            written << item;
        }
        const QByteArray text = cal.SaveToText();
        EXPECT_EQ(BadPhysicalLines(text), QStringList());
        TtwVCalendar reader(exportUtc);
        reader.LoadFromText(text, QString());
        for (TvdCustomEvent* original : written) {
            ASSERT_GE(reader.ItemIndex, 0);
            // The kind comes from the text just read, and the Kind field in the comparison then
            // checks it against the original. Copies join the same collections; the separate list
            // keeps the originals apart.
            TvdCustomEvent* copy = items.NewItem(reader.IsTask);
            reader.ReadEvent(*copy);
            EXPECT_EQ(ICalFields(*copy), ICalFields(*original)) << "ExportUTC " << exportUtc;
            reader.NextItem();
        }
        // NextItem is called 28 times but can succeed only 27 times, since the last call finds
        // nothing and keeps the item. A stray extra item would show up as 28.
        EXPECT_EQ(reader.ItemIndex, 27);
    }
}

TEST(VCalendarRoundTrip, EmptyItemWritesNoEmptyValues)
{
    TZoneScope berlin("Europe/Berlin");
    TICalItems items;
    TtwVCalendar cal;
    cal.AddEvent(*items.NewAppointment());
    // A line that ends in a colon is a property without a value, so an unset field has to be left
    // out altogether.
    for (const QByteArray& line : cal.Lines)
        EXPECT_FALSE(line.endsWith(':')) << line.constData();
    EXPECT_EQ(cal.GetProperty(QStringLiteral("DTSTAMP")), U("20240601T100000Z")) << "now, in UTC";
}

TEST(VCalendarHostileInput, ClearErrorsNeverCrashes)
{
    const QByteArray huge(1024 * 1024, 'x');
    // The inputs cover values of 1 MiB, open quotes, soft breaks at the end, impossible dates, and
    // thousands of blocks that are opened but not closed. The one with a NUL passes its length of
    // 10, because a plain literal would be cut off at that octet.
    const QByteArray cases[] = {
        Calendar(Event("SUMMARY:" + huge + "\r\n")),
        Calendar(Event("SUMMARY;X=\"" + huge + "\r\n")),
        Calendar(Event("DESCRIPTION;ENCODING=QUOTED-PRINTABLE:a=\r\n=\r\n=\r\n=")),
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:trunc",
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:a\r\n \r\n \r\n ",
        Calendar(Event("DTSTART:99999999T999999\r\nDTEND:00000000T000000Z\r\nDUE:20241399\r\n")),
        Calendar(Event("DTSTART;TZID=" + huge.left(100000) + ":20240101T000000\r\nDTEND;TZID=\"\":x\r\n")),
        Calendar(Event("DTSTART;TZID=Europe/Berlin:00010101T000000\r\nDTEND;TZID=America/New_York:99991231T235959\r\n")),
        Calendar(Event("DTSTART:00010101T000000\r\nDTEND:99991231T235959\r\n")),
        Calendar(Event("DTSTART:20240101T000000\r\nDTEND:20340101T000000\r\n")),
        Calendar(Event("BEGIN:VALARM\r\nTRIGGER:-PXYZ\r\nBEGIN:VALARM\r\nTRIGGER:-P99999999999999W\r\n")),
        Calendar(Event("BEGIN:VALARM\r\nTRIGGER;VALUE=DATE-TIME:19000101T000000Z\r\nEND:VALARM\r\n")),
        Calendar(Event("ATTENDEE;CN=\"unterminated:mailto:a@b\r\nATTENDEE;;;;:\r\nATTENDEE\r\nORGANIZER;CN=:\r\n")),
        Calendar(QByteArray(20000, '\n') + Event(QByteArray("UID:\0nul\r\n", 10))),
        Calendar(QByteArray("BEGIN:VEVENT\r\n").repeated(5000)),
        Calendar(QByteArray("BEGIN:VALARM\r\n").repeated(20000) + Event("")),
    };
    // Nothing is added to these collections. The object is here for its bindings, which keep the
    // profile and the clock fixed while the inputs run.
    TICalItems items;
    for (const QByteArray& input : cases) {
        EXPECT_TRUE(ICalFuzzWalk::Run(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size())))
            << input.left(80).toPercentEncoding().constData();
    }
}

TEST(VCalendarHostileInput, KeptFuzzInputs)
{
    TICalItems items;
    const QDir dir(QString(SORLA_SOURCE_DIR) + QStringLiteral("/calendar/model/tests/fuzz/regressions"));
    // Files placed in this directory are picked up by the listing, with no change to the code.
    // Each is passed on as raw octets, and the message gives the file name so that a failing input
    // can be found.
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files)) {
        QFile file(info.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray input = file.readAll();
        EXPECT_TRUE(ICalFuzzWalk::Run(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size())))
            << info.fileName().toStdString();
    }
}
