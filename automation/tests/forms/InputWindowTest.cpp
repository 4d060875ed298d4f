// The scripts' input dialog driven by keys and clicks: it shows the prompt,
// the list and the warning; "Proceed..." gives the text chosen or typed,
// "Cancel Script" and Escape give none.
#include "automation/forms/FInput.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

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
    FormsTest::WhenModalIs<TFrmInput>([&](TFrmInput* dialog) { act(*dialog); });
    return TFrmInput::Ask(request);
}

} // namespace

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
        QTest::keyClick(dialog.cbData, Qt::Key_Down);
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    EXPECT_EQ(answer, std::optional<QString>(QStringLiteral("Work")));
}

TEST(InputWindow, CancelScriptAndEscapeGiveNone)
{
    EXPECT_EQ(AskWith(Request(false), [](TFrmInput& dialog) { QTest::mouseClick(dialog.BtnCancel, Qt::LeftButton); }),
              std::nullopt);
    EXPECT_EQ(AskWith(Request(false), [](TFrmInput& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }),
              std::nullopt);
}
