// The message window: the docked preview pane, or a separate top-level
// window with its own taskbar entry. Both show one message in the viewer
// under the header bar, with the attachments pane at the side; a separate
// window adds the reply bar. What the window's commands do is its owner's.
#pragma once
#include "mail/model/CmsMessage.h"
#include "mail/ui/CMessageWindowCommands.h"
#include "mail/ui/CMessageWindowRules.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class QAction;
class QBoxLayout;
class QTabBar;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QMenu;
class QMimeData;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class IUiServices;
class IMailFrame;
class TMainSettings;
struct TShellServices;
class TIndexItem;
class TMessageViewer;
class TSkin;

class TFrmMsg : public QWidget {
public:
    // preview: the docked pane, which never closes itself.
    TFrmMsg(IMailFrame& main, bool preview, QWidget* parent = nullptr);
    ~TFrmMsg() override;

    bool IsPreview() const { return FPreview; }
    TMessageViewer& Viewer() const { return *FViewer; }
    QTreeWidget* AttachList() const { return FAttachList; }
    QWidget* AttachPane() const;
    QLabel* SubjectLabel() const { return FSubject; }
    QLabel* AddressLabel() const { return FAddress; }
    QWidget* ReplyBar() const { return FReplyBar; }

    // Shows a message (copied into the window's own); reload rebuilds the
    // attachment rows. The item is the list's entry, none for a file message.
    void WriteMessage(const TmsMessage& message, TIndexItem* item, bool reload, bool readOnly);
    // Deciphers the shown enciphered message with the remembered password;
    // ask lets it prompt. False while it stays enciphered.
    bool DecryptMessage(bool ask);
    bool Encrypted() const { return FEncrypted; }
    // Empties the window; without keepContent the page is hidden too.
    void ClearMessageWindow(bool keepContent);
    void SetupLabels();
    // The header bar's colour from the entry's mark and tag (its entry changed in the store).
    void ShowEntryState();
    // The skin's colours on the window's panes, the index font on its rows.
    void InitSkin(const TSkin& skin);
    // The follow-up strip: the user's answers to the shown message.
    QTreeWidget* TreeFollowup = nullptr;
    void TreeFollowupDblClick();
    // Schedules one redisplay of the own message (quick calls come as one).
    void Rewrite();

    TIndexItem* CommandItem() const { return FItem; }
    // The store let go of the item: the window keeps its page and acts on
    // the replacement (none: on nothing).
    void ForgetItem(const TIndexItem* item, TIndexItem* replacement = nullptr);
    bool ReadOnly() const { return FReadOnly; }
    // A message shown from a file belongs to no folder: no previous, next or delete.
    void ShowWithoutFolder();
    const TmsMessage& OwnMessage() const { return FOwn; }
    const QList<TAttachmentRow>& AttachmentRowsShown() const { return FRows; }

    void ShowAttachPane();
    void HideAttachPane();
    void SplitterPositionChanged();
    void RemoveTempFiles();
    // The running display job stops; its document never arrives.
    void FreeDisplayThread();
    // The attachments pane and the tab strip below the page (narrow) or at
    // its right; the preview pane follows the list's layout.
    void SetOrientation(bool narrow);
    // The attachment tabs: the message first (its number 0), then each
    // attachment the page can show, by its row number.
    QTabBar* PC = nullptr;
    void AddTab(const QString& name, int number);
    void ClearTabs();
    void ShowTabs();
    void PCChange();
    int ShownPart() const { return FShownPart; }
    // "Show &Attachments Pane" changed: the pane follows for a message with attachments.
    void ViewAttachmentsChanged();
    // The attachments pane's size, shared by every window of the run.
    static int SharedPaneSize();

    std::function<void(TFrmMsg& window, TMsgCommand command)> OnCommand;
    // The window's delete command, as its Delete button runs it.
    void BtnDelClick() { Command(TMsgCommand::Delete); }
    // A separate window closed (its files are gone already).
    std::function<void(TFrmMsg& window)> OnClosed;
    // Enter in the page; unset, the page keeps the key.
    std::function<void()> OnEnter;
    // The preview's busy placeholder asks for the item once more.
    std::function<void(TIndexItem* item)> OnRetry;
    // The address menu for an address of the page ("tavoaddress:" or
    // "mailto:" kept) or the header bar's address (right click).
    std::function<void(const QString& address, const QPoint& global)> OnAddressMenu;
    // Opens a file of a row (through the program's attachment opener).
    std::function<bool(const QString& path)> OnOpenFile;

    // Writes a part into the viewer's private folder (0600, a cleaned unique
    // name) and answers its path; empty when it could not be written.
    QString PartFile(int row);
    void OpenAttachment(int row);

    // Files dragged out as file URLs: the selected rows (parts written to the
    // private folder first), or a part or file link of the page. None when no
    // file exists.
    QMimeData* AttachmentDragData();
    QMimeData* LinkDragData(const QString& link);
    // The page's link a left press armed a drag with; empty when none is armed.
    QString DragArmedLink() const { return FDragLink; }
    // The drag's result on the status bar; a moved file shows as missing.
    void DropSourceAfterDrop(Qt::DropAction result);
    std::function<void(int kind, const QString& text)> OnStatus;
    // The message list's focus-filter terms, marked on the page; none unbound.
    std::function<QStringList()> HighlightTerms;

    // The viewer's selection to the clipboard (outer line ends trimmed,
    // non-breaking spaces as blanks); nothing without a selection.
    void Copy1Click();
    void SelectAll1Click();
    // Keys the message list passes on: Alt with a movement key scrolls the
    // page, Space pages on (into the next message at the end).
    void ScrollByKey(int key);
    void HTMLKeyUp(bool shift);
    // F11 of a separate window: the work area's height, then back.
    void ZoomClick();

    // The "Option&s" popup (find, text size, headers, monospace, the
    // remote-content switches) and the header bar's download-once button.
    bool OptionsPopupVisible() const;
    void ShowOptionsPopup();
    void HideOptionsPopup();
    void ShrinkOptionsPopup();
    void BtnFilterPopupClick();
    void FindText(const QString& text);
    void BtnMonoFontClick();
    void BtnDownloadImagesClick();
    void BtnDownloadImagesOnceClick();
    void BtnSanitizeClick();
    void BtnStripHTMLClick();
    void UpdateSecurityUI();
    // The remote-content switches as the program's settings hold them.
    void TakeProgramSwitches();
    // A switch was flipped here (the program's setting with it).
    std::function<void(TFrmMsg& window)> OnSwitchesChanged;
    void OpenMessageInBrowser();
    // The header mode's button: "h" short, "H" full, a struck-out "H" none.
    void UpdateHeadersMenu();
    // The program's header mode changed: the button follows, the message is shown again.
    void HeadersChanged();
    // The part menu (its tag: the part number, 1-based, the next command
    // uses up) and the pane menu of stored files (its tag: the row, 0-based).
    enum class TPartCommand { Open, SaveOpen, SaveAsOpen, SaveAs };
    void ClickOnPart(int number, const QPoint& global);
    void MenuSavePartClick(TPartCommand command);
    void StoredFileClick(bool saveAs);
    void MenuSaveAllAttClick();
    // The attachments folder in the desktop's file manager, or the notice that it is missing.
    void OpenAttachmentsFolder();
    QMenu* PopupPart = nullptr;
    QMenu* PopupAttach = nullptr;
    int PartTag = 0;
    int StoredRowTag = -1;
    // The save dialogs (tests answer them): a file for a part, a folder for all.
    std::function<QString(const QString& folder, const QString& name)> AskSavePath;
    std::function<QString(const QString& folder)> AskFolder;
    // The page's menu for a mail; read-only windows disable its message commands.
    QMenu* PopupMsg = nullptr;
    QAction* MenuRaw = nullptr;
    void PopupMsgPopup();
    void ShowPageMenu(const QPoint& global);
    // "&View Raw Message": the message's text as stored; any other redisplay leaves it.
    void MenuRawClick();
    // "Message formatting may not be accurate, ...": shown when a page did not load.
    QFrame* PnlDisplayError = nullptr;
    QFrame* PnlOptionsPopup = nullptr;
    QLineEdit* EditFind = nullptr;
    QToolButton* BtnFilterPopup = nullptr;
    QToolButton* BtnDownloadImagesOnce = nullptr;
    // The instant-reply panel: the prompt, or the memo being typed.
    QFrame* PnlInstant = nullptr;
    QPlainTextEdit* MemoInstant = nullptr;
    QPushButton* BtnInstantSend = nullptr;
    void UnfocusInstantPanel();
    void FocusInstantPanel();
    void MemoInstantChange();
    void InstantReply1Click();
    void BtnInstantSendClick();
    void ShowInstantPanelFor(const TIndexItem* item);
    bool InstantTyping() const { return FInstantTyping; }
    // The typed text goes out as a reply of this window's message.
    std::function<void(TFrmMsg& window, const QString& text)> OnInstantReply;
    // After an answer: a separate window closes when "CloseOnReply" is on.
    std::function<void(TFrmMsg& window)> OnCloseOnReply;
    // " Script(s) attached, click here to install...": shown for a message with ".tav" files.
    QPushButton* PnlInstallScripts = nullptr;
    QStringList AttachedScripts() const;
    void PnlInstallScriptsClick();
    void InstallScriptFile(const QString& path);
    // The top buttons beside "Option&s" ("ShowPreviewToolbar").
    QWidget* PnlTopBtn = nullptr;
    QToolButton* BtnJunk = nullptr;
    QToolButton* BtnGood = nullptr;
    void UpdatePreviewButtons();
    // "File as Junk", "Classify as Good": the command item with the own message.
    void BtnJunkClick();
    void BtnGoodClick();
    void ShowHeaderAddressMenu(const QPoint& global);
    // "New Appointment...", "New Task...": the calendar's editor on an entry
    // with the subject, the selection or body as notes, and the sender.
    QToolButton* BtnAddA = nullptr;
    QToolButton* BtnAddT = nullptr;
    void MenuAClick();
    void MenuTClick();
    QToolButton* BtnShowHeaders = nullptr;
    QToolButton* BtnMonoFont = nullptr;
    QToolButton* BtnDownloadImages = nullptr;
    QToolButton* BtnSanitize = nullptr;
    QToolButton* BtnStripHTML = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildHeaderBar();
    void BuildReplyBar();
    void BuildAttachPane();
    void ShowNotice(TFirstPage page);
    void FillAttachmentRows();
    void StartDisplay();
    void WritePimItem(TIndexItem* item);
    void ResizeShortHeader();
    void ClearShortHeader();
    void Command(TMsgCommand command);
    void BuildWindowKeys();
    void BuildOptionsButtons(QHBoxLayout& bar);
    void BuildOptionsPopup();
    void BuildPartMenus();
    void BuildPopupMsg();
    void BuildTopButtons();
    void BuildInstantPanel();
    void BuildInstallScriptsBar();
    void BuildFollowupStrip();
    void FollowSkin();
    void OptionsButtonColours(bool joined);
    QWidget* BuildTabs();
    void AddAttachmentTabs();
    int ActiveTabPart() const;
    void ShowFollowups();
    bool InstallScript(const QString& name, const QByteArray& data);
    bool MemoInstantEvent(QObject* watched, QEvent* event);
    bool AddressLabelMouse(QObject* watched, QEvent* event);
    void BuildDisplayErrorBar();
    void ListAttachMouseUp(const QPoint& at);
    void FitTopButtons(int room);
    QString AskPartPath(const QString& name);
    void StepTextSize(int step);
    // The own message again with the window's switches.
    void Redisplay();
    bool OptionsKey(QObject* watched, QEvent* event);
    void WatchViewerKeys(QObject* object);
    bool ViewerKey(QObject* watched, QKeyEvent* event);
    void PageBySpace(bool down);
    void DocumentLoaded(bool ok);
    bool DragMouse(QObject* watched, QEvent* event);
    void StartDragOperation(QMimeData* data);
    int RowOfPart(int number) const;

    IMailFrame& FMain;
    // The program settings, prompts and services, the parts the split files need.
    const TMainSettings& FSettings;
    IUiServices& FUi;
    const TShellServices& FServices;
    bool FPreview;
    TmsMessage FOwn;
    TIndexItem* FItem = nullptr;
    bool FReadOnly = false;
    QList<TAttachmentRow> FRows;
    QStringList FPartFiles;

    QFrame* FTitle = nullptr;
    QLabel* FSubject = nullptr;
    QLabel* FFrom = nullptr;
    QLabel* FAddress = nullptr;
    QLabel* FOn = nullptr;
    QLabel* FDate = nullptr;
    QWidget* FReplyBar = nullptr;
    QSplitter* FSplitter = nullptr;
    QBoxLayout* FCentre = nullptr;
    int FShownPart = 0;
    TMessageViewer* FViewer = nullptr;
    QTreeWidget* FAttachList = nullptr;
    QTimer FTimerRewrite;
    QTimer FTimerAccountBusy;
    TZoomState FZoom;
    bool FSanitize = false;
    bool FStripHtml = false;
    bool FMonospace = false;
    bool FRawRequest = false;
    bool FEncrypted = false;
    // Give the page the keyboard when the next message is shown (Space paging).
    bool FFocusAfterShow = false;
    bool FInstantTyping = false;
    // The memo's line in the skin: inactive, and while it has the focus.
    QString FMemoBorder;
    QByteArrayList FCipherBody;
    QList<QAction*> FReadOnlyItems;
    // A left press armed a drag of the rows or of the page's link.
    bool FDragArmed = false;
    QPoint FDragPoint;
    QString FDragLink;
};
