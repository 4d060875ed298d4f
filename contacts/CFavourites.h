// The favourite menus as item descriptions: every V.I.P. top-level entry of
// every book. Items carry the entry's book and id, not the entry, so a menu
// built before a change never reaches a freed entry.
#pragma once
#include <QList>
#include <QString>

class TAddressBooks;
class TAddressItem;

struct TFavouriteItem {
    QString Caption;
    QString Book; // the book's name
    QString Uid;
    bool Enabled = true; // false: the "too many" notice
};

// InitFavourites: at most 201 favourites, then a disabled notice.
QList<TFavouriteItem> InitFavourites(const TAddressBooks& books);
// The entry an item stands for now; null when it went.
TAddressItem* FindFavourite(const TAddressBooks& books, const TFavouriteItem& item);
// The address of a favourite click: "Name <Email>" for a contact, the name of a group.
QString FavouriteAddress(const TAddressItem& entry);
