/*
 * Gives a filter run access to the messages selected in the controller's list, and to the locking,
 * status text and reports that go with it. RunOnShownSelection creates the object for a single run
 * and turns a standard exception into an error message. The object keeps track of its own lock and
 * its open list updates, so its destructor can undo whatever a run leaves behind.
 */
#include "mail/ui/CFilterSelection.h"

#include "foundation/IUiPrompts.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CListItems.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"
#include "shell/IMailFrame.h"
#include "shell/ICommandTargets.h"

#include <functional>

namespace {

// The status bar's panel of the Esc hint.
constexpr int kStatusEsc = 10;

// A controller without a message list counts as no controller.
TMailController* ShownController()
{
    auto* controller = RunningMailController();
    return controller && controller->MessageList() ? controller : nullptr;
}

} // namespace

TFilterSelection::TFilterSelection(TMailController& controller) : FController(controller) {}

TFilterSelection::~TFilterSelection()
{
    // EndUpdate lowers FUpdates even if the list has gone meanwhile, so this loop ends.
    while (FUpdates > 0)
        EndUpdate();
    if (FLocked) {
        LockUI(false);
        SetStatusText(QString());
    }
}

QList<TIndexItem*> TFilterSelection::SelectedItems()
{
    TFrmIndex* list = FController.MessageList();
    return list ? list->SelectedItems() : QList<TIndexItem*>();
}

std::unique_ptr<TmsMessage> TFilterSelection::LoadMessage(TIndexItem* item)
{
    TtwMailbox* mailbox = MailboxOf(item);
    // Callers get null for an item that has no mailbox.
    if (!mailbox)
        return nullptr;
    auto message = std::make_unique<TmsMessage>();
    mailbox->LoadMessage(item, message.get(), true);
    return message;
}

TtwAccount* TFilterSelection::AccountOf(TIndexItem* item)
{
    IMailFrame& main = FController.Main();
    // An empty or unknown account name falls back to the default account.
    TtwAccount* named = main.Accounts() && !item->Account.isEmpty() ? main.Accounts()->FindAccount(item->Account)
                                                                    : nullptr;
    return named ? named : main.DefaultAccount();
}

void TFilterSelection::DeleteItem(TIndexItem* item)
{
    FController.DeleteMessage(item, false, false, false, false);
}

void TFilterSelection::RefreshItem(TIndexItem* item, TmsMessage& message)
{
    if (TtwMailbox* mailbox = MailboxOf(item))
        mailbox->RefillEntry(item, message);
}

void TFilterSelection::LockUI(bool locked)
{
    // Repeated calls with the same state do nothing, which keeps the controller's LockUI and
    // UnlockUI calls paired.
    if (locked == FLocked)
        return;
    FLocked = locked;
    if (locked)
        FController.LockUI();
    else
        FController.UnlockUI();
}

void TFilterSelection::BeginUpdate()
{
    if (TFrmIndex* list = FController.MessageList()) {
        list->BeginUpdate();
        // Counted only when a list took the call, so EndUpdate without a matching begin is
        // ignored.
        ++FUpdates;
    }
}

void TFilterSelection::EndUpdate()
{
    if (FUpdates == 0)
        return;
    --FUpdates;
    if (TFrmIndex* list = FController.MessageList())
        list->EndUpdate();
}

void TFilterSelection::SetStatusText(const QString& text)
{
    FController.UpdateStatusMessage(kStatusEsc, text);
}

void TFilterSelection::ShowReport(const QString& text, bool warning)
{
    UiPrompts().ShowMessage(text, warning ? TMessageKind::Warning : TMessageKind::Information);
}

void TFilterSelection::SelectAfterRun(TIndexItem* kept)
{
    FController.UpdateStatusBar();
    TFrmIndex* list = FController.MessageList();
    if (!list)
        return;
    // With no kept item, the list's current selected row is used instead.
    TIndexRow* row = kept ? list->GetTreeItem(kept) : list->GetSelectedTreeItem();
    if (row)
        list->SelectOnly(row);
    FController.DisplaySelectedMessage(true);
}

void RunOnShownSelection(const std::function<void(IFilterSelection&)>& run)
{
    TMailController* controller = ShownController();
    if (!controller)
        return;
    try {
        // Declared inside the try block so that its destructor has unlocked the window and resumed
        // the list before the handler shows the error.
        TFilterSelection selection(*controller);
        run(selection);
    } catch (const std::exception& error) {
        UiPrompts().ShowMessage(QString::fromStdString(error.what()), TMessageKind::Error);
    }
}
