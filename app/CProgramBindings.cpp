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

TBindingUnits ProgramBindingUnits(TFormUiServices& ui)
{
    TBindingUnits units;
    units.push_back(std::make_unique<TShellBindings>());
    units.push_back(std::make_unique<TNetworkBindings>());
    units.push_back(std::make_unique<TOnlineFolderBindings>());
    auto automation = std::make_unique<TAutomationBindings>(ui);
    // The units live and go together, so the window unit may ask the scripts one.
    std::function<bool()> scriptRunning = [scripts = automation.get()] { return scripts->Busy(); };
    TAutomationBindings& automationUnit = *automation;
    const TAutomationBindings& frameScripts = automationUnit;
    units.push_back(std::move(automation));
    auto contacts = std::make_unique<TContactsBindings>(&ui);
    TContactsBindings& contactsUnit = *contacts;
    units.push_back(std::move(contacts));
    automationUnit.UseAddressBooks(contactsUnit.Books);
    auto compose = std::make_unique<TComposeBindings>(&ui);
    TComposeBindings& composeUnit = *compose;
    units.push_back(std::move(compose));
    auto calendar = std::make_unique<TCalendarBindings>();
    TCalendarBindings& calendarUnit = *calendar;
    units.push_back(std::move(calendar));
    auto mail = std::make_unique<TMailUiBindings>(ui);
    const TMailUiBindings& mailUnit = *mail;
    units.push_back(std::move(mail));
    units.push_back(std::make_unique<TCalendarCommandBindings>(calendarUnit));
    units.push_back(std::make_unique<TAccountsBindings>(ui, mailUnit));
    auto contactsView = std::make_unique<TContactsViewBindings>(ui);
    TContactsViewBindings& contactsViewUnit = *contactsView;
    units.push_back(std::move(contactsView));
    auto planner = std::make_unique<TPlannerBindings>(ui);
    TPlannerBindings& plannerUnit = *planner;
    units.push_back(std::move(planner));
    units.push_back(std::make_unique<TExchangeBindings>(ui, mailUnit));
    units.push_back(std::make_unique<TSyncBindings>(ui, calendarUnit));
    auto calendarView = std::make_unique<TCalendarManagerBindings>(ui, calendarUnit);
    TCalendarManagerBindings& calendarViewUnit = *calendarView;
    units.push_back(std::move(calendarView));
    units.push_back(std::make_unique<TMonthPaneBindings>(ui, calendarUnit, calendarViewUnit));
    auto print = std::make_unique<TPrintBindings>(ui, &plannerUnit, &calendarViewUnit, &contactsViewUnit);
    automationUnit.UsePrinting(*print);
    units.push_back(std::move(print));
    units.push_back(std::make_unique<TPimBindings>(ui, mailUnit, calendarUnit, &contactsUnit));
    units.push_back(std::make_unique<TAddressPickerBindings>(contactsUnit));
    units.push_back(std::make_unique<TFrameCommandBindings>(ui, frameScripts));
    units.push_back(std::make_unique<TProgressWindowBindings>(ui));
    units.push_back(std::make_unique<TRemoteWindowBindings>(ui));
    units.push_back(std::make_unique<TSettingsBindings>(ui));
    units.push_back(std::make_unique<TComposerToolsBindings>(ui, composeUnit));
    units.push_back(std::make_unique<TInsertAddressBindings>(contactsUnit, composeUnit));
    // Last: it makes the frame, which asks the other units' panes.
    units.push_back(std::make_unique<TWindowBindings>(ui, std::move(scriptRunning)));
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
