// What the calendar's storage asks of the running program: the controller's
// folders, default font and account, read at each call; the notes and
// invitations' calendar data; the exports with their failures in the log; the
// shared calendars' transfers; the month pane's refresh, the Today page's
// redraw and the device targets
// as the program binds them. The shared-calendar settings stay empty: nothing
// in the program sets them.
#pragma once
#include "calendar/model/CCalendarTransfers.h"
#include "calendar/model/ICalendarHost.h"
#include "foundation/CBindingSlot.h"

#include <functional>

class TFrmMain;
class TPimController;

class TCalendarControllerHost final : public ICalendarHost {
public:
    QString CalendarFolder() const override;
    QString DataFolder() const override;
    // The message font when the controller has one; the calendar's own otherwise.
    TvdFont DefaultFont() const override;
    QString DefaultAccountAddress() const override;
    void SendInvitation(TvdCustomEvent& item) override;
    // The publishing copies; a failure goes to the log.
    bool ExportCalendar(int calendar, const QString& path, bool tasks) override;
    bool ExportCalendarHTML(int calendar, const QString& path) override;
    bool ExportCalendarRSS(int calendar, const QString& path) override;
    ICalendarTransfers* Transfers() override { return &FTransfers; }
    void RefreshMonth() override;
    void RedrawToday() override;
    bool SyncTargetPresent(TSyncTarget target, QString* path) override;

    TFrmMain* FMain = nullptr;
    TPimController* Pim = nullptr;
    std::function<bool(TSyncTarget, QString*)> SyncTarget;
    // Bound by the month pane's unit; the binding check asks it.
    TBindingSlot<std::function<void()>> RefreshMonthHook{"TCalendarBindings::SetRefreshMonth"};
    // Bound by the unit of the frame's pages; the binding check asks it.
    TBindingSlot<std::function<void()>> RedrawTodayHook{"TCalendarBindings::SetRedrawToday"};

private:
    // True when written; without calendar data, false and nothing logged.
    bool Logged(const std::function<bool(QString*)>& write) const;

    TCalendarTransfers FTransfers;
};
