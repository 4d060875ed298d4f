// The instance channel in one process: the sender runs on a thread while the
// main thread serves the socket. Two-process runs are in the shell's tests.
#include "platform/CInstanceChannel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives each test fresh temporary folders: Runtime, set as XDG_RUNTIME_DIR, for the sockets and
// Data for the lock files.
class InstanceChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Read before the assertion, since TearDown puts Saved back even when SetUp fails.
        Saved = qgetenv("XDG_RUNTIME_DIR");
        ASSERT_TRUE(Runtime.isValid() && Data.isValid());
        ::chmod(QFile::encodeName(Runtime.path()).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", Runtime.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", Saved); }

    // Sends on a thread and serves the main thread's events until it is done.
    bool Send(const QString& name, const QString& text, int timeoutMs = 2000)
    {
        auto sent = std::async(std::launch::async,
                               [=] { return InstanceChannel::SendInstanceCommand(name, text, timeoutMs); });
        // The server lives in this thread and answers only while events are processed. Blocking on
        // the result at once would leave the sender without an answer until its time-out.
        while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents(); // the queued hand-over to OnCommand
        return sent.get();
    }

    QTemporaryDir Runtime;
    QTemporaryDir Data;
    QByteArray Saved;
};

TEST_F(InstanceChannelTest, NameFollowsTheExecutableTheDisplayAndTheDataFolder)
{
    // A real copy and a link to it are needed, as the cases below tell a link to the program from
    // a second copy of it.
    QTemporaryDir dir;
    QFile::copy(QCoreApplication::applicationFilePath(), dir.filePath("Sorla"));
    QFile::link(dir.filePath("Sorla"), dir.filePath("link"));
    const QString data = dir.filePath("data/Sorla/");
    const QString name = InstanceChannel::InstanceName(dir.filePath("Sorla"), data, ":0");
    EXPECT_TRUE(QRegularExpression("^sorla-[0-9a-f]{16}$").match(name).hasMatch()) << qPrintable(name);
    struct TCase {
        const char* What;
        QString Executable, DataFolder, Display;
        bool Same;
    };
    // Each case changes one argument of the call that made name, so a mismatch points at that
    // argument.
    const TCase cases[] = {
        {"a link names the same program", dir.filePath("link"), data, ":0", true},
        {"the data folder without its slash", dir.filePath("Sorla"), dir.filePath("data/Sorla"), ":0", true},
        {"case counts on Linux", dir.filePath("sorla"), data, ":0", false},
        {"a copy elsewhere runs beside", QCoreApplication::applicationFilePath(), data, ":0", false},
        {"another display runs beside", dir.filePath("Sorla"), data, ":1", false},
        {"another data folder runs beside", dir.filePath("Sorla"), dir.filePath("other/Sorla/"), ":0", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(InstanceChannel::InstanceName(c.Executable, c.DataFolder, c.Display) == name, c.Same) << c.What;
}

TEST_F(InstanceChannelTest, DisplayIsTheXDisplayWithoutScreenOrTheWaylandOne)
{
    const QByteArray savedX = qgetenv("DISPLAY"), savedWayland = qgetenv("WAYLAND_DISPLAY");
    // The screen number after the dot is dropped: ":0.1" gives ":0" and "host:10.0" gives
    // "host:10". When both variables are filled the Wayland one wins, with a prefix that keeps it
    // apart from X names.
    const struct {
        const char* X;
        const char* Wayland;
        const char* Display;
    } cases[] = {
        {":0", "", ":0"}, {":0.1", "", ":0"}, {"host:10.0", "", "host:10"}, {"", "", ""},
        {":0", "wayland-1", "wayland:wayland-1"},
    };
    for (const auto& c : cases) {
        qputenv("DISPLAY", c.X);
        qputenv("WAYLAND_DISPLAY", c.Wayland);
        EXPECT_EQ(InstanceChannel::CurrentDisplay(), c.Display) << c.X << " " << c.Wayland;
    }
    // A null saved value means the variable was not set, so it is removed again rather than set to
    // empty.
    for (const auto& [variable, saved] : {std::pair{"DISPLAY", savedX}, std::pair{"WAYLAND_DISPLAY", savedWayland}})
        saved.isNull() ? qunsetenv(variable) : qputenv(variable, saved);
}

TEST_F(InstanceChannelTest, FirstClaimsSecondSendsWholeText)
{
    // Two servers in one process stand for two instances; the lock tells them apart by object, not
    // by process.
    TInstanceServer first;
    QStringList received;
    first.OnCommand = [&](const QString& text) { received << text; };
    ASSERT_TRUE(first.Claim("sorla-test", Data.path()));
    TInstanceServer second;
    EXPECT_FALSE(second.Claim("sorla-test", Data.path())) << "the lock is held";
    EXPECT_FALSE(second.Holds());

    // 3 + 297 makes 300 characters, and the next text has characters of two and three bytes in
    // UTF-8, so a cut by length or a wrong encoding would show in the comparison.
    const QString longText = "/m " + QString(297, u'x');
    const QString unicode = QString::fromUtf8("\"/home/jürgen/Grüße, 2024.txt\", \"/tmp/日本.eml\"");
    EXPECT_TRUE(Send("sorla-test", "/m a@example.org"));
    EXPECT_TRUE(Send("sorla-test", longText));
    EXPECT_TRUE(Send("sorla-test", unicode));
    // Send returns only after the sender is done and the queued events have run, so the list is
    // complete and in sending order here.
    EXPECT_EQ(received, QStringList({"/m a@example.org", longText, unicode}));

    EXPECT_TRUE(first.Release());
    // Release reports whether there was something to release, so a second call returns false and
    // does no harm.
    EXPECT_FALSE(first.Release());
    EXPECT_FALSE(Send("sorla-test", "/show", 300)) << "nobody listens any more";
    EXPECT_TRUE(second.Claim("sorla-test", Data.path())) << "a released instance can be followed";
}

TEST_F(InstanceChannelTest, SilenceEndsTheSenderInTime)
{
    // A listener that never answers, as a hung instance would.
    QLocalServer mute;
    ASSERT_TRUE(mute.listen(InstanceChannel::SocketPath("sorla-mute")));
    QDeadlineTimer timer(5000);
    EXPECT_FALSE(Send("sorla-mute", "/show", 400));
    // 5000 less the 400 ms time-out leaves about 4600, so the limit of 4000 allows some 600 ms of
    // delay on a busy machine.
    EXPECT_GT(timer.remainingTime(), 4000) << "gave up after its time-out";
    EXPECT_FALSE(Send("sorla-nobody", "/show", 300)) << "no socket at all";
}

TEST_F(InstanceChannelTest, LeftoversOfAKilledInstanceAreTakenOver)
{
    const QString socket = InstanceChannel::SocketPath("sorla-dead");
    // A socket file nobody serves and a lock of a process that is gone.
    QFile::remove(socket);
    {
        // QLocalServer removes its socket file when it is destroyed. The hard link made before
        // that keeps the file alive under another name, and the rename below puts it back with
        // nobody listening.
        QLocalServer dead;
        ASSERT_TRUE(dead.listen(socket));
        dead.setSocketOptions(QLocalServer::UserAccessOption);
        ::link(QFile::encodeName(socket).constData(), QFile::encodeName(socket + ".keep").constData());
    }
    QFile::rename(socket + ".keep", socket);
    // The name has to be the one Claim uses, a dot, the instance name and ".lock"; otherwise the
    // claim would meet no leftover lock at all.
    QFile lock(Data.filePath(".sorla-dead.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // The host line names this machine, because a process number can only be looked up on the
    // machine it belongs to.
    lock.write("999999\nsorla_platform_tests\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();

    TInstanceServer server;
    QStringList received;
    server.OnCommand = [&](const QString& text) { received << text; };
    ASSERT_TRUE(server.Claim("sorla-dead", Data.path()));
    EXPECT_TRUE(Send("sorla-dead", "/show"));
    EXPECT_EQ(received, QStringList({"/show"}));
}

TEST_F(InstanceChannelTest, OversizedFrameIsDropped)
{
    TInstanceServer server;
    int commands = 0;
    server.OnCommand = [&](const QString&) { ++commands; };
    ASSERT_TRUE(server.Claim("sorla-big", Data.path()));
    // Send passes on whole texts only, so this thread writes the raw bytes to the socket itself.
    auto sent = std::async(std::launch::async, [] {
        QLocalSocket socket;
        socket.connectToServer(InstanceChannel::SocketPath("sorla-big"));
        if (!socket.waitForConnected(2000))
            return false;
        // Read as one 32-bit number, the four 0xff bytes are 4294967295 in either byte order, far
        // more than the 1000 bytes that follow.
        socket.write(QByteArray("\xff\xff\xff\xff", 4) + QByteArray(1000, 'x'));
        socket.waitForBytesWritten(2000);
        return socket.waitForReadyRead(2000) && socket.bytesAvailable() > 0;
    });
    // As in Send, the server needs this thread's events to see the connection.
    while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    EXPECT_FALSE(sent.get()) << "no acknowledgement";
    EXPECT_EQ(commands, 0);
}

TEST_F(InstanceChannelTest, MissingRuntimeFolderFallsBackToAPrivateOne)
{
    // The path is never created, so the variable is set but of no use.
    qputenv("XDG_RUNTIME_DIR", Runtime.filePath("missing").toUtf8());
    const QString folder = InstanceChannel::RuntimeFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_NE(folder, Runtime.filePath("missing"));
    EXPECT_EQ(QFileInfo(folder).ownerId(), ::geteuid());
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);
    EXPECT_EQ(InstanceChannel::WaitingMarkerPath(), folder + "/SorlaWaiting");

    // Claim and Send must both arrive at the same fallback folder, or the command would not get
    // through.
    TInstanceServer server;
    ASSERT_TRUE(server.Claim("sorla-fallback", Data.path()));
    EXPECT_TRUE(Send("sorla-fallback", "/show"));
}

// Another local user can spoil the runtime folder before we start (without
// XDG_RUNTIME_DIR the fallback is a fixed name in the shared temporary
// folder): no socket can then be made, yet the lock in the data folder still
// keeps a second instance off the store.
TEST_F(InstanceChannelTest, ASpoiledRuntimeFolderLeavesTheLockHolding)
{
    QTemporaryDir temporary;
    // The fixture restores only XDG_RUNTIME_DIR, so this test has to save and restore TMPDIR
    // itself.
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporary.path().toUtf8());
    qunsetenv("XDG_RUNTIME_DIR");
    // Has to match the fixed fallback name, which ends in the user's number, or the test would
    // spoil a folder nobody looks at.
    const QString spoiled = temporary.filePath("sorla-runtime-" + QString::number(::geteuid()));
    // The umask trims the mode given to mkdir, 0777 becoming 0755 under 022, so chmod is needed to
    // open the folder to others.
    ASSERT_EQ(::mkdir(QFile::encodeName(spoiled).constData(), 0777), 0);
    ::chmod(QFile::encodeName(spoiled).constData(), 0777);
    EXPECT_TRUE(InstanceChannel::RuntimeFolder().isEmpty()) << "a folder others may write to is no runtime folder";

    TInstanceServer first;
    ASSERT_TRUE(first.Claim("sorla-spoiled", Data.path()));
    EXPECT_TRUE(first.Holds());
    TInstanceServer second;
    EXPECT_FALSE(second.Claim("sorla-spoiled", Data.path())) << "the lock holds without a channel";
    EXPECT_FALSE(second.Holds());
    // Called directly, without the thread: no server has a socket, so there are no events to serve
    // meanwhile.
    EXPECT_FALSE(InstanceChannel::SendInstanceCommand("sorla-spoiled", "/show", 300)) << "and nobody can be reached";
    EXPECT_TRUE(QFileInfo(Data.filePath(".sorla-spoiled.lock")).exists());
    EXPECT_TRUE(first.Release());
    EXPECT_TRUE(second.Claim("sorla-spoiled", Data.path())) << "a released lock can be followed";
    savedTmp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", savedTmp);
}

// The lock folder is the data folder: made private when missing, closed
// again when it was opened up; a folder of another owner holds no lock.
TEST_F(InstanceChannelTest, TheLockFolderIsMadePrivate)
{
    const QString missing = Data.filePath("new/Sorla/");
    TInstanceServer server;
    ASSERT_TRUE(server.Claim("sorla-made", missing));
    EXPECT_TRUE(server.Holds());
    EXPECT_EQ(QFileInfo(missing).permissions() & (QFile::WriteGroup | QFile::WriteOther | QFile::ReadOther), 0);
    // Released so that the same server can claim again with another folder.
    server.Release();

    const QString open = Data.filePath("open");
    ASSERT_EQ(::mkdir(QFile::encodeName(open).constData(), 0777), 0);
    ::chmod(QFile::encodeName(open).constData(), 0777);
    ASSERT_TRUE(server.Claim("sorla-open", open));
    EXPECT_TRUE(server.Holds());
    EXPECT_EQ(QFileInfo(open).permissions() & (QFile::WriteGroup | QFile::WriteOther), 0);
    server.Release();

    // For root the folder "/" is its own, so the case of a foreign owner cannot be set up.
    if (::geteuid() == 0 || !QFileInfo("/").isDir())
        return;
    // A folder of another owner (the root folder) takes no lock of ours.
    EXPECT_TRUE(server.Claim("sorla-foreign", QStringLiteral("/")));
    // Claim returned true although no lock is held: its result alone does not prove that the data
    // folder is ours, and Holds has to be asked for that.
    EXPECT_FALSE(server.Holds());
}

} // namespace
