// One filter rule: six condition rows chained by joiners, six action rows,
// an account restriction and the enabled flag, kept as one line of 49
// comma-separated fields in "filters.ini", "junkmail.ini" and event lines.
#pragma once
#include <QString>
#include <QStringList>
#include <array>

enum TFilterAction : quint8 {
    faCopy, faMove, faMark, faAccount, faScript, faScriptOnly, faDelete, faForward, faForwardAtt, faReply,
    faDialog, faSound, faPrint, faDownload, faLeave, faPriority, faRunApp, faScore, faCharset, faJunk,
    faAddToBook, faAddToGroup, faRemoveFromBook, faRemoveFromGroup, faAddHeader, faRemoveHeader, faIncJunk,
    faDecJunk, faStripHtml, faSanitizeHtml, faStop, faAddAppt,
};
inline constexpr int kFilterActionCount = 32;

enum TFilterJoiner : quint8 { fjNone, fjOr, fjAnd, fjUnless };

// The kind of a condition field: 0 "%message%" ... 30 "%junkatleast%"; -1
// for any other header name or macro. 5 to 10 are the date fields.
using TFilterFieldKind = int;
inline constexpr int kFilterFieldCount = 31;
// The kind of a condition value: 0 "%today%" ... 8 "%lastyear%"; -1 otherwise.
using TDateRangeKind = int;
inline constexpr int kDateRangeCount = 9;

inline constexpr int kFilterRows = 6;
inline constexpr int kRuleLineFields = 49;

class TFilterRuleList;
class IFilterTreeItem;

class TtwFilter {
public:
    explicit TtwFilter(TFilterRuleList* owner = nullptr) : OwnerList(owner) {}

    std::array<QString, kFilterRows> ConditionValues;
    std::array<QString, kFilterRows> ConditionFields;
    std::array<bool, kFilterRows> NotFlags{};
    std::array<bool, kFilterRows> MatchCase{};
    std::array<TFilterAction, kFilterRows> ActionKinds{faMove, faMove, faMove, faMove, faMove, faMove};
    std::array<QString, kFilterRows> ActionArguments;
    std::array<TFilterJoiner, kFilterRows - 1> Joiners{};
    std::array<bool, kFilterRows - 1> NextActionFlags{};
    QString AccountName;
    quint8 WordCharsOnly = 0;
    IFilterTreeItem* TreeItem = nullptr; // not owned, never saved
    bool Enabled = true;
    bool IsSearch = false;               // never saved
    TFilterRuleList* OwnerList = nullptr;    // not owned

    // Back to a new rule; the tree item and the owner list stay.
    void Clear();
    // Everything but the tree item and the owner list.
    void Assign(const TtwFilter& source);
    bool SameRule(const TtwFilter& other) const;

    QString SaveToLine() const;
    // Reads as far as the line's fields go; the rest keeps a new rule's values.
    void LoadFromLine(const QString& line);

    // Rows are 0 to 5 here.
    QString GetActionKeyword(int row) const;
    void SetActionKeyword(int row, const QString& text);
    QString GetActionCaption(int row) const;
    QString GetJoinerKeyword(int joiner) const;
    void SetJoinerKeyword(int joiner, const QString& text);

    TFilterFieldKind GetFieldKind(int row) const;
    QString GetFieldCaption(int row) const;
    void SetFieldFromCaption(int row, const QString& caption);
    TDateRangeKind GetDateRangeKind(int row) const;
    QString GetDateRangeCaption(int row) const;
    void SetDateRangeFromCaption(int row, const QString& caption);
    QString GetValueCaption(int row) const;
    void SetValueFromCaption(int row, const QString& caption);

    // "From contains, or Subject Today": captions of the chain.
    QString GetDescription() const;
    // "[From=x]or[Subject=y]": stored texts of the chain.
    QString GetSummary() const;

    // The rows the chain reaches: up to the first empty joiner.
    int ChainLength() const;
};

// The keyword and caption tables.
QString FilterActionKeyword(TFilterAction action);
QString FilterActionCaption(TFilterAction action);
// -1 for a word that is no action keyword (trimmed, any case).
int FilterActionOfKeyword(const QString& keyword);
TFilterFieldKind FilterFieldKindOf(const QString& field);
QString FilterFieldName(TFilterFieldKind kind);
TDateRangeKind DateRangeKindOf(const QString& value);
QString DateRangeMacro(TDateRangeKind kind);
// A rule line's flag: false only for "0", "false", "off" and "no" (any case).
bool RuleFlagValue(const QString& text);
