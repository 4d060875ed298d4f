// The services of other subsystems for tests: every call is recorded as a
// line in Calls ("CheckAllMail", "RestartProgram /user \"Tom\" ..."), and
// answers come from the fields below.
#pragma once
#include "mail/model/CAccounts.h"
#include "shell/CShellServices.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSet>

// Stands in for the other subsystems with one object, so that the lines in Calls show the order of
// calls across all of them. Bind hands the object out under each interface; the overrides then go
// through Call, Save or Register, which append a line and give the answer. Only the const queries
// HasFolder and Running leave no line. Completion callbacks are not run inside the call but queued
// to the event loop, so a test must process events to see them.
class TRecordingShellServices final : public IFilterLists, public IJunkMail, public IOnlineFolders, public IMailCheck,
                                      public ISendQueue, public ITemplates, public IAddressBookStore,
                                      public ICalendarData, public IEvents, public IScripts, public ITextLists,
                                      public ISaveAll, public IImports, public ISingleInstance, public IRestart,
                                      public IRegistration, public IUpdateCheck {
public:
    // Lines accumulate over the object's life; a test that wants only the later calls clears the
    // list itself.
    QStringList Calls;
    // Saves named here ("SaveFilters", "FlushCache" ...) fail with "refused".
    QSet<QString> FailingSaves;
    // Read at each call, so a test can change the answers after Bind.
    bool FirstInstance = true;
    bool RestartStarts = true;
    bool DefaultMailer = true;
    // Account names that HasFolder confirms; a test may fill it beforehand, and AddFolder adds to
    // it.
    QSet<QString> OnlineFolderAccounts;

    // The struct points back at this object, which must outlive every use of it.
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
        s.Events = this;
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

    // Matches the whole line or its start up to a blank: "SendQueued" also counts "SendQueued
    // unattended", while "Register" does not count "RegisterMailer".
    int Count(const QString& call) const
    {
        int n = 0;
        for (const QString& c : Calls)
            n += c == call || c.startsWith(call + QLatin1Char(' '));
        return n;
    }

    // Loading always succeeds and leaves the error text alone; FailingSaves concerns only calls
    // made through Save.
    bool LoadFilters(QString*) override { return Call(QStringLiteral("LoadFilters")); }
    void AddScriptFilter(TScriptFilterList list, const QString& script) override
    {
        Call(QStringLiteral("AddScriptFilter ") +
             (list == TScriptFilterList::Incoming ? QStringLiteral("in ") : QStringLiteral("out ")) + script);
    }
    bool SaveFilters(QString* error) override { return Save(QStringLiteral("SaveFilters"), error); }
    // Of files, only Senders is recorded.
    void SetListFiles(const TJunkListFiles& files) override { Call(QStringLiteral("SetListFiles ") + files.Senders); }
    bool OpenDatabases(const QString& good, const QString& spam, QString*) override
    {
        return Call(QStringLiteral("OpenDatabases ") + good + QLatin1Char(' ') + spam);
    }
    bool HasFolder(const TtwAccount& account) const override { return OnlineFolderAccounts.contains(account.Name); }
    void AddFolder(TtwAccount& account) override
    {
        // Remembered by name, so HasFolder answers true for this account from here on.
        OnlineFolderAccounts.insert(account.Name);
        Call(QStringLiteral("AddFolder ") + account.Name);
    }
    void CheckAllMail(std::function<void()> finished) override
    {
        Call(QStringLiteral("CheckAllMail"));
        Later(std::move(finished));
    }
    bool Running() const override { return false; }
    void SendQueued(bool unattended, std::function<void()> finished) override
    {
        Call(QStringLiteral("SendQueued") + (unattended ? QStringLiteral(" unattended") : QString()));
        Later(std::move(finished));
    }
    void OpenTemplates(const QString& folder) override { Call(QStringLiteral("OpenTemplates ") + folder); }
    void LoadAddressBooks(const QString& books, const QString&) override
    {
        // The second argument is left out of the line.
        Call(QStringLiteral("LoadAddressBooks ") + books);
    }
    bool SaveChangedBooks(QString* error) override { return Save(QStringLiteral("SaveChangedBooks"), error); }
    void LoadDatabases() override { Call(QStringLiteral("LoadDatabases")); }
    void InitEvents(const QString& file) override { Call(QStringLiteral("InitEvents ") + file); }
    void DoStartEvent() override { Call(QStringLiteral("DoStartEvent")); }
    void RunExitEvents() override { Call(QStringLiteral("RunExitEvents")); }
    // Recorded as "SaveEvents", not under the method's name; Count and FailingSaves must use that.
    bool SaveIfChanged(QString* error) override { return Save(QStringLiteral("SaveEvents"), error); }
    void RunScriptFile(const QString& file, int mode) override
    {
        Call(QStringLiteral("RunScriptFile ") + file + QLatin1Char(' ') + QString::number(mode));
    }
    void LoadShortcuts(const QString& file) override { Call(QStringLiteral("LoadShortcuts ") + file); }
    void LoadEmailHistory(const QString& file) override { Call(QStringLiteral("LoadEmailHistory ") + file); }
    bool SaveColumnWidths(QString* error) override { return Save(QStringLiteral("SaveColumnWidths"), error); }
    bool FlushCache(QString* error) override { return Save(QStringLiteral("FlushCache"), error); }
    bool SavePlannerData(QString* error) override { return Save(QStringLiteral("SavePlannerData"), error); }
    void ShowImportWizard() override { Call(QStringLiteral("ShowImportWizard")); }
    void ImportTavoData() override { Call(QStringLiteral("ImportTavoData")); }
    void ImportCalendar() override { Call(QStringLiteral("ImportCalendar")); }
    void ImportMailboxes() override { Call(QStringLiteral("ImportMailboxes")); }
    void ImportAddressBooks() override { Call(QStringLiteral("ImportAddressBooks")); }
    // Call stands first because its true lets the answer through; with the operands swapped, a
    // false FirstInstance would skip the recording.
    bool IsFirstInstance() override { return Call(QStringLiteral("IsFirstInstance")) && FirstInstance; }
    bool SendToRunningInstance(const QStringList& arguments) override
    {
        // Arguments are joined without quoting, so one holding a blank looks like two. With no
        // arguments the line ends in a blank, which Count still matches by name.
        return Call(QStringLiteral("SendToRunningInstance ") + arguments.join(QLatin1Char(' ')));
    }
    bool RestartProgram(const QStringList& arguments) override
    {
        return Call(QStringLiteral("RestartProgram ") + arguments.join(QLatin1Char(' '))) && RestartStarts;
    }
    bool IsDefaultMailer() override { return Call(QStringLiteral("IsDefaultMailer")) && DefaultMailer; }
    bool RegisterDefaultMailer(bool silent) override { return Register(QStringLiteral("Mailer"), silent); }
    bool RegisterDefaultNewsReader(bool silent) override { return Register(QStringLiteral("NewsReader"), silent); }
    bool RegisterEmlAssociation(bool silent) override { return Register(QStringLiteral("Eml"), silent); }
    void CheckForUpdate(bool silent) override
    {
        Call(QStringLiteral("CheckForUpdate") + (silent ? QStringLiteral(" silent") : QString()));
    }

private:
    // Returns true so that overrides can return it directly or join it to an answer with &&.
    bool Call(const QString& line)
    {
        Calls.append(line);
        return true;
    }
    bool Save(const QString& name, QString* error)
    {
        // Recorded before the refusal is decided, so failed saves are counted too; error is
        // written only on a refusal and may be null.
        Call(name);
        if (!FailingSaves.contains(name))
            return true;
        if (error)
            *error = QStringLiteral("refused");
        return false;
    }
    // "Mailer" with silent gives "RegisterMailer silent"; the result is always true.
    bool Register(const QString& what, bool silent)
    {
        return Call(QStringLiteral("Register") + what + (silent ? QStringLiteral(" silent") : QString()));
    }
    static void Later(std::function<void()> finished)
    {
        // Queued on the application object, so a QCoreApplication must exist and run its events;
        // an empty callback is dropped.
        if (finished)
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(finished), Qt::QueuedConnection);
    }
};
