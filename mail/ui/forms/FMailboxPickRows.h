// The folder tree's rows for another window's tree: the folder picker that
// filters, options and dialogs drop down.
#pragma once
#include "shell/forms/FSelectBox.h"

class IMailStore;
class IMailFrame;

// The local folders, each with its display name, icon and relative path.
// With roots they hang under a "Local Folders" row, followed by the
// online-accounts root with its server folders. A virtual folder without
// sub-folders comes only with pseudo-folders.
QList<TMailboxPickRow> InitAnyTree(IMailStore& store, bool withRoots, bool withPseudo);

// The picker's rows over the program's store: the online folders when asked.
TMailboxRowSource MailboxPickRows(IMailFrame& main);
