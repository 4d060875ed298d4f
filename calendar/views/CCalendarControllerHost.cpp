/*
 * Answers the calendar storage from the main form and passes its requests on to the calendar
 * controller, the two hooks and the device-target function. FMain and Pim are plain pointers
 * tested at each use, so the host works before they are set: folders and address are then empty
 * and invitations are dropped. The three exports go through Logged, which supplies the error text
 * and reports it.
 */
#include "calendar/views/CCalendarControllerHost.h"

#include "calendar/views/CPimController.h"
#include "mail/model/CAccounts.h"
#include "shell/FMain.h"

QString TCalendarControllerHost::CalendarFolder() const { return FMain ? FMain->CalendarFolder : QString(); }

QString TCalendarControllerHost::DataFolder() const { return FMain ? FMain->DataFolder : QString(); }

TvdFont TCalendarControllerHost::DefaultFont() const
{
    TvdFont font;
    // Without a font name the size is not taken over either.
    if (FMain && !FMain->MessageFont.Name.isEmpty()) {
        font.SetName(FMain->MessageFont.Name);
        font.SetSize(FMain->MessageFont.Size);
    }
    return font;
}

QString TCalendarControllerHost::DefaultAccountAddress() const
{
    return FMain && FMain->DefaultAccount ? FMain->DefaultAccount->Email : QString();
}

void TCalendarControllerHost::SendInvitation(TvdCustomEvent& item)
{
    if (Pim)
        Pim->SendInvitation(&item);
}

bool TCalendarControllerHost::ExportCalendar(int calendar, const QString& path, bool tasks)
{
    // Pim needs no test here, because Logged does not call the function when it is null.
    return Logged([&](QString* e) { return Pim->ExportCalendar(path, calendar, tasks, e); });
}

bool TCalendarControllerHost::ExportCalendarHTML(int calendar, const QString& path)
{
    return Logged([&](QString* e) { return Pim->ExportCalendarHTML(path, calendar, e); });
}

bool TCalendarControllerHost::ExportCalendarRSS(int calendar, const QString& path)
{
    return Logged([&](QString* e) { return Pim->ExportCalendarRSS(path, calendar, e); });
}

void TCalendarControllerHost::RefreshMonth()
{
    if (const auto& refresh = RefreshMonthHook.Get())
        refresh();
}

void TCalendarControllerHost::RedrawToday()
{
    if (const auto& redraw = RedrawTodayHook.Get())
        redraw();
}

bool TCalendarControllerHost::SyncTargetPresent(TSyncTarget target, QString* path)
{
    // With no function bound the target counts as absent and path is left untouched.
    return SyncTarget && SyncTarget(target, path);
}

bool TCalendarControllerHost::Logged(const std::function<bool(QString*)>& write) const
{
    QString error;
    // Two cases share this return: a null Pim skips the write and gives false, a successful write
    // gives true. Only a failed write goes on to the log.
    if (!Pim || write(&error))
        return Pim != nullptr;
    if (FMain)
        FMain->AddDebug(error);
    return false;
}
