#include "app/CProgramBindings.h"

#include "app/CAccountsBindings.h"
#include "app/CAddressPickerBindings.h"
#include "app/CAutomationBindings.h"
#include "app/CCalendarBindings.h"
#include "app/CCalendarCommandBindings.h"
#include "app/CCalendarManagerBindings.h"
#include "app/CMonthPaneBindings.h"
#include "app/CComposeBindings.h"
#include "app/CComposerToolsBindings.h"
#include "app/CContactsBindings.h"
#include "app/CContactsViewBindings.h"
#include "app/CInsertAddressBindings.h"
#include "app/CExchangeBindings.h"
#include "app/CSyncBindings.h"
#include "app/CFrameCommandBindings.h"
#include "app/CMailUiBindings.h"
#include "app/CNetworkBindings.h"
#include "app/CPimBindings.h"
#include "app/COnlineFolderBindings.h"
#include "app/CPlannerBindings.h"
#include "app/CPrintBindings.h"
#include "app/CProgressWindowBindings.h"
#include "app/CRemoteWindowBindings.h"
#include "app/CSettingsBindings.h"
#include "app/CShellBindings.h"
#include "app/CWindowBindings.h"

#include <ranges>
#include <utility>

namespace {

// Adds a unit and answers it, for the later units that take it.
template <class TUnit, class... TArgs>
TUnit& Add(TBindingUnits& units, TArgs&&... args)
{
    auto unit = std::make_unique<TUnit>(std::forward<TArgs>(args)...);
    TUnit& made = *unit;
    units.push_back(std::move(unit));
    return made;
}

} // namespace

TBindingUnits ProgramBindingUnits(TFormUiServices& ui)
{
    TBindingUnits units;
    Add<TShellBindings>(units);
    Add<TNetworkBindings>(units);
    Add<TOnlineFolderBindings>(units);
    auto& automation = Add<TAutomationBindings>(units, ui);
    auto& contacts = Add<TContactsBindings>(units, &ui);
    automation.UseAddressBooks(contacts.Books);
    auto& compose = Add<TComposeBindings>(units, &ui);
    auto& calendar = Add<TCalendarBindings>(units);
    const auto& mail = Add<TMailUiBindings>(units, ui);
    Add<TCalendarCommandBindings>(units, calendar);
    Add<TAccountsBindings>(units, ui, mail);
    auto& contactsView = Add<TContactsViewBindings>(units, ui);
    auto& planner = Add<TPlannerBindings>(units, ui);
    Add<TExchangeBindings>(units, ui, mail);
    Add<TSyncBindings>(units, ui, calendar);
    auto& calendarView = Add<TCalendarManagerBindings>(units, ui, calendar);
    Add<TMonthPaneBindings>(units, ui, calendar, calendarView);
    automation.UsePrinting(Add<TPrintBindings>(units, ui, &planner, &calendarView, &contactsView));
    Add<TPimBindings>(units, ui, mail, calendar, &contacts);
    Add<TAddressPickerBindings>(units, contacts);
    Add<TFrameCommandBindings>(units, ui, automation);
    Add<TProgressWindowBindings>(units, ui);
    Add<TRemoteWindowBindings>(units, ui);
    Add<TSettingsBindings>(units, ui);
    Add<TComposerToolsBindings>(units, ui, compose);
    Add<TInsertAddressBindings>(units, contacts, compose);
    // Last: it makes the frame, which asks the other units' panes. The units
    // live and go together, so it may ask the scripts one.
    Add<TWindowBindings>(units, ui, [&automation] { return automation.Busy(); });
    return units;
}

TProgramBindings::TProgramBindings(TBindingUnits units) : FUnits(std::move(units))
{
    for (const auto& unit : FUnits)
        unit->AddServices(FServices);
}

TProgramBindings::~TProgramBindings()
{
    Bind(nullptr);
    // Units that chain a slot (the panes) put back what they found: the last made goes first.
    while (!FUnits.empty())
        FUnits.pop_back();
}

IStartupKit* TProgramBindings::StartupKit() const
{
    for (const auto& unit : FUnits)
        if (IStartupKit* kit = unit->StartupKit())
            return kit;
    return nullptr;
}

void TProgramBindings::Bind(TFrmMain* main)
{
    if (FBound)
        for (const auto& unit : FUnits | std::views::reverse)
            unit->Bind(nullptr);
    FBound = main != nullptr;
    if (main)
        for (const auto& unit : FUnits)
            unit->Bind(main);
}
