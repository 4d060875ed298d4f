// The news client against INN (tests/peers/nntp_peer.py) and the scripted
// responder for what INN will not do.
#include "mail/transport/tests/support/TPeers.h"
#include "TResponderScript.h"

#include "foundation/CWorkerThread.h"
#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsNNTPClient.h"
#include "mail/transport/CmsNNTPFetchList.h"

#include <QBuffer>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// The extra CA file is a static setting of TmsConnection, so it is cleared after each test and
// does not reach tests outside this fixture.
class NntpClient : public ::testing::Test {
protected:
    void SetUp() override { TmsConnection::SetExtraCaFile(TPeers::Instance().CaFile()); }
    void TearDown() override { TmsConnection::SetExtraCaFile(QString()); }

    // Fills in the client without connecting, so a test can still change the password or turn on
    // Authorization, which is left as it is here.
    static void Prepare(TmsNNTPClient& nntp, TmsTlsMode mode = TmsTlsMode::None)
    {
        TPeer& peer = TPeers::Instance().Nntp();
        nntp.TlsMode = mode;
        // Only implicit TLS has a port of its own. STARTTLS begins on the plain port and switches
        // after connecting.
        const char* key = mode == TmsTlsMode::Implicit ? "nntps" : "nntp";
        nntp.SetHost(QStringLiteral("localhost:%1").arg(peer.Port(QString::fromLatin1(key))));
        nntp.UserName = QString::fromLatin1(kPeerUser);
        nntp.Password = QString::fromLatin1(kPeerPassword);
    }

    // A fresh article for one group; its Message-ID is unique in the run.
    static QByteArray MakeArticle(const char* group, QByteArray* messageId)
    {
        // Two articles can be made within one millisecond; the serial keeps their Message-IDs
        // apart.
        static int serial = 0;
        *messageId = "<t" + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + "."
            + QByteArray::number(++serial) + "@sorla.test>";
        // The five body lines try the dot rule of NNTP: a lone dot, which would end the article if
        // sent bare, a double dot, a leading dot, and then 8-bit text and a plain line.
        return "From: Tester <tester@sorla.test>\r\nNewsgroups: " + QByteArray(group)
            + "\r\nSubject: dots " + QByteArray::number(serial) + "\r\nMessage-ID: " + *messageId
            + "\r\nX-Sorla-Check: kept\r\n\r\n"
            + ".\r\n..\r\n.leading dot\r\nline \xc3\xa4\xc3\xb6 8-bit\r\nend\r\n";
    }
};

// Skips the four characters of the blank line's separator. For "A: b\r\n\r\nx" the separator is at
// 4 and the body is "x".
QByteArray BodyOf(const QByteArray& article)
{
    return article.mid(article.indexOf("\r\n\r\n") + 4);
}

// Adds two so that the last header keeps its line end: "A: b\r\n\r\nx" gives "A: b\r\n", the form
// in which Head() answers.
QByteArray HeadOf(const QByteArray& article)
{
    return article.left(article.indexOf("\r\n\r\n") + 2);
}

TEST_F(NntpClient, PostReadBackGroupXoverAndList)
{
    TmsNNTPClient nntp;
    Prepare(nntp);
    nntp.Connect();
    EXPECT_TRUE(nntp.OverviewFormat.contains(QStringLiteral("Subject:")));
    QByteArray id;
    const QByteArray article = MakeArticle("sorla.test", &id);
    nntp.Post(article);

    const QByteArray byId = nntp.Article(id);
    EXPECT_EQ(BodyOf(byId), BodyOf(article)) << "body lines \".\" and \"..\" unchanged";
    // The line end in front lets the first header be searched for like the others, as a whole
    // line.
    const QByteArray head = "\r\n" + HeadOf(byId);
    // Splitting at '\n' leaves the '\r' on each line, so the search below matches complete lines
    // only. The empty piece after the last '\n' is passed over.
    for (const QByteArray& line : HeadOf(article).split('\n')) {
        if (!line.trimmed().isEmpty()) {
            EXPECT_TRUE(head.contains(QByteArray("\n" + line + "\n"))) << line.constData();
        }
    }
    for (const char* added : {"Path: ", "Injection-Info: ", "Xref: "}) {
        EXPECT_TRUE(head.contains(QByteArray(QByteArray("\r\n") + added))) << added;
    }

    nntp.SetNewsgroup(QStringLiteral("sorla.test"));
    EXPECT_EQ(nntp.Newsgroup(), QStringLiteral("sorla.test"));
    EXPECT_GE(nntp.GroupCount, 1);
    EXPECT_GE(nntp.GroupLast, nntp.GroupFirst);
    EXPECT_GE(nntp.GroupFirst, 1);

    const QList<TXoverLine> overview = nntp.Xover(nntp.GroupFirst, nntp.GroupLast);
    // The group can hold other articles, so ours is picked out by its Message-ID.
    auto ours = std::find_if(overview.begin(), overview.end(), [&](const TXoverLine& l) { return l.MessageId == id; });
    ASSERT_NE(ours, overview.end());
    EXPECT_TRUE(ours->Subject.startsWith("dots "));
    EXPECT_EQ(ours->From, "Tester <tester@sorla.test>");
    EXPECT_GT(ours->ByteCount, 0);
    // The body lines as written by MakeArticle, counted without the dot that ends the
    // transmission.
    EXPECT_EQ(ours->LineCount, 5);

    const QByteArray byNumber = nntp.Article(ours->ArticleNumber);
    EXPECT_EQ(byNumber, byId);
    EXPECT_EQ(nntp.Head(ours->ArticleNumber), HeadOf(byId));
    try {
        // A number far above the last one must come as a server error whose text starts with the
        // reply code.
        nntp.Article(nntp.GroupLast + 1000);
        FAIL() << "no error";
    } catch (const EmsServerError& e) {
        EXPECT_TRUE(e.Message().startsWith(QLatin1String("423"))) << e.what();
    }

    nntp.ListNewsgroups();
    QStringList names;
    for (int i = 0; i < nntp.NewsgroupList.Count(); ++i)
        names << nntp.NewsgroupList.GetItem(i)->GroupName;
    EXPECT_TRUE(names.contains(QStringLiteral("sorla.test")));
    EXPECT_FALSE(names.contains(QStringLiteral("sorla.private"))) << "hidden before AUTHINFO";
    nntp.Quit();
    EXPECT_FALSE(nntp.IsConnected());
}

// Three connections, as a login lasts as long as its connection: without Authorization the 480
// reaches the caller, with a wrong password the 481 does, and with the right one the group opens.
TEST_F(NntpClient, AuthinfoOnDemandThroughReadersConf)
{
    {
        TmsNNTPClient nntp;
        Prepare(nntp);
        nntp.Connect();
        try {
            nntp.SetNewsgroup(QStringLiteral("sorla.private"));
            FAIL() << "no error";
        } catch (const EmsServerError& e) {
            EXPECT_TRUE(e.Message().startsWith(QLatin1String("480"))) << "without Authorization no login";
        }
        nntp.Quit();
    }
    {
        TmsNNTPClient nntp;
        Prepare(nntp);
        nntp.Authorization = true;
        nntp.Password = QStringLiteral("wrong");
        nntp.Connect();
        try {
            nntp.SetNewsgroup(QStringLiteral("sorla.private"));
            FAIL() << "no error";
        } catch (const EmsServerError& e) {
            EXPECT_TRUE(e.Message().startsWith(QLatin1String("481"))) << e.what();
        }
        nntp.Quit();
    }
    TmsNNTPClient nntp;
    Prepare(nntp);
    nntp.Authorization = true;
    nntp.Connect();
    nntp.SetNewsgroup(QStringLiteral("sorla.private"));
    // Holds while nothing else has posted to this group on the peer; no other test in this file
    // does.
    EXPECT_EQ(nntp.GroupCount, 0);
    QByteArray id;
    nntp.Post(MakeArticle("sorla.private", &id));
    // The group is selected again because its numbers come from the reply to GROUP and posting
    // does not renew them.
    nntp.SetNewsgroup(QStringLiteral("sorla.private"));
    EXPECT_EQ(nntp.GroupCount, 1);
    EXPECT_TRUE(nntp.Article(nntp.GroupLast).contains(QByteArray("Message-ID: " + id)));
    nntp.Quit();
}

TEST_F(NntpClient, StartTlsAndImplicitTls)
{
    for (TmsTlsMode mode : {TmsTlsMode::StartTls, TmsTlsMode::Implicit}) {
        SCOPED_TRACE(int(mode));
        TmsNNTPClient nntp;
        Prepare(nntp, mode);
        nntp.Authorization = true;
        nntp.Connect();
        EXPECT_TRUE(nntp.IsTls());
        nntp.SetNewsgroup(QStringLiteral("sorla.private"));
        // Zero is accepted too, so the test holds whether or not the AUTHINFO test has posted to
        // the group yet.
        EXPECT_GE(nntp.GroupLast, 0);
        nntp.Quit();
    }
}

TEST_F(NntpClient, FetchNewsgroupNames)
{
    TPeer& peer = TPeers::Instance().Nntp();
    TNewsListFetch fetch;
    fetch.Host = QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("nntp")));
    fetch.UserName = QString::fromLatin1(kPeerUser);
    fetch.Password = QString::fromLatin1(kPeerPassword);
    int reported = 0;
    fetch.OnProgress = [&](int count) { reported = count; };
    // An old entry shows that the list is replaced and not added to.
    QStringList groups {QStringLiteral("stale")};
    QString error;
    ASSERT_TRUE(FetchNewsgroupNames(fetch, groups, &error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(groups.contains(QStringLiteral("sorla.test")));
    EXPECT_FALSE(groups.contains(QStringLiteral("stale")));
    EXPECT_EQ(reported, groups.size());
    // A name with a blank in it would mean that a whole LIST line was taken for the name.
    for (const QString& name : groups) {
        EXPECT_FALSE(name.contains(QLatin1Char(' '))) << name.toStdString();
    }

    // Starting a responder and stopping it again yields a port on which nothing listens. The port
    // has to be read before Stop().
    TPeer closed = TPeers::Instance().Responder({});
    const quint16 port = closed.Port(QStringLiteral("port"));
    closed.Stop();
    fetch.Host = QStringLiteral("127.0.0.1:%1").arg(port);
    const QStringList before = groups;
    EXPECT_FALSE(FetchNewsgroupNames(fetch, groups, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(groups, before) << "a failed connection keeps the old list";
}

// Turning ModeReader off spares the scripts one exchange. Connect() still asks for the overview
// format, so each script here has to answer that right after the greeting.
TmsNNTPClient* ConnectTo(TPeer& peer, TmsNNTPClient& nntp)
{
    nntp.SetHost(QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port"))));
    nntp.ModeReader = false;
    nntp.Connect();
    return &nntp;
}

TEST(NntpScripted, Greeting502IsRefused)
{
    TPeer peer = TPeers::Instance().Responder({Say("502 go away\r\n")});
    TmsNNTPClient nntp;
    nntp.SetHost(QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port"))));
    try {
        nntp.Connect();
        FAIL() << "no error";
    } catch (const EmsError& e) {
        // The caller gets the client's own sentence in place of the server's "502 go away".
        EXPECT_EQ(e.Message(), QStringLiteral("Connection explicitly refused by NNTP server."));
    }
}

TEST(NntpScripted, PostAnswered480LogsInAndPostsAgain)
{
    // Hear(4) takes the article as four lines: the subject, the blank line, the body line and the
    // closing dot. The text goes out only after the 340, so the POST refused with 480 sends none
    // of it.
    TPeer peer = TPeers::Instance().Responder({Say("200 hi\r\n"), Hear(), Say("215 fmt\r\nSubject:\r\n.\r\n"),
                                               Hear(), Say("480 login first\r\n"), Hear(), Say("381 more\r\n"),
                                               Hear(), Say("281 ok\r\n"), Hear(), Say("340 send\r\n"), Hear(4),
                                               Say("240 posted\r\n"), HearAll()});
    TmsNNTPClient nntp;
    nntp.Authorization = true;
    nntp.UserName = QStringLiteral("reader");
    nntp.Password = QStringLiteral("pw");
    ConnectTo(peer, nntp);
    nntp.Post("Subject: x\r\n\r\n.body\r\n");
    // Closing without Quit() keeps a QUIT out of the bytes compared below, where ".body" has
    // become "..body".
    nntp.Close();
    EXPECT_EQ(ClientBytes(peer), QByteArray("LIST OVERVIEW.FMT\r\nPOST\r\nAUTHINFO USER reader\r\nAUTHINFO PASS pw\r\n"
                                            "POST\r\nSubject: x\r\n\r\n..body\r\n.\r\n"));
}

TEST(NntpScripted, LeftoverDotAndMissingGroupNumbers)
{
    // A stray dot line stands in front of the first GROUP reply and has to be skipped. That reply,
    // "211 5", has a count only, so first and last become -1.
    TPeer peer = TPeers::Instance().Responder({Say("201 hi\r\n"), Hear(), Say("215 fmt\r\n.\r\n"), Hear(),
                                               Say(".\r\n211 5\r\n"), Hear(), Say("211 3 1 9 g\r\n")});
    TmsNNTPClient nntp;
    ConnectTo(peer, nntp);
    nntp.SetNewsgroup(QStringLiteral("g"));
    EXPECT_EQ(nntp.GroupCount, 5);
    EXPECT_EQ(nntp.GroupFirst, -1);
    EXPECT_EQ(nntp.GroupLast, -1);
    // Selecting the same group again still asks the server, so the numbers of the second reply, 3,
    // 1 and 9, replace the old ones.
    nntp.SetNewsgroup(QStringLiteral("g"));
    EXPECT_EQ(nntp.GroupCount, 3);
    EXPECT_EQ(nntp.GroupFirst, 1);
    EXPECT_EQ(nntp.GroupLast, 9);
}

TEST(NntpScripted, ListWithAndWithoutItemEvent)
{
    // "..dotted" is ".dotted" with its leading dot doubled for the transfer; the list must hold it
    // undoubled.
    const char* list = "215 list\r\na.b 10 1 y\r\nc.d 5 2 m\r\n..dotted 1 1 n\r\n.\r\n";
    TPeer peer = TPeers::Instance().Responder({Say("200 hi\r\n"), Hear(), Say("215 fmt\r\n.\r\n"), Hear(), Say(list),
                                               Hear(), Say(list)});
    TmsNNTPClient nntp;
    ConnectTo(peer, nntp);
    nntp.ListNewsgroups();
    QByteArray saved;
    QBuffer stream(&saved);
    stream.open(QIODevice::WriteOnly);
    nntp.NewsgroupList.SaveToStream(stream);
    EXPECT_EQ(saved, QByteArray("a.b 10 1 y\r\nc.d 5 2 m\r\n.dotted 1 1 n\r\n"));
    QStringList seen;
    nntp.OnNewsgroupItemRetrieved = [&](TmsNNTPClient*, TmsNewsgroupItem* item) { seen << item->GroupName; };
    nntp.ListNewsgroups();
    EXPECT_EQ(seen, (QStringList {QStringLiteral("a.b"), QStringLiteral("c.d"), QStringLiteral(".dotted")}));
    // Three and not six: the second listing starts from an empty list, and items given to the
    // event are still kept in it.
    EXPECT_EQ(nntp.NewsgroupList.Count(), 3);

    TmsNewsgroupList loaded;
    // The buffer is closed and opened again to change from writing to reading, which also puts it
    // back at the start.
    stream.close();
    stream.open(QIODevice::ReadOnly);
    loaded.LoadFromStream(stream);
    ASSERT_EQ(loaded.Count(), 3);
    EXPECT_EQ(loaded.GetItem(1)->FirstArticle, 2);
    EXPECT_EQ(loaded.GetItem(1)->PostingFlag, 'm');
}

// The connection ends inside the third line. The unfinished "thi" is dropped, and the two complete
// groups are kept.
TEST(NntpScripted, ListBrokenOffKeepsWhatArrived)
{
    TPeer peer = TPeers::Instance().Responder({Say("200 hi\r\n"), Hear(), Say("200 reader\r\n"), Hear(),
                                               Say("215 fmt\r\n.\r\n"), Hear(),
                                               Say("215 list\r\nfirst.group 3 1 y\r\nsecond.group 2 1 y\r\nthi"),
                                               QJsonObject {{QStringLiteral("close"), true}}});
    TNewsListFetch fetch;
    fetch.Host = QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("port")));
    QStringList groups;
    QString error;
    // A list cut short counts as success but fills in the error, so a caller has to look at both.
    // Only a failed connection answers false and leaves the old list.
    EXPECT_TRUE(FetchNewsgroupNames(fetch, groups, &error));
    EXPECT_EQ(groups, (QStringList {QStringLiteral("first.group"), QStringLiteral("second.group")}));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
