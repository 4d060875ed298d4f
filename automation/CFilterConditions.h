// Whether a rule matches a message: the condition rows through their joiners,
// with sizes, scores, recipient counts, dates and ranges, marks, address
// books, word-list files and the statistical junk test.
#pragma once
#include "automation/CtwFilter.h"
#include "foundation/CDateTime.h"
#include "shell/IMailServices.h"

#include <functional>

struct TProgramSettings;
class TmsMessage;
class TtwAccount;
class TtwAccounts;

// What conditions read besides the rule and the message.
struct TFilterConditionContext {
    TProgramSettings* Program = nullptr;
    IJunkMail* JunkMail = nullptr;
    TJunkListFiles ListFiles;
    TtwAccounts* Accounts = nullptr;
    std::function<TtwAccount*()> DefaultAccount;
    // Local wall-clock time; the system clock when unset.
    std::function<TDateTime()> Now;
};

TFilterJoiner JoinerOf(int value);
bool CombineJoiner(TFilterJoiner joiner, bool sofar, bool next);
// A word-list entry holds the text or the text holds the entry; comment
// lines begin with "#" and a double quote.
bool ListFileMatch(const QString& text, const QString& fileName, bool wordCharsOnly);

// The period [From, To) of a range macro, in whole days, around today.
struct TDayRange {
    double From = 0;
    double To = 0;
};
TDayRange DateRangeOf(TDateRangeKind kind, int today);

class TFilterConditions {
public:
    explicit TFilterConditions(const TFilterConditionContext& context) : FContext(context) {}
    // May add score headers to the message and rewrite a "%bayes%" rule.
    bool EvaluateConditions(TtwFilter& rule, int listKind, TmsMessage& message);
    bool EvaluateFilter(TtwFilter& rule, int row, TmsMessage& message);

private:
    bool BayesRow(TtwFilter& rule, bool negated, TmsMessage& message);
    bool OtherRow(TtwFilter& rule, int row, TmsMessage& message, double date, int mode);
    bool JunkBodyRow(TtwFilter& rule, int row, TmsMessage& message, const QString& field, bool& applies);
    QString ComparedValue(const TtwFilter& rule, int row, TmsMessage& message, const QString& field);
    int MessageSize(TmsMessage& message) const;
    TtwAccount* MessageAccount(TmsMessage& message) const;
    int Today() const;

    const TFilterConditionContext& FContext;
    int FListKind = 0;
};
