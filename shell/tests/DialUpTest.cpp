// The dial-up object over the shipped backend (no dial-up networking) and a
// scripted one that plays a dial step by step on a clock of its own.
#include "foundation/CScopedBinding.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/CDialUp.h"
#include "shell/CDialUpControl.h"
#include "shell/CSettingsSections.h"

#include <gtest/gtest.h>

#include <deque>
#include <utility>

namespace {

// Plays the given (state, error) steps, one per wait; each wait advances the
// clock by its full length, so a dial that never ends times out at once.
class TScriptedRas final : public IRasBackend {
public:
    QStringList Book;
    QList<TRasConnection> Active;
    std::deque<std::pair<int, int>> Steps;
    int DialError = 0;
    QStringList Calls;
    qint64 Clock = 0;

    QStringList Entries() override { return Book; }
    QList<TRasConnection> Connections() override { return Active; }
    bool CanDial() const override { return true; }
    int Dial(const QString& entry, const QString&, bool, int& handle) override
    {
        Calls << QStringLiteral("dial ") + entry;
        handle = 7;
        return DialError;
    }
    void Wait(int ms, const std::function<void(int, int)>& progress) override
    {
        Clock += ms;
        if (Steps.empty())
            return;
        const auto [state, error] = Steps.front();
        Steps.pop_front();
        progress(state, error);
    }
    void HangUp(int handle) override { Calls << QStringLiteral("hang up %1").arg(handle); }
    QString ErrorText(int code) override { return code == 678 ? QStringLiteral("The remote computer did not respond.") : QString(); }
    QString StateText(int) override { return {}; }
    qint64 Now() const override { return Clock; }
};

struct TDialCase {
    const char* Why;
    QString Service;
    std::deque<std::pair<int, int>> Steps;
    int DialError;
    bool CancelOnFirstStep;
    QString Error; // empty: connected
    QStringList Calls;
};

} // namespace

TEST(DialUp, NoDialUpNetworkingHere)
{
    TRecordingPrompts prompts;
    TScopedBinding<SetUiPrompts> bound(&prompts);
    TmsRas ras;
    EXPECT_TRUE(ras.GetEntries().isEmpty());
    EXPECT_TRUE(ras.GetConnections().isEmpty());
    EXPECT_FALSE(ras.IsRasAvailable());
    ras.SetService(QStringLiteral("Work"));
    EXPECT_EQ(prompts.TextsOf(QStringLiteral("message")), QStringList {TmsRas::NotAvailableText()});
    EXPECT_TRUE(ras.Service().isEmpty());
    ASSERT_NO_THROW(ras.Connect()) << "no entry: the network is used as the system has it";
    EXPECT_TRUE(ras.Connected());
    EXPECT_FALSE(ras.DialledHere());
    ras.Disconnect();
    EXPECT_FALSE(ras.Connected());
}

TEST(DialUp, ADialEndsConnectedCancelledFailedOrTimedOut)
{
    const QString work = QStringLiteral("Work");
    const TDialCase cases[] = {
        {"empty Service connects without dialling", {}, {}, 0, false, {}, {}},
        {"state 8192 connects", work, {{0, 0}, {2, 0}, {8192, 0}}, 0, false, {}, {QStringLiteral("dial Work")}},
        {"cancel ends the wait", work, {{2, 0}, {2, 0}}, 0, true, QStringLiteral("Operation has been canceled"),
         {QStringLiteral("dial Work"), QStringLiteral("hang up 7")}},
        {"a dial that never ends is hung up, then times out", work, {{2, 0}}, 0, false,
         QStringLiteral("Operation timed out"), {QStringLiteral("dial Work"), QStringLiteral("hang up 7")}},
        {"an error in progress hangs up with the service's text", work, {{2, 678}}, 0, false,
         QStringLiteral("The remote computer did not respond."), {QStringLiteral("dial Work"), QStringLiteral("hang up 7")}},
        {"a refused dial without a text gives its number", work, {}, 623, false, QStringLiteral("RAS error no 623"),
         {QStringLiteral("dial Work"), QStringLiteral("hang up 7")}},
    };
    for (const TDialCase& c : cases) {
        SCOPED_TRACE(c.Why);
        auto backend = std::make_unique<TScriptedRas>();
        TScriptedRas& script = *backend;
        script.Book = {work, QStringLiteral("Other")};
        script.Steps = c.Steps;
        script.DialError = c.DialError;
        TmsRas ras(std::move(backend));
        ras.SetTimeOut(2);
        ASSERT_TRUE(ras.IsRasAvailable());
        ras.SetService(c.Service);
        QStringList statuses;
        ras.OnStatusChange = [&](const QString& text) {
            statuses << text;
            if (c.CancelOnFirstStep)
                ras.Cancel();
        };
        QString error;
        try {
            ras.Connect();
        } catch (const EmsRASError& e) {
            error = QString::fromStdString(e.what());
        }
        EXPECT_EQ(error, c.Error);
        EXPECT_EQ(ras.Connected(), c.Error.isEmpty());
        EXPECT_EQ(script.Calls, c.Calls);
        if (c.Error.isEmpty() && !c.Service.isEmpty()) {
            EXPECT_EQ(statuses, QStringList({QStringLiteral("Initializing..."), QStringLiteral("Dialing..."),
                                             QStringLiteral("Successfully connected")}));
        }
    }
}

TEST(DialUp, AConnectionUpIsUsedAndNeverHungUp)
{
    for (const bool force : {true, false}) {
        SCOPED_TRACE(force ? "ForceService" : "any connection with an address");
        auto backend = std::make_unique<TScriptedRas>();
        TScriptedRas& script = *backend;
        script.Book = {QStringLiteral("Work")};
        script.Active = {{QStringLiteral("Cable"), 3, QStringLiteral("10.0.0.2")}};
        TmsRas ras(std::move(backend));
        ras.ForceService = force;
        ras.SetService(QStringLiteral("Work"));
        script.Steps = {{8192, 0}};
        ras.Connect();
        EXPECT_EQ(script.Calls.isEmpty(), !force) << "a connection of another entry counts only without ForceService";
        EXPECT_EQ(ras.DialledHere(), force);
        script.Calls.clear();
        ras.Disconnect();
        EXPECT_EQ(script.Calls.isEmpty(), !force);
        EXPECT_EQ(ras.GetConnections(), QStringList {QStringLiteral("Cable")});
    }
}

TEST(DialUp, ServiceRefusalsLeaveItEmptyOrUnchanged)
{
    TRecordingPrompts prompts;
    TScopedBinding<SetUiPrompts> bound(&prompts);
    auto backend = std::make_unique<TScriptedRas>();
    TScriptedRas& script = *backend;
    script.Book = {QStringLiteral("Work")};
    script.Steps = {{8192, 0}};
    TmsRas ras(std::move(backend));
    ras.SetService(QStringLiteral("Nowhere"));
    EXPECT_TRUE(ras.Service().isEmpty());
    ras.SetService(QStringLiteral("Work"));
    ras.Connect();
    ras.SetService(QStringLiteral("Other"));
    EXPECT_EQ(ras.Service(), QStringLiteral("Work")) << "Service set while connected is refused";
    EXPECT_EQ(prompts.TextsOf(QStringLiteral("message")),
              QStringList({QStringLiteral("Invalid service name"),
                           QStringLiteral("This property can be set only before\nestablishing the connection")}));
}

TEST(DialUp, EveryListedStateHasItsText)
{
    const std::pair<int, const char*> states[] = {
        {0, "Initializing..."},
        {2, "Dialing..."},
        {3, "Dialing..."},
        {4, "Dialing..."},
        {5, "Verifying user name and password"},
        {19, "Verifying user name and password"},
        {14, "User name and password verified"},
        {21, "Logging on to Network"},
        {8192, "Successfully connected"},
        {1, ""},
        {8193, ""},
    };
    TmsRas ras;
    for (const auto& [state, text] : states)
        EXPECT_EQ(ras.GetStatusText(state), QString::fromUtf8(text)) << state;
}

TEST(DialUp, TheControllerDialsOnlyWhatTheSettingsAsk)
{
    TRecordingPrompts prompts;
    TScopedBinding<SetUiPrompts> bound(&prompts);
    auto backend = std::make_unique<TScriptedRas>();
    TScriptedRas& script = *backend;
    script.Book = {QStringLiteral("Work")};
    TmsRas ras(std::move(backend));
    TMailSettings settings;
    settings.RAS = QStringLiteral("Work");
    settings.AutoHangup = true;
    TDialUpControl control;
    control.Ras = &ras;
    control.Settings = &settings;
    QList<bool> item;
    control.OnDisconnectItemVisible = [&](bool visible) { item << visible; };

    EXPECT_TRUE(control.DialUp());
    EXPECT_TRUE(script.Calls.isEmpty()) << "AutoDial off";
    settings.AutoDial = true;
    script.Steps = {{8192, 0}};
    EXPECT_TRUE(control.DialUp());
    EXPECT_TRUE(control.DialledByProgram);
    EXPECT_FALSE(control.Dialling);
    EXPECT_TRUE(control.HangUp());
    EXPECT_EQ(script.Calls, QStringList({QStringLiteral("dial Work"), QStringLiteral("hang up 7")}));
    EXPECT_EQ(item, QList<bool>({true, false}));
    EXPECT_EQ(prompts.TextsOf(QStringLiteral("status")),
              QStringList({QStringLiteral("Dialing service provider..."), QString(),
                           QStringLiteral("Disconnecting modem..."), QString()}));

    script.Calls.clear();
    script.Steps = {{2, 0}};
    EXPECT_FALSE(control.DialUp()) << "a dial that times out fails the network work";
    EXPECT_FALSE(control.DialledByProgram);
}
