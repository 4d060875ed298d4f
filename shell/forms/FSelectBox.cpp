/*
 * Shows a folder tree in a frameless dialog and answers the path of the chosen folder.
 * SelectSingleBox drives it: Init fills the tree from the row source, exec shows it, showEvent
 * marks the preselected folder and starts the timer, and accept or reject ends it.
 * ChooseMailboxWindow sets the options first, because Init reads ShowLocal and ShowOnline;
 * ChooseMailboxDrop places the window under a combo box. Check boxes are built for every row, and
 * SelectSingleBox takes them away again.
 */
#include "shell/forms/FSelectBox.h"

#include "shell/forms/FFolderIcons.h"

#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Each item carries its full path under this role, since its text is only the caption.
const int kPathRole = Qt::UserRole;

// Recurses by itself through all levels, so it works with the tree's signals blocked.
void SetStateBelow(QTreeWidgetItem* item, Qt::CheckState state)
{
    for (int i = 0; i < item->childCount(); ++i) {
        item->child(i)->setCheckState(0, state);
        SetStateBelow(item->child(i), state);
    }
}
} // namespace

TFrmSelectBox::TFrmSelectBox(TMailboxRowSource rows, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), FRows(std::move(rows))
{
    setObjectName(QStringLiteral("FrmSelectBox"));
    setWindowTitle(QStringLiteral("Select Mailboxes"));
    // The selector names this window alone, so child widgets get no border. The layout's margin of
    // 2 below leaves room for it.
    setStyleSheet(QStringLiteral("#FrmSelectBox { border: 2px solid #8090a8; }"));
    PnlMain = new QWidget(this);
    PnlMain->setObjectName(QStringLiteral("PnlMain"));
    MailTree = new QTreeWidget(PnlMain);
    MailTree->setObjectName(QStringLiteral("MailTree"));
    MailTree->setHeaderHidden(true);
    MailTree->installEventFilter(this);
    auto* main = new QVBoxLayout(PnlMain);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(MailTree);
    PnlBottom = new QWidget(this);
    PnlBottom->setObjectName(QStringLiteral("PnlBottom"));
    BtnOK = new QPushButton(QStringLiteral("OK"), PnlBottom);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), PnlBottom);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    auto* bottom = new QHBoxLayout(PnlBottom);
    bottom->setContentsMargins(4, 2, 4, 4);
    bottom->addStretch();
    bottom->addWidget(BtnOK);
    bottom->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(PnlMain, 1);
    layout->addWidget(PnlBottom);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(MailTree, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    // ChooseOnClick is read at the click, so it can be set after construction.
    connect(MailTree, &QTreeWidget::itemClicked, this, [this] {
        if (ChooseOnClick)
            accept();
    });
    // itemChanged also fires for captions, icons and paths, not just check marks; the handler has
    // to sort these out.
    connect(MailTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { MailTreeItemChecked(item); });
    TimerClose.setInterval(700);
    connect(&TimerClose, &QTimer::timeout, this, &TFrmSelectBox::TimerCloseTimer);
    resize(260, 320);
}

void TFrmSelectBox::SetListFont(const QString& name, int size)
{
    MailTree->setFont(QFont(name, size));
}

// Builds the tree from a flat list in which each row follows its parent. An unset row source
// leaves the tree empty.
void TFrmSelectBox::Init()
{
    MailTree->clear();
    QList<QTreeWidgetItem*> parents;
    const QList<TMailboxPickRow> rows = FRows ? FRows(ShowLocal, ShowOnline) : QList<TMailboxPickRow>();
    for (const TMailboxPickRow& row : rows) {
        // parents holds the path of items down to the previous row. The level is held to at most
        // one deeper than that row: after level 0, a row of level 2 is taken as level 1. Cutting
        // the list to the level leaves the parent last.
        const int level = qBound(0, row.Level, int(parents.size()));
        parents.resize(level);
        auto* item = level == 0 ? new QTreeWidgetItem(MailTree) : new QTreeWidgetItem(parents.last());
        item->setText(0, row.Caption);
        item->setData(0, kPathRole, row.Path);
        item->setIcon(0, FolderIcon(row.ImageIndex));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        parents << item;
    }
    MailTree->expandAll();
}

// Compares the path exactly. An empty or unknown path leaves the current item as it is.
void TFrmSelectBox::HighlightBox(const QString& path)
{
    if (path.isEmpty())
        return;
    for (QTreeWidgetItemIterator it(MailTree); *it; ++it)
        if ((*it)->data(0, kPathRole).toString() == path) {
            MailTree->setCurrentItem(*it);
            MailTree->scrollToItem(*it);
            return;
        }
}

bool TFrmSelectBox::SelectSingleBox(QString& path)
{
    Preselected = path;
    // One folder is chosen: no check boxes.
    Init();
    // Removing the check state's data hides the box. It also makes the state invalid, which the
    // space key and MailTreeItemChecked test for.
    for (QTreeWidgetItemIterator it(MailTree); *it; ++it)
        (*it)->setData(0, Qt::CheckStateRole, QVariant());
    // Accepting with no current item, as in an empty tree, counts as no choice, and path stays
    // untouched.
    if (exec() != QDialog::Accepted || !MailTree->currentItem())
        return false;
    path = MailTree->currentItem()->data(0, kPathRole).toString();
    return true;
}

void TFrmSelectBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    HighlightBox(Preselected);
    MailTree->setFocus();
    // TimerCloseTimer shortens the interval, so it is set back to 700 at each showing. A button
    // press that opened the picker has that long to be released before the first test.
    TimerClose.setInterval(700);
    TimerClose.start();
}

// Losing activation to another window cancels the choice. Hiding after a
// choice deactivates the window too, while it still counts as visible: that
// must not turn the choice into a cancel.
bool TFrmSelectBox::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate && isVisible() && !isHidden())
        reject();
    return QDialog::event(event);
}

// Space toggles the current item's check box, if it has one. The key is swallowed either way and
// does not reach the tree.
bool TFrmSelectBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MailTree && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        QTreeWidgetItem* item = MailTree->currentItem();
        if (item && item->data(0, Qt::CheckStateRole).isValid())
            item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// A collapsed folder passes its check to every folder below it.
void TFrmSelectBox::MailTreeItemChecked(QTreeWidgetItem* item)
{
    // An expanded folder changes alone, as its subfolders can be seen and checked one by one.
    if (item->childCount() == 0 || item->isExpanded() || !item->data(0, Qt::CheckStateRole).isValid())
        return;
    // Without this, each child changed would raise itemChanged and enter this method again.
    const QSignalBlocker block(MailTree);
    SetStateBelow(item, item->checkState(0));
}

// Looks at the mouse state by polling, every 100 milliseconds after the first tick. A press
// outside cancels if the button is still down at a tick.
void TFrmSelectBox::TimerCloseTimer()
{
    TimerClose.setInterval(100);
    if (isVisible() && (QGuiApplication::mouseButtons() & Qt::LeftButton) &&
        !frameGeometry().contains(QCursor::pos()))
        reject();
}

bool ChooseMailboxWindow(const TMailboxRowSource& rows, QString& path, bool showLocal, int height, int width, int top,
                         int left, bool showOnline, QWidget* parent, bool chooseOnClick)
{
    TFrmSelectBox picker(rows, parent);
    picker.ShowLocal = showLocal;
    picker.ShowOnline = showOnline;
    picker.ChooseOnClick = chooseOnClick;
    // Dropped down, it is a pop-up as a list's own drop-down is: it holds the
    // mouse and keys, and a click outside it closes it. A window manager
    // neither moves it nor hands its activation elsewhere on a click.
    if (chooseOnClick)
        picker.setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    picker.MailTree->setStyleSheet(QStringLiteral("background: white;"));
    // Size and position go together: if either coordinate is -1, height and width are ignored too
    // and the constructor's size stands.
    if (top != -1 && left != -1)
        picker.setGeometry(left, top, width, height);
    return picker.SelectSingleBox(path);
}

bool ChooseMailboxDrop(const TMailboxRowSource& rows, QComboBox* combo)
{
    const QPoint below = combo->mapToGlobal(QPoint(0, combo->height()));
    // The combo's present text is the folder highlighted on opening. On a cancel the combo keeps
    // its entries.
    QString path = combo->currentText();
    if (!ChooseMailboxWindow(rows, path, true, 300, combo->width(), below.y(), below.x(), false, combo, true))
        return false;
    combo->clear();
    combo->addItem(path);
    return true;
}
