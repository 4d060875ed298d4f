/*
 * Shows the current address book as a tree and turns menu, key, mouse and drop input into calls on
 * the address book service. The service holds the current book and calls back through OnShowBook,
 * which refills the tree, while single additions, deletions and changes arrive through the book
 * subscription and touch one row. Rows and entries are linked both ways: EntryOf leads from an
 * index to its entry, and an entry's TreeNode tells whether it has a row. FView is the window's
 * copy of the view settings; a change is made there first, then copied to the model and written to
 * the program settings. The callbacks hold a pointer to this window, so the destructor has to
 * unhook them.
 */
#include "contacts/forms/FAddress.h"

#include "contacts/CAddressBookService.h"
#include "contacts/CAddressCommands.h"
#include "contacts/forms/FAddressIcons.h"
#include "contacts/forms/FAddressModel.h"
#include "contacts/forms/FAddressRows.h"
#include "contacts/forms/FInsertAddress.h"
#include "shell/CMessageDrops.h"
#include "shell/CSettingsSections.h"
#include "shell/CSkin.h"
#include "shell/ICommandTargets.h"
#include "shell/forms/FHintBalloon.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Walks the model depth first, so the result follows tree order and not the order of clicking. It
// also descends into folded groups and below selected ones, so a group and its member are both
// listed when both are selected.
void CollectSelected(const QTreeView& tree, const TAddressTreeModel& model, const QModelIndex& parent,
                     QList<TAddressItem*>& list)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (tree.selectionModel()->isSelected(index))
            list.append(TAddressTreeModel::EntryOf(index));
        CollectSelected(tree, model, index, list);
    }
}

} // namespace

TfrmAddress::TfrmAddress(TAddressBookService& books, TProgramSettings& program, const TSkin& skin, QWidget* parent)
    : QWidget(parent), FBooks(books), FProgram(program), FSkin(skin)
{
    setObjectName(QStringLiteral("frmAddress"));
    setWindowTitle(QStringLiteral("Addresses"));
    // The view is read before the model, the delegate and the menus are set up, since all three
    // take their starting state from it.
    FView = AddressViewFromSettings(program);
    FModel = new TAddressTreeModel(this);
    FModel->View = FView;
    AddressTree = new QTreeView(this);
    AddressTree->setObjectName(QStringLiteral("AddressTree"));
    AddressTree->setHeaderHidden(true);
    AddressTree->setModel(FModel);
    AddressTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AddressTree->setExpandsOnDoubleClick(false);
    AddressTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AddressTree->setDragEnabled(true);
    AddressTree->setAcceptDrops(true);
    AddressTree->setDropIndicatorShown(true);
    AddressTree->setDragDropMode(QAbstractItemView::DragDrop);
    AddressTree->setRootIsDecorated(false);
    AddressTree->setIndentation(12);
    AddressTree->setMouseTracking(true);
    AddressTree->setContextMenuPolicy(Qt::DefaultContextMenu);
    FDelegate = new TAddressRowDelegate(skin, this);
    FDelegate->ShadeCols = FView.ShadeCols;
    FDelegate->Image = [this](int index) { return Image(index); };
    AddressTree->setItemDelegate(FDelegate);
    // The height is negated and cut to four fifths in integer arithmetic: 16 pixels give -64 / 5 =
    // -12. It is set before the first RefillTree, so rows are filled with it in place.
    FModel->TextHeight = GetTextHeight(-QFontMetrics(AddressTree->font()).height() * 4 / 5);
    // Two filters are needed: key presses go to the tree itself, mouse and drag events to its
    // viewport.
    AddressTree->installEventFilter(this);
    AddressTree->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AddressTree);
    connect(AddressTree, &QTreeView::doubleClicked, this, [this] { StartNewMessage(); });
    // Folding is stored in the entry and so makes the book unsaved. FFilling keeps RefillTree from
    // marking a book changed merely by showing it, and the test of Expanded does the same for a
    // row that is reopened in its stored state.
    connect(AddressTree, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (TAddressItem* entry = TAddressTreeModel::EntryOf(index); entry && !FFilling && !entry->Expanded) {
            entry->Expanded = true;
            if (FBooks.CurrentBook)
                FBooks.CurrentBook->SetSaved(false);
        }
    });
    connect(AddressTree, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (TAddressItem* entry = TAddressTreeModel::EntryOf(index); entry && !FFilling && entry->Expanded) {
            entry->Expanded = false;
            if (FBooks.CurrentBook)
                FBooks.CurrentBook->SetSaved(false);
        }
    });
    BuildMenus();
    FBooks.AddressBooks.Subscribe(this);
    FBooks.OnShowBook = [this] { RefillTree(); };
    FBooks.OnEmptyBooks = [this] { FModel->Clear(); };
    FBooks.SelectedEntries = [this] { return SelectedEntries(); };
    // The first fill comes last because it needs the model, the tree and the icon list's delegate
    // to be in place.
    RefillTree();
}

TfrmAddress::~TfrmAddress()
{
    FBooks.AddressBooks.Unsubscribe(this);
    // The service is a reference and can outlive the window; a callback left behind would run on a
    // destroyed object.
    FBooks.OnShowBook = nullptr;
    FBooks.OnEmptyBooks = nullptr;
    FBooks.SelectedEntries = nullptr;
    FModel->Clear();
}

// --- Menus ---

QAction* TfrmAddress::AddCommand(QMenu* menu, const char* name, const QString& caption, std::function<void()> run)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    // With this window as the context object, the connection ends when the window is destroyed, so
    // the captured pointer is not used afterwards.
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return action;
}

void TfrmAddress::BuildMenus()
{
    PopupAddress = new QMenu(this);
    PopupAddress->setObjectName(QStringLiteral("PopupAddress"));
    QAction* newMessage = AddCommand(PopupAddress, "NewMessage1", QStringLiteral("New &Message..."), [this] { StartNewMessage(); });
    PopupAddress->setDefaultAction(newMessage);
    MenuNewTemplate1 = PopupAddress->addMenu(QStringLiteral("New Message From Template"));
    MenuNewTemplate1->setObjectName(QStringLiteral("MenuNewTemplate1"));
    PopupAddress->addSeparator();
    AddCommand(PopupAddress, "NewAddress1", QStringLiteral("New Contact..."), [this] { NewContact(); });
    AddCommand(PopupAddress, "NewGroup1", QStringLiteral("New Group..."), [this] { NewGroup(); });
    PopupAddress->addSeparator();
    AddCommand(PopupAddress, "MenuFilter", QStringLiteral("&Quick Filter..."), [this] { QuickFilter(); });
    PopupAddress->addSeparator();
    CopyMenu = PopupAddress->addMenu(QStringLiteral("C&opy To"));
    CopyMenu->setObjectName(QStringLiteral("CopyMenu"));
    MoveMenu = PopupAddress->addMenu(QStringLiteral("Mov&e To"));
    MoveMenu->setObjectName(QStringLiteral("MoveMenu"));
    LinkMenu = PopupAddress->addMenu(QStringLiteral("Link To"));
    LinkMenu->setObjectName(QStringLiteral("LinkMenu"));
    PopupAddress->addSeparator();
    BuildViewMenu(PopupAddress->addMenu(QStringLiteral("&View")));
    BuildSortMenu(PopupAddress->addMenu(QStringLiteral("Sort")));
    MenuBooks = PopupAddress->addMenu(QStringLiteral("Change Book"));
    MenuBooks->setObjectName(QStringLiteral("MenuBooks"));
    PopupAddress->addSeparator();
    AddCommand(PopupAddress, "CopyName1", QStringLiteral("Copy &Name"), [this] { CopyName(); });
    AddCommand(PopupAddress, "CopyEmailAddress1", QStringLiteral("&Copy E-mail"), [this] { CopyEmail(); });
    AddCommand(PopupAddress, "CopyNameEmail", QStringLiteral("Copy N&ame and E-mail"), [this] { CopyNameEmail(); });
    PopupAddress->addSeparator();
    AddCommand(PopupAddress, "SetasFavourite1", QStringLiteral("Make V.I.P."), [this] { SetFavourite(true); });
    AddCommand(PopupAddress, "SetasNonFavourite1", QStringLiteral("Remove V.I.P. Status"), [this] { SetFavourite(false); });
    QMenu* styled = PopupAddress->addMenu(QStringLiteral("Styled Preference"));
    styled->setObjectName(QStringLiteral("StyledPreference1"));
    AddCommand(styled, "PrefersStyled1", QStringLiteral("Prefers Styled Messages"), [this] { SetPreference(true); });
    AddCommand(styled, "PrefersPlain1", QStringLiteral("Prefers Plain Messages"), [this] { SetPreference(false); });
    PopupAddress->addSeparator();
    QAction* del = AddCommand(PopupAddress, "DeleteAddress1", QStringLiteral("&Delete Contact"), [this] { DeleteAddress(); });
    // The tree's own key handling in eventFilter covers Delete and Alt+Enter too, so a change of
    // either shortcut has to be made in both places.
    del->setShortcut(QKeySequence(Qt::Key_Delete));
    QAction* edit = AddCommand(PopupAddress, "EditAddress1", QStringLiteral("Edit Contact..."), [this] { EditAddress(); });
    edit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Return));
    // The transfer, book and template submenus are filled on opening, since their content depends
    // on the books and the selection at that moment.
    connect(PopupAddress, &QMenu::aboutToShow, this, [this] { PopupAddressPopup(); });
    BuildListsMenu();
}

void TfrmAddress::BuildViewMenu(QMenu* menu)
{
    menu->setObjectName(QStringLiteral("View1"));
    FNameGroup = new QActionGroup(this);
    const std::pair<const char*, const char*> names[] = {{"MenuViewNick", "By &Nick"}, {"MenuViewName", "By First Last"},
                                                         {"MenuViewLast", "By Last, First"}, {"MenuViewEmail", "By &E-mail"}};
    // Runs parallel to the names above: entry i of both arrays describes one item. The view
    // constant is stored and passed on, not the menu position.
    const int nameOrder[] = {anvNick, anvFirstLast, anvLastFirst, anvEmail};
    for (int i = 0; i < 4; ++i) {
        const int view = nameOrder[i];
        QAction* a = AddCommand(menu, names[i].first, QLatin1String(names[i].second), [this, view] { SetNameView(view); });
        a->setCheckable(true);
        a->setChecked(FView.NameView == view);
        FNameGroup->addAction(a);
    }
    menu->addSeparator();
    FLinesGroup = new QActionGroup(this);
    // Unlike the name group, this one may have no item checked, as happens when ExtraLines is
    // outside 0 to 3.
    FLinesGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const std::pair<const char*, const char*> lines[] = {{"MenuShowName", "Just Name"},
                                                         {"MenuShowNamePhone", "Name and Phone"},
                                                         {"MenuShowNameEmail", "Name and Email"},
                                                         {"MenuShowAll", "Name, Phone and Email"}};
    for (int i = 0; i < 4; ++i) {
        QAction* a = AddCommand(menu, lines[i].first, QLatin1String(lines[i].second), [this, i] { SetExtraLines(i); });
        a->setCheckable(true);
        a->setChecked(FView.ExtraLines == i);
        FLinesGroup->addAction(a);
    }
}

void TfrmAddress::BuildSortMenu(QMenu* menu)
{
    menu->setObjectName(QStringLiteral("Sort1"));
    FSortGroup = new QActionGroup(this);
    const std::pair<const char*, const char*> sorts[] = {
        {"MenuSortFirst", "By First Name"}, {"MenuSortLast", "By Last Name"}, {"MenuSortCompany", "By Company"},
        {"MenuSortDept", "By Department"},  {"MenuSortFull", "By Full name"}, {"MenuSortNick", "By Nickname"},
        {"MenuSortEmail", "By Email"}};
    // The position in this table is the sort mode itself. SetSortMode also looks up the action by
    // that position, so reordering the items would change what stored settings mean.
    for (int mode = 0; mode < 7; ++mode) {
        QAction* a = AddCommand(menu, sorts[mode].first, QLatin1String(sorts[mode].second), [this, mode] { SetSortMode(mode); });
        a->setCheckable(true);
        a->setChecked(FView.SortMode == mode);
        FSortGroup->addAction(a);
    }
}

void TfrmAddress::PopupAddressPopup()
{
    InitCopyMenus();
    AddBooksToMenu(MenuBooks);
    // Taken when the menu opens, so the addresses belong to the selection the user saw then.
    FBooks.PopupAddresses = FBooks.GetSelectedAddresses().trimmed();
    // The rows chosen now, not an address a message window handed over earlier.
    FillTemplateMenu(MenuNewTemplate1, [] { return QString(); });
}

void TfrmAddress::InitCopyMenus()
{
    FillTransferMenu(CopyMenu, FBooks.AddCopyToMenus(tmCopy), tmCopy);
    FillTransferMenu(MoveMenu, FBooks.AddCopyToMenus(tmMove), tmMove);
    FillTransferMenu(LinkMenu, FBooks.AddCopyToMenus(tmLink), tmLink);
}

// A group item finds its group again by book and id when clicked: the books
// may have changed while the menu was open.
void TfrmAddress::FillTransferMenu(QMenu* menu, const QList<TTransferMenuItem>& items, TTransferMode mode)
{
    menu->clear();
    for (const TTransferMenuItem& item : items) {
        if (item.Separator) {
            menu->addSeparator();
            continue;
        }
        // An item with children becomes a submenu and is not clickable itself; the recursion
        // carries the same mode down to every level.
        if (!item.Items.isEmpty()) {
            FillTransferMenu(menu->addMenu(item.Caption), item.Items, mode);
            continue;
        }
        QAction* action = menu->addAction(item.Caption);
        action->setEnabled(item.Enabled);
        if (item.ToThisBook) {
            connect(action, &QAction::triggered, this,
                    [this, book = item.Hint, mode] { FBooks.TransferToBook(book, mode == tmMove); });
        } else if (item.Group && item.Group->Owner) {
            // The id and the root book are read now, while the group is known to exist; the click
            // handler must not follow the copied Group pointer.
            const QString uid = item.Group->Uid;
            TAddressBook* book = item.Group->Owner->GetRootBook();
            connect(action, &QAction::triggered, this, [this, item, uid, book] {
                TTransferMenuItem found = item;
                // The book pointer is compared with the open books before it is used, so a book
                // closed meanwhile is not dereferenced. Either a closed book or a deleted group
                // leaves Group null for GroupMenuClick.
                found.Group = FBooks.AddressBooks.Books.contains(book) ? book->FindByUid(uid) : nullptr;
                FBooks.GroupMenuClick(found);
            });
        }
    }
}

// Rows of this tree, cards of the contacts view and messages of the list
// can be dropped on the tree; the books decide where entries may go.
bool TfrmAddress::TreeDrop(QDropEvent* drop, bool perform)
{
    // Serves drag enter, move and drop alike; perform is true for the drop alone, so hovering
    // changes nothing. Returning true tells eventFilter to stop the event there, while false lets
    // the tree handle data of an unknown kind.
    const QMimeData* data = drop->mimeData();
    TAddressItem* under = TAddressTreeModel::EntryOf(AddressTree->indexAt(drop->position().toPoint()));
    if (data->hasFormat(QLatin1String(kMessagesDragFormat))) {
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // With no ForwardDroppedMessages callback bound, the flag passed on is true.
        if (perform)
            FBooks.DropMessages(under, !ForwardDroppedMessages || ForwardDroppedMessages());
        return true;
    }
    TDropSide source;
    if (data->hasFormat(QLatin1String(kAddressRowsMime))) {
        const QList<TAddressItem*> rows = SelectedEntries();
        // The entry is named just when a single row is dragged. Three selected rows give a null
        // entry and a count of 3, and the rows themselves are not part of the source.
        source = {TDropControl::AddressTree, rows.size() == 1 ? rows.first() : nullptr, nullptr, int(rows.size())};
    } else if (data->hasFormat(QLatin1String(kContactCardMime))) {
        const QString uid = QString::fromUtf8(data->data(QLatin1String(kContactCardMime)));
        // A card travels as its id and is looked up afresh; if no entry has that id, the drag is
        // left to the tree.
        source = {TDropControl::CardGrid, FBooks.GetItemByUID(uid, nullptr), nullptr, 0};
        if (!source.Entry)
            return false;
    } else {
        return false;
    }
    const TDropSide target{TDropControl::AddressTree, under, nullptr, 0};
    const Qt::KeyboardModifiers held = drop->modifiers();
    // Both bits can be set at once and reach PerformDrop that way. For the action shown, Ctrl is
    // tested first, so Ctrl+Shift shows a copy; Shift alone shows a link and no key a move.
    const int keys = (held & Qt::ControlModifier ? dkCtrl : dkNone) | (held & Qt::ShiftModifier ? dkShift : dkNone);
    if (!FBooks.AllowDrop(source, target)) {
        // A refused drop is still reported as handled, so the tree does not apply its own drop
        // rules to it.
        drop->ignore();
        return true;
    }
    drop->setDropAction(keys & dkCtrl ? Qt::CopyAction : keys & dkShift ? Qt::LinkAction : Qt::MoveAction);
    drop->accept();
    if (perform)
        FBooks.PerformDrop(source, target, keys);
    return true;
}

void TfrmAddress::AddBooksToMenu(QMenu* menu)
{
    menu->clear();
    for (int i = 0; i < FBooks.AddressBooks.Books.size(); ++i) {
        QAction* a = menu->addAction(ChangeBookCaption(FBooks.AddressBooks.GetBookName(i, true)));
        a->setData(i);
        // The item keeps the book's position, not a pointer. ChangeBook looks the position up
        // again and does nothing if it is out of range.
        connect(a, &QAction::triggered, this, [this, i] { ChangeBook(i); });
    }
}

void TfrmAddress::ChangeBook(int index)
{
    TAddressBook* book = FBooks.AddressBooks.Books.value(index);
    if (!book)
        return;
    // The name goes into the settings as the current book, then the book is found again by that
    // name. An open insert-address window is told afterwards, when the switch has been made.
    FProgram.CurrentAddress = book->Name;
    ShowBook(FBooks.AddressBooks.FindBook(book->Name));
    if (TFrmInsertAddress* popup = TFrmInsertAddress::Instance())
        popup->UpdateWindow();
}

// --- Book and rows ---

void TfrmAddress::ShowBook(TAddressBook* book)
{
    // No book means the first one; with no books at all the tree stays as it is.
    if (!book)
        book = FBooks.AddressBooks.Books.value(0);
    if (!book)
        return;
    FBooks.ShowBook(book);
}

void TfrmAddress::RefillTree()
{
    // Set for the whole fill, because ExpandStored makes the tree emit expanded signals that are
    // not the user's doing.
    FFilling = true;
    // The topmost visible row and the current row are read before Fill replaces the rows. They are
    // remembered as entries, since the old indexes do not survive the fill.
    const QModelIndex topIndex = AddressTree->indexAt(QPoint(1, 1));
    TAddressItem* top = TAddressTreeModel::EntryOf(topIndex);
    TAddressItem* focused = TAddressTreeModel::EntryOf(AddressTree->currentIndex());
    // The same book again: its entries stay, so the old ones can be found.
    const bool sameBook = FModel->rowCount() > 0 && top && top->Owner && top->Owner->GetRootBook() == FBooks.CurrentBook;
    // Entries of another book have no row in the new fill, so neither the scroll position nor the
    // focus is carried over.
    if (!sameBook)
        top = focused = nullptr;
    // Icons are assigned to the entries before the model takes them in, so the rows find their
    // image numbers ready.
    LoadIcons(FBooks.CurrentBook);
    FModel->Fill(FBooks.CurrentBook);
    ExpandStored({});
    // The focus is restored before the scroll position, because making a row current can itself
    // scroll the tree.
    if (const QModelIndex index = FModel->IndexOf(focused); index.isValid())
        AddressTree->setCurrentIndex(index);
    if (const QModelIndex index = FModel->IndexOf(top); index.isValid())
        AddressTree->scrollTo(index, QAbstractItemView::PositionAtTop);
    FFilling = false;
}

void TfrmAddress::ExpandStored(const QModelIndex& parent)
{
    for (int row = 0; row < FModel->rowCount(parent); ++row) {
        const QModelIndex index = FModel->index(row, 0, parent);
        const TAddressItem* entry = TAddressTreeModel::EntryOf(index);
        if (entry && entry->IsGroup()) {
            if (entry->Expanded)
                AddressTree->expand(index);
            // Folded groups are visited too, so that an inner group already has its stored state
            // when the outer one is opened.
            ExpandStored(index);
        }
    }
}

// An entry's owner may be the member list of a group, so the comparison is made with the root book
// and holds at any depth.
bool TfrmAddress::InCurrentBook(const TAddressItem* item) const
{
    return item && item->Owner && FBooks.CurrentBook && item->Owner->GetRootBook() == FBooks.CurrentBook;
}

// Serves new entries and, through RefreshItem, ones that already have a row. Reopening an expanded
// group here does not mark the book unsaved, as its Expanded flag is already true.
void TfrmAddress::AddItemToBook(TAddressItem* entry)
{
    if (!entry)
        return;
    SetItemIcon(*entry);
    FModel->AddItem(entry);
    if (entry->IsGroup() && entry->Expanded)
        AddressTree->expand(FModel->IndexOf(entry));
}

void TfrmAddress::RefreshItem(TAddressItem* entry)
{
    // An entry without a row is left alone, so a change in another book adds nothing to the tree.
    if (entry && entry->TreeNode)
        AddItemToBook(entry);
}

void TfrmAddress::OnAddressAdded(TAddressItem* item)
{
    if (!InCurrentBook(item) || item->TreeNode)
        return;
    // Members of an editor's copy belong to no row.
    const TAddressItem* group = item->GetParentGroup();
    // A member gets a row when its group has one; an entry outside any group must lie directly in
    // the current book.
    if (group ? group->TreeNode != nullptr : item->Owner == FBooks.CurrentBook)
        AddItemToBook(item);
}

void TfrmAddress::OnAddressDeleted(TAddressItem* item) { FModel->RemoveItem(item); }

void TfrmAddress::OnAddressChanged(TAddressItem* item) { RefreshItem(item); }

void TfrmAddress::LoadIcons(TAddressBook* book)
{
    // Slots 0 and 1 are the default contact and group images that SetItemIcon falls back on. The
    // cache is emptied together with the list because its numbers point into it.
    FImages = {DefaultAddressImage(IconFolder, false), DefaultAddressImage(IconFolder, true)};
    FIconCache.clear();
    if (!book)
        return;
    // A group's members form a list of the same type as a book, so one function walks both. It is
    // a std::function because it has to call itself.
    const std::function<void(TAddressBook&)> walk = [&](TAddressBook& list) {
        for (TAddressItem* entry : list.Items) {
            SetItemIcon(*entry);
            if (entry->IsGroup())
                walk(*entry->Members());
        }
    };
    walk(*book);
}

void TfrmAddress::SetItemIcon(TAddressItem& entry)
{
    // The cache holds lines of the form "name=number" and is searched by lowercase name, so each
    // loaded icon is stored once. Loading uses the name in its original case.
    const QString key = entry.Details().Icon.toLower();
    for (const QString& line : std::as_const(FIconCache))
        if (line.section(u'=', 0, -2) == key) {
            entry.IconIndex = line.section(u'=', -1).toInt();
            return;
        }
    const QPixmap image = key.isEmpty() ? QPixmap() : LoadAddressIcon(IconFolder, entry.Details().Icon);
    // No icon name and an icon that fails to load end the same way, with a default image. Neither
    // is cached, so a failing name is tried again for the next entry that uses it.
    if (image.isNull()) {
        entry.IconIndex = entry.IsGroup() ? 1 : 0;
        return;
    }
    entry.IconIndex = AddImage(image);
    FIconCache.append(key + u'=' + QString::number(entry.IconIndex));
}

int TfrmAddress::AddImage(const QPixmap& image)
{
    // Fits the image into 16 by 16 without distortion: 32 by 16 becomes 16 by 8. With the two
    // defaults in place, the first icon added gets number 2.
    FImages.append(image.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return int(FImages.size()) - 1;
}

QList<TAddressItem*> TfrmAddress::SelectedEntries() const
{
    QList<TAddressItem*> list;
    CollectSelected(*AddressTree, *FModel, {}, list);
    return list;
}

TAddressItem* TfrmAddress::FocusedEntry() const { return TAddressTreeModel::EntryOf(AddressTree->currentIndex()); }

// --- View and order ---

void TfrmAddress::WriteViewSettings() { AddressViewToSettings(FView, FProgram); }

void TfrmAddress::SetSortMode(int mode)
{
    // The mode is checked first, and the menu then follows the accepted value. If a mode was
    // corrected, the check mark shows the one in use.
    FView.SortMode = ValidSortMode(mode);
    FModel->View = FView;
    for (QAction* a : FSortGroup->actions())
        a->setChecked(a == FSortGroup->actions().value(FView.SortMode));
    FModel->Remeasure();
    // The model sorts by its own copy of the view, so that copy has to be updated before this
    // call.
    FModel->SortNodes();
    WriteViewSettings();
}

void TfrmAddress::SetNameView(int view)
{
    FView.NameView = view;
    UpdateVisibleItemHeights();
}

void TfrmAddress::SetExtraLines(int lines)
{
    FView.ExtraLines = lines;
    UpdateVisibleItemHeights();
}

void TfrmAddress::UpdateVisibleItemHeights()
{
    // The order matters: the model needs the new view to measure its rows, and the tree needs the
    // new heights to lay them out.
    FModel->View = FView;
    FModel->Remeasure();
    AddressTree->doItemsLayout();
    WriteViewSettings();
}

// --- Commands ---

bool TfrmAddress::StartNewMessage()
{
    // A selection without addresses returns false and opens nothing. True means that there were
    // recipients, even if no command target is bound to take them.
    const QString recipients = FBooks.GetSelectedAddresses().trimmed();
    if (recipients.isEmpty())
        return false;
    const QString templateName = NewMessageTemplate(SelectedEntries(), TemplateNames ? TemplateNames() : QStringList());
    if (ICommandTargets* targets = CommandTargets())
        targets->btnSendClick(templateName, recipients);
    return true;
}

void TfrmAddress::QuickFilter()
{
    const TAddressItem* entry = FocusedEntry();
    ICommandTargets* targets = CommandTargets();
    // Filters are saved only after NewFilter has returned true, so a refused one writes nothing.
    if (entry && targets && targets->NewFilter(QStringLiteral("From"), entry->Email, false))
        targets->SaveFilters();
}

void TfrmAddress::NewContact() { FBooks.AddContactFromAddress(QString(), true, true, FBooks.CurrentBook); }

void TfrmAddress::NewGroup() { FBooks.AddNewGroup(FBooks.CurrentBook); }

void TfrmAddress::EditAddress()
{
    TAddressItem* entry = FocusedEntry();
    if (!entry) {
        ShowHintBalloon(this, QCursor::pos(), QStringLiteral("Select an item from the address book first"), 2, FSkin);
        return;
    }
    // A link is edited through its target, so the change reaches the shared entry. A link whose
    // target is gone ends the command without a message. The refresh afterwards concerns the
    // target's row, if it has one.
    if (entry->IsLink)
        entry = entry->ResolveLink();
    if (!entry)
        return;
    FBooks.EditItem(entry, false);
    RefreshItem(entry);
}

void TfrmAddress::DeleteAddress()
{
    // DeleteSelected is given the book but no rows, so the service reads the tree's selection
    // first. The folder is joined to the file name directly and must end in a separator.
    FBooks.ReadTreeSelection();
    DeleteSelected(FBooks.CurrentBook, true, AddressFolder.isEmpty() ? QString() : AddressFolder + QStringLiteral("ContactsDel.dat"));
}

void TfrmAddress::SaveCurrentBook()
{
    if (FBooks.CurrentBook)
        FBooks.CurrentBook->Save();
}

void TfrmAddress::SetFavourite(bool favourite)
{
    // The loop runs over a list collected beforehand, so AddItem may rearrange rows without
    // entries being skipped.
    for (TAddressItem* entry : SelectedEntries()) {
        entry->Favourite = favourite;
        FModel->AddItem(entry);
    }
    AddressTree->viewport()->update();
    SaveCurrentBook();
}

void TfrmAddress::SetPreference(bool styled)
{
    for (TAddressItem* entry : SelectedEntries()) {
        // The two flags are set as opposites, so both can never be on after this command.
        entry->WantsHtml = styled;
        entry->WantsPlain = !styled;
    }
    AddressTree->viewport()->update();
    SaveCurrentBook();
}

void TfrmAddress::CopyName()
{
    // Works on the focused row, not the selection; without one the clipboard keeps its content.
    // The display name stands in for an empty name.
    if (const TAddressItem* entry = FocusedEntry())
        QApplication::clipboard()->setText(entry->Name.isEmpty() ? entry->GetDisplayName() : entry->Name);
}

void TfrmAddress::CopyEmail()
{
    const TAddressItem* entry = FocusedEntry();
    if (!entry)
        return;
    if (!entry->IsGroup()) {
        QApplication::clipboard()->setText(entry->Email);
        return;
    }
    // A group yields the addresses of its direct members, joined by commas without spaces, such as
    // "a@x,b@x".
    QStringList emails;
    for (const TAddressItem* member : entry->Members()->Items) {
        // A link gives its target's address; a dead one nothing.
        const TAddressItem* shown = member->IsLink ? member->ResolveLink() : member;
        if (shown)
            emails.append(shown->Email);
    }
    QApplication::clipboard()->setText(emails.join(u','));
}

void TfrmAddress::CopyNameEmail() { QApplication::clipboard()->setText(FBooks.GetSelectedAddresses()); }

void TfrmAddress::TypeAhead(QChar letter)
{
    QList<QModelIndex> rows;
    // Walks the rows as displayed, so members of folded groups are not candidates.
    for (QModelIndex index = FModel->index(0, 0); index.isValid(); index = AddressTree->indexBelow(index))
        rows.append(index);
    // This is -1 when no row is current; the position is handed to TypeAheadFind along with the
    // letter and row count.
    const int focused = int(rows.indexOf(AddressTree->currentIndex()));
    const int found = TypeAheadFind(letter, focused, int(rows.size()),
                                    [&](int row) { return rows[row].data(Qt::DisplayRole).toString(); });
    if (found < 0)
        return;
    // Replaces the whole selection, so a later command acts on the found row alone.
    AddressTree->selectionModel()->setCurrentIndex(rows[found], QItemSelectionModel::ClearAndSelect);
    AddressTree->scrollTo(rows[found]);
}

// --- Keys and mouse ---

bool TfrmAddress::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == AddressTree && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Alt+Enter has to be tested before plain Enter, which would otherwise start a message for
        // it.
        if (enter && key->modifiers() & Qt::AltModifier) {
            EditAddress();
            return true;
        }
        if (enter) {
            StartNewMessage();
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            DeleteAddress();
            return true;
        }
        // A single lowercase letter without Ctrl or Alt is taken here; other characters, capitals
        // included, go to the tree's own key handling.
        if (key->text().size() == 1 && key->text()[0] >= u'a' && key->text()[0] <= u'z'
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            TypeAhead(key->text()[0]);
            return true;
        }
    }
    if (watched == AddressTree->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // The 16 leftmost pixels fold a group with everything below it.
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = AddressTree->indexAt(mouse->position().toPoint());
        // Measured from the row's own left edge, with the indentation to its left included. For a
        // group starting at 12, a release at any x below 28 folds or unfolds it. The event is not
        // consumed, so the tree still sees the release.
        if (index.isValid() && FModel->rowCount(index) > 0
            && mouse->position().x() < AddressTree->visualRect(index).left() + 16) {
            if (AddressTree->isExpanded(index))
                AddressTree->collapse(index);
            else
                AddressTree->expandRecursively(index);
        }
    }
    if (watched == AddressTree->viewport()
        && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop))
        return TreeDrop(static_cast<QDropEvent*>(event), event->type() == QEvent::Drop);
    if ((watched == AddressTree || watched == AddressTree->viewport()) && event->type() == QEvent::ContextMenu) {
        // The menu opens without blocking, and returning true keeps the tree from handling the
        // request as well.
        PopupAddress->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
