// The operations that command links, menus and scripts reach through the one
// dispatcher. The controller implements them (and forwards what belongs to the
// message window, the folder tree, the address book or the calendar); app/
// binds it with SetCommandTargets.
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

// Commands without arguments, named after the controller's operation.
enum class TMenuCommand {
    Sendqueuedmessages1Click,
    ViewMessagesonServer1Click,
    PrintwithPreview1Click,
    Exit1Click,
    NewMessage,
    ReplyToMessage,
    ReplyToAll,
    ForwardMessage,
    BounceMessage,
    EditMessage1Click,
    DeleteMessage1Click,
    SearchMessages,
    EncryptMenuClick,
    DecryptPermMenuClick,
    ToggleMailboxesPane,
    NewMailbox1Click,
    NewFolder1Click,
    CompressMailbox1Click,
    RefreshListofMailboxes1Click,
    Properties1Click,
    EnableFastReading1Click,
    DisplayPreviousMessage,
    DisplayNextMessage,
    ViewprogressmessagesClick,
    ZoomMessageWindow1Click,
    PnlPrivacyTitleClick,
    PnlAttachTitleClick,
    ShowToolbar1Click,
    OpenContacts,
    Miniaddresslist1Click,
    Scripts1Click,
    Contents1Click,
    ShowQuickGuide,
    CheckforUpdate1Click,
    WebSite1Click,
    BtnAlphaClick,
    MenuJunkMailClick,
    Programpreferences1Click,
    Accounts1Click,
};

enum class TViewFolder { Today, Tasks, Planner };

// Reply kinds of Resend.
enum TResendKind : int { rkReply = 1, rkForward = 3, rkRedirect = 5 };

// What a server-side message will be: left (0), deleted (1), downloaded (2).
enum TServerMark : int { smLeave = 0, smDelete = 1, smDownload = 2 };

class TCommandTargets {
public:
    virtual ~TCommandTargets() = default;

    virtual void RunMenuCommand(TMenuCommand command, const TCommandSender& sender) = 0;
    // Empty name: every account marked for checking.
    virtual void CheckMail(const QString& accountName) = 0;

    // The message window's header display: short (1) or full (2).
    virtual void SetHeadersState(const TCommandSender& sender, int state) = 0;
    virtual void ToggleHeaders(const TCommandSender& sender) = 0;

    virtual void RefreshOnlineFolder(const QString& accountName) = 0;
    virtual void StopOnlineFolder(const QString& accountName) = 0;

    virtual void BringMainToFront() = 0;
    virtual void NextWindow(const TCommandSender& sender) = 0;
    virtual void PrevWindow(const TCommandSender& sender) = 0;
    virtual void ToggleGuideOnStartUp(bool show) = 0;

    // A stored folder path ("\" separators), selected when found.
    virtual void OpenMailboxByName(const QString& name) = 0;
    virtual void OpenViewFolder(TViewFolder folder) = 0;
    virtual void OpenEventByUID(const QString& id) = 0;
    // Moves the day view there when date > 0, then opens the calendar view.
    virtual void DisplayCalendarOnDate(double date) = 0;
    virtual void NewNote() = 0;
    virtual void EditNote(const QString& id) = 0;
    // Nothing when no diary entry has the file name.
    virtual void EditDiary(const QString& fileName) = 0;

    // A new message with the template (by name, none when not found) and recipient.
    virtual void btnSendClick(const QString& templateName, const QString& address) = 0;
    virtual void DoCloseOnReply(const TCommandSender& sender) = 0;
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
    // The customize dialog on page 1 (colours) or 2 (layout).
    virtual void CustomizeClick(int page) = 0;
    // The options dialog on the page with that caption; empty: no page chosen.
    virtual void ShowSettings(const QString& pageCaption) = 0;
    virtual void EditAccountName(const QString& name) = 0;

    // Invitations shown in a message window: the iCalendar lines of a part
    // (empty when there is no such part), the address of the message's account.
    virtual QStringList CalendarPart(const TCommandSender& sender, int index) = 0;
    virtual QString MessageAccountEmail(const TCommandSender& sender) = 0;
    // Adds or updates the entry; false when none came back.
    virtual bool ImportCalendarText(const QStringList& lines, QString* eventCode) = 0;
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
TCommandTargets* CommandTargets();
TCommandTargets* SetCommandTargets(TCommandTargets* targets);
