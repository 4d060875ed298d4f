// The body's bars in a styled compose window: the table toolbar (a table
// made, a row added, cells combined and split, rows deleted), list levels,
// the ruler's indent marker dragged with the mouse, the line-number gutter
// and "Enable Forced Word Wrap"; in plain format the bars hide.
#include "ComposeWindowFixture.h"

#include "compose/forms/FBodyGutter.h"
#include "compose/forms/FBodyRuler.h"
#include "compose/forms/FBodyToolbar.h"
#include "foundation/tests/support/CRecordingPrompts.h"

#include <QTextList>
#include <QTextTable>

namespace {

class BodyBars : public ComposeWindowFixture {
protected:
    // The wrap width of 60 set here is the value that the forced wrap test expects later. Ruler
    // and format are switched on together because the ruler is expected to hide again in plain
    // format.
    TFrmCompose& OpenStyled()
    {
        TComposeWindowSettings settings;
        settings.Format = cfStyled;
        settings.Ruler = true;
        settings.WrapAllAt = 60;
        TFrmCompose& w = Open(settings);
        w.resize(760, 560);
        w.Body->setFocus();
        return w;
    }

    // Gives null for an unknown name, and the tests use the result at once, so renaming a tool's
    // object name breaks them with a crash and not with a failed check.
    static QAction* Tool(QToolBar* bar, const char* name) { return bar->findChild<QAction*>(QLatin1String(name)); }

    TRecordingPrompts Prompts;
    TScopedBinding<SetUiPrompts> BoundPrompts{&Prompts};
};

} // namespace

TEST_F(BodyBars, TheTableToolbarMakesAndEditsATable)
{
    TFrmCompose& w = OpenStyled();
    EXPECT_TRUE(w.BodyTables->isVisible());
    EXPECT_FALSE(Tool(w.BodyTables, "ToolInsertRow")->isEnabled()) << "no table at the caret";
    // The answer is read as rows by columns: "2 x 3" makes two rows of three cells.
    Prompts.Texts << QStringLiteral("2 x 3");
    Tool(w.BodyTools, "ToolTable")->trigger();
    // The caret stands in the new table right after it is made. The pointer is kept for the whole
    // test, as the row and cell commands change this same table.
    QTextTable* table = w.Body->textCursor().currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 3);
    EXPECT_TRUE(Tool(w.BodyTables, "ToolInsertRow")->isEnabled());
    QTest::keyClicks(w.Body, QStringLiteral("cell"));
    Tool(w.BodyTables, "ToolInsertRow")->trigger();
    EXPECT_EQ(table->rows(), 3);

    QTextCursor two = table->cellAt(0, 0).firstCursorPosition();
    // The anchor stays in the first cell and the position moves to the second, so the selection
    // crosses a cell border and covers exactly two cells of row 0.
    two.setPosition(table->cellAt(0, 1).firstCursorPosition().position(), QTextCursor::KeepAnchor);
    w.Body->setTextCursor(two);
    Tool(w.BodyTables, "ToolCombineCells")->trigger();
    EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 2);
    // The selection is dropped and the caret put into the merged cell, which is then split back
    // from a span of 2 to 1.
    w.Body->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    Tool(w.BodyTables, "ToolSplitCells")->trigger();
    EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 1);

    QStringList html;
    ASSERT_TRUE(w.Body->BodyToHTML(html));
    EXPECT_TRUE(html.join(u'\n').contains(QStringLiteral("<table"))) << html.join(u'\n').toStdString();
    EXPECT_EQ(w.Model().Format, cfStyled);

    // The table has three rows by now, so row 2 is the last and deleting it leaves two.
    w.Body->setTextCursor(table->cellAt(2, 0).firstCursorPosition());
    Tool(w.BodyTables, "ToolDeleteRow")->trigger();
    EXPECT_EQ(table->rows(), 2);
    QTextCursor all = table->cellAt(0, 0).firstCursorPosition();
    // Cell (1, 2) is the last one of the remaining two by three, so the selection touches both
    // rows.
    all.setPosition(table->cellAt(1, 2).firstCursorPosition().position(), QTextCursor::KeepAnchor);
    w.Body->setTextCursor(all);
    Tool(w.BodyTables, "ToolDeleteRow")->trigger();
    // The check asks the caret and not the table pointer, which is of no use once the table itself
    // is removed.
    EXPECT_EQ(w.Body->textCursor().currentTable(), nullptr) << "every row gone: the table goes";
}

TEST_F(BodyBars, ListLevelsGoDeeperAndBack)
{
    TFrmCompose& w = OpenStyled();
    QTest::keyClicks(w.Body, QStringLiteral("item"));
    Tool(w.BodyTools, "ToolBullets")->trigger();
    ASSERT_NE(w.Body->textCursor().currentList(), nullptr);
    Tool(w.BodyTools, "ToolNextLevel")->trigger();
    // A new bullet list starts at indent 1, so one step deeper is 2. Of the two steps back, the
    // first returns to 1 and the second has to change nothing.
    EXPECT_EQ(w.Body->textCursor().currentList()->format().indent(), 2);
    Tool(w.BodyTools, "ToolPriorLevel")->trigger();
    Tool(w.BodyTools, "ToolPriorLevel")->trigger();
    EXPECT_EQ(w.Body->textCursor().currentList()->format().indent(), 1) << "never above the first level";
}

TEST_F(BodyBars, TheRulerMarkerDragsTheIndent)
{
    TFrmCompose& w = OpenStyled();
    ASSERT_TRUE(w.Ruler->isVisible());
    QTest::keyClicks(w.Body, QStringLiteral("indented paragraph"));
    const double cm = w.Ruler->PixelsPerCm();
    const int from = w.Ruler->LeftIndentX();
    // Three pixels above the ruler's lower edge, the height at which the indent marker is taken
    // hold of.
    const int y = w.Ruler->height() - 3;
    QTest::mousePress(w.Ruler, Qt::LeftButton, {}, QPoint(from, y));
    // Built by hand because QTest::mouseMove has no argument for a held button, and the drag needs
    // the left button down during the move. The target is one pixel past two centimetres: at 38
    // pixels per centimetre the mouse goes 77 to the right and the margin must still come out as
    // 76. Without snapping it would miss the tolerance of 0.5.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + cm * 2 + 1, y), w.Ruler->mapToGlobal(QPointF(from + cm * 2 + 1, y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.Ruler, &move);
    QTest::mouseRelease(w.Ruler, Qt::LeftButton, {}, QPoint(int(from + cm * 2 + 1), y));
    EXPECT_NEAR(w.Body->textCursor().blockFormat().leftMargin(), cm * 2, 0.5) << "two centimetres, snapped";
    // The marker follows the paragraph's margin, measured from the ruler's origin and cut to whole
    // pixels.
    EXPECT_EQ(w.Ruler->LeftIndentX(), w.Ruler->Origin() + int(w.Body->textCursor().blockFormat().leftMargin()));
}

TEST_F(BodyBars, LineNumbersWrapAndPlainFormat)
{
    TFrmCompose& w = OpenStyled();
    // The gutter does not exist until line numbers are first switched on, so code that asks for it
    // must be ready for null.
    EXPECT_EQ(w.Body->Gutter(), nullptr);
    QTest::keyClicks(w.Body, QStringLiteral("one"));
    QTest::keyClick(w.Body, Qt::Key_Return);
    QTest::keyClicks(w.Body, QStringLiteral("two"));
    w.Action(QStringLiteral("MenuLineNumbers"))->trigger();
    TBodyGutter* gutter = w.Body->Gutter();
    ASSERT_NE(gutter, nullptr);
    EXPECT_TRUE(gutter->isVisible());
    EXPECT_GT(gutter->width(), 0);
    // QRect's right() is the last column inside the rectangle, hence the 1: a gutter 30 pixels
    // wide at x 0 ends at 29 and the text begins at 30.
    EXPECT_EQ(w.Body->viewport()->x(), gutter->geometry().right() + 1) << "the text starts right of the gutter";
    // The caret is still in the second paragraph, so the height of its line must map to number 2.
    const int second = w.Body->cursorRect().center().y();
    EXPECT_EQ(gutter->LineAt(second), 2);

    // For the picture: a link, a misspelt word and a table.
    w.resize(1000, 600);
    QTest::keyClick(w.Body, Qt::Key_Return);
    QTest::keyClicks(w.Body, QStringLiteral("see the site, it is mispeled"));
    QTextCursor link = w.Body->textCursor();
    link.movePosition(QTextCursor::StartOfBlock);
    // Eight steps pass over "see the " and the next four select "site", which becomes the link.
    link.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 8);
    link.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 4);
    w.Body->setTextCursor(link);
    w.Body->BodySetHyperlink(QStringLiteral("http://example.org/"));
    w.Body->moveCursor(QTextCursor::End);
    QTest::keyClick(w.Body, Qt::Key_Return);
    Prompts.Texts << QStringLiteral("2 x 2");
    Tool(w.BodyTools, "ToolTable")->trigger();
    QTest::keyClicks(w.Body, QStringLiteral("cell"));
    FormsTest::Screenshot(&w, QStringLiteral("editor-rtf"));
    w.Body->clear();

    w.Action(QStringLiteral("MenuForcedWrap"))->trigger();
    EXPECT_EQ(w.Body->lineWrapMode(), QTextEdit::FixedColumnWidth);
    EXPECT_EQ(w.Body->lineWrapColumnOrWidth(), 60);

    w.Action(QStringLiteral("MenuPlain"))->trigger();
    EXPECT_FALSE(w.BodyTools->isVisible());
    EXPECT_FALSE(w.BodyTables->isVisible());
    EXPECT_FALSE(w.Ruler->isVisible());
    EXPECT_TRUE(gutter->isVisible()) << "line numbers do not depend on the format";
    w.Action(QStringLiteral("MenuLineNumbers"))->trigger();
    // Switching line numbers off hides the gutter but keeps the object, so the pointer fetched
    // earlier still serves. The viewport then moves back to the left edge of the contents.
    EXPECT_FALSE(gutter->isVisible());
    EXPECT_EQ(w.Body->viewport()->x(), w.Body->contentsRect().x());
}
