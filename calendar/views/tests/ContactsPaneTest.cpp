// The contacts view's rules over real address books: which cards a node
// shows, links, the filter, the card fields, notices, the preview's place
// and "Use As Default".
#include "calendar/views/CContactsPane.h"
#include "contacts/CAddressBookService.h"

#include <gtest/gtest.h>

namespace {

// Adds an entry without announcing it: the notice test calls NotifyAdded itself after this, while
// the import test passes true to AddItem and sees its cards with no further call.
TAddressItem* AddEntry(TAddressBook& list, const QString& name, const QString& uid = {})
{
    auto* item = new TAddressItem(&list);
    item->Name = name;
    item->Uid = uid;
    list.AddItem(item, false);
    return item;
}

// Book "Work": Ann, and group "Team" holding a link to Ann and its own Bob; book "Home": Cy.
struct PaneBooks {
    TAddressBookService books;
    TAddressBook* work = new TAddressBook;
    TAddressBook* home = new TAddressBook;
    TAddressItem* ann;
    TAddressItem* team;
    TAddressItem* link;
    TAddressItem* bob;
    TAddressItem* cy;
    PaneBooks()
    {
        work->Name = "Work";
        home->Name = "Home";
        books.AddressBooks.Add(work);
        books.AddressBooks.Add(home);
        books.CurrentBook = work;
        ann = AddEntry(*work, "Ann Lee", "ANN-1");
        ann->Company = "Acme";
        team = new TAddressItem(work);
        team->Name = "Team";
        // The entry is made a group before Members() is used as the list for the link and for Bob.
        team->MakeGroup(true);
        work->AddItem(team, false);
        link = new TAddressItem(team->Members());
        // The link has no name or company of its own. It carries Ann's Uid, and through that its
        // card shows "Ann Lee" and "Acme".
        link->IsLink = true;
        link->Uid = "ANN-1";
        team->Members()->AddItem(link, false);
        bob = AddEntry(*team->Members(), "Bob Moss", "BOB-1");
        cy = AddEntry(*home, "Cy Dunn", "CY-1");
        cy->Notes = "met at the harbour";
    }
};

// The index keys in index order, so one comparison checks both which cards are there and how they
// are sorted.
QStringList Cards(TContactsPaneModel& pane)
{
    QStringList keys;
    for (int i = 0; i < pane.Contacts().IndexCount(); ++i)
        keys.append(pane.Contacts().IndexKeyAt(i));
    return keys;
}

TEST(ContactsPane, NodesShowTheirOwnCards)
{
    PaneBooks b;
    TContactsPaneModel pane(b.books);
    struct Case {
        TAddressBook* list;
        QStringList cards;
        const char* why;
    };
    const Case kCases[] = {
        {nullptr, {"Ann Lee", "Bob Moss", "Cy Dunn"}, "All: every contact and member, links left out"},
        {b.work, {"Ann Lee"}, "a book: its own contacts, not its groups' members"},
        {b.team->Members(), {"Ann Lee", "Bob Moss"}, "a group: its members, the link included"},
        {b.home, {"Cy Dunn"}, "the other book"},
    };
    for (const auto& c : kCases) {
        // The node is set first and the cards loaded after it, since the load reads SelectedList
        // to decide which entries get a card.
        pane.SelectedList = c.list;
        pane.LoadContacts();
        EXPECT_EQ(Cards(pane), c.cards) << c.why;
    }
    // The loop ended on "Home", where the link has no card, so the group is selected and loaded
    // again.
    pane.SelectedList = b.team->Members();
    pane.LoadContacts();
    auto* linkCard = static_cast<TvdContact*>(b.link->ContactCard);
    ASSERT_NE(linkCard, nullptr);
    EXPECT_EQ(linkCard->Font.Style(), fsItalic);
    EXPECT_EQ(linkCard->Fields().FieldByName("Company")->ValueText(), "Acme") << "the link shows its target";
    // GetAddress gives the entry the card stands for, the link itself, while EditTarget goes on to
    // the entry the link points to.
    EXPECT_EQ(pane.GetAddress(linkCard), b.link);
    EXPECT_EQ(pane.EditTarget(linkCard), b.ann) << "editing a link's card edits its target";
    EXPECT_EQ(b.ann->ContactCard, nullptr) << "the target itself has no card under the group";
}

TEST(ContactsPane, FilterTextAndFileAs)
{
    PaneBooks b;
    TContactsPaneModel pane(b.books);
    QString filter = "HARBOUR";
    // The filter is a callback, so a changed text takes effect at the next LoadContacts. Capital
    // letters in the filter still match the lower-case notes.
    pane.FilterText = [&] { return filter; };
    pane.LoadContacts();
    EXPECT_EQ(Cards(pane), QStringList({"Cy Dunn"})) << "only Cy's notes hold the text";
    filter.clear();
    // With Name empty, the card's key is put together as last name, comma, first name: "Moss,
    // Bob".
    b.bob->Name.clear();
    b.bob->First = "Bob";
    b.bob->Last = "Moss";
    pane.LoadContacts();
    EXPECT_TRUE(Cards(pane).contains(b.bob->GetFileAs())) << "no display name: FileAs from the names";
    EXPECT_EQ(b.bob->GetFileAs(), "Moss, Bob");
}

TEST(ContactsPane, SortChoosesTheIndexField)
{
    PaneBooks b;
    TContactsPaneModel pane(b.books);
    // The last names run against the display names: by "Last", Ann (Zed) must come after Cy (Abe),
    // although "Ann Lee" sorts first by name.
    b.ann->Last = "Zed";
    b.cy->Last = "Abe";
    pane.LoadContacts();
    // SetSort comes after the load and reorders the cards already there. Each card's Tag leads
    // back to its entry, which is how Ann is recognised in last place.
    pane.SetSort(0);
    EXPECT_EQ(pane.Contacts().IndexFieldName(), "Last");
    EXPECT_EQ(pane.Contacts().IndexContact(pane.Contacts().IndexCount() - 1)->Tag, b.ann);
    pane.SetSort(7);
    EXPECT_EQ(pane.Contacts().IndexFieldName(), "Last") << "an unknown sort sorts by last name";
    pane.SetSort(3);
    EXPECT_EQ(pane.Contacts().IndexFieldName(), "Company");
}

TEST(ContactsPane, NoticesKeepTheCards)
{
    PaneBooks b;
    TContactsPaneModel pane(b.books);
    int changes = 0;
    pane.OnCardsChanged = [&] { ++changes; };
    pane.LoadContacts();
    // Writing to the entry is not enough to update its card; the notice that follows makes the
    // pane read the entry again.
    b.cy->Name = "Cyrus Dunn";
    b.books.AddressBooks.NotifyChanged(b.cy);
    EXPECT_TRUE(Cards(pane).contains("Cyrus Dunn"));
    auto* added = AddEntry(*b.home, "Dee Fox");
    b.books.AddressBooks.NotifyAdded(added);
    EXPECT_TRUE(Cards(pane).contains("Dee Fox"));
    // Cy's card is selected first so that the deletion has a selection to clear as well as a card
    // to remove.
    pane.Contacts().SelectContact(static_cast<TvdContact*>(b.cy->ContactCard));
    EXPECT_TRUE(pane.IsSelectedCard(b.cy));
    // The entry is still in its book here; the notice alone takes its card away.
    b.books.AddressBooks.NotifyDeleted(b.cy);
    EXPECT_FALSE(Cards(pane).contains("Cyrus Dunn"));
    EXPECT_EQ(pane.GetSelected(), nullptr) << "the deleted entry's card was selected";
    b.books.AddressBooks.NotifyDeleted(b.team);
    EXPECT_EQ(Cards(pane), QStringList({"Ann Lee", "Dee Fox"})) << "a group's members go with it";
    // Four notices were sent: one change, one addition, two deletions. The check is a lower bound
    // because other steps may raise the event too.
    EXPECT_GE(changes, 4);
}

TEST(ContactsPane, TreeAndUseAsDefault)
{
    PaneBooks b;
    TContactsPaneModel pane(b.books);
    const QList<TContactsTreeNode> nodes = pane.TreeNodes();
    QStringList captions;
    for (const auto& n : nodes)
        captions.append(n.Caption);
    EXPECT_EQ(captions, QStringList({"All", "Work", "Team", "Home"}));
    // Parent is an index into the same node list: "Team", node 2, hangs under node 1, "Work".
    EXPECT_EQ(nodes[2].Parent, 1);
    struct Case {
        TAddressBook* list;
        bool enabled;
        const char* why;
    };
    // The command is open to a whole book that is not already the current one; the fixture makes
    // "Work" current.
    const Case kCases[] = {{nullptr, false, "the root"},
                           {b.team->Members(), false, "a group"},
                           {b.work, false, "the current book"},
                           {b.home, true, "another book"}};
    for (const auto& c : kCases) {
        pane.SelectedList = c.list;
        EXPECT_EQ(pane.CanUseAsDefault(), c.enabled) << c.why;
    }
}

// The books column at x 0 from y 40, 300 high, its buttons from y 260; the
// cards from x 190 to 766, the letter bar beyond them.
TEST(ContactsPane, PreviewPlace)
{
    // Worked through for the first case: two thirds of 300 is 200 high, the bottom edge stays 2
    // above the buttons at 258, so the top is 258 - 200 = 58. The width of 380 ends at x 382, left
    // of the card at 400.
    const QRect tree(0, 40, 185, 300);
    const QRect cards(190, 40, 576, 300);
    const QRect farCard(400, 60, 180, 60);
    EXPECT_EQ(TContactsPaneModel::PreviewRect(tree, 260, cards, farCard), QRect(2, 58, 380, 200))
        << "two thirds of the column, wider than it, ending above the buttons";
    // Placed at x 2 the preview would reach 382 and hide the card at 200. Moved right it starts at
    // 766 - 2 - 380 = 384, just past the card's end at 380.
    const QRect nearCard(200, 60, 180, 60);
    EXPECT_EQ(TContactsPaneModel::PreviewRect(tree, 260, cards, nearCard), QRect(766 - 2 - 380, 58, 380, 200))
        << "covering the card's left edge: anchored at the cards' right edge, not over the letters";
    // Buttons at y 150 leave 110 pixels below the top at 40. Less 4 that gives a height of 106,
    // and 42 + 106 = 148 again ends 2 above the buttons.
    EXPECT_EQ(TContactsPaneModel::PreviewRect(tree, 150, cards, farCard), QRect(2, 40 + 4 - 2, 380, 106))
        << "tall buttons: only the room above them";
    // A 500-pixel column less 2 on each side gives 496, more than the usual 380.
    EXPECT_EQ(TContactsPaneModel::PreviewRect(QRect(0, 0, 500, 90), 90, QRect(500, 0, 300, 90), QRect(600, 0, 10, 10))
                  .width(),
              496)
        << "a wide books column gives its width";
    // Column and cards together span 300 pixels, so the width drops from 380 to 300 - 4 = 296.
    EXPECT_EQ(TContactsPaneModel::PreviewRect(QRect(0, 0, 100, 90), 90, QRect(100, 0, 200, 90), farCard).width(), 296)
        << "never past the cards";
}

// Contacts imported one by one under last names: one name's cards follow
// their shown names, and Find takes the key's start or any word of the name.
TEST(ContactsPane, ImportedCardsInOrderAndFoundByAnyName)
{
    PaneBooks b;
    TContactsPaneModel pane(b.books);
    pane.SetSort(0);
    pane.LoadContacts();
    // The two last names alternate, and within each the first names arrive out of order (Yusuf,
    // Xenia, Jonas). Each new card therefore has to find its place among cards with an equal key.
    const char* const imported[][2] = {{"Yusuf", "Adler"}, {"Tina", "Young"}, {"Xenia", "Adler"},
                                       {"Nils", "Young"},  {"Jonas", "Adler"}, {"Vera", "Young"}};
    for (const auto& name : imported) {
        auto* item = new TAddressItem(b.home);
        item->First = QString::fromLatin1(name[0]);
        item->Last = QString::fromLatin1(name[1]);
        item->Name = item->First + u' ' + item->Last;
        // True announces the addition, so the loaded pane inserts the card at once and no second
        // LoadContacts is needed.
        b.home->AddItem(item, true);
    }
    QStringList names;
    for (int i = 0; i < pane.Contacts().IndexCount(); ++i)
        names << pane.Contacts().IndexContact(i)->FileAsText();
    // The fixture's own cards hold neither word, so each list has just the imported names, still
    // in index order.
    const QStringList adlers = names.filter(QStringLiteral("Adler"));
    const QStringList youngs = names.filter(QStringLiteral("Young"));
    EXPECT_EQ(adlers, QStringList({"Jonas Adler", "Xenia Adler", "Yusuf Adler"})) << names.join(u'|').toStdString();
    EXPECT_EQ(youngs, QStringList({"Nils Young", "Tina Young", "Vera Young"})) << names.join(u'|').toStdString();
    EXPECT_LT(names.indexOf("Yusuf Adler"), names.indexOf("Nils Young"));

    struct TCase {
        const char* Typed;
        // "young" is the start of a key and finds the first card of that name. "vera you" starts
        // at a word and runs on into the next one. "oung" lies inside a word and finds nothing.
        const char* Found; // null: nothing
    } cases[] = {{"young", "Nils Young"}, {"Tina", "Tina Young"}, {"vera you", "Vera Young"},
                 {"Xen", "Xenia Adler"},  {"oung", nullptr},       {"Zimmermann", nullptr}};
    for (const TCase& c : cases) {
        // The selection is cleared before each search, or a failed one could show the card found
        // before it.
        pane.Contacts().SelectContact(nullptr);
        EXPECT_EQ(pane.Contacts().LocateContact(QLatin1String(c.Typed), true), c.Found != nullptr) << c.Typed;
        const TvdContact* found = pane.Contacts().SelectedContact();
        EXPECT_EQ(found ? found->FileAsText() : QString(), QLatin1String(c.Found ? c.Found : "")) << c.Typed;
    }
}

} // namespace

// Cards by display name under the bare C locale: accented names beside their
// letters, case ignored; a card whose name is edited moves to its new place.
TEST(ContactsPane, CardsSortByRootOrderUnderCAndAnEditedCardMoves)
{
    // A default-constructed QLocale holds the current default. It is kept here and put back at the
    // end, so that later tests don't run under the C locale.
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    TAddressBookService books;
    auto* book = new TAddressBook;
    book->Name = "Home";
    books.AddressBooks.Add(book);
    books.CurrentBook = book;
    for (const char* name : {"Hopper", "jónsson", "Öztürk", "Pierre Dubois", "Åsa Lindqvist", "Nunez, Zoe"})
        AddEntry(*book, QString::fromUtf8(name));
    TContactsPaneModel pane(books);
    pane.SetSort(2);
    pane.LoadContacts();
    // Comparing by character code would put "jónsson", "Åsa Lindqvist" and "Öztürk" after "Pierre
    // Dubois", as lower-case and accented letters have higher codes than plain capitals.
    EXPECT_EQ(Cards(pane), QStringList({"Åsa Lindqvist", "Hopper", "jónsson", "Nunez, Zoe", "Öztürk", "Pierre Dubois"}));
    // Items keeps the order of adding, not the sorted one, so index 5 is the sixth name, "Nunez,
    // Zoe".
    TAddressItem* nunez = book->Items.at(5);
    nunez->Name = "Zoe Nunez-Ortiz";
    books.AddressBooks.NotifyChanged(nunez);
    EXPECT_EQ(Cards(pane), QStringList({"Åsa Lindqvist", "Hopper", "jónsson", "Öztürk", "Pierre Dubois", "Zoe Nunez-Ortiz"}));
    QLocale::setDefault(before);
}
