// The mail check when the store fails or the program dies mid-check: no
// message is lost, none is filed twice.
#include "CheckMailFixture.h"

#include <QCoreApplication>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>

#include <csignal>
#include <sys/resource.h>

namespace {

// What keeps In from taking a message, and how it is lifted again.
struct TStoreFault {
    const char* Name;
    std::function<bool(TCheckWorld&)> Apply;
    std::function<void(TCheckWorld&)> Lift;
};

QString InFile(TCheckWorld& world) { return world.Root + QStringLiteral("/In.mbx"); }

bool Chattr(const QString& flag, const QString& path)
{
    return QProcess::execute(QStringLiteral("/usr/bin/chattr"), {flag, path}) == 0;
}

rlimit gSavedLimit{};

const TStoreFault kStoreFaults[] = {
    {"inbox file immutable",
     [](TCheckWorld& w) {
         QFile file(InFile(w));
         return file.open(QIODevice::Append) && (file.close(), Chattr(QStringLiteral("+i"), InFile(w)));
     },
     [](TCheckWorld& w) { Chattr(QStringLiteral("-i"), InFile(w)); }},
    {"file size limit reached inside the first message",
     [](TCheckWorld&) {
         ::signal(SIGXFSZ, SIG_IGN);
         ::getrlimit(RLIMIT_FSIZE, &gSavedLimit);
         rlimit low = gSavedLimit;
         low.rlim_cur = 300;
         return ::setrlimit(RLIMIT_FSIZE, &low) == 0;
     },
     [](TCheckWorld&) { ::setrlimit(RLIMIT_FSIZE, &gSavedLimit); }},
    {"a folder where the inbox file should be",
     [](TCheckWorld& w) {
         QFile::remove(w.Root + QStringLiteral("/In.idb"));
         QFile::remove(InFile(w));
         const bool made = QDir().mkpath(InFile(w));
         w.ReopenMailboxes();
         return made;
     },
     [](TCheckWorld& w) {
         QDir().rmdir(InFile(w));
         w.ReopenMailboxes();
     }},
};

QStringList Subjects(TCheckWorld& world)
{
    QStringList subjects;
    for (const QByteArray& m : world.StoredMessages())
        subjects << Parsed(m)->Subject;
    subjects.sort();
    return subjects;
}

QStringList ExpectedSubjects(int count)
{
    QStringList subjects;
    for (int n = 1; n <= count; ++n)
        subjects << QStringLiteral("check %1").arg(n);
    subjects.sort();
    return subjects;
}

class CheckStoreFaults : public CheckMail {
protected:
    void Configure(TCheckWorld& world, bool imap, bool leave)
    {
        TtwAccount& a = world.Account();
        a.POPUser = QString::fromLatin1(kPeerUser);
        a.POPPass = QString::fromLatin1(kPeerPassword);
        a.Protocol = imap ? apIMAP4 : apPOP3;
        a.POPServer = QStringLiteral("127.0.0.1:%1").arg(Peer->Port(QString::fromLatin1(imap ? "imap" : "pop3")));
        a.LeaveMail = leave;
    }

    void EmptyServer()
    {
        for (const char* sub : {"cur", "new"}) {
            QDir dir(Maildir + u'/' + QString::fromLatin1(sub));
            for (const QString& f : dir.entryList(QDir::Files))
                dir.remove(f);
        }
    }

    QList<QByteArray> PutMessages(int count)
    {
        QList<QByteArray> sent;
        for (int n = 1; n <= count; ++n) {
            sent << FixtureMessage(n, {}, n % 7 == 0 ? 400 : 20);
            Put(n, sent.back());
        }
        return sent;
    }

    // Every message in In exactly once, as the server had it, and In's
    // index agrees with its file when read again.
    void ExpectFiledOnce(TCheckWorld& world, const QList<QByteArray>& sent)
    {
        QHash<QString, QStringList> content;
        for (const QByteArray& m : sent)
            content.insert(Parsed(m)->Subject, ContentOf(m));
        const QList<QByteArray> stored = world.StoredMessages();
        EXPECT_EQ(Subjects(world), ExpectedSubjects(int(sent.size()))) << world.LastTrace.join(u'\n').toStdString();
        for (const QByteArray& m : stored)
            EXPECT_EQ(ContentOf(m), content.value(Parsed(m)->Subject));
        world.ReopenMailboxes();
        EXPECT_EQ(world.StoredMessages(), stored) << "the index read again names the same messages";
    }

    // The checks after an interrupted one run to their end: each message
    // once, the server emptied (or left whole).
    void ExpectRecovered(TCheckWorld& world, const QList<QByteArray>& sent, bool leave)
    {
        world.ReopenMailboxes();
        world.RunCheck();
        EXPECT_FALSE(world.LastFailed) << world.LastTrace.join(u'\n').toStdString();
        EXPECT_EQ(ServerCount(), leave ? int(sent.size()) : 0);
        ExpectFiledOnce(world, sent);
    }

    // POP3 and IMAP, mail deleted and left, each on an emptied server that
    // holds count new messages.
    void ForEachKind(int count, const std::function<void(TCheckWorld&, const QList<QByteArray>&, bool leave)>& body)
    {
        for (const bool imap : {false, true})
            for (const bool leave : {false, true}) {
                SCOPED_TRACE(std::string(imap ? "IMAP" : "POP3") + (leave ? ", leave mail" : ""));
                EmptyServer();
                TCheckWorld world;
                Configure(world, imap, leave);
                body(world, PutMessages(count), leave);
            }
    }
};

TEST_F(CheckStoreFaults, AMessageThatCannotBeStoredStaysOnTheServerUnrecorded)
{
    constexpr int kCount = 5;
    for (const TStoreFault& fault : kStoreFaults)
        for (const bool imap : {false, true})
            for (const bool leave : {false, true}) {
                SCOPED_TRACE(std::string(fault.Name) + (imap ? ", IMAP" : ", POP3") + (leave ? ", leave mail" : ""));
                EmptyServer();
                TCheckWorld world;
                Configure(world, imap, leave);
                const QList<QByteArray> sent = PutMessages(kCount);
                if (!fault.Apply(world)) {
                    fault.Lift(world);
                    ADD_FAILURE() << "the fault could not be made";
                    continue;
                }
                world.RunCheck();
                fault.Lift(world);
                EXPECT_TRUE(world.LastFailed);
                EXPECT_TRUE(world.Host.Flags.ErrorOccurred);
                const QString log = world.Host.Log.join(u'\n');
                EXPECT_TRUE(log.contains(QStringLiteral("Message 1 could not be stored: "))) << log.toStdString();
                EXPECT_TRUE(log.contains(QStringLiteral("%1 messages could not be stored; left on the server.").arg(kCount)));
                EXPECT_EQ(ServerCount(), kCount);
                world.ServerFolder->EnsureIndexLoaded();
                for (const TIndexItem* item : world.ServerFolder->Items)
                    EXPECT_TRUE(item->Deleted) << "recorded though not stored: " << item->MessageId.toStdString();

                world.RunCheck();
                EXPECT_FALSE(world.LastFailed) << world.LastTrace.join(u'\n').toStdString();
                EXPECT_EQ(ServerCount(), leave ? kCount : 0);
                ExpectFiledOnce(world, sent);
                world.RunCheck();
                EXPECT_EQ(world.StoredMessages().size(), kCount) << "a third check files nothing again";
            }
}

// The program's close stops the check's task, then cancels every worker: the
// steps the check then asks of the main thread are refused. The message whose
// filing was refused stays on the server and is not recorded as stored, so
// the next check files it instead of taking it for fetched.
TEST_F(CheckStoreFaults, AMessageWhoseFilingTheCloseRefusedIsFetchedByTheNextCheck)
{
    constexpr int kClosedAt = 3;
    ForEachKind(5, [&](TCheckWorld& world, const QList<QByteArray>& sent, bool leave) {
        world.RunCheck([](TCheckThread& t) {
            t.ParseFault = [&t](int number) {
                if (number != kClosedAt)
                    return;
                t.Cancel();
                t.TWorkerThread::Cancel();
            };
        });
        EXPECT_EQ(world.StoredMessages().size(), kClosedAt - 1);
        ExpectRecovered(world, sent, leave);
    });
}

// The child: a check that kills itself the n-th time it reaches a point, or
// runs until its parent kills it.
TEST(CheckStoreFaultsChild, KilledMidCheck)
{
    const QString root = qEnvironmentVariable("SORLA_KILL_CHILD_ROOT");
    if (root.isEmpty())
        GTEST_SKIP() << "runs as a child only";
    TCheckWorld child(root);
    TtwAccount& a = child.Account();
    a.POPServer = qEnvironmentVariable("SORLA_KILL_CHILD_SERVER");
    a.Protocol = TAccountProtocol(qEnvironmentVariableIntValue("SORLA_KILL_CHILD_PROTOCOL"));
    a.LeaveMail = qEnvironmentVariableIntValue("SORLA_KILL_CHILD_LEAVE") != 0;
    a.POPUser = QString::fromLatin1(kPeerUser);
    a.POPPass = QString::fromLatin1(kPeerPassword);
    const QByteArray point = qgetenv("SORLA_KILL_CHILD_POINT");
    int left = qEnvironmentVariableIntValue("SORLA_KILL_CHILD_AT");
    child.RunCheck([&](TCheckThread& t) {
        t.FaultPoint = [&](const char* where) {
            if (point == where && --left <= 0)
                ::raise(SIGKILL);
        };
    });
}

class CheckKilled : public CheckStoreFaults {
protected:
    // Runs the killed check in a child; afterMs > 0 kills it from here.
    bool RunChild(TCheckWorld& world, const char* point, int at, int afterMs)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const TtwAccount& a = world.Account();
        env.insert(QStringLiteral("SORLA_KILL_CHILD_ROOT"), world.Root);
        env.insert(QStringLiteral("SORLA_KILL_CHILD_SERVER"), a.POPServer);
        env.insert(QStringLiteral("SORLA_KILL_CHILD_PROTOCOL"), QString::number(int(a.Protocol)));
        env.insert(QStringLiteral("SORLA_KILL_CHILD_LEAVE"), a.LeaveMail ? QStringLiteral("1") : QStringLiteral("0"));
        env.insert(QStringLiteral("SORLA_KILL_CHILD_POINT"), QString::fromLatin1(point));
        env.insert(QStringLiteral("SORLA_KILL_CHILD_AT"), QString::number(at));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=CheckStoreFaultsChild.KilledMidCheck")});
        if (afterMs > 0 && !child.waitForFinished(afterMs))
            child.kill();
        child.waitForFinished(120000);
        return child.exitStatus() == QProcess::CrashExit;
    }

};

struct TKillPoint {
    const char* Point;
    int At;
    bool Imap;
    const char* Why;
};

const TKillPoint kKillPoints[] = {
    {"after-store", 1, false, "the first message filed, neither synced nor recorded"},
    {"after-store", 9, false, "a later message filed, unrecorded"},
    {"after-record", 1, false, "the first message recorded, DELE not sent"},
    {"after-record", 9, false, "recorded, DELE of the earlier ones sent, no QUIT"},
    {"before-quit", 1, false, "all recorded, before QUIT"},
    {"after-store", 4, true, "IMAP: filed, unrecorded"},
    {"after-record", 4, true, "IMAP: recorded, not flagged"},
    {"before-store-flag", 6, true, "IMAP: earlier ones flagged, not expunged"},
};

TEST_F(CheckKilled, AtEachPointOfTheCheckNothingIsLostOrFiledTwice)
{
    constexpr int kCount = 12;
    for (const TKillPoint& k : kKillPoints)
        for (const bool leave : {false, true}) {
            if (leave && QByteArray(k.Point) == "before-store-flag")
                continue; // nothing is flagged when mail is left
            SCOPED_TRACE(std::string(k.Why) + (leave ? ", leave mail" : ""));
            EmptyServer();
            TCheckWorld world;
            Configure(world, k.Imap, leave);
            const QList<QByteArray> sent = PutMessages(kCount);
            ASSERT_TRUE(RunChild(world, k.Point, k.At, 0)) << "the child was not killed";
            ExpectRecovered(world, sent, leave);
        }
}

// Killed at moments no one chose: each run is killed and run again until a
// check ends on its own. The first run dies at a random message's filing, so
// each check is killed at least once however fast the machine; the later
// runs at random times.
TEST_F(CheckKilled, AtRandomMomentsNothingIsLostOrFiledTwice)
{
    constexpr int kCount = 60;
    QRandomGenerator random(26);
    ForEachKind(kCount, [&](TCheckWorld& world, const QList<QByteArray>& sent, bool leave) {
        int kills = RunChild(world, "after-store", 1 + int(random.bounded(kCount)), 0) ? 1 : 0;
        for (int run = 1; run < 4; ++run)
            kills += RunChild(world, "none", 0, 150 + int(random.bounded(900))) ? 1 : 0;
        EXPECT_GT(kills, 0);
        ExpectRecovered(world, sent, leave);
    });
}

} // namespace
