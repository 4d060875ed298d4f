/*
 * Works through a flat list of server names and reports those that still need a folder. The
 * QStringList overload wraps its names and passes them to the other one. The tree is searched
 * afresh for each name, so whatever the callback adds counts for the names after it.
 */
#include "mail/transport/COnlineListing.h"

#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"

namespace {

TtwMailbox* ChildNamed(const TtwMailbox& parent, const QString& displayName)
{
    if (!parent.Children)
        return nullptr;
    for (TtwMailbox* child : std::as_const(parent.Children->Mailboxes))
        if (child->GetDisplayName() == displayName)
            return child;
    return nullptr;
}

// The levels of a name; a blank last level is no level.
QStringList Levels(const QString& name, QChar separator)
{
    // With '/' as separator, "Work/Lists/" splits into "Work", "Lists" and an empty part, which is
    // dropped. Only the last level is trimmed; inner ones must match a display name exactly.
    QStringList parts = separator.isNull() ? QStringList{name} : name.split(separator);
    if (!parts.isEmpty() && parts.last().trimmed().isEmpty())
        parts.removeLast();
    if (!parts.isEmpty())
        parts.last() = parts.last().trimmed();
    return parts;
}

} // namespace

void PlaceListedFolders(TtwMailbox& root, const TtwAccount* account, const QList<TListedFolder>& names,
                        QChar separator, const TOnlineFolderCallback& onFound)
{
    for (const TListedFolder& name : names) {
        const QStringList parts = Levels(name.Relative, separator);
        if (parts.isEmpty() || parts.last().isEmpty())
            continue;
        if (root.Children && root.Children->FindServerFolder(account, name.ServerPath))
            continue;
        TtwMailbox* parent = &root;
        // Stops short of the last part: for "A/B/C" with A present but no B, C is reported under
        // A.
        for (int i = 0; i + 1 < parts.size(); ++i) {
            TtwMailbox* child = ChildNamed(*parent, parts[i]);
            if (!child)
                break;
            parent = child;
        }
        // A folder kept from before server names were stored.
        const TtwMailbox* same = ChildNamed(*parent, parts.last());
        // Skipping it avoids a second folder of the same name. A namesake already bound to another
        // server name does not block the callback.
        if (same && same->ServerMailbox.isEmpty())
            continue;
        onFound(*parent, name.ServerPath, parts.last());
    }
}

void PlaceListedFolders(TtwMailbox& root, const TtwAccount* account, const QStringList& names, QChar separator,
                        const TOnlineFolderCallback& onFound)
{
    QList<TListedFolder> listed;
    for (const QString& name : names)
        listed.append({name, name});
    PlaceListedFolders(root, account, listed, separator, onFound);
}
