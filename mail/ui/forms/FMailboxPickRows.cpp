/*
 * Flattens the store's mailbox trees into one list, each parent directly before its descendants,
 * with a level from which the nesting can be rebuilt. InitAnyTree walks the local tree and, with
 * roots, the online group through AddPickRow; MailboxPickRows wraps it as a callback for a picker.
 */
#include "mail/ui/forms/FMailboxPickRows.h"

#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "shell/IMailFrame.h"
#include "shell/IMailStore.h"

namespace {

// Icon of the "Local Folders" row, as the folder pane shows it expanded.
constexpr int kLocalFoldersImage = 12;
constexpr int kOnlineFoldersGroup = 24;

QString PickCaption(const TtwMailbox& mailbox)
{
    QString name = mailbox.GetDisplayName();
    // The suffix has eight characters and matches in any case: "Inbox.tavosys" becomes "Inbox".
    if (name.endsWith(QStringLiteral(".tavosys"), Qt::CaseInsensitive))
        name.chop(8);
    return name;
}

bool HasSubFolders(const TtwMailbox& mailbox)
{
    return mailbox.Children && !mailbox.Children->Mailboxes.isEmpty();
}

void AddPickRow(QList<TMailboxPickRow>& rows, const TtwMailbox& mailbox, int level, bool withPseudo)
{
    // Returning before the recursion loses no rows, since a mailbox dropped here has no children.
    if (mailbox.Virtual && !HasSubFolders(mailbox) && !withPseudo)
        return;
    rows.append({PickCaption(mailbox), mailbox.GetPath(false, true), level, mailbox.GetImageIndex()});
    if (mailbox.Children)
        for (const TtwMailbox* child : mailbox.Children->Mailboxes)
            AddPickRow(rows, *child, level + 1, withPseudo);
}

} // namespace

QList<TMailboxPickRow> InitAnyTree(IMailStore& store, bool withRoots, bool withPseudo)
{
    QList<TMailboxPickRow> rows;
    const int top = withRoots ? 1 : 0;
    if (withRoots)
        rows.append({QStringLiteral("Local Folders"), QString(), 0, kLocalFoldersImage});
    for (const TtwMailbox* mailbox : store.LocalTree().Mailboxes)
        AddPickRow(rows, *mailbox, top, withPseudo);
    if (!withRoots)
        return rows;
    if (const TtwMailbox* online = store.SystemMailbox(mtOnlineFolders)) {
        rows.append({PickCaption(*online), online->GetPath(false, true), 0, online->GetImageIndex()});
        if (const TtwMailboxesCollection* group = store.Collection(kOnlineFoldersGroup))
            for (const TtwMailbox* root : group->Mailboxes)
                AddPickRow(rows, *root, 1, withPseudo);
    }
    return rows;
}

TMailboxRowSource MailboxPickRows(IMailFrame& main)
{
    // The store is looked up at each call, so a missing one gives an empty list. The frame is
    // captured by reference and must outlive the callback.
    return [&main](bool, bool showOnline) {
        IMailStore* store = main.MailStore();
        return store ? InitAnyTree(*store, showOnline, false) : QList<TMailboxPickRow>();
    };
}
