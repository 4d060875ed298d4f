/*
 * Owns the loaded books and answers questions put to all of them together. An entry lookup asks
 * the books in list order and ends at the first hit, so the order decides between equal entries;
 * names and matches are gathered over the whole list instead. Each book gets a pointer back to
 * this list when it joins, and the notify calls pass an entry on to the subscribed observers.
 */
#include "contacts/CAddressBooks.h"

#include "foundation/CCommaText.h"

namespace {

QString WithSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

// The find function gets one book at a time and returns null for "not here"; books after the first
// hit are not asked.
template <typename F>
TAddressItem* FirstOfBooks(const QList<TAddressBook*>& books, F find)
{
    for (const TAddressBook* book : books)
        if (TAddressItem* found = find(*book))
            return found;
    return nullptr;
}

} // namespace

TAddressBooks::~TAddressBooks() { Clear(); }

// The book must not be null and must not belong to another list, since Clear deletes it.
void TAddressBooks::Add(TAddressBook* book)
{
    book->Books = this;
    Books.append(book);
}

void TAddressBooks::Clear()
{
    // A book leaves the list before it is emptied and freed, so nothing that walks Books meanwhile
    // can meet it half destroyed.
    while (!Books.isEmpty()) {
        TAddressBook* book = Books.takeFirst();
        book->Clear(true);
        delete book;
    }
}

// Subscribing twice has no effect, so an observer hears of a change once. Observers are not owned:
// one must unsubscribe before it is destroyed.
void TAddressBooks::Subscribe(IAddressObserver* observer)
{
    if (!FObservers.contains(observer))
        FObservers.append(observer);
}

void TAddressBooks::Unsubscribe(IAddressObserver* observer) { FObservers.removeAll(observer); }

void TAddressBooks::NotifyAdded(TAddressItem* item) const
{
    // The loop walks the live list, so an observer must not subscribe or unsubscribe from within
    // its call. The same holds for the other notifications.
    for (IAddressObserver* o : FObservers)
        o->OnAddressAdded(item);
}

void TAddressBooks::NotifyDeleted(TAddressItem* item) const
{
    for (IAddressObserver* o : FObservers)
        o->OnAddressDeleted(item);
}

void TAddressBooks::NotifyChanged(TAddressItem* item) const
{
    for (IAddressObserver* o : FObservers)
        o->OnAddressChanged(item);
}

void TAddressBooks::NotifyBooksLoaded() const
{
    for (IAddressObserver* o : FObservers)
        o->OnBooksLoaded();
}

QString TAddressBooks::GetBookName(int index, bool withFolder) const
{
    if (index < 0 || index >= Books.size())
        return {};
    const TAddressBook* book = Books[index];
    // The folder is shown just for books outside the default folder, compared without regard to
    // case or a missing final slash. With the default "/data/", a book "Friends" in "/DATA" stays
    // "Friends", one in "/other" becomes "/other/Friends".
    if (!withFolder || book->Folder.isEmpty()
        || WithSlash(book->Folder).compare(WithSlash(DefaultFolder), Qt::CaseInsensitive) == 0)
        return book->Name;
    return WithSlash(book->Folder) + book->Name;
}

// A slash in the name makes this a comparison of full paths, even for books in the default folder.
// A bare name finds the first book so called, whatever its folder.
TAddressBook* TAddressBooks::FindBook(const QString& name) const
{
    const bool withFolder = name.contains(u'/');
    for (int i = 0; i < Books.size(); ++i) {
        const QString candidate = withFolder ? WithSlash(Books[i]->Folder) + Books[i]->Name : Books[i]->Name;
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return Books[i];
    }
    return nullptr;
}

TAddressBook* TAddressBooks::FindGroup(const QString& text) const
{
    const qsizetype slash = text.indexOf(u'/');
    // The text before the first slash is a bare book name, the rest a path within that book:
    // "Friends/Work/Team" looks for "Work/Team" in "Friends". If that book is unknown, no other
    // book is tried.
    if (slash >= 0) {
        const TAddressBook* book = FindBook(text.left(slash));
        return book ? book->FindGroupByPath(text.mid(slash + 1)) : nullptr;
    }
    for (const TAddressBook* book : Books)
        if (TAddressBook* found = book->FindGroupByPath(text))
            return found;
    return nullptr;
}

QString TAddressBooks::GetBookNames(bool withFolders) const
{
    if (Books.isEmpty())
        return {};
    QStringList names;
    for (int i = 0; i < Books.size(); ++i)
        names.append(GetBookName(i, withFolders));
    return ListToCommaText(names);
}

QString TAddressBooks::GetGroupNames() const
{
    QStringList names;
    for (const TAddressBook* book : Books)
        book->CollectGroupNames(names, true);
    return names.isEmpty() ? QString() : ListToCommaText(names);
}

void TAddressBooks::ClearTreeNodes()
{
    for (TAddressBook* book : Books)
        book->ClearTreeNodes();
}

void TAddressBooks::ClearContactCards()
{
    for (TAddressBook* book : Books)
        book->ClearContactCards();
}

TAddressItem* TAddressBooks::FindByEmail(const QString& text) const
{
    return FirstOfBooks(Books, [&](const TAddressBook& b) { return b.FindByEmail(text); });
}

TAddressItem* TAddressBooks::FindByNick(QString& text, bool prefix, bool withAddress) const
{
    return FirstOfBooks(Books, [&](const TAddressBook& b) { return b.FindByNick(text, prefix, withAddress); });
}

TAddressItem* TAddressBooks::FindByFirstName(QString& text, bool prefix, bool withAddress) const
{
    return FirstOfBooks(Books, [&](const TAddressBook& b) { return b.FindByFirstName(text, prefix, withAddress); });
}

TAddressItem* TAddressBooks::FindByLastName(QString& text, bool prefix, bool withAddress) const
{
    return FirstOfBooks(Books, [&](const TAddressBook& b) { return b.FindByLastName(text, prefix, withAddress); });
}

TAddressItem* TAddressBooks::CompleteEmail(QString& text, bool prefix) const
{
    return FirstOfBooks(Books, [&](const TAddressBook& b) { return b.CompleteEmail(text, prefix); });
}

TAddressItem* TAddressBooks::FindByUid(const QString& uid) const
{
    return FirstOfBooks(Books, [&](const TAddressBook& b) { return b.FindByUid(uid); });
}

TAddressItem* TAddressBooks::FindFirst(const QString& text) const
{
    return FirstOfBooks(Books, [&](const TAddressBook& b) { return b.FindNext(text, nullptr); });
}

void TAddressBooks::CollectMatches(const QString& text, QStringList& list, int lookupFields, bool decorate) const
{
    for (const TAddressBook* book : Books)
        book->CollectMatches(text, list, lookupFields, decorate);
}

// A failed save does not stop the others: its error joins the result, and the book keeps the new
// folder.
QStringList TAddressBooks::MoveFolder(const QString& oldFolder, const QString& newFolder)
{
    QStringList failures;
    for (TAddressBook* book : Books) {
        if (WithSlash(book->Folder).compare(WithSlash(oldFolder), Qt::CaseInsensitive) != 0)
            continue;
        // The entries have not changed, only their place, so the book is marked as unsaved before
        // it is written to the new folder.
        book->SetSaved(false);
        book->Folder = WithSlash(newFolder);
        QString error;
        if (!book->Save(&error))
            failures.append(error);
    }
    return failures;
}
