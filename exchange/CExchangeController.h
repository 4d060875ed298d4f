// The controller's import, export and backup commands: the open mailbox and
// the shown address book exported, the data folder backed up and restored,
// a backup's mail folders browsed in place of the live ones. No window: the
// dialogs come through IExchangeDialogs, prompts through the controller's
// windows. app/ binds it as the program's imports and save-all.
//
// Spread over files: CExchangeController.cpp (commands, exports, imports),
// CExchangeBackup.cpp (IncBackup, PerformBackup, the backup command),
// CExchangeRestore.cpp (PerformRestore, the restore command),
// CExchangeSwitch.cpp (the backed-up folders).
#pragma once
#include "exchange/CExchangeExports.h"
#include "exchange/IExchangeDialogs.h"
#include "shell/IPimServices.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class IExchangeDialogs;
class TAddressBook;
class TFrmMain;
class TStagedRestore;
struct TCommandSender;
enum class TMenuCommand;

// The eleven parts of the data folder, in the dialog's order.
enum TBackupPart : int {
    bpSettings, bpAccounts, bpFilters, bpMail, bpAddress, bpScripts, bpSignatures, bpTemplates, bpAttach, bpIcons,
    bpSkins, kBackupPartCount
};
using TBackupParts = std::array<bool, kBackupPartCount>;

// A folder of the data folder and its name inside a backup.
struct TBackupFolder {
    QString Path;
    QString Name;
};

class TExchangeController final : public IImports, public ISaveAll {
public:
    explicit TExchangeController(IExchangeDialogs& dialogs);
    ~TExchangeController() override;
    TExchangeController(const TExchangeController&) = delete;
    TExchangeController& operator=(const TExchangeController&) = delete;

    // The controller it works for; none unbinds.
    void SetMain(TFrmMain* main) { FMain = main; }
    // What was bound before: the wizard's imports and the column widths go there.
    IImports* PreviousImports = nullptr;
    ISaveAll* PreviousSaveAll = nullptr;
    // Told when CanRunCommand's answers changed.
    std::function<void()> CommandsChanged;
    // A first run shows the import wizard only when questions are windows
    // (a headless run has nobody to answer it).
    std::function<bool()> FirstRunWindows;
    // The folder tabs' layout: read before the live folders go, set once
    // folders are listed again (empty: no tab).
    std::function<QString()> GetTabList;
    std::function<void(const QString&)> SetTabList;

    // --- IImports ---
    void ShowImportWizard() override;
    void ImportTavoData() override;
    void ImportCalendar() override;
    void ImportMailboxes() override;
    void ImportAddressBooks() override;
    // The menu commands it runs; app/ routes them from the switchboard.
    bool CanRunCommand(TMenuCommand command) const override;
    void RunCommand(TMenuCommand command, const TCommandSender& sender) override;

    // --- ISaveAll ---
    bool IncBackup(QString* error) override;
    bool SaveColumnWidths(QString* error) override;

    // --- Exports (CExchangeController.cpp) ---
    void Netscape2Click();
    void OtherRFC822mailbox2Click();
    void Eudora2Click();
    void MenuCSVExportClick();
    void MenuExportLDIFClick();
    void HTMLFile1Click();
    // --- Imports through the import dialog (CExchangeImports.cpp) ---
    void Mailbox2Click();
    void AddressBook2Click();
    void MenuImportTavoClick();
    // The first-run import wizard, modal with the interface locked.
    void DisplayImportWizard();
    // The calendar import dialog, importing through the calendar's commands.
    void StartCalendarImport();

    // --- Outlook hand-off (CExchangeOutlook.cpp) ---
    // Ingestor run beside the program, waited for with the interface locked,
    // then the mailboxes and books it wrote taken back; false when it was not
    // started (no executable, or nothing asked for).
    bool ImportOutlook(bool messages, bool contacts, bool askRestart);
    // The File menu's entry: both kinds, then the restart that loads them;
    // without Ingestor the user is told where it was looked for.
    void ImportOutlookClick();
    // Ingestor is beside the program and may be run.
    bool IngestorPresent() const;
    // "/contactsto" and the shown book's file; "/messagesto" and the mail folder.
    QStringList IngestorArguments(bool messages, bool contacts) const;

    // --- Backup (CExchangeBackup.cpp) ---
    bool PerformBackup(const QString& folder, const TBackupParts& parts, bool addSubfolder);
    void BackupMailboxes1Click();
    // The text after the last "\" or "/" that is not the last character.
    static QString ExtractLastDir(const QString& path);

    // --- Restore (CExchangeRestore.cpp) ---
    // Staged beside the live files: settings, accounts, filters, data and
    // address books are swapped in at the next start, the rest at once.
    bool PerformRestore(const QString& folder, const TBackupParts& parts, bool rewritePaths);
    void RestoreMailboxes1Click();
    // The folder holding the backup: folder itself, or its "Sorla.bak" or
    // "Tavomail.bak", with a trailing "/".
    static QString RestoreSource(const QString& folder);
    // Settings lines of another installation: its folder (any case, up to
    // ten times a line) becomes the data folder; "BackupDir=" is cleared.
    static QStringList RewriteSettingsPaths(const QStringList& lines, const QString& sourceFolder,
                                            const QString& dataFolder);

    // --- Backed-up folders (CExchangeSwitch.cpp) ---
    void SwitchtoBackedUp1Click();
    void ExitBackedUp1Click();
    bool ShowsBackedUpFolders() const { return FLiveMailFolder.has_value(); }
    // The mail folder of a backup: folder, its "Sorla.bak" unless named so,
    // and "Mail" below when there is one; with a trailing "/".
    static QString BackedUpMailFolder(const QString& folder);

private:
    // The import dialog on one page; true on OK.
    // ended: how a finished address-book import ended.
    bool ShowImportPage(int page, QString* ended = nullptr);
    // The chosen folders in copy order, and the chosen files of the data folder.
    QList<TBackupFolder> BackupFolders(const TBackupParts& parts) const;
    QStringList BackupFiles(const TBackupParts& parts) const;
    bool StageRestore(TStagedRestore& stage, const QString& source, const TBackupParts& parts, bool rewritePaths,
                      QString& error);
    bool StageMail(TStagedRestore& stage, const QString& source, QString& error);
    bool StageOldSettings(TStagedRestore& stage, const QString& oldFile, QString& error);
    bool RunBackup(const QString& folder, const TBackupParts& parts, bool addSubfolder, ICopyProgressWindow& window);
    // A backup's failure said in a box of its own.
    void TellBackupFailure(const QString& text);
    void ExportMailbox(TMailboxExportKind kind, const QString& format, const QString& filter);
    TAddressBook* ShownBook() const;
    // Asks for a file, keeping the controller's file-dialog flag and the current folder.
    QString AskSaveFile(const TSaveFileAsk& ask);
    void ReportExportError(const QString& error) const;
    void WaitForNetworkTasks();
    // Empty when Ingestor ended with status 0, else the message to show.
    QString RunIngestor(const QString& program, const QStringList& arguments);
    void TakeBackIngestorWork();
    // The mail folders shown come from folder; false (with a message) when
    // it could not be read or made.
    bool ShowMailFolder(const QString& folder, const QString& tabs);

    IExchangeDialogs& FDialogs;
    TFrmMain* FMain = nullptr;
    // While backed-up folders are shown: the live mail folder.
    std::optional<QString> FLiveMailFolder;
    QString FLiveTabs;
    // The last backup's failure was said to the user.
    bool FBackupFailureTold = false;
};
