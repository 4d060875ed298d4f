// The busy state over a recording view: what the frame is told when network
// work begins and ends, and when the progress window comes and goes.
#include "shell/CNetworkBusyState.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

class TRecordingBusyView final : public INetworkBusyView {
public:
    QStringList Calls;
    bool WindowVisible = false;

    // Every recorded call leaves one short text in Calls, so a test compares what was told and in
    // which order with a single list.
    void ShowBusyControls(bool busy) override { Calls << (busy ? "controls busy" : "controls idle"); }
    void ShowProgressCaption(bool shown) override { Calls << (shown ? "caption" : "no caption"); }
    void ShowProgressValue(int percent, bool) override { Calls << QStringLiteral("%1%").arg(percent); }
    // Answers from the same flag that ShowProgressWindow and HideProgressWindow write, and that a
    // test may set itself to play the user.
    bool ProgressWindowVisible() const override { return WindowVisible; }
    void ShowProgressWindow() override
    {
        WindowVisible = true;
        Calls << "window shown";
    }
    void HideProgressWindow() override
    {
        WindowVisible = false;
        Calls << "window hidden";
    }
    // Leaves no entry, as does RefreshOverview, so the exact lists compared below hold whether or
    // not the state makes these calls.
    void ShowOnlineState(bool) override {}
    void RefreshOverview() override {}
};

class NetworkBusyState : public ::testing::Test {
protected:
    // The state holds a plain pointer to the view. View is declared before State and so outlives
    // it.
    void SetUp() override { State.View = &View; }
    TRecordingBusyView View;
    TNetworkBusyState State;
};

TEST_F(NetworkBusyState, ASecondBeginChangesNothingAndTheEndWaitsForTheLastJob)
{
    EXPECT_TRUE(State.DoGoOnline(false));
    EXPECT_EQ(View.Calls, (QStringList{"controls busy", "caption"}));
    // Emptied so that the next check sees only what the second begin tells the view.
    View.Calls.clear();
    EXPECT_FALSE(State.DoGoOnline(false));
    EXPECT_TRUE(View.Calls.isEmpty());

    State.CheckRunning = true;
    // With true as first argument the call still returns true, but only NetworkBusy() falls; the
    // controls, CheckRunning and the view wait for the end that passes false.
    EXPECT_TRUE(State.DoGoOffline(true, false));
    EXPECT_FALSE(State.NetworkBusy());
    EXPECT_TRUE(State.ControlsBusy()) << "another job is still queued";
    EXPECT_TRUE(State.CheckRunning);
    EXPECT_TRUE(View.Calls.isEmpty());

    EXPECT_TRUE(State.DoGoOffline(false, false));
    EXPECT_FALSE(State.ControlsBusy());
    EXPECT_FALSE(State.CheckRunning);
    EXPECT_EQ(View.Calls, (QStringList{"controls idle", "no caption"}));
}

TEST_F(NetworkBusyState, TheProgressWindowClosesOnlyWhenTheWorkOpenedIt)
{
    struct TCase {
        const char* Why;
        bool ShowWhileOnline;
        bool OpenBefore;
        bool OpenDuring;
        bool UserOpensIt;
        bool OpenAfter;
    };
    const TCase cases[] = {
        {"opened by the work", true, false, true, false, false},
        {"the user had it open", true, true, true, false, true},
        {"not asked for", false, false, false, false, false},
        {"not asked for, opened by the user during the work", false, false, false, true, true},
    };
    for (const TCase& c : cases) {
        TRecordingBusyView view;
        // View and state are new for each row, so a window left open by one case cannot decide the
        // next.
        TNetworkBusyState state;
        state.View = &view;
        view.WindowVisible = c.OpenBefore;
        state.DoGoOnline(c.ShowWhileOnline);
        EXPECT_EQ(view.WindowVisible, c.OpenDuring) << c.Why;
        // Set behind the state's back: the state made no ShowProgressWindow call here, so the end
        // must leave the window open.
        if (c.UserOpensIt)
            view.WindowVisible = true;
        state.DoGoOffline(false, c.ShowWhileOnline);
        EXPECT_EQ(view.WindowVisible, c.OpenAfter) << c.Why;
    }
}

} // namespace
