// The calendar's clock bound as the program binds it: the calendar reads the
// controller's clock, also one the controller is given later, and the
// machine's clock again once unbound.
#include "app/calendar/CCalendarBindings.h"
#include "calendar/views/forms/FvdCalendarDialogs.h"
#include "shell/tests/support/ControllerTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Answers the same fixed values on every call, so a test can tell by equality that a reading came
// from this clock and not from the machine's.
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
        // Unbinds while the controller still exists, since the Calendar member outlives Main.
        // After a test that has already unbound, this is a second Bind(nullptr) in a row.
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
    // The clock is set after Bind on purpose: a binding that copied the controller's clock at bind
    // time would miss it and fail the checks below.
    Main->SetClock(clock);
    EXPECT_EQ(CalendarNow(), moment);
    EXPECT_EQ(CalendarToday(), DateTimeUtil::EncodeDate(2026, 3, 29));
    EXPECT_EQ(CalendarClock().MonotonicMs(), 7);
    Calendar.Bind(nullptr);
    // Compares addresses, so it needs the system clock object itself, not just a similar time.
    EXPECT_EQ(&CalendarClock(), &SystemClock());
}

TEST_F(CalendarBindings, CalendarDialogsAreTheViewsWindowsWhileBound)
{
    Calendar.Bind(Main);
    EXPECT_NE(dynamic_cast<TvdCalendarDialogs*>(&CalendarDialogs()), nullptr);
    Calendar.Bind(nullptr);
    // The pointer form of dynamic_cast gives null for another type, so this checks which
    // implementation answers without throwing.
    EXPECT_EQ(dynamic_cast<TvdCalendarDialogs*>(&CalendarDialogs()), nullptr);
}

#include "app/tests/UnitBoundController.h"
#include "calendar/model/CFrmCalendarDB.h"

namespace {

class CalendarStorageBinding : public UnitBoundController<TCalendarBindings> {
protected:
    QString CalendarFile() const { return DataFolder() + QStringLiteral("Calendar/Calendar.dat"); }
    // Puts one appointment on disk for the controller's load to find. The file is opened without
    // Text mode, so the \r\n endings are written exactly as spelled.
    void WriteData() override
    {
        QDir().mkpath(DataFolder() + QStringLiteral("Calendar"));
        QFile file(CalendarFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[1]\r\nEventID=B1\r\nResourceID=1\r\nStartDate=4700000000\r\nSubject=Dentist\r\nPrivate=0\r\n"
                   "EventKind=0\r\nStartTime=9:00 AM\r\nEndDate=4700000000\r\nEndTime=10:00 AM\r\nAllDay=0\r\n");
    }
};

} // namespace

TEST_F(CalendarStorageBinding, TheControllersLoadReadsTheCalendarAndItsSaveWritesIt)
{
    TFrmCalendarDB& db = BoundUnit.CalendarDB();
    ASSERT_EQ(db.AppointmentsOf(0)->Count(), 1);
    TvdCustomEvent* item = db.FindEventByID(QStringLiteral("B1"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Subject(), QStringLiteral("Dentist"));
    item->SetSubject(QStringLiteral("Dentist, room 2"));
    bool success = false;
    // success starts false, so the check below passes only if the update sets it.
    item->Collection().DoDataAction(item, davUpdate, success);
    EXPECT_TRUE(success);
    EXPECT_TRUE(Main->SaveDatabases());
    QFile file(CalendarFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Reads the file back, not the model. The trailing \r\n makes the match cover the subject to
    // its line end.
    EXPECT_TRUE(file.readAll().contains("Subject=Dentist, room 2\r\n"));
}
