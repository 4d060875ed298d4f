// The scripts window's other pages driven as a person would: the settings
// page's fields and offers, the debug run's listing, the toolbar buttons, the
// privacy password.
#include "automation/tests/forms/AutomationFormsSupport.h"

#include "automation/CScriptHosts.h"
#include "automation/FParser.h"
#include "automation/forms/FScripts.h"
#include "foundation/CIniFile32.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/CSettingsSections.h"
#include "shell/forms/FAppViewer.h"
#include "shell/forms/FWindowKit.h"
#include "shell/tests/forms/PageAnswers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Before the application exists: the viewer's schemes, and no sandbox for root.
const bool kSchemesRegistered = [] {
    RegisterViewerSchemes();
    // Qt reads this attribute while the application object is being built, so it has to be set
    // from a static initialiser; web engine widgets rely on the shared contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

// Gives the tests a scripts folder with two scripts: N, which has settings and usage offers, and
// Plain, which has neither. Dir, Automation, Engine and Program are inherited, so the folder
// already exists when the members below are built from its path. The window works on these shared
// objects, which is why a test can click in the page and then read the rule list, the ini file or
// Buttons to see the effect.
class ScriptsWindowPages : public ::testing::Test, public FilterWindowFixture {
protected:
    void SetUp() override
    {
        Automation.ScriptsFolder = Dir.path() + QStringLiteral("/Scripts/");
        QDir().mkpath(Automation.ScriptsFolder);
        Automation.Parser = &Parser;
        Automation.ScriptButtons = &Buttons;
        Automation.SettingsFile = Dir.path() + QStringLiteral("/sorla.ini");
        // Only counts the calls, so a test can tell one rebuild of the toolbar from none or
        // several.
        Automation.RebuildScriptButtons = [this] { ++Rebuilt; };
        // These names fill the %mailboxes% choice in script N.
        Automation.ScriptChoices.mailboxes = [] { return QStringList{QStringLiteral("In"), QStringLiteral("Archive")}; };
        // The three External lines become the three form fields: a select for $Box, and inputs for
        // $word and $who. The numbers after suggestusage become the two offers, 1 being the one
        // whose form is named Suggest1 and that concerns incoming mail.
        Write(QStringLiteral("N"), "{ files list mail }\r\n"
                                   "External $Box \"Move to %mailboxes%\" Archive\r\n"
                                   "External $word \"Word\" urgent\r\n"
                                   "External $who \"Sender\" \"ann@example.org\"\r\n"
                                   "suggestusage 1 4\r\n");
        Write(QStringLiteral("Plain"), "Set $a 1\r\n");
    }
    // A window with WA_DeleteOnClose is only marked for deletion when it closes. Delivering the
    // deferred deletes here destroys it while the fixture objects it refers to still exist.
    void TearDown() override { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void Write(const QString& name, const QByteArray& text)
    {
        // The file is flushed and closed when it leaves scope, so the script is complete on disk
        // once Write returns. A failed assertion ends only this helper, not the test that called
        // it.
        QFile file(Automation.ScriptsFolder + name + QStringLiteral(".tav"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static QVariant Eval(TFrmScripts& window, const QString& script)
    {
        // A script that gives no result becomes an invalid QVariant, which reads as 0 or as an
        // empty string. Polling callers can therefore treat "no answer yet" like "not there yet".
        return FormsTest::ScriptValue(*window.HTML, script).value_or(QVariant());
    }
    // Opens the Setup Script page on a script and waits for its form.
    static bool ShowSetup(TFrmScripts& window, const QString& script)
    {
        window.cbScriptName->setCurrentIndex(window.cbScriptName->findText(script));
        window.PC->setCurrentWidget(window.TabSetup);
        // The page loads asynchronously, so the document is asked again and again until it holds a
        // field. False means the wait ran out; callers assert on it, because the later queries
        // need a loaded form.
        return FormsTest::WaitFor([&] {
            return Eval(window, QStringLiteral("document.querySelectorAll('input,select').length")).toInt() > 0;
        }, 10000);
    }

    // The order of these members matters: Parser keeps to ScriptHost and so follows it, and
    // BoundPrompts follows Prompts so that the binding is undone before the recorder it points to
    // is destroyed.
    TConsoleScriptHost ScriptHost{Dir.path()};
    TFrmParser Parser{ScriptHost};
    TScriptsSettings Buttons;
    TRecordingPrompts Prompts;
    TScopedBinding<SetUiPrompts> BoundPrompts{&Prompts};
    int Rebuilt = 0;
};

TEST_F(ScriptsWindowPages, TheSettingsPageShowsThreeFieldsAndTwoOffers)
{
    TFrmScripts window(Automation);
    window.show();
    ASSERT_TRUE(ShowSetup(window, QStringLiteral("N")));
    // The form name keeps the submit buttons of the offers out of the count, leaving one select
    // and two inputs.
    EXPECT_EQ(Eval(window, QStringLiteral("document.querySelectorAll('form[name=ScriptSettings] input,"
                                          "form[name=ScriptSettings] select').length")).toInt(), 3);
    // Archive is the default written at the end of the External line. It is second in the mailbox
    // list, so a select that merely fell back to its first entry would show In and fail here.
    EXPECT_EQ(Eval(window, QStringLiteral("document.querySelector('select').value")).toString(),
              QStringLiteral("Archive"));
    EXPECT_EQ(Eval(window, QStringLiteral("Array.from(document.querySelectorAll('input[type=submit]'))"
                                          ".map(function(e){return e.value}).join('|')")).toString(),
              QStringLiteral("Run on all incoming mail|Run after sending mail"));
    EXPECT_TRUE(FormsTest::WaitForPageFrame(*window.HTML));
    FormsTest::Screenshot(&window, QStringLiteral("scripts-window-setup"));

}

TEST_F(ScriptsWindowPages, LeavingTheViewerStoresTheEditedValue)
{
    TFrmScripts window(Automation);
    window.show();
    // Focus moves between widgets only take effect in the active window, and this test depends on
    // the viewer really gaining and losing focus.
    window.activateWindow();
    ASSERT_TRUE(ShowSetup(window, QStringLiteral("N")));
    // Setting the value by script raises no change event in the page, so what stores it later must
    // be the loss of focus.
    Eval(window, QStringLiteral("document.querySelector('input[name=str_word]').value='invoice'"));
    window.HTML->View()->setFocus();
    // The web view may hand the focus to a child of its own, hence the test for an ancestor.
    // Without this wait the viewer might never have had the focus it is meant to lose.
    ASSERT_TRUE(FormsTest::WaitFor([&] { return window.HTML->isAncestorOf(QApplication::focusWidget()); }));
    window.cbScriptName->setFocus();
    const QString ini = Automation.ScriptsFolder + QStringLiteral("N.ini");
    // The file appears some time after the focus has moved, so its existence is polled before it
    // is read.
    ASSERT_TRUE(FormsTest::WaitFor([&] { return QFile::exists(ini); }));
    const TIniFile32 file(ini);
    EXPECT_EQ(file.ReadString(QStringLiteral("UserVars"), QStringLiteral("str_word"), {}), QStringLiteral("invoice"));
    // The untouched field is stored too, with its default: leaving the viewer writes the form's
    // values, not just the edited one.
    EXPECT_EQ(file.ReadString(QStringLiteral("UserVars"), QStringLiteral("str_box"), {}), QStringLiteral("Archive"));
}

TEST_F(ScriptsWindowPages, RunOnAllIncomingMailAddsARuleAndTurnsTheButton)
{
    TFrmScripts window(Automation);
    window.show();
    ASSERT_TRUE(ShowSetup(window, QStringLiteral("N")));
    // A new rule goes to the end of the list, so the old count is also its index: with 2 rules
    // before, the new one is Rule(2).
    const int before = Engine.Lists.List(flkIncoming).Count();
    Eval(window, QStringLiteral("document.querySelector('form[name=Suggest1] input').click()"));
    ASSERT_TRUE(FormsTest::WaitFor([&] { return Engine.Lists.List(flkIncoming).Count() == before + 1; }));
    const TtwFilter* rule = Engine.Lists.List(flkIncoming).Rule(before);
    EXPECT_EQ(rule->ActionKinds[0], faScriptOnly);
    EXPECT_EQ(rule->ActionArguments[0], QStringLiteral("N"));
    // The page is redrawn after the click, and until then the RemoveSuggest1 form is absent. The
    // script checks for the element first, since reading the value of null would throw, and yields
    // an empty string meanwhile.
    ASSERT_TRUE(FormsTest::WaitFor([&] {
        return Eval(window, QStringLiteral("document.querySelector('form[name=RemoveSuggest1] input') ? "
                                           "document.querySelector('form[name=RemoveSuggest1] input').value : ''"))
                   .toString() == QStringLiteral("Do not run on all incoming mail");
    }, 10000));
    Eval(window, QStringLiteral("document.querySelector('form[name=RemoveSuggest1] input').click()"));
    EXPECT_TRUE(FormsTest::WaitFor([&] { return Engine.Lists.List(flkIncoming).Count() == before; }));
}

TEST_F(ScriptsWindowPages, ADebugRunEndingInAnErrorListsTheVariables)
{
    TFrmScripts window(Automation);
    window.show();
    window.PC->setCurrentWidget(window.TabEdit);
    window.cbScriptName->setCurrentIndex(window.cbScriptName->findText(QStringLiteral("Plain")));
    // With everything selected, the first typed key replaces the stored text of Plain.
    window.WPScript->selectAll();
    // The third line is the faulty one. $a and %m are set before it and must be listed; $b comes
    // after it and must not be.
    for (const char* line : {"Set $a 1", "CreateMessage %m", "If #nope = 1 then x", "Set $b 2"}) {
        QTest::keyClicks(window.WPScript, QString::fromLatin1(line));
        QTest::keyClick(window.WPScript, Qt::Key_Return);
    }
    QTest::mouseClick(window.BtnDebug, Qt::LeftButton);
    // The listing is read straight after the click without waiting, so the debug run has to finish
    // inside the click handler.
    const QStringList listed = window.MemoDebug->toPlainText().split(u'\n');
    EXPECT_TRUE(listed.contains(QStringLiteral("$a = 1"))) << listed.join(u'|').toStdString();
    EXPECT_FALSE(listed.contains(QStringLiteral("$b = 2"))) << "the run ended on line 3";
    EXPECT_EQ(listed.last(), QStringLiteral("%m = <mail message>")) << "messages after the variables";
    EXPECT_EQ(window.PCEdit->currentIndex(), 1);
    const QStringList errors = Prompts.TextsOf(QStringLiteral("message"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("Script Plain.tav, line 3: If #nope = 1 then x"))) << errors.first().toStdString();
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("status")).last(), QString()) << "the status line is restored";
    EXPECT_FALSE(window.PnlProgress->isVisible());
    EXPECT_TRUE(window.BtnRunSelected->isEnabled());
    EXPECT_FALSE(window.ScriptSaved) << "a debug run saves nothing";
    FormsTest::Screenshot(&window, QStringLiteral("scripts-window-debug"));
}

TEST_F(ScriptsWindowPages, TheButtonsPageWritesTheSettingsAndRebuildsTheToolbar)
{
    // Button numbers and rows differ by one: button 1 is row 0, button 2 is row 1 and button 0 is
    // row 9. The blanks around the name check that it is trimmed before it is looked up.
    Buttons.ButtonScript[1] = QStringLiteral(" Plain ");
    Buttons.ButtonDesc[1] = QStringLiteral("Run plain");
    Buttons.ButtonDesc[2] = QStringLiteral("orphan description");
    // WA_DeleteOnClose requires a window made with new. Once BtnClose is clicked the pointer is
    // not used again; the checks that follow read only the ini file and the fixture.
    auto* window = new TFrmScripts(Automation);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->PC->setCurrentWidget(window->TabButtons);
    EXPECT_EQ(window->cbBtn[0]->currentText(), QStringLiteral("Plain"));
    EXPECT_EQ(window->EditBtn[0]->text(), QStringLiteral("Run plain"));
    EXPECT_EQ(window->EditBtn[1]->text(), QString()) << "no script, no description";
    // Button 0 is the last row: choose N by keys.
    window->cbBtn[9]->setFocus();
    // Two steps down move past N and end on Plain.
    QTest::keyClick(window->cbBtn[9], Qt::Key_Down);
    QTest::keyClick(window->cbBtn[9], Qt::Key_Down);
    // Raises the signal for a user's choice directly, with the index the keys have reached, so
    // that the page fills in the description.
    window->cbBtn[9]->activated(window->cbBtn[9]->currentIndex());
    EXPECT_EQ(window->cbBtn[9]->currentText(), QStringLiteral("Plain"));
    EXPECT_EQ(window->EditBtn[9]->text(), QStringLiteral("Plain")) << "the choice names the button";
    FormsTest::Screenshot(window, QStringLiteral("scripts-window-buttons"));
    QTest::mouseClick(window->BtnClose, Qt::LeftButton);
    const TIniFile32 ini(Automation.SettingsFile);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Scripts"), QStringLiteral("Button0Script"), {}), QStringLiteral("Plain"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Scripts"), QStringLiteral("Button1Desc"), {}), QStringLiteral("Run plain"));
    // Closing updates the settings object in memory as well as the ini file.
    EXPECT_EQ(Buttons.ButtonScript[0], QStringLiteral("Plain"));
    EXPECT_EQ(Rebuilt, 1);
}

TEST_F(ScriptsWindowPages, AWrongPrivacyPasswordLeavesNoPages)
{
    Program.PassScripts = true;
    Automation.CheckPrivacyPassword = [] { return false; };
    TFrmScripts window(Automation);
    // A child of a window that is not shown is never visible, so without show() the two false
    // checks below would prove nothing. The visible label shows that the window itself is up.
    window.show();
    EXPECT_FALSE(window.PC->isVisible());
    EXPECT_FALSE(window.cbScriptName->isVisible());
    EXPECT_TRUE(window.LblPassword->isVisible());
}

} // namespace
