// The user's scheduled events of "events.ini" as the event engine walks them.
// The events subsystem implements the list; CPlainEventList.h is a plain one.
#pragma once
#include "foundation/CDateTime.h"

#include <QString>

// What makes the engine run; the value is the first argument of DoEvents.
enum class TEventTrigger : int {
    OnTime,
    OnStart,
    OnQuit,
    OnAdd,
    OnDisplay,
    OnCompose,
    OnReply,
    OnReplyAll,
    OnForward,
    OnForwardAtt,
    OnBounce,
    OnComposeEdit,
    OnReplyEdit,
    OnReplyAllEdit,
    OnForwardEdit,
    OnForwardAttEdit,
    OnBounceEdit,
};

// The kind code a trigger is stored as (10, 20, 25, 101, 121, 131 ...), which
// is also the run mode of the scripts it starts.
int EventKindCode(TEventTrigger trigger);

// What an event does with its action text. Other values do nothing.
enum TEventActionKind : int {
    eaRunFilterList = 0, // the list number
    eaRunScript = 1,     // the script name
    eaLaunch = 2,        // a file, document or address
    eaCheckMail = 3,     // account names, one per line; empty: those marked to check
    eaSendQueued = 4,
    eaShowText = 5,      // a text with %variables%
    eaRunFilterRule = 6, // one rule line of the filters file
};

struct TEventInfo {
    bool Enabled = true;
    TEventTrigger Trigger = TEventTrigger::OnTime;
    int Action = eaShowText;
    QString ActionText;
    // A mailbox path; empty for every mailbox.
    QString Mailbox;
    // The mailbox and every one below it.
    bool MailboxPrefix = false;
};

class IEvents {
public:
    virtual ~IEvents() = default;
    // Loads the list from the file (missing: empty).
    virtual void InitEvents(const QString& fileName) = 0;
    virtual int Count() const = 0;
    virtual TEventInfo Event(int index) const = 0;
    // The due test of a timed event at now: a due event's next time moves on,
    // a one-time one is marked fired.
    virtual bool IsDue(int index, TDateTime now) = 0;
    // Drops the fired events; the file is not rewritten.
    virtual void RemoveFired() = 0;
    virtual bool SaveIfChanged(QString* error) = 0;
};
