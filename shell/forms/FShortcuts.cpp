/*
 * Keeps a flat tree whose top rows are folders, followed by an optional spacer and a run of action
 * rows. What a row does depends on the data it carries: a folder pointer or an action number. The
 * stored setting is turned into rows at construction, and a drop or deletion turns the rows back
 * into that text, so the tree is the working copy of the list. Drags are handled by an event
 * filter on the tree's viewport.
 */
#include "shell/forms/FShortcuts.h"

#include "mail/model/CMailbox.h"
#include "shell/CShortcutsList.h"
#include "shell/FMain.h"
#include "shell/CCommandRouter.h"
#include "shell/ICommandTargets.h"
#include "shell/IMailStore.h"
#include "shell/IUiServices.h"
#include "shell/forms/FFolderIcons.h"
#include "shell/forms/FHtmlRows.h"
#include "shell/forms/FMessageDrops.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <iterator>

namespace {

constexpr int kFolderRole = Qt::UserRole;
constexpr int kActionRole = Qt::UserRole + 1;

} // namespace

TFrmShortcuts::TFrmShortcuts(TFrmMain& main, QWidget* parent) : QWidget(parent), FMain(main)
{
    setObjectName(QStringLiteral("FrmShortcuts"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Tree = new QTreeWidget(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setHeaderHidden(true);
    Tree->setRootIsDecorated(false);
    Tree->setIndentation(4);
    Tree->setItemDelegate(new THtmlRowDelegate(Tree));
    Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(Tree);
    Popup = new QMenu(this);
    DeleteMenu = Popup->addAction(QStringLiteral("Delete"));
    DeleteMenu->setObjectName(QStringLiteral("DeleteMenu"));
    connect(DeleteMenu, &QAction::triggered, this, [this] { DeleteMenuClick(); });
    // PopupPopup runs first, because it records the row and enables or greys Delete before the
    // menu is seen.
    connect(Tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupPopup(pos);
        Popup->popup(Tree->viewport()->mapToGlobal(pos));
    });
    connect(Tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) { TreeItemSelectedChange(row); });
    Tree->setAcceptDrops(true);
    Tree->viewport()->setAcceptDrops(true);
    // An item view receives its drag events on the viewport, so the filter sits there and not on
    // the tree.
    Tree->viewport()->installEventFilter(this);

    GetMailbox = [this](const QString& path) {
        IMailStore* store = FMain.MailStore();
        return store ? store->FindMailbox(path) : nullptr;
    };
    GetSystemMailbox = [this](int kind) { return FMain.GetSystemMailbox(kind); };
    ListedFolder = [this] { return FMain.Ui().ShownMailbox(); };
    OnOpenFolder = [](TtwMailbox* folder) {
        if (ICommandTargets* targets = CommandTargets())
            targets->OpenMailboxByName(folder->GetPath(false));
    };
    // The six "New ..." entries run the frame's New commands, in their order.
    OnAction = [](int action) {
        static const TMenuCommand kCommands[] = {TMenuCommand::NewAppointment, TMenuCommand::NewTask,
                                                 TMenuCommand::NewContact,     TMenuCommand::NewMessage,
                                                 TMenuCommand::NewNote,        TMenuCommand::NewDiary};
        // Actions count from 1 and the table from 0: action 6 runs entry 5, NewDiary, while 0 and
        // 7 do nothing.
        if (action >= 1 && action <= int(std::size(kCommands)))
            RunMenuCommand(kCommands[action - 1], {});
    };
    // Comes last, since it finds the folders through the hooks set above.
    SetMailboxList(main.Settings.Program.MailboxShortcuts);
}

// A row without the folder role yields null, which is how the other methods tell spacer and action
// rows from folders. The row holds a bare pointer and does not own the folder.
TtwMailbox* TFrmShortcuts::FolderOf(const QTreeWidgetItem* row) const
{
    return row ? static_cast<TtwMailbox*>(row->data(0, kFolderRole).value<void*>()) : nullptr;
}

int TFrmShortcuts::ActionOf(const QTreeWidgetItem* row) const
{
    return row ? row->data(0, kActionRole).toInt() : 0;
}

void TFrmShortcuts::SetMailboxList(const QString& text)
{
    Tree->setUpdatesEnabled(false);
    Tree->clear();
    const QList<TShortcutEntry> entries = ParseShortcutEntries(text);
    for (const TShortcutEntry& entry : entries) {
        TtwMailbox* folder = entry.SystemView ? (GetSystemMailbox ? GetSystemMailbox(entry.Kind) : nullptr)
                                              : (GetMailbox ? GetMailbox(entry.Path) : nullptr);
        // An entry whose folder is not found gets no row.
        if (folder)
            AddMailboxToShortcuts(folder);
    }
    if (!text.trimmed().isEmpty()) {
        auto* spacer = new QTreeWidgetItem(Tree, {QStringLiteral("<html>")});
        spacer->setData(0, kActionRole, 0);
        // Enabled but not selectable; a click on it reaches PerformAction with 0, which is
        // ignored.
        spacer->setFlags(Qt::ItemIsEnabled);
    }
    for (int action = 1; action <= kShortcutActionCount; ++action) {
        auto* row = new QTreeWidgetItem(Tree, {ShortcutActionText(action)});
        row->setData(0, kActionRole, action);
    }
    Tree->setUpdatesEnabled(true);
}

QString TFrmShortcuts::GetMailboxList() const
{
    QStringList entries;
    for (int i = 0; i < Tree->topLevelItemCount(); ++i)
        if (TtwMailbox* folder = FolderOf(Tree->topLevelItem(i))) {
            TShortcutEntry entry;
            entry.SystemView = folder->Virtual;
            entry.Kind = folder->MailboxType;
            entry.Path = folder->GetPath(false);
            entries << ShortcutEntryText(entry);
        }
    return entries.join(QLatin1Char(','));
}

void TFrmShortcuts::AddMailboxToShortcuts(TtwMailbox* folder)
{
    if (!folder)
        return;
    // Stops at the first row that is not a folder: with two folders above the spacer, at becomes 2
    // and the new folder is third. In SetMailboxList no other rows exist yet, so entries keep
    // their order.
    int at = 0;
    while (at < Tree->topLevelItemCount() && FolderOf(Tree->topLevelItem(at)))
        ++at;
    // Made without a parent, as a parent would append it below the actions; insertTopLevelItem
    // then gives it to the tree.
    auto* row = new QTreeWidgetItem({folder->GetDisplayName()});
    row->setIcon(0, FolderIcon(folder->GetImageIndex()));
    row->setData(0, kFolderRole, QVariant::fromValue<void*>(folder));
    Tree->insertTopLevelItem(at, row);
}

void TFrmShortcuts::PerformAction(int action)
{
    if (action >= 1 && action <= kShortcutActionCount && OnAction)
        OnAction(action);
}

void TFrmShortcuts::TreeItemSelectedChange(QTreeWidgetItem* row)
{
    // FGuard is true while idle; a click that arrives while a handler still runs is dropped.
    if (!FGuard || !row)
        return;
    FGuard = false;
    Tree->clearSelection();
    Tree->setCurrentItem(nullptr);
    if (TtwMailbox* folder = FolderOf(row)) {
        if (OnOpenFolder)
            OnOpenFolder(folder);
    } else {
        PerformAction(ActionOf(row));
        Tree->viewport()->update();
    }
    FGuard = true;
}

bool TFrmShortcuts::TreeDragOver(const QMimeData* data, const QPoint& pos) const
{
    if (IsFolderDrag(data))
        return true;
    if (!IsMessageDrag(data))
        return false;
    // Folders that refuse messages take the drag too, so the drop can say why.
    TtwMailbox* folder = FolderOf(Tree->itemAt(pos));
    // The row's folder is checked first, so ShortcutMessageDrop gets a real folder. Control is
    // passed as false because the result is only compared with Ignore.
    return folder && (!ListedFolder || ListedFolder() != folder)
           && ShortcutMessageDrop(folder, false) != TMessageDrop::Ignore;
}

void TFrmShortcuts::TreeDragDrop(const QMimeData* data, const QPoint& pos, bool ctrl)
{
    // A dropped folder joins the end of the folder rows wherever the pointer was.
    if (IsFolderDrag(data)) {
        if (TtwMailbox* folder = DraggedFolder(FMain.MailStore(), data)) {
            AddMailboxToShortcuts(folder);
            Changed();
        }
    } else if (TreeDragOver(data, pos)) {
        // TreeDragOver has just confirmed a folder row at pos, so folder is not null.
        TtwMailbox* folder = FolderOf(Tree->itemAt(pos));
        CarryOutMessageDrop(FMain, folder, ShortcutMessageDrop(folder, ctrl), this,
                            Tree->viewport()->mapToGlobal(pos), QStringLiteral("Cannot move messages there!"));
    }
}

bool TFrmShortcuts::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Tree->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (TreeDragOver(drag->mimeData(), drag->position().toPoint()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        // Returning true keeps the tree's own drag handling out, which could otherwise override
        // the answer.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        TreeDragDrop(drop->mimeData(), drop->position().toPoint(), drop->modifiers() & Qt::ControlModifier);
        drop->acceptProposedAction();
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void TFrmShortcuts::PopupPopup(const QPoint& pos)
{
    FPopupRow = Tree->itemAt(pos);
    DeleteMenu->setEnabled(FolderOf(FPopupRow) != nullptr);
}

void TFrmShortcuts::DeleteMenuClick()
{
    if (!FolderOf(FPopupRow))
        return;
    // Deleting the item also takes it out of the tree, so Changed must come afterwards to store
    // the list without it. The pointer is cleared so that a second trigger finds no row.
    delete FPopupRow;
    FPopupRow = nullptr;
    Changed();
}

// Writes the rows back to the setting; SetMailboxList does not call it, so loading a list leaves
// the setting alone.
void TFrmShortcuts::Changed()
{
    FMain.Settings.Program.MailboxShortcuts = GetMailboxList();
}
