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
// The group submenus of the address pop-up (InitAddToMenus), items of the
// same kind: every top-level group of every book by its Name (its Nick when
// the Name is blank); one disabled "--- None ---" when there is none.
QList<TFavouriteItem> GroupMenuItems(const TAddressBooks& books);
// The entry an item stands for now; null when it went.
TAddressItem* FindFavourite(const TAddressBooks& books, const TFavouriteItem& item);
// The address of a favourite click: "Name <Email>" for a contact, the name of a group.
QString FavouriteAddress(const TAddressItem& entry);
// MenuInsertClick's text. Into an edit control: the name (or display name,
// or nick), for a contact with " <Email>". Into the composer's body: a
// contact's bare e-mail, a group's members' addresses; no CR either way.
QString FavouriteInsertText(const TAddressItem& entry, bool composerBody);
