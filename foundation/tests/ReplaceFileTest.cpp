#include "foundation/CReplaceFile.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "foundation/IUiPrompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "foundation/tests/support/TestFileBytes.h"

#include <gtest/gtest.h>

namespace {
} // namespace

TEST(ReplaceFile, ReplacesWholeAndLeavesNoTemporary)
{
    QTemporaryDir dir;
    QString path = dir.path() + "/settings.ini";
    ASSERT_TRUE(ReplaceFile(path, "first version, quite long\r\n"));
    ASSERT_TRUE(ReplaceFile(path, "second\r\n"));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("second\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("settings.ini")});
    QFileDevice::Permissions perms = QFile::permissions(path);
    EXPECT_TRUE(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(perms & 0x0077, 0) << "private to the user";
}

// Write-back started between small buffered writes sends what the file's
// buffer holds first: every byte arrives, in order.
TEST(ReplaceFile, WriteBackBetweenBufferedWritesKeepsEveryByte)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/book.ini";
    QByteArray expected;
    ASSERT_TRUE(ReplaceFileWith(path, [&expected](QFileDevice& f) {
        qint64 sent = 0;
        for (int i = 0; i < 3000; ++i) {
            const QByteArray line = QByteArray::number(i) + ",line,\r\n";
            if (f.write(line) != line.size())
                return false;
            expected += line;
            if (i % 7 == 0) {
                StartWriteBack(f, sent, expected.size() - sent);
                sent = expected.size();
            }
        }
        return true;
    }));
    EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST(ReplaceFile, FailureKeepsTheOldFile)
{
    QTemporaryDir dir;
    QString path = dir.path() + "/accounts.ini";
    ASSERT_TRUE(ReplaceFile(path, "original"));
    QString error;
    EXPECT_FALSE(ReplaceFileWith(path, [](QFileDevice& f) { f.write("half"); return false; }, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadFileBytes(path), QByteArray("original"));
    EXPECT_FALSE(ReplaceFile(dir.path() + "/no/such/folder/x.ini", "data", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(UiPrompts, RecordingFakeTakesOverAndAnswersInOrder)
{
    TRecordingPrompts fake;
    fake.Answers = {pbNo};
    fake.Passwords = {QStringLiteral("secret")};
    {
        const TScopedBinding<SetUiPrompts> binding(&fake);
        UiPrompts().ShowMessage(QStringLiteral("Saved"), TMessageKind::Information);
        EXPECT_EQ(UiPrompts().Ask(QStringLiteral("Delete?"), TMessageKind::Confirmation, pbYes | pbNo, pbYes), pbNo);
        EXPECT_EQ(UiPrompts().Ask(QStringLiteral("Again?"), TMessageKind::Confirmation, pbYes | pbNo, pbYes), pbYes);
        QString password;
        EXPECT_TRUE(UiPrompts().AskPassword(QStringLiteral("Login"), QStringLiteral("Password"), password));
        EXPECT_EQ(password, QStringLiteral("secret"));
        EXPECT_FALSE(UiPrompts().AskPassword(QStringLiteral("Login"), QStringLiteral("Password"), password));
    }
    EXPECT_EQ(fake.TextsOf(QStringLiteral("ask")), (QStringList {QStringLiteral("Delete?"), QStringLiteral("Again?")}));
    EXPECT_NE(&UiPrompts(), static_cast<IUiPrompts*>(&fake)) << "console prompts are back";
}
