/*
 * Builds menu items from address-book entries and turns a chosen item back into an entry and its
 * text. InitFavourites and GroupMenuItems walk only the top level of each book and store names and
 * ids; FindFavourite later looks the entry up again, and its result can go to FavouriteAddress or
 * FavouriteInsertText once checked for null.
 */
#include "contacts/CFavourites.h"

#include "contacts/CAddressBookService.h"
#include "contacts/CAddressBooks.h"

namespace {

constexpr int kMaxFavourites = 200;

QString NameOrNick(const TAddressItem& e) { return e.Name.isEmpty() ? e.Nick : e.Name; }

} // namespace

QList<TFavouriteItem> InitFavourites(const TAddressBooks& books)
{
    QList<TFavouriteItem> items;
    for (const TAddressBook* book : books.Books)
        for (const TAddressItem* entry : book->Items) {
            if (!entry->Favourite)
                continue;
            QString caption = NameOrNick(*entry);
            if (!entry->IsGroup() && !entry->Email.isEmpty())
                caption = QStringLiteral("%1 <%2>").arg(caption, entry->Email);
            items.append({caption, book->Name, entry->Uid});
            // The check follows the append: 200 favourites return without a notice, while the
            // 201st is still added and then followed by it, giving 202 items at most.
            if (items.size() > kMaxFavourites) {
                items.append({QStringLiteral("--- Too many favourites to show all ---"), {}, {}, false});
                return items;
            }
        }
    return items;
}

QList<TFavouriteItem> GroupMenuItems(const TAddressBooks& books)
{
    QList<TFavouriteItem> items;
    for (const TAddressBook* book : books.Books)
        for (const TAddressItem* entry : book->Items)
            if (entry->IsGroup() && !entry->IsLink)
                items.append({entry->Name.trimmed().isEmpty() ? entry->Nick : entry->Name, book->Name, entry->Uid});
    if (items.isEmpty())
        items.append({QStringLiteral("--- None ---"), {}, {}, false});
    return items;
}

TAddressItem* FindFavourite(const TAddressBooks& books, const TFavouriteItem& item)
{
    // Notices are disabled and have no Uid, so they stand for no entry.
    if (!item.Enabled || item.Uid.isEmpty())
        return nullptr;
    const TAddressBook* book = books.FindBook(item.Book);
    if (!book)
        return nullptr;
    // A link carries the Uid of its target, so links are skipped to reach the real entry. Members
    // inside groups are not searched.
    for (TAddressItem* entry : book->Items)
        if (entry->Uid == item.Uid && !entry->IsLink)
            return entry;
    return nullptr;
}

QString FavouriteAddress(const TAddressItem& entry)
{
    const QString name = NameOrNick(entry);
    return entry.IsGroup() ? name : QStringLiteral("%1 <%2>").arg(name, entry.Email);
}

QString FavouriteInsertText(const TAddressItem& entry, bool composerBody)
{
    QString text;
    if (composerBody) {
        text = entry.IsGroup() ? TAddressBookService::FormatGroupAddresses(&entry) : entry.Email;
    } else {
        text = entry.Name;
        if (text.isEmpty())
            text = entry.GetDisplayName();
        if (text.isEmpty())
            text = entry.Nick;
        if (!entry.IsGroup())
            text = QStringLiteral("%1 <%2>").arg(text, entry.Email);
    }
    // Works on the local copy, so the entry keeps its text; line feeds stay.
    return text.remove(u'\r');
}
