// SIGTERM, SIGINT and SIGHUP as calls on the main thread: the handler only
// writes the signal's number into a pipe, whose reading end the event loop
// watches.
#pragma once
#include <functional>
#include <memory>

class QSocketNotifier;

class TSignalPipe {
public:
    // Installs the handlers; the previous ones come back on destruction.
    // Only one may exist at a time.
    explicit TSignalPipe(std::function<void(int signal)> onSignal);
    ~TSignalPipe();
    TSignalPipe(const TSignalPipe&) = delete;
    TSignalPipe& operator=(const TSignalPipe&) = delete;

private:
    void ReadSignals();

    std::function<void(int)> FOnSignal;
    std::unique_ptr<QSocketNotifier> FNotifier;
};
