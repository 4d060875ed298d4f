/*
 * Turns the folder tree's mouse, key and drag input into calls on FLogic, and gives that logic the
 * window operations it asks for. Tree and viewport events pass through eventFilter first. An open
 * starts with a selection change, click, double click or Enter: EnterMailbox queues a restart of
 * FTimerDelay, and TimerDelayTimer then calls FLogic.SelectMailboxItem and has LeaveMailbox settle
 * dragging again. FRebuilding mutes the selection changes that Init and SelectRow cause, so these
 * open no folder. FModifiers keeps the modifier keys of the last input for the delayed open.
 */
#include "mail/ui/forms/FMailboxesPane.h"

#include "mail/model/CMailbox.h"
#include "mail/model/IStoreRows.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FMailProp.h"
#include "shell/CMainSettings.h"
#include "shell/IMailFrame.h"
#include "shell/IMailStore.h"
#include "shell/forms/FHintBalloon.h"
#include "shell/forms/FMessageDrops.h"
#include "shell/forms/FWidgetSettings.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QToolTip>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// Sets a flag for a scope, whatever way the scope is left.
class TFlagScope {
public:
    // The old value is restored rather than false, so a scope nested in another leaves the flag
    // set until the outer one ends.
    explicit TFlagScope(bool& flag) : FFlag(flag), FOld(flag) { FFlag = true; }
    ~TFlagScope() { FFlag = FOld; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
    bool FOld;
};

const char* const kWidthsSection = "Mailboxes";

// Reduces a marked-up caption to the form type-ahead compares: "<b>R&amp;D</b>" becomes "r&d". The
// lower-casing matters because eventFilter passes on just digits and lower-case letters.
QString PlainCaption(const QString& caption)
{
    static const QRegularExpression kTags(QStringLiteral("<[^>]*>"));
    QString text = caption;
    text.remove(kTags);
    return text.replace(QStringLiteral("&amp;"), QStringLiteral("&")).trimmed().toLower();
}

} // namespace

// Members are initialised in the order of their declaration. FTree's initialiser reads
// FSettings.Skin, so FSettings has to stay declared before FTree.
TFrmMailboxesPane::TFrmMailboxesPane(IMailFrame& main, TMailController& controller, QWidget* parent)
    : QWidget(parent), FMain(main), FSettings(main.Settings()), FController(controller),
      FTree(new TFolderTreeView(FSettings.Skin, this)),
      FLogic(main, controller, *this)
{
    setObjectName(QStringLiteral("FrmMailboxes"));
    setWindowTitle(QStringLiteral("Folders"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FTree);
    FTree->setContextMenuPolicy(Qt::DefaultContextMenu);
    // F2 is "Re&name", which asks for the name; rows are never edited in place.
    FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTree->setAcceptDrops(true);
    FTree->viewport()->setAcceptDrops(true);
    FTree->setDragDropMode(QAbstractItemView::DragDrop);
    // Both objects need the filter: key presses arrive at the tree, mouse and drag events at its
    // viewport.
    FTree->installEventFilter(this);
    FTree->viewport()->installEventFilter(this);
    FLogic.DisplayMailboxProperties = [this](TtwMailbox* mailbox) {
        ::DisplayMailboxProperties(FMain, FController, mailbox, window());
    };
    FTimerDelay.setSingleShot(true);
    FTimerExpand.setSingleShot(true);
    FTimerExpand.setInterval(kExpandDelayMs);
    connect(&FTimerDelay, &QTimer::timeout, this, [this] { TimerDelayTimer(); });
    connect(&FTimerExpand, &QTimer::timeout, this, [this] {
        QTreeWidgetItem* pending = FPendingExpand;
        FPendingExpand = nullptr;
        // The stored pointer is compared with the row now under the cursor before it is used, so a
        // row the drag has left, or one that no longer exists, is not expanded.
        if (pending && ItemAt(FTree->viewport()->mapFromGlobal(QCursor::pos())) == pending)
            pending->setExpanded(true);
    });
    // After the selection settles: a click makes the row current before it selects it.
    connect(FTree, &QTreeWidget::itemSelectionChanged, this, [this] { CurrentRowChanged(FTree->currentItem()); });
    connect(FTree, &QTreeWidget::itemDoubleClicked, this, [this] {
        // A double click opens the folder even when Mail.Single is off. Dragging goes off here and
        // is turned on again by LeaveMailbox after the open.
        if (TFrmMailboxes::GetMailbox(SelectedRow())) {
            FTree->setDragEnabled(false);
            EnterMailbox();
        }
    });
    BuildPopup();
}

// The tree is a child widget, deleted by the QWidget base destructor after FLogic and the timers
// are gone. Taking the filters off first keeps the events of that teardown away from this object.
TFrmMailboxesPane::~TFrmMailboxesPane()
{
    FTree->removeEventFilter(this);
    FTree->viewport()->removeEventFilter(this);
}

void TFrmMailboxesPane::Init()
{
    // Rebuilding the rows can change the selection; under the flag CurrentRowChanged ignores that.
    // The mail store must already exist, as it is dereferenced below.
    const TFlagScope rebuilding(FRebuilding);
    const auto& program = FSettings.Program;
    TFolderTreeOptions options;
    options.GroupLocals = program.GroupLocals;
    options.MailboxLocalExpanded = program.MailboxLocalExpanded;
    options.ShowSpecialMailboxes = program.ShowSpecialMailboxes;
    options.MailboxSystemExpanded = program.MailboxSystemExpanded;
    options.ShowOnlineFoldersOnTop = program.ShowOnlineFoldersOnTop;
    options.ShowOnlineFolders = program.ShowOnlineFolders;
    options.MailboxAccountsExpanded = program.MailboxAccountsExpanded;
    // An unbound ConsoleExists counts as false.
    options.ConsoleExists = ConsoleExists && ConsoleExists();
    FTree->OnStartOnlineFolders = [this] { FMain.StartOnlineFolders(); };
    FTree->Init(*FMain.MailStore(), options);
}

void TFrmMailboxesPane::ShowCountColumns(bool total, bool unread)
{
    FTree->ShowCountColumns(total, unread);
    if (QAction* a = PopupAction(QStringLiteral("ShowTotal")))
        a->setChecked(total);
    if (QAction* a = PopupAction(QStringLiteral("ShowUnread")))
        a->setChecked(unread);
}

// The column widths of the last run come back once; every change is kept
// in the position settings, which the close writes.
void TFrmMailboxesPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    TIniFile32* positions = FMain.PositionFile();
    // Without a position file the flag stays unset, so a later show tries again.
    if (FWidthsRestored || !positions)
        return;
    FWidthsRestored = true;
    LoadColumnWidths(*positions, QLatin1String(kWidthsSection), FTree->header());
    // Connected after the widths are loaded, so that loading them does not write them straight
    // back.
    connect(FTree->header(), &QHeaderView::sectionResized, this, [this] {
        if (TIniFile32* file = FMain.PositionFile())
            SaveColumnWidths(*file, QLatin1String(kWidthsSection), FTree->header());
    });
}

// Only hidden columns are spelled out. With 12 messages, 3 of them unread, and both columns
// hidden, the hint is "Inbox (T: 12, U: 3)"; with just the total hidden it is "Inbox (T: 12)".
QString TFrmMailboxesPane::RowHint(QTreeWidgetItem* item) const
{
    const bool totalHidden = FTree->isColumnHidden(1);
    const bool unreadHidden = FTree->isColumnHidden(2);
    TtwMailbox* mailbox = item ? TFrmMailboxes::GetMailbox(FTree->RowOf(item)) : nullptr;
    if (!mailbox || (!totalHidden && !unreadHidden))
        return {};
    QString name = mailbox->GetDisplayName();
    if (name.endsWith(QStringLiteral(".tavosys"), Qt::CaseInsensitive))
        name.chop(8);
    QString text = name + QStringLiteral(" (");
    if (totalHidden)
        text += QStringLiteral("T: %1").arg(mailbox->CountTotal());
    if (totalHidden && unreadHidden)
        text += QStringLiteral(", ");
    if (unreadHidden)
        text += QStringLiteral("U: %1").arg(mailbox->CountUnread());
    return text + u')';
}

// --- IFolderPaneWindow ---

IFolderTreeRow* TFrmMailboxesPane::RootRow() const
{
    return FTree->RootRow();
}

IFolderTreeRow* TFrmMailboxesPane::SelectedRow() const
{
    QTreeWidgetItem* item = FTree->currentItem();
    // The current item can be unselected in Qt, and such a row does not count: the result is then
    // null, as it is with no current item.
    return item && item->isSelected() ? FTree->RowOf(item) : nullptr;
}

void TFrmMailboxesPane::SelectRow(IFolderTreeRow* row)
{
    QTreeWidgetItem* item = FTree->ItemOf(row);
    if (!item || item == FTree->currentItem())
        return;
    // A row chosen by the program must not open its folder through CurrentRowChanged. The flag
    // returns to its earlier value, so this also works inside Init.
    const TFlagScope selecting(FRebuilding);
    FTree->setCurrentItem(item);
    FTree->scrollToItem(item);
}

IFolderTreeRow* TFrmMailboxesPane::AddMailboxRow(TtwMailbox* mailbox, IFolderTreeRow* parent)
{
    return FTree->AddMailbox(mailbox, parent);
}

void TFrmMailboxesPane::BeginUpdate()
{
    // Calls nest and only the outermost pair acts: two begins freeze painting once, the first end
    // changes nothing and the second releases it.
    if (FUpdates++ != 0)
        return;
    FTree->setUpdatesEnabled(false);
    if (HoldShortcuts)
        HoldShortcuts(true);
}

void TFrmMailboxesPane::EndUpdate()
{
    // An end without a begin is ignored, so the count never drops below zero.
    if (FUpdates == 0 || --FUpdates != 0)
        return;
    FTree->setUpdatesEnabled(true);
    if (HoldShortcuts)
        HoldShortcuts(false);
}

void TFrmMailboxesPane::SetBusyCursor(bool busy)
{
    if (busy) {
        ++FBusy;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (FBusy > 0) {
        // Qt stacks override cursors for the whole application. FBusy counts those pushed here, so
        // a surplus call with false cannot pop a cursor set elsewhere.
        --FBusy;
        QApplication::restoreOverrideCursor();
    }
}

void TFrmMailboxesPane::ShowHint(const QString& text, int kind)
{
    ShowHintBalloon(this, QCursor::pos(), text, kind, FSettings.Skin);
}

void TFrmMailboxesPane::ShowInvalidFileNameHint()
{
    ::ShowInvalidFileNameHint(this, FSettings.Skin);
}

// The keys held at the last input the tree got: the open comes a moment
// after the click or key that asked for it.
bool TFrmMailboxesPane::ShiftHeld() const
{
    return FModifiers & Qt::ShiftModifier;
}

bool TFrmMailboxesPane::CtrlHeld() const
{
    return FModifiers & Qt::ControlModifier;
}

// --- The open road ---

void TFrmMailboxesPane::CurrentRowChanged(QTreeWidgetItem* item)
{
    if (FRebuilding || !item)
        return;
    CancelExpand();
    TFrmMailboxes::UnTagMailbox(FTree->RowOf(item));
    // With Mail.Single on, selecting a row is enough to open it; otherwise it takes a double click
    // or Enter.
    if (FSettings.Mail.Single && item->isSelected()) {
        FTree->setDragEnabled(false);
        EnterMailbox();
    }
}

// A burst of selection changes opens only the last row, the user's delay
// ("MailboxDelay") after it.
// A click on the chosen row changes no selection; it still opens the row's
// folder when the list shows another one.
void TFrmMailboxesPane::ReleasedOnRow(const QMouseEvent& release)
{
    QTreeWidgetItem* item = ItemAt(release.position().toPoint());
    FLogic.ClickedRow = FTree->RowOf(item);
    // The press may already have asked for an open through CurrentRowChanged. A second request
    // while the delay runs just restarts the same timer, so the folder still opens once.
    if (release.button() == Qt::LeftButton && item && item->isSelected() && FSettings.Mail.Single
        && FLogic.ListShowsAnotherThan(FLogic.ClickedRow))
        EnterMailbox();
}

// The queued call runs after the current event has been handled, and each one restarts the delay.
// With a delay of 300 ms and row changes at 0, 100 and 200 ms, the timer fires once, at about 500
// ms, and the row selected at that moment is opened.
void TFrmMailboxesPane::EnterMailbox()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            FTimerDelay.stop();
            FTimerDelay.start(FSettings.Program.MailboxDelay);
        },
        Qt::QueuedConnection);
}

// Queued, so dragging comes back only once control has returned to the event loop. While the frame
// is closing it stays off.
void TFrmMailboxesPane::LeaveMailbox()
{
    QMetaObject::invokeMethod(
        this, [this] { FTree->setDragEnabled(!FMain.Closing()); }, Qt::QueuedConnection);
}

void TFrmMailboxesPane::TimerDelayTimer()
{
    FTimerDelay.stop();
    // The selection is checked again because it may have gone during the delay.
    if (FMain.Loading() || !SelectedRow())
        return;
    // The destructor calls LeaveMailbox however SelectMailboxItem ends, an exception included;
    // otherwise dragging could stay off.
    struct TLeave {
        TFrmMailboxesPane* Pane;
        ~TLeave() { Pane->LeaveMailbox(); }
    } leave{this};
    FLogic.SelectMailboxItem();
}

// The next row whose caption starts with the key, from the row after the
// selected one, wrapping once to the top.
bool TFrmMailboxesPane::TypeAhead(QChar key)
{
    QList<QTreeWidgetItem*> rows;
    for (QTreeWidgetItemIterator it(FTree, QTreeWidgetItemIterator::NotHidden); *it; ++it) {
        // The iterator's NotHidden flag does not leave out rows inside a collapsed parent, so the
        // ancestors are checked: one collapsed ancestor excludes the row.
        bool shown = true;
        for (QTreeWidgetItem* up = (*it)->parent(); up && shown; up = up->parent())
            shown = up->isExpanded();
        if (shown)
            rows << *it;
    }
    // Without a current row indexOf gives -1 and the search starts at 0. With five rows and row 3
    // current the order is 4, 0, 1, 2, 3, so the current row is tried last. An empty list never
    // enters the loop, which keeps the modulo from dividing by zero.
    const int start = rows.indexOf(FTree->currentItem()) + 1;
    for (int n = 0; n < rows.size(); ++n) {
        QTreeWidgetItem* row = rows[(start + n) % rows.size()];
        if (PlainCaption(row->text(0)).startsWith(key)) {
            // Not done under FRebuilding, unlike SelectRow: a row found by typing counts as the
            // user's choice and opens when Mail.Single is on.
            FTree->setCurrentItem(row);
            FTree->scrollToItem(row);
            return true;
        }
    }
    return false;
}

// The menu's keys act on the tree wherever the menu is: F2 renames and
// Alt+Enter shows the properties, as from the frame's menu.
bool TFrmMailboxesPane::RunKeyCommand(QKeyCombination key)
{
    // True tells eventFilter that the key is used up and must not reach the tree.
    if (key == QKeyCombination(Qt::Key_F2)) {
        FLogic.Rename1Click();
        return true;
    }
    if (key == QKeyCombination(Qt::AltModifier, Qt::Key_Return) || key == QKeyCombination(Qt::AltModifier, Qt::Key_Enter)) {
        FLogic.Properties1Click();
        return true;
    }
    return false;
}

// --- Drags ---

QTreeWidgetItem* TFrmMailboxesPane::ItemAt(const QPoint& point) const
{
    return FTree->itemAt(point);
}

void TFrmMailboxesPane::CancelExpand()
{
    FTimerExpand.stop();
    FPendingExpand = nullptr;
}

void TFrmMailboxesPane::DragHover(QTreeWidgetItem* item, bool messages)
{
    // Only a message drag over a collapsed row with children may expand it. Moving to a row that
    // does not qualify drops the pending one.
    if (!messages || !item || item->childCount() == 0 || item->isExpanded()) {
        if (item != FPendingExpand)
            CancelExpand();
        return;
    }
    // Further moves over the same row must not restart the timer, or a slightly moving mouse would
    // put off the expansion for ever. It fires 2000 ms after the row was entered.
    if (item == FPendingExpand)
        return;
    FPendingExpand = item;
    FTimerExpand.start();
}

// Decides for each move whether the row under the cursor takes what is dragged. It returns true
// even when it refuses, so the tree's own drag handling does not run and override the answer.
bool TFrmMailboxesPane::DragMove(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    QTreeWidgetItem* item = ItemAt(event->position().toPoint());
    IFolderTreeRow* row = item ? FTree->RowOf(item) : nullptr;
    bool accept = false;
    if (IsMessageDrag(data)) {
        DragHover(item, true);
        accept = TFrmMailboxes::CanDropMessages(row);
    } else if (IsFolderDrag(data)) {
        DragHover(item, false);
        accept = FLogic.CanDropFolder(DraggedFolder(FMain.MailStore(), data), row);
    } else if (IsContactDrag(data)) {
        // Contacts are accepted anywhere in the tree, even off the rows; FLogic.DropContact gets
        // the row, or null, at the drop.
        accept = true;
    }
    event->setDropAction(Qt::MoveAction);
    event->setAccepted(accept);
    return true;
}

bool TFrmMailboxesPane::Drop(QDropEvent* event)
{
    // Stops a pending expansion, which would otherwise still fire after the drop.
    CancelExpand();
    const QMimeData* data = event->mimeData();
    QTreeWidgetItem* item = ItemAt(event->position().toPoint());
    IFolderTreeRow* row = item ? FTree->RowOf(item) : nullptr;
    if (IsMessageDrag(data))
        FLogic.DropMessages(row, event->modifiers() & Qt::ControlModifier);
    else if (IsFolderDrag(data))
        FLogic.DropFolder(DraggedFolder(FMain.MailStore(), data), row);
    else if (IsContactDrag(data)) {
        const TDraggedContact contact = DraggedContact(data);
        FLogic.DropContact(row, contact.FolderName, contact.Address);
    }
    event->acceptProposedAction();
    return true;
}

bool TFrmMailboxesPane::eventFilter(QObject* watched, QEvent* event)
{
    // Recorded before the switch, so events handled below count too. Drag and drop events are not
    // input events in Qt and leave FModifiers alone; Drop reads its Ctrl key from the event
    // itself.
    if (event->isInputEvent())
        FModifiers = static_cast<QInputEvent*>(event)->modifiers();
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        const bool ours = IsMessageDrag(drag->mimeData()) || IsFolderDrag(drag->mimeData()) || IsContactDrag(drag->mimeData());
        drag->setAccepted(ours);
        return ours;
    }
    case QEvent::DragMove: return DragMove(static_cast<QDropEvent*>(event));
    case QEvent::DragLeave: CancelExpand(); return false;
    case QEvent::Drop: return Drop(static_cast<QDropEvent*>(event));
    case QEvent::MouseButtonRelease:
        if (watched == FTree->viewport())
            ReleasedOnRow(*static_cast<QMouseEvent*>(event));
        return false;
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        // The event may come from the tree or from its viewport, whose origins differ, so the
        // point is mapped from global coordinates instead of using the event's own.
        const QPoint at = FTree->viewport()->mapFromGlobal(menu->globalPos());
        FLogic.ClickedRow = FTree->RowOf(ItemAt(at));
        UpdatePopup();
        FPopup->popup(menu->globalPos());
        return true;
    }
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        // With ShowHints off the hint is empty, which also hides one still on screen. The event is
        // used up either way, so the tree shows no tooltip of its own.
        const QString hint = FSettings.Program.ShowHints ? RowHint(ItemAt(help->pos())) : QString();
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos() + QPoint(-10, 20), hint, FTree);
        return true;
    }
    case QEvent::KeyRelease: FLogic.ClickedRow = nullptr; return false;
    case QEvent::KeyPress: {
        if (watched != FTree)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (RunKeyCommand(key->keyCombination()))
            return true;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            EnterMailbox();
            return true;
        }
        const QString text = key->text();
        // An upper-case letter or a Ctrl combination goes on to the tree. A digit or lower-case
        // letter is used up even when no row matches, which keeps Qt's built-in keyboard search
        // from running as well.
        if (text.size() == 1 && (text[0].isDigit() || text[0].isLower()) && !(key->modifiers() & Qt::ControlModifier)) {
            TypeAhead(text[0]);
            return true;
        }
        return false;
    }
    default: return false;
    }
}
