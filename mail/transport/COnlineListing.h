// Where the folders a server lists go in an account's tree: each name is
// split at the level separator, its leading parts are walked down from the
// root by display names, and the last part becomes a child of the deepest
// folder found. Missing levels are never made. Main thread.
#pragma once
#include "mail/transport/COnlineJob.h"

#include <QStringList>

class TtwAccount;

// A listed folder: its name below the account's root, which is walked, and
// its full name on the server, which the folder is bound to.
struct TListedFolder {
    QString Relative;
    QString ServerPath;
};

// Calls onFound for each name that no folder of the account's tree is bound
// to yet, in order, so that a later name can go under a folder an earlier one
// made. A null separator: the names have no levels.
void PlaceListedFolders(TtwMailbox& root, const TtwAccount* account, const QList<TListedFolder>& names,
                        QChar separator, const TOnlineFolderCallback& onFound);
// Names that are their own full names (newsgroups).
void PlaceListedFolders(TtwMailbox& root, const TtwAccount* account, const QStringList& names, QChar separator,
                        const TOnlineFolderCallback& onFound);
