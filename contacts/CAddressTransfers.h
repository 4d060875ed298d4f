// Copying, moving and linking entries between books and into groups: the
// transfer submenus as item descriptions, and drag-and-drop decisions over a
// description of each side. The address window and the contacts pane turn
// them into menus and drags.
#pragma once
#include <QList>
#include <QString>

class TAddressBook;
class TAddressItem;

enum TTransferMode : int { tmCopy = 0, tmMove = 1, tmLink = 2 };

// One item of a transfer submenu. Every member has its initializer, so an
// item is made naming only the leading fields it sets.
struct TTransferMenuItem {
    QString Caption = {};
    // The book's name for book and "To this book" items; for group items "c"
    // (copy), "l" (link) or empty (move).
    QString Hint = {};
    int BookIndex = -1;              // book and "To this book" items
    TAddressItem* Group = nullptr;   // group items
    bool Enabled = true;
    bool Separator = false;
    bool ToThisBook = false;
    QList<TTransferMenuItem> Items = {}; // a book item's own items
};

// The control a drag starts from or ends on.
enum class TDropControl { Other, CardGrid, PaneTree, AddressTree };

// What the window knows of one side of a drag.
struct TDropSide {
    TDropControl Control = TDropControl::Other;
    // The address tree: the entry of the row at the point (target) or of the
    // one selected row (source); the card grid: the selected card's entry.
    TAddressItem* Entry = nullptr;
    // The contacts pane: its active list (card grid, or the book tree's focused
    // node as source) or the list of the node at the point (book tree, target).
    TAddressBook* List = nullptr;
    int SelectedRows = 0; // the address tree as source
};

// What a card dragged from the contacts view carries: its entry's id (UTF-8).
inline constexpr char kContactCardMime[] = "application/x-sorla-contact-card";

// The folder a contact dropped on the folder tree files its mail in: its
// nick, else its display name, else its name as shown.
QString ContactFolderName(const TAddressItem& entry);

// Keys held at the drop.
enum TDropKeys : int { dkNone = 0, dkShift = 1, dkCtrl = 2 };
