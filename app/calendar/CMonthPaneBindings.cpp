/*
 * Supplies the month pane by chaining itself into the frame's pane maker. Bind saves the maker it
 * finds, answers the month section itself and passes other sections on. It also hooks the
 * calendar's month refresh, and unbinding undoes both.
 */
#include "app/calendar/CMonthPaneBindings.h"

#include "app/calendar/CCalendarBindings.h"
#include "app/calendar/CCalendarManagerBindings.h"
#include "shell/CPaneLayout.h"
#include "shell/forms/FUiServices.h"

TMonthPaneBindings::TMonthPaneBindings(TFormUiServices& ui, const TCalendarBindings& calendar,
                                       TCalendarManagerBindings& view)
    : TMonthPaneLinks(calendar.CalendarDB(), view), FUi(ui), FCalendar(calendar)
{
}

TMonthPaneBindings::~TMonthPaneBindings()
{
    Bind(nullptr);
}

// The pane is asked for when the frame docks its panes, after every unit is bound.
void TMonthPaneBindings::Bind(TFrmMain* main)
{
    FCalendar.SetRefreshMonth(nullptr);
    // Only a bound unit has a saved maker to put back. Restoring also comes before the save below:
    // otherwise a rebind would save this unit's own function, which would then call itself without
    // end.
    if (FBound)
        FUi.CreatePane = std::move(FOtherPanes);
    FBound = main != nullptr;
    ConnectPane(FBound);
    if (!FBound)
        return;
    FOtherPanes = FUi.CreatePane.Function();
    FUi.CreatePane = [this](int section, TFrmApp& frame) -> QWidget* {
        if (section == ssMonth)
            return CreateMonthPane(frame);
        return FOtherPanes ? FOtherPanes(section, frame) : nullptr;
    };
    FCalendar.SetRefreshMonth([this] { RefreshMonth(); });
}
