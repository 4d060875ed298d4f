// TDosStream's status codes and TBufStream's buffer rules.
#include "mail/transport/Utils.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads through a separate QFile, so it returns what has reached the file and not what a stream
// still holds in its buffer.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

TEST(FileStreams, MissingFileWithoutCreate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing.txt"));
    QString reported;
    {
        // With the abort flag false a failed open is reported through Status and Message, and the
        // constructor returns normally. The same open with the flag true throws EAbort.
        TDosStream stream(path, false, 0x1);
        EXPECT_EQ(stream.Status(), TDosStream::stInitError);
        EXPECT_EQ(stream.Message(), QStringLiteral("Could not open file ") + path);
    }
    EXPECT_THROW(TDosStream(path, true, 0x1), EAbort) << "abort flag without a handler";
    EXPECT_FALSE(QFile::exists(path));
}

// Each stream lives in its own block, so it is destroyed, and its output is in the file, before
// the next step opens or reads the same path.
TEST(FileStreams, LiteralAndTraceModes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.txt"));
    {
        TDosStream literal(path, false, 0x123);
        ASSERT_EQ(literal.Status(), TDosStream::stOk);
        literal.WriteLine("first");
    }
    {
        TBufStream trace(path, 4096, false, 0x12B);
        // "first" and its CR LF take 7 bytes, so a stream that starts at the end stands at 7.
        EXPECT_EQ(trace.Position(), 7) << "0x8 starts at the end";
        trace.WriteLine("second");
    }
    EXPECT_EQ(FileBytes(path), "first\r\nsecond\r\n");
    {
        TDosStream again(path, false, 0x123);
        // 7 bytes from the first stream and 8 from "second" with CR LF give 15. The read below
        // then starts at the beginning of the file.
        EXPECT_EQ(again.Size(), 15) << "0x20 opens without truncating";
        char buffer[5] = {};
        EXPECT_EQ(again.Read(buffer, 5), 5);
        EXPECT_EQ(QByteArray(buffer, 5), "first");
    }
    {
        // With 0x2000 in the mode the file is gone once the stream has been destroyed.
        TDosStream temporary(dir.filePath(QStringLiteral("gone.tmp")), false, 0x2000 | 0x22);
        temporary.WriteLine("x");
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("gone.tmp"))));
}

TEST(FileStreams, WritesAboveTwoThirdsOfTheBufferGoStraightToTheFile)
{
    // Two thirds of 2048 is 1365.33, so 1365 is the largest write that is still buffered and 1366
    // the smallest that is not.
    for (int size : {1365, 1366}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("buf.bin"));
        TBufStream stream(path, 2048, false, 0x123);
        const QByteArray first(1000, 'a');
        const QByteArray second(size, 'b');
        stream.Write(first.constData(), first.size());
        EXPECT_EQ(QFile(path).size(), 0) << "the first write stays in the buffer";
        stream.Write(second.constData(), second.size());
        // With 1365, the 1000 waiting bytes do not fit beside the new ones (2365 > 2048), so they
        // are written out and the new ones wait: the file has 1000. With 1366 both parts are
        // written: 2366.
        EXPECT_EQ(QFile(path).size(), size == 1365 ? 1000 : 1000 + size) << size;
        // Position and Size count buffered bytes too, so they are the same whether or not the
        // second write has reached the file.
        EXPECT_EQ(stream.Position(), 1000 + size);
        EXPECT_EQ(stream.Size(), 1000 + size);
        stream.Flush();
        EXPECT_EQ(FileBytes(path), first + second);
    }
}

TEST(FileStreams, BufferedReadsSeeksAndOverwrites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    QByteArray content;
    for (int i = 0; i < 10000; ++i)
        content += char('a' + i % 26);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    file.close();

    TBufStream stream(path, 512, false, 0x123);
    char buffer[100];
    EXPECT_EQ(stream.Read(buffer, 100), 100);
    EXPECT_EQ(QByteArray(buffer, 100), content.left(100));
    EXPECT_EQ(stream.Read(buffer, 50), 50) << "served from the read-ahead";
    EXPECT_EQ(QByteArray(buffer, 50), content.mid(100, 50));
    EXPECT_EQ(stream.Seek(5000, TDosStream::soFromBeginning), 5000);
    // Three bytes written at 5000 leave the position at 5003, where the next read must find the
    // old content: 5003 % 26 is 11, so it starts with 'l'.
    stream.Write("XYZ", 3);
    EXPECT_EQ(stream.Read(buffer, 4), 4);
    EXPECT_EQ(QByteArray(buffer, 4), content.mid(5003, 4)) << "bytes behind a small write were read in";
    // The end is still at 10000 because the write replaced bytes inside the file and added none.
    EXPECT_EQ(stream.Seek(0, TDosStream::soFromEnd), 10000);
    stream.Flush();
    QByteArray expected = content;
    expected.replace(5000, 3, "XYZ");
    EXPECT_EQ(FileBytes(path), expected);
}

} // namespace
