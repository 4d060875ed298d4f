// What the controller asks of templates, address books, calendar data, the
// scheduled events, scripts, the composer's text lists and the save-all of the
// close sequence. Declared here, implemented above, bound in app/.
#pragma once
#include "shell/IEvents.h"

#include <QString>
#include <QStringList>

#include <optional>

class TmsMessage;
struct TCommandSender;
enum class TMenuCommand;

// What one message template file holds: recipients, subject, account,
// sender, reply address, one custom header, background, attachments, inline
// pictures and the body (HTML when Styled). Values may hold message
// variables; they are expanded when the template is applied.
struct TTemplateValues {
    bool Styled = false;
    QStringList Body, ToLines, CcLines, BccLines, Attached, Encoded;
    QString Subject, Account, From, ReplyTo, UserHeader, UserHeaderData, Background;
};

// The message templates of the templates folder.
class ITemplates {
public:
    virtual ~ITemplates() = default;
    // The templates folder object on the resolved folder.
    virtual void OpenTemplates(const QString& folder) = 0;
    // Lists the folder again, after a template was saved, renamed or deleted.
    virtual void ScanTemplates() = 0;
    // The templates folder, ending with "/"; empty before OpenTemplates.
    virtual QString TemplatesFolder() const = 0;
    // The template names in menu order (file names sorted without case).
    virtual QStringList TemplateNames() const = 0;
    // The named template (any case) read from its file now, so that edits of
    // the file count; none when there is no such template or it could not be
    // read.
    virtual std::optional<TTemplateValues> ReadTemplate(const QString& name) = 0;
};

class IAddressBookStore {
public:
    virtual ~IAddressBookStore() = default;
    // [Program] Addresses (the list of books) and DefaultBook.
    virtual void LoadAddressBooks(const QString& books, const QString& defaultBook) = 0;
    virtual bool SaveChangedBooks(QString* error) = 0;
    // RelocateBooks: the loaded books kept in the old address folder are saved
    // into the new one; false with the failures.
    virtual bool RelocateBooks(const QString& oldFolder, const QString& newFolder, QString* error) = 0;
    // The name of the book the address window shows; empty when none.
    virtual QString GetCurrentBookName() const { return {}; }

    // The address entries of the command targets ("address/..." links), which
    // the controller forwards. Empty book: the address window's current one.
    // Without address books they find nothing and change nothing.
    virtual bool FindAddressBook(const QString&) { return false; }
    virtual bool FindAddressGroup(const QString&, const QString&) { return false; }
    virtual void AddContactFromAddress(const QString&, const QString&) {}
    virtual void AddAddressToGroup(const QString&, const QString&, const QString&) {}
    virtual void RemoveAddressFromBook(const QString&, const QString&) {}
    virtual void RemoveAddressFromGroup(const QString&, const QString&, const QString&) {}
    virtual void ShowAddressReport(const QString&) {}
    virtual void EditContact(const QString&, bool) {}
    // A field (by its key, as message variables name it) of the contact that
    // has this e-mail address; empty when there is none.
    virtual QString ContactField(const QString&, const QString&) const { return {}; }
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
    // Runs the script file on an empty message in the given run mode; false
    // when it was not found or ended with an error.
    virtual bool RunScriptFile(const QString& fileName, int runMode) = 0;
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
    // "shortcuts.ini": the shortcut names and their previews.
    virtual void LoadShortcuts(const QString& fileName) = 0;
    // The history file's path without extension.
    virtual void LoadEmailHistory(const QString& fileName) = 0;
    virtual bool SaveEmailHistory(QString* error) = 0;
    // "Clear History": the list empties; its file follows at the next save.
    virtual void ClearEmailHistory() = 0;
    // The history's formatted addresses, oldest first.
    virtual QStringList EmailHistoryList() const = 0;
    // The shortcut names in file order, and their one-line previews.
    virtual QStringList ShortcutNames() const = 0;
    virtual QStringList ShortcutPreviews() const = 0;
    // History entries whose name or address begins with typed, newest first,
    // appended to result unless it holds them already.
    virtual void ListMatchingHistory(const QString& typed, QStringList& result) const = 0;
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

// The device syncs a save of the databases starts.
class ISyncDevices {
public:
    virtual ~ISyncDevices() = default;
    // Syncs each active device whose sync type is automatic.
    virtual void SyncAutomatic() = 0;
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
    // The menu table's import, export and backup rows: the switchboard
    // forwards each row whose command can run now.
    virtual bool CanRunCommand(TMenuCommand command) const = 0;
    virtual void RunCommand(TMenuCommand command, const TCommandSender& sender) = 0;
};
