// The online feed job against the HTTP peer.
#include "CheckTestSupport.h"
#include "OnlineTestSupport.h"
#include "mail/transport/tests/support/TPeers.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Writes the feed where the HTTP peer serves it and hands the name back, so that a call can stand
// directly in the arguments of Use. With 0 items the result is still well-formed RSS, with a title
// and no item.
QString PutFeed(const QString& name, int items)
{
    TPeer& peer = TPeers::Instance().Http();
    const QString dir = peer.Value(QStringLiteral("dir")) + QStringLiteral("/files/");
    QDir().mkpath(dir);
    QFile file(dir + name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray text = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Feed</title>";
    // The guid joins file name and number, as in "online-ten.xml-3": it differs between feeds and
    // is the same at each read.
    for (int n = 1; n <= items; ++n)
        text += "<item><title>item " + QByteArray::number(n) + "</title><guid>" + name.toUtf8() + '-' +
                QByteArray::number(n) + "</guid><description>text " + QByteArray::number(n) + "</description></item>";
    file.write(text + "</channel></rss>");
    return name;
}

// Deleted entries can stay in Items, so the size of the list alone would count too many.
int LiveCount(TtwMailbox* mailbox)
{
    int n = 0;
    for (TIndexItem* entry : mailbox->Items)
        n += entry->Deleted ? 0 : 1;
    return n;
}

class OnlineFeed : public TPeerTest {
protected:
    // The account must be complete before InitMailboxes, which builds the tree from it. Newsgroup
    // names a single feed, so the root's first child is the one to synchronise.
    void Use(const QString& scheme, const QString& file)
    {
        TPeer& peer = TPeers::Instance().Http();
        Account = &World.AddAccount(QStringLiteral("Feeds"), apRSS);
        Account->Newsgroup = QStringLiteral("Planet");
        // The file name is added after the arg calls, so a percent sign in it would not be taken
        // for a place marker.
        Account->POPServer = QStringLiteral("%1://127.0.0.1:%2/files/").arg(scheme).arg(peer.Port(scheme)) + file;
        ASSERT_TRUE(World.Folders->InitMailboxes());
        Folder = &World.Folder(*Account);
        Feed = Folder->RootMailbox->Children->Mailboxes.front();
    }
    void Sync()
    {
        ASSERT_TRUE(Folder->SyncMailbox(Feed));
        ASSERT_TRUE(World.WaitIdle(*Folder));
    }

    TOnlineWorld World;
    TtwAccount* Account = nullptr;
    TtwOnlineFolder* Folder = nullptr;
    TtwMailbox* Feed = nullptr;
};

} // namespace

TEST_F(OnlineFeed, TenItemsBecomeTenMessagesOnce)
{
    Use(QStringLiteral("http"), PutFeed(QStringLiteral("online-ten.xml"), 10));
    Sync();
    EXPECT_EQ(LiveCount(Feed), 10);
    ASSERT_EQ(World.Tasks.Rows.size(), 1);
    // One step for each stored item: the third of ten reports 30.
    EXPECT_EQ(World.Tasks.Rows[0].Percents, (QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(World.Tasks.Rows[0].Ends, 1);
    TIndexItem* first = Feed->Items.front();
    EXPECT_EQ(first->ServerUID, first->MessageId);

    // A second run stores none, not even an item the user deleted.
    Feed->DeleteMessage(first);
    // Ten live items here would mean that the deleted one came back.
    Sync();
    EXPECT_EQ(LiveCount(Feed), 9);
}

TEST_F(OnlineFeed, OverHttps)
{
    Use(QStringLiteral("https"), PutFeed(QStringLiteral("online-tls.xml"), 2));
    Sync();
    EXPECT_EQ(LiveCount(Feed), 2);
}

TEST_F(OnlineFeed, MissingAndEmptyFeedsAddNothing)
{
    Use(QStringLiteral("http"), QStringLiteral("no-such-feed.xml"));
    Sync();
    EXPECT_EQ(LiveCount(Feed), 0);
    EXPECT_TRUE(World.Host.Log.join(QString()).contains(QStringLiteral("HTTP 404")));

    // The same account and mailbox go on with another address, which the next job reads.
    Account->POPServer.replace(QStringLiteral("no-such-feed.xml"), PutFeed(QStringLiteral("online-empty.xml"), 0));
    Sync();
    EXPECT_EQ(LiveCount(Feed), 0);
}
