// The services of other subsystems the controller calls, bound in app/. Every
// pointer is set: a service whose subsystem is not bound is the absent one,
// which does nothing and reports success, and whose network jobs end at once.
#pragma once
#include "shell/IMailServices.h"
#include "shell/IPimServices.h"
#include "shell/IProgramServices.h"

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
    ISingleInstance* Instance;
    IRestart* Restart;
    IRegistration* Registration;
    IUpdateCheck* UpdateCheck;

    // Every service absent.
    TShellServices();
};

// Stand-in for subsystems that are not there: nothing happens, every start is
// the first instance, a restart cannot start, mail jobs end at once (on the
// event loop, as real ones would).
class TAbsentServices final : public IFilterLists, public IJunkMail, public IOnlineFolders, public IMailCheck,
                              public ISendQueue, public ITemplates, public IAddressBookStore, public ICalendarData,
                              public IEvents, public IScripts, public ITextLists, public ISaveAll, public IImports,
                              public ISingleInstance, public IRestart, public IRegistration, public IUpdateCheck {
public:
    static TAbsentServices& Instance();

    bool LoadFilters(QString*) override { return true; }
    void AddScriptFilter(TScriptFilterList, const QString&) override {}
    bool SaveFilters(QString*) override { return true; }
    void SetListFiles(const TJunkListFiles&) override {}
    bool OpenDatabases(const QString&, const QString&, QString*) override { return true; }
    bool HasFolder(const TtwAccount&) const override { return true; }
    void AddFolder(TtwAccount&) override {}
    void CheckAllMail(std::function<void()> finished) override;
    bool Running() const override { return false; }
    void SendQueued(bool, std::function<void()> finished) override;
    void OpenTemplates(const QString&) override {}
    void LoadAddressBooks(const QString&, const QString&) override {}
    bool SaveChangedBooks(QString*) override { return true; }
    void LoadDatabases() override {}
    void InitEvents(const QString&) override {}
    void DoStartEvent() override {}
    void RunExitEvents() override {}
    bool SaveIfChanged(QString*) override { return true; }
    void RunScriptFile(const QString&, int) override {}
    void LoadShortcuts(const QString&) override {}
    void LoadEmailHistory(const QString&) override {}
    bool SaveColumnWidths(QString*) override { return true; }
    bool FlushCache(QString*) override { return true; }
    bool SavePlannerData(QString*) override { return true; }
    void ShowImportWizard() override {}
    void ImportTavoData() override {}
    void ImportCalendar() override {}
    void ImportMailboxes() override {}
    void ImportAddressBooks() override {}
    bool IsFirstInstance() override { return true; }
    bool SendToRunningInstance(const QStringList&) override { return false; }
    bool RestartProgram(const QStringList&) override { return false; }
    bool IsDefaultMailer() override { return true; }
    bool RegisterDefaultMailer(bool) override { return true; }
    bool RegisterDefaultNewsReader(bool) override { return true; }
    bool RegisterEmlAssociation(bool) override { return true; }
    void CheckForUpdate(bool) override {}

private:
    TAbsentServices() = default;
};
