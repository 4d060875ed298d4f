// The frame's favourite menus: "New Message to &Favourite", "Forward to
// Favourite" and "Bounce to Favourite" list every V.I.P. entry of the books
// each time they open, and are disabled while there is none.
#pragma once

class TAddressBooks;
class TFrmApp;

void WireFavouriteMenus(TFrmApp& frame, const TAddressBooks& books);
