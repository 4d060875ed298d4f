// Copies and moves of many messages at once. Each copied message used to be
// flushed to the disk on its own; a batch flushes the target once, and a move
// deletes its sources only after the target's file and index are durable, so
// a crash at any moment leaves every message in the source or the target.
#include "foundation/FTavoStream.h"
#include "mail/model/CMailbox.h"

#include <QFile>

namespace {

// An entry to delete once the batch is durable, and the link that led to it.
struct TMovedEntry {
    TtwMailbox* Holder;
    TIndexItem* Entry;
    TIndexItem* Link;
};

} // namespace

QList<TIndexItem*> TtwMailbox::CopyMessagesTo(const QList<TIndexItem*>& entries, TtwMailbox* target)
{
    return target && target != this ? CopyBatch(entries, target, false) : QList<TIndexItem*>();
}

QList<TIndexItem*> TtwMailbox::MoveMessages(const QList<TIndexItem*>& entries, TtwMailbox* target)
{
    return target && target != this ? CopyBatch(entries, target, true) : QList<TIndexItem*>();
}

QList<TIndexItem*> TtwMailbox::CopyBatch(const QList<TIndexItem*>& entries, TtwMailbox* target, bool move)
{
    QList<TIndexItem*> copies;
    QList<TMovedEntry> moved;
    target->DeferFlush = true;
    for (TIndexItem* entry : entries) {
        if (!entry || entry->Deleted)
            continue;
        TMovedEntry source{this, entry, nullptr};
        if (TtwMailbox* holder = LinkedSourceMailbox(*entry)) {
            TIndexItem* held = holder->FindMatchingItem(*entry, false);
            if (!held || holder == target)
                continue;
            source = {holder, held, entry};
        }
        if (TIndexItem* copy = target->CopyMessage(source.Entry, source.Holder, false, true)) {
            copies.append(copy);
            moved.append(source);
        }
    }
    target->DeferFlush = false;
    if (copies.isEmpty())
        return copies;
    // Out and Draft list their files in the index alone: a copy there writes it too.
    if (!target->FlushMailboxFile() || ((move || target->EmlStore) && !target->SaveIndex()))
        return {};
    if (move) {
        for (const TMovedEntry& source : std::as_const(moved)) {
            source.Holder->DeleteMessage(source.Entry);
            if (source.Link)
                RemoveItem(source.Link);
        }
        MarkIndexModified();
    }
    return copies;
}

bool TtwMailbox::FlushMailboxFile()
{
    QFile file(GetPath(true) + QStringLiteral(".mbx"));
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadWrite) || !FlushToDisk(file)) {
        LastError = file.errorString();
        return false;
    }
    return true;
}
