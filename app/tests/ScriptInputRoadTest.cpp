// "InputBox" in a script run by the program asks through the input dialog
// over the frame; the typed text reaches the variable, and "Cancel Script"
// ends the run. "DialogBox" shows its form page there and stores what the
// user entered.
#include "AutomationProgramTest.h"

#include "automation/FParser.h"
#include "automation/forms/FInput.h"
#include "shell/forms/FAppViewer.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "shell/tests/forms/PageAnswers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVariant>

namespace {

// Drives the dialogs that "InputBox" and "DialogBox" open while a script is running. The run does
// not return until its dialog is answered, so each test first registers the answer with
// WhenModalIs and then calls RunAndRead, which writes the script, runs it and returns one
// variable. A "Set $after done" line behind the dialog statement shows whether the run went on or
// ended there.
class ScriptInputRoad : public AutomationProgramTest {
protected:
    // FindVar gives a negative index for a variable the run never set; the "<undeclared>" text
    // keeps that case apart from a variable holding an empty value.
    QByteArray RunAndRead(TFrmMain& main, const QByteArray& script, const char* variable)
    {
        Write(main.ScriptsFolder + QStringLiteral("Ask.tav"), script);
        TFrmParser* parser = Automation->Parser();
        parser->RunOnMessage(QStringLiteral("Ask"), nullptr, QString(), 5, false);
        const int index = parser->FindVar(variable);
        return index < 0 ? QByteArray("<undeclared>") : parser->Variables.VarValues.at(index);
    }
};

// The answer of a script in the page once it is there (null after the wait).
QVariant PageValue(THtmlOverviewViewer* viewer, const QString& script)
{
    // A null QVariant converts to false and differs from any string, so the waits built on this
    // simply poll again while the page is not ready.
    return FormsTest::ScriptValue(*viewer, script).value_or(QVariant());
}

} // namespace

TEST_F(ScriptInputRoad, TheTypedAnswerReachesTheVariable)
{
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        QString prompt;
        FormsTest::WhenModalIs<TFrmInput>([&](TFrmInput* dialog) {
            prompt = dialog->MemoDesc->toPlainText();
            QTest::keyClicks(dialog->cbData->lineEdit(), QStringLiteral("Tuesday"));
            QTest::mouseClick(dialog->BtnOK, Qt::LeftButton);
        });
        EXPECT_EQ(RunAndRead(main, "InputBox $day \"Which day?\"\nSet $after done\n", "$day"), "Tuesday");
        EXPECT_EQ(prompt, QStringLiteral("Which day?"));
    });
}

TEST_F(ScriptInputRoad, CancelScriptEndsTheRun)
{
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        FormsTest::WhenModalIs<TFrmInput>(
            [](TFrmInput* dialog) { QTest::mouseClick(dialog->BtnCancel, Qt::LeftButton); });
        // "$after" is set only by the statement behind the InputBox, so finding it undeclared
        // means the run stopped at the cancelled dialog.
        EXPECT_EQ(RunAndRead(main, "InputBox $day \"Which day?\"\nSet $after done\n", "$after"), "<undeclared>");
    });
}

TEST_F(ScriptInputRoad, DialogBoxStoresWhatTheUserEntered)
{
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        QString caption;
        FormsTest::WhenModalIs<TFrmInput>([&](TFrmInput* dialog) {
            caption = dialog->windowTitle();
            // The form has to exist before its input can be focused; the page loads
            // asynchronously.
            FormsTest::WaitFor([&] { return PageValue(dialog->HTML, QStringLiteral("!!document.forms[0]")).toBool(); },
                               10000);
            // focus() returns undefined, so the trailing true gives the script a definite result.
            PageValue(dialog->HTML, QStringLiteral("document.querySelector('input[name=\"$city\"]').focus(); true"));
            QWidget* view = dialog->HTML->View();
            // A web view may hand its keyboard input to a child widget, its focus proxy; the keys
            // go there when there is one.
            QWidget* keys = view->focusProxy() ? view->focusProxy() : view;
            // Moves the caret behind the preset "Par", so that typing "is" gives "Paris" and not
            // "isPar".
            QTest::keyClick(keys, Qt::Key_End);
            QTest::keyClicks(keys, QStringLiteral("is"));
            // The page takes the keys on its own process's time; OK waits for them.
            FormsTest::WaitFor(
                [&] {
                    return PageValue(dialog->HTML, QStringLiteral("document.querySelector('input[name=\"$city\"]').value"))
                           == QStringLiteral("Paris");
                },
                10000);
            // "&news" starts as 1, so the box is ticked and one click clears it; the variable then
            // reads 0.
            FormsTest::ClickPageElement(*dialog->HTML, QStringLiteral("input[type=checkbox]"));
            QTest::mouseClick(dialog->BtnOK2, Qt::LeftButton);
        });
        const QByteArray script = "Set $city Par\nSet &news 1\n"
                                  "DialogBox \"Where?\" \"Your city\" City $city News &news\nSet $after done\n";
        EXPECT_EQ(RunAndRead(main, script, "$city"), "Paris");
        EXPECT_EQ(caption, QStringLiteral("Where?"));
        const int news = Automation->Parser()->FindVar("&news");
        ASSERT_GE(news, 0);
        EXPECT_EQ(Automation->Parser()->Variables.VarValues.at(news), "0") << "the box was cleared";
        EXPECT_EQ(Automation->Parser()->Variables.VarValues.at(Automation->Parser()->FindVar("$after")), "done");
    });
}

TEST_F(ScriptInputRoad, CancellingTheDialogBoxEndsTheRun)
{
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        FormsTest::WhenModalIs<TFrmInput>(
            [](TFrmInput* dialog) { QTest::mouseClick(dialog->BtnCancel2, Qt::LeftButton); });
        EXPECT_EQ(RunAndRead(main, "DialogBox \"<form><input name=$x></form>\"\nSet $after done\n", "$after"),
                  "<undeclared>");
    });
}
