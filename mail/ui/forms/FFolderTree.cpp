/*
 * Shows the store's mailboxes and groups as a tree and keeps it current through store notices.
 * Init clears the old rows, subscribes, and builds the local, special and online parts in the
 * order the options ask for; later notices add rows or refresh captions. The model sees a row as
 * an IFolderTreeRow, implemented by TRow, which wraps a tree item and is owned by the FRows map.
 * Mailboxes and groups hold plain pointers to their rows, so they must forget them before the rows
 * are destroyed. Expanding or collapsing an item writes the state back to its mailbox or group.
 */
#include "mail/ui/forms/FFolderTree.h"

#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CStoreObservers.h"
#include "mail/model/IStoreRows.h"
#include "mail/ui/CFolderRowColours.h"
#include "shell/CSkin.h"
#include "shell/CMessageDrops.h"
#include "shell/IMailStore.h"
#include "shell/forms/FFolderIcons.h"
#include "shell/forms/FHtmlRows.h"
#include "shell/forms/FSkinColours.h"

#include <QHeaderView>
#include <QMimeData>

// One row as the model sees it. A null FItem marks the root row, which stands for the tree's
// invisible root item: it has children, but cannot be moved, deleted or given a look.
class TFolderTreeView::TRow : public IFolderTreeRow {
public:
    TRow(TFolderTreeView& view, QTreeWidgetItem* item) : FView(view), FItem(item) {}

    QTreeWidgetItem* Item() const { return FItem ? FItem : FView.invisibleRootItem(); }

    TtwMailbox* Mailbox() const override { return FMailbox; }
    void SetMailbox(TtwMailbox* mailbox) override { FMailbox = mailbox; }
    TtwMailboxesCollection* Group() const override { return FGroup; }
    void SetGroup(TtwMailboxesCollection* group) { FGroup = group; }
    IFolderTreeRow* ParentRow() const override
    {
        if (!FItem)
            return nullptr;
        // Qt returns a null parent for a top-level item, so that case is mapped to the root row by
        // hand.
        return FItem->parent() ? FView.RowOf(FItem->parent()) : FView.RootRow();
    }
    int ChildCount() const override { return Item()->childCount(); }
    // An index out of range gives a null item, for which RowOf returns null.
    IFolderTreeRow* ChildRow(int index) const override { return FView.RowOf(Item()->child(index)); }
    IFolderTreeRow* AddChildRow() override
    {
        auto* child = new QTreeWidgetItem(Item());
        return FView.AddRow(child);
    }
    int Position() const override { return FItem ? ParentItem()->indexOfChild(FItem) : 0; }
    void MoveTo(int position) override
    {
        if (!FItem)
            return;
        // Taking an item out of the tree loses its expanded state, so it is saved and set again.
        // The position is clamped after the removal: with four siblings, a move to 9 finds three
        // left and puts the row at 3, the end.
        QTreeWidgetItem* parent = ParentItem();
        const bool expanded = FItem->isExpanded();
        parent->takeChild(parent->indexOfChild(FItem));
        parent->insertChild(std::clamp(position, 0, parent->childCount()), FItem);
        FItem->setExpanded(expanded);
    }
    void Delete() override
    {
        if (!FItem)
            return;
        // ForgetRows destroys this object and FItem with it, so the item pointer is copied first.
        // The item is deleted last because ForgetRows still walks its children.
        QTreeWidgetItem* item = FItem;
        FView.ForgetRows(item); // this row goes too
        delete item;
    }
    bool IsExpanded() const override { return FItem ? FItem->isExpanded() : true; }
    void SetExpanded(bool expanded) override
    {
        if (FItem)
            FItem->setExpanded(expanded);
    }
    bool ShowsHtml() const override { return true; }
    void SetLook(const TFolderRowLook& look) override
    {
        if (!FItem)
            return;
        const TSkin& skin = FView.Skin();
        FItem->setText(0, look.Caption);
        QFont font = FView.font();
        if (!look.FontName.isEmpty())
            font.setFamily(look.FontName);
        if (look.FontSize > 0)
            font.setPointSize(look.FontSize);
        font.setBold(look.Bold);
        for (int column = 0; column < 3; ++column) {
            FItem->setFont(column, font);
            // An empty QVariant takes away a background set by an earlier look, so the row shows
            // the view's own again.
            if (look.BackColour.isEmpty())
                FItem->setData(column, Qt::BackgroundRole, QVariant());
            else
                FItem->setBackground(column, ToQColor(SkinColourByName(skin, look.BackColour, skin.WndBack)));
            if (!look.TextColour.isEmpty())
                FItem->setForeground(column, ToQColor(SkinColourByName(skin, look.TextColour, skin.DialogText)));
        }
        FItem->setDisabled(!look.Enabled);
        // Without SetColumns the count texts stay as they were.
        if (look.SetColumns) {
            FItem->setText(1, look.TotalColumn);
            FItem->setText(2, look.UnreadColumn);
        }
    }
    int ImageIndex() const override { return FImage; }
    void SetImageIndex(int index) override
    {
        // The index is kept for the root row too, which has no item to carry an icon.
        FImage = index;
        if (FItem)
            FItem->setIcon(0, FolderIcon(index));
    }
    void Repaint() override { FView.viewport()->update(); }

private:
    // Must not be called on the root row, whose FItem is null; the callers test that first.
    QTreeWidgetItem* ParentItem() const { return FItem->parent() ? FItem->parent() : FView.invisibleRootItem(); }

    TFolderTreeView& FView;
    QTreeWidgetItem* FItem;
    TtwMailbox* FMailbox = nullptr;
    TtwMailboxesCollection* FGroup = nullptr;
    int FImage = -1;
};

TFolderTreeView::TFolderTreeView(const TSkin& skin, QWidget* parent)
    : QTreeWidget(parent), FSkin(skin), FRoot(std::make_unique<TRow>(*this, nullptr))
{
    setObjectName(QStringLiteral("MailboxTree"));
    setColumnCount(3);
    setHeaderLabels({QStringLiteral("Folder Name"), QStringLiteral("T"), QStringLiteral("U")});
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    setItemDelegateForColumn(0, new THtmlRowDelegate(this));
    setIconSize(QSize(16, 16));
    setDragEnabled(true);
    // Folders can be dragged out of the tree, but nothing can be dropped on it.
    setDragDropMode(QAbstractItemView::DragOnly);
    ShowCountColumns(false, false);
    // These signals also come when code expands an item, so Init and AddMailbox pass through
    // ExpandedChanged as a user's click does.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { ExpandedChanged(item); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { ExpandedChanged(item); });
}

// Icons and counts follow the row's state: a collapsed folder counts its
// sub-folders, and folders and groups have open and closed icons.
IFolderTreeRow* TFolderTreeView::AddLocalFoldersRow()
{
    FLocalFolders = new QTreeWidgetItem(invisibleRootItem());
    FLocalFolders->setText(0, QStringLiteral("<html><b>Local Folders</b>"));
    return AddRow(FLocalFolders);
}

void TFolderTreeView::SetLocalFoldersIcon()
{
    // The first icon number is for the open state, the second for the closed one.
    FLocalFolders->setIcon(0, FolderIcon(FLocalFolders->isExpanded() ? 12 : 11));
}

void TFolderTreeView::ExpandedChanged(QTreeWidgetItem* item)
{
    // This row has neither a group nor a mailbox, so it is known by its item alone and its state
    // is not stored here.
    if (item == FLocalFolders) {
        SetLocalFoldersIcon();
        return;
    }
    IFolderTreeRow* row = RowOf(item);
    if (!row)
        return;
    if (TtwMailboxesCollection* group = row->Group()) {
        group->Expanded = item->isExpanded();
        group->RefreshNode();
    } else if (TtwMailbox* mailbox = row->Mailbox()) {
        // Settings are marked dirty just for a real change. When AddMailbox expands a row from the
        // stored state, both values agree and nothing needs saving; a folder without sub-folders
        // keeps its stored state.
        if (item->childCount() > 0 && mailbox->Expanded != item->isExpanded()) {
            mailbox->Expanded = item->isExpanded();
            mailbox->MarkSettingsDirty();
        }
        mailbox->RefreshNode();
    }
}

// The program frees its mailboxes before its windows; whoever keeps mailboxes
// longer clears their rows first (TtwMailboxes::ClearTreeNodes).
TFolderTreeView::~TFolderTreeView() = default;

IFolderTreeRow* TFolderTreeView::RootRow() const
{
    return FRoot.get();
}

// The map owns the row and the tree owns the item. The returned pointer stays valid while the map
// grows, until ForgetRows or ClearItems drops the row.
TFolderTreeView::TRow* TFolderTreeView::AddRow(QTreeWidgetItem* item)
{
    auto row = std::make_unique<TRow>(*this, item);
    TRow* raw = row.get();
    FRows[item] = std::move(row);
    return raw;
}

// Drops the rows of the whole branch, children first, and leaves the items alone. It has to run
// while the items still exist.
void TFolderTreeView::ForgetRows(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i)
        ForgetRows(item->child(i));
    FRows.erase(item);
}

IFolderTreeRow* TFolderTreeView::RowOf(QTreeWidgetItem* item) const
{
    // The root row is not in the map, so callers that may mean it use RootRow.
    const auto it = FRows.find(item);
    return it == FRows.end() ? nullptr : it->second.get();
}

QTreeWidgetItem* TFolderTreeView::ItemOf(const IFolderTreeRow* row) const
{
    // A search through all rows, since the map is keyed by item. The root row gives null.
    for (const auto& [item, r] : FRows)
        if (r.get() == row)
            return item;
    return nullptr;
}

namespace {

// The online folders add their groups' rows in this order.
constexpr int kGroupTypes[] = {24, 23, 26};
constexpr int kOnlineFoldersGroup = 24;

} // namespace

void TFolderTreeView::Init(IMailStore& store, const TFolderTreeOptions& options)
{
    // Painting is held back until the end, so the half-built tree is not shown.
    setUpdatesEnabled(false);
    FOptions = options;
    // Assigning alone would create the new subscription before ending the old one; the reset keeps
    // the view from being subscribed twice for a moment.
    FSubscription.reset();
    // Subscribed before the online folders start, because the members they add arrive as notices.
    FSubscription = std::make_unique<TStoreSubscription>(store.LocalTree(), this);
    ClearItems(store);
    if (options.ShowOnlineFoldersOnTop)
        StartOnlineFolders(store, options);
    if (options.GroupLocals) {
        IFolderTreeRow* local = AddLocalFoldersRow();
        AttachLevel(store.LocalTree(), local);
        local->SetExpanded(options.MailboxLocalExpanded);
        // Needed even after SetExpanded: a row that stays collapsed sends no signal, and would
        // have no icon.
        SetLocalFoldersIcon();
    } else {
        AttachLevel(store.LocalTree(), RootRow());
    }
    if (options.ShowSpecialMailboxes)
        for (TtwMailbox* mailbox : store.SystemTree().Mailboxes)
            if (IFolderTreeRow* row = AddMailbox(mailbox, RootRow()); row && options.MailboxSystemExpanded)
                row->SetExpanded(true);
    // The two calls exclude each other, so the online folders are started once in a rebuild,
    // either before or after the other rows.
    if (!options.ShowOnlineFoldersOnTop)
        StartOnlineFolders(store, options);
    // Done last, when the group has its row in either placement. A group that is still empty has
    // none and is skipped.
    if (TtwMailboxesCollection* online = store.Collection(kOnlineFoldersGroup);
        online && online->TreeRow && options.MailboxAccountsExpanded)
        online->TreeRow->SetExpanded(true);
    setUpdatesEnabled(true);
}

// Groups get their rows with their first member; empty ones show none.
void TFolderTreeView::AddCollections(IMailStore& store, const TFolderTreeOptions& options)
{
    // Hiding applies to one group: with ShowOnlineFolders off, its row and members are still
    // created but not shown, while the other groups stay visible.
    for (int type : kGroupTypes)
        if (TtwMailboxesCollection* collection = store.Collection(type); collection && !collection->Mailboxes.isEmpty())
            AddCollection(collection, RootRow(), type == kOnlineFoldersGroup && !options.ShowOnlineFolders);
}

// The groups that already have members get their rows here; members the
// online folders add from now on arrive as notices.
void TFolderTreeView::StartOnlineFolders(IMailStore& store, const TFolderTreeOptions& options)
{
    // This order matters. If the callback ran first, a notice could create a group's row and
    // AddCollections would then create a second one.
    AddCollections(store, options);
    if (OnStartOnlineFolders)
        OnStartOnlineFolders();
}

void TFolderTreeView::GroupMemberAdded(TtwMailboxesCollection& group, TtwMailbox& member)
{
    AddGroupMember(group, member);
}

// Beside In, as the folder pane places a new folder: under the root, or
// under the local group's row when the locals are grouped.
void TFolderTreeView::TopLevelMailboxAdded(TtwMailbox* mailbox)
{
    const auto* level = dynamic_cast<const TtwMailboxes*>(mailbox->Level);
    // A mailbox that already has a row is left alone, so a repeated notice adds no duplicate.
    if (!level || mailbox->FolderNode)
        return;
    IFolderTreeRow* parent = RootRow();
    // The parent is taken from the In folder's row, which hangs under Local Folders when the
    // locals are grouped. If In has no row, the root is used.
    for (const TtwMailbox* sibling : level->Mailboxes)
        if (sibling->MailboxType == mtIn && sibling->FolderNode && sibling->FolderNode->ParentRow())
            parent = sibling->FolderNode->ParentRow();
    AddMailbox(mailbox, parent);
}

void TFolderTreeView::RefreshMailboxCaption(TtwMailbox* mailbox)
{
    if (mailbox)
        mailbox->RefreshNode();
}

void TFolderTreeView::AddGroupMember(TtwMailboxesCollection& group, TtwMailbox& member)
{
    if (group.TreeRow) {
        AddMailbox(&member, group.TreeRow);
        group.RefreshNode();
        return;
    }
    // AddCollection makes rows for all members the group holds, so the new member must already be
    // in its list when the notice comes; adding it again here would double its row.
    IFolderTreeRow* row =
        AddCollection(&group, RootRow(), group.GroupType == kOnlineFoldersGroup && !FOptions.ShowOnlineFolders);
    if (FOptions.ShowOnlineFoldersOnTop)
        row->MoveTo(0);
}

void TFolderTreeView::ClearItems(IMailStore& store)
{
    // Mailboxes and groups let go of their rows first, because clear and FRows.clear destroy what
    // those pointers refer to.
    store.LocalTree().ClearTreeNodes();
    store.SystemTree().ClearTreeNodes();
    for (int type : kGroupTypes)
        if (TtwMailboxesCollection* collection = store.Collection(type))
            collection->ClearTreeNodes();
    clear();
    FRows.clear();
    FLocalFolders = nullptr;
}

void TFolderTreeView::AttachLevel(TtwMailboxes& level, IFolderTreeRow* parent)
{
    for (TtwMailbox* mailbox : level.Mailboxes)
        AddMailbox(mailbox, parent);
}

IFolderTreeRow* TFolderTreeView::AddMailbox(TtwMailbox* mailbox, IFolderTreeRow* parent)
{
    if (!mailbox || mailbox->MailboxType == mtOnlineFolders ||
        (mailbox->MailboxType == mtNewMail && FOptions.ConsoleExists))
        return nullptr;
    // Sub-folders are attached before the caption is built and the row expanded, so both act on
    // the complete branch. A mailbox that is filtered out takes its whole branch with it.
    mailbox->AttachNode(parent);
    if (!mailbox->FolderNode)
        return nullptr;
    if (mailbox->Children)
        AttachLevel(*mailbox->Children, mailbox->FolderNode);
    mailbox->RefreshNode();
    if (mailbox->Expanded)
        mailbox->FolderNode->SetExpanded(true);
    return mailbox->FolderNode;
}

IFolderTreeRow* TFolderTreeView::AddCollection(TtwMailboxesCollection* collection, IFolderTreeRow* parent,
                                               bool hidden)
{
    // The cast requires a row that this view made, as no other kind of IFolderTreeRow has an item.
    auto* parentItem = static_cast<TRow*>(parent ? parent : RootRow())->Item();
    auto* item = new QTreeWidgetItem(parentItem);
    TRow* row = AddRow(item);
    row->SetGroup(collection);
    // Set before the members are added, so the group already knows its row while they attach.
    collection->TreeRow = row;
    item->setHidden(hidden);
    for (TtwMailbox* member : std::as_const(collection->Mailboxes))
        AddMailbox(member, row);
    collection->RefreshNode();
    if (collection->Expanded)
        item->setExpanded(true);
    return row;
}

QStringList TFolderTreeView::mimeTypes() const
{
    return {QLatin1String(kFolderDragFormat)};
}

QMimeData* TFolderTreeView::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    const IFolderTreeRow* row = items.isEmpty() ? nullptr : RowOf(items.first());
    // Group rows and the Local Folders row have no mailbox, and null data means that no drag
    // starts. Otherwise the caller owns the returned object.
    if (!row || !row->Mailbox())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(QLatin1String(kFolderDragFormat), row->Mailbox()->GetPath(false).toUtf8());
    return data;
}

// Without a count column the header goes; the name column takes the rest.
void TFolderTreeView::ShowCountColumns(bool total, bool unread)
{
    // With total on and unread off, column 1 shows at 36 pixels, column 2 is hidden and the header
    // is 20 high. With both off the header is hidden and its height is 0.
    setColumnHidden(1, !total);
    setColumnHidden(2, !unread);
    header()->resizeSection(1, kCountColumnWidth);
    header()->resizeSection(2, kCountColumnWidth);
    setHeaderHidden(!total && !unread);
    header()->setFixedHeight(total || unread ? kHeaderHeight : 0);
}
