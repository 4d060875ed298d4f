// Edits of single entries asked for by the rest of the program: the store
// applies them, so the index is saved and every observer hears of each once.
#include "mail/model/CMailbox.h"

TtwMailbox* TtwMailbox::Holding(const TIndexItem* entry)
{
    // Null for a null entry, and also when the entry's mailbox is of another type.
    return entry ? dynamic_cast<TtwMailbox*>(entry->Mailbox) : nullptr;
}

// The setters below go through here. The edit runs before this returns, so they may capture their
// arguments by reference, and observers are called after it and see the new values. A null entry
// changes nothing and gives false.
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
    // Narrowed to 8 signed bits, so icon must lie between -128 and 127.
    EditEntry(entry, [icon](TIndexItem& e) { e.Icon = qint8(icon); });
}

void TtwMailbox::AddEntryFlags(TIndexItem* entry, quint8 flags)
{
    // Keeps the flags already set: 0x01 with 0x04 added gives 0x05. SetEntryFlags replaces them
    // all.
    EditEntry(entry, [flags](TIndexItem& e) { e.SetFlags(e.Flags | flags); });
}

void TtwMailbox::SetEntryFlags(TIndexItem* entry, quint8 flags)
{
    EditEntry(entry, [flags](TIndexItem& e) { e.SetFlags(flags); });
}

void TtwMailbox::AddEntryServerFlags(TIndexItem* entry, quint8 flags)
{
    EditEntry(entry, [flags](TIndexItem& e) { e.SetServerFlags(e.ServerFlags | flags); });
}

void TtwMailbox::ClearEntryServerFlags(TIndexItem* entry, quint8 flags)
{
    // The complement is computed as an int, hence the cast back. 0x07 with 0x02 cleared leaves
    // 0x05.
    EditEntry(entry, [flags](TIndexItem& e) { e.SetServerFlags(quint8(e.ServerFlags & ~flags)); });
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

void TtwMailbox::SetEntryAccount(TIndexItem* entry, const QString& account)
{
    EditEntry(entry, [&account](TIndexItem& e) { e.Account = account; });
}

void TtwMailbox::SetEntryServerRequests(TIndexItem* entry, quint8 flags)
{
    if (!entry)
        return;
    // Does not go through EditEntry: observers hear of the change, but it does not mark the index
    // as modified.
    entry->ServerFlags = flags;
    NotifyObservers([&](IStoreObserver& o) { o.ItemChanged(this, entry); });
}

void TtwMailbox::NoteEntryParentless(TIndexItem* entry)
{
    // A single space differs from the empty key that CopyBytes leaves, so the two states can be
    // told apart. Neither the index mark nor the observers are involved.
    if (entry)
        entry->ThreadParentKey = QStringLiteral(" ");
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

void TtwMailbox::SetEntryUserColumn(TIndexItem* entry, int column, const QString& text)
{
    EditEntry(entry, [column, &text](TIndexItem& e) { e.SetUserColumn(column, text); });
}

void TtwMailbox::SetEntryDeciphered(TIndexItem* entry, const QString& to, const QString& sizeText, int priority,
                                    int mark)
{
    // One edit for all the fields, so observers are called once and never see half of them
    // changed.
    EditEntry(entry, [&](TIndexItem& e) {
        e.To = to;
        e.SizeText = sizeText;
        e.SetPriority(priority);
        // A negative mark means leave the present one.
        if (mark >= 0)
            e.SetMark(mark);
    });
}

// Where the link finds its message; the message's own entry moved with it.
void TtwMailbox::PointLinkAt(TIndexItem* link, const TIndexItem& moved, TtwMailbox* target)
{
    EditEntry(link, [&](TIndexItem& e) {
        e.MsgNo = moved.MsgNo;
        e.Offset = moved.Offset;
        e.Length = moved.Length;
        e.SetFileId(moved.GetFileId());
        // The link looks up its message by thread key, so it must take over the UID along with the
        // position. Its own row and marks stay as they are.
        e.UID = moved.UID;
        e.SourceMailbox = target;
    });
}

// Icon 16 has no read form.
void TtwMailbox::MarkEntryRead(TIndexItem* entry)
{
    EditEntry(entry, [](TIndexItem& e) {
        e.SetUnread(false);
        // Icon 3 becomes 5, for example. The step is added on every call, so a second call for the
        // same entry would shift the icon again.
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
    // Each entry is reported as changed, not as deleted, and list rows are left alone; the entries
    // themselves stay in Items.
    BeginUpdate();
    for (TIndexItem* entry : std::as_const(Items))
        EditEntry(entry, [](TIndexItem& e) { e.Deleted = true; });
    EndUpdate();
}
