/*
 * Shows a TFrmRemote's items as rows and turns buttons, keys and menu entries into calls on it.
 * The constructor builds the widgets, fills them from the remote's settings and registers the
 * window as the remote's View; the remote answers through LoadItems, ShowStatus, ShowButtons,
 * HideButtons and SetRunning. Rows can be sorted by any column, so each one carries its index into
 * RemoteItems, and the marking calls pass these indexes instead of row positions. Changes to the
 * account, the check boxes and the sort order go straight to the remote.
 */
#include "mail/transport/forms/FRemoteForm.h"

#include "mail/model/CIndexItem.h"
#include "foundation/CDateTime.h"
#include "foundation/FtwCommon.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column numbers must match the order of the titles in BuildPages and of the texts in LoadItems.
constexpr int kSizeColumn = 3;
constexpr int kPriorityColumn = 5;
constexpr int kStatusColumn = 9;
constexpr int kOrderColumn = 10;
constexpr int kHintMs = 5000;

// Sizes, priorities and server order sort as numbers.
class TRemoteRow final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Compared as text, "10" would come before "9". A cell that isn't a whole number converts to 0
    // and sorts with the zeros.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == kSizeColumn || column == kPriorityColumn || column == kOrderColumn)
            return text(column).toLongLong() < other.text(column).toLongLong();
        return QTreeWidgetItem::operator<(other);
    }
};

QPushButton* Button(const QString& text, const QString& hint, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setToolTip(hint);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TFrmRemoteForm::TFrmRemoteForm(TFrmRemote& remote, const QStringList& userColumns, QWidget* parent)
    : QWidget(parent, Qt::Window), FRemote(remote)
{
    setWindowTitle(QStringLiteral("View Mail on Server"));
    // Closing only hides the window; the object lives until its owner deletes it, which lets a
    // list survive a close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    BuildToolbar();
    BuildCommands();
    layout->addWidget(Toolbar);
    layout->addWidget(PnlCommands);
    BuildPages(userColumns);
    layout->addWidget(pc, 1);
    StatusBar = new QLabel(this);
    layout->addWidget(StatusBar);
    BuildPopup();
    ApplySettings();
    // Registered once all widgets exist, because the remote's calls through the view use them.
    FRemote.View = this;
    // The starting state has the connect row showing, and the command panel and Stop hidden.
    HideButtons();
    SetRunning(false);
    resize(900, 420);
}

TFrmRemoteForm::~TFrmRemoteForm()
{
    // Another window may have registered itself since, and its registration has to stay.
    if (FRemote.View == this)
        FRemote.View = nullptr;
}

void TFrmRemoteForm::BuildToolbar()
{
    Toolbar = new QWidget(this);
    auto* row = new QHBoxLayout(Toolbar);
    row->setContentsMargins(0, 0, 0, 0);
    BtnConnect = Button(QStringLiteral("&Connect"), QStringLiteral("Connect to server"), Toolbar);
    auto* label = new QLabel(QStringLiteral("&Account:"), Toolbar);
    AccountsList = new QComboBox(Toolbar);
    // Filled before the handler below is connected, so choosing the first entry on filling doesn't
    // write to AccountName. A stored name that isn't in the list leaves that first entry chosen.
    AccountsList->addItems(FRemote.AccountNames());
    if (!FRemote.AccountName.isEmpty())
        AccountsList->setCurrentText(FRemote.AccountName);
    label->setBuddy(AccountsList);
    row->addWidget(BtnConnect);
    row->addWidget(label);
    row->addWidget(AccountsList, 1);
    connect(BtnConnect, &QPushButton::clicked, this, [this] { BtnConnectClick(); });
    connect(AccountsList, &QComboBox::currentTextChanged, this, [this](const QString& name) { FRemote.AccountName = name; });
}

void TFrmRemoteForm::BuildCommands()
{
    PnlCommands = new QWidget(this);
    auto* row = new QHBoxLayout(PnlCommands);
    row->setContentsMargins(0, 0, 0, 0);
    BtnRefresh = Button(QStringLiteral("&Refresh"), QStringLiteral("Checks for newly arrived headers"), PnlCommands);
    BtnGet = Button(QStringLiteral("&Get"), QStringLiteral("Get message"), PnlCommands);
    BtnLOS = Button(QStringLiteral("&Leave"), QStringLiteral("Leave Mail on Server"), PnlCommands);
    BtnDelete = Button(QStringLiteral("&Delete"), QStringLiteral("Delete message"), PnlCommands);
    BtnProcess = Button(QStringLiteral("&Process"), QStringLiteral("Processes marked actions"), PnlCommands);
    BtnReset = Button(QStringLiteral("Start Ov&er"), QStringLiteral("Clear downloaded headers"), PnlCommands);
    // A child of the window and not of the panel, since SetRunning disables the panel during a run
    // and would disable Stop with it.
    BtnStop = Button(QStringLiteral("&Stop"), QString(), this);
    row->addWidget(new QLabel(QStringLiteral("Online:"), PnlCommands));
    row->addWidget(BtnRefresh);
    row->addWidget(new QLabel(QStringLiteral("Mark message to:"), PnlCommands));
    row->addWidget(BtnGet);
    row->addWidget(BtnLOS);
    row->addWidget(BtnDelete);
    row->addWidget(new QLabel(QStringLiteral("Finish:"), PnlCommands));
    row->addWidget(BtnProcess);
    row->addWidget(BtnReset);
    row->addStretch(1);
    // Refresh does the same as Connect. The account can't differ by then, as ShowButtons has
    // locked the list.
    connect(BtnRefresh, &QPushButton::clicked, this, [this] { BtnConnectClick(); });
    connect(BtnGet, &QPushButton::clicked, this, [this] { FRemote.MarkGet(SelectedItems()); });
    connect(BtnLOS, &QPushButton::clicked, this, [this] { FRemote.MarkLeave(SelectedItems()); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { FRemote.MarkDelete(SelectedItems()); });
    connect(BtnProcess, &QPushButton::clicked, this, [this] { FRemote.Process(); });
    connect(BtnReset, &QPushButton::clicked, this, [this] { FRemote.StartOver(); });
    connect(BtnStop, &QPushButton::clicked, this, [this] { FRemote.Stop(); });
}

void TFrmRemoteForm::BuildPages(const QStringList& userColumns)
{
    pc = new QTabWidget(this);
    IndexTree = new QTreeWidget(pc);
    IndexTree->setRootIsDecorated(false);
    IndexTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    IndexTree->setContextMenuPolicy(Qt::CustomContextMenu);
    QStringList titles = {QStringLiteral("Subject"), QStringLiteral("From"), QStringLiteral("Sent"),
                          QStringLiteral("Size"), QStringLiteral("To"), QStringLiteral("Priority")};
    // Three user columns are made whatever the list holds; value() gives an empty title past its
    // end. This keeps Status at column 9 and the server order at 10.
    for (int i = 0; i < 3; ++i)
        titles << userColumns.value(i);
    titles << QStringLiteral("Status") << QStringLiteral("Server order");
    IndexTree->setHeaderLabels(titles);
    // With titles "Client" and "" and nothing third, column 6 shows while 7 and 8 are hidden.
    for (int i = 0; i < 3; ++i)
        IndexTree->setColumnHidden(6 + i, userColumns.value(i).trimmed().isEmpty());
    // One width for each of the eleven columns, hidden ones included; a new column needs its entry
    // here.
    const int widths[] = {200, 160, 120, 50, 140, 50, 80, 80, 80, 50, 80};
    for (int i = 0; i < int(std::size(widths)); ++i)
        IndexTree->setColumnWidth(i, widths[i]);
    IndexTree->setSortingEnabled(true);
    connect(IndexTree, &QTreeWidget::itemDoubleClicked, this, [this] { FRemote.MarkGet(SelectedItems()); });
    connect(IndexTree->header(), &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
        FRemote.SortColumn = column;
        FRemote.SortAscend = order == Qt::AscendingOrder;
    });
    pc->addTab(IndexTree, QStringLiteral("Headers"));

    auto* settings = new QWidget(pc);
    auto* column = new QVBoxLayout(settings);
    auto* processing = new QGroupBox(QStringLiteral(" Message processing "), settings);
    auto* processingRows = new QVBoxLayout(processing);
    cbFilter = new QCheckBox(QStringLiteral("Process through &incoming filters"), processing);
    cbJunk = new QCheckBox(QStringLiteral("Process through junk &mail filters"), processing);
    // The box stays hidden, though ApplySettings still sets it from Junkmail.
    cbJunk->setVisible(false);
    processingRows->addWidget(cbFilter);
    processingRows->addWidget(cbJunk);
    auto* downloading = new QGroupBox(QStringLiteral(" Downloading headers "), settings);
    auto* downloadingRows = new QVBoxLayout(downloading);
    cbReverse = new QCheckBox(QStringLiteral("&Fetch headers in reverse order"), downloading);
    downloadingRows->addWidget(cbReverse);
    BtnClear = Button(QStringLiteral("Clear Downloaded Headers"), QString(), settings);
    column->addWidget(processing);
    column->addWidget(downloading);
    column->addWidget(BtnClear, 0, Qt::AlignLeft);
    column->addStretch(1);
    pc->addTab(settings, QStringLiteral("Settings"));
    connect(cbFilter, &QCheckBox::toggled, this, [this](bool on) { FRemote.Filter = on; });
    connect(cbJunk, &QCheckBox::toggled, this, [this](bool on) { FRemote.Junkmail = on; });
    connect(cbReverse, &QCheckBox::toggled, this, [this](bool on) { FRemote.Reverse = on; });
    connect(BtnClear, &QPushButton::clicked, this, [this] { FRemote.StartOver(); });
}

QAction* TFrmRemoteForm::AddAction(const QString& text, const QKeySequence& key, const std::function<void()>& run)
{
    auto* action = new QAction(text, this);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, run);
    // The action goes on the menu and on the window as well; the second makes its key work while
    // the popup is closed.
    Popup->addAction(action);
    addAction(action);
    return action;
}

void TFrmRemoteForm::BuildPopup()
{
    Popup = new QMenu(this);
    FMarkActions << AddAction(QStringLiteral("Mark to &Get"), Qt::Key_G, [this] { FRemote.MarkGet(SelectedItems()); })
                 << AddAction(QStringLiteral("Mark to &Leave on Server"), Qt::Key_L,
                              [this] { FRemote.MarkLeave(SelectedItems()); });
    AddAction(QStringLiteral("Mark to &Delete"), Qt::Key_D, [this] { FRemote.MarkDelete(SelectedItems()); });
    FMarkActions << AddAction(QStringLiteral("Mark to &Delete"), Qt::Key_Delete,
                              [this] { FRemote.MarkDelete(SelectedItems()); });
    Popup->addSeparator();
    AddAction(QStringLiteral("Process Marked"), Qt::Key_Return, [this] { FRemote.Process(); });
    AddAction(QStringLiteral("Refresh Headers"), Qt::Key_F5, [this] { BtnConnectClick(); });
    AddAction(QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A), [this] { IndexTree->selectAll(); });
    AddAction(QStringLiteral("Start Over"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { FRemote.StartOver(); });
    connect(Popup, &QMenu::aboutToShow, this, [this] {
        // Marking needs the command panel, which ShowButtons brings up, and at least one row.
        // isVisibleTo asks about the widgets' own state within the window, whether or not the
        // window itself is on screen.
        const bool enabled = BtnGet->isVisibleTo(this) && PnlCommands->isVisibleTo(this) && IndexTree->topLevelItemCount() > 0;
        for (QAction* action : std::as_const(FMarkActions))
            action->setEnabled(enabled);
    });
    // The tree reports the point in its viewport's coordinates, so the viewport does the mapping.
    connect(IndexTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Popup->popup(IndexTree->viewport()->mapToGlobal(at)); });
}

// Runs after the handlers are connected; they write the same values back to the remote, which does
// no harm.
void TFrmRemoteForm::ApplySettings()
{
    cbFilter->setChecked(FRemote.Filter);
    cbJunk->setChecked(FRemote.Junkmail);
    cbReverse->setChecked(FRemote.Reverse);
    // A stored column outside 0 to 10 falls back to the server order: 12 and -1 both give 10.
    const int column = FRemote.SortColumn >= 0 && FRemote.SortColumn <= kOrderColumn ? FRemote.SortColumn : kOrderColumn;
    IndexTree->sortByColumn(column, FRemote.SortAscend ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TFrmRemoteForm::BtnConnectClick()
{
    // The list's handler fires only on a change. If AccountName was empty, the first account shows
    // in the list without having reached the remote, so it is copied here.
    FRemote.AccountName = AccountsList->currentText();
    FRemote.GetHeaders();
}

// Returns indexes into RemoteItems, not positions on screen: if the third item is sorted to the
// top, selecting the top row gives 2. With nothing selected the list is empty.
QList<int> TFrmRemoteForm::SelectedItems() const
{
    QList<int> rows;
    for (const QTreeWidgetItem* row : IndexTree->selectedItems())
        rows << row->data(0, Qt::UserRole).toInt();
    return rows;
}

void TFrmRemoteForm::LoadItems()
{
    // Read before clear(), which takes the rows and their selection with it.
    const QList<int> selected = SelectedItems();
    // With sorting on, rows could move as their cells are filled. Switching it on again after the
    // loop sorts the whole list once, by the column and direction in the header.
    IndexTree->setSortingEnabled(false);
    IndexTree->clear();
    for (int i = 0; i < int(FRemote.RemoteItems.size()); ++i) {
        const TRemoteItem& r = FRemote.RemoteItems[size_t(i)];
        const TIndexItem& item = *r.Item;
        auto* row = new TRemoteRow(IndexTree);
        // A date of 0 or less leaves the cell empty.
        const QString sent =
            item.Date > 0 ? QLocale().toString(DateTimeUtil::ToQDateTime(item.Date), QLocale::ShortFormat) : QString();
        // Same order as the header titles. Server numbers count from 0 and show from 1, so
        // ServerNumber 4 reads "5".
        const QStringList texts = {item.Subject, NormalizeAddressLine(item.From), sent,
                                   item.SizeText, NormalizeAddressLine(item.To), QString::number(item.Priority),
                                   item.GetUserColumn(0), item.GetUserColumn(1), item.GetUserColumn(2), r.Mark,
                                   QString::number(item.ServerNumber + 1)};
        for (int column = 0; column < int(texts.size()); ++column) {
            row->setText(column, texts[column]);
            if (!item.Preview.isEmpty())
                row->setToolTip(column, item.Preview);
        }
        // SelectedItems reads this index back, whatever place sorting gives the row.
        row->setData(0, Qt::UserRole, i);
        if (selected.contains(i))
            row->setSelected(true);
    }
    IndexTree->setSortingEnabled(true);
    IndexTree->setToolTipDuration(kHintMs);
}

void TFrmRemoteForm::ShowStatus(const QString& text) { StatusBar->setText(text); }

// The list now belongs to one account, so the choice of account is locked. FButtonsShown keeps it
// locked when SetRunning(false) comes at the end of a run.
void TFrmRemoteForm::ShowButtons()
{
    FButtonsShown = true;
    Toolbar->setVisible(false);
    PnlCommands->setVisible(true);
    AccountsList->setEnabled(false);
    setWindowTitle(QStringLiteral("Viewing mail for: %1").arg(AccountsList->currentText()));
}

// Can be called during a run as well, so Stop and the account list follow FRunning.
void TFrmRemoteForm::HideButtons()
{
    FButtonsShown = false;
    PnlCommands->setVisible(false);
    BtnStop->setVisible(FRunning);
    Toolbar->setVisible(true);
    AccountsList->setEnabled(!FRunning);
    setWindowTitle(QStringLiteral("View Mail on Server"));
}

void TFrmRemoteForm::SetRunning(bool running)
{
    FRunning = running;
    PnlCommands->setEnabled(!running);
    BtnConnect->setEnabled(!running);
    // The account can be changed only with no run under way and no command panel up: after a run
    // that listed headers, running is false but FButtonsShown keeps the list disabled.
    AccountsList->setEnabled(!running && !FButtonsShown);
    BtnStop->setVisible(running);
}

void TFrmRemoteForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Goes through closeEvent, so Escape saves the settings like any other close.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// With rows listed or a run under way the window only hides, keeping its list.
void TFrmRemoteForm::closeEvent(QCloseEvent* event)
{
    // Saving comes first, while the host still holds the window whose place and widths it stores.
    if (OnSaveSettings)
        OnSaveSettings();
    event->accept();
    // A run still waiting for the keyring goes with the window.
    if (FRemote.WaitingForStore())
        FRemote.Stop();
    // Checked after the Stop above, so that it sees the state Stop leaves behind.
    if (FRemote.Busy() || !FRemote.RemoteItems.empty())
        return;
    // Reached only when idle and with no items. It is the last step because the host gives the
    // window up in this handler.
    if (OnFreed)
        OnFreed(AccountsList->currentText());
}
