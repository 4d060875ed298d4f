/*
 * Stores the planner's events in an ini file and reads them back. Saving empties the file's
 * sections, writes one section for each event and then commits with UpdateFile. Loading empties
 * the event list first, takes the year from the first section's name, and passes each section with
 * readable dates to AddEvent. Dates travel as whole day numbers in memory and as short-date text
 * in the file, so the result depends on the format profile in force.
 */
#include "calendar/views/CvdPlannerFile.h"

#include "calendar/model/CvdFormatProfile.h"
#include "foundation/CIniFile32.h"
#include "shell/CPlannerEvents.h"

#include <QRegularExpression>

namespace {

// The names are collected before the first erase, so the loop does not walk a list that is
// changing. Without this step, events deleted since the last save would stay in the file.
void EraseIniSections(TIniFile32& ini)
{
    QStringList sections;
    ini.ReadSections(sections);
    for (const QString& section : sections)
        ini.EraseSection(section);
}

QString DateText(int days)
{
    return FormatDateTime(FormatProfile().ShortDateFormat, days);
}

} // namespace

std::optional<int> ReadPlannerDate(const QString& text)
{
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression number(QStringLiteral("^-?\\d+$"));
    const QString t = text.trimmed();
    // A short date never looks like these two, so their order does not matter.
    if (iso.match(t).hasMatch()) {
        const QDate date = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        // The pattern checks only the shape. "2023-02-30" passes it but is no calendar date, so it
        // yields no value and is not tried as another format.
        return date.isValid() ? std::optional<int>(int(DateTimeOfDate(date))) : std::nullopt;
    }
    if (number.match(t).hasMatch())
        return t.toInt();
    if (const std::optional<TDateTime> date = ReadDateText(t))
        return int(*date);
    return std::nullopt;
}

bool SavePlannerEventsFile(const QString& fileName, const TPlannerEvents& events, QString* error)
{
    if (fileName.isEmpty())
        return true;
    TIniFile32 ini(fileName);
    EraseIniSections(ini);
    for (const auto& e : events.Items) {
        // The identifier keeps events of the same year apart: an event starting in 2024 with
        // identifier 7 goes to "2024-7". The leading year is what loading later reads from the
        // first section.
        const QString section = QStringLiteral("%1-%2").arg(DateOfDateTime(e->StartDate).year()).arg(e->EventID);
        ini.WriteString(section, QStringLiteral("EventID"), e->EventID);
        ini.WriteString(section, QStringLiteral("Description"), e->Description);
        ini.WriteString(section, QStringLiteral("StartDate"), DateText(e->StartDate));
        ini.WriteString(section, QStringLiteral("EndDate"), DateText(e->EndDate));
        ini.WriteInteger(section, QStringLiteral("EventTypeIndex"), e->EventTypeIndex);
        ini.WriteString(section, QStringLiteral("EventCategory"), e->EventCategory);
        ini.WriteString(section, QStringLiteral("Confidential"), e->Confidential ? QStringLiteral("1") : QStringLiteral("0"));
        ini.WriteString(section, QStringLiteral("Notes"), e->Notes);
    }
    return ini.UpdateFile(error);
}

void LoadPlannerEventsFile(const QString& fileName, TPlannerEvents& events, int& year, TDateTime today,
                           const std::function<void(const QString&)>& debug)
{
    const auto skip = [&](const QString& section, const char* why) {
        if (debug)
            debug(QStringLiteral("Planner event skipped, %1: [%2]").arg(QLatin1String(why), section));
    };
    // The view's selection is dropped before the items are cleared, because it points at an event
    // in this list.
    if (events.View)
        events.View->SetSelectedEvent(nullptr);
    events.Items.clear();
    if (events.View)
        events.View->Repaint();
    const TIniFile32 ini(fileName);
    QStringList sections;
    ini.ReadSections(sections);
    // With no sections the caller's year and the list's year stay as they were, but the old events
    // are already gone.
    if (sections.isEmpty())
        return;
    static const QRegularExpression leadingYear(QStringLiteral("^\\d{4}"));
    const QRegularExpressionMatch m = leadingYear.match(sections.first());
    year = m.hasMatch() ? m.captured().toInt() : DateOfDateTime(today).year();
    events.Year = year;
    // A missing key takes the previous section's value.
    QString id;
    QString start;
    QString end;
    int type = -1;
    for (const QString& section : sections) {
        // These four values are read before the section can be skipped, so even a skipped section
        // passes them on to the next one. The keys read after AddEvent fall back to the new
        // event's own values instead.
        id = ini.ReadString(section, QStringLiteral("EventID"), id);
        start = ini.ReadString(section, QStringLiteral("StartDate"), start);
        end = ini.ReadString(section, QStringLiteral("EndDate"), end);
        type = ini.ReadInteger(section, QStringLiteral("EventTypeIndex"), type);
        // An empty date counts as day 0 and does not cause a skip; only text that is present but
        // unreadable does.
        const std::optional<int> from = start.isEmpty() ? std::optional<int>(0) : ReadPlannerDate(start);
        const std::optional<int> until = end.isEmpty() ? std::optional<int>(0) : ReadPlannerDate(end);
        if (!from || !until) {
            skip(section, "its date does not read");
            continue;
        }
        TPlannerEvent* e = events.AddEvent(type, id, *from, *until, false);
        if (!e) {
            skip(section, "it was refused");
            continue;
        }
        e->EventCategory = ini.ReadString(section, QStringLiteral("EventCategory"), e->EventCategory);
        e->Description = ini.ReadString(section, QStringLiteral("Description"), e->Description);
        e->Confidential = ini.ReadBool(section, QStringLiteral("Confidential"), e->Confidential);
        e->Notes = ini.ReadString(section, QStringLiteral("Notes"), e->Notes);
    }
}
