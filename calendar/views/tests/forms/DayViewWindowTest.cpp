/*
 * Sends mouse and key events to a shown day view and checks the appointments, the view state and,
 * for the header colour, the painted pixels. The fixture connects a world of calendars to the
 * view, goes to kMonday and scrolls to 8:00 AM; derived fixtures change only how many calendars
 * exist and how many are in view. Tests turn a calendar, day and time into a point through
 * SlotPoint, or an appointment into one through Centre, and aim the mouse there. Both read the
 * current layout, so they must be called after any scrolling or change of view kind.
 */
#include "../DayViewWorld.h"

#include "calendar/model/CvdTimeText.h"
#include "calendar/views/forms/FvdDayViewControl.h"
#include "calendar/views/forms/FvdColorPicker.h"
#include "calendar/views/forms/FvdResourceEditor.h"
#include "calendar/views/forms/FvdResourcePicker.h"
#include "shell/forms/FSkinColours.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QDir>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Puts the short literals into the same text form as the times stored in appointments, so that the
// two can be compared as strings.
QString Time(const char* text)
{
    return NormalizeTimeText(QLatin1String(text));
}

// The window is wider when more than one calendar is in view, 900 pixels instead of 620, to leave
// room for columns side by side.
struct DayViewWindow : ::testing::Test, TDayViewWorld {
    explicit DayViewWindow(int calendars = 1, int visible = 1)
        : TDayViewWorld(calendars, visible, false), View(Resources, &Action)
    {
        Use(View.Model(), visible);
        View.resize(visible > 1 ? 900 : 620, 520);
        View.show();
        Control->GoToDate(kMonday);
        Control->ScrollToTime(Time("8:00 AM"), true, false);
    }
    // The drawn rectangle is relative to its grid, so the grid's left edge is added to get a point
    // in the view. The appointment must already be laid out, as its first draw item is used
    // unchecked.
    QPoint Centre(TvdAppointment* item)
    {
        const TvdDayViewGridModel& grid = *static_cast<TvdDayViewGridModel*>(item->Grid());
        return item->DrawItems().GetItem(0)->Rect.center() + QPoint(grid.Left, 0);
    }
    // The middle of the day's column, 4 pixels below the top of the row, which keeps the point
    // inside the slot rather than on its border. Calendar and day count from 0.
    QPoint SlotPoint(int calendar, int day, const char* time)
    {
        TvdDayViewGridModel& grid = Grid(calendar);
        return QPoint(grid.Left + grid.ColumnRect(day).center().x(),
                      grid.RowTop(grid.TimeToRow(Time(time), false)) + 4);
    }
    void Fill()
    {
        // The first two overlap from 9:30 to 10:30, so the picture shows how appointments share a
        // column.
        Add(0, kMonday, Time("9:00 AM"), Time("10:30 AM"))->SetSubject(QStringLiteral("Planning"));
        Add(0, kMonday, Time("9:30 AM"), Time("11:00 AM"))->SetSubject(QStringLiteral("Interview"));
        Add(0, kMonday, Time("1:00 PM"), Time("2:00 PM"))->SetSubject(QStringLiteral("Lunch with the team"));
        Add(0, kMonday, Time("8:00 AM"), Time("6:00 PM"), true)->SetSubject(QStringLiteral("Conference"));
    }
    TvdDayViewControl View;
};

TEST_F(DayViewWindow, DoubleClickCreatesAndDragMovesWithTheMouse)
{
    Fill();
    View.grab().save(FormsTest::ArtifactPath("dayview-1day.png"));
    // The row number times the row height gives the distance in pixels. Both 3:00 PM and 4:30 PM
    // must be on screen for the mouse events to reach them.
    Control->ScrollPixels(Grid().TimeToRow(Time("2:00 PM"), false) * Grid().RowHeight(0));
    const int before = Appointments().Count();
    QTest::mouseDClick(&View, Qt::LeftButton, {}, SlotPoint(0, 0, "3:00 PM"));
    ASSERT_EQ(Appointments().Count(), before + 1);
    TvdAppointment* created = Grid().SelectedAppointment();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->StartTime(), Time("3:00 PM"));

    // Press, move and release with real mouse events: the box follows to 4:30 PM.
    const QPoint from = Centre(created);
    QTest::mousePress(&View, Qt::LeftButton, {}, from);
    // A press alone is not yet a drag; this move of 10 pixels starts it.
    QTest::mouseMove(&View, from + QPoint(0, 10));
    ASSERT_TRUE(Control->DragInProgress());
    // Adding the distance between two slots to the grab point keeps the same hold on the box, so
    // it moves by exactly an hour and a half.
    const QPoint to = from + (SlotPoint(0, 0, "4:30 PM") - SlotPoint(0, 0, "3:00 PM"));
    QTest::mouseMove(&View, to);
    View.grab().save(FormsTest::ArtifactPath("dayview-drag.png"));
    QTest::mouseRelease(&View, Qt::LeftButton, {}, to);
    EXPECT_FALSE(Control->DragInProgress());
    EXPECT_EQ(created->StartTime(), Time("4:30 PM"));
    // The appointment is 15 minutes long and keeps that length when moved, so 4:30 PM ends at 4:45
    // PM.
    EXPECT_EQ(created->EndTime(), Time("4:45 PM"));
    EXPECT_EQ(Action.Verbs.last(), davUpdate);
}

TEST_F(DayViewWindow, EnterWithNothingSelectedAndKeysThroughTheWindow)
{
    QTest::mouseClick(&View, Qt::LeftButton, {}, SlotPoint(0, 0, "9:00 AM"));
    QTest::keyClick(&View, Qt::Key_Return);
    // The click chose an empty slot, not an appointment, so Return only brings a message. Insert
    // then creates an appointment at the clicked time.
    EXPECT_EQ(Dialogs.Boxes.last(), QLatin1String(kSelectEventToEdit));
    QTest::keyClick(&View, Qt::Key_Insert);
    ASSERT_NE(Grid().SelectedAppointment(), nullptr);
    EXPECT_EQ(Grid().SelectedAppointment()->StartTime(), Time("9:00 AM"));
}

TEST_F(DayViewWindow, MoreItemsArrowOfAMonthCellOpensThatDay)
{
    // Eight appointments on one day are more than a month cell has room for, which is what makes
    // the arrow appear.
    for (int i = 0; i < 8; ++i)
        Add(0, kMonday + 2, Time("9:00 AM"), Time("9:30 AM"))->SetSubject(QStringLiteral("Call %1").arg(i));
    Control->ChangeViewKind(vkMonth);
    ASSERT_TRUE(Grid().MoreItemDays().contains(Grid().DayViewDays().FindDate(kMonday + 2)));
    View.grab().save(FormsTest::ArtifactPath("dayview-month.png"));
    const QRect cell = Grid().DayCellRect(Grid().DayViewDays().FindDate(kMonday + 2));
    // The arrow sits in the lower right corner of the cell, hence the small offsets from those two
    // edges.
    QTest::mouseClick(&View, Qt::LeftButton, {}, QPoint(cell.right() - 10, cell.bottom() - 4));
    EXPECT_EQ(Control->ViewKind(), vk1Day);
    EXPECT_EQ(Grid().DayViewDate(), kMonday + 2);

    Control->ChangeViewKind(vk7Days);
    View.grab().save(FormsTest::ArtifactPath("dayview-week.png"));
    EXPECT_EQ(Grid().Days(), 7);
}

struct DayViewThreeCalendars : DayViewWindow {
    DayViewThreeCalendars() : DayViewWindow(3, 3) {}
};

TEST_F(DayViewThreeCalendars, WorkWeekSideBySideAndDropOnAnotherCalendar)
{
    Control->ChangeViewKind(vk5Days);
    // Scrolled again after the change of kind, so that the 9:00 and 11:00 slots are in view before
    // points are taken from them.
    Control->ScrollToTime(Time("8:00 AM"), true, false);
    TvdAppointment* item = Add(0, kMonday, Time("9:00 AM"), Time("10:00 AM"));
    item->SetSubject(QStringLiteral("Budget"));
    Add(1, kMonday + 1, Time("10:00 AM"), Time("11:30 AM"))->SetSubject(QStringLiteral("Dentist"));
    Add(2, kMonday + 3, Time("8:00 AM"), Time("6:00 PM"), true)->SetSubject(QStringLiteral("Away"));
    View.grab().save(FormsTest::ArtifactPath("dayview-workweek-3cal.png"));
    // Copied before the drop: the appointment leaves calendar 0, so it is found again in calendar
    // 2 and compared by its ID, and the old pointer is not used after the release.
    const QString id = item->EventID();
    const QPoint from = Centre(item);
    QTest::mousePress(&View, Qt::LeftButton, {}, from);
    QTest::mouseMove(&View, from + QPoint(4, 4));
    // Two calendars to the right, two days later and two hours down, all in one move.
    const QPoint to = from + (SlotPoint(2, 2, "11:00 AM") - SlotPoint(0, 0, "9:00 AM"));
    QTest::mouseMove(&View, to);
    QTest::mouseRelease(&View, Qt::LeftButton, {}, to);
    EXPECT_EQ(Appointments(0).Count(), 0);
    // "Away" was already in calendar 2, so the dropped appointment makes two.
    ASSERT_EQ(Appointments(2).Count(), 2);
    TvdAppointment* moved = Grid(2).SelectedAppointment();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->EventID(), id);
    EXPECT_EQ(moved->StartDate(), kMonday + 2);
    EXPECT_EQ(moved->StartTime(), Time("11:00 AM"));
}

// The header colour chosen in a calendar's editor fills that calendar's name
// line in the view; the other calendars keep theirs.
TEST_F(DayViewThreeCalendars, TheEditorsHeaderColourFillsTheNameLine)
{
    // Renders the view anew on each call, so a reading taken before the edit and one taken after
    // can be compared.
    const auto nameLine = [this](int calendar) {
        const TvdDayViewGridModel& grid = Grid(calendar);
        // Right of the centred caption, clear of the arrows at the ends.
        const QPoint at(grid.Left + grid.Width * 7 / 8, grid.NameLineHeight() / 2);
        return View.grab().toImage().pixelColor(at);
    };
    // A name line of no height would put the sampled pixel on something else.
    ASSERT_GT(Grid(1).NameLineHeight(), 0);
    const QColor before = nameLine(2);
    // Red is the low byte: 0xE0 red, 0x80 green, 0x20 blue. It has to go through ToQColor before
    // it is compared with a pixel.
    constexpr TColor kChosen = 0x2080E0; // an orange, as the colour picker stores it
    TfrmResourceEditor editor(nullptr, *Grid(1).Resource, nullptr, nullptr);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.clrColor->SetSelectedColor(kChosen);
    QTest::mouseClick(editor.btnOk, Qt::LeftButton);
    EXPECT_EQ(Grid(1).Resource->ResourceHeaders().GetItem(0)->Color(), kChosen);
    EXPECT_EQ(nameLine(1), ToQColor(kChosen));
    EXPECT_EQ(nameLine(2), before) << "another calendar's name line";
    View.grab().save(FormsTest::ArtifactPath("dayview-header-colour.png"));
}

// Two of the five calendars fit in view, which leaves three for the picker to offer.
struct DayViewFiveCalendars : DayViewWindow {
    DayViewFiveCalendars() : DayViewWindow(5, 2) {}
    // Worked out on each call, because the first calendar in view changes once a pick is made.
    QPoint PickerButton() { return Control->GetPickerButtonRect(Control->InView().first()).center(); }
};

TEST_F(DayViewFiveCalendars, ThePickerListsTheCalendarsOutOfViewAndThePickStartsTheWindow)
{
    const QList<TvdResource*> view = Control->InView();
    ASSERT_EQ(view.size(), 2);
    // The button belongs to the first calendar in view only.
    EXPECT_TRUE(Control->PickerAvailable(view[0]));
    EXPECT_FALSE(Control->PickerAvailable(view[1]));
    QTest::mouseMove(&View, PickerButton());
    EXPECT_EQ(Control->PickerHot, view[0]) << "the button lights under the mouse";
    QTest::mouseClick(&View, Qt::LeftButton, {}, PickerButton());
    TvdResourcePicker* picker = View.ResourcePicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->size(), QSize(265, 290));
    // Five calendars less the two in view; the list starts with the first one after them.
    ASSERT_EQ(picker->List()->count(), 3);
    EXPECT_EQ(picker->List()->item(0)->text(), QStringLiteral("Calendar 3"));
    EXPECT_EQ(picker->List()->currentRow(), 0);
    EXPECT_EQ(picker->OkButton()->text(), QStringLiteral("&OK"));
    View.grab().save(FormsTest::ArtifactPath("resource-picker.png"));

    // Row 2 is the calendar with index 4. A window of two starting there would run past the end,
    // so it starts at 5 - 2 = 3, and the picked calendar becomes the active one.
    picker->List()->setCurrentRow(2);
    QTest::keyClick(picker->List(), Qt::Key_Return);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_FALSE(Control->PickerShowing());
    EXPECT_EQ(Control->InView(), (QList<TvdResource*>{Resources.GetItem(3), Resources.GetItem(4)}))
        << "the last calendar picked: the window is pulled back to be full";
    EXPECT_EQ(Control->ActiveResource(), Resources.GetItem(4));

    // Escape closes it without a change.
    QTest::mouseClick(&View, Qt::LeftButton, {}, PickerButton());
    // The pointer from the first opening is used again, so the picker must be hidden on closing,
    // not deleted.
    ASSERT_TRUE(picker->isVisible());
    QTest::keyClick(picker->List(), Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(Control->InView(), (QList<TvdResource*>{Resources.GetItem(3), Resources.GetItem(4)}));
}

} // namespace
