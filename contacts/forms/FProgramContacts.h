// The address window and the contact editors as the running program makes
// them: the controller's folders and settings read at each use, a new message
// through the program's commands, links opened by the desktop, and the
// address report in an information window.
#pragma once
#include "contacts/CAddressBookService.h"
#include "contacts/forms/FEnterAddress.h"

#include <functional>

class TFrmApp;
class TFrmMain;
class TfrmAddress;

// The books' folder and lookup fields from the program's settings.
TAddressBookSettings AddressBookSettingsOf(const TFrmMain& main);
// The "Addresses" window for the frame's contacts section, its favourite menus wired.
TfrmAddress* MakeAddressWindow(TAddressBookService& books, TFrmApp& frame);
// The editors' icons and images through the address window while it lives.
TEntryEditorContext ProgramEntryEditorContext(TFrmMain& main, std::function<TfrmAddress*()> window);
// The address report's page, its links the program's own.
void ShowAddressReportPage(const QString& html);
