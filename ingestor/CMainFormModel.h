// What Ingestor's window decides, without the window: where Sorla lives, the
// settings of "ingestor.ini", the command line, unattended mode, the import
// run and the registration of new address books. The window (forms/FMain.h)
// shows this model and forwards its controls' changes to it.
#pragma once
#include "ingestor/CContactImporter.h"
#include "ingestor/CMailImporter.h"

#include <functional>

class TIniFile32;

// The importers hold one source for the program's life; the data files behind
// it are opened for a run (or for the folder picker) and closed after.
class TDataFileSource : public IOutlookSource {
public:
    bool IsOpen() const { return Current != nullptr; }
    void Set(std::unique_ptr<IOutlookSource> source) { Current = std::move(source); }
    void Close() { Current.reset(); }
    int StoreCount() override { return Current ? Current->StoreCount() : 0; }
    std::shared_ptr<IOutlookFolder> Store(int index) override;
    std::shared_ptr<IOutlookFolder> DefaultFolder(int kind) override;

private:
    std::unique_ptr<IOutlookSource> Current;
};

class TMainFormModel {
public:
    enum TPage { WelcomePage, ImportTasksPage, ContactOptionsPage, MailOptionsPage, ProgressPage, CompletedPage };

    // configFolder holds "ingestor.ini", stateFolder "ingestor.log" and the debug logs.
    TMainFormModel(const QString& configFolder, const QString& stateFolder);
    ~TMainFormModel();

    // Start-up without the window: settings, default targets, the command line
    // (arguments as the program got them, its own name first) and the mode.
    void Create(const QStringList& arguments);
    void LoadIni();
    void SaveIni();
    void ProcessRunParameters(const QStringList& arguments);
    void SetupVisibleOptions();
    // Opens the data files when they are not open; false with the log line when one fails.
    bool ConnectOutlook();
    // A data file the user chose joins the list only when it opens, so a file
    // that is no data file is named at once, not after the option pages.
    bool AddDataFile(const QString& file, QString* error);
    void StartImport();
    void RegisterNewBooks();
    void NoteSaveError(const QString& fileName, const QString& error);
    void ImportAgain();
    // Shut-down: settings, Sorla's book list, the log; a file that could not
    // be saved is named in the log and on the error output.
    void Destroy();

    void SetNameFormatList();
    bool AddressNameFormatEnabled() const { return ContactsAll || ContactsSubFolders; }
    // A target whose folder part does not exist (the edit turns red).
    static bool TargetFolderMissing(const QString& text);
    // Whether Sorla answers on its single-instance channel.
    bool SorlaRunning() const;
    // Sorla runs on its own beside this import, which would write under it.
    // A run given its targets on the command line is Sorla's hand-off: Sorla
    // saved its data and waits for the run to end, so it may stay open.
    bool SorlaMustClose() const
    {
        return CmdContactsTarget.isEmpty() && CmdMailTarget.isEmpty() && SorlaRunning();
    }
    QStringList AllDataFiles() const;
    int ExitStatus() const { return Failed ? 1 : 0; }
    TPage FirstEnabledPage() const;

    // Found at start.
    QString AddressFolder, MailFolder, BookList;
    std::unique_ptr<TIniFile32> SorlaIni;
    bool SorlaSkipped = false; // [TavoMail] MailPath named an existing folder

    // The options and targets the pages show.
    bool ImportContacts = true, ImportMail = true;
    QString ContactsTarget, MailTarget;
    bool ContactsAll = false, ContactsSubFolders = false;
    int NameFormatPosition = 0;
    QStringList NameFormatItems;
    bool MailAll = false, MailRecurse = false, MailSpecial = false, MailAttachments = true;
    QStringList DataFiles;    // [Outlook] DataFiles
    QStringList CmdDataFiles; // "/outlookfile", this run only

    // The command line and the mode.
    QString CmdContactsTarget, CmdMailTarget;
    bool Unattended = false;
    TPage StartPage = WelcomePage;
    QString TasksNotice; // shown on Import Tasks

    QString Log; // the log memo
    bool Failed = false;
    QString SorlaExecutable; // whose channel tells that Sorla runs

    TDataFileSource Source;
    TMailImporter MailImporter;
    TContactImporter ContactImporter;
    std::function<std::unique_ptr<IOutlookSource>(const QStringList& files, QString* failedFile)> OpenSource;

private:
    void FindSorla();
    void ReadSorlaFolders(const QString& folder, const QString& settingsName);
    void CopyOptionsToImporters();
    bool TargetWritable(const QString& folder);
    bool RunImport(TOutlookItemImporter& importer);

    QString ConfigFolder, StateFolder;
};
