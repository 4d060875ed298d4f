/*
 * Carries out the commands of a separate message window against the message list and the mail
 * controller. Run first checks that the window's entry is still in the open list, passes null if
 * it isn't, and hands over to one handler. Answering, saving and editing work on a copy of the
 * window's message and can do without an entry; stepping and deleting need its row and otherwise
 * do nothing. Where a handler closes the window, that is its last use of it.
 */
#include "mail/ui/CMessageWindowCommands.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CIndexRows.h"
#include "mail/ui/CListItems.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/CResendBuilder.h"
#include "mail/ui/FIndex.h"
#include "shell/CMainSettings.h"
#include "shell/ICommandTargets.h"
#include "shell/IMailFrame.h"

namespace {

// Reply and ReplyAll both become akReply and differ only in ToAll. The request keeps a pointer to
// the source, which must live as long as the request is used.
TResendRequest AnswerRequest(TMsgCommand command, TmsMessage& source)
{
    TResendRequest request;
    request.Kind = command == TMsgCommand::Forward             ? akForward
                   : command == TMsgCommand::ForwardAttachment ? akForwardAtt
                   : command == TMsgCommand::Redirect          ? akRedirect
                                                               : akReply;
    request.ToAll = command == TMsgCommand::ReplyAll;
    request.Source = &source;
    return request;
}

} // namespace

TMessageWindowCommands::TMessageWindowCommands(TMailController& controller) : FController(controller) {}

bool TMessageWindowCommands::CloseOnReply() const
{
    return FController.Main().Settings().Program.CloseOnReply;
}

void TMessageWindowCommands::Run(IMessageWindowView& window, TMsgCommand command)
{
    TFrmIndex* list = FController.MessageList();
    // An item the list no longer holds (another folder is open) is not acted on.
    TIndexItem* item = list && list->ItemList.contains(window.CommandItem()) ? window.CommandItem() : nullptr;
    switch (command) {
    case TMsgCommand::Reply:
    case TMsgCommand::ReplyAll:
    case TMsgCommand::Forward:
    case TMsgCommand::ForwardAttachment:
    case TMsgCommand::Redirect:
        Answer(window, command, item);
        return;
    case TMsgCommand::Previous:
    case TMsgCommand::Next:
        Step(window, command == TMsgCommand::Next, item);
        return;
    case TMsgCommand::Save:
    case TMsgCommand::Edit:
        SaveOrEdit(window, command == TMsgCommand::Edit);
        return;
    case TMsgCommand::Delete:
        Delete(window, item);
        return;
    }
}

void TMessageWindowCommands::Answer(IMessageWindowView& window, TMsgCommand command, TIndexItem* item)
{
    if (window.ReadOnly())
        return;
    const bool reply = command == TMsgCommand::Reply || command == TMsgCommand::ReplyAll;
    // Replying marks the entry read here only when automatic marking is off; forwarding and
    // redirecting leave it unread.
    if (item && item->Unread && reply && !FController.Main().Settings().Program.MarkReadAuto)
        if (TtwMailbox* box = MailboxOf(item))
            box->SetEntryUnread(item, false);
    // The request needs a message it may change, while the window gives out a const one, so a
    // local copy is answered.
    TmsMessage source;
    source.Assign(window.OwnMessage());
    FController.Resend(window.Sender(), AnswerRequest(command, source), item);
    if (CloseOnReply())
        window.Close();
}

// The next or previous message opens in the window's place.
void TMessageWindowCommands::Step(IMessageWindowView& window, bool forward, TIndexItem* item)
{
    TFrmIndex* list = FController.MessageList();
    TIndexRow* row = RowOfItem(item);
    if (!list || !row)
        return;
    // The display calls are given no entry, so the window's own row has to be the selected one
    // first.
    list->SelectOnly(row);
    if (!(forward ? FController.DisplayNextMessage(0, true) : FController.DisplayPreviousMessage(0, true)))
        return;
    // Must come before the new window opens, which is to take over this place.
    window.KeepPosition();
    if (TIndexItem* next = list->GetSelected(); next && next != item)
        FController.OpenInNewWindow(next);
    window.Close();
}

void TMessageWindowCommands::SaveOrEdit(IMessageWindowView& window, bool edit)
{
    if (window.ReadOnly())
        return;
    TmsMessage copy;
    copy.Assign(window.OwnMessage());
    if (edit)
        FController.OpenMessageInComposer(copy, QString(), false, false, false, false);
    else if (SaveMessage)
        SaveMessage(copy);
}

// The next shown message opens unless the deleted one was the last.
void TMessageWindowCommands::Delete(IMessageWindowView& window, TIndexItem* item)
{
    TFrmIndex* list = FController.MessageList();
    TIndexRow* row = RowOfItem(item);
    if (!list || !row)
        return;
    // Worked out before the deletion, while the row can still be followed. The walk stops at the
    // first shown row: with one hidden and one shown row after it, last turns false on the second.
    bool last = true;
    for (const TIndexRow* r = list->Rows().Next(row); r && last; r = list->Rows().Next(r))
        last = !TIndexRows::IsShown(r);
    list->SelectOnly(row);
    // The window drops its pointer before the entry is deleted, so it never holds one to an entry
    // that is gone.
    window.ForgetItem(item);
    FController.DeleteMessage1Click();
    if (!CloseOnReply() && !last)
        if (TIndexItem* next = list->GetSelected())
            FController.OpenInNewWindow(next);
    window.Close();
}
