// The world a mail check runs in, for the tests: a data folder with "In" and
// the account's server folder, a controller host, the task registry and a
// way to run one check to its end.
#pragma once
#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IMailboxLevel.h"
#include "mail/transport/FCheckThread.h"
#include "mail/transport/FError.h"
#include "shell/IMessageFilters.h"
#include "shell/INetworkHost.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

class TOutgoingThread;
class TPeer;

class TCheckHost : public TQuietNetworkHost {
public:
    TtwMailbox* In = nullptr;
    TtwMailbox* ServerFolder = nullptr;
    QStringList CreatedMailboxes;

    TtwMailbox* GetMailbox(const QString& name) override
    {
        return In && name.compare(In->Name, Qt::CaseInsensitive) == 0 ? In : nullptr;
    }
    TtwMailbox* VerifyAndCreateMailbox(const QString&, const QString& fallback) override
    {
        CreatedMailboxes << fallback;
        return MakeIn ? MakeIn() : nullptr;
    }
    TtwMailbox* FindAccountMailbox(const TtwAccount&) override { return ServerFolder; }
    TtwMailbox* NewMailList() override { return NewMail; }
    TtwMailboxes* MailTree() override { return Tree; }
    TtwMailbox* NewMail = nullptr;
    TtwMailboxes* Tree = nullptr;
    std::function<TtwMailbox*()> MakeIn;
};

// Data folder, mailboxes, one account, registry.
class TCheckWorld {
public:
    // In a folder of its own, or in root (a child process reusing its parent's).
    explicit TCheckWorld(const QString& root = QString());
    ~TCheckWorld();

    TtwAccount& Account() { return *Accounts->Items(0); }
    // Runs one check to its end (bounded); the thread is gone afterwards.
    // before runs on the main thread once the thread is made.
    void RunCheck(const std::function<void(TCheckThread&)>& before = {});
    // The messages stored in "In", as stored (From line dropped).
    QList<QByteArray> StoredMessages();
    void ReopenMailboxes();

    QTemporaryDir Dir;
    QString Root;
    TPlainFolderLevel Level;
    std::unique_ptr<TtwAccounts> Accounts;
    // The user's tree: In, and what a test files into.
    std::unique_ptr<TtwMailboxes> Tree;
    TtwMailbox* In = nullptr;
    std::unique_ptr<TtwMailbox> ServerFolder;
    std::unique_ptr<TtwMailbox> NewMail;
    TCheckHost Host;
    TPassThroughFilters PassThrough;
    IMessageFilters* Filters = &PassThrough;
    std::unique_ptr<TFrmErrors> Errors;
    QStringList LastTrace;
    bool LastFailed = false;
};

// A test against the peers' TLS servers: their CA is trusted while it runs.
class TPeerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A suite against one Dovecot, started once for the whole suite.
class TDovecotTest : public TPeerTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // The peer user's Maildir, its cur, new and tmp folders there and empty.
    static QString EmptyMaildir();

    inline static TPeer* Peer = nullptr;
};

// The host of the send and post tests: "Sent" besides "In", and the messages
// handed back to the queue counted.
class TOutgoingHost : public TCheckHost {
public:
    TtwMailbox* Sent = nullptr;
    TtwMailbox* Out = nullptr;
    int Requeued = 0;
    TmsHeaders RequeuedHeaders; // of the last
    TtwMailbox* GetMailbox(const QString& name) override
    {
        if (name == QStringLiteral("Out"))
            return Out;
        return name == QStringLiteral("Sent") ? Sent : TCheckHost::GetMailbox(name);
    }
    void QueueUnsentMessage(TmsMessage& message) override
    {
        ++Requeued;
        RequeuedHeaders = message.Headers;
    }
};

// Reads the record of direct sends when the Postsend filters run: the server
// has taken the message, its copy in Sent is not yet stored.
class TRecordAtPostsend final : public TPassThroughFilters {
public:
    QString Path;
    QByteArray Record;
    bool FilterMessage(TmsMessage&, TIndexItem*, TtwMailbox*, TtwAccount*, TFilterList list) override;
};

// The live items of a folder as read back from disk.
QList<TIndexItem*> LiveOnDisk(TtwMailbox& folder);

// Where a run stops between a server taking a message and the removal of
// its record.
struct TStopPoint {
    const char* Stop;
    bool CopyInSent;
    bool Settled;
};
inline constexpr TStopPoint kStopPoints[] = {
    {"before its copy in Sent", false, false},
    {"after its copy in Sent", true, false},
    {"after it was settled", true, true},
};

// A send or post test: the check world with a Sent folder on disk, the host
// and the task registry, and one thread run to its end.
class TOutgoingTest : public TPeerTest {
protected:
    void SetUp() override;

    struct TResult {
        bool finished = false, done = false, stored = false, failed = false;
    };
    // make gets the new row; the thread is gone afterwards.
    TResult RunThread(const QString& caption, const std::function<std::unique_ptr<TOutgoingThread>(int row)>& make);
    // After one message went out whole: the record put back as it was at
    // the Postsend filters (recordText) and Sent on disk as it was at the
    // stop; uid receives the filed copy's UID.
    void StopAt(const TStopPoint& stop, const QString& recordPath, const QByteArray& recordText, QString* uid);
    // The next start's filing of interrupted direct sends (the network host
    // bound): the record gone and Sent on disk holding one copy, under uid
    // and id, read into filed.
    void FileAtTheNextStart(const QString& recordPath, const QString& uid, const QString& id, TmsMessage* filed);
    // Sent empty on disk and the log cleared, for the next case.
    void EmptySent();

    TCheckWorld World;
    TOutgoingHost Host;
    std::unique_ptr<TtwMailbox> Sent;
    std::unique_ptr<TtwMailbox> Out;
    std::unique_ptr<TFrmErrors> Errors;
};
