// Style sets: the active style, a view's current style and the view links.
#include "calendar/views/CvdCustomControl.h"
#include "calendar/views/CvdRowAttributes.h"
#include "calendar/views/CvdStyles.h"

#include <gtest/gtest.h>

namespace {

// Checks how a style control picks the active style, how a view resolves its current style, and
// how the two stay linked. The test views keep the control they are given; the day view also
// counts repaints and stores the last all-day panel value. Links run both ways: setting a view on
// the control hands the control to the view, and changes to a style's parts travel back to the
// linked view. Row attributes are resolved by index in the same manner as styles, with null for no
// match.
class TDayView : public IvdStyledDayView {
public:
    TvdStyleControl* Control = nullptr;
    int Repaints = 0;
    // Stays at -1 until the view is told a value, so "never told" differs from a forwarded false,
    // which is stored as 0.
    int AllDayPanel = -1;
    void SetStyleControl(TvdStyleControl* control) override { Control = control; }
    TvdStyleControl* StyleControl() const override { return Control; }
    void StyleChanged() override { ++Repaints; }
    void SetShowAllDayPanel(bool value) override { AllDayPanel = value; }
};

// Only remembers its link; repaint requests are ignored because no test counts them here.
class TTaskView : public IvdStyledView {
public:
    TvdStyleControl* Control = nullptr;
    void SetStyleControl(TvdStyleControl* control) override { Control = control; }
    TvdStyleControl* StyleControl() const override { return Control; }
    void StyleChanged() override {}
};

TEST(Styles, ActiveStyleIndex)
{
    TvdStyleControl control;
    control.Styles().Add();
    control.Styles().Add();
    control.SetActiveStyleIndex(1);
    // Two styles make 0 and 1 valid. An index equal to the count is dropped rather than clamped,
    // so the 1 set before stays. -1 is accepted and means no active style.
    control.SetActiveStyleIndex(2);
    EXPECT_EQ(control.ActiveStyleIndex(), 1) << "the style count is ignored";
    control.SetActiveStyleIndex(-1);
    EXPECT_EQ(control.ActiveStyleIndex(), -1);
    EXPECT_EQ(control.ActiveStyle(), nullptr);
}

TEST(Styles, CurrentStyleOfAView)
{
    TvdStyleControl control;
    TvdStyle* first = control.Styles().Add();
    TvdStyle* second = control.Styles().Add();
    TvdCustomControlModel view;
    EXPECT_EQ(view.GetCurrentStyle(), nullptr) << "no style control";
    view.SetStyleControl(&control);
    EXPECT_EQ(view.GetCurrentStyle(), first) << "index -1 follows the active style";
    view.StyleIndex = 1;
    EXPECT_EQ(view.GetCurrentStyle(), second);
    view.StyleIndex = 7;
    EXPECT_EQ(view.GetCurrentStyle(), first) << "out of range follows the active style";
    // The view's index is still 7, so it depends on the active style, and without one nothing is
    // left to return.
    control.SetActiveStyleIndex(-1);
    EXPECT_EQ(view.GetCurrentStyle(), nullptr);
    view.StyleIndex = 1;
    // One style remains, so the view's index 1 is now out of range. It falls back to the active
    // style, which is -1, and the result is null instead of a pointer to the deleted style.
    control.Styles().Delete(1);
    EXPECT_EQ(view.GetCurrentStyle(), nullptr) << "a removed style is no longer found";
}

TEST(Styles, PartValuesAfterCreation)
{
    TvdStyleControl control;
    TvdStyle* style = control.Styles().Add();
    // No setter has run, so these are the values a style has right after Add.
    EXPECT_EQ(style->DayViewStyle().TimeBarCanvasStyle().BackColor(), clWindow);
    EXPECT_TRUE(style->DayViewStyle().ShowAllDayPanel());
    EXPECT_FALSE(style->DayViewStyle().AppointmentShadow());
    EXPECT_EQ(style->TaskViewStyle().HeaderCanvasStyle().BackColor(), clBtnFace);
    EXPECT_EQ(style->MultiMonthStyle().DisabledDayColor, SystemColor(11));
    EXPECT_EQ(style->CalendarManagerStyle().HeaderCanvasStyle().BackColor(), clBtnShadow);
}

TEST(Styles, ShowAllDayPanelNeedsALinkedDayView)
{
    TvdStyleControl control;
    TvdStyle* style = control.Styles().Add();
    // The setter has no effect without a linked day view, and the value stays true. Code that sets
    // up a style must link the view first.
    style->DayViewStyle().SetShowAllDayPanel(false);
    EXPECT_TRUE(style->DayViewStyle().ShowAllDayPanel()) << "ignored without a day view";

    TDayView day;
    control.SetDayViewControl(&day);
    EXPECT_EQ(day.Control, &control);
    style->DayViewStyle().SetShowAllDayPanel(false);
    EXPECT_FALSE(style->DayViewStyle().ShowAllDayPanel());
    EXPECT_EQ(day.AllDayPanel, 0);

    // Linking and the panel change may already have caused repaints, so only the difference is
    // checked. Each of the two changes below must add exactly one, including the one made in the
    // nested gradient.
    const int before = day.Repaints;
    style->DayViewStyle().TimeBarCanvasStyle().SetBackColor(clRed);
    style->DayViewStyle().TimeBarCanvasStyle().Gradient().SetApply(true);
    EXPECT_EQ(day.Repaints, before + 2) << "canvas styles repaint the linked view";
}

TEST(Styles, ClearingAndRemovingViews)
{
    TvdStyleControl control;
    control.Styles().Add();
    TTaskView task;
    control.SetTaskControl(&task);
    EXPECT_EQ(task.Control, &control);
    control.SetTaskControl(nullptr);
    EXPECT_EQ(task.Control, nullptr) << "the cleared task control forgets the style control";

    TDayView day;
    control.SetDayViewControl(&day);
    // Removal is the way for a view to leave; the control must not keep a pointer to it
    // afterwards.
    control.RemoveView(&day);
    EXPECT_EQ(control.DayViewControl(), nullptr) << "a removed view is forgotten";
}

TEST(Styles, ActiveRowAttribute)
{
    TvdStyleControl control;
    TvdStyle* style = control.Styles().Add();
    EXPECT_EQ(style->ActiveRowAttribute(), nullptr) << "no row attribute control";
    TvdRowAttributeControl rows;
    rows.RowAttributes().Add()->SetLineColor(clRed);
    control.SetRowAttributeControl(&rows);
    // The new style already points at the first row attribute, so attaching the control is enough
    // to find it.
    ASSERT_NE(style->ActiveRowAttribute(), nullptr);
    EXPECT_EQ(style->ActiveRowAttribute()->LineColor(), clRed);
    // With one attribute, index 3 gives null; it is not clamped to the last one.
    style->SetActiveRowAttributeIndex(3);
    EXPECT_EQ(style->ActiveRowAttribute(), nullptr);
}

TEST(RowAttributes, DefaultsAndDefaultAttribute)
{
    TvdRowAttributeControl control;
    TvdRowAttribute* attribute = control.RowAttributes().Add();
    EXPECT_EQ(attribute->LineColor(), clGray);
    EXPECT_EQ(attribute->AlternateLineColor(), clBtnShadow);
    EXPECT_EQ(control.DefaultAttribute(), attribute);
    // The default index accepts values that match nothing. Both -1 and 1, with a single attribute
    // present, yield null, so callers must check the result.
    control.SetDefaultIndex(-1);
    EXPECT_EQ(control.DefaultAttribute(), nullptr);
    control.SetDefaultIndex(1);
    EXPECT_EQ(control.DefaultAttribute(), nullptr);
}

} // namespace
