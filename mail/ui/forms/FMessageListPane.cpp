/*
 * Joins a list of message rows to a tree view with its own header, row painter and popup, and
 * keeps the two sides in step. Row flags reach the view through TakeRowStates and the user's
 * selection returns through GiveSelection, with FSyncing stopping one from setting off the other.
 * Column widths and order travel likewise between ApplyColumns and the TakeSection methods, under
 * FApplyingColumns. Mouse and key events of the view and header pass through one event filter,
 * which hands them to the list or to the header's look-up. ApplyLayout switches between narrow
 * rows and full columns.
 */
#include "mail/ui/forms/FMessageListPane.h"

#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CStoreObservers.h"
#include "mail/ui/CIndexModel.h"
#include "mail/ui/CListLayout.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/forms/FIndexDelegate.h"
#include "mail/ui/forms/FIndexMenus.h"
#include "mail/ui/forms/FIndexPopup.h"
#include "mail/ui/forms/FListHeader.h"
#include "shell/CCommandRouter.h"
#include "shell/CMainSettings.h"
#include "shell/ICommandTargets.h"
#include "shell/IMailSettings.h"
#include "shell/IMailStore.h"
#include "shell/forms/FEditKeys.h"

#include <QDrag>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The tree view whose drags the pane starts itself.
class TIndexTree final : public QTreeView {
public:
    using QTreeView::QTreeView;
    // Called without a check, so it has to be set before a drag can begin; the pane's constructor
    // does that.
    std::function<void()> OnStartDrag;

protected:
    // The base version is not called: by default it removes the dragged rows from the model itself
    // after a move.
    void startDrag(Qt::DropActions) override { OnStartDrag(); }
};

} // namespace

// Members are initialised in the order the header declares them, and this list depends on it:
// FList refers to the list FOwnList holds, and the header, row painter and popup are all built on
// FView.
TMessageListPane::TMessageListPane(IMailSettings& settings, IMailStore& store, QWidget* parent)
    : QWidget(parent), FOwnList(std::make_unique<TFrmIndex>(settings)), FList(*FOwnList),
      FSubscription(std::make_unique<TStoreSubscription>(store.LocalTree(), FOwnList.get())),
      FView(new TIndexTree(this)), FHeader(new TListHeader(settings.Settings().Skin, FView)),
      FRows(new TIndexRowDelegate(*FOwnList, *FView)), FPopup(new TIndexPopup(*FOwnList, *FView))
{
    TFrmIndex& list = FList;
    list.SetLocalTree(&store.LocalTree());
    setObjectName(QStringLiteral("MessageList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Each Build call creates its widget, so it has to run before the addWidget that places it.
    // The order of the addWidget calls is the order on screen, top to bottom.
    BuildSortStrip();
    layout->addWidget(FSortStrip);
    BuildOnlineToolbar();
    layout->addWidget(FOnlineToolbar);
    layout->addWidget(FView);
    BuildStatusStrip();
    layout->addWidget(FStatusStrip);
    FView->setHeader(FHeader);
    FView->setModel(&list.Model());
    FView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view measures one row and uses that height for all, which keeps long lists quick. The
    // row painter must therefore give the rows one common height.
    FView->setUniformRowHeights(true);
    FView->setItemDelegate(FRows);
    FView->setDragEnabled(true);
    FView->setDragDropMode(QAbstractItemView::DragOnly);
    // The cast holds because the initialiser list creates FView as a TIndexTree.
    static_cast<TIndexTree*>(FView)->OnStartDrag = [this] { StartRowDrag(); };
    ApplyListFont();
    FView->setIndentation(12);
    FView->setRootIsDecorated(false);
    ApplyColumns();
    BuildPageButtons();
    // A click gives the header the keyboard for its look-up.
    FHeader->setFocusPolicy(Qt::ClickFocus);
    // Keys and focus changes arrive at the header itself, mouse presses at its viewport, so both
    // are watched.
    FHeader->installEventFilter(this);
    FHeader->viewport()->installEventFilter(this);
    QObject::connect(FHeader, &QHeaderView::sectionResized, this,
                     [this](int section, int, int width) { TakeSectionWidth(section, width); });
    QObject::connect(FHeader, &QHeaderView::sectionMoved, this,
                     [this](int section, int, int to) { TakeSectionMove(section, to); });
    QObject::connect(&list.Model(), &TIndexModel::RowStatesChanged, this, [this] { TakeRowStates(); });
    // A reset leaves the view without selection or expansion, so both are set again from the rows'
    // own flags.
    QObject::connect(&list.Model(), &QAbstractItemModel::modelReset, this, [this] {
        FRows->ForgetSenders();
        TakeRowStates();
    });
    // setModel creates the selection model, so this has to come after it. Another setModel would
    // bring a new selection model, without this connection.
    QObject::connect(FView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                     [this] { GiveSelection(); });
    QObject::connect(FHeader, &QHeaderView::sectionClicked, this, [this](int section) {
        FList.IndexTreeHeaderColumnClick(section);
        ShowSortSections();
    });
    // These two are not held off by FSyncing: when TakeRowStates expands or collapses a row, they
    // write back the value just read from it.
    QObject::connect(FView, &QTreeView::expanded, this,
                     [this](const QModelIndex& i) { FList.Model().setData(i, true, TIndexModel::ExpandedRole); });
    QObject::connect(FView, &QTreeView::collapsed, this,
                     [this](const QModelIndex& i) { FList.Model().setData(i, false, TIndexModel::ExpandedRole); });
    FView->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this point in its viewport's coordinates, hence the mapping from the
    // viewport and not from the view.
    QObject::connect(FView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        FPopup->PopupMessage().popup(FView->viewport()->mapToGlobal(at));
    });
    FHeader->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(FHeader, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& at) { SortMenu().popup(FHeader->mapToGlobal(at)); });
    FView->viewport()->installEventFilter(this);
    FView->installEventFilter(this);
    ShowSortSections();
    // Read before SetHeaderColours can change it, so that the plain colour can be put back when a
    // filter ends.
    FPlainHeaderColour = FHeader->HeaderColour;
}

TMessageListPane::~TMessageListPane()
{
    // The view goes before the model it shows, and hears of it no more.
    QObject::disconnect(&FList.Model(), nullptr, this, nullptr);
    // Its events while it is torn down would reach a view no longer whole.
    FView->viewport()->removeEventFilter(this);
    FView->removeEventFilter(this);
    FHeader->removeEventFilter(this);
    FHeader->viewport()->removeEventFilter(this);
    // Left to the base class, the view would be deleted only after the members, FOwnList among
    // them, are gone.
    delete FView;
    // Ended before Clear, so the list no longer observes the store while it is emptied.
    FSubscription.reset();
    FList.Clear();
}

// The row under a double click opens, read from the point itself: the
// list's rows may be refreshed between the two clicks.
bool TMessageListPane::eventFilter(QObject* watched, QEvent* event)
{
    // The selection's colours follow the list's focus.
    if (watched == FView && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        FView->viewport()->update();
    // The notice replaces the rows: returning true keeps the view from painting over it.
    if (watched == FView->viewport() && event->type() == QEvent::Paint && FList.Unavailable) {
        QPainter painter(FView->viewport());
        painter.fillRect(FView->viewport()->rect(), FView->palette().base());
        painter.setFont(FView->font());
        painter.setPen(QColor(128, 128, 128));
        // drawText takes the baseline, so the ascent is added to put the top of the text at 10.
        // With an ascent of 12 the baseline is at 22.
        painter.drawText(QPoint(10, 10 + painter.fontMetrics().ascent()),
                         QStringLiteral("This folder is currently unavailable..."));
        return true;
    }
    if (watched == FView && event->type() == QEvent::KeyPress && IsPlainEnter(*static_cast<QKeyEvent*>(event))) {
        // As the preview's Enter and Open Message: the selection in a window of its own.
        RunMenuCommand(TMenuCommand::OpenSelectedInNewWindow, {TCommandSender::TKind::Controller, nullptr});
        // Keeps the tree's own handling of Enter from running as well.
        return true;
    }
    if (watched == FView && event->type() == QEvent::KeyRelease)
        IndexTreeKeyUp(*static_cast<QKeyEvent*>(event));
    if (watched == FView && event->type() == QEvent::Resize)
        IndexTreeResize();
    // A key the look-up does not take goes on to the header's own handling.
    if (watched == FHeader && event->type() == QEvent::KeyPress && HeaderLookupKey(*static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == FHeader && event->type() == QEvent::FocusOut)
        FLookup.clear();
    // The section pressed last is the one the look-up searches.
    if (watched == FHeader->viewport() && event->type() == QEvent::MouseButtonPress) {
        // A press beyond the last section gives -1, for which HeaderLookup falls back to the
        // primary sort section. A press also starts the typed text afresh, as it belonged to the
        // section before.
        FLookupSection = FHeader->logicalIndexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        FLookup.clear();
    }
    if (watched == FView->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // Captured at the press, because the menu's own handler gets just a point. Over empty
            // space the column is -1 and the row data null.
            const QModelIndex index = FView->indexAt(mouse->position().toPoint());
            const TIndexRow* row = TIndexModel::RowOf(index);
            FPopup->CaptureQuickFilter(index.column(), row ? row->Data : nullptr);
        }
    }
    if (watched == FView->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            IndexTreeMouseUp(mouse->position().toPoint(), mouse->modifiers(), mouse->globalPosition().toPoint());
    }
    if (watched == FView->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QModelIndex index = FView->indexAt(mouse->position().toPoint());
            if (index.isValid())
                FList.IndexTreeDblClick(TIndexModel::RowOf(index), index.column());
            // A left double click is taken even on empty space, so the tree does not expand or
            // collapse a thread on it. Other buttons pass on.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMessageListPane::BuildPageButtons()
{
    const auto make = [this](const char* name, Qt::ArrowType arrow, QAbstractSlider::SliderAction action) {
        auto* button = new QToolButton(FView);
        button->setObjectName(QLatin1String(name));
        button->setArrowType(arrow);
        button->setAutoRaise(true);
        // Clicking a page button leaves the keyboard with the list.
        button->setFocusPolicy(Qt::NoFocus);
        // While the button is held down, clicked is sent repeatedly and the list keeps paging.
        button->setAutoRepeat(true);
        const int extent = FView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FView);
        button->setFixedSize(extent, extent);
        QObject::connect(button, &QToolButton::clicked, this,
                         [this, action] { FView->verticalScrollBar()->triggerAction(action); });
        FView->addScrollBarWidget(button, Qt::AlignBottom);
        return button;
    };
    FPageUp = make("PageUpButton", Qt::UpArrow, QAbstractSlider::SliderPageStepSub);
    FPageDown = make("PageDownButton", Qt::DownArrow, QAbstractSlider::SliderPageStepAdd);
    FPageUp->setToolTip(QStringLiteral("Page Up"));
    FPageDown->setToolTip(QStringLiteral("Page Down"));
    // Sets the first visibility; after that it follows the view's Resize events.
    IndexTreeResize();
}

// The buttons are used without a null check. The constructor builds them before it installs the
// event filter on the view, so no Resize can get here earlier.
void TMessageListPane::IndexTreeResize()
{
    const bool shown = FView->height() > 140;
    FPageUp->setVisible(shown);
    FPageDown->setVisible(shown);
}

bool TMessageListPane::HeaderLookupKey(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With nothing typed, Enter is left to the header.
        if (FLookup.isEmpty())
            return false;
        FLookup.clear();
        // FLookupFound is empty when the last search matched nothing; Enter then ends the look-up
        // without a message, but is still taken.
        if (!FLookupFound.isEmpty())
            IndexTreeHeaderLookupDone(FLookupFound);
        return true;
    case Qt::Key_Escape:
        FLookup.clear();
        return true;
    case Qt::Key_Backspace:
        // On empty text chop does nothing. Otherwise the shorter text is searched from the top
        // again, which may move back to an earlier row.
        FLookup.chop(1);
        HeaderLookup();
        return true;
    default:
        break;
    }
    const QString text = key.text();
    // Arrow and function keys carry no text and Tab carries an unprintable character, so they are
    // not taken. Shift is allowed, as capitals need it, while Ctrl and Alt combinations stay free
    // for shortcuts.
    if (text.isEmpty() || !text.at(0).isPrint() || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    FLookup += text;
    HeaderLookup();
    return true;
}

void TMessageListPane::HeaderLookup()
{
    // Cleared first, so a search that fails leaves no old match for Enter to show. The current row
    // stays where it was.
    FLookupFound.clear();
    if (FLookup.isEmpty())
        return;
    // The section pressed last may have been hidden since, or none pressed yet; the subject is the
    // last resort.
    int section = FLookupSection >= 0 ? FLookupSection : FHeader->PrimarySection();
    if (section < 0 || FHeader->isSectionHidden(section))
        section = lcSubject;
    QAbstractItemModel* model = FView->model();
    // indexBelow steps through the rows as displayed, so messages in collapsed threads are passed
    // over. Each search starts at the top: with rows "Re: a" and "Report", typing "re" stops at
    // the first, and adding "p" moves on to the second. An empty model gives an invalid first
    // index and the loop does not run.
    for (QModelIndex row = model->index(0, 0); row.isValid(); row = FView->indexBelow(row)) {
        const QModelIndex cell = row.siblingAtColumn(section);
        const QString text = cell.data(Qt::DisplayRole).toString();
        if (!text.startsWith(FLookup, Qt::CaseInsensitive))
            continue;
        FLookupFound = text;
        // This selects the row too, so GiveSelection passes the match on to the list.
        FView->setCurrentIndex(cell);

        FView->scrollTo(cell);
        return;
    }
}

void TMessageListPane::IndexTreeHeaderLookupDone(const QString& found)
{
    QMessageBox::information(this, window()->windowTitle(), found);
}

void TMessageListPane::ShowSortSections()
{
    FHeader->SetSortSections(FList.SortColumn, FList.SortColumn2, FList.SortAscending, FList.SortAscending);
}

// A click on the Mark column (or the narrow rows' mark strip) marks; without
// Shift or Ctrl the marks menu drops at the mouse.
void TMessageListPane::IndexTreeMouseUp(const QPoint& at, Qt::KeyboardModifiers keys, const QPoint& global)
{
    const QModelIndex index = FView->indexAt(at);
    TIndexRow* row = TIndexModel::RowOf(index);
    if (!row)
        return;
    if (!FList.IndexTreeMouseUp(row, index.column(), at.x(), keys & Qt::ShiftModifier, keys & Qt::ControlModifier))
        return;
    auto* menu = new QMenu(this);
    // popup returns at once, so the menu cannot be a local object. It deletes itself on closing,
    // and the next click builds a new one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    InitMarks(*menu, 0, FList.Settings().Marks, [this](int mark) { FList.MarkSelected(mark); },
              [this] { FList.ModifyMarks(); });
    menu->popup(global);
}

// The movement keys show the selected row already (the current row
// changes); with Alt alone they also scroll the message window's page.
void TMessageListPane::IndexTreeKeyUp(const QKeyEvent& key)
{
    // Other modifier bits are masked off, such as the one for keypad keys, so Alt with a keypad
    // arrow still equals Alt alone below.
    const Qt::KeyboardModifiers keys = key.modifiers() & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier);
    switch (key.key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (keys == Qt::AltModifier && OnViewerScroll)
            OnViewerScroll(key.key());
        break;
    case Qt::Key_Space:
        // Space is passed on whatever modifiers are held; Shift is the one reported.
        if (OnViewerSpace)
            OnViewerSpace(keys & Qt::ShiftModifier);
        break;
    default:
        break;
    }
}

QMimeData* TMessageListPane::RowsDragData() const
{
    // selectedRows gives one index for each fully selected row, so a message is not repeated for
    // each of its columns.
    return FView->model()->mimeData(FView->selectionModel()->selectedRows());
}

// Dropped on a folder of the tree or a tab: moved, or copied with Ctrl.
void TMessageListPane::StartRowDrag()
{
    QMimeData* data = RowsDragData();
    if (!data)
        return;
    // The drag takes ownership of the data, and Qt deletes the drag object itself afterwards.
    auto* drag = new QDrag(FView);
    drag->setMimeData(data);
    FList.IndexTreeStartDrag();
    // exec returns when the drag is over, so the calls around it tell the list of its start and
    // end. The result is not used: the pane removes no rows after a move.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    FList.IndexTreeEndDrag();
}

void TMessageListPane::BuildSortStrip()
{
    FSortStrip = new QWidget(this);
    FSortStrip->setObjectName(QStringLiteral("PnlSort"));
    auto* strip = new QHBoxLayout(FSortStrip);
    strip->setContentsMargins(4, 1, 4, 1);
    FSortLabel = new QToolButton(FSortStrip);
    FSortLabel->setObjectName(QStringLiteral("LblSort"));
    FSortLabel->setText(QStringLiteral("Sort By..."));
    FSortLabel->setAutoRaise(true);
    strip->addWidget(FSortLabel);
    strip->addStretch();
    QObject::connect(FSortLabel, &QToolButton::clicked, this, [this] { LblSortClick(); });
    // Hidden until ApplyLayout gets a plan that asks for the strip.
    FSortStrip->hide();
}

// Two panels of 170 and 500 pixels.
void TMessageListPane::BuildStatusStrip()
{
    FStatusStrip = new QWidget(this);
    FStatusStrip->setObjectName(QStringLiteral("IndexStatus"));
    auto* strip = new QHBoxLayout(FStatusStrip);
    strip->setContentsMargins(2, 1, 2, 1);
    int n = 0;
    // The number of widths must match the size of FStatusPanels, as n is not checked. Both panels
    // may shrink to 120 pixels, since qMin(170, 120) and qMin(500, 120) give 120; the widths
    // listed are upper limits.
    for (const int width : {170, 500}) {
        auto* panel = new QLabel(FStatusStrip);
        panel->setTextFormat(Qt::RichText);
        panel->setMaximumWidth(width);
        panel->setMinimumWidth(qMin(width, 120));
        strip->addWidget(panel);
        FStatusPanels[n++] = panel;
    }
    strip->addStretch();
    FStatusStrip->setVisible(FList.Settings().Program.IndexStatus);
}

void TMessageListPane::ShowStatusStrip(bool shown)
{
    FStatusStrip->setVisible(shown);
}

// The commands of the list's "Online Tools" menu, as buttons.
void TMessageListPane::BuildOnlineToolbar()
{
    FOnlineToolbar = new QToolBar(this);
    FOnlineToolbar->setObjectName(QStringLiteral("IndexOnlineToolbar"));
    FOnlineToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    using C = TMenuCommand;
    // A null caption stands for a separator; the command beside it merely fills the pair and is
    // not run.
    const std::pair<const char*, C> buttons[] = {
        {"Mark to Retrieve", C::MenuOnlineToGetClick},
        {"Mark to Leave", C::MenuOnlineToLeaveClick},
        {"Mark to Delete", C::MenuOnlineToDeleteClick},
        {nullptr, C::MenuOnlineToDeleteClick},
        {"Retrieve Marked From Server", C::OnlineGetMarked},
        {"Delete Marked From Server", C::OnlineDeleteMarked},
        {"Refresh From Scratch", C::OnlineRefreshFromScratch},
        {"Expunge Deleted (IMAP only)", C::OnlineExpunge},
        {"Refresh View", C::MenuRefreshClick},
    };
    for (const auto& [caption, command] : buttons) {
        if (!caption) {
            FOnlineToolbar->addSeparator();
            continue;
        }
        QAction* action = FOnlineToolbar->addAction(QString::fromLatin1(caption));
        // The command is copied by name because a structured binding cannot be captured directly
        // before C++20.
        QObject::connect(action, &QAction::triggered, this, [command = command] {
            RunMenuCommand(command, {TCommandSender::TKind::Controller, nullptr});
        });
    }
    FOnlineWanted = FList.Settings().Program.IndexOnlineToolbar;
    UpdateOnlineToolbar();
}

void TMessageListPane::ShowOnlineToolbar(bool wanted)
{
    FOnlineWanted = wanted;
    UpdateOnlineToolbar();
}

// A local folder has nothing on a server to act on.
void TMessageListPane::UpdateOnlineToolbar()
{
    const TtwMailbox* shown = FList.CurrentMailbox;
    // The user's wish is kept apart in FOnlineWanted, so the toolbar hides for a local folder, or
    // with none open, and returns with the next server folder.
    FOnlineToolbar->setVisible(FOnlineWanted && shown && shown->StoreType != stLocal);
}

void TMessageListPane::ShowItemStatus(const TIndexItem* item)
{
    // Without an item the panels keep the texts of the last one shown.
    if (!item)
        return;
    FStatusPanels[0]->setText(FList.SetMessageAge(item));
    if (!FList.ItemList.isEmpty())
        FStatusPanels[1]->setText(FList.SetSenderTotal(item));
}

QString TMessageListPane::StatusPanelText(int panel) const
{
    return panel >= 0 && panel < 2 ? FStatusPanels[panel]->text() : QString();
}

QMenu& TMessageListPane::SortMenu()
{
    // The menu is made once and belongs to the pane, so the returned reference stays good.
    // InitSortMenu gets the present sort column and direction at each call.
    if (!FSortMenu)
        FSortMenu = new QMenu(this);
    InitSortMenu(
        *FSortMenu, FList.SortColumn, FList.AscendingChecked,
        [this](int key) {
            FList.SortMenuClick(key);
            // The list has changed its sort order by now; the header's sort marks have to be read
            // from it anew.
            ShowSortSections();
        },
        [this](bool ascending) {
            FList.MenuAscendClick(ascending);
            ShowSortSections();
        });
    return *FSortMenu;
}

void TMessageListPane::LblSortClick()
{
    // The label's lower left corner, so the menu drops from beneath it.
    SortMenu().popup(FSortLabel->mapToGlobal(QPoint(0, FSortLabel->height())));
}

TListLayoutInput TMessageListPane::LayoutInput() const
{
    TListLayoutInput in;
    // QFont's own pixelSize is -1 for a font set in points, as ApplyListFont does; QFontInfo gives
    // the size really used.
    in.FontHeight = QFontInfo(FView->font()).pixelSize();
    in.IconHeight = ListArtwork::RowBitmap(0).height();
    return in;
}

void TMessageListPane::ApplyLayout(const TListLayoutPlan& plan)
{
    // Hiding and stretching sections makes the header report new widths, which must not be stored
    // as the user's. The old value returns on leaving, and the nested guard in ApplyColumns puts
    // back true, so the flag holds to the end here.
    const QScopedValueRollback<bool> applying(FApplyingColumns, true);
    // Set before ShowOpenedFolder below, which reads it to decide whether the columns may be
    // applied.
    FRows->Narrow = plan.Narrow;
    FRows->LineHeight = plan.LineHeight;
    FSortStrip->setVisible(plan.SortStrip);
    FHeader->setVisible(plan.Header);
    if (plan.Narrow) {
        // One painted cell spans the row: the subject's section fills the width.
        for (int n = 0; n < kListColumnCount; ++n)
            FHeader->setSectionHidden(n, n != lcSubject);
        FHeader->setSectionResizeMode(lcSubject, QHeaderView::Stretch);
        FView->setRootIsDecorated(false);
    } else {
        // Has to precede the call below: a stretched section does not take the width that
        // ApplyColumns gives it.
        FHeader->setSectionResizeMode(lcSubject, QHeaderView::Interactive);
        ShowOpenedFolder();
    }
    // Row heights are measured anew, as LineHeight may have changed.
    FView->doItemsLayout();
    FView->viewport()->update();
}

void TMessageListPane::ShowOpenedFolder()
{
    UpdateOnlineToolbar();
    // The view is already in narrow form: applying the columns would bring the hidden sections
    // back. While ApplyLayout is leaving the narrow form, FRows->Narrow is already false and the
    // columns are applied.
    if (FList.NarrowLayout && FRows->Narrow) {
        ShowSortSections();
        return;
    }
    ApplyColumns();
    FView->setRootIsDecorated(FList.Threaded && !FList.NarrowLayout);
    ShowSortSections();
}

void TMessageListPane::ApplyColumns()
{
    const QScopedValueRollback<bool> applying(FApplyingColumns, true);
    for (const TListSection& s : FList.Columns().Sections()) {
        FHeader->setSectionHidden(s.Number, !s.Visible);
        FHeader->resizeSection(s.Number, s.Width);
        // moveSection works with visual positions, and each move shifts other sections, so the
        // present position is looked up again for each one.
        FHeader->moveSection(FHeader->visualIndex(s.Number), FList.Columns().PositionOf(s.Number));
    }
}

void TMessageListPane::TakeSectionWidth(int section, int width)
{
    // The narrow layout stretches the subject over the row: no width of the user's.
    if (FApplyingColumns || FRows->Narrow || width <= 0 || FHeader->isSectionHidden(section))
        return;
    // Hiding a section reports a width of 0, which the check above drops, so the column keeps its
    // width for when it is shown again.
    FList.Columns().Section(section).Width = width;
}

void TMessageListPane::TakeSectionMove(int section, int to)
{
    // The header's order is the columns' own since the folder was shown.
    if (FApplyingColumns)
        return;
    TListColumns& columns = FList.Columns();
    // The header names the section by its number, while MoveSection takes positions. Section 5
    // standing at position 3 and dragged to the front gives MoveSection(3, 0).
    columns.MoveSection(columns.PositionOf(section), to);
}

void TMessageListPane::SetHeaderColours(const TListHeaderColours& colours)
{
    // Without a filter the colour kept by the constructor comes back.
    FHeader->HeaderColour = colours.Filtered ? colours.Background : FPlainHeaderColour;
    FHeader->OwnTextColour = colours.Filtered;
    FHeader->TextColour = colours.Text;
    FHeader->viewport()->update();
}

int TMessageListPane::ViewWidth() const
{
    return FView->viewport()->width();
}

void TMessageListPane::TakeRowStates()
{
    if (FSyncing)
        return;
    // The select call below sends selectionChanged, and GiveSelection would then write the rows'
    // flags while they are still being shown.
    FSyncing = true;
    // Gathered first and applied in one call, so the view changes its selection once and not row
    // by row.
    QItemSelection selection;
    TIndexModel& model = FList.Model();
    FList.Rows().ForEach([&](TIndexRow* r) {
        const QModelIndex index = model.IndexOf(r);
        if (!index.isValid())
            return;
        // The range runs to the last column, because selectedRows and isRowSelected count a row
        // only when all its columns are selected.
        if (r->Selected)
            selection.select(index, index.siblingAtColumn(kListColumnCount - 1));
        FView->setExpanded(index, r->Expanded);
    });
    // ClearAndSelect also deselects the rows whose flag is off.
    FView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (const QModelIndex focused = model.IndexOf(FList.Rows().Focused); focused.isValid()) {
        // NoUpdate moves the current row and leaves the selection just made alone.
        FView->selectionModel()->setCurrentIndex(focused, QItemSelectionModel::NoUpdate);
        FView->scrollTo(focused);
    }
    FSyncing = false;
}

void TMessageListPane::GiveSelection()
{
    if (FSyncing)
        return;
    FSyncing = true;
    const QItemSelectionModel* selected = FView->selectionModel();
    FList.Rows().ForEach([&](TIndexRow* r) {
        const QModelIndex index = FList.Model().IndexOf(r);
        // A row the model has no index for loses its selected flag.
        r->Selected = index.isValid() && selected->isRowSelected(index.row(), index.parent());
    });
    FList.Rows().Focused = TIndexModel::RowOf(selected->currentIndex());
    FSyncing = false;
}

void TMessageListPane::ApplyListFont()
{
    const TProgramSettings& program = FList.Settings().Program;
    QFont font = FView->font();
    font.setFamily(program.IndexFont);
    // A size of zero or less keeps the size the view's font has.
    if (program.IndexFontSize > 0)
        font.setPointSize(program.IndexFontSize);
    FView->setFont(font);
    // The height planned for the former font is dropped; ApplyLayout sets it from the next plan.
    FRows->LineHeight = 0;
    FView->doItemsLayout();
}

void TMessageListPane::ApplySettings()
{
    FList.InitColumnNames();
    // The options' columns show at once, so the list saves at its close
    // what the user chose there.
    FList.InitColumnOrder();
    // Has to follow InitColumnOrder, as it copies the list's columns to the header.
    ShowOpenedFolder();
    ApplyListFont();
    FView->viewport()->update();
}
