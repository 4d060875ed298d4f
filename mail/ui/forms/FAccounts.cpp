/*
 * User actions become calls on the model, after which the list is filled again from it, so a row
 * number means the same account in both. The owner constructs the dialog, sets EditAccount and
 * calls Init, which fills the list or, with a null model, locks the dialog. The flag FFilling
 * marks changes the code itself makes to the list, so that the signals they raise are not taken
 * for the user's. The accounts are written to the host only when OK is clicked and the model
 * reports a change.
 */
#include "mail/ui/forms/FAccounts.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// These three arrays and FLinks run in parallel: index i names the same link in each, so an entry
// is added or moved in all of them together.
const TQuickLink kLinks[] = {TQuickLink::Console, TQuickLink::CheckMail, TQuickLink::LeaveMail,
                             TQuickLink::TimedCheck};
const char* const kLinkCaptions[] = {"Show in Console", "Check Mail", "Leave on Server", "Timed Check"};
const char* const kLinkNames[] = {"cbConsole", "cbCheck", "cbLeave", "cbTimed"};

// The row text names its colour as the original's constant; the painter
// needs a colour it knows.
QString DisplayHtml(const QString& html)
{
    // The quotes are part of the match, so only a quoted attribute value is replaced, not the bare
    // word in a row's text.
    return QString(html).replace(QStringLiteral("\"clNavy\""), QStringLiteral("\"navy\""));
}

// Paints a row's HTML beside its check box.
class THtmlRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        QTextDocument doc;
        doc.setDefaultFont(opt.font);
        doc.setHtml(DisplayHtml(opt.text));
        // With the text emptied, the style draws only the background, selection and check box;
        // otherwise the raw HTML source would show under the rendered text.
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        painter->save();
        painter->translate(text.topLeft());
        // The clip is given in the translated coordinates: a text area at (20, 40) of 200 by 18
        // becomes (0, 0, 200, 18). It keeps a long row from painting beyond its own area.
        painter->setClipRect(text.translated(-text.topLeft()));
        doc.drawContents(painter);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QTextDocument doc;
        doc.setDefaultFont(option.font);
        doc.setHtml(DisplayHtml(index.data().toString()));
        // No text width is set, so the document does not wrap and idealWidth is its natural width.
        // A text 200 wide and 17 high asks for 230 by 21.
        return {int(doc.idealWidth()) + 30, int(doc.size().height()) + 4};
    }
};

Qt::CheckState CheckStateOf(TLinkState state)
{
    // A state that is neither On nor Off shows as the grey, partly checked box.
    return state == TLinkState::On ? Qt::Checked : state == TLinkState::Off ? Qt::Unchecked : Qt::PartiallyChecked;
}

} // namespace

TAccountTree::TAccountTree(QWidget* parent)
    : QListWidget(parent)
{
    setObjectName(QStringLiteral("AccountTree"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::InternalMove);
    setAlternatingRowColors(true);
    // A view does not own its delegate; the parent passed here is what deletes it.
    setItemDelegate(new THtmlRowDelegate(this));
}

void TAccountTree::dropEvent(QDropEvent* event)
{
    // The dialog moves its copies and rebuilds the rows itself.
    const int from = currentRow();
    // A drop below the last row hits no item and gives -1, which is taken as the last row: with
    // five rows, 4.
    int to = indexAt(event->position().toPoint()).row();
    if (to < 0)
        to = count() - 1;
    // The base class is not called and the event is refused, so the view neither moves the item
    // nor removes the dragged row after OnMove has rebuilt the list.
    event->ignore();
    if (OnMove && from >= 0)
        OnMove(from, to);
}

// The model may be null, so the slots test it before use. EditAccount has no default here: New and
// Edit do nothing until it is set. The other prompts get message boxes and may be replaced.
TFrmAccounts::TFrmAccounts(TAccountsDialog* model, IAccountsWriteBack& host, QWidget* parent)
    : QDialog(parent)
    , FModel(model)
    , FHost(host)
{
    setObjectName(QStringLiteral("FrmAccounts"));
    setWindowTitle(QStringLiteral("Email, Newsgroup and RSS Accounts"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setMinimumSize(450, 400);
    BuildControls();
    BuildPopup();
    AskNewName = [this](QString& name) {
        bool ok = false;
        // The name goes in as the initial text and is overwritten even on Cancel, so callers must
        // look at the result before using it.
        name = QInputDialog::getText(this, QStringLiteral("Rename account"),
                                     QStringLiteral("Please enter the new account name:"), QLineEdit::Normal, name,
                                     &ok);
        return ok;
    };
    AskPaste = [this](const QString& question) {
        return QMessageBox::question(this, windowTitle(), question,
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) == QMessageBox::Yes;
    };
    ShowInfo = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };
    ShowError = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
}

void TFrmAccounts::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    // FMain holds everything except the locked notice and the bottom buttons, so that Init can
    // hide it in one step.
    FMain = new QWidget;
    auto* main = new QVBoxLayout(FMain);
    main->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("De&fault Account:")));
    cbDefaultAccount = new QComboBox;
    cbDefaultAccount->setObjectName(QStringLiteral("cbDefaultAccount"));
    top->addWidget(cbDefaultAccount, 1);
    main->addLayout(top);
    auto* buttons = new QHBoxLayout;
    const std::pair<const char*, void (TFrmAccounts::*)()> commands[] = {
        {"&New Account", &TFrmAccounts::BtnNewClick},
        {"&Delete", &TFrmAccounts::BtnDeleteClick},
        {"&Rename", &TFrmAccounts::BtnRenameClick},
        {"&Edit...", &TFrmAccounts::BtnEditClick}};
    const char* const names[] = {"BtnNew", "BtnDelete", "BtnRename", "BtnEdit"};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(QLatin1String(commands[i].first));
        button->setObjectName(QLatin1String(names[i]));
        // Without this a focused button would become the default one, and Enter would run it
        // instead of OK.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, routine = commands[i].second] { (this->*routine)(); });
        buttons->addWidget(button);
    }
    main->addLayout(buttons);
    auto* links = new QGridLayout;
    links->addWidget(new QLabel(QStringLiteral("Quick Links:")), 0, 0);
    for (int i = 0; i < 4; ++i) {
        FLinks[i] = new QCheckBox(QLatin1String(kLinkCaptions[i]));
        FLinks[i]->setObjectName(QLatin1String(kLinkNames[i]));
        FLinks[i]->setTristate(true);
        // The clicked signal comes only from the user, not from setCheckState, so showing the
        // state of a new selection does not write to the model.
        connect(FLinks[i], &QCheckBox::clicked, this, [this, box = FLinks[i]] { cbCheckClick(box); });
        // Two boxes to a row, starting right of the label in column 0: i = 3 lands in row 1,
        // column 2.
        links->addWidget(FLinks[i], i / 2, 1 + i % 2);
    }
    main->addLayout(links);
    AccountTree = new TAccountTree;
    AccountTree->OnMove = [this](int from, int to) {
        FModel->MoveRow(from, to);
        InitTree();
        // InitTree selects the old row numbers again, which may now be other accounts, so the
        // moved one is selected explicitly.
        SelectRows({to});
    };
    connect(AccountTree, &QListWidget::itemSelectionChanged, this, [this] { AccountTreeItemSelectedChange(); });
    connect(AccountTree, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { AccountTreeItemChecked(item); });
    connect(AccountTree, &QListWidget::itemDoubleClicked, this, [this] { BtnEditClick(); });
    AccountTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(AccountTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupTree->popup(AccountTree->viewport()->mapToGlobal(at)); });
    // The list takes the spare height of the dialog.
    main->addWidget(AccountTree, 1);
    auto* total = new QHBoxLayout;
    total->addWidget(new QLabel(QStringLiteral("Total Accounts:")));
    LblTotal = new QLabel;
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    total->addWidget(LblTotal);
    total->addStretch();
    main->addLayout(total);
    layout->addWidget(FMain, 1);
    FLocked = new QLabel(QStringLiteral("You entered an incorrect password!"));
    FLocked->setObjectName(QStringLiteral("LblLocked"));
    FLocked->hide();
    layout->addWidget(FLocked);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    BtnOK = new QPushButton(QStringLiteral("&OK"));
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    cancel->setAutoDefault(false);
    bottom->addWidget(BtnOK);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The activated signal is raised by the user's choice only, so refilling the box in
    // SetDefaultAccount does not change the model's default.
    connect(cbDefaultAccount, &QComboBox::activated, this,
            [this] { FModel->ChooseDefault(cbDefaultAccount->currentText()); });
}

void TFrmAccounts::BuildPopup()
{
    PopupTree = new QMenu(this);
    PopupTree->setObjectName(QStringLiteral("PopupTree"));
    const auto item = [this](const char* caption, const QKeySequence& key, void (TFrmAccounts::*routine)()) {
        QAction* action = PopupTree->addAction(QLatin1String(caption));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Adding the action to the dialog as well makes its shortcut work without opening the
        // menu, and puts it among the actions that Init disables when locked.
        addAction(action);
        connect(action, &QAction::triggered, this, [this, routine] { (this->*routine)(); });
        return action;
    };
    item("New Account", QKeySequence(Qt::CTRL | Qt::Key_N), &TFrmAccounts::BtnNewClick);
    item("Edit Account", QKeySequence(Qt::ALT | Qt::Key_Return), &TFrmAccounts::BtnEditClick);
    item("Rename", QKeySequence(Qt::Key_F2), &TFrmAccounts::BtnRenameClick);
    item("Duplicate Account", {}, &TFrmAccounts::MenuDuplicateClick);
    PopupTree->addSeparator();
    item("Copy SMTP Settings", {}, &TFrmAccounts::CopySMTPClick);
    FPaste = item("Paste SMTP Settings", {}, &TFrmAccounts::PasteSMTPClick);
    // Enabled by the first CopySMTPClick; until then there is nothing to paste.
    FPaste->setEnabled(false);
    PopupTree->addSeparator();
    item("Delete", QKeySequence(Qt::Key_Delete), &TFrmAccounts::BtnDeleteClick);
    PopupTree->addSeparator();
    item("Sort Accounts", {}, &TFrmAccounts::MenuSortClick);
    item("Select &All", QKeySequence(Qt::CTRL | Qt::Key_A), &TFrmAccounts::SelectAll1Click);
}

// Must run before the dialog is used. The locked branch returns before InitTree, which uses the
// model without testing it, and leaves Cancel as the way out.
void TFrmAccounts::Init()
{
    if (!FModel) {
        FMain->hide();
        FLocked->show();
        BtnOK->setEnabled(false);
        for (QAction* action : actions())
            action->setEnabled(false);
        return;
    }
    InitTree();
    SetDefaultAccount();
    SelectRows({0});
    AccountTree->setFocus();
    AccountTreeItemSelectedChange();
}

void TFrmAccounts::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (FModel)
        AccountTree->setFocus();
}

// Adding an item and setting its flags, check state and data raise itemChanged, which without
// FFilling would write half-built rows to the model. The selection is read before clear() and
// restored by row number, not by account, so callers that add or move a row select it themselves
// afterwards.
void TFrmAccounts::InitTree()
{
    FFilling = true;
    const QList<int> selected = SelectedRows();
    AccountTree->clear();
    for (int row = 0; row < FModel->RowCount(); ++row) {
        const TtwAccount* a = FModel->RowAccount(row);
        auto* item = new QListWidgetItem(TAccountsDialog::AccountRowHtml(*a), AccountTree);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        item->setCheckState(a->Enabled ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::AccessibleTextRole, a->Name);
    }
    FFilling = false;
    SelectRows(selected);
    UpdateTotal();
}

void TFrmAccounts::SetDefaultAccount()
{
    cbDefaultAccount->clear();
    cbDefaultAccount->addItems(FModel->DefaultAccountNames());
    // A name not in the list changes nothing, so the first entry stays shown.
    cbDefaultAccount->setCurrentText(FModel->DefaultChoice());
}

void TFrmAccounts::UpdateTotal()
{
    LblTotal->setText(QString::number(FModel->RowCount()));
}

// The rows come in ascending order whatever the order of the clicks, so first() is the topmost
// selected row.
QList<int> TFrmAccounts::SelectedRows() const
{
    QList<int> rows;
    for (int row = 0; row < AccountTree->count(); ++row)
        if (AccountTree->item(row)->isSelected())
            rows << row;
    return rows;
}

// The signals are held back so that the quick links are refreshed once, at the end, and not for
// each row. It leaves FFilling false, so it must not be called in the middle of a fill. Rows that
// do not exist are skipped, which makes {0} on an empty list or -1 harmless.
void TFrmAccounts::SelectRows(const QList<int>& rows)
{
    FFilling = true;
    AccountTree->clearSelection();
    for (int row : rows)
        if (QListWidgetItem* item = AccountTree->item(row)) {
            item->setSelected(true);
            // The Select flag adds to the selection; the plain call would replace it and leave
            // only the last row selected. The last row given ends up current.
            AccountTree->setCurrentItem(item, QItemSelectionModel::Select);
        }
    FFilling = false;
    AccountTreeItemSelectedChange();
}

// With no selection the boxes are disabled and unchecked; with several rows the model sums up
// their states for each link.
void TFrmAccounts::AccountTreeItemSelectedChange()
{
    if (FFilling || !FModel)
        return;
    const QList<int> rows = SelectedRows();
    for (int i = 0; i < 4; ++i) {
        FLinks[i]->setEnabled(!rows.isEmpty());
        FLinks[i]->setCheckState(rows.isEmpty() ? Qt::Unchecked
                                                : CheckStateOf(FModel->QuickLinkState(kLinks[i], rows)));
    }
}

// A tristate box steps from unchecked to grey to checked to unchecked. Skipping grey here means
// that an unchecked or mixed box becomes checked for all selected rows, and a checked one becomes
// unchecked.
void TFrmAccounts::cbCheckClick(QCheckBox* box)
{
    // A click that leaves the box grey turns it checked.
    if (box->checkState() == Qt::PartiallyChecked)
        box->setCheckState(Qt::Checked);
    const int i = int(std::find(std::begin(FLinks), std::end(FLinks), box) - std::begin(FLinks));
    const QList<int> rows = SelectedRows();
    FModel->SetQuickLink(kLinks[i], box->checkState() == Qt::Checked, rows);
    // Rebuilding the rows also ends in a refresh of the quick links, so the boxes show what the
    // model now holds.
    InitTree();
}

void TFrmAccounts::AccountTreeItemChecked(QListWidgetItem* item)
{
    if (FFilling || !FModel)
        return;
    const int row = AccountTree->row(item);
    FModel->SetEnabled(row, item->checkState() == Qt::Checked);
    // Setting the text raises itemChanged again. The nested call stores the same state and sets
    // the same text, which the item ignores, so it goes no deeper.
    item->setText(TAccountsDialog::AccountRowHtml(*FModel->RowAccount(row)));
}

void TFrmAccounts::BtnNewClick()
{
    if (!FModel || !EditAccount)
        return;
    // The account belongs to this method until the editor answers OK; on Cancel it is freed and
    // the model was never touched.
    auto account = std::make_unique<TtwAccount>();
    account->Name = FModel->NewAccountName();
    if (!EditAccount(*account, true))
        return;
    FModel->AddNewAccount(std::move(account));
    InitTree();
    SetDefaultAccount();
    SelectRows({FModel->RowCount() - 1});
}

void TFrmAccounts::BtnEditClick()
{
    const QList<int> rows = FModel ? SelectedRows() : QList<int>();
    if (rows.isEmpty() || !EditAccount)
        return;
    // The current row wins if it is selected, else the topmost selected one. With rows 1 and 4
    // selected, current row 4 edits 4, but a current row 2 edits 1.
    const int row = AccountTree->currentRow() >= 0 && rows.contains(AccountTree->currentRow())
                        ? AccountTree->currentRow()
                        : rows.first();
    if (!EditAccount(*FModel->RowAccount(row), false))
        return;
    FModel->AccountEdited(row);
    InitTree();
    SelectRows({row});
}

void TFrmAccounts::BtnRenameClick()
{
    const QList<int> rows = FModel ? SelectedRows() : QList<int>();
    if (rows.isEmpty())
        return;
    QString name = FModel->RowAccount(rows.first())->Name;
    if (!AskNewName(name))
        return;
    QString error;
    // The model may refuse the name and says why; the rows are then left as they are.
    if (!FModel->Rename(rows.first(), name, &error)) {
        ShowError(error);
        return;
    }
    InitTree();
    SetDefaultAccount();
}

void TFrmAccounts::BtnDeleteClick()
{
    if (!FModel)
        return;
    const QList<int> rows = SelectedRows();
    FModel->Delete(rows);
    InitTree();
    SetDefaultAccount();
    // Selects the row that moved into the gap, or the last one: deleting rows 3 and 4 of five
    // leaves three, and min(3, 2) gives 2. When none are left the result is -1 and nothing is
    // selected.
    if (!rows.isEmpty())
        SelectRows({std::min(rows.first(), FModel->RowCount() - 1)});
}

void TFrmAccounts::MenuDuplicateClick()
{
    const QList<int> rows = FModel ? SelectedRows() : QList<int>();
    if (rows.isEmpty())
        return;
    // Only the topmost selected account is duplicated; the model answers the row of the copy.
    const int row = FModel->Duplicate(rows.first());
    InitTree();
    SetDefaultAccount();
    SelectRows({row});
}

void TFrmAccounts::CopySMTPClick()
{
    const QList<int> rows = FModel ? SelectedRows() : QList<int>();
    if (rows.isEmpty())
        return;
    // The model keeps the copied settings and returns the text to show.
    ShowInfo(FModel->CopySmtp(rows.first()));
    FPaste->setEnabled(true);
}

void TFrmAccounts::PasteSMTPClick()
{
    // The order matters: the question is asked only once something has been copied. The paste then
    // goes to all selected rows.
    if (!FModel || !FModel->HasCopiedSmtp() || !AskPaste(FModel->PasteSmtpQuestion()))
        return;
    FModel->PasteSmtp(SelectedRows());
    InitTree();
}

void TFrmAccounts::MenuSortClick()
{
    if (!FModel)
        return;
    FModel->SortAccounts();
    InitTree();
}

void TFrmAccounts::SelectAll1Click()
{
    AccountTree->selectAll();
}

// An unchanged model is closed without a write. Cancel goes straight to reject and never reaches
// the host.
void TFrmAccounts::BtnOKClick()
{
    if (!FModel)
        return;
    if (FModel->Changed()) {
        QString error;
        if (!FModel->SaveAccounts(FHost, &error))
            ShowError(QStringLiteral("The accounts could not be saved: ") + error);
    }
    accept();
}
