/*
 * Shows the address books as a tree beside a grid of contact cards, with a jump bar, a preview
 * panel and pop-up menus. Selecting a tree node stores the list in the model and starts a short
 * timer; its tick loads the cards or, if a card was selected meanwhile, shows the preview.
 * Creating and editing are turned away from the card model and sent to the address book service or
 * the owner's callbacks. Cards dragged onto the tree are caught by an event filter. Init has to be
 * called after construction to fill the tree and the categories.
 */
#include "calendar/views/forms/FContacts.h"

#include "contacts/CAddressBookService.h"
#include "contacts/CAddressCommands.h"
#include "foundation/FtwCommon.h"
#include "shell/CSkin.h"
#include "shell/forms/FMessageDrops.h"
#include "shell/forms/FSkinColours.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>

namespace {

// Tree items keep their address book under this role as an untyped pointer. The item does not own
// the book, so the tree has to be rebuilt when books are reloaded.
constexpr int kListRole = Qt::UserRole + 1;

// Null has two meanings here: no item at all, or the "All" root, which stores a null list.
// TreeSelectionChanged keeps them apart with NodeSelected.
TAddressBook* NodeList(const QTreeWidgetItem* item)
{
    return item ? static_cast<TAddressBook*>(item->data(0, kListRole).value<void*>()) : nullptr;
}

QPushButton* Button(const QString& text, QWidget* parent, QLayout* layout)
{
    auto* button = new QPushButton(text, parent);
    layout->addWidget(button);
    return button;
}

} // namespace

// The order matters: BuildMenus connects to the tree and the grid, WireModel sets handlers on the
// grid, and ApplySettings ticks the sort items and sizes the splitter, so each needs what was
// built before it.
TFrmContacts::TFrmContacts(TAddressBookService& books, QWidget* parent) : QWidget(parent), FModel(books)
{
    setWindowTitle(QStringLiteral("Contacts"));
    setObjectName(QStringLiteral("FrmContacts"));
    // Closing the pane deletes it, so no pointer to it may be used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(this);
    BuildToolBar(bar);
    layout->addWidget(bar);
    FSplitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(FSplitter, 1);
    PnlTree = new QWidget(FSplitter);
    BuildTreePanel();
    auto* cards = new QWidget(FSplitter);
    auto* cardsLayout = new QHBoxLayout(cards);
    cardsLayout->setContentsMargins(0, 0, 0, 0);
    cardsLayout->setSpacing(0);
    ContactGrid = new TvdContactGrid(cards);
    JumpBar = new TvdContactJumpBar(cards);
    cardsLayout->addWidget(ContactGrid, 1);
    cardsLayout->addWidget(JumpBar);
    // Extra width goes to the cards; the tree keeps its size when the window grows.
    FSplitter->setStretchFactor(1, 1);

    JumpBar->setFixedWidth(34);
    JumpBar->CaptionUpperCase = true;
    JumpBar->ButtonWidth = 28;
    JumpBar->ButtonHeight = 22;
    JumpBar->SetActiveButtonStayDown(true);
    QFont bold = JumpBar->font();
    bold.setBold(true);
    JumpBar->ActiveButtonFont = bold;
    JumpBar->SetFlatButtons(true);
    JumpBar->IndexFieldName = QStringLiteral("FileAs");
    JumpBar->ContactGrid = ContactGrid;
    ContactGrid->SetContactList(&FModel.ContactList);

    PnlPopup = new QWidget(this);
    PnlPopup->setObjectName(QStringLiteral("PnlPopup"));
    PnlPopup->hide();
    PnlCloseHTML = new QPushButton(QStringLiteral("X"), PnlPopup);
    PnlCloseHTML->setFixedSize(18, 18);
    connect(PnlCloseHTML, &QPushButton::clicked, this, [this] { PreviewSelected(true); });

    // The timer gathers bursts of selection changes. Each start begins the 100 ms again, so three
    // changes 40 ms apart give one tick, 100 ms after the last. The tick stops the timer itself.
    TimerUpdate.setInterval(100);
    connect(&TimerUpdate, &QTimer::timeout, this, [this] { TimerUpdateTimer(); });
    BuildMenus();
    WireModel();
    ApplySettings(0, 185);
}

TFrmContacts::~TFrmContacts()
{
    FClosed = true;
    // Members are destroyed before the child widgets, so the grid would outlive the contact list
    // inside FModel. Detaching it here keeps it from reaching a destroyed list.
    ContactGrid->SetContactList(nullptr);
}

void TFrmContacts::BuildToolBar(QWidget* bar)
{
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 3, 4, 3);
    row->addWidget(new QLabel(QStringLiteral("Find contact:"), bar));
    EditFind = new QLineEdit(bar);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    row->addWidget(EditFind);
    BtnFind = Button(QStringLiteral("Find"), bar, row);
    BtnRefresh = Button(QStringLiteral("*"), bar, row);
    BtnRefresh->setFixedWidth(28);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Default Category"), bar));
    cbCategories = new QComboBox(bar);
    row->addWidget(cbCategories);
    row->addStretch(1);
    const auto find = [this] { ContactGrid->FindContact(EditFind->text(), true); };
    connect(BtnFind, &QPushButton::clicked, this, find);
    connect(EditFind, &QLineEdit::returnPressed, this, find);
    connect(BtnRefresh, &QPushButton::clicked, this, [this] { RefreshAll(); });
    connect(cbCategories, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when the box is emptied or has no choice; the stored default is then
        // kept.
        if (index >= 0)
            FModel.Contacts().DefaultCategoryIndex = index;
    });
}

void TFrmContacts::BuildTreePanel()
{
    auto* column = new QVBoxLayout(PnlTree);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QLabel(QStringLiteral(" Books and Groups:"), PnlTree);
    header->setObjectName(QStringLiteral("PnlTreeHeader"));
    header->setAutoFillBackground(true);
    column->addWidget(header);
    Tree = new QTreeWidget(PnlTree);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setHeaderHidden(true);
    Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    Tree->setAcceptDrops(true);
    Tree->viewport()->setAcceptDrops(true);
    // Drag events of a scrolling view arrive at its viewport, not at the tree, so the filter has
    // to sit there.
    Tree->viewport()->installEventFilter(this);
    column->addWidget(Tree, 1);
    PnlButtons = new QWidget(PnlTree);
    auto* buttons = new QVBoxLayout(PnlButtons);
    buttons->setContentsMargins(4, 4, 4, 4);
    BtnUseAsDefault = Button(QStringLiteral("Use As Default"), PnlButtons, buttons);
    BtnNewGroup = Button(QStringLiteral("New Group..."), PnlButtons, buttons);
    BtnManageBooks = Button(QStringLiteral("Manage Books"), PnlButtons, buttons);
    BtnNewContact = Button(QStringLiteral("New Contact..."), PnlButtons, buttons);
    column->addWidget(PnlButtons);
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this] { TreeSelectionChanged(); });
    connect(BtnUseAsDefault, &QPushButton::clicked, this, [this] { UseAsDefault(); });
    connect(BtnNewGroup, &QPushButton::clicked, this, [this] { NewGroup(); });
    connect(BtnManageBooks, &QPushButton::clicked, this, [this] {
        // The callback is looked up at the click, so the owner may assign it after construction or
        // leave it empty.
        if (ManageBooks)
            ManageBooks();
    });
    connect(BtnNewContact, &QPushButton::clicked, this, [this] { ContactGrid->AddNewContact(true); });
}

void TFrmContacts::BuildMenus()
{
    PopupGrid = new QMenu(this);
    PopupGrid->addAction(QStringLiteral("New Contact..."), this, [this] { ContactGrid->AddNewContact(true); });
    PopupGrid->addAction(QStringLiteral("New Message..."), this, [this] { NewMessage(); });
    PopupGrid->addSeparator();
    PopupGrid->addAction(QStringLiteral("Edit Contact..."), this, [this] {
        if (TvdContact* card = FModel.Contacts().SelectedContact())
            FModel.Contacts().EditContact(card);
    });
    PopupGrid->addAction(QStringLiteral("Delete Contact..."), this, [this] { DeleteSelectedCard(); });
    PopupGrid->addSeparator();
    QMenu* sort = PopupGrid->addMenu(QStringLiteral("Sort"));
    const char* sorts[] = {"By Last Name", "By First Name", "By Display Name", "By Company"};
    // The position in this array is also the sort number given to SetSort and the index into
    // SortItems, so the three must stay in step: "By Company" is 3 in each.
    for (int i = 0; i < 4; ++i) {
        QAction* item = sort->addAction(QString::fromLatin1(sorts[i]), this, [this, i] { SortClick(i); });
        item->setCheckable(true);
        SortItems.append(item);
    }
    PopupGrid->addSeparator();
    MenuCollapse = PopupGrid->addAction(QStringLiteral("Collapse"), this, [this] {
        if (TvdContact* card = FModel.Contacts().SelectedContact())
            card->SetCollapsed(!card->Collapsed());
    });
    MenuCollapse->setCheckable(true);
    MenuCollapseAll = PopupGrid->addAction(QStringLiteral("Collapse All"), this, [this] {
        // Qt flips a checkable action before it calls the handler, so isChecked is already the new
        // state.
        FModel.ContactList.SetDefaultCollapsed(MenuCollapseAll->isChecked());
    });
    MenuCollapseAll->setCheckable(true);
    // The collapsed state belongs to the card, not to the menu, so the entry is brought up to date
    // each time the menu opens. Without a selected card it is disabled and unticked.
    connect(PopupGrid, &QMenu::aboutToShow, this, [this] {
        TvdContact* card = FModel.Contacts().SelectedContact();
        MenuCollapse->setEnabled(card);
        MenuCollapse->setChecked(card && card->Collapsed());
    });
    ContactGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ContactGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupGrid->popup(ContactGrid->mapToGlobal(at)); });

    PopupTree = new QMenu(this);
    MenuEditGroup = PopupTree->addAction(QStringLiteral("Edit Group..."), this, [this] { EditGroup(); });
    PopupTree->addSeparator();
    MenuUseAsDefaultBook = PopupTree->addAction(QStringLiteral("Use As Default Book"), this, [this] { UseAsDefault(); });
    PopupTree->addAction(QStringLiteral("Manage Books..."), this, [this] {
        if (ManageBooks)
            ManageBooks();
    });
    connect(Tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const TAddressBook* list = FModel.ActiveBook();
        // A list with an OwnerItem is a group kept as an entry in another list; a book at the top
        // has none and cannot be edited here.
        MenuEditGroup->setEnabled(list && list->OwnerItem);
        MenuUseAsDefaultBook->setEnabled(FModel.CanUseAsDefault());
        PopupTree->popup(Tree->viewport()->mapToGlobal(at));
    });
}

void TFrmContacts::WireModel()
{
    TvdContacts& contacts = FModel.Contacts();
    // Refusing stops the card model's own editing. The entry behind the card is edited through the
    // address book service instead, after this event has returned.
    contacts.Events.OnBeforeEditContact = [this](TvdContact* card, bool& allowed) {
        allowed = false;
        EditEntryLater(FModel.EditTarget(card));
    };
    // Refused in the same way: the owner's callback creates the contact in the active book.
    // Without a callback nothing is created.
    contacts.Events.OnBeforeCreateContact = [this](TvdContacts*, bool& allowed) {
        allowed = false;
        if (NewContact)
            NewContact(FModel.ActiveBook());
    };
    FModel.OnCardsChanged = [this] {
        // A shown preview follows its contact's edits.
        if (!FModel.GetSelected())
            PreviewSelected(true);
        else if (PnlPopup->isVisible())
            PreviewSelected(false);
        ContactGrid->update();
    };
    FModel.OnListAdded = [this](TAddressBook* list) { AddBook(list); };
    FModel.OnBooksReloaded = [this] { LoadBooks(); };
    ContactGrid->OnSelectionChange = [this](TvdContact*) { TriggerPreview(); };
    ContactGrid->OnKeyDown = [this](QKeyEvent* event) {
        if (event->key() == Qt::Key_Delete && FModel.GetSelected())
            DeleteSelectedCard();
    };
    // Only remembers where the press was; eventFilter compares later moves with it to decide
    // whether a drag has begun.
    ContactGrid->OnCardPress = [this](QMouseEvent* event) { FPressPos = event->position().toPoint(); };
    ContactGrid->installEventFilter(this);
}

// --- Life cycle ---

void TFrmContacts::Init()
{
    // Ends by starting the timer, so the cards appear with the first tick and not before Init
    // returns.
    LoadBooks();
    LoadCategories();
    TimerUpdate.start();
}

void TFrmContacts::ApplySettings(int contactsSort, int navSize)
{
    // A stored value outside 0 to 3 falls back to 0, so exactly one sort item is ticked: 7 becomes
    // 0, "By Last Name".
    const int sort = contactsSort >= 0 && contactsSort <= 3 ? contactsSort : 0;
    for (int i = 0; i < SortItems.size(); ++i)
        SortItems.at(i)->setChecked(i == sort);
    FModel.SetSort(sort);
    // The cards get at least 100: with a width of 600 and a tree of 185 they get 415, but with a
    // width of 250 the remaining 65 is raised to 100. The splitter then fits both to the space it
    // has.
    FSplitter->setSizes({navSize, std::max(100, width() - navSize)});
}

void TFrmContacts::closeEvent(QCloseEvent* event)
{
    // The flag makes the teardown run once, even if a second close event comes. OnClosing is
    // called first, while the tree still has the width to be reported.
    if (!FClosed) {
        FClosed = true;
        if (OnClosing)
            OnClosing(PnlTree->width());
        PreviewSelected(true);
        // The grid lets go of its cards before the model forgets them.
        ContactGrid->ClearCards();
        FModel.ForgetCards();
        // Stopped last, so that a start caused by the steps above is cancelled as well.
        TimerUpdate.stop();
    }
    QWidget::closeEvent(event);
}

// --- Tree ---

void TFrmContacts::LoadBooks()
{
    // Clearing and filling the tree changes the current item and so starts the timer. While the
    // lock is above zero a tick returns without stopping the timer, which puts the work off to a
    // later tick.
    ++FTreeLock;
    Tree->clear();
    auto* root = new QTreeWidgetItem(Tree, {QStringLiteral("All")});
    root->setData(0, kListRole, QVariant::fromValue<void*>(nullptr));
    for (TAddressBook* book : FModel.Books().AddressBooks.Books)
        AddBook(book);
    Tree->sortItems(0, Qt::AscendingOrder);
    // If the current book is not in the tree, "All" is selected. A null current book finds "All"
    // directly, as that is the item with the null list.
    QTreeWidgetItem* current = FindTreeItem(FModel.Books().CurrentBook);
    Tree->setCurrentItem(current ? current : root);
    root->setExpanded(true);
    --FTreeLock;
    // Called by hand once the tree is complete, so the model holds the final selection even if no
    // change signal came.
    TreeSelectionChanged();
}

// Adds a list and the groups below it to the tree, both for LoadBooks and for lists added later. A
// group goes under the list that contains its owner entry, a book under "All". If that parent is
// not in the tree, nothing is added.
void TFrmContacts::AddBook(TAddressBook* list)
{
    const TAddressItem* owner = list->OwnerItem;
    QTreeWidgetItem* parent = owner ? FindTreeItem(owner->Owner) : FindTreeItem(nullptr);
    if (!parent)
        return;
    QList<TContactsTreeNode> nodes;
    TContactsPaneModel::AddListNodes(list, -1, nodes);
    QList<QTreeWidgetItem*> made;
    for (const TContactsTreeNode& node : nodes) {
        // Parent is an index into the same node list, and a parent has to come before its
        // children, since made holds only the items built so far. With parents -1, 0, 0, 1 the
        // first node hangs under the tree parent and the fourth under the second.
        QTreeWidgetItem* under = node.Parent < 0 ? parent : made.at(node.Parent);
        auto* item = new QTreeWidgetItem(under, {node.Caption});
        item->setData(0, kListRole, QVariant::fromValue<void*>(node.List));
        item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        made.append(item);
    }
}

// Walks the whole tree from the top. "All" is the single top item and comes first, so searching
// for null returns it.
QTreeWidgetItem* TFrmContacts::FindTreeItem(const TAddressBook* list) const
{
    for (QTreeWidgetItemIterator it(Tree); *it; ++it)
        if (NodeList(*it) == list)
            return *it;
    return nullptr;
}

void TFrmContacts::TreeSelectionChanged()
{
    QTreeWidgetItem* item = Tree->currentItem();
    FModel.NodeSelected = item != nullptr;
    FModel.SelectedList = NodeList(item);
    // The cards are about to be replaced, so a preview still waiting for the old selection is
    // dropped.
    FPreviewAsked = false;
    TimerUpdate.start();
}

// Does one of two jobs per tick: the preview of a selected card if one was asked for, else loading
// the cards of the selected node, which also resets the jump bar and hides the preview.
void TFrmContacts::TimerUpdateTimer()
{
    if (FTreeLock > 0)
        return;
    TimerUpdate.stop();
    if (FPreviewAsked) {
        FPreviewAsked = false;
        PreviewSelected(false);
        return;
    }
    BtnUseAsDefault->setEnabled(FModel.CanUseAsDefault());
    FModel.LoadContacts();
    JumpBar->ReleaseActive();
    PreviewSelected(true);
}

// --- Cards ---

void TFrmContacts::LoadCategories()
{
    // Without the block, adding the first entry would select index 0 and the handler would store
    // it as the default category, so the last line would restore 0 instead of the real choice.
    QSignalBlocker block(cbCategories);
    cbCategories->clear();
    const TvdCategories& categories = FModel.CategoryList.Categories();
    for (int i = 0; i < categories.Count(); ++i) {
        QPixmap swatch(12, 12);
        swatch.fill(ToQColor(categories.Items(i)->Color));
        cbCategories->addItem(QIcon(swatch), categories.Items(i)->Caption);
    }
    cbCategories->setCurrentIndex(FModel.Contacts().DefaultCategoryIndex);
}

void TFrmContacts::RefreshGrid()
{
    ContactGrid->update();
}

// Detaches the list, paints the grid in its loading state and attaches the list again. repaint
// draws at once, whereas two update calls would be merged and the loading state would not be seen.
void TFrmContacts::RefreshAll()
{
    ContactGrid->SetContactList(nullptr);
    FModel.ContactList.SetLoading(true);
    ContactGrid->repaint();
    ContactGrid->SetContactList(&FModel.ContactList);
    FModel.ContactList.SetLoading(false);
    ContactGrid->repaint();
}

void TFrmContacts::SortClick(int sort)
{
    for (int i = 0; i < SortItems.size(); ++i)
        SortItems.at(i)->setChecked(i == sort);
    FModel.SetSort(sort);
    ContactGrid->update();
}

void TFrmContacts::EditEntryLater(TAddressItem* entry)
{
    if (!entry || !entry->Owner)
        return;
    // Edited once the card model has finished its own handling; the entry is
    // looked up again by its book and id, so one deleted meanwhile is left alone.
    const QString book = entry->Owner->GetRootBook()->Name;
    const QString uid = entry->Uid;
    // Queued on this pane, so Qt discards the call if the pane is deleted before it runs.
    QMetaObject::invokeMethod(
        this,
        [this, book, uid] {
            TAddressBook* found = FModel.Books().AddressBooks.FindBook(book);
            if (TAddressItem* target = found && !uid.isEmpty() ? found->FindByUid(uid) : nullptr)
                FModel.Books().EditItem(target, false);
        },
        Qt::QueuedConnection);
}

void TFrmContacts::DeleteSelectedCard()
{
    TAddressItem* entry = FModel.GetSelected();
    if (!entry || !entry->Owner)
        return;
    TAddressBook* list = entry->Owner;
    // The entry is passed on by its mark, so old marks are cleared first; otherwise entries marked
    // earlier would be picked out along with this one.
    list->ClearMarks();
    entry->Marked = true;
    // Without settings or a folder the file name stays empty. The folder is joined as it is, so it
    // has to end with its separator.
    const QString folder = FModel.Books().Settings ? FModel.Books().Settings().AddressFolder : QString();
    DeleteSelected(list, true, folder.isEmpty() ? QString() : folder + QStringLiteral("ContactsDel.dat"));
}

// Climbs from the focused widget to a card grid, then on to the pane around it. No value means the
// focus is not in such a grid; an empty string means it is, but no contact is selected. Callers
// can tell the two apart.
std::optional<QString> TFrmContacts::CardGridAddress(const QWidget* focus)
{
    const QWidget* w = focus;
    while (w && !dynamic_cast<const TvdContactGrid*>(w))
        w = w->parentWidget();
    while (w && !dynamic_cast<const TFrmContacts*>(w))
        w = w->parentWidget();
    if (const auto* pane = dynamic_cast<const TFrmContacts*>(w))
        return pane->SelectedCardAddress();
    return std::nullopt;
}

QString TFrmContacts::SelectedCardAddress() const
{
    const TAddressItem* entry = FModel.GetSelected();
    // A link that cannot be resolved is kept and its own fields are used.
    if (entry && entry->IsLink && entry->ResolveLink())
        entry = entry->ResolveLink();
    if (!entry)
        return {};
    QString email;
    // Takes the first address that is not blank: with Email holding only spaces and Email2 filled,
    // Email2 is used. If all four are blank the text is formatted with an empty address.
    for (const QString* e : {&entry->Email, &entry->Email2, &entry->Email3, &entry->Email4})
        if (email.isEmpty())
            email = e->trimmed();
    return FormatMailAddress(entry->GetDisplayName(), email);
}

void TFrmContacts::NewMessage()
{
    const TAddressItem* entry = FModel.GetSelected();
    if (entry && NewMessageTo)
        NewMessageTo(TAddressBookService::ExpandEntry(entry->IsLink && entry->ResolveLink() ? entry->ResolveLink()
                                                                                              : entry));
}

void TFrmContacts::UseAsDefault()
{
    if (!FModel.CanUseAsDefault())
        return;
    // The lock keeps a timer tick from reloading the cards while the service switches books.
    ++FTreeLock;
    FModel.Books().ShowBook(FModel.ActiveBook());
    --FTreeLock;
    BtnUseAsDefault->setEnabled(false);
}

void TFrmContacts::NewGroup()
{
    TAddressBook* list = FModel.ActiveBook();
    // From a group it steps up to the list containing it, so the new group is made beside the
    // selected one and not inside it.
    if (list && list->OwnerItem)
        list = list->OwnerItem->Owner;
    FModel.Books().AddNewGroup(list);
}

void TFrmContacts::EditGroup()
{
    const TAddressBook* list = FModel.ActiveBook();
    if (list && list->OwnerItem)
        FModel.Books().EditItem(list->OwnerItem, false);
}

// --- Preview ---

void TFrmContacts::TriggerPreview()
{
    FPreviewAsked = true;
    TimerUpdate.start();
}

// Hides or places the preview for the selected card. Besides the explicit request, it hides when
// nothing is selected or when a link no longer leads to an entry. The owner's callbacks fill and
// empty the panel; this method sets its place and keeps the close button on it.
void TFrmContacts::PreviewSelected(bool hide)
{
    TAddressItem* entry = FModel.GetSelected();
    const TAddressItem* shown = entry && entry->IsLink ? entry->ResolveLink() : entry;
    if (hide || !shown) {
        PnlPopup->hide();
        if (HideContactPopupInfo)
            HideContactPopupInfo();
        update();
        return;
    }
    // The tree, the grid and the card lie in different parents, while the panel is a direct child
    // of this pane, so everything is converted to the pane's coordinates first.
    const QRect tree(PnlTree->mapTo(this, QPoint(0, 0)), PnlTree->size());
    const QRect cards(ContactGrid->mapTo(this, QPoint(0, 0)), ContactGrid->size());
    const QRect card(ContactGrid->mapTo(this, FModel.Contacts().SelectedContact()->CardRect.topLeft()),
                     FModel.Contacts().SelectedContact()->CardRect.size());
    PnlPopup->setGeometry(
        TContactsPaneModel::PreviewRect(tree, PnlButtons->mapTo(this, QPoint(0, 0)).y(), cards, card));
    if (ShowContactPopupInfo)
        ShowContactPopupInfo(entry, PnlPopup);
    // Placed only after the panel has its new size: with a width of 300 and the button's 18 it
    // goes to x = 280, leaving 2 at the right. Raising it keeps it above whatever the callback put
    // into the panel.
    PnlCloseHTML->move(PnlPopup->width() - PnlCloseHTML->width() - 2, 2);
    PnlCloseHTML->raise();
    PnlPopup->show();
    PnlPopup->raise();
}

void TFrmContacts::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The panel's place is worked out from the tree, grid and card positions, so it is computed
    // again when the pane changes size.
    if (PnlPopup->isVisible())
        PreviewSelected(false);
}

void TFrmContacts::InitSkin(const TSkin& skin)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(skin.WndBack));
    setPalette(pal);
    // The grid and the card defaults take the skin's colour numbers as they are; palettes need
    // them converted to Qt colours and style sheets to text.
    ContactGrid->SetColor(skin.WndBack);
    ContactGrid->TextColor = skin.WndText;
    ContactGrid->ColumnSelectColor = 7050362;
    ContactGrid->ColumnUnSelectColor = 8699318;
    FModel.Contacts().DefaultCardColor = skin.WndBack;
    FModel.Contacts().DefaultHeadingColor = skin.ContactSingleBack;
    QPalette bar = JumpBar->palette();
    bar.setColor(QPalette::Window, ToQColor(skin.WndBack));
    // The letters take the skin's text colour for its background.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
        bar.setColor(role, ToQColor(skin.WndText));
    JumpBar->setAutoFillBackground(true);
    JumpBar->setPalette(bar);
    // Found by the object name given in BuildTreePanel. If the two names differ, the header
    // silently keeps its old colours.
    if (auto* header = PnlTree->findChild<QLabel*>(QStringLiteral("PnlTreeHeader")))
        header->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, "
                                             "stop:1 %2); color: %3;")
                                  .arg(CssColour(skin.SmallToolbarBack1), CssColour(skin.SmallToolbarBack2),
                                       CssColour(skin.SmallToolbarText)));
    ContactGrid->update();
}

// --- Drags ---

QMimeData* TFrmContacts::CardDragData() const
{
    // Returns null when no card is selected. Otherwise the caller owns the new object until it
    // hands it to a drag.
    const TAddressItem* entry = FModel.GetSelected();
    if (!entry)
        return nullptr;
    auto* data = new QMimeData;
    // Marks the drag as a contact card; HandleTreeDrop checks for this format and takes the entry
    // from the selection, not from the id.
    data->setData(QString::fromLatin1(kContactCardMime), entry->Uid.toUtf8());
    // Dropped on a folder of the folder tree, the contact's mail is filed there.
    const TAddressItem* shown = entry->IsLink && entry->ResolveLink() ? entry->ResolveLink() : entry;
    // Groups are left out, so a group dragged onto a folder carries no contact data for it.
    if (!shown->IsGroup())
        SetContactDrag(*data, {ContactFolderName(*shown), shown->Email.trimmed()});
    return data;
}

void TFrmContacts::StartCardDrag()
{
    QMimeData* data = CardDragData();
    if (!data)
        return;
    auto* drag = new QDrag(ContactGrid);
    // QDrag takes ownership of the data here, so it is not deleted by this method.
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

bool TFrmContacts::HandleTreeDrop(QEvent* event)
{
    // One cast serves enter, move and drop, since Qt derives the drag events from QDropEvent.
    // Other formats return false and go on to the tree's own handling.
    auto* drop = static_cast<QDropEvent*>(event);
    if (!drop->mimeData()->hasFormat(QString::fromLatin1(kContactCardMime)))
        return false;
    PreviewSelected(true);
    const TDropSide source{TDropControl::CardGrid, FModel.GetSelected(), FModel.ActiveBook(), 0};
    const TDropSide target{TDropControl::PaneTree, nullptr,
                           NodeList(Tree->itemAt(drop->position().toPoint())), 0};
    const bool allowed = source.Entry && FModel.Books().AllowDrop(source, target);
    const bool copy = drop->modifiers() & Qt::ControlModifier;
    // Before the drop only the answer is given: move, or copy with Ctrl held. True is returned
    // even for a refusal, so the tree's own handling cannot accept it after all.
    if (event->type() != QEvent::Drop) {
        drop->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
        allowed ? drop->accept() : drop->ignore();
        return true;
    }
    if (allowed) {
        // The modifiers combine: Ctrl and Shift together give dkCtrl | dkShift, neither gives
        // dkNone.
        const int keys = (copy ? dkCtrl : dkNone) | (drop->modifiers() & Qt::ShiftModifier ? dkShift : dkNone);
        FModel.Books().PerformDrop(source, target, keys);
        drop->acceptProposedAction();
        // The drop may have changed the shown list, so the timer is started to load the cards
        // again.
        TimerUpdate.start();
    }
    return true;
}

bool TFrmContacts::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Tree->viewport()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)
            return HandleTreeDrop(event);
    }
    if (watched == ContactGrid && event->type() == QEvent::MouseMove && !FPressPos.isNull()) {
        auto* move = static_cast<QMouseEvent*>(event);
        // A left press moved far enough starts the drag, unless a column divider is being dragged.
        // The distance is horizontal plus vertical: with a start distance of 10, 6 across and 4
        // down is enough.
        if ((move->buttons() & Qt::LeftButton) && !ContactGrid->Model().DividerCaught() &&
            (move->position().toPoint() - FPressPos).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared before the drag starts, because exec returns only when the drag is over and
            // the grid may not see the button's release. A position left behind would count as a
            // press still under way.
            FPressPos = QPoint();
            StartCardDrag();
            return true;
        }
    }
    if (watched == ContactGrid && event->type() == QEvent::MouseButtonRelease)
        FPressPos = QPoint();
    return QWidget::eventFilter(watched, event);
}
