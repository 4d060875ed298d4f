// The month pane as the started program shows it: in side-bar section 1, a
// click on a day writes the main calendar's summary, Enter opens the
// calendar view on that day.
#include "app/tests/CalendarProgramTest.h"

#include "app/calendar/CCalendarBindings.h"
#include "app/calendar/CCalendarManagerBindings.h"
#include "app/calendar/CMonthPaneBindings.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/views/forms/FMonth.h"
#include "calendar/views/forms/FvdDayViewControl.h"
#include "calendar/views/forms/FvdMultiMonths.h"
#include "shell/CPaneLayout.h"
#include "shell/CViewPages.h"
#include "shell/CAppBar.h"
#include "shell/forms/FSidebar.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QLabel>
#include <cmath>

namespace {

// Runs the month pane and the calendar view together in one started program, so a click in one can
// be checked in the other. Run() creates both bindings in the setup callback and leaves them in
// View and Month for the test body, which runs while the program is up. Each test loads the
// calendars, opens the pane's side-bar section and waits until the months are visible, then finds
// a day's cell in the model and clicks its centre.
class MonthPaneRoad : public CalendarProgramTest {
protected:
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        RunProgram(
            [this](TFormUiServices& ui) {
                View = Add<TCalendarManagerBindings>(ui, *Calendar);
                // The month pane's bindings take the calendar view's bindings by reference, so
                // View has to be created first.
                Month = Add<TMonthPaneBindings>(ui, *Calendar, *View);
            },
            during);
    }

    TCalendarManagerBindings* View = nullptr;
    TMonthPaneBindings* Month = nullptr;
};

} // namespace

TEST_F(MonthPaneRoad, TheSideBarsMonthPaneSummarisesADayAndEnterOpensTheCalendarThere)
{
    Run([&](TFrmMain&, TFrmApp& frame) {
        Calendar->CalendarDB().LoadCalendars();
        TFrmMonth* pane = Month->Pane();
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(frame.isAncestorOf(pane));
        EXPECT_EQ(frame.Panes().value(ssMonth), pane);
        // Its header opened in the side bar, as a click on it does.
        TFrmSidebar* bar = frame.GetSidebarForSection(ssMonth);
        bar->EnsureSectionVisible(ssMonth);
        bar->Bar().ExpandSection(ssMonth);
        TvdMultiMonths* months = pane->MultiMonths;
        ASSERT_TRUE(FormsTest::WaitFor([&] { return months->isVisible(); }));
        // repaint() draws at once instead of queueing, so the months have been painted before a
        // cell's rectangle is used as the click position.
        months->repaint();
        // The pane opens on the controller's month.
        const TDateTime day = CalendarToday();
        TDay* cell = months->Model().FindEnabledDayByDate(day);
        ASSERT_NE(cell, nullptr);
        QTest::mouseClick(months, Qt::LeftButton, {}, cell->Rect.center());
        EXPECT_EQ(pane->LblStatus->text(), QStringLiteral("No activity on that day."));
        QTest::keyClick(months, Qt::Key_Return);
        ASSERT_NE(View->View(), nullptr);
        EXPECT_EQ(frame.GetView(), mvCalendar);
        // Return carries no date of its own, so the view can only have got this day from the click
        // before it.
        EXPECT_EQ(View->View()->Model().ControlDate(), day);
        FormsTest::Screenshot(&frame, QStringLiteral("month-pane-in-frame"));
    });
}

TEST_F(MonthPaneRoad, AStoredAppointmentShowsItsDaysInBoldAndInTheSummary)
{
    Run([&](TFrmMain&, TFrmApp& frame) {
        TFrmCalendarDB& db = Calendar->CalendarDB();
        db.LoadCalendars();
        TFrmMonth* pane = Month->Pane();
        ASSERT_NE(pane, nullptr);
        TFrmSidebar* bar = frame.GetSidebarForSection(ssMonth);
        bar->EnsureSectionVisible(ssMonth);
        bar->Bar().ExpandSection(ssMonth);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->MultiMonths->isVisible(); }));
        pane->MultiMonths->repaint();
        TvdMultiMonthsModel& months = pane->MultiMonths->Model();
        // A TDateTime counts days, with the time as the fraction. Cutting the fraction gives
        // midnight, so day + 1 is the next midnight and day + 10.0 / 24 is ten o'clock.
        const TDateTime day = std::trunc(CalendarToday());
        // The day must start out inactive, or the check after the insert would prove nothing.
        EXPECT_FALSE(months.IsActiveDate(day));
        View->DisplayCalendar();
        ASSERT_NE(View->View(), nullptr);
        // Moves the calendar ten days off first. If it already stood on the day, the later
        // DayViewDate() check would pass even when the click had no effect on it.
        View->View()->Model().GoToDate(day + 10);
        TDay* cell = months.FindEnabledDayByDate(day);
        ASSERT_NE(cell, nullptr);
        QTest::mouseClick(pane->MultiMonths, Qt::LeftButton, {}, cell->Rect.center());
        EXPECT_EQ(pane->LblStatus->text(), QStringLiteral("No activity on that day."));
        ASSERT_NE(View->View()->Model().CurrentGrid(), nullptr);
        EXPECT_EQ(View->View()->Model().CurrentGrid()->DayViewDate(), day) << "the picked day shows in the calendar";
        TvdAppointments& items = *db.AppointmentsOf(0);
        TvdAppointment* item = static_cast<TvdAppointment*>(items.Add());
        // The item runs from 10:00 on the day to 11:00 on the next, so it touches two dates and
        // both must become active.
        item->SetStartDateTime(day + 10.0 / 24);
        item->SetEndDateTime(day + 1 + 11.0 / 24);
        item->SetSubject(QStringLiteral("Offsite <b>planning</b>"));
        // The calendar stores the new item, which refreshes the month.
        bool success = true;
        items.DoDataAction(item, davInsert, success);
        EXPECT_TRUE(months.IsActiveDate(day));
        EXPECT_TRUE(months.IsActiveDate(day + 1)) << "every day it spans";
        // The subject holds markup on purpose: its tags must reach the label as &lt;b&gt; and show
        // as typed, not turn the word bold.
        EXPECT_TRUE(pane->LblStatus->text().contains(QStringLiteral("Offsite &lt;b&gt;planning")))
            << pane->LblStatus->text().toStdString();
    });
}
