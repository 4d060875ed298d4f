/*
 * Checks how TvdDataAction passes requests and range loads to its handlers. Single requests are
 * tried under all sixteen combinations of the conditions that can hold them back. Range loads are
 * followed through the before, load and after handlers, including a veto, an exception and design
 * mode. The remaining tests cover finding the host window, the notification verbs and what Assign
 * copies. The handlers are lambdas that record their calls in local variables.
 */
#include "calendar/model/CvdDataAction.h"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(DataAction, RequestsReachTheHandlerOnlyWhenAllowed)
{
    // Every combination of the switch, the loading guard, design mode and a handler.
    for (int bits = 0; bits < 16; ++bits) {
        // Each bit is one condition. Only bits = 9 (active 1 plus handler 8, with loading and
        // designing off) should reach the handler.
        const bool active = bits & 1, loading = bits & 2, designing = bits & 4, handler = bits & 8;
        const bool called = active && !loading && !designing && handler;
        TvdDataAction action;
        action.Active = active;
        action.SetLoading(loading);
        action.SetDesigning(designing);
        int calls = 0;
        if (handler)
            action.OnDataAction = [&](TvdPersistent*, TvdDataActionVerb verb, bool& success) {
                ++calls;
                // The request sent below is davDelete, so a reached handler always turns success
                // to false; a true that survives means nobody answered.
                success = verb != davDelete;
            };
        bool success = true;
        action.DataAction(&action, davDelete, success);
        EXPECT_EQ(calls, called ? 1 : 0) << "combination " << bits;
        EXPECT_EQ(success, !called) << "unanswered requests keep the requester's true; " << bits;
        // The missing handler plays no part here: bits = 1 gives true although no call is made.
        EXPECT_EQ(action.CanDataAction(), active && !loading && !designing) << bits;
    }
}

TEST(DataAction, LoadBracket)
{
    TvdDataAction action;
    action.Active = false; // does not stop a range load
    QStringList log;
    action.OnBeforeLoadData = [&](TvdPersistent*, const QVariant&, const QVariant&, bool&) { log << "before"; };
    action.OnLoadData = [&](TvdPersistent*, const QVariant& from, const QVariant& to, bool& success) {
        log << QStringLiteral("load %1-%2").arg(from.toInt()).arg(to.toInt());
        bool inner = true;
        action.DataAction(nullptr, davInsert, inner); // swallowed while loading
        // The loading flag is already on when the load handler runs, and the check after LoadData
        // shows it is off again.
        EXPECT_TRUE(action.Loading());
        success = true;
    };
    action.OnAfterLoadData = [&](TvdPersistent*) { log << "after"; };
    action.OnDataAction = [&](TvdPersistent*, TvdDataActionVerb, bool&) { log << "request"; };
    bool success = false;
    action.LoadData(nullptr, 10, 20, success);
    EXPECT_TRUE(success);
    EXPECT_EQ(log, QStringList({"before", "load 10-20", "after"}));
    EXPECT_FALSE(action.Loading());

    action.OnBeforeLoadData = [](TvdPersistent*, const QVariant&, const QVariant&, bool& allow) { allow = false; };
    log.clear();
    // success is still true from the first load, so the false expected next must be written by the
    // vetoed call. The empty log shows that neither the load nor the after handler ran.
    action.LoadData(nullptr, 1, 2, success);
    EXPECT_FALSE(success) << "a vetoed load answers false";
    EXPECT_TRUE(log.isEmpty());
}

TEST(DataAction, LoadingRestoredWhenAHandlerThrows)
{
    // Both starting values are needed: the flag must return to what it was, not merely be cleared.
    // The second pass also shows that a flag already set does not keep LoadData from its handler.
    for (bool before : {false, true}) {
        TvdDataAction action;
        action.SetLoading(before);
        action.OnLoadData = [](TvdPersistent*, const QVariant&, const QVariant&, bool&) {
            throw std::runtime_error("disk gone");
        };
        bool success = true;
        EXPECT_THROW(action.LoadData(nullptr, 0, 0, success), std::runtime_error);
        EXPECT_EQ(action.Loading(), before);
    }
}

TEST(DataAction, NoLoadWhileDesigning)
{
    TvdDataAction action;
    action.SetDesigning(true);
    int calls = 0;
    // Design mode stops the load before even the first handler is asked.
    action.OnBeforeLoadData = [&](TvdPersistent*, const QVariant&, const QVariant&, bool&) { ++calls; };
    bool success = false;
    action.LoadData(nullptr, 0, 0, success);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(success);
}

TEST(DataAction, HostWindowAndNotifications)
{
    QObject window, panel, view;
    // Builds window > panel > view, so the host lies two levels above the view.
    panel.setParent(&window);
    view.setParent(&panel);
    TvdDataAction action;
    QObject* repainted = nullptr;
    action.SetDayViewControl(&view, [&](QObject* host) { repainted = host; });
    EXPECT_EQ(action.HostWindow(), &window) << "the parent of the parent";
    bool success = true;
    // No handlers are set, yet the load still ends in a repaint of the host through the callback
    // given to SetDayViewControl.
    action.LoadData(nullptr, 0, 0, success);
    EXPECT_EQ(repainted, &window);

    QObject lonelyParent, lonelyView;
    // This parent has no parent of its own, so the lookup stops one level up. A null view gives a
    // null host.
    lonelyView.setParent(&lonelyParent);
    action.SetDayViewControl(&lonelyView);
    EXPECT_EQ(action.HostWindow(), &lonelyParent);
    action.SetDayViewControl(nullptr);
    EXPECT_EQ(action.HostWindow(), nullptr);
    // A QObject deletes the children it still has, which must never happen to objects on the
    // stack. Unlinking them here keeps the test independent of the order of declaration.
    lonelyView.setParent(nullptr);

    QList<int> verbs;
    action.OnDataAction = [&](TvdPersistent*, TvdDataActionVerb verb, bool& s) {
        verbs << verb;
        s = false;
    };
    action.NotifyDeletions(nullptr);
    action.NotifyChanges(nullptr);
    action.NotifyResourceAdded(nullptr);
    // Pins the numeric values of the three verbs as well as their order, so renumbering the enum
    // breaks this test.
    EXPECT_EQ(verbs, QList<int>({11, 12, 13}));
    panel.setParent(nullptr);
    view.setParent(nullptr);
}

TEST(DataAction, AssignCopiesThreeHandlersAndInitDataFiresOnce)
{
    TvdDataAction source;
    int inits = 0, befores = 0;
    source.OnInitData = [&](TvdPersistent*) { ++inits; };
    source.OnBeforeLoadData = [&](TvdPersistent*, const QVariant&, const QVariant&, bool&) { ++befores; };
    source.OnDataAction = [](TvdPersistent*, TvdDataActionVerb, bool&) {};
    // Active and RecurDataModel are set away from their defaults to show that Assign leaves them
    // behind: the copy keeps true and rdmVel32.
    source.Active = false;
    source.RecurDataModel = rdmVel30;
    TvdDataAction copy;
    copy.Assign(source);
    EXPECT_TRUE(bool(copy.OnDataAction));
    EXPECT_FALSE(bool(copy.OnBeforeLoadData));
    EXPECT_TRUE(copy.Active);
    EXPECT_EQ(copy.RecurDataModel, rdmVel32);
    // The copied handler still captures this test's counter, so Loaded() on the copy raises inits;
    // that is also the proof that OnInitData was copied.
    copy.Loaded();
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(int(rdmVel30), 0);
}
