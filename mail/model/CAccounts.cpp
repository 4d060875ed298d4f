#include "mail/model/CAccounts.h"

#include "foundation/CIniFile32.h"
#include "foundation/CReplaceFile.h"
#include "foundation/CSecretStore.h"
#include "mail/model/CAccountPasswordKeys.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

constexpr uint16_t kServerPasswordKey = AccountPasswordKeys::kServer;
constexpr uint16_t kEncryptPasswordKey = AccountPasswordKeys::kEncrypt;

const QString kPasswordKeys[] = {QStringLiteral("POPPass"), QStringLiteral("SMTPPass"),
                                 QStringLiteral("EncryptPass")};

constexpr double kSecond = 1.0 / 86400.0;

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
    const double scaled = std::floor(std::fabs(days) * 100000.0 + 1e-6);
    return QString::number(days < 0 ? -qint64(scaled) : qint64(scaled));
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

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

uint16_t ScrambleKeyOf(const QString& key)
{
    return key == QLatin1String("EncryptPass") ? kEncryptPasswordKey : kServerPasswordKey;
}

} // namespace

// --- TtwAccount ---

TtwAccount::TtwAccount()
    : NextCheck(DateTimeUtil::Now() + 5 * kSecond)
{
}

void TtwAccount::Assign(const TtwAccount& o)
{
    o.ReadSecrets();
    FStoredEncryptPass = o.FStoredEncryptPass;
    FStoredPOPPass = o.FStoredPOPPass;
    FStoredSMTPPass = o.FStoredSMTPPass;
    Name = o.Name;
    CheckMail = o.CheckMail;
    CheckMailTimed = o.CheckMailTimed;
    CheckMailTimedType = o.CheckMailTimedType;
    CheckMailInterval = o.CheckMailInterval;
    CheckMailLast = o.CheckMailLast;
    Console = o.Console;
    Email = o.Email;
    Enabled = o.Enabled;
    EncryptIn = o.EncryptIn;
    EncryptOut = o.EncryptOut;
    EncryptPass = o.EncryptPass;
    Favourite = o.Favourite;
    FullName = o.FullName;
    IMAPAuth = o.IMAPAuth;
    IMAPMailbox = o.IMAPMailbox;
    IMAPRoot = o.IMAPRoot;
    IMAPSeparator = o.IMAPSeparator;
    Index = o.Index;
    IsIncoming = o.IsIncoming;
    IsOutgoing = o.IsOutgoing;
    JunkFilters = o.JunkFilters;
    LeaveMail = o.LeaveMail;
    LeaveMailDays = o.LeaveMailDays;
    LeaveUntilDaysEnabled = o.LeaveUntilDaysEnabled;
    LeaveUntilTrashedEnabled = o.LeaveUntilTrashedEnabled;
    DraftMailbox = o.DraftMailbox;
    Mailbox = o.Mailbox;
    JunkMailbox = o.JunkMailbox;
    SentMailbox = o.SentMailbox;
    TrashMailbox = o.TrashMailbox;
    Newsgroup = o.Newsgroup;
    MsgAlert = o.MsgAlert;
    LEDAlert = o.LEDAlert;
    TavoConsoleAlert = o.TavoConsoleAlert;
    Sound = o.Sound;
    SoundFile = o.SoundFile;
    ReplyTo = o.ReplyTo;
    POPServer = o.POPServer;
    FetchAhead = o.FetchAhead;
    POPPass = o.POPPass;
    SSLIn = o.SSLIn;
    SyncAmount = o.SyncAmount;
    SyncAuto = o.SyncAuto;
    Protocol = o.Protocol;
    POPUser = o.POPUser;
    Sig = o.Sig;
    SkipBig = o.SkipBig;
    SkipBigSize = o.SkipBigSize;
    SMTPAuthType = o.SMTPAuthType;
    SMTPPass = o.SMTPPass;
    SMTP = o.SMTP;
    SSLOut = o.SSLOut;
    TLSOut = o.TLSOut;
    SMTPUser = o.SMTPUser;
    Tag = o.Tag;
    TemplateN = o.TemplateN;
    TemplateR = o.TemplateR;
    TemplateF = o.TemplateF;
    TemplateB = o.TemplateB;
    URL = o.URL;
    ExcludeFilter = o.ExcludeFilter;
    ExcludeDownload = o.ExcludeDownload;
    IncludeFilter = o.IncludeFilter;
    IncludeDownload = o.IncludeDownload;
    TrustedCertSHA256 = o.TrustedCertSHA256;
    Checking = o.Checking;
    Removed = o.Removed;
    NewMailReceived = o.NewMailReceived;
    NextIMAPMailbox = o.NextIMAPMailbox;
    NextNewsgroup = o.NextNewsgroup;
    ViewFilter = o.ViewFilter;
    NextCheck = o.NextCheck;
    BarNode = o.BarNode;
    // Nothing to encrypt with: no password.
    if (EncryptPass.trimmed().isEmpty())
        EncryptIn = EncryptOut = false;
    Modified = true;
}

void TtwAccount::ReadSecrets() const
{
    FStoredPOPPass.Read(POPPass);
    FStoredSMTPPass.Read(SMTPPass);
    FStoredEncryptPass.Read(EncryptPass);
}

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

QString TtwAccount::SecretStoreId() const
{
    return FOwner ? FOwner->SecretStoreId : QString();
}

void TtwAccount::LoadFromIni(TIniFile32& ini)
{
    if (!FOwner)
        return;
    const QString& s = Name;
    const QString id = SecretStoreId();
    CheckMail = ini.ReadBool(s, "CheckMail", true);
    CheckMailTimed = ini.ReadBool(s, "CheckMailTimed", false);
    CheckMailTimedType = ini.ReadInteger(s, "CheckMailTimedType", 1);
    CheckMailInterval = ini.ReadInteger(s, "CheckMailInterval", 5);
    CheckMailLast = DaysFromStoredText(ini.ReadString(s, "CheckMailLast", "0"));
    Console = ini.ReadBool(s, "Console", true);
    Email = ini.ReadString(s, "Email", QString());
    Enabled = ini.ReadBool(s, "Enabled", true);
    EncryptIn = ini.ReadBool(s, "EncryptIn", false);
    EncryptOut = ini.ReadBool(s, "EncryptOut", false);
    EncryptPass = FStoredEncryptPass.Load(ini, s, "EncryptPass", kEncryptPasswordKey, id);
    Favourite = ini.ReadBool(s, "Favourite", false);
    FullName = ini.ReadString(s, "Name", QString());
    IMAPAuth = ini.ReadInteger(s, "IMAPAuth", 3);
    IMAPMailbox = ini.ReadString(s, "IMAPMailbox", "Inbox");
    IMAPRoot = ini.ReadString(s, "IMAPRoot", QString());
    const QString separator = ini.ReadString(s, "IMAPSeparator", ".");
    IMAPSeparator = separator.isEmpty() ? QChar(u'.') : separator.at(0);
    Index = ini.ReadInteger(s, "Index", 0);
    IsIncoming = ini.ReadBool(s, "IsIncoming", true);
    IsOutgoing = ini.ReadBool(s, "IsOutgoing", true);
    JunkFilters = ini.ReadBool(s, "JunkFilters", true);
    LeaveMail = ini.ReadBool(s, "LeaveMail", false);
    LeaveMailDays = ini.ReadInteger(s, "LeaveMailDays", 1);
    LeaveUntilDaysEnabled = ini.ReadBool(s, "LeaveUntilDaysEnabled", false);
    LeaveUntilTrashedEnabled = ini.ReadBool(s, "LeaveUntilTrashedEnabled", false);
    DraftMailbox = ini.ReadString(s, "DraftMailbox", "Draft");
    Mailbox = ini.ReadString(s, "Mailbox", "In");
    JunkMailbox = ini.ReadString(s, "JunkMailbox", "Junk Mail");
    SentMailbox = ini.ReadString(s, "SentMailbox", "Sent");
    TrashMailbox = ini.ReadString(s, "TrashMailbox", "Trash");
    Newsgroup = ini.ReadString(s, "Newsgroup", QString());
    MsgAlert = ini.ReadBool(s, "MsgAlert", false);
    LEDAlert = ini.ReadBool(s, "LEDAlert", false);
    TavoConsoleAlert = ini.ReadBool(s, "TavoConsoleAlert", true);
    Sound = ini.ReadBool(s, "Sound", true);
    SoundFile = ini.ReadString(s, "SoundFile", QString());
    ReplyTo = ini.ReadString(s, "ReplyTo", QString());
    POPServer = ini.ReadString(s, "POPServer", QString());
    FetchAhead = ini.ReadBool(s, "FetchAhead", true);
    POPPass = FStoredPOPPass.Load(ini, s, "POPPass", kServerPasswordKey, id);
    const int sslIn = ini.ReadInteger(s, "SSL_In", 0);
    SSLIn = sslIn == 2 ? 2 : (sslIn != 0 ? 1 : 0);
    SyncAmount = ini.ReadInteger(s, "SyncAmount", 500);
    SyncAuto = ini.ReadBool(s, "SyncAuto", true);
    Protocol = ini.ReadBool(s, "APOP", false)   ? apAPOP
               : ini.ReadBool(s, "IMAP", false) ? apIMAP4
               : ini.ReadBool(s, "NNTP", false) ? apNNTP
               : ini.ReadBool(s, "RSS", false)  ? apRSS
                                                : apPOP3;
    POPUser = ini.ReadString(s, "POPUser", QString());
    Sig = ini.ReadString(s, "Sig", "Default");
    SkipBig = ini.ReadBool(s, "SkipBig", false);
    SkipBigSize = ini.ReadInteger(s, "SkipBigSize", 50);
    bool isNumber = false;
    const int authType = ini.ReadString(s, "SMTPAuthType", "2").trimmed().toInt(&isNumber);
    SMTPAuthType = !ini.ReadBool(s, "SMTPAuth", false) ? 0 : (isNumber ? authType : 2);
    SMTPPass = FStoredSMTPPass.Load(ini, s, "SMTPPass", kServerPasswordKey, id);
    SMTP = ini.ReadString(s, "SMTP", QString());
    const int sslOut = ini.ReadInteger(s, "SSL_Out", 0);
    SSLOut = sslOut > 0;
    TLSOut = sslOut == 2;
    SMTPUser = ini.ReadString(s, "SMTPUser", QString());
    Tag = ini.ReadString(s, "Tag", QString());
    TemplateN = ini.ReadString(s, "TemplateN", QString());
    TemplateR = ini.ReadString(s, "TemplateR", QString());
    TemplateF = ini.ReadString(s, "TemplateF", QString());
    TemplateB = ini.ReadString(s, "TemplateB", QString());
    URL = ini.ReadString(s, "URL", QString());
    ExcludeFilter = ini.ReadBool(s, "ExcludeFilter", false);
    ExcludeDownload = ini.ReadString(s, "ExcludeDownload", QString());
    IncludeFilter = ini.ReadBool(s, "IncludeFilter", false);
    IncludeDownload = ini.ReadString(s, "IncludeDownload", QString());
    TrustedCertSHA256 = ini.ReadString(s, "TrustedCertSHA256", QString());
}

void TtwAccount::SaveToIni(TIniFile32& ini) const
{
    if (!FOwner)
        return;
    const QString& s = Name;
    const QString id = SecretStoreId();
    ini.WriteBool(s, "CheckMail", CheckMail);
    ini.WriteBool(s, "CheckMailTimed", CheckMailTimed);
    ini.WriteInteger(s, "CheckMailTimedType", CheckMailTimedType);
    ini.WriteInteger(s, "CheckMailInterval", CheckMailInterval);
    ini.WriteString(s, "CheckMailLast", DaysToStoredText(CheckMailLast));
    ini.WriteBool(s, "Console", Console);
    ini.WriteString(s, "Email", Email);
    ini.WriteBool(s, "Enabled", Enabled);
    ini.WriteBool(s, "EncryptIn", EncryptIn);
    ini.WriteBool(s, "EncryptOut", EncryptOut);
    FStoredEncryptPass.Save(ini, s, "EncryptPass", EncryptPass, kEncryptPasswordKey, id);
    ini.WriteBool(s, "Favourite", Favourite);
    ini.WriteString(s, "Name", FullName);
    ini.WriteInteger(s, "IMAPAuth", IMAPAuth);
    ini.WriteString(s, "IMAPMailbox", IMAPMailbox);
    ini.WriteString(s, "IMAPRoot", IMAPRoot);
    ini.WriteString(s, "IMAPSeparator", QString(IMAPSeparator));
    ini.WriteInteger(s, "Index", Index);
    ini.WriteBool(s, "IsIncoming", IsIncoming);
    ini.WriteBool(s, "IsOutgoing", IsOutgoing);
    ini.WriteBool(s, "JunkFilters", JunkFilters);
    ini.WriteBool(s, "LeaveMail", LeaveMail);
    ini.WriteInteger(s, "LeaveMailDays", LeaveMailDays);
    ini.WriteBool(s, "LeaveUntilDaysEnabled", LeaveUntilDaysEnabled);
    ini.WriteBool(s, "LeaveUntilTrashedEnabled", LeaveUntilTrashedEnabled);
    ini.WriteString(s, "DraftMailbox", DraftMailbox);
    ini.WriteString(s, "Mailbox", Mailbox);
    ini.WriteString(s, "JunkMailbox", JunkMailbox);
    ini.WriteString(s, "SentMailbox", SentMailbox);
    ini.WriteString(s, "TrashMailbox", TrashMailbox);
    ini.WriteString(s, "Newsgroup", Newsgroup);
    ini.WriteBool(s, "MsgAlert", MsgAlert);
    ini.WriteBool(s, "LEDAlert", LEDAlert);
    ini.WriteBool(s, "TavoConsoleAlert", TavoConsoleAlert);
    ini.WriteBool(s, "Sound", Sound);
    ini.WriteString(s, "SoundFile", SoundFile);
    ini.WriteString(s, "ReplyTo", ReplyTo);
    ini.WriteString(s, "POPServer", POPServer);
    ini.WriteBool(s, "FetchAhead", FetchAhead);
    FStoredPOPPass.Save(ini, s, "POPPass", POPPass, kServerPasswordKey, id);
    ini.WriteInteger(s, "SSL_In", SSLIn);
    ini.WriteBool(s, "APOP", Protocol == apAPOP);
    ini.WriteBool(s, "IMAP", Protocol == apIMAP4);
    ini.WriteBool(s, "NNTP", Protocol == apNNTP);
    ini.WriteBool(s, "RSS", Protocol == apRSS);
    ini.WriteString(s, "POPUser", POPUser);
    ini.WriteString(s, "Sig", Sig);
    ini.WriteBool(s, "SkipBig", SkipBig);
    ini.WriteInteger(s, "SkipBigSize", SkipBigSize);
    ini.WriteBool(s, "SMTPAuth", SMTPAuthType != 0);
    ini.WriteInteger(s, "SMTPAuthType", SMTPAuthType);
    FStoredSMTPPass.Save(ini, s, "SMTPPass", SMTPPass, kServerPasswordKey, id);
    ini.WriteString(s, "SMTP", SMTP);
    ini.WriteInteger(s, "SSL_Out", SSLOut ? (TLSOut ? 2 : 1) : 0);
    ini.WriteString(s, "SMTPUser", SMTPUser);
    ini.WriteInteger(s, "SyncAmount", SyncAmount);
    ini.WriteBool(s, "SyncAuto", SyncAuto);
    ini.WriteString(s, "Tag", Tag);
    ini.WriteString(s, "TemplateN", TemplateN);
    ini.WriteString(s, "TemplateR", TemplateR);
    ini.WriteString(s, "TemplateF", TemplateF);
    ini.WriteString(s, "TemplateB", TemplateB);
    ini.WriteString(s, "URL", URL);
    ini.WriteBool(s, "ExcludeFilter", ExcludeFilter);
    ini.WriteString(s, "ExcludeDownload", ExcludeDownload);
    ini.WriteBool(s, "IncludeFilter", IncludeFilter);
    ini.WriteString(s, "IncludeDownload", IncludeDownload);
    if (TrustedCertSHA256.isEmpty())
        ini.DeleteKey(s, "TrustedCertSHA256");
    else
        ini.WriteString(s, "TrustedCertSHA256", TrustedCertSHA256);
}

void TtwAccount::ScheduleNextCheck()
{
    ScheduleNextCheck(DateTimeUtil::Now());
}

void TtwAccount::ScheduleNextCheck(TDateTime now)
{
    if (!CheckMailTimed || CheckMailInterval == 0)
        return;
    double step = 0;
    switch (CheckMailTimedType) {
    case 0:
        // A server is not polled more often than every five seconds.
        CheckMailInterval = std::max(CheckMailInterval, 5);
        step = CheckMailInterval * kSecond;
        break;
    case 1: step = CheckMailInterval / 1440.0; break;
    case 2: step = CheckMailInterval / 24.0; break;
    default: break;
    }
    NextCheck = now + step;
    CheckMailLast = now;
    Modified = true;
}

QString TtwAccount::GetImapRoot() const
{
    QString root = IMAPRoot.trimmed();
    if (!root.isEmpty() && IsSeparator(root.back()))
        root.chop(1);
    root = StripLeading(root, QStringLiteral("~/"), QStringLiteral("~\\"));
    return StripLeading(root, QStringLiteral("./"), QStringLiteral(".\\"));
}

bool TtwAccount::IsUnderRoot(const QString& serverPath) const
{
    const int last = std::max(serverPath.lastIndexOf(u'/'), serverPath.lastIndexOf(u'\\'));
    if (serverPath.mid(last + 1).startsWith(u'.'))
        return false;
    const QString root = GetImapRoot();
    return root.isEmpty() || serverPath.startsWith(root, Qt::CaseInsensitive);
}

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

void TtwAccounts::Adopt(std::unique_ptr<TtwAccount> account)
{
    account->FOwner = this;
    FItems.push_back(std::move(account));
}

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

bool TtwAccounts::RenameAccount(TtwAccount& account, const QString& newName, QString* error)
{
    const TtwAccount* other = FindAccount(newName);
    if (newName.trimmed().isEmpty() || (other && other != &account)) {
        if (error)
            *error = newName.trimmed().isEmpty()
                         ? QStringLiteral("An account needs a name.")
                         : QStringLiteral("An account named \"%1\" exists already.").arg(newName);
        return false;
    }
    // The secrets move to keys of the new name when saved; the old ones go
    // with the old section.
    account.ReadSecrets();
    account.Name = newName;
    account.Modified = true;
    return true;
}

void TtwAccounts::Remove(TtwAccount* account)
{
    const auto it = std::find_if(FItems.begin(), FItems.end(), [&](const auto& a) { return a.get() == account; });
    if (it != FItems.end())
        FItems.erase(it);
}

TtwAccount* TtwAccounts::FindAccount(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    for (const auto& a : FItems)
        if (SameName(a->Name, name))
            return a.get();
    return nullptr;
}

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
        account->FOwner = this;
        account->Name = name;
        account->LoadFromIni(ini);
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
        for (const QString& key : kPasswordKeys)
            WriteStoredPassword(ini, section, key, QString(), ScrambleKeyOf(key), list.SecretStoreId);
        ini.EraseSection(section);
    }
}

} // namespace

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
    if (ini.LoadFailed()) {
        if (error)
            *error = ini.LoadError();
        return false;
    }
    EraseDeletedSections(*this, ini);
    for (const auto& a : FItems)
        if (a->Modified)
            a->SaveToIni(ini);
    if (FItems.empty() && !info.exists()) {
        // An empty enciphered file still needs its envelope.
        if (!Password.isEmpty())
            return ini.UpdateFile(error);
        if (!ReplaceFile(FFileName, QByteArray(), error))
            return false;
    }
    const QString tmp = FFileName + QStringLiteral(".tmp");
    if (QFileInfo::exists(FFileName) && QFileInfo::exists(tmp))
        QFile::remove(tmp);
    return !ini.Modified() || ini.UpdateFile(error);
}

// --- Lookups ---

namespace {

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

void FillAccountList(const TtwAccounts& accounts, QStringList& list, bool noFeeds)
{
    list.clear();
    for (int i = 0; i < accounts.Count(); ++i) {
        const TtwAccount* a = accounts.Items(i);
        if (a->Enabled && !(noFeeds && a->Protocol == apRSS))
            list.append(a->Name);
    }
}
