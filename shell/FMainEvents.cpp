// TFrmMain: the 250 ms event tick and the event engine. DoEvents runs the
// user's scheduled events for its trigger, and on the tick the automatic mail
// checks, the online-folder countdowns, the calendar reloads and the idle
// save. Intervals are measured on the monotonic clock, so neither how often
// the engine is called nor a change of the wall clock moves them.
#include "shell/FMain.h"

#include "foundation/CMessageVariables.h"
#include "foundation/CVariableSources.h"
#include "foundation/FOpenFiles.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMessageFields.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "shell/IMailStore.h"
#include "shell/IUiServices.h"

#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <exception>

namespace {

constexpr int kTickMs = 250;
constexpr quint32 kTickCountLimit = 1000000000;
constexpr quint32 kTickCountRestart = 1000;
constexpr int kResumeSkips = 20;
constexpr quint32 kHelpFlyAfterCalls = 3;
// The first changed-calendar reload comes this long before one interval ends.
constexpr qint64 kCalendarFileFirstMs = 11000;
constexpr qint64 kOnlineCalendarFirstMs = 8000;
constexpr qint64 kIdleSaveMs = 5 * 60 * 1000;
// The list kind of a rule run outside the eight filter lists.
constexpr int kEventRuleListKind = 5;

bool IsServerBacked(const TtwMailbox* mailbox)
{
    return mailbox && mailbox->StoreType >= stPOP3 && mailbox->StoreType <= stFeed;
}

bool MailboxMatches(const TEventInfo& event, TtwMailbox* mailbox)
{
    if (event.Mailbox.isEmpty() || !mailbox)
        return true;
    const QString path = mailbox->GetPath(false, false).toLower();
    const QString condition = event.Mailbox.toLower();
    return event.MailboxPrefix ? path.startsWith(condition) : path == condition;
}

} // namespace

// The context of one DoEvents call, kept for its nested steps.
struct TFrmMain::TEventCall {
    TEventTrigger Trigger;
    TmsMessage* Message;
    TIndexItem* Item;
    TtwMailbox* Mailbox;
    TtwAccount* Account = nullptr;
    // The engine loaded the message itself and writes it back.
    std::unique_ptr<TmsMessage> Loaded;
};

void TFrmMain::SetClock(IClock& clock)
{
    FClock = &clock;
    NoteUserInput();
}

void TFrmMain::InitEvents()
{
    FServices.Events->InitEvents(DataFolder + QStringLiteral("events.ini"));
}

void TFrmMain::DoStartEvent()
{
    DoEvents(TEventTrigger::OnStart, nullptr, nullptr, FUi.ShownMailbox());
    const qint64 now = FClock->MonotonicMs();
    FLastCalendarFileRefreshMs = now + kCalendarFileFirstMs;
    FLastOnlineCalendarRefreshMs = now + kOnlineCalendarFirstMs;
    FEventsStarted = true;
    if (!FTimerEvents) {
        FTimerEvents = new QTimer(this);
        FTimerEvents->setInterval(kTickMs);
        connect(FTimerEvents, &QTimer::timeout, this, &TFrmMain::TimerEventsTimer);
    }
    FTimerEvents->start();
}

void TFrmMain::TimerEventsTimer()
{
    DoEvents(TEventTrigger::OnTime, nullptr, nullptr, FUi.ShownMailbox());
}

void TFrmMain::DoEvents(TEventTrigger trigger, TmsMessage* message, TIndexItem* item, TtwMailbox* mailbox)
{
    if (CompressingMailbox || FileDialogOpen || Suspended || Closing)
        return;
    if (TickSkip > 0) {
        --TickSkip;
        return;
    }
    if (++TickCount > kTickCountLimit)
        TickCount = kTickCountRestart;
    if (!FInEventsLoop && FServices.Events->Count() > 0) {
        TEventCall call{trigger, message, item, mailbox, nullptr, {}};
        RunScheduledEvents(call);
    }
    if (Loading)
        return;
    if (trigger == TEventTrigger::OnTime) {
        if (Settings.Program.OnLine && !UILocked) {
            CheckDueAccounts();
            CountDownOnlineFolders();
        }
    }
    RunEveryCallSteps();
}

// Walks the events present when the call began; an action may add or remove
// events meanwhile. An action that fails ends the walk: the clean-up still
// runs, and the user hears of it once.
void TFrmMain::RunScheduledEvents(TEventCall& call)
{
    FInEventsLoop = true;
    const int count = FServices.Events->Count();
    // One reading of the clock for the whole walk.
    const TDateTime now = call.Trigger == TEventTrigger::OnTime ? FClock->Now() : 0;
    QString failure;
    try {
        for (int i = 0; i < count && i < FServices.Events->Count(); ++i) {
            const TEventInfo event = FServices.Events->Event(i);
            if (!event.Enabled || event.Trigger != call.Trigger)
                continue;
            // Locked, a due event waits for the first unlocked tick.
            if (call.Trigger == TEventTrigger::OnTime && (UILocked || !FServices.Events->IsDue(i, now)))
                continue;
            if (!MailboxMatches(event, call.Mailbox))
                continue;
            RunEventAction(call, event);
        }
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    FInEventsLoop = false;
    ReleaseEventMessage(call);
    FServices.Events->RemoveFired();
    if (!failure.isEmpty()) {
        AddDebug(QStringLiteral("  Event action failed: ") + failure);
        FUi.ShowMessage(QStringLiteral("A scheduled event failed: ") + failure, TMessageKind::Error);
    }
}

void TFrmMain::RunEventAction(TEventCall& call, const TEventInfo& event)
{
    call.Account = nullptr;
    if (FAccounts) {
        if (call.Item)
            call.Account = FAccounts->FindAccount(call.Item->Account);
        else if (call.Message)
            call.Account = FAccounts->FindAccount(GetHeaderField(call.Message->Headers, QStringLiteral("X-Account")));
    }
    const int runMode = EventKindCode(call.Trigger);
    switch (event.Action) {
    case eaRunFilterList:
        LoadEventMessage(call, event.Action);
        if (!event.ActionText.isEmpty() && call.Message)
            FServices.Filters->FilterMessage(*call.Message, call.Item, event.ActionText.toInt(), call.Account,
                                             call.Mailbox);
        break;
    case eaRunFilterRule:
        LoadEventMessage(call, event.Action);
        if (!event.ActionText.isEmpty() && call.Message)
            FServices.Filters->RunFilterRule(event.ActionText, *call.Message, call.Item, call.Mailbox, call.Account,
                                             runMode);
        break;
    case eaRunScript:
        LoadEventMessage(call, event.Action);
        FServices.Scripts->RunOnMessage(event.ActionText, call.Message,
                                        call.Mailbox ? call.Mailbox->GetPath(false, false) : QString(), runMode);
        break;
    case eaLaunch:
        LaunchEventTarget(event.ActionText);
        break;
    case eaCheckMail:
        FServices.MailCheck->CheckMail(event.ActionText, true);
        break;
    case eaSendQueued:
        if (TtwMailbox* out = MailStore()->FindMailbox(QStringLiteral("Out")); out && out->CountTotal() > 0)
            FServices.SendQueue->SendQueued(false, {});
        break;
    case eaShowText: {
        QStringList text;
        const TVariableMessage values = call.Message ? VariableMessageOf(*call.Message) : TVariableMessage();
        ExpandVariables(values, VariableSources(), text, {event.ActionText}, false);
        FUi.ShowTextMessage(text.join(QLatin1Char('\n')));
        break;
    }
    default:
        break;
    }
}

// Only the filter and script actions load a message, and only when the call
// has an item but no message. It stays for the later events of the call.
void TFrmMain::LoadEventMessage(TEventCall& call, int action)
{
    if (call.Message || !call.Item || !call.Mailbox || (action != eaRunFilterList && action != eaRunScript))
        return;
    call.Loaded = std::make_unique<TmsMessage>();
    call.Mailbox->LoadMessage(call.Item, call.Loaded.get(), true);
    call.Message = call.Loaded.get();
}

void TFrmMain::ReleaseEventMessage(TEventCall& call)
{
    if (!call.Loaded)
        return;
    call.Mailbox->RewriteMessage(call.Item, call.Loaded.get());
    call.Message = nullptr;
    call.Loaded.reset();
}

// The whole text is one document, address or program. Programs start without
// arguments; everything else goes to the desktop's opener. Failures are only
// logged.
void TFrmMain::LaunchEventTarget(const QString& target)
{
    const QFileInfo file(target);
    bool started;
    if (file.isFile() && file.isExecutable())
        started = QProcess::startDetached(file.absoluteFilePath(), {});
    else
        started = ShellOpenFile(target);
    if (!started)
        AddDebug(QStringLiteral("  Event could not launch: ") + target);
}

void TFrmMain::CheckDueAccounts()
{
    if (!FAccounts)
        return;
    const TDateTime now = FClock->Now();
    QStringList due;
    for (int i = 0; i < FAccounts->Count(); ++i) {
        const TtwAccount* account = FAccounts->Items(i);
        if (account->CheckMailTimed && account->Enabled && account->NextCheck < now && !account->Busy())
            due << account->Name;
    }
    if (!due.isEmpty())
        FServices.MailCheck->CheckMail(due.join(QLatin1Char('\n')), true);
}

// Opening a server-backed mailbox sets its folder's countdown; at zero the
// shown mailbox is synchronised unless a thread already lists it.
void TFrmMain::CountDownOnlineFolders()
{
    IOnlineFolders& folders = *FServices.OnlineFolders;
    TtwMailbox* shown = FUi.ShownMailbox();
    for (int i = 0; i < folders.FolderCount(); ++i) {
        const int countdown = folders.SyncCountdown(i);
        if (countdown <= 0)
            continue;
        folders.SetSyncCountdown(i, countdown - 1);
        if (countdown == 1 && IsServerBacked(shown) && !folders.IsSyncing(i, shown))
            folders.SyncMailbox(i, shown);
    }
}

void TFrmMain::RunEveryCallSteps()
{
    if (TickCount > kHelpFlyAfterCalls && ShowHelpFlyAtStart) {
        ShowHelpFlyAtStart = false;
        // Shown at one start only: its "Show on startup" box, or Help, brings it back.
        Settings.Program.OnStartHelpFly = false;
        FUi.ShowHelpFly();
    }
    FUi.EngineTick();
    if (NavigationHoldOff > 0)
        --NavigationHoldOff;
    if (ListHoldOff > 0)
        --ListHoldOff;
    if (!FEventsStarted)
        return;
    const qint64 now = FClock->MonotonicMs();
    if (now - FLastCalendarFileRefreshMs >= qint64(CalendarFileRefreshSeconds) * 1000) {
        FLastCalendarFileRefreshMs = now;
        FServices.Calendar->ReloadChangedCalendar();
    }
    if (now - FLastOnlineCalendarRefreshMs >= qint64(OnlineCalendarRefreshMinutes) * 60000) {
        FLastOnlineCalendarRefreshMs = now;
        FServices.Calendar->RefreshCalendars();
    }
    if (!FIdleSaveDone && now - FLastInputMs > kIdleSaveMs)
        IdleSave();
}

// Once per idle period; failures show as a status text, not in a box.
void TFrmMain::IdleSave()
{
    FIdleSaveDone = true;
    FLastInputMs = FClock->MonotonicMs();
    const qsizetype before = FSaveFailures.size();
    SaveAllInformation();
    const QStringList failed = FSaveFailures.mid(before);
    FSaveFailures.resize(before);
    if (!failed.isEmpty())
        FUi.SetStatusText(0, QStringLiteral("Not saved: ") + failed.join(QStringLiteral("; ")));
    UnloadInactiveMailboxes();
}

bool TFrmMain::AnyEventsPresent(TEventTrigger trigger, TtwMailbox* mailbox) const
{
    const QString path = mailbox ? mailbox->GetPath(false, false) : QString();
    for (int i = 0; i < FServices.Events->Count(); ++i) {
        const TEventInfo event = FServices.Events->Event(i);
        if (event.Enabled && event.Trigger == trigger &&
            (event.Mailbox.isEmpty() || event.Mailbox.compare(path, Qt::CaseInsensitive) == 0))
            return true;
    }
    return false;
}

void TFrmMain::NoteUserInput()
{
    FLastInputMs = FClock->MonotonicMs();
    FIdleSaveDone = false;
}

void TFrmMain::OnSuspendApp()
{
    Suspended = true;
}

void TFrmMain::OnSuspendResumeApp()
{
    Suspended = false;
    TickSkip = kResumeSkips;
}
