/*
 * Decides what may be dropped on a folder row and carries the drop out. A dragged folder is moved
 * in the store and given a new row, after which filters that name its old path are updated.
 * Dragged messages are copied, moved or deleted through the frame. A dragged contact ends in a
 * filing filter for its address, after a folder has been found or created for it.
 */
#include "mail/ui/FMailboxes.h"

#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/IStoreRows.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/IFolderPaneWindow.h"
#include "shell/CMainSettings.h"
#include "shell/IMailFrame.h"
#include "shell/IMailStore.h"

namespace {

bool NameAt(const TtwMailboxes* level, const QString& name)
{
    return level && level->FindByName(name);
}

} // namespace

bool TFrmMailboxes::TakesMessages(const TtwMailbox& mailbox)
{
    return !mailbox.Virtual && mailbox.AcceptsMessages
           && (mailbox.StoreType == stLocal || mailbox.StoreType == stIMAP);
}

bool TFrmMailboxes::CanDropFolder(TtwMailbox* dragged, const IFolderTreeRow* target) const
{
    const TtwMailbox* onto = GetMailbox(target);
    if (!dragged || !onto || !dragged->Movable || !onto->AcceptsSubfolders || onto == dragged)
        return false;
    // Looks among the target's sub-folders when it has a level for them, else among its siblings.
    // Dragging a folder onto a leaf beside it therefore finds the folder itself and is refused.
    const TtwMailboxes* level = onto->Children ? onto->Children : dynamic_cast<TtwMailboxes*>(onto->Level);
    return !NameAt(level, dragged->Name);
}

bool TFrmMailboxes::CanDropMessages(const IFolderTreeRow* target)
{
    const TtwMailbox* mailbox = GetMailbox(target);
    return mailbox && TakesMessages(*mailbox);
}

// A folder dropped on a folder with sub-folders goes inside it; on a leaf
// it lands beside it.
void TFrmMailboxes::DropFolder(TtwMailbox* dragged, IFolderTreeRow* target)
{
    if (!dragged)
        return;
    // The same five paths as in HasSystemPath of FMailboxesCommands.cpp; a change to one list
    // belongs in both.
    static const QStringList kSystemPaths = {QStringLiteral("in"), QStringLiteral("out"), QStringLiteral("sent"),
                                             QStringLiteral("trash"), QStringLiteral("draft")};
    if (kSystemPaths.contains(dragged->GetPath(false).toLower())) {
        FWindow.ShowHint(QStringLiteral("Cannot move system folder!"), 2);
        return;
    }
    TtwMailbox* onto = GetMailbox(target);
    // A leaf at the top level has no owner to give, so the parent is null and the drop is refused
    // below.
    TtwMailbox* parent = onto && onto->Children && !onto->Children->Mailboxes.isEmpty()
                             ? onto
                             : (onto && onto->Level ? onto->Level->OwnerMailbox() : nullptr);
    // The path and the row are noted before the move, which changes the path.
    const QString oldPath = dragged->GetPath(false);
    IFolderTreeRow* oldRow = dragged->FolderNode;
    // MoveToParent stands last, so nothing is moved unless every other test has passed.
    if (!dragged->Movable || !parent || !parent->AcceptsSubfolders || !dragged->MoveToParent(parent)) {
        FWindow.ShowHint(QStringLiteral("Folder cannot be moved there"), 2);
        return;
    }
    FWindow.BeginUpdate();
    if (oldRow) {
        // The folders let go of their rows before the row is deleted; otherwise they would keep
        // pointers to rows that are gone.
        TtwMailbox::ForgetFolderNodes(oldRow);
        dragged->FolderNode = nullptr;
        oldRow->Delete();
    }
    // A parent without a row leaves the moved folder without one too.
    if (parent->FolderNode)
        FWindow.AddMailboxRow(dragged, parent->FolderNode);
    parent->Children->Sort();
    parent->RefreshNode();
    FWindow.EndUpdate();
    RenamedReferences(oldPath, dragged->GetPath(false), QStringLiteral("destination"));
}

void TFrmMailboxes::DropMessages(IFolderTreeRow* target, bool ctrl)
{
    TtwMailbox* mailbox = GetMailbox(target);
    if (!mailbox)
        return;
    if (!TakesMessages(*mailbox)) {
        FWindow.ShowHint(QStringLiteral("Messages cannot be placed in this folder"), 2);
        return;
    }
    // Ctrl is tested first, so with it messages are copied even into Trash. Without it a drop on
    // Trash runs the delete command instead of a plain move.
    if (ctrl)
        FMain.CopySelected(mailbox);
    else if (mailbox->MailboxType == mtTrash)
        FMain.DeleteSelected();
    else
        FMain.MoveSelected(mailbox);
}

void TFrmMailboxes::DropContact(IFolderTreeRow* target, const QString& folderName, const QString& address)
{
    // Trimmed before the cut to 48 characters, so leading spaces do not use up the length.
    const QString name = folderName.trimmed().left(48);
    TtwMailbox* mailbox = GetMailbox(target);
    // On the empty space a top-level local folder of that name is reused, and one is created only
    // when there is none. A target row that holds no folder ends without a filter.
    if (!target) {
        mailbox = LocalTree().FindByName(name);
        if (!mailbox)
            mailbox = GetMailbox(CreateNewMailbox(nullptr, nullptr, name.isEmpty() ? QStringLiteral("New Folder") : name));
    }
    // The path is read from the folder, not built from the contact's name, since creation may have
    // cleaned or numbered that name.
    if (mailbox)
        MakeFilter(mailbox->GetDisplayName(), mailbox->GetPath(false), address.trimmed());
}

void TFrmMailboxes::MakeFilter(const QString&, const QString& folderPath, const QString& address)
{
    // With AutoScript off no filter is made, though DropContact may already have created the
    // folder.
    const auto& settings = FMain.Settings().DragAndDrop;
    if (!settings.AutoScript)
        return;
    if (AddRawFilter) {
        // The two settings are independent: with both on, one drop adds two filters for the same
        // address and folder.
        if (settings.AutoIn)
            AddRawFilter(true, address, settings.AutoCopy, folderPath);
        if (settings.AutoOut)
            AddRawFilter(false, address, settings.AutoCopy, folderPath);
    }
    FController.SaveFilters();
    FWindow.ShowHint(QStringLiteral("Filter created for \"") + address.left(40)
                         + QStringLiteral("\"\r\n- press F4 for details"),
                     0);
}
