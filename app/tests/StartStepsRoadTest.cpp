// The start's steps and the later calls of them in the running program: the
// frame's "&Newsgroups" menu, whose command does nothing yet, is hidden as
// the program starts, and a folder a scan added behind the folder pane gets
// its row when a script's RefreshMailboxes (as an import's end) rebuilds the
// tree.
#include "app/tests/WholeProgramTest.h"

#include "FindWidget.h"
#include "app/automation/CAutomationBindings.h"
#include "automation/FParser.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FMailboxesPane.h"
#include "shell/FMain.h"
#include "shell/IMailStore.h"
#include "shell/forms/FApp.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>

namespace {

using StartStepsRoad = WholeProgramTest;

bool HasRow(TFrmMailboxesPane& pane, const QString& caption)
{
    return !pane.Tree()->findItems(caption, Qt::MatchContains | Qt::MatchRecursive).isEmpty();
}

} // namespace

TEST_F(StartStepsRoad, TheNewsgroupsMenuIsHiddenAtTheStart)
{
    RunProgram([](TFrmMain&, TFrmApp& frame) {
        auto* news = frame.findChild<QMenu*>(QStringLiteral("Newsgroups1"));
        ASSERT_NE(news, nullptr);
        EXPECT_FALSE(news->menuAction()->isVisible());
        auto* messages = frame.findChild<QMenu*>(QStringLiteral("Message1"));
        ASSERT_NE(messages, nullptr);
        EXPECT_TRUE(messages->menuAction()->isVisible()) << "the menu bar's other menus stay";
    });
}

TEST_F(StartStepsRoad, AScriptsRefreshMailboxesGivesAScannedFolderItsRow)
{
    RunProgram([this](TFrmMain& main, TFrmApp& frame) {
        auto* pane = FindWidget<TFrmMailboxesPane>(frame);
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(HasRow(*pane, QStringLiteral("Out")));
        // A folder file laid in the mail folder and read in, as an import does.
        QFile file(main.MailFolder + QStringLiteral("Imported.mbx"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        TtwMailboxes& tree = main.MailStore()->LocalTree();
        tree.ScanDirectory(tree.GetDirectory());
        tree.Sort();
        TtwMailbox* imported = main.MailStore()->FindMailbox(QStringLiteral("Imported"));
        ASSERT_NE(imported, nullptr);
        ASSERT_FALSE(HasRow(*pane, QStringLiteral("Imported"))) << "the pane has not heard of it";

        QFile script(main.ScriptsFolder + QStringLiteral("Refresh.tav"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("RefreshMailboxes\n");
        script.close();
        TAutomationBindings* automation = Unit<TAutomationBindings>();
        ASSERT_NE(automation, nullptr);
        automation->Parser()->RunOnMessage(QStringLiteral("Refresh"), nullptr, QString(), 5, false);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return HasRow(*pane, QStringLiteral("Imported")); }));
        EXPECT_NE(imported->FolderNode, nullptr);
    });
}
