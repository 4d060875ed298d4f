/*
 * Owns the device syncs and hands them to the controller as a service, to the calendar as a lookup
 * for sync targets and to the command router. They are built once, before a main form exists, so
 * their sources get a callback that reads FMain when called.
 */
#include "app/calendar/CSyncBindings.h"

#include "app/calendar/CCalendarBindings.h"
#include "exchange/CSyncSources.h"
#include "exchange/forms/FSyncDialog.h"
#include "shell/CShellServices.h"
#include "shell/FMain.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FUiServices.h"

TSyncBindings::TSyncBindings(TFormUiServices& ui, TCalendarBindings& calendar,
                             ISyncDialogs* dialogs)
    : FUi(ui), FCalendar(calendar)
{
    if (!dialogs) {
        FOwnDialogs = std::make_unique<TSyncFormsDialogs>([&ui]() -> QWidget* { return ui.Frame(); });
        dialogs = FOwnDialogs.get();
    }
    FDevices = std::make_unique<TSyncDevices>(ProgramSyncSources([this] { return FMain; }, calendar.CalendarDB()),
                                              dialogs);
}

TSyncBindings::~TSyncBindings()
{
    Bind(nullptr);
}

void TSyncBindings::AddServices(TShellServices& services)
{
    services.SyncDevices = FDevices.get();
}

void TSyncBindings::Bind(TFrmMain* main)
{
    FRoutes.reset();
    FMain = main;
    FCalendar.SetSyncTarget(nullptr);
    if (!main)
        return;
    // Holds a bare pointer to the devices; the null bind in the destructor clears it before they
    // are destroyed.
    FCalendar.SetSyncTarget([devices = FDevices.get()](TSyncTarget target, QString* path) {
        return SyncTargetPresent(*devices, target, path);
    });
    FRoutes.emplace(main->Commands(), *FDevices);
}
