/*
 * Builds the main frame of the program in code and keeps it in step with FMain.Settings. The
 * constructor makes panels, splitters, tab bar, menus and toolbars; SetPaneLayout then creates the
 * side bars and fills them, which LoadLayout needs before it can restore their sections. User
 * actions mostly leave as internal command strings or links, while SetView chooses which central
 * panel shows and the page methods load HTML into one shared viewer. Splitter handlers write sizes
 * back to the position settings as they change. An application-wide event filter handles keys and
 * tool tips.
 */
#include "shell/forms/FApp.h"

#include "shell/CUserFolderMenus.h"
#include "shell/forms/FEditKeys.h"
#include "shell/forms/FQuickSearchBox.h"
#include "shell/forms/FTavoConsole.h"
#include "shell/forms/FTavoConsoleHost.h"
#include "shell/forms/FTodayCounts.h"

#include "foundation/CIniFile32.h"
#include "foundation/CVariableSources.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "shell/CAppBar.h"
#include "shell/CFrameLayout.h"
#include "shell/CHelpTexts.h"
#include "shell/CInternalCommand.h"
#include "shell/CMainNetworkHost.h"
#include "shell/CPaneLayout.h"
#include "shell/CSkinnedWindows.h"
#include "shell/CUserFolderMenus.h"
#include "shell/CViewPages.h"
#include "shell/FMain.h"
#include "shell/ICalendarViews.h"
#include "shell/CCommandRouter.h"
#include "shell/ICommandTargets.h"
#include "shell/IMailStore.h"
#include "shell/forms/FAppDock.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FAppToolbars.h"
#include "shell/forms/FAppSplitter.h"
#include "shell/forms/FAppTabs.h"
#include "shell/forms/FAppViewer.h"
#include "shell/forms/FMessageDrops.h"
#include "shell/forms/FPopupInfo.h"
#include "shell/forms/FShortcuts.h"
#include "shell/forms/FSidebar.h"
#include "shell/forms/FWidgetSettings.h"
#include "shell/forms/FtwDrawing.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QWidget* NewPanel(const char* name, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    return panel;
}

// Gives the widget a gapless vertical layout, so neighbouring panels and splitters touch. The
// widget must not have a layout yet: Qt refuses a second one.
QVBoxLayout* Column(QWidget* w)
{
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QHBoxLayout* Row(QWidget* w)
{
    auto* layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

// The order matters. BuildLayout comes first because the later steps work on its widgets, and the
// event filter goes in last because it uses Menus and Toolbars for the first key it sees.
TFrmApp::TFrmApp(TFrmMain& main, QWidget* parent)
    : QMainWindow(parent), FMain(main), FPopupInfo(std::make_unique<TPopupInfoHost>(this))
{
    setObjectName(QStringLiteral("FrmApp"));
    setAcceptDrops(true);
    BuildLayout();
    BuildMenus();
    BuildToolbars();
    TimerRefresh = new QTimer(this);
    TimerRefresh->setObjectName(QStringLiteral("TimerRefresh"));
    // Only the first interval is set here and the timer is not started. SetView replaces the
    // interval for views that have one of their own.
    TimerRefresh->setInterval(250);
    QuickSearch = new TQuickSearchBox(*this);
    Console = new TConsoleDisplay(FMain, this);
    // New options reach an open console (its title colours, the extra buttons).
    connect(this, &TFrmApp::SettingsApplied, Console, [this] {
        if (TFrmTavoConsoleW* console = Console->Console())
            console->InitSkin();
        SetInterfaceOptionsVisibility();
    });
    SetupUserMenus();
    connect(this, &TFrmApp::SettingsApplied, this, &TFrmApp::SetupUserMenus);
    if (QAction* item = Menus->Action(QStringLiteral("ShowTavoConsole1"))) {
        item->setCheckable(true);
        // The tick follows what the console reports, so it also changes when something other than
        // the menu item opens or closes the console.
        Console->OnShownChanged = [item](bool shown) { item->setChecked(shown); };
    }
    qApp->installEventFilter(this);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen)
        setGeometry(DefaultFrameRect(screen->geometry()));
}

TFrmApp::~TFrmApp()
{
    // Deleting widgets can send events, and the filter reads Menus, Toolbars and the focus, so it
    // must come off before anything is taken down.
    qApp->removeEventFilter(this);
    // The box watches the frame's widgets and reads the frame's members:
    // it goes while the frame is whole, before the widgets it watches.
    delete QuickSearch;
    QuickSearch = nullptr;
}

// Builds the central column from top to bottom: toolbars, the middle row, the bottom splitter and
// the bottom panel. In the middle row only PnlMsgDockOwner has a stretch factor, so it takes up
// whatever width the fixed side panels and splitters leave.
void TFrmApp::BuildLayout()
{
    PnlCenter = NewPanel("PnlCenter", this);
    setCentralWidget(PnlCenter);
    QVBoxLayout* center = Column(PnlCenter);

    ToolbarM = NewPanel("ToolbarM", PnlCenter);
    Toolbar1 = NewPanel("Toolbar1", ToolbarM);
    Toolbar2 = NewPanel("Toolbar2", ToolbarM);
    Toolbar1->hide();
    Toolbar2->hide();
    ToolbarM->hide();
    center->addWidget(ToolbarM);

    auto* middle = new QWidget(PnlCenter);
    QHBoxLayout* row = Row(middle);
    PnlLeft = NewPanel("PnlLeft", middle);
    PnlRight = NewPanel("PnlRight", middle);
    Column(PnlLeft);
    Column(PnlRight);
    // The side panels have fixed widths that only code changes. These 200 pixels also serve as the
    // default: LoadLayout stores the present width when the settings hold none.
    PnlLeft->setFixedWidth(200);
    PnlRight->setFixedWidth(200);
    PnlMsgDockOwner = NewPanel("PnlMsgDockOwner", middle);
    BuildSplitters();
    row->addWidget(PnlLeft);
    row->addWidget(SplitterLeft);
    row->addWidget(PnlMsgDockOwner, 1);
    row->addWidget(SplitterRight);
    row->addWidget(PnlRight);
    center->addWidget(middle, 1);
    center->addWidget(SplitterBottom);
    PnlBottom = NewPanel("PnlBottom", PnlCenter);
    PnlBottom->setFixedHeight(120);
    PnlBottom->hide();
    SplitterBottom->hide();
    center->addWidget(PnlBottom);

    QVBoxLayout* dockOwner = Column(PnlMsgDockOwner);
    BuildTabBar();
    dockOwner->addWidget(PnlTabBar1);
    PnlMainMail = new TMailArea(PnlMsgDockOwner);
    // These four are shortcuts to parts that belong to PnlMainMail. They are valid as long as it
    // lives and must not be deleted through these members.
    PnlDock5 = PnlMainMail->PnlDock5;
    PnlDock6 = PnlMainMail->PnlDock6;
    Splitter3 = PnlMainMail->Splitter3;
    PnlFilterButtons = PnlMainMail->PnlFilterButtons;
    Splitter3->OnPositionChanged = [this] { Splitter3PositionChanged(); };
    dockOwner->addWidget(PnlMainMail, 1);
    for (auto [panel, name] : {std::pair{&PnlMainPIM, "PnlMainPIM"}, std::pair{&PnlMainPlanner, "PnlMainPlanner"},
                               std::pair{&PnlMainContacts, "PnlMainContacts"},
                               std::pair{&PnlMainOverview, "PnlMainOverview"}}) {
        *panel = NewPanel(name, PnlMsgDockOwner);
        Column(*panel);
        (*panel)->hide();
        dockOwner->addWidget(*panel, 1);
    }

    ProgressBar1 = new TProgressBar1(this);
    // A click on the progress bar: "Show Error Log", with the bar as sender.
    ProgressBar1->OnClick = [this] {
        ExecuteInternalCommand(QStringLiteral("menu/progress"), TCommandSender{TCommandSender::TKind::Frame, ProgressBar1});
    };
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->addPermanentWidget(ProgressBar1);
    BuildPopupProgress();
}

void TFrmApp::BuildPopupProgress()
{
    PopupProgress = new QMenu(this);
    PopupProgress->setObjectName(QStringLiteral("PopupProgress"));
    const auto add = [this](const char* name, const QString& caption) {
        QAction* item = PopupProgress->addAction(caption);
        item->setObjectName(QLatin1String(name));
        return item;
    };
    add("Pause1", QStringLiteral("&Pause"))->setEnabled(false);
    add("Continue1", QStringLiteral("C&ontinue"))->setEnabled(false);
    QAction* cancel = add("Cancel1", QStringLiteral("&Cancel"));
    cancel->setEnabled(false);
    connect(cancel, &QAction::triggered, this, [this] { FMain.MainNetworkHost().StopAllTasks(); });
    QAction* disconnect = add("DisconnectModem1", QStringLiteral("&Disconnect Modem"));
    disconnect->setVisible(false);
    connect(disconnect, &QAction::triggered, this, [this] { FMain.MainNetworkHost().DialUp.DisconnectModem1Click(); });
    // The dial-up control outlives the frame.
    FMain.MainNetworkHost().DialUp.OnDisconnectItemVisible = [item = QPointer<QAction>(disconnect)](bool visible) {
        if (item)
            item->setVisible(visible);
    };
    PopupProgress->addSeparator();
    QAction* messages = add("Viewprogressmessages1", QStringLiteral("&View progress messages..."));
    connect(messages, &QAction::triggered, this, [this, messages] {
        ExecuteInternalCommand(QStringLiteral("menu/progress"), TCommandSender{TCommandSender::TKind::Frame, messages});
    });
    // Without this policy Qt does not emit customContextMenuRequested, and the popup below would
    // not open.
    ProgressBar1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ProgressBar1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupProgress->popup(ProgressBar1->mapToGlobal(at)); });
}

// The splitters know no panel; they read and set sizes through the two callbacks given here.
// Hidden and zero mean the same in both directions: a size of 0 hides the panel, and a hidden
// panel reports 0. Setting 180 fixes the width at 180 and shows the panel; setting -5 is clamped
// to 0 and hides it.
void TFrmApp::BuildSplitters()
{
    SplitterLeft = new TSnapSplitter(QStringLiteral("SplitterLeft"), true, 1, PnlCenter);
    SplitterRight = new TSnapSplitter(QStringLiteral("SplitterRight"), true, -1, PnlCenter);
    SplitterBottom = new TSnapSplitter(QStringLiteral("SplitterBottom"), false, -1, PnlCenter);
    const auto bindWidth = [](TSnapSplitter* s, QWidget* panel) {
        s->ControlSize = [panel] { return panel->isHidden() ? 0 : panel->width(); };
        s->SetControlSize = [panel](int size) {
            panel->setFixedWidth(std::max(size, 0));
            panel->setVisible(size > 0);
        };
    };
    bindWidth(SplitterLeft, PnlLeft);
    bindWidth(SplitterRight, PnlRight);
    SplitterBottom->ControlSize = [this] { return PnlBottom->isHidden() ? 0 : PnlBottom->height(); };
    SplitterBottom->SetControlSize = [this](int size) {
        PnlBottom->setFixedHeight(std::max(size, 0));
        PnlBottom->setVisible(size > 0);
    };
    SplitterLeft->OnPositionChanged = [this] { SplitterLeftPositionChanged(); };
    SplitterRight->OnPositionChanged = [this] { SplitterRightPositionChanged(); };
    SplitterBottom->OnPositionChanged = [this] { SplitterRightPositionChanged(); };
}

// Builds the strip above the views: the mailbox button or the folder tabs on the left, the filter
// box on the right. PositionIndexPC decides which of them show, so both left parts are always
// created.
void TFrmApp::BuildTabBar()
{
    PnlTabBar1 = NewPanel("PnlTabBar1", PnlMsgDockOwner);
    PnlTabBar1->setFixedHeight(26);
    QHBoxLayout* bar = Row(PnlTabBar1);
    PnlMailboxBtn = NewPanel("PnlMailboxBtn", PnlTabBar1);
    Row(PnlMailboxBtn);
    BtnMailbox = new QPushButton(PnlMailboxBtn);
    BtnMailbox->setObjectName(QStringLiteral("BtnMailbox"));
    PnlMailboxBtn->layout()->addWidget(BtnMailbox);
    PnlMailboxBtn->hide();
    PnlPC = NewPanel("PnlPC", PnlTabBar1);
    Row(PnlPC);
    PC = new TFolderTabBar(FMain.Settings.Skin, PnlPC);
    PnlPC->layout()->addWidget(PC);
    connect(PC, &QTabBar::currentChanged, this, [this] { PCChange(); });
    // The active tab clicked over another view (Today at start) opens its
    // folder: its tab does not change, so no change is heard.
    connect(PC, &QTabBar::tabBarClicked, this, [this](int index) {
        // Qt reports index -1 for a click beside the tabs, hence the first test. The last test
        // limits this to the case where no tab counts as shown; otherwise a click on the open
        // folder's tab would open it again.
        if (index >= 0 && index == PC->currentIndex() && PC->ShownTab() < 0)
            PCChange();
    });
    PC->IsMessageDrag = &IsMessageDrag;
    PC->IsFolderDrag = &IsFolderDrag;
    PC->OnMessagesDropped = [this](int tab, bool ctrl, const QPoint& point) { PCDragDrop(tab, ctrl, point); };
    PC->OnFolderDropped = [this](const QMimeData* data) { PCFolderDrop(data); };
    PnlFilter = NewPanel("PnlFilter", PnlTabBar1);
    PnlFilter->setFixedWidth(235);
    QHBoxLayout* filter = Row(PnlFilter);
    filter->setContentsMargins(2, 2, 2, 2);
    EditView = new QLineEdit(PnlFilter);
    EditView->setObjectName(QStringLiteral("EditView"));
    BtnFilterClear = new QPushButton(QStringLiteral("X"), PnlFilter);
    BtnFilterClear->setObjectName(QStringLiteral("BtnFilterClear"));
    BtnFilterClear->setFixedWidth(22);
    PnlCover = NewPanel("PnlCover", PnlFilter);
    QHBoxLayout* cover = Row(PnlCover);
    LblCover1 = new QLabel(QStringLiteral("Focus"), PnlCover);
    LblCover1->setObjectName(QStringLiteral("LblCover1"));
    BtnFilterHelp = new QPushButton(QStringLiteral("?"), PnlCover);
    BtnFilterHelp->setObjectName(QStringLiteral("BtnFilterHelp"));
    BtnFilterHelp->setFixedWidth(22);
    cover->addWidget(LblCover1);
    cover->addWidget(BtnFilterHelp);
    filter->addWidget(PnlCover);
    filter->addWidget(EditView, 1);
    filter->addWidget(BtnFilterClear);
    bar->addWidget(PnlMailboxBtn);
    bar->addWidget(PnlPC, 1);
    bar->addWidget(PnlFilter);
    // The box takes the edit keys and auto-text of every field of the program.
    (new TEditKeyHook([this] { return ProgramEditShortcuts(FMain); }, this))->Install(EditView);
}

void TFrmApp::BuildMenus()
{
    Menus = new TFrameMenus(*this);
    Menus->SetLocal(TFrameLocal::ToggleMailboxesPane, [this] { ToggleMailboxesPane(); });
    Menus->SetLocal(TFrameLocal::ToggleAddressPane, [this] { ToggleAddressPane(); });
    Menus->SetLocal(TFrameLocal::ToggleSidebarLeft, [this] { ToggleSidebarLeft(); });
    Menus->SetLocal(TFrameLocal::ToggleSidebarRight, [this] { ToggleSidebarRight(); });
    Menus->SetLocal(TFrameLocal::EnterQuickSearchText, [this] { EditView->setFocus(); });
    // QuickSearch and Console do not exist yet when the menus are built. The handlers capture the
    // frame and read these members when the item is used, so that does no harm; capturing the
    // pointers themselves would keep an unset value.
    Menus->SetLocal(TFrameLocal::ShowQuickSearchOptions, [this] { QuickSearch->BtnFilterPopupClick(); });
    Menus->SetLocal(TFrameLocal::ClearQuickSearchHistory, [this] { QuickSearch->ClearHistory(); });
    Menus->SetLocal(TFrameLocal::ShowEmailConsole, [this] {
        // Works as a toggle: closing is tried first, and the console is displayed only if that
        // reports there was nothing to close.
        if (!Console->CloseTavoConsole())
            Console->DisplayTavoConsole(false, false);
    });
    Menus->SetLocal(TFrameLocal::StatusWindow, [this] {
        // The hook is optional; while nobody has set it, the menu item does nothing.
        if (OnToggleStatusWindow)
            OnToggleStatusWindow();
    });
    Menus->SetLocal(TFrameLocal::ShowToolbar, [this] { ShowToolbar1Click(); });
    MenuStatus = Menus->Action(QStringLiteral("MenuStatus"));
    Menus->SetItemVisible(QStringLiteral("MenuStatus"), FMain.DebugLog);
    // Hidden at creation; shown once the device syncs are bound.
    Menus->SetItemVisible(QStringLiteral("MenuSyncDevices"), IsBound(FMain.Services().SyncDevices));
    // Hidden at creation; shown once something imports calendar files.
    Menus->SetItemVisible(QStringLiteral("MenuImportC"), CanRunMenuCommand(TMenuCommand::StartCalendarImport));
    InitRuntimeMenus();
    InitUserButtons();
}

void TFrmApp::ShowToolbar1Click()
{
    // The state is kept in its own flag because isVisible() is also false while the frame itself
    // is hidden, which would make the toggle go the wrong way.
    FToolbarShown = !FToolbarShown;
    Menus->Action(QStringLiteral("ShowToolbar1"))->setChecked(FToolbarShown);
    ToolbarM->setVisible(FToolbarShown);
}

// --- Placement ---

void TFrmApp::PlaceAtStart()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The default rectangle is set first so the frame has a usable size when no saved position is
    // applied: without a position file, or when the settings say the frame was maximized.
    setGeometry(DefaultFrameRect(screen->geometry()));
    if (TIniFile32* positions = FMain.PositionFile(); positions && !FMain.Settings.Position.Maximized)
        LoadFormPosition(*positions, QStringLiteral("ApplicationWindow"), this);
}

// --- Side bars ---

void TFrmApp::AddSkinnedSidebar(TFrmSidebar* bar)
{
    // Registers the bar with a function that recolours it from a given skin. The bar's first
    // colours are not set here; SetPaneLayout does that when it creates the bar.
    SkinnedWindows().Add(TSkinnedWindow::SideBars, bar, [bar](const TSkin& skin) {
        bar->SetBarColours(ToQColor(skin.DialogBack1));
        bar->update();
    });
}

void TFrmApp::SetPaneLayout(const QList<QWidget*>& panesBySection)
{
    const TSkin& skin = FMain.Settings.Skin;
    // Each bar is created only once, with its lock handler and skin entry. A later call keeps the
    // bars and only renews the drop handlers and the panes.
    if (!FSidebarLeft) {
        FSidebarLeft = new TFrmSidebar(skin, false);
        FSidebarLeft->SetBarColours(ToQColor(skin.DialogBack1));
        EmbedFormInPanel(FSidebarLeft, PnlLeft);
        FSidebarLeft->OnLockChanged = [this](bool locked) { FMain.Settings.Program.LockSectionsL = locked; };
        AddSkinnedSidebar(FSidebarLeft);
    }
    if (!FSidebarRight) {
        FSidebarRight = new TFrmSidebar(skin, true);
        FSidebarRight->SetBarColours(ToQColor(skin.DialogBack1));
        EmbedFormInPanel(FSidebarRight, PnlRight);
        FSidebarRight->OnLockChanged = [this](bool locked) { FMain.Settings.Program.LockSectionsR = locked; };
        AddSkinnedSidebar(FSidebarRight);
    }
    // The Shortcuts header takes folders as the shortcuts tree does.
    for (TFrmSidebar* bar : {FSidebarLeft, FSidebarRight}) {
        // Both bars get the handlers because SidebarSectionAlign can put the Shortcuts section on
        // either side.
        bar->CanDropOnHeader = [](int id, const QMimeData* data) { return id == ssShortcuts && IsFolderDrag(data); };
        bar->OnHeaderDrop = [this](int, const QMimeData* data) {
            // The pane is looked up at the time of the drop, so a list given by a later
            // SetPaneLayout call is used. A missing pane, or one of another class, gives null and
            // the drop is ignored.
            if (auto* shortcuts = dynamic_cast<TFrmShortcuts*>(FPanes.value(ssShortcuts)))
                shortcuts->TreeDragDrop(data, QPoint(), false);
        };
    }
    FPanes = panesBySection;
    // The list is indexed by section number. A list that is too short or a null entry means the
    // section has no pane and is passed over. Both bars exist by now, so the result of
    // GetSidebarForSection needs no check here.
    for (int section : {ssMailboxes, ssContacts, ssShortcuts, ssNotes, ssDiary, ssMonth, ssAccounts})
        if (section < panesBySection.size() && panesBySection[section])
            GetSidebarForSection(section)->EmbedPane(section, panesBySection[section]);
}

TFrmSidebar* TFrmApp::GetSidebarForSection(int section) const
{
    // The leading :: is needed, as this method would otherwise hide the free function of the same
    // name. Any answer but Right means the left bar. The result is null until SetPaneLayout has
    // created the bars, which callers have to check.
    return ::GetSidebarForSection(FMain.Settings.Position.SidebarSectionAlign, section) == TSidebarSide::Right
               ? FSidebarRight
               : FSidebarLeft;
}

bool TFrmApp::IsSidebarSectionVisible(int section) const
{
    TFrmSidebar* bar = GetSidebarForSection(section);
    if (!bar)
        return false;
    TtwAppSection* s = bar->Bar().FindSection(section);
    return s && s->Visible;
}

// Applies the stored layout and must run after SetPaneLayout, since bars that do not exist are
// skipped. Widths are set before the bars are filled, because each bar takes its host size from
// its panel, and the snaps come last.
void TFrmApp::LoadLayout()
{
    const TPositionSettings& pos = FMain.Settings.Position;
    const TProgramSettings& program = FMain.Settings.Program;
    PositionIndexPC();
    const QString align = pos.SidebarSectionAlign;
    // Makes a test for one side that tells whether a section belongs there. The alignment text is
    // captured by value, so the test does not depend on this method's locals.
    const auto holds = [align](TSidebarSide side) {
        return [align, side](int id) { return ::GetSidebarForSection(align, id) == side; };
    };
    // Without a stored width the bars keep the width they have.
    TPositionSettings& stored = FMain.Settings.Position;
    // The names stored and pos refer to the same settings object, so a width filled in here is
    // what the setFixedWidth calls below read. With LeftWidth 0 and a panel 200 wide, LeftWidth
    // becomes 200 and the panel stays as it is.
    if (stored.LeftWidth <= 0)
        stored.LeftWidth = PnlLeft->width();
    if (stored.RightWidth <= 0)
        stored.RightWidth = PnlRight->width();
    PnlLeft->setFixedWidth(pos.LeftWidth);
    PnlRight->setFixedWidth(pos.RightWidth);
    for (auto [bar, text, side, locked] :
         {std::tuple{FSidebarLeft, pos.SidebarSizesLB, TSidebarSide::Left, program.LockSectionsL},
          std::tuple{FSidebarRight, pos.SidebarSizesRB, TSidebarSide::Right, program.LockSectionsR}}) {
        if (!bar)
            continue;
        QWidget* panel = side == TSidebarSide::Left ? PnlLeft : PnlRight;
        bar->Bar().HostWidth = panel->width();
        // A hidden panel is given no height by its layout, so its own height may be far too small.
        // The view area stands beside it in the same row, and the larger of the two is used.
        bar->Bar().HostHeight = std::max(panel->height(), PnlMsgDockOwner->height());
        bar->Bar().SetLayoutText(text);
        const int visible = bar->ToggleAvailableSections(holds(side));
        bar->InitMenus();
        bar->LockSections(locked);
        TSnapSplitter* splitter = side == TSidebarSide::Left ? SplitterLeft : SplitterRight;
        // A side with no visible section loses both its panel and its splitter, and
        // ToggleSidebarLeft and ToggleSidebarRight then do nothing for it.
        panel->setVisible(visible > 0);
        splitter->setVisible(visible > 0);
        // Keeps a bar that has sections from being too narrow to see: a stored width of 6 gives a
        // panel of 6, which is widened to 150. The setting itself is not changed here.
        if (visible > 0 && panel->width() < 10)
            panel->setFixedWidth(150);
    }
    PnlMainMail->SetStacked(!program.IndexNarrow);
    // The size is a width when the list stands beside the preview and a height when it stands
    // above it. Each arrangement has its own stored value, and 300 is used where none is stored.
    PnlMainMail->Dock5Size = program.IndexNarrow ? (pos.IdxWidth > 0 ? pos.IdxWidth : 300)
                                                 : (pos.IdxHeight > 0 ? pos.IdxHeight : 300);
    // The snaps wait until the panels have their final widths, because the size handed over is
    // read from the panel, and a hidden panel would count as 0.
    if (pos.LeftSnap)
        SplitterLeft->SetSnapped(true, PnlLeft->width());
    if (pos.RightSnap)
        SplitterRight->SetSnapped(true, PnlRight->width());
    if (pos.IdxSnap)
        Splitter3->SetSnapped(true, PnlMainMail->Dock5Size);
}

// Saves only what is not kept current elsewhere: section layouts, the maximized flag and the
// frame's position. Panel widths and snap flags are already in the settings, written by the
// splitter handlers.
void TFrmApp::SaveLayout()
{
    TPositionSettings& pos = FMain.Settings.Position;
    if (FSidebarLeft)
        pos.SidebarSizesLB = FSidebarLeft->Bar().GetLayoutText();
    if (FSidebarRight)
        pos.SidebarSizesRB = FSidebarRight->Bar().GetLayoutText();
    pos.Maximized = isMaximized();
    if (TIniFile32* positions = FMain.PositionFile())
        SaveFormPosition(*positions, QStringLiteral("ApplicationWindow"), this);
}

bool TFrmApp::ToggleSectionPane(int section)
{
    TFrmSidebar* bar = GetSidebarForSection(section);
    if (!bar)
        return false;
    bar->EnsureSectionVisible(section);
    const bool changed = bar->Bar().ExpandSection(section);
    TSnapSplitter* splitter = bar->IsRight() ? SplitterRight : SplitterLeft;
    // Three cases meet here. If the bar is snapped away, Snap brings it back. If it is open and
    // the section was just expanded, the bar stays open. If it is open and the section was already
    // expanded, nothing changed and Snap puts the bar away, so repeating the command hides it
    // again.
    if (splitter->Snapped() || !changed)
        splitter->Snap();
    return true;
}

void TFrmApp::ToggleMailboxesPane()
{
    ToggleSectionPane(ssMailboxes);
}

void TFrmApp::ToggleAddressPane()
{
    ToggleSectionPane(ssContacts);
}

// Returns whether the bar is open after the toggle. A hidden splitter means the side has no
// sections to show, and then the answer is false without any change.
bool TFrmApp::ToggleSidebarLeft()
{
    if (SplitterLeft->isHidden())
        return false;
    SplitterLeft->Snap();
    return !SplitterLeft->Snapped();
}

bool TFrmApp::ToggleSidebarRight()
{
    if (SplitterRight->isHidden())
        return false;
    SplitterRight->Snap();
    return !SplitterRight->Snapped();
}

// --- Splitters ---

void TFrmApp::SplitterLeftPositionChanged()
{
    TPositionSettings& pos = FMain.Settings.Position;
    // A hidden panel must not overwrite the stored width, or there would be nothing to go back to.
    // If the bar is 240 wide and is then snapped away, LeftWidth remains 240 and only LeftSnap
    // becomes true.
    if (PnlLeft->width() > 0 && !PnlLeft->isHidden())
        pos.LeftWidth = PnlLeft->width();
    pos.LeftSnap = SplitterLeft->Snapped();
}

void TFrmApp::SplitterRightPositionChanged()
{
    TPositionSettings& pos = FMain.Settings.Position;
    if (PnlRight->width() > 0 && !PnlRight->isHidden())
        pos.RightWidth = PnlRight->width();
    pos.RightSnap = SplitterRight->Snapped();
}

void TFrmApp::Splitter3PositionChanged()
{
    TPositionSettings& pos = FMain.Settings.Position;
    const bool sideBySide = !PnlMainMail->Stacked();
    const int list = sideBySide ? PnlDock5->width() : PnlDock5->height();
    const int preview = sideBySide ? PnlDock6->width() : PnlDock6->height();
    // Sizes are stored only when both parts have room and the frame is on screen, since a layout
    // that has not been shown has no real sizes. The snap flags below are updated in any case.
    if (list > 0 && preview > 0 && isVisible()) {
        if (sideBySide) {
            pos.IdxWidth = list;
            pos.MsgWidth = preview;
        } else {
            pos.IdxHeight = list;
            pos.MsgHeight = preview;
        }
        if (!PnlDock6->isHidden())
            pos.IndexSize = list;
    }
    pos.IdxSnap = Splitter3->Snapped();
    // The preview counts as snapped when it has been squeezed to nothing while still switched on.
    // With the list at 600 and the preview at 0, the stored sizes are kept and MsgSnap becomes
    // true; a preview that is merely hidden does not count.
    pos.MsgSnap = !Splitter3->Snapped() && preview == 0 && !PnlDock6->isHidden();
}

// --- Views ---

void TFrmApp::PositionIndexPC()
{
    // The strip needs at least one of the two options. With both off it disappears whole, and the
    // mailbox button with it, although the button was just made visible within it. The filter box
    // also needs the message view, so SetView must set FView before it calls this.
    const TProgramSettings& program = FMain.Settings.Program;
    PnlPC->setVisible(program.ShowTabs);
    PnlMailboxBtn->setVisible(!program.ShowTabs);
    PnlFilter->setVisible(program.ShowShowOnly && FView == mvMessages);
    PnlTabBar1->setVisible(program.ShowTabs || program.ShowShowOnly);
}

void TFrmApp::SetupUserMenus()
{
    for (const TFolderMenuItem& entry : UserFolderMenuItems(FMain.Settings.Program))
        if (QAction* item = Menus->Action(entry.Name)) {
            // An empty caption leaves the item's present text alone. An empty shortcut is
            // different: it is still applied and removes the key the item had. Entries without a
            // menu item are skipped.
            if (!entry.Caption.isEmpty())
                item->setText(entry.Caption);
            item->setShortcut(QKeySequence(entry.Shortcut, QKeySequence::PortableText));
            Menus->SetRuleEnabled(entry.Name, entry.Enabled);
        }
}

void TFrmApp::SetInterfaceOptionsVisibility()
{
    const bool console = FMain.Settings.Program.UseTavoConsole;
    Menus->SetItemEnabled(QStringLiteral("ShowTavoConsole1"), console);
    // Switching the option off also closes a console that is still open, because its menu item is
    // disabled from now on.
    if (!console)
        Console->CloseTavoConsole();
    PositionIndexPC();
}

THtmlOverviewViewer* TFrmApp::CreateHTMLViewer(bool clear)
{
    // The viewer is made on first need and then reused until RemoveHTMLViewer deletes it. A new
    // one is empty, so the clear flag matters only for a viewer that already exists.
    if (!FViewer) {
        THtmlOverviewViewer::SetDataFolder(FMain.DataFolder);
        FViewer = new THtmlOverviewViewer(PnlMainOverview);
        FViewer->setObjectName(QStringLiteral("HTMLViewer"));
        FViewer->SetTabLeavesPage();
        FViewer->OnHotSpotClick = [this](const QString& url) { HTMLHotSpotClick(url); };
        const TSkin& skin = FMain.Settings.Skin;
        FViewer->SetColours(ToQColor(skin.MessageBack), ToQColor(skin.MessageText));
        FViewer->SetDefaultFont(FMain.MessageFont.Name, FMain.MessageFont.Size);
        PnlMainOverview->layout()->addWidget(FViewer);
        SkinnedWindows().Add(TSkinnedWindow::OverviewViewer, FViewer, [viewer = FViewer](const TSkin& skin) {
            viewer->SetColours(ToQColor(skin.MessageBack), ToQColor(skin.MessageText));
        });
    } else if (clear)
        FViewer->Clear();
    return FViewer;
}

void TFrmApp::RemoveHTMLViewer()
{
    delete FViewer;
    // Resetting the pointer is what lets CreateHTMLViewer build a new viewer next time. Calling
    // this without a viewer is harmless, as deleting null does nothing.
    FViewer = nullptr;
}

void TFrmApp::SetView(int view)
{
    // The same view again only refreshes the buttons. That is enough for ShowPage, which has
    // already put the new text into the viewer that is on screen.
    if (view == FView) {
        RefreshEnabledButtons();
        return;
    }
    FView = view;
    PC->SetFolderShown(view == mvMessages);
    // An interval of 0 means the view has none of its own, and the timer keeps the one it had.
    if (const int interval = RefreshIntervalForView(view))
        TimerRefresh->setInterval(interval);
    const TViewPanel shown = PanelForView(view);
    // The calendar screen takes the view's set of parts before the panel shows.
    if (ICalendarViews* calendar = CalendarViews(); calendar && shown == TViewPanel::Calendar)
        calendar->ApplyView(view);
    PnlMainMail->setVisible(shown == TViewPanel::Mail);
    PnlMainOverview->setVisible(shown == TViewPanel::Overview);
    PnlMainPIM->setVisible(shown == TViewPanel::Calendar);
    PnlMainPlanner->setVisible(shown == TViewPanel::Planner);
    PnlMainContacts->setVisible(shown == TViewPanel::Contacts);
    // The viewer lives only while the overview panel is shown. The argument is false so that the
    // page ShowPage has just loaded is not cleared again.
    if (shown == TViewPanel::Overview)
        CreateHTMLViewer(false);
    else
        RemoveHTMLViewer();
    PositionIndexPC();
    RefreshEnabledButtons();
}

void TFrmApp::ShowPage(int view, const QStringList& lines)
{
    // The text goes in before the switch, so the panel appears with its page ready. The view must
    // be one that PanelForView places on the overview panel; a switch to another panel would
    // delete the viewer that was just filled.
    CreateHTMLViewer(true)->LoadHtml(lines.join(QLatin1Char('\n')));
    SetView(view);
}

void TFrmApp::DisplayAccountsOverview()
{
    QList<const TtwAccount*> accounts;
    if (TtwAccounts* all = FMain.Accounts())
        for (int i = 0; i < all->Count(); ++i)
            accounts << all->Items(i);
    ShowPage(mvAccounts, AccountsOverviewPage(accounts));
}

void TFrmApp::DisplayAccountOverview(const TtwAccount* account)
{
    if (account)
        ShowPage(mvAccount, AccountOverviewPage(account));
}

void TFrmApp::DisplayQuickGuide()
{
    const QString account = FMain.DefaultAccount ? FMain.DefaultAccount->Name : QString();
    ShowPage(mvQuickGuide, QuickGuidePage(FMain.DataFolder, account, VariableSources()));
}

void TFrmApp::DisplayToday()
{
    if (IMailStore* store = FMain.MailStore()) {
        // The counter object is created on the first display and then reused, while Follow is
        // called on every display with the store of that moment.
        if (!FTodayCounts)
            FTodayCounts = std::make_unique<TTodayCounts>(*this);
        FTodayCounts->Follow(*store);
    }
    const QString account = FMain.DefaultAccount ? FMain.DefaultAccount->Name : QString();
    ShowPage(mvToday, TodayPage(FMain.DataFolder, FMain.Settings.Calendar.TodayLayout, account, VariableSources()));
}

void TFrmApp::RedrawToday()
{
    // Gathers many requests into one redraw: exchange sets the flag and returns its old value, so
    // only the first call queues work. Ten calls in a row draw the page once.
    if (std::exchange(FTodayRedrawPending, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared before drawing, so a request made during the redraw queues
            // another one and is not lost. The view is tested now and not when the request was
            // made, as the user may have moved on since.
            FTodayRedrawPending = false;
            if (FView == mvToday && !FMain.Closing)
                DisplayToday();
        },
        Qt::QueuedConnection);
}

void TFrmApp::DisplayEmptyView()
{
    ShowPage(mvEmpty, EmptyPage());
}

void TFrmApp::DisplayNotes(const QList<TNotePageEntry>& notes)
{
    ShowPage(mvToday, NotesPage(notes));
}

// --- Links ---

void TFrmApp::HTMLHotSpotClick(const QString& url)
{
    // The lower-case copy serves only to test the prefix. The link itself is passed on as written,
    // because folder names and other arguments in it may depend on case.
    const QString lower = url.toLower();
    if (lower.startsWith(u"tavocommand:")) {
        // Run later, so the viewer is not rebuilt while it handles the click;
        // one slot, so a double click runs once.
        FPendingCommand = url;
        QMetaObject::invokeMethod(this, [this] { OnProcessCommand(); }, Qt::QueuedConnection);
        return;
    }
    const QString scheme = QUrl(url).scheme().toLower();
    // Only the schemes in these two lists are passed on. A link with another scheme, or with none,
    // does nothing when clicked.
    static const QStringList kOwn{QStringLiteral("tavoaddress"), QStringLiteral("tavodecrypt"),
                                  QStringLiteral("tavomessagepart")};
    static const QStringList kOutside{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                      QStringLiteral("news")};
    if (kOwn.contains(scheme) || kOutside.contains(scheme))
        HandleInternalLink(url, TCommandSender{TCommandSender::TKind::Frame, this});
}

void TFrmApp::OnProcessCommand()
{
    // The slot is emptied before the command runs. After a double click two calls are queued: the
    // first takes the command, the second finds the slot empty and stops. A command that sets a
    // new link while it runs does not lose it either.
    const QString command = FPendingCommand;
    FPendingCommand.clear();
    if (!command.isEmpty())
        HandleInternalLink(command, TCommandSender{TCommandSender::TKind::Frame, this});
}

// --- Tabs ---

void TFrmApp::PCChange()
{
    // No events are served here: queued work could close or free what the
    // switch still uses.
    if (FMain.Loading || FMain.Closing || PC->currentIndex() < 0)
        return;
    // QTabBar also reports a change when tabs are added or removed, which is why loading, closing
    // and an empty bar are ruled out above. A tab without a folder opens nothing.
    TtwMailbox* folder = PC->TabFolder(PC->currentIndex());
    if (folder)
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/") + folder->GetPath(false),
                               TCommandSender{TCommandSender::TKind::Frame, this});
}

void TFrmApp::PCDragDrop(int tab, bool ctrl, const QPoint& point)
{
    TtwMailbox* folder = PC->TabFolder(tab);
    CarryOutMessageDrop(FMain, folder, TabMessageDrop(folder, ctrl), this, point,
                        QStringLiteral("Messages cannot be placed in this folder"));
}

void TFrmApp::PCFolderDrop(const QMimeData* data)
{
    if (TtwMailbox* folder = DraggedFolder(FMain.MailStore(), data))
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/") + folder->GetPath(false),
                               TCommandSender{TCommandSender::TKind::Frame, this});
}

void TFrmApp::BtnLockClick()
{
    TtwMailbox* folder = PC->currentIndex() >= 0 ? PC->TabFolder(PC->currentIndex()) : nullptr;
    if (!folder)
        return;
    // Switches the mark on the active tab's folder. SettingsChanged must be set along with it to
    // record the change, and the repaint lets the tab bar draw the new state.
    folder->Sticky = !folder->Sticky;
    folder->SettingsChanged = true;
    PC->update();
}

// --- Progress ---

void TFrmApp::SetProgress(bool showPercent, int value)
{
    ProgressBar1->SetProgress(showPercent, value);
}

void TFrmApp::SetSecondaryProgress(int value)
{
    ProgressBar1->SetSecondary(value);
}

int TFrmApp::GetSecondaryProgress() const
{
    return ProgressBar1->Secondary();
}

// --- Keys ---

bool TFrmApp::MenuOwnsKey(const QKeySequence& key) const
{
    // Searches all actions below the frame at any depth, submenus included. A disabled action does
    // not own its key, so FormKeyUp may use Ctrl+L while the item that has it is disabled.
    for (const QAction* a : findChildren<QAction*>())
        if (a->isEnabled() && a->shortcuts().contains(key))
            return true;
    return false;
}

// Tells whether the key is a character being typed into an edit field. Accepting the
// ShortcutOverride event for it makes Qt deliver an ordinary key press instead of firing the
// shortcut.
bool TFrmApp::IsTypingKey(QObject* watched, QKeyEvent* key) const
{
    static const QList<int> kTyped{Qt::Key_Comma, Qt::Key_Period, Qt::Key_BracketLeft, Qt::Key_BracketRight};
    if (!kTyped.contains(key->key()))
        return false;
    return qobject_cast<QLineEdit*>(watched) || qobject_cast<QTextEdit*>(watched) ||
           qobject_cast<QPlainTextEdit*>(watched) || qobject_cast<QAbstractSpinBox*>(watched);
}

bool TFrmApp::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // "Show tool tips" off: no window of the program shows a hint.
    if (type == QEvent::ToolTip && !FMain.Settings.Program.ShowHints)
        return true;
    // This filter runs for every event of every object in the program, so all but the three key
    // events leave at once, before any cast.
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyRelease && type != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    // Every object's keys pass here, the web engine's too, whose classes carry
    // no type information: the meta-object, not a type-checked cast, tells a widget.
    auto* widget = static_cast<QWidget*>(QWidget::staticMetaObject.cast(watched));
    // Keys in dialogs and other top-level windows are left alone; the frame's key handling applies
    // only to widgets inside it.
    if (!widget || widget->window() != this)
        return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyPress) {
        // Ctrl+Tab goes by the press, held and repeated as in any tabbed
        // window: by the release it was lost whenever Ctrl came up first.
        QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : this;
        // A key press that a widget ignores goes on to its parent and passes this filter again.
        // Acting only at the focused widget makes one press switch one tab. Returning true
        // swallows the key, so it does not also move the focus.
        return (watched == focused && SwitchTabKey(key)) || QMainWindow::eventFilter(watched, event);
    }
    // Qt sends this event before it looks for a matching shortcut. Refreshing the states now means
    // that the enabled state it then finds is the current one.
    if (type == QEvent::ShortcutOverride) {
        // Owners bind and unbind while the frame lives: keys follow what runs now.
        Menus->RefreshStates();
        Toolbars->RefreshStates();
        // ",", ".", "[" and "]" are typed in edits even where a shortcut has them.
        if (IsTypingKey(widget, key))
            event->accept();
        return QMainWindow::eventFilter(watched, event);
    }
    // One key-up reaches every parent of the focused control; handle it where
    // it arrives first.
    QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    if (watched == first)
        FormKeyUp(key);
    return QMainWindow::eventFilter(watched, event);
}

// Qt reports Tab with Shift held as Backtab, so both keys are accepted. Alt is part of the mask so
// that Ctrl+Alt+Tab does not match here and remains for FormKeyUp. Ctrl alone passes true to
// ActivateNextTab, Ctrl+Shift passes false.
bool TFrmApp::SwitchTabKey(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if ((event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab)
        || (mods != Qt::ControlModifier && mods != (Qt::ControlModifier | Qt::ShiftModifier)))
        return false;
    PC->ActivateNextTab(mods == Qt::ControlModifier);
    return true;
}

// Handles the frame's own keys on release. The modifiers are compared exactly, so at most one of
// the window-switching tests matches: Ctrl+Shift+F6 does not also count as Ctrl+F6. Without
// command targets those keys do nothing.
void TFrmApp::FormKeyUp(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const int key = event->key();
    const TCommandSender sender{TCommandSender::TKind::Frame, this};
    ICommandTargets* targets = CommandTargets();
    if (key == Qt::Key_F6 && mods == Qt::ControlModifier && targets)
        targets->NextWindow(sender);
    if (key == Qt::Key_F6 && mods == (Qt::ControlModifier | Qt::ShiftModifier) && targets)
        targets->PrevWindow(sender);
    const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    if (tab && mods == (Qt::ControlModifier | Qt::AltModifier) && targets)
        targets->NextWindow(sender);
    if (tab && mods == (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier) && targets)
        targets->PrevWindow(sender);
    if (key == Qt::Key_L && mods == Qt::ControlModifier && !MenuOwnsKey(QKeySequence(Qt::CTRL | Qt::Key_L)))
        EditView->setFocus();
    // Handlers are asked in list order until one returns true, so their order is their priority.
    // Empty entries are skipped.
    if (key == Qt::Key_Escape)
        for (const auto& handler : EscapeHandlers)
            if (handler && handler())
                break;
}

// --- Window ---

void TFrmApp::closeEvent(QCloseEvent* event)
{
    // Closing the frame is the start of shutdown; the controller decides.
    event->ignore();
    // The request is queued so that shutdown does not begin inside the frame's own event handler.
    // Since the event is always ignored, closing the window never takes it down by itself.
    QMetaObject::invokeMethod(&FMain, [main = &FMain] { main->RequestFrameClose(); }, Qt::QueuedConnection);
}

void TFrmApp::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The event arrives both when the window becomes active and when it stops being active; only
    // the first should end the new mail animation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFrmApp::FormActivate()
{
    FMain.StopAnimatingNewMail();
}

void TFrmApp::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TFrmApp::FormResize()
{
    // Only a popup that is a child of the frame is moved, since its position is then in frame
    // coordinates like the sizes below.
    QWidget* popup = FPopupInfo->Popup();
    if (!popup || !popup->isVisible() || popup->parentWidget() != this)
        return;
    const QStatusBar* status = statusBar();
    const int bottom = height() - (status->isVisible() ? status->height() : 0);
    // This test must come before the move: for a popup larger than the frame, the subtraction
    // below would give a negative position.
    if (popup->width() > width() || popup->height() > bottom) {
        FPopupInfo->HidePopupInfo();
        return;
    }
    // Pulls the popup back inside the right and bottom edges and never pushes it outwards. In a
    // frame 800 wide, a popup 300 wide at x 600 moves to 500, while one at x 200 stays.
    popup->move(qMin(popup->x(), width() - popup->width()), qMin(popup->y(), bottom - popup->height()));
}

void TFrmApp::ShowQuickTip(const QString& name, bool atFocusBox)
{
    const QString text = HelpTexts::QuickTipText(name);
    if (text.isEmpty())
        return;
    // Points of the view panel, the focus box's parent.
    const QPoint point = atFocusBox ? QPoint(PnlFilter->x(), PnlFilter->y() + PnlTabBar1->height())
                                    : QPoint(width() - 150, height() - 200);
    FPopupInfo->ShowHelpPopupInfo(text, PnlTabBar1->mapToGlobal(point), false, 400, PnlFilter->width());
}
