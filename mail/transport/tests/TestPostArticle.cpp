// The post thread against INN, with the Sent folder on disk.
#include "CheckTestSupport.h"
#include "mail/transport/tests/support/TPeers.h"

#include "foundation/CScopedBinding.h"
#include "foundation/tests/support/TestFileBytes.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CPrivateHeaders.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/CSendRecord.h"
#include "mail/transport/CmsNNTPClient.h"
#include "mail/transport/FPostArticle.h"
#include "shell/INetworkHost.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Runs TPostArticle and account checks against live NNTP and HTTP peers and judges them by what
// the server and the disk hold afterwards. The fixture turns the shared world's account into a
// news account. Post runs the thread to its end, and ReadBack and LastInGroup then ask the server
// over connections of their own, so a wrong belief in the posting client cannot hide. The restart
// test adds the send record: filters copy it during the post, StopAt puts a stop in place, and
// FileAtTheNextStart must then file in Sent. The CheckNews and CheckFeed tests build their own
// TCheckWorld, run a check and parse the stored messages for their subjects.
class PostArticle : public TOutgoingTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so the news settings are laid over whatever it puts in the
        // account. POPServer holds host and port for news too, although its name speaks of POP.
        TOutgoingTest::SetUp();
        TtwAccount& a = World.Account();
        a.Protocol = apNNTP;
        a.POPServer = QStringLiteral("localhost:%1").arg(TPeers::Instance().Nntp().Port(QStringLiteral("nntp")));
    }

    // The body is chosen for NNTP's dot rule: on the wire "." must travel as ".." and "..two" as
    // "...two", since a lone dot ends the article. X-Account and X-Secret-Internal are there to be
    // held back from the server, Reply-To to get through. The caller owns the message; in
    // Post(*Article(id), ...) the temporary lives until the whole expression ends, and so outlasts
    // the run.
    std::unique_ptr<TmsMessage> Article(const QByteArray& id)
    {
        auto m = std::make_unique<TmsMessage>();
        m->Headers << "X-Account: " + World.Account().Name.toUtf8() << "Newsgroups: sorla.test"
                   << "Message-ID: " + id << "X-Secret-Internal: not for the server" << "Reply-To: r@sorla.test";
        m->Sender.Address = QStringLiteral("poster@sorla.test");
        m->Sender.Name = QStringLiteral("Poster");
        m->Subject = QStringLiteral("post test");
        m->Body = {"first", ".", "..two", "last"};
        return m;
    }

    // Two results come back because they can differ: the return value is the thread's done, and
    // *stored is its stored. *stored is written on failure too. Null filters mean the fixture's
    // PassThrough.
    bool Post(const TmsMessage& message, bool* stored, IMessageFilters* filters = nullptr)
    {
        const TResult r = RunThread(QStringLiteral("Posting article"), [&](int row) {
            return std::make_unique<TPostArticle>(message, row, Host, Errors.get(), filters ? *filters : PassThrough);
        });
        *stored = r.stored;
        return r.done;
    }

    // Asks on the plain port even after a post over TLS, so the reading does not depend on the
    // connection mode under test.
    QByteArray ReadBack(const QByteArray& id)
    {
        TmsNNTPClient nntp;
        nntp.SetHost(QStringLiteral("localhost:%1").arg(TPeers::Instance().Nntp().Port(QStringLiteral("nntp"))));
        nntp.Connect();
        const QByteArray article = nntp.Article(id);
        nntp.Quit();
        return article;
    }

    // The number of the group's newest article.
    static qint32 LastInGroup()
    {
        // GroupLast is read after the group is selected, on a new connection each time, so the
        // number is not left over from an earlier selection.
        TmsNNTPClient nntp;
        nntp.SetHost(QStringLiteral("localhost:%1").arg(TPeers::Instance().Nntp().Port(QStringLiteral("nntp"))));
        nntp.Connect();
        nntp.SetNewsgroup(QStringLiteral("sorla.test"));
        const qint32 last = nntp.GroupLast;
        nntp.Quit();
        return last;
    }

    TPassThroughFilters PassThrough;
};

TEST_F(PostArticle, TheArticleArrivesWithItsBodyAndWhitelistedHeaders)
{
    // Plain goes first because the TLS round changes the account and nothing changes it back.
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        if (tls) {
            World.Account().SSLIn = 1;
            World.Account().POPServer =
                QStringLiteral("localhost:%1").arg(TPeers::Instance().Nntp().Port(QStringLiteral("nntps")));
        }
        const QByteArray id = "<post" + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + (tls ? "t" : "p") +
                              "@sorla.test>";
        bool stored = false;
        ASSERT_TRUE(Post(*Article(id), &stored)) << Host.Log.join(u'\n').toStdString();
        EXPECT_TRUE(stored);
        const QByteArray got = ReadBack(id);
        // The body starts after the blank line, whose "\r\n\r\n" is four bytes long.
        const QByteArray body = got.mid(got.indexOf("\r\n\r\n") + 4);
        // The lone dot has not cut the article short and "..two" still has exactly two dots, so
        // doubling and undoing balance. Comparing the start leaves open how the article's last
        // line ends.
        EXPECT_TRUE(body.startsWith("first\r\n.\r\n..two\r\nlast")) << got.toStdString();
        EXPECT_TRUE(got.contains("Newsgroups: sorla.test\r\n"));
        EXPECT_TRUE(got.contains("Reply-To: r@sorla.test\r\n"));
        EXPECT_FALSE(got.contains("X-Secret-Internal"));
        EXPECT_FALSE(got.contains("X-Account"));
    }
    Sent->EnsureIndexLoaded();
    // One copy from the plain round and one from the TLS round.
    EXPECT_EQ(Sent->Items.size(), 2);
}

TEST_F(PostArticle, NoNewsServerIsAConfigurationError)
{
    World.Account().Protocol = apPOP3;
    // Starts as true, so the check below shows that Post itself wrote false.
    bool stored = true;
    EXPECT_FALSE(Post(*Article("<none@sorla.test>"), &stored));
    EXPECT_FALSE(stored);
    EXPECT_TRUE(Host.Log.join(QString()).contains(QStringLiteral("Configuration error: NNTP (Newsgroup) server is not defined")));
}

} // namespace

// A run stopped after the news server took an article: the next start files
// the article's copy in Sent from the send record, once, and posts nothing,
// wherever between the server's answer and the record's removal the stop came.
TEST_F(PostArticle, AnArticlePostedBeforeAStopIsFiledOnceAtTheNextStart)
{
    const TSendRecord record = TSendRecord::Direct(Out->GetPath(true));
    TScopedBinding<SetNetworkHost> boundHost(&Host);
    int n = 0;
    for (const TStopPoint& c : kStopPoints) {
        SCOPED_TRACE(c.Stop);
        // The counter keeps the ids of two rounds apart even when both fall in the same
        // millisecond.
        const QByteArray id = "<stopped" + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) +
                              QByteArray::number(++n) + "@sorla.test>";
        // The record is gone once Post returns, so its content has to be caught while the post is
        // still running. StopAt later gets that copy in filters.Record.
        TRecordAtPostsend filters;
        filters.Path = record.Path();
        bool stored = false;
        ASSERT_TRUE(Post(*Article(id), &stored, &filters)) << Host.Log.join(u'\n').toStdString();
        ASSERT_TRUE(stored);
        EXPECT_FALSE(QFile::exists(record.Path())) << "a settled record goes";

        QString uid;
        // StopAt fills uid, which the next start's check needs. An ASSERT inside a helper leaves
        // just the helper, so the wrapper is what ends this test.
        ASSERT_NO_FATAL_FAILURE(StopAt(c, record.Path(), filters.Record, &uid));
        // Read after the post and before the next start, so this round's article is already
        // counted and a second posting would raise the number.
        const qint32 last = LastInGroup();

        TmsMessage filed;
        ASSERT_NO_FATAL_FAILURE(FileAtTheNextStart(record.Path(), uid, QString::fromLatin1(id), &filed));
        EXPECT_EQ(LastInGroup(), last) << "nothing posted again";
        // Index 3 is the last of the four body lines. value() gives an empty array for a shorter
        // body, so a cut copy fails the comparison and does not crash the test.
        EXPECT_EQ(filed.Body.value(3), QByteArray("last"));
        EXPECT_EQ(Host.Log.join(QString()).contains(QStringLiteral("Posted before the program stopped")),
                  !c.Settled);

        // The next round must find its own copy in Sent, not this one's.
        ASSERT_NO_FATAL_FAILURE(EmptySent());
    }
}

namespace {

// A newsgroup account is checked from the group's lowest article to its highest.
TEST(CheckNews, ArticlesArriveFromLowToHigh)
{
    TPeer& peer = TPeers::Instance().Nntp();
    const QString host = QStringLiteral("localhost:%1").arg(peer.Port(QStringLiteral("nntp")));
    // The group may still hold articles of other tests, so the stamp in subject and id marks the
    // two that belong to this run.
    const QByteArray stamp = QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    {
        TmsNNTPClient nntp;
        nntp.SetHost(host);
        nntp.Connect();
        for (int n = 1; n <= 2; ++n)
            nntp.Post("From: a@sorla.test\r\nNewsgroups: sorla.test\r\nSubject: news " + stamp + ' ' +
                      QByteArray::number(n) + "\r\nMessage-ID: <news" + stamp + QByteArray::number(n) +
                      "@sorla.test>\r\n\r\nbody\r\n");
        nntp.Quit();
    }
    TCheckWorld world;
    TtwAccount& a = world.Account();
    a.Protocol = apNNTP;
    a.POPServer = host;
    a.Newsgroup = QStringLiteral("sorla.test");
    world.RunCheck();
    ASSERT_FALSE(world.LastFailed) << world.LastTrace.join(u'\n').toStdString();
    QStringList subjects;
    for (const QByteArray& m : world.StoredMessages()) {
        TmsMessage message;
        QBuffer buffer;
        buffer.setData(m);
        buffer.open(QIODevice::ReadOnly);
        message.LoadFromStream(buffer);
        subjects << message.Subject;
    }
    const qsizetype first = subjects.indexOf(QStringLiteral("news ") + QString::fromLatin1(stamp) + QStringLiteral(" 1"));
    const qsizetype second = subjects.indexOf(QStringLiteral("news ") + QString::fromLatin1(stamp) + QStringLiteral(" 2"));
    // Needed before the next line: were the first article missing (-1) and the second at 0, second
    // == first + 1 would hold all the same.
    ASSERT_GE(first, 0) << subjects.join(u'\n').toStdString();
    EXPECT_EQ(second, first + 1);
    // The newest article comes last, which also means that nothing was stored after it.
    EXPECT_EQ(second, subjects.size() - 1);
}

} // namespace

namespace {

// A feed account through the HTTP peer: every item with a guid or a link
// once, an item with neither never.
TEST(CheckFeed, ItemsArriveOnceAndItemsWithoutIdAreSkipped)
{
    TPeer& peer = TPeers::Instance().Http();
    const QString name = QStringLiteral("feed%1.xml").arg(QDateTime::currentMSecsSinceEpoch());
    QDir().mkpath(peer.Value(QStringLiteral("dir")) + QStringLiteral("/files"));
    QFile file(peer.Value(QStringLiteral("dir")) + QStringLiteral("/files/") + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The items cover a guid alone, a link alone and neither of the two. The link's host ends in
    // .invalid, a name reserved never to resolve.
    file.write("<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Feed</title>"
               "<item><title>one</title><guid>g1</guid><description>first</description></item>"
               "<item><title>two</title><link>http://example.invalid/2</link></item>"
               "<item><title>nothing</title><description>no id</description></item>"
               "<item><title>three</title><guid>g3</guid></item>"
               "</channel></rss>");
    // Closing writes out the buffered bytes before the peer is asked for the file.
    file.close();
    TCheckWorld world;
    TtwAccount& a = world.Account();
    a.Protocol = apRSS;
    a.POPServer = QStringLiteral("http://127.0.0.1:%1/files/").arg(peer.Port(QStringLiteral("http"))) + name;
    world.RunCheck();
    ASSERT_FALSE(world.LastFailed) << world.LastTrace.join(u'\n').toStdString();
    QStringList subjects;
    for (const QByteArray& m : world.StoredMessages()) {
        TmsMessage message;
        QBuffer buffer;
        buffer.setData(m);
        buffer.open(QIODevice::ReadOnly);
        message.LoadFromStream(buffer);
        subjects << message.Subject;
    }
    EXPECT_EQ(subjects, (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
    // The same world checks the unchanged feed again: the count stays 3 and does not become 6, so
    // the ids of the first check were remembered.
    world.RunCheck();
    EXPECT_EQ(world.StoredMessages().size(), 3) << world.LastTrace.join(u'\n').toStdString();
}

} // namespace
