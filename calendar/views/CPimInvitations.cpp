// TPimController: calendar items mailed as iCalendar invitations, the replies
// to invitations received, and iCalendar items imported into the calendars.
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CICalImport.h"
#include "calendar/model/CvdRecurrences.h"
#include "calendar/model/CtwVCalendar.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/views/CPimController.h"
#include "foundation/FtwCommon.h"
#include "foundation/IUiPrompts.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CmsMessage.h"
#include "shell/FMain.h"
#include <QCoreApplication>

namespace {

// Mails calendar items as iCalendar messages, answers invitations and stores items that arrive as
// text. On the way out an item is put into a TtwVCalendar, CalendarMessage makes a mail of it,
// SendNow starts the send, and SendMessageFinished runs when that ends. On the way in the text is
// parsed into a TtwVCalendar, and ImportVCalendarItem changes the item with that UID, adds a new
// one or passes a series to ImportSeries. Accepting, also tentatively, needs the item in a
// calendar already; declining works from the invitation's text alone.
constexpr int kMaxSubject = 255;

QByteArrayList ToLines(const QStringList& lines)
{
    QByteArrayList result;
    for (const QString& line : lines)
        result << line.toUtf8();
    return result;
}

// "MAILTO:" in any case and what comes before it are cut off.
QString MailtoAddress(const QString& value)
{
    const qsizetype at = value.indexOf(QLatin1String("MAILTO:"), 0, Qt::CaseInsensitive);
    // 7 is the length of "MAILTO:". A value without it is returned whole, so a plain address
    // passes too.
    return at < 0 ? value : value.mid(at + 7);
}

// Both sides of an address comparison go through here, so upper case or surrounding blanks do not
// make two addresses differ.
QString BareAddress(const QString& text)
{
    return GetEmailAddress(text).trimmed().toLower();
}

bool HasNonAscii(const QByteArray& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 128)
            return true;
    return false;
}

// The account whose address is the own address (a reply goes out through the
// account the invitation came to), else the default account.
const TtwAccount* SendingAccount(TFrmMain& main, const QString& ownAddress)
{
    const TtwAccounts* accounts = main.Accounts();
    // An empty own address skips the search, as it would otherwise match an account without an
    // address. The first match wins, and the result may be null when there is no default account
    // either.
    for (int i = 0; accounts && !ownAddress.isEmpty() && i < accounts->Count(); ++i)
        if (BareAddress(accounts->Items(i)->Email) == BareAddress(ownAddress))
            return accounts->Items(i);
    return main.DefaultAccount;
}

// A text that names no organiser leaves the item organised by whom it was
// (for a new item: the message's sender), who may update it later.
void KeepOrganiser(TvdCustomEvent& item, const QString& organiser)
{
    // An owner of blanks counts as none. Callers that read a text into an existing item must take
    // the old organiser before reading, since reading may replace it.
    if (item.EventOwner().trimmed().isEmpty() && !organiser.isEmpty())
        item.SetEventOwner(organiser);
}

bool IsSeries(const TtwVCalendar& calendar)
{
    return calendar.FindPropertyLine(QStringLiteral("RRULE"), 1) > 0
        || calendar.FindPropertyLine(QStringLiteral("RDATE"), 1) > 0;
}

} // namespace

// One message whose whole body is the calendar: "text/calendar" with its
// method, UTF-8, quoted-printable only when a line needs it.
std::unique_ptr<TmsMessage> TPimController::CalendarMessage(TtwVCalendar& calendar, const QString& method,
                                                            const QString& subject) const
{
    auto message = std::make_unique<TmsMessage>();
    const QByteArray text = calendar.SaveToText();
    // The body holds lines without their ends, so the text is split at the line feeds and the
    // carriage returns are removed. A text that ends in a line feed gives an empty last piece,
    // which is dropped below.
    for (const QByteArray& line : text.split('\n'))
        message->Body << QByteArray(line).replace('\r', QByteArray());
    if (!message->Body.isEmpty() && message->Body.last().isEmpty())
        message->Body.removeLast();
    message->SetRealCharSet(QStringLiteral("UTF-8"));
    message->SetContentType(QStringLiteral("text/calendar"));
    // SendMessageFinished looks for "calendar" in the body's content type; without it the end of
    // the send would be ignored and the item not marked.
    message->SetBodyContentType(QStringLiteral("text/calendar"));
    message->Headers << "Content-Type: text/calendar; method=" + method.toUtf8() + "; charset=UTF-8";
    // A single byte of 128 or above anywhere in the text chooses quoted-printable for the whole
    // message.
    message->Headers << "Content-Transfer-Encoding: " + QByteArray(HasNonAscii(text) ? "quoted-printable" : "7bit");
    // A subject taken from outside text is one line.
    QString oneLine = subject;
    // Each break or null character becomes a blank, as a line break left in the subject could
    // start another header line in the mail.
    for (QChar& c : oneLine)
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            c = u' ';
    // The cut counts a reply's prefix as well: "Accepted: " leaves 245 characters for the item's
    // own subject.
    message->Subject = oneLine.left(kMaxSubject);
    // OwnAddress must be set before this method is called if the reply is to leave through the
    // invited account. Without any account the message gets neither a sender nor the account
    // header.
    if (const TtwAccount* account = FMain ? SendingAccount(*FMain, calendar.OwnAddress) : nullptr) {
        message->Sender = TmsMailAddress(account->Email, account->FullName);
        message->Headers << "X-Account: " + account->Name.toUtf8();
    }
    return message;
}

bool TPimController::SendNow(const TmsMessage& message)
{
    // A calendar without attendees, or a reply without an organiser, ends here: false, and nothing
    // is sent.
    if (message.Recipients.Count() == 0 || !Roads.SendMessage)
        return false;
    // The callback can run after the caller's message is gone, as MailInvitation frees its own on
    // return, so it shares a copy. It also holds this, so the controller must outlive a running
    // send.
    auto copy = std::make_shared<TmsMessage>();
    copy->Assign(message);
    return Roads.SendMessage(message, [this, copy](bool sent) { SendMessageFinished(*copy, sent); });
}

void TPimController::SendInvitation(TvdCustomEvent* item)
{
    if (!item)
        return;
    TtwVCalendar calendar(FMain ? FMain->Settings.Calendar.ExportUTC : true);
    calendar.Method = QStringLiteral("REQUEST");
    calendar.RsvpRequested = true;
    calendar.AddEvent(*item);
    // The result is dropped: an item without attendees is not sent, and the user is not told here.
    MailInvitation(&calendar);
}

bool TPimController::MailInvitation(TtwVCalendar* calendar)
{
    if (!calendar)
        return false;
    std::unique_ptr<TmsMessage> message =
        CalendarMessage(*calendar, QStringLiteral("REQUEST"), calendar->GetProperty(QStringLiteral("SUMMARY")));
    QStringList attendees;
    calendar->GetPropertyValues(QStringLiteral("ATTENDEE"), attendees);
    // Each attendee becomes a recipient by address alone, with an empty display name.
    for (const QString& attendee : attendees)
        message->Recipients.AddAddress(MailtoAddress(attendee).trimmed(), QString());
    return SendNow(*message);
}

bool TPimController::MailInvitationReply(TtwVCalendar* calendar, const QString& prefix)
{
    if (!calendar)
        return false;
    std::unique_ptr<TmsMessage> message =
        CalendarMessage(*calendar, QStringLiteral("REPLY"), prefix + calendar->GetProperty(QStringLiteral("SUMMARY")));
    // A reply goes to the organiser alone. If the calendar names none, the message has no
    // recipient and SendNow returns false.
    const QString organizer = calendar->GetProperty(QStringLiteral("ORGANIZER"));
    if (!organizer.trimmed().isEmpty())
        message->Recipients.AddAddress(MailtoAddress(organizer).trimmed(), QString());
    return SendNow(*message);
}

void TPimController::ReplyToInvitation(TvdCustomEvent* item, const QString& ownAddress, const char* status,
                                       const QString& prefix)
{
    // Null comes from a UID that no calendar holds; then no reply is sent.
    if (!item)
        return;
    TtwVCalendar calendar(FMain ? FMain->Settings.Calendar.ExportUTC : true);
    // CalendarMessage picks the sending account by this address, so it has to be set before the
    // mailing.
    calendar.OwnAddress = ownAddress;
    calendar.AddEvent(*item);
    calendar.Method = QStringLiteral("REPLY");
    // Must follow AddEvent, so that attendees taken from the item go too. The reply then names one
    // attendee, the one who answers, with the answer in PARTSTAT.
    calendar.DeleteProperty(QStringLiteral("ATTENDEE"));
    calendar.SetProperty(QStringLiteral("ATTENDEE"), QStringLiteral("MAILTO:") + ownAddress,
                         QStringLiteral("PARTSTAT=") + QLatin1String(status));
    MailInvitationReply(&calendar, prefix);
}

void TPimController::AcceptInvitation(TvdCustomEvent* item, const QString& ownAddress)
{
    ReplyToInvitation(item, ownAddress, "ACCEPTED", QStringLiteral("Accepted: "));
}

void TPimController::TentativeInvitation(TvdCustomEvent* item, const QString& ownAddress)
{
    ReplyToInvitation(item, ownAddress, "TENTATIVE", QStringLiteral("Tentative: "));
}

// Unlike the other two answers this one changes the caller's calendar itself, and the item need
// not be stored anywhere.
void TPimController::DeclineInvitation(TtwVCalendar* calendar, const QString& ownAddress)
{
    if (!calendar)
        return;
    calendar->OwnAddress = ownAddress;
    calendar->Method = QStringLiteral("REPLY");
    calendar->DeleteProperty(QStringLiteral("ATTENDEE"));
    calendar->SetProperty(QStringLiteral("ATTENDEE"), QStringLiteral("MAILTO:") + ownAddress,
                          QStringLiteral("PARTSTAT=DECLINED"));
    MailInvitationReply(calendar, QStringLiteral("Declined: "));
}

// Searches the calendars from 0 upwards, in each the appointments, then the series' masters, then
// the tasks; the first match wins and case is ignored. Item is null when nothing matches. Series
// is set only for a master, and callers use that to tell a series from a single item.
TPimController::TFoundItem TPimController::FindByUID(const QString& id) const
{
    const auto same = [&id](const TvdCustomEvent* item) { return item && item->EventID().compare(id, Qt::CaseInsensitive) == 0; };
    const int count = FCalendar.Resources.Count();
    for (int i = 0; i < count; ++i) {
        if (const TvdAppointments* items = FCalendar.AppointmentsOf(i)) {
            for (int n = 0; n < items->Count(); ++n)
                if (same(items->GetItem(n)))
                    return {items->GetItem(n), i, nullptr};
            // A series answers by its master: its dates have ids of their own.
            if (auto* rules = dynamic_cast<TvdRecurrences*>(items->Recurrences()))
                for (int n = 0; n < rules->Count(); ++n)
                    if (same(rules->GetItem(n)->MasterItem()))
                        return {rules->GetItem(n)->MasterItem(), i, rules->GetItem(n)};
        }
        if (const TvdTasks* tasks = FCalendar.TasksOf(i))
            for (int n = 0; n < tasks->Count(); ++n)
                if (same(tasks->GetItem(n)))
                    return {tasks->GetItem(n), i, nullptr};
    }
    return {};
}

TvdCustomEvent* TPimController::GetEventByUID(const QString& id) const
{
    return FindByUID(id).Item;
}

// A series opens at its first date.
void TPimController::OpenEventByUID(const QString& id)
{
    const TFoundItem found = FindByUID(id);
    // value(0) gives null for a series without dates, and then nothing is opened.
    TvdCustomEvent* item = found.Series ? found.Series->OccurrenceList().value(0) : found.Item;
    if (item)
        item->Edit();
}

// A name in angle brackets stands for the main calendar (index 0).
QStringList TPimController::ActiveCalendars() const
{
    QStringList names{QCoreApplication::translate("Sorla", "<Main Calendar>")};
    // Starts at 1 because the bracketed name above already stands for calendar 0.
    // ImportVCalendarItem relies on the "<" to send that choice to the main calendar.
    for (int i = 1; i < FCalendar.CalendarUsers.Count(); ++i)
        names << FCalendar.CalendarUsers.At(i)->Name;
    return names;
}

TvdCustomEvent* TPimController::ImportCalendarText(const QStringList& lines, bool update, const QString& calendarName,
                                                   const QString& sender)
{
    TtwVCalendar calendar(FMain ? FMain->Settings.Calendar.ExportUTC : true);
    const QByteArrayList bytes = ToLines(lines);
    calendar.LoadFromStrings(&bytes, QString());
    return ImportVCalendarItem(calendar, update, calendarName, sender);
}

// A text without an item adds nothing; a known UID is changed only with
// update, and only by its organizer when the text came in a message.
TvdCustomEvent* TPimController::ImportVCalendarItem(TtwVCalendar& calendar, bool update, const QString& calendarName,
                                                    const QString& sender)
{
    if (calendar.ItemIndex < 0)
        return nullptr;
    if (!calendar.HasStart()) {
        Report(NoStartReport(calendar.GetProperty(QStringLiteral("SUMMARY"))));
        return nullptr;
    }
    int target = 0;
    // An empty name, one with "<" and one that no calendar bears all leave the target at 0.
    if (!calendarName.isEmpty() && !calendarName.contains(u'<')) {
        for (int i = 1; i < FCalendar.CalendarUsers.Count(); ++i)
            if (FCalendar.CalendarUsers.At(i)->Name.compare(calendarName, Qt::CaseInsensitive) == 0) {
                target = i;
                break;
            }
    }
    const QString uid = calendar.UID.trimmed();
    // An empty UID is not looked up, as it would match an item whose own id is empty.
    const TFoundItem found = uid.isEmpty() ? TFoundItem() : FindByUID(uid);
    const bool series = !calendar.IsTask && IsSeries(calendar);
    // A single item is never read into a series' master.
    TvdCustomEvent* known = found.Series && !series ? nullptr : found.Item;
    if (known) {
        if (!update)
            return nullptr;
        // An empty sender means the text did not come in a message, as with the file import, and
        // skips this check. Otherwise the addresses alone are compared, not display names.
        if (!sender.isEmpty() && BareAddress(sender) != BareAddress(known->EventOwner())) {
            Report(QStringLiteral("The calendar item \"%1\" was not changed: %2 does not organise it")
                       .arg(known->Subject(), BareAddress(sender)));
            return nullptr;
        }
    }
    // A known item stays where it is: found in calendar 2, it is replaced there even if the caller
    // named another calendar.
    if (series)
        return ImportSeries(calendar, known ? found.Calendar : target, sender);
    if (known) {
        // Copied before ReadEvent, which may overwrite the owner; KeepOrganiser puts it back if
        // the text names none.
        const QString organiser = known->EventOwner();
        calendar.ReadEvent(*known);
        KeepOrganiser(*known, organiser);
        FCalendar.SaveRecord(*known);
        return known;
    }
    TvdCustomEvent* item = nullptr;
    if (calendar.IsTask) {
        // The new item starts blank and is filled by ReadEvent below, so the values given here are
        // placeholders. A calendar without the wanted list leaves item null and nothing is added.
        if (TvdTasks* tasks = FCalendar.TasksOf(target))
            item = tasks->AddTask(QString(), QString(), 0, 0, false);
    } else if (TvdAppointments* appointments = FCalendar.AppointmentsOf(target)) {
        item = appointments->AddAppointment(QString(), QString(), false, false, -1, false, false, false, QString(),
                                            QString(), 0, 0);
    }
    if (!item)
        return nullptr;
    calendar.ReadEvent(*item);
    // The sender becomes the organiser of a new item that names none, so a later update from the
    // same address passes the check above.
    KeepOrganiser(*item, sender.trimmed());
    FCalendar.SaveRecord(*item);
    return item;
}

// A series is read as the file import reads it (its rule, exception dates and
// changed dates), replacing the calendar's series or item of its UID.
TvdCustomEvent* TPimController::ImportSeries(TtwVCalendar& calendar, int target, const QString& sender)
{
    const QString uid = calendar.UID.trimmed();
    TICalSeriesImport series(FCalendar, target);
    series.Scan(calendar);
    // Nothing stored gives 0, and then the lookup below is skipped and null returned. The remarks
    // are reported in either case.
    const int stored = series.Store(calendar);
    for (const QString& line : std::as_const(series.Report))
        Report(line);
    // Looked up afresh after Store, because storing replaces the earlier series or item of this
    // UID.
    const TFoundItem found = stored > 0 && !uid.isEmpty() ? FindByUID(uid) : TFoundItem();
    // The rest is needed only when the stored item has no organiser and a sender is known to take
    // that place.
    if (!found.Item || !found.Item->EventOwner().trimmed().isEmpty() || sender.trimmed().isEmpty())
        return found.Item;
    KeepOrganiser(*found.Item, sender.trimmed());
    if (found.Series) {
        // The master has just changed, so the dates of the load window are generated again from it
        // before the series is saved.
        found.Series->GenerateSeries(nullptr, 2, FCalendar.LoadWindowStart, FCalendar.LoadHorizon, true);
        FCalendar.SaveSeries(*found.Series, target);
    } else {
        FCalendar.SaveRecord(*found.Item);
    }
    return found.Item;
}

// The end of a send: the item of a sent invitation is not mailed again.
void TPimController::SendMessageFinished(const TmsMessage& message, bool sent)
{
    if (!sent || !message.BodyContentType.contains(QLatin1String("calendar"), Qt::CaseInsensitive))
        return;
    TtwVCalendar calendar;
    // The UID is read back from the body that was sent, so the item need not be kept while the
    // send runs.
    calendar.LoadFromStrings(&message.Body, QString());
    // Only the appointments and tasks of the main calendar are searched.
    TvdAppointments* main = FCalendar.AppointmentsOf(0);
    TvdTasks* tasks = FCalendar.TasksOf(0);
    // Marks and saves the item if its UID matches; true ends the search at the first hit.
    const auto mark = [&](TvdCustomEvent* item) {
        if (item && item->EventID().compare(calendar.UID, Qt::CaseInsensitive) == 0) {
            item->SetEventCode(QStringLiteral("invited"));
            FCalendar.SaveRecord(*item);
            return true;
        }
        return false;
    };
    for (int i = 0; main && i < main->Count(); ++i)
        if (mark(main->GetItem(i)))
            return;
    for (int i = 0; tasks && i < tasks->Count(); ++i)
        if (mark(tasks->GetItem(i)))
            return;
}

// --- The command targets' entries ---

bool TPimController::ImportCalendarText(const QStringList& lines, bool update, const QString& calendarName,
                                        const QString& sender, const QString& ownAddress, QString* eventCode)
{
    TtwVCalendar calendar(FMain ? FMain->Settings.Calendar.ExportUTC : true);
    const QByteArrayList bytes = ToLines(lines);
    calendar.LoadFromStrings(&bytes, ownAddress);
    const QString uid = calendar.UID.trimmed();
    // ImportVCalendarItem would turn a known UID away without a word when update is false, so the
    // user is told here first.
    if (!update && !uid.isEmpty() && GetEventByUID(uid)) {
        UiPrompts().ShowMessage(QStringLiteral("This invitation is already in your calendar."),
                                TMessageKind::Information);
        return false;
    }
    TvdCustomEvent* item = ImportVCalendarItem(calendar, update, calendarName, sender);
    // Written only when an item was stored or changed; on failure the caller's value stays as it
    // was.
    if (item && eventCode)
        *eventCode = item->EventCode();
    return item != nullptr;
}

bool TPimController::InvitationAsksReply(const QStringList& lines, const QString& address)
{
    TtwVCalendar calendar;
    const QByteArrayList bytes = ToLines(lines);
    calendar.LoadFromStrings(&bytes, address);
    // The text is only parsed; nothing is stored or sent.
    return calendar.RsvpRequested;
}

void TPimController::AcceptInvitation(const QStringList& lines, const QString& address)
{
    TtwVCalendar calendar;
    const QByteArrayList bytes = ToLines(lines);
    calendar.LoadFromStrings(&bytes, address);
    // The text supplies just the UID: the reply is built from the stored item, so the invitation
    // must have been imported first.
    AcceptInvitation(GetEventByUID(calendar.UID.trimmed()), address);
}

void TPimController::TentativeInvitation(const QStringList& lines, const QString& address)
{
    TtwVCalendar calendar;
    const QByteArrayList bytes = ToLines(lines);
    calendar.LoadFromStrings(&bytes, address);
    TentativeInvitation(GetEventByUID(calendar.UID.trimmed()), address);
}

void TPimController::DeclineInvitation(const QStringList& lines, const QString& address)
{
    // The time setting matters here, unlike in the two methods above, because this very calendar
    // is mailed back.
    TtwVCalendar calendar(FMain ? FMain->Settings.Calendar.ExportUTC : true);
    const QByteArrayList bytes = ToLines(lines);
    calendar.LoadFromStrings(&bytes, address);
    DeclineInvitation(&calendar, address);
}
