// The message list: marks, tags, status icons and duplicates.
#include "foundation/CTranslate.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/CIndexModel.h"
#include "mail/ui/CListItems.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/IMessageListHost.h"
#include "shell/ICommandTargets.h"

#include <QHash>
#include <bit>

// Sets marks, tags and icons on message entries and finds duplicates. Changes go through the
// entry's own mailbox, found with MailboxOf; ApplyMark also writes to an entry without one. Mouse
// clicks reach the marks through MarkClick, while tagging and untagging share
// ForEachCountedSelected. TagDuplicates walks ItemList and compares each message with those before
// it. WrapMark keeps a mark within 0 to 8 by wrapping: 9 becomes 0 and -1 becomes 8.
int TFrmIndex::WrapMark(int mark)
{
    if (mark > 8)
        return 0;
    if (mark < 0)
        return 8;
    return mark;
}

void TFrmIndex::ApplyMark(TIndexItem* item, int mark)
{
    if (!item)
        return;
    if (TtwMailbox* box = MailboxOf(item))
        box->SetEntryMark(item, WrapMark(mark));
    else
        item->Mark = qint8(WrapMark(mark)); // no index to save
}

// Returns true when the click is dealt with, also for no entry, and false for a plain click. Shift
// steps the mark up, Ctrl down, and both together clear it: Shift on mark 8 asks for 9, which
// ApplyMark wraps to 0.
bool TFrmIndex::MarkClick(TIndexItem* item, bool shift, bool ctrl)
{
    if (!item)
        return true;
    if (!shift && !ctrl)
        return false;
    ApplyMark(item, shift && ctrl ? 0 : item->Mark + (shift ? 1 : -1));
    return true;
}

bool TFrmIndex::IndexTreeMouseUp(TIndexRow* row, int column, int x, bool shift, bool ctrl)
{
    if (!row || !row->Data)
        return false;
    // The narrow layout goes by x: below 20 lies the mark, from 20 to 39 the expanding of a row
    // with children. The result is true only for a plain click on the mark.
    if (column == lcMark || (NarrowLayout && x < 20))
        return !MarkClick(row->Data, shift, ctrl);
    if (NarrowLayout && x < 40 && !row->Children.empty()) {
        LockRows();
        RowStatesChanged();
        row->Expanded = !row->Expanded;
        UnlockRows();
    }
    return false;
}

void TFrmIndex::MarkSelected(int mark)
{
    FRows.ForEach([&](TIndexRow* r) {
        if (!r->Selected || !r->Data)
            return;
        ApplyMark(r->Data, mark);
    });
}

void TFrmIndex::ModifyMarks()
{
    if (ICommandTargets* targets = CommandTargets())
        targets->ShowSettings(QStringLiteral("Marking Messages"));
}

bool TFrmIndex::IsSelected(const TIndexRow* row) const
{
    if (!row)
        return false;
    // The loop ends with the collapsed row nearest the top, which stands for all below it. If A
    // and its child B are both collapsed, a reply under B counts as selected when A is.
    const TIndexRow* outermost = nullptr;
    for (const TIndexRow* p = row->UpperRow(); p; p = p->UpperRow())
        if (!p->Expanded)
            outermost = p;
    return outermost ? outermost->Selected : row->Selected;
}

void TFrmIndex::ForEachCountedSelected(const std::function<void(TIndexItem*)>& f)
{
    // Collected before f runs, so that what f changes cannot alter the choice.
    std::vector<TIndexItem*> items;
    FRows.ForEach([&](TIndexRow* r) {
        if (r->Data && !r->Hidden && IsSelected(r))
            items.push_back(r->Data);
    });
    // Each entry tells its own notice; the rows repaint once.
    LockRows();
    for (TIndexItem* item : items) {
        f(item);
        RepaintRow(RowOfItem(item));
    }
    UnlockRows();
}

void TFrmIndex::SetItemTagged(TIndexItem* item, bool tagged)
{
    if (TtwMailbox* box = MailboxOf(item))
        box->SetEntryTagged(item, tagged);
}

void TFrmIndex::TagMessage1Click()
{
    // Tagging alone leaves each index as saved as it was before.
    QHash<TtwMailbox*, bool> saved;
    const auto remember = [&saved](TtwMailbox* box) {
        // Only the first sight of a mailbox counts: later its flag may already show the tagging.
        if (box && !saved.contains(box))
            saved.insert(box, box->IndexSaved);
    };
    remember(CurrentMailbox);
    ForEachCountedSelected([&](TIndexItem* item) {
        remember(MailboxOf(item));
        SetItemTagged(item, true);
    });
    for (auto it = saved.cbegin(); it != saved.cend(); ++it)
        it.key()->IndexSaved = it.value();
}

void TFrmIndex::UntagMessage1Click()
{
    ForEachCountedSelected([this](TIndexItem* item) { SetItemTagged(item, false); });
}

void TFrmIndex::ClearAllTags1Click()
{
    UntagAll();
}

void TFrmIndex::UntagAll()
{
    LockRows();
    FRows.ForEach([this](TIndexRow* r) {
        if (r->Data && r->Data->Tagged) {
            SetItemTagged(r->Data, false);
            RepaintRow(r);
        }
    });
    UnlockRows();
}

void TFrmIndex::SelectTaggedMessages1Click()
{
    LockRows();
    RowStatesChanged();
    FRows.ForEach([](TIndexRow* r) { r->Selected = r->Data && r->Data->Tagged; });
    UnlockRows();
}

void TFrmIndex::ResetMessageStatusIcon1Click()
{
    FRows.ForEach([](TIndexRow* r) {
        // Icon 16 is left alone, as the remainder would turn it into 0; an icon of 6 becomes 2.
        if (r->Selected && r->Data && r->Data->Icon != 16)
            if (TtwMailbox* box = MailboxOf(r->Data))
                box->SetEntryIcon(r->Data, r->Data->Icon % 4);
    });
}

// --- duplicates ---

namespace {

// Negative zero equals zero but has other bits, so both get one key; other dates must match to the
// last bit.
QString DateKey(TDateTime date) { return QString::number(std::bit_cast<quint64>(date == 0 ? 0.0 : date), 16); }

// The null character keeps the fields apart: without it "ab" and "c" would give the same key as
// "a" and "bc".
QString IdKey(const TIndexItem& item) { return item.MessageId + QChar(0) + item.Subject; }

QString PlainKey(const TIndexItem& item)
{
    return item.Subject + QChar(0) + DateKey(item.Date) + QChar(0) + item.From;
}

// Up to two distinct message numbers of the entries seen under one key:
// enough to tell whether one differs from a given number.
struct TSeenNumbers {
    qint32 First = 0, Second = 0;
    int Count = 0;
    void Add(qint32 n)
    {
        if (Count == 0)
            First = n, Count = 1;
        else if (Count == 1 && n != First)
            Second = n, Count = 2;
    }
    // Of two distinct numbers at least one differs from n. After 5 and 5 HasOther(5) is false;
    // after a further 7 it is true.
    bool HasOther(qint32 n) const { return Count == 2 || (Count == 1 && First != n); }
};

} // namespace

// An entry is looked up before it is added, so the first copy stays untagged. Entries with the
// same message number are not copies of each other. An entry found to be no duplicate loses a tag
// it had.
int TFrmIndex::TagDuplicates()
{
    FHost->UpdateStatusMessage(6, SorlaTr("Tagging duplicate messages..."));
    QHash<QString, TSeenNumbers> byId, byFields;
    int count = 0;
    LockRows();
    for (TIndexItem* item : std::as_const(ItemList)) {
        if (item->Deleted)
            continue;
        bool duplicate = false;
        if (!item->MessageId.isEmpty())
            if (auto it = byId.constFind(IdKey(*item)); it != byId.cend())
                duplicate = it->HasOther(item->MsgNo);
        // byFields holds only entries without a Message-Id, so this finds earlier copies that lack
        // one.
        if (!duplicate)
            if (auto it = byFields.constFind(PlainKey(*item)); it != byFields.cend())
                duplicate = it->HasOther(item->MsgNo);
        // Each changed entry tells its own notice; the rows repaint once, at the unlock.
        if (item->Tagged != duplicate)
            SetItemTagged(item, duplicate);
        count += duplicate;
        if (item->MessageId.isEmpty())
            byFields[PlainKey(*item)].Add(item->MsgNo);
        else
            byId[IdKey(*item)].Add(item->MsgNo);
    }
    RepaintRow(nullptr);
    UnlockRows();
    FHost->UpdateStatusMessage(7, count ? SorlaTr("Tagged %d duplicates").replace(QStringLiteral("%d"), QString::number(count))
                                        : SorlaTr("No duplicates found."));
    return count;
}
