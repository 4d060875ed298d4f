/*
 * Checks how a line stream cuts bytes into lines: at CR, LF and CR LF, and into pieces when a line
 * is longer than a block. Most expectations compare the whole list of lines read until the stream
 * reports no more. The others check the state between reads, a restart from the beginning, and
 * that a buffer in memory is used in place.
 */
#include "mail/model/CmsStreams.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

QByteArrayList AllLines(const QByteArray& data)
{
    TLineStream stream(data);
    QByteArrayList lines;
    QByteArray line;
    while (stream.ReadLine(line))
        lines.append(line);
    EXPECT_TRUE(stream.End());
    // The failed read must clear the line, so a caller cannot take the last line for a new one.
    EXPECT_TRUE(line.isEmpty());
    return lines;
}

struct LineCase {
    QByteArray data;
    QByteArrayList lines;
    const char* why;
};

TEST(LineStream, SplitsAtEveryKindOfLineBreak)
{
    // The length is given here and for the text with NUL bytes below; without it, that text would
    // end at its first NUL.
    const QByteArray ff("\xff\xff\xff\xff", 4);
    const LineCase cases[] = {
        {"", {}, "empty source"},
        {"a\r\nb\r\n", {"a", "b"}, "CR LF"},
        {"a\nb\rc\r\nd", {"a", "b", "c", "d"}, "LF, CR, CR LF; last line without a break"},
        {"a\r\n\r\nb", {"a", "", "b"}, "empty line"},
        {"\r\r\n\n", {"", "", ""}, "CR then CR LF then LF"},
        {QByteArray("a\0b\r\nc\0\r\nd", 10), {QByteArray("a\0b", 3), QByteArray("c\0", 2), "d"}, "NUL bytes are text"},
        {"x\r\n" + ff + "\r\ny", {"x", ff, "y"}, "four 0xFF bytes are an ordinary line"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AllLines(c.data), c.lines) << c.why;
}

TEST(LineStream, LongLinesComeInBlockSizedPieces)
{
    const QByteArray longLine(40000, 'x');
    // 40000 bytes come as 32768 and 7232. The break is dropped only once, after the second piece.
    EXPECT_EQ(AllLines(longLine + "\r\nend"), (QByteArrayList {QByteArray(32768, 'x'), QByteArray(40000 - 32768, 'x'), "end"}));
    // A line of exactly one block keeps its own break: no empty line follows it.
    const QByteArray block(TLineStream::BlockSize, 'y');
    EXPECT_EQ(AllLines(block + "\r\nz"), (QByteArrayList {block, "z"}));
    // The block is counted from the start of the line, not of the source: this line begins at
    // offset 3 and still comes whole.
    EXPECT_EQ(AllLines("a\r\n" + block + "\r\n"), (QByteArrayList {"a", block}));
}

TEST(LineStream, ResetStartsAgainAndTellsWhetherTheLastLineEnded)
{
    QByteArray source = "one\r\ntwo";
    QBuffer buffer(&source);
    buffer.open(QIODevice::ReadOnly);
    // The buffer stands inside the second line, yet the first read gives "one": loading takes the
    // data from its start.
    buffer.seek(5);
    TLineStream stream;
    stream.LoadFrom(buffer);
    QByteArray line;
    ASSERT_TRUE(stream.ReadLine(line));
    EXPECT_EQ(line, "one");
    EXPECT_TRUE(stream.LastLineEnded());
    ASSERT_TRUE(stream.ReadLine(line));
    EXPECT_EQ(line, "two");
    // "two" ends with the data and not with a break, which the line's text alone could not tell.
    EXPECT_FALSE(stream.LastLineEnded());
    EXPECT_FALSE(stream.ReadLine(line));
    EXPECT_TRUE(stream.End());
    stream.Reset();
    EXPECT_FALSE(stream.End());
    ASSERT_TRUE(stream.ReadLine(line));
    EXPECT_EQ(line, "one");
}

// A message in memory is read where it lies: reading its lines copies nothing.
TEST(LineStream, ReadsTheCallersBufferWithoutACopy)
{
    QByteArray source = "one\r\ntwo\rthree\n";
    QBuffer buffer(&source);
    buffer.open(QIODevice::ReadOnly);
    TLineStream stream;
    stream.LoadFrom(buffer);
    QByteArrayView line;
    while (stream.ReadLine(line)) {
    }
    // Equal addresses prove that the bytes are shared; equal contents would also hold for a copy.
    EXPECT_EQ(stream.Bytes().constData(), source.constData());
}

} // namespace
