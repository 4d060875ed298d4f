// TMailController: what the links and menus of a shown message ask on behalf
// of their message window (the sender's form): addresses written to, answers
// and their read mark, annotations, invitations, the window drawn again.
#include "mail/ui/CMailController.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/FIndex.h"
#include "shell/CMainSettings.h"
#include "shell/IMailFrame.h"

namespace {

const QString kAnnotationHeader = QStringLiteral("X-Tavo-Annotation");

} // namespace

TIndexItem* TMailController::SenderItem(const TCommandSender& sender) const
{
    return sender.IsMessageWindow() && FWindows ? FWindows->WindowItem(sender.Form) : nullptr;
}

// "tavoaddress:" of a page: a new message to the address.
void TMailController::HandleAddressLink(const QString& text, const TCommandSender&)
{
    btnSendClick(QString(), text);
}

void TMailController::DoCloseOnReply(const TCommandSender& sender)
{
    if (sender.IsMessageWindow() && FWindows && FSettings.Program.CloseOnReply)
        FWindows->CloseWindow(sender.Form);
}

void TMailController::MarkReadBeforeReply(const TCommandSender& sender)
{
    TIndexItem* item = SenderItem(sender);
    if (item && item->Unread && !FSettings.Program.MarkReadAuto)
        MarkItemRead(item);
}

// The window's item is annotated through the list; the window's copy of the
// message takes the note so its page shows it at once.
void TMailController::AnnotateCurrentMessage(const TCommandSender& sender)
{
    TIndexItem* item = SenderItem(sender);
    TmsMessage shown;
    if (!item || !FList || !FWindows->WindowMessage(sender.Form, shown))
        return;
    FList->AnnotateMessage(item);
    // The preview showing the item was loaded anew by the list's notice.
    if (FWindows->IsPreviewForm(sender.Form) && ShowsItem(item))
        return;
    DeleteHeaderField(shown.Headers, kAnnotationHeader);
    if (!item->GetAnnotation().isEmpty())
        shown.Headers << QStringLiteral("%1: %2").arg(kAnnotationHeader, item->GetAnnotation()).toUtf8();
    FWindows->RewriteWindow(sender.Form, &shown);
}

// A note changed from a window or from the list reaches the preview, which
// shows the message from the store.
void TMailController::NoteChanged(TIndexItem* item)
{
    if (ShowsItem(item))
        IndexItemChanged(item, true);
}

// After a server mark: the page shows the new state.
void TMailController::WriteMessage(const TCommandSender& sender)
{
    if (sender.IsMessageWindow() && FWindows)
        FWindows->RewriteWindow(sender.Form, nullptr);
}

QStringList TMailController::CalendarPart(const TCommandSender& sender, int index)
{
    if (!sender.IsMessageWindow() || !FWindows || index < 0)
        return {};
    const QString text = FWindows->WindowInvitation(sender.Form, index);
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// The address of the account the shown message came in through. Imported or
// moved mail names no account: then the address of any account that the
// invitation asks for a reply.
QString TMailController::MessageAccountEmail(const TCommandSender& sender, const QStringList& invitation)
{
    TmsMessage shown;
    if (!sender.IsMessageWindow() || !FWindows || !FWindows->WindowMessage(sender.Form, shown))
        return {};
    const TtwAccounts* accounts = FMain.Accounts();
    const QString name = GetHeaderField(shown.Headers, QStringLiteral("X-Account"));
    const TtwAccount* account = accounts && !name.isEmpty() ? accounts->FindAccount(name) : nullptr;
    if (account)
        return account->Email;
    for (int i = 0; accounts && !invitation.isEmpty() && i < accounts->Count(); ++i) {
        const QString email = accounts->Items(i)->Email.trimmed();
        if (!email.isEmpty() && InvitationAsksReply(invitation, email))
            return email;
    }
    return {};
}

void TMailController::BtnDelClick(const TCommandSender& sender)
{
    if (sender.IsMessageWindow() && FWindows)
        FWindows->DeleteWindowMessage(sender.Form);
}
