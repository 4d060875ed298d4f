/*
 * Keeps the loaded address books and the current one, and answers lookups and edits that name
 * books, groups or addresses as plain strings. Loading empties the old set, places and reads each
 * book named in the settings, picks a current book and only then tells observers. Lookups mostly
 * pass straight to the shared book collection, while edits first turn names into book or group
 * pointers. CurrentBook points into that collection, so it must be reset before the books are
 * cleared.
 */
#include "contacts/CAddressBookService.h"

#include "contacts/IEntryEditor.h"
#include "foundation/CCommaText.h"
#include "foundation/IUiPrompts.h"

#include <QDir>

namespace {

// A settings entry names a book in the address folder, or a book with its
// folder ("\" separators of old settings read as "/").
void PlaceBook(TAddressBook& book, const QString& entry, const QString& addressFolder)
{
    // With the entry "work\team", path becomes "work/team" and slash is 4, so Name is "team" and
    // Folder is the address folder plus "work/". A bare "team" gives slash -1, and mid(0) keeps
    // the whole entry as the name. The address folder must end with "/", since it is joined
    // without a separator.
    QString path = entry;
    path.replace(u'\\', u'/');
    const qsizetype slash = path.lastIndexOf(u'/');
    book.Name = path.mid(slash + 1);
    if (slash < 0) {
        book.Folder = addressFolder;
        return;
    }
    const QString folder = path.left(slash + 1);
    book.Folder = QDir::isAbsolutePath(folder) ? folder : addressFolder + folder;
}

} // namespace

// Without a Settings callback the defaults apply, so callers need no check of their own.
TAddressBookSettings TAddressBookService::CurrentSettings() const { return Settings ? Settings() : TAddressBookSettings{}; }

// --- Life cycle ---

void TAddressBookService::LoadAddressBooks(const QString& books, const QString& defaultBook)
{
    EmptyBooks();
    const TAddressBookSettings settings = CurrentSettings();
    AddressBooks.DefaultFolder = settings.AddressFolder;
    QStringList unreadable;
    for (const QString& entry : CommaTextToList(books)) {
        if (entry.trimmed().isEmpty())
            continue;
        auto* book = new TAddressBook;
        PlaceBook(*book, entry.trimmed(), settings.AddressFolder);
        // The book joins the list before it is read, so an unreadable one stays listed with Loaded
        // false and its file is left alone by later saves.
        AddressBooks.Add(book);
        if (!book->Load())
            unreadable.append(book->BookFilePath() + QStringLiteral(": ") + book->LoadError);
    }
    TAddressBook* current = defaultBook.isEmpty() ? nullptr : AddressBooks.FindBook(defaultBook);
    // An unknown or empty default falls back to the first book; value(0) gives null when no book
    // is configured, so CurrentBook can be null.
    ShowBook(current ? current : AddressBooks.Books.value(0));
    AddressBooks.NotifyBooksLoaded();
    if (!unreadable.isEmpty())
        UiPrompts().ShowMessage(QStringLiteral("These address books could not be read and will not be saved:\r\n")
                                    + unreadable.join(QStringLiteral("\r\n")),
                                TMessageKind::Warning);
}

bool TAddressBookService::SaveChangedBooks(QString* error)
{
    QStringList failures;
    for (TAddressBook* book : AddressBooks.Books) {
        QString e;
        // Each unsaved book is tried even after another has failed, and every failure adds its own
        // line to the error text.
        if (!book->GetSaved() && !book->Save(&e))
            failures.append(e);
    }
    if (error && !failures.isEmpty())
        *error = failures.join(QStringLiteral("\r\n"));
    return failures.isEmpty();
}

bool TAddressBookService::RelocateBooks(const QString& oldFolder, const QString& newFolder, QString* error)
{
    const QStringList failures = AddressBooks.MoveFolder(oldFolder, newFolder);
    // The new folder becomes the default even when some books failed to move; the result only
    // reports those failures.
    AddressBooks.DefaultFolder = newFolder;
    if (error && !failures.isEmpty())
        *error = failures.join(QStringLiteral("\r\n"));
    return failures.isEmpty();
}

void TAddressBookService::EmptyBooks()
{
    // The hook runs while the books and CurrentBook still exist, so its listener can let go of
    // pointers to them before Clear.
    if (OnEmptyBooks)
        OnEmptyBooks();
    CurrentBook = nullptr;
    AddressBooks.Clear();
}

void TAddressBookService::ShowBook(TAddressBook* book)
{
    // Set before the hook is called, so that a listener reading CurrentBook finds the new book.
    CurrentBook = book;
    if (OnShowBook)
        OnShowBook();
}

// --- IAddressBooks ---

int TAddressBookService::AutoCompleteOptions() const { return CurrentSettings().LookupFields; }

TAddressItem* TAddressBookService::Complete(TCompletionField field, QString& text, bool prefix, bool withAddress)
{
    // The search works on a lowercased copy that the finders take by reference; the caller's text
    // is replaced only on a match and otherwise keeps its case.
    QString typed = text.toLower();
    TAddressItem* found = nullptr;
    switch (field) {
    case TCompletionField::MainName: found = AddressBooks.FindByNick(typed, prefix, withAddress); break;
    case TCompletionField::SecondName: found = AddressBooks.FindByFirstName(typed, prefix, withAddress); break;
    case TCompletionField::ThirdName: found = AddressBooks.FindByLastName(typed, prefix, withAddress); break;
    case TCompletionField::Email: found = AddressBooks.CompleteEmail(typed, prefix); break;
    }
    if (found)
        text = typed;
    return found;
}

QStringList TAddressBookService::ResolveNick(const QString& nick)
{
    QStringList list;
    ResolveNick(nick, list, nullptr);
    return list;
}

bool TAddressBookService::HasContactAddress(const QString& address)
{
    return AddressBooks.FindByEmail(address) != nullptr;
}

void TAddressBookService::CollectMatches(const QString& text, QStringList& list, int lookupFields, bool beginning)
{
    for (const TAddressBook* book : AddressBooks.Books)
        book->CollectMatches(text, list, lookupFields, true, beginning);
}

std::optional<TBookContact> TAddressBookService::FindByEmail(const QString& address)
{
    const TAddressItem* item = AddressBooks.FindByEmail(address);
    if (!item)
        return std::nullopt;
    return TBookContact{item->WantsHtml, item->WantsPlain, item->Details().TemplateNew, item->Details().TemplateReply,
                        item->Details().TemplateForward, item->Details().TemplateRedirect};
}

bool TAddressBookService::PresentInBooks(const QString& address) { return PresentInBooks(address, AddressBooks); }

QString TAddressBookService::ContactUniqueId(const QString& address)
{
    const TAddressItem* item = AddressBooks.FindByEmail(address);
    return item ? item->Uid : QString();
}

// --- The controller's address entries ---

bool TAddressBookService::FindAddressBook(const QString& book) { return GetBookByName(book) != nullptr; }

bool TAddressBookService::FindAddressGroup(const QString& book, const QString& group)
{
    TAddressBook* in = GetBookByName(book);
    return GetGroupByName(in, group) != nullptr;
}

void TAddressBookService::AddContactFromAddress(const QString& book, const QString& address)
{
    TAddressBook* target = GetBookByName(book);
    // An unknown book name falls back to the current book, whereas an unknown group below adds
    // nothing.
    AddContactFromAddress(address, true, true, target ? target : CurrentBook);
}

void TAddressBookService::AddAddressToGroup(const QString& book, const QString& group, const QString& address)
{
    TAddressBook* in = GetBookByName(book);
    if (TAddressItem* found = GetGroupByName(in, group))
        AddContactFromAddress(address, false, true, found->Members());
}

void TAddressBookService::RemoveAddressFromBook(const QString& book, const QString& address)
{
    RemoveAddressFromBook(GetBookByName(book), address, true, nullptr, false);
}

void TAddressBookService::RemoveAddressFromGroup(const QString& book, const QString& group, const QString& address)
{
    TAddressBook* in = GetBookByName(book);
    // A group's member list is itself an address book, so the same removal routine serves both;
    // here it also gets the root book that holds the group.
    if (TAddressItem* found = GetGroupByName(in, group))
        RemoveAddressFromBook(found->Members(), address, true, found->Members()->GetRootBook(), false);
}

void TAddressBookService::EditContact(const QString& uid, bool readOnly) { EditItem(GetItemByUID(uid, nullptr), readOnly); }

QString TAddressBookService::ContactField(const QString& email, const QString& key) const
{
    const TAddressItem* item = AddressBooks.FindByEmail(email);
    // An empty result can mean either that no contact has this address or that its field is empty.
    return item ? item->GetFieldByKey(key) : QString();
}
