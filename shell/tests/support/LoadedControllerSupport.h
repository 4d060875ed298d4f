// A controller loaded from a temporary data folder by the recording fakes,
// on a fake clock, for tests that drive it step by step.
#pragma once
#include "shell/tests/support/ControllerTestSupport.h"

#include "mail/model/CAccounts.h"
#include "shell/IClock.h"
#include "shell/IMailStore.h"

#include <QTimer>

// Gives a test a loaded controller whose clock moves when the test moves it and whose timer is
// stopped, so that the test decides when DoEvents runs. SetUp builds the home, lets SetUpData add
// files, then binds, creates and loads the controller; recorded calls and log are cleared last, so
// a test sees just its own. Advance followed by Tick plays the passing of time.
class TFakeClock final : public IClock {
public:
    TDateTime Wall = DateTimeUtil::EncodeDateTime(2026, 3, 2, 10, 0, 0);
    qint64 Mono = 1000000;

    TDateTime Now() const override { return Wall; }
    qint64 MonotonicMs() const override { return Mono; }
    void Advance(qint64 ms)
    {
        Mono += ms;
        // TDateTime counts in days of 86400000 ms: Advance(43200000) adds 0.5, twelve hours.
        Wall += double(ms) / 86400000.0;
    }
};

class LoadedController : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        SetUpData();
        Main = new TFrmMain(Ui, Services.Bind(), {{QStringLiteral("/nosplash")}, Executable(), StartFolder()});
        // Set before FormCreate and LoadApp, so that both already run on the fake clock.
        Main->SetClock(Clock);
        Hosts.Bind(Main);
        Main->FormCreate();
        Main->LoadApp();
        ASSERT_FALSE(Main->LoadFailed);
        // The test drives the engine itself.
        Main->TimerEvents()->stop();
        Start = Clock.Mono;
        Services.Calls.clear();
        Ui.Base.Log.clear();
    }
    void TearDown() override
    {
        if (!Main->Closed())
            Main->QuitWithoutSaving = true;
        delete Main;
        Main = nullptr;
        // Unbound after the delete, so the hosts are still bound while the destructor runs.
        Hosts.Bind(nullptr);
        ControllerTest::TearDown();
    }

    TtwMailbox* Box(const QString& name) { return Main->MailStore()->FindMailbox(name); }
    void Tick() { Main->DoEvents(TEventTrigger::OnTime, nullptr, nullptr, nullptr); }
    TtwAccount* AddAccount(const QString& name, bool timed, bool enabled, bool due, bool busy)
    {
        auto account = std::make_unique<TtwAccount>();
        account->Name = name;
        account->CheckMailTimed = timed;
        account->Enabled = enabled;
        // 0.01 of a day is 14.4 minutes before or after the fake present.
        account->NextCheck = due ? Clock.Wall - 0.01 : Clock.Wall + 0.01;
        TtwAccount* raw = account.get();
        EXPECT_TRUE(Main->Accounts()->Add(std::move(account)));
        raw->SetBusy(busy);
        return raw;
    }

    // Files to put into the data folder before the load.
    virtual void SetUpData() {}

    TFakeClock Clock;
    TStoreHostBindings Hosts;
    qint64 Start = 0;
};

