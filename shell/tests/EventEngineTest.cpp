// The event engine on a loaded controller with a fake clock: gates, the walk
// over the scheduled events, the actions, the tick's account checks and
// countdowns, and the intervals measured in time.
#include "shell/tests/support/LoadedControllerSupport.h"
#include "ShellTestSupport.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "shell/IMailStore.h"

#include <QBuffer>
#include <stdexcept>

namespace {

TPlainEvent Event(TEventTrigger trigger, int action, const QString& text, const QString& mailbox = {},
                  bool prefix = false)
{
    TPlainEvent e;
    e.Info.Trigger = trigger;
    e.Info.Action = action;
    e.Info.ActionText = text;
    e.Info.Mailbox = mailbox;
    e.Info.MailboxPrefix = prefix;
    return e;
}

} // namespace

class EventEngine : public LoadedController {
protected:
    QStringList ActionCalls() const
    {
        QStringList calls;
        for (const QString& c : Services.Calls)
            if (c.startsWith(QLatin1String("RunOnMessage")) || c.startsWith(QLatin1String("CheckMail")) ||
                c.startsWith(QLatin1String("Filter")) || c.startsWith(QLatin1String("RunFilterRule")) ||
                c.startsWith(QLatin1String("SendQueued")))
                calls << c;
        return calls;
    }
};

TEST_F(EventEngine, GatesAndTheResumeSkipStopEveryTrigger)
{
    Services.Events.Items = {Event(TEventTrigger::OnAdd, eaRunScript, QStringLiteral("added"))};
    struct TGate {
        const char* Name;
        bool TFrmMain::*Flag;
    };
    for (const TGate gate : {TGate{"compaction", &TFrmMain::CompressingMailbox},
                             TGate{"file dialog", &TFrmMain::FileDialogOpen},
                             TGate{"suspended", &TFrmMain::Suspended}, TGate{"closing", &TFrmMain::Closing}}) {
        const quint32 ticks = Main->TickCount;
        Main->*gate.Flag = true;
        Main->DoEvents(TEventTrigger::OnAdd, nullptr, nullptr, nullptr);
        Tick();
        Main->*gate.Flag = false;
        EXPECT_EQ(Main->TickCount, ticks) << gate.Name;
        EXPECT_TRUE(ActionCalls().isEmpty()) << gate.Name;
    }
    Main->OnSuspendApp();
    EXPECT_TRUE(Main->Suspended);
    Main->OnSuspendResumeApp();
    EXPECT_FALSE(Main->Suspended);
    for (int i = 0; i < 20; ++i)
        Main->DoEvents(TEventTrigger::OnAdd, nullptr, nullptr, nullptr);
    EXPECT_TRUE(ActionCalls().isEmpty()) << "twenty calls after the resume do nothing";
    Main->DoEvents(TEventTrigger::OnAdd, nullptr, nullptr, nullptr);
    EXPECT_EQ(ActionCalls(), QStringList{QStringLiteral("RunOnMessage added -  101")});
}

TEST_F(EventEngine, AnEmptyListStillRunsTheTickSteps)
{
    const int ticks = Ui.EngineTicks;
    Tick();
    Tick();
    EXPECT_EQ(Ui.EngineTicks, ticks + 2);
    Main->TickCount = 1000000000;
    Tick();
    EXPECT_EQ(Main->TickCount, 1000u) << "the count starts again at 1000 in the same call";
}

TEST_F(EventEngine, MailboxConditions)
{
    TtwMailbox* junk = Box(QStringLiteral("Junk Mail"));
    ASSERT_TRUE(junk);
    struct TRow {
        const char* Condition;
        bool Prefix;
        TtwMailbox* Mailbox;
        bool Runs;
    };
    const TRow rows[] = {
        {"", false, junk, true},           {"junk mail", false, junk, true}, {"JUNK", true, junk, true},
        {"Junk", false, junk, false},      {"In", false, junk, false},       {"In", false, nullptr, true},
        {"Junk Mail/x", true, junk, false},
    };
    for (const TRow& row : rows) {
        Services.Calls.clear();
        Services.Events.Items = {Event(TEventTrigger::OnDisplay, eaRunScript, QStringLiteral("s"),
                                       QString::fromLatin1(row.Condition), row.Prefix)};
        Main->DoEvents(TEventTrigger::OnDisplay, nullptr, nullptr, row.Mailbox);
        EXPECT_EQ(ActionCalls().size(), row.Runs ? 1 : 0) << row.Condition << " prefix " << row.Prefix;
    }
    EXPECT_TRUE(Main->AnyEventsPresent(TEventTrigger::OnDisplay, nullptr) == false);
    Services.Events.Items = {Event(TEventTrigger::OnAdd, eaRunScript, QStringLiteral("s"), QStringLiteral("IN"))};
    EXPECT_TRUE(Main->AnyEventsPresent(TEventTrigger::OnAdd, Box(QStringLiteral("In"))));
    EXPECT_FALSE(Main->AnyEventsPresent(TEventTrigger::OnAdd, junk));
    EXPECT_FALSE(Main->AnyEventsPresent(TEventTrigger::OnDisplay, Box(QStringLiteral("In"))));
}

TEST_F(EventEngine, TimedEventsWaitWhileLocked)
{
    TPlainEvent once = Event(TEventTrigger::OnTime, eaRunScript, QStringLiteral("once"));
    once.NextTime = Clock.Wall - 0.001;
    TPlainEvent daily = Event(TEventTrigger::OnTime, eaRunScript, QStringLiteral("daily"));
    daily.NextTime = Clock.Wall - 0.001;
    daily.RepeatDays = 1;
    Services.Events.Items = {once, daily};
    Main->UILocked = true;
    Tick();
    Tick();
    EXPECT_TRUE(ActionCalls().isEmpty());
    ASSERT_EQ(Services.Events.Items.size(), 2u) << "neither ran nor fired";
    EXPECT_EQ(Services.Events.Items[1].NextTime, daily.NextTime) << "a locked tick does not advance a due event";
    Main->UILocked = false;
    Tick();
    EXPECT_EQ(ActionCalls(), (QStringList{QStringLiteral("RunOnMessage once -  10"),
                                          QStringLiteral("RunOnMessage daily -  10")}));
    ASSERT_EQ(Services.Events.Items.size(), 1u) << "the one-time event left the list";
    EXPECT_GT(Services.Events.Items[0].NextTime, Clock.Wall);
    Tick();
    EXPECT_EQ(ActionCalls().size(), 2) << "not due again";
}

TEST_F(EventEngine, AFailingActionEndsTheWalkOnceAndCleansUp)
{
    Services.Events.Items = {Event(TEventTrigger::OnStart, eaRunScript, QStringLiteral("first")),
                             Event(TEventTrigger::OnStart, eaRunScript, QStringLiteral("second"))};
    Services.OnAction = [](const QString& call) {
        if (call.contains(QLatin1String("first")))
            throw std::runtime_error("script error");
    };
    Main->DoEvents(TEventTrigger::OnStart, nullptr, nullptr, nullptr);
    EXPECT_EQ(ActionCalls().size(), 1) << "the later event did not run";
    ASSERT_EQ(Ui.TextsOf(QStringLiteral("message")).size(), 1);
    EXPECT_TRUE(Ui.TextsOf(QStringLiteral("message"))[0].contains(QLatin1String("script error")));
    Services.OnAction = nullptr;
    Main->DoEvents(TEventTrigger::OnStart, nullptr, nullptr, nullptr);
    EXPECT_EQ(ActionCalls().size(), 3) << "the walk runs again on the next call";
}

TEST_F(EventEngine, AnActionCallingTheEngineRunsOnlyTheLaterSteps)
{
    Services.Events.Items = {Event(TEventTrigger::OnTime, eaCheckMail, QString())};
    Services.Events.Items[0].NextTime = Clock.Wall - 1;
    Services.Events.Items[0].RepeatDays = 1;
    int nested = 0;
    Services.OnAction = [&](const QString&) {
        ++nested;
        Tick();
        // The action removes every event while the walk runs.
        Services.Events.Items.clear();
    };
    const quint32 ticks = Main->TickCount;
    const int engineTicks = Ui.EngineTicks;
    Tick();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(Main->TickCount, ticks + 2);
    EXPECT_EQ(Ui.EngineTicks, engineTicks + 2);
    EXPECT_EQ(ActionCalls(), QStringList{QStringLiteral("CheckMail  auto")}) << "an empty text checks the marked accounts";
}

TEST_F(EventEngine, ActionsOfEachKind)
{
    Services.Events.Items = {
        Event(TEventTrigger::OnCompose, eaSendQueued, QString()),
        Event(TEventTrigger::OnCompose, 9, QStringLiteral("nothing")),
        Event(TEventTrigger::OnCompose, eaShowText, QStringLiteral("Hello")),
        Event(TEventTrigger::OnCompose, eaRunFilterList, QStringLiteral("2")),
        Event(TEventTrigger::OnCompose, eaLaunch, Root() + QStringLiteral("/missing.txt")),
        Event(TEventTrigger::OnCompose, eaRunFilterRule, QStringLiteral("rule")),
    };
    Main->DoEvents(TEventTrigger::OnCompose, nullptr, nullptr, nullptr);
    EXPECT_TRUE(ActionCalls().isEmpty()) << "an empty Out sends nothing; filters need a message";
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("text message")), QStringList{QStringLiteral("Hello")});

    QByteArray raw = "From: a@example.org\r\nX-Account: Work\r\nSubject: s\r\n\r\nbody\r\n";
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    TmsMessage message;
    message.LoadFromStream(buffer);
    AddAccount(QStringLiteral("Work"), false, true, false, false);
    Main->DoEvents(TEventTrigger::OnCompose, &message, nullptr, Box(QStringLiteral("Draft")));
    EXPECT_EQ(ActionCalls(), (QStringList{QStringLiteral("FilterMessage 2 - Work Draft"),
                                          QStringLiteral("RunFilterRule rule Work Draft 131")}));
}

TEST_F(EventEngine, DueAccountsAreCheckedWhileOnline)
{
    AddAccount(QStringLiteral("Due"), true, true, true, false);
    AddAccount(QStringLiteral("Later"), true, true, false, false);
    AddAccount(QStringLiteral("Busy"), true, true, true, true);
    AddAccount(QStringLiteral("Off"), true, false, true, false);
    AddAccount(QStringLiteral("Untimed"), false, true, true, false);
    AddAccount(QStringLiteral("Due too"), true, true, true, false);
    Main->Settings.Program.OnLine = false;
    Tick();
    EXPECT_TRUE(ActionCalls().isEmpty()) << "offline";
    Main->Settings.Program.OnLine = true;
    Main->UILocked = true;
    Tick();
    EXPECT_TRUE(ActionCalls().isEmpty()) << "locked";
    Main->UILocked = false;
    Tick();
    EXPECT_EQ(ActionCalls(), QStringList{QStringLiteral("CheckMail Due,Due too auto")});
}

TEST_F(EventEngine, AnOnlineFolderSynchronisesTheShownMailboxAfterItsCountdown)
{
    TtwMailbox* in = Box(QStringLiteral("In"));
    in->StoreType = stIMAP;
    Ui.Shown = in;
    Services.OnlineCountdowns = {{QStringLiteral("Work"), 3}, {QStringLiteral("Home"), 0}};
    Tick();
    Tick();
    EXPECT_EQ(Services.Count(QStringLiteral("SyncMailbox")), 0);
    Tick();
    EXPECT_EQ(Services.Calls.filter(QStringLiteral("SyncMailbox")), QStringList{QStringLiteral("SyncMailbox Work In")});
    Services.OnlineCountdowns[0].second = 1;
    Services.SyncingFolders = {QStringLiteral("Work|In")};
    Tick();
    EXPECT_EQ(Services.Count(QStringLiteral("SyncMailbox")), 1) << "a thread already lists it";
    in->StoreType = stLocal;
}

TEST_F(EventEngine, IdleSaveComesOnceAfterFiveMinutesWithoutInput)
{
    const auto saves = [&] { return Services.Count(QStringLiteral("SaveEmailHistory")); };
    Main->NoteUserInput();
    Clock.Advance(300000);
    Tick();
    EXPECT_EQ(saves(), 0) << "exactly five minutes";
    Clock.Advance(1);
    Tick();
    EXPECT_EQ(saves(), 1);
    Clock.Advance(3600000);
    Clock.Wall -= 30; // the wall clock jumps back a month
    Tick();
    EXPECT_EQ(saves(), 1) << "a new idle period needs input first";
    Main->NoteUserInput();
    Clock.Advance(300001);
    Tick();
    EXPECT_EQ(saves(), 2);
}

TEST_F(EventEngine, CalendarReloadsGoByTimeNotByCalls)
{
    QList<qint64> reloads;
    const auto step = [&](qint64 untilMs) {
        while (Clock.Mono - Start < untilMs) {
            Clock.Advance(250);
            const int before = Services.Count(QStringLiteral("ReloadChangedCalendar"));
            Tick();
            if (Services.Count(QStringLiteral("ReloadChangedCalendar")) > before)
                reloads << (Clock.Mono - Start);
        }
    };
    step(20000);
    // A thousand messages arrive within one second.
    for (int i = 0; i < 1000; ++i)
        Main->DoEvents(TEventTrigger::OnAdd, nullptr, nullptr, nullptr);
    step(45000);
    EXPECT_EQ(reloads, (QList<qint64>{21000, 31000, 41000}));
    EXPECT_EQ(Services.Count(QStringLiteral("RefreshCalendars")), 0);
    Clock.Advance(8000 + 3600000 - 45000);
    Tick();
    EXPECT_EQ(Services.Count(QStringLiteral("RefreshCalendars")), 1);
}

TEST_F(EventEngine, HelpFlyAfterTheThirdCall)
{
    Main->ShowHelpFlyAtStart = true;
    Main->TickCount = 2;
    Tick();
    EXPECT_EQ(Ui.Count(QStringLiteral("help fly")), 0);
    Tick();
    EXPECT_EQ(Ui.Count(QStringLiteral("help fly")), 1) << "after the third call";
    Tick();
    EXPECT_EQ(Ui.Count(QStringLiteral("help fly")), 1);
}

TEST_F(EventEngine, AnItemWithoutItsMessageIsLoadedOnceAndWrittenBackOnce)
{
    TtwMailbox* in = Box(QStringLiteral("In"));
    QByteArray raw = "From: a@example.org\r\nSubject: event target\r\nMessage-ID: <t@example.org>\r\n\r\nbody\r\n";
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    TmsMessage message;
    message.LoadFromStream(buffer);
    TIndexItem* item = in->AddMessage(&message, false, false);
    ASSERT_TRUE(item);
    Services.Events.Items = {Event(TEventTrigger::OnAdd, eaRunFilterList, QStringLiteral("0")),
                             Event(TEventTrigger::OnAdd, eaRunFilterList, QStringLiteral("1"))};
    Main->DoEvents(TEventTrigger::OnAdd, nullptr, item, in);
    ASSERT_EQ(Services.FilteredMessages.size(), 2);
    EXPECT_EQ(Services.FilteredMessages[0], Services.FilteredMessages[1]) << "loaded once for both";
    const QByteArray mbx = ShellTest::ReadFile(Main->MailFolder + QStringLiteral("In.mbx"));
    EXPECT_EQ(mbx.count("Subject: event target"), 2) << "stored, then written back once";
}
