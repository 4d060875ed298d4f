// The card grid and its jump bar offscreen: cards in columns, keys, a divider
// drag, the jump buttons, and a screenshot.
#include "../ContactCardsHelpers.h"

#include "calendar/views/forms/FvdContactGrid.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QDir>
#include <QHBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Puts a card grid and its jump bar side by side over fifteen contacts, and checks selection,
// columns and the dragging of a divider. The constructor fills the list, shows the window and
// repaints the grid, so that a test can use the painted cards and their rectangles at once. After
// changing the contacts a test repaints again before it reads the painted list. Clicks on the bar
// act on the grid it is linked to, and the selection is read back from the shared list.
struct GridWindow {
    // The fields and the list come before the host, so the widgets that use them are destroyed
    // first.
    TvdContactFieldList fields;
    TvdContactList list;
    QWidget host;
    // Made without a parent; adding it to the host's layout hands it to the host, which deletes
    // it. The same goes for the bar.
    TvdContactGrid* grid = new TvdContactGrid;
    TvdContactJumpBar* bar = new TvdContactJumpBar;
    GridWindow()
    {
        AddPaneFields(fields.ContactFields());
        list.SetFieldList(&fields);
        auto* layout = new QHBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(grid, 1);
        layout->addWidget(bar);
        bar->setFixedWidth(34);
        bar->ButtonWidth = 28;
        bar->ButtonHeight = 22;
        bar->CaptionUpperCase = true;
        bar->SetActiveButtonStayDown(true);
        bar->SetFlatButtons(true);
        QFont bold = bar->font();
        bold.setBold(true);
        bar->ActiveButtonFont = bold;
        bar->ContactGrid = grid;
        grid->SetContactList(&list);
        const char* names[] = {"Adams, Ann",  "Baker, Bob",   "Carter, Cy",  "Dunn, Di",   "Evans, Ed",
                               "Fox, Fay",    "Green, Gil",   "Hill, Hal",   "Irwin, Ivy", "Jones, Jo",
                               "King, Kim",   "Lee, Lu",      "Moss, Max",   "1st Bank",   "Nash, Ned"};
        for (const char* name : names) {
            TvdContact* c = AddCard(list.Contacts(), name, "Acme Industries");
            SetField(c, "Tel", "555-0100");
        }
        // The bar's fixed 34 pixels come off this width before the grid gets its share, so a
        // change here can alter the number of columns.
        host.resize(640, 300);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        grid->repaint();
    }
};

TEST(ContactGridWindow, CardsInColumnsWithJumpBar)
{
    GridWindow w;
    ASSERT_EQ(w.grid->Model().Dividers.Widths.size(), 3) << "606 pixels: three columns";
    EXPECT_EQ(w.list.Contacts().ColumnCounts().size(), 3);
    // The scroll bar shows exactly when some of the fifteen cards did not fit and so were not
    // painted.
    EXPECT_EQ(w.grid->ScrollBar()->isVisible(), w.list.Contacts().PaintedList().size() != 15);
    EXPECT_GE(w.bar->ButtonCount(), 9);
    EXPECT_EQ(w.bar->Button(0)->text(), "123");

    // The second painted card is Adams, although "1st Bank" was added near the end: the cards are
    // painted in sorted order, not in the order they were added.
    QTest::mouseClick(w.grid, Qt::LeftButton, {}, w.list.Contacts().PaintedList().at(1)->CardRect.center());
    EXPECT_EQ(w.list.Contacts().SelectedContact()->FileAsText(), "Adams, Ann");
    QTest::keyClick(w.grid, Qt::Key_Down);
    EXPECT_EQ(w.list.Contacts().SelectedContact()->FileAsText(), "Baker, Bob");

    QTest::mouseClick(w.bar->Button(0), Qt::LeftButton);
    EXPECT_EQ(w.list.Contacts().SelectedContact()->FileAsText(), "1st Bank") << "\"123\" finds a digit";
    // The button just used is drawn in ActiveButtonFont, which the constructor made bold.
    EXPECT_TRUE(w.bar->Button(0)->font().bold());
    w.grid->repaint();
    w.host.grab().save(FormsTest::ArtifactPath("contact-grid.png"));
}

TEST(ContactGridWindow, DividerDraggedAndReleased)
{
    GridWindow w;
    // The pointer is placed one pixel right of the first divider, near enough to take hold of it.
    // Moving it to x + 120 widens the columns by so much that one is left of the three.
    const int x = w.grid->Model().Dividers.Position(0);
    QMouseEvent hover(QEvent::MouseMove, QPointF(x + 1, 100), w.grid->mapToGlobal(QPointF(x + 1, 100)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.grid, &hover);
    EXPECT_EQ(w.grid->cursor().shape(), Qt::SizeHorCursor);
    QTest::mousePress(w.grid, Qt::LeftButton, {}, QPoint(x + 1, 100));
    // The left button is given as held, which sets this move apart from the hover above.
    QMouseEvent move(QEvent::MouseMove, QPointF(x + 120, 100), w.grid->mapToGlobal(QPointF(x + 120, 100)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.grid, &move);
    EXPECT_TRUE(w.grid->Model().Dragging());
    EXPECT_EQ(w.grid->Model().Dividers.Widths.size(), 1) << "wider columns: one fits";
    QTest::mouseRelease(w.grid, Qt::LeftButton, {}, QPoint(x + 120, 100));
    EXPECT_FALSE(w.grid->Model().Dragging());
    // Counts the line widgets still showing once the drag is over.
    int shown = 0;
    for (const TvdDividerLine* line : w.grid->DividerLines())
        shown += line->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1) << "every line but the first hidden";
    EXPECT_EQ(w.grid->cursor().shape(), Qt::ArrowCursor);
}

TEST(ContactGridWindow, LongCompanyAndNoContacts)
{
    GridWindow w;
    SetField(w.list.Contacts().IndexContact(0), "Company", QString(5000, u'x'));
    w.grid->repaint();
    EXPECT_FALSE(w.list.Contacts().PaintedList().isEmpty()) << "a 5,000-character company stays one line";
    w.grid->ClearCards();
    w.grid->repaint();
    EXPECT_TRUE(w.list.Contacts().PaintedList().isEmpty());
    EXPECT_FALSE(w.grid->ScrollBar()->isVisible());
    // Nothing is left to select here; the test passes if the key is handled without a crash.
    QTest::keyClick(w.grid, Qt::Key_Down);
}

} // namespace
