// The filter engine the controller owns: the lists, one rule's actions, a
// whole list on a message with the junk verdict, the lists on the message
// list's selection, and the busy counts that keep runs from overlapping.
#pragma once
#include "automation/CFilterConditions.h"
#include "automation/CFilterLists.h"
#include "shell/IMailServices.h"
#include "shell/IMessageFilters.h"

#include <QElapsedTimer>
#include <atomic>
#include <stdexcept>

class IFilterHost;
class IFilterSelection;
class TIndexItem;
class TtwMailbox;

// A run that must not go on: the message could not be stored, or another
// run holds the engine.
class EFilterError : public std::runtime_error {
public:
    explicit EFilterError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

class TFilterEngine final : public IMessageFilters, public IFilterLists {
public:
    TFilterEngine(TProgramSettings& program, IFilterHost& host);

    TFilterLists Lists;
    TFilterConditionContext Context;

    // One rule on one message: the answer is whether later rules may run;
    // matched is false when an ordinary rule's conditions did not match.
    bool RunFilterActions(TmsMessage& message, TIndexItem* item, TtwFilter& rule, TtwMailbox* mailbox,
                          TtwAccount* account, int runMode, int kind, bool& matched);
    // A whole list; for kind 8 the junk verdict. False when a rule ended the
    // list or the message is junk.
    bool RunFilterList(TmsMessage& message, TIndexItem* item, int kind, TtwMailbox* mailbox, TtwAccount* account,
                       int runMode);
    // The list of that kind (0 to 7, 9 for the junk test) on the selected messages.
    void RunFiltersOnSelection(int kind, IFilterSelection& selection);
    // The eight menu items: "Incoming1", "Outgoing1", "Predownload1",
    // "PostSend1", "Manual11" ... "Manual41".
    void RunFilters(const QString& sender, IFilterSelection& selection);

    // --- the controller's list operations ---
    void ClearFilters() { Lists.ClearFilterLists(); }
    void AddToFiltersIn(std::unique_ptr<TtwFilter> rule) { Lists.AddToIncomingList(std::move(rule)); }
    void AddToFiltersOut(std::unique_ptr<TtwFilter> rule) { Lists.AddToOutgoingList(std::move(rule)); }
    void AddRawFilter(const QString& field, const QString& search, bool toOutgoing, bool toIncoming,
                      bool matchCase, bool notFound, const QString& argument, const QString& actionKeyword);
    static TtwFilter* LocateScriptInFilters(const QString& scriptName, const TFilterRuleList& list);
    void RemoveFilter(TtwFilter* rule, TFilterRuleList* list);
    void AddFilter(std::unique_ptr<TtwFilter> rule, TFilterRuleList* list);
    bool CompressingMailbox() const { return CompressDepth > 0; }
    int FilterRunDepth() const { return FRunDepth; }
    int CompressDepth = 0;

    // --- IMessageFilters ---
    bool FilterMessage(TmsMessage& message, TIndexItem* item, TtwMailbox* mailbox, TtwAccount* account,
                       TFilterList list) override;
    bool HasFilters(TFilterList list) const override;
    bool FiltersBusy() const override { return FRunDepth > 0; }
    bool ScriptsBusy() const override;
    void WaitForFiltersIdle(const std::function<bool()>& stopped) override;
    void EnsureFiltersIdle() override;

    // --- IFilterLists ---
    bool LoadFilters(QString* error) override;
    void AddScriptFilter(TScriptFilterList list, const QString& scriptName) override;
    bool SaveFilters(QString* error) override { return Lists.SaveFilterLists(error); }
    void FilterMessage(TmsMessage& message, TIndexItem* item, int list, TtwAccount* account,
                       TtwMailbox* mailbox) override;
    void RunFilterRule(const QString& line, TmsMessage& message, TIndexItem* item, TtwMailbox* mailbox,
                       TtwAccount* account, int runMode) override;

private:
    void RunAction(TFilterAction action, const QString& argument, TmsMessage& message, TIndexItem* item,
                   const TtwFilter& rule, TtwMailbox* mailbox, int runMode, int kind, bool& keepGoing);
    bool RunScript(const QString& scriptName, TmsMessage& message, TtwMailbox* mailbox, int runMode, int kind);
    bool Store(TmsMessage& message, const QString& path, bool isNewMail);
    void StoreOrFail(TmsMessage& message, const QString& path, bool isNewMail);
    void LeaveOriginal(TIndexItem* item);
    void Forward(TmsMessage& message, const QString& addresses, bool attached);
    void Reply(TmsMessage& message, const QString& templateName);
    void AddJunkPoints(TmsMessage& message, int points);
    bool JunkVerdict(TmsMessage& message);
    void KeepAlive();
    TtwAccount* AccountOfMessage(TmsMessage& message) const;

    TProgramSettings& FProgram;
    IFilterHost& FHost;
    TFilterConditions FConditions;
    std::atomic<int> FRunDepth{0};
    QElapsedTimer FSinceEvents;
};

// The script run mode of a list kind: 0 to 3 give 1 to 4, the others 5.
int ScriptRunModeOf(int kind);
// The junk test's report of a message after the junk-mail list ran on it.
QString JunkTestReport(TmsMessage& message);
