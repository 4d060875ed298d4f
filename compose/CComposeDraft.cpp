// Drafts and automatic saving, and writing an edited stored message back into
// its own mailbox (from the fields or from its raw text).
#include "compose/CCompose.h"

#include "compose/CComposeText.h"
#include "compose/IBodyEditor.h"
#include "compose/IComposeHost.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageHelpers.h"
#include "mail/model/CmsLibraryErrors.h"
#include "shell/IComposeServices.h"

#include <QBuffer>
#include <QStringDecoder>

namespace {

// The model keeps its own copies of index items and uses them as search keys, asking the mailbox
// for the live item each time instead of holding on to the mailbox's pointer.
std::unique_ptr<TIndexItem> CopyOf(const TIndexItem& item)
{
    auto copy = std::make_unique<TIndexItem>();
    copy->Assign(item);
    return copy;
}

} // namespace

// The stored form of a draft: the attached files as references, the letter
// P, and the Bcc recipients as one "X-Bcc" line each.
void TComposeModel::MarkStoredForm(TmsMessage& message)
{
    AddAttachmentHeaders(message, FileEntryPaths(), FileEntryNames());
    AppendStatusLetter(message.Headers, u'P');
    HeadersToBcc(message);
    BccToHeaders(message);
}

// Builds the message, looks up the earlier draft through the DraftItem copy and stores over it.
// True comes back only after the store succeeded, so BtnDraftClick can keep the window open and
// TimerSaveTimer can leave its warning state alone on failure.
bool TComposeModel::SaveToDraft()
{
    // Cleared before anything can fail, so a failed save is not repeated at each typing pause; the
    // next timer tick requests it again.
    SavePending = false;
    TBodyUpdateLock lock(FBody);
    if (!PrepareMessage(true, false, false))
        return false;
    lock.RestoreScroll();
    UpdateSourceState = false;
    MarkStoredForm(MailMessage);
    TtwMailbox* draft = FServices.DraftMailbox();
    if (!draft) {
        FHost.ShowError(QStringLiteral("The message could not be saved to Draft: there is no Draft folder."));
        return false;
    }
    TIndexItem* found = DraftItem ? draft->FindItem(*DraftItem) : nullptr;
    // A draft item without a file id is deleted rather than overwritten. The pointer is then
    // nulled so that StoreAsEml gets no existing item and the deleted one is not used again.
    if (found && found->GetFileId().isEmpty()) {
        draft->DeleteMessage(found);
        found = nullptr;
    }
    TIndexItem* stored = draft->StoreAsEml(&MailMessage, found, true, false);
    if (!stored) {
        FHost.ShowError(QStringLiteral("The message could not be saved to Draft: %1").arg(draft->LastError));
        return false;
    }
    DraftItem = CopyOf(*stored);
    // A message that came from nowhere takes its first stored draft as its source. Later saves
    // renew DraftItem but leave the source alone.
    if (!SourceItem) {
        SourceItem = CopyOf(*stored);
        SourceMailbox = draft;
    }
    FServices.IndexItemChanged(stored, draft, true);
    Saved = true;
    DraftSaved = true;
    return true;
}

// Does nothing when no draft was saved. DraftItem is forgotten even if the folder or the item has
// gone, so a later save starts a new draft.
void TComposeModel::RemoveDraftCopy()
{
    if (!DraftItem)
        return;
    TtwMailbox* draft = FServices.DraftMailbox();
    if (TIndexItem* found = draft ? draft->FindItem(*DraftItem) : nullptr)
        FServices.DeleteMessage(found, draft);
    DraftItem.reset();
}

void TComposeModel::TimerSaveTimer()
{
    if (EditMode == 2 || EditMode == 3 || FServices.FileDialogOpen())
        return;
    // Set before the test, so a tick that falls during typing is not lost: TypingPaused sees the
    // flag and calls back here. A tick on an already saved message also leaves it set, so the
    // first pause after new typing saves at once.
    SavePending = true;
    if (!Typing && !Saved && SaveToDraft())
        AbandonWarned = false;
}

void TComposeModel::BodyChanged()
{
    Typing = true;
    Saved = false;
}

void TComposeModel::TypingPaused()
{
    Typing = false;
    if (SavePending)
        TimerSaveTimer();
}

void TComposeModel::BtnDraftClick()
{
    // A draft that could not be stored keeps the window open.
    if (!SaveToDraft())
        return;
    CloseWithoutAsking = true;
    FHost.CloseComposer();
}

void TComposeModel::MenuSaveLocalClick()
{
    // Both are needed to write back; OpenUnparsable clears them, which makes this a no-op for such
    // a message.
    if (!SourceMailbox || !SourceItem)
        return;
    SavePending = false;
    TBodyUpdateLock lock(FBody);
    const QString problem = QStringLiteral("There was a problem saving the message, the original was left intact.");
    if (RawViewActive) {
        MailMessage.Clear();
        // The text must go back to bytes in the encoding BtnRawViewClick used to decode it,
        // otherwise bytes the user never touched would change.
        QByteArray text = RawViewLatin1 ? RawViewText.toLatin1() : RawViewText.toUtf8();
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        try {
            MailMessage.LoadFromStream(buffer);
        } catch (const EmsLibraryError&) {
            FHost.ShowError(problem);
            return;
        }
    } else if (PrepareMessage(true, false, false)) {
        lock.RestoreScroll();
        UpdateSourceState = false;
        MarkStoredForm(MailMessage);
    } else {
        FHost.ShowError(problem);
        return;
    }
    TIndexItem* found = SourceMailbox->FindMatchingItem(*SourceItem, false);
    if (!found) {
        FHost.ShowError(QStringLiteral("The original message could not be found; your changes were not saved."));
        return;
    }
    // Begin and end must stay paired, so a failed rewrite is reported only after ListEndUpdate.
    FServices.ListBeginUpdate();
    TIndexItem* rewritten = SourceMailbox->RewriteMessage(found, &MailMessage);
    if (rewritten) {
        FServices.SelectForDisplay(rewritten);
        FServices.IndexItemChanged(rewritten, SourceMailbox, false);
        // The thread key is read from the old SourceItem, so this comparison has to come before
        // the item is replaced below.
        if (FServices.DisplayedThreadKey() == SourceItem->GetThreadKey())
            FServices.DisplayMessage(rewritten, SourceMailbox);
        SourceItem = CopyOf(*rewritten);
        SourceMessage.Assign(MailMessage);
    }
    FServices.ListEndUpdate();
    if (!rewritten) {
        FHost.ShowError(problem);
        return;
    }
    Saved = true;
}

void TComposeModel::BtnSaveLocalClick()
{
    MenuSaveLocalClick();
    if (Saved)
        FHost.CloseComposer();
}

void TComposeModel::BtnRawViewClick()
{
    if (FHost.Ask(QStringLiteral("The Raw View gives you full access to message properties, this is recommended for "
                                 "advanced users. View this message in Raw View?"),
                  true)
        != TComposeAnswer::Yes)
        return;
    Caption = QStringLiteral("Edit Stored Message: Raw View");
    FHost.SetCaption(Caption);
    const QByteArray bytes = MessageBytes(SourceMessage);
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The assignment to a QString is what runs the decoder, so hasError has an answer only after
    // it. A lone byte E9, for example, is invalid UTF-8; the whole text is then read as Latin-1,
    // where each byte is one character and converts back unchanged.
    RawViewText = utf8(bytes);
    RawViewLatin1 = utf8.hasError();
    if (RawViewLatin1)
        RawViewText = QString::fromLatin1(bytes);
    RawViewActive = true;
    FHost.StateChanged();
}

void TComposeModel::BtnDeleteClick()
{
    if (FHost.Ask(QStringLiteral("Are you sure you want to delete this message?"), true) != TComposeAnswer::Yes)
        return;
    RemoveDraftCopy();
    Saved = true;
    CloseWithoutAsking = true;
    FHost.CloseComposer();
}
