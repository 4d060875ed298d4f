#include "contacts/CFavourites.h"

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
            if (items.size() > kMaxFavourites) {
                items.append({QStringLiteral("--- Too many favourites to show all ---"), {}, {}, false});
                return items;
            }
        }
    return items;
}

TAddressItem* FindFavourite(const TAddressBooks& books, const TFavouriteItem& item)
{
    if (!item.Enabled || item.Uid.isEmpty())
        return nullptr;
    const TAddressBook* book = books.FindBook(item.Book);
    if (!book)
        return nullptr;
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
