/*
 * Owns the calendar's model, controller and dialogs, and connects them to the program's
 * controller. The model objects live as long as this unit; Bind replaces only the clock and the
 * scoped bindings that publish clock, dialogs and commands. Other units reach in through
 * CalendarDB() and Pim(), and hang their redraw functions on the host's hooks.
 */
#include "app/calendar/CCalendarBindings.h"

#include "automation/forms/FAddressCompletion.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/views/CCalendarControllerHost.h"
#include "calendar/views/CPimController.h"
#include "calendar/views/forms/FvdCalendarDialogs.h"
#include "shell/CShellServices.h"
#include "shell/FMain.h"

#include <QPlainTextEdit>

// Asks the controller at each read, so its SetClock counts at once.
class TCalendarBindings::TControllerClock : public IClock {
public:
    // Keeps a plain reference, so the clock must go before the controller does; Bind(nullptr) sees
    // to that.
    explicit TControllerClock(TFrmMain& main) : FMain(main) {}
    TDateTime Now() const override { return FMain.Clock().Now(); }
    qint64 MonotonicMs() const override { return FMain.Clock().MonotonicMs(); }

private:
    TFrmMain& FMain;
};

// The host comes first, the storage takes the host, and the PIM controller takes the storage. The
// member order in the class must keep this sequence.
TCalendarBindings::TCalendarBindings()
    : FHost(std::make_unique<TCalendarControllerHost>()), FCalendarDB(std::make_unique<TFrmCalendarDB>(*FHost)),
      FPim(std::make_unique<TPimController>(*FCalendarDB)), FDialogs(std::make_unique<TvdCalendarDialogs>())
{
    // Closes the circle: the host needs the PIM controller, which could not exist when the host
    // was made.
    FHost->Pim = FPim.get();
}

TCalendarBindings::~TCalendarBindings()
{
    Bind(nullptr);
}

void TCalendarBindings::SetSyncTarget(std::function<bool(TSyncTarget, QString*)> target)
{
    // Bind leaves this alone, so a target set once stays through unbinding and rebinding.
    FHost->SyncTarget = std::move(target);
}

void TCalendarBindings::SetRefreshMonth(std::function<void()> refresh) const
{
    // Const because only the host behind the pointer changes, which lets units holding a const
    // reference set the hook. They pass nullptr to detach before they go.
    FHost->RefreshMonthHook.Set(std::move(refresh));
}

void TCalendarBindings::SetRedrawToday(std::function<void()> redraw) const
{
    FHost->RedrawTodayHook.Set(std::move(redraw));
}

void TCalendarBindings::AddServices(TShellServices& services)
{
    services.Calendar = FPim.get();
}

void TCalendarBindings::Bind(TFrmMain* main)
{
    // Published bindings are withdrawn before the objects behind them change; the clock's binding
    // goes before the clock it refers to.
    FCommandsBinding.reset();
    FDialogsBinding.reset();
    FClockBinding.reset();
    FClock.reset();
    FHost->FMain = main;
    FPim->Bind(main);
    if (!main)
        return;
    // Points into the storage's own list, not a copy, so the editors see later category changes.
    FDialogs->EditorServices.Categories = &FCalendarDB->EventCategoryList.Categories();
    FDialogs->EditorServices.InsertAddresses = [](QPlainTextEdit* memo, QWidget* button) {
        ShowAddressPicker(memo->window(), memo, button);
    };
    FDialogs->EditorServices.CompleteAddress = [](QPlainTextEdit* memo, int key) { CompleteAddressInMemo(memo, key); };
    FDialogs->EditorServices.CompleteAddressInBox = [](QComboBox* box, int key) { CompleteAddressInCombo(box, key); };
    FDialogs->TimeBlocks = &FCalendarDB->TimeBlockList.TimeBlocks();
    FDialogsBinding = std::make_unique<TCalendarDialogsBinding>(*FDialogs);
    FClock = std::make_unique<TControllerClock>(*main);
    FClockBinding = std::make_unique<TCalendarClockBinding>(*FClock);
    // Runs after the clock is bound, so a date it takes from the calendar's clock is the
    // controller's.
    FCalendarDB->FixLoadHorizon();
    // Published last, so a command arriving through it finds clock and dialogs in place.
    FCommandsBinding = std::make_unique<TScopedBinding<SetCalendarCommands>>(FPim.get());
}
