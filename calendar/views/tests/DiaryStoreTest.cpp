// "Diary.dat" and the entries' text files: names that never collide and
// names from the index that are never followed out of the diary folder.
#include "calendar/views/CtwDiaries.h"
#include "calendar/views/tests/PimFixture.h"

namespace {

// The index path is set before each test body, but nothing is loaded. A test that needs old
// entries writes the legacy files and calls LoadDiaries itself.
class DiaryStore : public PimFixture {
protected:
    DiaryStore() { Pim.Diaries.SetFileName(DiaryFile()); }
};

TEST_F(DiaryStore, OldIndexLoadsAndAnAsciiIndexSavesBackByteForByte)
{
    WriteLegacyFiles("ascii");
    // Saving writes to the same path, so the original bytes have to be read before it.
    const QByteArray before = Read(DiaryFile());
    ASSERT_TRUE(Pim.Diaries.LoadDiaries(nullptr));
    ASSERT_EQ(Pim.Diaries.Items.size(), 3u);
    const TtwDiary& first = *Pim.Diaries.Items[0];
    EXPECT_EQ(first.Title, QStringLiteral("First entry"));
    EXPECT_EQ(first.Summary, QStringLiteral("Summary\r\nline"));
    EXPECT_EQ(first.Width, 520);
    EXPECT_EQ(first.FileName, QStringLiteral("diary.rtf"));
    // Comparing addresses shows that the lookup ignores case and returns the stored entry itself,
    // not a copy.
    EXPECT_EQ(Pim.Diaries.FindByFileName(QStringLiteral("DIARY.RTF")), &first);
    ASSERT_TRUE(Pim.Diaries.SaveDiaries(false, nullptr));
    EXPECT_EQ(Read(DiaryFile()), before);
}

// The first two entries only reserve a name and write no text, so the second has to avoid a name
// held by another entry and not yet by a file.
TEST_F(DiaryStore, NewEntriesGetNamesFreeOfFilesAndOfEachOther)
{
    TtwDiary* first = Pim.Diaries.Add();
    TtwDiary* second = Pim.Diaries.Add();
    TtwDiary* third = Pim.Diaries.Add();
    first->EnsureFileName();
    second->EnsureFileName();
    // SaveText picks a name by itself when the entry has none.
    ASSERT_TRUE(third->SaveText("{\\rtf1 x}"));
    EXPECT_EQ(first->FileName, QStringLiteral("diary.rtf"));
    // The short month name depends on the default locale, so the expected name is built here and
    // not spelled out.
    const QString stem = QStringLiteral("diary-") + QLocale().monthName(3, QLocale::ShortFormat) + QStringLiteral("18");
    EXPECT_EQ(second->FileName, stem + QStringLiteral("-1.rtf"));
    EXPECT_EQ(third->FileName, stem + QStringLiteral("-2.rtf"));
    EXPECT_EQ(Read(Data() + QStringLiteral("Diary/") + third->FileName), QByteArray("{\\rtf1 x}"));
}

TEST_F(DiaryStore, NamesThatLeaveTheFolderAreNeverFollowed)
{
    WriteLegacyFiles("ascii");
    ASSERT_TRUE(Pim.Diaries.LoadDiaries(nullptr));
    TtwDiary& escaping = *Pim.Diaries.Items[1];
    TtwDiary& absolute = *Pim.Diaries.Items[2];
    const QByteArray passwd = Read(QStringLiteral("/etc/passwd"));
    // The temporary QFile creates an empty file and closes it at the end of the statement. It
    // gives the delete below something to hit, and as it is empty, "kept" cannot have come from
    // it.
    ASSERT_TRUE(QFile(Dir.path() + QStringLiteral("/x.rtf")).open(QIODevice::WriteOnly));
    EXPECT_EQ(escaping.LoadText(), QByteArray("kept"));
    EXPECT_EQ(absolute.LoadText(), QByteArray("kept too"));
    absolute.DeleteTextFile();
    escaping.DeleteTextFile();
    EXPECT_TRUE(QFileInfo::exists(Dir.path() + QStringLiteral("/x.rtf")));
    // Saving does not fail on such a name: the entry gets a new one without a slash, and the text
    // lands in the diary folder.
    ASSERT_TRUE(absolute.SaveText("new text"));
    EXPECT_EQ(Read(QStringLiteral("/etc/passwd")), passwd);
    EXPECT_FALSE(absolute.FileName.contains(u'/'));
    EXPECT_EQ(Read(Data() + QStringLiteral("Diary/") + absolute.FileName), QByteArray("new text"));
}

TEST_F(DiaryStore, DeletingAnEntryRemovesOnlyItsOwnFile)
{
    TtwDiary* kept = Pim.Diaries.Add();
    ASSERT_TRUE(kept->SaveText("mine"));
    // This entry never got a file name or a text. Deleting it first shows that an entry without a
    // file leaves its neighbour's file alone.
    TtwDiary* never = Pim.Diaries.Add();
    Pim.DeleteDiary(never);
    EXPECT_TRUE(QFileInfo::exists(Data() + QStringLiteral("Diary/diary.rtf")));
    Pim.DeleteDiary(kept);
    EXPECT_FALSE(QFileInfo::exists(Data() + QStringLiteral("Diary/diary.rtf")));
    EXPECT_TRUE(Pim.Diaries.Items.empty());
}

TEST_F(DiaryStore, AMissingTextFileGivesTheSummary)
{
    TtwDiary* entry = Pim.Diaries.Add();
    // The name is set but no such file was written, so LoadText has to fall back to the summary.
    entry->FileName = QStringLiteral("gone.rtf");
    entry->Summary = QStringLiteral("Only the summary");
    EXPECT_EQ(entry->LoadText(), QByteArray("Only the summary"));
}

} // namespace
