// One rule's actions on one message.
#include "automation/CFilterEngine.h"

#include "automation/CJunkScore.h"
#include "automation/IFilterHost.h"
#include "shell/IScriptAddressBooks.h"
#include "foundation/CHtmlText.h"
#include "foundation/FTavoCommon.h"
#include "foundation/CVariableSources.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CMessageFields.h"
#include "mail/model/CMessageTemplates.h"
#include "mail/model/CStatusHeaders.h"
#include "mail/model/CmsAttachments.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMailDate.h"
#include "mail/model/CmsMessage.h"
#include "shell/ICalendarCommands.h"
#include "shell/ICommandTargets.h"
#include "shell/IMailStore.h"
#include "shell/IPimServices.h"

#include <QBuffer>

namespace {

const QString kStatus = QStringLiteral("Status");

// The sender as the address-book actions add it.
QString SenderEntry(const TmsMessage& message)
{
    // The address stands in angle brackets; a name, if there is one, goes before it in double
    // quotes.
    const QString address = u'<' + message.Sender.Address + u'>';
    return message.Sender.Name.isEmpty() ? address : u'"' + message.Sender.Name + QStringLiteral("\" ") + address;
}

// "book/group" or a group name alone.
void SplitGroup(const QString& argument, QString& book, QString& group)
{
    // Only the first slash divides: "Work/Team/A" gives book "Work" and group "Team/A". Without a
    // slash the book is empty and the whole argument is the group.
    const qsizetype slash = argument.indexOf(u'/');
    book = slash < 0 ? QString() : argument.left(slash);
    group = slash < 0 ? argument : argument.mid(slash + 1);
}

void SetRecipients(TmsMessage& message, const QString& addresses)
{
    // Both the lists and their header lines are emptied, since a forward made with Assign starts
    // with the recipients of the original.
    message.Recipients.Clear();
    message.CC.Clear();
    message.BCC.Clear();
    for (const QString& name : {QStringLiteral("To"), QStringLiteral("Cc"), QStringLiteral("Bcc")})
        DeleteAllHeaderFields(message.Headers, name);
    QStringList entries;
    ResolveNickNames(addresses, entries, false);
    for (const QString& entry : entries) {
        if (entry.trimmed().isEmpty())
            continue;
        TmsMailAddress address;
        ParseMailAddress(entry, address);
        // Entries that yield no address with an "@", such as an unresolved nickname, are dropped.
        // The message may end up without recipients, which Forward checks before it stores
        // anything.
        if (address.Address.contains(u'@'))
            message.Recipients.AddAddress(address.Address, address.Name);
    }
}

void SetSenderFromAccount(TmsMessage& message, const TtwAccount* account)
{
    // AccountOfMessage may find no account; the message then keeps the sender it has.
    if (!account)
        return;
    message.Sender.Name = account->FullName;
    message.Sender.Address = account->Email;
    // AccountOfMessage reads this header, so the account can be found again from the message
    // itself.
    ReplaceHeaderLine(message.Headers, QStringLiteral("X-Account"), account->Name);
    if (!account->ReplyTo.isEmpty())
        ReplaceHeaderLine(message.Headers, QStringLiteral("Reply-To"), account->ReplyTo);
}

void SetPriority(TmsMessage& message, const QString& argument)
{
    const QString level = argument.trimmed().toLower();
    // Any word other than "high" or "low", and an empty argument too, sets normal priority.
    message.Priority = level == QLatin1String("high") ? ptHigh : level == QLatin1String("low") ? ptLow : ptNormal;
}

void AddHeaderAction(TmsMessage& message, const QString& argument)
{
    const QString text = argument.trimmed();
    const qsizetype colon = text.indexOf(u':');
    // Refuses text without a colon, with nothing before it, or with a blank in the name. "X-Tag:
    // a:b" passes as field "X-Tag:" with value "a:b", because only the first colon divides.
    if (colon <= 0 || text.left(colon).contains(u' '))
        return;
    SetMessageField(&message, text.left(colon + 1), text.mid(colon + 1).trimmed());
}

void StripHtml(TmsMessage& message)
{
    QStringList lines;
    for (const QByteArray& line : message.Body)
        lines << QString::fromUtf8(line);
    // The conversion works on the list as a whole and the body is rebuilt from it, so the number
    // of lines may change. The body is read and written as UTF-8.
    HtmlToPlainLines(lines);
    message.Body.clear();
    for (const QString& line : lines)
        message.Body << line.toUtf8();
}

// Into the named calendar, the sender as organiser: a later message of the
// same organiser updates the item, another sender's does not.
void ImportCalendarParts(TmsMessage& message, const QString& calendarName)
{
    ICalendarCommands* calendar = CalendarCommands();
    if (!calendar)
        return;
    const QString organiser = FormatMailAddress(message.Sender.Name, message.Sender.Address);
    const auto import = [&](const QStringList& lines) {
        QString code;
        calendar->ImportCalendarText(lines, true, calendarName, organiser, QString(), &code);
    };
    // The message's own body and its attachments are checked separately, so one message can import
    // several calendar texts.
    if (message.ContentType().toLower() == QLatin1String("text/calendar")) {
        QStringList lines;
        for (const QByteArray& line : message.Body)
            lines << QString::fromUtf8(line);
        import(lines);
    }
    for (int i = 0; i < message.Attachments().Count(); ++i) {
        const TmsAttItem* part = message.Attachments().Items(i);
        if (part->ContentType.toLower() == QLatin1String("text/calendar"))
            import(QString::fromUtf8(part->Data).split(u'\n'));
    }
}

// A filter runs unattended: the sender is added without the contact editor.
void AddressBookAction(TFilterAction action, const QString& argument, const TmsMessage& message,
                       IScriptAddressBooks* books)
{
    ICommandTargets* targets = CommandTargets();
    // Without the command targets or a sender address there is nothing to add or remove, and the
    // action ends quietly.
    if (!targets || message.Sender.Address.isEmpty())
        return;
    QString book, group;
    SplitGroup(argument, book, group);
    switch (action) {
    case faAddToBook:
        // Each case looks its book or group up first, so a rule that names an unknown one has no
        // effect. The book actions take the whole argument as the name; the group actions use the
        // two parts from SplitGroup.
        if (books && targets->FindAddressBook(argument))
            books->AddAddress(argument, SenderEntry(message));
        break;
    case faRemoveFromBook:
        if (targets->FindAddressBook(argument))
            targets->RemoveAddressFromBook(argument, message.Sender.Address);
        break;
    case faAddToGroup:
        if (targets->FindAddressGroup(book, group))
            targets->AddAddressToGroup(book, group, SenderEntry(message));
        break;
    // RunAction passes four actions here, so this is faRemoveFromGroup.
    default:
        if (targets->FindAddressGroup(book, group))
            targets->RemoveAddressFromGroup(book, group, message.Sender.Address);
        break;
    }
}

} // namespace

// Kinds 0 to 3 become run modes 1 to 4; all other values, negative ones included, become 5.
int ScriptRunModeOf(int kind) { return kind >= 0 && kind <= 3 ? kind + 1 : 5; }

bool TFilterEngine::RunFilterActions(TmsMessage& message, TIndexItem* item, TtwFilter& rule, TtwMailbox* mailbox,
                                     TtwAccount* account, int runMode, int kind, bool& matched)
{
    // Cleared only where the conditions are evaluated and fail. The other early returns leave it
    // true, so it does not by itself tell that an action ran. The return value is separate: false
    // ends the list of rules.
    matched = true;
    const QString restriction = rule.AccountName.trimmed();
    // A rule tied to an account is skipped for other accounts and also when no account is known.
    // Names are compared without regard to case.
    if (!restriction.isEmpty() && (!account || account->Name.compare(restriction, Qt::CaseInsensitive) != 0))
        return true;
    // This kind runs its script without evaluating the rule's conditions, and the remaining rows
    // are not looked at.
    if (rule.ActionKinds[0] == faScriptOnly)
        return RunScript(rule.ActionArguments[0], message, mailbox, runMode, kind);
    // Such a rule stands for the whole junk-score list, which runs in its place, and its result
    // decides whether the outer list goes on. That happens only for incoming or prefetched mail of
    // an account with junk filters on; for other kinds the rule is passed over.
    if (rule.ActionKinds[0] == faJunk && rule.Enabled && account && account->Protocol != apRSS) {
        if ((kind == flkIncoming || kind == flkPrefetch) && account->JunkFilters)
            return RunFilterList(message, item, flkJunkScore, mailbox, account, -1);
        return true;
    }
    if (!FConditions.EvaluateConditions(rule, kind, message)) {
        matched = false;
        return true;
    }
    bool keepGoing = true;
    for (int row = 0; row < kFilterRows; ++row) {
        // Each flag links a row to the next, and the first cleared one ends the chain. With flags
        // true, false, true, rows 0 and 1 run and row 2 does not, whatever its own flag says.
        if (row > 0 && !rule.NextActionFlags[row - 1])
            break;
        // A row that clears keepGoing does not stop the rows linked after it; it only ends the
        // list of rules once this rule is done. An EFilterError from a failed move, however,
        // leaves the loop at once.
        RunAction(rule.ActionKinds[row], rule.ActionArguments[row], message, item, rule, mailbox, runMode, kind,
                  keepGoing);
    }
    return keepGoing;
}

void TFilterEngine::RunAction(TFilterAction action, const QString& argument, TmsMessage& message, TIndexItem* item,
                              const TtwFilter& rule, TtwMailbox* mailbox, int runMode, int kind, bool& keepGoing)
{
    const bool newMail = kind == flkIncoming;
    switch (action) {
    case faCopy:
        // A failed copy is only logged, since the original is still in place and the later rows
        // can go on.
        if (!Store(message, argument, newMail))
            FHost.Log(QStringLiteral("Could not store the message in ") + argument);
        break;
    case faMove:
        keepGoing = false;
        // The message is already where the rule wants it. Going on would store a second copy and
        // mark the original deleted.
        if (item && item->Mailbox && item->Mailbox->RelativePath().compare(argument, Qt::CaseInsensitive) == 0)
            break;
        // Must come before the two lines below. It throws when storing fails, so the original is
        // marked deleted only once the copy exists, and the copy is stored before the "D" is put
        // into Status.
        StoreOrFail(message, argument, newMail);
        ReplaceHeaderLine(message.Headers, kStatus, u'D' + GetHeaderField(message.Headers, kStatus));
        LeaveOriginal(item);
        break;
    case faMark:
        ReplaceHeaderLine(message.Headers, QStringLiteral("X-Mark"), argument);
        break;
    case faAccount:
        ReplaceHeaderLine(message.Headers, QStringLiteral("X-Account"), argument);
        break;
    case faScript:
        // The script has the message itself in hand and may mark it deleted; RunScript then
        // answers false.
        if (!RunScript(argument, message, mailbox, runMode, kind))
            keepGoing = false;
        break;
    case faDelete:
        SetDeleteFlag(&message);
        keepGoing = false;
        break;
    case faForward:
    case faForwardAtt:
        Forward(message, argument, action == faForwardAtt);
        break;
    case faReply:
        Reply(message, argument);
        break;
    case faDialog:
        FHost.ShowDialogText(argument, message);
        break;
    case faSound:
        FHost.PlaySound(argument);
        break;
    case faPrint:
        FHost.PrintMessage(message);
        break;
    case faDownload:
        SetDownloadFlag(&message);
        break;
    case faLeave:
        SetLeaveFlag(&message);
        break;
    case faPriority:
        SetPriority(message, argument);
        break;
    case faRunApp:
        FHost.Launch(argument);
        break;
    case faScore:
        // An argument worth no points adds neither score nor detail line. With argument "5" and
        // summary "offer" the detail reads "5 OFFER", followed by the rule's description in
        // brackets.
        if (const int points = ParseScoreText(argument)) {
            AddJunkPoints(message, points);
            AddHeaderLine(message.Headers, QStringLiteral("X-Tavo-Score-Detail"),
                          argument + u' ' + rule.GetSummary().toUpper() + QStringLiteral(" (")
                              + rule.GetDescription() + u')');
        }
        break;
    case faCharset:
        message.SetRealCharSet(argument);
        break;
    case faAddToBook:
    case faAddToGroup:
    case faRemoveFromBook:
    case faRemoveFromGroup:
        AddressBookAction(action, argument, message, FHost.AddressBooks());
        break;
    case faAddHeader:
        AddHeaderAction(message, argument);
        break;
    case faRemoveHeader:
        DeleteHeaderField(message.Headers, argument.trimmed());
        break;
    case faIncJunk:
        // Unlike faScore, this and the next action change the score without leaving a detail line.
        AddJunkPoints(message, ParseScoreText(argument));
        break;
    case faDecJunk:
        AddJunkPoints(message, -ParseScoreText(argument));
        break;
    case faStripHtml:
        StripHtml(message);
        break;
    case faSanitizeHtml:
        SanitizeHtml(message.Body, true, true);
        break;
    case faStop:
        keepGoing = false;
        break;
    case faAddAppt:
        ImportCalendarParts(message, argument);
        break;
    // RunFilterActions deals with these two when they stand in the first row. In a later row, or
    // in a junk rule that was not taken over by the junk-score list, they do nothing.
    case faScriptOnly:
    case faJunk:
        break;
    }
}

void TFilterEngine::AddJunkPoints(TmsMessage& message, int points)
{
    // Zero points must not write a score into a message that has none. Points may be negative: a
    // score of 3 with -5 is set to -2.
    if (points != 0)
        SetJunkScore(message, JunkScoreOf(message) + points);
}

// A missing script, one refused while another runs and one that ends in an
// error leave the message as it was filed; only a "d" in Status ends the list.
bool TFilterEngine::RunScript(const QString& scriptName, TmsMessage& message, TtwMailbox* mailbox, int runMode,
                              int kind)
{
    IScripts* scripts = FHost.Scripts();
    if (scripts) {
        const QString path = mailbox ? mailbox->GetPath(false) : QString();
        // A run mode of -1 means that the caller set none, so it is derived from the kind of
        // filter list.
        scripts->RunOnMessage(scriptName, &message, path, runMode != -1 ? runMode : ScriptRunModeOf(kind));
    }
    // Status is tested even when no script could run. A message that already carries a "D", for
    // instance from a move in an earlier row, gives false as well.
    return !GetHeaderField(message.Headers, kStatus).contains(u'd', Qt::CaseInsensitive);
}

bool TFilterEngine::Store(TmsMessage& message, const QString& path, bool isNewMail)
{
    IMailStore* store = FHost.MailStore();
    // A missing store and a blank path count as failure, which the callers log or turn into an
    // exception.
    return store && !path.trimmed().isEmpty() && AddMessageToMailbox(store->LocalTree(), message, path, true, isNewMail);
}

// A move leaves no live original: the entry of a message already filed (or
// being filed, as on arrival, before its mailbox took it) is marked deleted.
void TFilterEngine::LeaveOriginal(TIndexItem* item)
{
    if (!item || item->Deleted)
        return;
    auto* mailbox = dynamic_cast<TtwMailbox*>(item->Mailbox);
    // An entry its mailbox already holds is deleted through the mailbox. An entry not yet in the
    // list, or whose mailbox is of another class, just gets the flag.
    if (mailbox && mailbox->Items.contains(item))
        mailbox->DeleteMessage(item);
    else
        item->Deleted = true;
}

void TFilterEngine::StoreOrFail(TmsMessage& message, const QString& path, bool isNewMail)
{
    // The exception keeps a move from reaching the steps that mark the original deleted.
    if (!Store(message, path, isNewMail))
        throw EFilterError(QStringLiteral("Could not store the message in ") + path);
}

TtwAccount* TFilterEngine::AccountOfMessage(TmsMessage& message) const
{
    const QString name = GetHeaderField(message.Headers, QStringLiteral("X-Account")).trimmed();
    // An X-Account name that matches no account falls back to the default account, just as a
    // missing header does. The result may still be null.
    TtwAccount* account = Context.Accounts && !name.isEmpty() ? Context.Accounts->FindAccount(name) : nullptr;
    return account ? account : Context.DefaultAccount ? Context.DefaultAccount() : nullptr;
}

void TFilterEngine::Forward(TmsMessage& message, const QString& addresses, bool attached)
{
    TmsMessage forward;
    // Attached, the original travels whole as "message.eml" inside a new message with its own
    // subject, date and sender. Otherwise the forward is a copy of the original that keeps its
    // sender, and only the recipients are replaced.
    if (attached) {
        QBuffer saved;
        saved.open(QIODevice::WriteOnly);
        message.SaveToStream(saved);
        auto* part = new TmsAttItem;
        part->Data = saved.data();
        part->SetFileName(QStringLiteral("message.eml"));
        forward.Attachments().Add(part);
        forward.Subject = QStringLiteral("Forwarded message");
        SetHeaderField(forward.Headers, QStringLiteral("Date"), FormatMailDate(QString(), DateTimeUtil::Now()));
        SetSenderFromAccount(forward, AccountOfMessage(message));
    } else {
        forward.Assign(message);
    }
    SetRecipients(forward, addresses);
    // Without a usable recipient nothing is stored and nothing is logged. The forward is placed in
    // "Out" and is not treated as new mail.
    if (forward.Recipients.Count() > 0 && !Store(forward, QStringLiteral("Out"), false))
        FHost.Log(QStringLiteral("Could not store the message in Out"));
}

void TFilterEngine::Reply(TmsMessage& message, const QString& templateName)
{
    TmsMessage reply;
    // The sender comes from the account the original belongs to, not from the rule.
    SetSenderFromAccount(reply, AccountOfMessage(message));
    if (!message.Sender.Address.isEmpty())
        reply.Recipients.AddAddress(message.Sender.Address, message.Sender.Name);
    // Without the template the reply goes with its headers alone.
    ApplyMessageTemplate(reply, message, templateName, VariableSources());
    if (!Store(reply, QStringLiteral("Out"), false))
        FHost.Log(QStringLiteral("Could not store the message in Out"));
}
