/*
 * Builds the HTML lists of coming appointments and open tasks from the sources it is given.
 * GetNextAppointments runs one TDayBuilder over a range of days; for each day the builder gathers
 * entries as text, sorts them, trims them to the entry limit and writes a table. GetNextTasks does
 * the same in one pass, without days. In both, an entry begins with a sort key that is cut off
 * before output, so plain string order decides the order on the page. The source data is read
 * through pointers and must stay unchanged while a list is built.
 */
#include "calendar/views/CTodayLists.h"

#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTasks.h"
#include "contacts/CAddressBooks.h"
#include "foundation/CHtmlBody.h"
#include "foundation/CHtmlText.h"
#include "foundation/FtwCommon.h"
#include "shell/CPlannerEvents.h"
#include "shell/CViewPages.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

QString Esc(const QString& text)
{
    return HtmlEscaped(text);
}

// The kind digit leads, so it outranks the time: '2' for birthdays and anniversaries, '3' for
// planner events, '5' for all-day and '8' for timed appointments. A timed start of 45000.5 gives
// "84500050000". Within a kind, text order follows time for numbers of equal length.
QString Key(char kind, TDateTime start)
{
    return QLatin1Char(kind) + QString::number(qint64(std::floor(start * 100000.0 + 1e-4)));
}

// A link of the page; the value is percent-encoded by CommandHref.
QString Link(const QString& command, const QString& value, const char* cls, const QString& text)
{
    return QStringLiteral("<a href=\"%1\"  class=\"%2\">%3</a>")
        .arg(CommandHref(command, value), QLatin1String(cls), text);
}

// Names the calendar an entry comes from. The first calendar and a list of a single calendar go
// without a label.
QString Label(const TTodaySources& s, int calendar, bool single)
{
    if (single || calendar == 0)
        return QString();
    return QStringLiteral("<font class=\"calendarTimeLink\">[%1] </font>")
        .arg(Esc(EllipsizeText(s.Calendars[calendar].Name, 15)));
}

QString Time(TDateTime moment)
{
    return FormatDateTime(FormatProfile().ShortTimeFormat, moment);
}

QString ShortDate(TDateTime day)
{
    return FormatDateTime(FormatProfile().ShortDateFormat, day);
}

// Writes the days of one list in turn. The appointments and book dates read for the first day are
// kept for the later ones, and the running count spans all days, so one builder must serve the
// whole list.
class TDayBuilder {
public:
    // Sources, output and counter are held by reference and must outlive the builder.
    TDayBuilder(const TTodaySources& s, bool todayMode, int calendar, QStringList& out, int& count)
        : S(s), TodayMode(todayMode), Calendar(calendar), Out(out), Count(count)
    {
    }

    // Once the limit is reached, the later days stay empty, their birthdays too.
    void AppendDayAppointments(TDateTime day)
    {
        // Set first, because the Add methods below compare against this whole day number.
        Day = std::floor(day);
        Entries.clear();
        if (Count >= kTodayEntryLimit)
            return;
        AddAppointments();
        if (TodayMode) {
            AddBookDates();
            AddPlannerEvents();
        }
        std::sort(Entries.begin(), Entries.end());
        // Trimming follows the sort, so the last entries of the day go. With a limit of 10, a
        // count of 8 and five new appointments, the count reaches 13 and three are removed. Book
        // dates are not counted but sort first, so the entries dropped here are counted ones.
        while (!Entries.isEmpty() && Count > kTodayEntryLimit) {
            Entries.removeLast();
            --Count;
        }
        if (!Entries.isEmpty())
            WriteTable();
    }

private:
    void Add(const QString& key, const QString& time, const QString& description)
    {
        // WriteTable splits at the first two bars, so neither key nor time may contain one; the
        // description may.
        Entries << key + u'|' + time + u'|' + description;
    }

    // An appointment's start and end as each day of the list compares them;
    // read once per list, since reading them parses their time texts.
    struct TTimedAppointment {
        const TvdAppointment* Item;
        TDateTime Start;
        TDateTime End;
    };

    void ReadAppointments()
    {
        // Set before reading, so a list without appointments is not read again for each day.
        FAppointmentsRead = true;
        for (int c = 0; c < S.Calendars.size(); ++c) {
            // A negative Calendar means all calendars.
            if ((Calendar >= 0 && c != Calendar) || !S.Calendars[c].Appointments)
                continue;
            const TvdAppointments& items = *S.Calendars[c].Appointments;
            for (int i = 0; i < items.Count(); ++i) {
                const TvdAppointment* item = items.GetItem(i);
                FAppointments.push_back({c, {item, item->StartDateTime(), item->EndDateTime()}});
            }
        }
    }

    void AddAppointments()
    {
        if (!FAppointmentsRead)
            ReadAppointments();
        // ReadAppointments stores the appointments calendar by calendar, so the label is rebuilt
        // only when the index changes.
        int labelled = -1;
        QString label;
        for (const auto& [c, appointment] : FAppointments) {
            if (c != labelled) {
                labelled = c;
                label = Label(S, c, Calendar >= 0);
            }
            AddAppointment(appointment, label);
        }
    }

    void AddAppointment(const TTimedAppointment& timed, const QString& label)
    {
        const TvdAppointment& a = *timed.Item;
        const TDateTime start = timed.Start;
        // An all-day appointment shows on each day it touches, both ends included: from 100 to 102
        // it appears on 100, 101 and 102. A timed one from 100.9 to 101.1 appears on 100 only.
        const bool spans = a.AllDay() && std::floor(start) <= Day && std::floor(timed.End) >= Day;
        if (std::floor(start) != Day && !spans)
            return;
        const QString time = a.AllDay() ? QStringLiteral("All Day") : Time(start) + u'-' + Time(timed.End);
        const QString subject = Esc(a.Subject());
        // Counted even past the limit; AppendDayAppointments takes the surplus off after sorting.
        ++Count;
        if (TodayMode) {
            const QString command = QStringLiteral("perform/opencalendar/#");
            Add(Key(a.AllDay() ? '5' : '8', start), Link(command, a.EventID(), "calendarTimeLink", time),
                Link(command, a.EventID(), "calendarTimeDescLink", label + subject));
        } else {
            QString description = label + QStringLiteral("<b>") + subject + QStringLiteral("</b>");
            // Notes appear only outside today mode; blank ones add no line break.
            if (!a.Notes().trimmed().isEmpty())
                description += QStringLiteral("<br>") + Esc(a.Notes());
            Add(Key(a.AllDay() ? '5' : '8', start), time, description);
        }
    }

    // Each entry once per pass, so a group that reaches itself through its
    // links ends.
    void WalkEntries(const TAddressBook& book, QSet<const TAddressItem*>& seen,
                     const std::function<void(const TAddressItem&)>& visit)
    {
        for (const TAddressItem* item : book.Items) {
            if (!item || seen.contains(item))
                continue;
            seen.insert(item);
            visit(*item);
            if (item->Members())
                WalkEntries(*item->Members(), seen, visit);
        }
    }

    // The books are walked once per list: each day then takes its dates
    // from the day of the year they fall on.
    void ReadBookDates()
    {
        FBookDatesRead = true;
        if (!S.Books)
            return;
        for (const TAddressBook* book : S.Books->Books) {
            if (!book)
                continue;
            for (const bool birthday : {true, false}) {
                // Birthdays and anniversaries each need a fresh set. With a shared one, the second
                // pass would skip every contact the first had visited.
                QSet<const TAddressItem*> seen;
                WalkEntries(*book, seen, [&](const TAddressItem& item) {
                    const TDateTime date = birthday ? item.Birthday : item.Anniversary;
                    // An unset date of 0 is passed over here, along with every other value up to
                    // 1000.
                    if (date <= 1000)
                        return;
                    const QDate when = DateOfDateTime(date);
                    // The entry points to the contact and does not copy it, so the books must stay
                    // as they are until the list is done.
                    FBookDates[DayOfYearKey(when)].append({&item, birthday, date, when});
                });
            }
        }
    }

    void AddBookDates()
    {
        if (!FBookDatesRead)
            ReadBookDates();
        const QDate day = DateOfDateTime(Day);
        for (const TBookDate& entry : FBookDates.value(DayOfYearKey(day))) {
            const TAddressItem& item = *entry.Item;
            // The day matches the date's month and day, so the difference in years is the full
            // number: 1980 seen from 2024 gives 44.
            const QString years = QString::number(std::abs(day.year() - entry.When.year()));
            const QString name = Esc(item.GetDisplayName());
            const QString text = entry.Birthday ? QStringLiteral("%1 turns %2").arg(name, years)
                                                : QStringLiteral("%1 has a %2-year anniversary").arg(name, years);
            const QString command = QStringLiteral("address/edit/#");
            // Count is left alone here, so birthdays and anniversaries do not use up the entry
            // limit.
            Add(Key('2', entry.Date),
                Link(command, item.Uid, "calendarTimeLink",
                     entry.Birthday ? QStringLiteral("Birthday") : QStringLiteral("Anniversary")),
                Link(command, item.Uid, "calendarTimeDescLink", text));
        }
    }

    // No day exceeds 31, so a factor of 32 keeps the keys apart: 29 February gives 93 and 1 March
    // gives 97.
    static int DayOfYearKey(const QDate& date) { return date.month() * 32 + date.day(); }

    void AddPlannerEvents()
    {
        if (!S.Planner)
            return;
        for (const auto& planned : *S.Planner) {
            const TPlannerEvent& e = *planned;
            // Both ends belong to the event, so one from 100 to 102 shows on all three days.
            if (e.StartDate > Day || e.EndDate < Day)
                continue;
            // Without a type lookup the default type supplies the colours.
            const TTodayPlannerType type = S.PlannerType ? S.PlannerType(e.EventTypeIndex) : TTodayPlannerType();
            const QString span = QStringLiteral("<span style=\"Background-color='#%1'; color='#%2'\">%3</span>")
                                     .arg(ColorToHtmlHex(type.Color), ColorToHtmlHex(type.FontColor),
                                          Esc(e.Description));
            const QString command = QStringLiteral("perform/openplanner/#");
            ++Count;
            Add(Key('3', e.StartDate), Link(command, e.EventID, "calendarTimeLink", QStringLiteral("Planner")),
                Link(command, e.EventID, "calendarTimeDescLink", span));
        }
    }

    void WriteTable()
    {
        // Outside today mode the current day is headed by its weekday name like the others.
        const bool isToday = TodayMode && Day == std::floor(S.Today);
        const QString w = isToday ? QStringLiteral("Today") : QStringLiteral("Day");
        const QString title = isToday ? QStringLiteral("Today")
                                      : FormatProfile().LongDayNames.value(DateOfDateTime(Day).dayOfWeek() % 7);
        const QString date = ShortDate(Day);
        const QString heading = TodayMode ? QStringLiteral("<a href=\"%1\" class=\"calendarDayLink\">%2</a>")
                                                .arg(CommandHref(QStringLiteral("perform/opencalendar/"), date), title)
                                          : title;
        Out << QStringLiteral("<table width=\"100%\" class=\"calendarEntry%1\"><tr><td class=\"calendar%1\" "
                              "colspan=\"2\">%2 <font class=\"calendarSmallDate\">%3</font></td></tr>")
                   .arg(w, heading, date);
        for (const QString& entry : Entries) {
            const QStringList parts = entry.split(u'|');
            // Takes everything after the second bar, so a subject that contains "|" is shown
            // whole.
            const QString description = entry.section(u'|', 2);
            Out << QStringLiteral("<tr><td class=\"calendarTime\" width=\"120\" valign=\"top\">%1</td>").arg(parts[1]);
            Out << QStringLiteral("<td class=\"calendarDesc\" valign=\"top\">%1</td></tr>").arg(description);
        }
        Out << QStringLiteral("</table>")
            << QStringLiteral("<table width=\"100%\" class=\"calendarSpace\"><tr><td>&nbsp;</td></tr></table>");
    }

    const TTodaySources& S;
    const bool TodayMode;
    const int Calendar;
    QStringList& Out;
    // The caller's running total over all days, not the size of Entries.
    int& Count;
    TDateTime Day = 0;
    // The current day's entries, each as key, time and description joined by "|".
    QStringList Entries;
    struct TBookDate {
        const TAddressItem* Item;
        bool Birthday;
        TDateTime Date;
        QDate When;
    };
    // Keyed by DayOfYearKey, so a day finds its dates without a walk through the books.
    QHash<int, QList<TBookDate>> FBookDates;
    bool FBookDatesRead = false;
    std::vector<std::pair<int, TTimedAppointment>> FAppointments; // with their calendar
    bool FAppointmentsRead = false;
};

} // namespace

QString GetNextAppointments(const TTodaySources& sources, bool todayMode, int calendar)
{
    QStringList lines;
    int count = 0;
    TDayBuilder builder(sources, todayMode, calendar, lines, count);
    const TDateTime today = std::floor(sources.Today);
    if (todayMode) {
        // At least today is shown: TodayDays of 0 or 1 gives one day, and 3 gives today and the
        // next two.
        for (int d = 0; d <= std::max(sources.TodayDays - 1, 0); ++d)
            builder.AppendDayAppointments(today + d);
    } else {
        // Both ends are included, so PastDays 1 and NextDays 2 give four days.
        for (int d = -sources.PastDays; d <= sources.NextDays; ++d)
            builder.AppendDayAppointments(today + d);
    }
    return lines.join(QString());
}

// Lists the tasks not yet complete, as links or as plain list items with notes. A negative
// calendar takes all calendars, which then share the one cap.
QString GetNextTasks(const TTodaySources& sources, bool linkMode, int calendar)
{
    QStringList entries;
    const int cap = sources.TodayTasks;
    // A cap of zero or less collects nothing.
    for (int c = 0; c < sources.Calendars.size() && entries.size() < cap; ++c) {
        if ((calendar >= 0 && c != calendar) || !sources.Calendars[c].Tasks)
            continue;
        const QString label = Label(sources, c, calendar >= 0);
        const TvdTasks& tasks = *sources.Calendars[c].Tasks;
        for (int i = 0; i < tasks.Count() && entries.size() < cap; ++i) {
            const TvdTask& task = *tasks.GetItem(i);
            if (task.Complete())
                continue;
            const QString subject = Esc(task.Subject());
            QString shown;
            if (linkMode) {
                shown = QChar(0x2022) + QStringLiteral(" ")
                        + Link(QStringLiteral("perform/opencalendar/#"), task.EventID(), "calendarTaskLink",
                               label + subject);
            } else {
                shown = QStringLiteral("<li><b>") + label + subject + QStringLiteral("</b>");
                if (!task.Notes().trimmed().isEmpty())
                    shown += QStringLiteral("<br>") + Esc(task.Notes());
            }
            // The sort string is cut off again at the first bar, so it must not contain one
            // itself.
            entries << task.GetSortString() + u'|' + shown;
        }
    }
    std::sort(entries.begin(), entries.end());
    QStringList shown;
    // A negative length would make mid return the whole list, hence the lower bound of 0.
    for (const QString& entry : entries.mid(0, std::max(cap, 0)))
        shown << entry.section(u'|', 1);
    const QString list = shown.join(QStringLiteral("<br>"));
    // Without links the list tags are written even when there are no tasks; with links the result
    // is then empty.
    return linkMode ? list : QStringLiteral("<ul>") + list + QStringLiteral("</ul>");
}
