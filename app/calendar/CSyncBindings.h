// The device syncs bound to the program: the controller's [Sync] settings,
// the first calendar, the shown and all address books, the local mail
// folders; "Sync Devices..." shown in the Tools menu and routed to the
// dialog; the calendar's drive targets; the automatic runs after a save.
#pragma once
#include "app/IBindingUnit.h"
#include "exchange/CSyncRoutes.h"

#include <memory>
#include <optional>

class ISyncDialogs;
class TCalendarBindings;
class TFormUiServices;
class TSyncDevices;
class TSyncFormsDialogs;
class TFrmMain;

class TSyncBindings final : public IBindingUnit {
public:
    TSyncBindings(TFormUiServices& ui, TCalendarBindings& calendar,
                  ISyncDialogs* dialogs = nullptr);
    ~TSyncBindings() override;

    void AddServices(TShellServices& services) override;
    void Bind(TFrmMain* main) override;
    TSyncDevices& Devices() const { return *FDevices; }

private:
    TFormUiServices& FUi;
    TCalendarBindings& FCalendar;
    std::unique_ptr<TSyncFormsDialogs> FOwnDialogs;
    std::unique_ptr<TSyncDevices> FDevices;
    TFrmMain* FMain = nullptr;
    std::optional<TSyncRoutes> FRoutes;
};
