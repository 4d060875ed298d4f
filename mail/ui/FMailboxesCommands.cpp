/*
 * Creates, renames, deletes, marks and empties folders, and works out which menu entries are
 * enabled. The click handlers pick a row, ask the user and pass the answer to a worker such as
 * CreateNewMailbox, RenameMailbox or RemoveFolder, which changes the store first and then brings
 * the rows in line. New names are compared with the names on one level, read from the rows when a
 * name is suggested and from the store when the folder is made. A creation that is refused hands
 * back the row it was given.
 */
#include "mail/ui/FMailboxes.h"

#include "foundation/FProcs.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/IStoreRows.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/IFolderPaneWindow.h"
#include "shell/IMailStore.h"
#include "shell/IUiServices.h"

#include <QRegularExpression>

namespace {

const QString kNewFolder = QStringLiteral("New Folder");

// Null for no folder, no level or a level of another type; callers take null to mean that nothing
// can be added or removed there.
TtwMailboxes* LevelOf(const TtwMailbox* mailbox)
{
    return mailbox ? dynamic_cast<TtwMailboxes*>(mailbox->Level) : nullptr;
}

// Rests on the order of the type constants: a new one placed between mtIn and mtJunk would count
// as a system folder.
bool IsSystemFolder(const TtwMailbox& mailbox)
{
    return mailbox.MailboxType >= mtIn && mailbox.MailboxType <= mtJunk;
}

// Only the five top-level system folders are kept by name: a sub-folder
// called In has a longer path.
bool HasSystemPath(const TtwMailbox& mailbox)
{
    // Kept in lower case because the path is lowered before the lookup.
    static const QStringList kPaths = {QStringLiteral("in"), QStringLiteral("out"), QStringLiteral("sent"),
                                       QStringLiteral("trash"), QStringLiteral("draft")};
    return kPaths.contains(mailbox.GetPath(false).toLower());
}

bool Taken(const QStringList& names, const QString& name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// The whole trailing number counted up; " 1" after a name without one.
QString NextNumbered(const QString& name)
{
    // isDigit also accepts the digits of other scripts; the test against 128 keeps to 0 to 9.
    qsizetype start = name.size();
    while (start > 0 && name[start - 1].isDigit() && name[start - 1].unicode() < 128)
        --start;
    if (start == name.size())
        return name + QStringLiteral(" 1");
    // "Work 9" gives start 5 and becomes "Work 10"; a name of digits alone, "2024", becomes
    // "2025". Leading zeros are lost: "Part 007" becomes "Part 8".
    return name.left(start) + QString::number(name.mid(start).toULongLong() + 1);
}

// Counts up until no name matches, ignoring letter case. With "New Folder" and "new folder 1"
// taken, an empty name becomes "New Folder", then "New Folder 1", then "New Folder 2".
QString FreeName(const QStringList& names, QString name)
{
    if (name.isEmpty())
        name = kNewFolder;
    while (Taken(names, name))
        name = NextNumbered(name);
    return name;
}

// Lists both the display name and the stored name, as the two may differ and a new folder must
// clash with neither. Rows without a folder are passed over, and no parent gives an empty list.
QStringList ChildNames(const IFolderTreeRow* parent)
{
    QStringList names;
    for (int i = 0; parent && i < parent->ChildCount(); ++i)
        if (const TtwMailbox* mailbox = parent->ChildRow(i)->Mailbox())
            names << mailbox->GetDisplayName() << mailbox->Name;
    return names;
}

// The same names read from the store, which also covers folders without a row. A null level is a
// folder that has no sub-folders yet.
QStringList LevelNames(const TtwMailboxes* level)
{
    QStringList names;
    for (const TtwMailbox* mailbox : level ? level->Mailboxes : QList<TtwMailbox*>())
        names << mailbox->GetDisplayName() << mailbox->Name;
    return names;
}

} // namespace

// The row a folder's row goes under: its parent folder's, or for the local
// top level the row In hangs under ("Local Folders" or the top).
IFolderTreeRow* TFrmMailboxes::TopLevelRowOf(const TtwMailbox* mailbox) const
{
    // May be null when the owner has no row itself; CreateMailbox then adds no row.
    const TtwMailboxes* level = LevelOf(mailbox);
    if (level && level->Owner)
        return level->Owner->FolderNode;
    const TtwMailbox* in = InMailbox();
    return in && in->FolderNode ? in->FolderNode->ParentRow() : FWindow.RootRow();
}

// A level with an owner follows the owner's flag. Of the levels without one, only the top of the
// local tree takes folders.
bool TFrmMailboxes::ParentTakesFolders(const TtwMailbox* mailbox) const
{
    const TtwMailboxes* level = LevelOf(mailbox);
    if (!level)
        return false;
    return level->Owner ? level->Owner->AcceptsSubfolders : level == &LocalTree();
}

TFolderMenuState TFrmMailboxes::PopupPopup()
{
    TFolderMenuState state;
    // Peeks, so that the command picked from the menu still acts on the row it was opened for. A
    // row without a folder leaves every entry disabled.
    const TtwMailbox* mailbox = GetMailbox(GetSelectedNode(true));
    if (!mailbox)
        return state;
    // Also rests on the order of the constants: types from mtOnlineFolders on cannot be renamed,
    // deleted, marked or given properties. The two entries for new folders do not depend on it.
    const bool ordinary = mailbox->MailboxType < mtOnlineFolders;
    state.Rename = state.Delete = ordinary && !mailbox->Virtual && !IsSystemFolder(*mailbox) && mailbox->Movable;
    state.NewFolder = ParentTakesFolders(mailbox);
    state.NewSubfolder = mailbox->AcceptsSubfolders;
    state.Properties = state.MarkRead = ordinary && mailbox->MailboxType != mtLocalFolders;
    return state;
}

QString TFrmMailboxes::RemoveIllegals(const QString& name)
{
    QString cleaned = name;
    cleaned.remove(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")));
    cleaned = cleaned.trimmed();
    return cleaned.isEmpty() ? kNewFolder : CleanedFileName(cleaned);
}

// Compares with the rows under the same parent, the row itself included. Without a row there are
// no siblings, and a name that is not empty comes back unchanged.
QString TFrmMailboxes::FindUniqueName(const IFolderTreeRow* row, QString name) const
{
    if (name.isEmpty())
        name = kNewFolder;
    if (!row)
        return name;
    const IFolderTreeRow* parent = row->ParentRow() ? row->ParentRow() : FWindow.RootRow();
    return FreeName(ChildNames(parent), name);
}

// The name goes in as the suggestion and comes back as the user left it.
bool TFrmMailboxes::AskName(QString& name)
{
    return FUi.AskText(QStringLiteral("New folder name"), QStringLiteral("Please enter the new folder name:"),
                              name);
}

void TFrmMailboxes::BtnNewMailboxClick()
{
    IFolderTreeRow* row = GetSelectedNode();
    TtwMailbox* mailbox = GetMailbox(row);
    // Nothing can be made beside a virtual folder, so In stands in for it and the new folder lands
    // next to In.
    if (mailbox && mailbox->Virtual) {
        mailbox = InMailbox();
        row = mailbox ? mailbox->FolderNode : nullptr;
    }
    if (mailbox && !ParentTakesFolders(mailbox)) {
        FWindow.ShowHint(QStringLiteral("Folder cannot be created there"), 2);
        return;
    }
    QString name = FindUniqueName(row, kNewFolder);
    if (AskName(name))
        CreateNewMailbox(row, nullptr, name);
}

void TFrmMailboxes::BtnNewFolderClick()
{
    IFolderTreeRow* row = GetSelectedNode();
    // The new folder goes inside the row, so its children's names count here, not its siblings'.
    QString name = FreeName(ChildNames(row), kNewFolder);
    if (AskName(name))
        CreateNewFolder(row, name);
}

// The row is passed twice: as the parent, and as the row to return when the creation is refused.
IFolderTreeRow* TFrmMailboxes::CreateNewFolder(IFolderTreeRow* row, const QString& name)
{
    return CreateNewMailbox(row, row, name);
}

// The parent is the given row's folder (a sub-folder), else the row's own
// parent folder; the local top level has none.
IFolderTreeRow* TFrmMailboxes::CreateNewMailbox(IFolderTreeRow* row, IFolderTreeRow* parentRow, QString name)
{
    // Cleaned before the search for a free name, since cleaning could turn a free name into a
    // taken one.
    if (!IsValidFileName(name))
        name = RemoveIllegals(name);
    TtwMailbox* parent = nullptr;
    if (parentRow) {
        parent = GetMailbox(parentRow);
        if (!parent || !parent->AcceptsSubfolders || parent->Virtual)
            return row;
    } else if (TtwMailbox* mailbox = GetMailbox(row)) {
        if (!ParentTakesFolders(mailbox))
            return row;
        // LevelOf cannot be null here, because ParentTakesFolders refuses a folder without a
        // level. The owner is null at the local top level.
        parent = LevelOf(mailbox)->Owner;
    }
    const TtwMailboxes* level = parent ? parent->Children : &LocalTree();
    // Checked again although the dialog suggested a free name, as the user may have typed another:
    // a taken "Bills" is created as "Bills 1".
    TtwMailbox* created = CreateMailbox(parent, FreeName(LevelNames(level), name));
    if (!created)
        return row;
    if (parent && parent->FolderNode)
        parent->FolderNode->SetExpanded(true);
    created->RefreshNode();
    return created->FolderNode;
}

TtwMailbox* TFrmMailboxes::CreateMailbox(TtwMailbox* parent, const QString& name)
{
    if (name.isEmpty() || !IsValidFileName(name))
        return nullptr;
    // A folder gets its level of children only when the first one is made; RemoveFolder deletes
    // the level again when the last one goes.
    if (parent && !parent->Children)
        parent->Children = new TtwMailboxes(parent);
    TtwMailboxes& level = parent ? *parent->Children : LocalTree();
    // Unlike CreateNewMailbox, this does not number the name: a duplicate is refused with null.
    if (level.FindByName(name))
        return nullptr;
    TtwMailbox* mailbox = level.AddMailbox(name, mtUser, stLocal);
    FWindow.BeginUpdate();
    // Comes after AddMailbox, because TopLevelRowOf finds the parent row through the level the
    // folder was added to.
    if (IFolderTreeRow* parentRow = TopLevelRowOf(mailbox))
        FWindow.AddMailboxRow(mailbox, parentRow);
    level.Sort();
    FWindow.EndUpdate();
    return mailbox;
}

// An existing folder is returned as it is. A null result still passes EndUpdate, so the hold taken
// before is always matched.
TtwMailbox* TFrmMailboxes::CreateMailboxFromPath(const QString& path)
{
    if (TtwMailbox* found = LocalTree().FindMailbox(path))
        return found;
    // The folder tree gives the new folders their rows as the store makes them.
    FWindow.BeginUpdate();
    TtwMailbox* mailbox = LocalTree().CreateMailboxFromPath(path);
    if (mailbox)
        LocalTree().Sort();
    FWindow.EndUpdate();
    return mailbox;
}

void TFrmMailboxes::Rename1Click()
{
    IFolderTreeRow* row = GetSelectedNode();
    TtwMailbox* mailbox = GetMailbox(row);
    if (!mailbox)
        return;
    if (HasSystemPath(*mailbox) || mailbox->Virtual) {
        FWindow.ShowHint(QStringLiteral("Cannot rename system folder!"), 2);
        return;
    }
    const QString current = mailbox->GetDisplayName();
    QString name = current;
    // An unchanged name has to end here: RenameMailbox would find the folder's own name among
    // those taken and report that it already exists.
    if (!FUi.AskText(QStringLiteral("Rename folder"), QStringLiteral("Please enter the new folder name:"), name)
        || name == current)
        return;
    if (IsValidFileName(name))
        RenameMailbox(row, name);
    else
        FWindow.ShowInvalidFileNameHint();
}

// The folder itself counts among the names taken, so a change of letter
// case alone is refused as well.
void TFrmMailboxes::RenameMailbox(IFolderTreeRow* row, const QString& newName)
{
    TtwMailbox* mailbox = GetMailbox(row);
    if (!mailbox)
        return;
    // FindUniqueName returns the name untouched only when it is free, so any difference means it
    // is taken. An empty name fails as well, since it comes back as "New Folder" or a numbered
    // form of it.
    if (FindUniqueName(row, newName) != newName) {
        FWindow.ShowHint(QStringLiteral("Name already exists!"), 1);
        return;
    }
    // Read before the files are renamed, because the references need both the old and the new
    // path. They are updated only once the rename has succeeded.
    const QString oldPath = mailbox->GetPath(false);
    if (!mailbox->RenameFiles(newName)) {
        FWindow.ShowHint(QStringLiteral("Folder could not be renamed"), 2);
        return;
    }
    RenamedReferences(oldPath, mailbox->GetPath(false), QStringLiteral("name"));
    FWindow.BeginUpdate();
    mailbox->RefreshNode();
    if (TtwMailboxes* level = LevelOf(mailbox))
        level->Sort();
    FWindow.EndUpdate();
    // Its tab takes the new name.
    mailbox->RefreshCaption();
    if (FController.ShownMailbox() == mailbox)
        FController.SetFolderCaption(mailbox->GetFolderCaption());
}

// The hint appears only when the callback reports a change. what completes its text: "name" after
// a rename, "destination" after a move.
void TFrmMailboxes::RenamedReferences(const QString& oldPath, const QString& newPath, const QString& what)
{
    if (RenameMailboxReferences && RenameMailboxReferences(oldPath, newPath))
        FWindow.ShowHint(QStringLiteral("Updated affected filters\r\nwith new %1").arg(QStringLiteral("folder ") + what), 1);
}

void TFrmMailboxes::BtnDeleteClick()
{
    DeleteNode(GetSelectedNode());
}

bool TFrmMailboxes::DeleteNode(IFolderTreeRow* row)
{
    TtwMailbox* mailbox = GetMailbox(row);
    // True, since the user cancelled nothing. The test for a level also guards RemoveFolder, which
    // uses it unchecked.
    if (!mailbox || mailbox->Virtual || !mailbox->Movable || !LevelOf(mailbox))
        return true;
    QString name = mailbox->GetDisplayName();
    // Doubled because a single & in widget text marks a shortcut letter: "R&D" goes in as "R&&D".
    name.replace(u'&', QStringLiteral("&&"));
    const QString question = QStringLiteral("Folder \"") + name
                             + QStringLiteral("\" may not be empty!\r\nAre you sure you wish to delete it?\r\n"
                                              "This operation cannot be undone.");
    if (FUi.Ask(question, TMessageKind::Warning, pbOK | pbCancel, pbCancel) != pbOK)
        return false;
    RemoveFolder(mailbox);
    return true;
}

// Sub-folders first, then the folder's own files; a level left empty goes,
// and its directory with it when nothing else is in there.
void TFrmMailboxes::RemoveFolder(TtwMailbox* mailbox)
{
    TtwMailbox* shown = FController.ShownMailbox();
    // Also true when the shown folder lies somewhere inside the deleted one. Worked out while both
    // folders still exist, so the list is cleared before its messages go.
    const bool wasShown = shown && (shown == mailbox || shown->IsInside(mailbox));
    if (wasShown && FController.MessageList())
        FController.MessageList()->Clear();
    // Both are fetched now because the folder has left the level by the time they are needed
    // below.
    TtwMailboxes* level = LevelOf(mailbox);
    TtwMailbox* owner = level->Owner;
    FWindow.BeginUpdate();
    if (mailbox->Children) {
        mailbox->Children->DeleteAll();
        mailbox->Children->Clear();
        delete mailbox->Children;
        // Set to null so that the calls below do not meet a deleted level.
        mailbox->Children = nullptr;
    }
    mailbox->DeleteFiles(false);
    level->RemoveMailbox(mailbox);
    // A level without an owner is the top of a tree and stays, even when empty. The owner lets go
    // of the pointer before the level is deleted.
    if (level->Mailboxes.isEmpty() && owner) {
        level->DeleteAll();
        owner->Children = nullptr;
        delete level;
        owner->RefreshNode();
    }
    FWindow.EndUpdate();
}

// Marking read also clears the new-mail count; marking unread leaves it alone. The list is
// rewritten only when it shows this folder.
void TFrmMailboxes::MenuMarkReadClick(bool unread)
{
    TtwMailbox* mailbox = GetMailbox(GetSelectedNode());
    if (!mailbox)
        return;
    FWindow.SetBusyCursor(true);
    if (unread) {
        mailbox->MarkAllUnread();
    } else {
        mailbox->NewMailCount = 0;
        mailbox->MarkAllRead();
    }
    mailbox->RefreshNode();
    if (FController.ShownMailbox() == mailbox)
        FController.Rewrite();
    FWindow.SetBusyCursor(false);
}

void TFrmMailboxes::MenuSearchClick()
{
    if (SearchMessages)
        SearchMessages(GetMailbox(GetSelectedNode()));
}

void TFrmMailboxes::Properties1Click()
{
    TtwMailbox* mailbox = GetMailbox(GetSelectedNode());
    if (!mailbox)
        return;
    // An IMAP or news folder without a server folder name stands for the account itself, so the
    // account's settings open instead of folder properties.
    if (mailbox->Account && (mailbox->StoreType == stIMAP || mailbox->StoreType == stNews)
        && mailbox->ServerMailbox.isEmpty()) {
        FController.EditAccountName(mailbox->Account->Name);
        return;
    }
    // When another folder holds the settings, a Yes moves on to that folder; any other answer ends
    // the command.
    if (TtwMailbox* owner = mailbox->GetSettingsOwner(); owner != mailbox) {
        const QString question =
            QStringLiteral("The properties for this folder cannot be set\r\nas they are overriden by a parent folder.\r\n"
                           "Do you want to display properties for that folder?");
        if (FUi.Ask(question, TMessageKind::Confirmation, pbYes | pbNo | pbCancel, pbYes) != pbYes)
            return;
        mailbox = owner;
    }
    if (DisplayMailboxProperties)
        DisplayMailboxProperties(mailbox);
}

// The three commands below differ only in the type they pass; the controller does the emptying.
void TFrmMailboxes::EmptyMailbox(int mailboxType)
{
    FController.EmptySystemMailbox(mailboxType);
}

void TFrmMailboxes::EmptyTrash1Click()
{
    EmptyMailbox(mtTrash);
}

void TFrmMailboxes::EmptyFoundMailbox1Click()
{
    EmptyMailbox(mtSearch);
}

void TFrmMailboxes::EmptyJunkMailbox1Click()
{
    EmptyMailbox(mtJunk);
}
