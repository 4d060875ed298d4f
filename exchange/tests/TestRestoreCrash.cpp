// A restore killed at any moment: a child stages and swaps restores of two
// fixture data folders in turn, also running the start-time finisher; the
// test kills it with SIGKILL at random moments (and a finisher of its own),
// finishes, and the data folder is then wholly one tree or the other, its
// mailboxes open.
#include "ImportFixture.h"

#include "SorlaTestPaths.h"

#include "foundation/CStagedRestore.h"
#include "mail/model/CIndexItem.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using TWhen = TStagedRestore::TWhen;

// Checks that a restore is all or nothing when its process is killed. Snapshot saves the mailboxes
// and copies the data folder as tree A and later as tree B. RestoreCycle lays one of them over a
// live copy, Child runs such work in a forked process, and KillSoon ends it after a random delay.
// The parent then finishes what was left and compares the live folder with both trees, so the
// child must be gone before the parent touches the folder.
class RestoreCrashTest : public ImportTest {
protected:
    QString Tree(const char* name) const { return Root() + QLatin1String(name); }

    void Snapshot(const char* name)
    {
        for (const char* box : {"In", "Box"}) {
            TtwMailbox* mailbox = Mailbox(QLatin1String(box));
            ASSERT_NE(mailbox, nullptr);
            // Index and settings are written out before the copy; otherwise the tree would hold
            // what was last saved and not what is in memory.
            ASSERT_TRUE(mailbox->EnsureIndexLoaded());
            ASSERT_TRUE(mailbox->SaveIndex());
            ASSERT_TRUE(mailbox->SaveSettings());
        }
        Run("cp", {"-a", Root() + "data", Tree(name)});
    }
    static QString Run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(60000);
        // Error output is returned along with the normal output, so a diff that complains gives a
        // text and does not look like two equal trees.
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    }
    static QString Diff(const QString& a, const QString& b) { return Run("diff", {"-r", a, b}); }
    static QString Names(const QString& folder) { return Run("sh", {"-c", "cd '" + folder + "' && find . | sort"}); }

    // One cycle of the child: restore from the given tree, then the next start.
    static bool RestoreCycle(const QString& live, const QString& source)
    {
        TStagedRestore restore(live);
        QString error;
        // The steps are chained, so the first failure ends the cycle. Scripts are staged for Now,
        // the other two for AtStart; a kill can therefore fall between the part that Commit
        // applies and the parts left to the finisher.
        return restore.StageFile(source + "/settings.ini", live + "/settings.ini", TWhen::AtStart, &error) &&
               restore.StageFolder(source + "/Mail", live + "/Mail", TWhen::AtStart, &error) &&
               restore.StageFolder(source + "/Scripts", live + "/Scripts", TWhen::Now, &error) &&
               restore.Commit(&error) && FinishStagedRestore(live, &error);
    }
    // A child running work until killed; returns once it has started.
    static pid_t Child(const std::function<void()>& work)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return -1;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            (void)!::write(fds[1], "s", 1);
            // The restorer's work loops for ever, but a finisher can return before it is killed.
            // The child then leaves through _exit, which skips the exit handlers and cleanup
            // inherited from the test process.
            work();
            ::_exit(0);
        }
        ::close(fds[1]);
        // The read blocks until the child has written its byte, so the random delay counts from
        // the start of the work and not from the fork.
        char byte = 0;
        (void)!::read(fds[0], &byte, 1);
        ::close(fds[0]);
        return pid;
    }
    static void KillSoon(pid_t pid, int maxMicroseconds)
    {
        ::usleep(QRandomGenerator::global()->bounded(maxMicroseconds));
        ::kill(pid, SIGKILL);
        // Waiting for the child reaps it and makes sure that it no longer writes when the caller
        // goes on.
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
};

} // namespace

TEST_F(RestoreCrashTest, AKilledRestoreLeavesOneWholeTree)
{
    bool ok = false;
    const QString source = Source() + "python.mbox";
    RunPeer("/usr/bin/python3", {SORLA_TEST_DATA + QStringLiteral("/make_mbox.py"), source, "40"}, &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(Runner().ImportRFCMailbox(source, "Box", 0));
    ASSERT_TRUE(Runner().ImportRFCMailbox(source, "In", 2));
    WriteImportFile(Root() + "data/settings.ini", "[Program]\r\nTree=A\r\n");
    WriteImportFile(Root() + "data/Scripts/a.tsc", "script A");
    Snapshot("A");
    // Tree A has 40 messages in each mailbox. This second import adds 40 to Box, so tree B has 80
    // there and still 40 in In.
    ASSERT_TRUE(Runner().ImportRFCMailbox(source, "Box", 2));
    WriteImportFile(Root() + "data/settings.ini", "[Program]\r\nTree=B, the other one\r\n");
    WriteImportFile(Root() + "data/Scripts/a.tsc", "script B");
    Snapshot("B");
    // Equal names matter because a restore keeps live files that the source lacks. A name found in
    // one tree alone would stay behind and make the live folder differ from both.
    ASSERT_EQ(Names(Tree("A")), Names(Tree("B"))) << "the trees hold the same names";
    ASSERT_FALSE(Diff(Tree("A"), Tree("B")).isEmpty());
    const QString live = Tree("live");
    Run("cp", {"-a", Tree("A"), live});

    QElapsedTimer clock;
    clock.start();
    int rounds = 0;
    // Runs for at least 8 seconds and at least 20 rounds, whichever takes longer, so a slow
    // machine still gets its share of kills.
    while (clock.elapsed() < 8000 || rounds < 20) {
        ++rounds;
        const pid_t restorer = Child([&] {
            for (int n = 0;; ++n)
                RestoreCycle(live, Tree(n % 2 ? "A" : "B"));
        });
        ASSERT_GT(restorer, 0);
        KillSoon(restorer, 20000);
        // In every odd round a finisher is killed as well, within 2 ms. Finishing must therefore
        // be repeatable from wherever it stopped.
        if (rounds % 2) {
            const pid_t finisher = Child([&] {
                QString error;
                FinishStagedRestore(live, &error);
            });
            KillSoon(finisher, 2000);
        }
        QString error;
        ASSERT_TRUE(FinishStagedRestore(live, &error)) << error.toStdString();
        const bool isA = Diff(live, Tree("A")).isEmpty();
        const bool isB = !isA && Diff(live, Tree("B")).isEmpty();
        ASSERT_TRUE(isA || isB) << "round " << rounds << ":\n" << Diff(live, Tree("A")).toStdString();
        TtwMailboxes opened;
        opened.LoadFromDirectory(live + "/Mail/");
        for (const char* name : {"In", "Box"}) {
            TtwMailbox* mailbox = opened.FindMailbox(QLatin1String(name));
            ASSERT_NE(mailbox, nullptr) << name;
            EXPECT_TRUE(mailbox->EnsureIndexLoaded()) << name << " round " << rounds;
            EXPECT_EQ(mailbox->Items.size(), QLatin1String(name) == "Box" && isB ? 80 : 40) << name;
        }
    }
    RecordProperty("rounds", rounds);
}
