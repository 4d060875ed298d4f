// Time as the controller's timers read it: the wall clock for due times and
// dates, a monotonic count for intervals (a clock change cannot move them).
// Tests inject their own.
#pragma once
#include "foundation/CDateTime.h"

#include <QtGlobal>

class IClock {
public:
    virtual ~IClock() = default;
    // Local wall-clock time.
    virtual TDateTime Now() const = 0;
    // Milliseconds on a clock that only goes forward.
    virtual qint64 MonotonicMs() const = 0;
};

// The machine's clocks.
IClock& SystemClock();
