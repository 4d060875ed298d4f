// The calendar model bound to the controller: every "now" and "today" of the
// calendar reads the controller's clock, also one set after binding.
#pragma once
#include "app/IBindingUnit.h"
#include "calendar/model/CvdClock.h"

#include <memory>

class TCalendarBindings : public IBindingUnit {
public:
    TCalendarBindings();
    ~TCalendarBindings() override;
    TCalendarBindings(const TCalendarBindings&) = delete;
    TCalendarBindings& operator=(const TCalendarBindings&) = delete;

    void Bind(TFrmMain* main) override;

private:
    class TControllerClock;
    std::unique_ptr<TControllerClock> FClock;
    std::unique_ptr<TCalendarClockBinding> FClockBinding;
};
