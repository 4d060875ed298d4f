/*
 * Checks that a file is replaced completely or not at all, and that the prompts used by the
 * program can be swapped for a recording fake. The file tests write through ReplaceFile,
 * ReplaceFileWith or ReplaceFileOver and then look at the bytes, the permissions, the names left
 * in the folder and, for a reused spare, the inode. A writer callback that returns false makes the
 * replacement fail, and the earlier content has to survive that.
 */
#include "foundation/CReplaceFile.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "foundation/IUiPrompts.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include "foundation/tests/support/TestFileBytes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {
} // namespace

TEST(ReplaceFile, ReplacesWholeAndLeavesNoTemporary)
{
    QTemporaryDir dir;
    QString path = dir.path() + "/settings.ini";
    // The first text is longer than the second, so a tail left behind by writing over it would
    // show.
    ASSERT_TRUE(ReplaceFile(path, "first version, quite long\r\n"));
    ASSERT_TRUE(ReplaceFile(path, "second\r\n"));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("second\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("settings.ini")});
    QFileDevice::Permissions perms = QFile::permissions(path);
    EXPECT_TRUE(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // In Qt's permission flags 0x0077 covers read, write and execute for group and others.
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

namespace {

// Uses lstat, so a symbolic link gives its own number and not that of its target. A missing name
// gives 0.
ino_t Inode(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// A short write counts as a failure and makes the replacement give up.
bool WriteText(QFileDevice& file, const QByteArray& text) { return file.write(text) == text.size(); }

} // namespace

// A spare of its own is written over and becomes the file, its old tail cut;
// a spare that is a symbolic link or shares its file with another name is
// dropped and what it reaches stays as it was; a writer that gives up leaves
// the file as it was. The spare's name is gone in every case.
TEST(ReplaceFile, OverASpareOnlyWhereNoOtherNameSeesIt)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/book.ini", spare = dir.path() + "/book.~ini.tmp";
    const QString other = dir.path() + "/other";
    const QByteArray longer(10000, 'x');
    ASSERT_TRUE(ReplaceFile(path, "old\r\n"));

    ASSERT_TRUE(ReplaceFile(spare, longer));
    // While this handle is open the system cannot give the inode number to another file, so an
    // equal number further down proves that the spare itself became the file.
    QFile held(spare); // keeps its number from a new file
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    const ino_t spareFile = Inode(spare);
    QString error;
    ASSERT_TRUE(ReplaceFileOver(path, spare, [](QFileDevice& f) { return WriteText(f, "new\r\n"); }, &error))
        << qPrintable(error);
    EXPECT_EQ(ReadFileBytes(path), QByteArray("new\r\n"));
    EXPECT_EQ(Inode(path), spareFile);
    EXPECT_EQ(QFile::permissions(path) & 0x0077, 0) << "private to the user";
    EXPECT_FALSE(QFile::exists(spare));

    for (const bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic);
        // The second name is made afresh for each kind of link, with 10000 bytes that differ from
        // the new text. Writing through the link would change them.
        ASSERT_TRUE(ReplaceFile(other, longer));
        ASSERT_EQ((symbolic ? ::symlink : ::link)(QFile::encodeName(other).constData(), QFile::encodeName(spare).constData()), 0);
        ASSERT_TRUE(ReplaceFileOver(path, spare, [](QFileDevice& f) { return WriteText(f, "newer\r\n"); }));
        EXPECT_EQ(ReadFileBytes(path), QByteArray("newer\r\n"));
        EXPECT_EQ(ReadFileBytes(other), longer);
        // For the hard link, an equal inode would mean that book.ini and the other name now share
        // one file.
        EXPECT_NE(Inode(path), Inode(other));
        // exists() follows a symbolic link and is false for a dangling one, so the link itself is
        // asked for as well.
        EXPECT_FALSE(QFileInfo(spare).exists() || QFileInfo(spare).isSymLink());
    }

    ASSERT_TRUE(ReplaceFile(spare, longer));
    // The writer has already put bytes into the spare when it gives up. They must not reach
    // book.ini, and the spare is removed all the same.
    EXPECT_FALSE(ReplaceFileOver(path, spare, [](QFileDevice& f) { f.write("half"); return false; }, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadFileBytes(path), QByteArray("newer\r\n"));
    EXPECT_FALSE(QFile::exists(spare));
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
    // A missing folder is not created; the call fails and gives a reason.
    EXPECT_FALSE(ReplaceFile(dir.path() + "/no/such/folder/x.ini", "data", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(UiPrompts, RecordingFakeTakesOverAndAnswersInOrder)
{
    // Declared outside the block so that it outlives the binding and its records can still be read
    // afterwards.
    TRecordingPrompts fake;
    fake.Answers = {pbNo};
    fake.Passwords = {QStringLiteral("secret")};
    {
        // Installs the fake for this block; leaving the block puts the earlier prompts back, even
        // when a check fails.
        const TScopedBinding<SetUiPrompts> binding(&fake);
        UiPrompts().ShowMessage(QStringLiteral("Saved"), TMessageKind::Information);
        EXPECT_EQ(UiPrompts().Ask(QStringLiteral("Delete?"), TMessageKind::Confirmation, pbYes | pbNo, pbYes), pbNo);
        // The single prepared answer was used by the first question, so this one gets its default
        // button, pbYes.
        EXPECT_EQ(UiPrompts().Ask(QStringLiteral("Again?"), TMessageKind::Confirmation, pbYes | pbNo, pbYes), pbYes);
        QString password;
        EXPECT_TRUE(UiPrompts().AskPassword(QStringLiteral("Login"), QStringLiteral("Password"), password));
        EXPECT_EQ(password, QStringLiteral("secret"));
        // The list of passwords is used up in the same way, but here there is no default and the
        // call reports that nothing was entered.
        EXPECT_FALSE(UiPrompts().AskPassword(QStringLiteral("Login"), QStringLiteral("Password"), password));
    }
    // Texts are kept by kind and in order, so the message "Saved" is not among the questions.
    EXPECT_EQ(fake.TextsOf(QStringLiteral("ask")), (QStringList {QStringLiteral("Delete?"), QStringLiteral("Again?")}));
    EXPECT_NE(&UiPrompts(), static_cast<IUiPrompts*>(&fake)) << "console prompts are back";
}
