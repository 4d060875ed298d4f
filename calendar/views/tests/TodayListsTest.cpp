// The Today page's lists over the calendars, the planner and the address
// books, in Today mode and in the export's plain mode.
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/tests/support/CalendarStorageWorld.h"
#include "calendar/views/CTodayLists.h"
#include "contacts/CAddressBooks.h"
#include "foundation/CCommaText.h"
#include "shell/CPlannerEvents.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using DateTimeUtil::EncodeDate;

// Builds calendars, address books and planner events, then checks the HTML that
// GetNextAppointments and GetNextTasks make of them. Timed and AllDay add appointments, and
// Sources gathers everything with Monday 1/1/2024 as today. The second argument of the list
// functions chooses Today mode or plain mode, and the third one calendar by index, or all with -1.
// Sources copies the calendar list but points to the books and planner, so extra calendars must be
// loaded before it is called.
struct TodayWorld {
    TodayWorld() { w.Loaded(); }
    TvdAppointment* Timed(const QString& subject, TDateTime day, const char* start = "9:00 AM",
                          const char* end = "10:00 AM", int calendar = 0)
    {
        return w.Appointments(calendar).AddAppointment(QLatin1String(start), QLatin1String(end), false, false, -1,
                                                       false, false, false, QString(), subject, day, day);
    }
    TvdAppointment* AllDay(const QString& subject, TDateTime first, TDateTime last)
    {
        // The times are empty, and the last day is passed before the first. Swapping the two would
        // go unnoticed for a single day but break longer items.
        return w.Appointments().AddAppointment(QString(), QString(), false, false, -1, false, true, false, QString(),
                                               subject, last, first);
    }
    TTodaySources Sources()
    {
        TTodaySources s;
        // The position in this list is the calendar index used by the helpers and by the list
        // functions, so the order must be that of the resources.
        for (int i = 0; i < w.Db().Resources.Count(); ++i)
            s.Calendars << TTodayCalendar{w.Db().CalendarUsers.At(i)->Name, w.Db().AppointmentsOf(i), w.Db().TasksOf(i)};
        s.Today = kStorageMonday;
        // These point into this object, so the sources must not outlive it.
        s.Books = &Books;
        s.Planner = &Planner;
        return s;
    }
    TCalendarStorageWorld w{UsProfile(), QString()};
    TAddressBooks Books;
    std::vector<std::unique_ptr<TPlannerEvent>> Planner;
};

int Count(const QString& text, const QString& what)
{
    return int(text.count(what));
}

// The day headings in order.
QStringList Days(const QString& html)
{
    QStringList days;
    // Built once and reused. It captures the text between the small date's opening tag and the
    // next tag, so it relies on the class being the tag's last attribute.
    static const QRegularExpression small(QStringLiteral("class=\"calendarSmallDate\">([^<]*)<"));
    for (auto it = small.globalMatch(html); it.hasNext();)
        days << it.next().captured(1);
    return days;
}

TEST(TodayLists, PlainModeGolden)
{
    TodayWorld t;
    // The subject holds an ampersand and tags, which must come out as character codes and not as
    // markup. The space after the ampersand becomes a non-breaking one, while the space before it
    // stays plain.
    TvdAppointment* item = t.Timed(QStringLiteral("Dentist & <b>check</b>"), kStorageMonday);
    item->SetNotes(QStringLiteral("Bring card"));
    TTodaySources s = t.Sources();
    EXPECT_EQ(GetNextAppointments(s, false, 0).toStdString(),
              "<table width=\"100%\" class=\"calendarEntryDay\"><tr><td class=\"calendarDay\" colspan=\"2\">Monday "
              "<font class=\"calendarSmallDate\">1/1/2024</font></td></tr>"
              "<tr><td class=\"calendarTime\" width=\"120\" valign=\"top\">9:00 AM-10:00 AM</td>"
              "<td class=\"calendarDesc\" valign=\"top\"><b>Dentist &#38;&nbsp;&#60;b&#62;check&#60;/b&#62;</b><br>Bring card</td></tr>"
              "</table><table width=\"100%\" class=\"calendarSpace\"><tr><td>&nbsp;</td></tr></table>");
}

TEST(TodayLists, AnAllDayItemIsListedUnderEachOfItsDays)
{
    TodayWorld t;
    // Monday to Wednesday with both ends included, hence three entries.
    t.AllDay(QStringLiteral("Conference"), kStorageMonday, kStorageMonday + 2);
    t.Timed(QStringLiteral("Late"), kStorageMonday + 1, "11:00 PM", "11:30 PM");
    const QString html = GetNextAppointments(t.Sources(), true, -1);
    EXPECT_EQ(Count(html, QStringLiteral("Conference")), 3);
    EXPECT_EQ(Days(html), (QStringList{"1/1/2024", "1/2/2024", "1/3/2024"}));
    // The angle brackets around the word make sure that a whole entry text is counted.
    EXPECT_EQ(Count(html, QStringLiteral(">Late<")), 1);
    // The first day's link says Today; later days carry their weekday name.
    EXPECT_TRUE(html.contains(QStringLiteral("class=\"calendarDayLink\">Today</a>")));
    EXPECT_TRUE(html.contains(QStringLiteral("class=\"calendarDayLink\">Tuesday</a>")));
}

TEST(TodayLists, HundredEntriesInAllAndLaterDaysEmpty)
{
    TodayWorld t;
    // Four days of 30 make 120 entries. The first three use 90 of the hundred, so the fourth day
    // gets ten, numbers 00 to 09. That is why 3-09 is present and 3-10 is not.
    for (int day = 0; day < 4; ++day)
        for (int i = 0; i < 30; ++i) {
            // Ten minutes apart from 7:00 AM, so the day's order is the start's.
            const QByteArray start = QStringLiteral("%1:%2 AM").arg(7 + i / 6).arg(i % 6 * 10, 2, 10, QChar(u'0')).toLatin1();
            // The last start is 7 + 29 / 6 = 11 hours and 50 minutes, still before the common end.
            // Item numbers have two digits, so no number is the beginning of another.
            t.Timed(QStringLiteral("Item %1-%2").arg(day).arg(i, 2, 10, QChar(u'0')), kStorageMonday + day,
                    start.constData(), "11:59 AM");
        }
    auto* book = new TAddressBook;
    auto* person = new TAddressItem(book);
    person->Name = QStringLiteral("Ada");
    person->Birthday = EncodeDate(1990, 1, 5); // Friday: after the cut
    book->AddItem(person, false);
    t.Books.Add(book);
    const QString html = GetNextAppointments(t.Sources(), true, -1);
    EXPECT_EQ(Count(html, QStringLiteral("class=\"calendarDesc\"")), kTodayEntryLimit);
    EXPECT_EQ(Days(html), (QStringList{"1/1/2024", "1/2/2024", "1/3/2024", "1/4/2024"}));
    EXPECT_TRUE(html.contains(QStringLiteral("Item 3-09")));
    EXPECT_FALSE(html.contains(QStringLiteral("Item 3-10")));
    EXPECT_FALSE(html.contains(QStringLiteral("Ada turns")));
}

TEST(TodayLists, ALeapDayBirthdayOnlyInLeapYears)
{
    TodayWorld t;
    auto* book = new TAddressBook;
    // The second date is the bare day number 100, in the spring of 1900. Its anniversary lies
    // inside the period searched, so its absence below comes from the date itself.
    for (const auto& [name, date] : {std::pair{"Leap", EncodeDate(1988, 2, 29)}, std::pair{"Old", 100.0}}) {
        auto* person = new TAddressItem(book);
        person->Name = QLatin1String(name);
        person->Birthday = date;
        book->AddItem(person, false);
    }
    t.Books.Add(book);
    TTodaySources s = t.Sources();
    // Enough days to cover the whole of 2024, including February 29.
    s.TodayDays = 366;
    const QString leap = GetNextAppointments(s, true, -1); // 2024 is a leap year
    // 2024 - 1988 = 36.
    EXPECT_EQ(Count(leap, QStringLiteral("Leap turns 36")), 1);
    // The same sources with a later start: 2025 has no February 29, and the birthday is not moved
    // to a neighbouring day.
    s.Today = EncodeDate(2025, 1, 1);
    EXPECT_FALSE(GetNextAppointments(s, true, -1).contains(QStringLiteral("Leap turns")));
    EXPECT_FALSE(leap.contains(QStringLiteral("Old turns")));
}

TEST(TodayLists, PlannerEventsInTheirTypeColours)
{
    TodayWorld t;
    TPlannerEvent e;
    e.EventID = QStringLiteral("P1");
    e.Description = QStringLiteral("Trip <x>");
    // The event began the day before today. It must appear under today only, with no heading for
    // the day already past.
    e.StartDate = int(kStorageMonday) - 1;
    e.EndDate = int(kStorageMonday);
    e.EventTypeIndex = 2;
    t.Planner.push_back(std::make_unique<TPlannerEvent>(e));
    TTodaySources s = t.Sources();
    s.PlannerType = [](int index) {
        // The colour's lowest byte is red, so 0x0000FF has to be written as #FF0000 in the page.
        // White reads the same in both orders, so only the background proves the swap.
        return index == 2 ? TTodayPlannerType{0x0000FF, 0xFFFFFF} : TTodayPlannerType{};
    };
    const QString html = GetNextAppointments(s, true, -1);
    EXPECT_TRUE(html.contains(QStringLiteral("<span style=\"Background-color='#FF0000'; color='#FFFFFF'\">Trip &#60;x&#62;</span>")))
        << html.toStdString();
    EXPECT_EQ(Days(html), QStringList{"1/1/2024"});
}

TEST(TodayLists, TasksFromTheFirstCalendarFillTheCapAndSubjectsAreText)
{
    TodayWorld t;
    // The setting is a list of lists: each entry is itself a comma text of name and file, so its
    // inner commas have to be quoted by the outer call.
    t.w.Host.Shared.AdditionalCalendars = ListToCommaText(
        {ListToCommaText({"Two", t.w.Path("Two.pcal")}), ListToCommaText({"Three", t.w.Path("Three.pcal")})});
    // The additional calendars appear only after this call, and the assertion below guards the
    // indexes used in the loop.
    t.w.Db().LoadResources();
    ASSERT_EQ(t.w.Db().Resources.Count(), 3);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 8; ++i)
            t.w.Tasks(c).AddTask(QStringLiteral("<b>C%1 task %2</b>").arg(c).arg(i), QString(), kStorageMonday,
                                 kStorageMonday + 1, false);
    const QString html = GetNextTasks(t.Sources(), true, -1);
    // There are 24 tasks, but the first calendar's eight fill the list, so nothing of the other
    // two is shown.
    EXPECT_EQ(Count(html, QStringLiteral("class=\"calendarTaskLink\"")), 8);
    EXPECT_EQ(Count(html, QStringLiteral("&#60;b&#62;C0 task")), 8);
    EXPECT_FALSE(html.contains(QStringLiteral("<b>C")));
    // Choosing calendar 1 gives its own tasks, although the first calendar would fill the list if
    // all were asked for.
    const QString plain = GetNextTasks(t.Sources(), false, 1);
    EXPECT_TRUE(plain.startsWith(QStringLiteral("<ul><li><b>&#60;b&#62;C1 task")));
    EXPECT_TRUE(plain.endsWith(QStringLiteral("</ul>")));
}

// Each day takes the appointments of every calendar, the later ones behind
// their calendar's name; one chosen calendar shows its own without a name.
TEST(TodayLists, EachDayListsEveryCalendarsAppointmentsUnderItsName)
{
    TodayWorld t;
    t.w.Host.Shared.AdditionalCalendars = ListToCommaText({ListToCommaText({"Team", t.w.Path("Team.pcal")})});
    t.w.Db().LoadResources();
    ASSERT_EQ(t.w.Db().Resources.Count(), 2);
    for (int day = 0; day < 2; ++day) {
        t.Timed(QStringLiteral("Own %1").arg(day), kStorageMonday + day, "9:00 AM", "10:00 AM", 0);
        // The shared item starts an hour before the own one, although its calendar comes second.
        // Listing calendar by calendar would put it last, so the order check below proves that a
        // day is sorted by start time.
        t.Timed(QStringLiteral("Shared %1").arg(day), kStorageMonday + day, "8:00 AM", "8:30 AM", 1);
    }
    const QString all = GetNextAppointments(t.Sources(), true, -1);
    EXPECT_EQ(Days(all), (QStringList{"1/1/2024", "1/2/2024"}));
    for (int day = 0; day < 2; ++day) {
        EXPECT_EQ(Count(all, QStringLiteral("[Team] </font>Shared %1<").arg(day)), 1);
        // The subject follows the link's tag directly, which shows that the first calendar's
        // entries carry no name.
        EXPECT_EQ(Count(all, QStringLiteral("calendarTimeDescLink\">Own %1<").arg(day)), 1);
        EXPECT_LT(all.indexOf(QStringLiteral("Shared %1").arg(day)), all.indexOf(QStringLiteral("Own %1").arg(day)));
    }
    const QString team = GetNextAppointments(t.Sources(), true, 1);
    // One entry for each of the two days, again with nothing between tag and subject.
    EXPECT_EQ(Count(team, QStringLiteral("calendarTimeDescLink\">Shared ")), 2);
    EXPECT_FALSE(team.contains(QStringLiteral("Own ")));
    EXPECT_FALSE(team.contains(QStringLiteral("[Team]")));
}

} // namespace
