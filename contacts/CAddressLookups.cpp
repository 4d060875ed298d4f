// The lookups and changes other subsystems ask of the address books.
#include "contacts/CAddressBookService.h"

#include "contacts/CAddressText.h"
#include "contacts/IEntryEditor.h"
#include "foundation/FtwCommon.h"
#include "foundation/IUiPrompts.h"
#include "shell/CNetworkLog.h"

namespace {

// Turns address-book entries into recipient text, finds entries by typed text, address, uid or
// group name, and adds or removes them. Typed text goes from ResolveNick through BookPass, which
// appends the text ExpandEntry makes for each match. Lookups not tied to one book walk
// AddressBooks.Books in order, so earlier books take precedence, and several of the changes fall
// back on CurrentBook. Some changes just mark the book unsaved and leave the writing to the
// caller, while others save at once through SaveOrReport.
const QString kGroupSeparator = QStringLiteral(", \r\n");

QString GroupCaption(const TAddressItem* group)
{
    // A name of nothing but spaces counts as missing; a usable name is returned untrimmed.
    return group->Name.trimmed().isEmpty() ? group->Nick : group->Name;
}

// A failed save leaves the book changed for the next save of everything, and
// the user is told now.
void SaveOrReport(TAddressBook* book)
{
    QString error;
    if (!book->Save(&error))
        UiPrompts().ShowMessage(error, TMessageKind::Error);
}

// isLetterOrNumber also accepts letters such as é, so the bound at 128 is what keeps this to
// ASCII.
bool IsAsciiLetterOrDigit(QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); }

QString LocalPart(const QString& address)
{
    const qsizetype at = address.indexOf(u'@');
    return (at < 0 ? address : address.left(at)).trimmed();
}

} // namespace

// --- Address texts ---

QString TAddressBookService::FormatContactAddress(const TAddressItem* entry)
{
    if (entry && entry->IsLink)
        entry = entry->ResolveLink();
    // Covers both a null argument and a link whose target could not be found.
    if (!entry)
        return {};
    QString name = entry->Name.isEmpty() ? entry->GetDisplayName() : entry->Name;
    QString address;
    // The first non-empty address in field order is used; the later ones are ignored.
    for (const QString* e : {&entry->Email, &entry->Email2, &entry->Email3, &entry->Email4})
        if (address.isEmpty())
            address = *e;
    if (name.isEmpty())
        return address;
    if (name.contains(u','))
        name = u'"' + name + u'"';
    // Both values go into one arg call, so a "%2" inside the name stays as typed. Chained calls
    // would put the address there.
    return address.isEmpty() ? name : QStringLiteral("%1 <%2>").arg(name, address);
}

// The entry must have a member list, which ExpandEntry checks before calling. Expansion goes one
// level deep: a member is formatted as a single contact, and a link without a target is left out.
QString TAddressBookService::FormatGroupAddresses(const TAddressItem* group)
{
    QStringList texts;
    for (const TAddressItem* member : group->Members()->Items) {
        const TAddressItem* entry = member->IsLink ? member->ResolveLink() : member;
        if (entry)
            texts.append(FormatContactAddress(entry));
    }
    return texts.join(kGroupSeparator);
}

QString TAddressBookService::ExpandEntry(const TAddressItem* entry)
{
    return entry && entry->IsGroup() ? FormatGroupAddresses(entry) : FormatContactAddress(entry);
}

QString TAddressBookService::GetSelectedAddresses() const
{
    QStringList texts;
    // SelectedEntries is a callback that may be unset; the result is then empty.
    if (SelectedEntries)
        for (const TAddressItem* entry : SelectedEntries())
            texts.append(ExpandEntry(entry));
    return texts.join(kGroupSeparator);
}

// --- Lookups ---

void TAddressBookService::BookPass(const QList<TAddressItem*>& items, const QString& t, int fields,
                                   QStringList& list, bool* prefersStyled) const
{
    // A step runs when its bit is set in fields and the list is still empty. The first step that
    // finds something therefore ends the pass, but it adds all of its own matches. As callers hand
    // the same list to pass after pass, a hit also silences the books and groups that follow.
    const auto step = [&](int bit, auto matches) {
        if (!(fields & bit) || !list.isEmpty())
            return;
        for (const TAddressItem* item : items) {
            if (!matches(*item))
                continue;
            list.append(ExpandEntry(item));
            // Set to true but not reset here, so one match that wants HTML decides for the whole
            // list. ResolveNick clears it beforehand.
            if (prefersStyled && item->WantsHtml)
                *prefersStyled = true;
        }
    };
    // The steps run from strongest to weakest match, and t must already be lower case. For "ann",
    // an entry nicknamed "Ann" is taken and "Anna Smith" in the same book is not, since the name
    // prefix is tried second.
    step(lfNickName, [&](const TAddressItem& e) { return e.Nick.toLower() == t; });
    step(lfNames, [&](const TAddressItem& e) { return e.Name.toLower().startsWith(t); });
    step(lfNames, [&](const TAddressItem& e) { return e.Last.toLower() == t; });
    step(lfNames, [&](const TAddressItem& e) { return e.First.toLower() == t; });
    step(lfEmails, [&](const TAddressItem& e) {
        // Compares the part before the @ of the first address; an address without an @ cannot
        // match.
        const qsizetype at = e.Email.indexOf(u'@');
        return at >= 0 && e.Email.left(at).toLower() == t;
    });
    step(lfNickName, [&](const TAddressItem& e) { return e.Nick.toLower().startsWith(t); });
}

int TAddressBookService::ResolveNick(const QString& text, QStringList& list, bool* prefersStyled)
{
    list.clear();
    if (prefersStyled)
        *prefersStyled = false;
    // Every text starts with the empty text, so without this check the prefix steps would return
    // whole books.
    if (text.isEmpty())
        return 0;
    const QString t = text.toLower();
    const int fields = CurrentSettings().LookupFields;
    // Each book goes through all its steps before the next is tried, so a weak match in the first
    // book beats an exact nickname in the second.
    for (const TAddressBook* book : AddressBooks.Books)
        BookPass(book->Items, t, fields, list, prefersStyled);
    // Members of groups: the top-level groups of every book, in order.
    for (const TAddressBook* book : AddressBooks.Books)
        for (const TAddressItem* item : book->Items)
            if (item->IsGroup())
                BookPass(item->Members()->Items, t, fields, list, prefersStyled);
    // Counts matching entries, not addresses: a matching group is one text however many members it
    // has.
    return int(list.size());
}

TAddressItem* TAddressBookService::GetItemByEmail(const QString& address, const TAddressBook* book) const
{
    const QString wanted = ExtractEmailAddress(address);
    // Entries may have blank address fields, so an empty address is not searched for.
    if (wanted.isEmpty())
        return nullptr;
    // Looks at the entries of the list itself, not inside its groups. The order of entries decides
    // before the order of their address fields.
    const auto search = [&](const TAddressBook* b) -> TAddressItem* {
        for (TAddressItem* item : b->Items)
            for (const QString* e : {&item->Email, &item->Email2, &item->Email3})
                if (SameAscii(*e, wanted))
                    return item;
        return nullptr;
    };
    // A given book limits the search; the others are not tried when it has no match.
    if (book)
        return search(book);
    for (const TAddressBook* b : AddressBooks.Books)
        if (TAddressItem* found = search(b))
            return found;
    return nullptr;
}

namespace {

// Later matches replace earlier ones, so an entry wins over a link met before it.
void WalkForUid(const TAddressBook* list, const QString& id, TAddressItem*& result)
{
    // The id must already be lower case. A match in this list ends its walk, but one inside a
    // group leaves the outer loop running. If a group at position 0 holds a member with uid "a1"
    // and position 1 has "a1" itself, the member is found first and then replaced.
    for (TAddressItem* item : list->Items) {
        if (AsciiLower(item->Uid) == id) {
            result = item;
            return;
        }
        if (item->IsGroup())
            WalkForUid(item->Members(), id, result);
    }
}

} // namespace

TAddressItem* TAddressBookService::GetItemByUID(const QString& id, const TAddressBook* list) const
{
    // An empty id would equal the Uid of an entry that has none.
    if (id.isEmpty())
        return nullptr;
    // WalkForUid writes the result just on a match, so it has to start as null.
    TAddressItem* result = nullptr;
    const QString wanted = AsciiLower(id);
    if (list) {
        WalkForUid(list, wanted, result);
        return result;
    }
    for (const TAddressBook* book : AddressBooks.Books) {
        WalkForUid(book, wanted, result);
        if (result)
            break;
    }
    return result;
}

TAddressBook* TAddressBookService::GetBookByName(const QString& name) const
{
    return name.isEmpty() ? nullptr : AddressBooks.FindBook(name);
}

// The book is both input and output: if set, it limits the search and stays unchanged; if null, it
// receives the book where the group was found.
TAddressItem* TAddressBookService::GetGroupByName(TAddressBook*& book, const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    const auto search = [&](const TAddressBook* b) -> TAddressItem* {
        // All names are compared before any nickname, so a later group's name beats an earlier
        // group's nickname within the same book.
        for (TAddressItem* item : b->Items)
            if (item->IsGroup() && SameAscii(item->Name, name))
                return item;
        for (TAddressItem* item : b->Items)
            if (item->IsGroup() && SameAscii(item->Nick, name))
                return item;
        return nullptr;
    };
    if (book)
        return search(book);
    for (TAddressBook* b : AddressBooks.Books)
        if (TAddressItem* found = search(b)) {
            book = b;
            return found;
        }
    book = nullptr;
    return nullptr;
}

QString TAddressBookService::GetCurrentBookName() const
{
    // The position passed on is -1 when CurrentBook is not among the books.
    return AddressBooks.GetBookName(int(AddressBooks.Books.indexOf(CurrentBook)), false);
}

// The text may hold several addresses, one per line, and a single one found is enough. Entries
// inside groups are not searched; for those, pass the group's member list as the book.
bool TAddressBookService::PresentInBook(const QString& text, const TAddressBook* book)
{
    if (!book)
        return false;
    QString rest = text;
    while (!rest.isEmpty()) {
        const qsizetype cr = rest.indexOf(u'\r');
        const QString line = cr < 0 ? rest : rest.left(cr);
        rest = cr < 0 ? QString() : rest.mid(cr + 1).trimmed();
        const QString address = ExtractEmailAddress(line);
        // A line without an address ends the search, so addresses after it are not looked at.
        if (address.isEmpty())
            return false;
        for (const TAddressItem* item : book->Items)
            for (const QString* e : {&item->Email, &item->Email2, &item->Email3})
                if (SameAscii(*e, address))
                    return true;
    }
    return false;
}

bool TAddressBookService::PresentInBooks(const QString& address, const TAddressBooks& books)
{
    return books.FindByEmail(address.trimmed()) != nullptr;
}

void TAddressBookService::ListGroupsWithAddress(QStringList& list, const QString& address,
                                                const TAddressBook* book) const
{
    list.clear();
    // If no address can be extracted, PresentInBook gets an empty text, answers false for each
    // group, and the list stays empty.
    const QString wanted = ExtractEmailAddress(address);
    const auto search = [&](const TAddressBook* b) {
        for (const TAddressItem* item : b->Items)
            if (item->IsGroup() && PresentInBook(wanted, item->Members()))
                list.append(GroupCaption(item));
    };
    if (book) {
        search(book);
        return;
    }
    for (const TAddressBook* b : AddressBooks.Books)
        search(b);
}

// --- Changes ---

bool TAddressBookService::AddToBook(TAddressBook* book, const QString& address)
{
    if (!book || address.trimmed().isEmpty())
        return false;
    // The strip functions edit their argument in place, so each needs its own copy.
    QString name = address, email = address;
    StripToDisplayName(name);
    StripToEmailAddress(email);
    if (PresentInBook(email, book))
        return false;
    auto* item = new TAddressItem(book);
    item->Name = name;
    GetFirstLast(name, item->First, item->Last);
    item->Email = email;
    book->AddItem(item, true);
    // Marks the book for a later save; nothing is written here.
    book->SetSaved(false);
    return true;
}

bool TAddressBookService::RemoveFromBook(TAddressBook* book, const QString& address)
{
    if (!book || address.trimmed().isEmpty())
        return false;
    QString email = address;
    StripToEmailAddress(email);
    const QString wanted = LookupKey(email);
    bool removed = false;
    // Goes backwards because a deletion moves the later entries down, leaving the positions still
    // to be visited unchanged.
    for (qsizetype i = book->Items.size() - 1; i >= 0; --i)
        if (LookupKey(book->Items[i]->Email) == wanted) {
            book->DeleteItem(book->Items[i], true);
            removed = true;
        }
    book->SetSaved(false);
    return removed;
}

bool TAddressBookService::AddContactFromAddress(const QString& address, bool interactive, bool save,
                                                TAddressBook* book)
{
    if (!book)
        book = CurrentBook;
    if (!book)
        return false;
    const QString email = GetEmailAddress(address).trimmed();
    QString name = address;
    StripToDisplayName(name);
    QString first, last;
    GetFirstLast(name.trimmed(), first, last);
    const QString trimmedFirst = first.trimmed();
    if (first.isEmpty() || (trimmedFirst.size() == 1 && !IsAsciiLetterOrDigit(trimmedFirst[0])))
        first = LocalPart(email);
    // Without an address there is nothing to compare, so such an entry is added with no duplicate
    // check.
    if (!email.isEmpty() && PresentInBook(email, book)) {
        if (interactive)
            UiPrompts().ShowNotice(QStringLiteral("Address already present"));
        return false;
    }
    auto* item = new TAddressItem(book);
    item->Email = email;
    item->Nick = first;
    item->First = first;
    item->Last = last;
    // The entry joins the book after the editor accepts it, so cancelling needs no more than
    // deleting it.
    if (interactive && Editor && !Editor->EditEntry(*item)) {
        delete item;
        return false;
    }
    book->AddItem(item, true);
    if (save)
        SaveOrReport(book);
    return true;
}

// Takes over the entry: it is either added to a book or deleted, so a caller must not use it after
// false is returned.
bool TAddressBookService::AddItemWithEditor(TAddressItem* entry, TAddressBook* book, bool interactive)
{
    if (!book)
        book = CurrentBook;
    // A group is not put inside another group's member list; it goes to the root book instead.
    if (book && book->IsGroupList && entry->IsGroup())
        book = book->GetRootBook();
    if (!book) {
        delete entry;
        return false;
    }
    if (interactive && Editor && !Editor->EditEntry(*entry)) {
        if (entry->IsGroup())
            entry->Members()->Clear(true);
        delete entry;
        return false;
    }
    book->AddItem(entry, true);
    // A failed save is reported, but the entry stays in the book and the result is still true.
    SaveOrReport(book);
    return true;
}

void TAddressBookService::AddNewGroup(TAddressBook* book)
{
    if (!book)
        book = CurrentBook;
    if (!book)
        return;
    book = book->GetRootBook();
    auto* group = new TAddressItem;
    // Must come before AddItemWithEditor, which tests IsGroup to choose the book and to clean up
    // after a cancel.
    group->MakeGroup(true);
    AddItemWithEditor(group, book, true);
}

bool TAddressBookService::RemoveAddressFromBook(TAddressBook* book, const QString& address, bool save,
                                                TAddressBook* bookToSave, bool ask)
{
    // False means the user declined a deletion, so having nothing to remove counts as success.
    if (address.trimmed().isEmpty())
        return true;
    if (!book) {
        bool result = true;
        for (TAddressBook* b : AddressBooks.Books) {
            result = RemoveAddressFromBook(b, address, true, nullptr, ask);
            // One refusal ends the walk, leaving the remaining books untouched.
            if (!result)
                break;
        }
        return result;
    }
    const QString wanted = LookupKey(GetEmailAddress(address));
    bool changed = false;
    // The position advances only when the entry is kept. After deleting position 2, the next entry
    // has moved to 2 and is examined there.
    for (qsizetype i = 0; i < book->Items.size();) {
        TAddressItem* item = book->Items[i];
        // A group member can be removed by name, which applies when the wanted text has no @;
        // otherwise the main address is compared.
        const bool byName = item->IsGroupMember() && !wanted.contains(u'@');
        const bool matches = byName ? LookupKey(item->Name) == wanted : AsciiLower(item->Email) == wanted;
        if (matches) {
            if (ask) {
                const QString shown = (!item->Name.isEmpty() ? item->Name : !item->Nick.isEmpty() ? item->Nick : item->Email).left(40);
                if (UiPrompts().Ask(QStringLiteral("Delete \"%1\"?").arg(shown), TMessageKind::Confirmation,
                                    pbYes | pbNo, pbNo) != pbYes)
                    return false;
            }
            book->DeleteItem(item, true);
            changed = true;
            continue;
        }
        // A match in a secondary address clears that field and keeps the entry, without asking.
        for (QString* e : {&item->Email2, &item->Email3})
            if (!e->isEmpty() && AsciiLower(*e) == wanted) {
                e->clear();
                book->SetSaved(false);
                changed = true;
            }
        ++i;
    }
    if (save && changed)
        SaveOrReport(bookToSave ? bookToSave : book);
    return true;
}

bool TAddressBookService::EditItem(TAddressItem* entry, bool viewOnly)
{
    if (!entry)
        return false;
    if (Editor)
        Editor->DisplayEntry(*entry, viewOnly);
    // True means there was an entry to show, not that it was changed; it is returned even when no
    // editor is set.
    return true;
}
