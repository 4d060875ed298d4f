#include "foundation/CLzh.h"
#include "SorlaTestPaths.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QRandomGenerator>

#include <cstring>

namespace {

// Runs one coder pass over a memory buffer, feeding it in full-size pieces.
QByteArray RunCoder(const QByteArray& input, bool pack)
{
    TLzhCoder coder;
    EXPECT_TRUE(coder.LzhInit());
    qsizetype pos = 0;
    QByteArray output;
    int writes = 0;
    auto read = [&](uint8_t* buffer) {
        const int n = static_cast<int>(std::min<qsizetype>(TLzhCoder::kBufferSize, input.size() - pos));
        std::memcpy(buffer, input.constData() + pos, n);
        pos += n;
        return n;
    };
    auto write = [&](const uint8_t* buffer, int count) {
        output.append(reinterpret_cast<const char*>(buffer), count);
        ++writes;
    };
    if (pack)
        coder.LzhPack(read, write);
    else
        coder.LzhUnpack(read, write);
    coder.LzhDone();
    EXPECT_GE(writes, 1) << "the final flush always happens";
    return output;
}

QByteArray Pack(const QByteArray& input) { return RunCoder(input, true); }
QByteArray Unpack(const QByteArray& input) { return RunCoder(input, false); }

// Random data with runs and repeats, so matches, long runs and splaying occur.
QByteArray MixedData(qsizetype size, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray data;
    data.reserve(size);
    while (data.size() < size) {
        const int kind = rng.bounded(4);
        const int n = 1 + rng.bounded(kind == 2 ? 3000 : 200);
        if (kind == 0) {
            for (int i = 0; i < n; ++i)
                data.append(static_cast<char>(rng.bounded(256)));
        } else if (kind == 1 && data.size() > 5000) {
            data.append(data.mid(data.size() - 1 - rng.bounded(4000), n));
        } else if (kind == 2) {
            data.append(QByteArray(n, static_cast<char>(rng.bounded(3))));
        } else {
            data.append(QByteArray("the quick brown fox ").repeated(1 + n / 20));
        }
    }
    data.truncate(size);
    return data;
}

} // namespace

TEST(Lzh, FormatVectors)
{
    EXPECT_EQ(Pack(""), QByteArray());
    EXPECT_EQ(Unpack(""), QByteArray());
    EXPECT_EQ(Pack("A"), QByteArray("\x01\x41", 2));

    // 100 equal bytes: a literal, then matches overlapping their own output,
    // all of length 18 but the last.
    const QByteArray run(100, 'x');
    const QByteArray packed = Pack(run);
    ASSERT_EQ(packed.size() % 2, 0);
    EXPECT_EQ(packed.at(0) & 1, 1);
    EXPECT_EQ(packed.at(1), 'x');
    const int matches = (packed.size() - 2) / 2; // flag, literal, then two bytes a match
    for (int m = 0; m < matches; ++m) {
        const int length = (static_cast<uint8_t>(packed.at(3 + 2 * m)) & 15) + 3;
        if (m + 1 < matches)
            EXPECT_EQ(length, 18) << m;
        else
            EXPECT_LT(length, 18);
    }
    EXPECT_EQ(1 + 18 * (matches - 1) + (static_cast<uint8_t>(packed.at(packed.size() - 1)) & 15) + 3, 100);
    EXPECT_EQ(Unpack(packed), run);

    // Eight literals fill a group: the stream ends with a lone flag byte 0.
    const QByteArray eight = "abcdefgh";
    EXPECT_EQ(Pack(eight), QByteArray("\xff" "abcdefgh" "\x00", 10));
    EXPECT_EQ(Unpack(Pack(eight)), eight);

    // A match into the unwritten ring gives zeros; a cut item ends the data.
    EXPECT_EQ(Unpack(QByteArray("\x00\x00\x02", 3)), QByteArray(5, '\0'));
    EXPECT_EQ(Unpack(QByteArray("\x01" "a" "\x00", 3)), QByteArray("a"));
    EXPECT_EQ(Unpack(QByteArray("\x00\x10", 2)), QByteArray());
}

TEST(Lzh, RoundTripsAcrossBufferEdges)
{
    for (qsizetype size : {qsizetype(1), qsizetype(17), qsizetype(4097), qsizetype(262143), qsizetype(262144),
                           qsizetype(262145), qsizetype(600000)}) {
        const QByteArray data = MixedData(size, static_cast<quint32>(size));
        const QByteArray packed = Pack(data);
        ASSERT_EQ(Unpack(packed), data) << size;
    }
    const QByteArray zeros(300000, '\0');
    EXPECT_LT(Pack(zeros).size(), 40000) << "long runs compress";
    EXPECT_EQ(Unpack(Pack(zeros)), zeros);
}

// An independent decoder written from the format reads what we write.
TEST(Lzh, IndependentDecoderReadsOurOutput)
{
    for (qsizetype size : {qsizetype(0), qsizetype(70000), qsizetype(3 * 1024 * 1024)}) {
        const QByteArray data = MixedData(size, 99 + static_cast<quint32>(size));
        QProcess python;
        python.start("/usr/bin/python3", {SORLA_TEST_DATA + QStringLiteral("/lzss_decode.py")});
        ASSERT_TRUE(python.waitForStarted());
        python.write(Pack(data));
        python.closeWriteChannel();
        ASSERT_TRUE(python.waitForFinished(120000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
        EXPECT_TRUE(python.readAllStandardOutput() == data) << size;
    }
}
