// TMailController: moving, copying and deleting the messages selected in the
// list, and the junk training of the selection. The loops lock the interface,
// stop the list's repaints, show their progress and stop at Esc.
#include "mail/ui/CMailController.h"

#include "foundation/FTavoCommon.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageFiling.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CIndexRows.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/IMailWindows.h"
#include "shell/CMainNetworkHost.h"
#include "shell/CMainSettings.h"
#include "shell/CShellServices.h"
#include "shell/IMailFrame.h"
#include "shell/IMailServices.h"
#include "shell/IMailStore.h"
#include "shell/IUiServices.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {

constexpr int kStatusWork = 6;
constexpr int kStatusEsc = 10;

TtwMailbox* HolderOf(const TIndexItem* entry)
{
    return entry ? dynamic_cast<TtwMailbox*>(entry->Mailbox) : nullptr;
}

// A server mark on an entry; one no mailbox holds has no index to tell.
void AddServerFlags(TIndexItem* entry, quint8 flags)
{
    if (TtwMailbox* holder = HolderOf(entry))
        holder->AddEntryServerFlags(entry, flags);
    else
        entry->ServerFlags |= flags;
}

// A source mailbox is what marks an entry as a link, as in New Mail and Search; other entries give
// null.
TtwMailbox* SourceOf(const TIndexItem* entry)
{
    return entry ? dynamic_cast<TtwMailbox*>(entry->SourceMailbox) : nullptr;
}

// The entry a link stands for, else the entry.
TIndexItem* RealEntry(TIndexItem* entry)
{
    // The result can be null when a link no longer finds its message. Callers pass it through
    // HolderOf, which gives null for null.
    if (!SourceOf(entry))
        return entry;
    return entry->LinkedItem();
}

bool IsServerFolder(const TtwMailbox* mailbox)
{
    return mailbox && mailbox->StoreType == stIMAP;
}

// What a junk-mail training of the selection did, for the user.
QString ClassifiedText(int count, bool asJunk, bool unlearn)
{
    const QString messages = count == 1 ? QStringLiteral("1 message") : QStringLiteral("%1 messages").arg(count);
    const QString kind = asJunk ? QStringLiteral("Junk") : QStringLiteral("Good");
    return unlearn ? messages + QStringLiteral(" no longer learnt as ") + kind
                   : messages + QStringLiteral(" classified as ") + kind;
}

} // namespace

// The frame of the loops: undone in reverse order however the loop ends.
class TMailController::TLoopFrame {
public:
    // The interface is locked before anything else. The frame lives in a block of its own in each
    // loop's method, so the list repaints and the interface is free before the follow-up steps
    // run.
    TLoopFrame(TMailController& controller, int listed) : C(controller), Listed(listed)
    {
        C.LockUI();
        if (C.FList)
            C.FList->BeginUpdate();
        C.UpdateStatusMessage(kStatusEsc, QStringLiteral("Press ESC to abort..."));
        C.FMain.NetworkHost().SetProgress(0, QString());
    }
    // Runs after a break or an exception as well; without it the interface would stay locked.
    ~TLoopFrame()
    {
        C.FMain.NetworkHost().SetProgress(0, QString());
        C.UpdateStatusMessage(kStatusEsc, QString());
        if (C.FList)
            C.FList->EndUpdate();
        C.UnlockUI();
    }
    TLoopFrame(const TLoopFrame&) = delete;
    TLoopFrame& operator=(const TLoopFrame&) = delete;

    // After entry number n: the progress, and false once Esc was pressed.
    bool Next(int n)
    {
        // Measured against the listed rows: entry 3 with 8 listed is 37.5, rounded to 38. With
        // none listed it is 100 straight away.
        const int percent = Listed > 0 ? int(std::lround(double(n) * 100.0 / Listed)) : 100;
        C.FMain.NetworkHost().SetProgress(percent, QString());
        return !(C.EscapePressed && C.EscapePressed());
    }

private:
    TMailController& C;
    int Listed;
};

QList<TIndexItem*> TMailController::Selection(bool withHiddenReplies)
{
    QList<TIndexItem*> entries;
    if (!FList)
        return entries;
    // Gathered into a list first, because the loops remove and move entries, which would upset a
    // walk from one selected row to the next.
    for (TIndexItem* e = FList->GetFirstSelected(withHiddenReplies); e; e = FList->GetNextSelected(e))
        entries << e;
    return entries;
}

int TMailController::ListedCount() const
{
    return FList ? FList->VisibleCount() : 0;
}

// --- The next row ---

void TMailController::ResetNextSelectedItem()
{
    FNextItem = nullptr;
}

void TMailController::SaveNextSelectedItem(TIndexItem* entry)
{
    FNextItem = nullptr;
    if (!FList || !entry)
        return;
    // Must be called while the entry still has its row, since the search starts there.
    TIndexRow* row = FList->GetTreeItem(entry);
    if (!row)
        return;
    TIndexRows& rows = FList->Rows();
    const auto shown = [&](TIndexRow* r, bool down) {
        for (r = down ? rows.Next(r) : rows.Previous(r); r; r = down ? rows.Next(r) : rows.Previous(r))
            if (TIndexRows::IsShown(r) && r->Item() && !r->Item()->Deleted)
                return r->Item();
        return static_cast<TIndexItem*>(nullptr);
    };
    // The row below is preferred, then the one above. A loop calls this before each removal and
    // the last call counts: deleting rows 3 and 4 of 5 remembers 4, then 5; deleting row 5
    // remembers 4.
    TIndexItem* below = shown(row, true);
    FNextItem = below ? below : shown(row, false);
}

void TMailController::DisplaySelectedMessage(bool clearWhenEmpty)
{
    if (!FList)
        return;
    if (FNextItem) {
        // Taken once and emptied. If the entry has since been deleted or has no row, the selection
        // stays as it is.
        TIndexItem* next = FNextItem;
        FNextItem = nullptr;
        if (TIndexRow* row = FList->GetTreeItem(next); row && !next->Deleted)
            FList->SelectOnly(row);
    }
    TIndexItem* selected = FList->GetSelected();
    const bool preview = FWindows && FWindows->PreviewShown();
    // An entry already in the preview is not loaded again. With nothing selected and the pane
    // shown, the pane is cleared only if clearWhenEmpty is set.
    if (selected && preview) {
        if (FWindows->PreviewItem() != selected)
            DisplayMessage(selected, true, false);
    } else if (!selected && clearWhenEmpty) {
        ClearMessageWindow(false);
    } else if (!preview) {
        ClearMessageWindow(false);
    }
}

// --- Moving ---

bool TMailController::MoveSelected(TtwMailbox* target)
{
    const QList<TIndexItem*> selection = Selection(true);
    if (!target || selection.isEmpty())
        return true;
    ResetNextSelectedItem();
    bool ok = true, uploads = false, serverMoves = false;
    {
        TLoopFrame frame(*this, ListedCount());
        int n = 0;
        for (TIndexItem* selected : selection) {
            ++n;
            // Within one account the server moves the message, so it is only marked here. A local
            // message for a server folder is marked for upload. Any other local one is moved at
            // once. An entry that fits none of the three stays where it is.
            TIndexItem* real = RealEntry(selected);
            TtwMailbox* holder = HolderOf(real);
            if (real && holder && IsServerFolder(holder) && IsServerFolder(target) &&
                holder->Account == target->Account) {
                holder->AddEntryServerFlags(real, sfMove);
                serverMoves = true;
            } else if (real && real->BodyLocal && IsServerFolder(target)) {
                AddServerFlags(real, sfUpload);
                uploads = true;
            } else if (real && real->BodyLocal && holder) {
                SaveNextSelectedItem(selected);
                // The first failed move ends the loop; what was moved before stays moved.
                if (!MoveMessage(selected, target)) {
                    ok = false;
                    break;
                }
            }
            if (!frame.Next(n))
                break;
        }
    }
    // The marks are acted on after the frame has ended, with the interface free again.
    if (uploads && ShownMailbox())
        FMain.Services().OnlineFolders->UploadMessages(ShownMailbox(), target, nullptr);
    else if (serverMoves && ShownMailbox())
        FMain.Services().OnlineFolders->MoveMessages(ShownMailbox(), target, nullptr);
    UpdateStatusBar();
    DisplaySelectedMessage(false);
    return ok;
}

TIndexItem* TMailController::MoveMessage(TIndexItem* entry, TtwMailbox* target)
{
    TIndexItem* real = RealEntry(entry);
    TtwMailbox* holder = HolderOf(real);
    if (!real || !holder || !target)
        return nullptr;
    const bool training = FSettings.Program.JunkFilterEnabled && FSettings.Program.JunkBayesOn;
    // Read out of Junk Mail before the move, because TrainMoved loads the message through the
    // mailbox that holds it; a message going there is read after the move, from the target.
    if (training && holder->MailboxType == mtJunk)
        TrainMoved(holder, real, false);
    TIndexItem* moved = holder->MoveMessage(real, target);
    if (!moved)
        return nullptr;
    if (training && target->MailboxType == mtJunk)
        TrainMoved(target, moved, true);
    // A selected link now shows the moved message.
    if (entry != real && !entry->Deleted) {
        // A link held by a mailbox is changed through it; otherwise its place, file id, UID and
        // source are set by hand to those of the moved entry.
        if (TtwMailbox* linkHolder = HolderOf(entry)) {
            linkHolder->PointLinkAt(entry, *moved, target);
        } else {
            entry->MsgNo = moved->MsgNo;
            entry->Offset = moved->Offset;
            entry->Length = moved->Length;
            entry->SetFileId(moved->GetFileId());
            entry->UID = moved->UID;
            entry->SourceMailbox = target;
        }
    }
    return moved;
}

// A message leaving Junk Mail was good after all; one arriving there was junk.
void TMailController::TrainMoved(TtwMailbox* mailbox, TIndexItem* entry, bool asJunk)
{
    IJunkMail& junk = *FMain.Services().JunkMail;
    TmsMessage message;
    mailbox->LoadMessage(entry, &message, true);
    // The opposite lesson is taken back before the right one is learnt. Arriving in Junk Mail
    // raises JunkFalseNeg, leaving it raises JunkFalsePos.
    if (asJunk) {
        junk.BayesMessageIsNotGood(message, false);
        junk.BayesMessageIsSpam(message, false);
        FMain.ChangeSettings([](TMainSettings& settings) { ++settings.Program.JunkFalseNeg; });
    } else {
        junk.BayesMessageIsNotSpam(message, false);
        junk.BayesMessageIsGood(message, false);
        FMain.ChangeSettings([](TMainSettings& settings) { ++settings.Program.JunkFalsePos; });
    }
}

// --- Copying ---

bool TMailController::CopySelected(TtwMailbox* target)
{
    const QList<TIndexItem*> selection = Selection(true);
    if (!target || selection.isEmpty())
        return true;
    bool ok = true;
    {
        TLoopFrame frame(*this, ListedCount());
        int n = 0;
        for (TIndexItem* selected : selection) {
            ++n;
            TIndexItem* real = RealEntry(selected);
            TtwMailbox* holder = HolderOf(real);
            // A failed copy is reported in the result but does not stop the loop, unlike a failed
            // move.
            if (!holder || !holder->CopyMessageTo(real, target))
                ok = false;
            if (!frame.Next(n))
                break;
        }
    }
    UpdateStatusMessage(kStatusWork, QString());
    return ok;
}

// --- Deleting ---

void TMailController::DeleteMessage1Click()
{
    DeleteSelected(true, true, false, true);
}

void TMailController::DeleteSelected(bool toTrash, bool askAttachments, bool junk, bool linkOnly)
{
    const QList<TIndexItem*> selection = Selection(true);
    if (selection.isEmpty())
        return;
    TtwMailbox* shown = ShownMailbox();
    const bool linkFolder = shown && (shown->MailboxType == mtNewMail || shown->MailboxType == mtSearch);
    // linkOnly has force in these two lists alone; in other folders it is dropped.
    linkOnly = linkOnly && linkFolder;
    // The held keys raise the delete by one step: where only the link would go, the message itself
    // goes, to Trash if toTrash is set; elsewhere the Trash is passed over.
    if (!junk && ControlShiftHeld && ControlShiftHeld()) {
        if (linkOnly)
            linkOnly = false;
        else
            toTrash = false;
    }
    // QueryDelAttach wins over DelAttachAlways: the fixed answer is used only when asking is
    // switched off.
    TAttachmentAnswer answer = FSettings.Mail.QueryDelAttach ? TAttachmentAnswer::Ask
                               : FSettings.Mail.DelAttachAlways ? TAttachmentAnswer::YesToAll
                                                                     : TAttachmentAnswer::NoToAll;
    bool serverDeletes = false;
    bool cancelled = false;
    {
        TLoopFrame frame(*this, ListedCount());
        UpdateStatusMessage(kStatusWork, QStringLiteral("Deleting selected messages..."));
        ResetNextSelectedItem();
        int n = 0;
        for (TIndexItem* entry : selection) {
            ++n;
            TtwMailbox* holder = HolderOf(entry);
            // An entry without a mailbox counts as a server copy if it has a server state; one in
            // a local or news mailbox does not.
            const bool serverCopy = entry->ServerState != 0 && (!holder || (holder->StoreType != stLocal &&
                                                                            holder->StoreType != stNews));
            // Going to Trash, a server copy is only marked; the server is asked once for them all
            // after the loop. Without toTrash it falls to the branch below.
            if (serverCopy && toTrash) {
                AddServerFlags(entry, sfDelete);
                serverDeletes = true;
            } else {
                // The question is left out for outgoing mail, for a link alone and for messages
                // already in Trash.
                if (askAttachments && answer != TAttachmentAnswer::NoToAll && entry->HasAttachment &&
                    !entry->IsOutgoing() && !linkOnly && holder && holder->MailboxType != mtTrash &&
                    !ConfirmAttachmentDelete(entry, answer)) {
                    // Cancel keeps this entry and the rest; entries deleted before stay deleted,
                    // and the server is not asked for deletions.
                    cancelled = true;
                    break;
                }
                SaveNextSelectedItem(entry);
                DeleteMessage(entry, toTrash, junk, false, linkOnly);
            }
            // Progress and Esc are handled at every tenth entry only: with 25 selected, after 10
            // and 20.
            if (n % 10 == 0 && !frame.Next(n))
                break;
        }
        UpdateStatusMessage(kStatusWork, QString());
    }
    if (!cancelled && serverDeletes && shown)
        FMain.Services().OnlineFolders->DeleteMessages(shown, QStringLiteral("Trash"), nullptr);
    UpdateStatusBar();
    DisplaySelectedMessage(false);
}

void TMailController::DeleteMessage(TIndexItem* entry, bool toTrash, bool toJunk, bool selectNext, bool linkOnly)
{
    TtwMailbox* holder = HolderOf(entry);
    if (!entry || !holder)
        return;
    IMailStore* store = FMain.MailStore();
    TtwMailbox* destination = toTrash ? store->SystemMailbox(mtTrash) : toJunk ? store->SystemMailbox(mtJunk) : nullptr;
    if (holder->MailboxType == mtJunk)
        destination = nullptr; // deleting in Junk Mail is final
    if (selectNext)
        SaveNextSelectedItem(entry);
    const bool shownHere = FWindows && FWindows->PreviewItem() == entry;
    if (TtwMailbox* source = SourceOf(entry)) {
        TIndexItem* real = entry->LinkedItem();
        // Only the link goes when that was asked for or when the message is no longer in its
        // source mailbox. Otherwise the message itself is deleted by a second call, where
        // RemoveLinksTo takes its links in New Mail and Search along.
        if (linkOnly || !real || real->Mailbox != source)
            holder->RemoveItem(entry);
        else
            DeleteMessage(real, toTrash, false, selectNext, true);
    } else {
        // Done first, while the links can still find the entry they stand for.
        RemoveLinksTo(entry);
        const bool final = holder->MailboxType == mtTrash || !destination;
        // A message that only goes to Trash is not marked; the mark is made when it leaves Trash
        // or is deleted outright.
        if (final)
            MarkServerCopyDeleted(holder, entry);
        const bool copyFirst = holder->MailboxType != mtTrash && entry->BodyLocal && destination;
        holder->DeleteMessage(entry, copyFirst ? destination : nullptr);
    }
    if (shownHere) {
        ClearMessageWindow(false);
        if (selectNext)
            DisplaySelectedMessage(false);
    }
}

// The links of New Mail and Search that stand for the entry go with it.
void TMailController::RemoveLinksTo(TIndexItem* entry)
{
    IMailStore* store = FMain.MailStore();
    for (const int type : {int(mtNewMail), int(mtSearch)}) {
        TtwMailbox* list = store->SystemMailbox(type);
        if (!list || !list->IndexLoaded)
            continue;
        // RemoveItem changes the mailbox's items, so the walk runs over a copy.
        const QList<TIndexItem*> items = list->Items;
        for (TIndexItem* link : items)
            if (!link->Deleted && SourceOf(link) && link->LinkedItem() == entry)
                list->RemoveItem(link);
    }
}

// Mail kept on the server until it is deleted from Trash goes from the server
// at the account's next check.
void TMailController::MarkServerCopyDeleted(TtwMailbox* holder, TIndexItem* entry)
{
    TtwAccounts* accounts = FMain.Accounts();
    // The account named in the entry comes first, the mailbox's own only when there is no name or
    // no account list; a name that is not found marks nothing.
    TtwAccount* account = accounts && !entry->Account.isEmpty() ? accounts->FindAccount(entry->Account) : holder->Account;
    if (!account || !account->LeaveUntilTrashedEnabled || entry->MessageId.isEmpty())
        return;
    MarkServerMessage(account->Name, entry->MessageId, smDelete);
}

// The stored attachment files of one entry before it goes: false when the
// user cancelled or a file could not be deleted.
bool TMailController::ConfirmAttachmentDelete(TIndexItem* entry, TAttachmentAnswer& answer)
{
    TtwMailbox* holder = HolderOf(entry);
    TmsMessage head;
    holder->LoadMessageHead(entry, &head);
    const QString folder = GetAttachmentsFolder();
    for (const TAttachmentName& stored : GetAttachmentList(head)) {
        if (stored.Item)
            continue;
        QString path = stored.Name;
        if (!QFileInfo::exists(path) && QFileInfo::exists(folder + QFileInfo(path).fileName()))
            path = folder + QFileInfo(path).fileName();
        if (!QFileInfo::exists(path))
            continue;
        // Only files of the attachments folder are ours to delete.
        if (!IsInsideAttachmentFolder(path, folder))
            continue;
        // Yes covers this file and asks again at the next; the two answers for all are written to
        // answer and hold for the rest of the selection.
        if (answer == TAttachmentAnswer::Ask) {
            // Yes, "Yes To &All" (pbAll), "N&o to All" (pbNo), Cancel.
            // Named as it came, not as it is kept ("invite1.ics").
            const int reply = FUi.Ask(QStringLiteral("This message contains an attached file:\n") +
                                                  stored.CameAs.left(35) +
                                                  QStringLiteral("\n\nDelete this file as well?"),
                                              TMessageKind::Confirmation, pbYes | pbAll | pbNo | pbCancel, pbYes);
            if (reply == pbCancel)
                return false;
            if (reply == pbNo) {
                answer = TAttachmentAnswer::NoToAll;
                return true;
            }
            if (reply == pbAll)
                answer = TAttachmentAnswer::YesToAll;
        }
        // A file that cannot be recycled ends the whole deletion like Cancel, so its message is
        // kept.
        if (!RecycleFile(path))
            return false;
    }
    return true;
}

// --- Junk training of the selection ---

void TMailController::ClassifyMessages(bool asJunk, bool tagOnly, bool unlearn)
{
    const QList<TIndexItem*> selection = Selection(false);
    if (selection.isEmpty())
        return;
    IJunkMail& junk = *FMain.Services().JunkMail;
    int n = 0;
    {
        TLoopFrame frame(*this, ListedCount());
        for (TIndexItem* entry : selection) {
            // Counts the entries reached, so after Esc at the third of ten the notice speaks of 3
            // messages.
            ++n;
            TIndexItem* real = RealEntry(entry);
            if (TtwMailbox* holder = HolderOf(real)) {
                TmsMessage message;
                holder->LoadMessage(real, &message, true);
                // Tagging learns nothing. The message is read from the real entry, but the tag
                // goes on the selected one, which may be a link.
                if (tagOnly) {
                    TtwMailbox* box = HolderOf(entry);
                    if (box && IsJunkScore(junk.BayesClassifyMessage(message)))
                        box->SetEntryTagged(entry, true);
                } else if (asJunk) {
                    // Unlearning takes back a lesson of the same kind and does not teach the
                    // opposite one.
                    unlearn ? junk.BayesMessageIsNotSpam(message, false) : junk.BayesMessageIsSpam(message, false);
                } else {
                    unlearn ? junk.BayesMessageIsNotGood(message, false) : junk.BayesMessageIsGood(message, false);
                }
            }
            if (!frame.Next(n))
                break;
        }
    }
    UpdateStatusMessage(kStatusWork, QString());
    // Training shows nothing in the list: the user is told it happened.
    if (!tagOnly && n > 0)
        FUi.ShowNotice(ClassifiedText(n, asJunk, unlearn));
}


// Above 0.9 only: 0.9 itself is not junk enough.
bool TMailController::IsJunkScore(float probability)
{
    // The float nearest 0.9 is about 0.89999998 as a double, so it stays below the limit; the next
    // float up, about 0.90000004, is over it.
    return double(probability) > 0.9;
}
