/*
 * Owns the calendar model and its dialogs and ties them to the controller while one is bound. The
 * host and the database are made with the unit, so AddServices can hand out the calendar before
 * any controller exists. Bind then points the host at the controller, registers the dialogs and
 * the clock, and finishes with the database's load horizon.
 */
#include "app/CCalendarBindings.h"

#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/views/forms/FvdCalendarDialogs.h"
#include "mail/model/CAccounts.h"
#include "shell/CShellServices.h"
#include "shell/FMain.h"

// Asks the controller at each read, so its SetClock counts at once.
class TCalendarBindings::TControllerClock : public IClock {
public:
    explicit TControllerClock(TFrmMain& main) : FMain(main) {}
    TDateTime Now() const override { return FMain.Clock().Now(); }
    qint64 MonotonicMs() const override { return FMain.Clock().MonotonicMs(); }

private:
    TFrmMain& FMain;
};

// The controller's folders, default font and account, read at each call.
// The shared-calendar settings stay empty: nothing in the program sets them.
class TCalendarBindings::TControllerHost : public ICalendarHost {
public:
    QString CalendarFolder() const override { return FMain ? FMain->CalendarFolder : QString(); }
    QString DataFolder() const override { return FMain ? FMain->DataFolder : QString(); }
    TvdFont DefaultFont() const override
    {
        TvdFont font;
        // Without a font name the size is skipped too, so the calendar gets the default TvdFont as
        // a whole and not a mix of both.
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

    // Null while no controller is bound; the text getters then answer an empty string.
    TFrmMain* FMain = nullptr;
};

TCalendarBindings::TCalendarBindings()
    : FHost(std::make_unique<TControllerHost>()), FCalendarDB(std::make_unique<TFrmCalendarDB>(*FHost)),
      FDialogs(std::make_unique<TvdCalendarDialogs>())
{
}

TCalendarBindings::~TCalendarBindings()
{
    Bind(nullptr);
}

void TCalendarBindings::AddServices(TShellServices& services)
{
    services.Calendar = FCalendarDB.get();
}

void TCalendarBindings::Bind(TFrmMain* main)
{
    // Release in reverse order of creation: the clock binding was made from FClock, and FClock
    // holds a reference to the old controller.
    FDialogsBinding.reset();
    FClockBinding.reset();
    FClock.reset();
    FHost->FMain = main;
    if (!main)
        return;
    FDialogs->EditorServices.Categories = &FCalendarDB->EventCategoryList.Categories();
    FDialogs->TimeBlocks = &FCalendarDB->TimeBlockList.TimeBlocks();
    FDialogsBinding = std::make_unique<TCalendarDialogsBinding>(*FDialogs);
    FClock = std::make_unique<TControllerClock>(*main);
    FClockBinding = std::make_unique<TCalendarClockBinding>(*FClock);
    // Comes last, when the folders and the clock already answer from the controller.
    FCalendarDB->FixLoadHorizon();
}
