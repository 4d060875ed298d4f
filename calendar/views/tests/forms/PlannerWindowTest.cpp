// The year planner window offscreen: real mouse and keys on the grid, its
// event editor and key dialog, and screenshots of the year, a quarter and the key.
#include "calendar/model/tests/TestSupport.h"
#include "calendar/views/forms/FvdComboBoxes.h"
#include "calendar/views/forms/FvdDateEdit.h"
#include "calendar/views/forms/FvdPlannerDialogs.h"
#include "calendar/views/forms/FvdPlannerGrid.h"
#include "calendar/views/forms/FvdSpinEdit.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <set>

using DateTimeUtil::EncodeDate;

namespace {

// Tests the planner from the grid down to its two dialogs. The fixture shows a grid for 2026 under
// a fixed clock with logged prompts; its tests take cell, bar and button rectangles from the
// model, send the mouse there and read the events back. Where a gesture opens the event editor,
// the answer has to be queued beforehand. The editor and key tests need no grid window and hand
// the dialogs a bare model. Dates are whole day numbers throughout, so they compare as integers.
int Day(int y, int m, int d) { return int(EncodeDate(y, m, d)); }

// Answers the next event editor with OK or Cancel, first typing a description.
void AnswerEditor(bool ok, const QString& description = QString())
{
    // The editor is modal and holds up the mouse call that opens it, so this is queued before the
    // gesture. The zero timer fires once the editor's own event loop runs, when the editor is the
    // active modal widget. Queued after the gesture, it would come too late to answer.
    QTimer::singleShot(0, [ok, description] {
        auto* editor = dynamic_cast<TfrmEventEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor->edtDescription, description);
        QTest::mouseClick(ok ? editor->btnOK : editor->btnCancel, Qt::LeftButton);
    });
}

struct PlannerWindow : ::testing::Test {
    TFixedClock Clock{EncodeDate(2026, 3, 18) + 0.4};
    TCalendarClockBinding ClockBinding{Clock};
    TFormatProfileBinding Profile{UsProfile()};
    TRecordingPrompts Prompts;
    TScopedBinding<SetUiPrompts> PromptsBinding{&Prompts};
    // Declared after the clock, the formats and the prompts, so the grid is built with all three
    // bound and is destroyed before any of them is released.
    TvdPlannerGrid Grid;

    PlannerWindow()
    {
        Grid.resize(1000, 640);
        Grid.Model().EventsPanelHeight = 110;
        Grid.Model().SetYear(2026);
        Grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Grid));
        // Painted once here so that the rectangles the tests ask for match this size, panel height
        // and year.
        Grid.repaint();
    }
    TvdPlannerGridModel& M() { return Grid.Model(); }
    // The date must have an enabled cell in the view now shown, as the day found is used directly.
    // After a change of view, repaint first.
    QPoint CentreOf(int date) { return M().FindEnabledDayByDate(date)->Rect.center(); }
    // Both dates belong to the event, so the same date twice makes an event of one day.
    TPlannerEvent* Add(int from, int until, int type, const QString& text)
    {
        TPlannerEvent* e = M().PlannerEvents().AddEvent(type, QString(), from, until, false);
        e->Description = text;
        return e;
    }
};

} // namespace

TEST_F(PlannerWindow, YearAndQuarterScreenshots)
{
    Add(Day(2026, 1, 5), Day(2026, 1, 16), 0, QStringLiteral("Ski trip"));
    // Overlaps the ski trip from 12 to 16 January, so the picture shows two bars that share days.
    Add(Day(2026, 1, 12), Day(2026, 1, 23), 2, QStringLiteral("Budget"));
    // Runs from March into April, so the event covers days in two months.
    Add(Day(2026, 3, 30), Day(2026, 4, 10), 3, QStringLiteral("Course"));
    Add(Day(2026, 5, 14), Day(2026, 5, 14), 1, QStringLiteral("Ascension"));
    Add(Day(2026, 7, 20), Day(2026, 8, 7), 6, QStringLiteral("Release 2"));
    // Ends on 3 January 2027, beyond the year shown, so part of the event lies outside the grid.
    Add(Day(2026, 12, 24), Day(2027, 1, 3), 0, QStringLiteral("Holidays"));
    M().ToggleEventType(4);
    Grid.repaint();
    const QImage year = Grid.grab().toImage();
    year.save(FormsTest::ArtifactPath(QStringLiteral("planner-year.png")));
    // Legend button 0 (Vacation, red) shaded lighter at its top than at its bottom.
    const QRect button = M().EventTypes().Items(0).EventTypeButtonRect;
    // Pure red has no green in it, so a higher green value means a lighter shade. The samples are
    // taken one pixel inside the top and bottom edges.
    EXPECT_GT(year.pixelColor(button.left() + 3, button.top() + 1).green(),
              year.pixelColor(button.left() + 3, button.bottom() - 1).green());
    // A one-day bar carries neither day numbers nor its description: one colour per line.
    TEventItem oneDay;
    // Only one event starts on 14 May, so the start date is enough to find its bar. If none
    // matches, oneDay keeps no event and the assertion below stops the test.
    for (const TEventItem& item : M().EventItems())
        if (item.StartDate == Day(2026, 5, 14))
            oneDay = item;
    ASSERT_NE(oneDay.Event, nullptr);
    const int y = oneDay.Rect.center().y();
    std::set<QRgb> line;
    // The loop leaves out the first and the last pixel column, so the bar's side edges do not
    // count as further colours. Digits or letters across the middle would add some to the set.
    for (int x = oneDay.Rect.left() + 1; x < oneDay.Rect.right(); ++x)
        line.insert(year.pixel(x, y));
    EXPECT_EQ(line.size(), 1u);

    QTest::mouseClick(Grid.RightButton(), Qt::LeftButton);
    EXPECT_EQ(M().GetYear(), 2027);
    QTest::mouseClick(Grid.LeftButton(), Qt::LeftButton);
    EXPECT_EQ(M().GetYear(), 2026);

    M().SetPlannerView(pv2ndQtr);
    Grid.repaint();
    Grid.grab().save(FormsTest::ArtifactPath(QStringLiteral("planner-q2.png")));
    // Month positions count from the start of the view, not of the year: position 0 of the second
    // quarter is April.
    EXPECT_EQ(M().Months(0)->Month, 4);
}

TEST_F(PlannerWindow, ADragMakesAnEventOfTheSelectedType)
{
    const QRect button = M().EventTypes().Items(2).EventTypeButtonRect;
    // The type is chosen in the legend before the drag, because the new event takes the type
    // selected at that time.
    QTest::mouseClick(&Grid, Qt::LeftButton, {}, button.center());
    EXPECT_EQ(M().SelectedEventType(), 2);
    const QPoint from = CentreOf(Day(2026, 6, 8));
    const QPoint to = CentreOf(Day(2026, 6, 12));
    // Queued before the press, since the editor comes up during the gesture. The first drag is
    // cancelled to show that an event does not stay in the list unless OK is pressed.
    AnswerEditor(false);
    QTest::mousePress(&Grid, Qt::LeftButton, {}, from);
    QTest::mouseMove(&Grid, to);
    QTest::mouseRelease(&Grid, Qt::LeftButton, {}, to);
    EXPECT_EQ(M().PlannerEvents().Count(), 0) << "Cancel leaves no event";

    QTest::mouseClick(&Grid, Qt::LeftButton, {}, button.center());
    AnswerEditor(true, QStringLiteral("Review"));
    QTest::mousePress(&Grid, Qt::LeftButton, {}, from);
    QTest::mouseMove(&Grid, to);
    QTest::mouseRelease(&Grid, Qt::LeftButton, {}, to);
    ASSERT_EQ(M().PlannerEvents().Count(), 1);
    const TPlannerEvent& e = *M().PlannerEvents().GetItem(0);
    EXPECT_EQ(e.EventTypeIndex, 2);
    EXPECT_EQ(e.Description, QStringLiteral("Review"));
    EXPECT_EQ(e.StartDate, Day(2026, 6, 8));
    // The drag's first and last cells both count: from 8 to 12 June is five days.
    EXPECT_EQ(e.EndDate, Day(2026, 6, 12));
}

TEST_F(PlannerWindow, DoubleClickOnAMonthNameCoversTheMonth)
{
    M().SetPlannerView(pv2ndHalf);
    Grid.repaint();
    AnswerEditor(true);
    // The second half starts with July as position 0, so position 2 is September, and the event
    // must end on the 30th.
    QTest::mouseDClick(&Grid, Qt::LeftButton, {}, M().MonthNameCell(2).center());
    ASSERT_EQ(M().PlannerEvents().Count(), 1);
    EXPECT_EQ(M().PlannerEvents().GetItem(0)->StartDate, Day(2026, 9, 1));
    EXPECT_EQ(M().PlannerEvents().GetItem(0)->EndDate, Day(2026, 9, 30));
}

TEST_F(PlannerWindow, ThePopupMenuFollowsTheSelection)
{
    Add(Day(2026, 3, 2), Day(2026, 3, 6), 0, QString());
    Grid.repaint();
    TEventPopupMenu* menu = Grid.PopupMenu();
    QTest::mouseClick(&Grid, Qt::LeftButton, {}, CentreOf(Day(2026, 7, 9)));
    // Prepare brings the items up to date without opening the menu, so it is called again after
    // each change of selection. The click on 9 July hit no event, which leaves nothing to edit.
    menu->Prepare();
    EXPECT_FALSE(menu->EditItem->isEnabled());
    EXPECT_TRUE(menu->ViewItems.at(pvYear)->isChecked());
    // A right press on a bar selects its event, so the menu can then edit or delete it.
    QTest::mousePress(&Grid, Qt::RightButton, {}, M().EventItems().at(0).Rect.center());
    menu->Prepare();
    EXPECT_TRUE(menu->EditItem->isEnabled());
    EXPECT_TRUE(menu->DeleteItem->isEnabled());
    menu->ViewItems.at(pv3rdQtr)->trigger();
    EXPECT_EQ(M().PlannerView(), pv3rdQtr);
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    // The empty text is the separator between the event commands and the views.
    EXPECT_EQ(texts, QStringList({"Create Event...", "Edit Event...", "Delete Event...", "", "1st Quarter",
                                  "2nd Quarter", "3rd Quarter", "4th Quarter", "1st Half Year", "2nd Half Year",
                                  "Full Year"}));
}

TEST(PlannerEditor, DaysAndDatesKeepInStep)
{
    TFormatProfileBinding profile{UsProfile()};
    TRecordingPrompts prompts;
    TScopedBinding<SetUiPrompts> binding{&prompts};
    TvdPlannerGridModel grid;
    TPlannerEvent event;
    event.StartDate = Day(2026, 3, 1);
    event.EndDate = Day(2026, 3, 1);
    event.EventTypeIndex = 3;
    TfrmEventEditor editor;
    editor.LoadEventIntoEditor(&grid, &event);
    editor.show();
    EXPECT_EQ(editor.cbEventTypes->count(), 15);
    EXPECT_EQ(editor.cbEventTypes->currentText(), QStringLiteral("Training"));
    EXPECT_FALSE(editor.cbCategories->isVisible());
    editor.edtDays->selectAll();
    QTest::keyClicks(editor.edtDays, QStringLiteral("10"));
    // The start day counts as the first: 1 March plus 10 days less one is 10 March.
    EXPECT_EQ(int(editor.deUntil->CurDate()), Day(2026, 3, 10));
    editor.deUntil->SetCurDate(Day(2026, 3, 5));
    // The other way round, 5 less 1 plus 1 gives 5 days, so setting the end date rewrites the
    // number of days.
    EXPECT_EQ(editor.edtDays->Value(), 5);
    // 8 March lies after the end on 5 March, so the editor reports it and puts back 1 March. The
    // end and the number of days are left alone, as the saved event shows below.
    editor.deFrom->SetCurDate(Day(2026, 3, 8));
    ASSERT_FALSE(prompts.Log.isEmpty());
    EXPECT_EQ(prompts.Log.last().Text, QStringLiteral("Starting date cannot be after ending date!"));
    EXPECT_EQ(int(editor.deFrom->CurDate()), Day(2026, 3, 1)) << "the start goes back";
    editor.cbEventTypes->setCurrentIndex(4);
    QTest::keyClicks(editor.edtDescription, QStringLiteral("Fair"));
    QTest::mouseClick(editor.btnOK, Qt::LeftButton);
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(event.EndDate, Day(2026, 3, 5));
    EXPECT_EQ(event.EventTypeIndex, 4);
    // The event takes its colour from the chosen type as well as its index.
    EXPECT_EQ(event.Color, clFuchsia);
    EXPECT_EQ(event.Description, QStringLiteral("Fair"));
}

// From and Until show their whole dates, with the longest day and month
// names, in the date formats of several machines; neither covers the other.
TEST(PlannerEditor, TheDateBoxesShowTheirWholeDates)
{
    TRecordingPrompts prompts;
    TScopedBinding<SetUiPrompts> binding{&prompts};
    const struct {
        const char* machine;
        TFormatProfile profile;
    } cases[] = {
        {"American", UsProfile()},
        {"German", GermanProfile()},
        {"day month-name year", ProfileWith(QStringLiteral("hh:nn"), QStringLiteral("d mmm yyyy"), u' ', {}, {})},
        {"long month names", ProfileWith(QStringLiteral("hh:nn"), QStringLiteral("dd mmmm yyyy"), u' ', {}, {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        // Bound anew in each pass and before the editor exists, so its date boxes are built with
        // this case's format.
        TFormatProfileBinding profile{c.profile};
        TvdPlannerGridModel grid;
        TPlannerEvent event;
        // Both dates fall on a Wednesday, with two-digit days and long month names, which makes
        // their text wide in the formats that spell out names.
        event.StartDate = Day(2026, 9, 30);
        event.EndDate = Day(2026, 12, 23);
        TfrmEventEditor editor;
        editor.LoadEventIntoEditor(&grid, &event);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        for (TvdDateEdit* box : {editor.deFrom, editor.deUntil}) {
            const QString text = box->text();
            ASSERT_FALSE(text.isEmpty());
            // The line edit's own text rectangle: its frame, its text margins
            // (the calendar button) and two pixels on either side.
            const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
            const QMargins margins = box->textMargins();
            const int room = box->width() - 2 * frame - margins.left() - margins.right() - 2 * 2;
            EXPECT_GE(room, box->fontMetrics().horizontalAdvance(text)) << text.toStdString();
        }
        // A QRect's right edge is its last pixel column, so a strict comparison means that the two
        // rectangles share no column.
        EXPECT_LT(editor.deFrom->geometry().right(), editor.lblUntil->geometry().left());
        EXPECT_LT(editor.lblUntil->geometry().right(), editor.deUntil->geometry().left());
        EXPECT_LE(editor.deUntil->geometry().right(), editor.width());
        EXPECT_LE(editor.btnCancel->geometry().right(), editor.width());
    }
}

TEST(PlannerKey, FifteenTypesGiveThreeRowsOfFiveColouredEdits)
{
    TvdPlannerGridModel grid;
    // No grid window paints this model, so the legend is laid out by hand before the key dialog is
    // built from it.
    grid.LayoutLegend();
    TfrmPlannerKey key(&grid);
    key.BuildKeyEdits();
    key.show();
    const QList<QLineEdit*> edits = key.Edits();
    ASSERT_EQ(edits.size(), 15);
    std::set<int> xs, ys;
    for (QLineEdit* e : edits) {
        // Sets keep each position once, so 15 edits in full rows and columns leave five different
        // x values and three different y values.
        xs.insert(e->x());
        ys.insert(e->y());
    }
    EXPECT_EQ(xs.size(), 5u);
    EXPECT_EQ(ys.size(), 3u);
    EXPECT_EQ(edits[0]->palette().color(QPalette::Base), QColor(Qt::red));
    EXPECT_EQ(edits[2]->palette().color(QPalette::Base), QColor(Qt::blue));
    key.grab().save(FormsTest::ArtifactPath(QStringLiteral("planner-key.png")));

    edits[0]->setText(QStringLiteral("Holiday"));
    // Stands in for the colour dialog and answers at once, so the test does not stop at a modal
    // window.
    key.PickColor = [](TColor) { return std::optional<TColor>(0x123456); };
    // The signal is raised directly on the second edit, which makes that edit the target of the
    // colour command. The menu is then hidden and its action triggered as if it had been picked.
    QMetaObject::invokeMethod(edits[1], "customContextMenuRequested", Q_ARG(QPoint, QPoint(2, 2)));
    key.PopupMenu1->hide();
    key.Color1->trigger();
    QTest::mouseClick(key.BitBtn1, Qt::LeftButton);
    // One edit changed its caption and another its colour; both must have reached the grid's types
    // after the first button.
    EXPECT_EQ(grid.EventTypes().Items(0).Caption(), QStringLiteral("Holiday"));
    EXPECT_EQ(grid.EventTypes().Items(1).Color(), 0x123456);

    TfrmPlannerKey cancelled(&grid);
    cancelled.BuildKeyEdits();
    cancelled.Edits()[0]->setText(QStringLiteral("Other"));
    QTest::mouseClick(cancelled.BitBtn2, Qt::LeftButton);
    // The second dialog works on the same types. Its other button discards the new text, so the
    // caption saved by the first dialog remains.
    EXPECT_EQ(grid.EventTypes().Items(0).Caption(), QStringLiteral("Holiday"));
}
