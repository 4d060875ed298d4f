// The mail controller: the switchboard every menu item, toolbar button, tray
// command and program link reaches (TCommandTargets), and the reading road of
// the message list: opening folders, showing messages, the status texts.
// app/ makes it once the frame's controller exists and binds it as the
// program's command targets; the list pane hands it the list.
//
// Spread over files by concern: CMailController.cpp (the switchboard),
// CMailControllerOpen.cpp (opening folders).
#pragma once
#include "shell/ICommandTargets.h"

#include <array>
#include <functional>

class IMailWindows;
class TFrmIndex;
class TFrmMain;
class TtwMailbox;

class TMailController final : public TCommandTargets {
public:
    using TMenuRoute = std::function<void(const TCommandSender&)>;

    explicit TMailController(TFrmMain& main);
    ~TMailController() override;
    TMailController(const TMailController&) = delete;
    TMailController& operator=(const TMailController&) = delete;

    TFrmMain& Main() const { return FMain; }
    // The list the controller drives, with the windows around it; none
    // while no list pane exists.
    void SetMessageList(TFrmIndex* list, IMailWindows* windows);
    TFrmIndex* MessageList() const { return FList; }

    // The owner's routine of a menu command whose owner is another
    // subsystem; none leaves the command doing nothing.
    void SetMenuRoute(TMenuCommand command, TMenuRoute route);
    // False for a command whose owner is not there.
    bool CanRunMenuCommand(TMenuCommand command) const;

    // --- Opening folders (CMailControllerOpen.cpp) ---
    // False without a mailbox or on a wrong password; true also when the
    // folder's index could not be read (the list shows it unavailable).
    bool OpenMailbox(TtwMailbox* mailbox, bool askPassword);
    // The folder the list shows; none.
    TtwMailbox* ShownMailbox() const;

    // --- TCommandTargets ---
    void RunMenuCommand(TMenuCommand command, const TCommandSender& sender) override;
    void CheckMail(const QString& accountName) override;
    void SetHeadersState(const TCommandSender& sender, int state) override;
    void ToggleHeaders(const TCommandSender& sender) override;
    void RefreshOnlineFolder(const QString& accountName) override;
    void StopOnlineFolder(const QString& accountName) override;
    void BringMainToFront() override;
    void NextWindow(const TCommandSender& sender) override;
    void PrevWindow(const TCommandSender& sender) override;
    void ToggleGuideOnStartUp(bool show) override;
    void OpenMailboxByName(const QString& name) override;
    void OpenViewFolder(TViewFolder folder) override;
    void OpenEventByUID(const QString& id) override;
    void DisplayCalendarOnDate(double date) override;
    void NewNote() override;
    void EditNote(const QString& id) override;
    void EditDiary(const QString& fileName) override;
    void btnSendClick(const QString& templateName, const QString& address) override;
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
    QString MessageAccountEmail(const TCommandSender& sender) override;
    bool ImportCalendarText(const QStringList& lines, QString* eventCode) override;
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
    void Trace(const QString& text) const;

    TFrmMain& FMain;
    TFrmIndex* FList = nullptr;
    IMailWindows* FWindows = nullptr;
    std::array<TMenuRoute, size_t(TMenuCommand::Accounts1Click) + 1> FRoutes;
};
