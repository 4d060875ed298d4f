// The online newsgroup jobs against INN (a scripted responder for article
// numbers INN will not reach in a test), and where listed groups go in the
// account's tree.
#include "CheckTestSupport.h"
#include "OnlineTestSupport.h"
#include "TResponderScript.h"
#include "mail/transport/tests/support/TPeers.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/transport/COnlineFolder.h"
#include "mail/transport/COnlineListing.h"
#include "mail/transport/CmsNNTPClient.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// The fixture logs an account in to a live news server, and its tests post articles over a
// separate connection, run a folder job to its end and then inspect the index entries of Group.
// Account, Folder and Group are set in SetUp and point into World, so they are valid only while it
// lives. The later tests each build their own world: one drives the sync job with a scripted peer,
// the others call PlaceListedFolders directly, with a callback that creates each folder in the
// tree.
class OnlineNews : public TPeerTest {
protected:
    void SetUp() override
    {
        TPeerTest::SetUp();
        Account = &World.AddAccount(QStringLiteral("News"), apNNTP);
        Account->POPServer =
            QStringLiteral("127.0.0.1:%1").arg(TPeers::Instance().Nntp().Port(QStringLiteral("nntp")));
        Account->POPUser = QString::fromLatin1(kPeerUser);
        Account->POPPass = QString::fromLatin1(kPeerPassword);
        // Set before InitMailboxes, because the lookup below expects the tree to hold a folder for
        // this group already.
        Account->Newsgroup = QStringLiteral("sorla.test");
        ASSERT_TRUE(World.Folders->InitMailboxes());
        Folder = &World.Folder(*Account);
        // Each check guards the dereference after it, and a fatal failure in SetUp makes gtest
        // skip the test body.
        ASSERT_NE(Folder->RootMailbox, nullptr);
        ASSERT_NE(Folder->RootMailbox->Children, nullptr);
        Group = Folder->RootMailbox->Children->FindServerFolder(Account, QStringLiteral("sorla.test"));
        ASSERT_NE(Group, nullptr);
    }

    // Posts an article with a Message-ID unique to this run.
    QByteArray Post(const QByteArray& name)
    {
        // A client of its own, apart from the folder's jobs, so the article is posted before any
        // sync starts.
        TmsNNTPClient nntp;
        nntp.SetHost(Account->POPServer);
        nntp.UserName = Account->POPUser;
        nntp.Password = Account->POPPass;
        nntp.Authorization = true;
        nntp.Connect();
        const QByteArray id = "<" + name + Unique + "@sorla.test>";
        // The subject is the name plus Unique, which is the exact text Ours searches for. The
        // empty line ends the headers, and the line after it is the body a fetch must bring back.
        nntp.Post("From: Poster <p@sorla.test>\r\nNewsgroups: sorla.test\r\nSubject: " + name + Unique +
                  "\r\nMessage-ID: " + id + "\r\n\r\nText of " + name + "\r\n");
        nntp.Quit();
        return id;
    }

    // Finds an entry by its full subject, so articles left by other runs do not match. Returns
    // nullptr when there is none, or when the only match is marked Deleted and deletedToo is
    // false.
    TIndexItem* Ours(const QByteArray& name, bool deletedToo = false)
    {
        for (TIndexItem* entry : Group->Items)
            if (entry->Subject == QString::fromLatin1(name + Unique) && (deletedToo || !entry->Deleted))
                return entry;
        return nullptr;
    }

    // Starts a job and waits for it, so the caller sees finished results. A failed ASSERT here
    // leaves only Run, not the test that called it, so callers still check what they use next.
    void Run(const std::function<bool()>& start)
    {
        ASSERT_TRUE(start());
        ASSERT_TRUE(World.WaitIdle(*Folder)) << "the job did not end";
    }

    // Milliseconds taken when the fixture is constructed, which gtest does anew for each test.
    const QByteArray Unique = "." + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    TOnlineWorld World;
    TtwAccount* Account = nullptr;
    TtwOnlineFolder* Folder = nullptr;
    TtwMailbox* Group = nullptr;
};

} // namespace

TEST_F(OnlineNews, SynchronisesArticlesFetchesThemAndKeepsLocalDeletionsAway)
{
    Post("kept");
    Post("removed");
    Run([&] { return Folder->SyncMailbox(Group); });
    TIndexItem* kept = Ours("kept");
    TIndexItem* removed = Ours("removed");
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(removed, nullptr);
    EXPECT_GT(kept->ServerNumber, 0);
    EXPECT_EQ(kept->MessageId, QStringLiteral("<kept%1@sorla.test>").arg(QString::fromLatin1(Unique)));
    // A sync adds the index entry only; the text comes with FetchMessages.
    EXPECT_FALSE(kept->BodyLocal);

    Group->DeleteMessage(removed);
    // Counted after the deletion, so the second sync must leave the number of entries as it is,
    // whether or not the deleted one still takes a place in Items.
    const qsizetype count = Group->Items.size();
    Run([&] { return Folder->SyncMailbox(Group); });
    EXPECT_EQ(Ours("removed"), nullptr) << "deleted here: not added again";
    EXPECT_EQ(Group->Items.size(), count);

    Run([&] { return Folder->FetchMessages(Group, Ours("kept")); });
    // Looked up again, so the checks do not depend on the old pointer outliving the fetch.
    kept = Ours("kept");
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->BodyLocal);
    QByteArray stored;
    ASSERT_TRUE(Group->ReadMessage(kept, stored));
    EXPECT_TRUE(stored.contains("Text of kept\r\n"));
    EXPECT_TRUE(World.Tasks.Log.join(QString()).indexOf(QStringLiteral("<b>")) < 0) << "no error logged";
}

TEST_F(OnlineNews, AnArticleGoneFromTheServerGetsThePlaceholder)
{
    // Built by hand with a Message-ID that was never posted, so the server has nothing to return
    // for it.
    auto* entry = new TIndexItem;
    entry->Subject = QStringLiteral("cancelled");
    entry->From = QStringLiteral("Poster <p@sorla.test>");
    entry->MessageId = QStringLiteral("<never%1@sorla.test>").arg(QString::fromLatin1(Unique));
    entry->ServerState = 1;
    entry->BodyLocal = false;
    ASSERT_TRUE(Group->AddIndexItem(entry));
    Run([&] { return Folder->FetchMessages(Group, entry); });
    TIndexItem* stored = nullptr;
    // Searched for again by subject instead of reusing entry, so the test holds even if the job
    // replaces the entry.
    for (TIndexItem* e : Group->Items)
        if (!e->Deleted && e->Subject == QStringLiteral("cancelled"))
            stored = e;
    ASSERT_NE(stored, nullptr);
    QByteArray text;
    ASSERT_TRUE(Group->ReadMessage(stored, text));
    EXPECT_TRUE(text.contains("[ Message is no longer on the server ]\r\n")) << text.constData();
}

// The range looked at: the newest SyncAmount articles, or all of a smaller group.
TEST(OnlineNewsRange, XoverAsksForTheNewestSyncAmount)
{
    // Group is the server's reply giving count, first number, last number and name. With
    // SyncAmount 500, a last number of 2000 gives 2000 - 500 = 1500 as the start. For 1400 that
    // would be 900, below the first number, so the range starts at 1000.
    struct Case {
        const char* Group;
        const char* Xover;
    };
    for (const Case& c : {Case{"211 1001 1000 2000 g\r\n", "XOVER 1500-2000\r\n"},
                          Case{"211 401 1000 1400 g\r\n", "XOVER 1000-1400\r\n"}}) {
        SCOPED_TRACE(c.Xover);
        // Replies go out by position, whatever the client sent, so a client that adds, drops or
        // reorders a command gets the wrong answer. The overview reply is empty because only the
        // request matters here.
        TPeer peer = TPeers::Instance().Responder({Say("200 hi\r\n"), Hear(), Say("200 reader\r\n"), Hear(),
                                                   Say("215 fmt\r\nSubject:\r\n.\r\n"), Hear(), Say(c.Group), Hear(),
                                                   Say("224 none\r\n.\r\n"), Hear(), Say("205 bye\r\n")});
        TOnlineWorld world;
        TtwAccount& account = world.AddAccount(QStringLiteral("Range"), apNNTP);
        account.POPServer = QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port")));
        account.Newsgroup = QStringLiteral("g");
        account.SyncAmount = 500;
        ASSERT_TRUE(world.Folders->InitMailboxes());
        TtwOnlineFolder& folder = world.Folder(account);
        TtwMailbox* group = folder.RootMailbox->Children->FindServerFolder(&account, QStringLiteral("g"));
        ASSERT_NE(group, nullptr);
        ASSERT_TRUE(folder.SyncMailbox(group));
        ASSERT_TRUE(world.WaitIdle(folder));
        // Read after the job has ended, when the request has already been sent.
        EXPECT_TRUE(ClientBytes(peer).contains(c.Xover)) << ClientBytes(peer).constData();
    }
}

// Listed names placed level by level under the deepest folder that exists.
TEST(OnlineListing, NamesGoUnderTheDeepestExistingLevel)
{
    struct Case {
        QStringList Names;
        QStringList Placed; // "parent path > name" in order
    };
    // Only "a" exists at the start. In the first case a.b is not there yet when a.b.c is placed,
    // so both go under a; in the second a.b comes first and becomes the parent. Missing levels
    // such as a.x are not created, an existing name such as "a" is not reported, and x.y falls
    // back to root with the leaf y.
    const QList<Case> cases{
        {{"a.b.c", "a.b"}, {"a > a.b.c as c", "a > a.b as b"}},
        {{"a.b", "a.b.c"}, {"a > a.b as b", "a.b > a.b.c as c"}},
        {{"a.x.c", "a.y.c"}, {"a > a.x.c as c", "a > a.y.c as c"}},
        {{"a", "x.y"}, {"root > x.y as y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.Names.join(u' ')));
        TOnlineWorld world;
        TtwAccount& account = world.AddAccount(QStringLiteral("List"), apNNTP);
        ASSERT_TRUE(world.Folders->InitMailboxes());
        TtwMailbox* root = world.Folder(account).RootMailbox;
        ASSERT_NE(root, nullptr);
        TtwMailbox::AddServerFolder(root, root, QStringLiteral("a"), QStringLiteral("a"));
        QStringList placed;
        PlaceListedFolders(*root, &account, c.Names, u'.',
                           [&](TtwMailbox& parent, const QString& path, const QString& leaf) {
                               // Recorded in call order, since the order of the names decides the
                               // parents.
                               placed << QStringLiteral("%1 > %2 as %3")
                                             .arg(&parent == root ? QStringLiteral("root") : parent.ServerMailbox,
                                                  path, leaf);
                               // The folder must be created within the callback: a later name
                               // finds its parent only if the earlier one is already in the tree.
                               TtwMailbox::AddServerFolder(root, &parent, path, leaf);
                           });
        EXPECT_EQ(placed, c.Placed);
    }
}

// Names a server lists reach the disk only as safe names inside the account's
// folder: levels that climb, control characters and bare dots included.
TEST(OnlineListing, HostileServerNamesStayInsideTheAccountsFolder)
{
    TOnlineWorld world;
    TtwAccount& account = world.AddAccount(QStringLiteral("Hostile"), apIMAP4);
    ASSERT_TRUE(world.Folders->InitMailboxes());
    TtwMailbox* root = world.Folder(account).RootMailbox;
    ASSERT_NE(root, nullptr);
    // The order matters: no name here finds an existing parent level when its turn comes, so all
    // land directly under root, the only level the loops below look at. With ".." listed before
    // "../x", the latter would have a parent.
    const QList<TListedFolder> names {{QStringLiteral("../x"), QStringLiteral("../x")},
                                      {QStringLiteral("a/../b"), QStringLiteral("a/../b")},
                                      {QStringLiteral("A\r\nB"), QStringLiteral("A\r\nB")},
                                      {QStringLiteral(".."), QStringLiteral("..")},
                                      {QStringLiteral("-rf"), QStringLiteral("-rf")}};
    PlaceListedFolders(*root, &account, names, u'/', [&](TtwMailbox& parent, const QString& path, const QString& leaf) {
        TtwMailbox::AddServerFolder(root, &parent, path, leaf);
    });
    ASSERT_NE(root->Children, nullptr);
    root->Children->SaveAllSettings();
    // The closing slash keeps a sibling folder whose name merely begins the same, such as Hostile2
    // beside Hostile, from passing the prefix test.
    const QString inside = QFileInfo(root->GetPath(true)).absoluteFilePath() + u'/';
    QStringList bound;
    for (const TtwMailbox* child : root->Children->Mailboxes) {
        bound << child->ServerMailbox;
        const QString path = QFileInfo(child->GetPath(true)).absoluteFilePath();
        EXPECT_TRUE(path.startsWith(inside)) << path.toStdString();
        // The prefix test says nothing about the last part of the path, so that is checked by
        // itself for a leading dash, a bare ".." and line breaks.
        const QString file = QFileInfo(path).fileName();
        EXPECT_FALSE(file.startsWith(u'-') || file == QStringLiteral("..") || file.contains(u'\r') || file.contains(u'\n'))
            << file.toStdString();
    }
    // The name on disk may differ from the server's, but ServerMailbox must keep the listed name
    // unchanged, control characters included.
    for (const TListedFolder& n : names)
        EXPECT_TRUE(bound.contains(n.ServerPath)) << "bound to its full server name: " << n.ServerPath.toStdString();
}
