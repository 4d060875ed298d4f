// TPimController: a calendar written as iCalendar, HTML or RSS, and iCalendar
// files read into the calendars.
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CICalExport.h"
#include "calendar/model/CICalImport.h"
#include "calendar/model/CtwVCalendar.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/views/CPimController.h"
#include "foundation/CIniFile32.h"
#include "foundation/CPositionSettings.h"
#include "foundation/CReplaceFile.h"
#include "foundation/CVersionInfo.h"
#include "shell/FMain.h"
#include "shell/IUiServices.h"

#include <QDir>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// Writes one calendar as iCalendar, HTML or RSS and reads iCalendar files back in. Each export
// checks the calendar index, builds its whole text in memory and hands it to WriteExport, which
// replaces the target file. HTML and RSS cover the days set in PublishPastDays and
// PublishFutureDays, so these must be set before the call. The import sends single items through
// ImportVCalendarItem, while series are gathered beforehand and stored last. StartExport wraps
// ExportCalendar in a save dialog for calendar 0.
QString XmlText(const QString& text)
{
    // Both angle brackets, the ampersand and the double quote become entities that XML predefines
    // too, so the HTML function also serves the feed.
    return text.toHtmlEscaped();
}

// "]]>" would end the section early: it is split over two sections.
QString CData(const QString& text)
{
    // The section is left open: the caller must write its closing "]]>", as CalendarRssItems does
    // on the line after the notes.
    return QStringLiteral("<![CDATA[") + QString(text).replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
}

const char* const kExportStyle =
    "body { font-family: Tahoma, Arial, sans-serif; font-size: 9pt; }\n"
    "td { font-family: Tahoma, Arial, sans-serif; font-size: 9pt; Background-color: #ffffff; }\n"
    "a { text-decoration: none; } a:hover { text-decoration: underline; }\n"
    ".calendarToday { font-size: 10pt; border-bottom: 2px solid #f06000; }\n"
    ".calendarDay { font-size: 9pt; border-style: solid; border-width: 1px 1px 2px 1px; border-color: #aaaaaa; "
    "Padding-left: 10px; Background-color: #dddddd; }\n"
    ".calendarDayLink { font-weight: bold; font-variant: small-caps; letter-spacing: 5px; }\n"
    ".calendarSmallDate { font-size: 8pt; color: #888888; }\n"
    ".calendarTimeLink, .calendarTaskLink, .calendarTime, .calendarDesc { font-weight: normal; }\n"
    ".calendarTimeDescLink { font-weight: bold; }";

} // namespace

bool TPimController::WriteExport(const QString& fileName, const QByteArray& data, QString* error) const
{
    const QFileInfo info(fileName);
    // A missing folder is refused with a message that names it; it is not created here.
    if (!info.dir().exists()) {
        if (error)
            *error = QStringLiteral("The folder \"%1\" does not exist.").arg(info.dir().path());
        return false;
    }
    return ReplaceFile(info.absoluteFilePath(), data, error);
}

bool TPimController::ExportCalendar(const QString& fileName, int calendar, bool tasks, QString* error)
{
    // With two calendars, 0 and 1 pass while -1 and 2 are refused, and nothing is written for
    // them.
    if (calendar < 0 || calendar >= FCalendar.Resources.Count()) {
        if (error)
            *error = QStringLiteral("There is no calendar %1.").arg(calendar);
        return false;
    }
    TtwVCalendar vcal(FMain ? FMain->Settings.Calendar.ExportUTC : true);
    if (tasks) {
        // A calendar without a task list is no error: the file is still written, just without
        // tasks. The same holds for appointments below.
        if (const TvdTasks* items = FCalendar.TasksOf(calendar))
            for (int i = 0; i < items->Count(); ++i)
                vcal.AddEvent(*items->GetItem(i));
    } else if (const TvdAppointments* items = FCalendar.AppointmentsOf(calendar)) {
        // The whole list is handed over, not one appointment after the other, because the series
        // hang on the list.
        TICalSeriesExport(vcal).AddAppointments(*items);
    }
    return WriteExport(fileName, vcal.SaveToText(), error);
}

bool TPimController::ExportCalendarHTML(const QString& fileName, int calendar, QString* error)
{
    if (calendar < 0 || calendar >= FCalendar.Resources.Count()) {
        if (error)
            *error = QStringLiteral("There is no calendar %1.").arg(calendar);
        return false;
    }
    // The publishing window is set on this local value alone, so the today lists keep their own
    // day counts.
    TTodaySources sources = TodaySources();
    sources.PastDays = PublishPastDays;
    sources.NextDays = PublishFutureDays;
    const QStringList lines{
        QStringLiteral("<html><head><title>Sorla Pro Calendar</title>"),
        QStringLiteral("<style type=\"text/css\">"),
        QLatin1String(kExportStyle),
        QStringLiteral("</style>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        QStringLiteral("<table width=\"100%\"><tr><td width=\"70%\" valign=\"top\"><b>Calendar</b>"),
        QStringLiteral("</td><td width=\"30%\" valign=\"top\"><b>Tasks</b></td></tr><tr>"),
        QStringLiteral("<td valign=\"top\">"),
        GetNextAppointments(sources, false, calendar),
        QStringLiteral("</td><td valign=\"top\">"),
        GetNextTasks(sources, false, calendar),
        QStringLiteral("</td></tr></table>"),
        QStringLiteral("</body></html>"),
    };
    return WriteExport(fileName, (lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8(), error);
}

// Gives the feed items of one day, ordered by start, and an empty list when the day or the
// calendar has none. ExportCalendarRSS calls it once for each day, so an all-day appointment over
// three days of the window is written three times.
QStringList TPimController::CalendarRssItems(TDateTime day, int calendar) const
{
    // The whole part of a TDateTime is the day and the fraction the time: 45000.75 becomes 45000.
    day = std::floor(day);
    const TvdAppointments* items = FCalendar.AppointmentsOf(calendar);
    std::vector<std::pair<TDateTime, QStringList>> found;
    for (int i = 0; items && i < items->Count(); ++i) {
        const TvdAppointment& a = *items->GetItem(i);
        const TDateTime start = a.StartDateTime();
        // An all-day appointment from 45000 to 45002 also counts for day 45001. One with times is
        // listed on its starting day alone, even when it runs past midnight.
        const bool spans = a.AllDay() && std::floor(start) <= day && std::floor(a.EndDateTime()) >= day;
        if (std::floor(start) != day && !spans)
            continue;
        const TFormatProfile& profile = FormatProfile();
        const QString when =
            a.AllDay() ? FormatDateTime(profile.ShortDateFormat, start)
                       : FormatDateTime(profile.ShortDateFormat + u' ' + profile.ShortTimeFormat, start) + " - "
                             + FormatDateTime(profile.ShortDateFormat + u' ' + profile.ShortTimeFormat, a.EndDateTime());
        // The "Z" written after the time below means UTC, so the start has to be converted first.
        const QDateTime utc = DateTimeUtil::ToQDateTime(start).toUTC();
        found.push_back(
            {start,
             {QStringLiteral("\t\t<item>"),
              QStringLiteral("\t\t\t<title>") + XmlText(a.Subject() + u' ' + when) + QStringLiteral("</title>"),
              QStringLiteral("\t\t\t<guid>") + XmlText(a.EventID()) + QStringLiteral("</guid>"),
              QStringLiteral("\t\t\t<description>") + CData(a.Notes()),
              QStringLiteral("]]></description>"),
              QStringLiteral("\t\t\t<dc:creator></dc:creator>"),
              QStringLiteral("\t\t\t<dc:date>") + utc.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm")) +
                  QStringLiteral("Z</dc:date>"),
              QStringLiteral("\t\t</item>")}});
    }
    // Only the starts are compared; appointments with the same start keep the order of the
    // calendar's list.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList lines;
    for (const auto& item : found)
        lines += item.second;
    return lines;
}

bool TPimController::ExportCalendarRSS(const QString& fileName, int calendar, QString* error)
{
    if (calendar < 0 || calendar >= FCalendar.Resources.Count()) {
        if (error)
            *error = QStringLiteral("There is no calendar %1.").arg(calendar);
        return false;
    }
    // The index was checked against Resources, not against this list, so a missing user is allowed
    // for and gives an empty description.
    const TtwCalendarUser* user = FCalendar.CalendarUsers.At(calendar);
    const TtwVersionInfo version;
    QStringList lines{
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QStringLiteral("<rss version=\"2.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"),
        QStringLiteral("\t<channel>"),
        QStringLiteral("\t\t<title>Sorla Pro Public Calendar</title>"),
        QStringLiteral("\t\t<description>") + XmlText(user ? user->Name : QString()) + QStringLiteral("</description>"),
        QStringLiteral("\t\t<generator>") +
            XmlText(version.GetValue(QStringLiteral("ProductName")) + u' ' + version.GetValue(QStringLiteral("ProductVersion"))) +
            QStringLiteral("</generator>"),
    };
    // Today is read once, so midnight passing during the loop cannot shift the window. Both ends
    // count: 2 past and 3 future days run from -2 to 3, six days in all; 0 and 0 give today alone.
    const TDateTime today = CalendarToday();
    for (int d = -PublishPastDays; d <= PublishFutureDays; ++d)
        lines += CalendarRssItems(today + d, calendar);
    lines << QStringLiteral("\t</channel>") << QStringLiteral("</rss>");
    return WriteExport(fileName, (lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8(), error);
}

// Parses the file once, then stores in two steps: single items in the loop, series after it. Both
// steps share the stopped flag, and a stop keeps what was stored before it.
int TPimController::ImportCalendar(const QString& fileName, QString* error,
                                   const std::function<bool(int stored)>& progress)
{
    // A file that cannot be opened leaves the text empty; the message below uses that to tell it
    // from a file without items.
    QFile file(fileName);
    QByteArray text;
    if (file.open(QIODevice::ReadOnly))
        text = file.readAll();
    TtwVCalendar calendar(FMain ? FMain->Settings.Calendar.ExportUTC : true);
    calendar.LoadFromText(text, QString());
    if (calendar.ItemIndex < 0) {
        if (error)
            *error = text.isEmpty() ? QStringLiteral("\"%1\" could not be read or is empty.").arg(fileName)
                                    : QStringLiteral("\"%1\" holds no appointment or task.").arg(fileName);
        return -1;
    }
    // One refresh of the month pane for the whole file.
    const TFrmCalendarDB::TBatch batch(FCalendar);
    TICalSeriesImport series(FCalendar, 0);
    // Must come before the loop, which asks Takes which lines belong to a series and leaves those
    // to Store.
    series.Scan(calendar);
    int stored = 0;
    bool stopped = false;
    // Asked before an item is stored, so progress hears the count without that item. Once it has
    // answered false it is not called again.
    const auto proceed = [&] {
        stopped = stopped || (progress && !progress(stored));
        return !stopped;
    };
    QStringList report;
    for (int line = 0; line < calendar.Lines.size() && !stopped; ++line) {
        if (series.Takes(line) || !calendar.SelectItemAt(line))
            continue;
        // ImportVCalendarItem makes this test too, but would pass the reason to Report; here it
        // joins the text returned in error. The empty name and sender given below mean the main
        // calendar and no organiser check.
        if (!calendar.HasStart())
            report << NoStartReport(calendar.GetProperty(QStringLiteral("SUMMARY")));
        else if (proceed() && ImportVCalendarItem(calendar, true, QString(), QString()))
            ++stored;
    }
    // A series' dates are counted as they are asked for.
    int dates = 0;
    // Must be set before Store runs. With 5 single items stored, the first call reports 5 and the
    // next 6; the final count comes from what Store returns, not from dates.
    series.Proceed = [&] {
        stopped = stopped || (progress && !progress(stored + dates));
        ++dates;
        return !stopped;
    };
    if (!stopped)
        stored += series.Store(calendar);
    if (stopped)
        report << QStringLiteral("The import was stopped; the %1 items stored before stay.").arg(stored);
    // Filled on success as well, empty when there is nothing to tell, so callers must judge
    // failure by the -1 and not by this text.
    if (error)
        *error = (report + series.Report).join(u'\n');
    return stored;
}

void TPimController::StartExport(bool tasks)
{
    // Without a main controller or a dialog road the command does nothing.
    if (!FMain || !Roads.AskExportFile)
        return;
    TIniFile32* positions = FMain->PositionFile();
    const QString key = QStringLiteral("ExportCalendar");
    const QString folder = positions ? ReadDirectorySetting(*positions, key, FMain->CalendarFolder) : FMain->CalendarFolder;
    // The former state is put back after the dialog, not plain false, so a lock already held by a
    // caller survives.
    const bool locked = FMain->UILocked;
    FMain->UILocked = true;
    const QString fileName = Roads.AskExportFile(tasks, folder);
    FMain->UILocked = locked;
    // A file dialog may change the process's current folder, so it is set back, and before the
    // cancel test so that this happens either way.
    QDir::setCurrent(FMain->DataFolder);
    if (fileName.isEmpty())
        return;
    QString error;
    if (!ExportCalendar(fileName, 0, tasks, &error)) {
        FMain->Ui().ShowMessage(error, TMessageKind::Error);
        return;
    }
    // Reached only after a successful export: a cancelled or failed one leaves the remembered
    // folder as it was.
    if (positions)
        WriteDirectorySetting(*positions, key, QFileInfo(fileName).absolutePath());
}

bool TPimController::IsMainCalendarPublished() const
{
    // Without a main calendar entry the answer is false; otherwise the host alone decides.
    const TtwCalendarUser* main = FCalendar.CalendarUsers.At(0);
    return main && !main->PublishDetails.Host.isEmpty();
}

void TPimController::ListActiveCalendars(QStringList& list) const
{
    // The caller's list is replaced, not added to.
    list = {QStringLiteral("<Main Calendar>")};
}
