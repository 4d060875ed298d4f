// Book operations: the tree, the searches and their order, sorting, and a
// reader written from the comma-list rules alone reading what we write.
#include "ContactsTestHelpers.h"

#include "contacts/CAddressBooks.h"
#include "foundation/tests/TestPrinters.h"

#include <QCollator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Home: Ann (VIP Zed), Bob, group Friends (Cy, group Inner (Dee)); Work in another folder: Eve.
struct TTwoBooks {
    // Declared before Books, so the folder exists before the books use it and, as members are
    // destroyed in reverse order, is removed after them.
    QTemporaryDir Dir;
    TAddressBooks Books;
    // Both books are allocated here and handed to Books by Add; the fixture never deletes them.
    // The entry pointers below only look into these two books.
    TAddressBook* Home = new TAddressBook;
    TAddressBook* Work = new TAddressBook;
    TAddressItem *Ann, *Bob, *Friends, *Cy, *Inner, *Dee, *Eve;
    TTwoBooks()
    {
        Books.DefaultFolder = Dir.path() + QStringLiteral("/Address/");
        Home->Name = QStringLiteral("Home");
        // Home sits in DefaultFolder and Work does not. GetBookNames depends on this: Home comes
        // out as a bare name, Work with its folder in front.
        Home->Folder = Books.DefaultFolder;
        Work->Name = QStringLiteral("My Work");
        Work->Folder = Dir.path() + QStringLiteral("/other/");
        Books.Add(Home);
        Books.Add(Work);
        Ann = AddContact(*Home, QStringLiteral("Ann"), QStringLiteral("ann@x.org"), QStringLiteral("an"));
        Ann->Last = QStringLiteral("Zed");
        Ann->Favourite = true;
        Bob = AddContact(*Home, QStringLiteral("Bob"), QStringLiteral("bob@x.org"), QStringLiteral("bo"));
        Bob->Last = QStringLiteral("Able");
        Friends = AddGroup(*Home, QStringLiteral("Friends"));
        Cy = AddContact(*Friends->Members(), QStringLiteral("Cy"), QStringLiteral("cy@x.org"), QStringLiteral("cy"));
        Inner = AddGroup(*Friends->Members(), QStringLiteral("Inner"));
        Dee = AddContact(*Inner->Members(), QStringLiteral("Dee"), QStringLiteral("dee@x.org"));
        // Mixed case, two groups down and in the fourth e-mail field, so a search that finds it
        // must descend into groups, ignore case and look past the first address.
        Dee->Email4 = QStringLiteral("Dee.Four@X.org");
        Eve = AddContact(*Work, QStringLiteral("Eve"), QStringLiteral("eve@x.org"));
    }
};

} // namespace

TEST(AddressBook, TreeAndSearches)
{
    TTwoBooks b;
    // The path starts with the book's name and goes one group deeper per slash, in whatever case
    // it is typed.
    EXPECT_EQ(b.Books.FindGroup(QStringLiteral("home/friends/inner")), b.Inner->Members());
    EXPECT_EQ(b.Books.FindGroup(QStringLiteral("Friends")), b.Friends->Members());
    EXPECT_EQ(b.Books.FindGroup(QStringLiteral("Inner")), nullptr) << "a bare name is a direct entry of a book";
    // The list is comma text, so the item for Work is quoted because of the blank in its name.
    EXPECT_EQ(b.Books.GetBookNames(true), QStringLiteral("Home,\"") + b.Work->Folder + QStringLiteral("My Work\""));
    EXPECT_EQ(b.Books.FindBook(b.Work->Folder + QStringLiteral("MY WORK")), b.Work);
    EXPECT_EQ(b.Books.GetGroupNames(), QStringLiteral("Home/Friends,Home/Friends/Inner"));
    EXPECT_EQ(b.Books.FindByEmail(QStringLiteral("DEE.four@x.org")), b.Dee) << "members and the fourth e-mail";
    EXPECT_EQ(b.Books.FindByUid(b.Dee->Uid.toUpper()), b.Dee);
    EXPECT_EQ(b.Books.FindFirst(QStringLiteral("able")), b.Bob) << "last name first";
    EXPECT_EQ(b.Home->FindText(QStringLiteral("bob@x"), nullptr), b.Bob) << "the full text";
    // The second argument is the entry to continue after; null starts at the top. Only Friends
    // follows Bob, and the matching addresses of its members do not count for it.
    EXPECT_EQ(b.Home->FindText(QStringLiteral("x.org"), b.Bob), nullptr) << "after Bob: the group has no e-mail text of its own";
    // FindByNick rewrites its argument, so the text has to be a variable. The nick itself stays in
    // front of the address, not the contact's name.
    QString nick = QStringLiteral("an");
    EXPECT_EQ(b.Books.FindByNick(nick, false, true), b.Ann);
    EXPECT_EQ(nick, QStringLiteral("an <ann@x.org>"));
    QString capital = QStringLiteral("An");
    EXPECT_EQ(b.Books.FindByNick(capital, false, true), nullptr) << "the typed text comes lower-cased";
    // Also rewritten in place: the typed beginning is replaced by the whole address in its stored
    // spelling.
    QString email = QStringLiteral("dee.f");
    EXPECT_EQ(b.Books.CompleteEmail(email, true), b.Dee);
    EXPECT_EQ(email, QStringLiteral("Dee.Four@X.org"));
}

// A cleared book tells its books' observers of every entry, members before
// their group, while the entry is still on its list; unobserved or cleared
// without telling, it empties all the same, nested groups and all.
TEST(AddressBook, ClearingABookTellsItsObserversOfEveryEntry)
{
    // Notes the size of the owning list at the moment of the call. An entry already taken off its
    // list would show a count one lower.
    struct TDeletions : IAddressObserver {
        QStringList Heard;
        void OnAddressDeleted(TAddressItem* item) override
        {
            Heard.append(item->Name + u'/' + QString::number(item->Owner->Items.size()));
        }
    };
    // Home holds four entries with Zoe, and the counts fall as each one goes: Ann at 4, Bob at 3.
    // Then Friends empties first, Cy at 2, Dee at 1 in Inner, Inner at 1, before Friends itself at
    // 2 and Zoe at 1.
    const QStringList all = {"Ann/4", "Bob/3", "Cy/2", "Dee/1", "Inner/1", "Friends/2", "Zoe/1"};
    struct Case {
        bool observed, notify;
        QStringList heard;
    };
    for (const Case& c : {Case{true, true, all}, Case{true, false, {}}, Case{false, true, {}}}) {
        TTwoBooks b;
        AddContact(*b.Home, QStringLiteral("Zoe"), QStringLiteral("zoe@x.org"));
        // Adding entries may leave the book unsaved, so the flag is set here; only then does the
        // check below show that Clear itself resets it.
        b.Home->SetSaved(true);
        TDeletions deletions;
        if (c.observed)
            b.Books.Subscribe(&deletions);
        b.Home->Clear(c.notify);
        EXPECT_EQ(deletions.Heard, c.heard) << c.observed << c.notify;
        EXPECT_TRUE(b.Home->Items.isEmpty());
        EXPECT_FALSE(b.Home->GetSaved());
        EXPECT_EQ(b.Work->Items.size(), 1) << "the other book keeps its entries";
        // The observer dies at the end of this pass, before the books do, so they must not keep a
        // pointer to it.
        b.Books.Unsubscribe(&deletions);
    }
}

TEST(AddressBook, SortPutsVipsFirstAndDeadLinksLast)
{
    TTwoBooks b;
    // Mode 1 sorts by last name here. Ann leads as a favourite, Friends follows with an empty last
    // name, and Bob, Able, comes last.
    b.Home->Sort(1);
    ASSERT_EQ(b.Home->Items.size(), 3);
    EXPECT_EQ(b.Home->Items[0], b.Ann) << "V.I.P. Zed before Able";
    EXPECT_EQ(b.Home->Items[1], b.Friends) << "a group without last name sorts by nothing";

    // The fixed seed gives the same 200 steps on every run, so a failure can be repeated.
    QRandomGenerator random(200);
    TAddressBook book;
    for (int i = 0; i < 200; ++i) {
        if (random.bounded(5) == 0) {
            AddLink(book, QStringLiteral("dead_%1").arg(i));
            continue;
        }
        TAddressItem* item = AddContact(book, QString(), QString());
        // Only nine last names are possible, from aA to cC, so ties are frequent and upper and
        // lower case mix.
        item->Last = QString(QChar(u'a' + random.bounded(3))) + QString(QChar(u'A' + random.bounded(3)));
        item->Favourite = random.bounded(4) == 0;
        if (random.bounded(6) == 0)
            AddLink(book, item->Uid);
    }
    QStringList deadBefore;
    for (const TAddressItem* item : book.Items)
        if (item->IsLink && !item->ResolveLink())
            deadBefore.append(item->Uid);
    book.Sort(1);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList deadAfter;
    QString previous;
    for (const TAddressItem* item : book.Items) {
        // A live link is placed by its target's favourite flag and last name, so it is checked
        // with the target's key.
        const TAddressItem* target = item->IsLink ? item->ResolveLink() : item;
        if (!target) {
            deadAfter.append(item->Uid);
            continue;
        }
        ASSERT_TRUE(deadAfter.isEmpty()) << "dead links only at the end";
        // The leading digit puts favourites first: 0cC comes before 1aA. Equal keys are allowed,
        // as the order among them is not checked here.
        const QString key = (target->Favourite ? QStringLiteral("0") : QStringLiteral("1")) + target->Last;
        EXPECT_LE(collator.compare(previous, key), 0) << qPrintable(previous + u' ' + key);
        previous = key;
    }
    EXPECT_EQ(deadAfter, deadBefore) << "in their previous order";
}

TEST(AddressBook, AReaderOfTheCommaRulesReadsWhatWeWrite)
{
    TTwoBooks b;
    b.Cy->Company = QStringLiteral("A, \"B\" \x01 C\t\xe9");
    // Notes are comma text already, so writing them as one field quotes them a second time; the
    // reader must get exactly this text back.
    b.Ann->Notes = QStringLiteral("\"x, y\",z");
    AddLink(*b.Friends->Members(), b.Bob->Uid);
    ASSERT_TRUE(QDir().mkpath(b.Home->Folder));
    ASSERT_TRUE(b.Home->Save());
    // The reader is a separate Python script that shares no code with the writer, so an error made
    // alike in our own reading and writing cannot hide.
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {SORLA_TEST_DATA + QStringLiteral("/read_book.py"), b.Home->BookFilePath()});
    ASSERT_TRUE(reader.waitForFinished(60000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
    QStringList read;
    for (const auto& row : rows) {
        QStringList fields;
        // The depth arrives as a JSON number and the other fields as text; both become text so
        // that a row can be joined into one string.
        for (const auto& f : row.toArray())
            fields.append(f.isDouble() ? QString::number(f.toInt()) : f.toString());
        read.append(fields.join(u'|'));
    }
    // Each row is depth, name, e-mail, company and notes. Members follow their group one level
    // deeper, so Dee in Inner in Friends has depth 2, and a link shows its target's id after a #
    // as its name.
    const QStringList expected = {
        "0|Ann|ann@x.org||\"x, y\",z",
        "0|Bob|bob@x.org||",
        "0|Friends|||",
        "1|Cy|cy@x.org|" + b.Cy->Company + "|",
        "1|Inner|||",
        "2|Dee|dee@x.org||",
        "1|#" + b.Bob->Uid + "|||",
    };
    EXPECT_EQ(read, expected);
}
