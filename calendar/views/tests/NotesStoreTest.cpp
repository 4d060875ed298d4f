// "Notes.dat" as the old program wrote it, and the saves that must never lose it.
#include "calendar/views/CPimLines.h"
#include "calendar/views/CtwNotes.h"
#include "calendar/views/tests/PimFixture.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

namespace {

// Checks the line format of the notes file and the store that loads and saves it. The first tests
// take the escaping and date conversion alone; the rest work on files in a fixture's data folder,
// comparing bytes or hashes around a load, change and save. Several make a save fail on purpose,
// and there the store has to report an error and leave what was on disk untouched.
struct UnescapeCase {
    const char* escaped;
    const char* text;
    const char* why;
};
const UnescapeCase kUnescape[] = {
    {"a=0D=0Ab", "a\r\nb", "line break"},
    {"1=3D1", "1=1", "the escape sign itself"},
    {"Cr=C3=A8me", "Crème", "UTF-8 bytes"},
    {"Cr=E8me", "Crème", "Windows-1252 byte of an old file"},
    {"abc=4", "abc=4", "one character after the sign: kept as written"},
    {"abc=", "abc=", "sign at the end: kept"},
    {"a=ZZb", "a b", "not hexadecimal: a blank"},
};

TEST(PimLines, UnescapeNeverReadsPastTheEnd)
{
    // Cases that end within an escape, "abc=4" and "abc=", show that both digits must be present
    // before they are decoded. With two characters that are no digits, all three give way to one
    // blank.
    for (const auto& c : kUnescape)
        EXPECT_EQ(PimLines::UnescapeText(QLatin1String(c.escaped)), QString::fromUtf8(c.text)) << c.why;
}

TEST(PimLines, EscapedTextHoldsNoLineBreakAndComesBack)
{
    const QString text = QString::fromUtf8("one\r\ntwo = \"three\", é д");
    const QString escaped = PimLines::EscapeText(text);
    // A note is one line of the file, so a raw line break left in a field would split it in two.
    EXPECT_FALSE(escaped.contains(u'\r') || escaped.contains(u'\n'));
    EXPECT_TRUE(escaped.startsWith(QLatin1String("one=0D=0Atwo =3D")));
    EXPECT_EQ(PimLines::UnescapeText(escaped), text);
}

TEST(PimLines, DatesKeepTheirStoredInteger)
{
    // The integer is the date times 100000, so 4536012345 stands for 45360.12345 and -150000 for
    // -1.5. Going through a double must not shift the last digit.
    for (const char* item : {"4536012345", "4536112399", "0", "-150000"})
        EXPECT_EQ(PimLines::DateItem(PimLines::ItemDate(QLatin1String(item))), QLatin1String(item));
    EXPECT_EQ(PimLines::ItemDate(QStringLiteral("soon")), 0);
}

using NotesStore = PimFixture;

TEST_F(NotesStore, OldFileLoads)
{
    WriteLegacyFiles("legacy");
    ASSERT_TRUE(Pim.Notes.LoadNotes(nullptr));
    ASSERT_EQ(Pim.Notes.Items.size(), 3u);
    const TtwNote& quoted = *Pim.Notes.Items[1];
    EXPECT_EQ(quoted.Title, QStringLiteral("A, \"quoted\" title"));
    EXPECT_EQ(quoted.Text, QStringLiteral("Milk\r\n1=1"));
    // Stored as 4536012345 in the file's integer form.
    EXPECT_DOUBLE_EQ(quoted.Created, 45360.12345);
    EXPECT_EQ(quoted.Left, 100);
    EXPECT_EQ(quoted.Height, 240);
    EXPECT_TRUE(quoted.Open);
    EXPECT_FALSE(quoted.Changed);
    EXPECT_EQ(quoted.Color, 13433336);
    EXPECT_EQ(quoted.SyncID, QStringLiteral("S-1"));
    EXPECT_EQ(quoted.ID, QStringLiteral("12345678"));
    const TtwNote& cafe = *Pim.Notes.Items[2];
    EXPECT_EQ(cafe.Title, QString::fromUtf8("Café list"));
    EXPECT_EQ(cafe.Text, QString::fromUtf8("Crème"));
    // The lookup returns the stored note itself, not a copy, so the pointers are equal.
    EXPECT_EQ(Pim.Notes.FindByID(QStringLiteral("87654321")), Pim.Notes.Items[0].get());
}

TEST_F(NotesStore, AsciiFileSavesBackByteForByte)
{
    WriteLegacyFiles("ascii");
    const QByteArray before = Read(NotesFile());
    ASSERT_TRUE(Pim.Notes.LoadNotes(nullptr));
    QString error;
    ASSERT_TRUE(Pim.Notes.SaveNotes(false, &error)) << error.toStdString();
    EXPECT_EQ(Read(NotesFile()), before);
}

TEST_F(NotesStore, AnyTextSurvivesACycle)
{
    TtwNote* note = Pim.Notes.Add();
    note->Title = QString::fromUtf8("Title, with \"quotes\" and д");
    note->Text = QString::fromUtf8("a\r\nb = c, \"d\"\r\né д 中");
    note->SyncText = QStringLiteral("x y");
    // The empty last field matters: dropping trailing blanks on load or save would shorten the
    // list.
    note->Extra = {QStringLiteral("later field"), QString()};
    ASSERT_TRUE(Pim.Notes.SaveNotes(false, nullptr));
    EXPECT_EQ(Read(NotesFile()).count("\r\n"), 1) << "one line per note";
    // A second store reads the file afresh, so the comparison is with what reached the disk.
    TtwNotes again(NotesFile());
    ASSERT_TRUE(again.LoadNotes(nullptr));
    ASSERT_EQ(again.Items.size(), 1u);
    EXPECT_EQ(again.Items[0]->Title, note->Title);
    EXPECT_EQ(again.Items[0]->Text, note->Text);
    EXPECT_EQ(again.Items[0]->SyncText, note->SyncText);
    EXPECT_EQ(again.Items[0]->ID, note->ID);
    EXPECT_EQ(again.Items[0]->Extra, note->Extra) << "fields after the fourteenth are kept";
}

TEST_F(NotesStore, EmptyAndShortLinesBecomeOpenNotes)
{
    QFile file(NotesFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The leading line break is an empty line and gives a note of its own; the final one only ends
    // the second line and adds no third.
    file.write("\r\n4536000000,4536000000,Three\r\n");
    file.close();
    ASSERT_TRUE(Pim.Notes.LoadNotes(nullptr));
    ASSERT_EQ(Pim.Notes.Items.size(), 2u);
    const TtwNote& empty = *Pim.Notes.Items[0];
    EXPECT_TRUE(empty.Open);
    // Unlike a complete line, this one leaves its note marked as changed; it also receives an ID
    // of 8 characters that the file did not hold.
    EXPECT_TRUE(empty.Changed);
    EXPECT_EQ(empty.Left, -1);
    EXPECT_EQ(empty.Color, -1);
    EXPECT_EQ(empty.ID.size(), 8);
    EXPECT_EQ(Pim.Notes.Items[1]->Title, QStringLiteral("Three"));
    EXPECT_TRUE(Pim.Notes.Items[1]->Text.isEmpty());
}

TEST_F(NotesStore, DuplicateIDsFromAFileStayAndNewOnesAreFree)
{
    TtwNote* first = Pim.Notes.Add();
    TtwNote* second = Pim.Notes.Add();
    // Forces a clash, for which the lookup answers with the earlier note.
    second->ID = first->ID;
    EXPECT_EQ(Pim.Notes.FindByID(first->ID), first);
    for (int i = 0; i < 50; ++i) {
        TtwNote* added = Pim.Notes.AddUnique();
        // An ID already taken would return the earlier note here instead of the added one.
        EXPECT_EQ(Pim.Notes.FindByID(added->ID), added);
    }
}

TEST_F(NotesStore, SaveKeepsABackupAndABlockedSaveKeepsTheFile)
{
    WriteLegacyFiles("ascii");
    const QByteArray sha = Sha(NotesFile());
    ASSERT_TRUE(Pim.Notes.LoadNotes(nullptr));
    Pim.Notes.Items[0]->Title = QStringLiteral("Changed");
    ASSERT_TRUE(Pim.Notes.SaveNotes(true, nullptr));
    // The backup holds the bytes from before this save, hence the hash taken at the start.
    EXPECT_EQ(Sha(Data() + QStringLiteral("Notes/Notes.~dat")), sha);

    const QByteArray saved = Sha(NotesFile());
    ASSERT_TRUE(QFile::remove(Data() + QStringLiteral("Notes/Notes.~dat")));
    // A folder in the backup's place cannot be replaced by a file, so the save must stop before it
    // touches the notes.
    ASSERT_TRUE(QDir().mkpath(Data() + QStringLiteral("Notes/Notes.~dat")));
    Pim.Notes.Items[0]->Title = QStringLiteral("Again");
    QString error;
    EXPECT_FALSE(Pim.Notes.SaveNotes(true, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Sha(NotesFile()), saved);
}

TEST_F(NotesStore, AFullDiskKeepsTheOldFile)
{
    WriteLegacyFiles("ascii");
    const QByteArray sha = Sha(NotesFile());
    ASSERT_TRUE(Pim.Notes.LoadNotes(nullptr));
    Pim.Notes.Items[0]->Text = QString(20000, u'x');
    // The size limit cannot be raised again by an ordinary process, so it is set in a child and
    // the test process stays unaffected.
    const pid_t child = fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write beyond 4096 bytes returns an error instead of ending the
        // process. The 20000 characters are sure to cross that limit.
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        QString error;
        // Exits with 0 only if the save failed and gave a reason. _exit skips the cleanup and the
        // remaining tests inherited from the parent.
        _exit(Pim.Notes.SaveNotes(false, &error) || error.isEmpty() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save reported its failure";
    EXPECT_EQ(Sha(NotesFile()), sha);
}

TEST_F(NotesStore, UnreadableFileIsReportedAndNeverWrittenOver)
{
    // A folder under the file's name fails to read even for root, which permission bits would not
    // ensure.
    ASSERT_TRUE(QDir().mkpath(NotesFile()));
    QString error;
    EXPECT_FALSE(Pim.Notes.LoadNotes(&error));
    EXPECT_FALSE(error.isEmpty());
    Pim.Notes.Add()->Title = QStringLiteral("new");
    EXPECT_FALSE(Pim.Notes.SaveNotes(false, &error));
    EXPECT_TRUE(QFileInfo(NotesFile()).isDir());
}

TEST_F(NotesStore, DeletionsWithASyncIDAreLogged)
{
    TtwNote* plain = Pim.Notes.Add();
    Pim.DeleteNote(plain);
    EXPECT_FALSE(QFileInfo::exists(Data() + QStringLiteral("Notes/NotesDel.dat")));
    for (const char* id : {"A1", "B2"}) {
        TtwNote* synced = Pim.Notes.Add();
        synced->SyncID = QLatin1String(id);
        Pim.DeleteNote(synced);
    }
    // One line per deleted note, appended in the order of deletion.
    EXPECT_EQ(Read(Data() + QStringLiteral("Notes/NotesDel.dat")), QByteArray("A1\r\nB2\r\n"));
    EXPECT_TRUE(Pim.Notes.Items.empty());
}

} // namespace
