// Small lookups of the message list on entries and mailboxes.
#pragma once

class TIndexItem;
class TtwMailbox;
class TtwMailboxes;

// The mailbox that holds the entry; none for an entry outside a mailbox.
TtwMailbox* MailboxOf(const TIndexItem* item);
// The top level of the tree the mailbox belongs to.
const TtwMailboxes* TopLevelOf(const TtwMailbox* mailbox);
// Levels between the mailbox and an ancestor (1 for a direct child); 0 when
// it does not lie below it.
int DepthBelow(const TtwMailbox* mailbox, const TtwMailbox* ancestor);
