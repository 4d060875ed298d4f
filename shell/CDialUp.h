// The dial-up object of the controller: dials a phone-book entry before
// network work and hangs it up afterwards, through a backend. The shipped
// backend finds no dial-up networking, so nothing is ever dialled and the
// network is used as the system has it.
#pragma once
#include "shell/CRasBackend.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

class EmsRASError : public std::runtime_error {
public:
    EmsRASError(int code, const QString& message) : std::runtime_error(message.toStdString()), ErrorCode(code) {}
    int ErrorCode;
};

// Fires OnTimer once per elapsed interval whenever it is polled; the dial
// waits without an event loop, so the clock is read rather than posted.
class TmsRasTimer {
public:
    explicit TmsRasTimer(std::function<qint64()> clock) : FClock(std::move(clock)) {}
    int Interval = 1000;
    std::function<void()> OnTimer;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    void Poll();

private:
    std::function<qint64()> FClock;
    bool FEnabled = true;
    qint64 FLastTick = 0;
};

// Counts down seconds; TimedOut stays set until the owner clears it.
class TmsRasTimeCounter {
public:
    explicit TmsRasTimeCounter(std::function<qint64()> clock);
    int TimeOut = 60;
    bool TimedOut = false;
    int Remaining() const { return FRemaining; }
    void Start();
    void Stop() { FTimer.SetEnabled(false); }
    void Poll() { FTimer.Poll(); }

private:
    TmsRasTimer FTimer;
    int FRemaining = 0;
};

class TmsRas {
public:
    // Without a backend, the shipped one (no dial-up networking).
    explicit TmsRas(std::unique_ptr<IRasBackend> backend = nullptr);

    bool ForceService = false;
    bool MinimizeAtConnect = true;
    bool RemovePassword = true;
    QString Password;
    std::function<void(const QString& status)> OnStatusChange;
    std::function<void()> OnDisconnected;

    int TimeOut() const { return FTimeOut; }
    void SetTimeOut(int seconds) { FTimeOut = seconds; }
    QString Service() const { return FService; }
    // Refusals are told through the bound prompts and leave Service as it
    // was (empty for an unknown name).
    void SetService(const QString& value);

    QStringList GetEntries();
    // Active connections that have an IP address, by entry name.
    QStringList GetConnections();
    bool IsRasAvailable() const { return !FEntries.isEmpty(); }
    bool Connected() const { return FConnected; }
    bool DialledHere() const { return FDialledHere; }

    // Raises EmsRASError when the dial fails, is cancelled or times out.
    void Connect();
    void Disconnect();
    // Hangs up and ends a running Connect with "Operation has been canceled".
    void Cancel();
    QString GetStatusText(int state) const;

    // Why dialling is not offered.
    static QString NotAvailableText()
    {
        return QStringLiteral("Dial-up networking is not available on this system.");
    }

private:
    bool FindConnection();
    void ResetDialState();
    void DialProgress(int state, int error);
    [[noreturn]] void RaiseCode(int code);

    std::unique_ptr<IRasBackend> FBackend;
    TmsRasTimeCounter FCounter;
    QStringList FEntries;
    QString FService;
    int FTimeOut = 120;
    int FHandle = -1;
    int FLastError = 0;
    bool FConnected = false;
    bool FDialledHere = false;
    bool FCancelled = false;
};
