// "InputBox" in a script run by the program asks through the input dialog
// over the frame; the typed text reaches the variable, and "Cancel Script"
// ends the run.
#include "AutomationProgramTest.h"

#include "automation/FParser.h"
#include "automation/forms/FInput.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

class ScriptInputRoad : public AutomationProgramTest {
protected:
    QByteArray RunAndRead(TFrmMain& main, const QByteArray& script, const char* variable)
    {
        Write(main.ScriptsFolder + QStringLiteral("Ask.tav"), script);
        TFrmParser* parser = Automation->Parser();
        parser->RunOnMessage(QStringLiteral("Ask"), nullptr, QString(), 5, false);
        const int index = parser->FindVar(variable);
        return index < 0 ? QByteArray("<undeclared>") : parser->Variables.VarValues.at(index);
    }
};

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
        EXPECT_EQ(RunAndRead(main, "InputBox $day \"Which day?\"\nSet $after done\n", "$after"), "<undeclared>");
    });
}
