/*
 * Climbs the mailbox tree, in which mailboxes and levels alternate: a mailbox lies in a level, and
 * a level belongs to an owner mailbox unless it is the top one.
 */
#include "mail/ui/CListItems.h"

#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"

TtwMailbox* MailboxOf(const TIndexItem* item) { return item ? dynamic_cast<TtwMailbox*>(item->Mailbox) : nullptr; }

const TtwMailboxes* TopLevelOf(const TtwMailbox* mailbox)
{
    const TtwMailboxes* level = mailbox ? dynamic_cast<const TtwMailboxes*>(mailbox->Level) : nullptr;
    while (level && level->Owner)
        level = dynamic_cast<const TtwMailboxes*>(level->Owner->Level);
    return level;
}

// A grandchild gives 2; the ancestor itself gives 0, the same as a mailbox outside it.
int DepthBelow(const TtwMailbox* mailbox, const TtwMailbox* ancestor)
{
    int depth = 0;
    for (const TtwMailbox* m = mailbox; m; m = m->Level ? m->Level->OwnerMailbox() : nullptr, ++depth)
        if (m == ancestor)
            return depth;
    return 0;
}
