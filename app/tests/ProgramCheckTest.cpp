// The whole program checking mail from the Dovecot peer, over POP3 and IMAP.
// Closed by SIGTERM while it files 500 messages: after the next start every
// message is still on the server or filed in In with its index entry, and
// In's index and ".mbx" hold the same messages. With "/c /q": everything is
// filed, the server emptied, and the program ends by itself; with the mail
// left on the server, a second run fetches none of it again.
#include "PeerMaildir.h"
#include "ProgramRunFixture.h"

#include "foundation/CDataPaths.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/IMailboxLevel.h"
#include "mail/model/tests/support/MbxFileMessages.h"
#include "SorlaTestPaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <signal.h>

namespace {

constexpr int kMessages = 500;

QString MessageIdOf(const QByteArray& text)
{
    static const QRegularExpression id(QStringLiteral("(?im)^Message-ID:\\s*<(midway\\d+)@example\\.org>"));
    return id.match(QString::fromLatin1(text)).captured(1);
}

// The signals the process catches, from /proc: SIGTERM's handler is in
// place once the event loop runs.
bool CatchesTerm(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (SIGTERM - 1))) != 0;
    return false;
}

} // namespace

struct TMidwayCase {
    const char* Name;
    TAccountProtocol Protocol;
    const char* Port;
};

class ProgramCheck : public TProgramRunFixture<::testing::TestWithParam<TMidwayCase>> {
protected:

    // An account on the peer, written as the program keeps it.
    void AddAccountOnThePeer(bool leaveMail = false) const
    {
        DataPaths::SetDataRoot(Data);
        TtwAccounts accounts(Data + QStringLiteral("accounts.ini"));
        ASSERT_TRUE(accounts.LoadAccounts());
        auto added = std::make_unique<TtwAccount>();
        added->Name = QStringLiteral("Midway");
        TtwAccount* account = added.get();
        ASSERT_TRUE(accounts.Add(std::move(added)));
        account->POPServer = QStringLiteral("127.0.0.1:%1").arg(TPeerMaildir::Port(GetParam().Port));
        account->POPUser = QString::fromLatin1(kPeerUser);
        account->POPPass = QString::fromLatin1(kPeerPassword);
        account->Protocol = GetParam().Protocol;
        account->CheckMail = true;
        account->Enabled = true;
        account->LeaveMail = leaveMail;
        account->Mailbox = QStringLiteral("In");
        account->Modified = true;
        ASSERT_TRUE(accounts.SaveAccounts());
    }

    void PutMessages(int count) const
    {
        for (int n = 1; n <= count; ++n)
            Server.Put(QStringLiteral("17000%1.M1P1.%2").arg(n, 5, 10, QLatin1Char('0')).arg(QString::fromLatin1(GetParam().Name)),
                       QStringLiteral("From: sender@example.org\r\nTo: sorla@example.org\r\nSubject: midway %1\r\n"
                                      "Message-ID: <midway%1@example.org>\r\nDate: Mon, 2 Mar 2026 09:00:00 +0000\r\n\r\n"
                                      "message %1 of the check closed midway\r\n")
                           .arg(n)
                           .toLatin1());
    }

    // What stays on the server.
    QSet<QString> OnServer() const
    {
        QSet<QString> ids;
        for (const QString& path : Server.Files()) {
            // Flagged deleted ("T" in the Maildir info) goes at the next expunge.
            if (path.section(QStringLiteral(":2,"), 1).contains(u'T'))
                continue;
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                ids << MessageIdOf(file.readAll());
        }
        return ids;
    }

    // The fixture's messages filed in In, each once; the index and the
    // ".mbx" must hold the same messages.
    void ReadIn(QSet<QString>& filed) const
    {
        DataPaths::SetDataRoot(Data);
        TPlainFolderLevel level(Data + QStringLiteral("Mail"));
        TtwMailbox in(&level, stLocal, mtIn, QStringLiteral("In"));
        ASSERT_TRUE(in.LoadIndex(false));
        int entries = 0;
        for (TIndexItem* item : in.Items) {
            ++entries;
            ASSERT_FALSE(item->Deleted);
            QByteArray text;
            ASSERT_TRUE(in.ReadMessage(item, text)) << "entry " << entries;
            const QString id = MessageIdOf(text);
            if (id.isEmpty())
                continue;
            EXPECT_FALSE(filed.contains(id)) << id.toStdString() << " filed twice";
            filed << id;
        }
        EXPECT_EQ(entries, MbxFileMessages(Data + QStringLiteral("Mail/In.mbx")))
            << "the index and the .mbx hold the same messages";
    }

    TPeerMaildir Server;
};

TEST_P(ProgramCheck, ClosedMidwayEveryMessageIsOnTheServerOrFiledWithItsIndexEntry)
{
    ASSERT_NO_FATAL_FAILURE(RunToEnd({QStringLiteral("/nosplash"), QStringLiteral("/q")}));
    ASSERT_NO_FATAL_FAILURE(AddAccountOnThePeer());
    ASSERT_NO_FATAL_FAILURE(PutMessages(kMessages));
    const QString mbx = Data + QStringLiteral("Mail/In.mbx");
    const int filedBefore = MbxFileMessages(mbx);
    ASSERT_EQ(OnServer().size(), kMessages);

    QProcess sorla;
    Prepare(sorla, {QStringLiteral("/nosplash"), QStringLiteral("/c")});
    sorla.start();
    ASSERT_TRUE(sorla.waitForStarted());
    QDeadlineTimer deadline(TestGuard(120000));
    int filedAtSignal = 0;
    while (!deadline.hasExpired() && sorla.state() == QProcess::Running) {
        filedAtSignal = MbxFileMessages(mbx) - filedBefore;
        if (filedAtSignal >= 50 && CatchesTerm(sorla.processId()))
            break;
        QThread::msleep(10);
    }
    ASSERT_EQ(sorla.state(), QProcess::Running) << "the program ended before the close";
    ASSERT_LT(filedAtSignal, kMessages) << "the check ended before the close";
    ::kill(pid_t(sorla.processId()), SIGTERM);
    ASSERT_TRUE(sorla.waitForFinished(TestGuard(60000)));
    EXPECT_EQ(sorla.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sorla.exitCode(), 0);

    ASSERT_NO_FATAL_FAILURE(RunToEnd({QStringLiteral("/nosplash"), QStringLiteral("/q")}));

    QSet<QString> filed;
    ASSERT_NO_FATAL_FAILURE(ReadIn(filed));
    EXPECT_GE(filed.size(), filedAtSignal) << "what was filed before the close is indexed";

    const QSet<QString> server = OnServer();
    for (int n = 1; n <= kMessages; ++n) {
        const QString id = QStringLiteral("midway%1").arg(n);
        EXPECT_TRUE(server.contains(id) || filed.contains(id)) << id.toStdString() << " was lost";
    }
}

// "/c /q": the check runs to its end, then the program ends by itself.
TEST_P(ProgramCheck, CheckAndQuitFilesEverythingAndEnds)
{
    constexpr int kFew = 20;
    ASSERT_NO_FATAL_FAILURE(RunToEnd({QStringLiteral("/nosplash"), QStringLiteral("/q")}));
    ASSERT_NO_FATAL_FAILURE(AddAccountOnThePeer());
    ASSERT_NO_FATAL_FAILURE(PutMessages(kFew));
    ASSERT_NO_FATAL_FAILURE(RunToEnd({QStringLiteral("/nosplash"), QStringLiteral("/c"), QStringLiteral("/q")}));
    QSet<QString> filed;
    ASSERT_NO_FATAL_FAILURE(ReadIn(filed));
    EXPECT_EQ(filed.size(), kFew);
    EXPECT_TRUE(OnServer().isEmpty());
}

// Leave mail on the server: the second run knows what the first fetched.
TEST_P(ProgramCheck, MailLeftOnTheServerIsFetchedOnce)
{
    constexpr int kFew = 20;
    ASSERT_NO_FATAL_FAILURE(RunToEnd({QStringLiteral("/nosplash"), QStringLiteral("/q")}));
    ASSERT_NO_FATAL_FAILURE(AddAccountOnThePeer(true));
    ASSERT_NO_FATAL_FAILURE(PutMessages(kFew));
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_NO_FATAL_FAILURE(RunToEnd({QStringLiteral("/nosplash"), QStringLiteral("/c"), QStringLiteral("/q")}));
        QSet<QString> filed;
        ASSERT_NO_FATAL_FAILURE(ReadIn(filed));
        EXPECT_EQ(filed.size(), kFew);
        EXPECT_EQ(OnServer().size(), kFew);
    }
}

INSTANTIATE_TEST_SUITE_P(Protocols, ProgramCheck,
                         ::testing::Values(TMidwayCase{"pop3", apPOP3, "pop3"}, TMidwayCase{"imap", apIMAP4, "imap"}),
                         [](const ::testing::TestParamInfo<TMidwayCase>& info) { return std::string(info.param.Name); });
