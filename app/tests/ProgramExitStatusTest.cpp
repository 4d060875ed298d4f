// "/c /q" and "/s /q" end with exit status 1 when anything could not be
// stored or sent or the connection failed, and the data folder's log says why
// in the system's words; a run where all went well ends with 0.
#include "PeerMaildir.h"
#include "ProgramRunFixture.h"

#include "foundation/CDataPaths.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IMailboxLevel.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>

#include <functional>

namespace {

struct TExitCase {
    const char* Name;
    const char* Run; // "/c" or "/s"
    std::function<void(TtwAccount&)> Account;
    std::function<bool(const QString& data)> Arrange; // before the run
    std::function<void(const QString& data)> Lift;    // after it
    QStringList Limit;                                // prlimit arguments
    int Status;
    const char* Logged;
};

void PrintTo(const TExitCase& c, std::ostream* out)
{
    *out << c.Name;
}

// A port nothing listens on.
quint16 ClosedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

bool Chattr(const QString& flag, const QString& path)
{
    return QProcess::execute(QStringLiteral("/usr/bin/chattr"), {flag, path}) == 0;
}

QString InFile(const QString& data) { return data + QStringLiteral("Mail/In.mbx"); }

const TExitCase kExitCases[] = {
    {"all stored", "/c", {}, {}, {}, {}, 0, ""},
    {"refused certificate", "/c",
     [](TtwAccount& a) {
         a.SSLIn = 1;
         a.POPServer = QStringLiteral("127.0.0.1:%1").arg(TPeerMaildir::Port("pop3s"));
     },
     {}, {}, {}, 1, "certificate"},
    {"unwritable inbox", "/c", {},
     [](const QString& data) {
         QFile file(InFile(data));
         return file.open(QIODevice::Append) && (file.close(), Chattr(QStringLiteral("+i"), InFile(data)));
     },
     [](const QString& data) { Chattr(QStringLiteral("-i"), InFile(data)); }, {}, 1, "not allowed to write"},
    {"file-size limit reached", "/c", {}, {}, {}, {QStringLiteral("--fsize=60000")}, 1, "file too large"},
    {"wrong password", "/c", [](TtwAccount& a) { a.POPPass = QStringLiteral("not the password"); }, {}, {}, {}, 1,
     "authentication failed"},
    {"unreachable server", "/c",
     [](TtwAccount& a) { a.POPServer = QStringLiteral("127.0.0.1:%1").arg(ClosedPort()); }, {}, {}, {}, 1,
     "refused"},
    {"unreachable SMTP server", "/s",
     [](TtwAccount& a) { a.SMTP = QStringLiteral("127.0.0.1:%1").arg(ClosedPort()); }, {}, {}, {}, 1, "refused"},
};

class ProgramExitStatus : public TProgramRunFixture<::testing::TestWithParam<TExitCase>> {
protected:
    void AddAccount() const
    {
        DataPaths::SetDataRoot(Data);
        TtwAccounts accounts(Data + QStringLiteral("accounts.ini"));
        ASSERT_TRUE(accounts.LoadAccounts());
        auto added = std::make_unique<TtwAccount>();
        TtwAccount* account = added.get();
        account->Name = QStringLiteral("Exit");
        account->Email = QStringLiteral("me@example.org");
        account->POPServer = QStringLiteral("127.0.0.1:%1").arg(TPeerMaildir::Port("pop3"));
        account->POPUser = QString::fromLatin1(kPeerUser);
        account->POPPass = QString::fromLatin1(kPeerPassword);
        account->SMTP = QStringLiteral("127.0.0.1:%1").arg(ClosedPort());
        account->SMTPAuthType = 0;
        account->CheckMail = true;
        account->Enabled = true;
        account->Mailbox = QStringLiteral("In");
        if (GetParam().Account)
            GetParam().Account(*account);
        account->Modified = true;
        ASSERT_TRUE(accounts.Add(std::move(added)));
        ASSERT_TRUE(accounts.SaveAccounts());
    }

    void QueueOne() const
    {
        TPlainFolderLevel level(Data + QStringLiteral("Mail"));
        TtwMailbox out(&level, stLocal, mtOut, QStringLiteral("Out"));
        out.EmlStore = true;
        ASSERT_TRUE(out.EnsureIndexLoaded());
        TmsMessage m;
        m.Sender.Address = QStringLiteral("me@example.org");
        m.Subject = QStringLiteral("never delivered");
        m.Recipients.AddAddress(QStringLiteral("you@example.org"), QString());
        m.Body = {"queued"};
        m.Headers.append("X-Account: Exit");
        SetHeaderField(m.Headers, QStringLiteral("Status"), QStringLiteral("Q"));
        ASSERT_TRUE(out.AddMessage(&m, false, false));
    }

    // Two messages, the second larger than the file-size limit allows.
    void PutMessages() const
    {
        for (int n = 1; n <= 2; ++n)
            Server.Put(QStringLiteral("17100%1.M1P1.exit").arg(n),
                       QStringLiteral("From: sender@example.org\r\nTo: me@example.org\r\nSubject: exit %1\r\n"
                                      "Message-ID: <exit%1@example.org>\r\n\r\n")
                               .arg(n)
                               .toLatin1() +
                           QByteArray("A line of the message body, long enough to fill it.\r\n").repeated(n * 2000));
    }

    int Run(QString* output) const
    {
        QProcess sorla;
        Prepare(sorla, {QStringLiteral("/nosplash"), QString::fromLatin1(GetParam().Run), QStringLiteral("/q")});
        if (!GetParam().Limit.isEmpty()) {
            sorla.setArguments(GetParam().Limit + QStringList{sorla.program()} + sorla.arguments());
            sorla.setProgram(QStringLiteral("/usr/bin/prlimit"));
        }
        sorla.start();
        EXPECT_TRUE(sorla.waitForFinished(TestGuard(120000)));
        EXPECT_EQ(sorla.exitStatus(), QProcess::NormalExit);
        *output = QString::fromUtf8(sorla.readAllStandardOutput());
        return sorla.exitCode();
    }

    TPeerMaildir Server;
};

} // namespace

TEST_P(ProgramExitStatus, FailuresEndWithStatusOneAndTheReasonInTheLog)
{
    ASSERT_NO_FATAL_FAILURE(RunToEnd({QStringLiteral("/nosplash"), QStringLiteral("/q")}));
    ASSERT_NO_FATAL_FAILURE(AddAccount());
    ASSERT_NO_FATAL_FAILURE(PutMessages());
    if (QByteArray(GetParam().Run) == "/s") {
        ASSERT_NO_FATAL_FAILURE(QueueOne());
    }
    QFile::remove(Data + QStringLiteral("DebugLog.txt"));
    if (GetParam().Arrange) {
        ASSERT_TRUE(GetParam().Arrange(Data)) << "the fault could not be made";
    }
    QString output;
    const int status = Run(&output);
    if (GetParam().Lift)
        GetParam().Lift(Data);
    QFile log(Data + QStringLiteral("DebugLog.txt"));
    log.open(QIODevice::ReadOnly);
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_EQ(status, GetParam().Status) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QString::fromLatin1(GetParam().Logged), Qt::CaseInsensitive)) << logged.toStdString();
    EXPECT_FALSE(QFile::exists(Home.path() + QStringLiteral("/DebugLog.txt"))) << "nothing in the start folder";
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramExitStatus, ::testing::ValuesIn(kExitCases),
                         [](const ::testing::TestParamInfo<TExitCase>& info) {
                             QString name = QString::fromLatin1(info.param.Name);
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return name.toStdString();
                         });

// With "/debug" the lines written before the data folder is known reach the
// data folder's log; none is written in the folder the program started in.
class ProgramStartLog : public TProgramRunFixture<::testing::Test> {};

TEST_F(ProgramStartLog, EarlyDebugLinesGoToTheDataFolder)
{
    ASSERT_NO_FATAL_FAILURE(RunToEnd({QStringLiteral("/nosplash"), QStringLiteral("/q"), QStringLiteral("/debug")}));
    QFile log(Data + QStringLiteral("DebugLog.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.startsWith("Started debug log\r\nCreating main window\r\n")) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains("  Reset dir\r\n"));
    EXPECT_FALSE(QFile::exists(Home.path() + QStringLiteral("/DebugLog.txt"))) << "nothing in the start folder";
}

// "/r" with a script that compacts a folder on a disk that takes no more
// (a file-size limit below the compacted file): the run ends with status 1,
// the log says why, and the folder is as it was.
class ScriptCompaction : public TProgramRunFixture<::testing::Test> {};

TEST_F(ScriptCompaction, ACompactionThatCannotWriteFailsTheRunAndSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(RunToEnd({QStringLiteral("/nosplash"), QStringLiteral("/q")}));
    {
        DataPaths::SetDataRoot(Data);
        TPlainFolderLevel level(Data + QStringLiteral("Mail"));
        TtwMailbox in(&level, stLocal, mtIn, QStringLiteral("In"));
        ASSERT_TRUE(in.EnsureIndexLoaded());
        for (int n = 1; n <= 3; ++n) {
            TmsMessage m;
            m.Sender.Address = QStringLiteral("sender@example.org");
            m.Subject = QStringLiteral("kept %1").arg(n);
            m.Body = QByteArrayList(1500, QByteArray("A line of the message body, long enough to fill it."));
            TIndexItem* entry = in.AddMessage(&m, false, false);
            ASSERT_NE(entry, nullptr);
            // The first goes at the compaction: the rest must be written anew.
            entry->Deleted = n == 1;
        }
        ASSERT_TRUE(in.SaveIndex());
    }
    QFile mbx(Data + QStringLiteral("Mail/In.mbx"));
    ASSERT_TRUE(mbx.open(QIODevice::ReadOnly));
    const QByteArray before = mbx.readAll();
    mbx.close();
    ASSERT_GT(before.size(), 150000);
    QFile script(Data + QStringLiteral("Scripts/compact.tav"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("CompressMailbox In\r\n");
    script.close();
    QFile::remove(Data + QStringLiteral("DebugLog.txt"));

    QProcess sorla;
    Prepare(sorla, {QStringLiteral("/nosplash"), QStringLiteral("/r"), QStringLiteral("compact.tav"), QStringLiteral("/q")});
    sorla.setArguments(QStringList{QStringLiteral("--fsize=100000"), sorla.program()} + sorla.arguments());
    sorla.setProgram(QStringLiteral("/usr/bin/prlimit"));
    sorla.start();
    ASSERT_TRUE(sorla.waitForFinished(TestGuard(120000)));
    QFile log(Data + QStringLiteral("DebugLog.txt"));
    log.open(QIODevice::ReadOnly);
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_EQ(sorla.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sorla.exitCode(), 1) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("Could not compress"))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("disk space"))) << logged.toStdString();
    ASSERT_TRUE(mbx.open(QIODevice::ReadOnly));
    EXPECT_EQ(mbx.readAll(), before) << "the folder is as it was";
}
