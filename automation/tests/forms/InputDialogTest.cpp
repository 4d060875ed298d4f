// The input dialog driven with real keys and clicks, and InputBox over it.
#include "../ScriptTestSupport.h"
#include "automation/forms/FInput.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A host that asks through the real dialog, as the program does.
class DialogHost : public TTestScriptHost {
public:
    using TTestScriptHost::TTestScriptHost;
    // An empty optional from the dialog means that the user cancelled, and the parser then ends
    // the run.
    std::optional<QString> AskInput(const TInputRequest& request) override { return TFrmInput::Ask(request); }
};

class InputDialog : public ScriptTest {
protected:
    // Asker is built over this host, so the host must be declared first: members are constructed
    // in declaration order.
    DialogHost Asking{Dir.path()};
    TFrmParser Asker{Asking};

    // Acts on the dialog once it is up.
    void WhenShown(const std::function<void(TFrmInput&)>& act)
    {
        // Must be called before RunAsked, which blocks while the dialog is open. The timer fires
        // once the dialog's own event loop runs. act is captured by copy because WhenShown has
        // returned by then.
        QTimer::singleShot(0, [act] {
            TFrmInput* dialog = nullptr;
            // The timer may fire before the dialog is visible, so the top-level windows are polled
            // until it is.
            FormsTest::WaitFor([&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<TFrmInput*>(w); d && d->isVisible())
                        dialog = d;
                return dialog != nullptr;
            });
            ASSERT_TRUE(dialog);
            act(*dialog);
        });
    }
    // Overwrites the same script file for each run and starts it by its name without the ending.
    // The result is false when the user stopped the script.
    bool RunAsked(const QByteArray& script)
    {
        WriteFile(ScriptFile(QStringLiteral("ask.tav")), script);
        return Asker.RunOnMessage(QStringLiteral("ask"), nullptr, QString(), 5, false);
    }
    QByteArray Asked(const QByteArray& name) const
    {
        // A marker for a missing variable keeps "never set" apart from "set to empty text".
        const int index = Asker.FindVar(name);
        return index < 0 ? QByteArray("<undeclared>") : Asker.Variables.VarValues.at(index);
    }
};

TEST_F(InputDialog, VarChoicesOfferedFirstSelected)
{
    QStringList offered;
    QString shown;
    WhenShown([&](TFrmInput& d) {
        for (int i = 0; i < d.cbData->count(); ++i)
            offered << d.cbData->itemText(i);
        shown = d.cbData->currentText();
        FormsTest::Screenshot(&d, QStringLiteral("input-dialog-var-choices"));
        QTest::keyClick(d.cbData, Qt::Key_Return);
    });
    // The empty piece between the two bars is dropped, so three choices are offered. $after proves
    // that the script went on after the answer.
    ASSERT_TRUE(RunAsked("InputBox $c \"Pick a colour %var%\" \"red|green||blue\"\nSet $after 1"));
    EXPECT_EQ(offered, (QStringList{QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")}));
    EXPECT_EQ(shown, QStringLiteral("red"));
    EXPECT_EQ(Asked("$c"), "red");
    EXPECT_EQ(Asked("$after"), "1");
}

TEST_F(InputDialog, TypingAndEnterStoresTheText)
{
    QString prompt;
    WhenShown([&](TFrmInput& d) {
        prompt = d.MemoDesc->toPlainText();
        // Selects the default "dflt" so that the typed text replaces it instead of joining it.
        d.cbData->lineEdit()->selectAll();
        QTest::keyClicks(d.cbData->lineEdit(), QStringLiteral("typed here"));
        FormsTest::Screenshot(&d, QStringLiteral("input-dialog-typed"));
        QTest::keyClick(d.cbData->lineEdit(), Qt::Key_Return);
    });
    ASSERT_TRUE(RunAsked("InputBox $v \"Your name? %bool%\" dflt"));
    EXPECT_EQ(prompt, QStringLiteral("Your name? ")) << "the marker is removed";
    EXPECT_EQ(Asked("$v"), "typed here");
}

TEST_F(InputDialog, EscapeAndCancelStopTheRunAfterTheStatement)
{
    WhenShown([](TFrmInput& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    // $v keeps its earlier value because a cancelled InputBox stores nothing, and the missing
    // $after shows that the next line never ran.
    EXPECT_FALSE(RunAsked("Set $v keep\nInputBox $v \"Q\" x\nSet $after 1"));
    EXPECT_EQ(Asked("$v"), "keep");
    EXPECT_EQ(Asked("$after"), "<undeclared>");

    // Each handler serves one dialog, so the second run needs its own.
    WhenShown([](TFrmInput& d) { QTest::mouseClick(d.BtnCancel, Qt::LeftButton); });
    EXPECT_FALSE(RunAsked("InputBox $v \"Q\"\nSet $after 1"));
    EXPECT_EQ(Asked("$after"), "<undeclared>");
}

} // namespace
