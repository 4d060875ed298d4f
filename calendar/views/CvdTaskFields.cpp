/*
 * Reads a task's fields by name through a table of small accessor functions and turns the values
 * into cell text. TaskFieldValue lowers the name and looks it up; TaskFieldText builds on it and
 * picks a format by the field's declared type first and the value's own type second. The table is
 * shared by all calls and holds no task data, since each accessor gets the task as an argument.
 */
#include "calendar/views/CvdTaskFields.h"

#include "calendar/model/CvdCustomEvent.h"
#include "calendar/model/CvdCustomEvents.h"
#include "calendar/model/CvdFormatProfile.h"

#include <QHash>
#include <functional>

namespace {

using TAccessor = std::function<QVariant(const TvdCustomEvent&)>;

// The table is built on the first call and then reused, so a lookup costs one hash search.
const QHash<QString, TAccessor>& Accessors()
{
    using E = TvdCustomEvent;
    // Keys must be written in lower case, because the lookup lowers the requested name; a key with
    // a capital letter would not be found. Colours are widened to qint64 so that the variant holds
    // a plain integer.
    static const QHash<QString, TAccessor> table = {
        {"priority", [](const E& e) { return QVariant(e.Priority()); }},
        {"status", [](const E& e) { return QVariant(e.Status()); }},
        {"eventtypename", [](const E& e) { return QVariant(e.EventTypeName()); }},
        {"eventid", [](const E& e) { return QVariant(e.EventID()); }},
        {"duedate", [](const E& e) { return QVariant(e.DueDate()); }},
        {"startdate", [](const E& e) { return QVariant(e.StartDate()); }},
        {"starttime", [](const E& e) { return QVariant(e.StartTime()); }},
        {"enddate", [](const E& e) { return QVariant(e.EndDate()); }},
        {"endtime", [](const E& e) { return QVariant(e.EndTime()); }},
        {"location", [](const E& e) { return QVariant(e.Location()); }},
        {"allday", [](const E& e) { return QVariant(e.AllDay()); }},
        {"color", [](const E& e) { return QVariant(qint64(e.Color())); }},
        {"iconindex", [](const E& e) { return QVariant(e.IconIndex()); }},
        {"enabled", [](const E& e) { return QVariant(e.Enabled()); }},
        {"visible", [](const E& e) { return QVariant(e.Visible()); }},
        {"subject", [](const E& e) { return QVariant(e.Subject()); }},
        {"datecreated", [](const E& e) { return QVariant(e.DateCreated()); }},
        {"complete", [](const E& e) { return QVariant(e.Complete()); }},
        {"reminder", [](const E& e) { return QVariant(e.Reminder()); }},
        {"reminderleadindex", [](const E& e) { return QVariant(e.ReminderLeadIndex()); }},
        {"alarmfile", [](const E& e) { return QVariant(e.AlarmFile()); }},
        {"playalarmfile", [](const E& e) { return QVariant(e.PlayAlarmFile()); }},
        {"eventcode", [](const E& e) { return QVariant(e.EventCode()); }},
        {"contact", [](const E& e) { return QVariant(e.Contact()); }},
        {"privateevent", [](const E& e) { return QVariant(e.PrivateEvent()); }},
        {"notes", [](const E& e) { return QVariant(e.Notes()); }},
        {"eventowner", [](const E& e) { return QVariant(e.EventOwner()); }},
        {"eventcreator", [](const E& e) { return QVariant(e.EventCreator()); }},
        {"reminderdate", [](const E& e) { return QVariant(e.ReminderDate()); }},
        {"remindertime", [](const E& e) { return QVariant(e.ReminderTime()); }},
        {"percentcomplete", [](const E& e) { return QVariant(e.PercentComplete()); }},
        {"showtimeas", [](const E& e) { return QVariant(e.ShowTimeAs()); }},
        {"showtimeascolor", [](const E& e) { return QVariant(qint64(e.ShowTimeAsColor())); }},
        {"nooverlap", [](const E& e) { return QVariant(e.NoOverlap()); }},
        {"categoryindex", [](const E& e) { return QVariant(e.CategoryIndex()); }},
        {"runfilename", [](const E& e) { return QVariant(e.RunFileName()); }},
        {"resourceid", [](const E& e) { return QVariant(e.ResourceID()); }},
        {"resourcename", [](const E& e) { return QVariant(e.ResourceName()); }},
        {"readonly", [](const E& e) { return QVariant(e.Readonly()); }},
        {"selected", [](const E& e) { return QVariant(e.Selected); }},
        {"startdatetime", [](const E& e) { return QVariant(e.StartDateTime()); }},
        {"enddatetime", [](const E& e) { return QVariant(e.EndDateTime()); }},
    };
    return table;
}

// The field type comes from the events container, which is a separate source from the accessor
// table. A name it rejects by throwing counts as no date, so drawing a cell goes on.
bool IsDateField(const TvdCustomEvent& task, const QString& name)
{
    try {
        return TvdCustomEvents::GetFieldType(task, name) == vftDateTime;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

} // namespace

std::optional<QVariant> TaskFieldValue(const TvdCustomEvent& task, const QString& name)
{
    // Lowering the name here is what makes "DueDate" and "duedate" reach the same accessor.
    const auto it = Accessors().constFind(name.toLower());
    if (it == Accessors().constEnd())
        return std::nullopt;
    // The accessor runs now, so the variant holds the field's value at the time of the call.
    return (*it)(task);
}

QString TaskFieldText(const TvdCustomEvent& task, const QString& name)
{
    const std::optional<QVariant> value = TaskFieldValue(task, name);
    // An unknown name gives an empty string, which a caller can't tell from a field that is empty;
    // TaskFieldValue keeps the two apart.
    if (!value)
        return QString();
    // Dates have to be caught before the general conversion, which would print them as bare
    // numbers: 45000 would show as "45000".
    if (IsDateField(task, name)) {
        const double date = value->toDouble();
        return date == 0 ? QStringLiteral("None") : FormatDateTime(FormatProfile().ShortDateFormat, date);
    }
    // The text is chosen here because QVariant itself would give "true" and "false" in lower case.
    if (value->typeId() == QMetaType::Bool)
        return value->toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Everything else uses the variant's own conversion, so a percentage of 40 shows as "40".
    return value->toString();
}
