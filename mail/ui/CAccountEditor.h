// The account editor without its window: the values of its controls, the
// mapping between them and an account, the pages each protocol shows, the
// automatic ports and the rules between the boxes. The window copies its
// controls into TAccountFields, calls a rule and shows the fields again.
#pragma once
#include "mail/model/CAccounts.h"

#include <QString>
#include <QStringList>
#include <functional>

// The controls' values, named after what they show.
struct TAccountFields {
    TAccountProtocol Protocol = apPOP3;
    // General
    bool IsIncoming = true;
    QString InServer;
    bool InPortOn = false;
    QString InPort;
    QString OutServer;
    bool OutPortOn = false;
    QString OutPort;
    bool SameOutgoing = false;
    QString User, Pass;
    bool InSSL = false;
    bool InStartTls = false; // under SSL: STARTTLS on the plain port
    bool CheckMail = true;
    bool CheckMailEnabled = true;
    QString FullName, Email;
    QString TrustedCert;
    // Newsgroups
    QStringList Subscribed;
    // Incoming
    bool SkipBig = false;
    QString SkipBigSize;
    bool LeaveMail = false;
    bool LeaveUntilDays = false;
    QString LeaveDays;
    bool LeaveUntilTrashed = false;
    bool CheckMailTimed = false;
    QString Interval;
    int TimedType = 1;
    bool JunkFilters = true;
    QString SyncAmount;
    bool FetchAhead = true;
    bool SyncAuto = true;
    // Outgoing
    QString ReplyTo, Sig, Tag, URL;
    bool OutAuth = false;
    QString OutUser, OutPass;
    int OutAuthType = 1; // 0 PLAIN, 1 LOGIN, 2 CRAM-MD5
    bool OutSSL = false;
    bool OutTLS = false;
    bool OutCredentialsEnabled = true;
    // IMAP
    QString IMAPMailbox, IMAPRoot;
    int IMAPAuthType = 2; // 0 PLAIN … 3 ANON
    // Notification
    bool Sound = true, MsgAlert = false, Console = true, TavoConsoleAlert = true, LEDAlert = false;
    // Folders and templates (entry texts)
    QString Mailbox, SentMailbox, DraftMailbox, TrashMailbox, JunkMailbox;
    QString TemplateN, TemplateR, TemplateF, TemplateB;
    // Virtual
    bool IncludeFilter = false, ExcludeFilter = false;
    QStringList IncludeList, ExcludeList;
    // Privacy
    bool EncryptIn = false, EncryptOut = false;
    QString EncryptPass, EncryptConfirm;
};

// What "Refresh List" fetches with.
struct TNewsgroupFetch {
    QString Host; // with ":port" when one is set
    QString UserName, Password;
    int SslIn = 0; // as the account's SSL_In
    QString TrustedCert;
    // Asked when the server's certificate is refused: true trusts it, and the
    // fetch runs once more with it.
    std::function<bool(const QString& fingerprint, const QString& reason)> ApproveCertificate;
};

// What the protocol shows.
struct TAccountLayout {
    bool ImapPage, NewsPage, VirtualPage, NotificationPage, FoldersPage;
    bool TemplatesPage, OutgoingPage, PrivacyPage;
    bool LeaveGroup, OutgoingPanel, UserPanel, PersonalGroup, SkipBig, OutgoingFolder;
    QString ServerLabel;
};

// The lists the editor offers, from the program.
struct TAccountEditorLists {
    QStringList Folders;    // every folder path
    QStringList Signatures; // sorted names
    QStringList Templates;  // names
};

class TAccountEditor {
public:
    static const QStringList& ProtocolNames();
    static QString NoSignature() { return QStringLiteral("<none>"); }
    static QString DefaultTemplate() { return QStringLiteral("<default>"); }
    static const int kMaxEncryptPassword = 12;

    explicit TAccountEditor(TAccountEditorLists lists);

    TAccountFields Fields;
    const TAccountEditorLists& Lists() const { return FLists; }
    // The entries of the signature and template lists, with their first entries.
    QStringList SignatureEntries() const;
    QStringList TemplateEntries() const;

    void LoadFromAccount(const TtwAccount& account);
    // Every field written back; the encryption password only when both
    // fields agree, else warning says so and the old one stays.
    void SaveToAccount(TtwAccount& account, QString* warning) const;
    // False with the error when OK may not close; field names the one the
    // user must mend.
    enum class TOkField { ReplyTo, InServer, OutServer };
    bool CheckOk(QString* error, TOkField* field = nullptr) const;

    static TAccountLayout LayoutOf(TAccountProtocol protocol);
    // The protocol changed: its layout's rules applied, the port recomputed.
    void EditInTypeChange();
    // The "Setup" page's choice: 0 POP, 1 IMAP, 2 news, 3 RSS.
    void ChooseAccountType(int type);
    QString Caption(const QString& accountName) const;

    // -1 recomputes the automatic port; a value above 0 is set.
    void SetIncomingPort(int value);
    void SetOutgoingPort(int value);
    // The port the field holds while its box is on; 0 otherwise.
    int GetIncomingPort() const;
    int GetOutgoingPort() const;
    // The servers as stored: host and port joined, empty without a host.
    QString IncomingServer() const;
    QString OutgoingServer() const;

    void InSSLClick();
    void OutSSLClick();
    void OutTLSClick() { SetOutgoingPort(-1); }
    void LeaveClick() { FLeaveTouched = true; }
    // Also after every change of the incoming user name or password.
    void SameOutgoingClick();
    void InServerChange();
    void OutServerExit();
    void ForgetCertificate() { Fields.TrustedCert.clear(); }
    TNewsgroupFetch NewsgroupFetch() const;

    // The add box's lookup: the first group whose lower-case name begins with
    // the typed text (trimmed, lower case), else the first holding it; -1.
    static int LookupGroup(const QStringList& groups, const QString& typed);

private:
    TAccountEditorLists FLists;
    bool FFollow = true;
    bool FLeaveTouched = false;
    QString FOldEncryptPass;
};
