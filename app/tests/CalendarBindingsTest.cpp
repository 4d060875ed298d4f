// The calendar's clock bound as the program binds it: the calendar reads the
// controller's clock, also one the controller is given later, and the
// machine's clock again once unbound.
#include "app/CCalendarBindings.h"
#include "shell/tests/support/ControllerTestSupport.h"

#include <gtest/gtest.h>

namespace {

class TStillClock : public IClock {
public:
    explicit TStillClock(TDateTime now) : FNow(now) {}
    TDateTime Now() const override { return FNow; }
    qint64 MonotonicMs() const override { return 7; }

private:
    TDateTime FNow;
};

class CalendarBindings : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        TShellServices services = Services.Bind();
        Main = new TFrmMain(Ui, services, {{QStringLiteral("/nosplash")}, Executable(), StartFolder()});
    }
    void TearDown() override
    {
        Calendar.Bind(nullptr);
        delete Main;
        ControllerTest::TearDown();
    }
    TCalendarBindings Calendar;
};

} // namespace

TEST_F(CalendarBindings, CalendarReadsTheControllerClock)
{
    const TDateTime moment = DateTimeUtil::EncodeDateTime(2026, 3, 29, 2, 30, 0);
    TStillClock clock(moment);
    Calendar.Bind(Main);
    Main->SetClock(clock);
    EXPECT_EQ(CalendarNow(), moment);
    EXPECT_EQ(CalendarToday(), DateTimeUtil::EncodeDate(2026, 3, 29));
    EXPECT_EQ(CalendarClock().MonotonicMs(), 7);
    Calendar.Bind(nullptr);
    EXPECT_EQ(&CalendarClock(), &SystemClock());
}
