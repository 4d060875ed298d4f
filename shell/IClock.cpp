/*
 * Supplies the program's real clock as one shared object, pairing local wall time with a running
 * timer.
 */
#include "shell/IClock.h"

#include <QElapsedTimer>

namespace {

class TSystemClock final : public IClock {
public:
    // MonotonicMs counts from this construction, so only differences between two readings mean
    // anything.
    TSystemClock() { FStarted.start(); }
    TDateTime Now() const override { return DateTimeUtil::Now(); }
    qint64 MonotonicMs() const override { return FStarted.elapsed(); }

private:
    QElapsedTimer FStarted;
};

} // namespace

IClock& SystemClock()
{
    // Built on the first call, which is also when the monotonic count starts.
    static TSystemClock clock;
    return clock;
}
