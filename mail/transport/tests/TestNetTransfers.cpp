// The transfer threads of POP3 and newsgroup mailboxes against Dovecot and
// INN: entries found by unique id or by Message-ID, bodies stored before
// their server copies go, marks cleared only for what was done, articles gone
// from the group and connections that break mid-fetch.
#include "NetTransferFixture.h"
#include "tests/support/TestWait.h"
#include "TResponderScript.h"
#include "mail/transport/tests/support/TPeers.h"

#include "mail/model/CStoreObservers.h"
#include "mail/transport/CmsNNTPClient.h"
#include "mail/transport/CmsPOPClient.h"
#include "mail/transport/IMAPSession.h"

#include <QDir>
#include <QProcess>

#include <csignal>

namespace {

// The function static starts the server on first use and keeps it for all tests here. Each test
// logs in under an account of its own, so no maildrop holds another test's messages.
TPeer& PopPeer()
{
    static TPeer peer = TPeers::Instance().StartPeer(
        QStringLiteral("dovecot_peer.py"), {},
        {QStringLiteral("popfetch:secret"), QStringLiteral("popqueue:secret"), QStringLiteral("popmarks:secret"),
         QStringLiteral("poprefuse:secret"), QStringLiteral("popkill:secret")});
    return peer;
}

class PopTransfer : public TNetTransferTest {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so a peer that did not start is
        // reported once and not as a string of connection errors.
        ASSERT_TRUE(PopPeer().Running());
        TNetTransferTest::SetUp();
    }

    std::unique_ptr<TtwMailbox> Mailbox(const QString& user)
    {
        return TNetTransferTest::Mailbox(stPOP3, Server(), user, QString());
    }

    static QString Server() { return QStringLiteral("127.0.0.1:%1").arg(PopPeer().Port(QStringLiteral("pop3"))); }

    // Answers a client that is already logged in; the caller logs out. POP3 gives one session
    // exclusive use of a maildrop, and the mailbox's own thread has to get in afterwards. Each
    // call destroys the client of the call before, so a reference kept from then dangles.
    TmsPOPClient& Pop()
    {
        Client = std::make_unique<TmsPOPClient>();
        Client->SetHost(Server());
        Client->UserName = User;
        Client->Password = QStringLiteral("secret");
        Client->Login();
        return *Client;
    }

    // Puts the messages into the user's maildrop; answers their unique ids.
    QStringList Put(const QList<QByteArray>& texts)
    {
        // POP3 has no command that adds a message, so the texts go in over IMAP, to the same
        // account.
        TIMAPSession session;
        session.Host = QStringLiteral("127.0.0.1");
        session.Port = PopPeer().Port(QStringLiteral("imap"));
        session.UserName = User;
        session.Password = QStringLiteral("secret");
        session.Connect();
        session.Login();
        for (const QByteArray& text : texts)
            session.Append(QStringLiteral("INBOX"), text);
        session.Logout();
        const QStringList ids = Pop().Uidl().values();
        Client->Logout();
        // Takes the ids at the tail as those of the new messages, which relies on values() coming
        // in maildrop order. With two messages already there and three put, mid(5 - 3) leaves the
        // last three, in the order of texts.
        return ids.mid(ids.size() - texts.size());
    }

    // The subjects on the server, sorted.
    QStringList ServerSubjects()
    {
        TmsPOPClient& pop = Pop();
        pop.Stat();
        QStringList subjects;
        for (int i = 0; i < pop.TotalMessages; ++i) {
            pop.SetCurrentMessage(i);
            pop.TopLines = 0;
            const QByteArray head = pop.RetrieveHeaders();
            // "Subject: " is nine characters long, so at is where the value starts. A head
            // beginning "Subject: keep\r\n" gives at = 9 and the '\r' at 13, and mid(9, 4) is
            // "keep". The header must be there, as in every message the tests put.
            const qsizetype at = head.indexOf("Subject: ") + 9;
            subjects << QString::fromLatin1(head.mid(at, head.indexOf('\r', at) - at));
        }
        pop.Logout();
        subjects.sort();
        return subjects;
    }

    // Held by the fixture so that the reference from Pop() outlives the call.
    std::unique_ptr<TmsPOPClient> Client;
};

} // namespace

// Four entries cover the ways to look up a message: by a listed unique id, by Message-ID when
// there is no id, by an id the server does not know, and by a Message-ID it does not know.
TEST_F(PopTransfer, FetchFindsEntriesByUniqueIdElseByMessageIdFromTheLast)
{
    auto box = Mailbox(QStringLiteral("popfetch"));
    const QStringList ids = Put({Text("first"), Text("second"), Text("third")});
    TIndexItem* byId = HeaderOnly(*box, "third", ids[2]);
    TIndexItem* byMessageId = HeaderOnly(*box, "first", QString()); // number 0: searched from the last
    // The message itself is on the server. The entry has an id, though, and an unlisted id ends
    // the search without falling back to the Message-ID.
    TIndexItem* staleId = HeaderOnly(*box, "second", QStringLiteral("0000ffff0000ffff"));
    TIndexItem* missing = HeaderOnly(*box, "missing", QString());

    for (TIndexItem* entry : {byId, byMessageId, staleId, missing}) {
        // True says only that a transfer was started: it comes back for staleId and missing too.
        // What was found shows after RunTransfers, so each entry gets a run of its own.
        ASSERT_TRUE(box->FetchFromServer(entry));
        RunTransfers(*box);
    }
    EXPECT_TRUE(byId->BodyLocal);
    EXPECT_TRUE(byMessageId->BodyLocal);
    EXPECT_FALSE(staleId->BodyLocal) << "an id the server does not list is not there";
    EXPECT_FALSE(missing->BodyLocal);
    EXPECT_FALSE(missing->Deleted);
    const QByteArray stored = MailboxFile();
    EXPECT_TRUE(stored.contains("Body of third\r\n"));
    EXPECT_TRUE(stored.contains("Body of first\r\n"));
    EXPECT_FALSE(stored.contains("Body of second"));
    // A fetch that finds nothing must still end its task, and it logs no error either.
    EXPECT_EQ(Tasks.Ended, Tasks.Added);
    EXPECT_TRUE(Tasks.Log.isEmpty()) << qPrintable(Tasks.Log.join('\n'));
    EXPECT_EQ(ServerSubjects(), (QStringList{"first", "second", "third"})) << "a fetch deletes nothing";
}

// The entries carry the four combinations of marks: none, download, delete, and both. Only drop
// and move may leave the server, which keeps "get" and "keep".
TEST_F(PopTransfer, QueueStoresEachBodyBeforeItsServerCopyGoes)
{
    auto box = Mailbox(QStringLiteral("popqueue"));
    const QStringList ids = Put({Text("keep"), Text("get"), Text("drop"), Text("move")});
    HeaderOnly(*box, "keep", ids[0]);
    TIndexItem* get = HeaderOnly(*box, "get", ids[1]);
    // Without a unique id the delete has to find its message by Message-ID.
    TIndexItem* drop = HeaderOnly(*box, "drop", QString());
    TIndexItem* move = HeaderOnly(*box, "move", ids[3]);
    get->ServerFlags = sfDownload;
    drop->ServerFlags = sfDelete;
    move->ServerFlags = sfDownload | sfDelete;

    // With true the bodies end up in this mailbox's own file. The next test passes false and finds
    // them in Downloads.
    ASSERT_TRUE(box->ProcessServerQueue(true));
    RunTransfers(*box);
    EXPECT_TRUE(get->BodyLocal);
    EXPECT_TRUE(drop->Deleted) << "deleted on the server, so here too";
    EXPECT_TRUE(move->BodyLocal);
    EXPECT_FALSE(move->Deleted) << "its body is kept here";
    EXPECT_TRUE(MailboxFile().contains("Body of move\r\n"));
    EXPECT_EQ(ServerSubjects(), (QStringList{"get", "keep"}));
    EXPECT_TRUE(Tasks.Log.isEmpty()) << qPrintable(Tasks.Log.join('\n'));
}

// Handed to the controller, only what was carried out loses its marks.
TEST_F(PopTransfer, QueueToTheControllerClearsOnlyTheMarksOfWhatWasDone)
{
    auto box = Mailbox(QStringLiteral("popmarks"));
    const QStringList ids = Put({Text("fetched"), Text("deleted")});
    TIndexItem* fetched = HeaderOnly(*box, "fetched", ids[0]);
    TIndexItem* deleted = HeaderOnly(*box, "deleted", ids[1]);
    TIndexItem* absent = HeaderOnly(*box, "absent", QString());
    // sfFromCheck is no order to the server, so it has to survive when the download mark beside it
    // is cleared.
    fetched->ServerFlags = sfFromCheck | sfDownload;
    deleted->ServerFlags = sfFromCheck | sfDelete;
    // Carries both orders for a message that was never put on the server, so neither can be
    // carried out and both must remain.
    absent->ServerFlags = sfFromCheck | sfDownload | sfDelete;

    ASSERT_TRUE(box->ProcessServerQueue(false));
    RunTransfers(*box);
    EXPECT_EQ(Downloads.Subjects(), QStringList{"fetched"});
    EXPECT_EQ(fetched->ServerFlags, sfFromCheck);
    EXPECT_TRUE(deleted->Deleted);
    EXPECT_EQ(absent->ServerFlags, sfFromCheck | sfDownload | sfDelete) << "not found: nothing done";
    EXPECT_FALSE(absent->Deleted);
    EXPECT_EQ(ServerSubjects(), QStringList{"fetched"});
    EXPECT_TRUE(Tasks.Log.isEmpty()) << qPrintable(Tasks.Log.join('\n'));
}

// The entry asks for download and delete at once. When storing fails the delete must not follow,
// or the only copy of the body would be lost.
TEST_F(PopTransfer, ABodyTheMailboxRefusesKeepsItsServerCopyAndEntry)
{
    auto box = Mailbox(QStringLiteral("poprefuse"));
    const QStringList ids = Put({Text("refused")});
    TIndexItem* entry = HeaderOnly(*box, "refused", ids[0]);
    entry->ServerFlags = sfDownload | sfDelete;
    // A directory under the mailbox file's name cannot be opened for writing, which makes storing
    // fail whatever the user's rights. The file has to go first, as mkdir fails on a name in use.
    QFile::remove(Dir.filePath(QStringLiteral("Remote.mbx")));
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("Remote.mbx")));

    ASSERT_TRUE(box->ProcessServerQueue(true));
    RunTransfers(*box);
    EXPECT_FALSE(entry->BodyLocal);
    EXPECT_FALSE(entry->Deleted);
    // Both marks stay, so a later run of the queue can try again.
    EXPECT_EQ(entry->ServerFlags, sfDownload | sfDelete);
    EXPECT_EQ(box->Items, QList<TIndexItem*>{entry});
    EXPECT_EQ(ServerSubjects(), QStringList{"refused"});
}

// The child: a queue killed once its bodies are stored, before QUIT.
TEST(PopTransferChild, KilledBeforeQuit)
{
    const QString root = qEnvironmentVariable("SORLA_TRANSFER_CHILD_ROOT");
    // In an ordinary run of the program this test must not go on, since the SIGKILL below would
    // end all the other tests with it.
    if (root.isEmpty())
        GTEST_SKIP() << "runs as a child only";
    TPlainFolderLevel level(root);
    TRecordingStoreHost store;
    TScopedStoreHost boundStore(&store);
    // Replaces the maker of transfer threads so that FaultPoint is set before the thread is handed
    // to the mailbox.
    TScopedBinding<SetTransferThreadFactory> bound([](TtwMailbox& mailbox, int) -> ITransferThread* {
        auto* thread = new TtwNetPOPThread(mailbox, false);
        // The name is compared as a QByteArray, since == on two char pointers would compare
        // addresses. SIGKILL cannot be caught: no destructor runs and no QUIT is sent, and a POP3
        // server removes messages marked by DELE only after QUIT.
        thread->FaultPoint = [](const char* point) {
            if (QByteArray(point) == "before-quit")
                ::raise(SIGKILL);
        };
        return thread;
    });
    // The folder and the name Remote lead to the index that the parent test saved, where the entry
    // and its marks are.
    TtwMailbox box(&level, stPOP3, mtUser, QStringLiteral("Remote"));
    box.Server = qEnvironmentVariable("SORLA_TRANSFER_CHILD_SERVER");
    box.Username = QStringLiteral("popkill");
    box.SetServerPassword(QStringLiteral("secret"));
    ASSERT_TRUE(box.EnsureIndexLoaded());
    ASSERT_TRUE(box.ProcessServerQueue(true));
    // When the fault point works this never returns. The line after it is reached only if the
    // thread ended by itself or 20 seconds went by, well inside the 60 the parent waits.
    TestWait::WaitFor([&] { return !box.Thread; }, 20000);
    FAIL() << "the fault point was not reached";
}

TEST_F(PopTransfer, AQueueKilledBeforeQuitLeavesTheBodyStoredAndOnTheServer)
{
    {
        // The inner scope destroys this mailbox before the child starts, so two processes never
        // have the same mailbox open.
        auto box = Mailbox(QStringLiteral("popkill"));
        const QStringList ids = Put({Text("survivor")});
        HeaderOnly(*box, "survivor", ids[0])->ServerFlags = sfDownload | sfDelete;
        // The child knows the entry and its marks only from disk.
        ASSERT_TRUE(box->SaveIndex());
    }
    QProcess child;
    // setProcessEnvironment replaces the whole environment, so the two variables are added to a
    // copy of the current one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SORLA_TRANSFER_CHILD_ROOT"), Dir.path());
    env.insert(QStringLiteral("SORLA_TRANSFER_CHILD_SERVER"), Server());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this same program again with a filter that leaves just the child test.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PopTransferChild.KilledBeforeQuit")});
    ASSERT_TRUE(child.waitForFinished(60000));
    // QProcess reports CrashExit for a process ended by a signal. A child that skips or fails its
    // test exits normally, so it is caught here and its output printed.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();
    EXPECT_EQ(MailboxFile().count("Body of survivor\r\n"), 1);
    EXPECT_EQ(ServerSubjects(), QStringList{"survivor"}) << "the DELE was never committed";
}

namespace {

// Builds newsgroup mailboxes on "sorla.test". Post() and Served() use clients of their own, so
// what the transfer thread stores is compared with what the server has.
class NewsTransfer : public TNetTransferTest {
protected:
    std::unique_ptr<TtwMailbox> Mailbox(const QString& server)
    {
        auto box = TNetTransferTest::Mailbox(stNews, server, QString::fromLatin1(kPeerUser), QStringLiteral("sorla.test"));
        box->SetServerPassword(QString::fromLatin1(kPeerPassword));
        return box;
    }

    static QString InnServer()
    {
        return QStringLiteral("127.0.0.1:%1").arg(TPeers::Instance().Nntp().Port(QStringLiteral("nntp")));
    }

    // With Authorization set the client answers a 480 by logging in and sending the command again.
    static void Connect(TmsNNTPClient& nntp)
    {
        nntp.SetHost(InnServer());
        nntp.UserName = QString::fromLatin1(kPeerUser);
        nntp.Password = QString::fromLatin1(kPeerPassword);
        nntp.Authorization = true;
        nntp.Connect();
    }

    // Posts one article named name; answers its number in "sorla.test".
    static qint32 Post(const QByteArray& name)
    {
        TmsNNTPClient nntp;
        Connect(nntp);
        QByteArray text = Text(name);
        // A news article is addressed by Newsgroups, so that header takes the place of To.
        text.replace("To: <r@sorla.test>", "Newsgroups: sorla.test");
        text.replace("Date: Mon, 2 Mar 2026 10:00:00 +0100\r\n", ""); // INN dates it
        nntp.Post(text);
        // Selected after posting, so that GroupLast counts the new article. It is the article's
        // number only while nobody else posts to the group in between.
        nntp.SetNewsgroup(QStringLiteral("sorla.test"));
        const qint32 number = nntp.GroupLast;
        nntp.Quit();
        return number;
    }

    static QByteArray Served(qint32 number)
    {
        TmsNNTPClient nntp;
        Connect(nntp);
        nntp.SetNewsgroup(QStringLiteral("sorla.test"));
        const QByteArray article = nntp.Article(number);
        nntp.Quit();
        return article;
    }

    // The name gets the same suffix as in Post(), so the Message-IDs agree. The unique id stays
    // empty, and a number of 0 leaves the Message-ID as the only way to the article.
    TIndexItem* Entry(TtwMailbox& box, const QByteArray& name, qint32 number)
    {
        TIndexItem* entry = HeaderOnly(box, name + Unique, QString());
        entry->ServerNumber = number;
        entry->ServerFlags = sfDownload;
        return entry;
    }

    // Message-IDs stay in INN's history across runs of the program.
    const QByteArray Unique = "." + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
};

} // namespace

// Unlike a POP3 message that is not found, an article that is gone counts as answered: the
// placeholder becomes its body and the mark is cleared, so it is not asked for again.
TEST_F(NewsTransfer, ArticlesByNumberOrMessageIdAndAPlaceholderForOnesGone)
{
    const qint32 byNumber = Post("bynumber" + Unique);
    // The number is dropped on purpose; this article is to be found by Message-ID alone.
    Post("byid" + Unique);
    auto box = Mailbox(InnServer());
    struct Case {
        TIndexItem* Entry;
        QByteArray Expected;
    };
    // One article was posted after byNumber, so byNumber + 1000 lies far above the last number of
    // the group.
    const QList<Case> cases{
        {Entry(*box, "bynumber", byNumber), "Body of bynumber" + Unique + "\r\n"},
        {Entry(*box, "byid", 0), "Body of byid" + Unique + "\r\n"},
        {Entry(*box, "never", 0), "[ Message is no longer on the server ]\r\n"},
        {Entry(*box, "aboveHigh", byNumber + 1000), "[ Message is no longer on the server ]\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.Entry->Subject));
        ASSERT_TRUE(box->FetchFromServer(c.Entry));
        RunTransfers(*box);
        EXPECT_TRUE(c.Entry->BodyLocal);
        EXPECT_EQ(c.Entry->ServerFlags & sfDownload, 0);
        EXPECT_TRUE(MailboxFile().contains(c.Expected));
    }
    const QByteArray served = Served(byNumber);
    // The part from the blank line on is compared, headers left out, so the stored body must match
    // byte for byte.
    EXPECT_TRUE(MailboxFile().contains(served.mid(served.indexOf("\r\n\r\n")))) << "the article as INN serves it";
    EXPECT_TRUE(Tasks.Log.isEmpty()) << qPrintable(Tasks.Log.join('\n'));
    EXPECT_TRUE(Prompts.Passwords.isEmpty()) << "a newsgroup mailbox does not ask";
}

// The fetched article's entry is last told with its download mark gone, so
// a list shows the row without it, and its index is due for saving.
TEST_F(NewsTransfer, AFetchedArticlesClearedMarkIsToldAndDueForSaving)
{
    // Keeps the value of the flags at each notice, so a change made after the last notice would
    // not show up in Told.
    struct TFlagsTold : IStoreObserver {
        void ItemChanged(TtwMailbox*, TIndexItem* item) override
        {
            if (item == Watched)
                Told << item->ServerFlags;
        }
        TIndexItem* Watched = nullptr;
        QList<quint8> Told;
    };
    const qint32 number = Post("told" + Unique);
    auto box = Mailbox(InnServer());
    TFlagsTold watch;
    watch.Watched = Entry(*box, "told", number);
    // Saving first means that IndexSaved can be false at the end only through the fetch.
    ASSERT_TRUE(box->SaveIndex());
    Level.Observers.Add(&watch);
    ASSERT_TRUE(box->FetchFromServer(watch.Watched));
    RunTransfers(*box);
    // The observer is a local object and has to be off the list before it goes.
    Level.Observers.Remove(&watch);
    ASSERT_TRUE(watch.Watched->BodyLocal);
    EXPECT_EQ(watch.Watched->ServerFlags & sfDownload, 0);
    ASSERT_FALSE(watch.Told.isEmpty());
    EXPECT_EQ(watch.Told.last() & sfDownload, 0) << "the row was last drawn with the mark";
    EXPECT_FALSE(box->IndexSaved);
}

// A connection cut inside an article is no answer about the article: nothing
// is stored and the entry still waits for its body.
TEST_F(NewsTransfer, AConnectionBrokenMidArticleStoresNothingAndKeepsTheMark)
{
    // The script answers the greeting, the reader mode, the overview format, GROUP and ARTICLE.
    // The group holds 1 to 3, so number 2 is valid, and the article stops at "half a" without the
    // line with a single dot that would end it.
    TPeer peer = TPeers::Instance().Responder(
        {Say("200 hi\r\n"), Hear(), Say("200 reader\r\n"), Hear(), Say("215 fmt\r\nSubject:\r\n.\r\n"), Hear(),
         Say("211 3 1 3 sorla.test\r\n"), Hear(), Say("220 2 <cut@sorla.test>\r\nSubject: cut\r\n\r\nhalf a")});
    auto box = Mailbox(QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port"))));
    box->SetServerPassword({});
    TIndexItem* entry = Entry(*box, "cut", 2);
    ASSERT_TRUE(box->FetchFromServer(entry));
    RunTransfers(*box);
    EXPECT_FALSE(entry->BodyLocal);
    EXPECT_EQ(entry->ServerFlags, sfDownload);
    // Neither the half that arrived nor the placeholder for missing articles may be written.
    EXPECT_TRUE(MailboxFile().isEmpty());
    ASSERT_EQ(Tasks.Log.size(), 1);
    EXPECT_TRUE(Tasks.Log[0].contains(QStringLiteral("Checking folder Remote"))) << qPrintable(Tasks.Log[0]);
    // Shows that the connection got as far as the article and did not fail at an earlier step.
    EXPECT_TRUE(ClientBytes(peer).contains("ARTICLE 2\r\n"));
}
