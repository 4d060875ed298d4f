// The 6-bit coders against fixed cases and Python's base64 and binascii.
#include "mail/transport/XCoder.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <random>

namespace {

// Each row of the table gives the text, the count DecodeLine must return and the bytes it must
// deliver. A count of -1 stands for refused input: a blank or a star inside the text refuses the
// whole line. An unfinished last group is no error: "YWJjZA" gives the 3 bytes of "YWJj" and the
// two characters left over add nothing.
TEST(MimeCoder, Base64Cases)
{
    const TMimeCoder& coder = MimeBase64Coder();
    EXPECT_EQ(coder.EncodeBlock(QByteArray("abc")), "YWJj");
    EXPECT_EQ(coder.EncodeBlock(QByteArray("a")), "YQ==");
    EXPECT_EQ(coder.EncodeBlock(QByteArray("ab")), "YWI=");
    EXPECT_EQ(coder.EncodeBlock(QByteArray()), "");
    const struct {
        const char* Text;
        int Count;
        QByteArray Bytes;
    } decodes[] = {
        {"YWJj", 3, "abc"}, {"YQ==", 1, "a"}, {"YWI=", 2, "ab"}, {"", 0, ""},
        {"YW Jj", -1, ""}, {"YW*j", -1, ""}, {"YWJjZA", 3, "abc"},
    };
    for (const auto& d : decodes) {
        QByteArray out;
        EXPECT_EQ(coder.DecodeLine(d.Text, out), d.Count) << d.Text;
        // After a refusal the content of out is left open, so callers can't rely on it.
        if (d.Count >= 0) {
            EXPECT_EQ(out, d.Bytes) << d.Text;
        }
    }
}

TEST(MimeCoder, UuAndXxAlphabets)
{
    const TMimeCoder uu(TMimeCoder::UUEncode);
    const TMimeCoder xx(TMimeCoder::XXEncode);
    // The 24 bits of "Cat" split into 16, 54, 5 and 52; adding 32 to each gives '0', 'V', '%' and
    // 'T'.
    EXPECT_EQ(uu.EncodeBlock(QByteArray("Cat")), "0V%T");
    EXPECT_EQ(uu.LineBytes(), 45);
    EXPECT_EQ(xx.PadCharacter(), '+');
    QByteArray out;
    EXPECT_EQ(uu.DecodeLine("0V%T", out), 3);
    EXPECT_EQ(out, "Cat");
    EXPECT_EQ(uu.DecodeLine("0V T", out), 3) << "uuencode reads a blank as zero";
    // Five bytes are filled up to two groups of three. The pad '+' is also the xx digit for zero,
    // so it can't mark the end and decoding yields 6 bytes, the last one filler.
    EXPECT_EQ(xx.DecodeLine(xx.EncodeBlock(QByteArray("Sorla")), out), 6);
    EXPECT_TRUE(out.startsWith("Sorla"));
}

QByteArray Python(const char* program, const QByteArray& input)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(program)});
    python.write(input);
    // The programs read to end of input, so without this close Python would wait until the
    // time-out.
    python.closeWriteChannel();
    python.waitForFinished(30000);
    return python.readAllStandardOutput();
}

TEST(MimeCoder, LongInputsMatchPython)
{
    // Two bytes over a multiple of three make the encoding end in one '='; the fixed seed gives
    // the same data in each run.
    QByteArray data(300000 + 2, Qt::Uninitialized);
    std::mt19937 random(20261213);
    for (char& c : data)
        c = char(random() & 0xFF);
    const QByteArray expected64 = Python("import sys,base64;sys.stdout.write(base64.b64encode(sys.stdin.buffer.read()).decode())", data);
    const QByteArray encoded = MimeBase64Coder().EncodeBlock(data);
    EXPECT_EQ(encoded, expected64);
    QByteArray decoded;
    EXPECT_EQ(MimeBase64Coder().DecodeLine(encoded, decoded), data.size());
    EXPECT_EQ(decoded, data);

    // binascii writes uuencode lines of 45 bytes with a length character first.
    const QByteArray line = data.left(45);
    // With backtick=True a zero is written as a backtick and not as a space, which trimmed() could
    // cut off the end along with the line break.
    QByteArray uuLine = Python("import sys,binascii;sys.stdout.write(binascii.b2a_uu(sys.stdin.buffer.read(),backtick=True).decode())", line);
    EXPECT_EQ(MimeUUCoder().EncodeBlock(line), uuLine.mid(1).trimmed());
}

} // namespace
