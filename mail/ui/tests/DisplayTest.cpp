// Showing the list's messages through the controller: the display delay,
// the read mark, the placeholder offline, the composer for Out and Draft,
// the Window menu and moving through the list.
#include "ControllerTestSupport.h"

// Drives the controller's display path over stored messages, with the display and read timers
// fired by hand through their handlers instead of being waited for. Asking for the selected
// message arms the display timer, whose handler writes that message to the recording windows.
// Showing an unread message can then arm the read timer, whose handler clears the unread mark.
// Both steps depend on what the preview holds, because an item already shown there is not written
// again; tests therefore set Windows.Shown to null before they ask for a display.
TEST_F(MailControllerTest, AQuickRunOfSelectionsShowsOnlyTheLast)
{
    const QList<TIndexItem*> items = OpenWith(QStringLiteral("In"), 10);
    // Opening the folder may have written something already; from here on the list holds just what
    // this run causes.
    Windows.Written.clear();
    Windows.Shown = nullptr;
    for (TIndexItem* item : items) {
        Select(item);
        Controller->OpenSelectedInPreview(false);
        EXPECT_TRUE(Controller->TimerDisplay().isActive());
    }
    EXPECT_TRUE(Windows.Written.isEmpty()) << "nothing shown while the selection moves";
    EXPECT_EQ(Controller->TimerDisplay().interval(), 50);
    // The handler takes the item that is current when it fires. Ten selections armed the timer,
    // yet one call writes the tenth item alone.
    Controller->TimerDisplayTimer();
    EXPECT_EQ(Windows.Written, QList<TIndexItem*>{items.last()});
    EXPECT_FALSE(Controller->TimerDisplay().isActive());
    Controller->OpenInPreview(items.last(), true);
    EXPECT_EQ(Windows.Written.size(), 1) << "the item shown already is not redrawn";
}

TEST_F(MailControllerTest, AnUnreadMessageIsReadAfterTheDelay)
{
    const QList<TIndexItem*> items = OpenWith(QStringLiteral("In"), 2);
    TIndexItem* first = items.first();
    TIndexItem* second = items.last();
    // Kept before anything is shown, because the read icon is checked relative to it, as this
    // value plus 2.
    const qint8 icon = first->Icon;
    Windows.Shown = nullptr;
    Controller->DisplayOrEditMessage(first, true, false);
    EXPECT_TRUE(Controller->TimerRead().isActive());
    EXPECT_EQ(Controller->TimerRead().interval(), 3001) << "three seconds by default";
    EXPECT_EQ(Controller->ReadMarkItem(), first);

    // Another row chosen first: the first stays unread.
    Controller->DisplayOrEditMessage(second, true, false);
    // There is one timer and one waiting item. Showing the second message replaced the first as
    // the item to be marked, so this timeout reads the second and leaves the first as it was.
    Controller->TimerReadTimer();
    EXPECT_TRUE(first->Unread);
    EXPECT_FALSE(second->Unread);

    // The preview now holds the second message, so the first is shown afresh and waits for its
    // mark again.
    Controller->DisplayOrEditMessage(first, true, false);
    Controller->TimerReadTimer();
    EXPECT_FALSE(first->Unread);
    EXPECT_EQ(first->Icon, icon + 2) << "the read variant of the icon";
}

TEST_F(MailControllerTest, TheReadMarkWaitFollowsTheOptions)
{
    const QList<TIndexItem*> items = OpenWith(QStringLiteral("In"), 2);
    Windows.Shown = nullptr;
    // Pairs of the option in seconds and the expected interval in milliseconds, which is seconds *
    // 1000 + 1. Zero seconds thus still gives a timer of 1 ms, and 10 gives 10001.
    const std::pair<int, int> cases[] = {{0, 1}, {10, 10001}};
    // Each case shows an item of its own, since one already in the preview or already read would
    // start no new wait.
    for (int n = 0; n < 2; ++n) {
        const auto [seconds, interval] = cases[n];
        Main->Settings.Program.MarkReadTime = seconds;
        Controller->DisplayOrEditMessage(items[n], true, false);
        EXPECT_EQ(Controller->TimerRead().interval(), interval) << seconds << " seconds";
    }
}

TEST_F(MailControllerTest, WithoutAutomaticReadMarksAMessageStaysUnread)
{
    Main->Settings.Program.MarkReadAuto = false;
    TIndexItem* item = OpenWith(QStringLiteral("In"), 1).first();
    Windows.Shown = nullptr;
    Controller->DisplayOrEditMessage(item, true, false);
    EXPECT_FALSE(Controller->TimerRead().isActive());
    // The timer was not armed, but its handler is run all the same: a timeout without a waiting
    // item must mark nothing.
    Controller->TimerReadTimer();
    EXPECT_TRUE(item->Unread);
}

TEST_F(MailControllerTest, OfflineAServerMessageShowsThePlaceholder)
{
    TIndexItem* item = OpenWith(QStringLiteral("In"), 1).first();
    // The stored text does have a body, "Hi". The cleared flag together with the offline setting
    // makes the controller write the placeholder in its place.
    item->BodyLocal = false;
    Main->Settings.Program.OnLine = false;
    Windows.Shown = nullptr;
    Windows.FirstLines.clear();
    Controller->DisplayOrEditMessage(item, true, false);
    EXPECT_EQ(Windows.FirstLines, QList<QByteArray>{"[ Message not downloaded, go Online and try again ]"});
}

TEST_F(MailControllerTest, AMessageWindowIsListedUnderWindowCutTo60)
{
    TIndexItem* item = OpenWith(QStringLiteral("In"), 1).first();
    // Ten characters over the limit: the first 60 are kept and three dots follow, so the menu item
    // is 63 long.
    Windows.Caption = QString(70, u'c');
    Controller->OpenInNewWindow(item);
    EXPECT_EQ(Windows.MenuItems, QStringList{QString(60, u'c') + QStringLiteral("...")});
    EXPECT_FALSE(item->Unread) << "a window marks the selected message read at once";
    // A caption of exactly 60 characters is still within the limit and comes back without dots.
    EXPECT_EQ(TMailController::WindowMenuCaption(QString(60, u'c')), QString(60, u'c'));
}

TEST_F(MailControllerTest, MovingThroughTheList)
{
    const QList<TIndexItem*> items = OpenWith(QStringLiteral("In"), 3);
    const auto selected = [&] { return List->GetSelected(); };
    Select(items.first());
    const TIndexItem* top = selected();
    // The result is true even though there is no row above to go to, so it does not tell whether
    // the selection moved.
    EXPECT_TRUE(Controller->DisplayPreviousMessage(0, false));
    EXPECT_EQ(selected(), top) << "previous on the first row keeps the first row";
    EXPECT_TRUE(Controller->DisplayNextMessage(0, false));
    EXPECT_NE(selected(), top);

    // With 0 the two moves above followed each other directly. With -1 the first move leaves
    // NavigationHoldOff at 2, and a second one asked meanwhile is refused: it returns false and
    // the selection stays.
    EXPECT_TRUE(Controller->DisplayNextMessage(-1, false));
    EXPECT_EQ(Main->NavigationHoldOff, 2);
    const TIndexItem* before = selected();
    EXPECT_FALSE(Controller->DisplayNextMessage(-1, false)) << "one is pending";
    EXPECT_EQ(selected(), before);
}

TEST_F(MailControllerTest, NoPreviewOrReadMarkWaitsOnceTheCloseBegan)
{
    const QList<TIndexItem*> items = OpenWith(QStringLiteral("In"), 2);
    Windows.Shown = nullptr;
    // Two waits are set up side by side, the read mark of the first message and the display of the
    // last, so that the close has both to drop.
    Controller->DisplayOrEditMessage(items.first(), true, false);
    ASSERT_TRUE(Controller->TimerRead().isActive());
    Select(items.last());
    Controller->OpenSelectedInPreview(false);
    ASSERT_TRUE(Controller->TimerDisplay().isActive());
    // The flag stays set for the asks further down, which must not arm either timer again.
    Main->Closing = true;
    Controller->CloseBegins();
    EXPECT_FALSE(Controller->TimerDisplay().isActive()) << "the waiting display is dropped";
    EXPECT_FALSE(Controller->TimerRead().isActive()) << "the waiting read mark is dropped";
    EXPECT_EQ(Controller->ReadMarkItem(), nullptr);
    Select(items.first());
    Controller->OpenSelectedInPreview(false);
    EXPECT_FALSE(Controller->TimerDisplay().isActive()) << "a selection in the close starts no display";
    Controller->DisplayOrEditMessage(items.last(), true, false);
    EXPECT_FALSE(Controller->TimerRead().isActive()) << "a message shown in the close waits for no read mark";
    EXPECT_EQ(Controller->ReadMarkItem(), nullptr);
    Controller->TimerReadTimer();
    EXPECT_TRUE(items.first()->Unread);
    EXPECT_TRUE(items.last()->Unread);
    // Put back before TearDown takes the controller and the list apart.
    Main->Closing = false;
}

// Messages asked while one is being shown (a loop the display waits in
// serves the list's clicks): none is lost, the newest ask for the preview
// is the one shown, and an ask for a window still opens it.
TEST_F(MailControllerTest, AMessageAskedDuringADisplayIsShownAfterIt)
{
    struct Case {
        const char* Name;
        // Items 1..3 of the folder asked during the write of item 0: n for
        // the preview, -n for a window.
        QList<int> Asked;
        // What is written after item 0, in order, and the preview's item.
        QList<int> Then;
        // The index of the item the preview holds at the end. An item opened in a window does not
        // become it: in the last case item 3 is written, but the preview holds item 2.
        int Shown;
    };
    // A waiting window is served before the waiting preview, whatever the order of asking: {2, -3}
    // writes item 3, then item 2. Older preview asks are dropped, so {1, 2, 3} writes item 3
    // alone.
    const Case cases[] = {
        {"one more", {1}, {1}, 1},
        {"several: only the newest", {1, 2, 3}, {3}, 3},
        {"a window and the preview", {-1, 2}, {1, 2}, 2},
        {"the preview, then a window", {2, -3}, {3, 2}, 2},
    };
    const QList<TIndexItem*> items = OpenWith(QStringLiteral("In"), 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The case before left its own item in the preview and its writes in the list.
        Windows.Shown = nullptr;
        Windows.Written.clear();
        // The recorder clears this hook before it runs it, so the writes these asks lead to do not
        // ask again. It has to be set anew for each case.
        Windows.DuringWrite = [&](TIndexItem*) {
            for (int n : c.Asked)
                Controller->DisplayMessage(items[std::abs(n)], n > 0, n < 0);
        };
        // The waiting asks are served before this call returns, which is why the results can be
        // checked without running an event loop.
        Controller->DisplayMessage(items[0], true, false);
        QList<TIndexItem*> expected{items[0]};
        for (int n : c.Then)
            expected << items[n];
        EXPECT_EQ(Windows.Written, expected);
        EXPECT_EQ(Windows.Shown, items[c.Shown]);
    }
}

// An entry asked for during a display that goes before that display ends
// is not shown.
TEST_F(MailControllerTest, AnEntryThatWentWhileItWaitedIsNotShown)
{
    const QList<TIndexItem*> items = OpenWith(QStringLiteral("In"), 2);
    Windows.Shown = nullptr;
    Windows.Written.clear();
    // The ask and the notice both come while item 0 is being written. The notice is given by hand
    // and the test does not delete the entry; the controller has to forget it on the notice alone.
    Windows.DuringWrite = [&](TIndexItem*) {
        Controller->DisplayMessage(items[1], true, false);
        Controller->OnItemFree(Box(QStringLiteral("In")), items[1]);
    };
    Controller->DisplayMessage(items[0], true, false);
    EXPECT_EQ(Windows.Written, QList<TIndexItem*>{items[0]});
    EXPECT_EQ(Windows.Shown, items[0]);
}
