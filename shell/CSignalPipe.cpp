/*
 * Carries signals from the handler to a callback run by the Qt event loop. OnSignal writes one
 * byte per signal; the notifier wakes ReadSignals, which empties the pipe and calls FOnSignal for
 * each byte. The pipe is file-wide because a signal handler gets no object pointer.
 */
#include "shell/CSignalPipe.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int gPipe[2] = {-1, -1};
struct sigaction gPrevious[std::size(kSignals)];

void OnSignal(int signal)
{
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe already holds a pending signal; nothing is lost.
    [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &number, 1);
    errno = saved;
}

} // namespace

TSignalPipe::TSignalPipe(std::function<void(int)> onSignal) : FOnSignal(std::move(onSignal))
{
    // Non-blocking at both ends: the handler cannot stall on a full pipe, and the read loop ends
    // once the pipe is empty. On failure FNotifier stays null, which tells the destructor that
    // nothing was installed.
    if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    FNotifier = std::make_unique<QSocketNotifier>(gPipe[0], QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { ReadSignals(); });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &gPrevious[i]);
}

TSignalPipe::~TSignalPipe()
{
    if (!FNotifier)
        return;
    // The old handlers go back first, so that no later signal writes to a closed descriptor.
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &gPrevious[i], nullptr);
    FNotifier.reset();
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
}

void TSignalPipe::ReadSignals()
{
    unsigned char number;
    while (::read(gPipe[0], &number, 1) == 1)
        if (FOnSignal)
            FOnSignal(number);
}
