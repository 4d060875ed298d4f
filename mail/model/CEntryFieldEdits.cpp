#include "mail/model/CEntryFieldEdits.h"

#include "mail/model/CMailbox.h"

namespace {

// The setters forward to a New Mail link's source themselves; an entry of
// no mailbox is only changed.
template <class Edit>
void EditField(TIndexItem* entry, Edit edit)
{
    if (!entry)
        return;
    if (auto* mailbox = dynamic_cast<TtwMailbox*>(entry->Mailbox))
        mailbox->EditEntry(entry, edit);
    else
        edit(*entry);
}

} // namespace

void SetEntryAnnotation(TIndexItem* entry, const QString& text)
{
    EditField(entry, [&text](TIndexItem& e) { e.SetAnnotation(text); });
}

void SetEntrySubject(TIndexItem* entry, const QString& subject)
{
    EditField(entry, [&subject](TIndexItem& e) { e.SetSubject(subject); });
}

void SetEntryTagged(TIndexItem* entry, bool tagged)
{
    EditField(entry, [tagged](TIndexItem& e) { e.SetTagged(tagged); });
}
