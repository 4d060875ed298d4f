/*
 * Runs rule lists over messages and keeps the lists saved. RunFilterList is the common path for
 * whole lists: it takes the rules in order until one asks to stop, lets the host handle events
 * between them, and for the junk score list leaves the answer to JunkVerdict. RunFilterRule runs
 * one rule from a text line outside the lists. Both raise FRunDepth for as long as they run.
 * Changes made through AddFilter and RemoveFilter are saved at once.
 */
#include "automation/CFilterEngine.h"

#include "automation/CJunkScore.h"
#include "automation/IFilterHost.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "shell/CSettingsSections.h"
#include "shell/IMailStore.h"

#include <QThread>

namespace {

// The run count goes down again however the run ends.
class TRunCount {
public:
    explicit TRunCount(std::atomic<int>& count) : FCount(count) { ++FCount; }
    ~TRunCount() { --FCount; }
    TRunCount(const TRunCount&) = delete;
    TRunCount& operator=(const TRunCount&) = delete;

private:
    std::atomic<int>& FCount;
};

} // namespace

// FConditions is handed Context itself, so accounts and list files put into Context later reach
// the conditions without a new engine.
TFilterEngine::TFilterEngine(TProgramSettings& program, IFilterHost& host)
    : Lists(program), FProgram(program), FHost(host), FConditions(Context)
{
    Context.Program = &program;
    FSinceEvents.start();
}

void TFilterEngine::KeepAlive()
{
    // Limits the host to about one call in 10 milliseconds, so a long list of quick rules doesn't
    // spend its time on events.
    if (FSinceEvents.elapsed() < 10)
        return;
    FHost.KeepAlive();
    FSinceEvents.restart();
}

bool TFilterEngine::RunFilterList(TmsMessage& message, TIndexItem* item, int kind, TtwMailbox* mailbox,
                                  TtwAccount* account, int runMode)
{
    TRunCount running(FRunDepth);
    TFilterRuleList& list = Lists.RunList(kind);
    bool keep = true;
    for (int i = 0; i < list.Count(); ++i) {
        TtwFilter& rule = *list.Rule(i);
        bool matched = true;
        // A disabled rule counts as "go on". The matched flag is needed for the call but isn't
        // used here.
        const bool goOn = !rule.Enabled || RunFilterActions(message, item, rule, mailbox, account, runMode, kind, matched);
        KeepAlive();
        if (!goOn) {
            keep = false;
            break;
        }
    }
    // For the score list, a rule that stops the run only ends the scoring early. Whether the
    // message stays depends on the score reached, not on keep.
    if (kind == flkJunkScore)
        return JunkVerdict(message);
    return keep;
}

// Junk is stored in Junk Mail before the message is marked to go: a message
// that could not be stored stays where it is.
bool TFilterEngine::JunkVerdict(TmsMessage& message)
{
    const QString scoreText = GetHeaderField(message.Headers, QStringLiteral("X-Tavo-Score"));
    const int score = ParseScoreText(scoreText);
    AddHeaderLine(message.Headers, QStringLiteral("X-Tavo-Scored"), scoreText);
    // The limit itself is junk: with a JunkSensitivity of 50, a score of 49 stays and 50 goes to
    // the junk mailbox.
    if (score < FProgram.JunkSensitivity) {
        ++FProgram.JunkUnfiltered;
        return true;
    }
    AddHeaderLine(message.Headers, QStringLiteral("X-Tavo-Score-Exceeds"), QString::number(FProgram.JunkSensitivity));
    IMailStore* store = FHost.MailStore();
    TtwMailbox* junk = store ? store->SystemMailbox(mtJunk) : nullptr;
    // Without a store or a junk mailbox the plain name "Junk Mail" is used.
    StoreOrFail(message, junk ? junk->GetPath(false) : QStringLiteral("Junk Mail"), true);
    const QString status = QStringLiteral("Status");
    // The D is put before the flags already there, so "RO" becomes "DRO" and the others are kept.
    ReplaceHeaderLine(message.Headers, status, u'D' + GetHeaderField(message.Headers, status));
    ++FProgram.JunkFiltered;
    return false;
}

void TFilterEngine::AddRawFilter(const QString& field, const QString& search, bool toOutgoing, bool toIncoming,
                                 bool matchCase, bool notFound, const QString& argument, const QString& actionKeyword)
{
    // The two directions change places here: this method takes outgoing first, AddSimpleFilter
    // incoming first. All the flags are bool, so the compiler wouldn't notice a mix-up.
    Lists.AddSimpleFilter(field, search, actionKeyword, argument, notFound, matchCase, toIncoming, toOutgoing);
}

// Looks at every action row, not only the first, and returns the first rule in list order that
// runs the script. The rule still belongs to the list.
TtwFilter* TFilterEngine::LocateScriptInFilters(const QString& scriptName, const TFilterRuleList& list)
{
    for (int i = 0; i < list.Count(); ++i) {
        TtwFilter* rule = list.Rule(i);
        for (int row = 0; row < kFilterRows; ++row)
            if ((rule->ActionKinds[row] == faScript || rule->ActionKinds[row] == faScriptOnly)
                && rule->ActionArguments[row].compare(scriptName, Qt::CaseInsensitive) == 0)
                return rule;
    }
    return nullptr;
}

void TFilterEngine::RemoveFilter(TtwFilter* rule, TFilterRuleList* list)
{
    if (rule && list && list->Remove(rule))
        Lists.SaveFilterLists();
}

// Takes ownership of the rule. If there is no list, the rule is destroyed on return and nothing is
// saved.
void TFilterEngine::AddFilter(std::unique_ptr<TtwFilter> rule, TFilterRuleList* list)
{
    if (!rule || !list)
        return;
    list->Append(std::move(rule));
    Lists.SaveFilterLists();
}

bool TFilterEngine::FilterMessage(TmsMessage& message, TIndexItem* item, TtwMailbox* mailbox, TtwAccount* account,
                                  TFilterList list)
{
    return RunFilterList(message, item, int(list), mailbox, account, -1);
}

bool TFilterEngine::HasFilters(TFilterList list) const
{
    // RunList isn't const, hence the cast. Disabled rules count as well, so true doesn't promise
    // that a rule will act.
    return const_cast<TFilterLists&>(Lists).RunList(int(list)).Count() > 0;
}

bool TFilterEngine::ScriptsBusy() const { return FHost.ScriptsBusy(); }

void TFilterEngine::WaitForFiltersIdle(const std::function<bool()>& stopped)
{
    // Gives up after 200 pauses of 100 milliseconds, about 20 seconds, and returns even if
    // something is still running. Callers can't take the return as proof of idleness.
    for (int n = 0; n < 200 && !stopped() && (FiltersBusy() || ScriptsBusy()); ++n)
        QThread::msleep(100);
}

// The run this would wait for is below us on the main thread's stack: no sleep.
void TFilterEngine::EnsureFiltersIdle()
{
    if (FiltersBusy())
        throw EFilterError(QStringLiteral("Cannot run filters"));
    if (ScriptsBusy())
        throw EFilterError(QStringLiteral("Script already running"));
}

bool TFilterEngine::LoadFilters(QString* error)
{
    // If the junk filters fail to load, the filter lists aren't tried, so the error text is that
    // of the first failure.
    return Lists.LoadJunkFilters(error) && Lists.LoadFilterLists(error);
}

void TFilterEngine::AddScriptFilter(TScriptFilterList list, const QString& scriptName)
{
    auto rule = std::make_unique<TtwFilter>();
    rule->ActionKinds[0] = faScriptOnly;
    rule->ActionArguments[0] = scriptName;
    // Any list other than Outgoing ends up in the incoming one.
    AddFilter(std::move(rule), &Lists.List(list == TScriptFilterList::Outgoing ? flkOutgoing : flkIncoming));
}

void TFilterEngine::FilterMessage(TmsMessage& message, TIndexItem* item, int list, TtwAccount* account,
                                  TtwMailbox* mailbox)
{
    RunFilterList(message, item, list, mailbox, account, -1);
}

void TFilterEngine::RunFilterRule(const QString& line, TmsMessage& message, TIndexItem* item, TtwMailbox* mailbox,
                                  TtwAccount* account, int runMode)
{
    if (line.trimmed().isEmpty())
        return;
    TtwFilter rule;
    rule.LoadFromLine(line);
    bool matched = true;
    TRunCount running(FRunDepth);
    // The kind -1 stands for no list, so no junk verdict follows, and the answer whether to go on
    // is dropped. The rule lives only for this call.
    RunFilterActions(message, item, rule, mailbox, account, runMode, -1, matched);
}
