// What the calendar's storage asks of the controller and of the calendar
// windows above it: folders, default font and account, the shared-calendar
// settings, the invitation mail, the exports, the month pane and Today page,
// shared copies across calendars and the file transfers. app/ binds it; every
// entry a subsystem has not built does nothing.
#pragma once
#include "calendar/model/CtwCalendarUsers.h"
#include "calendar/model/CvdFont.h"

#include <QList>
#include <QString>

class TvdCustomEvent;

// Run-time settings of shared calendars; the settings loader clears them.
struct TSharedCalendarSettings {
    // A comma text of calendar definitions.
    QString AdditionalCalendars;
    // The main calendar's events file when it is published; empty for "Calendar.dat".
    QString MainCalendarFile;
    bool PublishICalendar = false;
    bool PublishHtml = false;
    bool PublishRss = false;
    bool ViewerCopy = false;
    bool OneCalendarAtATime = false;
};

// The device targets of the export that follows a save.
enum class TSyncTarget { Calendar, Tasks };

class ICalendarHost {
public:
    virtual ~ICalendarHost() = default;
    virtual QString CalendarFolder() const = 0;
    virtual QString DataFolder() const = 0;
    // The controller's default font (name and size) and the skin's text colour.
    virtual TvdFont DefaultFont() const { return {}; }
    virtual TColor SkinTextColor() const { return clWindowText; }
    // The default account's address; empty when there is no default account.
    virtual QString DefaultAccountAddress() const { return {}; }
    virtual TSharedCalendarSettings SharedCalendars() const { return {}; }
    virtual ICalendarTransfers* Transfers() { return nullptr; }

    virtual void SendInvitation(TvdCustomEvent&) {}
    // Writes the calendar's appointments (or tasks) as iCalendar, HTML or RSS.
    virtual bool ExportCalendar(int, const QString&, bool) { return false; }
    virtual bool ExportCalendarHTML(int, const QString&) { return false; }
    virtual bool ExportCalendarRSS(int, const QString&) { return false; }
    virtual void RefreshMonth() {}
    // Redraws the Today page when it is the current view.
    virtual void RedrawToday() {}
    // Items sharing the item's ShareID in every calendar.
    virtual QList<TvdCustomEvent*> FindSharedCopies(const TvdCustomEvent&) { return {}; }
    // The device's export target and its path; false while no sync is bound.
    virtual bool SyncTargetPresent(TSyncTarget, QString*) { return false; }
    // The calendar manager's loading flag, raised while calendars are read.
    virtual void SetManagerLoading(bool) {}
};
