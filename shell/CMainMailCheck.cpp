/*
 * Turns a request to check mail into account checks on the task queue and reports back when they
 * are over. Both public commands go through Check, which picks the accounts, resets the network
 * host's alerts and flags, goes online and hands over the names. Completion callbacks gather in
 * FWaiting and run from the event loop, after the host signals an end or when CheckAllMail finds
 * that nothing started. SetController has to supply a controller first, as Check refuses to start
 * without one.
 */
#include "shell/CMainMailCheck.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "shell/CMainNetworkHost.h"
#include "shell/CTrayAnimation.h"
#include "shell/FMain.h"
#include "shell/IProgressTasks.h"
#include "shell/IUiServices.h"

#include <QDateTime>
#include <QMetaObject>

namespace {

constexpr int kUserCommand = 0;
constexpr int kAutomatic = 1;
constexpr int kStatusGeneral = 0;

QString Flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

void TMainMailCheck::SetController(TFrmMain* main)
{
    // The old controller's hook captures this object, so it is cleared before the pointer moves
    // on.
    if (FMain)
        FMain->MainNetworkHost().OnCheckMailEnded = nullptr;
    FMain = main;
    if (FMain)
        FMain->MainNetworkHost().OnCheckMailEnded = [this] { EndLater(); };
    else
        FWaiting.clear();
}

void TMainMailCheck::CheckAllMail(std::function<void()> finished)
{
    // The callback is stored before Check runs, so an end signalled during the start still finds
    // it.
    if (finished)
        FWaiting.push_back(std::move(finished));
    // With nothing started and nothing running, no end would come from the host, so it is queued
    // here. If tasks are still running, the callback waits for the host's next end signal.
    if (!Check(QString(), kAutomatic) && !Running())
        EndLater();
}

void TMainMailCheck::CheckMail(const QString& names, bool automatic)
{
    Check(names, automatic ? kAutomatic : kUserCommand);
}

bool TMainMailCheck::Running() const
{
    return ProgressTasks() && ProgressTasks()->Busy();
}

bool TMainMailCheck::Check(const QString& names, int kind)
{
    IProgressTasks* tasks = ProgressTasks();
    if (!FMain || !tasks || FMain->Closing)
        return false;
    TMainNetworkHost& host = FMain->MainNetworkHost();
    QStringList trace;
    const bool debug = FMain->NetTrace;
    const auto finishTrace = [&] {
        if (debug)
            FMain->SaveDebug(trace);
    };
    trace << QStringLiteral("* Check mail started at ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
          << QStringLiteral("* Auto: ") + Flag(kind == kAutomatic);
    host.NetworkFlags().ErrorOccurred = false;

    const QStringList named = names.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    TtwAccounts* accounts = FMain->Accounts();
    if (!accounts || accounts->Count() == 0) {
        if (kind != kAutomatic)
            FMain->Ui().ShowNotice(QStringLiteral("No accounts have been setup"));
        trace << QStringLiteral("** No accounts setup, leave");
        finishTrace();
        return false;
    }
    const QStringList toCheck = AccountsToCheck(named);
    if (toCheck.isEmpty()) {
        if (kind == kUserCommand)
            FMain->Ui().ShowNotice(QStringLiteral("No account marked to check\r\n - press F3 to change"));
        trace << QStringLiteral("** No accounts marked to check, leave");
        finishTrace();
        return false;
    }
    const bool single = !named.isEmpty();
    trace << QStringLiteral("* Check accounts: ") + toCheck.join(QStringLiteral(", "))
          << QStringLiteral("* Check single: ") + Flag(single);

    // Alerts are reset only once there are accounts to check, so a request refused above leaves
    // the earlier ones standing.
    host.ClearNewMailAlerts();
    // A user's check of named accounts does not send afterwards, even with SendOnCheck set. An
    // automatic check, or one without names, follows the setting.
    host.NetworkFlags().SendAfterCheck = (single && kind == kUserCommand) ? false : FMain->Settings.Mail.SendOnCheck;
    ClearExpiredNewMail();
    tasks->BeginOnline();
    if (host.Animation)
        host.Animation->AnimateCheckMail();
    if (!host.DialUp.DialUp()) {
        tasks->EndOnline();
        finishTrace();
        return false;
    }
    // Read before SetBusy(true), which would hide whether earlier work was already running.
    const bool wasBusy = tasks->Busy();
    tasks->SetBusy(true);
    host.NetworkFlags().CheckKind = kind;
    host.UpdateStatusMessage(kStatusGeneral, toCheck.size() == 1
                                                 ? QStringLiteral("Checking mail for %1...").arg(toCheck.front())
                                                 : QStringLiteral("Checking mail for %1 accounts...").arg(toCheck.size()));
    trace << QStringLiteral("* Initiate threads");
    if (kind == kUserCommand)
        ResetConsoleMarks();
    // The host's counter only grows, so equal values mean no check began: 5 before and 5 after is
    // none, 5 and 7 is two. If work was already running, an unchanged counter is accepted, and the
    // online state stays with that work.
    const int startedBefore = host.ChecksStarted();
    tasks->QueueAccountChecks(toCheck, &trace);
    finishTrace();
    // Names that name no account start nothing: the online state ends here.
    if (!wasBusy && host.ChecksStarted() == startedBefore) {
        tasks->SetBusy(false);
        tasks->EndOnline();
        return false;
    }
    return true;
}

// New Mail keeps what arrived within the last day; the messages stay where they were filed.
void TMainMailCheck::ClearExpiredNewMail()
{
    TtwMailbox* list = FMain->MainNetworkHost().NewMailList();
    if (!list)
        return;
    list->BeginUpdate();
    list->DeleteOlderThan(nullptr, 1);
    list->EndUpdate();
}

// A user's check starts the console's "new since last viewed" marks afresh,
// unless the user is reading the console right now.
void TMainMailCheck::ResetConsoleMarks()
{
    TMainNetworkHost& host = FMain->MainNetworkHost();
    if (host.ConsoleInFront && host.ConsoleInFront())
        return;
    if (TtwMailbox* list = host.NewMailList())
        list->ClearNewMarks();
    if (host.RefillConsole)
        host.RefillConsole();
}

// Named accounts are checked as named; otherwise those marked to check.
QStringList TMainMailCheck::AccountsToCheck(const QStringList& named) const
{
    // Names are passed on untested, and neither CheckMail nor Enabled is consulted, so an unmarked
    // account can still be checked by name.
    if (!named.isEmpty())
        return named;
    QStringList names;
    TtwAccounts* accounts = FMain->Accounts();
    for (int i = 0; i < accounts->Count(); ++i) {
        const TtwAccount* account = accounts->Items(i);
        if (account->CheckMail && account->Enabled)
            names << account->Name;
    }
    return names;
}

void TMainMailCheck::EndLater()
{
    QMetaObject::invokeMethod(&FContext, [this] { Ended(); }, Qt::QueuedConnection);
}

void TMainMailCheck::Ended()
{
    // The list is emptied before the callbacks run. One that calls CheckAllMail again adds to the
    // fresh list and waits for the next end, without disturbing this loop.
    std::vector<std::function<void()>> waiting;
    waiting.swap(FWaiting);
    for (const auto& finished : waiting)
        finished();
}
