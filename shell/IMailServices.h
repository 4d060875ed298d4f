// What the controller asks of the mail subsystems above the shell: filters,
// junk mail, online folders, the mail check and the send queue. Declared here,
// implemented by their subsystems and bound in app/.
#pragma once
#include <QString>
#include <functional>

class TtwAccount;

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
    virtual bool OpenDatabases(const QString& goodFile, const QString& spamFile, QString* error) = 0;
};

// The online (server-side) folder of each account.
class IOnlineFolders {
public:
    virtual ~IOnlineFolders() = default;
    virtual bool HasFolder(const TtwAccount& account) const = 0;
    virtual void AddFolder(TtwAccount& account) = 0;
};

// Network jobs call finished on the main thread once the last job has ended.
class IMailCheck {
public:
    virtual ~IMailCheck() = default;
    // Checks every account marked to check.
    virtual void CheckAllMail(std::function<void()> finished) = 0;
    virtual bool Running() const = 0;
};

class ISendQueue {
public:
    virtual ~ISendQueue() = default;
    // unattended: an empty Out mailbox gives a log line instead of a box.
    virtual void SendQueued(bool unattended, std::function<void()> finished) = 0;
};
