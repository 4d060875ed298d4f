/*
 * Connects the quick search box's widgets in the frame with FState, which holds the box's text,
 * filters, history and look. Widget events and menu choices are passed to FState, and Sync then
 * writes the resulting state back to the widgets. FState reaches the rest of the program through
 * the callbacks from Host, and typed commands go through ProcessCommand. The history drop-down,
 * the filter strip and the menus are built once in the constructor, before the first Sync needs
 * them.
 */
#include "shell/forms/FQuickSearchBox.h"

#include "foundation/FOpenFiles.h"
#include "shell/CFocusCommands.h"
#include "shell/CViewPages.h"
#include "shell/FMain.h"
#include "shell/CCommandRouter.h"
#include "shell/ICommandTargets.h"
#include "shell/IMailStore.h"
#include "shell/IUiServices.h"
#include "shell/IContactCards.h"
#include "shell/IMessageListView.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppDock.h"
#include "shell/forms/FPopupInfo.h"
#include "shell/forms/FSkinColours.h"

#include <QActionGroup>
#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const int kMailPopupHeight = 350;
// The drop-down's top lies this far above the bottom of the box's border.
const int kPopupOverlap = 6;

// Both Enter keys become one value; keys without a meaning for the box become Other.
TBoxKey BoxKey(int key)
{
    switch (key) {
    case Qt::Key_Up: return TBoxKey::Up;
    case Qt::Key_Down: return TBoxKey::Down;
    case Qt::Key_Escape: return TBoxKey::Escape;
    case Qt::Key_Return:
    case Qt::Key_Enter: return TBoxKey::Enter;
    case Qt::Key_Space: return TBoxKey::Space;
    default: return TBoxKey::Other;
    }
}

} // namespace

// Host() runs before the constructor's body, which works because it only stores functions and
// calls none of them.
TQuickSearchBox::TQuickSearchBox(TFrmApp& frame) : QObject(&frame), FFrame(frame), FState(Host())
{
    setObjectName(QStringLiteral("QuickSearchBox"));
    // Registers this box as the program's focus box; the destructor takes it back.
    SetFocusBox(this);
    // One start gives one refresh. Starting it again while it runs begins the interval anew.
    FFrame.TimerRefresh->setSingleShot(true);
    connect(FFrame.TimerRefresh, &QTimer::timeout, this, [this] {
        FState.TimerRefreshTimer();
        Sync();
    });
    // Runs for typing and for ReplaceFocusText, but not for text written by Sync, which blocks the
    // signal.
    connect(FFrame.EditView, &QLineEdit::textChanged, this, [this](const QString& text) {
        FState.ViewTextChange(text);
        Sync();
    });
    connect(FFrame.BtnFilterClear, &QPushButton::clicked, this, [this] { BtnFilterClearClick(); });
    connect(FFrame.BtnFilterHelp, &QPushButton::clicked, this, [this] { FFrame.Main().Ui().ShowHelpFly(); });
    FFrame.EditView->installEventFilter(this);
    // The cover lies over the box rather than beside it.
    FFrame.PnlFilter->layout()->removeWidget(FFrame.PnlCover);
    FFrame.PnlCover->setAutoFillBackground(true);
    FFrame.PnlCover->setCursor(Qt::IBeamCursor);
    for (QObject* o : {static_cast<QObject*>(FFrame.PnlCover), static_cast<QObject*>(FFrame.LblCover1),
                       static_cast<QObject*>(FFrame.PnlFilter)})
        o->installEventFilter(this);
    FFrame.PnlFilter->setAttribute(Qt::WA_StyledBackground);
    FFrame.EscapeHandlers << [this] { return EscapeInFrame(); };
    // The three builders must come before Sync, which reads the drop-down's palette, the filter
    // labels and the period menu's actions.
    BuildPopup();
    BuildStrip();
    BuildMenus();
    FState.ToggleContentPresent();
    Sync();
}

TQuickSearchHost TQuickSearchBox::Host()
{
    TQuickSearchHost host;
    host.View = [this] { return FFrame.GetView(); };
    host.StartTimer = [this](int interval) { FFrame.TimerRefresh->start(interval); };
    host.StopTimer = [this] { FFrame.TimerRefresh->stop(); };
    host.TimerActive = [this] { return FFrame.TimerRefresh->isActive(); };
    // Looked up at each call rather than stored, so a list view registered later is found.
    host.List = [] { return MessageListView(); };
    host.ReloadContacts = [this] {
        if (OnReloadContacts)
            OnReloadContacts();
    };
    host.OpenDefaultFolder = [this] {
        TFrmMain& main = FFrame.Main();
        const QString name = main.Settings.Program.DefaultMailbox;
        // Does nothing when there is no store, the default mailbox is unknown to it or no command
        // targets are set.
        if (main.MailStore() && main.MailStore()->FindMailbox(name) && CommandTargets())
            CommandTargets()->OpenMailboxByName(name);
    };
    host.ProcessCommand = [this](const QString& command) { return ProcessCommand(command); };
    host.StoreHistory = [this](const QString& text) { FFrame.Main().Settings.Program.FocusHistory = text; };
    return host;
}

bool TQuickSearchBox::ProcessCommand(const QString& command)
{
    TFrmMain& main = FFrame.Main();
    TFocusCommandHost host;
    host.ShowContact = [this](const QString& text) { return ShowContact(text); };
    host.OpenMailbox = [&main](const QString& name) {
        // False reports that nothing was opened, so the command can be treated as not handled
        // here.
        if (!main.MailStore() || !main.MailStore()->FindMailbox(name) || !CommandTargets())
            return false;
        CommandTargets()->OpenMailboxByName(name);
        return true;
    };
    host.Launch = [&main](const QString& target) { main.LaunchEventTarget(target); };
    host.OpenWeb = [](const QString& address) { ShellOpenInThread(address, 0); };
    host.RunScript = [this](const QString& script) {
        // The same test the menu command is subject to, made before the sender is built.
        if (!CanRunMenuCommand(TMenuCommand::RunScriptMenu))
            return;
        // The script menu's route takes the script's name from its sender.
        QObject entry;
        // The entry lives on this stack frame, so it serves as sender only while RunMenuCommand
        // runs, and its property has to be set before the call.
        entry.setProperty("EntryText", script);
        RunMenuCommand(TMenuCommand::RunScriptMenu, TCommandSender{TCommandSender::TKind::Frame, &entry});
    };
    host.ShowQuickTip = [this] { FFrame.ShowQuickTip(QStringLiteral("focus"), true); };
    return ProcessFocusCommand(command, host);
}

TQuickSearchBox::~TQuickSearchBox()
{
    // Clears the registration only if it is still this box, so a box registered later is not
    // removed.
    if (FocusBox() == this)
        SetFocusBox(nullptr);
}

void TQuickSearchBox::ReplaceFocusText(const QString& text)
{
    // setText emits textChanged, so FState handles the text as if it were typed. Text equal to the
    // present one emits nothing and starts no new search.
    FFrame.EditView->setText(text);
}

bool TQuickSearchBox::ShowContact(const QString& text)
{
    IContactCards* cards = ContactCards();
    const QStringList lines = cards ? cards->ContactCardLines(text) : QStringList();
    // Missing contact cards and an unknown contact end the same way: false and no pop-up.
    if (lines.isEmpty())
        return false;
    QWidget* box = FFrame.EditView;
    // The card hangs from the lower left corner of the edit, as wide as the edit and at most 400
    // high.
    FFrame.PopupInfo().ShowPopupInfo(lines, box->mapToGlobal(QPoint(0, box->height())), nullptr, false, 400,
                                     box->width());
    return true;
}

// --- building ---

void TQuickSearchBox::BuildPopup()
{
    // A child of the frame outside any layout, so it can float over the pages below the box.
    auto* panel = new QFrame(&FFrame);
    panel->setObjectName(QStringLiteral("PnlFilterPopup"));
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(1, 1, 1, 1);
    cbFocusHistory = new QListWidget(panel);
    cbFocusHistory->setObjectName(QStringLiteral("cbFocusHistory"));
    layout->addWidget(cbFocusHistory);
    cbFocusHistory->installEventFilter(this);
    connect(cbFocusHistory, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // List rows and FState's history entries share their indexes; ShowFocusPopup and
        // HistoryKey keep the two in step.
        FState.ChooseHistoryEntry(cbFocusHistory->row(item));
        HideFocusPopup();
    });
    panel->hide();
    PnlFilterPopup = panel;
}

void TQuickSearchBox::BuildStrip()
{
    QWidget* strip = FFrame.PnlFilterButtons;
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(6);
    LblShowMe = new QLabel(QStringLiteral("Show Me:"), strip);
    LblShowMe->setObjectName(QStringLiteral("LblShowMe"));
    LblShowMe->installEventFilter(this);
    layout->addWidget(LblShowMe);
    // The order must follow the fl constants: a label's position in FilterLabels is the number
    // given to LabelClicked and the index SyncStrip uses for its look.
    static const char* const kNames[flCount] = {"LblUnread", "LblAttachments", "LblPeriod", "LblTag", "LblSubFolders"};
    for (int i = 0; i < flCount; ++i) {
        auto* label = new QLabel(strip);
        label->setObjectName(QString::fromLatin1(kNames[i]));
        label->setCursor(Qt::PointingHandCursor);
        label->setContentsMargins(4, 0, 4, 0);
        label->installEventFilter(this);
        layout->addWidget(label);
        FilterLabels << label;
    }
    layout->addStretch(1);
}

void TQuickSearchBox::BuildMenus()
{
    PeriodMenu = new QMenu(&FFrame);
    PeriodMenu->setObjectName(QStringLiteral("PeriodMenu"));
    // An action group is exclusive by default, so checking one period unchecks the previous one.
    // SyncStrip relies on this.
    auto* group = new QActionGroup(PeriodMenu);
    for (int i = 0; i < kPeriodCount; ++i) {
        QAction* item = PeriodMenu->addAction(PeriodCaptions()[i]);
        item->setObjectName(PeriodItemNames()[i]);
        item->setCheckable(true);
        item->setChecked(i == 0);
        group->addAction(item);
        // triggered comes from a user's choice, not from setChecked, so SyncStrip can check an
        // item without calling SetPeriod again.
        connect(item, &QAction::triggered, this, [this, i] {
            FState.SetPeriod(i);
            Sync();
        });
    }
    TagMenu = new QMenu(&FFrame);
    TagMenu->setObjectName(QStringLiteral("TagMenu"));
}

void TQuickSearchBox::FillTagMenu()
{
    // Rebuilt before each opening, so changed mark names and colours in the settings show up.
    // clear() also deletes the old actions with their connections.
    TagMenu->clear();
    const TMarksSettings& marks = FFrame.Main().Settings.Marks;
    for (int mark = 0; mark <= kMarkCount; ++mark) {
        // Mark 0 stands for no restriction and the settings count from 0, so mark 3 takes Desc[2]
        // and Col[2].
        QAction* item = TagMenu->addAction(mark == 0 ? QStringLiteral("All") : marks.Desc[size_t(mark - 1)]);
        item->setCheckable(true);
        item->setChecked(mark == FState.Switches.Mark);
        if (mark > 0) {
            QPixmap swatch(12, 12);
            swatch.fill(ToQColor(marks.Col[size_t(mark - 1)]));
            item->setIcon(QIcon(swatch));
        }
        connect(item, &QAction::triggered, this, [this, mark] {
            FState.SetMark(mark);
            Sync();
        });
    }
}

// --- commands ---

void TQuickSearchBox::BtnFilterPopupClick()
{
    if (FState.PopupOpen)
        HideFocusPopup();
    else
        ShowFocusPopup();
}

// The settings are read after the frame is made: the history is taken from
// them before the box is first used.
void TQuickSearchBox::EnsureHistory()
{
    if (FHistoryLoaded)
        return;
    // Set whether or not anything was stored, so the settings are read once and later changes of
    // the history are not overwritten.
    FHistoryLoaded = true;
    FState.LoadHistory(FFrame.Main().Settings.Program.FocusHistory);
}

void TQuickSearchBox::ClearHistory()
{
    // Marks the history as loaded even if it was not, otherwise the next EnsureHistory could bring
    // the old entries back from the settings.
    FHistoryLoaded = true;
    FState.ClearHistory();
    cbFocusHistory->clear();
}

void TQuickSearchBox::BtnFilterClearClick()
{
    // Takes the real keyboard focus first, because the button, or Escape elsewhere in the frame,
    // may clear the box while the edit is not focused.
    FState.Focused = FFrame.EditView->hasFocus();
    FState.BtnFilterClearClick();
    Sync();
}

bool TQuickSearchBox::EscapeInFrame()
{
    // False lets other Escape handling go on: with the focus in the edit its own key events deal
    // with Escape, and with no active or displayed focus there is nothing to clear.
    if (FFrame.EditView->hasFocus() || (!FState.IsFocusEnabled() && FState.DisplayFocus().isEmpty()))
        return false;
    BtnFilterClearClick();
    return true;
}

void TQuickSearchBox::ShowFocusPopup()
{
    FFrame.PopupInfo().HidePopupInfo();
    // Must precede the state change and the filling of the list, which both work with the history.
    EnsureHistory();
    FState.ShowFocusPopup();
    cbFocusHistory->clear();
    cbFocusHistory->addItems(FState.History);
    QWidget* border = FFrame.PnlFilter;
    // In the frame's coordinates, as the drop-down is its child: with a border 26 pixels high the
    // list starts 20 below the border's top.
    const QPoint at = border->mapTo(&FFrame, QPoint(0, border->height() - kPopupOverlap));
    const int rows = std::max(1, int(FState.History.size()));
    // Five rows of 18 pixels and a frame width of 1 give 90 + 2 + 2 = 94. The message view uses
    // the fixed height instead.
    const int listHeight = cbFocusHistory->sizeHintForRow(0) * rows + 2 * cbFocusHistory->frameWidth() + 2;
    const int height = FFrame.GetView() == mvMessages ? kMailPopupHeight : listHeight;
    PnlFilterPopup->setGeometry(at.x(), at.y(), border->width(), height);
    PnlFilterPopup->show();
    PnlFilterPopup->raise();
    cbFocusHistory->setCurrentRow(FState.History.isEmpty() ? -1 : 0);
    // If the edit had the focus, this sends its FocusOut, so EditViewExit and a Sync run inside
    // this call. FState has therefore been told about the drop-down beforehand.
    cbFocusHistory->setFocus();
    Sync();
}

void TQuickSearchBox::HideFocusPopup()
{
    // FState hears of the closing only if it holds the drop-down open; the panel is hidden and the
    // box synced in either case.
    if (FState.PopupOpen)
        FState.HideFocusPopup();
    PnlFilterPopup->hide();
    Sync();
}

void TQuickSearchBox::HistoryKey(int key)
{
    const int row = cbFocusHistory->currentRow();
    if (key == Qt::Key_Delete && row >= 0) {
        // FState removes the entry and returns the row to select next; the list must drop the same
        // row, or later choices would pick the wrong entry. takeItem hands the item over, so it is
        // deleted here.
        const int next = FState.DeleteHistoryEntry(row);
        delete cbFocusHistory->takeItem(row);
        cbFocusHistory->setCurrentRow(next);
    } else if (key == Qt::Key_Escape) {
        HideFocusPopup();
        // Escape goes back to the edit without choosing an entry.
        FFrame.EditView->setFocus();
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && row >= 0) {
        FState.ChooseHistoryEntry(row);
        HideFocusPopup();
    }
}

void TQuickSearchBox::LabelClicked(int label)
{
    switch (label) {
    // -1 is the "Show Me:" caption, which acts like the unread label.
    case -1:
    case flUnread: FState.ToggleUnread(); break;
    case flAttachments: FState.ToggleAttachments(); break;
    // Opening a menu changes no filter yet: popup() returns at once, and the chosen item's own
    // handler updates FState and syncs.
    case flPeriod: PopupUnder(PeriodMenu, FilterLabels[flPeriod]); break;
    case flMark:
        FillTagMenu();
        PopupUnder(TagMenu, FilterLabels[flMark]);
        break;
    case flSubFolders:
        // An event filter also sees presses on a disabled label, so the label's state has to be
        // tested here.
        if (FilterLabels[flSubFolders]->isEnabled())
            FState.ToggleSubFolders();
        break;
    default: break;
    }
    Sync();
}

void TQuickSearchBox::PopupUnder(QMenu* menu, QLabel* label)
{
    // Measured from the label's top by the height of the tab bar, not by the label's own height.
    menu->popup(label->mapToGlobal(QPoint(0, FFrame.PnlTabBar1->height())));
}

// --- events ---

bool TQuickSearchBox::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == FFrame.EditView) {
        if (type == QEvent::FocusIn) {
            // The first entry into the box is one of the two moments that load the history;
            // opening the drop-down is the other.
            EnsureHistory();
            FState.EditViewEnter();
            Sync();
        } else if (type == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            // A focus loss to a pop-up menu, such as the edit's context menu, is left out by the
            // condition above and does not count as leaving the box.
            FState.EditViewExit();
            Sync();
        } else if (type == QEvent::KeyRelease) {
            // On release the typed character has already gone through textChanged, so FState sees
            // the new text. A true result asks to toggle the drop-down; repeats of a held key only
            // sync.
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat() && FState.EditViewKeyUp(BoxKey(key->key())))
                BtnFilterPopupClick();
            else
                Sync();
        }
        // The edit still handles its own events; this filter just listens.
        return false;
    }
    if (watched == cbFocusHistory) {
        if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Delete || key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                HistoryKey(key);
                // Consumed, so the list does not act on the same key as well.
                return true;
            }
        } else if (type == QEvent::FocusOut && FState.PopupOpen) {
            // Leaving the drop-down closes it.
            QTimer::singleShot(0, this, [this] {
                // Delayed by one pass of the event loop, until the new focus widget is known. By
                // then the drop-down may have been closed another way, so PopupOpen is tested
                // again.
                if (FState.PopupOpen && !PnlFilterPopup->isAncestorOf(QApplication::focusWidget()))
                    HideFocusPopup();
            });
        }
        return false;
    }
    if (type == QEvent::Resize && watched == FFrame.PnlFilter) {
        PlaceCover();
        return false;
    }
    if (type != QEvent::MouseButtonPress)
        return false;
    if (watched == FFrame.PnlCover || watched == FFrame.LblCover1) {
        // The resulting FocusIn event leads to EditViewEnter and Sync, so nothing else is needed
        // here.
        FFrame.EditView->setFocus(Qt::MouseFocusReason);
        return true;
    }
    if (watched == LblShowMe) {
        LabelClicked(-1);
        return true;
    }
    // The cast pointer is only compared, not used, so it does no harm that watched may be another
    // kind of widget. A press on PnlFilter itself gives -1 and passes through.
    const qsizetype label = FilterLabels.indexOf(static_cast<QLabel*>(watched));
    if (label >= 0) {
        LabelClicked(int(label));
        return true;
    }
    return false;
}

// --- look ---

void TQuickSearchBox::PlaceCover()
{
    const QRect box = FFrame.EditView->geometry();
    // Covers the edit and, when shown, the clear button: an edit at x 4, 200 wide, and a button at
    // x 206, 16 wide, give a cover from 4, 218 wide.
    FFrame.PnlCover->setGeometry(box.united(FFrame.BtnFilterClear->isVisible() ? FFrame.BtnFilterClear->geometry() : box));
    FFrame.PnlCover->raise();
}

void TQuickSearchBox::SyncBorder()
{
    int width = 1;
    QString colour = QStringLiteral("silver");
    if (FState.Border == TBoxBorder::Failed) {
        width = 2;
        colour = QStringLiteral("red");
    } else if (FState.Border == TBoxBorder::Popup) {
        width = 2;
        // The border takes the drop-down's background colour, so the box and the overlapping list
        // look like one piece.
        colour = PnlFilterPopup->palette().color(QPalette::Window).name();
    }
    const QString style = QStringLiteral("#PnlFilter { border: %1px solid %2; }").arg(width).arg(colour);
    UpdateStyleSheet(FFrame.PnlFilter, style);
}

void TQuickSearchBox::SyncStrip()
{
    const QList<TFilterLabelLook> looks = FState.SetFilterButtons(FFrame.Main().Settings.Marks);
    const QColor highlight = FFrame.palette().color(QPalette::Highlight).lighter(170);
    for (int i = 0; i < flCount; ++i) {
        QLabel* label = FilterLabels[i];
        const TFilterLabelLook& look = looks[i];
        label->setText(look.Caption);
        label->setEnabled(look.Enabled);
        label->setAutoFillBackground(look.Opaque);
        QPalette palette = label->palette();
        // A negative colour means the label has none of its own and gets a light shade of the
        // highlight. It shows only where the look is opaque, through autoFillBackground.
        palette.setColor(QPalette::Window, look.Colour >= 0 ? ToQColor(look.Colour) : highlight);
        label->setPalette(palette);
    }
    PeriodMenu->actions().at(FState.Switches.Period)->setChecked(true);
    // isVisibleTo ignores whether the frame itself is on screen. With isVisible, each Sync before
    // the frame is shown would find a difference and lay the page out again.
    if (FFrame.PnlFilterButtons->isVisibleTo(FFrame.PnlMainMail) != FState.StripVisible) {
        FFrame.PnlFilterButtons->setVisible(FState.StripVisible);
        FFrame.PnlMainMail->Relayout();
    }
}

void TQuickSearchBox::Sync()
{
    QLineEdit* edit = FFrame.EditView;
    // Written only when different, because setText moves the cursor and would disturb typing in
    // the middle of the text.
    if (edit->text() != FState.Text) {
        // Without the block, textChanged would hand the state's own text back to ViewTextChange as
        // if the user had typed it.
        const QSignalBlocker block(edit);
        edit->setText(FState.Text);
        edit->setCursorPosition(int(FState.Text.size()));
    }
    QFont font = edit->font();
    if (font.bold() != FState.Bold()) {
        font.setBold(FState.Bold());
        edit->setFont(font);
    }
    // Has to come before PlaceCover, which measures the clear button only when it is visible.
    FFrame.BtnFilterClear->setVisible(FState.ClearVisible);
    FFrame.PnlCover->setVisible(FState.CoverVisible);
    PlaceCover();
    SyncBorder();
    SyncStrip();
}
