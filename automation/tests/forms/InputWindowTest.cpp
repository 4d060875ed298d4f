// The scripts' input dialog driven by keys and clicks: it shows the prompt,
// the list and the warning; "Proceed..." gives the text chosen or typed,
// "Cancel Script" and Escape give none.
#include "automation/forms/FInput.h"
#include "shell/forms/FAppViewer.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "shell/tests/forms/PageAnswers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVariant>
#include <gtest/gtest.h>

namespace {

// Text is deliberately not among the choices: the box then shows "Archive" or "In" depending on
// selectFirst, and a test can tell which of them won.
TInputRequest Request(bool selectFirst)
{
    TInputRequest request;
    request.Prompt = QStringLiteral("Which folder?");
    request.Text = QStringLiteral("Archive");
    request.Choices = {QStringLiteral("In"), QStringLiteral("Work")};
    request.SelectFirst = selectFirst;
    return request;
}

// Asks with the request while act drives the dialog.
std::optional<QString> AskWith(const TInputRequest& request, const std::function<void(TFrmInput&)>& act)
{
    // Registered first because Ask returns only after the dialog closes. Capturing act by
    // reference is fine for the same reason: it outlives the call.
    FormsTest::WhenModalIs<TFrmInput>([&](TFrmInput* dialog) { act(*dialog); });
    return TFrmInput::Ask(request);
}

// The answer of a script in the page, once it is there (null after the wait).
QVariant PageValue(THtmlOverviewViewer* viewer, const QString& script)
{
    return FormsTest::ScriptValue(*viewer, script).value_or(QVariant());
}

// Waits until the page holds the text; the page's text then.
QString WaitForPage(THtmlOverviewViewer* viewer, const QString& text)
{
    QString shown;
    FormsTest::WaitFor(
        [&] {
            // While the page is loading there may be no body yet, so the script answers with empty
            // text instead of failing.
            shown = PageValue(viewer, QStringLiteral("document.body ? document.body.innerText : ''")).toString();
            return shown.contains(text);
        },
        10000);
    // After ten seconds without a match this is the last text seen, so a failing check can print
    // what the page really held.
    return shown;
}

// Gives the focus to the page's element; keys typed go there.
void FocusElement(THtmlOverviewViewer* viewer, const QString& selector)
{
    // The trailing "true" gives the script a plain value to answer with. Waiting for that answer
    // means the focus has moved before any key is sent. The selector sits in single quotes, so it
    // may contain double quotes only.
    PageValue(viewer, QStringLiteral("document.querySelector('%1').focus(); true").arg(selector));
}

void ClickElement(THtmlOverviewViewer* viewer, const QString& selector)
{
    FormsTest::ClickPageElement(*viewer, selector);
}

// A web view handles keys in an inner widget that it names as its focus proxy; keys sent to the
// view itself would miss the page. Without a proxy the view is used.
QWidget* PageKeys(THtmlOverviewViewer* viewer)
{
    QWidget* view = viewer->View();
    return view->focusProxy() ? view->focusProxy() : view;
}

// The page takes keys on its own process's time: waits until the element's
// value is what the keys typed, before anything reads or submits it.
bool WaitForValue(THtmlOverviewViewer* viewer, const QString& selector, const QString& value)
{
    // Asks for the live value property, which follows typing, and not for the attribute written in
    // the page.
    const QString script = QStringLiteral("document.querySelector('%1').value").arg(selector);
    return FormsTest::WaitFor([&] { return PageValue(viewer, script).toString() == value; }, 10000);
}

// The page DialogBox builds for a text field, a Yes/No list and a ticked box.
QStringList FieldsPage()
{
    // The label and the value hold markup on purpose: unescaped, the label would turn bold and the
    // value would close its attribute early.
    TDialogField text{QStringLiteral("<b>x"), QStringLiteral("$name"), QStringLiteral("\"><s>"), {}};
    // Choices turn a field into a list. The name with "&" below gives a check box, ticked by the
    // value "1".
    TDialogField yesNo{QStringLiteral(" Agree"), QStringLiteral("$agree"), QString(),
                       {QStringLiteral("Yes"), QStringLiteral("No")}};
    TDialogField box{QStringLiteral("Box"), QStringLiteral("&box"), QStringLiteral("1"), {}};
    return BuildDialogPage(QStringLiteral("Fill <in>"), {text, yesNo, box});
}

} // namespace

// Without selectFirst the box starts with the request's text although the list holds two other
// entries. Selecting everything first makes "Later" replace "Archive".
TEST(InputWindow, ShowsThePromptAndGivesTheTypedText)
{
    const auto answer = AskWith(Request(false), [](TFrmInput& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Script running requires input..."));
        EXPECT_EQ(dialog.MemoDesc->toPlainText(), QStringLiteral("Which folder?"));
        EXPECT_EQ(dialog.cbData->currentText(), QStringLiteral("Archive")) << "the starting text";
        EXPECT_EQ(dialog.cbData->count(), 2);
        EXPECT_TRUE(dialog.LblWarning->text().contains(QStringLiteral("Why am I seeing this box?")));
        FormsTest::Screenshot(&dialog, QStringLiteral("script-input"));
        dialog.cbData->lineEdit()->selectAll();
        QTest::keyClicks(dialog.cbData->lineEdit(), QStringLiteral("Later"));
        QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);
    });
    EXPECT_EQ(answer, std::optional<QString>(QStringLiteral("Later")));
}

TEST(InputWindow, EnterTakesTheFirstChoiceWhenAsked)
{
    const auto answer = AskWith(Request(true), [](TFrmInput& dialog) {
        EXPECT_EQ(dialog.cbData->currentText(), QStringLiteral("In"));
        // Moves from "In" to "Work", so the answer shows that Enter takes the entry current at
        // that moment and not a fixed first one.
        QTest::keyClick(dialog.cbData, Qt::Key_Down);
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    EXPECT_EQ(answer, std::optional<QString>(QStringLiteral("Work")));
}

TEST(InputWindow, CancelScriptAndEscapeGiveNone)
{
    // The result is no value at all, which a caller can tell from an empty text confirmed with OK.
    EXPECT_EQ(AskWith(Request(false), [](TFrmInput& dialog) { QTest::mouseClick(dialog.BtnCancel, Qt::LeftButton); }),
              std::nullopt);
    EXPECT_EQ(AskWith(Request(false), [](TFrmInput& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }),
              std::nullopt);
}

TEST(InputWindow, AFormPageShowsOutsideTextAsWrittenAndGivesTheFieldsAfterOK)
{
    TFormPairs pairs;
    QString shown, field;
    FormsTest::WhenModalIs<TFrmInput>([&](TFrmInput* dialog) {
        // The page loads on its own time, so nothing is read or clicked before its heading is
        // there.
        shown = WaitForPage(dialog->HTML, QStringLiteral("Fill"));
        field = PageValue(dialog->HTML, QStringLiteral("document.querySelector('input[name=\"$name\"]').value"))
                    .toString();
        FocusElement(dialog->HTML, QStringLiteral("select"));
        // The list starts on its first entry, "Yes", so one Down selects "No". The next line waits
        // for that, or the later OK could submit the old value.
        QTest::keyClick(PageKeys(dialog->HTML), Qt::Key_Down);
        EXPECT_TRUE(WaitForValue(dialog->HTML, QStringLiteral("select"), QStringLiteral("No")));
        // The box starts ticked, so this click clears it.
        ClickElement(dialog->HTML, QStringLiteral("input[type=checkbox]"));
        FormsTest::Screenshot(dialog, QStringLiteral("script-input-page"));
        QTest::mouseClick(dialog->BtnOK2, Qt::LeftButton);
    });
    ASSERT_TRUE(TFrmInput::AskPage(QStringLiteral("Title"), FieldsPage(), pairs));
    EXPECT_TRUE(shown.contains(QStringLiteral("Fill <in>"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("<b>x"))) << shown.toStdString();
    // The value came back whole, so its quote and brackets did not break out of the attribute.
    EXPECT_EQ(field, QStringLiteral("\"><s>"));
    // Pairs come in the order of the fields. A browser leaves an unticked check box out of a
    // submitted form, hence two pairs for three fields.
    const TFormPairs expected{{QStringLiteral("$name"), QStringLiteral("\"><s>")},
                              {QStringLiteral("$agree"), QStringLiteral("No")}};
    EXPECT_EQ(pairs, expected) << "the cleared box is not submitted";
}

TEST(InputWindow, OnlyTheFormWhoseButtonWasClickedIsSubmitted)
{
    // Two separate forms and a command link in one page, passed as several strings that together
    // make up the document.
    const QStringList page{
        QStringLiteral("<html><body><form><input name=\"$a\" value=\"first\"><input type=\"submit\" id=\"one\"></form>"),
        QStringLiteral("<form><input name=\"$b\" value=\"two words\"><input type=\"submit\" id=\"two\"></form>"),
        QStringLiteral("<a href=\"tavocommand:menu/exit\" id=\"link\">exit</a></body></html>")};
    TFormPairs pairs;
    FormsTest::WhenModalIs<TFrmInput>([&](TFrmInput* dialog) {
        WaitForPage(dialog->HTML, QStringLiteral("exit"));
        // Following the link must neither close the dialog nor count as an answer: the steps after
        // it need the page still open.
        ClickElement(dialog->HTML, QStringLiteral("#link"));
        FocusElement(dialog->HTML, QStringLiteral("input[name=\"$b\"]"));
        // Puts the cursor behind "two words", so the typed text is added at the end. Its spaces
        // and "&" also check that submitted values are decoded properly.
        QTest::keyClick(PageKeys(dialog->HTML), Qt::Key_End);
        QTest::keyClicks(PageKeys(dialog->HTML), QStringLiteral(" & more"));
        EXPECT_TRUE(WaitForValue(dialog->HTML, QStringLiteral("input[name=\"$b\"]"),
                                 QStringLiteral("two words & more")));
        // Submitting from the page ends the dialog without any of its own buttons, and the first
        // form's $a must not appear in the answer.
        ClickElement(dialog->HTML, QStringLiteral("#two"));
    });
    ASSERT_TRUE(TFrmInput::AskPage(QString(), page, pairs));
    EXPECT_EQ(pairs, (TFormPairs{{QStringLiteral("$b"), QStringLiteral("two words & more")}}));

    // The same pairs variable is used again. It must end up with $a alone, so the earlier answer
    // is replaced and not added to.
    FormsTest::WhenModalIs<TFrmInput>([&](TFrmInput* dialog) {
        WaitForPage(dialog->HTML, QStringLiteral("exit"));
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    ASSERT_TRUE(TFrmInput::AskPage(QString(), page, pairs)) << "Enter is OK, which submits the first form";
    EXPECT_EQ(pairs, (TFormPairs{{QStringLiteral("$a"), QStringLiteral("first")}}));
}

TEST(InputWindow, APageWithoutAFormStaysOnOKAndEndsOnCancel)
{
    // Starts as false, so the last check also fails if the handler never ran.
    bool stillOpen = false;
    FormsTest::WhenModalIs<TFrmInput>([&](TFrmInput* dialog) {
        WaitForPage(dialog->HTML, QStringLiteral("Nothing"));
        // There is no form to submit, so OK has no answer to give and must leave the dialog open.
        QTest::mouseClick(dialog->BtnOK2, Qt::LeftButton);
        // OK's script has run in the page once a later one answers.
        EXPECT_TRUE(FormsTest::ScriptValue(*dialog->HTML, QStringLiteral("true")).has_value());
        stillOpen = dialog->isVisible();

        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Script running requires input..."));
        QTest::mouseClick(dialog->BtnCancel2, Qt::LeftButton);
    });
    TFormPairs pairs;
    // Cancel is reported by the return value.
    EXPECT_FALSE(TFrmInput::AskPage(QString(), {QStringLiteral("<p>Nothing to fill</p>")}, pairs));
    EXPECT_TRUE(stillOpen);
}
