// Book files: the backup beside the book, unreadable files, full disks and
// writers killed in the middle of a save.
#include "ContactsTestHelpers.h"

#include "foundation/tests/TestPrinters.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct TBookInDir {
    QTemporaryDir Dir;
    TAddressBook Book;
    TBookInDir()
    {
        Book.Name = QStringLiteral("Home");
        Book.Folder = Dir.path() + u'/';
    }
};

QByteArray Content(const TAddressBook& book) { return book.FileContent(); }

} // namespace

TEST(AddressBookFile, SavingTwiceKeepsTheFirstVersionAsBackup)
{
    TBookInDir b;
    AddContact(b.Book, QStringLiteral("One"), QStringLiteral("one@x.org"));
    ASSERT_TRUE(b.Book.Save());
    EXPECT_FALSE(QFile::exists(b.Book.BackupFilePath())) << "no file yet: no backup";
    const QByteArray first = Content(b.Book);
    AddContact(b.Book, QStringLiteral("Two"), QStringLiteral("two@x.org"));
    QString error;
    ASSERT_TRUE(b.Book.Save(&error)) << qPrintable(error);
    EXPECT_EQ(FileBytes(b.Book.BackupFilePath()), first);
    EXPECT_EQ(FileBytes(b.Book.BookFilePath()), Content(b.Book));
    EXPECT_TRUE(b.Book.GetSaved());

    TAddressBook reread;
    reread.Name = b.Book.Name;
    reread.Folder = b.Book.Folder;
    EXPECT_TRUE(reread.Load());
    EXPECT_EQ(reread.Items.size(), 2);
    EXPECT_EQ(reread.FileContent(), Content(b.Book));
}

namespace {

ino_t Inode(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

// From the third save on the old backup's file is written over with the new
// version instead of being dropped: a longer and a shorter version each come
// out whole, the backup is always the version before, and nothing is left
// beside the two files.
TEST(AddressBookFile, LaterSavesWriteOverTheOldBackup)
{
    TBookInDir b;
    QByteArray previous;
    const int counts[] = {40, 3000, 10, 500};
    for (int save = 0; save < 4; ++save) {
        SCOPED_TRACE(save);
        b.Book.Clear(false);
        for (int i = 0; i < counts[save]; ++i)
            AddContact(b.Book, QStringLiteral("Zoë %1 %2").arg(save).arg(i), QStringLiteral("z%1@x.org").arg(i));
        // Held open, the old backup's file keeps its number from a new file.
        QFile oldBackupFile(b.Book.BackupFilePath());
        ASSERT_EQ(oldBackupFile.open(QIODevice::ReadOnly), save > 1);
        const ino_t oldBackup = Inode(b.Book.BackupFilePath());
        QString error;
        ASSERT_TRUE(b.Book.Save(&error)) << qPrintable(error);
        EXPECT_EQ(FileBytes(b.Book.BookFilePath()), Content(b.Book));
        if (save > 0) {
            EXPECT_EQ(FileBytes(b.Book.BackupFilePath()), previous);
        }
        if (save > 1) {
            EXPECT_EQ(Inode(b.Book.BookFilePath()), oldBackup) << "the old backup's file was written over";
        }
        EXPECT_EQ(QFile::permissions(b.Book.BookFilePath()) & 0x0077, 0) << "private to the user";
        EXPECT_EQ(QDir(b.Dir.path()).entryList(QDir::Files | QDir::Hidden).size(), save > 0 ? 2 : 1);
        previous = Content(b.Book);
    }
}

// A backup that another name shares (a link the user made, or the book
// itself after a failed save) is never written over: the other name keeps
// what it held.
TEST(AddressBookFile, ABackupWithAnotherNameIsNotWrittenOver)
{
    for (const bool sharedWithBook : {false, true}) {
        SCOPED_TRACE(sharedWithBook);
        TBookInDir b;
        AddContact(b.Book, QStringLiteral("One"), QStringLiteral("one@x.org"));
        ASSERT_TRUE(b.Book.Save());
        const QString other = b.Dir.path() + QStringLiteral("/kept.ini");
        const QString linked = sharedWithBook ? b.Book.BookFilePath() : b.Book.BackupFilePath();
        if (!sharedWithBook) {
            AddContact(b.Book, QStringLiteral("Two"), QStringLiteral("two@x.org"));
            ASSERT_TRUE(b.Book.Save());
        } else {
            ASSERT_EQ(::link(QFile::encodeName(b.Book.BookFilePath()).constData(),
                             QFile::encodeName(b.Book.BackupFilePath()).constData()), 0);
        }
        ASSERT_EQ(::link(QFile::encodeName(linked).constData(), QFile::encodeName(other).constData()), 0);
        const QByteArray kept = FileBytes(other), before = FileBytes(b.Book.BookFilePath());
        AddContact(b.Book, QStringLiteral("Three"), QStringLiteral("three@x.org"));
        QString error;
        ASSERT_TRUE(b.Book.Save(&error)) << qPrintable(error);
        EXPECT_EQ(FileBytes(other), kept);
        EXPECT_EQ(FileBytes(b.Book.BookFilePath()), Content(b.Book));
        EXPECT_EQ(FileBytes(b.Book.BackupFilePath()), before);
        EXPECT_FALSE(QFile::exists(b.Book.BackupFilePath() + QStringLiteral(".tmp")));
    }
}

// A large book is written a piece at a time, its megabytes sent to the disk
// as it goes: every line reaches the file, in order, the pieces ending
// between lines.
TEST(AddressBookFile, ALargeBookIsSavedWholeLineByLine)
{
    TBookInDir b;
    QByteArray expected;
    constexpr int kCount = 24000;
    for (int i = 0; i < kCount; ++i) {
        const TAddressItem* item = AddContact(b.Book, QStringLiteral("Jürgen Ærø %1").arg(i), QStringLiteral("j%1@x.org").arg(i));
        expected += (item->SaveToLine() + QStringLiteral("\r\n")).toUtf8();
    }
    ASSERT_GT(expected.size(), 2 * 1024 * 1024);
    ASSERT_TRUE(b.Book.Save());
    EXPECT_EQ(FileBytes(b.Book.BookFilePath()), expected);
    EXPECT_EQ(Content(b.Book), expected);
    TAddressBook reread;
    reread.Name = b.Book.Name;
    reread.Folder = b.Book.Folder;
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.Items.size(), kCount);
    EXPECT_EQ(reread.FileContent(), expected);
}

// A book file is read in one pass over its text: its entries are the ones
// its lines give one by one, whatever ends the lines, blank lines between,
// quotes, 8-bit text, a NUL inside a line and a last line cut short.
TEST(AddressBookFile, AFileLoadsAsItsLinesOneByOne)
{
    TBookInDir written;
    TAddressItem* ann = AddContact(written.Book, QStringLiteral("Lee, Ann \"A\""), QStringLiteral("ann@x.org"));
    ann->Company = QStringLiteral("Jürgen & Zoë");
    AddContact(written.Book, QStringLiteral("Bob"), QStringLiteral("bob@x.org"))->Notes = QStringLiteral("a\tb");
    TAddressItem* group = AddGroup(written.Book, QStringLiteral("Friends"));
    AddLink(*group->Members(), ann->Uid);
    QByteArray content = written.Book.FileContent();
    const qsizetype second = content.indexOf("\r\n") + 2;
    content.replace(second - 2, 2, "\n \t\r\n\r\n"); // LF alone, a blank line, an empty one
    content.insert(content.indexOf("\r\n", content.indexOf("Bob")), QByteArray("\0junk,\"x", 8));
    content.append("cy,\"Cy Open,cy@x.org"); // no line end, the quote left open

    TBookInDir b;
    ASSERT_TRUE(WriteBytes(b.Book.BookFilePath(), content));
    ASSERT_TRUE(b.Book.Load());

    TAddressBook expected;
    const QString text = QString::fromUtf8(content);
    for (const QStringView part : QStringView(text).tokenize(u'\n'))
        for (const QStringView line : part.tokenize(u'\r'))
            if (!line.trimmed().isEmpty()) {
                auto* item = new TAddressItem(&expected);
                item->LoadFromLine(line);
                expected.AddItem(item, false);
            }
    ASSERT_EQ(b.Book.Items.size(), 4);
    ASSERT_EQ(b.Book.Items.size(), expected.Items.size());
    for (qsizetype i = 0; i < expected.Items.size(); ++i) {
        const TAddressItem& got = *b.Book.Items[i];
        TAddressItem& want = *expected.Items[i];
        if (i == 3)
            want.Uid = got.Uid; // the cut line held none: each load draws one
        EXPECT_EQ(got.SaveToLine(), want.SaveToLine()) << i;
        EXPECT_EQ(got.Company.isNull(), want.Company.isNull()) << i;
        EXPECT_EQ(got.Email4.isNull(), want.Email4.isNull()) << i;
    }
    EXPECT_EQ(b.Book.Items[0]->Company, QStringLiteral("Jürgen & Zoë"));
    EXPECT_EQ(b.Book.Items[1]->Notes, QStringLiteral("a\tb"));
    ASSERT_TRUE(b.Book.Items[2]->IsGroup());
    EXPECT_EQ(b.Book.Items[2]->Members()->Items.size(), 1);
    EXPECT_EQ(b.Book.Items[3]->Name, QStringLiteral("Cy Open,cy@x.org"));
}

TEST(AddressBookFile, AMissingFileIsAnEmptyBook)
{
    TBookInDir b;
    EXPECT_TRUE(b.Book.Load());
    EXPECT_TRUE(b.Book.Loaded);
    EXPECT_TRUE(b.Book.Items.isEmpty());
}

TEST(AddressBookFile, AFolderInPlaceOfTheFileIsNotLoadedAndNotWrittenOver)
{
    TBookInDir b;
    ASSERT_TRUE(QDir().mkpath(b.Book.BookFilePath()));
    EXPECT_FALSE(b.Book.Load());
    EXPECT_FALSE(b.Book.Loaded);
    EXPECT_FALSE(b.Book.LoadError.isEmpty());
    AddContact(b.Book, QStringLiteral("New"), QStringLiteral("new@x.org"));
    QString error;
    EXPECT_FALSE(b.Book.Save(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(b.Book.GetSaved());
    EXPECT_TRUE(QFileInfo(b.Book.BookFilePath()).isDir());
    EXPECT_FALSE(QFile::exists(b.Book.BackupFilePath()));
}

namespace {

// A save into a disk that fills after bytes, with added entries more.
void ExpectFullDiskKeepsTheBookAndItsBackup(int added, rlim_t bytes)
{
    TBookInDir b;
    AddContact(b.Book, QStringLiteral("One"), QStringLiteral("one@x.org"));
    ASSERT_TRUE(b.Book.Save());
    AddContact(b.Book, QStringLiteral("Two"), QStringLiteral("two@x.org"));
    ASSERT_TRUE(b.Book.Save());
    const QByteArray book = FileBytes(b.Book.BookFilePath());
    const QByteArray backup = FileBytes(b.Book.BackupFilePath());
    for (int i = 0; i < added; ++i)
        AddContact(b.Book, QStringLiteral("Many %1").arg(i), QStringLiteral("m%1@x.org").arg(i));
    ASSERT_GT(b.Book.FileContent().size(), qsizetype(bytes));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        QString error;
        ::_exit(!b.Book.Save(&error) && !b.Book.GetSaved() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reports the failure";
    EXPECT_EQ(FileBytes(b.Book.BookFilePath()), book);
    const QByteArray backupAfter = FileBytes(b.Book.BackupFilePath());
    EXPECT_TRUE(backupAfter == backup || backupAfter == book) << "the backup is a whole earlier version";
}

} // namespace

// The disk fills within the first piece, or after megabytes already sent on
// to the disk.
TEST(AddressBookFile, AFullDiskKeepsTheBookAndItsBackup)
{
    {
        SCOPED_TRACE("within the first piece");
        ExpectFullDiskKeepsTheBookAndItsBackup(400, 4096);
    }
    SCOPED_TRACE("after the first megabyte");
    ExpectFullDiskKeepsTheBookAndItsBackup(24000, 1536 * 1024);
}

namespace {

// The two contents a killed child saves in turn.
void FillVariant(TAddressBook& book, int variant)
{
    book.Clear(false);
    for (int i = 0; i < 300; ++i) {
        TAddressItem* item = AddContact(book, QStringLiteral("Entry %1 %2").arg(i).arg(variant), QStringLiteral("e%1@x.org").arg(i));
        item->Uid = QStringLiteral("uid_%1_%2").arg(i).arg(variant);
    }
}

[[noreturn]] void SaveLoop(const QString& folder, int fd)
{
    TAddressBook book;
    book.Name = QStringLiteral("Home");
    book.Folder = folder;
    if (::write(fd, "r", 1) != 1)
        ::_exit(1);
    for (int i = 0;; ++i) {
        FillVariant(book, i % 2);
        book.Save();
    }
}

} // namespace

TEST(AddressBookFile, KilledSavesLeaveAWholeBookAndAWholeBackup)
{
    TBookInDir b;
    QByteArray variants[2];
    for (int v = 0; v < 2; ++v) {
        TAddressBook book;
        FillVariant(book, v);
        variants[v] = book.FileContent();
    }
    ASSERT_TRUE(WriteBytes(b.Book.BookFilePath(), variants[0]));
    for (int kill = 0; kill < 60; ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            SaveLoop(b.Book.Folder, fds[1]);
        }
        ::close(fds[1]);
        pollfd p{fds[0], POLLIN, 0};
        char byte;
        const bool ready = ::poll(&p, 1, 30000) == 1 && ::read(fds[0], &byte, 1) == 1;
        ::close(fds[0]);
        ::usleep(QRandomGenerator::global()->bounded(20000));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ASSERT_TRUE(ready);
        const QByteArray now = FileBytes(b.Book.BookFilePath());
        ASSERT_TRUE(now == variants[0] || now == variants[1]) << "kill " << kill;
        const QByteArray backup = FileBytes(b.Book.BackupFilePath());
        ASSERT_TRUE(backup.isEmpty() || backup == variants[0] || backup == variants[1]) << "kill " << kill;
    }
}
