// The mail accounts and the accounts file: one INI section per account, named
// after it. Passwords live in the secret store where one answers.
#pragma once
#include "foundation/CDateTime.h"
#include "foundation/CSecretStore.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TCancelToken;
class TIniFile32;
class TSettingsKeyIo;
class TSecretAnswer;
class TtwAccounts;
class TWorkerThread;

enum TAccountProtocol { apPOP3 = 0, apAPOP = 1, apIMAP4 = 2, apNNTP = 3, apRSS = 4 };

// What a copy of an account carries: the stored settings, the passwords and
// the in-memory marks.
struct TAccountSettings {
    QString Name; // the section name
    bool CheckMail = true;
    bool CheckMailTimed = false;
    int CheckMailTimedType = 1; // 0 seconds, 1 minutes, 2 hours
    int CheckMailInterval = 5;
    TDateTime CheckMailLast = 0;
    bool Console = true;
    QString Email;
    bool Enabled = true;
    bool EncryptIn = false;
    bool EncryptOut = false;
    mutable QString EncryptPass; // the passwords: filled by ReadSecret
    bool Favourite = false;
    QString FullName; // key "Name"
    int IMAPAuth = 3;
    QString IMAPMailbox = QStringLiteral("Inbox");
    QString IMAPRoot;
    QChar IMAPSeparator = u'.';
    int Index = 0;
    bool IsIncoming = true;
    bool IsOutgoing = true;
    bool JunkFilters = true;
    bool LeaveMail = false;
    int LeaveMailDays = 1;
    bool LeaveUntilDaysEnabled = false;
    bool LeaveUntilTrashedEnabled = false;
    QString DraftMailbox = QStringLiteral("Draft");
    QString Mailbox = QStringLiteral("In");
    QString JunkMailbox = QStringLiteral("Junk Mail");
    QString SentMailbox = QStringLiteral("Sent");
    QString TrashMailbox = QStringLiteral("Trash");
    QString Newsgroup;
    bool MsgAlert = false;
    bool LEDAlert = false;
    bool TavoConsoleAlert = true;
    bool Sound = true;
    QString SoundFile;
    QString ReplyTo;
    QString POPServer;
    bool FetchAhead = true;
    mutable QString POPPass;
    int SSLIn = 0; // 0 none, 1 secure connection, 2 STARTTLS/STLS
    int SyncAmount = 500;
    bool SyncAuto = true;
    TAccountProtocol Protocol = apPOP3;
    QString POPUser;
    QString Sig = QStringLiteral("Default");
    bool SkipBig = false;
    int SkipBigSize = 50;
    int SMTPAuthType = 0; // 0 none, 1 PLAIN, 2 LOGIN, 3 CRAM-MD5
    mutable QString SMTPPass;
    QString SMTP;
    bool SSLOut = false;
    bool TLSOut = false;
    QString SMTPUser;
    QString Tag;
    QString TemplateN, TemplateR, TemplateF, TemplateB;
    QString URL;
    bool ExcludeFilter = false;
    QString ExcludeDownload;
    bool IncludeFilter = false;
    QString IncludeDownload;
    // SHA-256 fingerprint of a server certificate the user approved.
    QString TrustedCertSHA256;

    TDateTime NextCheck = 0;
    bool Modified = false;
    bool Checking = false;
    bool NewMailReceived = false;
    bool Removed = false;
    bool ViewFilter = false;
    void* BarNode = nullptr;
    QString NextIMAPMailbox;
    QString NextNewsgroup;

protected:
    mutable TStoredPassword FStoredEncryptPass, FStoredPOPPass, FStoredSMTPPass;
};

class TtwAccount : public TAccountSettings {
public:
    TtwAccount();
    TtwAccount(const TtwAccount&) = delete;
    TtwAccount& operator=(const TtwAccount&) = delete;

    // Copies the settings and the in-memory marks, not Busy, the events or
    // the owner. Passwords not read yet are not read for it: the copy reads
    // the one it uses, where it uses it.
    void Assign(const TtwAccount& other);
    void SetBusy(bool flag);
    bool Busy() const { return FBusy; }

    // Load reads no password from the secret store, and Save writes only
    // those that changed: the store may wait on the user.
    void LoadFromIni(TIniFile32& ini);
    void SaveToIni(TIniFile32& ini);
    // Fills a password the secret store holds, the first time it is needed;
    // a store that does not answer leaves it empty until the next need.
    enum class TSecret { Incoming, Outgoing, Encryption };
    void ReadSecret(TSecret which) const;
    // ReadSecret from a worker's thread: the store is asked on the main thread
    // and its answer waited for here, so no window waits on an unlock prompt.
    // False when the worker (or stop) was cancelled before the answer.
    bool AwaitSecret(TSecret which, TWorkerThread& worker, TCancelToken* stop = nullptr) const;
    // ReadSecret's question without its wait (main thread): null when there
    // is nothing to ask; else answered hears the answer on the main thread,
    // and TakeSecret then fills the password as ReadSecret does. The caller
    // makes sure the account still lives before it takes the answer.
    std::shared_ptr<TSecretAnswer> AskSecret(TSecret which,
                                             std::function<void(const TSecretAnswer&)> answered) const;
    void TakeSecret(TSecret which, const TSecretAnswer& answer) const;

    void ScheduleNextCheck();
    void ScheduleNextCheck(TDateTime now);

    QString GetImapRoot() const;
    bool IsUnderRoot(const QString& serverPath) const;
    QString GetRelativeFolder(const QString& serverPath) const;

    TtwAccounts* Owner() const { return FOwner; }

    std::function<void(TtwAccount&)> OnBusyChange;
    std::function<void(TtwAccount&)> OnChange;

private:
    friend class TtwAccounts;
    QString SecretStoreId() const;
    TStoredPasswordField StoredOf(TSecret which) const;
    void VisitKeys(TSettingsKeyIo& io);
    void VisitProtocol(TSettingsKeyIo& io);
    void VisitSmtpAuth(TSettingsKeyIo& io);
    void SecretKey(TSettingsKeyIo& io, const QString& key, QString& value, TStoredPassword& stored);

    TtwAccounts* FOwner = nullptr;
    bool FBusy = false;
};

class TtwAccounts {
public:
    explicit TtwAccounts(const QString& fileName);
    ~TtwAccounts();
    TtwAccounts(const TtwAccounts&) = delete;
    TtwAccounts& operator=(const TtwAccounts&) = delete;

    // A missing file gives an empty list; a file that exists but cannot be
    // read is an error and the list is left as it was.
    bool LoadAccounts(QString* error = nullptr);
    bool SaveAccounts(QString* error = nullptr);
    void RemoveDeletedSections();

    // Takes the account; refused (with a reason) when its name is empty or
    // already used in any letter case.
    bool Add(std::unique_ptr<TtwAccount> account, QString* error = nullptr);
    // Removes and frees the account.
    void Remove(TtwAccount* account);

    TtwAccount* FindAccount(const QString& name) const;
    void SortByIndex();
    bool AnyViewFilter() const;
    void Clear();
    void ScheduleAllChecks();

    int Count() const { return int(FItems.size()); }
    TtwAccount* Items(int i) const { return FItems[size_t(i)].get(); }

    QString FileName() const { return FFileName; }
    // Moves the list to another file; every account is written there at the
    // next save.
    void SetFileName(const QString& fileName);
    // Set: the file is kept enciphered with this password (the settings
    // file's password mode) and no clear copy is ever written.
    QString Password;
    // The data folder's id under which the secret store keeps the passwords.
    QString SecretStoreId;

private:
    void Adopt(std::unique_ptr<TtwAccount> account);

    QString FFileName;
    std::vector<std::unique_ptr<TtwAccount>> FItems;
};

// The account's e-mail address, reply-to address or web address; empty when
// no account has that name.
QString GetAccountEmail(const TtwAccounts& accounts, const QString& accountName);
QString GetAccountReplyTo(const TtwAccounts& accounts, const QString& accountName);
QString GetAccountUrl(const TtwAccounts& accounts, const QString& accountName);

// The names of the enabled accounts in list order; with noFeeds without the
// feed accounts.
void FillAccountList(const TtwAccounts& accounts, QStringList& list, bool noFeeds);
