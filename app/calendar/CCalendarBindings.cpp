#include "app/calendar/CCalendarBindings.h"

#include "app/calendar/CCalendarTransfers.h"

#include "automation/forms/FAddressCompletion.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/views/CPimController.h"
#include "calendar/views/forms/FvdCalendarDialogs.h"
#include "foundation/CBindingSlot.h"
#include "mail/model/CAccounts.h"
#include "shell/CShellServices.h"
#include "shell/FMain.h"

#include <QPlainTextEdit>

// Asks the controller at each read, so its SetClock counts at once.
class TCalendarBindings::TControllerClock : public IClock {
public:
    explicit TControllerClock(TFrmMain& main) : FMain(main) {}
    TDateTime Now() const override { return FMain.Clock().Now(); }
    qint64 MonotonicMs() const override { return FMain.Clock().MonotonicMs(); }

private:
    TFrmMain& FMain;
};

// The controller's folders, default font and account, read at each call,
// and its file transfers. The shared-calendar settings stay empty: nothing in
// the program sets them.
class TCalendarBindings::TControllerHost : public ICalendarHost {
public:
    QString CalendarFolder() const override { return FMain ? FMain->CalendarFolder : QString(); }
    QString DataFolder() const override { return FMain ? FMain->DataFolder : QString(); }
    TvdFont DefaultFont() const override
    {
        TvdFont font;
        if (FMain && !FMain->MessageFont.Name.isEmpty()) {
            font.SetName(FMain->MessageFont.Name);
            font.SetSize(FMain->MessageFont.Size);
        }
        return font;
    }
    QString DefaultAccountAddress() const override
    {
        return FMain && FMain->DefaultAccount ? FMain->DefaultAccount->Email : QString();
    }
    void SendInvitation(TvdCustomEvent& item) override
    {
        if (Pim)
            Pim->SendInvitation(&item);
    }
    // The publishing copies; a failure goes to the log.
    bool ExportCalendar(int calendar, const QString& path, bool tasks) override
    {
        return Logged([&](QString* e) { return Pim->ExportCalendar(path, calendar, tasks, e); });
    }
    bool ExportCalendarHTML(int calendar, const QString& path) override
    {
        return Logged([&](QString* e) { return Pim->ExportCalendarHTML(path, calendar, e); });
    }
    bool ExportCalendarRSS(int calendar, const QString& path) override
    {
        return Logged([&](QString* e) { return Pim->ExportCalendarRSS(path, calendar, e); });
    }

    ICalendarTransfers* Transfers() override { return &FTransfers; }
    void RefreshMonth() override
    {
        if (const auto& refresh = RefreshMonthHook.Get())
            refresh();
    }

    bool SyncTargetPresent(TSyncTarget target, QString* path) override
    {
        return SyncTarget && SyncTarget(target, path);
    }

    TFrmMain* FMain = nullptr;
    TPimController* Pim = nullptr;
    std::function<bool(TSyncTarget, QString*)> SyncTarget;
    // Bound by the month pane's unit; the binding check asks it.
    TBindingSlot<std::function<void()>> RefreshMonthHook{"TCalendarBindings::SetRefreshMonth"};

private:
    TCalendarTransfers FTransfers;

    template <class F>
    bool Logged(F write) const
    {
        QString error;
        if (!Pim || write(&error))
            return Pim != nullptr;
        if (FMain)
            FMain->AddDebug(error);
        return false;
    }
};

TCalendarBindings::TCalendarBindings()
    : FHost(std::make_unique<TControllerHost>()), FCalendarDB(std::make_unique<TFrmCalendarDB>(*FHost)),
      FPim(std::make_unique<TPimController>(*FCalendarDB)), FDialogs(std::make_unique<TvdCalendarDialogs>())
{
    FHost->Pim = FPim.get();
}

TCalendarBindings::~TCalendarBindings()
{
    Bind(nullptr);
}

void TCalendarBindings::SetSyncTarget(std::function<bool(TSyncTarget, QString*)> target)
{
    FHost->SyncTarget = std::move(target);
}

void TCalendarBindings::SetRefreshMonth(std::function<void()> refresh) const
{
    FHost->RefreshMonthHook.Set(std::move(refresh));
}

void TCalendarBindings::AddServices(TShellServices& services)
{
    services.Calendar = FPim.get();
}

void TCalendarBindings::Bind(TFrmMain* main)
{
    FCommandsBinding.reset();
    FDialogsBinding.reset();
    FClockBinding.reset();
    FClock.reset();
    FHost->FMain = main;
    FPim->Bind(main);
    if (!main)
        return;
    FDialogs->EditorServices.Categories = &FCalendarDB->EventCategoryList.Categories();
    FDialogs->EditorServices.InsertAddresses = [](QPlainTextEdit* memo, QWidget* button) {
        ShowAddressPicker(memo->window(), memo, button);
    };
    FDialogs->EditorServices.CompleteAddress = [](QPlainTextEdit* memo, int key) { CompleteAddressInMemo(memo, key); };
    FDialogs->TimeBlocks = &FCalendarDB->TimeBlockList.TimeBlocks();
    FDialogsBinding = std::make_unique<TCalendarDialogsBinding>(*FDialogs);
    FClock = std::make_unique<TControllerClock>(*main);
    FClockBinding = std::make_unique<TCalendarClockBinding>(*FClock);
    FCalendarDB->FixLoadHorizon();
    FCommandsBinding = std::make_unique<TScopedBinding<SetCalendarCommands>>(FPim.get());
}
