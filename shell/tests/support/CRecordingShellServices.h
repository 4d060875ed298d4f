// The services of other subsystems for tests: every call is recorded as a
// line in Calls ("CheckAllMail", "RestartProgram /user \"Tom\" ..."), and
// answers come from the fields below.
#pragma once
#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "shell/CPlainEventList.h"
#include "shell/CShellServices.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSet>

// One object plays many service interfaces at once, so a test reads the order of calls across
// subsystems from a single list. Bind hands out pointers to it, the code under test calls through
// them, and the private helpers write the line and pick the result: Call only records, Action also
// runs the test's hook, Save can be told to fail, and Later puts a completion into the event loop.
// Some queries answer from fields or constants without leaving a line. The object must outlive the
// services it has bound.
class TRecordingShellServices final : public IFilterLists, public IJunkMail, public IOnlineFolders, public IMailCheck,
                                      public ISendQueue, public ITemplates, public IAddressBookStore,
                                      public ICalendarData, public IScripts, public ITextLists,
                                      public ISaveAll, public IImports, public ISingleInstance, public IRestart,
                                      public IRegistration, public IUpdateCheck {
public:
    // No service answer depends on these lines, so a test may clear them between steps.
    QStringList Calls;
    // Saves named here ("SaveFilters", "FlushCache" ...) fail with "refused".
    QSet<QString> FailingSaves;
    bool FirstInstance = true;
    // Whether a later start reaches the running instance.
    bool HandOverReaches = true;
    // The restart is recorded even when this is false; only the answer changes.
    bool RestartStarts = true;
    bool DefaultMailer = true;
    // Read by HasFolder and changed by AddFolder and RemoveFolder. It is separate from
    // OnlineCountdowns, so an account added here gets no folder index by that.
    QSet<QString> OnlineFolderAccounts;
    // The scheduled events the engine walks.
    TPlainEventList Events;
    // Online folders by account name with their refresh countdowns, and
    // "account|mailbox path" of the threads that list or synchronise.
    QList<QPair<QString, int>> OnlineCountdowns;
    // IsSyncing builds the key it looks up from the folder's account name, a bar and the mailbox
    // path; a null mailbox asks for "Work|-".
    QSet<QString> SyncingFolders;
    // Mailboxes are compared by address, so an equal path in another object does not match.
    QSet<const TtwMailbox*> WorkingOn;
    // Run inside the recorded action, e.g. to throw or to call the engine again.
    std::function<void(const QString& call)> OnAction;
    // The message objects the filter lists were run on.
    QList<TmsMessage*> FilteredMessages;
    // The template names the collection lists.
    QStringList Templates;
    // Written by SaveBuiltIn.
    QStringList BuiltInScripts = {QStringLiteral("About Tavo Script.tvs")};

    // The pointers lead back to this object and its Events, not to copies, so answers changed
    // after Bind are seen through services already bound.
    TShellServices Bind()
    {
        TShellServices s;
        s.Filters = this;
        s.JunkMail = this;
        s.OnlineFolders = this;
        s.MailCheck = this;
        s.SendQueue = this;
        s.Templates = this;
        s.AddressBooks = this;
        s.Calendar = this;
        s.Events = &Events;
        s.Scripts = this;
        s.TextLists = this;
        s.SaveAll = this;
        s.Imports = this;
        s.Instance = this;
        s.Restart = this;
        s.Registration = this;
        s.UpdateCheck = this;
        return s;
    }

    // Counts lines equal to the text or going on after it with a space. Count("RegisterMailer")
    // takes both "RegisterMailer" and "RegisterMailer silent", while Count("Register") takes
    // neither.
    int Count(const QString& call) const
    {
        int n = 0;
        for (const QString& c : Calls)
            n += c == call || c.startsWith(call + QLatin1Char(' '));
        return n;
    }

    // FailingSaves has no say here: loading answers true and leaves the error text alone.
    bool LoadFilters(QString*) override { return Call(QStringLiteral("LoadFilters")); }
    void AddScriptFilter(TScriptFilterList list, const QString& script) override
    {
        Call(QStringLiteral("AddScriptFilter ") +
             (list == TScriptFilterList::Incoming ? QStringLiteral("in ") : QStringLiteral("out ")) + script);
    }
    bool SaveFilters(QString* error) override { return Save(QStringLiteral("SaveFilters"), error); }
    // Keeps the address of the caller's message, so a test may compare pointers but must not read
    // through one after the message is gone. It is added before Action runs, so the hook already
    // sees it.
    void FilterMessage(TmsMessage& message, TIndexItem* item, int list, TtwAccount* account,
                       TtwMailbox* mailbox) override
    {
        FilteredMessages << &message;
        // The number goes in first and the three texts in one arg call, so a percent sign with a
        // digit in an account name is not taken for a place to fill. A typical line is
        // "FilterMessage 1 item Work -".
        Action(QStringLiteral("FilterMessage %1 %2 %3 %4")
                   .arg(list)
                   .arg(item ? QStringLiteral("item") : QStringLiteral("-"), AccountName(account), PathOf(mailbox)));
    }
    // The message and the item leave no trace in the line; a null account or mailbox shows as a
    // dash.
    void RunFilterRule(const QString& line, TmsMessage&, TIndexItem*, TtwMailbox* mailbox, TtwAccount* account,
                       int runMode) override
    {
        Action(QStringLiteral("RunFilterRule %1 %2 %3 %4").arg(line, AccountName(account), PathOf(mailbox)).arg(runMode));
    }
    // Only the Senders entry reaches the line, so a test cannot see the other list files here.
    void SetListFiles(const TJunkListFiles& files) override { Call(QStringLiteral("SetListFiles ") + files.Senders); }
    // Fails with "refused" when FailingSaves names "OpenDatabases".
    bool OpenDatabases(const QString& good, const QString& spam, QString* error) override
    {
        // The line carries both paths, but the failure is looked up by the bare name. Save would
        // use one text for both, which is why it is not called here.
        Call(QStringLiteral("OpenDatabases ") + good + QLatin1Char(' ') + spam);
        if (!FailingSaves.contains(QStringLiteral("OpenDatabases")))
            return true;
        if (error)
            *error = QStringLiteral("refused");
        return false;
    }
    // The recorded name differs from the method's: to make this fail, FailingSaves must hold
    // "SaveJunkDatabases".
    bool SaveDatabases(QString* error) override { return Save(QStringLiteral("SaveJunkDatabases"), error); }
    // The filter reports itself as inactive and gives the middle score of 0.5 to every message;
    // neither query is recorded.
    bool BayesActive() const override { return false; }
    void SetBayesBias(double) override {}
    float BayesClassifyMessage(const TmsMessage&) override { return 0.5f; }
    bool BayesMessageIsGood(const TmsMessage&, bool, QString*) override { return Call(QStringLiteral("BayesMessageIsGood")); }
    bool BayesMessageIsSpam(const TmsMessage&, bool, QString*) override { return Call(QStringLiteral("BayesMessageIsSpam")); }
    bool BayesMessageIsNotGood(const TmsMessage&, bool, QString*) override
    {
        return Call(QStringLiteral("BayesMessageIsNotGood"));
    }
    bool BayesMessageIsNotSpam(const TmsMessage&, bool, QString*) override
    {
        return Call(QStringLiteral("BayesMessageIsNotSpam"));
    }
    void FileSelectedAsJunkMail() override { Call(QStringLiteral("FileSelectedAsJunkMail")); }
    void FileAsJunkMail(TIndexItem*, const TmsMessage&) override { Call(QStringLiteral("FileAsJunkMail")); }
    void ClassifyAsGood(TIndexItem*, const TmsMessage&) override { Call(QStringLiteral("ClassifyAsGood")); }
    bool HasFolder(const TtwAccount& account) const override { return OnlineFolderAccounts.contains(account.Name); }
    // Adding the same account twice leaves one entry in the set but two lines in Calls.
    void AddFolder(TtwAccount& account) override
    {
        OnlineFolderAccounts.insert(account.Name);
        Call(QStringLiteral("AddFolder ") + account.Name);
    }
    // Answers true even for an account without a folder, and does not add one.
    bool RebuildFolder(TtwAccount& account) override { return Call(QStringLiteral("RebuildFolder ") + account.Name); }
    void RemoveFolder(TtwAccount& account) override
    {
        OnlineFolderAccounts.remove(account.Name);
        Call(QStringLiteral("RemoveFolder ") + account.Name);
    }
    int FolderCount() const override { return int(OnlineCountdowns.size()); }
    // A folder's number is its position in OnlineCountdowns, so it holds only while the test
    // leaves that list in order. The first match wins when a name occurs twice, and an unknown
    // account gives -1, which must not be passed on to the methods taking a folder.
    int FolderIndexOf(const TtwAccount& account) const override
    {
        for (int i = 0; i < OnlineCountdowns.size(); ++i)
            if (OnlineCountdowns[i].first == account.Name)
                return i;
        return -1;
    }
    int SyncCountdown(int folder) const override { return OnlineCountdowns.at(folder).second; }
    // Leaves no line; a test reads the new value from OnlineCountdowns.
    void SetSyncCountdown(int folder, int value) override { OnlineCountdowns[folder].second = value; }
    bool IsSyncing(int folder, TtwMailbox* mailbox) const override
    {
        return SyncingFolders.contains(OnlineCountdowns.at(folder).first + QLatin1Char('|') + PathOf(mailbox));
    }
    // Does not mark the mailbox as syncing: IsSyncing goes on answering from what the test put in
    // SyncingFolders.
    void SyncMailbox(int folder, TtwMailbox* mailbox) override
    {
        Call(QStringLiteral("SyncMailbox ") + OnlineCountdowns.at(folder).first + QLatin1Char(' ') + PathOf(mailbox));
    }
    bool IsWorkingOn(const TtwMailbox* mailbox) const override { return WorkingOn.contains(mailbox); }
    // Returns before finished has run, so a test must let the event loop turn to see the
    // completion. It records through Call, so OnAction does not run.
    void CheckAllMail(std::function<void()> finished) override
    {
        Call(QStringLiteral("CheckAllMail"));
        Later(std::move(finished));
    }
    void CheckMail(const QString& names, bool automatic) override
    {
        // Account names arrive one to a line and are joined with commas to keep the record on one
        // line: "Work" and "Home" with automatic set give "CheckMail Work,Home auto". The
        // replacement works on a copy because it changes the string in place.
        Action(QStringLiteral("CheckMail ") + QString(names).replace(QLatin1Char('\n'), QLatin1Char(',')) +
               (automatic ? QStringLiteral(" auto") : QString()));
    }
    bool Running() const override { return false; }
    void SendQueued(bool unattended, std::function<void()> finished) override
    {
        // The hook runs before the completion is queued, so if it throws, finished is never
        // called.
        Action(QStringLiteral("SendQueued") + (unattended ? QStringLiteral(" unattended") : QString()));
        Later(std::move(finished));
    }
    void FileInterruptedSends() override {}
    void OpenTemplates(const QString& folder) override { Call(QStringLiteral("OpenTemplates ") + folder); }
    void ScanTemplates() override { Call(QStringLiteral("ScanTemplates")); }
    QString TemplatesFolder() const override { return {}; }
    QStringList TemplateNames() const override { return Templates; }
    std::optional<TTemplateValues> ReadTemplate(const QString&) override { return std::nullopt; }
    // The second argument is not recorded.
    void LoadAddressBooks(const QString& books, const QString&) override
    {
        Call(QStringLiteral("LoadAddressBooks ") + books);
    }
    bool SaveChangedBooks(QString* error) override { return Save(QStringLiteral("SaveChangedBooks"), error); }
    bool RelocateBooks(const QString& oldFolder, const QString& newFolder, QString* error) override
    {
        // The whole line is also the name looked up in FailingSaves, so a test must list
        // "RelocateBooks old -> new" with the real folders to make it fail.
        return Save(QStringLiteral("RelocateBooks ") + oldFolder + QStringLiteral(" -> ") + newFolder, error);
    }
    void LoadCalendars() override { Call(QStringLiteral("LoadCalendars")); }
    bool SaveCalendars(QString* error) override { return Save(QStringLiteral("SaveCalendars"), error); }
    void LoadPlannerSettings() override { Call(QStringLiteral("LoadPlannerSettings")); }
    bool SavePlannerSettings(QString* error) override { return Save(QStringLiteral("SavePlannerSettings"), error); }
    void LoadNotes() override { Call(QStringLiteral("LoadNotes")); }
    bool SaveNotes(QString* error) override { return Save(QStringLiteral("SaveNotes"), error); }
    void LoadDiaries() override { Call(QStringLiteral("LoadDiaries")); }
    bool SaveDiaries(QString* error) override { return Save(QStringLiteral("SaveDiaries"), error); }
    void ReloadChangedCalendar() override { Call(QStringLiteral("ReloadChangedCalendar")); }
    void RefreshCalendars() override { Call(QStringLiteral("RefreshCalendars")); }
    bool RunScriptFile(const QString& file, int mode) override
    {
        return Call(QStringLiteral("RunScriptFile ") + file + QLatin1Char(' ') + QString::number(mode));
    }
    void RunOnMessage(const QString& name, TmsMessage* message, const QString& mailboxPath, int runMode) override
    {
        Action(QStringLiteral("RunOnMessage %1 %2 %3 %4")
                   .arg(name, message ? QStringLiteral("message") : QStringLiteral("-"), mailboxPath)
                   .arg(runMode));
    }
    void StopScript() override { Call(QStringLiteral("StopScript")); }
    // Creates no files, only the names it would report. Folder and name are joined as they are, so
    // the folder must end in its separator: "scripts/" gives "scripts/About Tavo Script.tvs".
    QStringList SaveBuiltIn(const QString& folder) override
    {
        Call(QStringLiteral("SaveBuiltIn ") + folder);
        QStringList written;
        for (const QString& name : BuiltInScripts)
            written << folder + name;
        return written;
    }
    void LoadShortcuts(const QString& file) override { Call(QStringLiteral("LoadShortcuts ") + file); }
    void LoadEmailHistory(const QString& file) override { Call(QStringLiteral("LoadEmailHistory ") + file); }
    bool SaveEmailHistory(QString* error) override { return Save(QStringLiteral("SaveEmailHistory"), error); }
    void ClearEmailHistory() override { Call(QStringLiteral("ClearEmailHistory")); }
    QStringList EmailHistoryList() const override { return {}; }
    QStringList ShortcutNames() const override { return {}; }
    QStringList ShortcutPreviews() const override { return {}; }
    void ListMatchingHistory(const QString&, QStringList&) const override {}
    bool IncBackup(QString* error) override { return Save(QStringLiteral("IncBackup"), error); }
    bool SaveColumnWidths(QString* error) override { return Save(QStringLiteral("SaveColumnWidths"), error); }
    void ShowImportWizard() override { Action(QStringLiteral("ShowImportWizard")); }
    void ImportTavoData() override { Call(QStringLiteral("ImportTavoData")); }
    bool CanRunCommand(TMenuCommand) const override { return false; }
    void RunCommand(TMenuCommand, const TCommandSender&) override { Call(QStringLiteral("RunCommand")); }
    void ImportCalendar() override { Call(QStringLiteral("ImportCalendar")); }
    void ImportMailboxes() override { Call(QStringLiteral("ImportMailboxes")); }
    void ImportAddressBooks() override { Call(QStringLiteral("ImportAddressBooks")); }
    // Call stands left of the && so that the line is written whatever FirstInstance says; the
    // other way round, a false field would skip the record.
    bool IsFirstInstance() override { return Call(QStringLiteral("IsFirstInstance")) && FirstInstance; }
    void ReleaseInstance() override { Call(QStringLiteral("ReleaseInstance")); }
    bool SendToRunningInstance(const QStringList& arguments, QString*) override
    {
        return Call(QStringLiteral("SendToRunningInstance ") + arguments.join(QLatin1Char(' '))) && HandOverReaches;
    }
    bool RestartProgram(const QStringList& arguments) override
    {
        return Call(QStringLiteral("RestartProgram ") + arguments.join(QLatin1Char(' '))) && RestartStarts;
    }
    bool IsDefaultMailer() override { return Call(QStringLiteral("IsDefaultMailer")) && DefaultMailer; }
    // Registering does not change DefaultMailer, so IsDefaultMailer answers as before.
    bool RegisterDefaultMailer(bool silent) override { return Register(QStringLiteral("Mailer"), silent); }
    bool RegisterDefaultNewsReader(bool silent) override { return Register(QStringLiteral("NewsReader"), silent); }
    bool RegisterEmlAssociation(bool silent) override { return Register(QStringLiteral("Eml"), silent); }
    void CheckForUpdate(bool silent) override
    {
        Call(QStringLiteral("CheckForUpdate") + (silent ? QStringLiteral(" silent") : QString()));
    }

private:
    // The constant true lets an override record and answer in one expression.
    bool Call(const QString& line)
    {
        Calls.append(line);
        return true;
    }
    // The line is written before the hook runs, so it stays when the hook throws, and calls the
    // hook makes into the engine come after it.
    void Action(const QString& line)
    {
        Call(line);
        if (OnAction)
            OnAction(line);
    }
    // A dash for null keeps the later parts of a line in their places.
    static QString AccountName(TtwAccount* account) { return account ? account->Name : QStringLiteral("-"); }
    static QString PathOf(TtwMailbox* mailbox) { return mailbox ? mailbox->GetPath(false) : QStringLiteral("-"); }
    // A refused save is recorded like a successful one. The name must match an entry of
    // FailingSaves exactly; the error text is written only on failure, and only if the caller
    // passed a place for it.
    bool Save(const QString& name, QString* error)
    {
        Call(name);
        if (!FailingSaves.contains(name))
            return true;
        if (error)
            *error = QStringLiteral("refused");
        return false;
    }
    bool Register(const QString& what, bool silent)
    {
        return Call(QStringLiteral("Register") + what + (silent ? QStringLiteral(" silent") : QString()));
    }
    // The completion is queued on the application object, so a QCoreApplication must exist and its
    // events must be processed. What the function captures has to live until then; an empty
    // function is skipped.
    static void Later(std::function<void()> finished)
    {
        if (finished)
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(finished), Qt::QueuedConnection);
    }
};
