/*
 * Matches the device's appointment and contact records with the desktop's items and carries
 * changes both ways. Each pass indexes the desktop items by id, visits the device records through
 * VisitRecords, then appends the desktop items that have no record id and were not seen. A record
 * without a match becomes a desktop item; for a match that differs, the desktop's version wins if
 * the item is marked Modified, otherwise the device's. The databases expose the current record in
 * their Record member, which reading fills and writing sends, so its fields must be used before
 * the next read or write. FSeen and the indexes are rebuilt by each pass.
 */
#include "exchange/CSyncPocketPc.h"

#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdAppointment.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdTimeText.h"
#include "contacts/CAddressBook.h"
#include "foundation/CReplaceFile.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace {

// Start and length in whole minutes stand in for the exact times, so rounding in stored values
// does not spoil a match. The subject is filled in last: a "%1" inside it is then left as it is,
// and a "|" in it cannot be taken for one of the first two separators.
QString ContentKey(const QString& subject, TDateTime start, int minutes)
{
    return QStringLiteral("%1|%2|%3").arg(CeDateTimeToMinutes(start)).arg(minutes).arg(subject);
}

// Times are fractions of a day, so 0.0625 gives 90 minutes. It rounds rather than truncates
// because most minute counts have no exact fraction, and 20 minutes could otherwise come out as
// 19.
int DurationMinutes(TDateTime start, TDateTime end)
{
    return int(std::lround((end - start) * 24 * 60));
}

// The device record has one street field for the desktop's two lines: "5 Elm Rd" and "Flat 2"
// become "5 Elm Rd, Flat 2". Empty lines are left out, so a lone second line gets no leading
// comma.
QString Street(const TPostalAddress& address)
{
    QStringList lines;
    for (const QString& line : {address.Street1, address.Street2})
        if (!line.isEmpty())
            lines << line;
    return lines.join(QStringLiteral(", "));
}

void AddressToRecord(const TPostalAddress& address, QString* texts)
{
    texts[0] = Street(address);
    texts[1] = address.City;
    texts[2] = address.State;
    texts[3] = address.Zip;
    texts[4] = address.Country;
}

// The joined street goes whole into Street1. Street2 has to be cleared, or the next
// AddressToRecord would add the second line again and the contact would differ from its record.
void RecordToAddress(const QString* texts, TPostalAddress& address)
{
    address.Street1 = texts[0];
    address.Street2.clear();
    address.City = texts[1];
    address.State = texts[2];
    address.Zip = texts[3];
    address.Country = texts[4];
}

// Compares to the nearest minute, 1440 to the day, so tiny differences from converting a date do
// not count as a change.
bool SameDay(TDateTime a, TDateTime b)
{
    return std::llround(a * 1440) == std::llround(b * 1440);
}

// Entries of the book the passes take: contacts, not groups or links.
bool IsSyncedContact(const TAddressItem* item)
{
    return item && !item->IsGroup() && !item->IsLink;
}

} // namespace

TPocketPcSync::TPocketPcSync(TCeApi& api)
    : CEDeviceInfo(api), CERegistry(api), CEAppointments(api), CEContacts(api), CETasks(api), CECategories(api)
{
    // Log looks at OnLog when it is called, so the callback may be set after construction.
    CEAppointments.OnError = [this](const QString& error) { Log(error); };
}

void TPocketPcSync::Log(const QString& line) const
{
    if (OnLog)
        OnLog(line);
}

void TPocketPcSync::Show(bool shown) const
{
    if (OnShow)
        OnShow(shown);
}

// --- Connection ---

bool TPocketPcSync::ConnectDevice(const QString& deviceName)
{
    if (OnBusy)
        OnBusy(true);
    // The empty name must be refused here: GetDeviceName answers an empty string when it fails,
    // and the two would compare equal. Case is ignored. The connection stays open whatever the
    // result, and the caller disconnects.
    const bool ok = CEDeviceInfo.Connect() && !deviceName.isEmpty() &&
                    GetDeviceName().toLower() == deviceName.toLower();
    if (OnBusy)
        OnBusy(false);
    return ok;
}

QString TPocketPcSync::GetDeviceName()
{
    if (!CEDeviceInfo.Connect())
        return {};
    CERegistry.SetRootKey(TCeHive::LocalMachine);
    if (!CERegistry.OpenKey(QStringLiteral("\\Ident"), false))
        return {};
    const QString name = CERegistry.ReadString(QStringLiteral("Name"));
    CERegistry.CloseKey();
    return name;
}

// --- Visiting ---

bool TPocketPcSync::VisitRecords(TCECustomDatabase& db, const std::function<bool()>& visit)
{
    // The loop ends by position against the current record count, which it asks for again each
    // round because visit may delete records.
    db.First();
    CEOID previous = 0;
    while (db.Position() < db.RecordCount()) {
        if (!db.Read()) {
            Log(QStringLiteral("Error: ") + db.LastError());
            return false;
        }
        const CEOID id = db.RecordOid();
        // An id of 0 is not visited, nor is the same id twice in a row, so a cursor that stays on
        // a record does not have it handled again.
        const bool deleted = id != 0 && id != previous && visit();
        previous = id;
        // A deleted record's place is taken by the next one.
        if (!deleted && !db.Next())
            break;
    }
    return true;
}

// --- Calendar ---

void TPocketPcSync::LoadDeletedList(const QString& path)
{
    FDeleted.clear();
    FDeletedIds.clear();
    FDeletedChanged = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Lines end in "\r\n" when saved; splitting at "\n" and trimming removes the "\r" and drops
    // blank lines. A file that cannot be opened counts as an empty list.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            FDeleted << QString::fromUtf8(line.trimmed());
    FDeletedIds = QSet<QString>(FDeleted.cbegin(), FDeleted.cend());
}

void TPocketPcSync::SaveDeletedList(const QString& path)
{
    if (!FDeletedChanged)
        return;
    // An id leaves the list once its record has been deleted from the device. One whose record was
    // not met, or whose deletion failed, stays for a later pass.
    QByteArray text;
    // The list keeps its order; ids done with in this pass are left out.
    for (const QString& id : std::as_const(FDeleted))
        if (FDeletedIds.contains(id))
            text += id.toUtf8() + "\r\n";
    QString error;
    if (!ReplaceFile(path, text, &error))
        Log(QStringLiteral("Error: ") + error);
}

void TPocketPcSync::SyncCalendarPPC(TFrmCalendarDB& calendar, const QString& calendarFolder)
{
    TvdAppointments* appointments = calendar.AppointmentsOf(0);
    if (!appointments)
        return;
    FCalendar = &calendar;
    Show(true);
    Log(QStringLiteral("Calendar sync"));
    const QString delPath = QDir(calendarFolder).filePath(QStringLiteral("CalendarDel.dat"));
    LoadDeletedList(delPath);
    FSeen.clear();
    FSeen.reserve(appointments->Count());
    FAppointmentById.clear();
    FAppointmentById.reserve(2 * appointments->Count());
    // The first item claiming an id wins, by its EventID or its PalmRecordID.
    FOccurrenceByContent.clear();
    // Walks backwards because insert replaces an earlier entry: the item with the lowest index is
    // inserted last and so keeps a contested id.
    for (int i = appointments->Count() - 1; i >= 0; --i) {
        TvdAppointment* item = appointments->GetItem(i);
        if (!item->PalmRecordID.isEmpty())
            FAppointmentById.insert(item->PalmRecordID, item);
        FAppointmentById.insert(item->EventID(), item);
        // Just the occurrences without a record id need finding by content; the others are found
        // by their id.
        if (item->IsRecurring() && item->PalmRecordID.isEmpty())
            FOccurrenceByContent.insert(
                ContentKey(item->Subject(), item->StartDateTime(), DurationMinutes(item->StartDateTime(), item->EndDateTime())),
                item);
    }
    if (CEAppointments.Open()) {
        // New items are sent after a complete visit only. If reading broke off, an occurrence
        // whose record was not reached would still have no id and would be appended a second time.
        if (VisitRecords(CEAppointments, [&] { return SyncAppointmentRecord(*appointments); }))
            AddNewAppointmentsToPPC(*appointments);
        CEAppointments.Close();
        if (!CEAppointments.LastError().isEmpty())
            Log(QStringLiteral("Error: ") + CEAppointments.LastError());
    }
    SaveDeletedList(delPath);
    FCalendar = nullptr;
    Show(false);
}

// Answers true just when it deleted the record, which tells VisitRecords to stay at the position.
// The deleted list is asked before the lookup; otherwise a record whose desktop item is gone would
// be added to the desktop again.
bool TPocketPcSync::SyncAppointmentRecord(TvdAppointments& appointments)
{
    const TCEAppointmentRecord& record = CEAppointments.Record;
    const QString id = QString::number(CEAppointments.RecordOid());
    if (FDeletedIds.contains(id)) {
        // Copied before the deletion, because record refers to the database's own current fields.
        const QString subject = record.Subject;
        if (!CEAppointments.Delete()) {
            Log(QStringLiteral("Error: ") + CEAppointments.LastError());
            return false;
        }
        Log(QStringLiteral("Del on Desktop: ") + id + QStringLiteral(", ") + subject);
        FDeletedIds.remove(id);
        FDeletedChanged = true;
        return true;
    }
    TvdAppointment* item = FAppointmentById.value(id);
    if (!item) {
        // An occurrence made again at this load keeps the record written for it.
        item = FOccurrenceByContent.take(ContentKey(record.Subject, record.Start, record.Duration));
        if (item)
            item->PalmRecordID = id;
    }
    if (!item) {
        AddAppointmentFromRecord(appointments, id);
        return false;
    }
    // Marked even when nothing differs. An item matched by its EventID may have an empty
    // PalmRecordID, and then FSeen alone keeps it from being appended as new.
    FSeen.insert(item->EventID());
    if (AppointmentEqualsRecord(*item))
        return false;
    // If both sides changed, the desktop's version goes to the device and the record's changes are
    // overwritten.
    if (item->Modified) {
        if (WriteAppointmentToPPC(*item, false))
            Log(QStringLiteral("Changed on Desktop: ") + id);
    } else {
        TakeAppointmentRecord(*item, id);
        Log(QStringLiteral("Changed on PPC: ") + id + QStringLiteral(", ") + item->Subject());
    }
    return false;
}

// The action reports through success, which starts as false. The editor flag is raised just for
// the call. A failed save is logged, and the callers here go on with the pass.
bool TPocketPcSync::SaveAppointment(TvdAppointment& item, TvdDataActionVerb verb)
{
    // The sync sets Modified itself, as the event editor does.
    item.ModifiedByEditor = true;
    bool success = false;
    item.Collection().DoDataAction(&item, verb, success);
    item.ModifiedByEditor = false;
    if (!success)
        Log(QStringLiteral("Error: could not save ") + item.Subject());
    return success;
}

// Times are compared in whole minutes, the precision the record is taken over with. A record
// marked recurring is never equal, since the desktop writes each occurrence as a single record.
bool TPocketPcSync::AppointmentEqualsRecord(const TvdAppointment& item) const
{
    const TCEAppointmentRecord& r = CEAppointments.Record;
    return item.Subject() == r.Subject && item.Location() == r.Location && item.Notes() == r.Notes &&
           CeDateTimeToMinutes(item.StartDateTime()) == CeDateTimeToMinutes(r.Start) &&
           DurationMinutes(item.StartDateTime(), item.EndDateTime()) == r.Duration && !r.Recurring;
}

void TPocketPcSync::TakeAppointmentRecord(TvdAppointment& item, const QString& id)
{
    const TCEAppointmentRecord& r = CEAppointments.Record;
    item.SetSubject(r.Subject);
    item.SetLocation(r.Location);
    item.SetNotes(r.Notes);
    // Cut to whole minutes so that the item matches its record at the next pass. The length is
    // added as a fraction of a day: 90 minutes are 90 / 1440 = 0.0625.
    const TDateTime start = CeMinutesToDateTime(CeDateTimeToMinutes(r.Start));
    item.SetStartDateTime(start);
    item.SetEndDateTime(start + r.Duration / 1440.0);
    // Cleared before saving; an item left marked would be written back to the device once it
    // differs from its record again.
    item.Modified = false;
    item.PalmRecordID = id;
    SaveAppointment(item, davUpdate);
}

void TPocketPcSync::AddAppointmentFromRecord(TvdAppointments& appointments, const QString& id)
{
    const TCEAppointmentRecord& r = CEAppointments.Record;
    const TDateTime start = CeMinutesToDateTime(CeDateTimeToMinutes(r.Start));
    // The whole part of a time is its day and the rest the time of day: a start of 45000.375 gives
    // day 45000 and 0.375, which is 09:00.
    const TDateTime day = std::floor(start);
    TvdAppointment* item = appointments.AddAppointmentForDuration(
        FormatTimeText(QString(), start - day), r.Duration, false, false, -1, false, r.AllDay, false, QString(),
        r.Subject, day);
    // Creating it filed it in the calendar already.
    if (!item) {
        Log(QStringLiteral("Error: could not add ") + id + QStringLiteral(", ") + r.Subject);
        return;
    }
    // Start and end are set again from the record, so they do not depend on the text form of the
    // time passed above.
    item->SetStartDateTime(start);
    item->SetEndDateTime(start + r.Duration / 1440.0);
    FSeen.insert(item->EventID());
    item->SetSubject(r.Subject);
    item->SetLocation(r.Location);
    item->SetNotes(r.Notes);
    item->Modified = false;
    item->PalmRecordID = id;
    SaveAppointment(*item, davUpdate);
    Log(QStringLiteral("Add to Desktop: ") + id + QStringLiteral(", ") + r.Subject);
}

bool TPocketPcSync::WriteAppointmentToPPC(TvdAppointment& item, bool isNew)
{
    // A new record holds only what is written for it, nothing of the record read last.
    if (isNew)
        CEAppointments.Clear();
    // For an existing record the fields not assigned below keep what was read from the device,
    // since Clear runs for new records only.
    TCEAppointmentRecord& r = CEAppointments.Record;
    r.Subject = item.Subject();
    r.Location = item.Location();
    r.Notes = item.Notes();
    r.Start = item.StartDateTime();
    r.Duration = DurationMinutes(item.StartDateTime(), item.EndDateTime());
    // Each occurrence of a series is a record of its own: a recurring one would
    // repeat it on the device by a rule it does not have.
    r.Recurring = false;
    r.Prop0004 = 0;
    r.AllDay = item.AllDay();
    r.Prop0016 = 0;
    if (item.ReminderLeadIndex() != 0)
        r.Reminder = 1;
    if (!(isNew ? CEAppointments.Append() : CEAppointments.Write())) {
        Log(QStringLiteral("Error: ") + CEAppointments.LastError());
        return false;
    }
    // The id is known only after the write succeeded. Storing it ties the item to its record and
    // keeps later passes from appending it again; on a failure above, Modified is left as it was.
    item.PalmRecordID = QString::number(CEAppointments.RecordOid());
    item.Modified = false;
    SaveAppointment(item, davUpdate);
    return true;
}

void TPocketPcSync::AddNewAppointmentsToPPC(TvdAppointments& appointments)
{
    for (int i = 0; i < appointments.Count(); ++i) {
        TvdAppointment* item = appointments.GetItem(i);
        // The id first: an item synced before is passed over without a look
        // into the seen set, which would touch each item's id text.
        if (!item->PalmRecordID.isEmpty() || FSeen.contains(item->EventID()))
            continue;
        // The first failed write ends the appending. The remaining items still have no record id,
        // so the next pass tries them again.
        if (!WriteAppointmentToPPC(*item, true))
            return;
        Log(QStringLiteral("Add to PPC: ") + item->PalmRecordID + QStringLiteral(", ") + item->Subject());
    }
}

// --- Contacts ---

TCEContactRecord TPocketPcSync::ContactToRecord(const TAddressItem& item)
{
    // Also used to compare a contact with its record, so whatever is merged or filled in here is
    // treated alike when sending and when looking for changes.
    TCEContactRecord r;
    r.FirstName = item.First;
    r.LastName = item.Last;
    r.MiddleName = item.Details().Middle;
    r.Title = item.Title;
    r.Suffix = item.Details().Suffix;
    r.FileAs = item.Name;
    if (r.FileAs.isEmpty())
        r.FileAs = r.FirstName + QStringLiteral(", ") + r.LastName;
    r.Company = item.Company;
    r.MobilePhone = item.Mobile;
    r.Anniversary = item.Anniversary;
    r.Birthday = item.Birthday;
    r.Email = item.Email;
    r.Email2 = item.Email2;
    r.Email3 = item.Email3;
    r.HomePhone = item.Home;
    r.Pager = item.Details().Pager;
    r.Spouse = item.Details().Spouse;
    r.WebPage = item.Details().Url1;
    r.Fax = item.Details().Fax;
    r.BusinessPhone = item.Tel;
    r.Department = item.Details().Department;
    r.Notes = item.Notes;
    AddressToRecord(item.Details().HomeAddress, r.Address);
    // The record keeps both addresses in one array of ten texts: 0 to 4 home, 5 to 9 business,
    // each as street, city, state, zip and country.
    AddressToRecord(item.Details().BusinessAddress, r.Address + 5);
    return r;
}

// Fields are overwritten even by empty ones, so a value cleared on the device is cleared here too;
// the middle name is the exception. Uid, Modified and PalmRecordId are left for the caller to set.
void TPocketPcSync::RecordToContact(const TCEContactRecord& r, TAddressItem& item)
{
    item.First = r.FirstName;
    item.Last = r.LastName;
    // Never written to the device: only a name the device holds reaches the desktop.
    if (!r.MiddleName.isEmpty())
        item.EditDetails().Middle = r.MiddleName;
    item.Title = r.Title;
    item.EditDetails().Suffix = r.Suffix;
    item.Name = r.FileAs;
    item.Company = r.Company;
    item.Mobile = r.MobilePhone;
    item.Anniversary = r.Anniversary;
    item.Birthday = r.Birthday;
    item.Email = r.Email;
    item.Email2 = r.Email2;
    item.Email3 = r.Email3;
    item.Home = r.HomePhone;
    item.EditDetails().Pager = r.Pager;
    item.EditDetails().Spouse = r.Spouse;
    item.EditDetails().Url1 = r.WebPage;
    item.EditDetails().Fax = r.Fax;
    item.Tel = r.BusinessPhone;
    item.EditDetails().Department = r.Department;
    item.Notes = r.Notes;
    RecordToAddress(r.Address, item.EditDetails().HomeAddress);
    RecordToAddress(r.Address + 5, item.EditDetails().BusinessAddress);
}

// The middle name is left out of the comparison, so a difference there alone does not count as a
// change. A new text field of the record has to be added to this table, or changes to it go
// unnoticed.
bool TPocketPcSync::SameContactFields(const TCEContactRecord& a, const TCEContactRecord& b)
{
    const QString TCEContactRecord::* const texts[] = {
        &TCEContactRecord::FirstName, &TCEContactRecord::LastName, &TCEContactRecord::Title,
        &TCEContactRecord::Suffix, &TCEContactRecord::FileAs, &TCEContactRecord::Company,
        &TCEContactRecord::MobilePhone, &TCEContactRecord::Email, &TCEContactRecord::Email2,
        &TCEContactRecord::Email3, &TCEContactRecord::HomePhone, &TCEContactRecord::Pager,
        &TCEContactRecord::Spouse, &TCEContactRecord::WebPage, &TCEContactRecord::Fax,
        &TCEContactRecord::BusinessPhone, &TCEContactRecord::Department, &TCEContactRecord::Notes};
    for (const auto field : texts)
        if (a.*field != b.*field)
            return false;
    for (int i = 0; i < 10; ++i)
        if (a.Address[i] != b.Address[i])
            return false;
    return SameDay(a.Anniversary, b.Anniversary) && SameDay(a.Birthday, b.Birthday);
}

void TPocketPcSync::SyncContactsPPC(TAddressBook& book)
{
    Show(true);
    Log(QStringLiteral("Contacts sync"));
    FSeen.clear();
    FSeen.reserve(book.Items.size());
    FContactById.clear();
    FContactById.reserve(2 * book.Items.size());
    // Backwards, as for appointments, so that the first contact in the book keeps an id claimed
    // twice.
    for (int i = int(book.Items.size()) - 1; i >= 0; --i) {
        TAddressItem* item = book.Items[i];
        if (!IsSyncedContact(item))
            continue;
        if (!item->Details().PalmRecordId.isEmpty())
            FContactById.insert(item->Details().PalmRecordId, item);
        FContactById.insert(item->Uid, item);
    }
    bool changed = false;
    if (CEContacts.Open()) {
        // The visitor always answers false because contact records are not deleted in this pass.
        if (VisitRecords(CEContacts, [&] { SyncContactRecord(book); return false; }))
            AddNewContactsToPPC(book);
        CEContacts.Close();
        if (!CEContacts.LastError().isEmpty())
            Log(QStringLiteral("Error: ") + CEContacts.LastError());
        // Set once the database opened, even if the visit failed: contacts may already have new
        // ids or fields. Unlike appointments, they are saved together, in one save of the book at
        // the end.
        changed = true;
    }
    if (changed) {
        book.SetSaved(false);
        QString error;
        if (!book.Save(&error))
            Log(QStringLiteral("Error: ") + error);
    }
    Show(false);
}

void TPocketPcSync::SyncContactRecord(TAddressBook& book)
{
    const TCEContactRecord& record = CEContacts.Record;
    const QString id = QString::number(CEContacts.RecordOid());
    TAddressItem* item = FContactById.value(id);
    if (!item) {
        auto* added = new TAddressItem(&book);
        RecordToContact(record, *added);
        // The uid has to exist before it goes into FSeen, which keeps AddNewContactsToPPC from
        // sending the contact straight back. AddContact, when set, replaces AddItem and must
        // itself put the contact into the book.
        added->NewUid();
        added->Modified = false;
        added->EditDetails().PalmRecordId = id;
        FSeen.insert(added->Uid);
        if (AddContact)
            AddContact(book, added);
        else
            book.AddItem(added, true);
        Log(QStringLiteral("Add to Desktop: ") + id + QStringLiteral(", ") + added->Name);
        return;
    }
    FSeen.insert(item->Uid);
    // The contact is turned into a record first, so both sides have the same form: one without a
    // Name, with First "Ann" and Last "Lee", compares as "Ann, Lee", just as it was sent.
    if (!item->Modified && SameContactFields(ContactToRecord(*item), record))
        return;
    // A contact marked Modified is written without comparing, so the desktop wins here too. If the
    // write fails the mark stays and the next pass tries again.
    if (item->Modified) {
        if (WriteContactToPPC(*item, false))
            Log(QStringLiteral("Changed on Desktop: ") + id);
        return;
    }
    RecordToContact(record, *item);
    item->Modified = false;
    item->EditDetails().PalmRecordId = id;
    book.NotifyChanged(item);
    Log(QStringLiteral("Changed on PPC: ") + id + QStringLiteral(", ") + item->Name);
}

bool TPocketPcSync::WriteContactToPPC(TAddressItem& item, bool isNew)
{
    // The whole record is rebuilt from the contact for new and existing records alike, so nothing
    // of the one read last is carried over.
    CEContacts.Clear();
    CEContacts.Record = ContactToRecord(item);
    if (!(isNew ? CEContacts.Append() : CEContacts.Write())) {
        Log(QStringLiteral("Error: ") + CEContacts.LastError());
        return false;
    }
    item.EditDetails().PalmRecordId = QString::number(CEContacts.RecordOid());
    item.Modified = false;
    return true;
}

void TPocketPcSync::AddNewContactsToPPC(TAddressBook& book)
{
    for (TAddressItem* item : std::as_const(book.Items)) {
        // One the device deleted keeps its id and is not sent again. The id
        // first, as for appointments.
        if (!IsSyncedContact(item) || !item->Details().PalmRecordId.isEmpty() || FSeen.contains(item->Uid))
            continue;
        // Stops at the first failure; contacts not reached have no id yet and are offered again by
        // the next pass.
        if (!WriteContactToPPC(*item, true))
            return;
        Log(QStringLiteral("Add to PPC: ") + item->Details().PalmRecordId + QStringLiteral(", ") + item->Name);
    }
}
