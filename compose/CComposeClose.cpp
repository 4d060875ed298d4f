// How a composer ends: the close query that protects unsaved work, the close
// that restores the message answered, and the File menu's Open and Save As.
#include "compose/CCompose.h"

#include "compose/CComposeText.h"
#include "compose/IBodyEditor.h"
#include "compose/IComposeHost.h"
#include "foundation/CReplaceFile.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CmsLibraryErrors.h"
#include "shell/IComposeServices.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// Decides whether a composer may close, and settles what it leaves behind. The window's own
// request is answered here and a program exit in ProgramCloseQuery; both go by Saved,
// AbandonWarned and CloseWithoutAsking, which must therefore be kept in step. FormClose then
// returns the settings to remember and gives the answered message its old flags back. OpenFile and
// SaveAsFile handle .eml as a whole message and other suffixes as body text alone.
TCloseAnswer TComposeModel::FormCloseQuery(bool fromSelf)
{
    // The send and post jobs report back to this composer.
    if (Preparing || FRunningJobs > 0)
        return TCloseAnswer::Refuse;
    if (!fromSelf)
        return ProgramCloseQuery();
    if (CloseWithoutAsking || Saved)
        return TCloseAnswer::Allow;
    if (!DraftSaved && !WasQueued) {
        if (!FSettings.ConfirmClose) {
            Saved = true;
            return TCloseAnswer::Allow;
        }
        // Reached when the text was changed after the warning, which made it unsaved again; the
        // user is not warned twice.
        if (AbandonWarned)
            return TCloseAnswer::Allow;
        FHost.ShowComposer();
        FHost.ShowBalloon(QStringLiteral("Abandon this message?\r\nClose the window again to really close."), 1);
        // Saved lets the second close pass at the test above, while AbandonWarned tells
        // ProgramCloseQuery that nothing was really stored. UpdateSourceState makes FormClose
        // restore the answered message's flags.
        Saved = AbandonWarned = UpdateSourceState = true;
        return TCloseAnswer::Refuse;
    }
    FHost.ShowComposer();
    const QString text = WasQueued
                             ? QStringLiteral("This message was previously queued to be sent.\r\nDo you want to queue "
                                              "it again?\r\n\r\nAnswering no will destroy this message completely!")
                             : QStringLiteral("This message was previously saved to Draft.\r\nDo you want to save it "
                                              "to Draft again?\r\n\r\nAnswering no will destroy this message "
                                              "completely!");
    switch (FHost.Ask(text, true)) {
    case TComposeAnswer::Yes:
        if (WasQueued)
            BtnQueueClick(false);
        else
            BtnDraftClick();
        // Even after Yes this request is refused: queueing or saving has taken over, and the
        // answer must not close the window under it.
        return TCloseAnswer::Refuse;
    case TComposeAnswer::No:
        RemoveDraftCopy();
        return TCloseAnswer::Allow;
    case TComposeAnswer::Cancel:
        break;
    }
    return TCloseAnswer::Refuse;
}

TCloseAnswer TComposeModel::ProgramCloseQuery()
{
    // An abandon balloon marks the work saved without saving it.
    if (CloseWithoutAsking || (Saved && !AbandonWarned))
        return TCloseAnswer::Allow;
    FHost.ShowComposer();
    switch (FHost.Ask(QStringLiteral("The program is closing.\r\nDo you want to save this message to Draft?"), true)) {
    case TComposeAnswer::Yes:
        // A failed save keeps the program open, since the text exists nowhere else yet.
        return SaveToDraft() ? TCloseAnswer::Allow : TCloseAnswer::Refuse;
    case TComposeAnswer::No:
        // Unlike No in FormCloseQuery, this leaves an earlier copy in Draft alone; only the newer
        // changes are lost.
        return TCloseAnswer::Allow;
    case TComposeAnswer::Cancel:
        break;
    }
    return TCloseAnswer::Refuse;
}

TComposeClosingValues TComposeModel::FormClose()
{
    TComposeClosingValues values;
    if (!Created)
        return values;
    values.SigLast = IncludeSignature;
    values.UseSignaturePane = SigPaneEnabled;
    // Otherwise FormatLast stays -1, which leaves the remembered format unchanged.
    if (EditMode != 1 && !KeepFormatLast)
        values.FormatLast = Format;
    if (EditMode == 0)
        values.ComposeShowHeaders = HeadersVisibility;
    // SourceItem is the composer's own copy, so the real record is looked up in the mailbox, and
    // its flags are set there.
    if (EditMode != 3 && UpdateSourceState && SourceItem) {
        TIndexItem* stored = SourceMailbox ? SourceMailbox->FindItem(*SourceItem) : nullptr;
        if (stored)
            SourceMailbox->SetEntryFlags(stored, SavedSourceFlags);
        // The original may be a second object for the same message, and then needs the flags too.
        // Its mailbox sets them if one holds it; otherwise they are written directly.
        if (TIndexItem* listed = FServices.GetOriginalItem(*SourceItem); listed && listed != stored) {
            if (TtwMailbox* holder = TtwMailbox::Holding(listed))
                holder->SetEntryFlags(listed, SavedSourceFlags);
            else
                listed->Flags = SavedSourceFlags;
        }
    }
    ClearInlineFiles();
    return values;
}

// Empties the message but keeps the account, From, priority and format. Resetting DraftItem only
// forgets the record; nothing is deleted from Draft.
void TComposeModel::ClearAll()
{
    MemoTo.clear();
    MemoCc.clear();
    MemoBcc.clear();
    FBody.BodyClear();
    EditSubject.clear();
    EditReplyTo.clear();
    EditCustHead.clear();
    EditCustData.clear();
    ListAttach.clear();
    AttachmentParts.Clear();
    InlineParts.Clear();
    SourceSenderName.clear();
    SourceSenderAddress.clear();
    InReplyTo.clear();
    References.clear();
    SavedSourceFlags = 0;
    SourceItem.reset();
    DraftItem.reset();
    RedirectFrom.Clear();
}

bool TComposeModel::OpenFile(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix != QLatin1String("eml")) {
        const bool html = suffix.startsWith(QLatin1String("htm"));
        if (!FBody.BodyLoadFromFile(fileName, html))
            return false;
        if (html)
            AddOpenedPictures(fileName);
        Saved = false;
        return true;
    }
    TmsMessage message;
    try {
        message.LoadFromFile(fileName);
    } catch (const EmsLibraryError& e) {
        FHost.ShowError(e.Message());
        return false;
    }
    // Cleared only once the file has loaded, so a failed open leaves the current message as it
    // was.
    ClearAll();
    OpenMessage(message, nullptr, AnswerKind, nullptr, false, true);
    SetFormat(IsHtmlMessage(message) ? cfStyled : cfPlain);
    // Set last, so that an opened file counts as unsaved work whatever the loading did to the
    // flag.
    Saved = false;
    return true;
}

// The pictures of an HTML file the user opened are the user's own: they go
// out as embedded parts.
void TComposeModel::AddOpenedPictures(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    static const QRegularExpression img(QStringLiteral("<img\\s+src=\"([^\"]+)\""),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromUtf8(file.readAll());
    for (auto it = img.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        // Only names of existing local files are taken, so web addresses drop out, and a picture
        // used twice is listed once.
        if (QFileInfo(name).isFile() && !InlineFiles.contains(name))
            InlineFiles << name;
    }
}

bool TComposeModel::SaveAsFile(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // Just .txt is written as plain text; a name without a suffix is saved as HTML.
    if (suffix != QLatin1String("eml"))
        return FBody.BodySaveToFile(fileName, suffix != QLatin1String("txt"));
    // Built as a draft, so an empty "To" is no obstacle. The file entries must come second,
    // because PrepareMessage starts by clearing MailMessage.
    if (!PrepareMessage(true, false, true) || !AttachEntriesTo(MailMessage))
        return false;
    QString error;
    if (!ReplaceFile(fileName, MessageBytes(MailMessage), &error)) {
        FHost.ShowError(error);
        return false;
    }
    return true;
}
