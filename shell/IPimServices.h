// What the controller asks of templates, address books, calendar data, the
// scheduled events, scripts, the composer's text lists and the save-all of the
// close sequence. Declared here, implemented above, bound in app/.
#pragma once
#include "shell/IEvents.h"

#include <QString>
#include <QStringList>

class TmsMessage;

class ITemplates {
public:
    virtual ~ITemplates() = default;
    // The templates folder object on the resolved folder.
    virtual void OpenTemplates(const QString& folder) = 0;
};

class IAddressBookStore {
public:
    virtual ~IAddressBookStore() = default;
    // [Program] Addresses (the list of books) and DefaultBook.
    virtual void LoadAddressBooks(const QString& books, const QString& defaultBook) = 0;
    virtual bool SaveChangedBooks(QString* error) = 0;
};

// Calendar resources, the planner control's settings, notes and diaries.
class ICalendarData {
public:
    virtual ~ICalendarData() = default;
    // Calendar resources with the calendar preferences applied.
    virtual void LoadCalendars() = 0;
    virtual bool SaveCalendars(QString* error) = 0;
    // "PlannerDefs.ini".
    virtual void LoadPlannerSettings() = 0;
    virtual bool SavePlannerSettings(QString* error) = 0;
    // Open note windows first, then the notes file; the same for diaries.
    virtual void LoadNotes() = 0;
    virtual bool SaveNotes(QString* error) = 0;
    virtual void LoadDiaries() = 0;
    virtual bool SaveDiaries(QString* error) = 0;
    // Reopens the first read-only calendar whose files changed on disk and
    // shows it again.
    virtual void ReloadChangedCalendar() = 0;
    // Downloads the subscribed calendars.
    virtual void RefreshCalendars() = 0;
};

class IScripts {
public:
    virtual ~IScripts() = default;
    // Runs the script file on an empty message in the given run mode.
    virtual void RunScriptFile(const QString& fileName, int runMode) = 0;
    // Runs the named script on the message (none: an empty one).
    virtual void RunOnMessage(const QString& scriptName, TmsMessage* message, const QString& mailboxPath,
                              int runMode) = 0;
    // Asks a running script to stop.
    virtual void StopScript() = 0;
    // Writes the built-in sample scripts into the folder; the files written.
    virtual QStringList SaveBuiltIn(const QString& folder) = 0;
};

// The composer's auto-text shortcuts and the e-mail address history.
class ITextLists {
public:
    virtual ~ITextLists() = default;
    virtual void LoadShortcuts(const QString& fileName) = 0;
    virtual void LoadEmailHistory(const QString& fileName) = 0;
    virtual bool SaveEmailHistory(QString* error) = 0;
};

// Saves of the close sequence that belong to other subsystems.
class ISaveAll {
public:
    virtual ~ISaveAll() = default;
    // The incremental backup.
    virtual bool IncBackup(QString* error) = 0;
    // Folder tree and contacts list columns.
    virtual bool SaveColumnWidths(QString* error) = 0;
};

// The imports a first run's setup wizard asked for.
class IImports {
public:
    virtual ~IImports() = default;
    virtual void ShowImportWizard() = 0;
    virtual void ImportTavoData() = 0;
    virtual void ImportCalendar() = 0;
    virtual void ImportMailboxes() = 0;
    virtual void ImportAddressBooks() = 0;
};
