// The address-book list of the options dialog: entries as bare names or
// folder and name, and what add, move, delete and de-list do to the files.
#include "shell/CBookList.h"
#include "shell/tests/ShellTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives each test its own temporary folder with an address folder holding one book, Home.ini, and
// an empty second folder, so every file check starts from a known state.
class BookListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        QDir().mkpath(Address);
        QDir().mkpath(Other);
        ShellTest::WriteFile(Address + QStringLiteral("Home.ini"), "[home]\r\n");
    }

    QTemporaryDir Dir;
    // Dir has to be declared before Address and Other, because members are initialised in
    // declaration order and both paths are built from it. The trailing slash lets a test append a
    // file name directly.
    QString Address = Dir.filePath(QStringLiteral("Address/"));
    QString Other = Dir.filePath(QStringLiteral("Other/"));
};

} // namespace

TEST_F(BookListTest, AddedEntries)
{
    TBookList list({QStringLiteral("Home")}, Address);
    EXPECT_FALSE(list.CanRemove());
    list.Add(Address + QStringLiteral("Work.ini"));
    list.Add(Other + QStringLiteral("Club.ini"));
    // A book inside the address folder is listed by its bare name, one elsewhere with its folder,
    // and both lose the .ini ending. FileOf goes the other way and puts folder and ending back.
    EXPECT_EQ(list.Entries(), QStringList({QStringLiteral("Home"), QStringLiteral("Work"), Other + QStringLiteral("Club")}));
    EXPECT_EQ(list.FileOf(2), Other + QStringLiteral("Club.ini"));
    EXPECT_EQ(list.FileOf(0), Address + QStringLiteral("Home.ini"));
    EXPECT_TRUE(list.Changed());
    EXPECT_TRUE(list.CanRemove());
    EXPECT_EQ(list.CommaText(), QStringLiteral("Home,Work,") + Other + QStringLiteral("Club"));
}

TEST_F(BookListTest, Move)
{
    TBookList list({QStringLiteral("Home"), QStringLiteral("Gone")}, Address);
    QString error;
    ASSERT_TRUE(list.Move(0, Other + QStringLiteral("Home.ini"), &error));
    EXPECT_FALSE(QFile::exists(Address + QStringLiteral("Home.ini")));
    EXPECT_TRUE(QFile::exists(Other + QStringLiteral("Home.ini")));
    EXPECT_EQ(list.Entries()[0], Other + QStringLiteral("Home"));

    // SetUp wrote no file for Gone, so there is nothing to rename and Move still succeeds.
    ASSERT_TRUE(list.Move(1, Other + QStringLiteral("Still gone"), &error)) << "a missing file changes only the entry";
    EXPECT_EQ(list.Entries()[1], Other + QStringLiteral("Still gone"));

    // Onto a place that cannot take it: a folder that is not there, or a book already there.
    ShellTest::WriteFile(Address + QStringLiteral("Taken.ini"), "x");
    for (const QString& target : QStringList{Dir.filePath(QStringLiteral("Missing/Home.ini")), Address + QStringLiteral("Taken.ini")}) {
        // Cleared in each round, so that the text from the first target cannot satisfy the check
        // for the second.
        error.clear();
        EXPECT_FALSE(list.Move(0, target, &error)) << target.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(list.Entries()[0], Other + QStringLiteral("Home"));
        EXPECT_TRUE(QFile::exists(Other + QStringLiteral("Home.ini")));
    }
    EXPECT_EQ(ShellTest::ReadFile(Address + QStringLiteral("Taken.ini")), QByteArray("x"));
}

TEST_F(BookListTest, DeleteAndDelist)
{
    ShellTest::WriteFile(Address + QStringLiteral("Work.ini"), "[work]\r\n");
    TBookList list({QStringLiteral("Home"), QStringLiteral("Work"), QStringLiteral("Play")}, Address);
    // The second argument decides about the file: true deletes it with the entry, false drops only
    // the entry. Removing index 1 moves Play from 2 to 1 and leaves Home at 0, which the next call
    // relies on.
    ASSERT_TRUE(list.Remove(1, true));
    EXPECT_FALSE(QFile::exists(Address + QStringLiteral("Work.ini")));
    ASSERT_TRUE(list.Remove(0, false));
    EXPECT_TRUE(QFile::exists(Address + QStringLiteral("Home.ini")));
    EXPECT_EQ(list.Entries(), QStringList{QStringLiteral("Play")});
    EXPECT_FALSE(list.Remove(0, false)) << "the last entry stays";
}
