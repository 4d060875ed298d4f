// One running instance per user and executable, with real processes: this
// binary runs again as a small program (SORLA_INSTANCE_CHILD) that makes the
// program block's first step and then records the commands it receives.
#include "shell/CProgramServices.h"

#include "foundation/CDataPaths.h"
#include "platform/CInstanceChannel.h"
#include "tests/support/TestTimeScale.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kChildFilter[] = "--gtest_filter=InstanceChild.Program";

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The child: the program block's first step with the program's own
// services; then it hands off and ends ("HANDED OFF", or "NOT TAKEN: " and
// why), or records every command (one per line) until a "stop" file appears
// in the log's folder. A "busy" file there holds its event loop, as a long
// step would, until a "free" file appears.
TEST(InstanceChild, Program)
{
    const QString log = qEnvironmentVariable("SORLA_INSTANCE_CHILD");
    if (log.isEmpty())
        GTEST_SKIP() << "runs only as a child of the hand-off tests";
    TDesktopProgramServices program;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool forced = arguments.contains("/forcestart", Qt::CaseInsensitive)
        || arguments.contains("-forcestart", Qt::CaseInsensitive);
    if (!program.IsFirstInstance() && !forced) {
        QString why;
        if (program.SendToRunningInstance(arguments, &why))
            printf("HANDED OFF\n");
        else
            printf("NOT TAKEN: %s\n", qUtf8Printable(why));
        fflush(stdout);
        return;
    }
    InstanceServer().OnCommand = [log](const QString& text) {
        QFile file(log);
        if (file.open(QIODevice::Append))
            file.write(text.toUtf8() + '\n');
    };
    printf("FIRST\n");
    fflush(stdout);
    // A profile switch: the new process must take the instance over.
    const QString restarted = qEnvironmentVariable("SORLA_INSTANCE_RESTART");
    if (!restarted.isEmpty() && !QFile::exists(restarted)) {
        QFile(restarted).open(QIODevice::WriteOnly);
        if (!program.RestartProgram({kChildFilter, "/nosplash", "/forcestart"}))
            return;
    }
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [log] {
        const QDir folder = QFileInfo(log).dir();
        if (QFile::exists(folder.filePath("stop")))
            QCoreApplication::quit();
        if (QFile::exists(folder.filePath("busy")) && !QFile::exists(folder.filePath("held"))) {
            QFile(folder.filePath("held")).open(QIODevice::WriteOnly);
            while (!QFile::exists(folder.filePath("free")) && !QFile::exists(folder.filePath("stop")))
                QThread::msleep(20);
        }
    });
    poll.start(20);
    QTimer::singleShot(TestGuard(60000), [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
}

class InstanceHandOffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Runtime.isValid() && Data.isValid());
        ::chmod(QFile::encodeName(Runtime.path()).constData(), 0700);
        // The instance lock lives in the data folder: the run's own, for
        // this process and its children alike.
        SavedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(Data.filePath("xdg")));
    }
    void TearDown() override
    {
        QFile(Data.filePath("stop")).open(QIODevice::WriteOnly);
        for (auto& child : Children)
            if (!child->waitForFinished(TestGuard(5000)))
                child->kill();
        SavedDataHome.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", SavedDataHome);
    }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", Runtime.path());
        env.insert("SORLA_INSTANCE_CHILD", Data.filePath("commands.log"));
        for (auto it = Overrides.cbegin(); it != Overrides.cend(); ++it)
            env.insert(it.key(), it.value());
        return env;
    }

    // Starts program (this binary by default) with the arguments.
    QProcess* Start(const QStringList& arguments, const QString& program = QCoreApplication::applicationFilePath(),
                    const QString& outputFile = QString())
    {
        auto child = std::make_unique<QProcess>();
        child->setProcessEnvironment(Environment());
        child->setProcessChannelMode(QProcess::SeparateChannels);
        if (!outputFile.isEmpty())
            child->setStandardOutputFile(outputFile);
        child->start(program, QStringList {kChildFilter} + arguments);
        Children.push_back(std::move(child));
        return Children.back().get();
    }

    // Waits for the child's first verdict line: "FIRST", "HANDED OFF" or
    // "NOT TAKEN: " and why.
    static QString Verdict(QProcess* child)
    {
        QDeadlineTimer deadline(TestGuard(20000));
        while (!deadline.hasExpired()) {
            while (child->canReadLine()) {
                const QString line = QString::fromUtf8(child->readLine()).trimmed();
                if (line == u"FIRST" || line == u"HANDED OFF" || line.startsWith(u"NOT TAKEN: "))
                    return line;
            }
            if (child->state() == QProcess::NotRunning && !child->canReadLine())
                return QStringLiteral("ended without a verdict: ") + QString::fromUtf8(child->readAllStandardError());
            child->waitForReadyRead(100);
        }
        return QStringLiteral("no verdict in time");
    }

    // Runs a later start to its end; its verdict, with the exit code.
    QString RunLater(const QStringList& arguments)
    {
        QProcess* child = Start(arguments);
        const QString verdict = Verdict(child);
        child->waitForFinished(TestGuard(10000));
        return verdict + QStringLiteral(" status ") + QString::number(child->exitCode());
    }

    QStringList Recorded(int atLeast)
    {
        QDeadlineTimer deadline(TestGuard(30000));
        QStringList lines;
        do {
            lines = QString::fromUtf8(ReadAll(Data.filePath("commands.log"))).split(u'\n', Qt::SkipEmptyParts);
            if (lines.size() >= atLeast)
                break;
            QThread::msleep(20);
        } while (!deadline.hasExpired());
        return lines;
    }

    QTemporaryDir Runtime;
    QTemporaryDir Data;
    QByteArray SavedDataHome;
    QMap<QString, QString> Overrides; // of the next starts' environment
    std::vector<std::unique_ptr<QProcess>> Children;
};

TEST_F(InstanceHandOffTest, LaterStartsHandTheirCommandOver)
{
    QProcess* first = Start({});
    ASSERT_EQ(Verdict(first), "FIRST");

    EXPECT_EQ(RunLater({"/m", "a@example.org"}), "HANDED OFF status 0");
    EXPECT_EQ(Recorded(1), QStringList({"/m a@example.org"}));

    const QString address = QString(280, u'a') + "@example.org";
    EXPECT_EQ(RunLater({"-M", address}), "HANDED OFF status 0");
    EXPECT_EQ(RunLater({}), "HANDED OFF status 0");
    const QStringList recorded = Recorded(3);
    ASSERT_EQ(recorded.size(), 3);
    EXPECT_EQ(recorded[1], "/m " + address) << "more than 255 characters arrive whole";
    EXPECT_EQ(recorded[1].size(), 295);
    EXPECT_EQ(recorded[2], "/show");
}

TEST_F(InstanceHandOffTest, ForceStartCopiesAndKilledInstances)
{
    QProcess* first = Start({});
    ASSERT_EQ(Verdict(first), "FIRST");

    QProcess* forced = Start({"-ForceStart"});
    EXPECT_EQ(Verdict(forced), "FIRST") << "a full second instance";

    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath("sorla_shell_tests");
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QProcess* beside = Start({}, copy);
    EXPECT_EQ(Verdict(beside), "FIRST") << "a copy in another folder runs beside";

    ::kill(pid_t(first->processId()), SIGKILL);
    first->waitForFinished(5000);
    QProcess* next = Start({});
    EXPECT_EQ(Verdict(next), "FIRST") << "the lock and socket of a killed instance are taken over";
    EXPECT_EQ(RunLater({"/saveallandwait"}), "HANDED OFF status 0");
    EXPECT_EQ(Recorded(1), QStringList({"/saveallandwait"}));
}

// The same user on another display, or with another home, is another session.
TEST_F(InstanceHandOffTest, AnotherDisplayOrHomeRunsBeside)
{
    QTemporaryDir homeA, homeB;
    struct TStart {
        const char* Display;
        QString Home;
        const char* Verdict;
    };
    const TStart starts[] = {
        {":1", homeA.path(), "FIRST"},
        {":2", homeB.path(), "FIRST"},
        {":1", homeB.path(), "FIRST"},
        {":1.0", homeA.path(), "HANDED OFF"},
        {":2", homeB.path(), "HANDED OFF"},
    };
    for (const TStart& start : starts) {
        Overrides = {{"DISPLAY", start.Display}, {"HOME", start.Home}, {"XDG_DATA_HOME", start.Home + "/data"},
                     {"WAYLAND_DISPLAY", ""}};
        EXPECT_EQ(Verdict(Start({"/m", "c@example.org"})), start.Verdict) << start.Display << " " << qPrintable(start.Home);
    }
}

TEST_F(InstanceHandOffTest, RestartHandsTheInstanceToTheNewProcess)
{
    qputenv("SORLA_INSTANCE_RESTART", Data.filePath("restarted").toUtf8());
    // Output to a file: the new process inherits it, and a pipe would close
    // under it when the old one ends.
    QProcess* first = Start({}, QCoreApplication::applicationFilePath(), Data.filePath("first.out"));
    qunsetenv("SORLA_INSTANCE_RESTART");
    EXPECT_TRUE(first->waitForFinished(TestGuard(20000))) << "the old process leaves its event loop";
    EXPECT_TRUE(ReadAll(Data.filePath("first.out")).contains("FIRST"));
    // The old process removed its socket before it started the new one.
    const QString socket = Runtime.path() + u'/' + InstanceChannel::DefaultInstanceName(DataPaths::GetDefaultDataFolder());
    QDeadlineTimer deadline(TestGuard(20000));
    while (!QFile::exists(socket) && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(socket)) << "the new process claimed the instance";
    EXPECT_EQ(RunLater({"/m", "b@example.org"}), "HANDED OFF status 0");
    EXPECT_EQ(Recorded(1), QStringList({"/m b@example.org"})) << "the new process is the running instance";
}

TEST_F(InstanceHandOffTest, ALockWithoutASocketIsGivenUpAndSaysWhy)
{
    // The lock is held but nothing serves the socket: a hung instance.
    const QString name = InstanceChannel::DefaultInstanceName(DataPaths::GetDefaultDataFolder());
    QDir().mkpath(DataPaths::GetDefaultDataFolder());
    QLockFile lock(DataPaths::GetDefaultDataFolder() + u'.' + name + ".lock");
    ASSERT_TRUE(lock.tryLock(0));
    EXPECT_TRUE(RunLater({"/m", "a@example.org"}).startsWith("NOT TAKEN: it could not be reached"));
    EXPECT_EQ(Children.back()->state(), QProcess::NotRunning) << "the later start gave up on its own";
    EXPECT_TRUE(ReadAll(Data.filePath("commands.log")).isEmpty());
}

// The running program's event loop can be held for long on a busy machine:
// a later start waits for its answer as long as it runs, and gives up at
// once on one that is stopped.
TEST_F(InstanceHandOffTest, ABusyInstanceIsWaitedForAndAStoppedOneGivenUp)
{
    QProcess* first = Start({});
    ASSERT_EQ(Verdict(first), "FIRST");
    QFile(Data.filePath("busy")).open(QIODevice::WriteOnly);
    QDeadlineTimer held(TestGuard(20000));
    while (!QFile::exists(Data.filePath("held")) && !held.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(Data.filePath("held")));

    QProcess* later = Start({"/m", "busy@example.org"});
    // Held well past the few seconds a later start once waited.
    QDeadlineTimer busy(3 * 2000);
    while (!busy.hasExpired() && later->state() != QProcess::NotRunning)
        later->waitForFinished(int(std::min<qint64>(100, busy.remainingTime())));
    EXPECT_NE(later->state(), QProcess::NotRunning) << "still waiting for the busy instance";
    QFile(Data.filePath("free")).open(QIODevice::WriteOnly);
    EXPECT_EQ(Verdict(later).toStdString(), "HANDED OFF");
    EXPECT_EQ(Recorded(1), QStringList({"/m busy@example.org"}));

    ::kill(pid_t(first->processId()), SIGSTOP);
    const QString stopped = RunLater({"/m", "stopped@example.org"});
    ::kill(pid_t(first->processId()), SIGCONT);
    EXPECT_EQ(stopped.toStdString(),
              QStringLiteral("NOT TAKEN: it did not answer: it is stopped (process %1) status 0")
                  .arg(first->processId())
                  .toStdString());
}

// A client of another user delivers nothing: the socket's folder and mode
// keep it out, and with both opened up the receiver's uid check still does.
TEST_F(InstanceHandOffTest, AnotherUserDeliversNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "running a client as another user (setpriv --reuid=65534) needs root";
    if (QProcess::execute("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "test", "-x",
                                      QCoreApplication::applicationFilePath()})
        != 0)
        GTEST_SKIP() << "this binary cannot be run by uid 65534 here";
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", Runtime.path().toUtf8());
    TInstanceServer server;
    QStringList received;
    server.OnCommand = [&](const QString& text) { received << text; };
    ASSERT_TRUE(server.Claim("sorla-peer", Data.filePath("xdg/Sorla")));
    const QString socket = InstanceChannel::SocketPath("sorla-peer");

    auto send = [&](bool asNobody) {
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SORLA_SEND_TO", socket);
        client.setProcessEnvironment(env);
        const QStringList own {QCoreApplication::applicationFilePath(), "--gtest_filter=InstanceChild.Send"};
        if (asNobody)
            client.start("setpriv", QStringList {"--reuid=65534", "--regid=65534", "--clear-groups"} + own);
        else
            client.start(own[0], own.mid(1));
        // A client that ended while events were turned is no longer running,
        // and waitForFinished answers false for it: ask for the state.
        while (client.state() != QProcess::NotRunning && !client.waitForFinished(10))
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return QString::fromUtf8(client.readAllStandardOutput());
    };
    EXPECT_TRUE(send(false).contains("ACKED")) << "the same client as our own user is served";
    EXPECT_TRUE(send(true).contains("NO ANSWER"));
    ::chmod(QFile::encodeName(Runtime.path()).constData(), 0711);
    ::chmod(QFile::encodeName(socket).constData(), 0777);
    EXPECT_TRUE(send(true).contains("NO ANSWER")) << "dropped by the peer uid check";
    EXPECT_EQ(received, QStringList({"from the child"}));
    qputenv("XDG_RUNTIME_DIR", saved);
}

TEST(InstanceChild, Send)
{
    const QString socket = qEnvironmentVariable("SORLA_SEND_TO");
    if (socket.isEmpty())
        GTEST_SKIP() << "runs only as a child of the hand-off tests";
    printf(InstanceChannel::SendToSocket(socket, "from the child", 2000) ? "ACKED\n" : "NO ANSWER\n");
}

} // namespace
