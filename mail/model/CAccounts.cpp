/*
 * Holds the mail, news and feed accounts in memory and moves them to and from an ini file with one
 * section per account, titled with its name. Loading and saving share one walk over the keys, so
 * both directions stay in step. Saving erases the sections that no longer have an account, then
 * writes just the accounts marked Modified. Passwords pass through separate stored fields that can
 * be read later, also from a worker thread that waits for the answer. An account needs its owner
 * before its keys are visited, because the owner supplies the secret store's id.
 */
#include "mail/model/CAccounts.h"

#include "foundation/CIniFile32.h"
#include "foundation/CReplaceFile.h"
#include "foundation/CSecretStore.h"
#include "foundation/CSettingsKeyIo.h"
#include "foundation/CWorkerThread.h"
#include "mail/model/CAccountPasswordKeys.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

// EraseDeletedSections() blanks these keys one by one, so a password key added to VisitKeys() has
// to be added here as well.
const QString kPasswordKeys[] = {QStringLiteral("POPPass"), QStringLiteral("SMTPPass"),
                                 QStringLiteral("EncryptPass")};

// TDateTime counts in days, so one second is this fraction of 1.
constexpr double kSecond = 1.0 / 86400.0;

// The file holds whole hundred-thousandths of a day: "4500050000" gives 45000.5. Missing digits or
// other text give 0.
TDateTime DaysFromStoredText(const QString& text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? double(v) / 100000.0 : 0.0;
}

// Days × 100000, truncated toward zero; the small allowance keeps a value read
// from the file writing back the same digits despite binary rounding.
QString DaysToStoredText(TDateTime days)
{
    // Works on the absolute value because floor() would take -1.5 to -2. A product of
    // 28999.9999999 becomes 29000 through the allowance, where a bare floor() would give 28999.
    const double scaled = std::floor(std::fabs(days) * 100000.0 + 1e-6);
    return QString::number(days < 0 ? -qint64(scaled) : qint64(scaled));
}

// The one rule for when two account names are the same; adding, finding and loading all follow it,
// so "Work" and "work" can't both be in the list.
bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Both prefixes must have the same length, since the length of the first is cut off for either. At
// most one prefix is removed.
QString StripLeading(const QString& text, const QString& a, const QString& b)
{
    if (text.startsWith(a) || text.startsWith(b))
        return text.mid(a.size());
    return text;
}

bool IsSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// Loading, saving and erasing all get the starting key here. If they chose differently, a password
// written by one couldn't be read by the other.
uint16_t ScrambleKeyOf(const QString& key)
{
    return key == QLatin1String("EncryptPass") ? AccountPasswordKeys::kEncrypt : AccountPasswordKeys::kServer;
}

} // namespace

// --- TtwAccount ---

TtwAccount::TtwAccount()
{
    // A new account is first due five seconds after it is created; LoadAccounts() adds to this to
    // spread the checks.
    NextCheck = DateTimeUtil::Now() + 5 * kSecond;
}

// Copies just the TAccountSettings part; what TtwAccount itself declares stays, apart from the
// flags set here. An empty encryption password turns encryption off only if it has really been
// read: while Unread() holds, the empty text says nothing about what is stored.
void TtwAccount::Assign(const TtwAccount& o)
{
    TAccountSettings::operator=(o);
    // Nothing to encrypt with: no password, as far as known.
    if (EncryptPass.trimmed().isEmpty() && !FStoredEncryptPass.Unread())
        EncryptIn = EncryptOut = false;
    Modified = true;
}

// Pairs the stored form of a password with its plain text field, so the methods below needn't know
// which of the three they handle. Encryption leaves the switch for the last return, which gives
// every path a value.
TStoredPasswordField TtwAccount::StoredOf(TSecret which) const
{
    switch (which) {
    case TSecret::Incoming: return {FStoredPOPPass, POPPass};
    case TSecret::Outgoing: return {FStoredSMTPPass, SMTPPass};
    case TSecret::Encryption: break;
    }
    return {FStoredEncryptPass, EncryptPass};
}

void TtwAccount::ReadSecret(TSecret which) const
{
    StoredOf(which).Read();
}

// Asks and takes the answer through Synchronize(), and only the waiting is done on the worker
// itself. False means that a call or the wait was broken off; true means that the question is
// settled, not that there is a password.
bool TtwAccount::AwaitSecret(TSecret which, TWorkerThread& worker, TCancelToken* stop) const
{
    // Not on the worker's own thread (a test's direct call): a wait here would
    // hold the thread that gives the answer.
    if (QThread::currentThread() != &worker) {
        ReadSecret(which);
        return true;
    }
    std::shared_ptr<TSecretAnswer> answer;
    if (!worker.Synchronize([&] { answer = AskSecret(which, {}); }))
        return false;
    // No answer object means there is nothing to wait for.
    if (!answer)
        return true;
    // Either token ends the wait: the worker's own or the one the caller passes. The account's
    // password field is then left alone.
    if (!answer->Wait(worker.CancelToken().get(), stop))
        return false;
    return worker.Synchronize([&] { TakeSecret(which, *answer); });
}

std::shared_ptr<TSecretAnswer> TtwAccount::AskSecret(TSecret which,
                                                     std::function<void(const TSecretAnswer&)> answered) const
{
    return StoredOf(which).Ask(std::move(answered));
}

void TtwAccount::TakeSecret(TSecret which, const TSecretAnswer& answer) const
{
    StoredOf(which).Take(answer);
}

// Setting the same state again calls nobody, so handlers hear of real changes only. The flag is
// stored before they run, so they see the new state, OnBusyChange first and OnChange after it.
void TtwAccount::SetBusy(bool flag)
{
    if (flag == FBusy)
        return;
    FBusy = flag;
    if (OnBusyChange)
        OnBusyChange(*this);
    if (OnChange)
        OnChange(*this);
}

// Empty for an account that belongs to no list yet.
QString TtwAccount::SecretStoreId() const
{
    return FOwner ? FOwner->SecretStoreId : QString();
}

void TtwAccount::LoadFromIni(TIniFile32& ini)
{
    TSettingsKeyIo io(ini, TSettingsKeyIo::TMode::Load);
    VisitKeys(io);
}

void TtwAccount::SaveToIni(TIniFile32& ini)
{
    TSettingsKeyIo io(ini, TSettingsKeyIo::TMode::Save);
    VisitKeys(io);
}

// Reading and writing use the same section, key, starting key and store id; a difference in one of
// them would separate a saved password from its reader.
void TtwAccount::SecretKey(TSettingsKeyIo& io, const QString& key, QString& value, TStoredPassword& stored)
{
    const QString id = SecretStoreId();
    io.Custom([&] { value = stored.Load(io.File(), Name, key, ScrambleKeyOf(key), id); },
              [&] { stored.Save(io.File(), Name, key, value, ScrambleKeyOf(key), id); });
}

// The keys in the order a new section is written; a reader takes a missing
// key's value from the field as it is, i.e. its default on a new account.
void TtwAccount::VisitKeys(TSettingsKeyIo& io)
{
    // Without an owner nothing is read or written, and no error is given. LoadAccounts() therefore
    // sets FOwner before it loads.
    if (!FOwner)
        return;
    const QString& s = Name;
    TIniFile32& ini = io.File();
    io.Bool(s, "CheckMail", CheckMail);
    io.Bool(s, "CheckMailTimed", CheckMailTimed);
    io.Int(s, "CheckMailTimedType", CheckMailTimedType);
    io.Int(s, "CheckMailInterval", CheckMailInterval);
    io.Custom([&] { CheckMailLast = DaysFromStoredText(ini.ReadString(s, "CheckMailLast", "0")); },
              [&] { ini.WriteString(s, "CheckMailLast", DaysToStoredText(CheckMailLast)); });
    io.Bool(s, "Console", Console);
    io.Text(s, "Email", Email);
    io.Bool(s, "Enabled", Enabled);
    io.Bool(s, "EncryptIn", EncryptIn);
    io.Bool(s, "EncryptOut", EncryptOut);
    SecretKey(io, "EncryptPass", EncryptPass, FStoredEncryptPass);
    io.Bool(s, "Favourite", Favourite);
    // The key "Name" holds the person's full name; the account's own name is the section title.
    io.Text(s, "Name", FullName);
    io.Int(s, "IMAPAuth", IMAPAuth);
    io.Text(s, "IMAPMailbox", IMAPMailbox);
    io.Text(s, "IMAPRoot", IMAPRoot);
    // The text passes through a string because the field is a single character. An empty value
    // becomes '.', and of a longer one the first character counts.
    QString separator(IMAPSeparator);
    io.Text(s, "IMAPSeparator", separator);
    IMAPSeparator = separator.isEmpty() ? QChar(u'.') : separator.at(0);
    io.Int(s, "Index", Index);
    io.Bool(s, "IsIncoming", IsIncoming);
    io.Bool(s, "IsOutgoing", IsOutgoing);
    io.Bool(s, "JunkFilters", JunkFilters);
    io.Bool(s, "LeaveMail", LeaveMail);
    io.Int(s, "LeaveMailDays", LeaveMailDays);
    io.Bool(s, "LeaveUntilDaysEnabled", LeaveUntilDaysEnabled);
    io.Bool(s, "LeaveUntilTrashedEnabled", LeaveUntilTrashedEnabled);
    io.Text(s, "DraftMailbox", DraftMailbox);
    io.Text(s, "Mailbox", Mailbox);
    io.Text(s, "JunkMailbox", JunkMailbox);
    io.Text(s, "SentMailbox", SentMailbox);
    io.Text(s, "TrashMailbox", TrashMailbox);
    io.Text(s, "Newsgroup", Newsgroup);
    io.Bool(s, "MsgAlert", MsgAlert);
    io.Bool(s, "LEDAlert", LEDAlert);
    io.Bool(s, "TavoConsoleAlert", TavoConsoleAlert);
    io.Bool(s, "Sound", Sound);
    io.Text(s, "SoundFile", SoundFile);
    io.Text(s, "ReplyTo", ReplyTo);
    io.Text(s, "POPServer", POPServer);
    io.Bool(s, "FetchAhead", FetchAhead);
    SecretKey(io, "POPPass", POPPass, FStoredPOPPass);
    // 2 stays 2, and other nonzero values become 1, so -1 or 5 both load as 1.
    io.Clamped(s, "SSL_In", SSLIn, [](int v) { return v == 2 ? 2 : (v != 0 ? 1 : 0); });
    VisitProtocol(io);
    io.Text(s, "POPUser", POPUser);
    io.Text(s, "Sig", Sig);
    io.Bool(s, "SkipBig", SkipBig);
    io.Int(s, "SkipBigSize", SkipBigSize);
    VisitSmtpAuth(io);
    SecretKey(io, "SMTPPass", SMTPPass, FStoredSMTPPass);
    io.Text(s, "SMTP", SMTP);
    // Two flags share one number: 0 is neither, 1 is SSLOut alone, 2 is both. The flags are set
    // from it again in both directions, so TLSOut without SSLOut ends up off, even on saving.
    int sslOut = SSLOut ? (TLSOut ? 2 : 1) : 0;
    io.Int(s, "SSL_Out", sslOut);
    SSLOut = sslOut > 0;
    TLSOut = sslOut == 2;
    io.Text(s, "SMTPUser", SMTPUser);
    io.Int(s, "SyncAmount", SyncAmount);
    io.Bool(s, "SyncAuto", SyncAuto);
    io.Text(s, "Tag", Tag);
    io.Text(s, "TemplateN", TemplateN);
    io.Text(s, "TemplateR", TemplateR);
    io.Text(s, "TemplateF", TemplateF);
    io.Text(s, "TemplateB", TemplateB);
    io.Text(s, "URL", URL);
    io.Bool(s, "ExcludeFilter", ExcludeFilter);
    io.Text(s, "ExcludeDownload", ExcludeDownload);
    io.Bool(s, "IncludeFilter", IncludeFilter);
    io.Text(s, "IncludeDownload", IncludeDownload);
    // An approval taken back leaves no key behind.
    io.Custom([&] { TrustedCertSHA256 = ini.ReadString(s, "TrustedCertSHA256", QString()); },
              [&] {
                  if (TrustedCertSHA256.isEmpty())
                      ini.DeleteKey(s, "TrustedCertSHA256");
                  else
                      ini.WriteString(s, "TrustedCertSHA256", TrustedCertSHA256);
              });
}

// One flag per protocol; the first one set wins.
void TtwAccount::VisitProtocol(TSettingsKeyIo& io)
{
    // On saving at most one flag is true. On loading several may be: IMAP and RSS together give
    // IMAP4, and none at all gives POP3.
    bool apop = Protocol == apAPOP, imap = Protocol == apIMAP4, nntp = Protocol == apNNTP, rss = Protocol == apRSS;
    io.Bool(Name, "APOP", apop);
    io.Bool(Name, "IMAP", imap);
    io.Bool(Name, "NNTP", nntp);
    io.Bool(Name, "RSS", rss);
    Protocol = apop ? apAPOP : imap ? apIMAP4 : nntp ? apNNTP : rss ? apRSS : apPOP3;
}

// The type counts only with the flag on; a type that is no number reads as LOGIN.
void TtwAccount::VisitSmtpAuth(TSettingsKeyIo& io)
{
    // Has to be read before the type, as the loading step below decides by it. If the key is
    // missing, the flag keeps the value derived from the present type.
    bool on = SMTPAuthType != 0;
    io.Bool(Name, "SMTPAuth", on);
    TIniFile32& ini = io.File();
    // With the flag on, "3" loads as 3, while "x" or a missing key gives 2. With it off the result
    // is 0 whatever the type says.
    io.Custom(
        [&] {
            bool isNumber = false;
            const int type = ini.ReadString(Name, "SMTPAuthType", "2").trimmed().toInt(&isNumber);
            SMTPAuthType = !on ? 0 : (isNumber ? type : 2);
        },
        [&] { ini.WriteInteger(Name, "SMTPAuthType", SMTPAuthType); });
}

void TtwAccount::ScheduleNextCheck()
{
    ScheduleNextCheck(DateTimeUtil::Now());
}

// Does nothing unless timed checking is on with an interval other than 0. Otherwise it counts from
// the given time, not from the previous due time: type 1 with an interval of 10 puts the next
// check 10/1440 of a day ahead.
void TtwAccount::ScheduleNextCheck(TDateTime now)
{
    if (!CheckMailTimed || CheckMailInterval == 0)
        return;
    double step = 0;
    switch (CheckMailTimedType) {
    case 0:
        // A server is not polled more often than every five seconds.
        CheckMailInterval = std::max(CheckMailInterval, 5);
        // The raised interval stays in the setting and is saved with it: 2 becomes 5, a step of
        // 5/86400 of a day.
        step = CheckMailInterval * kSecond;
        break;
    case 1: step = CheckMailInterval / 1440.0; break;
    case 2: step = CheckMailInterval / 24.0; break;
    default: break;
    }
    NextCheck = now + step;
    CheckMailLast = now;
    // CheckMailLast is kept in the file, so the account has to be written at the next save.
    Modified = true;
}

// Brings the root to the form that server paths are compared with. One trailing separator goes
// first, then a leading "~/" and after it a leading "./", with either slash: "~/Mail/" and
// "./Mail" both give "Mail".
QString TtwAccount::GetImapRoot() const
{
    QString root = IMAPRoot.trimmed();
    if (!root.isEmpty() && IsSeparator(root.back()))
        root.chop(1);
    root = StripLeading(root, QStringLiteral("~/"), QStringLiteral("~\\"));
    return StripLeading(root, QStringLiteral("./"), QStringLiteral(".\\"));
}

// A folder whose last part begins with a dot is refused, even with no root set: "Mail/.cache"
// doesn't count. Without any separator lastIndexOf() gives -1, so the whole path is looked at.
bool TtwAccount::IsUnderRoot(const QString& serverPath) const
{
    const int last = std::max(serverPath.lastIndexOf(u'/'), serverPath.lastIndexOf(u'\\'));
    if (serverPath.mid(last + 1).startsWith(u'.'))
        return false;
    const QString root = GetImapRoot();
    return root.isEmpty() || serverPath.startsWith(root, Qt::CaseInsensitive);
}

// With the root "Mail", "Mail/Lists/Qt" gives "Lists/Qt". The result is empty for a path that
// isn't under the root and also for the root itself.
QString TtwAccount::GetRelativeFolder(const QString& serverPath) const
{
    if (!IsUnderRoot(serverPath))
        return QString();
    QString rest = serverPath.mid(GetImapRoot().size());
    if (!rest.isEmpty() && IsSeparator(rest.front()))
        rest.remove(0, 1);
    return rest;
}

// --- TtwAccounts ---

TtwAccounts::TtwAccounts(const QString& fileName)
    : FFileName(fileName)
{
}

TtwAccounts::~TtwAccounts() = default;

// Takes the account without looking at its name; Add() and LoadAccounts() check for duplicates
// before they call it.
void TtwAccounts::Adopt(std::unique_ptr<TtwAccount> account)
{
    account->FOwner = this;
    FItems.push_back(std::move(account));
}

// The account is handed over in any case: when the name is refused, it is destroyed on return. The
// error text is optional.
bool TtwAccounts::Add(std::unique_ptr<TtwAccount> account, QString* error)
{
    if (account->Name.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("An account needs a name.");
        return false;
    }
    if (FindAccount(account->Name)) {
        if (error)
            *error = QStringLiteral("An account named \"%1\" exists already.").arg(account->Name);
        return false;
    }
    Adopt(std::move(account));
    return true;
}

// Destroys the account, so pointers to it are invalid afterwards; a pointer not in the list is
// ignored. Its section stays in the file until the next save or RemoveDeletedSections().
void TtwAccounts::Remove(TtwAccount* account)
{
    const auto it = std::find_if(FItems.begin(), FItems.end(), [&](const auto& a) { return a.get() == account; });
    if (it != FItems.end())
        FItems.erase(it);
}

// The list keeps ownership: the pointer is good until the account is removed or the list is
// cleared or loaded again.
TtwAccount* TtwAccounts::FindAccount(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    for (const auto& a : FItems)
        if (SameName(a->Name, name))
            return a.get();
    return nullptr;
}

// Stable, so accounts with the same Index keep their order, which after loading is alphabetical.
void TtwAccounts::SortByIndex()
{
    std::stable_sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) { return a->Index < b->Index; });
}

bool TtwAccounts::AnyViewFilter() const
{
    return std::any_of(FItems.begin(), FItems.end(), [](const auto& a) { return a->ViewFilter; });
}

void TtwAccounts::Clear()
{
    FItems.clear();
}

void TtwAccounts::ScheduleAllChecks()
{
    for (const auto& a : FItems)
        a->ScheduleNextCheck();
}

// A missing file counts as success and leaves the list as it is. An unreadable one fails, and
// since Clear() comes after that check, the accounts in memory survive.
bool TtwAccounts::LoadAccounts(QString* error)
{
    if (!QFileInfo::exists(FFileName))
        return true;
    TIniFile32 ini(FFileName, Password);
    if (ini.LoadFailed()) {
        if (error)
            *error = ini.LoadError();
        return false;
    }
    Clear();
    QStringList sections;
    ini.ReadSections(sections);
    std::sort(sections.begin(), sections.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    int timed = 0;
    for (const QString& name : sections) {
        if (FindAccount(name)) {
            qWarning("Accounts file: section \"%s\" repeats an account name in another case; not loaded",
                     qUtf8Printable(name));
            continue;
        }
        auto account = std::make_unique<TtwAccount>();
        // Set ahead of Adopt(), because loading the keys already needs the owner.
        account->FOwner = this;
        account->Name = name;
        account->LoadFromIni(ini);
        // Spreads the first checks two seconds apart: timed accounts fall due about 5, 7 and 9
        // seconds after loading. Accounts without timed checks don't use up a slot.
        if (account->CheckMailTimed)
            account->NextCheck += 2 * kSecond * timed++;
        Adopt(std::move(account));
    }
    SortByIndex();
    return true;
}

namespace {

// A section stays when an account has its name; one that differs only in case
// stays too unless that account is about to be written under its new spelling.
bool SectionKept(const TtwAccounts& list, const QString& section)
{
    // Take a section "work" and an account now called "Work". If it is Modified, the old section
    // goes and the new one is written; if not, the section must stay, because nothing would write
    // its settings again.
    const TtwAccount* a = list.FindAccount(section);
    return a && (a->Name == section || !a->Modified);
}

void EraseDeletedSections(const TtwAccounts& list, TIniFile32& ini)
{
    QStringList sections;
    ini.ReadSections(sections);
    for (const QString& section : std::as_const(sections)) {
        if (SectionKept(list, section))
            continue;
        // The passwords are blanked before the section is erased, since they may be kept under the
        // secret store's id, where erasing the section wouldn't reach them.
        for (const QString& key : kPasswordKeys)
            WriteStoredPassword(ini, section, key, QString(), ScrambleKeyOf(key), list.SecretStoreId);
        ini.EraseSection(section);
    }
}

} // namespace

// Brings the file in line with removed accounts without saving the others. It gives no report: a
// missing or unreadable file is left alone.
void TtwAccounts::RemoveDeletedSections()
{
    if (!QFileInfo::exists(FFileName))
        return;
    TIniFile32 ini(FFileName, Password);
    if (ini.LoadFailed())
        return;
    EraseDeletedSections(*this, ini);
    if (ini.Modified())
        ini.UpdateFile();
}

// Writes nothing itself. Every account is marked because SaveAccounts() skips unmarked ones, and
// the new file may hold none of them.
void TtwAccounts::SetFileName(const QString& fileName)
{
    FFileName = fileName;
    for (const auto& a : FItems)
        a->Modified = true;
}

bool TtwAccounts::SaveAccounts(QString* error)
{
    const QFileInfo info(FFileName);
    if (!info.absoluteDir().exists()) {
        if (error)
            *error = QStringLiteral("The folder of the accounts file does not exist: %1").arg(info.absolutePath());
        return false;
    }
    TIniFile32 ini(FFileName, Password);
    // A file that can't be read is not written either; going on would replace its contents with
    // just the accounts marked here.
    if (ini.LoadFailed()) {
        if (error)
            *error = ini.LoadError();
        return false;
    }
    // Erasing comes before writing, so the old spelling of a renamed account is gone when its new
    // section is added.
    EraseDeletedSections(*this, ini);
    for (const auto& a : FItems)
        if (a->Modified)
            a->SaveToIni(ini);
    // With no accounts and no file the ini has no changes to write, so the file is created here
    // explicitly.
    if (FItems.empty() && !info.exists()) {
        // An empty enciphered file still needs its envelope.
        if (!Password.isEmpty())
            return ini.UpdateFile(error);
        if (!ReplaceFile(FFileName, QByteArray(), error))
            return false;
    }
    // A leftover temporary file is removed only while the real file exists; if it is the sole
    // copy, it stays.
    const QString tmp = FFileName + QStringLiteral(".tmp");
    if (QFileInfo::exists(FFileName) && QFileInfo::exists(tmp))
        QFile::remove(tmp);
    // Without changes the file isn't touched, and that counts as success.
    return !ini.Modified() || ini.UpdateFile(error);
}

// --- Lookups ---

namespace {

// The caller picks the field by member pointer, so the three lookups below share one rule: an
// unknown account gives an empty string.
template <typename Field>
QString AccountField(const TtwAccounts& accounts, const QString& name, Field field)
{
    const TtwAccount* a = accounts.FindAccount(name);
    return a ? a->*field : QString();
}

} // namespace

QString GetAccountEmail(const TtwAccounts& accounts, const QString& accountName)
{
    return AccountField(accounts, accountName, &TtwAccount::Email);
}

QString GetAccountReplyTo(const TtwAccounts& accounts, const QString& accountName)
{
    return AccountField(accounts, accountName, &TtwAccount::ReplyTo);
}

QString GetAccountUrl(const TtwAccounts& accounts, const QString& accountName)
{
    return AccountField(accounts, accountName, &TtwAccount::URL);
}

// Replaces what the list held. Disabled accounts are left out in any case, feeds only when noFeeds
// is set; the names come in the accounts' own order.
void FillAccountList(const TtwAccounts& accounts, QStringList& list, bool noFeeds)
{
    list.clear();
    for (int i = 0; i < accounts.Count(); ++i) {
        const TtwAccount* a = accounts.Items(i);
        if (a->Enabled && !(noFeeds && a->Protocol == apRSS))
            list.append(a->Name);
    }
}
