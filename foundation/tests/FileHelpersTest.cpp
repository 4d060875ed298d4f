/*
 * Checks the helpers that make file names fit for disk, find free names, rename to backups,
 * measure and list folders, and read or write small files. The name tests work on strings alone
 * and compare tables of input and expected output. The tests on the fixture build real files in a
 * temporary folder and look at the disk afterwards. Several steps build on files left by earlier
 * lines of the same test, so the order inside a test matters.
 */
#include "foundation/FProcs.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include "foundation/tests/TestPrinters.h"

#include "foundation/tests/support/TestFileBytes.h"

#include <gtest/gtest.h>

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// A failed ASSERT leaves this helper but not the test that called it, so the test runs on and its
// later checks fail as well. The file is closed when the function returns, so the bytes are on
// disk for the next call.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(data);
}


// gtest builds a new fixture for each test, so no test sees another's files, and the folder goes
// away with the Temp member.
class FileHelpersTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Temp.isValid()); }
    QString Path(const QString& name) const { return Temp.filePath(name); }
    QTemporaryDir Temp;
};

} // namespace

TEST(FileNames, CleanFileName)
{
    struct Case {
        QString input;
        QString expected;
        const char* why;
    };
    // Some literals are split after a hex escape because \x takes in every hex digit that follows:
    // \x01b would be one character, not a control character and a letter.
    const Case cases[] = {
        {U("a/b\\c:d*e?f\"g<h>i|j"), U("abcdefghij"), "path and Windows-forbidden characters"},
        {U("a\x01" "b\x7f" "c\nd\te"), U("abcde"), "control characters"},
        {U(".."), U("_"), "parent folder"},
        {U("."), U("_"), "current folder"},
        {QString(), U("_"), "empty"},
        {U("***"), U("_"), "nothing left"},
        {U("-rf"), U("_-rf"), "would read as an option"},
        {U("../../etc/passwd"), U("....etcpasswd"), "traversal flattened into one name"},
        {U("Report é.txt"), U("Report é.txt"), "ordinary name unchanged"},
        {U("report.pdf\u202Egpj.sh"), U("report.pdfgpj.sh"), "right-to-left override: the name shown is the name on disk"},
        {U("a\u2066b\u2069c\u200Ed\u200Fe\u061Cf.txt"), U("abcdef.txt"), "isolates, marks and the Arabic letter mark"},
        {U("in\u200Bvis\u2060ible\uFEFF.txt"), U("invisible.txt"), "zero width space, word joiner, byte order mark"},
        {U("\u202E"), U("_"), "nothing but a format character"},
        {U("tag") + QString::fromUcs4(U"\U000E0041", 1) + U(".txt"), U("tag.txt"), "format character outside the BMP"},
        {QString::fromUcs4(U"\U0001F600", 1) + U(".png"), QString::fromUcs4(U"\U0001F600", 1) + U(".png"),
         "a picture character is no format character"},
    };
    for (const Case& c : cases) {
        QString name = c.input;
        CleanFileName(name);
        EXPECT_EQ(name, c.expected) << c.why;
        EXPECT_EQ(CleanedFileName(c.input), c.expected) << c.why;
        // Whatever the cleaning returns must pass the validity check, so a change to the rules of
        // one has to be matched in the other.
        EXPECT_TRUE(IsValidFileName(name)) << c.why;
    }
}

TEST(FileNames, LongNamesAreCutInTheMiddle)
{
    QString name;
    for (int i = 0; i < 300; ++i)
        name += QChar(u'a' + i % 26);
    // The 300 letters come out as 250: the first 127 and the last 123. Cutting the middle keeps
    // the end, where an extension would stand.
    const QString cleaned = CleanedFileName(name);
    ASSERT_EQ(cleaned.size(), 250);
    EXPECT_EQ(cleaned.left(127), name.left(127));
    EXPECT_EQ(cleaned.right(123), name.right(123));

    // The limit also counts UTF-8 bytes. Each of these letters takes two, so 127 of them make 254
    // bytes and one more would make 256, past 255.
    const QString accents = CleanedFileName(QString(200, QChar(0xE9)));
    EXPECT_LE(accents.toUtf8().size(), 255);
    EXPECT_EQ(accents, QString(127, QChar(0xE9)));

    // Three-byte characters in a name too short to cut at 128.
    const QString euros = CleanedFileName(QString(100, QChar(0x20AC)) + U(".txt"));
    // The input has only 104 characters but 100 * 3 + 4 = 304 bytes, so a check of the character
    // count alone would let it through.
    EXPECT_LE(euros.toUtf8().size(), 255);
    EXPECT_TRUE(euros.endsWith(U(".txt")));

    // Characters outside the BMP are never split into half pairs.
    QString emoji;
    for (int i = 0; i < 100; ++i)
        emoji += QString::fromUcs4(U"\U0001F600", 1);
    const QString cut = CleanedFileName(emoji);
    EXPECT_LE(cut.toUtf8().size(), 255);
    // A lone surrogate cannot be written as UTF-8 and would come back as a replacement character,
    // so an equal round trip proves that no pair was split.
    EXPECT_EQ(QString::fromUtf8(cut.toUtf8()), cut);
}

TEST(FileNames, IsValidFileName)
{
    for (const char* good : {"report.txt", "é.txt", "a b", ".hidden", "x-y"})
        EXPECT_TRUE(IsValidFileName(U(good))) << good;
    for (const char* bad : {"", ".", "..", "-rf", "a\tb", "a:b", "a/b", "a\\b", "a|b", "a?b"})
        EXPECT_FALSE(IsValidFileName(U(bad))) << bad;
}

TEST(FileNames, IncrementTrailingNumber)
{
    // A trailing 09 reads as 9 and becomes 10, while a bare 0 does not count as a number and gets
    // a 1 appended. A run of eleven digits is not counted up either but also gets a 1 at its end.
    // The last case steps past the largest signed 32-bit value without wrapping.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"name", "name1"}, {"name7", "name8"}, {"name09", "name10"}, {"name0", "name01"},
        {"", "1"},         {"n99999999999", "n999999999991"}, {"v2147483647", "v2147483648"},
    };
    for (const auto& c : cases) {
        QString name = U(c.name);
        IncrementTrailingNumber(name);
        EXPECT_EQ(name, U(c.expected)) << c.name;
    }
}

TEST_F(FileHelpersTest, MakeUniqueFileName)
{
    // In a folder that does not exist no name is taken, so the wanted name comes back unchanged.
    EXPECT_EQ(MakeUniqueFileName(U("report.txt"), Path(U("missing")), false), U("report.txt"));
    EXPECT_EQ(MakeUniqueFileName(U("report.txt"), Temp.path(), false), U("report.txt"));
    WriteFile(Path(U("report.txt")), "x");
    WriteFile(Path(U("report1.txt")), "x");
    // Both report.txt and report1.txt exist by now, so the search goes on to 2, and the number
    // stands before the extension.
    EXPECT_EQ(MakeUniqueFileName(U("report.txt"), Temp.path(), false), U("report2.txt"));
    // The name is cleaned before the search, so the separator is gone and the result stays inside
    // the folder.
    EXPECT_EQ(MakeUniqueFileName(U("../report.txt"), Temp.path(), false), U("..report.txt"));

    // A name that differs only in case would collide on another file system.
    WriteFile(Path(U("Notes.TXT")), "x");
    EXPECT_EQ(MakeUniqueFileName(U("notes.txt"), Temp.path(), false), U("notes1.txt"));

    const QDate fifthOfMarch(2026, 3, 5);
    // The month name depends on the locale of the machine, so the expected text is built from the
    // same locale instead of being written out. A dated name carries a number from the start, even
    // when nothing is in its way.
    const QString dated = u"report-" + QLocale().monthName(3, QLocale::ShortFormat) + u"05-";
    EXPECT_EQ(MakeUniqueFileName(U("report.txt"), Temp.path(), true, fifthOfMarch), dated + u"1.txt");
    WriteFile(Path(dated + u"1.txt"), "x");
    EXPECT_EQ(MakeUniqueFileName(U("report.txt"), Temp.path(), true, fifthOfMarch), dated + u"2.txt");
}

TEST_F(FileHelpersTest, RenameToBackup)
{
    EXPECT_FALSE(RenameToBackup(Path(U("missing.mbx"))));

    WriteFile(Path(U("box.mbx")), "new");
    // An older backup is replaced: afterwards the backup holds the new bytes and the original name
    // is free.
    WriteFile(Path(U("box.~mbx")), "old");
    EXPECT_TRUE(RenameToBackup(Path(U("box.mbx"))));
    EXPECT_FALSE(QFile::exists(Path(U("box.mbx"))));
    EXPECT_EQ(ReadFileBytes(Path(U("box.~mbx"))), QByteArray("new"));

    WriteFile(Path(U("notes")), "n");
    EXPECT_TRUE(RenameToBackup(Path(U("notes"))));
    EXPECT_EQ(ReadFileBytes(Path(U("notes.~"))), QByteArray("n"));

    WriteFile(Path(U("long.abcdefghijkl")), "l");
    EXPECT_TRUE(RenameToBackup(Path(U("long.abcdefghijkl"))));
    // The tilde goes before the extension, and the twelve letters are cut to nine.
    EXPECT_TRUE(QFile::exists(Path(U("long.~abcdefghi"))));
}

TEST_F(FileHelpersTest, RenameToBackupReportsAFailedRename)
{
    // A folder in the backup's place cannot be replaced by the file.
    WriteFile(Path(U("box.mbx")), "x");
    // The inner folder keeps the one in the backup's place from being empty, so it cannot simply
    // be replaced.
    QDir().mkpath(Path(U("box.~mbx/inner")));
    EXPECT_FALSE(RenameToBackup(Path(U("box.mbx"))));
    EXPECT_EQ(ReadFileBytes(Path(U("box.mbx"))), QByteArray("x"));
}

TEST_F(FileHelpersTest, SizesSkipDotEntriesAndLinks)
{
    WriteFile(Path(U("a.txt")), QByteArray(10, 'a'));
    WriteFile(Path(U(".hidden")), QByteArray(5, 'h'));
    QDir().mkpath(Path(U("sub")));
    WriteFile(Path(U("sub/b")), QByteArray(7, 'b'));
    QDir().mkpath(Path(U(".git")));
    WriteFile(Path(U(".git/c")), QByteArray(100, 'c'));
    // The second link points back to the top folder. A walk that followed it would go round in a
    // circle.
    QFile::link(Path(U("a.txt")), Path(U("link.txt")));
    QFile::link(Temp.path(), Path(U("sub/loop")));

    // Only a.txt with 10 bytes and sub/b with 7 count. The hidden file, the contents of .git and
    // both links add nothing.
    EXPECT_EQ(GetFolderSize(Temp.path()), 17);
    EXPECT_EQ(GetFileOrFolderSize(Temp.path() + u'/'), 17);
    EXPECT_EQ(GetFileOrFolderSize(Path(U("a.txt"))), 10);
    // A missing path gives -1, which keeps it apart from an empty file. GetFolderSize gives 0 for
    // an empty path instead.
    EXPECT_EQ(GetFileOrFolderSize(Path(U("none"))), -1);
    EXPECT_EQ(GetFileOrFolderSize(QString()), -1);
    EXPECT_EQ(GetFolderSize(QString()), 0);
    EXPECT_EQ(FileSizeText(Path(U("none"))), QString());

    // The default locale belongs to the whole process. It is fixed here so that the thousands
    // separator is known, and put back to the system's below, or later tests would format with
    // this one.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(FormatByteSize(1234567), U("1,234,567 bytes"));
    EXPECT_EQ(FormatByteSize(1), U("1 byte"));
    EXPECT_EQ(FormatByteSize(0), U("0 bytes"));
    EXPECT_EQ(FileSizeText(Path(U("a.txt"))), U("10 bytes"));
    EXPECT_EQ(FormatByteSize(-1), QString());
    QLocale::setDefault(QLocale::system());

    // The call appends to the list, so the entry already there must survive. Unlike the size
    // functions, it does report folders whose names start with a dot.
    QStringList folders {"kept"};
    QDir().mkpath(Path(U(".config")));
    ListSubfolders(Temp.path(), &folders);
    folders.sort();
    EXPECT_EQ(folders, QStringList({".config", ".git", "kept", "sub"}));
    // A missing folder and a null list are both accepted and leave the four entries as they are.
    ListSubfolders(Path(U("none")), &folders);
    ListSubfolders(Temp.path(), nullptr);
    EXPECT_EQ(folders.size(), 4);
}

TEST_F(FileHelpersTest, FileDateHasTwoSecondPrecision)
{
    EXPECT_EQ(GetFileDateTime(Path(U("none"))), 0);
    WriteFile(Path(U("dated")), "x");
    QFile file(Path(U("dated")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The odd second and its fraction are rounded down, so 13:45:31.5 is read back as 13:45:30.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 7, 1), QTime(13, 45, 31, 500)), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_DOUBLE_EQ(GetFileDateTime(Path(U("dated"))), DateTimeUtil::EncodeDateTime(2024, 7, 1, 13, 45, 30));
}

TEST_F(FileHelpersTest, SaveTextToFileWritesCrLfLines)
{
    // A line feed, a pair and a lone carriage return each end a line and come out as one pair. The
    // existing pair is not doubled, and the text is written as UTF-8.
    EXPECT_TRUE(SaveTextToFile(U("a\nb\r\ncé\r"), Path(U("t.txt"))));
    EXPECT_EQ(ReadFileBytes(Path(U("t.txt"))), QByteArray("a\r\nb\r\nc\xc3\xa9\r\n"));
    // Saving an empty text over the existing file must empty it, not leave the old lines standing.
    EXPECT_TRUE(SaveTextToFile(QString(), Path(U("t.txt"))));
    EXPECT_EQ(ReadFileBytes(Path(U("t.txt"))), QByteArray());
    EXPECT_FALSE(SaveTextToFile(U("x"), Path(U("no/such/folder/t.txt"))));
    EXPECT_EQ(GetDriveLetters(), QString());
}
