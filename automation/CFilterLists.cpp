/*
 * Turns the rule lines of the filter file into eight owned lists and writes them back as sectioned
 * text. Loading goes from file to lines, from lines to sections and from there to one rule object
 * per line; the junk rule is then looked up, or added, in one of these lists. FJunkRule is a bare
 * pointer into that list, so whatever frees its rules must also reset the pointer. The junk-mail
 * list is loaded apart and never saved here. While trees are attached, rules added at the top also
 * get a tree item and are saved at once.
 */
#include "automation/CFilterLists.h"

#include "automation/IFilterTree.h"
#include "foundation/CReplaceFile.h"
#include "foundation/CTranslate.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CAccounts.h"
#include "shell/CSettingsSections.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The index is the list kind, so the order must match TFilterListKind. The same names are searched
// on load and written on save.
const char* const kSections[kFilterListCount] = {
    "[Incoming]", "[Outgoing]", "[Prefetch]", "[Postsend]", "[Filters1]", "[Filters2]", "[Filters3]", "[Filters4]",
};

QStringList SplitLines(const QString& text)
{
    // "\r\n" stands first so that a Windows line end counts as one break, not two. A closing break
    // leaves an empty last piece, which is dropped: "a\r\nb\r\n" gives "a" and "b".
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines of a file; a missing file is no error and has none.
bool ReadLines(const QString& path, QStringList& lines, QString* error)
{
    lines.clear();
    if (!QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    lines = SplitLines(QString::fromUtf8(file.readAll()));
    return true;
}

// The comma tells rules from headings: "[Outgoing]" ends a section, while "x,[y]" is still read as
// a rule line.
bool IsSectionEnd(const QString& line) { return line.contains(u'[') && !line.contains(u','); }

// Only the first action row is looked at, and a disabled rule is found too.
TtwFilter* FindJunkRule(const TFilterRuleList& list)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list.Rule(i)->ActionKinds[0] == faJunk)
            return list.Rule(i);
    return nullptr;
}

} // namespace

// Compares addresses, not contents, so an equal copy of a rule is not found.
int TFilterRuleList::IndexOf(const TtwFilter* rule) const
{
    for (size_t i = 0; i < FRules.size(); ++i)
        if (FRules[i].get() == rule)
            return int(i);
    return -1;
}

TtwFilter* TFilterRuleList::Append(std::unique_ptr<TtwFilter> rule) { return Insert(Count(), std::move(rule)); }

TtwFilter* TFilterRuleList::Insert(int index, std::unique_ptr<TtwFilter> rule)
{
    // Must come before the move, which leaves rule empty. The index is then clamped: in a list of
    // three, -1 inserts at the front and 9 at the end.
    rule->OwnerList = this;
    return FRules.insert(FRules.begin() + qBound(0, index, Count()), std::move(rule))->get();
}

std::unique_ptr<TtwFilter> TFilterRuleList::Take(TtwFilter* rule)
{
    const int index = IndexOf(rule);
    if (index < 0)
        return nullptr;
    // The pointer is moved out first, so the erase removes an empty slot and the rule lives on.
    // Its OwnerList keeps the old value until Insert sets a new one.
    std::unique_ptr<TtwFilter> taken = std::move(FRules[size_t(index)]);
    FRules.erase(FRules.begin() + index);
    return taken;
}

// The target is the position after the removal: moving 0 to 2 in A B C D gives B C D, then B C A
// D. An index out of range changes nothing.
void TFilterRuleList::Move(int from, int to)
{
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
        return;
    std::unique_ptr<TtwFilter> rule = std::move(FRules[size_t(from)]);
    FRules.erase(FRules.begin() + from);
    FRules.insert(FRules.begin() + to, std::move(rule));
}

bool TFilterRuleList::Remove(TtwFilter* rule)
{
    const int index = IndexOf(rule);
    if (index < 0)
        return false;
    FRules.erase(FRules.begin() + index);
    return true;
}

void TFilterRuleList::Clear()
{
    while (!FRules.empty())
        FRules.erase(FRules.begin());
}

QStringList FilterSectionLines(const QStringList& lines, const QString& sectionName)
{
    const QString name = sectionName.trimmed().toLower();
    qsizetype i = 0;
    while (i < lines.size() && lines[i].trimmed().toLower() != name)
        ++i;
    QStringList section;
    // Starts one past the heading. When the heading was not found, i is already past the end and
    // the section comes back empty.
    for (++i; i < lines.size() && !IsSectionEnd(lines[i]); ++i)
        if (!lines[i].trimmed().isEmpty())
            section << lines[i];
    return section;
}

// Appends without clearing, so both loaders empty their lists first.
void LoadFilterSection(const QStringList& lines, TFilterRuleList& list, const QString& sectionName)
{
    for (const QString& line : FilterSectionLines(lines, sectionName)) {
        auto rule = std::make_unique<TtwFilter>();
        rule->LoadFromLine(line);
        list.Append(std::move(rule));
    }
}

QString RenameMailboxPath(const QString& oldPath, const QString& newPath, const QString& path)
{
    if (path.compare(oldPath, Qt::CaseInsensitive) == 0)
        return newPath;
    // The backslash keeps "Workshop" untouched when "Work" is renamed. With "A\B" becoming "A\C",
    // "a\b\D" turns into "A\C\D", because mid() keeps the separator and all after it.
    if (path.size() > oldPath.size() && path.startsWith(oldPath + u'\\', Qt::CaseInsensitive))
        return newPath + path.mid(oldPath.size());
    return {};
}

TFilterLists::TFilterLists(TProgramSettings& program) : Program(program) {}

// Clamps instead of falling back: 8 and 9 give the last filter list, not the junk-mail list as in
// RunList.
TFilterRuleList& TFilterLists::List(int kind) { return FLists[qBound(0, kind, kFilterListCount - 1)]; }

TFilterRuleList& TFilterLists::RunList(int kind)
{
    if (kind == flkJunkScore || kind == flkJunkTest)
        return FJunk;
    return kind >= 0 && kind < kFilterListCount ? FLists[kind] : FLists[flkIncoming];
}

void TFilterLists::ClearFilterLists()
{
    for (TFilterRuleList& list : FLists)
        list.Clear();
    // The rule it pointed to was freed with its list. The junk-mail list is left as it is.
    FJunkRule = nullptr;
}

bool TFilterLists::LoadFilterLists(QString* error)
{
    // Cleared before reading, so a failed read leaves the lists empty rather than holding the old
    // rules.
    ClearFilterLists();
    QStringList lines;
    if (!ReadLines(FiltersFile, lines, error))
        return false;
    // ReadLines reports success for a missing file too. In that case no junk rule is added,
    // nothing is written and the trees are not rebuilt.
    if (!QFileInfo::exists(FiltersFile))
        return true;
    for (int kind = 0; kind < kFilterListCount; ++kind)
        LoadFilterSection(lines, FLists[kind], QString::fromLatin1(kSections[kind]));
    // The result is kept for the end: when only the save of a new junk rule fails, the rule is
    // still in the list, so its switch and the trees are brought up to date first.
    const bool ensured = EnsureJunkRule(error);
    // The program setting overrides the state that the file gave the rule.
    if (FJunkRule)
        FJunkRule->Enabled = Program.JunkFilterEnabled;
    if (Trees)
        Trees->Rebuild();
    return ensured;
}

// Each section is a blank line, its name and its rules. The blank lines and the first line do no
// harm on loading, since the reader looks for headings and skips blank lines.
QByteArray TFilterLists::FiltersFileText() const
{
    QStringList lines{QStringLiteral("{ Filter list generated by ") + MailerText + u'}'};
    for (int kind = 0; kind < kFilterListCount; ++kind) {
        lines << QString() << QString::fromLatin1(kSections[kind]);
        for (int i = 0; i < FLists[kind].Count(); ++i)
            lines << FLists[kind].Rule(i)->SaveToLine();
    }
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

bool TFilterLists::SaveFilterLists(QString* error) const { return ReplaceFile(FiltersFile, FiltersFileText(), error); }

bool TFilterLists::EnsureJunkRule(QString* error)
{
    // Only the list picked by the setting is searched; a junk rule in the other one does not
    // count.
    TFilterRuleList& list = FLists[Program.JunkPreFetch ? flkPrefetch : flkIncoming];
    FJunkRule = FindJunkRule(list);
    if (FJunkRule)
        return true;
    auto rule = std::make_unique<TtwFilter>();
    rule->ActionKinds[0] = faJunk;
    FJunkRule = list.Append(std::move(rule));
    // This writes all eight lists, so they must be loaded before a junk rule is ensured, or the
    // file would lose its rules.
    return SaveFilterLists(error);
}

bool TFilterLists::LoadJunkFilters(QString* error)
{
    FJunk.Clear();
    QStringList lines;
    // Tested here because ReadLines treats a missing file as an empty one, and the built-in list
    // would then never be used. A file that exists but cannot be opened is an error and leaves the
    // list empty.
    if (QFileInfo::exists(JunkMailFile)) {
        if (!ReadLines(JunkMailFile, lines, error))
            return false;
    } else {
        LoadTextResource(QStringLiteral("JUNKMAILDEF"), &lines);
    }
    LoadFilterSection(lines, FJunk, QStringLiteral("[junkmail]"));
    ApplyJunkRuleSwitches();
    return true;
}

// Overwrites Enabled in each junk-mail rule, so it has to run again after either switch changes.
// The first condition field alone decides which switch a rule follows.
void TFilterLists::ApplyJunkRuleSwitches()
{
    for (int i = 0; i < FJunk.Count(); ++i) {
        TtwFilter* rule = FJunk.Rule(i);
        const bool bayes = rule->ConditionFields[0].trimmed().toLower() == QLatin1String("%bayes%");
        rule->Enabled = bayes ? Program.JunkBayesOn : Program.JunkNonBayesOn;
    }
}

void TFilterLists::AddToTop(TFilterRuleList& list, std::unique_ptr<TtwFilter> rule)
{
    TtwFilter* added = list.Insert(0, std::move(rule));
    // Without trees the rule is only in memory after this call; the save below is not reached.
    if (!Trees)
        return;
    added->TreeItem = Trees->InsertTopItem(list.Kind);
    UpdateFilterTreeItem(*added);
    SaveFilterLists();
}

void TFilterLists::AddToIncomingList(std::unique_ptr<TtwFilter> rule) { AddToTop(FLists[flkIncoming], std::move(rule)); }

void TFilterLists::AddToOutgoingList(std::unique_ptr<TtwFilter> rule) { AddToTop(FLists[flkOutgoing], std::move(rule)); }

void TFilterLists::AddSimpleFilter(const QString& field, const QString& value, const QString& actionKeyword,
                                   const QString& argument, bool notFound, bool matchCase, bool incoming,
                                   bool outgoing)
{
    auto rule = std::make_unique<TtwFilter>();
    rule->ConditionFields[0] = field;
    rule->ConditionValues[0] = value;
    rule->SetActionKeyword(0, actionKeyword);
    rule->ActionArguments[0] = argument;
    rule->NotFlags[0] = notFound;
    rule->MatchCase[0] = matchCase;
    // A rule has one owner, so for both directions the outgoing list gets a copy and the incoming
    // list the original. With neither direction the rule is freed on return.
    if (incoming && outgoing) {
        auto copy = std::make_unique<TtwFilter>();
        copy->Assign(*rule);
        AddToOutgoingList(std::move(copy));
    } else if (outgoing) {
        AddToOutgoingList(std::move(rule));
        return;
    }
    if (incoming)
        AddToIncomingList(std::move(rule));
}

namespace {

// The name of mark n (the text without "%"; 1 when it does not parse).
QString MarkNameOf(QString number, const QStringList& markNames, const QString& otherwise)
{
    // With five names, "%2" gives the second, "abc" counts as mark 1 and "7" gives the text in
    // otherwise.
    bool ok = false;
    int mark = number.remove(u'%').trimmed().toInt(&ok);
    if (!ok)
        mark = 1;
    return mark >= 1 && mark <= markNames.size() ? markNames[mark - 1] : otherwise;
}

} // namespace

QStringList TFilterLists::TreeItemColumns(const TtwFilter& rule, const QStringList& markNames)
{
    const TFilterAction action = rule.ActionKinds[0];
    QStringList columns;
    // Both branches must add exactly three columns, because action, argument and account follow as
    // the fourth to sixth.
    if (action == faScriptOnly || action == faJunk) {
        columns << QStringLiteral("---") << QStringLiteral("---") << SorlaTr("On all mail");
    } else {
        const QString value = rule.GetFieldKind(0) == FilterFieldKindOf(QStringLiteral("%markedas%"))
                                  ? MarkNameOf(rule.ConditionValues[0], markNames, rule.ConditionValues[0])
                                  : rule.GetValueCaption(0);
        columns << rule.GetFieldCaption(0) << value
                << (rule.NotFlags[0] ? SorlaTr("if not found") : SorlaTr("if found"));
    }
    const QString argument = action == faMark ? MarkNameOf(rule.ActionArguments[0], markNames, rule.ActionArguments[0])
                                              : rule.ActionArguments[0];
    columns << (action == faScriptOnly ? SorlaTr("run script") : rule.GetActionCaption(0)) << argument
            << rule.AccountName;
    return columns;
}

void TFilterLists::UpdateFilterTreeItem(TtwFilter& rule) const
{
    // A rule not shown in a tree has no item, so this may be called for any rule.
    if (!rule.TreeItem)
        return;
    rule.TreeItem->SetColumns(TreeItemColumns(rule, MarkNames));
    rule.TreeItem->SetRule(&rule);
}

bool TFilterLists::RenameMailboxReferences(const QString& oldPath, const QString& newPath, QString* error)
{
    bool changed = false;
    for (TFilterRuleList& list : FLists)
        for (int i = 0; i < list.Count(); ++i) {
            TtwFilter* rule = list.Rule(i);
            for (int row = 0; row < kFilterRows; ++row) {
                // Only copy and move arguments are treated as mailbox paths; in other actions the
                // same text must stay as it is.
                if (rule->ActionKinds[row] != faCopy && rule->ActionKinds[row] != faMove)
                    continue;
                const QString renamed = RenameMailboxPath(oldPath, newPath, rule->ActionArguments[row]);
                if (renamed.isEmpty())
                    continue;
                rule->ActionArguments[row] = renamed;
                changed = true;
            }
        }
    for (int i = 0; Accounts && i < Accounts->Count(); ++i) {
        TtwAccount* account = Accounts->Items(i);
        for (QString* setting : {&account->DraftMailbox, &account->Mailbox, &account->JunkMailbox,
                                 &account->SentMailbox, &account->TrashMailbox}) {
            const QString renamed = RenameMailboxPath(oldPath, newPath, *setting);
            if (renamed.isEmpty())
                continue;
            *setting = renamed;
            // Accounts are only marked here. They count neither for the save below nor for the
            // result.
            account->Modified = true;
        }
    }
    // A failed save still returns true, as the rules did change; the reason is in error.
    if (changed)
        SaveFilterLists(error);
    return changed;
}
