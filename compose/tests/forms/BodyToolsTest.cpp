// The body's find and replace window and its format toolbar, driven by
// clicks and keys.
#include "compose/forms/FBodyFind.h"
#include "compose/forms/FBodyToolbar.h"
#include "compose/forms/WPBody.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Puts the toolbar and the editor into one shown panel, which owns both as its children, so the
// raw pointers need no delete. Styled counts the toolbar's reports that a style was applied, and
// the recorder stands in for the real prompts.
class BodyTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&Panel);
        Body = new TWPBody(&Panel);
        Tools = new TBodyToolbar(Body, &Panel);
        Tools->OnStyled = [this] { ++Styled; };
        layout->addWidget(Tools);
        layout->addWidget(Body);
        Panel.resize(640, 260);
        Panel.show();
    }
    // The window is a child of the editor and is created on demand; this gives null until then.
    TFrmBodyFind* FindWindow() const { return Body->findChild<TFrmBodyFind*>(); }
    void Click(const char* action)
    {
        // Clicks the button that the toolbar made for the action, so that the button has to be
        // there and enabled, which calling trigger() would not show in full.
        QTest::mouseClick(Tools->widgetForAction(Tools->findChild<QAction*>(QLatin1String(action))), Qt::LeftButton);
    }
    // Leaves the caret at to, which the typing after the link relies on.
    void Select(int from, int to)
    {
        QTextCursor c = Body->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        Body->setTextCursor(c);
    }

    QWidget Panel;
    TWPBody* Body = nullptr;
    TBodyToolbar* Tools = nullptr;
    int Styled = 0;
    TRecordingPrompts Prompts;
    TScopedBinding<SetUiPrompts> Bind{&Prompts};
};

TEST_F(BodyTools, FindNextFindsEachMatchThenSaysNotFound)
{
    Body->setPlainText("one two One three");
    Body->BodyFindNext();
    ASSERT_NE(FindWindow(), nullptr) << "the first Find Next opens the find window";
    QTest::keyClicks(FindWindow()->EditFind, "one");
    QTest::mouseClick(FindWindow()->BtnFindNext, Qt::LeftButton);
    EXPECT_EQ(Body->textCursor().selectionStart(), 0);
    QTest::mouseClick(FindWindow()->BtnFindNext, Qt::LeftButton);
    EXPECT_EQ(Body->textCursor().selectionStart(), 8) << "case ignored by default";
    // The second match is still selected and none follows. The search does not start over from the
    // top but says so.
    Body->BodyFindNext();
    EXPECT_EQ(Prompts.TextsOf("message"), QStringList{"Text not found"});
    FindWindow()->close();
}

TEST_F(BodyTools, ReplaceAndReplaceAll)
{
    Body->setPlainText("cat hat cat Cat");
    Body->BodyReplace();
    FormsTest::WaitFor([&] { return FindWindow() != nullptr; });
    TFrmBodyFind* find = FindWindow();
    ASSERT_NE(find, nullptr);
    // Clicks and keys sent to a window that is not yet on screen may be lost.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(find));
    QTest::keyClicks(find->EditFind, "cat");
    QTest::keyClicks(find->EditReplace, "dog");
    // Clicks near the left edge, where the box is drawn; the middle of a wide check box can lie
    // beyond its label and miss. The next line makes sure that the click took.
    QTest::mouseClick(find->chkCase, Qt::LeftButton, {}, QPoint(6, find->chkCase->height() / 2));
    ASSERT_TRUE(find->chkCase->isChecked());
    // Find Next selects the first "cat", and Replace then works on that selection.
    QTest::mouseClick(find->BtnFindNext, Qt::LeftButton);
    QTest::mouseClick(find->BtnReplace, Qt::LeftButton);
    EXPECT_EQ(Body->toPlainText().toStdString(), "dog hat cat Cat");
    QTest::mouseClick(find->BtnReplaceAll, Qt::LeftButton);
    EXPECT_EQ(Body->toPlainText().toStdString(), "dog hat dog Cat") << "match case kept Cat";
    FormsTest::Screenshot(find, "body-replace");
    find->close();
}

TEST_F(BodyTools, ToolbarStylesLinksAndLists)
{
    Body->setPlainText("plain bold linked");
    Select(6, 10);
    Click("ToolBold");
    EXPECT_EQ(Body->textCursor().charFormat().fontWeight(), QFont::Bold);
    Click("ToolCenter");
    EXPECT_TRUE(Body->alignment() & Qt::AlignHCenter);
    // Moving the caret drops the selection, so the link button has nothing to work on.
    Body->moveCursor(QTextCursor::End);
    Click("ToolHyperlink");
    EXPECT_TRUE(Prompts.TextsOf("text").isEmpty()) << "no selection: nothing asked";
    // The recorder's answer when the link's address is asked for.
    Prompts.Texts = {"https://example.org/"};
    Select(11, 17);
    Click("ToolHyperlink");
    QTextCursor at(Body->document());
    // charFormat() describes the character before the position. 13 lies inside "linked", which
    // runs from 11 to 17, so a character of the link is read.
    at.setPosition(13);
    EXPECT_EQ(at.charFormat().anchorHref(), "https://example.org/");
    QTest::keyClicks(Body, " more");
    // The end of the text, so the format read is that of the last letter of " more".
    at.setPosition(Body->toPlainText().size());
    EXPECT_FALSE(at.charFormat().isAnchor()) << "typing after the link is plain";
    Click("ToolBullets");
    ASSERT_NE(Body->textCursor().currentList(), nullptr);
    EXPECT_EQ(Body->textCursor().currentList()->format().style(), QTextListFormat::ListDisc);
    // A lower bound only: the test does not fix how many reports each button makes.
    EXPECT_GE(Styled, 3);
    QStringList html;
    Body->BodyToHTML(html);
    EXPECT_TRUE(html.join('\n').contains("href=\"https://example.org/\""));
    FormsTest::Screenshot(&Panel, "editor-rtf");
}

} // namespace
