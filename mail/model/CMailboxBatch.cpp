// Copies and moves of many messages at once. Each copied message used to be
// flushed to the disk on its own; a batch flushes the target once, and a move
// deletes its sources only after the target's file and index are durable, so
// a crash at any moment leaves every message in the source or the target.
// The bodies of a server fetch are appended the same way: the index that
// lists them is saved only after the batch (or by SaveIndex, which flushes
// first), so a crash loses at most bodies that are still on the server.
#include "foundation/FTavoStream.h"
#include "mail/model/CMailbox.h"

#include <QFile>
#include <QFileInfo>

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

void TtwMailbox::BeginAppendBatch()
{
    FAppendBatch = std::make_unique<TAppendBatch>();
    DeferFlush = !EmlStore;
}

void TtwMailbox::NoteAppended(TIndexItem* entry, qint64 fileEnd)
{
    if (!FAppendBatch)
        return;
    TAppendBatch& batch = *FAppendBatch;
    if (batch.Numbered >= 0 && batch.NumberedSize + 1 == Items.size()) {
        batch.Numbered = entry->MsgNo;
        batch.NumberedSize = Items.size();
    }
    if (batch.FileSize < 0)
        batch.FileSize = fileEnd;
    batch.Appended.append(entry);
}

bool TtwMailbox::EndAppendBatch()
{
    DeferFlush = false;
    if (!FAppendBatch)
        return true;
    const bool flushed = FAppendBatch->Appended.isEmpty() || FlushMailboxFile();
    if (!flushed)
        UndoAppendBatch();
    FAppendBatch.reset();
    return flushed;
}

// The batch's messages may not be on the disk: they leave the file; a fetched
// entry becomes its header-only record again, to be fetched another time.
// Messages the file could not be cut back from stay listed, deleted: no
// compaction or load may index them afresh beside the entries fetched again.
void TtwMailbox::UndoAppendBatch()
{
    TAppendBatch& batch = *FAppendBatch;
    const QString file = FilePath(".mbx");
    bool left = false;
    if (!QFile(file).resize(batch.FileSize)) {
        const QFileInfo info(file);
        left = info.isFile() && info.size() > batch.FileSize;
    }
    for (auto it = batch.Appended.crbegin(); it != batch.Appended.crend(); ++it) {
        TIndexItem* entry = *it;
        const qsizetype at = Items.lastIndexOf(entry);
        if (at < 0)
            continue;
        if (left)
            Items[at] = DeletedCopy(*entry);
        else
            Items.removeAt(at);
        TIndexItem* placeholder = batch.Placeholders.value(entry);
        const qsizetype held = placeholder ? Items.indexOf(placeholder) : -1;
        if (held >= 0)
            RestoreHeaderOnly(entry, placeholder, held);
        else
            FreeItem(entry);
    }
    MarkIndexModified();
}

TIndexItem* TtwMailbox::DeletedCopy(const TIndexItem& entry)
{
    auto* copy = new TIndexItem;
    copy->Assign(entry);
    copy->Mailbox = this;
    copy->Node = nullptr;
    copy->Deleted = true;
    return copy;
}
