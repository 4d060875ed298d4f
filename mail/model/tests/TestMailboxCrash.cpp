// A mailbox survives being killed at any moment and a full disk: child
// processes (this binary run again with a child filter) append, save and
// compact; the test kills them or limits their file size and then checks
// every message that was reported stored.
#include "MailboxTools.h"
#include "foundation/CRandom.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CStoreSettings.h"
#include "mail/model/tests/support/CRecordingStoreHost.h"
#include "mail/model/CmsMessage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Runs this test binary again as a child process that works on a mailbox in a shared directory,
// passed in an environment variable. The child prints a line starting with "@@ " after each
// finished step; the parent kills it, reads those lines to the end and opens the mailbox itself to
// compare. Two tests kill the child, one amid appends and compactions and one amid batch moves,
// while a third lets it run into a file size limit. In an ordinary run the child tests find the
// variable empty and skip themselves.
constexpr char kChildDir[] = "SORLA_MAILBOX_CHILD_DIR";
// Seeds the child's random choices. For the appending child it is also the number of its first
// message.
constexpr char kChildFirst[] = "SORLA_MAILBOX_CHILD_FIRST";

// The stored text without the header lines compaction writes from the entry.
QByteArray Fingerprint(const QByteArray& stored)
{
    // The header ends at the first blank line. The body behind it is hashed untouched, with its
    // NUL and high bytes.
    const int split = int(stored.indexOf("\r\n\r\n"));
    QByteArrayList kept;
    for (QByteArray line : stored.left(split).split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Header names are compared in lower case, so a different spelling of the same name is
        // dropped too.
        const QByteArray l = line.toLower();
        if (!l.startsWith("x-tavo-uid:") && !l.startsWith("x-tavo-status:") && !l.startsWith("x-account:") &&
            !l.startsWith("delivery-date:") && !l.startsWith("x-mark:") && !l.startsWith("x-priority:") &&
            !l.startsWith("subject:") && !l.startsWith("x-tavo-annotation:"))
            kept << line;
    }
    const QByteArray text = kept.join("\r\n") + stored.mid(split);
    // Hex digits contain no space or line break, so the hash fits as one field in a report line.
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// Writes straight to the descriptor, past any stdio buffer. A line held in a buffer would be lost
// with the kill, and the parent would never check the step it reported.
void Report(const QByteArray& line)
{
    const QByteArray out = "@@ " + line + "\n";
    ::write(STDOUT_FILENO, out.constData(), size_t(out.size()));
}

// For a child that ends by itself. Both output channels are merged so that the caller can show
// everything if the child fails.
QString RunChild(const QString& filter, const QProcessEnvironment& env, int* code)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
    child.waitForFinished(120000);
    *code = child.exitCode();
    return QString::fromUtf8(child.readAll());
}

// Reads the child's output until it holds mark (or, with no mark, for ms),
// the child ends, or ms pass.
void ReadChild(QProcess& child, QByteArray& out, const char* mark, int ms)
{
    QElapsedTimer wait;
    wait.start();
    // The output is appended to what earlier calls collected, so a mark that has already arrived
    // ends the wait at once. Without a mark the loop runs for the full time and keeps collecting
    // output.
    while ((!mark || !out.contains(mark)) && wait.elapsed() < ms && child.state() == QProcess::Running) {
        child.waitForReadyRead(5);
        out += child.readAllStandardOutput();
    }
}

// Grows over all rounds, since a message stored in round 1 must still be there after the last one.
struct Reported {
    QHash<int, QByteArray> Stored; // number -> fingerprint of a finished append
    QSet<int> Deleted;             // marked deleted before a compaction began
    int Compactions = 0;
};

// Turns a line such as "@@ A 10001 <fingerprint>" into an entry of Stored. Lines without the
// prefix are the test framework's own output, and a line with the wrong number of fields is
// ignored.
void ParseReports(const QByteArray& out, Reported& r)
{
    for (const QByteArray& line : out.split('\n')) {
        if (!line.startsWith("@@ "))
            continue;
        const QByteArrayList f = line.mid(3).split(' ');
        if (f.at(0) == "A" && f.size() == 3)
            r.Stored[f.at(1).toInt()] = f.at(2);
        else if (f.at(0) == "D" && f.size() == 2)
            r.Deleted.insert(f.at(1).toInt());
        else if (f.at(0) == "C")
            ++r.Compactions;
    }
}

// Every reported message once and unchanged; the entries cut the file
// into its messages exactly.
void CheckMailbox(const QString& dir, const Reported& r, int round)
{
    // The parent opens the mailbox as a program would after a crash, so loading must cope with
    // whatever the kill left behind.
    TRecordingStoreHost host;
    TScopedStoreHost bind(&host);
    TTestLevel level(dir);
    TtwMailbox box(&level, stLocal, mtUser, "Crash");
    ASSERT_TRUE(box.EnsureIndexLoaded()) << "round " << round << ": " << qPrintable(box.LastError);
    const QByteArray file = ReadAll(dir + "/Crash.mbx");
    // Sorted by offset, whatever the order of Items; the walk over the file below depends on it.
    QMap<qint64, TIndexItem*> byOffset;
    QHash<int, int> seen;
    for (TIndexItem* e : box.Items) {
        ASSERT_GE(e->MsgNo, 1);
        ASSERT_FALSE(byOffset.contains(e->Offset)) << "round " << round << ": two entries at one offset";
        byOffset.insert(e->Offset, e);
        const QByteArray text = file.mid(e->Offset, e->Length);
        ASSERT_TRUE(text.startsWith("From ")) << "round " << round;
        const int number = GetHeaderField(TmsHeaders(text.split('\n').mid(1, 8)), "Message-ID").mid(2).section('@', 0, 0).toInt();
        ++seen[number];
        // A message can be in the file without having been reported, when the kill fell between
        // the append and its report. It is not compared, but it still has to fit into the file
        // without a gap.
        if (r.Stored.contains(number)) {
            EXPECT_EQ(Fingerprint(text), r.Stored.value(number)) << "round " << round << " message " << number;
        }
    }
    // Each entry must start where the one before it ended. Lengths of 100 and 50 need offsets 0
    // and 100 and a file of 150 bytes.
    qint64 next = 0;
    for (auto it = byOffset.cbegin(); it != byOffset.cend(); ++it) {
        ASSERT_EQ(it.key(), next) << "round " << round << ": the entries leave a gap or overlap";
        next = it.key() + it.value()->Length;
    }
    EXPECT_EQ(next, file.size()) << "round " << round;
    for (auto it = r.Stored.cbegin(); it != r.Stored.cend(); ++it) {
        // A message marked deleted may be gone or still present, depending on how far the
        // compaction got. The others must be there exactly once.
        const int count = seen.value(it.key());
        if (r.Deleted.contains(it.key()))
            EXPECT_LE(count, 1) << "round " << round << " deleted message " << it.key();
        else
            EXPECT_EQ(count, 1) << "round " << round << " message " << it.key();
    }
}

} // namespace

// The child: appends, saves the index now and then, and compacts after
// marking some messages deleted, reporting each finished step.
TEST(MailboxChild, AppendSaveCompactForever)
{
    const QString dir = qEnvironmentVariable(kChildDir);
    if (dir.isEmpty())
        GTEST_SKIP() << "runs as a child only";
    SorlaRandom::Randomize();
    TRecordingStoreHost host;
    TStoreSettings settings;
    // Chosen anew in each child, so that compaction gets interrupted both with and without a
    // backup.
    settings.BackupOnCompress = QRandomGenerator::global()->bounded(2) == 0;
    TScopedStoreSettings boundSettings(settings);
    TScopedStoreHost bind(&host);
    TTestLevel level(dir);
    TtwMailbox box(&level, stLocal, mtUser, "Crash");
    ASSERT_TRUE(box.EnsureIndexLoaded());
    Report("R");
    int number = qEnvironmentVariableIntValue(kChildFirst);
    // Derived from the first message number, which differs per round, so each child goes through a
    // different sequence of steps.
    QRandomGenerator random(uint(number) * 7919u + 1u);
    // The count is just a high bound; the parent's kill is what normally ends the loop.
    for (int step = 0; step < 100000; ++step) {
        // Of ten values, 0 to 6 append, 7 and 8 save the index, and 9 marks messages and compacts.
        const int action = int(random.bounded(10));
        if (action < 7) {
            // The body is made to be awkward: a line that looks like a separator, and NUL and 0xFF
            // bytes. The length is given explicitly because the constructor would otherwise stop
            // at the NUL.
            const QByteArray body = QByteArray(int(random.bounded(3000)), 'x') + "\r\nFrom inside\r\n" +
                                    QByteArray("nul\0\xff\xff\xff\xff\r\n", 11);
            auto message = SampleMessage(number, {}, body);
            TIndexItem* entry = box.AddMessage(message.get(), false, false);
            ASSERT_NE(entry, nullptr) << qPrintable(box.LastError);
            QByteArray text;
            // The fingerprint is taken from the text as the mailbox returns it, not from the
            // message passed in. It is reported only now, when the append has finished.
            box.ReadMessage(entry, text);
            Report("A " + QByteArray::number(number) + ' ' + Fingerprint(text));
            ++number;
        } else if (action < 9) {
            ASSERT_TRUE(box.SaveIndex());
            Report("S");
        } else {
            for (TIndexItem* e : box.Items)
                if (!e->Deleted && random.bounded(3) == 0) {
                    e->Deleted = true;
                    // Must be reported before the compaction starts. Otherwise a kill during it
                    // could remove a message that the parent still expects to find.
                    Report("D " + e->MessageId.mid(2).section('@', 0, 0).toLatin1());
                }
            ASSERT_TRUE(box.RunCompress()) << qPrintable(box.LastError);
            Report("C");
        }
    }
}

TEST(MailboxCrash, KilledAtRandomMomentsLosesNothing)
{
    // All rounds share this directory, so each child carries on with the mailbox its killed
    // predecessor left, and lasting damage would show in a later round.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The fixed seed repeats the planned delays, though where a kill lands still depends on the
    // machine.
    QRandomGenerator random(4242);
    Reported reported;
    QElapsedTimer clock;
    clock.start();
    int round = 0;
    int first = 1;
    // At least five rounds however slow the machine; more while time allows.
    while (round < 5 || (clock.elapsed() < 12000 && round < 60)) {
        ++round;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildDir, dir.path());
        env.insert(kChildFirst, QString::number(first));
        QProcess child;
        child.setProcessEnvironment(env);
        // Keeps error output out of the stream that is searched for reports.
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=MailboxChild.*"});
        ASSERT_TRUE(child.waitForStarted());
        // The kill lands at a random moment after the mailbox is open; every
        // other one after a finished append, so that a loaded machine, slow to
        // start the child, still has kills land amid the work.
        QByteArray out;
        ReadChild(child, out, "@@ R", 10000);
        if (round % 2 == 0)
            ReadChild(child, out, "@@ A ", 20000);
        // Lets the child work for another 20 to 419 milliseconds.
        ReadChild(child, out, nullptr, 20 + int(random.bounded(400)));
        // On Unix this is SIGKILL, which the child can't catch, so no destructor or final save
        // runs.
        child.kill();
        child.waitForFinished(10000);
        // Reports written just before the kill are still waiting to be read. Left out, their
        // messages would go unchecked.
        out += child.readAllStandardOutput();
        ParseReports(out, reported);
        // Gives each round numbers of its own: round 1 starts at 1, round 2 at 10001. Without the
        // gap a number could stand for two messages.
        first += 10000;
        CheckMailbox(dir.path(), reported, round);
        // An ASSERT inside CheckMailbox leaves only that function, so the loop has to look for
        // failures itself.
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GE(round, 5);
    // Guards against a pass in which no append was ever reported and nothing was compared.
    EXPECT_GT(reported.Stored.size(), 0);
    std::cout << "crash rounds: " << round << ", messages: " << reported.Stored.size()
              << ", compactions: " << reported.Compactions << std::endl;
}

// The child: file size limited, SIGXFSZ ignored; a failed append and a
// failed compaction leave file and index as they were.
TEST(MailboxChild, FullDisk)
{
    const QString dir = qEnvironmentVariable(kChildDir);
    if (dir.isEmpty())
        GTEST_SKIP() << "runs as a child only";
    TRecordingStoreHost host;
    TScopedStoreHost bind(&host);
    TTestLevel level(dir);
    TtwMailbox box(&level, stLocal, mtUser, "Full");
    ASSERT_TRUE(box.EnsureIndexLoaded());
    // The parent test has stored these 20 messages and saved the index before starting this
    // process.
    ASSERT_EQ(box.Items.size(), 20);
    const QByteArray mbx = ReadAll(dir + "/Full.mbx");
    const QByteArray idb = ReadAll(dir + "/Full.idb");

    ::signal(SIGXFSZ, SIG_IGN);
    // The 100 spare bytes let the append begin and then fail part of the way through its 5000-byte
    // body. With the signal ignored, the write returns an error instead of ending the process. The
    // hard limit drops too and an ordinary process can't raise it again, so the later limits have
    // to be smaller.
    rlimit limit{rlim_t(mbx.size() + 100), rlim_t(mbx.size() + 100)};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    auto message = SampleMessage(99, {}, QByteArray(5000, 'y') + "\r\n");
    EXPECT_EQ(box.AddMessage(message.get(), false, false), nullptr);
    EXPECT_FALSE(box.LastError.isEmpty());
    EXPECT_EQ(ReadAll(dir + "/Full.mbx"), mbx) << "the failed append is cut back";
    EXPECT_EQ(box.Items.size(), 20);

    // Marks entries 0 and 10. The 18 that remain need far more than half the file size, so the
    // compacted copy can't fit under the next limit.
    for (int i = 0; i < 20; i += 10)
        box.Items.at(i)->Deleted = true;
    limit = {rlim_t(mbx.size() / 2), rlim_t(mbx.size() / 2)};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    EXPECT_FALSE(box.RunCompress());
    EXPECT_EQ(ReadAll(dir + "/Full.mbx"), mbx);
    EXPECT_EQ(ReadAll(dir + "/Full.idb"), idb);
    // The working files of the failed compaction must not be left lying beside the mailbox.
    EXPECT_FALSE(QFileInfo::exists(dir + "/Full.tmp"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/Full.compress"));
    EXPECT_EQ(box.Items.size(), 20);

    limit = {rlim_t(idb.size() / 2), rlim_t(idb.size() / 2)};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // Changes an entry so that there is something to save; half the old index size is then too
    // little for the new one.
    box.SetEntryMark(box.Items.at(3), 2);
    EXPECT_FALSE(box.SaveIndex());
    EXPECT_EQ(ReadAll(dir + "/Full.idb"), idb) << "a failed index save keeps the old index";
    // The failed save leaves the change pending. Setting the flag by hand stops the mailbox from
    // counting as unsaved when it goes out of scope.
    box.IndexSaved = true;
}

TEST(MailboxCrash, FullDiskLeavesFileAndIndex)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        // The scope closes the mailbox before the child opens the same files.
        TRecordingStoreHost host;
        TScopedStoreHost bind(&host);
        TTestLevel level(dir.path());
        TtwMailbox box(&level, stLocal, mtUser, "Full");
        for (int n = 1; n <= 20; ++n)
            ASSERT_NE(box.AddMessage(SampleMessage(n, {}, QByteArray(2000, 'z') + "\r\n").get(), false, false), nullptr);
        ASSERT_TRUE(box.SaveIndex());
        ASSERT_TRUE(box.SaveSettings());
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildDir, dir.path());
    int code = -1;
    const QString out = RunChild("MailboxChild.FullDisk", env, &code);
    EXPECT_EQ(code, 0) << qPrintable(out);
    // The exit code alone proves little, as a skipped test also ends with 0. The output must show
    // that one test really ran and passed.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << qPrintable(out);
}

namespace {

constexpr int kBatchMessages = 120;

int NumberOf(const QByteArray& text)
{
    return GetHeaderField(TmsHeaders(text.split('\n').mid(1, 8)), "Message-ID").mid(2).section('@', 0, 0).toInt();
}

// The entries of one mailbox cut its file exactly; the fingerprints of its
// live entries by message number go to live.
void CollectLive(const QString& dir, const QString& name, QMultiHash<int, QByteArray>& live, int round)
{
    // Deleted entries are left out of live but still count as part of the file, since their text
    // stays there until a compaction.
    TRecordingStoreHost host;
    TScopedStoreHost bind(&host);
    TTestLevel level(dir);
    TtwMailbox box(&level, stLocal, mtUser, name);
    ASSERT_TRUE(box.EnsureIndexLoaded()) << "round " << round << ": " << qPrintable(box.LastError);
    const QByteArray file = ReadAll(dir + '/' + name + ".mbx");
    QMap<qint64, qint64> ranges;
    for (TIndexItem* e : box.Items) {
        ASSERT_FALSE(ranges.contains(e->Offset)) << "round " << round << ": two entries at one offset";
        ranges.insert(e->Offset, e->Length);
        const QByteArray text = file.mid(e->Offset, e->Length);
        if (!e->Deleted)
            live.insert(NumberOf(text), Fingerprint(text));
    }
    qint64 next = 0;
    for (auto it = ranges.cbegin(); it != ranges.cend(); ++it) {
        ASSERT_EQ(it.key(), next) << "round " << round << " " << qPrintable(name) << ": a gap or overlap";
        next = it.key() + it.value();
    }
    EXPECT_EQ(next, file.size()) << "round " << round << " " << qPrintable(name);
}

} // namespace

// The child: moves batches of messages back and forth between two mailboxes,
// saving the source index after each batch and compacting now and then.
TEST(MailboxChild, BatchMovesForever)
{
    const QString dir = qEnvironmentVariable(kChildDir);
    if (dir.isEmpty())
        GTEST_SKIP() << "runs as a child only";
    TRecordingStoreHost host;
    TScopedStoreHost bind(&host);
    TTestLevel level(dir);
    TtwMailbox a(&level, stLocal, mtUser, "Source");
    TtwMailbox b(&level, stLocal, mtUser, "Target");
    ASSERT_TRUE(a.EnsureIndexLoaded() && b.EnsureIndexLoaded());
    QRandomGenerator random(uint(qEnvironmentVariableIntValue(kChildFirst)));
    Report("R");
    for (int step = 0; step < 100000; ++step) {
        // Messages are taken from the mailbox with the higher count, Source on a tie, so they keep
        // flowing both ways and neither side stays empty for long.
        TtwMailbox& from = a.CountTotal() >= b.CountTotal() ? a : b;
        TtwMailbox& to = &from == &a ? b : a;
        QList<TIndexItem*> batch;
        const int size = 1 + int(random.bounded(60));
        // The batch is gathered before anything moves, so the list isn't changed while it is being
        // walked. It holds at most size entries and may be smaller, as each live one is taken with
        // a chance of one half.
        for (TIndexItem* e : std::as_const(from.Items))
            if (!e->Deleted && batch.size() < size && random.bounded(2) == 0)
                batch.append(e);
        ASSERT_EQ(from.MoveMessages(batch, &to).size(), batch.size()) << qPrintable(to.LastError);
        // Until this save, the deletions in the source may exist in memory alone. A kill before it
        // can leave a message live in both mailboxes, which the parent accepts.
        ASSERT_TRUE(from.SaveIndex());
        Report("M " + QByteArray::number(batch.size()));
        if (random.bounded(6) == 0) {
            ASSERT_TRUE(from.RunCompress()) << qPrintable(from.LastError);
            Report("C");
        }
    }
}

TEST(MailboxCrash, KilledDuringBatchMovesLosesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QHash<int, QByteArray> original;
    {
        TRecordingStoreHost host;
        TScopedStoreHost bind(&host);
        TTestLevel level(dir.path());
        TtwMailbox box(&level, stLocal, mtUser, "Source");
        for (int n = 1; n <= kBatchMessages; ++n) {
            // The body length depends on the number, from 1537 bytes for message 1 to 5940 for
            // message 120 before the line break, so mixed-up ranges would not go unnoticed.
            TIndexItem* entry = box.AddMessage(SampleMessage(n, {}, QByteArray(1500 + 37 * n, 'm') + "\r\n").get(), false, false);
            ASSERT_NE(entry, nullptr);
            QByteArray text;
            box.ReadMessage(entry, text);
            original.insert(n, Fingerprint(text));
        }
        ASSERT_TRUE(box.SaveIndex());
    }
    QRandomGenerator random(977);
    QElapsedTimer clock;
    clock.start();
    int round = 0;
    int batches = 0;
    // At least five rounds however slow the machine; more while time allows.
    while (round < 5 || (clock.elapsed() < 10000 && round < 40)) {
        ++round;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildDir, dir.path());
        env.insert(kChildFirst, QString::number(round));
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=MailboxChild.BatchMovesForever"});
        ASSERT_TRUE(child.waitForStarted());
        // The kill lands at a random moment after the mailboxes are open.
        QByteArray out;
        ReadChild(child, out, "@@ R", 10000);
        // Every other kill waits for a finished batch, so that a loaded machine,
        // slow to move the first one, still has kills land between batches.
        if (round % 2 == 0)
            ReadChild(child, out, "@@ M ", 20000);
        ReadChild(child, out, nullptr, int(random.bounded(250)));
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(10000);
        out += child.readAllStandardOutput();
        batches += int(out.count("@@ M "));
        // The child's own failed assertions appear in its output. Without this check they would
        // pass for a normal end by the kill.
        ASSERT_FALSE(out.contains("Failure")) << out.constData();

        // Collected anew each round from both mailboxes and compared with the fixed originals. At
        // least one live, unchanged copy is required; a duplicate is no error.
        QMultiHash<int, QByteArray> live;
        CollectLive(dir.path(), "Source", live, round);
        CollectLive(dir.path(), "Target", live, round);
        for (auto it = original.cbegin(); it != original.cend(); ++it)
            EXPECT_TRUE(live.values(it.key()).contains(it.value()))
                << "round " << round << ": message " << it.key() << " is in neither mailbox";
        if (::testing::Test::HasFailure())
            break;
    }
    // If no batch was ever finished, the rounds have shown nothing about moves.
    EXPECT_GT(batches, 0);
    std::cout << "batch crash rounds: " << round << ", batches: " << batches << std::endl;
}
