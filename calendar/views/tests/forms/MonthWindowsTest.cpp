// The month calendars offscreen, driven with real mouse and keys.
#include "calendar/model/CvdUtils.h"
#include "calendar/model/tests/TestSupport.h"
#include "calendar/views/CvdStyles.h"
#include "calendar/views/forms/FvdMultiMonths.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/tests/forms/FormsTestSupport.h"


#include <QDir>
#include <QElapsedTimer>

#include <QTest>
#include <gtest/gtest.h>

using DateTimeUtil::EncodeDate;

namespace {

// Exercises the month calendars through their widgets and reads the outcome from their models:
// snapping to whole months, report images, styles, footer buttons, the repeating arrow, the month
// list and the popup. Each test gets a clock fixed on 18 March 2026, US formats and prompts that
// are logged. The usual path is to set the month, let Show expose and paint the widget, take a
// rectangle from the model and send the mouse there. After a resize the widget is repainted before
// At is asked again.
TDateTime Today() { return EncodeDate(2026, 3, 18); }

struct MonthWindows : ::testing::Test {
    TFixedClock Clock{Today() + 0.4};
    TCalendarClockBinding ClockBinding{Clock};
    TFormatProfileBinding Profile{UsProfile()};
    TRecordingPrompts Prompts;
    // The binding takes the address of Prompts, so Prompts is declared first and is destroyed
    // after the binding has ended.
    TScopedBinding<SetUiPrompts> PromptsBinding{&Prompts};

    // When the date has no enabled cell this records a failure and returns a null point, so the
    // caller goes on without dereferencing a null day.
    static QPoint At(TvdCustomMonth& month, TDateTime date)
    {
        TDay* day = month.Model().FindEnabledDayByDate(date);
        EXPECT_TRUE(day) << "no cell for the date";
        return day ? day->Rect.center() : QPoint();
    }
    // The forced repaint follows the exposure because callers take cell and button rectangles from
    // the model straight afterwards.
    static void Show(QWidget& w)
    {
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.repaint();
    }
};

TEST_F(MonthWindows, MultiMonthsSnapsAndShowsItsMonths)
{
    TvdMultiMonths multi;
    multi.Model().SetStartMonth(3, 2026);
    Show(multi);
    multi.resize(450, 260);
    // The size snaps down to whole months: 450 by 260 becomes 437 by 256, which holds three across
    // and two down.
    EXPECT_EQ(multi.size(), QSize(437, 256));
    EXPECT_EQ(multi.Model().MonthsAcross(), 3);
    EXPECT_EQ(multi.Model().MonthsDown(), 2);
    multi.repaint();
    QTest::mouseClick(&multi, Qt::LeftButton, {}, At(multi, EncodeDate(2026, 4, 8)));
    QTest::mouseClick(&multi, Qt::LeftButton, Qt::ControlModifier, At(multi, EncodeDate(2026, 4, 10)));
    multi.repaint();
    EXPECT_EQ(multi.Model().SelectedDates().Count(), 2);
    multi.grab().save(FormsTest::ArtifactPath(QStringLiteral("multimonths.png")));

    // The date stays on 10 April, the day of the last Ctrl click; a step of one week up would have
    // given 3 April.
    QTest::keyClick(&multi, Qt::Key_Up);
    EXPECT_EQ(multi.Model().CalendarDate(), EncodeDate(2026, 4, 10)) << "Up only takes the focus";
}

TEST_F(MonthWindows, ReportImageStartsAtTheCellAreaWithThePrintSize)
{
    TvdMonth month;
    Show(month);
    IvdReportManager manager;
    month.Model().ReportManager = &manager;
    // The corner is read before PrintRect is set. Rendering keeps the 300 by 220 size for the
    // image but moves the rectangle's origin from 0, 0 to this corner.
    const QPoint corner = month.Model().CellArea().topLeft();
    month.Model().PrintRect = QRect(0, 0, 300, 220);
    month.RenderForReport(true);
    EXPECT_EQ(month.PrintImage().size(), QSize(300, 220));
    EXPECT_EQ(month.Model().PrintRect.topLeft(), corner);
    month.PrintImage().save(FormsTest::ArtifactPath(QStringLiteral("month-report.png")));
}

TEST_F(MonthWindows, MultiMonthsFollowsItsStyle)
{
    TvdStyleControl styles;
    TvdStyle* style = styles.Styles().Add();
    style->MultiMonthStyle().Color = clYellow;
    styles.SetActiveStyleIndex(0);
    {
        // The inner block ends the calendar's life before that of the style control, so the check
        // after it can see that the control no longer points to it.
        TvdMultiMonths multi;
        styles.SetMultiMonths(&multi);
        EXPECT_EQ(multi.Model().Color(), clYellow);
        // The style is changed after it was attached, and the calendar must follow with no further
        // call. Week numbers add one column to the seven days, hence eight.
        style->MultiMonthStyle().SetShowWeekNumber(true);
        EXPECT_TRUE(multi.Model().ShowWeekNumbers());
        EXPECT_EQ(multi.Model().ColsPerMonth(), 8);
    }
    EXPECT_EQ(styles.MultiMonths(), nullptr) << "a destroyed calendar is forgotten";
}

TEST_F(MonthWindows, CalendarControlButtons)
{
    TvdCalendarControl calendar;
    int asked = 0, drawn = 0;
    calendar.Model().OnBeforeCalendarDateChange = [&](TDateTime, bool&) { ++asked; };
    calendar.Model().OnDrawDay = [&](TDay*) { ++drawn; };
    Show(calendar);
    ASSERT_TRUE(calendar.NoneButton()->isVisible());
    // Show has already painted, so the counter starts again here and covers a single repaint.
    drawn = 0;
    calendar.repaint();
    int enabled = 0;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < calendar.Model().ColsPerMonth(); ++col)
            enabled += calendar.Model().DayAt(row, col)->Enabled;
    EXPECT_EQ(drawn, 2 * enabled) << "a handler runs twice for each day cell";
    calendar.grab().save(FormsTest::ArtifactPath(QStringLiteral("calendarcontrol.png")));

    // The footer button under the mouse is remembered until the mouse moves over the days.
    QTest::mouseMove(calendar.NoneButton(), calendar.NoneButton()->rect().center());
    ASSERT_TRUE(FormsTest::WaitFor([&] { return calendar.Model().HotButton() == sbNone; }));
    QTest::mouseMove(&calendar, QPoint(calendar.width() / 2, calendar.height() / 2));
    EXPECT_FALSE(calendar.Model().HotButton());

    QTest::mouseClick(calendar.NoneButton(), Qt::LeftButton);
    EXPECT_EQ(calendar.Model().CalendarDate(), 0);
    // Clearing the date with the None button does not ask the handler. This is checked before the
    // Today click, so it says nothing about that button.
    EXPECT_EQ(asked, 0);
    QTest::mouseClick(calendar.TodayButton(), Qt::LeftButton);
    EXPECT_EQ(calendar.Model().CalendarDate(), Today());
}

TEST_F(MonthWindows, NextButtonRepeatsWhileHeld)
{
    TvdMonth month;
    month.Model().SetMonth(3);
    month.Model().SetYear(2026);
    Show(month);
    const QPoint next = month.Model().NextButtonRect().center();
    QTest::mousePress(&month, Qt::LeftButton, {}, next);
    QElapsedTimer held;
    // The press itself has already stepped from March to April, so this measures the wait until
    // the first repeat reaches May.
    held.start();
    EXPECT_EQ(month.Model().Month(), 4) << "one step at once";
    ASSERT_TRUE(FormsTest::WaitFor([&] { return month.Model().Month() == 5; }));
    // A coarse timer may fire up to a tenth early.
    EXPECT_GE(held.elapsed(), TvdCustomMonthModel::kRepeatDelay * 9 / 10) << "nothing before the repeat delay";
    // The test polls, so it accepts July or later; an exact month could be passed between two
    // looks.
    EXPECT_TRUE(FormsTest::WaitFor([&] { return month.Model().Month() >= 7; }));
    QTest::mouseRelease(&month, Qt::LeftButton, {}, next);
    EXPECT_FALSE(month.Model().Timer().isActive()) << "the release ends the repeat";
}

TEST_F(MonthWindows, MonthYearListPicksAMonth)
{
    TvdMonth month;
    month.Model().SetMonth(3);
    month.Model().SetYear(2026);
    // The 31st is chosen because April has only 30 days: picking April must bring the day back to
    // the 30th.
    month.Model().SetCalendarDate(EncodeDate(2026, 3, 31));
    Show(month);
    const QPoint title = month.Model().TitleClickArea().center();
    QTest::mousePress(&month, Qt::LeftButton, {}, title);
    ASSERT_TRUE(month.MonthYearPopup());
    TvdMonthYearPopup* popup = month.MonthYearPopup();
    EXPECT_TRUE(popup->isVisible());
    popup->grab().save(FormsTest::ArtifactPath(QStringLiteral("monthyearpopup.png")));
    // Row 4 of the list is April 2026.
    const QPoint row4 = popup->mapToGlobal(popup->Model().ItemRect(4, popup->width()).center() + QPoint(0, 1));
    // The press went to the month, so the move and the release are sent there too, although the
    // point lies over the popup. The row's centre is therefore mapped to the screen and back into
    // the month's coordinates.
    QTest::mouseMove(&month, month.mapFromGlobal(row4));
    QTest::mouseRelease(&month, Qt::LeftButton, {}, month.mapFromGlobal(row4));
    EXPECT_EQ(month.Model().CalendarDate(), EncodeDate(2026, 4, 30));
    EXPECT_FALSE(month.Model().PopupOpen);
}

TEST_F(MonthWindows, PopupCalendarClosesOnlyOnALeftReleaseInside)
{
    QWidget owner;
    TvdPopupCalendar popup(&owner);
    QList<bool> closes;
    popup.OnCloseUp = [&](bool accept) { closes << accept; };
    popup.Model().SetCalendarDate(Today());
    popup.ShowAt(QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    popup.repaint();
    const QPoint day = At(popup, Today() + 2);
    QTest::mousePress(&popup, Qt::RightButton, {}, day);
    QTest::mouseRelease(&popup, Qt::RightButton, {}, day);
    EXPECT_TRUE(closes.isEmpty());
    QTest::mousePress(&popup, Qt::LeftButton, {}, day);
    // A left press on a day that is released outside closes with false. The list keeps growing, so
    // the click below adds true behind it.
    QTest::mouseRelease(&popup, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_EQ(closes, QList<bool>{false});
    QTest::mouseClick(&popup, Qt::LeftButton, {}, day);
    EXPECT_EQ(closes, QList<bool>({false, true}));
    EXPECT_EQ(popup.Model().CalendarDate(), Today() + 2);
}

TEST_F(MonthWindows, OptionsRefusedOnAPlainMonth)
{
    TvdMonth month;
    // The flag is added to the existing options, so the refusal concerns this one alone. The bound
    // prompts log the message, where the test reads it.
    month.Model().SetOptions(month.Model().Options() | MonthOption(moNoneButton));
    ASSERT_EQ(Prompts.Log.size(), 1);
    EXPECT_EQ(Prompts.Log.at(0).Text, QStringLiteral("Not applicable for this type of calendar!"));
}

} // namespace
