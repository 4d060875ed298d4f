// The script help window in the program: Help > "TavoScript Reference..."
// opens the pages made from the keyword table in the program's "Help"
// folder, their links lead on, Ctrl+Contents switches the folders'
// diagnostics on; the "help" statement with its modal switch holds the run
// until the window is closed.
#include "AutomationProgramTest.h"
#include "SorlaTestPaths.h"

#include "FindWidget.h"

#include "automation/FParser.h"
#include "mail/ui/forms/FListHeader.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/CInternalCommand.h"
#include "shell/forms/FHelp.h"
#include "shell/forms/FPopupView.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class ScriptHelpRoad : public AutomationProgramTest {
protected:
    // The program with the windows' unit too, which binds the help window.
    void RunWithHelp(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        // The pages the build made beside the program, in this run's program folder.
        const QDir built(QFileInfo(SORLA_PROGRAM).path() + QStringLiteral("/Help"));
        const QDir help(QFileInfo(Executable()).path() + QStringLiteral("/Help"));
        ASSERT_TRUE(help.mkpath(QStringLiteral(".")));
        for (const QString& page : built.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(built.filePath(page), help.filePath(page))) << page.toStdString();
        ASSERT_TRUE(help.exists(QStringLiteral("tavoscript.html")));
        WithWindows = true;
        RunProgram([&](TFrmMain& main, TFrmApp& frame) {
            during(main, frame);
            delete TFrmHelp::Instance(main.HelpFolder);
        });
    }
};

void ClickText(TFrmHelp* help, const QString& text)
{
    QTextCursor found = help->HTML->document()->find(text);
    ASSERT_FALSE(found.isNull()) << text.toStdString();
    const QRect at = help->HTML->cursorRect(found);
    QTest::mouseClick(help->HTML->viewport(), Qt::LeftButton, {}, at.center() - QPoint(4, 0));
}

} // namespace

TEST_F(ScriptHelpRoad, TheHelpMenuOpensTheReferenceMadeFromTheKeywords)
{
    RunWithHelp([](TFrmMain& main, TFrmApp& frame) {
        auto* item = frame.findChild<QAction*>(QStringLiteral("TavoScriptReference1"));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        TFrmHelp* help = TFrmHelp::Instance(main.HelpFolder);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->windowTitle(), QStringLiteral("TavoScript Help"));
        EXPECT_EQ(help->CurrentPage(), QStringLiteral("tavoscriptindex.html"));
        ClickText(help, QStringLiteral("Keywords A to Z"));
        EXPECT_EQ(help->CurrentPage(), QStringLiteral("keywords.html"));
        ClickText(help, QStringLiteral("ExecuteAndWait"));
        EXPECT_EQ(help->CurrentPage(), QStringLiteral("tavoscript.html"));
        EXPECT_TRUE(help->HTML->toPlainText().contains(QStringLiteral("ExecuteAndWait needs 1 to 3 parameters")));
        FormsTest::Screenshot(help, QStringLiteral("script-help"));
        QTest::mouseClick(help->BtnHome, Qt::LeftButton);
        EXPECT_EQ(help->CurrentPage(), QStringLiteral("tavoscriptindex.html")) << "the reference's own contents";

        EXPECT_FALSE(main.NetTrace);
        help->BtnHomeClick(Qt::ControlModifier);
        EXPECT_TRUE(main.NetTrace) << "Ctrl+Contents: the folders trace from now on";
    });
}

TEST_F(ScriptHelpRoad, AModalHelpStatementHoldsTheRunUntilTheWindowCloses)
{
    RunWithHelp([this](TFrmMain& main, TFrmApp&) {
        QFile script(main.ScriptsFolder + QStringLiteral("Helped.tav"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("Help keywords \"\" true\nSet $after done\n");
        script.close();
        TFrmParser* parser = Automation->Parser();
        QString shown;
        bool heldOn = false;
        QTimer::singleShot(300, [&] {
            TFrmHelp* help = TFrmHelp::Instance(main.HelpFolder);
            shown = help->CurrentPage();
            heldOn = parser->FindVar("$after") < 0;
            QTest::keyClick(help->HTML, Qt::Key_Escape);
        });
        parser->RunOnMessage(QStringLiteral("Helped"), nullptr, QString(), 5, false);
        EXPECT_EQ(shown, QStringLiteral("keywords.html"));
        EXPECT_TRUE(heldOn) << "the run waited for the window";
        const int after = parser->FindVar("$after");
        ASSERT_GE(after, 0);
        EXPECT_EQ(parser->Variables.VarValues.at(after), "done");
    });
}

// Help > Contents (F1) opens the program's own guide, not the script help
// and not a "Help file not found!" page; its links lead through the guide.
TEST_F(ScriptHelpRoad, ContentsOpensTheProgramsGuide)
{
    RunWithHelp([](TFrmMain& main, TFrmApp& frame) {
        auto* item = frame.findChild<QAction*>(QStringLiteral("Contents1"));
        ASSERT_NE(item, nullptr);
        item->trigger();
        TFrmHelp* help = TFrmHelp::Instance(main.HelpFolder);
        ASSERT_TRUE(help->isVisible());
        EXPECT_EQ(help->windowTitle(), QStringLiteral("Sorla Help"));
        EXPECT_EQ(help->CurrentPage(), QStringLiteral("index.html"));
        EXPECT_FALSE(help->HTML->toPlainText().contains(QStringLiteral("Help file not found!")));
        ClickText(help, QStringLiteral("Writing mail"));
        EXPECT_EQ(help->CurrentPage(), QStringLiteral("writing.html"));
        EXPECT_EQ(help->windowTitle(), QStringLiteral("Sorla Help: Writing mail"));
        FormsTest::Screenshot(help, QStringLiteral("program-help"));
        QTest::mouseClick(help->BtnHome, Qt::LeftButton);
        EXPECT_EQ(help->CurrentPage(), QStringLiteral("index.html")) << "the window's Contents: the guide's contents";
    });
}

// What "Reading mail" tells the user to click to sort is what the list shows
// in the program's own layout.
TEST_F(ScriptHelpRoad, TheReadingPageNamesWhatTheListShowsToSort)
{
    RunWithHelp([](TFrmMain& main, TFrmApp& frame) {
        frame.findChild<QAction*>(QStringLiteral("Contents1"))->trigger();
        TFrmHelp* help = TFrmHelp::Instance(main.HelpFolder);
        ClickText(help, QStringLiteral("Reading mail"));
        ASSERT_EQ(help->CurrentPage(), QStringLiteral("reading.html"));
        const QString page = help->HTML->toPlainText();
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        auto* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->SortLabel()->isVisible(); }))
            << "the list's own layout sorts through its label";
        EXPECT_FALSE(pane->Header()->isVisible());
        EXPECT_TRUE(page.contains(pane->SortLabel()->text())) << qPrintable(page);
        EXPECT_FALSE(page.contains(QStringLiteral("Click a column header to sort by it."))) << qPrintable(page);
    });
}

// A page's "helpon/" link shows that page of the guide in the help window.
TEST_F(ScriptHelpRoad, AHelpOnLinkOpensThatPageOfTheGuide)
{
    RunWithHelp([](TFrmMain& main, TFrmApp&) {
        ExecuteInternalCommand(QStringLiteral("helpon/writing.html"));
        TFrmHelp* help = TFrmHelp::Instance(main.HelpFolder);
        ASSERT_TRUE(help->isVisible());
        EXPECT_EQ(help->CurrentPage(), QStringLiteral("writing.html"));
        EXPECT_EQ(help->windowTitle(), QStringLiteral("Sorla Help: Writing mail"));
    });
}
