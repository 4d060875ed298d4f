// The online thread base: what a stopped thread leaves alone and what the
// close of the program ends, against Dovecot and the scripted responder.
#include "CheckTestSupport.h"
#include "OnlineTestSupport.h"
#include "mail/transport/tests/support/TPeers.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// One reply step of a responder script. Nothing is appended to the text, so each reply must carry
// its own CR LF, and a multi-line one its closing dot line.
QJsonObject Send(const char* text) { return QJsonObject{{QStringLiteral("send"), QString::fromLatin1(text)}}; }
QJsonObject Expect() { return QJsonObject{{QStringLiteral("expect"), 1}}; }

// The returned account lives in the world, and its name and password suit the scripted responder,
// which answers whatever it gets. The Dovecot test must overwrite both before its first job.
TtwAccount& PopAccount(TOnlineWorld& world, const QString& name, quint16 port)
{
    TtwAccount& account = world.AddAccount(name, apPOP3);
    account.POPServer = QStringLiteral("127.0.0.1:%1").arg(port);
    account.POPUser = QStringLiteral("user");
    account.POPPass = QStringLiteral("pass");
    return account;
}

} // namespace

// Each connection logs in, lists one message and then hangs in its TOP.
TEST(OnlineBase, ClosingWhileThreadsRunEndsEachRowOnceAndFreesTheAccounts)
{
    // The last Expect takes a command that gets no reply during the pause, so all three threads
    // are still waiting for the server when the close comes.
    TPeer peer = TPeers::Instance().Responder(QJsonArray{
        Send("+OK hi\r\n"), Expect(), Send("+OK\r\n"), Expect(), Send("+OK\r\n"), Expect(), Send("+OK 1 10\r\n"),
        Expect(), Send("+OK\r\n1 a\r\n.\r\n"), Expect(), Send("+OK 1 10\r\n"), Expect(),
        QJsonObject{{QStringLiteral("pause"), 60}}});
    TOnlineWorld world;
    QList<TtwAccount*> accounts;
    for (const QString& name : {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")})
        accounts << &PopAccount(world, name, peer.Port(QStringLiteral("port")));
    ASSERT_TRUE(world.Folders->InitMailboxes());
    for (TtwAccount* account : accounts)
        ASSERT_TRUE(world.Folder(*account).SyncMailbox(world.Folder(*account).RootMailbox));
    // A job shows its row only once it runs. Closing before the third row is there would test
    // threads that never got to work.
    ASSERT_TRUE(TOnlineWorld::RunUntil([&] { return world.Tasks.Rows.size() == 3; }, 30000));
    for (TtwAccount* account : accounts)
        EXPECT_TRUE(account->Busy());

    // The accounts are read again below, so they must outlive Folders.
    world.Folders.reset(); // the close: every thread stopped and joined
    for (const auto& row : world.Tasks.Rows)
        EXPECT_EQ(row.Ends, 1);
    for (TtwAccount* account : accounts)
        EXPECT_FALSE(account->Busy());
    EXPECT_LE(world.Host.Log.size(), 100);
}

TEST(OnlineBase, AStoppedThreadAddsNoItems)
{
    TPeer& dovecot = TPeers::Instance().Dovecot();
    const QString maildir =
        dovecot.Value(QStringLiteral("home")) + u'/' + QString::fromLatin1(kPeerUser) + QStringLiteral("/Maildir/new/");
    QDir().mkpath(maildir);
    // So many messages keep the job at work when StopThreads follows the start directly.
    for (int n = 1; n <= 300; ++n) {
        // Zero padding gives equally long names: 7 becomes "192000007.M1P1.stop".
        QFile file(maildir + QStringLiteral("19200%1.M1P1.stop").arg(n, 4, 10, QLatin1Char('0')));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Subject: stop " + QByteArray::number(n) + "\r\n\r\nbody\r\n");
    }
    TOnlineWorld world;
    TtwAccount& account = PopAccount(world, QStringLiteral("Home"), dovecot.Port(QStringLiteral("pop3")));
    account.POPUser = QString::fromLatin1(kPeerUser);
    account.POPPass = QString::fromLatin1(kPeerPassword);
    ASSERT_TRUE(world.Folders->InitMailboxes());
    TtwOnlineFolder& folder = world.Folder(account);
    ASSERT_TRUE(folder.SyncMailbox(folder.RootMailbox));
    folder.StopThreads();
    ASSERT_TRUE(world.WaitIdle(folder));
    EXPECT_TRUE(folder.RootMailbox->Items.isEmpty());
    // The Dovecot peer is shared with other tests, so the files must go. The server moves seen
    // files from new to cur and adds flags to their names, hence both directories and the open end
    // of the pattern.
    for (const char* sub : {"/new/", "/cur/"}) {
        const QString dir = maildir + QStringLiteral("..") + QLatin1String(sub);
        for (const QString& f : QDir(dir).entryList({"*.stop*"}))
            QFile::remove(dir + f);
    }
}
