// The side bar's month pane (calendar/views/forms/FMonthPaneLinks.h) made
// for section 1 when the frame docks its panes, and the calendar's month
// refresh bound to it.
#pragma once
#include "app/IBindingUnit.h"
#include "calendar/views/forms/FMonthPaneLinks.h"

#include <functional>

class TCalendarBindings;
class TCalendarManagerBindings;
class TFormUiServices;

class TMonthPaneBindings final : public TMonthPaneLinks, public IBindingUnit {
public:
    TMonthPaneBindings(TFormUiServices& ui, const TCalendarBindings& calendar, TCalendarManagerBindings& view);
    ~TMonthPaneBindings() override;

    void Bind(TFrmMain* main) override;

private:
    TFormUiServices& FUi;
    const TCalendarBindings& FCalendar;
    std::function<QWidget*(int, TFrmApp&)> FOtherPanes;
    bool FBound = false;
};
