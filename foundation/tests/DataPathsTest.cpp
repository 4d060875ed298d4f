/*
 * Checks how stored path texts, often written with backslashes, become real paths below one data
 * root. The fixture hands a temporary folder to SetDataRoot before each test body, and the
 * resolving calls read that shared root, so relative names land inside the temporary folder. The
 * tests then cover matching against the case found on disk, creating folders with a fallback, and
 * cutting a slash-separated text into elements, which needs no root.
 */
#include "foundation/CDataPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace DataPaths;

class DataPathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        Root = Temp.path() + QStringLiteral("/Data/");
        QDir().mkpath(Root);
        SetDataRoot(Root);
    }
    QTemporaryDir Temp;
    QString Root;
};

TEST_F(DataPathsTest, ResolvesStoredPaths)
{
    struct Case { const char* stored; QString want; const char* why; };
    const Case cases[] = {
        {"", Root, "empty path is the data root"},
        {"Mail", Root + "Mail/", "relative folder"},
        {"Mail\\Sub\\", Root + "Mail/Sub/", "backslash separators"},
        {".\\Mail", Root + "Mail/", "leading .\\ skipped"},
        {"..\\Backup\\", Root + "Backup/", "never above the data root"},
        {"Mail\\..\\..\\..\\x", Root + "x/", "repeated .. stays at the root"},
        {"/srv/mail", "/srv/mail/", "absolute path kept"},
        {"D:\\Mail", "", "drive-letter path names nothing here"},
        {"\\\\server\\share", "", "network path names nothing here"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveDataPath(QString::fromLatin1(c.stored)), c.want) << c.why;

    EXPECT_EQ(ResolveDataFile(QStringLiteral("Attach\\a.txt")), Root + "Attach/a.txt");
    EXPECT_EQ(ResolveDataFile(QStringLiteral("/tmp/x.txt")), QStringLiteral("/tmp/x.txt"));
}

TEST_F(DataPathsTest, MatchesExistingCaseOnce)
{
    QDir().mkpath(Root + "Mail/Inbox");
    QFile(Root + "Mail/Inbox/Index.IDB").open(QIODevice::WriteOnly);
    // The result carries the names found on disk, for the folders as well as for the file,
    // although the stored text differs in case in each part.
    EXPECT_EQ(ResolveDataFile(QStringLiteral("mail\\INBOX\\index.idb")), Root + "Mail/Inbox/Index.IDB");

    // Two names that differ only in case: no guess, the stored name stands.
    QDir().mkpath(Root + "Twin");
    QDir().mkpath(Root + "TWIN");
    EXPECT_EQ(ResolveDataPath(QStringLiteral("twin")), Root + "twin/");
    EXPECT_EQ(ResolveDataPath(QStringLiteral("TWIN")), Root + "TWIN/") << "exact name wins";
}

TEST_F(DataPathsTest, CreatesAndFallsBack)
{
    EXPECT_TRUE(ForceDataDirectories(Root + "a/b/c"));
    EXPECT_TRUE(QFileInfo(Root + "a/b/c").isDir());
    EXPECT_TRUE(ForceDataDirectories(Root + "a/b/c")) << "nothing to create";

    // The folder a/b was created above, so the setting wins. The next call names a folder that
    // does not exist, so the fallback is returned and also created on disk.
    EXPECT_EQ(ResolveFolderSetting(QStringLiteral("a\\b"), Root + "fallback"), Root + "a/b/");
    EXPECT_EQ(ResolveFolderSetting(QStringLiteral("missing"), Root + "fallback"), Root + "fallback/");
    EXPECT_TRUE(QFileInfo(Root + "fallback").isDir());

    // CleanPath edits the string in place. It drops the wildcard, quote, angle and pipe characters
    // but keeps both separators and the colon, since those have a meaning in a path.
    QString path = QStringLiteral("a*b?c\"d<e>f|g\\h:i/j");
    CleanPath(path);
    EXPECT_EQ(path, QStringLiteral("abcdefg\\h:i/j"));
}

TEST(DataPaths, PathElements)
{
    // Elements count from 1. A slash inside quotes does not split, a lone quote is kept as plain
    // text, and a doubled slash yields an empty element that still counts, so c in a//c is number
    // 3.
    struct Case { const char* text; int n; const char* want; bool quoted; };
    const Case cases[] = {
        {"open/mailbox/Inbox", 2, "mailbox", false},
        {"open/mailbox/Inbox", 3, "Inbox", false},
        {"open/mailbox/Inbox", 4, "", false},
        {"msg/\"a/b c\"/x", 2, "a/b c", true},
        {"msg/'it/s'", 2, "it/s", true},
        {"cmd/\"", 2, "\"", false},
        {"a//c", 2, "", false},
        {"a//c", 3, "c", false},
    };
    for (const auto& c : cases) {
        QString result;
        // Starts as true so that the unquoted cases prove the call writes the flag and does not
        // just leave it.
        bool quoted = true;
        GetPathElement(QString::fromUtf8(c.text), c.n, result, quoted);
        EXPECT_EQ(result, QString::fromUtf8(c.want)) << c.text << " #" << c.n;
        EXPECT_EQ(quoted, c.quoted) << c.text << " #" << c.n;
    }
}
