// The lookups and changes the rest of the program asks of the books, over
// books loaded from files as the program loads them.
#include "ContactsTestHelpers.h"
#include "RecordingEntryEditor.h"

#include "contacts/CAddressBookService.h"
#include "foundation/CCommaText.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "foundation/CScopedBinding.h"
#include "foundation/FTavoCommon.h"
#include "foundation/FtwCommon.h"
#include "foundation/tests/TestPrinters.h"

#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Two books ("Home" and "Work") written as files and loaded by the service.
class AddressLookup : public ::testing::Test {
protected:
    // Writes the two books to disk from local objects, which are gone when SetUp returns, and lets
    // the service load its own copies; a test must therefore take its entries from the service.
    // The order of adding matters, as tests index into it: in Home, Items[0] is Jo, Items[1] is
    // "Doe, Jane" and Items[2] is the group Family. A failed save ends SetUp with a fatal failure,
    // and the test body is then not run.
    void SetUp() override
    {
        // Set before LoadAddressBooks below, so that the service works on the temporary directory.
        // The path ends in a slash, as the books' Folder does.
        Service.Settings = [this] { return TAddressBookSettings{Dir.path() + u'/', 15}; };
        Service.Editor = &Editor;
        TAddressBook home, work;
        home.Name = QStringLiteral("Home");
        work.Name = QStringLiteral("Work");
        home.Folder = work.Folder = Dir.path() + u'/';
        TAddressItem* jo = AddContact(home, QStringLiteral("Jo Smith"), QStringLiteral("jo@example.org"), QStringLiteral("jojo"));
        jo->First = QStringLiteral("Jo");
        jo->Last = QStringLiteral("Smith");
        jo->Email3 = QStringLiteral("jo@home.example.org");
        jo->Email4 = QStringLiteral("Jo.Fourth@Example.org");
        jo->WantsHtml = true;
        jo->Uid = QStringLiteral("jo_0_1");
        TAddressItem* comma = AddContact(home, QStringLiteral("Doe, Jane"), QString());
        comma->Email3 = QStringLiteral("jane@example.org");
        TAddressItem* family = AddGroup(home, QStringLiteral("Family"));
        family->Nick = QStringLiteral("fam");
        // The link holds no name or address, just the id given to Jo above. The two strings must
        // stay equal, or the group's first member no longer leads to Jo and the tests that expect
        // his address from "fam" fail.
        AddLink(*family->Members(), QStringLiteral("jo_0_1"));
        AddContact(*family->Members(), QStringLiteral("Kid"), QStringLiteral("kid@example.org"));
        TAddressItem* jon = AddContact(work, QStringLiteral("Jonathan Work"), QStringLiteral("jon@work.example.org"), QStringLiteral("jon"));
        jon->Company = QStringLiteral("Acme");
        // Work gets a group of the same name as Home on purpose: it shows whether a search stops
        // at the first book and whether group names are told apart by their book.
        TAddressItem* team = AddGroup(work, QStringLiteral("Family"));
        AddContact(*team->Members(), QStringLiteral("Mate"), QStringLiteral("mate@work.example.org"), QStringLiteral("mate"));
        ASSERT_TRUE(home.Save());
        ASSERT_TRUE(work.Save());
        // The order of the names is the order of the loaded books, and tests for "the first book"
        // count on Home coming first. The second argument names the book to show.
        Service.LoadAddressBooks(QStringLiteral("Home,Work"), QStringLiteral("Work"));
    }

    // Finds the loaded book by name at each call, so tests hold no pointer from before the load.
    TAddressBook* Book(const char* name) { return Service.AddressBooks.FindBook(QLatin1String(name)); }

    // Members are destroyed in reverse order, so the directory outlives the service whose books
    // are stored in it.
    QTemporaryDir Dir;
    TRecordingPrompts Prompts;
    // Takes the address of Prompts and so must stay declared after it: it is then built later and
    // destroyed earlier than the object it points to.
    TScopedBinding<SetUiPrompts> Bound{&Prompts};
    TRecordingEntryEditor Editor;
    TAddressBookService Service;
};

} // namespace

TEST_F(AddressLookup, LoadsTheBooksOfTheSettingsAndShowsTheDefault)
{
    ASSERT_EQ(Service.AddressBooks.Books.size(), 2);
    EXPECT_EQ(Service.CurrentBook, Book("Work"));
    EXPECT_EQ(Service.GetCurrentBookName(), QStringLiteral("Work"));
    EXPECT_EQ(Service.AddressBooks.GetBookNames(true), QStringLiteral("Home,Work"));
    // The book's name before the slash keeps the two Family groups apart in one flat list.
    EXPECT_EQ(Service.AddressBooks.GetGroupNames(), QStringLiteral("Home/Family,Work/Family"));
    // Nothing was changed since the load, and the call must still report success.
    EXPECT_TRUE(Service.SaveChangedBooks(nullptr));
}

TEST_F(AddressLookup, ResolveNick)
{
    struct TCase {
        const char* text;
        QStringList expected;
        bool styled;
        const char* why;
    } cases[] = {
        {"JOJO", {"Jo Smith <jo@example.org>"}, true, "exact nick, any case; prefers styled"},
        {"jo", {"Jo Smith <jo@example.org>"}, true, "name prefix of the first book only"},
        {"fam", {"Jo Smith <jo@example.org>, \r\nKid <kid@example.org>"}, false, "a group gives one text"},
        {"mate", {"Mate <mate@work.example.org>"}, false, "group members of every book"},
        {"doe", {"\"Doe, Jane\" <jane@example.org>"}, false, "name with a comma quoted; third e-mail"},
        {"nobody", {}, false, "nothing"},
    };
    for (const auto& c : cases) {
        // A fresh list and a cleared flag for each case, so that neither a text nor a true left by
        // the case before can pass for a result of this one.
        QStringList list;
        bool styled = false;
        // The return value counts texts, not addresses: "fam" covers Jo and Kid, but both are
        // joined into one text, so 1 is expected.
        EXPECT_EQ(Service.ResolveNick(QLatin1String(c.text), list, &styled), c.expected.size()) << c.why;
        EXPECT_EQ(list, c.expected) << c.why;
        // Jo has WantsHtml set, which makes the flag true when he is found himself; reached
        // through the group "fam" he must leave it false.
        EXPECT_EQ(styled, c.styled) << c.why;
    }
}

TEST_F(AddressLookup, BoundBooksServeTheFoundationsHelpers)
{
    // CompleteAddressText and ResolveNickNames below are given no service, so the books have to be
    // bound before they are called.
    TScopedBinding<SetAddressBooks> books(&Service);
    struct TCase {
        const char* typed;
        const char* completed;
        const char* why;
    } cases[] = {
        {"jo", "jojo <jo@example.org>", "nick first"},
        {"Smi", "Smith <jo@example.org>", "last name"},
        {"jo.f", "Jo.Fourth@Example.org", "fourth e-mail with its stored case"},
        {"zz", "zz", "nothing found: unchanged"},
    };
    for (const auto& c : cases) {
        QString text = QLatin1String(c.typed);
        // The text is changed in place: "Smi" becomes the whole stored last name with Jo's main
        // address, while "jo" takes the nick "jojo" although his first name begins with it too.
        CompleteAddressText(text, true);
        EXPECT_EQ(text, QLatin1String(c.completed)) << c.why;
    }
    QStringList list;
    // Unlike ResolveNick, which gives a group as one text with a line break, this yields a text
    // for each member. The first keeps its comma, and the plain address follows as typed, which
    // makes three elements.
    ResolveNickNames(QStringLiteral("fam, x@y.org"), list, true);
    EXPECT_EQ(list, QStringList({"Jo Smith <jo@example.org>,", "Kid <kid@example.org>", "x@y.org"}));
    // Kid exists just as a member of Home's group, so this search has to go into groups; it must
    // also ignore case and the spaces around the address.
    EXPECT_TRUE(Service.PresentInBooks(QStringLiteral(" KID@example.org ")));
    EXPECT_TRUE(Service.HasContactAddress(QStringLiteral("jo@home.example.org")));
    EXPECT_EQ(Service.ContactUniqueId(QStringLiteral("JO@example.org")), QStringLiteral("jo_0_1"));
    EXPECT_TRUE(Service.FindByEmail(QStringLiteral("jo@example.org"))->PrefersStyled);
    // The field is asked for by its name, for an entry of the second book.
    EXPECT_EQ(Service.ContactField(QStringLiteral("jon@work.example.org"), QStringLiteral("Company")),
              QStringLiteral("Acme"));
}

TEST_F(AddressLookup, CollectMatchesDecoratesForTheComposer)
{
    QStringList list;
    // Jo gives one line for each of his three addresses and Jonathan gives one, so four in all.
    // The third e-mail is marked "(home)"; the fourth carries no mark.
    Service.CollectMatches(QStringLiteral("jo"), list, 15, true);
    EXPECT_EQ(list, QStringList({"Jo Smith <jo@example.org>", "Jo Smith <jo@home.example.org>  (home)",
                                 "Jo Smith <Jo.Fourth@Example.org>", "Jonathan Work <jon@work.example.org>"}));
    list.clear();
    // A group is one line here as well, but its members are joined by a comma and a space without
    // the line break that ResolveNick puts in.
    Service.CollectMatches(QStringLiteral("fam"), list, lfNickName, true);
    EXPECT_EQ(list, QStringList({"[Family]   Jo Smith <jo@example.org>, Kid <kid@example.org>"}));
    list.clear();
    // With false a mere beginning no longer counts: "Jonathan Work" and the nick "jon" drop out,
    // while the first name "Jo" equals the text apart from case. His three addresses remain.
    Service.CollectMatches(QStringLiteral("jo"), list, 15, false);
    EXPECT_EQ(list.size(), 3) << "equal fields only: Jo's first name";
}

TEST_F(AddressLookup, GetItemByUidGroupAndPresence)
{
    EXPECT_EQ(Service.GetItemByUID(QStringLiteral("JO_0_1"), nullptr), Book("Home")->Items[0])
        << "the entry, not the link met in the group after it";
    TAddressBook* book = nullptr;
    // The book goes in as null and comes back as the one where the group was found. Work has a
    // Family too, so the result depends on the order of loading.
    TAddressItem* group = Service.GetGroupByName(book, QStringLiteral("family"));
    EXPECT_EQ(book, Book("Home")) << "the first book holding a group of that name";
    ASSERT_NE(group, nullptr);
    // The text may hold several addresses, one to a line, and a single match is enough.
    EXPECT_TRUE(TAddressBookService::PresentInBook(QStringLiteral("a@b.org\r\nc@d.org\r\nkid@example.org"),
                                                   group->Members()))
        << "the third line";
    QStringList groups;
    // The address part of the text is what is matched, and the group comes back by its bare name,
    // without the book that GetGroupNames puts before it.
    Service.ListGroupsWithAddress(groups, QStringLiteral("Mate <mate@work.example.org>"), nullptr);
    EXPECT_EQ(groups, QStringList({"Family"}));
    // The address differs from the stored one in case alone, and CompleteAddressText does find
    // that field, so the null comes from the choice of fields searched.
    EXPECT_EQ(Service.GetItemByEmail(QStringLiteral("x <JO.FOURTH@example.org>"), nullptr), nullptr)
        << "the fourth e-mail is not searched";
}

TEST_F(AddressLookup, AddingAndRemovingAddresses)
{
    TAddressBook* home = Book("Home");
    EXPECT_TRUE(TAddressBookService::AddToBook(home, QStringLiteral("\"Ann Lee\" <ann@example.org>")));
    EXPECT_EQ(home->Items.last()->First, QStringLiteral("Ann"));
    EXPECT_EQ(home->Items.last()->Last, QStringLiteral("Lee"));
    EXPECT_EQ(home->Items.last()->Email, QStringLiteral("ann@example.org"));
    // The same text again is refused, as the address is now in the book.
    EXPECT_FALSE(TAddressBookService::AddToBook(home, QStringLiteral("\"Ann Lee\" <ann@example.org>")));

    // One refusal is queued for two equal calls: the first uses it up and fails, the second finds
    // none left and is accepted. Both reach the editor, hence two equal lines in its log.
    Editor.Answers = {false};
    EXPECT_FALSE(Service.AddContactFromAddress(QStringLiteral("- <cy@example.org>"), true, true, home));
    EXPECT_TRUE(Service.AddContactFromAddress(QStringLiteral("- <cy@example.org>"), true, true, home));
    EXPECT_EQ(home->Items.last()->Nick, QStringLiteral("cy")) << "a one-character sign is no first name";
    EXPECT_EQ(Editor.Log, QStringList({"edit cy@example.org", "edit cy@example.org"}));
    // The book was also changed by AddToBook above, so the accepted entry must have led to a save
    // of the whole book.
    EXPECT_TRUE(home->GetSaved()) << "saved";
    EXPECT_FALSE(Service.AddContactFromAddress(QStringLiteral("cy@example.org"), true, true, home));
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("notice")), QStringList({"Address already present"}));

    // New entries go to the end of the book, so the group is still at index 2.
    TAddressBook* members = home->Items[2]->Members();
    EXPECT_TRUE(Service.RemoveAddressFromBook(members, QStringLiteral("kid"), true, nullptr, false))
        << "a member given by name";
    // What remains is the link to Jo.
    EXPECT_EQ(members->Items.size(), 1);

    Prompts.Answers = {pbNo};
    const qsizetype before = home->Items.size();
    // Without a book the service has to look for the address itself; Ann is in Home, which is not
    // the shown book. The last argument is true here, and the queued No decides.
    EXPECT_FALSE(Service.RemoveAddressFromBook(nullptr, QStringLiteral("ann@example.org"), true, nullptr, true));
    EXPECT_EQ(home->Items.size(), before) << "declined: nothing deleted";
    // This entry has no main address, just the third one. The entry itself stays at index 1 and
    // loses that field alone.
    EXPECT_TRUE(Service.RemoveAddressFromBook(nullptr, QStringLiteral("jane@example.org"), true, nullptr, false));
    EXPECT_TRUE(home->Items[1]->Email3.isEmpty()) << "a matching third e-mail is cleared";
}

TEST_F(AddressLookup, TheControllersAddressEntriesChangeTheFiles)
{
    Service.AddAddressToGroup(QStringLiteral("Home"), QStringLiteral("Family"), QStringLiteral("new@example.org"));
    Service.AddContactFromAddress(QStringLiteral("Nope"), QStringLiteral("Zed <zed@example.org>"));
    // A separate book object reads the file again, so the check sees what was written to disk and
    // not what the service holds in memory.
    TAddressBook reread;
    reread.Name = QStringLiteral("Work");
    reread.Folder = Dir.path() + u'/';
    reread.Load();
    EXPECT_EQ(reread.Items.last()->Email, QStringLiteral("zed@example.org")) << "no such book: the current one";
    const QByteArray home = FileBytes(Dir.filePath(QStringLiteral("Home.ini")));
    EXPECT_TRUE(home.contains("new@example.org"));
    // The file is read afresh after the removal; the bytes taken above would still contain the
    // address.
    Service.RemoveAddressFromGroup(QStringLiteral("Home"), QStringLiteral("Family"), QStringLiteral("new@example.org"));
    EXPECT_FALSE(FileBytes(Dir.filePath(QStringLiteral("Home.ini"))).contains("new@example.org"));
    // The entry is given by its id, and true makes the editor log "view" where it logged "edit"
    // for new contacts.
    Service.EditContact(QStringLiteral("jo_0_1"), true);
    EXPECT_EQ(Editor.Log.last(), QStringLiteral("view jo_0_1"));
}

TEST_F(AddressLookup, CardDataOfAGroupResolvesItsLinks)
{
    const TAddressItem* family = Book("Home")->Items[2];
    // The call gets the group alone and no book, yet the link to Jo, who stands outside the group,
    // must be resolved. Two members result: Jo through his link, then Kid.
    const TContactCardData card = TAddressBookService::ContactCardData(*family);
    EXPECT_TRUE(card.isGroup);
    ASSERT_EQ(card.members.size(), 2);
    EXPECT_EQ(card.members[0].email, QStringLiteral("jo@example.org")) << "the link's entry";
    // The member above carries the main address alone; the group entry lists all three that Jo
    // has, in the order of the fields.
    EXPECT_EQ(card.groupEntries[0].emails,
              QStringList({"jo@example.org", "jo@home.example.org", "Jo.Fourth@Example.org"}));
    QStringList html;
    // Kid is no direct entry of Home, so finding the name proves that group members reach the
    // page.
    AddressBookToHtml(TAddressBookService::BookCardData(*Book("Home")), html);
    EXPECT_TRUE(html.join(QString()).contains(QStringLiteral("Kid")));
}

// New Contact: the editor fills a new entry and the given book takes it, the
// shown book when none is given; a cancelled editor adds nothing.
TEST_F(AddressLookup, ANewContactGoesIntoTheShownBookUnlessTheEditorIsCancelled)
{
    // Counts the direct entries of a book with that name, not the members of groups. A count shows
    // an entry added twice, which a plain search would miss.
    const auto named = [this](const char* book, const QString& name) {
        const auto& items = Book(book)->Items;
        return std::count_if(items.begin(), items.end(), [&](const TAddressItem* e) { return e->Name == name; });
    };
    Editor.NameTyped = QStringLiteral("Kim");
    EXPECT_TRUE(Service.AddItemWithEditor(new TAddressItem, nullptr, true));
    EXPECT_EQ(named("Work", QStringLiteral("Kim")), 1) << "the shown book";
    Editor.NameTyped = QStringLiteral("Lee");
    EXPECT_TRUE(Service.AddItemWithEditor(new TAddressItem, Book("Home"), true));
    EXPECT_EQ(named("Home", QStringLiteral("Lee")), 1);
    Editor.NameTyped = QStringLiteral("Max");
    Editor.Answers = {false};
    EXPECT_FALSE(Service.AddItemWithEditor(new TAddressItem, nullptr, true));
    // Both books are searched, so an entry put into the wrong one would be noticed too.
    EXPECT_EQ(named("Work", QStringLiteral("Max")) + named("Home", QStringLiteral("Max")), 0);
}
