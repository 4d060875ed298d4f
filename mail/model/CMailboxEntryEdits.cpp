// Edits of single entries asked for by the rest of the program: the store
// applies them, so the index is saved and every observer hears of each once.
#include "mail/model/CMailbox.h"

bool TtwMailbox::EditEntry(TIndexItem* entry, const std::function<void(TIndexItem&)>& edit)
{
    if (!entry)
        return false;
    edit(*entry);
    MarkIndexModified();
    NotifyObservers([&](IStoreObserver& o) { o.ItemChanged(this, entry); });
    return true;
}

void TtwMailbox::SetEntryMark(TIndexItem* entry, int mark)
{
    EditEntry(entry, [mark](TIndexItem& e) { e.SetMark(mark); });
}

void TtwMailbox::SetEntryIcon(TIndexItem* entry, int icon)
{
    EditEntry(entry, [icon](TIndexItem& e) { e.Icon = qint8(icon); });
}

void TtwMailbox::AddEntryFlags(TIndexItem* entry, quint8 flags)
{
    EditEntry(entry, [flags](TIndexItem& e) { e.SetFlags(e.Flags | flags); });
}

void TtwMailbox::AddEntryServerFlags(TIndexItem* entry, quint8 flags)
{
    EditEntry(entry, [flags](TIndexItem& e) { e.SetServerFlags(e.ServerFlags | flags); });
}

void TtwMailbox::ClearEntryServerFlags(TIndexItem* entry, quint8 flags)
{
    EditEntry(entry, [flags](TIndexItem& e) { e.ServerFlags &= quint8(~flags); });
}

void TtwMailbox::SetEntryServerUID(TIndexItem* entry, const QString& uid)
{
    EditEntry(entry, [&uid](TIndexItem& e) { e.ServerUID = uid; });
}

void TtwMailbox::SetEntryThreadParent(TIndexItem* entry, const QString& key)
{
    EditEntry(entry, [&key](TIndexItem& e) { e.ThreadParentKey = key; });
}

void TtwMailbox::SetEntryUnread(TIndexItem* entry, bool unread)
{
    EditEntry(entry, [unread](TIndexItem& e) { e.SetUnread(unread); });
}

void TtwMailbox::SetEntryAnnotation(TIndexItem* entry, const QString& text)
{
    EditEntry(entry, [&text](TIndexItem& e) { e.SetAnnotation(text); });
}

void TtwMailbox::SetEntrySubject(TIndexItem* entry, const QString& subject)
{
    EditEntry(entry, [&subject](TIndexItem& e) { e.SetSubject(subject); });
}

void TtwMailbox::SetEntryTagged(TIndexItem* entry, bool tagged)
{
    EditEntry(entry, [tagged](TIndexItem& e) { e.SetTagged(tagged); });
}

// Icon 16 has no read form.
void TtwMailbox::MarkEntryRead(TIndexItem* entry)
{
    EditEntry(entry, [](TIndexItem& e) {
        e.SetUnread(false);
        if (e.Icon != 16)
            e.Icon = qint8(e.Icon + 2);
    });
}

void TtwMailbox::RefillEntry(TIndexItem* entry, TmsMessage& message)
{
    EditEntry(entry, [&](TIndexItem& e) { e.FillFromMessage(this, message); });
}

void TtwMailbox::MarkAllDeleted()
{
    BeginUpdate();
    for (TIndexItem* entry : std::as_const(Items))
        EditEntry(entry, [](TIndexItem& e) { e.Deleted = true; });
    EndUpdate();
}
