// The mail controller: the switchboard every menu item, toolbar button, tray
// command and program link reaches (ICommandTargets), and the reading road of
// the message list: opening folders, showing messages, the status texts.
// app/ makes it once the frame's controller exists and binds it as the
// program's command targets; the list pane hands it the list.
//
// Spread over files by concern: CMailController.cpp (the switchboard),
// CMailControllerOpen.cpp (opening folders), CMailControllerDisplay.cpp
// (showing messages, the read mark, moving through the list),
// CMailControllerStatus.cpp (status texts), CMailControllerList.cpp (what
// the message list asks), CMailControllerMove.cpp (moving, copying,
// deleting and junk training of the selection), CMailControllerOnline.cpp
// (server-backed folders and server marks), CMailControllerWindows.cpp (what
// a shown message's links ask on behalf of its window).
#pragma once
#include "mail/ui/IMailWindows.h"
#include "mail/model/IStoreObserver.h"
#include "mail/ui/IMessageListHost.h"
#include "shell/CCommandRouter.h"
#include "shell/ICommandTargets.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

class IComposerWindow;
class IOnlineFolders;
class TFrmIndex;
class IMailFrame;
class TMainSettings;
class IUiServices;
struct TComposeRequest;
struct TNewsAddress;
struct TResendRequest;
class TIndexItem;
class TSendMail;
class TSkin;
class TStoreSubscription;
class TtwAccount;
class TmsMessage;
class TtwMailbox;

// What a drop of files makes of them, by their extensions.
enum class TDroppedFiles { Calendars, Messages, Attachments };

class TMailController final : public ICommandTargets, public IMessageListHost, public IStoreObserver {
public:
    // Esc was pressed since the last call; Ctrl and Shift are held. The
    // window kit binds them; unbound, neither.
    std::function<bool()> EscapePressed;
    std::function<bool()> ControlShiftHeld;
    // The options and customize dialogs; their binding unit sets them.
    std::function<void(const QString& pageCaption)> OnShowSettings;
    // A page's "tavomessagepart:" link: the part menu of the sending window.
    std::function<void(const QString& text, const TCommandSender& sender)> OnMessagePartLink;
    // "tavodecrypt:" of a page: its window asks for the password.
    std::function<void(const TCommandSender& sender)> OnDecryptLink;
    std::function<void(int page)> OnCustomize;
    // A check the user asked for first clears the new-mail marks of the
    // folder selected in the folder tree and of its parents.
    std::function<void()> UnTagSelectedFolder;
    // A folder opened by name opens as a click on its tree row opens it: the
    // frame shows its view (the list, Today, Contacts...), not only its rows.
    std::function<void(TtwMailbox*)> OpenThroughTree;
    // Set while the tree opens a view folder's row: the view commands that
    // row runs then show their views directly instead of coming back here.
    bool OpeningViewFolder = false;

    explicit TMailController(IMailFrame& main);
    ~TMailController() override;
    TMailController(const TMailController&) = delete;
    TMailController& operator=(const TMailController&) = delete;

    IMailFrame& Main() const { return FMain; }
    // The list the controller drives, with the windows around it; none
    // while no list pane exists.
    void SetMessageList(TFrmIndex* list, IMailWindows* windows);
    TFrmIndex* MessageList() const { return FList; }
    IMailWindows* Windows() const { return FWindows; }
    // The list and its windows went without a word to the controller.
    void MessageListGone();

    // --- Opening folders (CMailControllerOpen.cpp) ---
    // False without a mailbox or on a wrong password; true also when the
    // folder's index could not be read (the list shows it unavailable).
    // A protected folder whose password the secret store still has to give
    // opens once it gives it, unless another folder opened meanwhile; false
    // until then.
    bool OpenMailbox(TtwMailbox* mailbox, bool askPassword);
    // A folder opening waits for the secret store.
    bool WaitingForStore() const { return FPasswordWait != nullptr; }
    // The folder the list shows; none.
    TtwMailbox* ShownMailbox() const;
    // "Show Pre&view Pane": flipped, and stored for the shown folder when it
    // has its own setting, else for the program.
    void PreviewMenuClick();
    // New options: a new mail folder shows "In" again; a new AddToTop
    // reopens the shown folder in the new order.
    void ReopenFolders(bool mailFolderChanged, bool addToTopChanged);

    // --- Showing messages (CMailControllerDisplay.cpp) ---
    static constexpr int kDisplayDelayMs = 50;
    void OpenInNewWindow(TIndexItem* item);
    void OpenSelectedInNewWindow();
    void DisplayMessage(TIndexItem* item, bool preview, bool window);
    // mode -1: a programmatic navigation. False while one is pending.
    bool DisplayPreviousMessage(int mode, bool stay);
    bool DisplayNextMessage(int mode, bool noWrap);
    // single: the item (else the list's first selected) is marked read;
    // otherwise the selected (selectedOnly) or every shown entry gets unread.
    void ToggleUnread(TIndexItem* item, bool single, bool selectedOnly, bool unread);
    void TimerDisplayTimer();
    // The program's close began: a preview still waiting is not shown (its
    // display could start a server fetch in the close's wait for workers),
    // and the shown message is not marked read (the mark would write to a
    // folder the close saves and frees).
    void CloseBegins();
    // The close lets the list and the preview go of the shown folder in one
    // pass, before it saves and frees the folders: freed one by one, each
    // entry would reset the list (and refresh the frame's buttons), and the
    // controller no longer follows frees once the close began.
    void ReleaseListForClose();
    void ResetTimerRead();
    void TimerReadTimer();
    QTimer& TimerDisplay() { return FTimerDisplay; }
    QTimer& TimerRead() { return FTimerRead; }
    TIndexItem* ReadMarkItem() const { return FReadItem; }
    // The item's record changed: its row is redrawn; with reload every
    // window showing it loads it again.
    void IndexItemChanged(TIndexItem* item, bool reload);
    // A Window-menu caption: 60 characters, then "...".
    static QString WindowMenuCaption(const QString& caption);
    // An item of the "&Window" menu: the open window at its position (a
    // composer or a message window) comes to the front.
    void WindowMenuClick(int position);

    // --- The panes (CMailControllerPanes.cpp) ---
    // "Zoom &Message Window" (F11): the list shut so the preview fills the
    // mail area, or back with the focus it had.
    void BtnMsgIndexCloseClick();
    // "Enable Fast &Reading": a shown message zooms the pane; the mouse over
    // the shut list's bar brings the list back.
    void MenuFastReadClick();
    void MsgIndexTitlePanelMouseMove();
    // The customize dialog on its display fonts page.
    void MenuFontsClick();
    // "Show QuickGuide": the frame's quick guide view.
    void QuickGuide1Click();

    // --- Status texts (CMailControllerStatus.cpp) ---
    // The text of the panel the kind uses.
    QString GetStatusMessage(int kind) const;
    // The list's counts as status kind 5, and the header's filter colours.
    static QString CountText(int visible, int hidden, bool hiding, int threads);
    static TListHeaderColours HeaderColours(const TSkin& skin, int hidden, bool hiding);

    // --- IMessageListHost (CMailControllerList.cpp) ---
    void ToggleUnread(TIndexItem* item, bool allSelected, bool unread) override;
    void ClassifyMessages(bool asJunk, bool tagOnly, bool unlearn) override;
    void FileSelectedAsJunkMail() override;
    void OpenInPreview(TIndexItem* item, bool atOnce) override;
    void OpenSelectedInPreview(bool atOnce) override;
    void DisplayOrEditMessage(TIndexItem* item, bool preview, bool window) override;
    void UpdateStatusBar() override;
    TtwMailbox* GetMailbox(const QString& pathOrName) override;
    void UpdateStatusMessage(int kind, const QString& text) override;
    void SetRefreshInterval(int milliseconds) override;
    void SetFolderCaption(const QString& caption) override;
    void NoteMessagePaneZoomed() override;
    void SetFocusText(const QString& text) override;
    bool JunkFilterEnabled() const override;
    void EnableJunkFilter() override;
    QString JunkListFile(int list) const override;
    bool AskYesNo(const QString& question) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    void ShowHintBalloon(const QString& text, int kind) override;
    bool ShowsItem(const TIndexItem* item) const override;
    TIndexItem* AwaitedItem() const override { return FAwaitedItem; }
    void ClearAwaitedItem() override { FAwaitedItem = nullptr; }
    void Rewrite() override;
    void ClearMessageWindow(bool keepViewer) override;
    void NoteChanged(TIndexItem* item) override;

    // --- Moving, copying and deleting (CMailControllerMove.cpp) ---
    // The selection (hidden replies of collapsed threads included). Local
    // bodies moved to a local folder are moved at once; to an IMAP folder
    // they are marked for upload, IMAP to IMAP of one account for a server
    // move. False when a move failed (the earlier ones stay moved).
    bool MoveSelected(TtwMailbox* target) override;
    // A link is followed; Junk Mail teaches the junk filter on the way.
    TIndexItem* MoveMessage(TIndexItem* entry, TtwMailbox* target);
    // False when a copy failed; the others are still made.
    bool CopySelected(TtwMailbox* target) override;
    // "Delete Message": to Trash, links only in New Mail and Search, the
    // stored attachment files asked about.
    void DeleteMessage1Click();
    // Ctrl+Shift held: final (in a link folder: the sources instead of the
    // links). junk: into Junk Mail.
    void DeleteSelected(bool toTrash, bool askAttachments, bool junk, bool linkOnly);
    // Trash when toTrash, else Junk Mail when toJunk, else final; final in
    // Trash and Junk Mail, where a kept server copy is marked for deletion.
    void DeleteMessage(TIndexItem* entry, bool toTrash, bool toJunk, bool selectNext, bool linkOnly);
    // "Tag Junk Messages" tags a message whose junk probability is this.
    static bool IsJunkScore(float probability);
    // The row to select after rows went: the one below, else above.
    void ResetNextSelectedItem();
    void SaveNextSelectedItem(TIndexItem* entry);
    void DisplaySelectedMessage(bool clearWhenEmpty);

    // --- Folder commands (CMailControllerFolder.cpp) ---
    // Every message of the folder gone; of Trash, server copies kept until
    // trashed are marked for deletion at the next check.
    void EmptyMailbox(TtwMailbox* mailbox);
    void EmptySystemMailbox(int mailboxType);
    // The selected messages stored again enciphered with a password of 3 to
    // 12 characters (asked twice when new), or deciphered for good.
    void EncryptMenuClick();
    void DecryptPermMenuClick();
    void ForgetPassClick();

    // --- Store callbacks (CMailControllerStore.cpp) ---
    // Stores the message; a new-mail link when notify and the folder
    // notifies; learnt as junk when it goes to Junk Mail unfiltered.
    TIndexItem* AddMessage(TtwMailbox* mailbox, TmsMessage* message, bool filtered, bool notify);
    void OnItemFree(TtwMailbox* mailbox, TIndexItem* entry) override;
    void MailboxItemExpired(TIndexItem* oldEntry, TIndexItem* newEntry) override;
    void ItemChanged(TtwMailbox* mailbox, TIndexItem* entry) override;
    void OnMailboxDeleted(TtwMailbox* mailbox) override;
    // The shown folder lost a message to other work (a filter, a script): its
    // counts are shown again once the store has taken the row out.
    void OnItemDeleted(TtwMailbox* mailbox, TIndexItem* entry) override;

    // --- Server-backed folders (CMailControllerOnline.cpp) ---
    // Each starts its job on the online folder of the mailbox's account;
    // false without a mailbox, account or online folder.
    bool GetOnlineFolders(TtwMailbox* mailbox);
    bool GetOnlineMailboxIndex(TtwMailbox* mailbox);
    bool ExpungeOnlineFolder(TtwMailbox* mailbox);
    // The item's body; with none, every body marked for download.
    bool GetOnlineMessage(TtwMailbox* mailbox, TIndexItem* item);
    bool DeleteOnlineMessages(TtwMailbox* mailbox, const QString& trashName);
    bool MoveOnlineMessages(TtwMailbox* mailbox, TtwMailbox* target);
    // The source's messages marked for upload, into the target's server folder.
    bool AppendOnlineMessages(TtwMailbox* source, TtwMailbox* target);
    // The account's server tree dropped and listed again.
    bool RefreshOnlineFolder(TtwAccount* account);
    // A server folder's copy emptied and its headers fetched again; false
    // for a local folder.
    bool RefreshOnlineMailbox(TtwMailbox* mailbox);
    void StopOnlineFolder(TtwAccount* account);
    // The folder's pending server operations, unless its account is busy.
    bool ProcessOnlineMailboxOrders(TtwMailbox* mailbox);
    TtwMailbox* GetAccountOnlineMailbox(TtwAccount* account) const;
    // The server copy of a local message (by its server UID, else its
    // Message-Id, in its account's server folder) gains the flag.
    bool MarkServerCopy(TIndexItem* item, int flag);
    // The server flags of the message in the account's server folder; 8
    // when it is not found.
    quint8 GetServerFlags(const QString& messageId, const QString& accountName) const;
    // The shown server folder's selected rows: download or delete added, or
    // (sfFromCheck) leave in place of both.
    void MarkSelectedOnServer(quint8 flag);

    // --- Lookups, view and small commands (CMailControllerCommands.cpp) ---
    // An account no longer listed becomes none; none becomes the default.
    bool VerifyAccount(TtwAccount*& account);
    bool VerifyDefaultNewsAccount();
    // "Folder 1" to "Folder 5": the folder of the UserMbx setting.
    void MUserMbx1Click(int number);
    // "&In", "O&ut" ...: the folder opened and the list focused.
    void OpenFolderAndFocus(const QString& name);
    // After a reply ("W"), forward ("F") or redirect ("B").
    void UpdateIndexIcons(TIndexItem* entry, QChar letter);
    void BtnFontLargerClick(const TCommandSender& sender);
    void BtnFontSmallerClick(const TCommandSender& sender);
    // Not while a dialog is shown modally: a notice says so.
    void Exit1Click();
    // The attachments folder a message window would open is missing.
    void AttachDirNotPresent();
    // The interface disabled around long work; the control that had the
    // focus before the first lock gets it back.
    void ChangeUIState(bool enabled);
    void LockUI();
    void UnlockUI();
    // The shown folder compacted and opened again, its last row in view.
    void CompressMailbox1Click();
    // Every folder of both trees; the shown one opened again.
    void CompressAllMailboxes();

    // --- New messages and stored ones in the composer (CMailControllerCompose.cpp) ---
    // A new message to the recipients (one a line, nicknames resolved), with
    // the template by name (else the default account's); with folderAccount
    // the shown folder's account, and its newsgroup for a news folder.
    void btnSendClick(const QString& recipients, const QString& templateName, bool folderAccount);
    // False when the composer refused the message.
    bool OpenMessageInComposer(TmsMessage& message, const QString& templateName, bool fromOut, bool fromDraft,
                               bool insertSig, bool asNew);
    // A stored message in the composer; an Out message moves to Draft first.
    // False for a calendar message and when the composer refused it.
    bool OpenItemInComposer(TIndexItem* item, const QString& templateName, bool asNew, bool insertSig,
                            bool fromDraft, bool fromOut);
    // The open composer editing the item's message, or none.
    IComposerWindow* FindComposerFor(const TIndexItem* item) const;
    // A new message with one To, CC and BCC address each (name and address
    // texts), the subject (255 characters at most) and the body.
    bool NewMessageWith(const QString& to, const QString& subject, const QString& cc, const QString& bcc,
                        const QString& body);
    // A new message, then the composer fills itself from the "mailto:" text
    // (percent-decoded); false when no composer opened.
    bool NewMessageTo(const QString& mailto);
    // The list's focus-filter terms, one per entry, for the shown pages.
    QStringList FocusTerms() const;
    // "New &Message": the composer it opened, none (no account, no composers).
    IComposerWindow* NewMessageComposer();
    // The program's compose requests (a "mailto:" argument, files, a second
    // start's message): a new message through NewMessageTo, the files
    // attached. False for a file to edit, and while no account exists: the
    // composer then opens the request as it stands, so a first start's
    // "mailto:" is not lost to "No accounts defined!".
    bool OpenComposeRequest(const TComposeRequest& request);
    // "&Edit Message": the first selected message; from Out or Draft as it is
    // stored, from other folders as a new message, or with complete ("Edit
    // Complete Message") the stored message itself edited in place.
    void EditMessage1Click(bool complete);
    // The open window after (or before) the one at index (-1: none) among
    // count; -1 stands for the controller's own form.
    static int CycleWindowIndex(int index, int count, bool next);
    // The signature default: SigLast when DefSig is on, else DefSigOn.
    bool DefaultSignature() const;
    // "&Email Support...": a plain message of installation details to the
    // build's support address, the settings files attached without their
    // passwords, and the screenshot file when one is given.
    bool EmailSupport(const QString& screenshotFile);

    // --- The run-time menus' entries (CMailControllerMenus.cpp) ---
    // The entry (the sender) names the account or the template.
    void CheckAccountClick(const TCommandSender& sender);
    // A new message from the template; the first selected message answered with it.
    void NewFromTemplate(const TCommandSender& sender);
    void DoReplyWithTemplate(const TCommandSender& sender);
    // "Organize Templates...": the templates window.
    void OrganizeTemplates();

    // --- Sending at once (CMailControllerSend.cpp) ---
    // Invitations and their answers: the message sent on its own thread
    // through the account its "X-Account" names (else the default one); a
    // Date is added when it has none. False without a To recipient, else true
    // once the thread runs; finished runs at the end with whether it was sent.
    bool SendMessageImmediately(const TmsMessage& message, std::function<void(bool sent)> finished = {});
    // The end of such a send. Sent: the online state ends here. Unsent: the
    // thread queued the message in Out, which ended it already.
    void SendMessageFinished(const TmsMessage& message, bool sent);
    // The program is ending: running sends are cancelled and waited for,
    // their finished callbacks not run.
    void StopSends();

    // --- Dropped files (CMailControllerDrops.cpp) ---
    // Calendar files imported, message files stored into the shown folder,
    // anything else (a mixture too) attached to a new message.
    void DropFiles(const QStringList& files);
    static TDroppedFiles DroppedFilesKind(const QStringList& files);
    static QByteArray WithoutLeadingBlankLines(const QByteArray& text);

    // --- "news:" addresses (CMailControllerNews.cpp) ---
    // The group subscribed, after a question, on the news account of the
    // address's server (a new one when none has it), then opened.
    void GoToNewsgroup(const QString& text) override;

    // --- Answers (CMailControllerResend.cpp) ---
    // Builds the answer to the request's source and opens it in a new
    // composer (or sends an instant reply); item is the source's record.
    void Resend(const TCommandSender& sender, const TResendRequest& request, TIndexItem* item);
    // One answer per selected message; forwards of several become one
    // forward with the messages attached.
    void PrepareResend(const TCommandSender& sender, int kind, bool asArticle, const QString& address);
    // Loads the item's message; false when it has no folder.
    bool PrepareMessage(TIndexItem* item, TmsMessage& message, bool& isHtml);
    // The stored message as an "Attached Message.eml" part of the message.
    bool AttachStoredMessage(TIndexItem* item, TmsMessage& message);

    // --- ICommandTargets ---
    void CheckMail(const QString& accountName) override;
    void SetHeadersState(const TCommandSender& sender, int state) override;
    void ToggleHeaders(const TCommandSender& sender) override;
    void RefreshOnlineFolder(const QString& accountName) override;
    void StopOnlineFolder(const QString& accountName) override;
    bool RefreshShownServerFolder() override;
    void BringMainToFront() override;
    void NextWindow(const TCommandSender& sender) override;
    void PrevWindow(const TCommandSender& sender) override;
    void ToggleGuideOnStartUp(bool show) override;
    void OpenMailboxByName(const QString& name) override;
    void OpenViewFolder(TViewFolder folder) override;
    bool OpenViewFolderThroughTree(TViewFolder folder) override;
    void OpenEventByUID(const QString& id) override;
    void DisplayCalendarOnDate(double date) override;
    void NewNote() override;
    void EditNote(const QString& id) override;
    void EditDiary(const QString& fileName) override;
    void btnSendClick(const QString& templateName, const QString& address) override;
    void NewFromTemplateToContact(const QString& templateName, const QString& passedAddress,
                                  const QString& selectedAddresses) override;
    void DoCloseOnReply(const TCommandSender& sender) override;
    void EditMessageByKey(const QString& folder, const QString& key) override;
    void DisplayMessageByKey(const QString& folder, const QString& key) override;
    void MarkReadBeforeReply(const TCommandSender& sender) override;
    void Resend(const TCommandSender& sender, int kind, bool toAll, const QString& templateName,
                const QString& address) override;
    void ResendWithTemplate(int kind, const QString& templateName, const QString& address) override;
    void AnnotateCurrentMessage(const TCommandSender& sender) override;
    void AnnotateSelectedMessages() override;
    void PrintPreviewMsg(const TCommandSender& sender) override;
    bool MarkServerMessage(const QString& account, const QString& messageId, int mark) override;
    void WriteMessage(const TCommandSender& sender) override;
    void ShellOpen(const QString& target) override;
    void OpenFileWithShell(const QString& fileName) override;
    int CurrentFolderType() override;
    bool NewFilter(const QString& header, const QString& search, bool outgoing) override;
    void SaveFilters() override;
    bool FindAddressBook(const QString& book) override;
    bool FindAddressGroup(const QString& book, const QString& group) override;
    void AddContactFromAddress(const QString& book, const QString& address) override;
    void AddAddressToGroup(const QString& book, const QString& group, const QString& address) override;
    void RemoveAddressFromBook(const QString& book, const QString& address) override;
    void RemoveAddressFromGroup(const QString& book, const QString& group, const QString& address) override;
    void ShowAddressReport(const QString& address) override;
    void EditContact(const QString& uid, bool readOnly) override;
    void HelpOnPath(const QString& page) override;
    void CustomizeClick(int page) override;
    void ShowSettings(const QString& pageCaption) override;
    void EditAccountName(const QString& name) override;
    QStringList CalendarPart(const TCommandSender& sender, int index) override;
    QString MessageAccountEmail(const TCommandSender& sender, const QStringList& invitation) override;
    bool ImportCalendarText(const QStringList& lines, const QString& ownAddress, QString* eventCode) override;
    bool InvitationAsksReply(const QStringList& lines, const QString& address) override;
    void AcceptInvitation(const QStringList& lines, const QString& address) override;
    void TentativeInvitation(const QStringList& lines, const QString& address) override;
    void DeclineInvitation(const QStringList& lines, const QString& address) override;
    void BtnDelClick(const TCommandSender& sender) override;
    void HandleAddressLink(const QString& text, const TCommandSender& sender) override;
    void HandleDecryptLink(const QString& text, const TCommandSender& sender) override;
    void HandleMessagePartLink(const QString& text, const TCommandSender& sender) override;

private:
    // The controller's own routines among the menu commands.
    void RouteOwnCommands();
    // The list's and the folders' commands (CMailControllerRoutes.cpp).
    void RouteListCommands();
    void RouteFolderCommands();
    void RouteAnswerCommands();
    void RouteComposeCommands();
    void RouteOnlineCommands();
    void RouteTemplateMenus();
    void CycleWindows(const TCommandSender& sender, bool next);
    // The list item of the sender's message window; none.
    TIndexItem* SenderItem(const TCommandSender& sender) const;
    IOnlineFolders& Online() const;
    bool ReleaseShownServerFolder(const TtwAccount* account, const TtwMailbox* mailbox);
    class TLoopFrame;
    enum class TAttachmentAnswer { Ask, YesToAll, NoToAll };
    QList<TIndexItem*> Selection(bool withHiddenReplies);
    int ListedCount() const;
    void TrainMoved(TtwMailbox* mailbox, TIndexItem* entry, bool asJunk);
    void RemoveLinksTo(TIndexItem* entry);
    void MarkServerCopyDeleted(TtwMailbox* holder, TIndexItem* entry);
    bool ConfirmAttachmentDelete(TIndexItem* entry, TAttachmentAnswer& answer);
    bool AskEncryptionPassword(const QString& prompt, QString& password);
    int CipherSelection(bool encrypt, const QString& status);
    void Trace(const QString& text) const;
    void MarkItemRead(TIndexItem* item);
    void ShowPreviewOfFolder(TtwMailbox* mailbox);
    // The list and the preview show nothing of the shown folder any more.
    void ReleaseShownFolder();
    void ApplyPreview(bool shown);
    void ObserveStore();
    void StepMessageFonts(int step);
    void LoadForDisplay(TIndexItem* item, bool preview, TmsMessage& message);
    void ShowMessage(TIndexItem* item, bool preview, bool window);
    void ForgetDisplayAsks();
    void FetchAhead(TIndexItem* item);
    bool Navigate(int mode, bool forward, bool stay);
    void ZoomForFastReading();
    void SoonRefreshOnlineFolder(TtwMailbox* mailbox);
    bool OpenMailboxNow(TtwMailbox* mailbox, bool askPassword, bool storeAsked);
    // Asks the store for the passwords a protected folder's opening compares
    // (its own and its protected sub-folders'), without waiting; false when
    // all are known already.
    bool AskFolderPasswords(TtwMailbox* mailbox);
    void ForgetPasswordWait();
    TtwAccount* AddNewsAccount(const TNewsAddress& address);
    void ImportDroppedCalendars(const QStringList& files);
    void StoreDroppedMessages(const QStringList& files);
    void AttachDroppedFiles(const QStringList& files);

    IMailFrame& FMain;
    // The program settings and prompts, the parts most split files need.
    const TMainSettings& FSettings;
    IUiServices& FUi;
    TFrmIndex* FList = nullptr;
    IMailWindows* FWindows = nullptr;
    QTimer FTimerDisplay;
    QTimer FTimerRead;
    QTimer FTimerCounts;
    TIndexItem* FReadItem = nullptr;
    TIndexItem* FAwaitedItem = nullptr;
    // The previewed entry whose body was asked of its server: shown again
    // once the body is stored.
    TIndexItem* FBodyAwaited = nullptr;
    TIndexItem* FNextItem = nullptr;
    bool FDisplaying = false;
    // Displays asked while one runs (a loop it waits in serves the list's
    // clicks): the newest for the preview and the newest for a window, shown
    // once it returns.
    struct TDisplayAsk {
        TIndexItem* Item = nullptr;
        bool Preview = false;
        bool Window = false;
    };
    TDisplayAsk FPreviewAgain;
    TDisplayAsk FWindowAgain;
    // The entry a running display reads; none once it went, a folder opened
    // or another display ran meanwhile.
    TIndexItem* FLoading = nullptr;
    bool FFocusRemembered = false;
    bool FListHadFocus = false;
    int FCompressions = 0;
    std::unique_ptr<TStoreSubscription> FSubscription;
    // The immediate sends still running.
    QList<QPointer<TSendMail>> FSends;
    // The protected folder waiting for the store's answer, and the turn of
    // its opening: a later opening makes the answer go unused.
    TtwMailbox* FPasswordWait = nullptr;
    quint64 FOpenTurn = 0;
    // Its answers may come after the controller went.
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
    // Mail's own menu commands; declared last, so they go first.
    TCommandRoutes FRoutes;
};

// The mail controller when it is the program's command target, else null.
TMailController* RunningMailController();
