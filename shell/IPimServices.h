// What the controller asks of templates, address books, calendar data, the
// scheduled events, scripts, the composer's text lists and the save-all of the
// close sequence. Declared here, implemented above, bound in app/.
#pragma once
#include <QString>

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

// Calendar, planner, notes and diaries.
class ICalendarData {
public:
    virtual ~ICalendarData() = default;
    virtual void LoadDatabases() = 0;
};

// The scheduled events of "events.ini".
class IEvents {
public:
    virtual ~IEvents() = default;
    virtual void InitEvents(const QString& fileName) = 0;
    // The "on start" events, then the 250 ms event tick.
    virtual void DoStartEvent() = 0;
    virtual void RunExitEvents() = 0;
    virtual bool SaveIfChanged(QString* error) = 0;
};

class IScripts {
public:
    virtual ~IScripts() = default;
    // Runs the script file on an empty message in the given run mode.
    virtual void RunScriptFile(const QString& fileName, int runMode) = 0;
};

// The composer's auto-text shortcuts and the e-mail address history.
class ITextLists {
public:
    virtual ~ITextLists() = default;
    virtual void LoadShortcuts(const QString& fileName) = 0;
    virtual void LoadEmailHistory(const QString& fileName) = 0;
};

// The last saves of the close sequence, after SaveInfo.
class ISaveAll {
public:
    virtual ~ISaveAll() = default;
    // Folder tree and contacts list columns.
    virtual bool SaveColumnWidths(QString* error) = 0;
    virtual bool FlushCache(QString* error) = 0;
    virtual bool SavePlannerData(QString* error) = 0;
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
