// TFrmApp, the one visible top-level window: side bars, the tab bar with the
// quick-search box, the mail area with its two dock panels, the hosts of the
// other views, the status bar and the menu. It owns no model state; commands
// go to the controller.
#pragma once
#include <QMainWindow>
#include <functional>
#include <memory>

class QLabel;
struct TNotePageEntry;
class QMimeData;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class TFolderTabBar;
class TFrameMenus;
class TFrameToolbars;
struct TEnablingState;
class TFrmMain;
class TFrmSidebar;
class THtmlOverviewViewer;
class TMailArea;
class TPopupInfoHost;
class TTodayCounts;
class TProgressBar1;
class TQuickSearchBox;
class TConsoleDisplay;
class TSnapSplitter;
class TtwAccount;

class TFrmApp : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmApp(TFrmMain& main, QWidget* parent = nullptr);
    ~TFrmApp() override;

    TFrmMain& Main() const { return FMain; }

    // --- The layout tree, reached by the rest of the program by these names ---
    QWidget* PnlCenter = nullptr;
    QWidget* PnlLeft = nullptr;
    QWidget* PnlRight = nullptr;
    QWidget* PnlBottom = nullptr;
    TSnapSplitter* SplitterLeft = nullptr;
    TSnapSplitter* SplitterRight = nullptr;
    TSnapSplitter* SplitterBottom = nullptr;
    QWidget* PnlMsgDockOwner = nullptr;
    QWidget* PnlTabBar1 = nullptr;
    QWidget* PnlMailboxBtn = nullptr;
    QPushButton* BtnMailbox = nullptr;
    QWidget* PnlPC = nullptr;
    TFolderTabBar* PC = nullptr;
    QWidget* PnlFilter = nullptr;
    QLineEdit* EditView = nullptr;
    QPushButton* BtnFilterClear = nullptr;
    QWidget* PnlCover = nullptr;
    QLabel* LblCover1 = nullptr;
    QPushButton* BtnFilterHelp = nullptr;
    TMailArea* PnlMainMail = nullptr;
    QWidget* PnlDock5 = nullptr;
    QWidget* PnlDock6 = nullptr;
    TSnapSplitter* Splitter3 = nullptr;
    QWidget* PnlFilterButtons = nullptr;
    QWidget* PnlMainPIM = nullptr;
    QWidget* PnlMainPlanner = nullptr;
    QWidget* PnlMainContacts = nullptr;
    QWidget* PnlMainOverview = nullptr;
    QWidget* ToolbarM = nullptr;
    QWidget* Toolbar1 = nullptr;
    QWidget* Toolbar2 = nullptr;
    TProgressBar1* ProgressBar1 = nullptr;
    // The progress bar's right-click menu.
    QMenu* PopupProgress = nullptr;
    QTimer* TimerRefresh = nullptr;
    // The quick-search box over EditView, its strip, history and pop-ups.
    TQuickSearchBox* QuickSearch = nullptr;
    // The e-mail console, shown by Ctrl+F12, the tray and new mail.
    TConsoleDisplay* Console = nullptr;
    QAction* MenuStatus = nullptr;
    // The menu bar and pop-ups, built from the command table.
    TFrameMenus* Menus = nullptr;
    // The skin toolbar (Toolbar1) and the Windows toolbar (Toolbar2).
    TFrameToolbars* Toolbars = nullptr;

    TFrmSidebar* SidebarLeft() const { return FSidebarLeft; }
    TFrmSidebar* SidebarRight() const { return FSidebarRight; }

    // --- Side bars and panes ---
    // Creates the side bars when missing and embeds each pane in the bar that
    // holds its section; a pane may be null (its section stays empty).
    void SetPaneLayout(const QList<QWidget*>& panesBySection);
    TFrmSidebar* GetSidebarForSection(int section) const;
    // The panes SetPaneLayout last placed, by section.
    const QList<QWidget*>& Panes() const { return FPanes; }
    bool IsSidebarSectionVisible(int section) const;
    // F8 and F6: the folders (4) or contacts (5) section expanded, or its bar
    // collapsed when it already was.
    void ToggleMailboxesPane();
    void ToggleAddressPane();
    // Shift+F8, Shift+F9; true when the bar is open afterwards.
    bool ToggleSidebarLeft();
    bool ToggleSidebarRight();

    // --- Script slots (FAppScripts.cpp) ---
    // The slots' menu items from the [Scripts] settings.
    void InitUserButtons();

    // --- Toolbars (FAppBars.cpp) ---
    // The Windows toolbar from "ToolbarOrder2" and the icon settings.
    void InitWinToolbar();
    // The skin's toolbar from its folder, else the built-in one; true when the skin folder was read.
    bool InitSkin();
    // The skin's colours on the frame and every window that takes them, in order.
    void InitColours();
    void LoadDefaultToolbar();
    // Shows the toolbar "ToolbarWin" chooses and sizes the toolbar area to it.
    void ToggleWinToolbar();
    // The enabling rules over the menus and both toolbars.
    void UpdateEnabledButtons(const TEnablingState& state);
    // The rules over the present selection, view, shown folder and Out; run
    // after each of them changes.
    void RefreshEnabledButtons();

    // The check and cancel items and buttons while network work runs, or back.
    void ShowNetworkBusy(bool busy);
    // "Online Ope&ration" checked and the online button's pictures for the switch.
    void ShowOnlineState(bool online);

    // "&Show Toolbar": its check mark flipped, the toolbar area shown or hidden.
    void ShowToolbar1Click();

    // --- Layout keys of [Position] ---
    // Applies the loaded settings to the side bars and splitters.
    void LoadLayout();
    // Writes the frame's layout into the settings and "ApplicationWindow"
    // into "position.ini".
    void SaveLayout();
    // The first place: default size, then the saved "ApplicationWindow".
    void PlaceAtStart();

    // --- Splitter handlers ---
    void SplitterLeftPositionChanged();
    void SplitterRightPositionChanged();
    void Splitter3PositionChanged();

    // --- Views ---
    int GetView() const { return FView; }
    void SetView(int view);
    void PositionIndexPC();
    // At start-up and after the options changed: the console's item follows
    // UseTavoConsole (an open console closes when it goes off), the tab bar
    // and the folder button panel follow ShowTabs.
    void SetInterfaceOptionsVisibility();
    // The Folder menu's own folders and keys from the settings.
    void SetupUserMenus();
    THtmlOverviewViewer* CreateHTMLViewer(bool clear);
    THtmlOverviewViewer* OverviewViewer() const { return FViewer; }
    void RemoveHTMLViewer();
    void DisplayAccountsOverview();
    void DisplayAccountOverview(const TtwAccount* account);
    void DisplayQuickGuide();
    void DisplayToday();
    // The Today page made again once the current event is done, when it is
    // still the view then; many asks in a row make it once.
    void RedrawToday();
    void DisplayEmptyView();
    // The notes pane's notes as one page (the Today view's place).
    void DisplayNotes(const QList<TNotePageEntry>& notes);

    // --- Links of the overview viewer ---
    void HTMLHotSpotClick(const QString& url);
    void OnProcessCommand();
    QString PendingCommand() const { return FPendingCommand; }

    // --- Frame keys ---
    void FormKeyUp(QKeyEvent* event);
    // Ctrl+Tab and Ctrl+Shift+Tab: the next and previous visible folder tab.
    bool SwitchTabKey(const QKeyEvent* event);
    // Esc steps of windows that are not the frame's; each true when it acted.
    QList<std::function<bool()>> EscapeHandlers;
    // "Status Window...": shows or hides the start-up splash.
    std::function<void()> OnToggleStatusWindow;

    // --- Tabs ---
    void PCChange();
    void BtnLockClick();
    // Messages dropped on a tab: moved, copied or deleted by its folder.
    void PCDragDrop(int tab, bool ctrl, const QPoint& point);
    // A folder dropped on the tab row opens in a new tab.
    void PCFolderDrop(const QMimeData* data);

    // --- Progress ---
    void SetProgress(bool showPercent, int value);
    void SetSecondaryProgress(int value);
    int GetSecondaryProgress() const;

    // --- Pop-ups ---
    // The controller's one HTML pop-up, inside this frame.
    TPopupInfoHost& PopupInfo() const { return *FPopupInfo; }
    // The tip of that name below the focus box (atFocusBox), else near the
    // bottom right of the frame; nothing for a name without a tip.
    void ShowQuickTip(const QString& name, bool atFocusBox);
    // The pop-up stays inside the client area above the status bar, or goes.
    void FormResize();
    // The frame became the active window: a new-mail animation stops.
    void FormActivate();

Q_SIGNALS:
    // The options dialog wrote new settings: the panes read theirs again.
    void SettingsApplied();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddSkinnedSidebar(TFrmSidebar* bar);
    void BuildLayout();
    void BuildTabBar();
    void BuildMenus();
    void InitRuntimeMenus();
    void BuildToolbars();
    QList<int> ShownScriptDigits() const;
    void BuildSplitters();
    void BuildPopupProgress();
    void ShowPage(int view, const QStringList& lines);
    bool IsTypingKey(QObject* watched, QKeyEvent* key) const;
    bool MenuOwnsKey(const QKeySequence& key) const;
    bool ToggleSectionPane(int section);

    TFrmMain& FMain;
    TFrmSidebar* FSidebarLeft = nullptr;
    TFrmSidebar* FSidebarRight = nullptr;
    THtmlOverviewViewer* FViewer = nullptr;
    QString FPendingCommand;
    int FView = 0;
    bool FTodayRedrawPending = false;
    bool FToolbarShown = true;
    QList<QWidget*> FPanes;
    std::unique_ptr<TPopupInfoHost> FPopupInfo;
    std::unique_ptr<TTodayCounts> FTodayCounts;
};
