// The calendar screen (calendar/views/forms/FCalendarScreen.h) bound as the
// program's ICalendarViews, with its routes while the controller exists.
#pragma once
#include "app/IBindingUnit.h"
#include "calendar/views/CCalendarViewRoutes.h"
#include "calendar/views/forms/FCalendarScreen.h"
#include "foundation/CScopedBinding.h"

#include <optional>

class TCalendarBindings;

class TCalendarManagerBindings final : public TCalendarScreen, public IBindingUnit {
public:
    TCalendarManagerBindings(TFormUiServices& ui, const TCalendarBindings& calendar);
    ~TCalendarManagerBindings() override;

    void Bind(TFrmMain* main) override;

private:
    std::optional<TScopedBinding<SetCalendarViews>> FBinding;
    std::optional<TCalendarViewRoutes> FRoutes;
};
