/*
 * Checks the reading and appending of mailbox and text files against real files in a temporary
 * directory that each test gets afresh. One helper builds mbox content with separators at chosen
 * offsets, and the reader's messages are compared with that content, with Python's mailbox module
 * and, where it is installed, with formail. The append tests read the whole file back and compare
 * it byte for byte, covering line endings, escaping, file mode and parallel writers. Failure is
 * provoked with /dev/full, a missing folder and a file size limit set in a forked child. Python 3
 * is needed at /usr/bin/python3.
 */
#include "foundation/FMailboxFiles.h"
#include "foundation/tests/TestPrinters.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include "foundation/tests/support/TestFileBytes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
#include <vector>

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }


// A failed ASSERT leaves just this helper, not the calling test, so the test runs on after the
// failure is recorded.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(data), data.size());
}


// An mbox whose messages after the first begin exactly at the given offsets,
// each "From " line preceded by a blank line. Returns the messages' bytes.
QByteArrayList BuildMbox(const QList<qint64>& starts, qint64 totalSize, QByteArray& file)
{
    QByteArrayList messages;
    // With 0 in front and the total size behind, message m spans bounds[m] to bounds[m + 1]. Six
    // starts therefore give seven messages.
    QList<qint64> bounds {0};
    bounds << starts << totalSize;
    for (qsizetype m = 0; m + 1 < bounds.size(); ++m) {
        const bool last = m + 2 == bounds.size();
        QByteArray message = "From sender@example.org Mon Jan  1 00:00:00 2024\nSubject: message "
            + QByteArray::number(m + 1) + "\n\n";
        // The body fills the room to the next start, less the blank line.
        const qint64 room = bounds[m + 1] - bounds[m] - message.size() - (last ? 0 : 1);
        // A room of 1 would make the body a lone newline, and a negative room would push every
        // later message off its offset.
        EXPECT_GE(room, 2) << "offsets too close";
        QByteArray body;
        while (body.size() < room) {
            const qint64 left = room - body.size();
            // A full line takes 61 bytes with its newline, and the last line takes all that is
            // left. Since 61 is used from 71 bytes up, at least 10 remain for the last line: a
            // room of 100 gives lines of 61 and 39 bytes.
            const qint64 length = left > 70 ? 60 : left - 1;
            // The letter follows from the bytes written so far: 0 gives a, 61 gives j, 122 gives
            // s. A line of one repeated small letter can't be mistaken for a "From " line.
            body += QByteArray(length, char('a' + body.size() % 26)) + '\n';
        }
        message += body;
        // The body already ends in a newline, so one more makes the blank line. It is the byte
        // held back from room above, which puts the next "From " exactly on its start.
        if (!last)
            message += '\n';
        messages << message;
        file += message;
    }
    return messages;
}

// For each file, "length sha256" of every message as python3's mailbox module
// reads them; one interpreter for all files.
QList<QStringList> PythonMessages(const QStringList& paths)
{
    // The "--" after each file keeps the results in step with the paths, even for a file in which
    // no message is found.
    const QString script = QStringLiteral(
        "import hashlib, mailbox, sys\n"
        "for path in sys.argv[1:]:\n"
        "    box = mailbox.mbox(path, create=False)\n"
        "    for i in range(len(box)):\n"
        "        data = box.get_bytes(i, from_=True)\n"
        "        print(len(data), hashlib.sha256(data).hexdigest())\n"
        "    print('--')\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList {U("-c"), script} + paths);
    python.waitForFinished(60000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Starts with one open list. Each "--" closes the current list by opening another, so after
    // the last file an empty one is left over and is removed below.
    QList<QStringList> result {{}};
    for (const QString& line : QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        if (line == u"--")
            result.append(QStringList());
        else
            result.last().append(line);
    }
    result.removeLast();
    return result;
}

// Messages formail finds in each file: split without a command it writes the
// messages one after the other, each beginning with its "From " line. Empty
// when formail is not installed.
QList<int> FormailCounts(const QStringList& paths)
{
    QProcess sh;
    // The "sh" after the script becomes $0, so the paths start at $1 and "for f" goes through all
    // of them. Exit code 99 stands for a missing formail; grep has codes of its own for no match
    // and for errors.
    sh.start(QStringLiteral("/bin/sh"),
             QStringList {U("-c"), U("command -v formail >/dev/null || exit 99; for f; do "
                                     "formail -ds < \"$f\" | grep -c '^From '; done"),
                          U("sh")}
                 + paths);
    sh.waitForFinished(60000);
    if (sh.exitCode() == 99)
        return {};
    QList<int> counts;
    for (const QByteArray& line : sh.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            counts << line.trimmed().toInt();
    return counts;
}

// Gives the same "length sha256" text as the Python script prints, so the two can be compared as
// strings.
QString Digest(const QByteArray& data)
{
    return QString::number(data.size()) + u' '
        + QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

class MailboxFilesTest : public ::testing::Test {
protected:
    // Without a valid directory the paths would lead nowhere useful; a fatal failure here keeps
    // the test body from running.
    void SetUp() override { ASSERT_TRUE(Temp.isValid()); }
    QString Path(const QString& name) const { return Temp.filePath(name); }
    QTemporaryDir Temp;
};

} // namespace

TEST_F(MailboxFilesTest, MessagesByNumberAgreeWithPythonAndFormail)
{
    // Separators at and around the ends of 4096-byte and 65536-byte pieces.
    QStringList paths;
    QList<QByteArrayList> expected;
    // The shift moves each separator byte by byte across the edge. At -3 "Fro" ends one piece and
    // "m " begins the next; at 0 the edge falls between the blank line and "From "; at 6 the whole
    // separator lies behind it. That makes 13 files of seven messages.
    for (int shift = -6; shift <= 6; ++shift) {
        QList<qint64> starts;
        for (qint64 k : {1, 2, 3, 16, 17, 32})
            starts << 4096 * k + shift;
        QByteArray content;
        expected << BuildMbox(starts, 4096 * 33 + 100, content);
        paths << Path(QStringLiteral("shift%1.mbox").arg(shift + 6));
        WriteFile(paths.last(), content);
        // Proves the fixture itself: both newlines and "From " must stand at the wanted offset, or
        // the edges would go untested while everything still passed.
        for (qint64 start : starts)
            ASSERT_EQ(content.mid(start - 2, 7), QByteArray("\n\nFrom ")) << "fixture";
    }

    QByteArray data;
    for (qsizetype f = 0; f < paths.size(); ++f) {
        const QByteArrayList& messages = expected[f];
        for (int n = 1; n <= messages.size(); ++n) {
            ASSERT_TRUE(ReadMboxMessageByNumber(data, paths[f], n)) << "file " << f << " message " << n;
            EXPECT_EQ(data, messages[n - 1]) << "file " << f << " message " << n;
        }
        // Numbers count from 1, so 0 and one past the last message must both fail.
        EXPECT_FALSE(ReadMboxMessageByNumber(data, paths[f], int(messages.size()) + 1));
        EXPECT_FALSE(ReadMboxMessageByNumber(data, paths[f], 0));
    }

    const QList<QStringList> python = PythonMessages(paths);
    ASSERT_EQ(python.size(), paths.size());
    for (qsizetype f = 0; f < paths.size(); ++f) {
        const qsizetype count = expected[f].size();
        ASSERT_EQ(python[f].size(), count) << "file " << f;
        for (int n = 1; n <= count; ++n) {
            ASSERT_TRUE(ReadMboxMessageByNumber(data, paths[f], n));
            // Python leaves the blank separator line out of the message.
            const QByteArray withoutSeparator = n < count ? data.chopped(1) : data;
            EXPECT_EQ(Digest(withoutSeparator), python[f][n - 1]) << "file " << f << " message " << n;
        }
    }

    const QList<int> formail = FormailCounts(paths);
    // Checked last, because the skip ends the test here; the comparisons with the fixture and with
    // Python have already run by then.
    if (formail.isEmpty())
        GTEST_SKIP() << "formail (procmail) is not installed";
    ASSERT_EQ(formail.size(), paths.size());
    for (qsizetype f = 0; f < paths.size(); ++f)
        EXPECT_EQ(formail[f], expected[f].size()) << "file " << f;
}

TEST_F(MailboxFilesTest, MboxEdgeCases)
{
    QByteArray data;
    const QString path = Path(U("edge.mbox"));

    // Text before the first "From " line belongs to no message. With no blank line in front, a
    // message starts at the newline before its "From " and ends before the newline that starts the
    // next one, so the first is "\nFrom a\nx".
    WriteFile(path, "junk\nFrom a\nx\nFrom b\ny");
    ASSERT_TRUE(ReadMboxMessageByNumber(data, path, 1));
    EXPECT_EQ(data, QByteArray("\nFrom a\nx"));
    ASSERT_TRUE(ReadMboxMessageByNumber(data, path, 2));
    EXPECT_EQ(data, QByteArray("\nFrom b\ny"));
    EXPECT_FALSE(ReadMboxMessageByNumber(data, path, 3));

    // CRLF endings come back as they are, and a "From " at the very start of the file needs no
    // newline before it.
    WriteFile(path, "From only\r\nbody\r\n");
    ASSERT_TRUE(ReadMboxMessageByNumber(data, path, 1));
    EXPECT_EQ(data, QByteArray("From only\r\nbody\r\n"));

    // Content without a "From " line, an empty file and a missing file all count as having no
    // message 1.
    WriteFile(path, "no messages at all\n");
    EXPECT_FALSE(ReadMboxMessageByNumber(data, path, 1));
    WriteFile(path, QByteArray());
    EXPECT_FALSE(ReadMboxMessageByNumber(data, path, 1));
    EXPECT_FALSE(ReadMboxMessageByNumber(data, Path(U("missing.mbox")), 1));
}

TEST_F(MailboxFilesTest, AppendLinesFromManyThreadsKeepsLinesWhole)
{
    const QString log = Path(U("transfer.log"));
    // Empty text is refused before the file is created.
    EXPECT_FALSE(AppendLinesToFile(QString(), log));
    EXPECT_FALSE(QFile::exists(log));

    constexpr int kThreads = 8;
    constexpr int kCalls = 5000; // two lines per call: 10 000 lines per thread
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing t. The path can
        // be a reference, since all threads are joined before it goes out of scope.
        threads.emplace_back([t, &log] {
            for (int i = 0; i < kCalls; ++i) {
                const QString id = QStringLiteral("%1 %2 ").arg(t).arg(i);
                // The text has a bare newline inside and none at its end; the checks below expect
                // CRLF in both places.
                AppendLinesToFile(id + u"first " + QString(40, QChar(u'a' + t)) + u"\n" + id + u"second", log);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(FileModeOf(log), 0600);
    const QByteArray content = ReadFileBytes(log);
    ASSERT_TRUE(content.endsWith("\r\n"));
    // Dropping the final "\n" avoids an empty last element after the split. Each line keeps its
    // "\r", which the pattern and the comparison below rely on.
    const QByteArrayList lines = content.chopped(1).split('\n');
    ASSERT_EQ(lines.size(), kThreads * kCalls * 2);
    const QRegularExpression first(QStringLiteral("^(\\d) (\\d+) first ([a-h]{40})\r$"));
    QSet<QString> seen;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        const QRegularExpressionMatch m = first.match(QString::fromLatin1(lines[i]));
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        // Each thread writes its own letter, thread 3 a "d", so a line mixed from two threads
        // shows up here.
        EXPECT_EQ(m.captured(3), QString(40, QChar(u'a' + m.captured(1).toInt())));
        const QString id = m.captured(1) + u' ' + m.captured(2);
        EXPECT_EQ(lines[i + 1].toStdString(), QString(id + u" second\r").toStdString()) << "the lines of one call stay together";
        seen.insert(id);
    }
    // 80000 lines in 40000 pairs with 40000 different ids: no call was lost and none was written
    // twice.
    EXPECT_EQ(seen.size(), kThreads * kCalls);
}

TEST_F(MailboxFilesTest, AppendMessageToMailboxFile)
{
    const QString box = Path(U("Inbox.mbx"));
    // The literals are split because "\x1ab" would be read as one longer hex escape, and the last
    // line needs its length because it starts with a zero byte. It also shows that "=" itself is
    // not escaped.
    const QByteArrayList lines {"From x", QByteArray("a\x1a" "b\x05" "c\x06"), "", QByteArray("\0=", 2)};
    EXPECT_TRUE(AppendMessageToMailboxFile(lines, box, true));
    EXPECT_EQ(ReadFileBytes(box), QByteArray("From x\r\na=1ab=05c\x06\r\n\r\n=00=\r\n"));
    EXPECT_EQ(FileModeOf(box), 0600);
    // With the flag off the same 0x1a byte goes into the file unchanged.
    EXPECT_TRUE(AppendMessageToMailboxFile({QByteArray("raw\x1a")}, box, false));
    EXPECT_TRUE(ReadFileBytes(box).endsWith("raw\x1a\r\n"));
    // Escapes side by side and at both ends of a line; the plain runs between them kept whole.
    EXPECT_TRUE(AppendMessageToMailboxFile({QByteArray("\x01\x02" "plain \x1a\x1a" "x\x04", 12)}, box, true));
    EXPECT_TRUE(ReadFileBytes(box).endsWith("raw\x1a\r\n=01=02plain =1a=1ax=04\r\n"));

    QString error;
    // Every write to /dev/full fails for lack of space, which gives this exact message; for the
    // missing folder below some message is enough.
    EXPECT_FALSE(AppendMessageToMailboxFile(lines, U("/dev/full"), true, &error));
    EXPECT_EQ(error, U("Could not add the message to the mailbox,\nmost likely due to lack of free space!"));
    error.clear();
    EXPECT_FALSE(AppendMessageToMailboxFile(lines, Path(U("no/such/folder.mbx")), true, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(MailboxFileExtension(), U(".mbx"));
}

// Lines are searched for bytes to escape sixteen at a time: every byte value,
// at places on both sides of those blocks' edges, comes out as the rule for
// one byte has it, with and without escaping.
TEST_F(MailboxFilesTest, EscapesEveryByteValueWhereverItStands)
{
    QByteArrayList lines;
    QByteArray escaped;
    QByteArray verbatim;
    for (const int length : {1, 2, 15, 16, 17, 31, 32, 33, 50}) {
        for (int value = 0; value < 256; ++value) {
            QByteArray line(length, 'a');
            // Spreads the special values over the line. At length 16 the values 0 to 5 land on 0,
            // 7, 14, 5, 12 and 3, and 26 lands on 6.
            const int at = (value * 7) % length;
            line[at] = char(value);
            lines << line;
            verbatim += line + "\r\n";
            // The rule for one byte: 0 to 5 and 26 become "=" and two small hex digits, such as 26
            // to "=1a". All others stay, even a newline or carriage return inside a line.
            const bool special = value < 6 || value == 26;
            escaped += line.left(at) + (special ? "=" + QByteArray::number(value, 16).rightJustified(2, '0') : line.mid(at, 1))
                       + line.mid(at + 1) + "\r\n";
        }
    }
    const QString box = Path(U("Bytes.mbx"));
    ASSERT_TRUE(AppendMessageToMailboxFile(lines, box, true));
    EXPECT_EQ(ReadFileBytes(box), escaped);
    // The second append goes behind the first, so the file must hold the escaped lines followed by
    // the verbatim ones.
    ASSERT_TRUE(AppendMessageToMailboxFile(lines, box, false));
    EXPECT_EQ(ReadFileBytes(box), escaped + verbatim);
}

// A mailbox cut short mid-line (a crash while another writer added to it)
// keeps the next message apart from that line, and its own bytes as they are.
TEST_F(MailboxFilesTest, AppendAfterACutShortLineStartsOnANewLine)
{
    for (const QByteArray& old : {QByteArray("From a\r\ncut sho"), QByteArray("From a\r\nwhole\r\n"), QByteArray("From a\r\nlf only\n")}) {
        SCOPED_TRACE(old.toStdString());
        const QString box = Path(U("Cut.mbx"));
        WriteFileBytes(box, old);
        EXPECT_TRUE(AppendMessageToMailboxFile({"From b", "body"}, box, false));
        // Any final "\n" counts as a finished line, with or without "\r"; just the torn "cut sho"
        // gets a CRLF before the new message.
        const QByteArray separator = old.endsWith('\n') ? QByteArray() : QByteArray("\r\n");
        EXPECT_EQ(ReadFileBytes(box), old + separator + "From b\r\nbody\r\n");
        QFile::remove(box);
    }
}

// A write cut short by a full disk must not leave part of the message behind:
// the next message would be appended to the torn one.
TEST_F(MailboxFilesTest, AppendCutShortLeavesTheOldSize)
{
    const QString box = Path(U("Full.mbx"));
    // The size limit holds for the whole process and its hard part can't normally be raised again,
    // so it is set in a child.
    const pid_t child = fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Each message takes 3302 bytes with its CRLF. Three make 9906, so just 94 bytes of the
        // fourth fit under the limit. With SIGXFSZ ignored the write fails instead of killing the
        // child.
        rlimit limit {10000, 10000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        bool whole = true;
        for (int i = 0; i < 4; ++i) {
            const bool ok = AppendMessageToMailboxFile({QByteArray(3300, char('a' + i))}, box, false);
            // After each call the file must hold whole messages: 3302, 6604 and 9906 bytes, then
            // 9906 again when the fourth fails.
            whole = whole && QFileInfo(box).size() == 3302 * std::min(i + (ok ? 1 : 0), 3);
        }
        ::_exit(whole ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child can't report through the test framework of the parent, so its verdict comes as the
    // exit code.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFileBytes(box).size(), 3 * 3302);
}

TEST_F(MailboxFilesTest, AppendsAndBlocks)
{
    const QString box = Path(U("Sent.mbx"));
    qint64 oldSize = -1;
    qint64 added = -1;
    // Both results start at -1, so the checks show that the call sets them: the size before the
    // append and the number of bytes added.
    EXPECT_TRUE(AppendStreamAtFileEnd(QByteArray("From a\r\n"), box, oldSize, added));
    EXPECT_EQ(oldSize, 0);
    EXPECT_EQ(added, 8);
    EXPECT_TRUE(AppendStreamAtFileEnd(QByteArray("body\r\n"), box, oldSize, added));
    EXPECT_EQ(oldSize, 8);
    QByteArray data;
    // The file has 14 bytes, so asking for 100 from offset 8 gives the 6 that are there. Offset 14
    // is the end, where nothing is left to read and the call fails.
    EXPECT_TRUE(ReadFileBlock(data, box, 8, 100));
    EXPECT_EQ(data, QByteArray("body\r\n"));
    EXPECT_FALSE(ReadFileBlock(data, box, 14, 1));

    const QString target = Path(U("all.txt"));
    // A missing source counts as success and doesn't create the target.
    EXPECT_TRUE(AppendTextFile(Path(U("missing.txt")), target));
    EXPECT_FALSE(QFile::exists(target));
    // The source has a bare newline and an unfinished last line. Both get CRLF, so the second copy
    // starts on a line of its own.
    WriteFile(Path(U("part.txt")), "one\ntwo");
    EXPECT_TRUE(AppendTextFile(Path(U("part.txt")), target));
    EXPECT_TRUE(AppendTextFile(Path(U("part.txt")), target));
    EXPECT_EQ(ReadFileBytes(target), QByteArray("one\r\ntwo\r\none\r\ntwo\r\n"));
    EXPECT_FALSE(AppendTextFile(Path(U("part.txt")), Temp.path()));
}
