// The frame's calendar commands that the running program can serve before
// the calendar screen exists, routed on the main calendar
// (`calendar/model/CCalendarRoutes.h`).
#pragma once
#include "app/IBindingUnit.h"
#include "calendar/model/CCalendarRoutes.h"

#include <optional>

class TCalendarBindings;

class TCalendarCommandBindings final : public IBindingUnit {
public:
    explicit TCalendarCommandBindings(const TCalendarBindings& calendar) : FCalendar(calendar)
    {
    }
    void Bind(TFrmMain* main) override;

private:
    const TCalendarBindings& FCalendar;
    std::optional<TCalendarRoutes> FRoutes;
};
