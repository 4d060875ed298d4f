// The compose window: one message written in its own top-level window. The
// window owns a TComposeModel and shows its state; every command goes to the
// model, which reaches the window back through IComposeHost.
//
// Spread over files: FCompose.cpp (controls and their layout),
// FComposeMenus.cpp (menus, toolbar and keys), FComposeHost.cpp (the model's
// calls, moving values between the controls and the model, closing),
// FComposeAttach.cpp (the attachment list and dropped files).
#pragma once
#include "compose/CAddressLookup.h"
#include "compose/CComposeWindow.h"
#include "compose/CQuotedText.h"
#include "compose/IComposeHost.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTextBrowser;
class QTextEdit;
class QTimer;
class QToolBar;
class QToolButton;
class TComposeServices;
class TQuoteBar;
class TIniFile32;
class TBodyRuler;
class TBodyTableToolbar;
class TBodyToolbar;
class TWPBody;

class TFrmCompose : public QMainWindow, public IComposeHost {
    Q_OBJECT
public:
    TFrmCompose(TComposeServices& services, const TComposeSettings& settings, const TComposeWindowSettings& window);
    ~TFrmCompose() override;

    TComposeModel& Model() const { return *FModel; }

    // --- Program hooks (app/ sets them) ---
    // The window closes: the settings it hands back.
    std::function<void(const TComposeClosingValues&)> OnClosing;
    // Ctrl+F6 and its forms: the next (true) or previous program window.
    std::function<void(bool next)> OnSwitchWindow;
    // The caption changed (the Window menu's entry follows).
    std::function<void(const QString&)> OnCaption;
    // The quote pane's size, snap or "Insert Quoted" changed.
    std::function<void(const TQuotePaneState&)> OnQuotePane;
    // "Use as Default Message Style" chosen.
    std::function<void(const TDefaultMessageStyle&)> OnDefaultStyle;
    // A folder setting changed (name, folder with a trailing "/").
    std::function<void(const QString&, const QString&)> OnDirectorySetting;
    // Fills the body menu's "Insert VIP Contact" with the favourites, each
    // inserted into the body; unset, the item is disabled.
    std::function<void(QMenu& menu, QTextEdit* body)> InitFavourites;
    // Where the emoticon picker keeps its placement; none keeps none.
    TIniFile32* Positions = nullptr;

    // --- Controls (names as objectName) ---
    QTabWidget* PC = nullptr;
    QWidget* Tab1 = nullptr;
    QWidget* Tab3 = nullptr;
    QWidget* PnlFrom = nullptr;
    QWidget* PnlTo = nullptr;
    QWidget* PnlGroup = nullptr;
    QWidget* PnlSubject = nullptr;
    QWidget* PnlCC = nullptr;
    QWidget* PnlBCC = nullptr;
    QWidget* PnlReplyTo = nullptr;
    QWidget* PnlUser = nullptr;
    QPushButton* BtnFrom = nullptr;
    QComboBox* AccountsList = nullptr;
    QLineEdit* EditFrom = nullptr;
    QPushButton* BtnTo = nullptr;
    QPlainTextEdit* MemoTo = nullptr;
    QLineEdit* EditGroup = nullptr;
    QLineEdit* EditSubject = nullptr;
    QPushButton* BtnCC = nullptr;
    QPlainTextEdit* MemoCc = nullptr;
    QPushButton* BtnBcc = nullptr;
    QPlainTextEdit* MemoBcc = nullptr;
    QLineEdit* EditReplyTo = nullptr;
    QLineEdit* EditCustHead = nullptr;
    QLineEdit* EditCustData = nullptr;
    QListWidget* ListAttach = nullptr;
    QWidget* PnlToolbarPC = nullptr;
    QToolButton* BtnEmoticons = nullptr;
    QToolButton* BtnRR = nullptr;
    QToolButton* BtnShow = nullptr;
    QToolButton* BtnPriority = nullptr;
    QToolButton* BtnFormat = nullptr;
    QToolBar* Toolbar = nullptr;
    QToolButton* BtnSend = nullptr;
    QToolButton* BtnQueue = nullptr;
    QToolButton* BtnDraft = nullptr;
    QToolButton* BtnAttach = nullptr;
    QToolButton* BtnSpell = nullptr;
    QToolButton* BtnTemplates = nullptr;
    QToolButton* BtnDelete = nullptr;
    // Template editing, and a stored message edited in place (FComposeModes.cpp).
    QToolButton* BtnSave = nullptr;
    QToolButton* BtnSaveAs = nullptr;
    QToolButton* BtnTags = nullptr;
    QToolButton* BtnSaveLocal = nullptr;
    QToolButton* BtnRawView = nullptr;
    QWidget* PnlRawView = nullptr;
    QPlainTextEdit* MemoRawView = nullptr;
    QWidget* PnlCenter = nullptr;
    QSplitter* SplitterQ = nullptr;
    QWidget* PnlQuote = nullptr;
    QTextBrowser* HTML = nullptr;
    QWidget* PnlQuoteBar = nullptr;
    QWidget* PnlBody = nullptr;
    TWPBody* Body = nullptr;
    TBodyToolbar* BodyTools = nullptr;
    TBodyTableToolbar* BodyTables = nullptr;
    TBodyRuler* Ruler = nullptr;
    QSplitter* Splitter = nullptr;
    QWidget* PnlSig = nullptr;
    QPlainTextEdit* MemoSig = nullptr;
    QToolButton* BtnChangeSig = nullptr;
    QTimer* TimerSave = nullptr;
    QFrame* PnlLookup = nullptr;
    QListWidget* cbLookup = nullptr;
    QTimer* TimerLookup = nullptr;

    // An action of the menus by its name; none when there is no such item.
    QAction* Action(const QString& name) const;
    // The text of a status-bar panel.
    QString StatusPanel(int panel) const;

    // --- Header rows ---
    QString GetHeadersVisibility() const;
    void SetHeadersVisibility(const QString& text);
    void UpdateHeadersVisibility();
    // The row's panel (THeaderRow order).
    QWidget* HeaderPanel(int row) const;
    void SizeHeaders();
    void NudgeHeaders(QPlainTextEdit* memo, bool extraLine);
    void SetFirstPCFocus();
    void SetLastPCFocus();
    // To, CC and BCC focus their field first (the picker is the program's).
    void BtnToClick(QPlainTextEdit* memo);

    // --- Accounts ---
    // The enabled accounts (feeds left out), the default one selected when listed.
    void FillAccounts();

    // --- Attachments (FComposeAttach.cpp) ---
    // Adds files in order; one that cannot be read is refused with its reason.
    void AttachFiles(const QStringList& paths);
    void MenuAttachFileClick();
    void ClearAttList();
    void RefreshAttachList();

    // --- Commands ---
    void BtnSendClick();
    void BtnQueueClick();
    void BtnDraftClick();
    void SetPriority(TmsPriority priority);
    void SetFormat(int format);
    void Open1Click();
    void Save1Click();
    // Style bit 1 bold, 2 italic, 4 underline.
    void ToggleStyle(int bit);
    int StyleAtCaret() const;
    void ClearAllFormatting();
    TDefaultMessageStyle CurrentMessageStyle() const;
    void BackgroundImageClick();
    void BackgroundColorClick();
    void SetEncoding(bool original);
    void PopulateSig();
    void PopupTemplate();
    void OpenAttachment();
    void DeleteAttachments();
    // Edit menu: the focused field's own command, or the body's (FComposeEdit.cpp).
    void Undo2Click();
    void Cut2Click();
    void Copy2Click();
    void Past1Click();
    void Delete1Click();
    void SelectAll2Click();
    void BtnTagsClick();
    void MenuRVWordWrapClick();
    // "Paste": the body pastes plain or styled as the message's format is.
    void MenuPasteClick();
    // The quoting tools on the selection, or the whole body without one.
    void MenuCleanClick();
    void MenuQuoteClick();
    void MenuUnquoteClick();
    void PasteQuotedClick();

    // --- IComposeHost ---
    bool ComposerVisible() override;
    void HideComposer() override;
    void ShowComposer() override;
    void CloseComposer() override;
    void ShowBalloon(const QString& text, int kind) override;
    void ShowError(const QString& text) override;
    TComposeAnswer Ask(const QString& text, bool withCancel) override;
    bool AskContinueSending(bool& askAgain) override;
    bool InputText(const QString& title, const QString& prompt, QString& value) override;
    QString ChooseFile(const QString& title, const QString& filter, const QString& folder) override;
    int AskSplitSize(int recipients, int partSize) override;
    void SetCaption(const QString& caption) override;
    void SetStatusPanel(int panel, const QString& text) override;
    int QuotePaneHeight() override;
    void HideQuotePane() override;
    void ShowQuoteHtml(const QStringList& html) override;
    void StateChanged() override;

    // Closes as the program closes (the program's close query); false when
    // the user kept the window open.
    bool CloseForProgram();

    // The controls' values into the model, and back.
    void ControlsToModel();
    void ModelToControls();
    void ShowModelState();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // FCompose.cpp
    void CreateControls();
    QWidget* CreateHeaders();
    QWidget* CreateHeaderRow(const char* name, QWidget* parent, int closeRow);
    void CreateAttachmentsTab();
    void CreateHeaderToolbar();
    void CreateCenter();
    void CreateSignaturePane();
    void CreateStatusBar();
    void ApplyStartSettings();
    void FirstActivation();
    void ConnectFields();
    // FComposeMenus.cpp
    void CreateMenus();
    void CreateToolbar();
    QAction* AddItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                     std::function<void()> run);
    QAction* AddCheck(QMenu* menu, const char* name, const QString& caption, bool checked, std::function<void()> run);
    void CreateFileMenu();
    void CreateEditMenu();
    void CreateViewMenu();
    void CreateInsertMenu();
    void CreateMessageMenu();
    void CreateToolsMenu();
    void CreateShowMenu();
    void UpdateMenus();
    void SwitchWindow(bool next);
    QWidget* FocusedField() const;
    bool FileDropFilter(QEvent* event);
    // A press and a move past the drag distance on the attachment list drag
    // the selected files out (FComposeAttach.cpp).
    bool AttachmentDragFilter(QEvent* event);
    void StartAttachmentDrag();
    // FComposeQuote.cpp
    void CreateQuotePopup();
    void MenuInsertQuotedClick();
    void SplitterQPositionChanged();
    bool HTMLMouseUp(QObject* watched, QEvent* event);
    void ApplyQuoteColours(TQuoteBar* bar) const;
    // FComposeSkin.cpp
    QColor SkinSlot(int slot) const;
    void InitSkin();
    // FComposeCommands.cpp
    void CreateFormatMenu();
    void CreateAttachPopup();
    const TAttachEntry& EntryOf(const QListWidgetItem* item) const;
    void FillTemplateMenu(QMenu* menu, void (TComposeModel::*open)(int), bool saveAs);
    void AddTemplateMenus(QMenu* parent);
    // FComposeTools.cpp
    void CreateToolItems();
    void EditSignatureClick();
    void ConfigureAutoTextClick();
    void BindAutoText();
    // The style toolbars and the ruler show in styled formats as their View
    // items say.
    void ShowBodyBars();
    void ForcedWrapClick(bool on);
    void BtnEmoticonsClick();
    // FComposeLookup.cpp
    void CreateLookup();
    TLookupField LookupFieldOf(QPlainTextEdit* memo) const;
    void ApplyLookupField(QPlainTextEdit* memo, const TLookupField& field);
    void ShowLookupList(QPlainTextEdit* memo);
    void HideLookupList();
    bool LookupKey(QPlainTextEdit* memo, QKeyEvent* key, bool press);
    void LookupClicked(const QPoint& at);
    void TimerLookupTimer();
    // FComposeModes.cpp
    void CreateModeItems(QMenu* file);
    void CreateModeToolbars();
    void CreateRawView(QWidget* central);
    void ShowEditMode();
    void ShowRawView();
    // FComposeEdit.cpp
    void EditFocused(void (TWPBody::*bodyCommand)(), const char* fieldSlot);
    void RunQuoteTool(TQuoteTool tool);
    // FComposeHost.cpp
    void SetSigPaneVisible(bool visible);
    void ShowSignature();

    TComposeServices& FServices;
    TComposeWindowSettings FWindow;
    std::unique_ptr<TComposeModel> FModel;
    std::array<QLabel*, 14> FPanels{};
    bool FFirstActivation = true;
    // A close is being decided: a close asked for meanwhile comes after it.
    bool FDecidingClose = false;
    bool FProgramClosing = false;
    QString FAttachFolder;
    QString FOpenFolder;
    QString FSaveFolder;
    QMenu* FMenuSigs = nullptr;
    QMenu* FPopupChangeSig = nullptr;
    QAction* FEditSigAction = nullptr;
    TLookupSources FLookupSources;
    TLookupListState FLookupList;
    QStringList FShownLookupItems;
    QPlainTextEdit* FLookupMemo = nullptr; // the recipient field last entered
    QPlainTextEdit* FLeftMemo = nullptr;   // the one just left, resolved by the timer
    bool FEnterTaken = false;
    bool FGroupShown = false; // the Newsgroup row's View item
    QPoint FAttachPress;      // where a drag of attachments may start
    bool FAttachPressed = false;
    bool FSyncing = false; // values moving into the controls: no change events
    QMenu* FShowMenu = nullptr;
    QMenu* FPriorityMenu = nullptr;
    QMenu* FFormatMenu = nullptr;
    QMenu* FRawViewMenu = nullptr;
    QList<QAction*> FSendBar;
    QList<QAction*> FTemplateBar;
    QList<QAction*> FEditLocalBar;
    QAction* FDeleteItem = nullptr;
};
