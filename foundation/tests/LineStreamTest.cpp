/*
 * Checks the line streams and file helpers against real files in a temporary directory made anew
 * for each test. The line tests build content with known breaks, write it with WriteFile, read it
 * back and compare lines and offsets. Much content is sized from BlockSize, so that a break or a
 * NUL falls right at a block's edge. TFileLineStream may hand out a long line in pieces while
 * TWholeLineStream has to join them, so their expectations differ. The other tests cover writing,
 * appending and byte ranges, including calls that must fail.
 */
#include "foundation/CWholeLineStream.h"
#include "foundation/FTavoStream.h"
#include "foundation/tests/TestPrinters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include "foundation/tests/support/TestFileBytes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }


// Opening with WriteOnly truncates, so a test can reuse one path for many contents. The ASSERT
// macros return from this helper alone: the calling test is marked as failed but runs on.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(data), data.size());
}


// Leaves just the bytes that lines carry, so joined pieces can be compared with the file wherever
// a long line was cut.
QByteArray WithoutBreaks(QByteArray data)
{
    data.replace('\r', QByteArray());
    data.replace('\n', QByteArray());
    return data;
}

// The two lists run in parallel: Lines[i] begins at byte Offsets[i] of the file.
struct ReadResult {
    QByteArrayList Lines;
    QList<qint64> Offsets;
};

// Reads to the end and checks the end-of-file rules on the way. It uses EXPECT throughout because
// ASSERT can't be used in a function that returns a value.
ReadResult ReadLines(const QString& path)
{
    ReadResult result;
    TFileLineStream stream(path, QIODevice::ReadOnly);
    EXPECT_TRUE(stream.IsOpen());
    QByteArray line;
    while (stream.ReadLine(line)) {
        // A line that was delivered never comes with the end flag set, not even the last one; the
        // flag turns true with the read that finds nothing more.
        EXPECT_FALSE(stream.EndOfFile());
        result.Lines << line;
        result.Offsets << stream.LineOffset();
    }
    EXPECT_TRUE(stream.EndOfFile());
    // The failing read has to clear the caller's buffer, or the last line could be taken for a new
    // one.
    EXPECT_TRUE(line.isEmpty());
    EXPECT_FALSE(stream.ReadLine(line)) << "stays at the end";
    return result;
}

class StreamTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Temp.isValid()); }
    QString Path(const QString& name) const { return Temp.filePath(name); }
    QTemporaryDir Temp;
};

} // namespace

TEST_F(StreamTest, LineReaderKeepsEveryByte)
{
    const int block = TFileLineStream::BlockSize;
    struct Case {
        QByteArray content;
        QByteArrayList lines; // empty: only the bytes are checked
        const char* why;
    };
    // The explicit length is needed: without it the constructor would stop at the NUL and keep
    // just "a".
    const QByteArray nul("a\0b", 3);
    const QByteArray longLine(40000, 'x');
    // 100 + 2 + (block - 103) = block - 1 bytes come before the second CR, so it is the last byte
    // of the first block and its LF opens the next.
    const QByteArray crAtBlockEnd = QByteArray(100, 'a') + "\r\n" + QByteArray(block - 103, 'b') + "\r\ntail";
    const QByteArray exactBlock = QByteArray(block - 2, 'e') + "\r\n";
    // The NULs start at 100 + 2 + (block - 110) = block - 8, so 8 of them lie in the first block
    // and 12 in the next.
    const QByteArray nulAcrossBlock = QByteArray(100, 'a') + "\r\n" + QByteArray(block - 110, 'n') + QByteArray(20, '\0') + "\r\nend";
    const Case cases[] = {
        {nul + "\r\n" + nul, {nul, nul}, "NUL inside a line, no final break"},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}, "an empty line is a line"},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}, "CR, LF and CR LF all end a line"},
        {"", {}, "empty file"},
        {crAtBlockEnd, {QByteArray(100, 'a'), QByteArray(block - 103, 'b'), "tail"}, "CR at a block end, LF after it"},
        {exactBlock, {QByteArray(block - 2, 'e')}, "exactly one block"},
        {QByteArray(block, 'f'), {QByteArray(block, 'f')}, "one block without a break"},
        {nulAcrossBlock, {QByteArray(100, 'a'), QByteArray(block - 110, 'n') + QByteArray(20, '\0'), "end"}, "NUL bytes across a block end"},
        {QByteArray(block - 1, 'y') + "\r\nz", {}, "CR LF split by a long line's block end"},
        {longLine + "\r\nend\r\n", {}, "line longer than a block"},
        {QByteArray(3 * block + 5, '\r'), {}, "only CRs"},
    };
    for (const Case& c : cases) {
        const QString path = Path(U("lines.txt"));
        WriteFile(path, c.content);
        const ReadResult read = ReadLines(path);
        // An empty list normally means that the split is left open, but for an empty file it is
        // the real expectation: no lines at all.
        if (!c.lines.isEmpty() || c.content.isEmpty()) {
            EXPECT_EQ(read.Lines, c.lines) << c.why;
        }
        EXPECT_EQ(WithoutBreaks(read.Lines.join()), WithoutBreaks(c.content)) << c.why;
        // Each piece must be found in the file at its reported offset. An empty piece matches
        // anywhere, so it is the pieces with bytes that pin the offsets.
        for (qsizetype i = 0; i < read.Lines.size(); ++i)
            EXPECT_EQ(c.content.mid(read.Offsets[i], read.Lines[i].size()), read.Lines[i]) << c.why << " line " << i;
    }
}

TEST_F(StreamTest, LongLinesComeInPiecesWithoutEmptyExtras)
{
    const int block = TFileLineStream::BlockSize;
    const QString path = Path(U("long.txt"));
    // The first CR is byte block - 1 and its LF byte block. If the reader forgot the CR at the
    // edge, that LF would come out as an empty line before "z".
    WriteFile(path, QByteArray(block - 1, 'y') + "\r\nz\r\n" + QByteArray(40000, 'x') + "\r\nend");
    const ReadResult read = ReadLines(path);
    // Pieces of the long lines, then "z" and "end"; no empty line in between.
    for (const QByteArray& line : read.Lines)
        EXPECT_FALSE(line.isEmpty());
    EXPECT_TRUE(read.Lines.contains("z"));
    EXPECT_EQ(read.Lines.last(), QByteArray("end"));
}

// Lines around and past the block's length, with each kind of break, come
// back whole from the whole-line stream, each with where it begins.
TEST_F(StreamTest, WholeLineStreamJoinsThePiecesOfLongLines)
{
    const int block = TFileLineStream::BlockSize;
    QByteArrayList expected;
    QList<qint64> starts;
    QByteArray content;
    // The order matters for the empty lines below: a line ended by CR is followed by one ended by
    // CR LF, never by a lone LF, which would merge with the CR into a single break.
    const char* const breaks[] = {"\r\n", "\n", "\r"};
    int n = 0;
    for (const int length : {block - 2, block - 1, block, block + 1, 3 * block + 5, 0, 7}) {
        for (const char* lineBreak : breaks) {
            // Seven lengths with three breaks give 21 lines, so n stays below 26 and each line
            // that has bytes gets its own letter. A piece joined to the wrong line then shows.
            expected << QByteArray(length, char('a' + n++ % 26));
            // Taken before the line is added, the size so far is the offset where the line begins,
            // with earlier breaks counted at their real one or two bytes.
            starts << content.size();
            content += expected.last() + lineBreak;
        }
    }
    expected << "last without a break";
    starts << content.size();
    content += expected.last();
    const QString path = Path(U("whole.txt"));
    WriteFile(path, content);
    TWholeLineStream stream(path);
    ASSERT_TRUE(stream.IsOpen());
    QByteArrayList lines;
    QList<qint64> offsets;
    QByteArray line;
    qint64 offset = -1;
    while (stream.ReadLine(line, &offset)) {
        lines << line;
        offsets << offset;
    }
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(offsets, starts);
}

TEST_F(StreamTest, LineReaderMatchesASimpleSplitOnRandomFiles)
{
    // The fixed seed gives the same files on every run, so the round number in a failure message
    // is enough to find the case again.
    QRandomGenerator random(4711);
    for (int round = 0; round < 20; ++round) {
        QByteArray content;
        QByteArrayList expected;
        const char* const breaks[] = {"\r\n", "\n", "\r"};
        const int lines = random.bounded(500, 3000);
        for (int i = 0; i < lines; ++i) {
            QByteArray line;
            const int length = random.bounded(0, 200);
            for (int j = 0; j < length; ++j) {
                char c = static_cast<char>(random.bounded(0, 256));
                // A break byte inside a line would split it and spoil the expected list. Turning
                // it into NUL also puts more NULs into the data.
                if (c == '\r' || c == '\n')
                    c = '\0';
                line += c;
            }
            expected << line;
            // CR, then an empty line ended by LF, would read as one CR LF.
            const bool afterCr = content.endsWith('\r');
            content += line + breaks[line.isEmpty() && afterCr ? 0 : random.bounded(0, 3)];
        }
        const QString path = Path(U("random.txt"));
        WriteFile(path, content);
        const ReadResult read = ReadLines(path);
        // Comparing the counts first stops the test before two lists of up to 2999 lines are
        // printed. Every line here ends in a break, so a reader that adds an empty line at the end
        // fails too.
        ASSERT_EQ(read.Lines.size(), expected.size()) << "round " << round;
        EXPECT_EQ(read.Lines, expected) << "round " << round;
    }
}

TEST_F(StreamTest, WriteLine)
{
    const QString path = Path(U("out.txt"));
    {
        // The inner block closes the stream before the file is read back.
        TFileLineStream stream(path, QIODevice::WriteOnly);
        EXPECT_TRUE(stream.WriteLine("a"));
        EXPECT_TRUE(stream.WriteLine(QByteArray("b\0c", 3)));
        EXPECT_TRUE(stream.WriteLine(QByteArray()));
    }
    // 3 bytes for "a", 5 for the line with the NUL and 2 for the empty line make 10: each line
    // gets CR LF, and its length doesn't depend on a NUL.
    EXPECT_EQ(ReadFileBytes(path), QByteArray("a\r\nb\0c\r\n\r\n", 10));
    EXPECT_EQ(FileModeOf(path), 0600);

    TFileLineStream readOnly(path, QIODevice::ReadOnly);
    EXPECT_FALSE(readOnly.WriteLine("x"));
    // The directory "none" doesn't exist, so opening fails; a read must then return false and
    // still clear the stale line.
    TFileLineStream missing(Path(U("none/x.txt")), QIODevice::ReadOnly);
    EXPECT_FALSE(missing.IsOpen());
    QByteArray line("stale");
    EXPECT_FALSE(missing.ReadLine(line));
    EXPECT_TRUE(line.isEmpty());
}

TEST_F(StreamTest, AppendStreamToFile)
{
    const QString path = Path(U("box.mbx"));
    qint64 oldSize = -1;
    qint64 added = -1;
    QByteArray big(100000, 'm');
    // A letter every 1000 bytes marks the position, so a block that is lost, doubled or swapped
    // changes the result, which a run of equal bytes could hide.
    for (int i = 0; i < big.size(); i += 1000)
        big[i] = static_cast<char>('A' + i / 1000 % 26);
    EXPECT_TRUE(AppendStreamToFile(big, path, oldSize, added));
    EXPECT_EQ(oldSize, 0);
    EXPECT_EQ(added, big.size());
    EXPECT_EQ(FileModeOf(path), 0600);

    QBuffer buffer;
    buffer.setData("tail");
    buffer.open(QIODevice::ReadOnly);
    // The device stands at 2, yet all 4 bytes are expected: the append starts from the beginning
    // of the source, not from its current position.
    buffer.seek(2);
    EXPECT_TRUE(AppendStreamToFile(buffer, path, oldSize, added));
    EXPECT_EQ(oldSize, big.size());
    EXPECT_EQ(added, 4);
    EXPECT_EQ(ReadFileBytes(path), big + "tail");

    EXPECT_TRUE(AppendStreamToFile(QByteArray(TFileLineStream::BlockSize, 'p'), path, oldSize, added));
    EXPECT_EQ(added, TFileLineStream::BlockSize);

    // Two ways to fail: a directory can't be opened for writing, while /dev/full opens on Linux
    // but refuses the data with "no space left".
    EXPECT_FALSE(AppendStreamToFile(QByteArray("x"), Temp.path(), oldSize, added));
    EXPECT_FALSE(AppendStreamToFile(QByteArray("x"), U("/dev/full"), oldSize, added));

    // Touching must leave an existing file's content alone and create a missing file empty.
    WriteFile(Path(U("kept.txt")), "keep");
    TouchFile(Path(U("kept.txt")));
    EXPECT_EQ(ReadFileBytes(Path(U("kept.txt"))), QByteArray("keep"));
    TouchFile(Path(U("new.txt")));
    EXPECT_TRUE(QFile::exists(Path(U("new.txt"))));
    EXPECT_EQ(QFileInfo(Path(U("new.txt"))).size(), 0);
}

TEST_F(StreamTest, ReadFileRange)
{
    const QString path = Path(U("range.bin"));
    // Each digit equals its own offset, so the expected ranges can be read off directly.
    WriteFile(path, "0123456789");
    QByteArray data("stale");
    EXPECT_TRUE(ReadFileRange(data, path, 2, 3));
    EXPECT_EQ(data, QByteArray("234"));
    // A length past the end is cut to what is there, but the offset itself must lie inside the
    // file, as the failing calls below show.
    EXPECT_TRUE(ReadFileRange(data, path, 8, 100));
    EXPECT_EQ(data, QByteArray("89"));
    EXPECT_TRUE(ReadFileRange(data, path, 0, 0));
    EXPECT_EQ(data, QByteArray());
    EXPECT_FALSE(ReadFileRange(data, path, 10, 1)) << "offset equal to the size";
    EXPECT_FALSE(ReadFileRange(data, path, -1, 1));
    EXPECT_FALSE(ReadFileRange(data, Path(U("missing")), 0, 1));
}

TEST_F(StreamTest, CopyFileRange)
{
    const QString source = Path(U("Source.mbx"));
    const QString target = Path(U("target.mbx"));
    WriteFile(source, "0123456789");
    WriteFile(target, "old");
    qint64 newOffset = -1;
    qint64 newLength = -1;
    EXPECT_TRUE(CopyFileRange(source, target, 2, "X-Line: 1\r\n", newOffset, newLength, 5));
    // The target held 3 bytes, so the copy begins at 3. Its length counts the 11 bytes of the
    // inserted line plus 5 copied ones, which makes the target 19 bytes long.
    EXPECT_EQ(newOffset, 3);
    EXPECT_EQ(newLength, 11 + 5);
    EXPECT_EQ(ReadFileBytes(target), QByteArray("oldX-Line: 1\r\n23456"));

    EXPECT_TRUE(CopyFileRange(source, target, 7, QByteArray(), newOffset, newLength, 100));
    EXPECT_EQ(newOffset, 19);
    EXPECT_EQ(newLength, 3) << "the length written, not the one asked for";
    EXPECT_EQ(ReadFileBytes(target).right(3), QByteArray("789"));

    // The same file under another letter case or through a link.
    EXPECT_FALSE(CopyFileRange(source, Path(U("SOURCE.MBX")), 0, "x", newOffset, newLength, 10));
    // The refusal has to come before the target is opened, or an empty file would be left behind
    // on a case-sensitive file system.
    EXPECT_FALSE(QFile::exists(Path(U("SOURCE.MBX"))));
    ASSERT_TRUE(QFile::link(source, Path(U("alias.mbx"))));
    EXPECT_FALSE(CopyFileRange(source, Path(U("alias.mbx")), 0, QByteArray(), newOffset, newLength, 10));
    EXPECT_EQ(ReadFileBytes(source), QByteArray("0123456789"));

    QString error;
    EXPECT_FALSE(CopyFileRange(Path(U("missing")), target, 0, QByteArray(), newOffset, newLength, 1, &error));
    EXPECT_FALSE(error.isEmpty());
}
