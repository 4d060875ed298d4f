/*
 * Builds the program's list of binding units and runs them as one. ProgramBindingUnits makes the
 * units in an order that lets later ones take references to earlier ones. TProgramBindings takes
 * over that list, collects the units' services at once, and later binds or unbinds them against a
 * controller. The list order is the contract: binding runs forward, unbinding and destruction run
 * backward.
 */
#include "app/CProgramBindings.h"

#include "app/mail/CAccountsBindings.h"
#include "app/contacts/CAddressPickerBindings.h"
#include "app/automation/CAutomationBindings.h"
#include "app/calendar/CCalendarBindings.h"
#include "app/calendar/CCalendarCommandBindings.h"
#include "app/calendar/CCalendarManagerBindings.h"
#include "app/calendar/CMonthPaneBindings.h"
#include "app/compose/CComposeBindings.h"
#include "app/compose/CComposerToolsBindings.h"
#include "app/contacts/CContactsBindings.h"
#include "app/contacts/CContactsViewBindings.h"
#include "app/contacts/CInsertAddressBindings.h"
#include "app/exchange/CExchangeBindings.h"
#include "app/calendar/CSyncBindings.h"
#include "app/shell/CFrameCommandBindings.h"
#include "app/mail/CMailUiBindings.h"
#include "app/mail/CNetworkBindings.h"
#include "app/calendar/CPimBindings.h"
#include "app/mail/COnlineFolderBindings.h"
#include "app/calendar/CPlannerBindings.h"
#include "app/shell/CPrintBindings.h"
#include "app/shell/CProgressWindowBindings.h"
#include "app/mail/CRemoteWindowBindings.h"
#include "app/shell/CSettingsBindings.h"
#include "app/shell/CShellBindings.h"
#include "app/shell/CWindowBindings.h"

#include <ranges>
#include <utility>

namespace {

// Adds a unit and answers it, for the later units that take it.
template <class TUnit, class... TArgs>
TUnit& Add(TBindingUnits& units, TArgs&&... args)
{
    auto unit = std::make_unique<TUnit>(std::forward<TArgs>(args)...);
    // Taken before the pointer is moved away. The reference stays good while the vector grows,
    // because only the owning pointers move and the unit keeps its place on the heap.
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
    // Automation is made before contacts, so the books reach it through a setter. Its Bind hands
    // them to the script host, so this must happen before binding.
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
    // The print unit takes pointers to three units made above, so automation can get it only here.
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
    // Done in the constructor so that Services() is filled before a controller is bound.
    for (const auto& unit : FUnits)
        unit->AddServices(FServices);
}

TProgramBindings::~TProgramBindings()
{
    // Unbinds while all units are still alive, since some hold references to others.
    Bind(nullptr);
    // Units that chain a slot (the panes) put back what they found: the last made goes first.
    while (!FUnits.empty())
        FUnits.pop_back();
}

IStartupKit* TProgramBindings::StartupKit() const
{
    // The first unit in list order that answers a kit wins; the rest are not asked.
    for (const auto& unit : FUnits)
        if (IStartupKit* kit = unit->StartupKit())
            return kit;
    return nullptr;
}

void TProgramBindings::Bind(TFrmMain* main)
{
    // Binding to a second controller first lets go of the old one. Reverse order matters for
    // chained slots: the month pane unit saves the CreatePane it finds, and the PIM unit, bound
    // later, saves the month pane's. Undone backward, PIM puts back the month pane's function,
    // then the month pane puts back the first one.
    if (FBound)
        for (const auto& unit : FUnits | std::views::reverse)
            unit->Bind(nullptr);
    FBound = main != nullptr;
    if (main)
        for (const auto& unit : FUnits)
            unit->Bind(main);
}
