// Focus follows the mouse in the running program: moving over the message
// list, the folder tree, the preview's attachment list or page, or the address tree gives that pane the keyboard
// focus, unless [Program] ActiveFocus is off or the search box is being typed in.
#include "FindWidget.h"
#include "MessageListRows.h"
#include "shell/tests/forms/FrameTestSupport.h"

#include "app/tests/ContactsOnlyBinding.h"
#include "app/contacts/CContactsBindings.h"
#include "app/mail/CMailUiBindings.h"
#include "contacts/forms/FAddress.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FMailboxesPane.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "mail/ui/forms/FMsg.h"
#include "shell/forms/FAppViewer.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "shell/IMailStore.h"
#include "shell/CViewPages.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QBuffer>
#include <QLineEdit>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// A message with one attached file, in In.
void StoreWithAttachment(TFrmMain& main)
{
    // Two parts between the "--b" lines: a plain text for the preview's page and a second one
    // whose disposition names it as the file notes.txt. The last "--b--" closes the message.
    QByteArray text = "From: s@example.org\r\nTo: me@example.org\r\nSubject: With a file\r\n"
                      "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n"
                      "--b\r\nContent-Type: text/plain\r\n\r\nSee the file.\r\n"
                      "--b\r\nContent-Type: text/plain; name=notes.txt\r\n"
                      "Content-Disposition: attachment; filename=notes.txt\r\n\r\nnotes\r\n--b--\r\n";
    // Reads the byte array in place, so the text has to outlive the loading below.
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    TmsMessage message;
    message.LoadFromStream(buffer);
    TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
    // A failure here leaves only this helper; the test goes on and then stops at its wait for one
    // visible message.
    ASSERT_NE(in, nullptr);
    ASSERT_NE(in->AddMessage(&message, false, false), nullptr);
}

// A move over the middle of the pane's viewport.
void MoveOver(QAbstractScrollArea* pane)
{
    // A scroll area gets its mouse events on the viewport that covers it, so the move goes there,
    // in the viewport's own coordinates.
    QWidget* viewport = pane->viewport();
    QTest::mouseMove(viewport, viewport->rect().center());
}

// A widget only reports the keyboard focus while its window is the active one, so without this the
// focus checks could not succeed.
void ActivateFrame(TFrmApp& frame)
{
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
}

} // namespace

// Needs nothing beyond the frame fixture; the bindings differ per test and are made there.
class FocusFollowsMouse : public FrameTest {};

// Each check first puts the focus on another pane, then moves the mouse and waits for the focus to
// follow. The cases where it must stay put come with the search box and at the end with the
// setting off.
TEST_F(FocusFollowsMouse, TheListTheFolderTreeAndTheAttachmentsTakeTheFocusUnderTheMouse)
{
    // Declared outside the run because it is made in the setup callback and released at the end of
    // the test body.
    std::unique_ptr<TMailUiBindings> bindings;
    EXPECT_EQ(RunFrame(
                  [&](TFrmMain& main, TFrmApp& frame) {
                      frame.SetView(mvMessages);
                      ActivateFrame(frame);
                      TMessageListPane* list = FindWidget<TMessageListPane>(frame);
                      TFrmMailboxesPane* folders = FindWidget<TFrmMailboxesPane>(frame);
                      ASSERT_NE(list, nullptr);
                      ASSERT_NE(folders, nullptr);
                      QTreeView* tree = folders->Tree();
                      ASSERT_TRUE(FormsTest::WaitFor([&] { return tree->isVisible() && list->View()->isVisible(); }));

                      // Starts from the tree, so the list cannot pass by having had the focus all
                      // along.
                      tree->setFocus();
                      MoveOver(list->View());
                      EXPECT_TRUE(FormsTest::WaitFor([&] { return list->View()->hasFocus(); })) << "the list under the mouse";
                      MoveOver(tree);
                      EXPECT_TRUE(FormsTest::WaitFor([&] { return tree->hasFocus(); })) << "the folder tree under the mouse";

                      frame.EditView->setFocus();
                      MoveOver(list->View());
                      EXPECT_TRUE(frame.EditView->hasFocus()) << "typing in the search box keeps the focus there";

                      // The preview pane's attachment list, once a message with a file shows.
                      StoreWithAttachment(main);
                      // Opens the folder by typing a command into the search box, as a user would.
                      frame.EditView->setFocus();
                      QTest::keyClicks(frame.EditView, "/open In");
                      QTest::keyClick(frame.EditView, Qt::Key_Return);
                      // The stored message is the only one expected in the folder, so one visible
                      // row means the list has loaded it.
                      ASSERT_TRUE(FormsTest::WaitFor([&] { return list->List().VisibleCount() == 1; }));
                      ASSERT_TRUE(ClickRow(frame, QStringLiteral("With a file"), {}));
                      auto* preview = FindWidget<TFrmMsg>(frame);
                      ASSERT_NE(preview, nullptr);
                      QTreeWidget* files = preview->AttachList();
                      ASSERT_TRUE(FormsTest::WaitFor([&] { return files->isVisible() && files->topLevelItemCount() > 0; }));
                      // Takes the focus away from the list that was just clicked, to a pane that
                      // is neither the source nor the target of the next move.
                      tree->setFocus();
                      MoveOver(files);
                      EXPECT_TRUE(FormsTest::WaitFor([&] { return files->hasFocus(); })) << "the attachment list under the mouse";
                      QWidget* page = preview->Viewer().Html().View();
                      // The page's input widget comes with the message's page.
                      ASSERT_TRUE(FormsTest::WaitFor([&] { return page->focusProxy() && page->isVisible(); }));
                      // The page hands its focus and input to an inner widget, so the move is sent
                      // there. The page still reports the focus as its own when its proxy has it.
                      QTest::mouseMove(page->focusProxy(), page->rect().center());
                      EXPECT_TRUE(FormsTest::WaitFor([&] { return page->hasFocus(); })) << "the preview's page under the mouse";

                      // The page may take its focus back a little later: the tree
                      // takes it under the mouse first, then the setting goes off.
                      MoveOver(tree);
                      ASSERT_TRUE(FormsTest::WaitFor([&] { return tree->hasFocus(); }));
                      main.Settings.Program.ActiveFocus = false;
                      MoveOver(list->View());
                      EXPECT_FALSE(list->View()->hasFocus()) << "ActiveFocus off";
                      // Released while the main object and the frame still exist, before the run
                      // takes them down.
                      bindings.reset();
                  },
                  {},
                  [&](TFormUiServices& ui) {
                      bindings = std::make_unique<TMailUiBindings>(ui);
                      // Takes the pointer by reference and checks it at each call, since the test
                      // body has already released the bindings if this is called again at the end.
                      AlsoBind = [&bindings](TFrmMain* main) {
                          if (bindings)
                              bindings->Bind(main);
                      };
                      // An empty pointer: this test brings no startup kit of its own.
                      return std::unique_ptr<IStartupKit>();
                  }),
              0);
}

// Uses the contacts bindings alone, with the address window shown by its key and its tree as the
// only pane under test.
TEST_F(FocusFollowsMouse, TheAddressTreeTakesTheFocusUnderTheMouse)
{
    std::unique_ptr<TContactsBindings> contacts;
    EXPECT_EQ(RunFrame(
                  [&](TFrmMain&, TFrmApp& frame) {
                      TfrmAddress* window = contacts->Window();
                      ASSERT_NE(window, nullptr);
                      QTest::keyClick(&frame, Qt::Key_F6);
                      // The key toggles the window. If it was open at the start, the first press
                      // closed it and this second one brings it back.
                      if (!window->isVisible())
                          QTest::keyClick(&frame, Qt::Key_F6);
                      ASSERT_TRUE(FormsTest::WaitFor([&] { return window->isVisible(); }));
                      ActivateFrame(frame);
                      // Opening the window may already have put the focus on the tree; it is taken
                      // away and checked, so only the mouse can bring it back.
                      window->AddressTree->clearFocus();
                      ASSERT_FALSE(window->AddressTree->hasFocus());
                      MoveOver(window->AddressTree);
                      EXPECT_TRUE(FormsTest::WaitFor([&] { return window->AddressTree->hasFocus(); }));
                  },
                  {},
                  BindContactsOnly(contacts, AlsoBind)),
              0);
}
