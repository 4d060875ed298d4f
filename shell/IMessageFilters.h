// The filter lists and scripts as the network jobs reach them. The filters
// subsystem implements it; until it is bound, the pass-through form runs no
// rule. Filtering runs on the main thread; WaitForFiltersIdle is the one
// call made from a worker.
#pragma once
#include "foundation/CScopedBinding.h"

#include <QString>
#include <functional>

class TmsMessage;
class TIndexItem;
class TtwAccount;
class TtwMailbox;

enum class TFilterList { Incoming = 0, Outgoing = 1, PreDownload = 2, Postsend = 3, JunkTest = 9 };

class IMessageFilters {
public:
    virtual ~IMessageFilters() = default;
    // Runs one list on the message; actions change it, its Status letters or
    // its folder. The answer is the list's own flag.
    virtual bool FilterMessage(TmsMessage& message, TIndexItem* item, TtwMailbox* mailbox, TtwAccount* account,
                               TFilterList list) = 0;
    virtual bool HasFilters(TFilterList list) const = 0;
    virtual bool FiltersBusy() const = 0;
    virtual bool ScriptsBusy() const = 0;
    // Worker side: waits while filters or a script run, at most 200 x 100 ms,
    // and no longer once stopped() (a cancelled worker: the main thread
    // refuses its steps, and the run it waits for may lie below the close).
    virtual void WaitForFiltersIdle(const std::function<bool()>& stopped) = 0;
    // Main-thread side: waits at most 100 x 10 ms, then raises EmsError
    // "Cannot run filters" or "Script already running".
    virtual void EnsureFiltersIdle() = 0;
};

// Runs no rule and is never busy.
class TPassThroughFilters : public IMessageFilters, public TStandIn {
public:
    bool FilterMessage(TmsMessage&, TIndexItem*, TtwMailbox*, TtwAccount*, TFilterList) override { return false; }
    bool HasFilters(TFilterList) const override { return false; }
    bool FiltersBusy() const override { return false; }
    bool ScriptsBusy() const override { return false; }
    void WaitForFiltersIdle(const std::function<bool()>&) override {}
    void EnsureFiltersIdle() override {}
};

IMessageFilters& MessageFilters();
IMessageFilters* SetMessageFilters(IMessageFilters* filters);
