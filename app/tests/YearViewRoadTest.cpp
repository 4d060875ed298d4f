// The year view as a user moves it: the arrows drawn on the first and the
// last month of its top row, the wheel, PageDown and a click on the first
// month's title, in the running program.
#include "app/tests/WholeProgramTest.h"

#include "app/calendar/CCalendarManagerBindings.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdUtils.h"
#include "calendar/views/forms/FvdCalendarManager.h"
#include "calendar/views/forms/FvdMonthYearPopup.h"
#include "calendar/views/forms/FvdMultiMonths.h"
#include "shell/CViewPages.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QWheelEvent>

#include <cmath>

namespace {

// The fifteenth of a month, so that the days shown hold still whatever today is.
class TMidMonthClock : public IClock {
public:
    TDateTime Now() const override { return DateTimeUtil::EncodeDate(2026, 5, 15) + 10.0 / 24; }
    qint64 MonotonicMs() const override { return SystemClock().MonotonicMs(); }
};

class YearViewRoad : public WholeProgramTest {
protected:
    void Run(const std::function<void(TvdMultiMonths&)>& during)
    {
        RunProgram([&](TFrmMain&, TFrmApp& frame) {
            const TCalendarClockBinding clock(MidMonth);
            frame.SetView(mvYear);
            TvdCalendarManager* manager = Unit<TCalendarManagerBindings>()->Manager();
            ASSERT_NE(manager, nullptr);
            TvdMultiMonths* months = manager->MultiMonths();
            ASSERT_TRUE(FormsTest::WaitFor([&] {
                return months->isVisible() && months->Model().MonthsAcross() >= 2 && months->Model().MonthsDown() >= 2 &&
                       months->Model().GetRangeStart() != 0;
            })) << "the year view shows several rows of months";
            during(*months);
        });
    }

    // Where the view starts, as month and year.
    static std::pair<int, int> Start(TvdMultiMonths& months)
    {
        return {months.Model().StartingMonth(), months.Model().StartingYear()};
    }
    static bool StartsAt(TvdMultiMonths& months, int month, int year)
    {
        months.repaint();
        return Start(months) == std::pair(month, year);
    }

    // The title over a month of the top row, as drawn: a hanging title
    // reaches a gap beyond the month's days on either side.
    static QRect Title(TvdMultiMonths& months, int column)
    {
        TvdMultiMonthsModel& m = months.Model();
        const TDay* first = m.DayAt(0, column * m.ColsPerMonth());
        const int left = first->Rect.left() - 1 - m.Gap();
        const TDay* last = m.DayAt(0, (column + 1) * m.ColsPerMonth() - 1);
        const int right = last->Rect.right() + 1 + m.Gap();
        const int top = first->Rect.top() - 1 - m.DayHeadingHeight - m.MonthHeadingHeight;
        return QRect(QPoint(std::max(left, 2), top), QPoint(right, top + m.MonthHeadingHeight - 1));
    }
    static void Click(TvdMultiMonths& months, QPoint at)
    {
        QTest::mouseClick(&months, Qt::LeftButton, {}, at);
    }
    static void Wheel(TvdMultiMonths& months, int delta)
    {
        const QPointF at = QRectF(months.rect()).center();
        QWheelEvent event(at, months.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&months, &event);
    }

    TMidMonthClock MidMonth;
};

} // namespace

TEST_F(YearViewRoad, TheArrowsDrawnOnTheTopRowStepAMonth)
{
    Run([&](TvdMultiMonths& months) {
        const auto [month, year] = Start(months);
        FormsTest::Screenshot(&months, QStringLiteral("year-view"));
        const QRect first = Title(months, 0);
        const QRect last = Title(months, months.Model().MonthsAcross() - 1);
        Click(months, QPoint(first.left() + 6, first.center().y()));
        EXPECT_TRUE(FormsTest::WaitFor([&] { return StartsAt(months, month == 1 ? 12 : month - 1, month == 1 ? year - 1 : year); }))
            << "the previous arrow on the first month";
        Click(months, QPoint(last.right() - 5, last.center().y()));
        Click(months, QPoint(last.right() - 5, last.center().y()));
        EXPECT_TRUE(FormsTest::WaitFor([&] { return StartsAt(months, month == 12 ? 1 : month + 1, month == 12 ? year + 1 : year); }))
            << "the next arrow on the last month of the top row";
    });
}

TEST_F(YearViewRoad, TheWheelStepsAMonthANotch)
{
    Run([&](TvdMultiMonths& months) {
        const auto [month, year] = Start(months);
        for (int i = 0; i < 12; ++i)
            Wheel(months, -120);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return StartsAt(months, month, year + 1); })) << "a year on";
        Wheel(months, 120);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return StartsAt(months, month == 1 ? 12 : month - 1, month == 1 ? year : year + 1); }))
            << "a month back";
    });
}

// PageDown moves the date a week on, and the view follows a date it leaves.
TEST_F(YearViewRoad, PageDownMovesTheDateAWeek)
{
    Run([&](TvdMultiMonths& months) {
        TvdMultiMonthsModel& m = months.Model();
        months.setFocus();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return months.hasFocus(); }));
        const TDateTime from = m.CalendarDate();
        ASSERT_NE(from, 0);
        QTest::keyClick(&months, Qt::Key_PageDown);
        EXPECT_EQ(m.CalendarDate(), from + 7);
        // To the last shown day's week and on: the view moves on.
        const TDateTime end = m.GetRangeEnd();
        const auto [month, year] = Start(months);
        for (int i = 0; i < 200 && m.CalendarDate() <= end; ++i)
            QTest::keyClick(&months, Qt::Key_PageDown);
        EXPECT_GT(m.CalendarDate(), end);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return Start(months) != std::pair(month, year); }))
            << "the view follows the date";
        EXPECT_TRUE(m.IsDateVisible(m.CalendarDate()));
    });
}

// A press on the first month's title opens the list of months over it, and
// letting go on the month shown closes it.
TEST_F(YearViewRoad, APressOnTheFirstTitleOpensTheMonthList)
{
    Run([&](TvdMultiMonths& months) {
        const auto [month, year] = Start(months);
        const QRect title = Title(months, 0);
        QTest::mousePress(&months, Qt::LeftButton, {}, title.center());
        ASSERT_TRUE(FormsTest::WaitFor([&] { return months.MonthYearPopup() && months.MonthYearPopup()->isVisible(); }))
            << "the month list opens over the title";
        FormsTest::Screenshot(months.MonthYearPopup(), QStringLiteral("year-view-month-list"));
        QTest::mouseRelease(&months, Qt::LeftButton, {}, title.center());
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !months.MonthYearPopup(); }));
        EXPECT_TRUE(StartsAt(months, month, year));
    });
}
