/*
 * Lets a script step through the marked items of the shown list while it deletes or changes them.
 * GetFirstSelectedAlt starts the walk and remembers the folder; the later steps, deletions and
 * refreshes work only while that folder is still shown.
 */
#include "mail/ui/CScriptSelection.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/CListItems.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"
#include "shell/ICommandTargets.h"

namespace {

// Null also when a controller runs without a message list, so callers need only one test.
TMailController* ShownController()
{
    auto* controller = RunningMailController();
    return controller && controller->MessageList() ? controller : nullptr;
}

} // namespace

TFrmIndex* TScriptSelection::WalkedList() const
{
    TMailController* controller = ShownController();
    // A folder opened by the script frees the items the walk holds.
    if (!controller || controller->ShownMailbox() != FMailbox)
        return nullptr;
    return controller->MessageList();
}

TIndexItem* TScriptSelection::GetFirstSelectedAlt()
{
    TMailController* controller = ShownController();
    FMailbox = controller ? controller->ShownMailbox() : nullptr;
    FDeleted = false;
    FCurrent = controller ? controller->MessageList()->GetFirstSelectedAlt(true) : nullptr;
    return FCurrent;
}

TIndexItem* TScriptSelection::GetNextSelectedAlt()
{
    TFrmIndex* list = WalkedList();
    // Once the walk has ended, or its folder has gone, FCurrent is null and further calls keep
    // answering null.
    if (!list || !FCurrent)
        return FCurrent = nullptr;
    FCurrent = FDeleted ? FAfterDeleted : list->GetNextSelectedAlt(FCurrent);
    FDeleted = false;
    return FCurrent;
}

QByteArray TScriptSelection::SelectedText(const TIndexItem* item)
{
    TMailController* controller = ShownController();
    IMailWindows* windows = controller ? controller->Windows() : nullptr;
    // Only the item in the preview pane can have selected text; others give an empty text.
    if (!windows || windows->PreviewItem() != item)
        return {};
    return windows->PreviewSelectedText().toUtf8();
}

void TScriptSelection::DeleteMessage(TIndexItem* item)
{
    TFrmIndex* list = WalkedList();
    if (!list)
        return;
    // The successor must be read before the deletion, while the list can still step on from the
    // item.
    FAfterDeleted = list->GetNextSelectedAlt(item);
    FDeleted = item == FCurrent;
    ShownController()->DeleteMessage(item, false, false, false, false);
}

void TScriptSelection::RefreshItem(TIndexItem* item, TmsMessage& message)
{
    if (TtwMailbox* mailbox = WalkedList() ? MailboxOf(item) : nullptr)
        mailbox->RefillEntry(item, message);
}
