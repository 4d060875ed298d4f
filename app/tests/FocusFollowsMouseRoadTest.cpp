// Focus follows the mouse in the running program: moving over the message
// list, the folder tree or the address tree gives that pane the keyboard
// focus, unless [Program] ActiveFocus is off or the search box is being typed in.
#include "FindWidget.h"
#include "shell/tests/forms/FrameTestSupport.h"

#include "app/CContactsBindings.h"
#include "app/CMailUiBindings.h"
#include "contacts/forms/FAddress.h"
#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FMailboxesPane.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/CViewPages.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QLineEdit>
#include <QTreeView>

namespace {

// A move over the middle of the pane's viewport.
void MoveOver(QAbstractScrollArea* pane)
{
    QWidget* viewport = pane->viewport();
    QTest::mouseMove(viewport, viewport->rect().center());
}

void ActivateFrame(TFrmApp& frame)
{
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
}

} // namespace

class FocusFollowsMouse : public FrameTest {};

TEST_F(FocusFollowsMouse, TheMessageListAndTheFolderTreeTakeTheFocusUnderTheMouse)
{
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

                      tree->setFocus();
                      MoveOver(list->View());
                      EXPECT_TRUE(list->View()->hasFocus()) << "the list under the mouse";
                      MoveOver(tree);
                      EXPECT_TRUE(tree->hasFocus()) << "the folder tree under the mouse";

                      frame.EditView->setFocus();
                      MoveOver(list->View());
                      EXPECT_TRUE(frame.EditView->hasFocus()) << "typing in the search box keeps the focus there";

                      main.Settings.Program.ActiveFocus = false;
                      tree->setFocus();
                      MoveOver(list->View());
                      EXPECT_TRUE(tree->hasFocus()) << "ActiveFocus off";
                      bindings.reset();
                  },
                  {},
                  [&](TFormUiServices& ui) {
                      bindings = std::make_unique<TMailUiBindings>(ui);
                      AlsoBind = [&bindings](TFrmMain* main) {
                          if (bindings)
                              bindings->Bind(main);
                      };
                      return std::unique_ptr<IStartupKit>();
                  }),
              0);
}

TEST_F(FocusFollowsMouse, TheAddressTreeTakesTheFocusUnderTheMouse)
{
    std::unique_ptr<TContactsBindings> contacts;
    EXPECT_EQ(RunFrame(
                  [&](TFrmMain&, TFrmApp& frame) {
                      TfrmAddress* window = contacts->Window();
                      ASSERT_NE(window, nullptr);
                      QTest::keyClick(&frame, Qt::Key_F6);
                      if (!window->isVisible())
                          QTest::keyClick(&frame, Qt::Key_F6);
                      ASSERT_TRUE(FormsTest::WaitFor([&] { return window->isVisible(); }));
                      ActivateFrame(frame);
                      window->AddressTree->clearFocus();
                      ASSERT_FALSE(window->AddressTree->hasFocus());
                      MoveOver(window->AddressTree);
                      EXPECT_TRUE(window->AddressTree->hasFocus());
                  },
                  {},
                  [&](TFormUiServices& ui) {
                      contacts = std::make_unique<TContactsBindings>(&ui);
                      AlsoBind = [&contacts](TFrmMain* main) {
                          if (contacts)
                              contacts->Bind(main);
                      };
                      return std::unique_ptr<IStartupKit>();
                  }),
              0);
}
