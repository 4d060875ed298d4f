// An address-book entry as the HTML fragment the program's viewers show: the
// one-column card of the contact pop-up (custom fields, edit link) or the
// two-column card of the message window and the contact editor.
#pragma once
#include <QString>

class TAddressItem;

// Lines joined by CR LF; empty without an entry.
QString ContactToHTML(const TAddressItem* entry, bool singleColumn);
