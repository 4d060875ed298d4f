// What the controller asks of the mail subsystems above the shell: filters,
// junk mail, online folders, the mail check and the send queue. Declared here,
// implemented by their subsystems and bound in app/.
#pragma once
#include "mail/model/IMailTreeHost.h"

#include <QString>
#include <functional>

class TtwAccount;
class TtwMailbox;
class TmsMessage;
class TIndexItem;

enum class TScriptFilterList { Incoming, Outgoing };

// The filter lists (incoming, outgoing, prefetch, post-send, filters 1 to 4)
// and the junk-mail rules.
class IFilterLists {
public:
    virtual ~IFilterLists() = default;
    virtual bool LoadFilters(QString* error) = 0;
    // A filter whose only action runs the script ("scriptonly"), appended to the list.
    virtual void AddScriptFilter(TScriptFilterList list, const QString& scriptName) = 0;
    virtual bool SaveFilters(QString* error) = 0;
    // Runs filter list number list (0 incoming ...) on the message.
    virtual void FilterMessage(TmsMessage& message, TIndexItem* item, int list, TtwAccount* account,
                               TtwMailbox* mailbox) = 0;
    // Reads one rule from a filters-file line and applies its actions outside
    // the lists; scripts it starts get runMode. Nothing for an empty line.
    virtual void RunFilterRule(const QString& line, TmsMessage& message, TIndexItem* item, TtwMailbox* mailbox,
                               TtwAccount* account, int runMode) = 0;
};

// The five word-list files of the mail folder.
struct TJunkListFiles {
    QString Senders;       // "junksender.txt"
    QString Subjects;      // "junksubject.txt"
    QString ExceptSenders; // "exceptsenders.txt"
    QString ExceptReceivers;
    QString Body;          // "junkbody.txt"
};

// The junk filter's word lists and token databases.
class IJunkMail {
public:
    virtual ~IJunkMail() = default;
    virtual void SetListFiles(const TJunkListFiles& files) = 0;
    // The good-mail and junk token databases ("DBGood.ini", "DBSpam.ini").
    // False, with the reason, when a file that is there could not be read:
    // that database stays empty and is never saved over.
    virtual bool OpenDatabases(const QString& goodFile, const QString& spamFile, QString* error) = 0;
    // Both databases; false, with the reasons, when one could not be saved.
    virtual bool SaveDatabases(QString* error) = 0;

    // Both databases know 1000 tokens or more: scores mean something.
    virtual bool BayesActive() const = 0;
    // The weight of good-mail evidence in the next scores (2.0 until set).
    virtual void SetBayesBias(double bias) = 0;
    // The junk probability of a message, 0 to 1, over the tokens learning it
    // would add (its headers' with their names, then its body's).
    virtual float BayesClassifyMessage(const TmsMessage& message) = 0;
    // Learn or unlearn a message as good or junk; with save, the database is
    // written at once (false, with the reason, when it could not be).
    virtual bool BayesMessageIsGood(const TmsMessage& message, bool save, QString* error = nullptr) = 0;
    virtual bool BayesMessageIsSpam(const TmsMessage& message, bool save, QString* error = nullptr) = 0;
    virtual bool BayesMessageIsNotGood(const TmsMessage& message, bool save, QString* error = nullptr) = 0;
    virtual bool BayesMessageIsNotSpam(const TmsMessage& message, bool save, QString* error = nullptr) = 0;
    // "Classify As Junk And Move": the selected messages learnt as junk and
    // deleted into Junk Mail.
    virtual void FileSelectedAsJunkMail() = 0;
    // The message window's junk and good buttons; nothing without an item.
    virtual void FileAsJunkMail(TIndexItem* item, const TmsMessage& message) = 0;
    virtual void ClassifyAsGood(TIndexItem* item, const TmsMessage& message) = 0;
};

// What the junk commands ask of the message list and the controller's
// deletes; the mail windows implement it.
class IJunkMessageCommands {
public:
    virtual ~IJunkMessageCommands() = default;
    // Learns (or unlearns) the selected messages as junk or good, or with
    // tagOnly tags those scoring above 0.9; never saves the databases.
    virtual void ClassifyMessages(bool learnAsJunk, bool tagOnly, bool unlearn) = 0;
    // Deletes the selected messages; with toJunk into Junk Mail.
    virtual void DeleteSelected(bool toJunk) = 0;
    virtual void DeleteMessage(TIndexItem* item, bool toTrash, bool linkOnly, bool selectNext, bool toJunk) = 0;
};

// The online (server-side) folder of each account.
class IOnlineFolders {
public:
    virtual ~IOnlineFolders() = default;
    virtual bool HasFolder(const TtwAccount& account) const = 0;
    virtual void AddFolder(TtwAccount& account) = 0;
    // The folders in list order, each with its refresh countdown in engine calls.
    virtual int FolderCount() const = 0;
    virtual int SyncCountdown(int folder) const = 0;
    virtual void SetSyncCountdown(int folder, int value) = 0;
    // The account's folder in that order; -1 without one.
    virtual int FolderIndexOf(const TtwAccount& account) const { return static_cast<void>(account), -1; }
    // The folder has a thread on the mailbox that fetches or waits idle: the
    // refresh countdown leaves that mailbox be.
    virtual bool IsSyncing(int folder, TtwMailbox* mailbox) const = 0;
    virtual void SyncMailbox(int folder, TtwMailbox* mailbox) = 0;
    // One of the mailbox's account's threads works on it (the tab's running mark).
    virtual bool IsWorkingOn(const TtwMailbox* mailbox) const = 0;

    // Builds every folder's server tree; false when one could not be built.
    virtual bool StartOnlineFolders() { return true; }
    // The account's tree taken down (its threads stopped) and built again.
    virtual void DetachFolder(TtwAccount& account) { static_cast<void>(account); }
    virtual bool RebuildFolder(TtwAccount& account) { return static_cast<void>(account), false; }
    virtual void StopThreads(TtwAccount& account) { static_cast<void>(account); }
    // The account is about to be freed: its folder detached for good and
    // left holding nothing of it.
    virtual void RemoveFolder(TtwAccount& account) { DetachFolder(account); }
    // The online jobs on a server mailbox, in its account's folder: true when
    // a thread took the job or it waits for one.
    virtual bool ListFolders(TtwAccount& account) { return static_cast<void>(account), false; }
    virtual bool SyncServerMailbox(TtwMailbox* mailbox) { return static_cast<void>(mailbox), false; }
    virtual bool Expunge(TtwMailbox* mailbox) { return static_cast<void>(mailbox), false; }
    virtual bool FetchMessages(TtwMailbox* mailbox, TIndexItem* item)
    {
        return static_cast<void>(mailbox), static_cast<void>(item), false;
    }
    virtual bool UploadMessages(TtwMailbox* source, TtwMailbox* target, TIndexItem* item)
    {
        return static_cast<void>(source), static_cast<void>(target), static_cast<void>(item), false;
    }
    virtual bool DeleteMessages(TtwMailbox* mailbox, const QString& trashName, TIndexItem* item)
    {
        return static_cast<void>(mailbox), static_cast<void>(trashName), static_cast<void>(item), false;
    }
    virtual bool MoveMessages(TtwMailbox* mailbox, TtwMailbox* target, TIndexItem* item)
    {
        return static_cast<void>(mailbox), static_cast<void>(target), static_cast<void>(item), false;
    }
    // What the account's folder is doing with the mailbox.
    virtual TOnlineFolderState OnlineState(TtwMailbox* mailbox) const { return static_cast<void>(mailbox), TOnlineFolderState{}; }
};

// Network jobs call finished on the main thread once the last job has ended.
class IMailCheck {
public:
    virtual ~IMailCheck() = default;
    // Checks every account marked to check.
    virtual void CheckAllMail(std::function<void()> finished) = 0;
    // The controller's check command: names one per line (empty: the accounts
    // marked to check); automatic checks schedule each account's next time.
    virtual void CheckMail(const QString& names, bool automatic) = 0;
    virtual bool Running() const = 0;
};

class ISendQueue {
public:
    virtual ~ISendQueue() = default;
    // unattended: an empty Out mailbox gives a log line instead of a box.
    virtual void SendQueued(bool unattended, std::function<void()> finished) = 0;
    // At start, once the mailboxes are loaded and before anything is sent:
    // messages and articles an earlier run sent straight from a composer but
    // stopped before filing get their copies in Sent.
    virtual void FileInterruptedSends() = 0;
};
