// The scripts window in the running program: F9 opens it over the
// program's interpreter, filters and settings; a debug run lists the
// variables, an offer adds a rule to the controller's Incoming list, and the
// Buttons page puts a script on the toolbar's first button.
#include "AutomationProgramTest.h"
#include "MailUiFrameTest.h"

#include "app/automation/CAutomationBindings.h"
#include "app/shell/CFrameCommandBindings.h"
#include "automation/CFilterEngine.h"
#include "automation/forms/FScripts.h"
#include "foundation/CIniFile32.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FAppViewer.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "shell/tests/forms/PageAnswers.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Each test runs its body in the callback it hands to RunProgram, with the main form and the
// application window as arguments. OpenWith goes first, as it puts the one script, Hello, on disk
// and then brings up the window. The tests then work the window through its own widgets and check
// what arrived outside it: the filter engine's list, the settings, the ini file or the menu.
class ScriptsWindowProgram : public AutomationProgramTest {
protected:
    TFrmScripts* OpenWith(TFrmMain& main, TFrmApp& app, const QByteArray& script)
    {
        // The folder and the name are joined as they are, so ScriptsFolder has to end in a
        // separator. The file is written and closed before F9, so its whole text is on disk when
        // the window opens.
        QFile file(main.ScriptsFolder + QStringLiteral("Hello.tav"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        QTest::keyClick(&app, Qt::Key_F9);
        TFrmScripts* window = Automation->Windows.ScriptsWindow();
        EXPECT_NE(window, nullptr);
        // An ASSERT cannot be used in a method that returns a value, so a null window is passed
        // back and the caller's ASSERT_NE ends the test.
        if (window) {
            EXPECT_TRUE(FormsTest::WaitFor([&] { return window->isVisible(); }));
        }
        return window;
    }
};

TEST_F(ScriptsWindowProgram, ADebugRunUsesTheProgramsInterpreter)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        TFrmScripts* window = OpenWith(main, app, "Set $greeting \"hi\"\r\n");
        ASSERT_NE(window, nullptr);
        // findText gives -1 for a name that is not listed, which would leave the box with no
        // script chosen.
        window->cbScriptName->setCurrentIndex(window->cbScriptName->findText(QStringLiteral("Hello")));
        window->PC->setCurrentWidget(window->TabEdit);
        QTest::mouseClick(window->BtnDebug, Qt::LeftButton);
        // Splitting into lines makes this a whole-line match: "$greeting = hi there" would not
        // pass.
        EXPECT_TRUE(window->MemoDebug->toPlainText().split(u'\n').contains(QStringLiteral("$greeting = hi")))
            << window->MemoDebug->toPlainText().toStdString();
        window->close();
    });
}

TEST_F(ScriptsWindowProgram, AnOfferAddsARuleToTheIncomingList)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        TFrmScripts* window = OpenWith(main, app, "suggestusage 1\r\n");
        ASSERT_NE(window, nullptr);
        window->cbScriptName->setCurrentIndex(window->cbScriptName->findText(QStringLiteral("Hello")));
        window->PC->setCurrentWidget(window->TabSetup);
        TFilterEngine* engine = Automation->Filters.Current();
        ASSERT_NE(engine, nullptr);
        // The list may already hold rules, so the check is for one more than this count.
        const int before = engine->Lists.List(flkIncoming).Count();
        // Once the page is in, one click on its button.
        ASSERT_TRUE(FormsTest::WaitFor([&] {
            return FormsTest::ScriptValue(*window->HTML, QStringLiteral("!!document.querySelector('form[name=Suggest1] input')"),
                                          3000)
                .value_or(false)
                .toBool();
        }, 10000)) << window->HTML->Html().toStdString();
        // The click's own result is dropped; the wait for the longer list shows that it took
        // effect.
        window->HTML->ClickElement(QStringLiteral("form[name=Suggest1] input"), [](bool) {});
        ASSERT_TRUE(FormsTest::WaitFor([&] { return engine->Lists.List(flkIncoming).Count() == before + 1; }));
        // The count alone does not tell which rule came in, so the script is looked up by name.
        EXPECT_NE(TFilterEngine::LocateScriptInFilters(QStringLiteral("Hello"), engine->Lists.List(flkIncoming)),
                  nullptr);
        window->close();
    });
}

TEST_F(ScriptsWindowProgram, TheButtonsPagePutsAScriptOnTheToolbar)
{
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        TFrmScripts* window = OpenWith(main, app, "Set $a 1\r\n");
        ASSERT_NE(window, nullptr);
        window->PC->setCurrentIndex(0);
        // Tools > "Setup Script Shortcuts..." shows the window on its Buttons page.
        app.Menus->Action(QStringLiteral("MenuQuickScriptsSetup"))->trigger();
        EXPECT_EQ(window->PC->currentWidget(), window->TabButtons);
        QComboBox* first = window->cbBtn[0];
        first->setFocus();
        // Typing a name's first letters chooses it, as in any drop-down list.
        QTest::keyClicks(first, QStringLiteral("Hel"));
        // Emits the signal by hand with the index the typing left, so that slots connected to it
        // run.
        first->activated(first->currentIndex());
        ASSERT_EQ(first->currentText(), QStringLiteral("Hello"));
        window->EditBtn[0]->setText(QStringLiteral("Say hello"));
        QTest::mouseClick(window->BtnClose, Qt::LeftButton);
        // The window's arrays count from 0 and the stored buttons from 1: cbBtn[0] is
        // ButtonScript[1], Button1Script and MenuUser1.
        EXPECT_EQ(main.Settings.Scripts.ButtonScript[1], QStringLiteral("Hello"));
        // Reading the file anew shows the choice was saved as well as held in memory; a missing
        // key reads as empty and fails.
        const TIniFile32 ini(main.DataFolder + main.SettingsFileName);
        EXPECT_EQ(ini.ReadString(QStringLiteral("Scripts"), QStringLiteral("Button1Script"), {}), QStringLiteral("Hello"));
        QAction* item = app.Menus->Action(QStringLiteral("MenuUser1"));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        EXPECT_EQ(item->text(), QStringLiteral("Say hello"));
    });
}

} // namespace
