// The address window, the contact editor and the insert-addresses pop-up
// driven with real keys and clicks over a book with groups, links and V.I.P.s.
#include "contacts/CAddressBookService.h"
#include "contacts/forms/FAddress.h"
#include "contacts/forms/FAddressModel.h"
#include "contacts/forms/FEnterAddress.h"
#include "contacts/forms/FInsertAddress.h"
#include "contacts/tests/ContactsTestHelpers.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/CSettingsSections.h"
#include "shell/CMessageDrops.h"
#include "shell/CSkin.h"
#include "shell/tests/RecordingTargets.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "shell/tests/forms/TabTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The fixture's book has 33 top-level entries: Ann, Bob, the group Team and 30 fillers. Tests
// change this book freely, as each of them gets a fresh fixture.
class AddressWindow : public ::testing::Test {
protected:
    // The book is filled before the window exists, and ShowBook comes after show(), so the window
    // gets a finished book in one step. A test that needs other settings has to build the window
    // again.
    void SetUp() override
    {
        auto* book = new TAddressBook;
        book->Name = QStringLiteral("Friends");
        // The book's file lands in a temporary folder that goes with the fixture, so the tests
        // that save leave nothing behind.
        book->Folder = Dir.path() + u'/';
        Books.AddressBooks.Add(book);
        Ann = AddContact(*book, QStringLiteral("Ann Lee"), QStringLiteral("ann@x.org"));
        Ann->Last = QStringLiteral("Lee");
        Ann->Tel = QStringLiteral("555-0101");
        Ann->Favourite = true;
        Ann->Uid = QStringLiteral("u_ann");
        Bob = AddContact(*book, QStringLiteral("Bob Marsh"), QStringLiteral("bob@x.org"));
        Bob->Last = QStringLiteral("Marsh");
        Bob->Mobile = QStringLiteral("555-0202");
        Bob->Uid = QStringLiteral("u_bob");
        Team = AddGroup(*book, QStringLiteral("Team"));
        Team->Expanded = true;
        // Team's members have a fixed order that later tests count on: place 0 is a link that
        // finds Ann by her Uid, place 1 is Cy, a contact stored in the group itself.
        AddLink(*Team->Members(), QStringLiteral("u_ann"));
        AddContact(*Team->Members(), QStringLiteral("Cy"), QStringLiteral("cy@x.org"));
        // The numbers in the names are padded to two digits, so that text order is number order:
        // Zfill02 comes before Zfill10. The Z keeps the fillers behind Lee and Marsh when last
        // names are compared.
        for (int i = 0; i < 30; ++i)
            AddContact(*book, QStringLiteral("Filler %1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("f%1@x.org").arg(i))->Last =
                QStringLiteral("Zfill%1").arg(i, 2, 10, QChar(u'0'));
        Program.AddressViewAll = true;
        Program.AddressView = 1;
        Window = std::make_unique<TfrmAddress>(Books, Program, Skin);
        // The small size makes the book longer than the view, which the scrolling test needs.
        Window->resize(260, 400);
        Window->show();
        Books.ShowBook(book);
        // Row rectangles, focus and screenshots mean something only once the window is really on
        // the screen, so every test starts from an exposed window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }
    void TearDown() override
    {
        // The window goes before the entries do, because its model hands out pointers to them.
        Window.reset();
        Books.EmptyBooks();
    }

    // Asks the model of the current window each time. An index is not kept between steps, since
    // rows move when entries are added or deleted and one test replaces the window.
    QModelIndex IndexOf(TAddressItem* entry) const { return Window->Model()->IndexOf(entry); }

    QTemporaryDir Dir;
    TAddressBookService Books;
    TProgramSettings Program;
    TSkin Skin;
    std::unique_ptr<TfrmAddress> Window;
    // These point into the book and do not own their entries. After a test has deleted one of
    // them, its pointer must not be followed any more.
    TAddressItem* Ann = nullptr;
    TAddressItem* Bob = nullptr;
    TAddressItem* Team = nullptr;
    TRecordingPrompts Prompts;
    // Declared after Prompts and therefore destroyed before it, so the binding does not outlast
    // the object it points to.
    TScopedBinding<SetUiPrompts> Bound{&Prompts};
};

} // namespace

TEST_F(AddressWindow, ShowsGroupsLinksVipsAndSeveralLines)
{
    QTreeView* tree = Window->AddressTree;
    EXPECT_EQ(TAddressTreeModel::EntryOf(tree->model()->index(0, 0)), Ann) << "V.I.P. first";
    EXPECT_TRUE(tree->isExpanded(IndexOf(Team))) << "a group stored expanded shows its members";
    // One string for each line of the row. Ann has a telephone number but no mobile one, so name,
    // number and mail make three lines.
    EXPECT_EQ(IndexOf(Ann).data(TAddressTreeModel::LinesRole).toStringList(),
              QStringList({QStringLiteral("Ann Lee"), QStringLiteral("555-0101 (tel)"), QStringLiteral("ann@x.org")}));
    // Three lines and 6 pixels of margin: with a TextHeight of 14 the row would be 48 pixels high.
    EXPECT_EQ(tree->visualRect(IndexOf(Ann)).height(), 3 * Window->Model()->TextHeight + 6);
    FormsTest::Screenshot(Window.get(), QStringLiteral("contacts-address-window"));
}

// Entries are compared, not indexes: showing a book may rebuild the rows, and a plain QModelIndex
// must not be used after that.
TEST_F(AddressWindow, ShowingTheSameBookKeepsTopAndFocusedRows)
{
    QTreeView* tree = Window->AddressTree;
    const QModelIndex focused = tree->model()->index(10, 0);
    // The focus is set before the scrolling, because making a row current can scroll the tree by
    // itself. Row 10 lies two rows below the row put at the top, so the two are told apart.
    tree->setCurrentIndex(focused);
    tree->scrollTo(tree->model()->index(8, 0), QAbstractItemView::PositionAtTop);
    // A point one pixel inside the viewport's corner hits whichever row is uppermost.
    TAddressItem* top = TAddressTreeModel::EntryOf(tree->indexAt(QPoint(1, 1)));
    TAddressItem* current = TAddressTreeModel::EntryOf(focused);
    Books.ShowBook(Books.CurrentBook);
    EXPECT_EQ(TAddressTreeModel::EntryOf(tree->indexAt(QPoint(1, 1))), top);
    EXPECT_EQ(TAddressTreeModel::EntryOf(tree->currentIndex()), current);
}

TEST_F(AddressWindow, TypeAheadAndCollapseByTheLeftEdge)
{
    QTreeView* tree = Window->AddressTree;
    tree->setFocus();
    // A single letter is enough here: among the entries only Bob Marsh begins with B.
    QTest::keyClick(tree, Qt::Key_B);
    EXPECT_EQ(Window->FocusedEntry(), Bob);
    // Taken after the key press, which may have scrolled the tree to Bob.
    const QRect teamRow = tree->visualRect(IndexOf(Team));
    // Four pixels from the row's left edge is where a click folds the group. The middle of the
    // row, used by other tests, selects the entry instead.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(teamRow.left() + 4, teamRow.center().y()));
    EXPECT_FALSE(tree->isExpanded(IndexOf(Team)));
    // The fold is kept in the entry as well as in the tree, and the book is marked as changed with
    // it. Otherwise the group would open again when the book is next loaded.
    EXPECT_FALSE(Team->Expanded);
    EXPECT_FALSE(Books.CurrentBook->GetSaved()) << "the collapsed state is saved next time";
}

TEST_F(AddressWindow, DeletingAContactTakesItsRowAndItsLinks)
{
    QTreeView* tree = Window->AddressTree;
    tree->setCurrentIndex(IndexOf(Ann));
    tree->setFocus();
    // The answer is queued before the key press, since the question is asked and answered while
    // keyClick runs.
    Prompts.Answers = {pbYes};
    QTest::keyClick(tree, Qt::Key_Delete);
    // value(0) gives an empty record when nothing was asked, so a missing question fails this
    // check and does not stop the program.
    EXPECT_EQ(Prompts.Log.value(0).Text, QStringLiteral("Delete \"Ann Lee\"?"));
    // Team had two members, the link to Ann and Cy. Only Cy is left, and the row count below shows
    // that the tree has followed the book.
    EXPECT_EQ(Team->Members()->Items.size(), 1) << "the link went with the contact";
    EXPECT_NE(TAddressTreeModel::EntryOf(tree->model()->index(0, 0)), nullptr);
    EXPECT_EQ(Window->Model()->rowCount(IndexOf(Team)), 1);
}

TEST_F(AddressWindow, EnterInTheNotesAddsALineElsewhereItConfirms)
{
    TFrmEnterAddress editor({}, &Books.AddressBooks);
    editor.LoadAddress(*Bob, false);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // The same key has two meanings in one dialog: in the notes it must stay a line break, so the
    // dialog has to be still open after it.
    editor.Notes->setFocus();
    QTest::keyClicks(editor.Notes, QStringLiteral("a b"));
    QTest::keyClick(editor.Notes, Qt::Key_Return);
    QTest::keyClicks(editor.Notes, QStringLiteral("c"));
    EXPECT_TRUE(editor.isVisible());
    FormsTest::Screenshot(&editor, QStringLiteral("contacts-editor-notes"));
    QLineEdit* first = editor.Field(QStringLiteral("EdFirst"));
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    // Return in a one-line field closes the dialog as accepted. The fields are read afterwards
    // from the closed dialog, which lives until the end of the test.
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // Saved into a new entry, so Bob himself is not changed by this test.
    TAddressItem saved;
    editor.SaveAddress(saved);
    // The lines are stored as one comma-separated text. The first line holds a blank and is put in
    // quotes, the second is not, so the typed lines a b and c come out as "a b",c.
    EXPECT_EQ(saved.Notes, QStringLiteral("\"a b\",c"));
}

// Ctrl+Tab goes round the pages the entry's kind shows: a contact's editor
// never opens the members page, a group's never the contact's own pages, also
// after the editor showed the other kind.
TEST_F(AddressWindow, CtrlTabVisitsOnlyTheShownPages)
{
    TFrmEnterAddress editor({}, &Books.AddressBooks);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // One editor serves all three rounds, and Bob comes twice: the second time shows whether
    // anything of the group's page set was left behind.
    for (const TAddressItem* entry : {Bob, Team, Bob}) {
        editor.LoadAddress(*entry, false);
        // The helper returns the hidden pages that Ctrl+Tab reached, so an empty list is the good
        // result.
        EXPECT_EQ(FormsTest::HiddenPagesCtrlTabOpens(editor.Pages), QList<int>{})
            << "editor of " << entry->Name.toStdString();
    }
}

TEST_F(AddressWindow, GroupEditorShowsLinksAsFixedMembers)
{
    TFrmEnterAddress editor({}, &Books.AddressBooks);
    editor.LoadAddress(*Team, false);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // Asserted, because topLevelItem(0) would be null in an empty tree and the next check follows
    // it.
    ASSERT_EQ(editor.MemberTree->topLevelItemCount(), 2);
    EXPECT_EQ(editor.MemberTree->topLevelItem(0)->text(0), QStringLiteral("Ann Lee")) << "a link shows its target";
    // isVisible() is false for every child of a hidden window, so this says something only because
    // the dialog was shown and exposed first.
    EXPECT_FALSE(editor.Field(QStringLiteral("EdMemberName"))->isVisible()) << "a link cannot be edited";
    FormsTest::Screenshot(&editor, QStringLiteral("contacts-editor-group"));
}

TEST_F(AddressWindow, AddToGroupTakesEachTypedMemberOnItsOwn)
{
    TFrmEnterAddress editor({}, &Books.AddressBooks);
    editor.LoadAddress(*Team, false);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QLineEdit* name = editor.Field(QStringLiteral("EdMemberName"));
    QLineEdit* email = editor.Field(QStringLiteral("EdMemberEmail"));
    auto* add = editor.findChild<QPushButton*>(QStringLiteral("BtnAddToGroup"));
    ASSERT_NE(add, nullptr);
    // The fields are emptied once, before the loop, and not between the rounds. The second name
    // therefore comes out right only if adding a member makes the typing start afresh.
    name->clear();
    email->clear();
    for (const char* who : {"Cleo", "Dan"}) {
        name->setFocus();
        QTest::keyClicks(name, QLatin1String(who));
        QTest::keyClicks(email, QString::fromLatin1(who).toLower() + QStringLiteral("@example.org"));
        QTest::mouseClick(add, Qt::LeftButton);
        EXPECT_TRUE(name->hasFocus()) << who;
    }
    // The two members from the fixture and the two typed ones, appended in the order of typing at
    // places 2 and 3.
    ASSERT_EQ(editor.MemberTree->topLevelItemCount(), 4);
    EXPECT_EQ(editor.MemberTree->topLevelItem(2)->text(0), QStringLiteral("Cleo"));
    EXPECT_EQ(editor.MemberTree->topLevelItem(3)->text(0), QStringLiteral("Dan")) << "not \"CleoDan\"";
    EXPECT_EQ(editor.MemberTree->topLevelItem(3)->text(1), QStringLiteral("dan@example.org"));
}

TEST_F(AddressWindow, ThePopupInsertsIntoALineEditAndRunsItsHandlers)
{
    QWidget composer;
    auto* to = new QLineEdit(&composer);
    auto* button = new QPushButton(QStringLiteral("To"), &composer);
    button->move(0, 30);
    composer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&composer));
    to->setFocus();
    QStringList handlers;
    // The target tells the pop-up which fields it may write to and what to call around an insert.
    // The handlers hold references to locals of this test, so the pop-up must not call them after
    // it ends.
    TInsertTarget target;
    target.Fields = {to};
    target.OnLeave = [&](QWidget*) { handlers << QStringLiteral("leave"); };
    target.OnEnter = [&](QWidget*) { handlers << QStringLiteral("enter"); };
    bool windowsSelection = false;
    TFrmInsertAddress* popup =
        TFrmInsertAddress::Open(Books.AddressBooks, Window->GetSortMode(), target, button, nullptr, &windowsSelection);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    QTreeWidget* tree = popup->AddressTree;
    // The pop-up's rows begin with the last name, hence Marsh and not Bob. The search goes down
    // into groups, and value(0) is null when nothing matches.
    QTreeWidgetItem* bob = tree->findItems(QStringLiteral("Marsh"), Qt::MatchStartsWith | Qt::MatchRecursive).value(0);
    ASSERT_NE(bob, nullptr);
    // A row outside the viewport cannot be clicked, so it is scrolled into view before its
    // rectangle is taken.
    tree->scrollToItem(bob);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(bob).center());
    FormsTest::Screenshot(popup, QStringLiteral("contacts-insert-popup"));
    // The pop-up deletes itself after the insert, perhaps only once events are handled. The guard
    // turns null at that moment, while the plain pointer would be left dangling, so it is set up
    // before the key press.
    QPointer<TFrmInsertAddress> guard(popup);
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(to->text(), QStringLiteral("Bob Marsh <bob@x.org>"));
    // Leave has to come before enter.
    EXPECT_EQ(handlers, QStringList({QStringLiteral("leave"), QStringLiteral("enter")}));
    EXPECT_TRUE(FormsTest::WaitFor([&] { return guard.isNull(); })) << "the pop-up closes after an insert";
}

namespace {

// Finds an action by the texts on the way to it, one menu level for each string, and returns null
// when a step is missing. The path must not be empty. Texts are compared exactly, and only the
// first action with a matching text is followed.
QAction* MenuAction(QMenu* menu, const QStringList& path)
{
    for (QAction* action : menu->actions()) {
        if (action->text() != path.first())
            continue;
        if (path.size() == 1)
            return action;
        // A match without a submenu while path still has strings left ends the search with null.
        return action->menu() ? MenuAction(action->menu(), path.mid(1)) : nullptr;
    }
    return nullptr;
}

} // namespace

TEST_F(AddressWindow, CopyMoveAndLinkToFromThePopup)
{
    // The second book is added before the menu opens, so that the transfer menus can offer it.
    auto* work = new TAddressBook;
    work->Name = QStringLiteral("Work");
    work->Folder = Dir.path() + u'/';
    Books.AddressBooks.Add(work);
    QTreeView* tree = Window->AddressTree;
    const QRect bobRow = tree->visualRect(IndexOf(Bob));
    // The click selects Bob, and the menu's commands then work on the selected entry.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, bobRow.center());
    const QPoint at = bobRow.center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &menuEvent);
    ASSERT_TRUE(FormsTest::WaitFor([&] { return Window->PopupAddress->isVisible(); }));
    FormsTest::Screenshot(Window->PopupAddress, QStringLiteral("address-popup-transfers"));
    QAction* toWork = MenuAction(Window->CopyMenu, {QStringLiteral("Work"), QStringLiteral("To this book")});
    ASSERT_NE(toWork, nullptr);
    EXPECT_FALSE(MenuAction(Window->CopyMenu, {QStringLiteral("Friends"), QStringLiteral("To this book")})->isEnabled())
        << "not into the book it comes from";
    // Here null is the wanted answer: the link menu has no branch at all for the other book, while
    // the copy menu shows a branch for both.
    EXPECT_EQ(MenuAction(Window->LinkMenu, {QStringLiteral("Work")}), nullptr) << "links stay inside their book";
    // The menu is taken down before the command runs, as it is when a user picks an action.
    Window->PopupAddress->hide();
    toWork->trigger();
    ASSERT_EQ(work->Items.size(), 1);
    EXPECT_EQ(work->Items.first()->Email, QStringLiteral("bob@x.org"));
    // Reads the file from disk: the copy has to be saved by the command itself, as nothing in this
    // test asks for it.
    EXPECT_TRUE(FileBytes(work->BookFilePath()).contains("bob@x.org")) << "the target book is saved";
    EXPECT_TRUE(Bob->Owner == Books.CurrentBook) << "a copy leaves the entry";

    // The event is sent again before each of the next two lookups, so the actions come from a menu
    // opened for the state the book has by then.
    QApplication::sendEvent(tree->viewport(), &menuEvent);
    Window->PopupAddress->hide();
    QAction* linkTeam = MenuAction(Window->LinkMenu, {QStringLiteral("Friends"), QStringLiteral("Team")});
    ASSERT_NE(linkTeam, nullptr);
    linkTeam->trigger();
    // New members go to the end of the group, so the last one is the link just made.
    const TAddressItem* link = Team->Members()->Items.last();
    EXPECT_TRUE(link->IsLink);
    EXPECT_EQ(link->ResolveLink(), Bob);

    QApplication::sendEvent(tree->viewport(), &menuEvent);
    Window->PopupAddress->hide();
    QAction* moveTeam = MenuAction(Window->MoveMenu, {QStringLiteral("Friends"), QStringLiteral("Team")});
    ASSERT_NE(moveTeam, nullptr);
    // The action was looked up while Team existed and is triggered when it does not. The command
    // has to notice this and leave Bob where he is. Team must not be used after this line.
    Books.CurrentBook->DeleteItem(Team, true); // gone while the menu was open
    moveTeam->trigger();
    EXPECT_TRUE(Books.CurrentBook->Items.contains(Bob)) << "a vanished group takes nothing";
}

namespace {

// A drag carrying format, entered and dropped on row with keys held; whether both were taken.
bool DropOn(QTreeView* tree, const QModelIndex& row, const char* format, Qt::KeyboardModifiers keys)
{
    // The payload does not say which rows are dragged. The rows dropped are the ones selected in
    // the tree, so a test clicks its entry first.
    QMimeData data;
    data.setData(QLatin1String(format), QByteArray("1"));
    const QPointF at = tree->visualRect(row).center();
    // All three actions are offered, so the keys alone decide between them.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    // A drop is preceded by an enter event, as in a real drag, and the answer to either can be a
    // refusal. The row must be in view, since its rectangle gives the point for both.
    QDragEnterEvent enter(at.toPoint(), actions, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(tree->viewport(), &enter);
    QDropEvent drop(at, actions, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(tree->viewport(), &drop);
    return enter.isAccepted() && drop.isAccepted();
}

} // namespace

TEST_F(AddressWindow, RowsDroppedOnAGroupLinkOrCopyAndMessagesGoToTheRow)
{
    QTreeView* tree = Window->AddressTree;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(IndexOf(Bob)).center());
    // The group starts with two members; the Shift drop makes it three and the Ctrl drop four.
    const qsizetype members = Team->Members()->Items.size();
    EXPECT_FALSE(DropOn(tree, IndexOf(Ann), kAddressRowsMime, Qt::NoModifier)) << "onto its own book: refused";
    ASSERT_TRUE(DropOn(tree, IndexOf(Team), kAddressRowsMime, Qt::ShiftModifier));
    ASSERT_EQ(Team->Members()->Items.size(), members + 1);
    EXPECT_TRUE(Team->Members()->Items.last()->IsLink) << "Shift links";
    EXPECT_EQ(Team->Members()->Items.last()->ResolveLink(), Bob);

    // Bob is selected again and his rectangle asked for anew, because the drop before has added a
    // row to the tree.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(IndexOf(Bob)).center());
    ASSERT_TRUE(DropOn(tree, IndexOf(Team), kAddressRowsMime, Qt::ControlModifier));
    const TAddressItem* copy = Team->Members()->Items.last();
    EXPECT_FALSE(copy->IsLink) << "Ctrl copies";
    EXPECT_EQ(copy->Email, QStringLiteral("bob@x.org"));
    EXPECT_TRUE(Books.CurrentBook->Items.contains(Bob));

    TRecordingTargets targets;
    TBoundRecording bound(targets);
    bool forward = true;
    // The hook reads the local variable through a reference, so changing forward between the two
    // drops changes the answer without setting the hook again.
    Window->ForwardDroppedMessages = [&forward] { return forward; };
    ASSERT_TRUE(DropOn(tree, IndexOf(Ann), kMessagesDragFormat, Qt::NoModifier));
    EXPECT_EQ(Books.DropAddresses, QStringLiteral("Ann Lee <ann@x.org>"));
    forward = false;
    ASSERT_TRUE(DropOn(tree, IndexOf(Bob), kMessagesDragFormat, Qt::NoModifier));
    // The first argument follows the hook: 3 while forward is true, 5 when it is false. The last
    // one is the address of the row that was hit, whichever row is selected.
    EXPECT_EQ(targets.Calls, QStringList({QStringLiteral("ResendWithTemplate(3||Ann Lee <ann@x.org>)"),
                                          QStringLiteral("ResendWithTemplate(5||Bob Marsh <bob@x.org>)")}));
}

// The message windows' address pop-up: commands on the handed-in address
// when no edit control has the focus, on the field's text when one has.
TEST_F(AddressWindow, TheListsPopupWorksOnTheHandedAddressOrTheFocusedField)
{
    TRecordingTargets targets;
    TBoundRecording bound(targets);
    Window->TemplateNames = [] { return QStringList{QStringLiteral("Hello")}; };
    // With the focus on the tree, no edit control has it, so the handed address counts.
    Window->AddressTree->setFocus();
    const QPoint at = Window->mapToGlobal(QPoint(20, 20));
    Window->ShowPopupLists(QStringLiteral("tavoaddress:dee@x.org"), at);
    ASSERT_TRUE(FormsTest::WaitFor([&] { return Window->PopupLists->isVisible(); }));
    FormsTest::Screenshot(Window->PopupLists, QStringLiteral("address-lists-popup"));
    // The scheme in front of the address is cut off.
    EXPECT_EQ(Window->GetPassedAddress(), QStringLiteral("dee@x.org"));
    EXPECT_FALSE(Window->PopupLists->findChild<QAction*>(QStringLiteral("Paste1"))->isEnabled())
        << "no edit control: no editing";
    EXPECT_FALSE(Window->MenuInsert->isEnabled());
    Window->PopupLists->hide();

    const qsizetype members = Team->Members()->Items.size();
    QAction* addToTeam = MenuAction(Window->AddToListMenu, {QStringLiteral("Team")});
    ASSERT_NE(addToTeam, nullptr);
    // The menu is already hidden here, yet the command still knows the address, so it has to be
    // kept beyond the menu's closing.
    addToTeam->trigger();
    ASSERT_EQ(Team->Members()->Items.size(), members + 1);
    EXPECT_EQ(Team->Members()->Items.last()->Email, QStringLiteral("dee@x.org"));
    EXPECT_TRUE(FileBytes(Books.CurrentBook->BookFilePath()).contains("dee@x.org")) << "the group's book is saved";
    // Removal goes by the address too and takes the group back to the size it had before.
    MenuAction(Window->RemoveFromListMenu, {QStringLiteral("Team")})->trigger();
    EXPECT_EQ(Team->Members()->Items.size(), members);

    Window->PopupLists->findChild<QAction*>(QStringLiteral("NewMessageTo1"))->trigger();
    Window->PopupLists->findChild<QAction*>(QStringLiteral("QuickFilter1"))->trigger();
    MenuAction(Window->MenuNewTemplate2, {QStringLiteral("Hello")})->trigger();
    Window->PopupLists->findChild<QAction*>(QStringLiteral("Copy1"))->trigger();
    // Three commands give four entries, in the order they were triggered: the quick filter makes
    // the filter and then saves the filters. Copying makes no call and is seen on the clipboard
    // only.
    EXPECT_EQ(targets.Calls, QStringList({QStringLiteral("btnSendClick(|dee@x.org)"),
                                          QStringLiteral("NewFilter(From|dee@x.org|in)"), QStringLiteral("SaveFilters()"),
                                          QStringLiteral("NewFromTemplateToContact(Hello|dee@x.org|)")}));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("dee@x.org")) << "a viewer copies the address";

    // A field with the focus: its text is the address, and a favourite goes in after ", ".
    QLineEdit field;
    field.setText(QStringLiteral("Zed <zed@x.org>"));
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    field.activateWindow();
    field.setFocus();
    // Becoming the active window takes a while, and until then focusWidget() does not name the
    // field. Without the wait the pop-up could still take the handed address.
    ASSERT_TRUE(FormsTest::WaitFor([&] { return QApplication::focusWidget() == &field; }));
    Window->ShowPopupLists(QStringLiteral("mailto:other@x.org"), at);
    ASSERT_TRUE(FormsTest::WaitFor([&] { return Window->PopupLists->isVisible(); }));
    // The address handed in is a different one on purpose: it must lose against the field's text.
    EXPECT_EQ(Window->GetPassedAddress(), QStringLiteral("Zed <zed@x.org>"));
    EXPECT_TRUE(Window->PopupLists->findChild<QAction*>(QStringLiteral("Paste1"))->isEnabled());
    // Ann is offered because the fixture marks her as a favourite.
    QAction* ann = MenuAction(Window->MenuInsert, {QStringLiteral("Ann Lee <ann@x.org>")});
    ASSERT_NE(ann, nullptr);
    Window->PopupLists->hide();
    ann->trigger();
    EXPECT_EQ(field.text(), QStringLiteral("Zed <zed@x.org>, Ann Lee <ann@x.org>"));
}

// Groups and their members are shaded in the skin's shade colour, with its
// dialog text colour.
TEST_F(AddressWindow, ShadedRowsTakeTheSkinsShadeColours)
{
    // Pure green sits in the middle byte, so the pixel check below does not depend on the order of
    // red and blue.
    Skin.IndexShade = 0x00FF00;
    Skin.DialogText = 0x0000FF;
    Program.ShadeCols = true;
    // A new window is built under the changed settings. It is constructed before the old one is
    // destroyed, so for a moment both exist over the same book.
    Window = std::make_unique<TfrmAddress>(Books, Program, Skin);
    Window->resize(260, 400);
    Window->show();
    Books.ShowBook(Books.CurrentBook);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    QTreeView* tree = Window->AddressTree;
    // Row 1 below Team is Cy, a contact stored in the group, not the link in row 0.
    const QModelIndex member = Window->Model()->index(1, 0, IndexOf(Team));
    ASSERT_TRUE(member.isValid());
    // Scrolled first: the picture and the rectangles must belong to the same scroll position.
    tree->scrollTo(member);
    const QImage shot = tree->viewport()->grab().toImage();
    const QRect row = tree->visualRect(member);
    // The pixel in the lower right corner lies beyond the text, so it shows the background. One
    // pixel further in keeps it off the row's border.
    EXPECT_EQ(shot.pixelColor(row.right() - 1, row.bottom() - 1), QColor(0, 255, 0)) << "member row shaded";
    const QRect plain = tree->visualRect(IndexOf(Bob));
    EXPECT_NE(shot.pixelColor(plain.right() - 1, plain.bottom() - 1), QColor(0, 255, 0)) << "a plain contact is not";
    FormsTest::Screenshot(Window.get(), QStringLiteral("contacts-address-window-shaded"));
}
