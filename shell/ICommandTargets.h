// The operations with arguments that command links and scripts reach through
// the one dispatcher; the menu commands go to the command router
// (CCommandRouter.h). The mail controller implements them (and forwards what
// belongs to the message window, the folder tree, the address book or the
// calendar); app/ binds it with SetCommandTargets.
#pragma once
#include "foundation/CScopedBinding.h"

#include <QString>
#include <QStringList>

class QObject;

// The form on whose behalf a command runs.
struct TCommandSender {
    enum class TKind { None, MessageWindow, Frame, Controller, OtherForm };
    TKind Kind = TKind::None;
    QObject* Form = nullptr;

    bool IsMessageWindow() const { return Kind == TKind::MessageWindow; }
    bool IsForm() const { return Kind != TKind::None; }
};

// Commands without arguments, named after the controller's operation. Items
// sharing one operation pass themselves as the sender (TCommandSender::Form).
#define SORLA_MENU_COMMANDS(X) \
    X(Sendqueuedmessages1Click) X(ViewMessagesonServer1Click) X(PrintwithPreview1Click) X(Exit1Click) \
    X(NewMessage) X(ReplyToMessage) X(ReplyToAll) X(ForwardMessage) X(BounceMessage) X(EditMessage1Click) \
    X(DeleteMessage1Click) X(SearchMessages) X(EncryptMenuClick) X(DecryptPermMenuClick) X(ToggleMailboxesPane) \
    X(NewMailbox1Click) X(NewFolder1Click) X(CompressMailbox1Click) X(RefreshListofMailboxes1Click) \
    X(Properties1Click) X(EnableFastReading1Click) X(DisplayPreviousMessage) X(DisplayNextMessage) \
    X(ViewprogressmessagesClick) X(ZoomMessageWindow1Click) X(PnlPrivacyTitleClick) X(PnlAttachTitleClick) \
    X(ShowToolbar1Click) X(OpenContacts) X(Miniaddresslist1Click) X(Scripts1Click) X(Contents1Click) \
    X(ShowQuickGuide) X(QuickGuide1Click) X(CheckforUpdate1Click) X(WebSite1Click) X(BtnAlphaClick) X(MenuJunkMailClick) \
    X(Programpreferences1Click) X(Accounts1Click) \
    X(CheckforNewMail1Click) X(SaveAllInformation) X(SaveMessageToFile) X(MenuOnlineClick) X(MenuCancelClick) \
    X(PageSetup1Click) X(PrintTemplate1Click) X(DisplayImportWizard) X(StartCalendarImport) \
    X(AddressBook2Click) X(Mailbox2Click) X(MenuImportTavoClick) X(ImportOutlookClick) X(StartCalendarExport) X(StartTasksExport) \
    X(MenuCSVExportClick) X(MenuExportLDIFClick) X(HTMLFile1Click) X(Netscape2Click) X(Eudora2Click) \
    X(OtherRFC822mailbox2Click) X(BackupMailboxes1Click) X(RestoreMailboxes1Click) X(SwitchtoBackedUp1Click) \
    X(ExitBackedUp1Click) X(MenuChangeUserClick) \
    X(Cut1Click) X(Copy1Click) X(Paste1Click) X(MenuSearchMessageClick) X(SelectAll1Click) \
    X(InvertSelection1Click) X(UntagAllMessages1Click) \
    X(NewAppointment) X(NewTask) X(NewNote) X(NewDiary) X(DisplayPublicCalendars) X(NewContact) \
    X(In3Click) X(Out3Click) X(Draft1Click) X(Sent3Click) X(Trash3Click) X(MUserMbx1Click) \
    X(RenameMailbox1Click) X(OpenMailbox1Click) X(CompressAllMailboxes) X(EmptyTrash1Click) \
    X(EmptyFoundMailbox1Click) X(EmptyJunkMailbox1Click) X(MenuMakeAllUnreadClick) X(MenuMakeAlReadClick) \
    X(MenuOnlineToGetClick) X(MenuOnlineToLeaveClick) X(MenuOnlineToDeleteClick) X(OnlineGetMarked) \
    X(OnlineDeleteMarked) X(OnlineRefreshFromScratch) X(OnlineExpunge) X(TagDuplicates1Click) \
    X(SelectTaggedMessages1Click) X(MenuTotalClick) X(MenuUnreadClick) \
    X(OpenSelectedInNewWindow) X(InstantReply1Click) X(ForwardAttMessage) X(NewArticle) X(FollowupArticle) \
    X(AnnotateMessage1Click) X(MarkasUnread1Click) X(MarkasRead1Click) X(OpenMessageInBrowser) \
    X(AddtoSubject1Click) X(EditSubjectText1Click) X(MenuEditLocalClick) X(MenuIsSpamMoveClick) \
    X(MenuIsSpamClick) X(MenuTagSpamClick) X(MenuIsNotSpamClick) X(DeclassifyAsJunk1Click) \
    X(MenuSubtractGoodClick) X(BanSubject1Click) X(BanSender1Click) X(BanSendersDomain1Click) \
    X(AllowSender1Click) X(AllowDomain1Click) X(DecryptReadMenuClick) X(ForgetPassClick) \
    X(DownloadArticles1Click) \
    X(ThisSender1Click) X(MenuDisplay1Click) X(ThisThread1Click) X(OpenToday) X(OpenCalendar) X(OpenTasks) \
    X(OpenPlanner) X(PreviewMenuClick) X(MenuIndexStatusClick) X(MenuIndexOnlineToolbarClick) X(MenuInstantReplyClick) \
    X(ViewAttachments1Click) X(ShowMessageOptions1Click) X(MenuThreadClick) X(FullHeadersMenuClick) \
    X(DisplayNextUnread) X(MenuImageToggleClick) X(MenuSanitizeClick) X(MenuStripHTMLClick) \
    X(MenuSortIndexClick) X(BtnSentClick) X(MenuRefreshClick) \
    X(ShowSyncDevices) X(ShowScripts) X(RunFilters) X(EditEvents) X(BtnUser1Click) X(SetupScriptButtons1Click) \
    X(ConfigureSpelling) X(MessageBodyAutoComplete1Click) X(EditSignatures1Click) X(EditTemplates) \
    X(CustomizeClick) X(CustomizeToolbarClick) X(MenuLayoutClick) X(RunScriptMenu) \
    X(ShowHelpFly) X(TavoScriptHelp) X(EmailSupport) X(MenuFontsClick) \
    X(CheckAccountClick) X(NewFromTemplate) X(DoReplyWithTemplate) X(OrganizeTemplates)

enum class TMenuCommand {
#define SORLA_MENU_COMMAND_ENUM(name) name,
    SORLA_MENU_COMMANDS(SORLA_MENU_COMMAND_ENUM)
#undef SORLA_MENU_COMMAND_ENUM
};
constexpr int kMenuCommandCount = 0
#define SORLA_MENU_COMMAND_COUNT(name) +1
    SORLA_MENU_COMMANDS(SORLA_MENU_COMMAND_COUNT)
#undef SORLA_MENU_COMMAND_COUNT
    ;

// The operation's name ("NewMessage").
const char* MenuCommandName(TMenuCommand command);

enum class TViewFolder { Today, Tasks, Planner, Calendar, QuickGuide };

// Reply kinds of Resend.
enum TResendKind : int { rkReply = 1, rkForward = 3, rkRedirect = 5 };

// What a server-side message will be: left (0), deleted (1), downloaded (2).
enum TServerMark : int { smLeave = 0, smDelete = 1, smDownload = 2 };

// Pages of the customize dialog that menus open.
inline constexpr int kCustomizeColoursPage = 1;
inline constexpr int kCustomizeFontsPage = 4;

class ICommandTargets {
public:
    virtual ~ICommandTargets() = default;

    // Empty name: every account marked for checking.
    virtual void CheckMail(const QString& accountName) = 0;

    // The message window's header display: short (1) or full (2).
    virtual void SetHeadersState(const TCommandSender& sender, int state) = 0;
    virtual void ToggleHeaders(const TCommandSender& sender) = 0;

    virtual void RefreshOnlineFolder(const QString& accountName) = 0;
    virtual void StopOnlineFolder(const QString& accountName) = 0;
    // Reads the index of the server folder the list shows again; false when
    // the list shows a local folder or none.
    virtual bool RefreshShownServerFolder() = 0;

    virtual void BringMainToFront() = 0;
    virtual void NextWindow(const TCommandSender& sender) = 0;
    virtual void PrevWindow(const TCommandSender& sender) = 0;
    virtual void ToggleGuideOnStartUp(bool show) = 0;

    // A stored folder path ("\" separators), selected when found.
    virtual void OpenMailboxByName(const QString& name) = 0;
    virtual void OpenViewFolder(TViewFolder folder) = 0;
    // As a click on the view folder's row in the folder tree: the list lets
    // its folder go; false when no tree opens folders, or while the tree's
    // row is already opening one (its command then shows the view itself).
    virtual bool OpenViewFolderThroughTree(TViewFolder folder) = 0;
    virtual void OpenEventByUID(const QString& id) = 0;
    // Moves the day view there when date > 0, then opens the calendar view.
    virtual void DisplayCalendarOnDate(double date) = 0;
    virtual void NewNote() = 0;
    virtual void EditNote(const QString& id) = 0;
    // Nothing when no diary entry has the file name.
    virtual void EditDiary(const QString& fileName) = 0;

    // A new message with the template (by name, none when not found) and recipient.
    virtual void btnSendClick(const QString& templateName, const QString& address) = 0;
    // The address book's "New Message From Template": to the passed address
    // (a link's, its scheme dropped) or, without one, to the selected contacts.
    virtual void NewFromTemplateToContact(const QString& templateName, const QString& passedAddress,
                                          const QString& selectedAddresses) = 0;
    virtual void DoCloseOnReply(const TCommandSender& sender) = 0;
    // A "news:" address handed over by a later start.
    virtual void GoToNewsgroup(const QString& address) = 0;
    // The message of the folder with the key, in the composer (Out and Draft
    // keep their flags) or in the preview pane; nothing when either is missing.
    virtual void EditMessageByKey(const QString& folder, const QString& key) = 0;
    virtual void DisplayMessageByKey(const QString& folder, const QString& key) = 0;
    // Marks the sender's item read before a reply unless reading marks it already.
    virtual void MarkReadBeforeReply(const TCommandSender& sender) = 0;
    virtual void Resend(const TCommandSender& sender, int kind, bool toAll, const QString& templateName,
                        const QString& address) = 0;
    // On the first message selected in the message list.
    virtual void ResendWithTemplate(int kind, const QString& templateName, const QString& address) = 0;
    virtual void AnnotateCurrentMessage(const TCommandSender& sender) = 0;
    virtual void AnnotateSelectedMessages() = 0;
    virtual void PrintPreviewMsg(const TCommandSender& sender) = 0;
    virtual bool MarkServerMessage(const QString& account, const QString& messageId, int mark) = 0;
    virtual void WriteMessage(const TCommandSender& sender) = 0;

    virtual void ShellOpen(const QString& target) = 0;
    virtual void OpenFileWithShell(const QString& fileName) = 0;

    // The type of the message list's current folder (2 Out, 3 Sent, 4 Draft ...).
    virtual int CurrentFolderType() = 0;
    virtual bool NewFilter(const QString& header, const QString& search, bool outgoing) = 0;
    virtual void SaveFilters() = 0;

    virtual bool FindAddressBook(const QString& book) = 0;
    // The group in that book or, when not there, in any book.
    virtual bool FindAddressGroup(const QString& book, const QString& group) = 0;
    // Empty book: the address window's current one. Opens the contact editor.
    virtual void AddContactFromAddress(const QString& book, const QString& address) = 0;
    virtual void AddAddressToGroup(const QString& book, const QString& group, const QString& address) = 0;
    // Empty book: every book. Removes without asking and saves what changed.
    virtual void RemoveAddressFromBook(const QString& book, const QString& address) = 0;
    virtual void RemoveAddressFromGroup(const QString& book, const QString& group, const QString& address) = 0;
    virtual void ShowAddressReport(const QString& address) = 0;
    virtual void EditContact(const QString& uid, bool readOnly) = 0;

    virtual void HelpOnPath(const QString& page) = 0;
    // The customize dialog on a page (kCustomize...Page; 2 layout).
    virtual void CustomizeClick(int page) = 0;
    // The options dialog on the page with that caption; empty: no page chosen.
    virtual void ShowSettings(const QString& pageCaption) = 0;
    virtual void EditAccountName(const QString& name) = 0;

    // Invitations shown in a message window: the iCalendar lines of a part
    // (empty when there is no such part), the address of the message's
    // account, else of the account the invitation asks for a reply.
    virtual QStringList CalendarPart(const TCommandSender& sender, int index) = 0;
    virtual QString MessageAccountEmail(const TCommandSender& sender, const QStringList& invitation) = 0;
    // Adds or updates the entry; false when none came back. The entry notes
    // whether the invitation asks the own address (empty: nobody) for a reply.
    virtual bool ImportCalendarText(const QStringList& lines, const QString& ownAddress, QString* eventCode) = 0;
    virtual bool InvitationAsksReply(const QStringList& lines, const QString& address) = 0;
    virtual void AcceptInvitation(const QStringList& lines, const QString& address) = 0;
    virtual void TentativeInvitation(const QStringList& lines, const QString& address) = 0;
    virtual void DeclineInvitation(const QStringList& lines, const QString& address) = 0;
    virtual void BtnDelClick(const TCommandSender& sender) = 0;

    // The other link schemes of generated pages, token already checked.
    virtual void HandleAddressLink(const QString& text, const TCommandSender& sender) = 0;
    virtual void HandleDecryptLink(const QString& text, const TCommandSender& sender) = 0;
    virtual void HandleMessagePartLink(const QString& text, const TCommandSender& sender) = 0;
};

// The targets in force; null until app/ binds the controller.
ICommandTargets* CommandTargets();
ICommandTargets* SetCommandTargets(ICommandTargets* targets);
