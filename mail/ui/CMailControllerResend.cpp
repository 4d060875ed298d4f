// Answers: the reply, forward and redirect commands on the selected messages,
// and the road of one answer from its source to a composer window.
#include "mail/ui/CMailController.h"

#include "foundation/IAddressBooks.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/CListItems.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CmsHeaders.h"
#include "mail/ui/CResendBuilder.h"
#include "mail/ui/FIndex.h"
#include "shell/CMainSettings.h"
#include "shell/CShellServices.h"
#include "shell/IMailFrame.h"
#include "shell/IComposerService.h"
#include "shell/IUiServices.h"

namespace {

// Shown by Resend when VerifyAccount fails or leaves no account to answer from.
const QString kNoAccounts = QStringLiteral("No accounts defined! Please setup one by pressing F3.");

// Finds the contact's own template for the kind of answer. Without an address book service or a
// matching contact the result is an empty string. Resend hands this function to the answer builder
// through the context.
QString ContactTemplate(const QString& address, int kind)
{
    IAddressBooks* books = AddressBooks();
    const std::optional<TBookContact> contact = books ? books->FindByEmail(address) : std::nullopt;
    if (!contact)
        return {};
    switch (kind) {
    case akForward: return contact->TemplateForward;
    case akRedirect: return contact->TemplateRedirect;
    default: return contact->TemplateReply;
    }
}

} // namespace

void TMailController::RouteAnswerCommands()
{
    // Each route fixes its kind and article flag when it is registered; only the sender is known
    // when the command runs. The empty string is the extra address, which menu commands do not
    // have.
    const auto answer = [this](TMenuCommand command, int kind, bool asArticle) {
        FRoutes.Add(command, [this, kind, asArticle](const TCommandSender& sender) {
            PrepareResend(sender, kind, asArticle, QString());
        });
    };
    answer(TMenuCommand::ReplyToMessage, akReply, false);
    // Reply to all has a kind of its own only up to PrepareResend, which turns it into akReply
    // with ToAll set.
    answer(TMenuCommand::ReplyToAll, akReplyAll, false);
    answer(TMenuCommand::FollowupArticle, akReply, true);
    answer(TMenuCommand::ForwardMessage, akForward, false);
    answer(TMenuCommand::ForwardAttMessage, akForwardAtt, false);
    answer(TMenuCommand::BounceMessage, akRedirect, false);
}

// Loads the item's message from its mailbox into the caller's object and tells whether it is HTML.
// The object is cleared first, so when the item has no mailbox the caller gets false and an empty
// message, not the content of an earlier load.
bool TMailController::PrepareMessage(TIndexItem* item, TmsMessage& message, bool& isHtml)
{
    message.Clear();
    isHtml = false;
    TtwMailbox* mailbox = MailboxOf(item);
    if (!mailbox)
        return false;
    mailbox->LoadMessage(item, &message, true);
    isHtml = IsHtmlMessage(message);
    return true;
}

// One of several messages forwarded together, as the single one goes.
bool TMailController::AttachStoredMessage(TIndexItem* item, TmsMessage& message)
{
    TmsMessage stored;
    bool isHtml = false;
    if (!PrepareMessage(item, stored, isHtml))
        return false;
    AttachLeavingMessage(message, stored);
    return true;
}

// Turns the list's selection into calls of Resend: one call for each message, or a single call
// when the messages are forwarded as attachments. Three selected messages give three composers for
// a reply but one for a forward. An empty selection does nothing.
void TMailController::PrepareResend(const TCommandSender& sender, int kind, bool asArticle, const QString& address)
{
    const QList<TIndexItem*> selected = FList ? FList->SelectedItems() : QList<TIndexItem*>();
    if (selected.isEmpty())
        return;
    // Noted before the kind is overwritten; from here on reply to all passes every test for
    // akReply, the read mark below included.
    const bool toAll = kind == akReplyAll;
    if (toAll)
        kind = akReply;
    // With MarkReadAuto off, replying changes the mark itself. The last argument is the unread
    // state, false here as in the command that makes all messages read.
    if (kind == akReply && !FSettings.Program.MarkReadAuto)
        for (TIndexItem* item : selected)
            ToggleUnread(item, true, false, false);
    // Two or more forwarded messages share one composer, so they have to go as attachments; a
    // single one keeps akForward.
    if (kind == akForward && selected.size() >= 2)
        kind = akForwardAtt;
    TResendRequest request;
    request.Kind = kind;
    request.ToAll = toAll;
    request.AsArticle = asArticle;
    request.ExtraAddress = address;
    if (kind == akForwardAtt) {
        // Several messages travel as the parts of one bundle; a single one
        // is attached by the builder itself.
        TmsMessage bundle;
        bool isHtml = false;
        if (selected.size() == 1)
            PrepareMessage(selected.first(), bundle, isHtml);
        else
            for (TIndexItem* item : selected)
                AttachStoredMessage(item, bundle);
        // The request only borrows the bundle, a local of this block, so Resend has to run before
        // the block ends.
        request.Source = &bundle;
        request.SourceIsBundle = selected.size() > 1;
        // Several messages have no single item to stand for them, so null is passed and Resend
        // then sets no icon or flag in the list.
        Resend(sender, request, selected.size() == 1 ? selected.first() : nullptr);
        return;
    }
    // One request serves all rounds; only Source changes, and it points to a message that lives
    // for one round. An item that cannot be loaded is skipped and the others still go.
    for (TIndexItem* item : selected) {
        TmsMessage message;
        bool isHtml = false;
        if (!PrepareMessage(item, message, isHtml))
            continue;
        request.Source = &message;
        Resend(sender, request, item);
    }
}

// Carries one answer from its source message to a composer: marks the item, finds the account, has
// the answer built, then opens the window and shows or sends it. A null item is allowed and leaves
// the list untouched.
void TMailController::Resend(const TCommandSender& sender, const TResendRequest& request, TIndexItem* item)
{
    if (!request.Source)
        return;
    const bool fromWindow = sender.IsMessageWindow();
    // A preview that is open but holds no item has nothing to answer. A message window brings its
    // own message, so the state of the preview does not matter to it.
    if (FWindows && FWindows->PreviewShown() && !FWindows->PreviewItem() && !fromWindow) {
        ShowHintBalloon(QStringLiteral("Nothing to send"), 2);
        return;
    }
    TmsMessage& source = *request.Source;
    // Read before AddEntryFlags below adds the answer's bit, so the composer is told the flags as
    // they were.
    const quint8 flagsBefore = item ? item->Flags : 0;
    if (item) {
        UpdateIndexIcons(item, ResendListLetter(request.Kind));
        if (TtwMailbox* box = MailboxOf(item))
            box->AddEntryFlags(item, ResendFlagBit(request.Kind));
    }
    const bool toAll = request.ToAll || request.Kind == akReplyAll;
    // This event runs before the account header is read and the answer is built, so a change it
    // makes to the source still counts in both.
    FMain.DoEvents(ResendEventBefore(request.Kind, toAll), &source, item, ShownMailbox());

    TtwAccounts* accounts = FMain.Accounts();
    const QString accountName = GetHeaderField(source.Headers, QStringLiteral("X-Account"));
    TtwAccount* account = accounts && !accountName.isEmpty() ? accounts->FindAccount(accountName) : nullptr;
    // The pointer is tested again after VerifyAccount because the code below reads the account's
    // name without a check.
    if (!VerifyAccount(account) || !account) {
        FUi.ShowMessage(kNoAccounts, TMessageKind::Error);
        return;
    }
    IComposerService* composers = ComposerService();
    IComposerWindow* window = composers ? composers->CreateComposer() : nullptr;
    if (!window)
        return;
    // The new window's format is noted here, since OpenMessage can change it and it is compared
    // again further down.
    const bool styled = window->Styled();

    TResendRequest r = request;
    r.FromWindow = fromWindow;
    TResendContext context;
    context.Settings = &FSettings;
    context.MessageFontName = FSettings.Program.MessageFont;
    context.MessageFontSize = FSettings.Program.MessageFontSize;
    context.Account = account;
    context.ComposerTextColour = window->BodyTextColour();
    context.ContactTemplate = ContactTemplate;
    const QStringList templates = FMain.Services().Templates->TemplateNames();
    // The lambda refers to the local list of names, so the context must not be kept beyond this
    // call. Case is ignored: "Short" finds "short".
    context.TemplateExists = [&templates](const QString& name) { return templates.contains(name, Qt::CaseInsensitive); };
    TResendAnswer answer;
    BuildResendAnswer(r, context, answer);
    TmsMessage& m = answer.Message;
    // An account the builder chose stays; otherwise the answer leaves through the one verified
    // above.
    if (GetHeaderField(m.Headers, QStringLiteral("X-Account")).isEmpty())
        SetHeaderField(m.Headers, QStringLiteral("X-Account"), account->Name);
    FMain.DoEvents(ResendEventAfter(request.Kind, toAll), &m, item, ShownMailbox());

    // The window learns what it answers before the message is opened in it.
    window->SetAnswer({answer.Kind, &source, answer.QuotePrefix, answer.InReplyTo, answer.References, flagsBefore});
    if (!window->OpenMessage(m, item, answer.Kind, answer.TemplateName, answer.InsertSig, answer.Show)) {
        window->Close();
        return;
    }
    // Brings back the format the window had before opening: if it was styled and the answer made
    // it plain, it is styled again. Articles keep what OpenMessage gave them.
    if (!request.AsArticle) {
        if (styled && !window->Styled())
            window->EnableStyled();
        else if (!styled && window->Styled())
            window->DisableStyled();
    }
    if (answer.Kind == akRedirect)
        window->SetRedirectFrom(source.Sender);
    // An instant text is added and sent at once, without the ShowSaved call that a normal answer
    // gets.
    if (!answer.InstantText.isEmpty()) {
        window->BodyAddPlainText(answer.InstantText);
        window->SendMail1Click();
    } else {
        window->ShowSaved();
    }
}

// A message window's links answer the window's own message, whatever the
// list selects.
void TMailController::Resend(const TCommandSender& sender, int kind, bool toAll, const QString& templateName,
                             const QString& address)
{
    TmsMessage shown;
    if (sender.IsMessageWindow() && FWindows && FWindows->WindowMessage(sender.Form, shown)) {
        TResendRequest request;
        request.Kind = kind == akReplyAll ? akReply : kind;
        request.ToAll = toAll || kind == akReplyAll;
        request.ExtraAddress = address;
        request.TemplateName = templateName;
        request.Source = &shown;
        Resend(sender, request, SenderItem(sender));
        return;
    }
    // PrepareResend has no separate flag for all recipients, so akReply with toAll goes in as
    // akReplyAll. For other kinds toAll is dropped here.
    if (!templateName.isEmpty())
        ResendWithTemplate(kind, templateName, address);
    else
        PrepareResend(sender, toAll && kind == akReply ? akReplyAll : kind, false, address);
}

// Answers each selected message with the named template. Unlike PrepareResend it neither changes
// read marks nor bundles: three messages forwarded this way open three composers. The empty sender
// makes Resend treat the call as coming from no particular window.
void TMailController::ResendWithTemplate(int kind, const QString& templateName, const QString& address)
{
    const QList<TIndexItem*> selected = FList ? FList->SelectedItems() : QList<TIndexItem*>();
    TResendRequest request;
    request.Kind = kind == akReplyAll ? akReply : kind;
    request.ToAll = kind == akReplyAll;
    request.ExtraAddress = address;
    request.TemplateName = templateName;
    for (TIndexItem* item : selected) {
        TmsMessage message;
        bool isHtml = false;
        if (!PrepareMessage(item, message, isHtml))
            continue;
        request.Source = &message;
        Resend({}, request, item);
    }
}
