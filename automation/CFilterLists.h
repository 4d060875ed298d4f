// The controller's nine rule lists: eight filter lists kept in "filters.ini"
// and the junk-mail list of "junkmail.ini" (or the built-in default), the
// junk rule that links the two, additions from other windows and the rename
// of mailbox paths in rules and accounts.
#pragma once
#include "automation/CtwFilter.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct TProgramSettings;
class IFilterTrees;
class TtwAccounts;

// The list a run uses: 0 to 7 the filter lists, 8 the junk verdict of a
// check and 9 the junk test, both over the junk-mail list.
enum TFilterListKind {
    flkIncoming = 0, flkOutgoing = 1, flkPrefetch = 2, flkPostsend = 3,
    flkFilters1 = 4, flkFilters2 = 5, flkFilters3 = 6, flkFilters4 = 7,
    flkJunkScore = 8, flkJunkTest = 9,
};
inline constexpr int kFilterListCount = 8;

// An ordered list that owns its rules.
class TFilterRuleList {
public:
    explicit TFilterRuleList(int kind) : Kind(kind) {}
    const int Kind;
    int Count() const { return int(FRules.size()); }
    TtwFilter* Rule(int i) const { return FRules[size_t(i)].get(); }
    int IndexOf(const TtwFilter* rule) const;
    // Takes the rule and makes this list its owner.
    TtwFilter* Append(std::unique_ptr<TtwFilter> rule);
    TtwFilter* Insert(int index, std::unique_ptr<TtwFilter> rule);
    // Frees the rule; false when it is not here.
    bool Remove(TtwFilter* rule);
    // Hands the rule out without freeing it; none when it is not here.
    std::unique_ptr<TtwFilter> Take(TtwFilter* rule);
    // The rule at from goes to position to, the others closing up.
    void Move(int from, int to);
    void Clear();

private:
    std::vector<std::unique_ptr<TtwFilter>> FRules;
};

// The rule lines of a section: from the line equal to sectionName (trimmed,
// any case) to a line holding "[" and no ",", or the end; blank lines inside
// are skipped. Only the first such section counts.
QStringList FilterSectionLines(const QStringList& lines, const QString& sectionName);
void LoadFilterSection(const QStringList& lines, TFilterRuleList& list, const QString& sectionName);

class TFilterLists {
public:
    // The switches and the files the lists read and write; the program sets
    // them before the first load.
    TFilterLists(TProgramSettings& program);
    TProgramSettings& Program;
    QString FiltersFile;  // "filters.ini" of the data folder
    QString JunkMailFile; // "junkmail.ini" of the data folder
    QString MailerText;   // the X-Mailer text in the file's first line
    TtwAccounts* Accounts = nullptr;
    // The open filter manager's trees; none while it is closed.
    IFilterTrees* Trees = nullptr;

    TFilterRuleList& List(int kind);
    TFilterRuleList& JunkList() { return FJunk; }
    // The list a run of that kind uses: 8 and 9 the junk-mail list, any
    // number out of range the Incoming list.
    TFilterRuleList& RunList(int kind);
    TtwFilter* JunkRule() const { return FJunkRule; }

    // False, with the reason, when "filters.ini" could not be read or, for a
    // new junk rule, written.
    bool LoadFilterLists(QString* error = nullptr);
    bool SaveFilterLists(QString* error = nullptr) const;
    QByteArray FiltersFileText() const;
    void ClearFilterLists();
    bool LoadJunkFilters(QString* error = nullptr);
    void ApplyJunkRuleSwitches();
    // Finds (or appends, saving at once) the junk rule of the list that
    // JunkPreFetch picks.
    bool EnsureJunkRule(QString* error = nullptr);

    void AddToIncomingList(std::unique_ptr<TtwFilter> rule);
    void AddToOutgoingList(std::unique_ptr<TtwFilter> rule);
    void AddSimpleFilter(const QString& field, const QString& value, const QString& actionKeyword,
                         const QString& argument, bool notFound, bool matchCase, bool incoming, bool outgoing);
    // The columns of a rule's tree item, as the filter manager shows them.
    static QStringList TreeItemColumns(const TtwFilter& rule, const QStringList& markNames);
    void UpdateFilterTreeItem(TtwFilter& rule) const;
    QStringList MarkNames;

    // Copy and move targets (and the accounts' five mailboxes) follow a
    // renamed mailbox; true when a rule changed (the file is then saved).
    bool RenameMailboxReferences(const QString& oldPath, const QString& newPath, QString* error = nullptr);

private:
    void AddToTop(TFilterRuleList& list, std::unique_ptr<TtwFilter> rule);

    TFilterRuleList FLists[kFilterListCount]{TFilterRuleList(0), TFilterRuleList(1), TFilterRuleList(2),
                                             TFilterRuleList(3),
                                         TFilterRuleList(4), TFilterRuleList(5), TFilterRuleList(6), TFilterRuleList(7)};
    TFilterRuleList FJunk{flkJunkScore};
    TtwFilter* FJunkRule = nullptr;
};

// The new path of a mailbox path after oldPath became newPath; empty when
// path is neither oldPath nor below it.
QString RenameMailboxPath(const QString& oldPath, const QString& newPath, const QString& path);
