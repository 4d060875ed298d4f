/*
 * Drives the quick search box through its host callbacks and checks what comes out: filters,
 * commands, history, border, labels and visibility. Each test builds a Box, whose callbacks write
 * to plain fields, changes the text or a switch, then runs the pending tick by hand. Text reaches
 * the list only through that tick, while a slash command goes to the host as soon as Enter is
 * pressed. Expectations on the list, the counters or the timer therefore depend on whether Fire()
 * has been called yet. No real timer, window or settings store takes part, so the order of calls
 * in a test is the whole timeline.
 */
#include "shell/CQuickSearch.h"
#include "shell/CSettingsSections.h"
#include "shell/CViewPages.h"
#include "shell/IMessageListView.h"
#include "shell/tests/RecordingListView.h"

#include <gtest/gtest.h>

namespace {

using RecordingList = RecordingListView;

// The box over a fake one-shot timer: Fire() runs the tick as the timer would.
struct Box {
    RecordingList List;
    int View = mvMessages;
    bool TimerOn = false;
    // The interval of the last timer start; it keeps its value when the timer stops.
    int Interval = 0;
    QStringList Commands;
    // The answer ProcessCommand gives; set to false it makes a command fail after it has been
    // recorded.
    bool CommandsSucceed = true;
    QString Stored;
    int ContactReloads = 0;
    int DefaultFolderOpens = 0;
    // Runs inside OpenDefaultFolder, so it takes effect only in views whose tick opens the default
    // folder, such as mvToday.
    std::function<void()> DuringTick;
    // Must stay the last field: its initializer calls Host(), and the callbacks refer to the
    // fields above, which are then already constructed.
    TQuickSearch Search{Host()};

    // Every callback holds this Box's address, so a Box has to stay where it was built for as long
    // as a search uses its host.
    TQuickSearchHost Host()
    {
        TQuickSearchHost host;
        host.View = [this] { return View; };
        host.StartTimer = [this](int interval) {
            TimerOn = true;
            Interval = interval;
        };
        host.StopTimer = [this] { TimerOn = false; };
        host.TimerActive = [this] { return TimerOn; };
        host.List = [this] { return &List; };
        host.ReloadContacts = [this] { ++ContactReloads; };
        host.OpenDefaultFolder = [this] {
            ++DefaultFolderOpens;
            if (DuringTick)
                DuringTick();
        };
        host.ProcessCommand = [this](const QString& c) {
            Commands << c;
            return CommandsSucceed;
        };
        host.StoreHistory = [this](const QString& t) { Stored = t; };
        return host;
    }

    // Sends each growing prefix, as keystrokes would: "ann" arrives as "a", "an", "ann". An empty
    // text sends nothing, so use ViewTextChange directly to clear the box.
    void Type(const QString& text)
    {
        for (qsizetype i = 1; i <= text.size(); ++i)
            Search.ViewTextChange(text.left(i));
    }
    bool Fire()
    {
        // The result tells whether a tick was due. TimerOn is not cleared here: stopping the timer
        // is left to the search, so a test can see whether it did.
        if (!TimerOn)
            return false;
        Search.TimerRefreshTimer();
        return true;
    }
};

} // namespace

TEST(QuickSearch, TypingFiltersOnceAfterTheDelay)
{
    Box box;
    box.Type("invoice");
    EXPECT_TRUE(box.List.Filtered.isEmpty()) << "nothing before the timer runs";
    ASSERT_TRUE(box.Fire());
    // Seven keystrokes lead to one filter call, carrying the complete text.
    ASSERT_EQ(box.List.Filtered.size(), 1);
    EXPECT_EQ(box.List.Filtered[0].FilterText, "invoice");
    EXPECT_FALSE(box.TimerOn);
}

TEST(QuickSearch, SlashCommandsNeverFilterAndRunOnEnter)
{
    Box box;
    box.Type("/o Sent");
    EXPECT_FALSE(box.Fire()) << "typing a command starts no timer";
    EXPECT_TRUE(box.Search.Bold());
    // The text is shown in one of two places: the filter part stays empty for a command, and the
    // command part gets the text without its slash.
    EXPECT_EQ(box.Search.DisplayFocus(), "");
    EXPECT_EQ(box.Search.DisplayFocusCommand(), "o Sent");
    box.Search.EditViewKeyUp(TBoxKey::Enter);
    EXPECT_EQ(box.Commands, QStringList{"o Sent"});
    EXPECT_TRUE(box.List.Filtered.isEmpty());
    EXPECT_EQ(box.Search.Border, TBoxBorder::Normal);
}

TEST(QuickSearch, AFailedCommandKeepsTheRedBorderUntilTheNextTick)
{
    Box box;
    box.CommandsSucceed = false;
    box.Type("/open Nowhere");
    box.Search.EditViewKeyUp(TBoxKey::Enter);
    EXPECT_EQ(box.Search.Border, TBoxBorder::Failed);
    // Refreshing the content state must not wipe the failure colour; only the tick below resets
    // it.
    box.Search.ToggleContentPresent();
    EXPECT_EQ(box.Search.Border, TBoxBorder::Failed);
    // A tick is pending although typing the command started none, so running the failed command
    // must have started the timer.
    ASSERT_TRUE(box.Fire());
    EXPECT_EQ(box.Search.Border, TBoxBorder::Normal);
    EXPECT_TRUE(box.List.Filtered.isEmpty()) << "the tick after a command does not filter";
}

TEST(QuickSearch, SpaceAfterAKeywordCompletesIt)
{
    struct Case {
        const char* text;
        const char* after;
    };
    // Known beginnings are completed: "/ab " becomes "/about ". Unchanged are a bare slash, a
    // command that already has an argument ("/o Sent ") and an unknown word ("/zz ").
    const Case kCases[] = {
        {"/ab ", "/about "}, {"/u ", "/url "}, {"/ ", "/ "}, {"/o Sent ", "/o Sent "}, {"/zz ", "/zz "},
    };
    for (const auto& c : kCases) {
        Box box;
        box.Search.ViewTextChange(QString::fromUtf8(c.text));
        box.Search.EditViewKeyUp(TBoxKey::Space);
        EXPECT_EQ(box.Search.Text, QString::fromUtf8(c.after)) << c.text;
    }
}

TEST(QuickSearch, IntervalFollowsTheViewAndTheListSize)
{
    struct Case {
        int view;
        qsizetype items;
        int interval;
    };
    // Only the message view follows the list size: 0, 800 and 20000 items give 250, 350 and 1500.
    // Contacts stay at 250 even with 20000 items, and the calendar and today views use 1000.
    const Case kCases[] = {
        {mvMessages, 0, 250},      {mvMessages, 800, 350}, {mvMessages, 20000, 1500},
        {mvContacts, 20000, 250},  {mvCalendar, 0, 1000},  {mvToday, 800, 1000},
    };
    for (const auto& c : kCases) {
        Box box;
        box.View = c.view;
        // Set in every case, so the rows for other views also prove that the list's own interval
        // is ignored there.
        box.List.Interval = RefreshIntervalForItems(c.items);
        box.Search.ViewTextChange(QStringLiteral("x"));
        EXPECT_EQ(box.Interval, c.interval) << c.view << " " << c.items;
    }
}

TEST(QuickSearch, OtherViewsReloadContactsOrOpenTheDefaultFolder)
{
    Box box;
    box.View = mvContacts;
    box.Type("ann");
    box.Fire();
    EXPECT_EQ(box.ContactReloads, 1);
    box.View = mvCalendar;
    // Two spaces still count as a text change, but the tick must treat them as no search at all.
    box.Search.ViewTextChange(QStringLiteral("  "));
    box.Fire();
    EXPECT_EQ(box.DefaultFolderOpens, 0) << "a blank text opens nothing";
    box.Search.ViewTextChange(QStringLiteral("ann"));
    box.Fire();
    EXPECT_EQ(box.DefaultFolderOpens, 1);
    EXPECT_TRUE(box.List.Filtered.isEmpty());
}

TEST(QuickSearch, TextChangedDuringTheTickGetsAnotherTurn)
{
    Box box;
    // This view's tick calls OpenDefaultFolder, which gives DuringTick its chance to change the
    // text while the tick is still running.
    box.View = mvToday;
    box.DuringTick = [&] { box.Search.ViewTextChange(QStringLiteral("annual")); };
    box.Search.ViewTextChange(QStringLiteral("ann"));
    box.Fire();
    EXPECT_TRUE(box.TimerOn) << "the typing during the tick restarted the timer";
    // Without this a later tick could type again; the message view then makes the text of the
    // second tick visible in Filtered.
    box.DuringTick = nullptr;
    box.View = mvMessages;
    box.Fire();
    ASSERT_EQ(box.List.Filtered.size(), 1);
    EXPECT_EQ(box.List.Filtered[0].FilterText, "annual");
}

TEST(QuickSearch, LeavingAddsToTheHistoryOnceAndNotAfterArrows)
{
    Box box;
    // The repeated entry and the blank one must both leave the history alone, so four visits give
    // two entries.
    for (const QString& text : {QStringLiteral("a, b"), QStringLiteral("a, b"), QStringLiteral("  "),
                               QStringLiteral("two words")}) {
        box.Search.EditViewEnter();
        box.Search.ViewTextChange(text);
        box.Search.EditViewExit();
    }
    EXPECT_EQ(box.Search.History, (QStringList{"a, b", "two words"}));
    // The entry holds a comma, so it is stored in quotes; otherwise reading the list back would
    // split it in two.
    EXPECT_TRUE(box.Stored.contains("\"a, b\"")) << box.Stored.toStdString();

    box.Search.EditViewEnter();
    box.Search.ViewTextChange(QStringLiteral("arrowed"));
    // Moving with an arrow key marks the visit as browsing, so leaving afterwards does not add
    // "arrowed".
    EXPECT_TRUE(box.Search.EditViewKeyUp(TBoxKey::Down));
    box.Search.EditViewExit();
    EXPECT_EQ(box.Search.History.size(), 2);

    // A second search over the same host starts with its own history and reads the quoted form
    // back as one entry.
    TQuickSearch loaded(box.Host());
    loaded.LoadHistory(QStringLiteral("\"a, b\",two"));
    EXPECT_EQ(loaded.History, (QStringList{"a, b", "two"}));
}

TEST(QuickSearch, DeleteKeepsTheSelectionsPosition)
{
    Box box;
    box.Search.History = {"a", "b", "c"};
    // The result is the index to select next. Deleting 1 from a, b, c gives 1, now "c"; deleting
    // that gives 0, "a"; deleting the only entry left gives -1.
    EXPECT_EQ(box.Search.DeleteHistoryEntry(1), 1);
    EXPECT_EQ(box.Search.History, (QStringList{"a", "c"}));
    EXPECT_EQ(box.Search.DeleteHistoryEntry(1), 0) << "the last one: the one before it";
    EXPECT_EQ(box.Search.DeleteHistoryEntry(0), -1);
    EXPECT_EQ(box.Stored, "");
}

TEST(QuickSearch, ChoosingAHistoryEntryLoadsOrRunsIt)
{
    Box box;
    box.Search.History = {"ann", "/o Sent"};
    box.Search.ShowFocusPopup();
    EXPECT_EQ(box.Search.Border, TBoxBorder::Popup);
    // A stored command runs at once and closes the popup, without waiting for a tick.
    box.Search.ChooseHistoryEntry(1);
    EXPECT_EQ(box.Commands, QStringList{"o Sent"});
    EXPECT_FALSE(box.Search.PopupOpen);
    box.Search.ShowFocusPopup();
    box.Search.ChooseHistoryEntry(0);
    EXPECT_EQ(box.Search.Text, "ann");
    // A plain entry is only loaded into the box; filtering still waits for the timer.
    EXPECT_TRUE(box.Fire());
    EXPECT_EQ(box.List.Filtered.last().FilterText, "ann");
}

TEST(QuickSearch, EscapeClearsRestrictionsButNotTheSubFolderSwitch)
{
    Box box;
    box.Search.ToggleSubFolders();
    box.Search.ToggleUnread();
    box.Search.SetMark(3);
    box.Search.SetPeriod(4);
    box.Search.ViewTextChange(QStringLiteral("x"));
    box.Search.EditViewKeyUp(TBoxKey::Escape);
    const TViewSwitches& s = box.Search.Switches;
    EXPECT_FALSE(s.AllUnread);
    EXPECT_EQ(s.Mark, 0);
    EXPECT_EQ(s.Period, 0);
    // The toggle at the start switched this off; Escape must not switch it back on.
    EXPECT_FALSE(s.InsideSubFolders);
    EXPECT_EQ(box.Search.Text, "");
    EXPECT_TRUE(box.Search.CoverVisible) << "not focused: the cover shows again";
}

TEST(QuickSearch, LabelsShowTheRestrictions)
{
    Box box;
    TMarksSettings marks;
    QList<TFilterLabelLook> looks = box.Search.SetFilterButtons(marks);
    EXPECT_FALSE(looks[flUnread].Opaque);
    EXPECT_EQ(looks[flPeriod].Caption, "For Period...");
    EXPECT_EQ(looks[flMark].Caption, "Marked As...");
    EXPECT_FALSE(looks[flMark].Opaque);
    EXPECT_FALSE(looks[flSubFolders].Enabled) << "no filter: the sub-folders switch is off";
    EXPECT_FALSE(looks[flSubFolders].Opaque);

    box.Search.ToggleAttachments();
    box.Search.SetPeriod(4);
    box.Search.SetMark(2);
    looks = box.Search.SetFilterButtons(marks);
    EXPECT_TRUE(looks[flAttachments].Opaque);
    EXPECT_EQ(looks[flPeriod].Caption, "This Week");
    EXPECT_TRUE(looks[flPeriod].Opaque);
    EXPECT_EQ(looks[flMark].Caption, "Follow up");
    // Marks count from 1 and colours from 0, so mark 2 takes Col[1].
    EXPECT_EQ(looks[flMark].Colour, marks.Col[1]);
    EXPECT_TRUE(looks[flSubFolders].Enabled);
    // Nothing toggled this switch: it is on from the start and only shows once a restriction
    // enables it.
    EXPECT_TRUE(looks[flSubFolders].Opaque);

    box.Search.SetPeriod(0);
    EXPECT_EQ(box.Search.SetFilterButtons(marks)[flPeriod].Caption, "For Period...");

    // A fresh box without restrictions, so that the text alone decides whether the switch is
    // enabled.
    Box text;
    text.Search.ViewTextChange(QStringLiteral("x"));
    EXPECT_TRUE(text.Search.SetFilterButtons(marks)[flSubFolders].Enabled) << "a filter text enables it";
    text.Search.ViewTextChange(QStringLiteral("/x"));
    EXPECT_FALSE(text.Search.SetFilterButtons(marks)[flSubFolders].Enabled) << "a command does not";
}

TEST(QuickSearch, CoverAndClearButtonFollowTheContent)
{
    Box box;
    box.Search.ToggleContentPresent();
    EXPECT_TRUE(box.Search.CoverVisible);
    EXPECT_FALSE(box.Search.ClearVisible);
    box.Search.ToggleUnread();
    box.Search.ToggleContentPresent();
    EXPECT_FALSE(box.Search.CoverVisible) << "a restriction is shown, not covered";
    EXPECT_TRUE(box.Search.ClearVisible);
    box.Search.EditViewEnter();
    EXPECT_TRUE(box.Search.StripVisible);
    // The second toggle removes the restriction, so on leaving nothing is left to show and the
    // cover returns.
    box.Search.ToggleUnread();
    box.Search.EditViewExit();
    EXPECT_TRUE(box.Search.CoverVisible);
    EXPECT_FALSE(box.Search.StripVisible);
}
