/*
 * Carries an account's settings into editable fields and back, and keeps dependent fields in step
 * while they are edited. LoadFromAccount fills Fields, the handlers for type, server and
 * encryption then adjust ports and the outgoing side, and SaveToAccount writes the result. CheckOk
 * judges the same server text that saving would store, but SaveToAccount does not call it, so the
 * caller has to ask first. A port counts just while its switch is on; otherwise it reads as 0 and
 * the server is stored without a chosen port.
 */
#include "mail/ui/CAccountEditor.h"

#include "foundation/CHostPort.h"

#include "foundation/CCommaText.h"
#include "foundation/FTavoCommon.h"

#include <algorithm>
#include <optional>

namespace {

// True for the mail protocols. This compares enum positions, so a new mail protocol has to be
// placed before apNNTP.
bool Below3(TAccountProtocol p) { return int(p) < int(apNNTP); }

// A number field: its default when it holds no number, kept within its range.
int NumberField(const QString& text, int fallback, int low, int high)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // The fallback and the range are separate: with 50, 1 and 999999, "abc" gives 50, but "0" is a
    // number and gives 1. A number too large for int fails to parse and also gives the fallback.
    return ok ? std::clamp(value, low, high) : fallback;
}

// 0 stands for no explicit port: the switch is off, or the text is no number from 1 to 65535.
// "70000" therefore counts as no port.
int PortField(bool on, const QString& text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    return on && ok && port > 0 && port <= 65535 ? port : 0;
}

// No server keeps no port.
QString ServerText(const QString& host, int port)
{
    return host.trimmed().isEmpty() ? QString() : JoinHostPort(host, quint16(port));
}

// 0 means the protocol has no secure port of its own, which SetIncomingPort tests before using the
// answer.
int SecureIncomingPort(TAccountProtocol p)
{
    switch (p) {
    case apPOP3:
    case apAPOP: return 995;
    case apIMAP4: return 993;
    case apNNTP: return 563;
    default: return 0;
    }
}

int PlainIncomingPort(TAccountProtocol p)
{
    return p == apIMAP4 ? 143 : p == apNNTP ? 119 : 110;
}

// The entry equal to the stored text, else the list's first.
QString EntryOf(const QStringList& entries, const QString& stored)
{
    // A stored name that is no longer in the list becomes the first entry, and saving then writes
    // that entry. With an empty list there is nothing to choose from, so the stored text is kept.
    return entries.contains(stored) || entries.isEmpty() ? stored : entries.first();
}

// A list kept as comma text: the stored text stays as it was while the list
// still reads the same, so a value written in another form is not rewritten.
QString ListText(const QStringList& list, const QString& stored)
{
    return CommaTextToList(stored) == list ? stored : ListToIniCommaText(list);
}

} // namespace

const QStringList& TAccountEditor::ProtocolNames()
{
    // The order must match the TAccountProtocol values, because Caption uses the protocol as an
    // index.
    static const QStringList names{QStringLiteral("POP"), QStringLiteral("APOP"), QStringLiteral("IMAP"),
                                   QStringLiteral("Newsgroups"), QStringLiteral("RSS")};
    return names;
}

TAccountEditor::TAccountEditor(TAccountEditorLists lists)
    : FLists(std::move(lists))
{
}

QStringList TAccountEditor::SignatureEntries() const
{
    // This entry comes first so that EntryOf falls back to it when the stored signature is not in
    // the list.
    return QStringList{NoSignature()} + FLists.Signatures;
}

QStringList TAccountEditor::TemplateEntries() const
{
    return QStringList{DefaultTemplate()} + FLists.Templates;
}

void TAccountEditor::LoadFromAccount(const TtwAccount& a)
{
    TAccountFields& f = Fields;
    f.Protocol = a.Protocol;
    f.IsIncoming = a.IsIncoming;
    const THostPort in = SplitHostPort(a.POPServer);
    const THostPort out = SplitHostPort(a.SMTP);
    f.InServer = in.Host;
    f.OutServer = out.Host;
    f.User = a.POPUser;
    f.Pass = a.POPPass;
    // SSLIn holds three states in one number: 0 is off, 1 is SSL and 2 is STARTTLS. A stored 2
    // sets both flags, and SaveToAccount combines them again.
    f.InSSL = a.SSLIn != 0;
    f.InStartTls = a.SSLIn == 2;
    f.CheckMail = a.CheckMail;
    f.FullName = a.FullName;
    f.Email = a.Email;
    f.TrustedCert = a.TrustedCertSHA256;
    f.Subscribed = CommaTextToList(a.Newsgroup);
    f.SkipBig = a.SkipBig;
    f.SkipBigSize = QString::number(a.SkipBigSize);
    f.LeaveUntilDays = a.LeaveUntilDaysEnabled;
    f.LeaveDays = QString::number(a.LeaveMailDays);
    f.LeaveUntilTrashed = a.LeaveUntilTrashedEnabled;
    f.CheckMailTimed = a.CheckMailTimed;
    f.Interval = QString::number(a.CheckMailInterval);
    f.TimedType = std::clamp(a.CheckMailTimedType, 0, 2);
    f.JunkFilters = a.JunkFilters;
    f.SyncAmount = QString::number(a.SyncAmount);
    f.FetchAhead = a.FetchAhead;
    f.SyncAuto = a.SyncAuto;
    f.ReplyTo = a.ReplyTo;
    f.Sig = EntryOf(SignatureEntries(), a.Sig);
    f.Tag = a.Tag;
    f.URL = a.URL;
    f.OutAuth = a.SMTPAuthType != 0;
    // The stored type is 0 for no login or the list position plus one, so a stored 3 selects
    // position 2. With no login stored, position 1 is preselected for when the user turns it on.
    f.OutAuthType = a.SMTPAuthType > 0 ? std::clamp(a.SMTPAuthType - 1, 0, 2) : 1;
    f.OutUser = a.SMTPUser;
    f.OutPass = a.SMTPPass;
    f.OutSSL = a.SSLOut;
    f.OutTLS = a.TLSOut;
    f.IMAPMailbox = a.IMAPMailbox;
    f.IMAPRoot = a.IMAPRoot;
    // Stored from 1, shown from 0. A stored 0 is clamped to the first position and is therefore
    // saved as 1.
    f.IMAPAuthType = std::clamp(a.IMAPAuth - 1, 0, 3);
    f.Sound = a.Sound;
    f.MsgAlert = a.MsgAlert;
    f.Console = a.Console;
    f.TavoConsoleAlert = a.TavoConsoleAlert;
    f.LEDAlert = a.LEDAlert;
    f.Mailbox = EntryOf(FLists.Folders, a.Mailbox);
    f.SentMailbox = EntryOf(FLists.Folders, a.SentMailbox);
    f.DraftMailbox = EntryOf(FLists.Folders, a.DraftMailbox);
    f.TrashMailbox = EntryOf(FLists.Folders, a.TrashMailbox);
    f.JunkMailbox = EntryOf(FLists.Folders, a.JunkMailbox);
    // The position must be above 0: -1 is an unknown template and 0 is the default entry itself.
    // Both show the default, which SaveToAccount stores as an empty name.
    for (auto [field, stored] : {std::pair{&f.TemplateN, &a.TemplateN}, std::pair{&f.TemplateR, &a.TemplateR},
                                 std::pair{&f.TemplateF, &a.TemplateF}, std::pair{&f.TemplateB, &a.TemplateB}})
        *field = TemplateEntries().indexOf(*stored) > 0 ? *stored : DefaultTemplate();
    f.IncludeFilter = a.IncludeFilter;
    f.IncludeList = CommaTextToList(a.IncludeDownload);
    f.ExcludeFilter = a.ExcludeFilter;
    f.ExcludeList = CommaTextToList(a.ExcludeDownload);
    f.EncryptIn = a.EncryptIn;
    f.EncryptOut = a.EncryptOut;
    // Both fields start out equal, so a password nobody touches passes the comparison in
    // SaveToAccount.
    f.EncryptPass = f.EncryptConfirm = FOldEncryptPass = a.EncryptPass;
    // Both switches go off first, so that the setters below do not take a port from an earlier
    // load for a current one. The stored ports then turn them on again where they are above 0.
    f.InPortOn = f.OutPortOn = false;
    f.InPort = QString::number(PlainIncomingPort(f.Protocol));
    f.OutPort = QStringLiteral("25");
    SetIncomingPort(in.Port);
    SetOutgoingPort(out.Port);
    // A different outgoing server of a stored account is not overwritten by
    // the first edit of the incoming one.
    FFollow = f.OutServer.trimmed().isEmpty() || f.OutServer.trimmed() == f.InServer.trimmed();
    // Runs after the stored port is in place, since it recomputes that port. A POP account with
    // SSL and no port gets 995, and a stored 995 without SSL goes back to 110 with the switch off,
    // while a port such as 8110 stays.
    EditInTypeChange();
    // Must come after EditInTypeChange, which may turn LeaveMail on for IMAP and would overwrite
    // the stored choice.
    f.LeaveMail = a.LeaveMail;
}

// The fields are written even when the two passwords differ; in that case the account keeps its
// old password and the warning is set, if the caller passed one.
void TAccountEditor::SaveToAccount(TtwAccount& a, QString* warning) const
{
    const TAccountFields& f = Fields;
    a.Protocol = f.Protocol;
    a.IsIncoming = f.IsIncoming;
    a.POPServer = IncomingServer();
    a.SMTP = OutgoingServer();
    a.IsOutgoing = !f.OutServer.trimmed().isEmpty();
    a.POPUser = f.User;
    a.POPPass = f.Pass;
    // InStartTls has no effect while InSSL is off.
    a.SSLIn = f.InSSL ? (f.InStartTls ? 2 : 1) : 0;
    a.CheckMail = f.CheckMail;
    a.FullName = f.FullName;
    a.Email = f.Email;
    a.TrustedCertSHA256 = f.TrustedCert;
    // The old text is passed in as well, so it has to be read before this assignment replaces it.
    a.Newsgroup = ListText(f.Subscribed, a.Newsgroup);
    a.SkipBig = f.SkipBig;
    a.SkipBigSize = NumberField(f.SkipBigSize, 50, 1, 999999);
    a.LeaveMail = f.LeaveMail;
    a.LeaveUntilDaysEnabled = f.LeaveUntilDays;
    a.LeaveMailDays = NumberField(f.LeaveDays, 1, 1, 999999);
    a.LeaveUntilTrashedEnabled = f.LeaveUntilTrashed;
    a.CheckMailTimed = f.CheckMailTimed;
    a.CheckMailInterval = NumberField(f.Interval, 5, 1, 9999);
    a.CheckMailTimedType = f.TimedType;
    a.JunkFilters = f.JunkFilters;
    a.SyncAmount = NumberField(f.SyncAmount, 500, 1, 999999);
    a.FetchAhead = f.FetchAhead;
    a.SyncAuto = f.SyncAuto;
    a.ReplyTo = f.ReplyTo;
    a.Sig = f.Sig;
    a.Tag = f.Tag;
    a.URL = f.URL;
    a.SMTPAuthType = f.OutAuth ? f.OutAuthType + 1 : 0;
    a.SMTPUser = f.OutUser;
    a.SMTPPass = f.OutPass;
    a.SSLOut = f.OutSSL;
    a.TLSOut = f.OutSSL && f.OutTLS;
    a.IMAPMailbox = f.IMAPMailbox;
    a.IMAPRoot = f.IMAPRoot;
    a.IMAPAuth = f.IMAPAuthType + 1;
    a.Sound = f.Sound;
    a.MsgAlert = f.MsgAlert;
    a.Console = f.Console;
    a.TavoConsoleAlert = f.TavoConsoleAlert;
    a.LEDAlert = f.LEDAlert;
    a.Mailbox = f.Mailbox;
    a.SentMailbox = f.SentMailbox;
    a.DraftMailbox = f.DraftMailbox;
    a.TrashMailbox = f.TrashMailbox;
    a.JunkMailbox = f.JunkMailbox;
    const auto templateName = [](const QString& entry) { return entry == DefaultTemplate() ? QString() : entry; };
    a.TemplateN = templateName(f.TemplateN);
    a.TemplateR = templateName(f.TemplateR);
    a.TemplateF = templateName(f.TemplateF);
    a.TemplateB = templateName(f.TemplateB);
    a.IncludeFilter = f.IncludeFilter;
    a.IncludeDownload = ListText(f.IncludeList, a.IncludeDownload);
    a.ExcludeFilter = f.ExcludeFilter;
    a.ExcludeDownload = ListText(f.ExcludeList, a.ExcludeDownload);
    a.EncryptIn = f.EncryptIn;
    a.EncryptOut = f.EncryptOut;
    // Two empty fields match as well, so clearing both removes the stored password. A longer
    // password is cut at kMaxEncryptPassword characters.
    if (f.EncryptPass == f.EncryptConfirm)
        a.EncryptPass = f.EncryptPass.left(kMaxEncryptPassword);
    else if (warning)
        *warning = QStringLiteral("Privacy passwords do not match, left unchanged!");
}

namespace {

// A server the fields would store that names no server: the text as it
// would be stored, for the error.
std::optional<QString> UnusableServer(const QString& host, const QString& stored)
{
    // An empty host is accepted here, since an account may go without that server.
    if (host.trimmed().isEmpty() || IsServerText(stored))
        return std::nullopt;
    return stored;
}

} // namespace

// The first problem found ends the check, in the order incoming server, outgoing server, Reply-To.
// The error pointer must be valid, while field may be null.
bool TAccountEditor::CheckOk(QString* error, TOkField* field) const
{
    const auto refuse = [&](TOkField which, const QString& text) {
        *error = text;
        if (field)
            *field = which;
        return false;
    };
    const TAccountLayout layout = LayoutOf(Fields.Protocol);
    const auto reason = [](const QString& label, const QString& text) {
        return QStringLiteral("%1 \"%2\" is not a server name with an optional port, such as mail.example.org or "
                              "mail.example.org:587.")
            .arg(label, text);
    };
    // The feed's address is a web address, read by the feed's own reader.
    if (Fields.Protocol != apRSS)
        if (const auto bad = UnusableServer(Fields.InServer, IncomingServer()))
            return refuse(TOkField::InServer, reason(QStringLiteral("Incoming Server:"), *bad));
    // A server whose panel is hidden is not checked, as the user could not see the field to
    // correct it.
    if (layout.OutgoingPanel)
        if (const auto bad = UnusableServer(Fields.OutServer, OutgoingServer()))
            return refuse(TOkField::OutServer, reason(QStringLiteral("Outgoing Server:"), *bad));
    const QString replyTo = Fields.ReplyTo.trimmed();
    // The test is for an @ anywhere in the text, and an empty field is fine.
    if (replyTo.isEmpty() || replyTo.contains(u'@'))
        return true;
    return refuse(TOkField::ReplyTo, QStringLiteral("Reply-To field has to contain a valid email address"));
}

TAccountLayout TAccountEditor::LayoutOf(TAccountProtocol p)
{
    const bool rss = p == apRSS;
    // Starts with every flag false, so a page the lines below leave out stays hidden.
    TAccountLayout l{};
    l.ImapPage = p == apIMAP4;
    l.NewsPage = p == apNNTP;
    l.VirtualPage = l.LeaveGroup = Below3(p);
    l.NotificationPage = l.FoldersPage = Below3(p) || rss;
    l.OutgoingPanel = l.UserPanel = Below3(p) || p == apNNTP;
    l.PersonalGroup = !rss;
    l.TemplatesPage = l.OutgoingPage = l.PrivacyPage = !rss;
    l.OutgoingFolder = l.OutgoingPage;
    l.SkipBig = Below3(p);
    l.ServerLabel = rss ? QStringLiteral("Feed URL:") : QStringLiteral("Incoming Server:");
    return l;
}

void TAccountEditor::EditInTypeChange()
{
    TAccountFields& f = Fields;
    // Once FLeaveTouched is set, changing the type no longer overrides the choice made for
    // LeaveMail.
    if (f.Protocol == apIMAP4 && !FLeaveTouched)
        f.LeaveMail = true;
    f.CheckMailEnabled = f.Protocol != apNNTP;
    if (!f.CheckMailEnabled)
        f.CheckMail = false;
    // -1 asks for the port to be worked out again from the protocol and the encryption, leaving a
    // port of the user's own alone.
    SetIncomingPort(-1);
}

void TAccountEditor::ChooseAccountType(int type)
{
    // The order of the choices offered, which is not that of the enum: APOP has no entry, so
    // position 1 is IMAP.
    static const TAccountProtocol kTypes[] = {apPOP3, apIMAP4, apNNTP, apRSS};
    Fields.Protocol = kTypes[std::clamp(type, 0, 3)];
    // On for POP and IMAP, off for news and feeds. It is set before EditInTypeChange, which may
    // still turn it off.
    Fields.CheckMail = type < 2;
    EditInTypeChange();
}

QString TAccountEditor::Caption(const QString& accountName) const
{
    // An IMAP account called Home reads "Home (IMAP)". A protocol outside the list leaves the
    // brackets empty.
    return accountName + QStringLiteral(" (") + ProtocolNames().value(int(Fields.Protocol)) + u')';
}

QString TAccountEditor::IncomingServer() const
{
    return ServerText(Fields.InServer, GetIncomingPort());
}

QString TAccountEditor::OutgoingServer() const
{
    return ServerText(Fields.OutServer, GetOutgoingPort());
}

int TAccountEditor::GetIncomingPort() const
{
    return PortField(Fields.InPortOn, Fields.InPort);
}

int TAccountEditor::GetOutgoingPort() const
{
    return PortField(Fields.OutPortOn, Fields.OutPort);
}

// A value above 0 is set and switched on, -1 recomputes, and 0 changes nothing. For IMAP, turning
// SSL on gives 993; turning it off counts 993 as the editor's own and returns to 143 with the
// switch off. A typed 1143 survives both.
void TAccountEditor::SetIncomingPort(int value)
{
    TAccountFields& f = Fields;
    int current = GetIncomingPort();
    // Ports the editor chose itself are recomputed.
    if (current == 995 || current == 993 || current == 563)
        current = 0;
    // STARTTLS is left out because it begins on the plain port and switches to encryption there.
    if (current == 0 && value == -1 && f.InSSL && !f.InStartTls && SecureIncomingPort(f.Protocol) > 0)
        value = SecureIncomingPort(f.Protocol);
    if (value > 0) {
        f.InPort = QString::number(value);
        f.InPortOn = true;
    } else if (current == 0 && value == -1) {
        f.InPort = QString::number(PlainIncomingPort(f.Protocol));
        f.InPortOn = false;
    }
}

void TAccountEditor::SetOutgoingPort(int value)
{
    TAccountFields& f = Fields;
    int current = GetOutgoingPort();
    // Works as for the incoming port, but here both kinds of encryption have a port: 465 for SSL
    // and 587 with TLS. These two count as the editor's own and are recomputed, so changing from
    // one kind to the other moves the port along.
    if (current == 465 || current == 587)
        current = 0;
    if (current == 0 && value == -1 && f.OutSSL)
        value = f.OutTLS ? 587 : 465;
    if (value > 0) {
        f.OutPort = QString::number(value);
        f.OutPortOn = true;
    } else if (current == 0 && value == -1) {
        f.OutPort = QStringLiteral("25");
        f.OutPortOn = false;
    }
}

void TAccountEditor::InSSLClick()
{
    SetIncomingPort(-1);
    // The outgoing side may be copying the incoming one, in which case it has to take over the new
    // SSL setting.
    SameOutgoingClick();
}

void TAccountEditor::OutSSLClick()
{
    SetOutgoingPort(-1);
}

void TAccountEditor::SameOutgoingClick()
{
    TAccountFields& f = Fields;
    // While the outgoing login mirrors the incoming one its fields are locked. Unticking unlocks
    // them and leaves the copied values as a starting point.
    f.OutCredentialsEnabled = !f.SameOutgoing;
    if (!f.SameOutgoing)
        return;
    f.OutUser = f.User;
    f.OutPass = f.Pass;
    f.OutSSL = f.InSSL;
    f.OutAuth = true;
}

// A news or feed server is no mail server: its account's outgoing server is
// left for the user, and empty it sends through the program's default one.
void TAccountEditor::InServerChange()
{
    if (FFollow && Below3(Fields.Protocol))
        Fields.OutServer = Fields.InServer;
}

void TAccountEditor::OutServerExit()
{
    const QString out = Fields.OutServer.trimmed();
    // Decided again whenever the field is left: clearing it, or typing the incoming name, makes it
    // follow later edits of the incoming server, and a different name stops that.
    FFollow = out.isEmpty() || out == Fields.InServer.trimmed();
}

int TAccountEditor::LookupGroup(const QStringList& groups, const QString& typed)
{
    const QString wanted = typed.trimmed().toLower();
    // Every name starts with an empty string, so without this check an empty search would select
    // the first group.
    if (wanted.isEmpty())
        return -1;
    // A match at the start wins over one inside, even further down the list: with "alt.comp.misc"
    // and "comp.lang.c", typing "comp" finds the second. Case is ignored in both passes.
    for (int i = 0; i < groups.size(); ++i)
        if (groups[i].toLower().startsWith(wanted))
            return i;
    for (int i = 0; i < groups.size(); ++i)
        if (groups[i].toLower().contains(wanted))
            return i;
    return -1;
}

TNewsgroupFetch TAccountEditor::NewsgroupFetch() const
{
    const TAccountFields& f = Fields;
    // Taken from the fields and not from a stored account, so the groups can be fetched with
    // settings not yet saved. The encryption number is coded as in SaveToAccount.
    return {IncomingServer(), f.User, f.Pass, f.InSSL ? (f.InStartTls ? 2 : 1) : 0,
            f.TrustedCert, {}};
}
