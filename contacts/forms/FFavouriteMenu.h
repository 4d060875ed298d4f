// The favourite menus on widgets: one item per favourite, each finding its
// entry again when clicked, and the insert of "Insert VIP Contact" into the
// control that had the focus.
#pragma once
#include <functional>

class QMenu;
class QWidget;
class TAddressBooks;
class TAddressItem;

// InitFavourites on a menu: a click runs click with the entry (one that went
// since does nothing); a menu that stays empty is disabled.
void FillFavouriteMenu(QMenu& menu, const TAddressBooks& books, std::function<void(const TAddressItem&)> click);

// MenuInsertClick: a line or memo gets the favourite in place of its
// selection, after ", " when it holds text already; a rich-text editor (the
// composer's body) gets bare addresses at the caret. Read-only controls and
// others get nothing.
void InsertFavourite(QWidget* target, const TAddressItem& entry);
