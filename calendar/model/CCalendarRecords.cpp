// The layouts of the calendar's record files: the item record of the events
// file, the series record of the series file (the master's item keys plus the
// rule), the repairs applied on reading, and the list of deleted device ids.
#include "calendar/model/CFrmCalendarDB.h"

#include "calendar/model/CvdAttachmentList.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdRecurrences.h"
#include "calendar/model/CvdTextUtils.h"
#include "calendar/model/CvdTimeText.h"
#include "foundation/FMailboxFiles.h"

#include <QDir>
#include <QLoggingCategory>

#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcCalendarStorage)

namespace {

// 23:59 in seconds since midnight, 86340: the end time that RepairAppointment accepts and writes
// for an all-day appointment.
constexpr int kLastMinute = 23 * 3600 + 59 * 60;

// One key of the current record, by the accessor's encodings.
class TRecord {
public:
    // Keeps the file, not a position in it: once the file moves to another record, the same object
    // reads and writes that one.
    explicit TRecord(TtwFileDataSet& file) : FFile(file) {}
    TtwField& Field(const char* key) const { return FFile.FieldByName(QLatin1String(key)); }
    QString Text(const char* key) const { return Field(key).AsString(); }
    int Integer(const char* key) const { return Field(key).AsInteger(); }
    TDateTime Float(const char* key) const { return Field(key).AsFloat(); }
    bool Flag(const char* key) const { return Field(key).AsBoolean(); }
    void SetText(const char* key, const QString& value) const { Field(key).SetAsString(value); }
    void SetInteger(const char* key, int value) const { Field(key).SetAsInteger(value); }
    void SetFloat(const char* key, TDateTime value) const { Field(key).SetAsFloat(value); }
    void SetFlag(const char* key, bool value) const { Field(key).SetAsBoolean(value); }
    // A number field that is present and reads as a number.
    std::optional<int> Number(const char* key) const
    {
        // The whole text must be a number: an empty field or "12pt" gives nothing, which lets a
        // caller tell a missing value from a stored 0.
        const QByteArray raw = Field(key).RawValue.trimmed();
        bool ok = false;
        const int value = raw.toInt(&ok);
        return ok ? std::optional<int>(value) : std::nullopt;
    }

private:
    TtwFileDataSet& FFile;
};

// True also for an item that is no longer recurring but still carries the id of a series.
// WriteEventFields leaves the font out for these items.
bool BelongsToSeries(const TvdCustomEvent& item)
{
    return item.IsRecurring() || !item.RecurrenceID().isEmpty();
}

// A lead of minutes counts only beside the index it was written with: a
// writer that knows only the index may have changed it since.
void ReadOwnLead(TvdCustomEvent& item, std::optional<int> minutes)
{
    if (!minutes || *minutes < 0)
        return;
    // Setting the minutes may move the index. If it ends up somewhere other than the index read
    // from the record, the two fields disagree, and setting the index again lets it win. The
    // caller must therefore have set the stored index before.
    const int index = item.ReminderLeadIndex();
    item.SetReminderLeadMinutes(*minutes);
    if (item.ReminderLeadIndex() != index)
        item.SetReminderLeadIndex(index);
}

bool UnreadableTime(const QString& text)
{
    // ReadTimeSeconds gives an optional, so the test is for a missing value: midnight reads as 0
    // seconds and counts as readable.
    return text.trimmed().isEmpty() || !ReadTimeSeconds(text);
}

// Appointments read with start and end at midnight (or 23:59) of one day are
// all-day; equal start and end both missing become the noon hour.
void RepairAppointment(TvdCustomEvent& item, const QString& storedStart, const QString& storedEnd)
{
    // Dates are compared by whole days, without their time part. An appointment that runs over
    // several days keeps its times even if both are midnight.
    if (item.EventKind() != 0 || item.AllDay() || std::floor(item.StartDate()) != std::floor(item.EndDate()))
        return;
    const std::optional<int> start = ReadTimeSeconds(item.StartTime());
    const std::optional<int> end = ReadTimeSeconds(item.EndTime());
    // This test uses the times already on the item, while the next branch needs the stored texts:
    // RepairTimeText has by then turned two empty times into 12:00, which would look like a real
    // appointment from noon to noon. That case becomes 12:00 to 13:00.
    if (start == 0 && (end == 0 || end == kLastMinute)) {
        // The qualified name calls the base class's setter itself and bypasses an override in a
        // derived class.
        item.TvdCustomEvent::SetAllDay(true);
        item.SetStartTime(FormatTimeText(QString(), 0));
        item.SetEndTime(FormatTimeText(QString(), kLastMinute / 86400.0));
    } else if (UnreadableTime(storedStart) && UnreadableTime(storedEnd)) {
        item.SetStartTime(FormatTimeText(QString(), 0.5));
        item.SetEndTime(FormatTimeText(QString(), 13.0 / 24));
    }
}

} // namespace

// Returns a readable time trimmed and otherwise rebuilds it from what can be parsed. Unreadable
// text such as "3:15p" would give hour 3 and minute 15, then 15:15, which is 915 / 1440 of a day.
// Nothing is returned when the hour or minute is out of range, as in "25:00", and ReadRecord then
// rejects the record.
std::optional<QString> TFrmCalendarDB::RepairTimeText(const QString& text)
{
    QString result = text;
    if (UnreadableTime(text)) {
        const QString trimmed = text.trimmed();
        const QString lower = trimmed.toLower();
        const qsizetype colon = trimmed.indexOf(u':');
        bool ok = false;
        int hour = (colon < 0 ? QString() : trimmed.left(colon)).toInt(&ok);
        if (!ok)
            hour = 12;
        // Without a colon the hour is 12 and the first two characters are tried as minutes: "30"
        // would give 12:30, and an empty text 12:00.
        int minute = (colon < 0 ? trimmed.left(2) : trimmed.mid(colon + 1, 2)).trimmed().toInt(&ok);
        if (!ok)
            minute = 0;
        // Hours 1 to 11 move to the afternoon, 12 with a "p" stays noon, and 12 with an "a"
        // becomes midnight. Hours from 13 on are already in 24-hour form and stay.
        if (lower.contains(u'p') && hour >= 1 && hour <= 11)
            hour += 12;
        else if (hour == 12 && lower.contains(u'a'))
            hour = 0;
        if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
            return std::nullopt;
        result = FormatDateTime(FormatProfile().LongTimeFormat, (hour * 60 + minute) / 1440.0);
    }
    result = result.trimmed();
    // Applies to readable texts too: a 12-hour clock has no hour zero, so "0:30 AM" becomes "12:30
    // AM". Without a colon, left() returns the whole text, hence the check of the position.
    const qsizetype colon = result.indexOf(u':');
    const QString hourPart = result.left(colon);
    if (colon >= 0 && (hourPart == u"0" || hourPart == u"00") && result.toLower().contains(QLatin1String("am")))
        result = QStringLiteral("12") + result.mid(colon);
    return result;
}

// Fills the file's current record, so the caller must have located or appended the right one
// first; otherwise another item's record is overwritten. It serves the events file and, through
// WriteSeries, the item keys of the series file.
void TFrmCalendarDB::WriteEventFields(TtwFileDataSet& file, const TvdCustomEvent& item) const
{
    const TRecord r(file);
    r.SetText("EventID", item.EventID());
    r.SetText("ResourceID", item.ResourceID());
    r.SetFloat("StartDate", item.StartDate());
    r.SetText("Subject", item.Subject());
    r.SetText("Contact", item.Contact());
    r.SetFloat("DueDate", item.DueDate());
    r.SetFlag("Private", item.PrivateEvent());
    r.SetInteger("PercentComplete", item.PercentComplete());
    r.SetText("Status", item.Status());
    r.SetInteger("BackColor", int(item.Color()));
    // For an item of a series the font keys stay as they are in the record. Where they are empty,
    // ReadFontFields falls back to the defaults.
    if (!BelongsToSeries(item)) {
        r.SetText("FontName", item.Font().Name());
        r.SetInteger("FontColor", int(item.Font().Color()));
        r.SetText("FontStyle", FontStyleToText(item.Font().Style()));
        r.SetInteger("FontSize", item.Font().Size());
    }
    r.SetText("Priority", item.Priority());
    r.SetText("Notes", item.Notes());
    r.SetInteger("IconIndex", item.IconIndex());
    r.SetText("AlarmFileName", item.AlarmFile());
    r.SetFlag("Reminder", item.Reminder());
    r.SetText("ReminderTime", item.ReminderTime());
    r.SetFloat("ReminderDate", item.ReminderDate());
    r.SetText("EventTypeName", item.EventTypeName());
    r.SetFlag("Done", item.Complete());
    r.SetInteger("EventKind", item.EventKind());
    r.SetText("CreatedBy", item.EventCreator());
    r.SetText("OwnedBy", item.EventOwner());
    r.SetFloat("CreatedOn", item.DateCreated());
    r.SetText("RecurrenceID", item.RecurrenceID());
    r.SetText("ExceptionFields", item.ExceptionFields);
    r.SetText("ShareID", item.ShareID);
    r.SetText("Attachments", item.Attachments->Text());
    r.SetText("EventCode", item.EventCode());
    r.SetFlag("Modified", item.Modified);
    r.SetText("PalmRecordID", item.PalmRecordID);
    r.SetText("CategoryID", item.CategoryID);
    // Other kinds end here, so their times are not written. Reading such a record with empty times
    // gives 12:00 for both, and RepairAppointment leaves them alone because it handles kind 0
    // only.
    if (item.EventKind() != 0)
        return;
    r.SetText("StartTime", item.StartTime());
    r.SetFloat("EndDate", item.EndDate());
    r.SetText("EndTime", item.EndTime());
    r.SetText("Location", item.Location());
    r.SetFlag("AllDay", item.AllDay());
    // Index and minutes have to be saved together, since ReadOwnLead checks one against the other.
    // Minutes left from an earlier save are emptied only where the record already has that key, so
    // other records do not gain an empty one.
    r.SetInteger("AlarmLeadIndex", item.ReminderLeadIndex());
    // A lead the table does not hold; the index beside it is the nearest shorter one.
    if (const std::optional<int> lead = item.OwnReminderLead())
        r.SetInteger("AlarmLeadMinutes", *lead);
    else if (r.Field("AlarmLeadMinutes").LineIndex >= 0)
        r.SetText("AlarmLeadMinutes", QString());
    r.SetText("ShowTimeAs", item.ShowTimeAs());
}

// Fills the item from the file's current record. Both times are repaired before the first setter
// runs, so a false result leaves the item as it was.
bool TFrmCalendarDB::ReadRecord(TvdCustomEvent& item, TtwFileDataSet& file, bool seriesOfMain) const
{
    const TRecord r(file);
    const QString storedStart = r.Text("StartTime");
    const QString storedEnd = r.Text("EndTime");
    const std::optional<QString> startTime = RepairTimeText(storedStart);
    const std::optional<QString> endTime = RepairTimeText(storedEnd);
    if (!startTime || !endTime)
        return false;
    item.SetEventID(r.Text("EventID"));
    item.SetStartDate(r.Float("StartDate"));
    item.SetStartTime(*startTime);
    item.SetEndDate(r.Float("EndDate"));
    item.SetEndTime(*endTime);
    item.SetSubject(r.Text("Subject"));
    item.SetEventTypeName(r.Text("EventTypeName"));
    item.SetContact(r.Text("Contact"));
    item.SetLocation(r.Text("Location"));
    item.SetDueDate(r.Float("DueDate"));
    item.SetPrivateEvent(r.Flag("Private"));
    item.SetPercentComplete(r.Integer("PercentComplete"));
    item.SetStatus(r.Text("Status"));
    item.SetColor(TColor(r.Integer("BackColor")));
    ReadFontFields(item, file);
    item.SetNotes(r.Text("Notes"));
    item.SetIconIndex(r.Integer("IconIndex"));
    item.SetAlarmFile(r.Text("AlarmFileName"));
    item.TvdCustomEvent::SetAllDay(r.Flag("AllDay"));
    item.SetReminder(r.Flag("Reminder"));
    item.SetReminderTime(r.Text("ReminderTime"));
    item.SetReminderDate(r.Float("ReminderDate"));
    // The index has to be set before ReadOwnLead, which compares it with the one that the minutes
    // lead to.
    item.SetReminderLeadIndex(r.Integer("AlarmLeadIndex"));
    ReadOwnLead(item, r.Number("AlarmLeadMinutes"));
    item.SetComplete(r.Flag("Done"));
    item.SetShowTimeAs(r.Text("ShowTimeAs"));
    item.SetPriority(r.Text("Priority"));
    item.SetDateCreated(r.Float("CreatedOn"));
    item.SetEventCreator(r.Text("CreatedBy"));
    item.SetEventOwner(r.Text("OwnedBy"));
    item.SetEventCode(r.Text("EventCode"));
    item.Modified = r.Flag("Modified");
    item.PalmRecordID = r.Text("PalmRecordID");
    item.CategoryID = r.Text("CategoryID");
    item.SetRecurrenceID(r.Text("RecurrenceID"));
    // With seriesOfMain set, the stored exception fields are skipped and the item keeps the ones
    // it has.
    if (!seriesOfMain)
        item.SetExceptionFields(r.Text("ExceptionFields"));
    item.ShareID = r.Text("ShareID");
    item.Attachments->SetText(r.Text("Attachments"));
    // Comes last because it judges the dates, the times and the all-day flag set above, together
    // with the texts as they were stored.
    RepairAppointment(item, storedStart, storedEnd);
    return true;
}

void TFrmCalendarDB::ReadFontFields(TvdCustomEvent& item, TtwFileDataSet& file) const
{
    const TRecord r(file);
    const TvdFont defaults = FHost.DefaultFont();
    TvdFont font;
    // Starting from the item's own font keeps whatever the record has no key for.
    font.Assign(item.Font());
    const QString name = r.Text("FontName");
    font.SetName(name.isEmpty() ? defaults.Name() : name);
    // A colour or size that is no number takes its default, as an empty one does.
    font.SetColor(r.Number("FontColor") ? TColor(*r.Number("FontColor")) : FHost.SkinTextColor());
    // Only text that is no number takes the default; a stored 0 is a number and is kept.
    font.SetSize(r.Number("FontSize").value_or(defaults.Size()));
    font.SetStyle(TextToFontStyle(r.Text("FontStyle")));
    item.SetFont(font);
}

// Adds the rule to the current record, beside the item keys that WriteEventFields put there. The
// calendar's id is passed in and not taken from the rule.
void TFrmCalendarDB::WriteRecurrenceFields(TtwFileDataSet& file, const TvdRecurrence& rule,
                                           const QString& resourceID) const
{
    const TRecord r(file);
    r.SetText("RecurrenceID", rule.RecurrenceID());
    r.SetText("ResourceID", resourceID);
    r.SetInteger("R_Rule", rule.Rule());
    r.SetInteger("R_RuleType", rule.RuleType());
    r.SetInteger("R_Interval", rule.Interval());
    r.SetText("R_Modifier", rule.Modifier());
    r.SetFloat("R_StartDate", rule.StartDate());
    r.SetFloat("R_EndDate", rule.EndDate());
    r.SetInteger("R_Duration", rule.Duration());
    r.SetText("R_OccurSpecifier", rule.OccurSpecifier());
    r.SetInteger("R_StartOfWeek", rule.StartOfWeek());
    r.SetInteger("R_RecurEndType", rule.RecurEndType());
    r.SetInteger("R_WeekEndMove", rule.WeekEndMove());
    // The cast is needed only because ExceptDates() is not a const method; the dates are just read
    // as text.
    r.SetText("R_ExceptDates", const_cast<TvdRecurrence&>(rule).ExceptDates().Text());
    // Only a series whose dates an imported rule gives has the field.
    if (!rule.ICalRule().isEmpty())
        r.SetText("R_ICalRule", rule.ICalRule());
    else if (r.Field("R_ICalRule").LineIndex >= 0)
        r.SetText("R_ICalRule", QString());
    // The dates of a custom rule are the user's own: no other field gives them.
    auto& own = const_cast<TvdRecurrence&>(rule);
    // When a series changes from a custom rule to another one, its old dates are emptied, but only
    // if the record has the key.
    if (rule.Rule() == rrCustom)
        r.SetText("R_RecurDates", own.RecurDates().Text());
    else if (r.Field("R_RecurDates").LineIndex >= 0)
        r.SetText("R_RecurDates", QString());
}

// Reads the current record back in the fields WriteRecurrenceFields uses, except the resource id,
// which the rule does not take.
void TFrmCalendarDB::ReadRecurrenceFields(TvdRecurrence& rule, TtwFileDataSet& file) const
{
    const TRecord r(file);
    rule.SetRecurrenceID(r.Text("RecurrenceID"));
    rule.SetRuleType(TvdRuleType(r.Integer("R_RuleType")));
    rule.SetInterval(r.Integer("R_Interval"));
    rule.SetModifier(r.Text("R_Modifier"));
    rule.SetStartDate(r.Float("R_StartDate"));
    rule.SetEndDate(r.Float("R_EndDate"));
    rule.SetDuration(r.Integer("R_Duration"));
    rule.SetOccurSpecifier(r.Text("R_OccurSpecifier"));
    rule.SetStartOfWeek(r.Integer("R_StartOfWeek"));
    rule.SetRecurEndType(r.Integer("R_RecurEndType"));
    rule.SetRule(TvdRecurrenceRule(r.Integer("R_Rule")));
    rule.SetWeekEndMove(r.Integer("R_WeekEndMove"));
    rule.ExceptDates().SetText(r.Text("R_ExceptDates"));
    rule.SetICalRule(r.Text("R_ICalRule"));
    // Asks the rule set a few lines above, so SetRule has to run before this. For other rules a
    // stored date list is ignored.
    if (rule.Rule() == rrCustom)
        rule.RecurDates().SetText(r.Text("R_RecurDates"));
}

// Gives null both for an item without a recurrence and for one whose recurrence is of another
// type, so callers test the result.
TvdRecurrence* TFrmCalendarDB::RuleOf(const TvdCustomEvent& item) const
{
    return dynamic_cast<TvdRecurrence*>(item.GetRecurrence());
}

// Saves the series an item belongs to. The record is written from the master, not from the item,
// so the item's Modified flag is copied to the master first; otherwise a change made through an
// occurrence would not show in the series record.
void TFrmCalendarDB::SaveSeriesRecord(TvdCustomEvent& item)
{
    TvdRecurrence* rule = RuleOf(item);
    TtwCalendarUser* user = UserOf(item);
    if (!rule || !rule->MasterItem() || !user)
        return;
    rule->MasterItem()->Modified = item.Modified;
    WriteSeries(*user, *rule, item.ResourceID());
}

void TFrmCalendarDB::SaveSeries(TvdRecurrence& rule, int calendar)
{
    // The same number selects the user and the resource, so both lists must keep the same order.
    // The resource is fetched only when the number is in range.
    TtwCalendarUser* user = CalendarUsers.At(calendar);
    const TvdResource* resource = calendar >= 0 && calendar < Resources.Count() ? Resources.GetItem(calendar) : nullptr;
    if (user && user->Readable() && rule.MasterItem() && resource)
        WriteSeries(*user, rule, resource->ResourceID);
}

// Keeps one record per series: an existing record with the rule's id is rewritten, and one is
// appended only if none is found. The rule must have a master, which both callers check.
void TFrmCalendarDB::WriteSeries(TtwCalendarUser& user, TvdRecurrence& rule, const QString& resourceID)
{
    if (!user.RecurrenceFile)
        return;
    TvdCustomEvent& master = *rule.MasterItem();
    TtwFileDataSet& file = *user.RecurrenceFile;
    if (!file.LocateRecord(QStringLiteral("RecurrenceID"), rule.RecurrenceID(), 0))
        file.AppendRecord();
    // The master needs the id before WriteEventFields, which copies it into the record.
    master.SetResourceID(resourceID);
    WriteEventFields(file, master);
    // Runs after the item keys because both calls write RecurrenceID: the rule's own id must be
    // the one that stays, since the next save looks the record up by it.
    WriteRecurrenceFields(file, rule, resourceID);
}

// Does not remove the record, which is left to the callers; it only notes the device id in the
// list of deleted ones. An item without such an id leaves no trace there. A failed write is
// logged, and the caller goes on deleting.
void TFrmCalendarDB::DeleteEvent(const TvdCustomEvent& item) const
{
    if (item.PalmRecordID.isEmpty())
        return;
    const QString path = QDir(FHost.CalendarFolder()).filePath(QStringLiteral("CalendarDel.dat"));
    if (!AppendLinesToFile(item.PalmRecordID, path))
        qCWarning(lcCalendarStorage) << "could not add a deleted device id to" << path;
}
