/*
 * Dials synchronously through a backend and reports failure by exception. Connect first looks for
 * a connection that is already up and dials only when there is none. It then alternates between
 * waiting on the backend, whose events reach DialProgress, and polling the countdown, until one of
 * the flags for connected, error, cancelled or timed out is set. FDialledHere records whether the
 * line is ours, and Disconnect hangs up only in that case.
 */
#include "shell/CDialUp.h"

#include "foundation/IUiPrompts.h"

#include <QElapsedTimer>

namespace {

constexpr int kConnectedState = 8192;
constexpr int kWaitSliceMs = 100;

} // namespace

// The clock is static, so all backends of this type share it; it starts at the first call and
// counts milliseconds.
qint64 TNoRasBackend::Now() const
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

// Restarts the interval as well, so time spent disabled never counts as elapsed.
void TmsRasTimer::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    FLastTick = FClock();
}

void TmsRasTimer::Poll()
{
    if (!FEnabled || Interval <= 0)
        return;
    const qint64 now = FClock();
    // Steps by whole intervals to keep the remainder: with Interval 1000, 2500 ms after the last
    // tick, OnTimer fires twice and 500 ms carry over. FEnabled is tested again because OnTimer
    // may switch the timer off.
    while (FEnabled && now - FLastTick >= Interval) {
        FLastTick += Interval;
        if (OnTimer)
            OnTimer();
    }
}

// A TmsRasTimer starts out enabled, so it is switched off until Start. The callback holds this, so
// the counter must stay at its address.
TmsRasTimeCounter::TmsRasTimeCounter(std::function<qint64()> clock) : FTimer(std::move(clock))
{
    FTimer.SetEnabled(false);
    FTimer.OnTimer = [this] {
        if (--FRemaining <= 0)
            TimedOut = true;
    };
}

void TmsRasTimeCounter::Start()
{
    FRemaining = TimeOut;
    FTimer.SetEnabled(true);
}

// FBackend must be declared before FCounter: the counter's constructor already reads the clock
// through it.
TmsRas::TmsRas(std::unique_ptr<IRasBackend> backend)
    : FBackend(backend ? std::move(backend) : std::make_unique<TNoRasBackend>()),
      FCounter([this] { return FBackend->Now(); })
{
    // IsRasAvailable answers from the list cached here.
    GetEntries();
}

void TmsRas::SetService(const QString& value)
{
    if (value.isEmpty()) {
        FService.clear();
        return;
    }
    if (!IsRasAvailable()) {
        UiPrompts().ShowMessage(NotAvailableText(), TMessageKind::Error);
        return;
    }
    if (FConnected) {
        UiPrompts().ShowMessage(QStringLiteral("This property can be set only before\nestablishing the connection"),
                                TMessageKind::Error);
        return;
    }
    if (!GetEntries().contains(value)) {
        UiPrompts().ShowMessage(QStringLiteral("Invalid service name"), TMessageKind::Error);
        FService.clear();
        return;
    }
    FService = value;
}

QStringList TmsRas::GetEntries()
{
    FEntries = FBackend->Entries();
    return FEntries;
}

QStringList TmsRas::GetConnections()
{
    QStringList names;
    for (const TRasConnection& c : FBackend->Connections())
        if (!c.Address.isEmpty())
            names << c.Entry;
    return names;
}

// A connection of the chosen entry is preferred. Unless ForceService is set, the first other
// connection with an address will do.
bool TmsRas::FindConnection()
{
    const QList<TRasConnection> connections = FBackend->Connections();
    for (const TRasConnection& c : connections)
        if (c.Entry == FService && c.Handle != FHandle) {
            FHandle = c.Handle;
            return true;
        }
    if (ForceService)
        return false;
    for (const TRasConnection& c : connections)
        if (!c.Address.isEmpty()) {
            FHandle = c.Handle;
            return true;
        }
    return false;
}

// Flags left from an earlier dial would end Connect's waiting loop before it began.
void TmsRas::ResetDialState()
{
    FHandle = -1;
    FConnected = false;
    FCancelled = false;
    FLastError = 0;
    FCounter.TimedOut = false;
}

void TmsRas::RaiseCode(int code)
{
    QString text = FBackend->ErrorText(code);
    if (text.isEmpty())
        text = QStringLiteral("RAS error no %1").arg(code);
    throw EmsRASError(code, text);
}

void TmsRas::Connect()
{
    // Marked as not dialled here, so Disconnect will leave this line up.
    if (FService.isEmpty() || FindConnection()) {
        FConnected = true;
        FDialledHere = false;
        return;
    }
    // Returns without an exception and without setting FConnected.
    if (!FBackend->CanDial())
        return;
    FDialledHere = true;
    ResetDialState();
    FHandle = 0;
    if (const int code = FBackend->Dial(FService, Password, RemovePassword, FHandle)) {
        Disconnect();
        RaiseCode(code);
    }
    FCounter.TimeOut = FTimeOut;
    FCounter.Start();
    // Each round waits at most one slice as asked of the backend, so the countdown is checked
    // about ten times a second.
    while (!FConnected && !FLastError && !FCancelled && !FCounter.TimedOut) {
        FBackend->Wait(kWaitSliceMs, [this](int state, int error) { DialProgress(state, error); });
        FCounter.Poll();
    }
    FCounter.Stop();
    if (FLastError) {
        const int code = FLastError;
        Disconnect();
        RaiseCode(code);
    }
    // Cancel has already called Disconnect, so only the exception is left to do.
    if (FCancelled)
        throw EmsRASError(0, QStringLiteral("Operation has been canceled"));
    if (!FConnected) {
        // A dial left running after its time would keep the line busy.
        Disconnect();
        throw EmsRASError(0, QStringLiteral("Operation timed out"));
    }
}

void TmsRas::DialProgress(int state, int error)
{
    if (OnStatusChange)
        OnStatusChange(GetStatusText(state & 0xFFFF));
    // Taken before the update, so an error that arrives together with the connected state still
    // goes through FLastError and Connect cleans up before raising it. Only an error on a line
    // already up is raised from here.
    const bool wasConnected = FConnected;
    if (!FConnected && (state & 0xFFFF) == kConnectedState)
        FConnected = true;
    if (error) {
        FLastError = error;
        if (wasConnected)
            RaiseCode(error);
    }
}

// OnDisconnected fires only after a real hang-up. A second call finds FHandle at -1 and does
// nothing more.
void TmsRas::Disconnect()
{
    if (IsRasAvailable() && FDialledHere && FHandle > 0) {
        FBackend->HangUp(FHandle);
        if (OnDisconnected)
            OnDisconnected();
    }
    FConnected = false;
    FHandle = -1;
}

void TmsRas::Cancel()
{
    Disconnect();
    FCancelled = true;
}

// The backend's own wording wins; a state known to neither gives an empty text.
QString TmsRas::GetStatusText(int state) const
{
    QString text = FBackend->StateText(state);
    if (!text.isEmpty())
        return text;
    switch (state) {
    case 0:
        return QStringLiteral("Initializing...");
    case 2:
    case 3:
    case 4:
        return QStringLiteral("Dialing...");
    case 5:
    case 19:
        return QStringLiteral("Verifying user name and password");
    case 14:
        return QStringLiteral("User name and password verified");
    case 21:
        return QStringLiteral("Logging on to Network");
    case kConnectedState:
        return QStringLiteral("Successfully connected");
    default:
        return {};
    }
}
