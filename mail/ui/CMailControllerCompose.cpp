// New messages and stored messages in the composer: every composer window
// the controller opens besides the answers (CMailControllerResend.cpp).
#include "mail/ui/CMailController.h"

#include "foundation/FTavoCommon.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMessageHelpers.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/FIndex.h"
#include "shell/CMainSettings.h"
#include "shell/CShellServices.h"
#include "shell/IMailFrame.h"
#include "shell/IComposerService.h"
#include "shell/IUiServices.h"

namespace {

const QString kNoAccounts = QStringLiteral("No accounts defined! Please setup one by pressing F3.");
constexpr int kMaxSubject = 255;
// Composer kinds: a new message, a stored one edited as new.
constexpr int kNewKind = 0;
constexpr int kAsNewKind = 6;
constexpr int kEditStoredMode = 3;

// Blank text adds nothing, so callers can pass empty fields and empty lines unchecked.
void AddRecipient(TmsAddressList& list, const QString& text)
{
    if (!text.trimmed().isEmpty())
        list.AddAddress(GetEmailAddress(text), GetDisplayName(text));
}

} // namespace

void TMailController::RouteComposeCommands()
{
    FRoutes.Add(TMenuCommand::NewMessage, [this](const TCommandSender&) { btnSendClick(QString(), QString(), false); });
    FRoutes.Add(TMenuCommand::NewArticle, [this](const TCommandSender&) { btnSendClick(QString(), QString(), true); });
    FRoutes.Add(TMenuCommand::EditMessage1Click, [this](const TCommandSender&) { EditMessage1Click(false); });
    FRoutes.Add(TMenuCommand::MenuEditLocalClick, [this](const TCommandSender&) { EditMessage1Click(true); });
}

// Messages in the out and draft folders take the OpenSelectedInNewWindow route; others are loaded
// into a composer. The complete flag arrives there as asNew, which selects kAsNewKind and the
// stored edit mode.
void TMailController::EditMessage1Click(bool complete)
{
    TtwMailbox* shown = ShownMailbox();
    if (!shown || !FList)
        return;
    if (shown->MailboxType == mtOut || shown->MailboxType == mtDraft) {
        OpenSelectedInNewWindow();
        return;
    }
    if (TIndexItem* item = FList->GetFirstSelected(false))
        OpenItemInComposer(item, QString(), complete, false, false, false);
}

// DefSig picks which setting answers: SigLast when it is set, DefSigOn when it is not.
bool TMailController::DefaultSignature() const
{
    const TDefaultsSettings& d = FSettings.Defaults;
    return d.DefSig ? d.SigLast : d.DefSigOn;
}

// Takes the template first and the address second, the reverse of the three-argument overload it
// calls. Both are strings, so the compiler won't notice a swap.
void TMailController::btnSendClick(const QString& templateName, const QString& address)
{
    btnSendClick(address, templateName, false);
}

void TMailController::btnSendClick(const QString& recipients, const QString& templateName, bool folderAccount)
{
    if (!FMain.VerifyDefaultAccount() || !FMain.DefaultAccount()) {
        FUi.ShowMessage(kNoAccounts, TMessageKind::Error);
        return;
    }
    TmsMessage message;
    // Starts with the default account; the folderAccount branch further down replaces it with the
    // shown folder's account.
    SetHeaderField(message.Headers, QStringLiteral("X-Account"), FMain.DefaultAccount()->Name);
    message.SetRealCharSet(FSettings.Program.CharSet);
    if (!recipients.isEmpty()) {
        // After nicknames are resolved, each line is one recipient. One trailing comma is cut, and
        // a line left empty is dropped by AddRecipient.
        QString text = recipients;
        ResolveNickNamesInText(text);
        for (QString line : text.split(u'\n')) {
            line = line.trimmed();
            if (line.endsWith(u','))
                line.chop(1);
            AddRecipient(message.Recipients, line);
        }
    }
    TtwMailbox* shown = ShownMailbox();
    FMain.DoEvents(TEventTrigger::OnCompose, &message, nullptr, shown);
    const QStringList names = FMain.Services().Templates->TemplateNames();
    // The requested template wins if it exists, then the default account's TemplateN if that
    // exists, otherwise none. Case is ignored in both lookups.
    QString templ = names.contains(templateName, Qt::CaseInsensitive) ? templateName : QString();
    if (templ.isEmpty() && names.contains(FMain.DefaultAccount()->TemplateN, Qt::CaseInsensitive))
        templ = FMain.DefaultAccount()->TemplateN;
    if (folderAccount && shown && shown->Account) {
        SetHeaderField(message.Headers, QStringLiteral("X-Account"), shown->Account->Name);
        if (shown->StoreType == stNews)
            SetHeaderField(message.Headers, QStringLiteral("Newsgroups"), shown->ServerMailbox);
    }
    // Fired after the account and newsgroup headers are set, so handlers see them as the composer
    // will get them, unlike those of OnCompose above.
    FMain.DoEvents(TEventTrigger::OnComposeEdit, &message, nullptr, shown);
    OpenMessageInComposer(message, templ, false, false, DefaultSignature(), false);
}

// For messages with no index entry behind them: OpenMessage gets null as its item. False means no
// composer was available or it refused the message.
bool TMailController::OpenMessageInComposer(TmsMessage& message, const QString& templateName, bool fromOut,
                                            bool fromDraft, bool insertSig, bool asNew)
{
    HeadersToBcc(message);
    IComposerService* composers = ComposerService();
    IComposerWindow* window = composers ? composers->CreateComposer() : nullptr;
    if (!window)
        return false;
    window->SetKind(asNew ? kAsNewKind : kNewKind);
    if (asNew)
        window->SetEditMode(kEditStoredMode);
    window->SetQueueFlags(fromOut, fromDraft);
    if (!window->OpenMessage(message, nullptr, asNew ? kAsNewKind : kNewKind, templateName, insertSig, true)) {
        // The queue flags are taken back before Close, so a window that failed to load does not
        // close with them set.
        window->SetQueueFlags(false, false);
        window->Close();
        return false;
    }
    return true;
}

// Matches by thread key rather than by pointer, so a composer is found even if it holds a
// different entry object for the same message.
IComposerWindow* TMailController::FindComposerFor(const TIndexItem* item) const
{
    IComposerService* composers = ComposerService();
    if (!item || !composers)
        return nullptr;
    const QString key = item->GetThreadKey();
    for (IComposerWindow* window : composers->OpenComposers())
        if (const TIndexItem* edited = window->EditedItem(); edited && edited->GetThreadKey() == key)
            return window;
    return nullptr;
}

bool TMailController::OpenItemInComposer(TIndexItem* item, const QString& templateName, bool asNew, bool insertSig,
                                         bool fromDraft, bool fromOut)
{
    TmsMessage message;
    bool isHtml = false;
    if (!PrepareMessage(item, message, isHtml))
        return false;
    HeadersToBcc(message);
    if (message.ContentType().contains(QLatin1String("calendar"), Qt::CaseInsensitive))
        return false;
    // A message already being edited is brought forward and counts as success; the template,
    // signature and queue arguments are then ignored.
    if (IComposerWindow* open = FindComposerFor(item)) {
        open->BringToFront();
        return true;
    }
    IComposerService* composers = ComposerService();
    IComposerWindow* window = composers ? composers->CreateComposer() : nullptr;
    if (!window)
        return false;
    window->SetKind(asNew ? kAsNewKind : kNewKind);
    if (asNew)
        window->SetEditMode(kEditStoredMode);
    window->SetQueueFlags(fromOut, fromDraft);
    TtwMailbox* mailbox = dynamic_cast<TtwMailbox*>(item->Mailbox);
    if (mailbox && mailbox->MailboxType == mtOut) {
        // A queued message is edited as a draft: it must not go out meanwhile.
        if (TtwMailbox* draft = FMain.SystemMailbox(mtDraft))
            if (TIndexItem* moved = mailbox->MoveMessage(item, draft)) {
                // Both variables must change together, since the window is tied to item and the
                // stored test reads mailbox. Without a draft folder, or if the move fails, the
                // message is edited where it is.
                item = moved;
                mailbox = draft;
            }
    }
    // Tested after the move. The out folder still counts, which covers a message that could not be
    // moved. An item whose Mailbox is no TtwMailbox counts as not stored.
    const bool stored = mailbox && (mailbox->MailboxType == mtOut || mailbox->MailboxType == mtDraft);
    window->SetEditedItem(item, stored);
    // A saved draft or queued message carries its signature in its body already.
    const bool signature = insertSig && !stored;
    if (!window->OpenMessage(message, item, asNew ? kAsNewKind : kNewKind, templateName, signature, true)) {
        window->SetQueueFlags(false, false);
        window->Close();
        return false;
    }
    return true;
}

// Builds the message directly: unlike btnSendClick it checks no account, sets no X-Account header
// and fires no compose events. It asks for a signature whatever DefaultSignature says. Each
// address argument is added as a single recipient.
bool TMailController::NewMessageWith(const QString& to, const QString& subject, const QString& cc, const QString& bcc,
                                     const QString& body)
{
    TmsMessage message;
    AddRecipient(message.Recipients, to);
    AddRecipient(message.CC, cc);
    AddRecipient(message.BCC, bcc);
    message.Subject = subject.left(kMaxSubject);
    message.SetRealCharSet(QStringLiteral("utf-8"));
    // Dropping carriage returns first makes both line ending styles split alike. An empty body
    // still gives one empty line.
    for (const QString& line : QString(body).remove(u'\r').split(u'\n'))
        message.Body << line.toUtf8();
    return OpenMessageInComposer(message, QString(), false, false, true, false);
}

IComposerWindow* TMailController::NewMessageComposer()
{
    IComposerService* composers = ComposerService();
    if (!composers)
        return nullptr;
    // btnSendClick returns nothing, so success is read from the window count: 2 before and 3 after
    // means the last one is new. An unchanged count gives null. This relies on OpenComposers
    // listing the newest window last.
    const qsizetype before = composers->OpenComposers().size();
    btnSendClick(QString(), QString(), false);
    const QList<IComposerWindow*> open = composers->OpenComposers();
    return open.size() > before ? open.last() : nullptr;
}

// The result tells whether the request was taken, not whether a window opened. It is false for a
// request with EditFile set or when there is no default account.
bool TMailController::OpenComposeRequest(const TComposeRequest& request)
{
    if (!request.EditFile.isEmpty() || !FMain.VerifyDefaultAccount())
        return false;
    if (request.Attachments.isEmpty() && !request.Address.isEmpty()) {
        NewMessageTo(request.Address);
        return true;
    }
    if (IComposerWindow* composer = NewMessageComposer()) {
        if (!request.Address.isEmpty())
            composer->InitMailTo(request.Address, true);
        composer->AttachFiles(request.Attachments);
    }
    return true;
}

bool TMailController::NewMessageTo(const QString& mailto)
{
    IComposerWindow* composer = NewMessageComposer();
    if (composer)
        composer->InitMailTo(mailto, true);
    return composer != nullptr;
}

// Index -1 stands for the main window, which takes one place in the circle. With three windows,
// next runs -1, 0, 1, 2, -1 and previous runs -1, 2, 1, 0, -1. With none, both give -1.
int TMailController::CycleWindowIndex(int index, int count, bool next)
{
    if (next)
        return index + 1 < count ? index + 1 : -1;
    return index == -1 ? count - 1 : index - 1;
}

// The open windows are those of the "&Window" menu, message windows and
// composers in the order they opened; the docked preview is none of them.
void TMailController::CycleWindows(const TCommandSender& sender, bool next)
{
    int count = 0;
    int index = -1;
    // Asks for positions 0, 1, 2 and so on until null comes back, which leaves count as the number
    // of windows.
    while (QObject* window = FWindows ? FWindows->WindowMenuWindow(count) : nullptr) {
        if (sender.Form && window == sender.Form)
            index = count;
        ++count;
    }
    // A message window missing from the menu, such as the docked preview, does not cycle. Other
    // senders not found there are treated as the main window.
    if (index < 0 && sender.IsMessageWindow())
        return;
    const int target = CycleWindowIndex(index, count, next);
    if (target >= 0)
        WindowMenuClick(target);
    else
        BringMainToFront();
}

void TMailController::NextWindow(const TCommandSender& sender) { CycleWindows(sender, true); }

void TMailController::PrevWindow(const TCommandSender& sender) { CycleWindows(sender, false); }

void TMailController::WindowMenuClick(int position)
{
    QObject* window = FWindows ? FWindows->WindowMenuWindow(position) : nullptr;
    if (!window)
        return;
    // Composers are raised through their own interface, other windows through FWindows, which
    // cannot be null here because window came from it.
    if (IComposerService* composers = ComposerService())
        for (IComposerWindow* composer : composers->OpenComposers())
            if (composer->Form() == window)
                return composer->BringToFront();
    FWindows->BringWindowToFront(window);
}
