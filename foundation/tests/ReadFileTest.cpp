#include "foundation/CReadFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

} // namespace

// Sizes around the first read's room, the large-block limit and the huge
// page, NUL bytes and an empty file all come back byte for byte; a small
// file keeps no room it does not take.
TEST(ReadFile, FilesOfEverySizeComeBackWhole)
{
    QTemporaryDir dir;
    for (const qsizetype size : {0, 1, 4095, 4096, 16 * 1024 - 1, 16 * 1024, 16 * 1024 + 1, 65536, 256 * 1024 - 1,
                                 256 * 1024, 2 * 1024 * 1024 + 3}) {
        const QByteArray content = Pattern(size);
        const QString path = dir.filePath(QStringLiteral("f%1").arg(size));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), size);
        file.close();
        QByteArray read("stale");
        QString error;
        ASSERT_TRUE(ReadWholeFile(path, read, &error)) << size << error.toStdString();
        EXPECT_TRUE(read == content) << size << " bytes came back as " << read.size();
        EXPECT_TRUE(error.isEmpty());
        if (size <= 4096) {
            EXPECT_LT(read.capacity(), 8 * 1024) << size << " bytes held in a larger block";
        }
    }
}

// A file whose size the system does not know ahead is read to its end.
TEST(ReadFile, AFileOfNoStatedSizeIsReadToItsEnd)
{
    QByteArray status;
    ASSERT_TRUE(ReadWholeFile(QStringLiteral("/proc/self/status"), status));
    EXPECT_TRUE(status.startsWith("Name:"));
    EXPECT_TRUE(status.contains("\nPid:")) << "more than the stated size of 0";
}

TEST(ReadFile, AMissingFileOrAFolderFailsWithAReasonAndNoData)
{
    QTemporaryDir dir;
    for (const QString& path : {dir.filePath(QStringLiteral("none")), dir.path()}) {
        QByteArray data("stale");
        QString error;
        EXPECT_FALSE(ReadWholeFile(path, data, &error)) << path.toStdString();
        EXPECT_TRUE(data.isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}
