// Copying, moving and linking entries between books and into groups.
#include "contacts/CAddressBookService.h"

#include "foundation/IUiPrompts.h"
#include "shell/ICommandTargets.h"

// Carries entries between books and groups in two steps: the entries meant are marked, from the
// tree selection or the dragged card or group, and a transfer then acts on the marks. The Marked
// flags are therefore shared state that must be set just before each transfer. Menu commands call
// TransferMarked themselves, while drops first have both sides resolved to lists and checked by
// AllowDrop. A save follows, and its failure is shown to the user. Messages dropped on an entry
// take another path and are sent on to its addresses.
QString ContactFolderName(const TAddressItem& entry)
{
    for (const QString& name : {entry.Nick.trimmed(), entry.Name.trimmed(), entry.GetDisplayName().trimmed()})
        if (!name.isEmpty())
            return name;
    return {};
}

namespace {

QString GroupCaption(const TAddressItem* group)
{
    return group->Name.trimmed().isEmpty() ? group->Nick : group->Name;
}

// A null book is ignored. After a failed save the transfer is not undone: the entries stay as they
// are in memory.
void SaveOrReport(TAddressBook* book)
{
    QString error;
    if (book && !book->Save(&error))
        UiPrompts().ShowMessage(error, TMessageKind::Error);
}

} // namespace

// Copies, links or moves the marked entries of source into target. Groups that are not transferred
// themselves are searched for marked members, even when the group is unmarked; a group that is
// transferred whole is not searched. Null books are accepted, as callers pass CurrentBook
// unchecked.
void TAddressBookService::TransferMarked(TAddressBook* source, TAddressBook* target, bool link, bool move)
{
    if (!source || !target)
        return;
    // A link finds its entry only inside its own book: into another book it
    // would die at the next load, so the entry is copied instead.
    link = link && source->GetRootBook() == target->GetRootBook();
    // The index has no step here because a move takes the entry out of the list and the next one
    // slides into its place. Moving A and C out of A, B, C: A goes at 0, B is then at 0 and
    // skipped, C goes at 1. Stepping after a move would pass over B.
    for (qsizetype i = 0; i < source->Items.size();) {
        TAddressItem* item = source->Items[i];
        // Groups do not nest: a marked group's marked members go instead, never as links.
        if (!item->Marked || item->Owner == target || (target->IsGroupList && item->IsGroup())) {
            if (item->IsGroup())
                TransferMarked(item->Members(), target, false, move);
            ++i;
            continue;
        }
        auto* copy = new TAddressItem(target);
        // A link carries just the Uid of its entry and the IsLink flag; the other fields are read
        // from the entry it resolves to.
        if (link) {
            copy->Uid = item->Uid;
            copy->IsLink = true;
        } else {
            copy->Assign(*item);
        }
        target->AddItem(copy, true);
        if (move)
            source->DeleteItem(item, true);
        else
            ++i;
    }
}

// Replaces the marks of the current book with the tree's selection. Old marks go first, or entries
// of an earlier transfer would travel again. Without a SelectedEntries callback nothing is left
// marked.
void TAddressBookService::ReadTreeSelection()
{
    if (!CurrentBook)
        return;
    CurrentBook->ClearMarks();
    if (SelectedEntries)
        for (TAddressItem* entry : SelectedEntries())
            entry->Marked = true;
}

void TAddressBookService::TransferToBook(const QString& bookName, bool move)
{
    TAddressBook* book = GetBookByName(bookName);
    if (!book)
        return;
    ReadTreeSelection();
    TransferMarked(CurrentBook, book, false, move);
    SaveOrReport(book);
}

void TAddressBookService::GroupMenuClick(const TTransferMenuItem& item)
{
    TAddressItem* group = item.Group;
    if (!group || !group->IsGroup())
        return;
    const QString hint = item.Hint.toLower();
    // Groups do not nest, so for a group that sits inside another one the outer group receives the
    // entries.
    if (TAddressItem* parent = group->GetParentGroup())
        group = parent;
    ReadTreeSelection();
    // The hint made by AddCopyToMenus is decoded here: "c" gives neither link nor move and so
    // copies, "l" links, and an empty hint moves. If both letters occur, "c" wins.
    TransferMarked(CurrentBook, group->Members(), hint.contains(u'l') && !hint.contains(u'c'),
                   !hint.contains(u'c') && !hint.contains(u'l'));
    SaveOrReport(CurrentBook);
}

// One item per book, with the book's groups below it. In link mode the "To this book" item and its
// separator are left out, so only groups remain to choose from.
QList<TTransferMenuItem> TAddressBookService::AddCopyToMenus(TTransferMode mode) const
{
    QList<TTransferMenuItem> menu;
    for (int i = 0; i < AddressBooks.Books.size(); ++i) {
        TAddressBook* book = AddressBooks.Books[i];
        // Links resolve only inside their book: "Link To" offers the current one.
        if (mode == tmLink && book != CurrentBook)
            continue;
        const QString name = AddressBooks.GetBookName(i, false);
        TTransferMenuItem bookItem{name, name, i};
        if (mode != tmLink) {
            TTransferMenuItem toThis{QStringLiteral("To this book"), name, i};
            toThis.ToThisBook = true;
            // The current book is the source of a menu transfer, so it cannot also be its target.
            toThis.Enabled = book != CurrentBook;
            bookItem.Items.append(toThis);
            TTransferMenuItem separator;
            separator.Separator = true;
            bookItem.Items.append(separator);
        }
        // GroupMenuClick reads these letters back; the two must change together.
        const QString hint = mode == tmCopy ? QStringLiteral("c") : mode == tmLink ? QStringLiteral("l") : QString();
        for (TAddressItem* item : book->Items) {
            if (!item->IsGroup())
                continue;
            TTransferMenuItem groupItem{GroupCaption(item), hint};
            groupItem.Group = item;
            bookItem.Items.append(groupItem);
        }
        menu.append(bookItem);
    }
    if (menu.isEmpty()) {
        TTransferMenuItem none{QStringLiteral("No other address books present")};
        none.Enabled = false;
        menu.append(none);
    }
    return menu;
}

// A drop on a group goes into its member list, a drop on a plain entry into the list that holds
// that entry, and a drop beside the rows of the address tree into the current book.
TAddressBook* TAddressBookService::GetDropDestBook(const TDropSide& target) const
{
    switch (target.Control) {
    case TDropControl::CardGrid:
    case TDropControl::PaneTree: return target.List;
    case TDropControl::AddressTree:
        if (!target.Entry)
            return CurrentBook;
        return target.Entry->IsGroup() ? target.Entry->Members() : target.Entry->Owner;
    case TDropControl::Other: break;
    }
    return nullptr;
}

// The list the dragged entries come from, or null when the drag is not allowed. From the pane tree
// only a group can be dragged, and only to a list that is not itself a group's; the source is then
// the book holding the group.
TAddressBook* TAddressBookService::GetDropSourceBook(const TDropSide& source, const TAddressBook* target) const
{
    if (!target)
        return nullptr;
    switch (source.Control) {
    case TDropControl::CardGrid: return source.Entry ? source.Entry->Owner : nullptr;
    case TDropControl::PaneTree:
        if (source.List && source.List->IsGroupList && source.List->OwnerItem && !target->IsGroupList)
            return source.List->OwnerItem->Owner;
        return nullptr;
    case TDropControl::AddressTree:
        return source.SelectedRows == 1 && source.Entry ? source.Entry->Owner : CurrentBook;
    case TDropControl::Other: break;
    }
    return nullptr;
}

// Equal lists are refused too, so a group dropped on its own book does nothing.
bool TAddressBookService::AllowDrop(const TDropSide& source, const TDropSide& target) const
{
    const TAddressBook* to = GetDropDestBook(target);
    const TAddressBook* from = GetDropSourceBook(source, to);
    return to && from && to != from;
}

bool TAddressBookService::PerformDrop(const TDropSide& source, const TDropSide& target, int keys)
{
    if (!AllowDrop(source, target))
        return false;
    TAddressBook* to = GetDropDestBook(target);
    TAddressBook* from = GetDropSourceBook(source, to);
    switch (source.Control) {
    case TDropControl::CardGrid:
        // AllowDrop has found a source list, which proves that Entry and its Owner exist here, and
        // likewise List and OwnerItem in the pane tree case.
        source.Entry->Owner->ClearMarks();
        source.Entry->Marked = true;
        break;
    case TDropControl::PaneTree:
        source.List->OwnerItem->Owner->ClearMarks();
        source.List->OwnerItem->Marked = true;
        break;
    case TDropControl::AddressTree: ReadTreeSelection(); break;
    case TDropControl::Other: return false;
    }
    // Ctrl is tested first, so Ctrl and Shift together copy. Without either key the entries are
    // moved.
    if (keys & dkCtrl)
        CopyMarked(from, to);
    else if (keys & dkShift)
        LinkMarked(from, to);
    else
        MoveMarked(from, to);
    SaveOrReport(CurrentBook);
    return true;
}

void TAddressBookService::DropMessages(const TAddressItem* entryUnderPoint, bool forward)
{
    // Without an entry under the point the addresses are emptied, so those of an earlier drop are
    // not used again.
    DropAddresses = entryUnderPoint ? ExpandEntry(entryUnderPoint) : QString();
    // The address goes with this one command, so a later forward is not
    // addressed to the row of an old drop.
    if (ICommandTargets* targets = CommandTargets())
        targets->ResendWithTemplate(forward ? rkForward : rkRedirect, QString(), DropAddresses);
}
