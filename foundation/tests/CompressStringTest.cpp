/*
 * Checks that text survives compression and unpacking, that the packed form is an ordinary zlib
 * stream other software can read, and that unusable input gives empty text.
 */
#include "foundation/CCompressString.h"

#include <gtest/gtest.h>

#include <QProcess>

TEST(CompressString, RoundTripAndZlibStream)
{
    const QString text = QString::fromUtf8("Skin text äöü ").repeated(200);
    const QByteArray packed = CompressString(text);
    ASSERT_FALSE(packed.isEmpty());
    EXPECT_EQ(static_cast<uint8_t>(packed.at(0)), 0x78) << "a zlib stream";
    EXPECT_EQ(static_cast<uint8_t>(packed.at(1)), 0xDA) << "at the best level";
    EXPECT_EQ(DecompressString(packed), text);
    EXPECT_EQ(DecompressString(CompressString("")), "");

    // Python's zlib unpacks the bytes independently, which a mere round trip could not prove.
    QProcess python;
    python.start("/usr/bin/python3", {"-c", "import sys,zlib; sys.stdout.buffer.write(zlib.decompress(sys.stdin.buffer.read()))"});
    python.waitForStarted();
    python.write(packed);
    python.closeWriteChannel();
    python.waitForFinished();
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()), text);
}

TEST(CompressString, FailuresGiveEmpty)
{
    const QByteArray packed = CompressString("some text to cut short");
    // A zlib stream ends in a four-byte checksum, so this cut leaves the data but an incomplete
    // checksum, and still nothing is returned.
    EXPECT_EQ(DecompressString(packed.left(packed.size() - 3)), "");
    EXPECT_EQ(DecompressString("not zlib"), "");
    EXPECT_EQ(DecompressString(QByteArray()), "");
}
