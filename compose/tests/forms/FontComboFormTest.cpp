// The font combo driven by keys: the preview beside the open list follows the
// highlighted font, a choice moves the font up and fires one click, moving
// through the open list fires none.
#include "compose/forms/WPPopOutFntCBox.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Each case starts with a shown window holding a combo of four fonts and a text edit, with DejaVu
// Sans chosen.
class FontComboForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&Host);
        Combo = new TWPopOutFntCBox(&Host);
        Edit = new QTextEdit(&Host);
        layout->addWidget(Combo);
        layout->addWidget(Edit);
        Combo->addItems({"DejaVu Sans", "DejaVu Serif", "Liberation Mono", "Liberation Sans"});
        Combo->SetFontName("DejaVu Sans");
        // Set after the first SetFontName, so Clicks holds what the case itself brings about; its
        // length gives the number of clicks and its entries the fonts chosen.
        Combo->OnClick = [this] { Clicks << Combo->FontName(); };
        Host.resize(320, 200);
        Host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Host));
    }

    void OpenList()
    {
        Combo->setFocus();
        QTest::keyClick(Combo, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return Combo->view()->isVisible(); }));
    }

    // Host is the parent of Combo and Edit and deletes them with itself; the two pointers own
    // nothing.
    QWidget Host;
    TWPopOutFntCBox* Combo = nullptr;
    QTextEdit* Edit = nullptr;
    QStringList Clicks;
};

} // namespace

TEST_F(FontComboForm, ThePreviewFollowsTheHighlightAndAChoiceMovesUp)
{
    OpenList();
    EXPECT_TRUE(Combo->Dropping());
    TPForm* preview = Combo->Preview();
    ASSERT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->size(), QSize(300, 75));
    // The preview's top left corner meets the combo's bottom right one, compared in screen
    // coordinates.
    EXPECT_EQ(preview->pos(), Combo->mapToGlobal(QPoint(Combo->width(), Combo->height())));
    EXPECT_EQ(preview->Panel1->text(), "AaBbYyZz");
    // The keys go to the list's view, not to the combo. Two steps down from DejaVu Sans at index 0
    // reach Liberation Mono at index 2.
    QTest::keyClick(Combo->view(), Qt::Key_Down);
    QTest::keyClick(Combo->view(), Qt::Key_Down);
    EXPECT_EQ(preview->Panel1->font().family(), "Liberation Mono");
    FormsTest::Screenshot(preview, QStringLiteral("font-combo-preview"));
    EXPECT_TRUE(Clicks.isEmpty()) << "moving through the open list chooses nothing";
    QTest::keyClick(Combo->view(), Qt::Key_Return);
    ASSERT_TRUE(FormsTest::WaitFor([&] { return !Clicks.isEmpty(); }));
    EXPECT_EQ(Clicks, QStringList{"Liberation Mono"});
    EXPECT_FALSE(preview->isVisible());
    EXPECT_FALSE(Combo->Dropping());
    // The chosen font has moved from index 2 to index 0, and the current index has gone with it.
    EXPECT_EQ(Combo->itemText(0), "Liberation Mono");
    EXPECT_EQ(Combo->currentIndex(), 0);
    EXPECT_EQ(Combo->MostRecentIndex(), 0);
}

TEST_F(FontComboForm, ArrowKeysOnTheClosedListChooseAtOnce)
{
    Combo->setFocus();
    // Without Alt the key leaves the list closed and steps from index 0 to 1. Comparing the whole
    // of Clicks also proves that there was a single click.
    QTest::keyClick(Combo, Qt::Key_Down);
    EXPECT_EQ(Clicks, QStringList{"DejaVu Serif"});
    EXPECT_EQ(Combo->FontName(), "DejaVu Serif");
}

TEST_F(FontComboForm, TheEditorsLookTakesTheSelectedTextAsSample)
{
    Combo->UseEditorLook();
    Combo->AttachedEdit = Edit;
    Edit->setPlainText("Dear Bob");
    QTextCursor c = Edit->textCursor();
    c.setPosition(0);
    // KeepAnchor leaves the anchor at 0, so positions 0 to 4 select "Dear" out of "Dear Bob".
    c.setPosition(4, QTextCursor::KeepAnchor);
    Edit->setTextCursor(c);
    OpenList();
    EXPECT_EQ(Combo->Preview()->Panel1->text(), "Dear");
    EXPECT_EQ(Combo->Preview()->size(), QSize(200, 45));
    EXPECT_EQ(Combo->Preview()->Panel1->palette().color(QPalette::Window), QColor(0xc0, 0xc0, 0xc0));
    EXPECT_EQ(Combo->maxVisibleItems(), 16);
    QTest::keyClick(Combo->view(), Qt::Key_Down);
    QTest::keyClick(Combo->view(), Qt::Key_Return);
    ASSERT_TRUE(FormsTest::WaitFor([&] { return !Clicks.isEmpty(); }));
    // The choice was index 1, yet index 0 still holds DejaVu Sans: with this look a chosen font is
    // not moved up.
    EXPECT_EQ(Combo->itemText(0), "DejaVu Sans") << "used fonts stay in place in the editors";
    EXPECT_EQ(Combo->FontName(), "DejaVu Serif");
}
