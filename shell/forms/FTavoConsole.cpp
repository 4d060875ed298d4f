/*
 * Runs the small console window that lists new mail in groups by folder or account. It observes
 * the mail store's tree; arrivals and deletions in the New Mail list change FTree first, and the
 * tree widget's rows are then made from FTree. The rows hold plain pointers to list entries, so an
 * entry must leave FTree and the rows before it is freed. Settings are read and written directly
 * in FMain. Three timers drive the delayed display of a selected message, the automatic close and
 * the roll effect, and closing saves the position and ends the observing.
 */
#include "shell/forms/FTavoConsole.h"

#include "foundation/CDataPaths.h"
#include "foundation/CIniFile32.h"
#include "foundation/FtwColors.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "shell/FMain.h"
#include "shell/ICommandTargets.h"
#include "shell/IConsoleCommands.h"
#include "shell/IMailStore.h"
#include "shell/IMessageListView.h"
#include "shell/forms/FHtmlRows.h"
#include "shell/forms/FSkinColours.h"
#include "shell/forms/FWidgetSettings.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The name under which the position is both loaded and saved.
const QString kPlacement = QStringLiteral("MiniTavoConsoleWindow");
const int kWidth = 265;
const int kHeight = 160;
const int kBand = 16;
const int kRoundCorner = 4;
const int kTitleHeight = 18;

// Entries of the skin's colour table by number.
QColor SkinColour(const TSkin& skin, int entry)
{
    // TextColour counts from entry 42, so entry 46 is asked for as 4.
    return ToQColor(skin.TextColour(entry - 42));
}

// Only message rows carry a pointer, so null also tells a group row from a message.
TIndexItem* ItemData(const QTreeWidgetItem* row)
{
    return row ? static_cast<TIndexItem*>(row->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

// Leaves a role the row never had unset: an empty value would still take room in each row.
void SetRole(QTreeWidgetItem* row, int role, const QVariant& value)
{
    // A role set earlier is still overwritten with an empty value: a message that has been read
    // loses its bold font this way.
    if (value.isValid() || row->data(0, role).isValid())
        row->setData(0, role, value);
}

} // namespace

TFrmTavoConsoleW::TFrmTavoConsoleW(TFrmMain& main)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), FMain(main)
{
    setObjectName(QStringLiteral("FrmTavoConsoleW"));
    // The window frees itself after closing, so it must be made with new and not be used by its
    // owner after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(" Email Console"));
    resize(kWidth, kHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // On an available area of 1920 by 1040 at the origin, right is 1919 and bottom 1039, which
        // puts the window at 1652, 877.
        move(area.right() - 2 - kWidth, area.bottom() - 2 - kHeight);
    }
    // Only the intervals are set here; no timer runs yet.
    TimerDisplay.setInterval(250);
    TimerClose.setInterval(20000);
    TimerRoll.setInterval(50);
    connect(&TimerDisplay, &QTimer::timeout, this, [this] { TimerDisplayTimer(); });
    connect(&TimerClose, &QTimer::timeout, this, [this] { TimerCloseTimer(); });
    connect(&TimerRoll, &QTimer::timeout, this, [this] { TimerRollTimer(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    BuildTitle();
    BuildTree();
    BuildPopup();
    layout->addWidget(PnlMiniTitle);
    layout->addWidget(PnlContainer, 1);
    if (IMailStore* store = FMain.MailStore()) {
        store->LocalTree().AddObserver(this);
        // Remembers the registration, so that closeEvent and the destructor together remove it
        // once.
        FObserving = true;
    }
    // Comes last, as it ticks menu items and fills the tree built above.
    SetLayout();
}

TFrmTavoConsoleW::~TFrmTavoConsoleW()
{
    // Covers a console destroyed without having been closed.
    if (FObserving && FMain.MailStore())
        FMain.MailStore()->LocalTree().RemoveObserver(this);
}

// --- building ---

void TFrmTavoConsoleW::BuildTitle()
{
    PnlMiniTitle = new QWidget(this);
    PnlMiniTitle->setObjectName(QStringLiteral("PnlMiniTitle"));
    PnlMiniTitle->setFixedHeight(kTitleHeight);
    // Lets the plain widget paint the gradient that InitSkin gives it by style sheet.
    PnlMiniTitle->setAttribute(Qt::WA_StyledBackground);
    PnlMiniTitle->installEventFilter(this);
    auto* row = new QHBoxLayout(PnlMiniTitle);
    row->setContentsMargins(2, 0, 1, 0);
    row->setSpacing(1);
    LblTitle = new QLabel(windowTitle(), PnlMiniTitle);
    LblTitle->setObjectName(QStringLiteral("LblTitle"));
    // Presses on the caption go through to the title panel, whose events the filter turns into a
    // move.
    LblTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(LblTitle, 1);
    const auto button = [this, row](const char* name, const char* text, const char* hint) {
        auto* b = new QPushButton(QString::fromLatin1(text), PnlMiniTitle);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(hint));
        b->setFlat(true);
        b->setFixedSize(16, 16);
        // A click on a title button leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
        return b;
    };
    BtnCheckNow = button("BtnCheckNow", "!", "Check Mail");
    BtnShowApp = button("BtnShowApp", "@", "Show Main Window");
    BtnClose = button("BtnClose", "X", "Close");
    connect(BtnCheckNow, &QPushButton::clicked, this, [this] { BtnCheckAllClick(); });
    connect(BtnShowApp, &QPushButton::clicked, this, [this] { BtnShowTavoClick(); });
    connect(BtnClose, &QPushButton::clicked, this, [this] { BtnCloseClick(); });
}

void TFrmTavoConsoleW::BuildTree()
{
    PnlContainer = new QWidget(this);
    PnlContainer->setObjectName(QStringLiteral("PnlContainer"));
    auto* layout = new QVBoxLayout(PnlContainer);
    layout->setContentsMargins(0, 0, 0, 0);
    IndexTree = new QTreeWidget(PnlContainer);
    IndexTree->setObjectName(QStringLiteral("IndexTree"));
    IndexTree->setHeaderHidden(true);
    IndexTree->setItemDelegate(new THtmlRowDelegate(IndexTree));
    IndexTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    IndexTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Without tracking, itemEntered would come only while a button is held, and the cursor would
    // not change on hovering.
    IndexTree->setMouseTracking(true);
    // Mouse and resize events of a scrolling view arrive at its viewport, key presses at the view
    // itself; eventFilter needs both.
    IndexTree->viewport()->installEventFilter(this);
    IndexTree->installEventFilter(this);
    layout->addWidget(IndexTree);
    connect(IndexTree, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Each change starts the quarter second anew, so running through rows with the arrow keys
        // shows only the one where the user stops. Several selected rows show none.
        TimerDisplay.stop();
        if (IndexTree->selectedItems().size() == 1)
            TimerDisplay.start();
    });
    connect(IndexTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) {
        RestartCloseTimer();
        OpenRow(row);
    });
    connect(IndexTree, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem* row) {
        IndexTree->viewport()->setCursor(row ? Qt::PointingHandCursor : Qt::ArrowCursor);
    });
    const auto expanded = [this](bool on) {
        // One setting serves all groups: the last one opened or closed decides how every group
        // stands at the next fill.
        FMain.Settings.Program.TavoConsoleExpanded2 = on;
        FMain.StopAnimatingNewMail();
    };
    connect(IndexTree, &QTreeWidget::itemExpanded, this, [expanded] { expanded(true); });
    connect(IndexTree, &QTreeWidget::itemCollapsed, this, [expanded] { expanded(false); });
    connect(IndexTree->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { RestartCloseTimer(); });
    connect(IndexTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The console must not close under its menu. RestartCloseTimer leaves a stopped timer
        // alone, so the count does not resume afterwards.
        TimerClose.stop();
        PopupTree->popup(IndexTree->viewport()->mapToGlobal(at));
    });
}

void TFrmTavoConsoleW::BuildPopup()
{
    // The menu actions keep references into these settings, so FMain must outlive the console.
    TProgramSettings& p = FMain.Settings.Program;
    PopupTree = new QMenu(this);
    PopupTree->setObjectName(QStringLiteral("PopupTree"));
    const auto item = [this](QMenu* menu, const char* name, const char* caption, std::function<void()> run) {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        // An item without a handler is connected by its caller, as toggle does.
        if (run)
            connect(a, &QAction::triggered, this, std::move(run));
        return a;
    };
    const auto radio = [](QActionGroup* group, QAction* a, bool checked) {
        a->setCheckable(true);
        // Ticking from code emits toggled but not triggered, so InitSkin and MenuTransparencyClick
        // can tick an item without running its handler again.
        a->setChecked(checked);
        group->addAction(a);
    };
    auto* last = new QActionGroup(PopupTree);
    radio(last, item(PopupTree, "MenuOnlyLast", "Show Since Last Viewed", [this, &p] {
        p.TavoConsoleOnlyLast = true;
        InitMessages();
    }), p.TavoConsoleOnlyLast);
    radio(last, item(PopupTree, "MenuAllNew", "Show All New Mail", [this, &p] {
        p.TavoConsoleOnlyLast = false;
        InitMessages();
    }), !p.TavoConsoleOnlyLast);
    PopupTree->addSeparator();
    const auto toggle = [&](const char* name, const char* caption, bool& setting) {
        QAction* a = item(PopupTree, name, caption, {});
        a->setCheckable(true);
        a->setChecked(setting);
        // Connected after the first tick is set, so building the menu writes no setting.
        connect(a, &QAction::toggled, this, [&setting](bool on) { setting = on; });
    };
    toggle("MenuForce", "Force To Front", p.TavoConsoleForce);
    PopupTree->addSeparator();
    item(PopupTree, "MenuDelete", "Delete Message", [this] { DeleteSelected(false); })
        ->setShortcut(QKeySequence(Qt::Key_Delete));
    item(PopupTree, "DeleteLink1", "Delete Link", [this] { DeleteSelected(true); })
        ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    QAction* closeItem = item(PopupTree, "Close1", "Close", [this] { close(); });
    closeItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12));
    // Qt does not fire the shortcut of an invisible action, so keyPressEvent handles this key
    // itself.
    closeItem->setVisible(false);
    item(PopupTree, "Clearalllinks1", "Clear all displayed links", [this] { ClearAllLinks(); });
    PopupTree->addSeparator();
    toggle("MenuEffects", "Enable Display Effects", p.TavoConsoleEffects);
    toggle("MenuAutoClose", "Enable Automatic Close", p.TavoConsoleAutoClose);
    QMenu* display = PopupTree->addMenu(QStringLiteral("Display Options"));
    auto* summary = new QActionGroup(display);
    radio(summary, item(display, "MenuMailboxSummary", "Show Folder Summary", [this, &p] {
        // The grouping is fixed as entries are added, so a change needs the full refill that Init
        // does.
        p.TavoConsoleAccounts = false;
        Init();
    }), !p.TavoConsoleAccounts);
    radio(summary, item(display, "MenuAccountSummary", "Show Account Summary", [this, &p] {
        p.TavoConsoleAccounts = true;
        Init();
    }), p.TavoConsoleAccounts);
    QMenu* background = PopupTree->addMenu(QStringLiteral("Background"));
    item(background, "ChooseImage1", "Choose Image...", [this] { ChooseImage1Click(); });
    item(background, "RemoveBackground1", "Remove Background", [this, &p] {
        p.TavoConsoleBGImage.clear();
        InitSkin();
    });
    auto* modes = new QActionGroup(background);
    static const char* const kModes[][2] = {{"MenuCenter", "Center Image"}, {"MenuStretch", "Stretch Image"},
                                            {"MenuTile", "Tile Image"}};
    // No mode is ticked here; InitSkin ticks the stored one.
    for (int mode = 0; mode < 3; ++mode)
        radio(modes, item(background, kModes[mode][0], kModes[mode][1], [this, &p, mode] {
            p.TavoConsoleBGMode = mode;
            InitSkin();
        }), false);
    QMenu* transparency = PopupTree->addMenu(QStringLiteral("Transparency"));
    transparency->menuAction()->setObjectName(QStringLiteral("MenuTransparency"));
    auto* percents = new QActionGroup(transparency);
    for (int percent = 0; percent <= 90; percent += 10) {
        // MenuTransparencyClick finds the item again by this name, such as "N30" for 30 percent,
        // so both must build it alike.
        const QString name = percent == 0 ? QStringLiteral("MenuTransparencyNone") : QStringLiteral("N%1").arg(percent);
        QAction* a = transparency->addAction(percent == 0 ? QStringLiteral("None") : QStringLiteral("%1%").arg(percent));
        a->setObjectName(name);
        radio(percents, a, false);
        connect(a, &QAction::triggered, this, [this, percent] { MenuTransparencyClick(percent); });
    }
    // Attaches the actions to the window too, so Delete and Shift+Delete work while the menu is
    // closed.
    addActions(PopupTree->actions());
}

void TFrmTavoConsoleW::ChooseImage1Click()
{
    TIniFile32* positions = FMain.PositionFile();
    // Starts in the folder of the last picture chosen, or in the attachment folder when none is
    // stored.
    QString folder = positions ? positions->ReadString(QStringLiteral("Directories"), QStringLiteral("BGImageFile"), QString())
                               : QString();
    if (folder.isEmpty())
        folder = DataPaths::ResolveDataPath(FMain.Settings.Mail.AttachPath);
    // The tick waits while the dialog shows, and starts again whatever happens.
    FMain.FileDialogOpen = true;
    QFileDialog dialog(this, QStringLiteral("Choose Image"), folder, QStringLiteral("Image files (*.bmp *.BMP *.png *.jpg)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    FMain.FileDialogOpen = false;
    if (!chosen)
        return;
    const QString file = dialog.selectedFiles().first();
    FMain.Settings.Program.TavoConsoleBGImage = file;
    InitSkin();
    // The folder is remembered only after a choice; Cancel returned above.
    if (positions)
        positions->WriteString(QStringLiteral("Directories"), QStringLiteral("BGImageFile"),
                               QFileInfo(file).absolutePath());
}

// --- placement, skin and messages ---

void TFrmTavoConsoleW::SetLayout()
{
    // A console never placed before keeps the corner the constructor gave it.
    if (TIniFile32* positions = FMain.PositionFile(); positions && !FMain.Settings.ConsoleNeverPlaced)
        LoadFormPosition(*positions, kPlacement, this, true);
    // One pixel larger than the window each way, which SetRegion takes as the whole window and
    // clears the mask.
    SetRegion(QRect(0, 0, width() + 1, height() + 1), false);
    // The stored value is first turned into one of the menu's steps, then written back as that
    // step.
    const int item = TransparencyItemOfSetting(FMain.Settings.Program.TavoConsoleTransparency);
    MenuTransparencyClick(item);
    Init();
}

void TFrmTavoConsoleW::MenuTransparencyClick(int percent)
{
    const QString name = percent == 0 ? QStringLiteral("MenuTransparencyNone") : QStringLiteral("N%1").arg(percent);
    if (QAction* item = PopupTree->findChild<QAction*>(name))
        item->setChecked(true);
    FMain.Settings.Program.TavoConsoleTransparency = percent;
    FBlend = BlendOfTransparency(percent);
    // Scales 0 to 255 down to 0 to 1: a blend of 204 gives an opacity of 0.8.
    setWindowOpacity(FBlend / 255.0);
}

void TFrmTavoConsoleW::Init()
{
    InitSkin();
    InitMessages();
}

void TFrmTavoConsoleW::InitSkin()
{
    const TSkin& skin = FMain.Settings.Skin;
    const TProgramSettings& p = FMain.Settings.Program;
    const QColor titleStart = SkinColour(skin, 46);
    const QColor titleEnd = SkinColour(skin, 47);
    const QColor titleText = SkinColour(skin, 48);
    // The gradient is bound to the panel's name, so the label and buttons do not repeat it;
    // hovering swaps a button's two colours.
    PnlMiniTitle->setStyleSheet(
        QStringLiteral("#PnlMiniTitle { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2); }"
                       "QLabel { color: %3; } QPushButton { color: %3; background: %2; border: none; }"
                       "QPushButton:hover { background: %3; color: %2; } QPushButton:pressed { background: %1; }")
            .arg(titleStart.name(), titleEnd.name(), titleText.name()));
    BtnCheckNow->setVisible(p.TavoConsoleExtraButtons);
    BtnShowApp->setVisible(p.TavoConsoleExtraButtons);
    QPalette window = palette();
    // This colour shows in the one-pixel layout margin and so forms the window's edge.
    window.setColor(QPalette::Window, titleEnd);
    setPalette(window);
    setAutoFillBackground(true);
    QFont font(FMain.Settings.Program.IndexFont, FMain.Settings.Program.IndexFontSize);
    IndexTree->setFont(font);
    // A stored mode outside 0 to 2 ticks Stretch, matching PaintTreeBackground, which stretches
    // for anything but 0 and 2.
    const int mode = p.TavoConsoleBGMode >= 0 && p.TavoConsoleBGMode <= 2 ? p.TavoConsoleBGMode : 1;
    static const char* const kModes[] = {"MenuCenter", "MenuStretch", "MenuTile"};
    if (QAction* item = PopupTree->findChild<QAction*>(QString::fromLatin1(kModes[mode])))
        item->setChecked(true);
    // Emptied first, so a removed or unreadable picture does not leave the previous one standing.
    FBackground = QPixmap();
    // A picture that cannot be read leaves the gradient.
    if (!p.TavoConsoleBGImage.isEmpty() && QFileInfo(p.TavoConsoleBGImage).isFile())
        FBackground.load(p.TavoConsoleBGImage);
    PaintTreeBackground();
}

void TFrmTavoConsoleW::PaintTreeBackground()
{
    const TSkin& skin = FMain.Settings.Skin;
    // At least one pixel each way, as a painter cannot work on an empty pixmap.
    const QSize size = IndexTree->viewport()->size().expandedTo(QSize(1, 1));
    QPixmap canvas(size);
    QPainter painter(&canvas);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, SkinColour(skin, 49));
    gradient.setColorAt(1, ToQColor(BlendColor(skin.TextColour(49 - 42), 0xE0E0E0)));
    painter.fillRect(canvas.rect(), gradient);
    if (!FBackground.isNull()) {
        const int mode = FMain.Settings.Program.TavoConsoleBGMode;
        // A picture 100 wide in a view of 263 starts at 81. A larger one gets a negative start and
        // is cut on both sides.
        if (mode == 0)
            painter.drawPixmap((size.width() - FBackground.width()) / 2, (size.height() - FBackground.height()) / 2,
                               FBackground);
        else if (mode == 2)
            painter.drawTiledPixmap(canvas.rect(), FBackground);
        else
            painter.drawPixmap(canvas.rect(), FBackground);
    }
    // The painter must let go of the canvas before the brush copies it.
    painter.end();
    QPalette palette = IndexTree->viewport()->palette();
    palette.setBrush(QPalette::Base, QBrush(canvas));
    palette.setColor(QPalette::Text, SkinColour(skin, 51));
    IndexTree->viewport()->setPalette(palette);
    IndexTree->setPalette(palette);
}

TtwMailbox* TFrmTavoConsoleW::NewMailList() const
{
    // Null without a store or the system mailbox; the callers test for it.
    return FMain.MailStore() ? FMain.MailStore()->SystemMailbox(mtNewMail) : nullptr;
}

void TFrmTavoConsoleW::InitMessages()
{
    ClearTree();
    // Set before the first entry is added, since it decides which group each entry joins.
    FTree.AccountSummary = FMain.Settings.Program.TavoConsoleAccounts;
    if (TtwMailbox* list = NewMailList())
        for (TIndexItem* item : std::as_const(list->Items))
            if (!FMain.Settings.Program.TavoConsoleOnlyLast || item->IsNew)
                FTree.AddItemToIndex(item, FMain.Accounts());
    RenderTree();
}

void TFrmTavoConsoleW::ClearTree()
{
    // Groups and rows are emptied together, so no row keeps a pointer to an entry the groups no
    // longer hold.
    FTree.ClearTree();
    IndexTree->clear();
}

void TFrmTavoConsoleW::AddItemToIndex(TIndexItem* item)
{
    FTree.AccountSummary = FMain.Settings.Program.TavoConsoleAccounts;
    // Asked before adding, as afterwards the entry would be found in either case. An entry already
    // shown needs no new row, only a redraw.
    const bool shown = FTree.GroupOf(item) >= 0;
    const int groups = int(FTree.Groups.size());
    const int group = FTree.AddItemToIndex(item, FMain.Accounts());
    // One row is added only if the widget still matches the groups; otherwise everything is built
    // again. An entry that joins no group changes nothing.
    if (!shown && group >= 0 && RowsInStep(group, groups))
        AddLastRow(group);
    else if (shown || group >= 0)
        RenderTree();
}

// The tree's rows match the groups as they were before the group's last entry came.
bool TFrmTavoConsoleW::RowsInStep(int group, int groupsBefore) const
{
    if (IndexTree->topLevelItemCount() != groupsBefore)
        return false;
    // The new entry is already counted. A group now holding 4 must have 3 rows; a new group must
    // hold just this entry and have no row yet.
    const int before = int(FTree.Groups[group].Items.size()) - 1;
    return group < groupsBefore ? IndexTree->topLevelItem(group)->childCount() == before : before == 0;
}

// An arrival makes only its own row, so the work per arrival does not grow
// with the list; the other rows are brought up to date in place, as their
// entries may have been read or tagged since.
void TFrmTavoConsoleW::AddLastRow(int index)
{
    if (FMain.Closing)
        return;
    // Keeps setExpanded from writing the expanded setting and stopping the new-mail animation, as
    // a click by the user would.
    const QSignalBlocker block(IndexTree);
    const TConsoleGroup& group = FTree.Groups[index];
    QTreeWidgetItem* top = index < IndexTree->topLevelItemCount() ? IndexTree->topLevelItem(index) : AddGroupRow(group);
    AddMessageRow(top, group.Items.last());
    for (int g = 0; g < IndexTree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* groupRow = IndexTree->topLevelItem(g);
        // Rows and groups are paired by position alone, which RowsInStep checked before this call.
        const TConsoleGroup& shown = FTree.Groups[g];
        groupRow->setText(0, ConsoleGroupText(shown.Caption, int(shown.Items.size())));
        for (int r = 0; r < groupRow->childCount(); ++r)
            FillMessageRow(groupRow->child(r), *shown.Items[r]);
        groupRow->setExpanded(FMain.Settings.Program.TavoConsoleExpanded2);
    }
}

void TFrmTavoConsoleW::RenderTree()
{
    if (FMain.Closing)
        return;
    // Clearing drops the selection; with signals blocked, that neither starts the display timer
    // nor changes the expanded setting.
    const QSignalBlocker block(IndexTree);
    IndexTree->clear();
    for (const TConsoleGroup& group : std::as_const(FTree.Groups)) {
        QTreeWidgetItem* top = AddGroupRow(group);
        for (TIndexItem* item : group.Items)
            AddMessageRow(top, item);
        top->setExpanded(FMain.Settings.Program.TavoConsoleExpanded2);
    }
}

QTreeWidgetItem* TFrmTavoConsoleW::AddGroupRow(const TConsoleGroup& group)
{
    auto* top = new QTreeWidgetItem(IndexTree);
    top->setText(0, ConsoleGroupText(group.Caption, int(group.Items.size())));
    // Only a folder group has a hint; an account group stays without one.
    if (group.Folder)
        top->setToolTip(0, group.Hint);
    return top;
}

void TFrmTavoConsoleW::AddMessageRow(QTreeWidgetItem* top, TIndexItem* item)
{
    auto* row = new QTreeWidgetItem(top);
    // The row does not own the entry. OnItemDeleted and OnItemFree take the row away when the
    // entry goes.
    row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(item)));
    FillMessageRow(row, *item);
}

// Sets every role a row's look depends on, so a row filled again matches a new one.
// Plain rows take the tree's font and text colour; the others share one font each.
void TFrmTavoConsoleW::FillMessageRow(QTreeWidgetItem* row, const TIndexItem& item)
{
    const TSkin& skin = FMain.Settings.Skin;
    row->setText(0, ConsoleMessageText(item));
    const bool italic = FMain.Settings.Program.ItalicizeSent && (item.Flags & ifSent);
    // An empty value lets the row fall back to the tree's own font.
    SetRole(row, Qt::FontRole, item.Unread || italic ? QVariant::fromValue(RowFont(item.Unread, italic)) : QVariant());
    QVariant background;
    // Marks count from 1 and the colours from 0: mark 1 takes Col[0]. Zero or a number above
    // kMarkCount gives no background.
    if (item.Mark >= 1 && item.Mark <= kMarkCount)
        background = QVariant::fromValue(QBrush(ToQColor(FMain.Settings.Marks.Col[size_t(item.Mark - 1)])));
    // Checked after the mark, so the tagged colour wins when an entry has both.
    if (item.Tagged)
        background = QVariant::fromValue(QBrush(SkinColour(skin, 61)));
    SetRole(row, Qt::BackgroundRole, background);
    SetRole(row, Qt::ForegroundRole, item.Tagged ? QVariant::fromValue(QBrush(SkinColour(skin, 62))) : QVariant());
}

const QFont& TFrmTavoConsoleW::RowFont(bool bold, bool italic)
{
    const QFont& base = IndexTree->font();
    // The four fonts are made again only when the tree's font has changed, as InitSkin may do.
    if (!FRowFontBase || *FRowFontBase != base) {
        FRowFontBase = base;
        for (int i = 0; i < int(FRowFonts.size()); ++i) {
            FRowFonts[i] = base;
            FRowFonts[i].setBold(i & 1);
            FRowFonts[i].setItalic(i & 2);
        }
    }
    // Bold adds 1 and italic 2, matching the bits tested above: an unread sent message in italics
    // takes font 3.
    return FRowFonts[(bold ? 1 : 0) | (italic ? 2 : 0)];
}

void TFrmTavoConsoleW::SaveIni()
{
    if (TIniFile32* positions = FMain.PositionFile()) {
        SaveFormPosition(*positions, kPlacement, this);
        // From now on SetLayout loads the saved position.
        FMain.Settings.ConsoleNeverPlaced = false;
    }
}

// --- rows ---

TIndexItem* TFrmTavoConsoleW::ItemOf(const QTreeWidgetItem* row) const
{
    return ItemData(row);
}

TIndexItem* TFrmTavoConsoleW::StoredItemOf(TIndexItem* link) const
{
    // A row's entry is only a link in the New Mail list; the message itself is looked up in its
    // own folder. Null when the folder or a matching entry cannot be found.
    TtwMailbox* folder = link ? ConsoleFolderOf(*link) : nullptr;
    return folder ? folder->FindMatchingItem(*link, false) : nullptr;
}

void TFrmTavoConsoleW::OpenRow(QTreeWidgetItem* row)
{
    if (!row)
        return;
    TIndexItem* link = ItemOf(row);
    if (!link) {
        const int group = IndexTree->indexOfTopLevelItem(row);
        // A group of an account has no folder, so opening it does nothing.
        TtwMailbox* folder = group >= 0 && group < FTree.Groups.size() ? FTree.Groups[group].Folder : nullptr;
        if (folder && CommandTargets()) {
            CommandTargets()->BringMainToFront();
            CommandTargets()->OpenMailboxByName(folder->GetPath(false));
        }
        return;
    }
    TIndexItem* stored = StoredItemOf(link);
    if (!stored)
        return;
    if (stored->Unread) {
        // Goes through the mailbox that holds the entry, if there is one; otherwise only the flag
        // is cleared.
        if (TtwMailbox* holder = TtwMailbox::Holding(stored))
            holder->SetEntryUnread(stored, false);
        else
            stored->Unread = false;
    }
    if (IConsoleCommands* commands = ConsoleCommands())
        commands->DisplayMessage(stored, false);
}

void TFrmTavoConsoleW::TimerDisplayTimer()
{
    // Makes the repeating timer fire once per selection.
    TimerDisplay.stop();
    const QList<QTreeWidgetItem*> selected = IndexTree->selectedItems();
    // The selection is read again, as it may have changed or been cleared by a redraw since the
    // timer started.
    TIndexItem* stored = selected.size() == 1 ? StoredItemOf(ItemOf(selected.first())) : nullptr;
    IMessageListView* list = MessageListView();
    // Shows the message only if the main list already contains it; the console does not switch
    // folders here.
    if (stored && list && list->ContainsItem(stored))
        list->ShowItem(stored);
}

// --- commands ---

void TFrmTavoConsoleW::ResetNewMail()
{
    FMain.StopAnimatingNewMail();
    if (TtwMailbox* list = NewMailList())
        list->ClearNewMarks();
    // Filled after the marks are cleared, so the rows follow the list's new state.
    InitMessages();
}

void TFrmTavoConsoleW::BtnCheckAllClick()
{
    ResetNewMail();
    if (CommandTargets())
        CommandTargets()->CheckMail(QString());
}

void TFrmTavoConsoleW::BtnShowTavoClick()
{
    if (CommandTargets())
        CommandTargets()->BringMainToFront();
}

void TFrmTavoConsoleW::BtnCloseClick()
{
    // Deletion on close is only scheduled, not done within this call, so the members used below
    // are still there.
    close();
    FMain.StopAnimatingNewMail();
    if (TtwMailbox* list = NewMailList())
        list->ClearNewMarks();
}

void TFrmTavoConsoleW::DeleteSelected(bool linkOnly)
{
    TtwMailbox* list = NewMailList();
    // The entries are collected before any removal, because each removal may redraw the tree and
    // destroy the rows of the selection.
    QList<TIndexItem*> links;
    for (QTreeWidgetItem* row : IndexTree->selectedItems())
        if (TIndexItem* link = ItemOf(row))
            links << link;
    if (!list || links.isEmpty())
        return;
    TIndexItem* last = links.last();
    const int group = FTree.GroupOf(last);
    // The group is remembered by folder and account, not by its index, which removals can shift.
    const qsizetype before = group >= 0 ? FTree.Groups[group].Items.size() : 0;
    const TtwMailbox* folder = group >= 0 ? FTree.Groups[group].Folder : nullptr;
    const QString account = group >= 0 ? FTree.Groups[group].Account : QString();
    for (TIndexItem* link : std::as_const(links)) {
        // Removing a link leaves the message in its folder; the other branch deletes the stored
        // message itself.
        if (linkOnly)
            list->RemoveItem(link);
        else if (TIndexItem* stored = StoredItemOf(link); stored && ConsoleCommands())
            ConsoleCommands()->DeleteMessage(stored);
    }
    // A group that had several rows and has none now is built again from the list.
    bool emptied = before > 1;
    for (const TConsoleGroup& g : std::as_const(FTree.Groups))
        if (g.Folder == folder && g.Account == account && !g.Items.isEmpty())
            emptied = false;
    // A group that went from 3 rows to none leads to a refill from the list. A group that had a
    // single row only needs the redraw.
    if (emptied)
        InitMessages();
    else
        RenderTree();
}

void TFrmTavoConsoleW::ClearAllLinks()
{
    if (TtwMailbox* list = NewMailList()) {
        // Copied first, because a removal can come back through OnItemDeleted and change the
        // groups during the loop. Entries not displayed, such as older ones under "Show Since Last
        // Viewed", stay in the list.
        QList<TIndexItem*> links;
        for (const TConsoleGroup& group : std::as_const(FTree.Groups))
            links << group.Items;
        for (TIndexItem* link : std::as_const(links))
            list->RemoveItem(link);
    }
    InitMessages();
}

// --- the New Mail list ---

void TFrmTavoConsoleW::ItemAdded(TtwMailbox* mailbox, TIndexItem* item)
{
    // The observer hears of every mailbox in the local tree; only the New Mail list matters here.
    if (!item || mailbox != NewMailList())
        return;
    AddItemToIndex(item);
    RestartCloseTimer();
}

void TFrmTavoConsoleW::OnItemDeleted(TtwMailbox* mailbox, TIndexItem* item)
{
    // The redraw comes only when FTree really held the entry.
    if (mailbox == NewMailList() && FTree.OnItemDeleted(item))
        RenderTree();
}

void TFrmTavoConsoleW::OnItemFree(TtwMailbox* mailbox, TIndexItem* item)
{
    // Treated as a deletion, so no row or group keeps a pointer to freed memory.
    OnItemDeleted(mailbox, item);
}

// --- timers and the roll ---

void TFrmTavoConsoleW::RestartCloseTimer()
{
    // Starting an active timer begins its 20 seconds again. A stopped one stays stopped, so
    // activity alone never switches on the automatic close.
    if (TimerClose.isActive())
        TimerClose.start();
}

void TFrmTavoConsoleW::TimerCloseTimer()
{
    TimerClose.stop();
    if (!FMain.Settings.Program.TavoConsoleAutoClose)
        return;
    if (FMain.Settings.Program.TavoConsoleEffects) {
        // A negative tag rolls the window out and ends in close; StartRollIn uses a positive one
        // to roll it in.
        RollTag = -1;
        TimerRoll.start();
    } else
        close();
}

void TFrmTavoConsoleW::StartRollIn()
{
    // Hidden before the first tick, or the whole window would flash up for 50 milliseconds.
    SetRegion(QRect(), false);
    RollTag = 1;
    TimerRoll.start();
}

void TFrmTavoConsoleW::TimerRollTimer()
{
    const TRollStep step = RollStep(width(), height(), RollTag);
    if (!step.Done) {
        SetRegion(step.Region, step.Rounded);
        // The next tag carries the roll's progress from tick to tick; its sign tells the direction
        // at the end.
        RollTag = step.NextTag;
        return;
    }
    TimerRoll.stop();
    if (RollTag > 0) {
        SetRegion(step.Region, false);
        // A request to stay on top waits until the roll-in is over.
        if (StayOnTopRequest) {
            StayOnTopRequest = false;
            StayOnTop();
        }
        return;
    }
    // Hidden fully before closing, so the window does not reappear whole for a moment.
    SetRegion(QRect(), false);
    close();
}

// Kept above other windows where it stands. setWindowFlag would hide the
// shown window and map it anew, which a compositor draws as an empty frame
// and which can hand the activation to another window.
void TFrmTavoConsoleW::StayOnTop()
{
    // Changes only the widget's own record of its flags; the native window gets them in the next
    // step.
    overrideWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    if (QWindow* window = windowHandle())
        window->setFlags(windowFlags());
    raise();
}

void TFrmTavoConsoleW::SetRegion(const QRect& rect, bool rounded)
{
    if (rect.isEmpty()) {
        // An empty mask would show the whole window: one transparent pixel instead.
        setMask(QRegion(-1, -1, 1, 1));
        return;
    }
    // A window of 265 by 160 with a region of 266 by 161 needs no mask at all.
    if (rect.contains(QRect(0, 0, width(), height()))) {
        clearMask();
        return;
    }
    if (!rounded) {
        setMask(QRegion(rect));
        return;
    }
    QPainterPath path;
    path.addRoundedRect(rect, kRoundCorner, kRoundCorner);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// --- window events ---

Qt::Edges TFrmTavoConsoleW::EdgesAt(const QPoint& point) const
{
    // A corner yields two edges: the point 5, 5 gives left and top, so both sides are resized
    // together.
    Qt::Edges edges;
    if (point.x() < kBand)
        edges |= Qt::LeftEdge;
    if (point.x() >= width() - kBand)
        edges |= Qt::RightEdge;
    if (point.y() < kBand)
        edges |= Qt::TopEdge;
    if (point.y() >= height() - kBand)
        edges |= Qt::BottomEdge;
    return edges;
}

bool TFrmTavoConsoleW::eventFilter(QObject* watched, QEvent* event)
{
    // The title is filtered before the tree is built, hence the test for IndexTree.
    const QEvent::Type type = event->type();
    // The background is one picture the size of the list: made again for each
    // size, or a smaller one would repeat in bands down the list.
    if (IndexTree && watched == IndexTree->viewport() && type == QEvent::Resize)
        PaintTreeBackground();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The watched widgets each have their own origin, so the point is brought to window
        // coordinates, which EdgesAt expects.
        const QPoint at = mapFromGlobal(mouse->globalPosition().toPoint());
        // A press used for a resize or move is swallowed and does not also select a row.
        if (DragStep(type, mouse->buttons(), at, watched == PnlMiniTitle))
            return true;
    }
    if (watched == IndexTree && type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            OpenRow(IndexTree->currentItem());
            // Handled here, so the tree does not act on Enter a second time.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmTavoConsoleW::mousePressEvent(QMouseEvent* event)
{
    // A press that reaches the window itself counts as on the title: off the edges, it moves the
    // window.
    DragStep(QEvent::MouseButtonPress, event->buttons(), event->position().toPoint(), true);
}

void TFrmTavoConsoleW::mouseMoveEvent(QMouseEvent* event)
{
    DragStep(QEvent::MouseMove, event->buttons(), event->position().toPoint(), false);
}

void TFrmTavoConsoleW::mouseReleaseEvent(QMouseEvent* event)
{
    DragStep(QEvent::MouseButtonRelease, event->buttons(), event->position().toPoint(), false);
}

// Moving by the title and resizing by the 16-pixel band: the window system
// does it where it can; elsewhere the window follows the mouse itself.
bool TFrmTavoConsoleW::DragStep(QEvent::Type type, Qt::MouseButtons buttons, const QPoint& at, bool onTitle)
{
    if (type == QEvent::MouseButtonPress && (buttons & Qt::LeftButton)) {
        // Edges win over the title, so a press within the band resizes even there.
        const Qt::Edges edges = EdgesAt(at);
        if (!edges && !onTitle)
            return false;
        QWindow* handle = windowHandle();
        const bool system = handle && (edges ? handle->startSystemResize(edges) : handle->startSystemMove());
        // The system now follows the mouse; no drag state is kept, and later moves fall through
        // below.
        if (system)
            return true;
        FDragEdges = edges;
        FDragMoving = !edges;
        // Kept in screen coordinates, since the window's own coordinates shift as it moves under
        // the mouse.
        FDragStart = mapToGlobal(at);
        FDragGeometry = geometry();
        return true;
    }
    if (!FDragEdges && !FDragMoving)
        return false;
    if (type == QEvent::MouseButtonRelease) {
        FDragEdges = {};
        FDragMoving = false;
        return true;
    }
    if (type != QEvent::MouseMove)
        return false;
    const QPoint delta = mapToGlobal(at) - FDragStart;
    // Always starts from the geometry at the press, so the whole distance is applied once.
    // Dragging the left edge 10 to the left widens 265 to 275 while the right edge stays.
    QRect r = FDragGeometry;
    if (FDragMoving)
        r.moveTopLeft(r.topLeft() + delta);
    if (FDragEdges & Qt::LeftEdge)
        r.setLeft(r.left() + delta.x());
    if (FDragEdges & Qt::RightEdge)
        r.setRight(r.right() + delta.x());
    if (FDragEdges & Qt::TopEdge)
        r.setTop(r.top() + delta.y());
    if (FDragEdges & Qt::BottomEdge)
        r.setBottom(r.bottom() + delta.y());
    // Below the minimum width or 36 pixels of height, the window keeps its last valid geometry.
    if (r.width() >= minimumSizeHint().width() && r.height() >= kTitleHeight * 2)
        setGeometry(r);
    return true;
}

void TFrmTavoConsoleW::keyPressEvent(QKeyEvent* event)
{
    // Esc and the hidden "Close" item's Ctrl+F12.
    const bool ctrlF12 = event->key() == Qt::Key_F12 && event->modifiers() == Qt::ControlModifier;
    if (event->key() == Qt::Key_Escape || ctrlF12) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFrmTavoConsoleW::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // During a roll the mask belongs to TimerRollTimer, and clearing it here would show the whole
    // window.
    if (!TimerRoll.isActive())
        SetRegion(QRect(0, 0, width() + 1, height() + 1), false);
    PaintTreeBackground();
}

void TFrmTavoConsoleW::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Activating the console gives the user a fresh 20 seconds. Leaving it stops the new-mail
    // animation only when no automatic close is pending.
    if (isActiveWindow())
        RestartCloseTimer();
    else if (!TimerClose.isActive())
        FMain.StopAnimatingNewMail();
}

void TFrmTavoConsoleW::closeEvent(QCloseEvent* event)
{
    // Stopped first, so no tick can act on a console that is closing.
    TimerRoll.stop();
    TimerClose.stop();
    SaveIni();
    if (FObserving && FMain.MailStore()) {
        FMain.MailStore()->LocalTree().RemoveObserver(this);
        // Cleared so the destructor does not remove the observer again.
        FObserving = false;
    }
    if (TtwMailbox* list = NewMailList())
        list->RefreshNode();
    // Called once the position is saved and the observer is gone; the object itself still exists
    // at this point.
    if (OnClosed)
        OnClosed();
    event->accept();
}
