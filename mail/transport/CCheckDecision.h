// What the mail check does with one message on the server, decided from what
// is known of it: pure functions the check loop calls, so every rule is
// testable without a server.
#pragma once
#include <QString>
#include <QStringList>

#include <optional>

class TtwAccount;

enum TCheckFlag {
    cfDelete = 1,           // delete from the server
    cfDownload = 2,         // download the whole message
    cfLeaveUnrecorded = 4,  // leave it and do not record it in the server folder
    cfTooBig = 8,           // keep only the headers
    cfTooBigRecorded = 16,  // too big and recorded already: do not store the headers again
};

// The account's rules that decide, copied from the account.
struct TCheckRules {
    bool SkipBig = false;
    int SkipBigSize = 50; // kilobytes
    bool LeaveMail = false;
    bool LeaveUntilDaysEnabled = false;
    int LeaveMailDays = 1;
    bool IncludeFilter = false;
    QString IncludeDownload;
    bool ExcludeFilter = false;
    QString ExcludeDownload;
    bool Rss = false;

    static TCheckRules FromAccount(const TtwAccount& account);
};

// The message's entry in the leave-on-server list, when it has one.
struct TServerItemFacts {
    bool Found = false;
    bool Fetched = false;
    bool DeleteRequested = false;   // request bit 2
    bool DownloadRequested = false; // request bit 4
    int ServerState = 0;            // 2: to be removed from the server
    std::optional<double> AgeDays;  // now minus the item's date
};

struct TMessageFacts {
    qint64 Size = 0;
    std::optional<double> AgeDays; // now minus the message date; none without a date
    bool LeaveListEmpty = true;
    bool HasServerId = true;       // an RSS item without guid or link has none
    TServerItemFacts ServerItem;
    QStringList To; // addresses only
    QStringList Cc;
};

struct THeaderDecision {
    int Flags = 0;
    bool KnownOnServer = false;
    bool MarkFetched = false;      // give the server item its fetched mark
    bool RemoveServerItem = false; // downloaded before and now deleted
    QStringList Trace;
};

// Below this many bytes a message is fetched whole at once.
qint64 HeaderThreshold(const TCheckRules& rules);
bool IsTooBig(const TCheckRules& rules, qint64 size);

// The header check's rules: size, leave-on-server and its days, the server
// item, include and exclude.
THeaderDecision DecideHeaders(const TCheckRules& rules, const TMessageFacts& facts);

// The Status letters a filter may set: d delete, g get, l leave.
int ApplyStatusLetters(int flags, const QString& status, QStringList* trace);

// The requests stored on the message's server item.
int ApplyServerRequests(int flags, const TServerItemFacts& item);

// The leave-on-server list asks something of this message.
bool NeedsAction(const TCheckRules& rules, const TServerItemFacts& item);

// The message is fetched before nothing is asked of it: the loop skips it.
bool SkipKnownMessage(const TCheckRules& rules, bool needsAction, bool newOnServer);

// One of the addresses equals a whole address of the comma text, in any case.
bool AddressListMatches(const QStringList& addresses, const QString& commaText);
