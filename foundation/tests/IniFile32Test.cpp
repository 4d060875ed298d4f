/*
 * Checks TIniFile32 against real files in temporary folders, from the exact bytes after an edit to
 * the rules of lookup and the handling of failed saves. An object reads its file when created,
 * keeps changes in memory and writes them on UpdateFile or on destruction, unless deferred writes
 * are switched off. The tests therefore end the object's scope, or save explicitly, before they
 * look at the file. The last tests make loading or saving fail and check that what was on disk
 * stays.
 */
#include "foundation/CIniFile32.h"
#include "foundation/CCodePages.h"

#include "foundation/tests/support/TestFileBytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>
#include <signal.h>

using namespace std::literals;

namespace {

// One edit: the file's bytes before it, the calls made on the object, and the bytes expected after
// the object is destroyed.
struct EditCase {
    const char* before; // nullptr: no file
    std::function<void(TIniFile32&)> calls;
    const char* after;
    const char* why;
};

} // namespace

TEST(IniFile32, EditsGiveExactBytes)
{
    // Writing looks for the exact spelling of a key, while reading ignores case. After "key=2" is
    // added below "Key=1", a read of either name therefore finds the first line. A new section is
    // preceded by a blank line even in a new file, which is why the first case starts with CR LF.
    // Any save rewrites the whole file with CR LF and in UTF-8, but a call that changes nothing
    // leaves the bytes alone.
    const EditCase cases[] = {
        {nullptr, [](TIniFile32& i) { i.WriteString("Mail", "Server", "pop.example"); },
         "\r\n[Mail]\r\nServer=pop.example\r\n", "first write: blank line, header, key"},
        {"[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", [](TIniFile32& i) { i.WriteString("a", "z", "3"); },
         "[A]\r\nx=1\r\n\r\nz=3\r\n[B]\r\ny=2\r\n", "new key goes after the closing blank line, before the next header"},
        {"[A]\nx=1\ny=2", [](TIniFile32& i) { i.WriteString("A", "y", "new"); },
         "[A]\r\nx=1\r\ny=new\r\n", "LF file rewritten with CR LF, exact key replaced in place"},
        {"[A]\r\nKey=1\r\n", [](TIniFile32& i) { i.WriteString("A", "key", "2"); },
         "[A]\r\nKey=1\r\nkey=2\r\n", "a write in another letter case adds a second line"},
        {"[A]\r\nKey=1\r\nkey=2\r\n", [](TIniFile32& i) { i.DeleteKey("A", "key"); },
         "[A]\r\nKey=1\r\n", "delete matches the exact spelling only"},
        {"[A]\r\na=1\r\n[B]\r\nb=1\r\n\r\n[C]\r\nc=1\r\n", [](TIniFile32& i) { i.EraseSection("B"); },
         "[A]\r\na=1\r\n\r\n[C]\r\nc=1\r\n", "erasing a middle section leaves one blank line"},
        {"[A]\r\na=1\r\n[B]\r\nb=1\r\n", [](TIniFile32& i) { i.EraseSection("a"); },
         "[B]\r\nb=1\r\n", "erasing the first section leaves nothing"},
        {"[A]\r\na=1\r\n", [](TIniFile32& i) { i.WriteString("A", "b", QString("x") + QChar(0) + "y"); },
         "[A]\r\na=1\r\nb=xy\r\n", "NULs are removed from written values"},
        {"[A]\r\na=1\r\n", [](TIniFile32& i) { i.WriteString("A", "q", "\"quoted\""); },
         "[A]\r\na=1\r\nq=\"quoted\"\r\n", "values are written exactly as passed"},
        {"[A]\r\na=1\r\n", [](TIniFile32& i) { i.WriteInteger("A", "n", -42); i.WriteBool("A", "b", true); },
         "[A]\r\na=1\r\nn=-42\r\nb=1\r\n", "integers in decimal, Booleans as 1"},
        {"[A]\r\na=1\r\n", [](TIniFile32& i) { i.DeleteKey("A", "missing"); i.EraseSection("none"); },
         "[A]\r\na=1\r\n", "nothing missing is marked, so nothing is written"},
        {"[A]\r\nv=\xe9t\xe9\r\n", [](TIniFile32& i) { i.WriteString("A", "w", "1"); },
         "[A]\r\nv=\xc3\xa9t\xc3\xa9\r\nw=1\r\n", "a Windows-1252 file is rewritten as UTF-8"},
        {" [A]\r\na=1\r\n", [](TIniFile32& i) { i.WriteString("A", "a", "2"); },
         " [A]\r\na=1\r\n\r\n[A]\r\na=2\r\n", "a header with a blank before it is never found"},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so no file from the case before can be read.
        QTemporaryDir dir;
        const QString path = dir.filePath("test.ini");
        if (c.before) {
            ASSERT_TRUE(WriteFileBytes(path, c.before));
        }
        {
            // The inner scope matters: writes are deferred, and it is the destructor that saves
            // them before the bytes are compared.
            TIniFile32 ini(path);
            c.calls(ini);
        }
        // Compared as raw bytes, so line endings and encoding count as well.
        EXPECT_EQ(ReadFileBytes(path), QByteArray(c.after)) << c.why;
    }
}

// One lookup in a file with the given content; the expected text is "<default>" when the key must
// not be found.
struct ReadCase {
    std::string_view content; // may hold a NUL
    const char* section;
    const char* ident;
    const char* expected;
    const char* why;
};

TEST(IniFile32, ReadsFollowLookupRules)
{
    // The requested name is lower-cased in full but the stored key only in its ASCII letters. A
    // stored small ä is therefore found by a capital Ä, while a stored capital Ä is not found even
    // by itself. The section line must equal the bracketed name apart from case, so a blank before
    // the bracket hides it.
    const ReadCase cases[] = {
        {"[A]\r\nk=\r\n", "A", "k", "", "an empty value is empty, not the default"},
        {"[A]\r\nk=\"v w\"\r\n", "A", "k", "v w", "surrounding quotes are removed"},
        {"[A]\r\nk=\"\r\n", "A", "k", "\"", "a lone quote stays"},
        {"[a]\r\nKEY = value \r\n", "A", "key", "value", "section and key case-blind, both trimmed"},
        {"[A]\r\nk=1\r\nk=2\r\n", "A", "K", "1", "the first matching line wins"},
        {"[A]\r\nx=1\r\n[B]\r\nk=2\r\n", "A", "k", "<default>", "a key of the next section is not read"},
        {" [A]\r\nk=1\r\n", "A", "k", "<default>", "an indented header is not found"},
        {"[A]\r\nk\r\n=v\r\n", "A", "k", "<default>", "a line without = has no key"},
        {"[A]\r\n\xc3\x84x=1\r\n", "A", "\xc3\x84x", "<default>", "a non-ASCII capital in the stored key never matches"},
        {"[A]\r\n\xc3\xa4x=1\r\n", "A", "\xc3\x84X", "1", "the requested name is lower-cased by the locale"},
        {"[A]\r\nk=a\0b\r\n"sv, "A", "k", "ab", "NUL bytes vanish on load"},
        {"[A]\rk=cr\r", "A", "k", "cr", "a CR alone ends a line"},
        {"[A]\r\nk=caf\xe9\r\n", "A", "k", "caf\xc3\xa9", "Windows-1252 text when not UTF-8"},
        {"", "A", "k", "<default>", "empty file"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("test.ini");
        // The length is passed along, so the sample with a NUL reaches the file whole and does not
        // end at the NUL.
        ASSERT_TRUE(WriteFileBytes(path, QByteArray(c.content.data(), static_cast<qsizetype>(c.content.size()))));
        TIniFile32 ini(path);
        // The default is a text that no sample contains, which tells a missing key from one with
        // an empty value.
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.ident), "<default>"),
                  QString::fromUtf8(c.expected))
            << c.why;
    }
}

TEST(IniFile32, IntegersAndBooleans)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("n.ini");
    ASSERT_TRUE(WriteFileBytes(path, "[N]\r\nhex=0x1F\r\nHEX=0X1f\r\ndollar=$10\r\nneg=-7\r\nword=true\r\nempty=\r\nbig=99999999999\r\n"
                   "short=0x\r\nwrap=0xFFFFFFFF\r\none=1\r\nzero=0\r\nplus=+5\r\n"));
    TIniFile32 ini(path);
    // Both 0x and $ introduce hexadecimal: 0x1F is 31 and $10 is 16. 0xFFFFFFFF fills all 32 bits
    // and reads as -1, while a decimal number too large for an int is not wrapped but gives the
    // default, 99. So do a word, an empty value and a bare 0x.
    struct { const char* key; int expected; } cases[] = {
        {"hex", 31}, {"dollar", 16}, {"neg", -7}, {"word", 99}, {"empty", 99}, {"big", 99},
        {"short", 99}, {"wrap", -1}, {"missing", 99}, {"plus", 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadInteger("N", c.key, 99), c.expected) << c.key;
    EXPECT_TRUE(ini.ReadBool("N", "one", false));
    EXPECT_FALSE(ini.ReadBool("N", "zero", true));
    // Asked with both defaults, since a single call could not tell the default from a fixed
    // answer.
    EXPECT_TRUE(ini.ReadBool("N", "word", true)) << "a word is no number: the default";
    EXPECT_FALSE(ini.ReadBool("N", "word", false));
}

TEST(IniFile32, SectionListings)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("s.ini");
    ASSERT_TRUE(WriteFileBytes(path, "[ One ]\r\na=1\r\nnoeq\r\n\r\n a =2\r\n[Two]\r\n"));
    TIniFile32 ini(path);
    // The old entry shows that the listing replaces the list's content and does not add to it.
    QStringList list{"stale"};
    ini.ReadSections(list);
    EXPECT_EQ(list, QStringList({"One", "Two"}));
    ini.ReadSection("two", list);
    // The section exists but holds no keys. The names from the call before must be gone too.
    EXPECT_TRUE(list.isEmpty());
    ini.ReadSection("missing", list);
    EXPECT_TRUE(list.isEmpty());
    // "[ One ]" is not found by "One": the stored line must equal "[One]".
    ini.ReadSection("One", list);
    EXPECT_TRUE(list.isEmpty());
    ASSERT_TRUE(WriteFileBytes(path, "[One]\r\na=1\r\nnoeq\r\n\r\n a =2\r\n[Two]\r\n"));
    // A second object is needed to see the new bytes, as the first one has already loaded the old
    // ones.
    TIniFile32 again(path);
    again.ReadSection("ONE", list);
    // The line without an equals sign and the blank line give no key, and " a " is trimmed to "a",
    // which makes it a duplicate.
    EXPECT_EQ(list, QStringList({"a", "a"})) << "keys in file order, duplicates kept";
}

TEST(IniFile32, DeferredAndImmediateWrites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("d.ini");
    {
        TIniFile32 ini(path);
        ini.WriteString("A", "k", "v");
        EXPECT_FALSE(QFile::exists(path)) << "a deferred write stays in memory";
        EXPECT_TRUE(ini.Modified());
        QString error;
        EXPECT_TRUE(ini.UpdateFile(&error)) << qPrintable(error);
        // A successful save clears the mark, so destruction has nothing left to write.
        EXPECT_FALSE(ini.Modified());
        EXPECT_EQ(ReadFileBytes(path), QByteArray("\r\n[A]\r\nk=v\r\n"));
        // From here on each write is saved before the call returns, so the file can be read while
        // the object still lives.
        ini.SetDeferredWrites(false);
        ini.WriteString("A", "k", "now");
        EXPECT_EQ(ReadFileBytes(path), QByteArray("\r\n[A]\r\nk=now\r\n"));
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The file may be read and written by its owner alone, whatever the user's umask allows.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Hidden files are listed too, so a leftover with a leading dot would also be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"d.ini"}))
        << "no temporary file stays behind";
}

TEST(IniFile32, TwoObjectsOnOneFileLastSaveWins)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("two.ini");
    // Held by pointer so that the test decides which object is destroyed, and so saved, first.
    auto first = std::make_unique<TIniFile32>(path);
    auto second = std::make_unique<TIniFile32>(path);
    first->WriteString("A", "who", "first");
    second->WriteString("A", "who", "second");
    // Each object saves the copy it holds in memory and does not merge it with the file. The
    // second saves first and the first then overwrites it, so "first" remains.
    second.reset();
    first.reset();
    EXPECT_EQ(TIniFile32(path).ReadString("A", "who", ""), "first");
}

// A process-wide file size limit stops the write even for root; the old file
// must stay and the failure must be reported.
TEST(IniFile32, BlockedSaveReportsAndKeepsFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("blocked.ini");
    const QByteArray before = "[A]\r\nk=old\r\n";
    ASSERT_TRUE(WriteFileBytes(path, before));
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Going over the limit raises SIGXFSZ, which ends the process by default. While it is ignored,
    // the write fails with an error that the class can report.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Eight bytes is less than any version of this file. Only the soft limit is lowered, since
    // raising a lowered hard limit again would need privileges.
    small.rlim_cur = 8;
    setrlimit(RLIMIT_FSIZE, &small);
    QString error;
    bool saved;
    // Declared outside the block because the destructor of ini still calls the handler, which
    // writes to it through a reference.
    QString reported;
    {
        TIniFile32 ini(path);
        ini.OnSaveError = [&](const QString&, const QString& text) { reported = text; };
        ini.WriteString("A", "k", "a value longer than the limit");
        saved = ini.UpdateFile(&error);
        // As the change is still marked, the destructor tries once more while the limit holds, and
        // that is the failure the handler records.
        EXPECT_TRUE(ini.Modified()) << "the change stays pending";
    }
    // Put back before the remaining checks, because the limit applies to every file this process
    // writes.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(reported.isEmpty()) << "the save on destruction reports too";
    // The old content must be complete, neither cut at eight bytes nor emptied; the next check
    // shows that the failed attempt left no file behind either.
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"blocked.ini"}));
}

TEST(IniFile32, UnreadableFileIsNotSavedOver)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("folder.ini");
    QDir().mkdir(path); // a folder where the file should be cannot be read as one
    TIniFile32 ini(path);
    EXPECT_TRUE(ini.LoadFailed());
    ini.WriteString("A", "k", "v");
    QString error;
    // After a failed load the object does not know what the file holds, so it refuses to save
    // rather than replace content it never read. The refusal comes with an error text.
    EXPECT_FALSE(ini.UpdateFile(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(path).isDir());
}
