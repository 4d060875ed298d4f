// The frame's folder tabs in the running program follow the folders they
// show: the tree's "Open in New Tab" adds one, a renamed folder's tab takes
// the new name, and a deleted folder's tab goes with it, so that neither the
// tab bar's painting nor the tab list kept at close reads a freed folder.
#include "FindWidget.h"
#include "StoredMessages.h"
#include "app/tests/MailUiFrameTest.h"

#include "mail/model/CMailbox.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FMailboxes.h"
#include "mail/ui/forms/FMailboxesPane.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/IMailStore.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FAppTabs.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

class FolderTabsRoad : public MailUiFrameTest {
protected:
    static QStringList TabTexts(const TFolderTabBar& bar)
    {
        QStringList texts;
        for (int i = 0; i < bar.count(); ++i)
            texts << bar.tabText(i);
        return texts;
    }
    static QTreeWidgetItem* Row(TFrmMailboxesPane& pane, const QString& caption)
    {
        const auto found = pane.Tree()->findItems(caption, Qt::MatchContains | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    static void Select(TFrmMailboxesPane& pane, const QString& caption)
    {
        QTreeWidgetItem* row = Row(pane, caption);
        ASSERT_NE(row, nullptr) << qPrintable(caption);
        pane.Tree()->setCurrentItem(row);
    }
};

} // namespace

TEST_F(FolderTabsRoad, ATabFollowsItsFolderThroughRenameAndDelete)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* work = main.MailStore()->CreateMailbox(QStringLiteral("Work"));
        ASSERT_NE(work, nullptr);
        frame.resize(1000, 700);
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_TRUE(Bindings->Controller()->OpenMailbox(in, false));
        auto* pane = FindWidget<TFrmMailboxesPane>(frame);
        ASSERT_NE(pane, nullptr);
        pane->Init();
        TFolderTabBar& bar = *frame.PC;
        ASSERT_TRUE(FormsTest::WaitFor([&] { return bar.count() == 1 && bar.TabFolder(0) == in; }));

        // The tree's "Open in New Tab": In keeps its tab.
        Select(*pane, QStringLiteral("Work"));
        pane->Logic().MenuNewTabClick();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return Bindings->Controller()->ShownMailbox() == work; }));
        EXPECT_EQ(TabTexts(bar), QStringList({QStringLiteral("In"), QStringLiteral("Work")}));
        EXPECT_EQ(bar.TabFolder(bar.currentIndex()), work);

        FormUi->ModalPrompts = true;
        FormsTest::WhenModal([](QWidget* dialog) {
            auto* name = dialog->findChild<QLineEdit*>();
            ASSERT_NE(name, nullptr);
            name->setText(QStringLiteral("Projects"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        Select(*pane, QStringLiteral("Work"));
        frame.Menus->RefreshStates();
        frame.findChild<QAction*>(QStringLiteral("RenameMailbox1"))->trigger();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return main.MailStore()->FindMailbox(QStringLiteral("Projects")); }));
        EXPECT_EQ(TabTexts(bar), QStringList({QStringLiteral("In"), QStringLiteral("Projects")}));

        bool asked = false;
        FormsTest::WhenModal([&asked](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            asked = true;
            box->button(QMessageBox::Ok)->click();
        });
        Select(*pane, QStringLiteral("Projects"));
        pane->PopupAction(QStringLiteral("BtnDelete"))->trigger();
        FormUi->ModalPrompts = false;
        EXPECT_TRUE(asked);
        ASSERT_EQ(main.MailStore()->FindMailbox(QStringLiteral("Projects")), nullptr);
        EXPECT_EQ(TabTexts(bar), QStringList{QStringLiteral("In")});
        for (int i = 0; i < bar.count(); ++i)
            EXPECT_EQ(bar.TabFolder(i), in) << "no tab is left on the deleted folder";
        EXPECT_FALSE(main.Settings.Program.IndexTabs.contains(QStringLiteral("Projects")));
        // Painted after the delete: under the address checker a tab on the
        // freed folder is a read of freed memory.
        bar.repaint();
    });
}

// A folder one of its account's threads works on shows the running mark;
// the bar asks the program's online folders.
TEST_F(FolderTabsRoad, TheTabBarAsksTheOnlineFoldersWhetherAFolderIsWorkedOn)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_TRUE(Bindings->Controller()->OpenMailbox(in, false));
        ASSERT_TRUE(frame.PC->FolderBusy);
        ASSERT_TRUE(frame.PC->MailboxesUpdating);
        EXPECT_FALSE(frame.PC->FolderBusy(in)) << "a local folder has no thread";
        EXPECT_FALSE(frame.PC->MailboxesUpdating());
        in->BeginUpdate();
        in->BeginUpdate();
        in->EndUpdate();
        EXPECT_TRUE(frame.PC->MailboxesUpdating()) << "no tab is drawn while a folder is locked";
        in->EndUpdate();
        EXPECT_FALSE(frame.PC->MailboxesUpdating());
    });
}
