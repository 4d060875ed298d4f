#include "app/CCalendarBindings.h"

#include "shell/FMain.h"

// Asks the controller at each read, so its SetClock counts at once.
class TCalendarBindings::TControllerClock : public IClock {
public:
    explicit TControllerClock(TFrmMain& main) : FMain(main) {}
    TDateTime Now() const override { return FMain.Clock().Now(); }
    qint64 MonotonicMs() const override { return FMain.Clock().MonotonicMs(); }

private:
    TFrmMain& FMain;
};

TCalendarBindings::TCalendarBindings() = default;

TCalendarBindings::~TCalendarBindings()
{
    Bind(nullptr);
}

void TCalendarBindings::Bind(TFrmMain* main)
{
    FClockBinding.reset();
    FClock.reset();
    if (!main)
        return;
    FClock = std::make_unique<TControllerClock>(*main);
    FClockBinding = std::make_unique<TCalendarClockBinding>(*FClock);
}
