// The address history and the auto-text shortcuts with their files.
#include "compose/CTextLists.h"
#include "foundation/CScramble.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "compose/tests/ComposeTestFiles.h"
#include "foundation/tests/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

// Loading also fixes where later saves go, since SaveEmailHistory takes no path. SetUp therefore
// loads from a base name that has no files yet.
class History : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        // The callback hands over a fresh copy of Settings each time it is asked, so a test can
        // change a setting after SetUp and the lists will see it.
        Lists.Settings = [this] { return Settings; };
        Lists.LoadEmailHistory(Base());
    }
    // The base name has no extension; the lists add ".txt" for the plain form and ".enc" for the
    // scrambled one.
    QString Base() const { return Temp.filePath(QStringLiteral("history")); }
    QString Txt() const { return Base() + QStringLiteral(".txt"); }
    QString Enc() const { return Base() + QStringLiteral(".enc"); }
    void Add(int count)
    {
        for (int i = 1; i <= count; ++i)
            Lists.AddToEmailHistory(QStringLiteral("N%1").arg(i), QStringLiteral("n%1@x.org").arg(i));
    }
    QStringList Matching(const QString& typed) const
    {
        QStringList result;
        Lists.ListMatchingHistory(typed, result);
        return result;
    }

    QTemporaryDir Temp;
    THistorySettings Settings;
    TTextLists Lists;
};

} // namespace

TEST_F(History, SaveKeepsTheNewestEntries)
{
    // The newest entries stand at the end, so of five the file keeps the last three. The limit
    // applies to the file alone.
    Settings.EmailHistoryMax = 3;
    Add(5);
    QString error;
    ASSERT_TRUE(Lists.SaveEmailHistory(&error)) << error.toStdString();
    EXPECT_EQ(ReadFile(Txt()), "N3 <n3@x.org>\r\nN4 <n4@x.org>\r\nN5 <n5@x.org>\r\n");
    EXPECT_EQ(Lists.EmailHistoryList().size(), 5) << "the list in memory stays whole";
}

TEST_F(History, SwitchingTheScrambledFormLeavesOneFile)
{
    Add(2);
    // Three rounds cover the change in both directions. The other form must be deleted each time:
    // a scrambled file left behind would win over a newer plain one at the next load.
    for (const bool scrambled : {true, false, true}) {
        Settings.EmailHistoryEnc = scrambled;
        ASSERT_TRUE(Lists.SaveEmailHistory(nullptr));
        EXPECT_EQ(QFile::exists(Enc()), scrambled);
        EXPECT_EQ(QFile::exists(Txt()), !scrambled);
        // This object gets no Settings, so the load must tell the form from the files themselves.
        TTextLists reloaded;
        reloaded.LoadEmailHistory(Base());
        EXPECT_EQ(reloaded.EmailHistoryList(), Lists.EmailHistoryList());
    }
    // The loop ends with the scrambled form, so this file exists and must not show an address in
    // clear.
    EXPECT_FALSE(ReadFile(Enc()).contains("n1@x.org"));
}

TEST_F(History, ScrambledFileWinsOverPlain)
{
    WriteFile(Txt(), "Plain <p@x.org>\r\n");
    WriteFile(Enc(), ScrambleToBase64(QStringLiteral("Secret <s@x.org>\r\n")).toLatin1());
    Lists.LoadEmailHistory(Base());
    EXPECT_EQ(Lists.EmailHistoryList(), QStringList{QStringLiteral("Secret <s@x.org>")});
}

TEST_F(History, MissingFilesLeaveTheListAlone)
{
    Add(1);
    Lists.LoadEmailHistory(Temp.filePath(QStringLiteral("none")));
    EXPECT_EQ(Lists.EmailHistoryList().size(), 1);
}

TEST_F(History, AddReplacesTheSameAddressInAnyCase)
{
    // Adding N1's address again removes the old entry and puts the new one at the end, which makes
    // it the newest. Name and address take the new spelling.
    Add(2);
    Lists.AddToEmailHistory(QStringLiteral("First Again"), QStringLiteral("N1@X.org"));
    EXPECT_EQ(Lists.EmailHistoryList(),
              (QStringList{QStringLiteral("N2 <n2@x.org>"), QStringLiteral("First Again <N1@X.org>")}));
    Settings.HistoryLookup = false;
    Lists.AddToEmailHistory(QStringLiteral("Nobody"), QStringLiteral("nobody@x.org"));
    EXPECT_EQ(Lists.EmailHistoryList().size(), 2) << "without HistoryLookup nothing enters";
}

TEST_F(History, MatchingByNameOrAddressNewestFirstOnce)
{
    // " Z" is trimmed and compared with the start of the name and of the address, in any case.
    // From the end: ZED JONES matches by name, Other does not match, Bo matches by zb, zoe by the
    // bare address, and Zed Jones is dropped as a repeat of the first hit.
    WriteFile(Txt(), "Zed Jones <j@x.org>\r\nzoe@x.org\r\nBo <zb@x.org>\r\nOther <o@x.org>\r\nZED JONES <J@X.ORG>\r\n");
    Lists.LoadEmailHistory(Base());
    EXPECT_EQ(Matching(QStringLiteral(" Z")),
              (QStringList{QStringLiteral("ZED JONES <J@X.ORG>"), QStringLiteral("Bo <zb@x.org>"),
                           QStringLiteral("zoe@x.org")}))
        << "a name match, an address match, a line without brackets, a duplicate in other case";
    EXPECT_TRUE(Matching(QStringLiteral("  ")).isEmpty()) << "a blank text lists nothing";
}

TEST_F(History, SaveIntoAVanishedFolderFails)
{
    QTemporaryDir gone;
    TTextLists lists;
    // The folder "sub" does not exist and saving does not make it, so the write fails and must say
    // so.
    lists.LoadEmailHistory(gone.filePath(QStringLiteral("sub/history")));
    lists.AddToEmailHistory(QStringLiteral("A"), QStringLiteral("a@x.org"));
    QString error;
    EXPECT_FALSE(lists.SaveEmailHistory(&error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(History, ClearEmptiesAndTheNextSaveWritesIt)
{
    Add(2);
    ASSERT_TRUE(Lists.SaveEmailHistory(nullptr));
    Lists.ClearEmailHistory();
    EXPECT_TRUE(Matching(QStringLiteral("n")).isEmpty());
    // An empty list must still be written. Skipping the save would leave the old addresses on
    // disk, and the next load would bring them back.
    ASSERT_TRUE(Lists.SaveEmailHistory(nullptr));
    EXPECT_EQ(ReadFile(Txt()), QByteArray());
}

TEST(Shortcuts, NamesInFileOrderWithPreviews)
{
    QTemporaryDir temp;
    const QString file = temp.filePath(QStringLiteral("shortcuts.ini"));
    // Three pieces of 50 joined by blanks make 152 characters. The preview keeps 97 of them, which
    // is 50 + 1 + 46, and adds three dots to reach exactly 100.
    const QByteArray line(50, 'x');
    WriteFile(file, "[Shortcuts]\r\nzz=" + line + "," + line + "," + line
                        + "\r\nsig =text\r\naa=\"\"Best regards,\",\"Ann\"\"\r\n[Other]\r\nno=1\r\n");
    TTextLists lists;
    lists.LoadShortcuts(file);
    // "zz" comes first, which a sorted list would not give, and the key from the other section is
    // absent.
    EXPECT_EQ(lists.ShortcutNames(),
              (QStringList{QStringLiteral("zz"), QStringLiteral("sig"), QStringLiteral("aa")}));
    const QStringList previews = lists.ShortcutPreviews();
    ASSERT_EQ(previews.size(), 3);
    EXPECT_EQ(previews[0], QString::fromLatin1(line + ' ' + line.left(46)) + QStringLiteral("..."));
    EXPECT_EQ(previews[0].size(), 100);
    EXPECT_EQ(previews[1], QStringLiteral("text")) << "a key with a trailing blank";
    // Quotes guard a comma that belongs to the text: the one after "regards" stays, while the one
    // between the quoted pieces separates them and becomes a blank.
    EXPECT_EQ(previews[2], QStringLiteral("Best regards, Ann"));
    // Unlike the address history, the shortcuts are emptied when their file is missing.
    lists.LoadShortcuts(temp.filePath(QStringLiteral("missing.ini")));
    EXPECT_TRUE(lists.ShortcutNames().isEmpty());
}
