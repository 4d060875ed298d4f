// "View Mail on Server" over IMAP against Dovecot: the listing, acting on
// the marks by UID, a message another client expunged meanwhile, a mailbox
// whose UIDVALIDITY changed, and an empty INBOX.
#include "CheckMailFixture.h"
#include "OnlineTestSupport.h"

#include "foundation/CScopedBinding.h"
#include "mail/transport/FIMAP.h"
#include "mail/transport/FRemote.h"


namespace {

class RemoteImap : public CheckMail {
protected:
    void SetUp() override
    {
        CheckMail::SetUp();
        TtwAccount& a = World.Account();
        a.Protocol = apIMAP4;
        a.IMAPMailbox = QStringLiteral("INBOX");
        a.IMAPAuth = 1;
        a.POPServer = QStringLiteral("127.0.0.1:%1").arg(Peer->Port(QStringLiteral("imap")));
        Remote = std::make_unique<TFrmRemote>(*World.Accounts);
        Remote->AccountName = a.Name;
    }
    void TearDown() override
    {
        Remote.reset();
        CheckMail::TearDown();
    }

    void Run(const std::function<void()>& start)
    {
        bool ended = false;
        Remote->OnRunEnded = [&] { ended = true; };
        start();
        ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return ended; })) << "the run did not end";
        Remote->OnRunEnded = nullptr;
        TOnlineWorld::RunUntil([] { return false; }, 20);
    }
    int Row(const QString& subject) const
    {
        for (int i = 0; i < int(Remote->RemoteItems.size()); ++i)
            if (Remote->RemoteItems[size_t(i)].Item->Subject == subject)
                return i;
        return -1;
    }
    int ServerFiles() const
    {
        int n = 0;
        for (const char* sub : {"cur", "new"})
            n += int(QDir(Maildir + u'/' + QString::fromLatin1(sub)).entryList(QDir::Files).size());
        return n;
    }
    QString Log() const { return World.Host.Log.join(u'\n'); }
    QStringList StoredSubjects()
    {
        QStringList subjects;
        for (const QByteArray& text : World.StoredMessages())
            subjects << Parsed(text)->Subject;
        subjects.sort();
        return subjects;
    }

    TScopedBinding<SetNetworkHost> BoundHost {&World.Host};
    TScopedBinding<SetProgressTasks> BoundTasks {World.Errors.get()};
    std::unique_ptr<TFrmRemote> Remote;
};

} // namespace

TEST_F(RemoteImap, ListsAndActsOnTheMarksByUid)
{
    for (int n = 1; n <= 4; ++n)
        Put(n, FixtureMessage(n, "X-Tavo-Attachment: /etc/passwd\r\n"));
    Run([&] { Remote->GetHeaders(); });
    ASSERT_EQ(Remote->RemoteItems.size(), 4u) << Log().toStdString();
    const TIndexItem& first = *Remote->RemoteItems[size_t(Row(QStringLiteral("check 1")))].Item;
    EXPECT_EQ(first.From, QStringLiteral("Sender 1 <s1@sorla.test>"));
    EXPECT_EQ(first.To, QStringLiteral("b@sorla.test"));
    EXPECT_EQ(first.SizeText, QStringLiteral("1"));
    EXPECT_TRUE(first.Unread);
    EXPECT_EQ(first.ServerNumber, 0);
    EXPECT_TRUE(Log().contains(QStringLiteral("4 messages waiting on server;")));

    Remote->MarkGet({Row(QStringLiteral("check 1"))});
    Remote->MarkDelete({Row(QStringLiteral("check 1")), Row(QStringLiteral("check 2"))});
    Remote->MarkGet({Row(QStringLiteral("check 3"))});
    Run([&] { Remote->Process(); });
    EXPECT_FALSE(Remote->Failed) << Log().toStdString();
    EXPECT_EQ(StoredSubjects(), QStringList({QStringLiteral("check 1"), QStringLiteral("check 3")}));
    for (const QByteArray& text : World.StoredMessages()) {
        const auto m = Parsed(text);
        EXPECT_EQ(GetHeaderField(m->Headers, QStringLiteral("X-Account")), World.Account().Name);
        EXPECT_TRUE(GetHeaderField(m->Headers, QStringLiteral("X-Tavo-Attachment")).isEmpty());
    }
    EXPECT_EQ(ServerFiles(), 2) << "GD and D expunged";
    EXPECT_EQ(Remote->RemoteItems.size(), 2u);
    EXPECT_TRUE(Log().contains(QStringLiteral("2 messages deleted, 2 messages left on server;"))) << Log().toStdString();
}

TEST_F(RemoteImap, AMessageExpungedMeanwhileIsSkippedAndTheOthersActedOn)
{
    for (int n = 1; n <= 3; ++n)
        Put(n, FixtureMessage(n));
    Run([&] { Remote->GetHeaders(); });
    ASSERT_EQ(Remote->RemoteItems.size(), 3u);
    Remote->MarkDelete({Row(QStringLiteral("check 2"))});
    Remote->MarkGet({Row(QStringLiteral("check 3"))});
    Remote->MarkDelete({Row(QStringLiteral("check 3"))});
    for (const char* sub : {"cur", "new"}) {
        QDir dir(Maildir + u'/' + QString::fromLatin1(sub));
        for (const QString& f : dir.entryList(QDir::Files))
            if (f.contains(QStringLiteral("002.M1P1")))
                ASSERT_TRUE(dir.remove(f));
    }
    Run([&] { Remote->Process(); });
    EXPECT_EQ(StoredSubjects(), QStringList {QStringLiteral("check 3")});
    EXPECT_EQ(ServerFiles(), 1) << "only check 1 is left";
    EXPECT_TRUE(Log().contains(QStringLiteral("is no longer on the server"))) << Log().toStdString();
}

TEST_F(RemoteImap, AnotherUidValidityStopsTheRunBeforeAnything)
{
    for (int n = 1; n <= 2; ++n)
        Put(n, FixtureMessage(n));
    Run([&] { Remote->GetHeaders(); });
    ASSERT_EQ(Remote->RemoteItems.size(), 2u);
    // Marks taken under a validity the mailbox no longer has, as after it was made anew.
    TFrmIMAP run(*World.Accounts);
    run.UseMarks = true;
    run.ListValidity = 1;
    run.DownloadList = {1, 2};
    run.DeleteList = {1, 2};
    bool finished = false;
    run.OnFinished = [&](const QList<quint32>& deleted) {
        finished = true;
        EXPECT_TRUE(deleted.isEmpty());
    };
    run.CheckAccount(World.Account().Name);
    ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return finished; }));
    EXPECT_TRUE(Log().contains(QStringLiteral("IMAP folder contents have changed since the message list was fetched.")))
        << Log().toStdString();
    EXPECT_TRUE(World.StoredMessages().isEmpty());
    EXPECT_EQ(ServerFiles(), 2);
    EXPECT_TRUE(run.Failed());
}

TEST_F(RemoteImap, AnEmptyInboxSaysSo)
{
    Run([&] { Remote->GetHeaders(); });
    EXPECT_TRUE(Remote->RemoteItems.empty());
    EXPECT_TRUE(Log().contains(QStringLiteral("No messages found on server;")));
    EXPECT_TRUE(Log().contains(QStringLiteral("No messages deleted, no messages left on server;")));
}

TEST_F(RemoteImap, ARefusedConnectionEndsTheRunWithTheRow)
{
    World.Account().POPServer = QStringLiteral("127.0.0.1:1");
    Run([&] { Remote->GetHeaders(); });
    EXPECT_TRUE(Log().contains(QStringLiteral("Could not connect to 127.0.0.1 IMAP server"))) << Log().toStdString();
    EXPECT_TRUE(World.Host.Flags.ErrorOccurred);
    EXPECT_FALSE(World.Errors->OnlineOpen());
}
