// The calendar's host over a created program controller: the message font and
// the default account read at each call, and an export's failure in the
// program's debug log.
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/views/CCalendarControllerHost.h"
#include "calendar/views/CPimController.h"
#include "mail/model/CAccounts.h"
#include "shell/tests/support/LoadedControllerSupport.h"

#include <QDir>
#include <memory>

namespace {

// The members depend on their order: Calendar takes Host and Pim takes Calendar. Host.Pim closes
// the circle in SetUp, while Host.FMain stays unset so that a test can begin without a controller.
class CalendarControllerHost : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        Main = std::make_unique<TFrmMain>(Ui, Services.Bind(), TStartEnvironment{{}, Executable(), StartFolder()});
        Main->FormCreate();
        QDir().mkpath(Main->DataFolder);
        Host.Pim = &Pim;
    }
    void TearDown() override
    {
        // Host lets go of the controller before it is destroyed, and the controller goes before
        // the base class tears down the Ui and Services it was built on.
        Host.FMain = nullptr;
        Main->QuitWithoutSaving = true;
        Main.reset();
        ControllerTest::TearDown();
    }
    QString DebugLog() const { return QString::fromUtf8(ReadAll(Main->DataFolder + QStringLiteral("DebugLog.txt"))); }

    std::unique_ptr<TFrmMain> Main;
    TCalendarControllerHost Host;
    TFrmCalendarDB Calendar{Host};
    TPimController Pim{Calendar};
};

TEST_F(CalendarControllerHost, FontAndAccountFollowTheControllerAtEachCall)
{
    const TvdFont own;
    EXPECT_EQ(Host.DefaultFont().Name(), own.Name()) << "no controller";
    EXPECT_TRUE(Host.DefaultAccountAddress().isEmpty());

    Host.FMain = Main.get();
    // Without a name the whole font is ignored, so the size 14 must not come through either.
    Main->MessageFont = {QString(), 14};
    EXPECT_EQ(Host.DefaultFont().Name(), own.Name()) << "a nameless message font leaves the calendar's own";
    EXPECT_EQ(Host.DefaultFont().Size(), own.Size());
    Main->MessageFont = {QStringLiteral("DejaVu Serif"), 14};
    EXPECT_EQ(Host.DefaultFont().Name(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(Host.DefaultFont().Size(), 14);

    Main->DefaultAccount = nullptr;
    EXPECT_TRUE(Host.DefaultAccountAddress().isEmpty());
    TtwAccount account;
    account.Email = QStringLiteral("ann@example.org");
    Main->DefaultAccount = &account;
    EXPECT_EQ(Host.DefaultAccountAddress(), QStringLiteral("ann@example.org"));
    // The account lives on this test's stack and Main outlives it until TearDown, so the pointer
    // must be cleared here.
    Main->DefaultAccount = nullptr;
}

TEST_F(CalendarControllerHost, AFailedExportIsLoggedAndAnswersFalse)
{
    Host.FMain = Main.get();
    const QString target = Root() + QStringLiteral("/out.ics");
    EXPECT_FALSE(Host.ExportCalendar(7, target, false));
    EXPECT_FALSE(Host.ExportCalendarHTML(7, target));
    EXPECT_FALSE(Host.ExportCalendarRSS(7, target));
    // One line for each of the three exports, so none fails silently or logs twice.
    EXPECT_EQ(DebugLog().count(QStringLiteral("There is no calendar 7.")), 3) << DebugLog().toStdString();
    EXPECT_FALSE(Exists(target));

    // Without calendar data nothing is written and nothing logged.
    Host.Pim = nullptr;
    // The log already holds the three earlier failures, so it is compared with this snapshot
    // rather than expected to be empty. FMain is still set, which leaves the null Pim as the only
    // difference.
    const QString before = DebugLog();
    EXPECT_FALSE(Host.ExportCalendar(0, target, false));
    EXPECT_EQ(DebugLog(), before);
}

} // namespace
