// The services of other subsystems the controller calls, bound in app/. Every
// pointer is set: a service whose subsystem is not bound is the absent one,
// which does nothing and reports success, and whose network jobs end at once.
#pragma once
#include "foundation/CScopedBinding.h"
#include "shell/IMailServices.h"
#include "shell/IPimServices.h"
#include "shell/IProgramServices.h"

// The slots are plain pointers and own nothing: whoever binds a real service must keep it alive
// for as long as its slot can be used. A new service needs a slot, a line in the constructor, a
// row in AbsentServices and a base class on TAbsentServices; without the constructor line its
// pointer would be uninitialised.
struct TShellServices {
    IFilterLists* Filters;
    IJunkMail* JunkMail;
    IOnlineFolders* OnlineFolders;
    IMailCheck* MailCheck;
    ISendQueue* SendQueue;
    ITemplates* Templates;
    IAddressBookStore* AddressBooks;
    ICalendarData* Calendar;
    IEvents* Events;
    IScripts* Scripts;
    ITextLists* TextLists;
    ISaveAll* SaveAll;
    IImports* Imports;
    ISyncDevices* SyncDevices;
    ISingleInstance* Instance;
    IRestart* Restart;
    IRegistration* Registration;
    IUpdateCheck* UpdateCheck;

    // Every service absent.
    TShellServices();

    // The interfaces of the slots still on the absent stand-in ("IFilterLists" ...).
    QStringList AbsentServices() const;
};

// Stand-in for subsystems that are not there: nothing happens, every start is
// the first instance, a restart cannot start, mail jobs end at once (on the
// event loop, as real ones would).
class TAbsentServices final : public IFilterLists, public IJunkMail, public IOnlineFolders, public IMailCheck,
                              public ISendQueue, public ITemplates, public IAddressBookStore, public ICalendarData,
                              public IEvents, public IScripts, public ITextLists, public ISaveAll, public IImports,
                              public ISyncDevices, public ISingleInstance, public IRestart, public IRegistration, public IUpdateCheck,
                              public TStandIn {
public:
    // Gives the same object on each call, shared by every TShellServices that still has an unbound
    // slot.
    static TAbsentServices& Instance();

    // The load and save calls return true and leave the error string as it was, so true is no
    // proof that a file was read or written.
    bool LoadFilters(QString*) override { return true; }
    void AddScriptFilter(TScriptFilterList, const QString&) override {}
    bool SaveFilters(QString*) override { return true; }
    void FilterMessage(TmsMessage&, TIndexItem*, int, TtwAccount*, TtwMailbox*) override {}
    void RunFilterRule(const QString&, TmsMessage&, TIndexItem*, TtwMailbox*, TtwAccount*, int) override {}
    void SetListFiles(const TJunkListFiles&) override {}
    bool OpenDatabases(const QString&, const QString&, QString*) override { return true; }
    bool SaveDatabases(QString*) override { return true; }
    bool BayesActive() const override { return false; }
    void SetBayesBias(double) override {}
    // Half way between 0 and 1 for each message, whatever it holds and whatever training calls
    // came before.
    float BayesClassifyMessage(const TmsMessage&) override { return 0.5f; }
    bool BayesMessageIsGood(const TmsMessage&, bool, QString*) override { return true; }
    bool BayesMessageIsSpam(const TmsMessage&, bool, QString*) override { return true; }
    bool BayesMessageIsNotGood(const TmsMessage&, bool, QString*) override { return true; }
    bool BayesMessageIsNotSpam(const TmsMessage&, bool, QString*) override { return true; }
    void FileSelectedAsJunkMail() override {}
    void FileAsJunkMail(TIndexItem*, const TmsMessage&) override {}
    void ClassifyAsGood(TIndexItem*, const TmsMessage&) override {}
    // True although FolderCount is 0: code that adds a folder only when one is missing then skips
    // AddFolder, which would add nothing.
    bool HasFolder(const TtwAccount&) const override { return true; }
    void AddFolder(TtwAccount&) override {}
    // Zero keeps a loop over the folder numbers from running; SyncCountdown and IsSyncing answer
    // for any number without checking it.
    int FolderCount() const override { return 0; }
    int SyncCountdown(int) const override { return 0; }
    void SetSyncCountdown(int, int) override {}
    bool IsSyncing(int, TtwMailbox*) const override { return false; }
    void SyncMailbox(int, TtwMailbox*) override {}
    bool IsWorkingOn(const TtwMailbox*) const override { return false; }
    // Has a real body in the .cpp file, because an empty one would leave the caller waiting for
    // finished.
    void CheckAllMail(std::function<void()> finished) override;
    void CheckMail(const QString&, bool) override {}
    // False even while a finished callback is still queued, so it cannot tell whether that
    // callback has run.
    bool Running() const override { return false; }
    void SendQueued(bool, std::function<void()> finished) override;
    void FileInterruptedSends() override {}
    void OpenTemplates(const QString&) override {}
    void ScanTemplates() override {}
    QString TemplatesFolder() const override { return {}; }
    QStringList TemplateNames() const override { return {}; }
    // Matches the empty TemplateNames: no name leads to a template, and a caller must test for
    // nullopt before reading values.
    std::optional<TTemplateValues> ReadTemplate(const QString&) override { return std::nullopt; }
    void LoadAddressBooks(const QString&, const QString&) override {}
    bool SaveChangedBooks(QString*) override { return true; }
    bool RelocateBooks(const QString&, const QString&, QString*) override { return true; }
    void LoadCalendars() override {}
    bool SaveCalendars(QString*) override { return true; }
    void LoadPlannerSettings() override {}
    bool SavePlannerSettings(QString*) override { return true; }
    void LoadNotes() override {}
    bool SaveNotes(QString*) override { return true; }
    void LoadDiaries() override {}
    bool SaveDiaries(QString*) override { return true; }
    void ReloadChangedCalendar() override {}
    void RefreshCalendars() override {}
    void InitEvents(const QString&) override {}
    int Count() const override { return 0; }
    // With a Count of zero no index is valid, yet any index gets a default TEventInfo instead of
    // an error.
    TEventInfo Event(int) const override { return {}; }
    bool IsDue(int, TDateTime) override { return false; }
    void RemoveFired() override {}
    bool SaveIfChanged(QString*) override { return true; }
    bool RunScriptFile(const QString&, int) override { return true; }
    void RunOnMessage(const QString&, TmsMessage*, const QString&, int) override {}
    void StopScript() override {}
    QStringList SaveBuiltIn(const QString&) override { return {}; }
    void LoadShortcuts(const QString&) override {}
    void LoadEmailHistory(const QString&) override {}
    bool SaveEmailHistory(QString*) override { return true; }
    void ClearEmailHistory() override {}
    QStringList EmailHistoryList() const override { return {}; }
    QStringList ShortcutNames() const override { return {}; }
    QStringList ShortcutPreviews() const override { return {}; }
    // Adds nothing and does not clear the list either, so entries the caller put in stay there.
    void ListMatchingHistory(const QString&, QStringList&) const override {}
    bool IncBackup(QString*) override { return true; }
    bool SaveColumnWidths(QString*) override { return true; }
    void ShowImportWizard() override {}
    void ImportTavoData() override {}
    // False for each command, in step with RunCommand below, which ignores them.
    bool CanRunCommand(TMenuCommand) const override { return false; }
    void RunCommand(TMenuCommand, const TCommandSender&) override {}
    void ImportCalendar() override {}
    void ImportMailboxes() override {}
    void ImportAddressBooks() override {}
    void SyncAutomatic() override {}
    bool IsFirstInstance() override { return true; }
    void ReleaseInstance() override {}
    // False, unlike the save calls: true would make the caller believe that its arguments had been
    // handed over.
    bool SendToRunningInstance(const QStringList&, QString*) override { return false; }
    // False tells the caller that no new process is coming, so it must not quit in the belief that
    // one will take over.
    bool RestartProgram(const QStringList&) override { return false; }
    // True, so code that offers registration only when the program is not the default has nothing
    // to offer.
    bool IsDefaultMailer() override { return true; }
    bool RegisterDefaultMailer(bool) override { return true; }
    bool RegisterDefaultNewsReader(bool) override { return true; }
    bool RegisterEmlAssociation(bool) override { return true; }
    void CheckForUpdate(bool) override {}

private:
    // Private, so that Instance is the one way to get an object.
    TAbsentServices() = default;
};
