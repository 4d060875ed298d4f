// Edits of an entry's user-given fields from outside the store (the message
// list's annotation, subject and tag commands, the junk classifier, a
// script's tag): the entry's mailbox marks its index for saving and tells its
// observers once (ItemChanged), as its own entry verbs do.
#pragma once
#include <QString>

class TIndexItem;

void SetEntryAnnotation(TIndexItem* entry, const QString& text);
void SetEntrySubject(TIndexItem* entry, const QString& subject);
void SetEntryTagged(TIndexItem* entry, bool tagged);
