// The message list: threading of rows, expanding, and sorting.
#include "foundation/FtwCommon.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/CListItems.h"
#include "mail/ui/FIndex.h"
#include "platform/CLargeBlocks.h"
#include "shell/CMainSettings.h"
#include "shell/IMailSettings.h"

#include <QCollator>
#include <algorithm>
#include <optional>

namespace {

// Place among siblings: while the threading pass runs, the order a row got
// when it was moved; otherwise its position.
int SiblingKey(const TIndexRow* row, bool pass) { return pass ? row->Order : row->Pos; }

// The rows from the top level down to row.
void ChainOf(const TIndexRow* row, std::vector<const TIndexRow*>& chain)
{
    // The climb stops at the root, which has no parent and stays out of the chain: a top-level row
    // gives a chain of itself alone.
    chain.clear();
    for (const TIndexRow* r = row; r && r->Parent; r = r->Parent)
        chain.push_back(r);
    std::reverse(chain.begin(), chain.end());
}

} // namespace

// Compares places in the tree as read from top to bottom. The chains are followed to where they
// part, and the siblings there decide; if one chain runs out first, its row is an ancestor and
// comes first. SiblingKey is needed because during the threading pass parents have changed while
// Pos is still old.
bool TFrmIndex::RowBefore(const TIndexRow* a, const TIndexRow* b) const
{
    thread_local std::vector<const TIndexRow*> ca, cb;
    ChainOf(a, ca);
    ChainOf(b, cb);
    const size_t n = std::min(ca.size(), cb.size());
    for (size_t i = 0; i < n; ++i)
        if (ca[i] != cb[i])
            return SiblingKey(ca[i], FThreadPass) < SiblingKey(cb[i], FThreadPass);
    return ca.size() < cb.size();
}

TIndexRow* TFrmIndex::FirstInOrder(std::span<TIndexRow* const> rows) const
{
    TIndexRow* first = nullptr;
    for (TIndexRow* r : rows)
        if (!first || RowBefore(r, first))
            first = r;
    return first;
}

// Needs a current mailbox. The keys of its undeleted entries are gathered once and reused while
// FKeysValid holds, so a lookup need not walk the mailbox. An unknown key gives null.
TIndexItem* TFrmIndex::FindByThreadKeyNear(const QString& key, const TIndexItem* item)
{
    if (!FKeysValid) {
        FKeys.clear();
        FKeysTwice.clear();
        for (TIndexItem* i : std::as_const(CurrentMailbox->Items))
            if (!i->Deleted) {
                const QString k = i->GetThreadKey();
                if (FKeys.contains(k))
                    FKeysTwice.insert(k);
                else
                    FKeys.insert(k, i);
            }
        FKeysValid = true;
    }
    // A key held twice: the one nearest the entry wins, as the mailbox finds it.
    if (FKeysTwice.contains(key))
        return CurrentMailbox->FindByThreadKey(key, item);
    return FKeys.value(key);
}

// Finds the row whose Message-Id stands furthest right in References, where the nearest ancestor
// is normally listed last. With "<a@x> <b@x>" and both known, the positions are 0 and 6, and the
// second wins. Several rows at the best position are settled by FirstInOrder.
TIndexRow* TFrmIndex::ReferencedRow(const QString& references) const
{
    // The Message-Ids of one "<...>" token occur in References exactly as
    // its tokens; the others are looked for as they are.
    qsizetype best = -1;
    std::vector<TIndexRow*> candidates;
    const auto offer = [&](qsizetype position, std::span<TIndexRow* const> rows) {
        if (position > best) {
            best = position;
            candidates.clear();
        }
        if (position == best)
            candidates.insert(candidates.end(), rows.begin(), rows.end());
    };
    QSet<QStringView> seen;
    for (qsizetype open = references.indexOf(u'<'); open >= 0; open = references.indexOf(u'<', open + 1)) {
        const qsizetype close = references.indexOf(u'>', open + 1);
        if (close < 0)
            break;
        const QStringView token = QStringView(references).mid(open, close - open + 1);
        // In "<a <b@x>" the text from the first bracket is no token; the next round starts at the
        // inner bracket and finds "<b@x>". A repeated token counts at its first place, as it does
        // in the search for odd ids.
        if (token.mid(1).contains(u'<') || seen.contains(token))
            continue;
        seen.insert(token);
        if (const auto rows = FLookup.RowsWithId(token.toString()); !rows.empty())
            offer(open, rows);
    }
    for (const TThreadLookup::TOddId& odd : FLookup.OddIds())
        if (const qsizetype at = references.indexOf(odd.Id); at >= 0)
            offer(at, {&odd.Row, 1});
    return FirstInOrder(candidates);
}

// Each test runs only if its setting is on and nothing was found before: In-Reply-To, References,
// the subject after "re:", then the subject by SubjectKey. "Re: Lunch" looks for "lunch" in the
// third. The subject tests apply to replies only, so that two messages merely titled alike are not
// joined.
TIndexRow* TFrmIndex::SearchThreadParent(const TIndexItem* item) const
{
    const TProgramSettings& program = FSettings.Program;
    TIndexRow* found = nullptr;
    if (program.ThreadBy1 && !item->InReplyTo.isEmpty())
        found = FirstInOrder(FLookup.RowsWithId(item->InReplyTo));
    if (!found && program.ThreadBy1 && !item->References.isEmpty())
        found = ReferencedRow(item->References);
    const bool reply = item->Subject.startsWith(u"re:", Qt::CaseInsensitive);
    if (!found && program.ThreadBy2 && reply)
        found = FirstInOrder(FLookup.RowsWithSubject(item->Subject.mid(3).trimmed().toLower()));
    if (!found && program.ThreadBy3 && reply)
        found = FirstInOrder(FLookup.RowsWithSubject(TThreadLookup::SubjectKey(item->Subject)));
    return found;
}

// Takes the cheapest answer there is: the remembered parent, then the key saved in the entry, and
// only then a search, whose result is remembered and saved. Null means a message without a parent,
// or a parent without a row.
TIndexRow* TFrmIndex::ThreadItem(TIndexItem* item)
{
    if (!item || !CurrentMailbox)
        return nullptr;
    // A one-character key is not looked up: a single space marks an entry as having no parent and
    // ends the work below without a search.
    if (!FThreadParents.ParentOf(item) && item->ThreadParentKey.size() > 1)
        FThreadParents.Set(item, FindByThreadKeyNear(item->ThreadParentKey, item));
    if (const TIndexItem* parent = FThreadParents.ParentOf(item))
        return RowOfItem(parent);
    if (item->ThreadParentKey == u" ")
        return nullptr;
    if (!FLookup.Valid())
        FLookup.Build(FRows);
    TIndexRow* found = SearchThreadParent(item);
    FThreadParents.Set(item, found ? found->Data : nullptr);
    if (!found) {
        TtwMailbox::NoteEntryParentless(item);
        return nullptr;
    }
    // Kept in the entry's own index, also when it lies in a sub-folder.
    if (TtwMailbox* box = MailboxOf(item))
        box->SetEntryThreadParent(item, found->Data->GetThreadKey());
    return found;
}

// Only Parent and Order change during the pass; the lists of children are rebuilt from them at the
// end. ItemList is walked backwards, and each moved row gets a higher order than all before: of 5
// rows numbered 0 to 4, the first moved gets 5. It thus lands behind siblings that were not moved.
void TFrmIndex::ThreadRows()
{
    LockRows();
    FLookup.Build(FRows);
    std::vector<TIndexRow*> all;
    ReserveFilled(all, size_t(FRows.Count()));
    FRows.ForEach([&](TIndexRow* r) {
        r->Order = int(all.size());
        all.push_back(r);
    });
    int order = int(all.size());
    FThreadPass = true;
    for (qsizetype i = ItemList.size() - 1; i >= 0; --i) {
        TIndexItem* item = ItemList[i];
        if (item->Deleted || item->Hidden)
            continue;
        TIndexRow* parent = ThreadItem(item);
        TIndexRow* row = RowOfItem(item);
        // A row must not go under itself or its own descendant: the parents would form a ring, and
        // ChainOf would never end.
        if (!parent || !row || row->UpperRow() == parent || row == parent || TIndexRows::IsAncestor(row, parent))
            continue;
        row->Parent = parent;
        row->Order = order++;
    }
    FThreadPass = false;
    RowStatesChanged();
    // Siblings in the order they came to their parent.
    std::stable_sort(all.begin(), all.end(), [](const TIndexRow* a, const TIndexRow* b) { return a->Order < b->Order; });
    FRows.Root().Children.clear();
    for (TIndexRow* r : all)
        r->Children.clear();
    for (TIndexRow* r : all) {
        // Pos must equal the index in the parent's list, as RowBefore relies on it outside the
        // pass.
        r->Pos = int(r->Parent->Children.size());
        r->Parent->Children.push_back(r);
    }
    FRows.StructureChanged = true;
    ThreadCount = int(FRows.Root().Children.size());
    UnlockRows();
}

void TFrmIndex::ExpandAncestorsOfUnread()
{
    for (const TIndexItem* item : std::as_const(ItemList))
        if (item->Unread)
            Reveal(RowOfItem(item));
}

// --- commands ---

void TFrmIndex::BtnThreadClick()
{
    // With OwnThreading the program setting is left alone.
    if (!OwnThreading)
        FSettingsOwner.ChangeSettings([this](TMainSettings& settings) { settings.Program.ThreadMessages = Threaded; });
    PopulateIndex();
}

void TFrmIndex::MenuThreadClick()
{
    Threaded = !Threaded;
    BtnThreadClick();
}

void TFrmIndex::MenuRethreadClick()
{
    for (TIndexItem* item : std::as_const(ItemList))
        if (!item->Deleted)
            item->ThreadParentKey.clear();
    // Both memories must go: ThreadItem asks FThreadParents first and the saved key next, and
    // either could bring back the old parent without a search.
    FThreadParents.Clear();
    if (Threaded)
        PopulateIndex();
    else
        BtnThreadClick();
}

// Sets the row and everything below it. It neither locks nor announces the change, so the menu
// commands do both around it.
void TFrmIndex::ExpandBranch(TIndexRow* row, bool expanded)
{
    row->Expanded = expanded;
    for (TIndexRow* child : row->Children)
        ExpandBranch(child, expanded);
}

void TFrmIndex::MenuExpandAllClick()
{
    LockRows();
    RowStatesChanged();
    for (TIndexRow* r : FRows.Root().Children)
        ExpandBranch(r, true);
    UnlockRows();
}

void TFrmIndex::MenuCollapseAllClick()
{
    LockRows();
    RowStatesChanged();
    for (TIndexRow* r : FRows.Root().Children)
        ExpandBranch(r, false);
    UnlockRows();
}

void TFrmIndex::MenuExpandThisClick()
{
    if (!FRows.Focused)
        return;
    LockRows();
    RowStatesChanged();
    ExpandBranch(FRows.Focused, true);
    UnlockRows();
}

// Opens the whole branch of the first child; the other children keep their state. SetExpanded
// calls it inside its own lock.
void TFrmIndex::IndexTreeItemExpand(TIndexRow* row)
{
    if (row && !row->Children.empty())
        ExpandBranch(row->Children.front(), true);
}

void TFrmIndex::SetExpanded(TIndexRow* row, bool expanded)
{
    if (!row || row->Expanded == expanded)
        return;
    LockRows();
    RowStatesChanged();
    row->Expanded = expanded;
    if (expanded)
        IndexTreeItemExpand(row);
    UnlockRows();
}

// --- sorting ---

namespace {

int Compare(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// A read message reaches at most 1 + 8 + 4 + 2 = 15, so an unread one, with at least 16, outranks
// it whatever the flags. Likewise replied outweighs forwarded and redirected together, 8 against
// 6.
int StatusWeight(const TIndexItem& item)
{
    return (item.Unread ? 16 : 1) + (item.Flags & ifReplied ? 8 : 0) + (item.Flags & ifForwarded ? 4 : 0)
           + (item.Flags & ifRedirected ? 2 : 0);
}

// A text key's value of one entry: the collation key of its text (for the
// Folder key also that of the linked entry's folder); none without an entry.
struct TTextSortValue {
    std::optional<QCollatorSortKey> Text;
    std::optional<QCollatorSortKey> LinkedText;
    bool Link = false;
};

// Linked folders decide only between two links; in other pairs the entries' own texts do. A
// missing text makes the pair equal.
int CompareTexts(const TTextSortValue& a, const TTextSortValue& b)
{
    if (a.Link && b.Link && a.LinkedText && b.LinkedText)
        return a.LinkedText->compare(*b.LinkedText);
    return a.Text && b.Text ? a.Text->compare(*b.Text) : 0;
}

} // namespace

// The values of the rows being sorted under one key, by sort slot: numbers,
// kept compact as most keys are, or the values of a text key.
struct TFrmIndex::TSortValues {
    std::vector<double> Numbers;
    std::vector<TTextSortValue> Texts;

    int Compare(size_t a, size_t b) const
    {
        // Only one of the two lists is filled for a key, so an empty Texts means numbers. The
        // function needs its qualified name, as this member hides it.
        return Texts.empty() ? ::Compare(Numbers[a], Numbers[b]) : CompareTexts(Texts[a], Texts[b]);
    }
};

// Writes exactly one value per row, in the order of rows, so that a row's index finds its value.
// This is why rows without an entry still get an empty text or 0. A column not listed gives 0
// throughout, which leaves the order to the other key or as it stands.
void TFrmIndex::MakeSortValues(int key, const std::vector<TIndexRow*>& rows, TSortValues& values) const
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Folded first: a collator without locale data compares case as it is.
    const auto textKey = [&collator](const QString& text) { return collator.sortKey(text.toCaseFolded()); };
    values.Numbers.clear();
    values.Texts.clear();
    const bool textual = key == -1 || key == lcSubject || key == lcFrom || key == lcTo || key == lcUser1
                         || key == lcUser2 || key == lcUser3 || key == lcFolder;
    if (textual)
        values.Texts.reserve(rows.size());
    else
        ReserveFilled(values.Numbers, rows.size());
    const bool local = FSettings.Program.DisplayLocalTime;
    DateTimeUtil::TLocalTimes localTimes;
    for (const TIndexRow* row : rows) {
        const TIndexItem* item = row->Data;
        if (textual) {
            TTextSortValue& v = values.Texts.emplace_back();
            if (!item)
                continue;
            if (key == lcFolder) {
                const TtwMailbox* own = MailboxOf(item);
                v.Text = textKey(own ? own->GetPath(false) : QString());
                v.Link = item->SourceMailbox && item->SourceMailbox != item->Mailbox;
                if (v.Link)
                    v.LinkedText = textKey(item->SourceMailbox->RelativePath());
            } else {
                // Without its reply prefix "Re: Lunch" sorts beside "Lunch"; key -1 goes by
                // subject in the same way.
                v.Text = textKey(key == lcSubject || key == -1 ? StripReplyPrefix(item->Subject)
                                                                : GetIndexColumnText(key, item));
            }
            continue;
        }
        double number = 0;
        if (item) {
            switch (key) {
            case kNaturalOrder: number = item->MsgNo; break;
            case lcSent: number = local ? item->GetLocalDate(localTimes) : item->Date; break;
            case lcSize: number = item->Length; break;
            case lcReceived: number = item->DeliveryDate; break;
            case lcStatus: number = StatusWeight(*item); break;
            case lcAttachment: number = item->HasAttachment; break;
            case lcDownloaded: number = item->BodyLocal; break;
            case lcMark: number = item->Mark; break;
            case lcPriority: number = item->Priority; break;
            default: break;
            }
        }
        values.Numbers.push_back(number);
    }
}

// Compares by ascending value and takes no account of SortAscending; the second key is asked only
// on a tie. The values are made anew for each pair, whereas SortIndex makes them once for all
// rows.
int TFrmIndex::IndexTreeCompareItems(const TIndexRow* a, const TIndexRow* b) const
{
    if (!a || !b || !a->Data || !b->Data)
        return 0;
    std::vector<TIndexRow*> pair{const_cast<TIndexRow*>(a), const_cast<TIndexRow*>(b)};
    TSortValues first, second;
    MakeSortValues(SortColumn, pair, first);
    if (const int c = first.Compare(0, 1))
        return c;
    MakeSortValues(SortColumn2, pair, second);
    return second.Compare(0, 1);
}

// Sorts each group of siblings by itself, so replies stay under their parent. SortSlot ties a row
// to its values, which are made before anything moves.
void TFrmIndex::SortIndex()
{
    if (FRows.Empty())
        return;
    std::vector<TIndexRow*> all;
    ReserveFilled(all, size_t(FRows.Count()));
    FRows.ForEach([&](TIndexRow* r) {
        r->SortSlot = int(all.size());
        all.push_back(r);
    });
    TSortValues first, second;
    MakeSortValues(SortColumn, all, first);
    // A second key equal to the first breaks no tie the first leaves.
    const bool twoKeys = SortColumn2 != SortColumn;
    if (twoKeys)
        MakeSortValues(SortColumn2, all, second);
    const auto compare = [&](const TIndexRow* a, const TIndexRow* b) {
        if (!a->Data || !b->Data)
            return 0;
        const size_t i = size_t(a->SortSlot), j = size_t(b->SortSlot);
        const int c = first.Compare(i, j);
        return c || !twoKeys ? c : second.Compare(i, j);
    };
    const bool ascending = SortAscending;
    const auto before = [&](const TIndexRow* a, const TIndexRow* b) {
        const int c = compare(a, b);
        // Descending order turns the comparison round, not the finished list, so equal rows keep
        // their former order both ways.
        return ascending ? c < 0 : c > 0;
    };
    // Rows already in order, as mail mostly arrives by date, stay as they are:
    // a stable sort would leave them so. A row without an entry is equal to
    // any other and leaves the sort to decide.
    const auto inOrder = [&](const std::vector<TIndexRow*>& rows) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (!rows[i]->Data || (i > 0 && before(rows[i], rows[i - 1])))
                return false;
        return true;
    };
    const auto sortChildren = [&](TIndexRow* parent) {
        if (parent->Children.size() < 2)
            return;
        if (!inOrder(parent->Children))
            std::stable_sort(parent->Children.begin(), parent->Children.end(), before);
        for (size_t i = 0; i < parent->Children.size(); ++i)
            parent->Children[i]->Pos = int(i);
    };
    LockRows();
    sortChildren(&FRows.Root());
    for (TIndexRow* r : all)
        sortChildren(r);
    FOrderChanged = true;
    UnlockRows();
}

// A click on the current column flips the direction. Another column becomes the first key and the
// old one the second, while the direction stays: after lcFrom, a click on lcSent sorts by date
// and, within equal dates, by lcFrom.
void TFrmIndex::IndexTreeHeaderColumnClick(int section)
{
    if (section == SortColumn)
        SortAscending = !SortAscending;
    else
        SortColumn2 = SortColumn;
    SortColumn = section;
    TtwMailbox* owner = CurrentMailbox ? CurrentMailbox->GetSettingsOwner() : nullptr;
    // An owner with a sort column of its own keeps both columns; the direction goes to the program
    // settings in either case.
    const bool ownSort = owner && owner->SortCol >= 0;
    if (ownSort) {
        owner->SetSortCol(SortColumn);
        owner->SetSortCol2(SortColumn2);
    }
    FSettingsOwner.ChangeSettings([this, ownSort](TMainSettings& settings) {
        if (!ownSort) {
            settings.Program.Sort = SortColumn;
            settings.Program.Sort2 = SortColumn2;
        }
        settings.Program.SortDir = SortAscending;
    });
    SortIndex();
}

void TFrmIndex::SortMenuClick(int key)
{
    // Set first, so that the click sees its current column: it then flips the direction and leaves
    // SortColumn2 alone.
    SortColumn = key;
    // The header click inverts the direction: it ends as the check mark says.
    SortAscending = !AscendingChecked;
    IndexTreeHeaderColumnClick(key);
}

void TFrmIndex::MenuAscendClick(bool ascending)
{
    // Kept for SortMenuClick. With ascending true, SortAscending becomes false here and the click
    // flips it to true.
    AscendingChecked = ascending;
    SortAscending = !ascending;
    IndexTreeHeaderColumnClick(SortColumn);
}
