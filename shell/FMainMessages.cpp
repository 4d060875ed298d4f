// TFrmMain: moving, copying and deleting the messages selected in the list.
// The mail controller does it when bound; otherwise messages go folder by
// folder as batches, so a target is durable before any source entry is deleted.
#include "shell/FMain.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "shell/IMailStore.h"
#include "shell/ISelectionCommands.h"

#include <functional>
#include <utility>

namespace {

using TBatches = QList<std::pair<TtwMailbox*, QList<TIndexItem*>>>;

// The selection by the folder that lists each entry, in selection order;
// false when an entry has no folder.
bool ByFolder(const QList<TIndexItem*>& selection, TBatches& batches)
{
    // An entry that is null or has no TtwMailbox is left out, but the others are still batched.
    // MoveSelected gives up on such a partial result, while CopySelected and DeleteSelected carry
    // on and report false.
    bool complete = true;
    for (TIndexItem* entry : selection) {
        auto* holder = entry ? dynamic_cast<TtwMailbox*>(entry->Mailbox) : nullptr;
        if (!holder) {
            complete = false;
            continue;
        }
        // Folders keep the order in which they first appear: a1, b1, a2 from folders A and B give
        // A with a1 and a2, then B with b1.
        auto it = std::find_if(batches.begin(), batches.end(), [&](const auto& b) { return b.first == holder; });
        if (it == batches.end())
            batches.append({holder, {entry}});
        else
            it->second.append(entry);
    }
    return complete;
}

QList<TIndexItem*> SelectionOf(const std::function<QList<TIndexItem*>()>& selected)
{
    // Calling an unset std::function would throw, so a missing source counts as an empty
    // selection.
    return selected ? selected() : QList<TIndexItem*>();
}

// The callers turn NothingToDo into true and Refused into false; messages are touched only on Go.
enum class TTargetCheck { NothingToDo, Refused, Go };

TTargetCheck CheckTarget(const QList<TIndexItem*>& selection, const TtwMailbox* target)
{
    // Tested before StoreType is read, because the target may be null.
    if (!target || selection.isEmpty())
        return TTargetCheck::NothingToDo;
    // Uploads to server folders belong to the online folders.
    return target->StoreType == stLocal ? TTargetCheck::Go : TTargetCheck::Refused;
}

} // namespace

bool TFrmMain::MoveSelected(TtwMailbox* target)
{
    if (ISelectionCommands* commands = SelectionCommands())
        return commands->MoveSelected(target);
    const QList<TIndexItem*> selection = SelectionOf(SelectedMessages);
    if (const TTargetCheck check = CheckTarget(selection, target); check != TTargetCheck::Go)
        return check == TTargetCheck::NothingToDo;
    TBatches batches;
    // Runs before any folder is changed, so one entry without a folder leaves the whole selection
    // where it is.
    if (!ByFolder(selection, batches))
        return false;
    // Entries already in the target count as moved. A result shorter than its batch ends the loop:
    // with folders A, B and C and a short result from B, A's messages stay moved and C's are not
    // touched.
    for (const auto& [holder, entries] : std::as_const(batches))
        if (holder != target && holder->MoveMessages(entries, target).size() != entries.size())
            return false;
    return true;
}

bool TFrmMain::CopySelected(TtwMailbox* target)
{
    if (ISelectionCommands* commands = SelectionCommands())
        return commands->CopySelected(target);
    const QList<TIndexItem*> selection = SelectionOf(SelectedMessages);
    if (const TTargetCheck check = CheckTarget(selection, target); check != TTargetCheck::Go)
        return check == TTargetCheck::NothingToDo;
    TBatches batches;
    bool complete = ByFolder(selection, batches);
    // Unlike a move, a copy into the folder that already holds the entries counts as incomplete.
    // The remaining folders are still copied.
    for (const auto& [holder, entries] : std::as_const(batches))
        if (holder == target || holder->CopyMessagesTo(entries, target).size() != entries.size())
            complete = false;
    return complete;
}

bool TFrmMain::DeleteSelected()
{
    if (ISelectionCommands* commands = SelectionCommands()) {
        // The true below says only that the command was handed to the controller.
        commands->DeleteSelected();
        return true;
    }
    const QList<TIndexItem*> selection = SelectionOf(SelectedMessages);
    TBatches batches;
    bool complete = ByFolder(selection, batches);
    TtwMailbox* trash = MailStore()->SystemMailbox(mtTrash);
    for (const auto& [holder, entries] : std::as_const(batches)) {
        // Tested before the folder's type, so entries of a virtual folder are only taken off its
        // list and never go to the trash.
        if (holder->Virtual) {
            for (TIndexItem* link : entries)
                holder->RemoveItem(link);
        } else if (!trash || holder == trash || holder->MailboxType == mtJunk) {
            // Entries already in the trash or in a junk folder are deleted directly, as is
            // everything when the store has no trash.
            for (TIndexItem* entry : entries)
                holder->DeleteMessage(entry);
        } else if (holder->MoveMessages(entries, trash).size() != entries.size()) {
            // A short move makes the result false, but the folders after it are still handled.
            complete = false;
        }
    }
    return complete;
}
