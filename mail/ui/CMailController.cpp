/*
 * Receives menu commands, links and requests from the rest of the program and passes them to the
 * list, the frame's services, the calendar or a hook set from outside. Menu commands arrive
 * through the routes added in the constructor; the other requests arrive as direct method calls.
 * SetMessageList ties the controller to a list, its windows and the store, and MessageListGone
 * cuts those ties, so methods that need the list check FList first. Calendar, accounts and
 * automation parts may be absent, and a request to them then does nothing or returns false.
 */
#include "mail/ui/CMailController.h"

#include "foundation/FOpenFiles.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CStoreObservers.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/IMailWindows.h"
#include "shell/CCommandRouter.h"
#include "shell/CMainSettings.h"
#include "shell/CShellServices.h"
#include "shell/IMailFrame.h"
#include "shell/IAccountsService.h"
#include "shell/IAutomationWindows.h"
#include "shell/ICalendarCommands.h"
#include "shell/ICalendarViews.h"
#include "shell/IMailStore.h"
#include "shell/IUiServices.h"

TMailController* RunningMailController()
{
    // The cast gives null both when no targets are bound and when they are of another class, so
    // callers must test the result.
    return dynamic_cast<TMailController*>(CommandTargets());
}

TMailController::TMailController(IMailFrame& main)
    : FMain(main), FSettings(main.Settings()), FUi(main.Ui()), FRoutes(main.Commands(), "mail")
{
    // Routing only stores the routines, so it can run before the timers are set up and before a
    // list exists.
    RouteOwnCommands();
    FTimerDisplay.setInterval(kDisplayDelayMs);
    // The lambdas capture this without a context object; that holds because the timers are members
    // and end with the controller.
    QObject::connect(&FTimerDisplay, &QTimer::timeout, [this] { TimerDisplayTimer(); });
    QObject::connect(&FTimerRead, &QTimer::timeout, [this] { TimerReadTimer(); });
    // A single shot of 0 ms runs once control is back in the event loop, so several starts within
    // one piece of work end in one update of the status bar.
    FTimerCounts.setSingleShot(true);
    FTimerCounts.setInterval(0);
    QObject::connect(&FTimerCounts, &QTimer::timeout, [this] { UpdateStatusBar(); });
}

TMailController::~TMailController()
{
    // Sends are stopped while the controller is still whole; then the list loses its host, so it
    // keeps no pointer to a destroyed controller.
    StopSends();
    SetMessageList(nullptr, nullptr);
}

void TMailController::SetMessageList(TFrmIndex* list, IMailWindows* windows)
{
    // The old list must be told before MessageListGone clears FList. Setting the same list again
    // skips this step but still resets the waiting entries and the store subscription.
    if (FList && FList != list)
        FList->SetHost(nullptr);
    MessageListGone();
    FList = list;
    // Windows are kept only together with a list; without one the argument is ignored.
    FWindows = list ? windows : nullptr;
    if (FList) {
        FList->SetHost(this);
        // Observing starts last, since MessageListGone above has just dropped the previous
        // subscription.
        ObserveStore();
    }
}

void TMailController::MessageListGone()
{
    // The list may already be destroyed here, so the pointers to it and its entries are only
    // cleared, not followed. Stopping the display timer and dropping the subscription keep later
    // ticks and store changes from arriving for a list that is gone.
    ResetTimerRead();
    FTimerDisplay.stop();
    FAwaitedItem = nullptr;
    FBodyAwaited = nullptr;
    FNextItem = nullptr;
    FLoading = nullptr;
    ForgetDisplayAsks();
    FList = nullptr;
    FWindows = nullptr;
    FSubscription.reset();
}

void TMailController::RouteOwnCommands()
{
    IMailFrame& main = FMain;
    // Wraps routines that don't care who sent the command; those that need the sender are added to
    // FRoutes directly.
    const auto own = [this](TMenuCommand command, std::function<void()> routine) {
        FRoutes.Add(command, std::move(routine));
    };
    // Capturing main by reference stays valid after this method returns, because it refers to the
    // frame itself and not to a local object.
    own(TMenuCommand::Sendqueuedmessages1Click, [&main] { main.Services().SendQueue->SendQueued(false, [] {}); });
    own(TMenuCommand::Exit1Click, [this] { Exit1Click(); });
    own(TMenuCommand::DeleteMessage1Click, [this] { DeleteMessage1Click(); });
    own(TMenuCommand::CompressMailbox1Click, [this] { CompressMailbox1Click(); });
    // The three emptying commands share one routine and differ only in the folder type.
    own(TMenuCommand::EmptyTrash1Click, [this] { EmptySystemMailbox(mtTrash); });
    own(TMenuCommand::EmptyFoundMailbox1Click, [this] { EmptySystemMailbox(mtSearch); });
    own(TMenuCommand::EmptyJunkMailbox1Click, [this] { EmptySystemMailbox(mtJunk); });
    own(TMenuCommand::EncryptMenuClick, [this] { EncryptMenuClick(); });
    own(TMenuCommand::DecryptPermMenuClick, [this] { DecryptPermMenuClick(); });
    own(TMenuCommand::ForgetPassClick, [this] { ForgetPassClick(); });
    own(TMenuCommand::DisplayPreviousMessage, [this] { DisplayPreviousMessage(0, false); });
    own(TMenuCommand::DisplayNextMessage, [this] { DisplayNextMessage(0, false); });
    own(TMenuCommand::ZoomMessageWindow1Click, [this] { BtnMsgIndexCloseClick(); });
    own(TMenuCommand::EnableFastReading1Click, [this] { MenuFastReadClick(); });
    own(TMenuCommand::MenuFontsClick, [this] { MenuFontsClick(); });
    own(TMenuCommand::QuickGuide1Click, [this] { QuickGuide1Click(); });
    FRoutes.Add(TMenuCommand::PrintwithPreview1Click, [this](const TCommandSender& sender) { PrintPreviewMsg(sender); });
    RouteListCommands();
    RouteFolderCommands();
    RouteAnswerCommands();
    RouteComposeCommands();
    RouteOnlineCommands();
    RouteTemplateMenus();
}

void TMailController::Trace(const QString& text) const
{
    // Nothing is logged while the frame is still loading, even with the debug log on.
    if (FMain.DebugLog() && !FMain.Loading())
        FMain.AddDebug(text);
}

// --- The switchboard ---

void TMailController::CheckMail(const QString& accountName)
{
    // The hook is tested because calling an empty std::function throws; it runs before the check
    // so that marks set by newly arriving mail are not cleared.
    if (UnTagSelectedFolder)
        UnTagSelectedFolder();
    FMain.Services().MailCheck->CheckMail(accountName, false);
}

void TMailController::BringMainToFront()
{
    FUi.RestoreFrame();
}

void TMailController::OpenMailboxByName(const QString& name)
{
    // Without a store the lookup counts as not found, and the request ends quietly like one for an
    // unknown name.
    TtwMailbox* mailbox = FMain.MailStore() ? FMain.MailStore()->FindMailbox(name) : nullptr;
    if (!mailbox || !FList)
        return;
    // The tree route opens the folder completely, so the steps below are only for when no tree is
    // bound.
    if (OpenThroughTree) {
        OpenThroughTree(mailbox);
        return;
    }
    if (FWindows)
        FWindows->SelectFolder(mailbox);
    // Selecting the folder may already have brought it into the list; the test avoids opening it a
    // second time.
    if (FList->CurrentMailbox != mailbox)
        OpenMailbox(mailbox, true);
}

void TMailController::ShellOpen(const QString& target)
{
    ShellOpenFile(target);
}

void TMailController::OpenFileWithShell(const QString& fileName)
{
    ShellOpenFile(fileName);
}

int TMailController::CurrentFolderType()
{
    const TtwMailbox* shown = ShownMailbox();
    // With no folder shown the answer is -1, which callers must keep apart from the folder types.
    return shown ? shown->MailboxType : -1;
}

void TMailController::SaveFilters()
{
    QString error;
    // The error text is shown only on failure; the caller gets no result and can't tell whether
    // the filters were stored.
    if (!FMain.Services().Filters->SaveFilters(&error))
        FUi.ShowMessage(error, TMessageKind::Error);
}

void TMailController::AnnotateSelectedMessages()
{
    if (FList)
        FList->AnnotateMessage1Click();
}

// Today and the planner are the frame's views, shown by their own commands.
void TMailController::OpenViewFolder(TViewFolder folder)
{
    if (folder == TViewFolder::Today)
        FMain.Commands().Run(TMenuCommand::OpenToday, {});
    else if (folder == TViewFolder::Planner)
        FMain.Commands().Run(TMenuCommand::OpenPlanner, {});
    else if (ICalendarViews* views = CalendarViews())
        views->DisplayTasks();
}

bool TMailController::OpenViewFolderThroughTree(TViewFolder folder)
{
    int kind = mtToday;
    switch (folder) {
    case TViewFolder::Today: kind = mtToday; break;
    case TViewFolder::Tasks: kind = mtTasks; break;
    case TViewFolder::Planner: kind = mtPlanner; break;
    case TViewFolder::Calendar: kind = mtCalendar; break;
    case TViewFolder::QuickGuide: kind = mtQuickGuide; break;
    }
    TtwMailbox* mailbox = FMain.SystemMailbox(kind);
    // OpeningViewFolder breaks a circle: opening the tree row runs a view command, which may ask
    // here again. It then gets false and shows its view directly. A missing folder or an unbound
    // tree gives the same false.
    if (!mailbox || !OpenThroughTree || OpeningViewFolder)
        return false;
    OpenThroughTree(mailbox);
    return true;
}

void TMailController::DisplayCalendarOnDate(double date)
{
    if (ICalendarViews* views = CalendarViews())
        views->DisplayCalendarOnDate(date);
}

void TMailController::HelpOnPath(const QString& page)
{
    FUi.HelpOnPath(page);
}

// The calendar's entries go to its commands once they are bound.
void TMailController::OpenEventByUID(const QString& id)
{
    if (ICalendarCommands* calendar = CalendarCommands())
        calendar->OpenEventByUID(id);
}

void TMailController::NewNote()
{
    if (ICalendarCommands* calendar = CalendarCommands())
        calendar->NewNote();
}

void TMailController::EditNote(const QString& id)
{
    if (ICalendarCommands* calendar = CalendarCommands())
        calendar->EditNote(id);
}

void TMailController::EditDiary(const QString& fileName)
{
    if (ICalendarCommands* calendar = CalendarCommands())
        calendar->EditDiary(fileName);
}

bool TMailController::NewFilter(const QString& header, const QString& search, bool outgoing)
{
    IAutomationWindows* windows = AutomationWindows();
    // The direction travels as a number, 1 for outgoing and 0 otherwise; without automation
    // windows the result is false.
    return windows && windows->NewFilter(header, search, outgoing ? 1 : 0);
}

// The "address/..." links go to the address books.
bool TMailController::FindAddressBook(const QString& book)
{
    // This and the following address methods need the AddressBooks service in place; unlike the
    // calendar calls, they have no path for its absence.
    return FMain.Services().AddressBooks->FindAddressBook(book);
}
bool TMailController::FindAddressGroup(const QString& book, const QString& group)
{
    return FMain.Services().AddressBooks->FindAddressGroup(book, group);
}
void TMailController::AddContactFromAddress(const QString& book, const QString& address)
{
    FMain.Services().AddressBooks->AddContactFromAddress(book, address);
}
void TMailController::AddAddressToGroup(const QString& book, const QString& group, const QString& address)
{
    FMain.Services().AddressBooks->AddAddressToGroup(book, group, address);
}
void TMailController::RemoveAddressFromBook(const QString& book, const QString& address)
{
    FMain.Services().AddressBooks->RemoveAddressFromBook(book, address);
}
void TMailController::RemoveAddressFromGroup(const QString& book, const QString& group, const QString& address)
{
    FMain.Services().AddressBooks->RemoveAddressFromGroup(book, group, address);
}
void TMailController::ShowAddressReport(const QString& address)
{
    FMain.Services().AddressBooks->ShowAddressReport(address);
}
void TMailController::EditContact(const QString& uid, bool readOnly)
{
    FMain.Services().AddressBooks->EditContact(uid, readOnly);
}
void TMailController::CustomizeClick(int page)
{
    // Without a bound dialog the click has no effect; ShowSettings below keeps to the same rule.
    if (OnCustomize)
        OnCustomize(page);
}

void TMailController::ShowSettings(const QString& pageCaption)
{
    if (OnShowSettings)
        OnShowSettings(pageCaption);
}

void TMailController::EditAccountName(const QString& name)
{
    if (IAccountsService* accounts = AccountsService())
        accounts->EditAccountName(name);
}

// The invitation links: an invitation adds its item, never changes one.
bool TMailController::ImportCalendarText(const QStringList& lines, const QString& ownAddress, QString* eventCode)
{
    ICalendarCommands* calendar = CalendarCommands();
    // Without a calendar the call is skipped altogether, so eventCode keeps whatever the caller
    // put in it.
    return calendar && calendar->ImportCalendarText(lines, false, QString(), QString(), ownAddress, eventCode);
}

bool TMailController::InvitationAsksReply(const QStringList& lines, const QString& address)
{
    ICalendarCommands* calendar = CalendarCommands();
    // False can mean that no reply is asked or that no calendar is bound; the caller can't tell
    // which.
    return calendar && calendar->InvitationAsksReply(lines, address);
}

void TMailController::AcceptInvitation(const QStringList& lines, const QString& address)
{
    if (ICalendarCommands* calendar = CalendarCommands())
        calendar->AcceptInvitation(lines, address);
}

void TMailController::TentativeInvitation(const QStringList& lines, const QString& address)
{
    if (ICalendarCommands* calendar = CalendarCommands())
        calendar->TentativeInvitation(lines, address);
}

void TMailController::DeclineInvitation(const QStringList& lines, const QString& address)
{
    if (ICalendarCommands* calendar = CalendarCommands())
        calendar->DeclineInvitation(lines, address);
}
void TMailController::HandleDecryptLink(const QString&, const TCommandSender& sender)
{
    // Only the sender is passed on, as it identifies the page's window; the link's text is
    // dropped, while the message part link below hands over both.
    if (OnDecryptLink)
        OnDecryptLink(sender);
}
void TMailController::HandleMessagePartLink(const QString& text, const TCommandSender& sender)
{
    if (OnMessagePartLink)
        OnMessagePartLink(text, sender);
}
