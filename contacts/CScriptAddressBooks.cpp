/*
 * Carries out address-book requests that name books and groups by text, by finding the book and
 * passing the work to FBooks. The methods differ in how they treat a name without a book:
 * BookOrShown falls back to the current book for additions, several calls pass the null on to the
 * service, and IsAddressPresent and DeleteGroup widen to all books. AddRawAddress and CreateGroup
 * build the entry themselves and save the book at once.
 */
#include "contacts/CScriptAddressBooks.h"

#include "contacts/CAddressBookService.h"
#include "foundation/FtwCommon.h"

TAddressBook* TScriptAddressBooks::BookOrShown(const QString& book) const
{
    TAddressBook* found = FBooks.GetBookByName(book);
    return found ? found : FBooks.CurrentBook;
}

void TScriptAddressBooks::AddAddress(const QString& book, const QString& address)
{
    FBooks.AddContactFromAddress(address, false, true, BookOrShown(book));
}

void TScriptAddressBooks::AddRawAddress(const QString& book, const QString& line)
{
    TAddressBook* target = BookOrShown(book);
    // There may be no current book either. Checking before the entry is created avoids leaving one
    // that no book holds.
    if (!target)
        return;
    auto* entry = new TAddressItem(target);
    entry->LoadFromLine(line);
    // Added only after the line is loaded, so the book does not receive a blank entry.
    target->AddItem(entry, true);
    target->Save();
}

QString TScriptAddressBooks::GetRawAddress(const QString& email, const QString& book) const
{
    const TAddressItem* entry = FBooks.GetItemByEmail(email, FBooks.GetBookByName(book));
    return entry ? entry->SaveToLine() : QString();
}

QString TScriptAddressBooks::GetAddressField(const QString& email, const QString& key, const QString& book,
                                             const QString& group) const
{
    TAddressBook* in = FBooks.GetBookByName(book);
    if (!group.isEmpty()) {
        // The lookup gets its own copy of the pointer, so in still means the named book when the
        // group is not found, and the address is then searched for there.
        TAddressBook* groupBook = in;
        if (const TAddressItem* found = FBooks.GetGroupByName(groupBook, group))
            in = found->Members();
    }
    const TAddressItem* entry = FBooks.GetItemByEmail(email, in);
    // An empty result can mean either no such entry or an empty field.
    return entry ? entry->GetFieldByKey(key) : QString();
}

bool TScriptAddressBooks::IsAddressPresent(const QString& address, const std::optional<QString>& book) const
{
    // An omitted book means the current one. A given name that finds no book yields null, as does
    // having no current book, and then all books are searched.
    const TAddressBook* in = book ? FBooks.GetBookByName(*book) : FBooks.CurrentBook;
    const QString email = GetEmailAddress(address);
    return in ? TAddressBookService::PresentInBook(email, in)
              : TAddressBookService::PresentInBooks(email, FBooks.AddressBooks);
}

void TScriptAddressBooks::RemoveAddress(const QString& book, const QString& address)
{
    FBooks.RemoveAddressFromBook(FBooks.GetBookByName(book), address, true, nullptr, false);
}

// A nameless group could never be named again by a script: none is made.
void TScriptAddressBooks::CreateGroup(const QString& group, const QString& book)
{
    TAddressBook* target = BookOrShown(book);
    // An existing group of that name ends the call, so repeating it does not add a second one.
    if (!target || group.trimmed().isEmpty() || FBooks.GetGroupByName(target, group))
        return;
    auto* entry = new TAddressItem(target);
    entry->MakeGroup(true);
    entry->Name = group;
    target->AddItem(entry, true);
    target->Save();
}

// The book is only marked changed: it is saved with the address books.
void TScriptAddressBooks::DeleteGroup(const QString& group, const QString& book)
{
    TAddressBook* named = FBooks.GetBookByName(book);
    // A name that finds no book makes the deletion run over every book.
    const QList<TAddressBook*> books = named ? QList<TAddressBook*>{named} : FBooks.AddressBooks.Books;
    for (TAddressBook* in : books) {
        // A fresh copy for each round, so in remains the book to delete from. The lookup runs once
        // per book, so at most one group is deleted in each.
        TAddressBook* search = in;
        if (TAddressItem* found = FBooks.GetGroupByName(search, group))
            in->DeleteItem(found, true);
    }
}

void TScriptAddressBooks::AddToGroup(const QString& group, const QString& address, const QString& book)
{
    FBooks.AddAddressToGroup(book, group, address);
}

void TScriptAddressBooks::RemoveFromGroup(const QString& group, const QString& address, const QString& book)
{
    FBooks.RemoveAddressFromGroup(book, group, address);
}

QStringList TScriptAddressBooks::GroupList(const QString& address, const QString& book) const
{
    QStringList list;
    // The service fills list through its first argument; an unknown book name reaches it as null.
    FBooks.ListGroupsWithAddress(list, address, FBooks.GetBookByName(book));
    return list;
}
