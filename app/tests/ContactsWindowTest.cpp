// The "Addresses" window as the program shows it: in the side bars' contacts
// section after F6, and a contact edited from it with keys and the mouse.
#include "shell/tests/forms/FrameTestSupport.h"

#include "app/tests/ContactsOnlyBinding.h"
#include "app/compose/CComposeBindings.h"
#include "app/contacts/CContactsBindings.h"
#include "app/contacts/CInsertAddressBindings.h"
#include "compose/forms/FCompose.h"
#include "contacts/CAddressBook.h"
#include "contacts/forms/FAddress.h"
#include "contacts/forms/FAddressModel.h"
#include "contacts/forms/FEnterAddress.h"
#include "contacts/forms/FEntryEditors.h"
#include "contacts/forms/FInsertAddress.h"
#include "app/tests/ContactBookLine.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTreeWidget>
#include <QPushButton>
#include <QTreeView>

// Runs the whole program frame over address books written to disk as ini files and drives it with
// simulated keys and mouse clicks. Each test writes its book files, then gives RunFrame a body and
// a binding step; the binding step fills the smart pointers that the body dereferences, so they
// are declared outside both lambdas and stay empty until it has run. The bodies load the books by
// name, act through the widgets, and check what the widgets show or what the saved files hold. An
// ASSERT inside a body leaves only that lambda, and RunFrame's result is still compared with 0.
class ContactsWindow : public FrameTest {};

TEST_F(ContactsWindow, F6ShowsTheBookAndAContactIsEditedFromIt)
{
    // Fox is written before Adams, the reverse of the order expected in the tree, so finding Adams
    // in row 0 shows sorting and not just file order.
    Write(Data + QStringLiteral("Address/Home.ini"),
          BookLine("Joanna", "Fox", "jo@example.org", "1_0_1") + BookLine("Bill", "Adams", "bill@example.org", "1_0_2"));
    std::unique_ptr<TContactsBindings> contacts;
    EXPECT_EQ(RunFrame(
                  [&](TFrmMain& main, TFrmApp& frame) {
                      TfrmAddress* window = contacts->Window();
                      ASSERT_NE(window, nullptr);
                      contacts->Books.LoadAddressBooks(QStringLiteral("Home"), QStringLiteral("Home"));
                      QTest::keyClick(&frame, Qt::Key_F6);
                      // A second F6 is sent only if the first left the window hidden, so the test
                      // does not depend on whether the window was showing at the start.
                      if (!window->isVisible())
                          QTest::keyClick(&frame, Qt::Key_F6);
                      ASSERT_TRUE(FormsTest::WaitFor([&] { return window->isVisible(); }));
                      QTreeView* tree = window->AddressTree;
                      // The count is asserted, not just expected, because the lines below take row
                      // 0 and read its entry.
                      ASSERT_EQ(tree->model()->rowCount(), 2);
                      // Sorted by last name: Adams first.
                      const QModelIndex bill = tree->model()->index(0, 0);
                      EXPECT_EQ(TAddressTreeModel::EntryOf(bill)->Email, QStringLiteral("bill@example.org"));
                      FormsTest::Screenshot(&frame, QStringLiteral("contacts-window-in-frame"));

                      // Item views take mouse events on their viewport, and visualRect gives
                      // viewport coordinates, so the click goes there; the key that follows goes
                      // to the tree itself.
                      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(bill).center());
                      QTest::keyClick(tree, Qt::Key_Return, Qt::AltModifier);
                      // The list is read with no wait, so Alt+Return must have opened the editor
                      // by the time keyClick returns.
                      const QList<TFrmEnterAddress*> editors = contacts->Editors()->OpenEditors();
                      ASSERT_EQ(editors.size(), 1);
                      TFrmEnterAddress* editor = editors.first();
                      ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
                      QLineEdit* email = editor->Field(QStringLiteral("EdEmail"));
                      ASSERT_NE(email, nullptr);
                      // With the old address selected, the typed text replaces it; without this
                      // the two addresses could run together.
                      email->selectAll();
                      QTest::keyClicks(email, QStringLiteral("william@example.org"));
                      FormsTest::Screenshot(editor, QStringLiteral("contacts-editor-general"));
                      QTest::mouseClick(editor->BtnOK, Qt::LeftButton);
                      // The open editors are asked for again on each poll, and the editor pointer
                      // is not touched after OK because the editor may be gone by then.
                      EXPECT_TRUE(FormsTest::WaitFor([&] { return contacts->Editors()->OpenEditors().isEmpty(); }));

                      // The index is fetched anew because one taken before the edit need not be
                      // valid after it. Only the e-mail changed, so Adams still sorts first and
                      // stays in row 0.
                      const QModelIndex first = tree->model()->index(0, 0);
                      EXPECT_EQ(TAddressTreeModel::EntryOf(first)->Email, QStringLiteral("william@example.org"));
                      EXPECT_TRUE(ReadAll(main.AddressFolder + QStringLiteral("Home.ini")).contains("william@example.org"))
                          << "the book is saved on OK";
                  },
                  {},
                  BindContactsOnly(contacts, AlsoBind)),
              0);
}

// The composer's To button opens "Insert Addresses" over the books; a contact
// chosen with the keys goes into To.
TEST_F(ContactsWindow, TheComposersToButtonInsertsAContact)
{
    Write(Data + QStringLiteral("Address/Home.ini"),
          BookLine("Joanna", "Fox", "jo@example.org", "1_0_1") + BookLine("Bill", "Adams", "bill@example.org", "1_0_2"));
    // The insert binding is declared last because it is built from the other two: locals are
    // destroyed in reverse order, so it would go first even if the explicit teardown below had not
    // run.
    std::unique_ptr<TContactsBindings> contacts;
    std::unique_ptr<TComposeBindings> compose;
    std::unique_ptr<TInsertAddressBindings> insert;
    EXPECT_EQ(RunFrame(
                  [&](TFrmMain& main, TFrmApp&) {
                      main.ShowHelpFlyAtStart = false;
                      contacts->Books.LoadAddressBooks(QStringLiteral("Home"), QStringLiteral("Home"));
                      TFrmCompose* composer = compose->OpenComposer({});
                      ASSERT_NE(composer, nullptr);
                      ASSERT_TRUE(QTest::qWaitForWindowExposed(composer));
                      QTest::mouseClick(composer->BtnTo, Qt::LeftButton);
                      // Instance() is tested for null before use, as the pop-up may not exist yet
                      // on the first polls.
                      ASSERT_TRUE(FormsTest::WaitFor([] {
                          return TFrmInsertAddress::Instance() && TFrmInsertAddress::Instance()->isVisible();
                      }));
                      TFrmInsertAddress* popup = TFrmInsertAddress::Instance();
                      EXPECT_EQ(popup->windowTitle(), QStringLiteral("Insert Addresses"));
                      QTreeWidget* tree = popup->AddressTree;
                      // The search is recursive because contacts may sit below the top-level
                      // items. On an empty result value(0) gives a null pointer, which the next
                      // assertion catches.
                      QTreeWidgetItem* jo =
                          tree->findItems(QStringLiteral("Fox"), Qt::MatchStartsWith | Qt::MatchRecursive).value(0);
                      ASSERT_NE(jo, nullptr);
                      // An item scrolled out of view has a rectangle outside the viewport, and a
                      // click at its centre would miss it.
                      tree->scrollToItem(jo);
                      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(jo).center());
                      FormsTest::Screenshot(popup, QStringLiteral("composer-insert-addresses"));
                      // QPointer turns null when the object is destroyed, so the wait further down
                      // proves that the pop-up was deleted, not merely hidden. It has to be set
                      // before Return is pressed, while the pointer is still good.
                      QPointer<TFrmInsertAddress> guard(popup);
                      QTest::keyClick(tree, Qt::Key_Return);
                      EXPECT_TRUE(composer->MemoTo->toPlainText().contains(QStringLiteral("jo@example.org")))
                          << composer->MemoTo->toPlainText().toStdString();
                      EXPECT_TRUE(FormsTest::WaitFor([&] { return guard.isNull(); })) << "the pop-up closes after an insert";
                      composer->close();
                  },
                  {},
                  [&](TFormUiServices& ui) {
                      contacts = std::make_unique<TContactsBindings>(&ui);
                      compose = std::make_unique<TComposeBindings>(&ui);
                      // Takes the two objects made just above, so both must exist first.
                      insert = std::make_unique<TInsertAddressBindings>(*contacts, *compose);
                      BindServices = [&](TShellServices& services) {
                          contacts->AddServices(services);
                          compose->AddServices(services);
                      };
                      // The bindings end with the program, while the UI
                      // services they changed are still there.
                      AlsoBind = [&](TFrmMain* main) {
                          // A null main window is the signal to tear down. The insert binding goes
                          // first because it was built from the other two.
                          if (!main) {
                              insert.reset();
                              compose.reset();
                              contacts.reset();
                              return;
                          }
                          contacts->Bind(main);
                          compose->Bind(main);
                          insert->Bind(main);
                      };
                      return std::unique_ptr<IStartupKit>();
                  }),
              0);
}

// The address window's pop-up in the program: "C&opy To" another book's "To
// this book" copies the selected contact there, and that book's file holds it.
TEST_F(ContactsWindow, CopyToAnotherBookFromTheWindowsPopup)
{
    Write(Data + QStringLiteral("Address/Home.ini"),
          BookLine("Joanna", "Fox", "jo@example.org", "1_0_1") + BookLine("Bill", "Adams", "bill@example.org", "1_0_2"));
    // Work starts with Cy alone, so Bill's address can be in Work.ini at the end only if the copy
    // put it there.
    Write(Data + QStringLiteral("Address/Work.ini"), BookLine("Cy", "Work", "cy@work.example.org", "2_0_1"));
    std::unique_ptr<TContactsBindings> contacts;
    EXPECT_EQ(RunFrame(
                  [&](TFrmMain& main, TFrmApp& frame) {
                      TfrmAddress* window = contacts->Window();
                      ASSERT_NE(window, nullptr);
                      contacts->Books.LoadAddressBooks(QStringLiteral("Home,Work"), QStringLiteral("Home"));
                      QTest::keyClick(&frame, Qt::Key_F6);
                      if (!window->isVisible())
                          QTest::keyClick(&frame, Qt::Key_F6);
                      ASSERT_TRUE(FormsTest::WaitFor([&] { return window->isVisible(); }));
                      QTreeView* tree = window->AddressTree;
                      // The point is in viewport coordinates; it serves both the selecting click
                      // and the context menu event, which also needs it mapped to the screen.
                      const QPoint bill = tree->visualRect(tree->model()->index(0, 0)).center();
                      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, bill);
                      // The event is sent directly because a simulated right click on a widget
                      // does not produce a context menu event by itself.
                      QContextMenuEvent menu(QContextMenuEvent::Mouse, bill, tree->viewport()->mapToGlobal(bill));
                      QApplication::sendEvent(tree->viewport(), &menu);
                      ASSERT_TRUE(FormsTest::WaitFor([&] { return window->PopupAddress->isVisible(); }));
                      // Stays null both when no entry is called "Work" and when that entry has no
                      // submenu; the assertion after the loop covers the two cases.
                      QMenu* work = nullptr;
                      for (QAction* action : window->CopyMenu->actions())
                          if (action->text() == QStringLiteral("Work"))
                              work = action->menu();
                      ASSERT_NE(work, nullptr);
                      window->PopupAddress->hide();
                      // first() must not be called on an empty list, so this stops the body before
                      // the next line.
                      ASSERT_FALSE(work->actions().isEmpty());
                      EXPECT_EQ(work->actions().first()->text(), QStringLiteral("To this book"));
                      work->actions().first()->trigger();
                      // Read with no wait: the copy has to be on disk by the time trigger()
                      // returns.
                      EXPECT_TRUE(ReadAll(main.AddressFolder + QStringLiteral("Work.ini")).contains("bill@example.org"));
                      EXPECT_TRUE(ReadAll(main.AddressFolder + QStringLiteral("Home.ini")).contains("bill@example.org"))
                          << "a copy leaves the entry";
                  },
                  {},
                  BindContactsOnly(contacts, AlsoBind)),
              0);
}
