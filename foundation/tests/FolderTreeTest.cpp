/*
 * Checks copying, emptying and deleting whole folder trees on real files. The fixture builds a
 * source tree with nested folders, a backup file and a link to a folder outside the tree. Copies
 * go next to that tree, while the outside folder holds a file that must still be there after
 * emptying and after refused calls. The emptying and deleting calls take a list of allowed roots,
 * and a refusal shows as a false result with nothing removed.
 */
#include "foundation/CFolderTree.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace FolderTree;

namespace {

void WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

class FolderTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Base = Temp.path();
        Tree = Base + "/tree";
        WriteFile(Tree + "/a.txt", "alpha");
        WriteFile(Tree + "/Mail/Inbox.mbx", "From x\r\n\r\nbody\r\n");
        WriteFile(Tree + "/Mail/Inbox.~mbx", "old copy");
        WriteFile(Tree + "/Mail/Deep/er/z.bin", QByteArray(5000, 'z'));
        WriteFile(Base + "/outside/keep.txt", "must survive");
        QFile::link(Base + "/outside", Tree + "/link-out");
    }
    QTemporaryDir Temp;
    QString Base, Tree;
};

} // namespace

TEST_F(FolderTreeTest, CopyEqualsSource)
{
    // The link is taken out first so that the comparison covers plain files and folders only. The
    // backup file stays in, as this copy, unlike the one with progress, must include it.
    QFile::remove(Tree + "/link-out");
    ASSERT_TRUE(CopyFolderTree(Tree, Base + "/copy", nullptr, false));
    QProcess diff;
    diff.start(QStringLiteral("diff"), {QStringLiteral("-r"), Tree, Base + "/copy"});
    ASSERT_TRUE(diff.waitForFinished());
    EXPECT_EQ(diff.exitCode(), 0) << diff.readAllStandardOutput().toStdString();
}

TEST_F(FolderTreeTest, CopyWithProgressSkipsBackupsAndStopsOnCancel)
{
    QStringList announced;
    qint64 kilobytes = 0;
    TCopyProgress progress;
    progress.SetFilename = [&](const QString& name) { announced << name; };
    progress.Advance = [&](qint64 kb) { kilobytes += kb; };
    ASSERT_TRUE(CopyFolderTreeWithProgress(Tree, Base + "/copy", &progress, false));
    EXPECT_FALSE(QFile::exists(Base + "/copy/Mail/Inbox.~mbx"));
    EXPECT_TRUE(QFile::exists(Base + "/copy/Mail/Deep/er/z.bin"));
    EXPECT_FALSE(QFile::exists(Base + "/copy/link-out")) << "links are not followed";
    EXPECT_FALSE(announced.contains(QStringLiteral("keep.txt")));
    // The files copied hold 5 + 16 + 5000 = 5021 bytes, and the steps reported for them must add
    // up to 5.
    EXPECT_EQ(kilobytes, 5);

    int files = 0;
    // The first query answers no and every later one yes, so the copy begins and is then stopped.
    // A cancel is not reported as a failure: the call still returns true.
    progress.Canceled = [&] { return ++files > 1; };
    EXPECT_TRUE(CopyFolderTreeWithProgress(Tree, Base + "/partial", &progress, false));
    EXPECT_LT(QDir(Base + "/partial").entryList(QDir::Files).size() + QDir(Base + "/partial/Mail").entryList(QDir::Files).size(), 3);
}

TEST_F(FolderTreeTest, OnlyNewerKeepsNewerTargets)
{
    ASSERT_TRUE(CopyFolderTree(Tree, Base + "/copy", nullptr, false));
    WriteFile(Base + "/copy/a.txt", "edited in the copy");
    QFile target(Base + "/copy/a.txt");
    ASSERT_TRUE(target.open(QIODevice::ReadWrite));
    // A whole day ahead makes the target clearly newer than its source, however coarse the file
    // system's time stamps are.
    target.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime);
    target.close();
    ASSERT_TRUE(CopyFolderTree(Tree, Base + "/copy", nullptr, true));
    QFile check(Base + "/copy/a.txt");
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("edited in the copy"));
}

TEST_F(FolderTreeTest, EmptyLeavesLinkTargetsAlone)
{
    ASSERT_TRUE(EmptyFolderTree(Tree, {Base}));
    EXPECT_TRUE(QDir(Tree).exists()) << "the folder itself stays";
    // The System flag also lists broken links, which would otherwise stay unnoticed in a folder
    // that looks empty.
    EXPECT_TRUE(QDir(Tree).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
    EXPECT_TRUE(QFile::exists(Base + "/outside/keep.txt"));
}

TEST_F(FolderTreeTest, RefusesDangerousTargets)
{
    struct Case { QString folder; QStringList roots; const char* why; };
    // The first two folders are their own allowed root, so the root list alone would let them pass
    // and a separate rule has to refuse them. The last two start with the root's path as text but
    // lead out of it, so comparing the beginning of the path is not enough.
    const Case cases[] = {
        {QStringLiteral("/"), {QStringLiteral("/")}, "the file-system root"},
        {QDir::homePath(), {QDir::homePath()}, "the home folder"},
        {Base + "/outside", {Tree}, "outside the allowed root"},
        {Tree + "/link-out", {Tree}, "a link leading out of the root"},
        {Tree + "/../outside", {Tree}, "dot-dot out of the root"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(DeleteFolderTree(c.folder, c.roots)) << c.why;
        EXPECT_FALSE(EmptyFolderTree(c.folder, c.roots)) << c.why;
    }
    EXPECT_TRUE(QFile::exists(Base + "/outside/keep.txt"));
    EXPECT_FALSE(CopyFolderTree(Tree, Tree + "/Mail/inner", nullptr, false)) << "copy into itself";
    // The refusal must come before the target folder is created, or the source would be changed by
    // a copy that never ran.
    EXPECT_FALSE(QDir(Tree + "/Mail/inner").exists());
}
