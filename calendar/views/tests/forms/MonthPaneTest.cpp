// The side bar's month pane offscreen, with a recording controller behind it.
#include "calendar/model/tests/TestSupport.h"
#include "calendar/views/forms/FMonth.h"
#include "calendar/views/forms/FvdMultiMonths.h"
#include "shell/CSkinTable.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using DateTimeUtil::EncodeDate;

namespace {

// Drives the month pane with real clicks and keys and checks which of its callbacks run. Record
// hangs two lambdas on a pane that write every call to Calls as a short string, so a test can
// compare kinds, dates and order at once. The clock and the US formats are bound before a test
// builds its pane. At reads a day's centre from the month model, so the first test repaints after
// it changes the month.
struct MonthPane : ::testing::Test {
    TFixedClock Clock{EncodeDate(2026, 3, 18) + 0.4};
    TCalendarClockBinding ClockBinding{Clock};
    TFormatProfileBinding Profile{UsProfile()};
    TSkin Skin;
    QStringList Calls;

    MonthPane() { DefaultSkin(Skin); }
    void Record(TFrmMonth& pane)
    {
        pane.DaySummary = [this](TDateTime day) {
            Calls << QStringLiteral("summary ") + DateOfDateTime(day).toString(Qt::ISODate);
            return QStringLiteral("9:00 AM Standup\n2:00 PM Dentist");
        };
        pane.DisplayCalendarOnDate = [this](TDateTime date) {
            Calls << QStringLiteral("calendar ") + (date == 0 ? QStringLiteral("0") : DateOfDateTime(date).toString(Qt::ISODate));
        };
    }
    static QPoint At(TvdCustomMonth& month, TDateTime date)
    {
        TDay* day = month.Model().FindEnabledDayByDate(date);
        EXPECT_TRUE(day);
        return day ? day->Rect.center() : QPoint();
    }
};

TEST_F(MonthPane, EnterActsAsADoubleClickAndNoDayOnlyOpensTheView)
{
    TFrmMonth pane(Skin);
    Record(pane);
    pane.resize(180, 220);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    pane.MultiMonths->Model().SetStartMonth(3, 2026);
    pane.MultiMonths->repaint();
    EXPECT_EQ(pane.LblStatus->text(), QStringLiteral("Summary"));
    // No day has been picked yet, so Return passes date 0, which the recorder writes as "0"
    // instead of an ISO date.
    QTest::keyClick(pane.MultiMonths, Qt::Key_Return);
    EXPECT_EQ(Calls, QStringList({"calendar 0"}));

    Calls.clear();
    QTest::mouseClick(pane.MultiMonths, Qt::LeftButton, {}, At(*pane.MultiMonths, EncodeDate(2026, 3, 26)));
    EXPECT_EQ(Calls, QStringList({"summary 2026-03-26"}));
    EXPECT_EQ(pane.LblStatus->text(), QStringLiteral("9:00 AM Standup<br>2:00 PM Dentist"));
    QTest::mouseDClick(pane.MultiMonths, Qt::LeftButton, {}, At(*pane.MultiMonths, EncodeDate(2026, 3, 26)));
    QTest::keyClick(pane.MultiMonths, Qt::Key_Enter);
    // A double click may record further calls, so only the last two are compared: one from it, one
    // from Enter.
    EXPECT_EQ(Calls.mid(Calls.size() - 2), QStringList({"calendar 2026-03-26", "calendar 2026-03-26"}));
    pane.grab().save(FormsTest::ArtifactPath(QStringLiteral("month-pane.png")));
}

TEST_F(MonthPane, ASkinChangeRecoloursAtOnce)
{
    TFrmMonth pane(Skin);
    pane.resize(180, 220);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    EXPECT_TRUE(pane.PnlShadow->isVisible());
    Skin.TextColour(8) = 0x0000FF; // entry 50: the status strip
    pane.InitSkin(Skin);
    const QImage image = pane.grab().toImage();
    // A TColor keeps red in its low byte, so 0x0000FF is red here. The pixel lies just inside the
    // pane's bottom left corner.
    EXPECT_EQ(image.pixelColor(2, pane.height() - 3), QColor(Qt::red));
}

} // namespace
