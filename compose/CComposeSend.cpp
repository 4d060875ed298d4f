// Send, Queue and split sending: the built message goes to the send and post
// threads, or into Out with the status letter Q, whole or in parts.
#include "compose/CCompose.h"

#include "compose/CComposeText.h"
#include "compose/IBodyEditor.h"
#include "compose/IComposeHost.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageHelpers.h"
#include "mail/model/CmsLibraryErrors.h"
#include "mail/transport/FPostArticle.h"
#include "mail/transport/FSendMail.h"
#include "shell/IComposeServices.h"
#include "shell/IProgressTasks.h"

#include <QFileInfo>

namespace {

const char* const kCannotAttach = "Cannot attach file: %1\r\nIf the file is currently opened, close it and try again.";

// Bcc counts as well, so HeadersToBcc has to run before this is asked for a total.
int RecipientCount(const TmsMessage& message)
{
    return message.Recipients.Count() + message.CC.Count() + message.BCC.Count();
}

// Drops the first count recipients, To first, then Cc, then Bcc.
void DropLeading(TmsMessage& message, int count)
{
    // One count runs through all three lists. With 2 To and 3 Cc recipients and a count of 4, both
    // To and two Cc go, and one Cc remains.
    for (TmsAddressList* list : {&message.Recipients, &message.CC, &message.BCC})
        while (count > 0 && list->Count() > 0) {
            list->Delete(0);
            --count;
        }
}

} // namespace

// Shared first step of sending and queueing. The user's questions come before PrepareMessage, so
// declining one costs no build; false means the caller must stop, with the composer still open.
bool TComposeModel::CommonStart(bool spellCheck)
{
    if (Preparing)
        return false;
    if (FSettings.ConfirmEmptySubject && EditSubject.trimmed().isEmpty()
        && FHost.Ask(QStringLiteral("Message subject is empty, proceed?"), true) != TComposeAnswer::Yes)
        return false;
    if (FSettings.SpellCheck && spellCheck && !SpellBeforeSending())
        return false;
    if (!PrepareMessage(false, true, true))
        return false;
    UpdateSourceState = false;
    return true;
}

QStringList TComposeModel::FileEntryPaths() const
{
    QStringList paths;
    // Entries with a Part hold their data in memory and have no file to name, so only the others
    // are returned.
    for (const TAttachEntry& entry : ListAttach)
        if (!entry.Part)
            paths << entry.Caption;
    return paths;
}

// Keyed by the bare file name, which is also how AttachEntriesTo looks names up.
QHash<QString, QString> TComposeModel::FileEntryNames() const
{
    QHash<QString, QString> names;
    for (const TAttachEntry& entry : ListAttach)
        if (!entry.Part && !entry.Name.isEmpty())
            names.insert(QFileInfo(entry.Caption).fileName(), entry.Name);
    return names;
}

// Adds every file entry as a Base64 part, under the name it came with;
// false (and the error shown) when one cannot be read.
bool TComposeModel::AttachEntriesTo(TmsMessage& message)
{
    const QHash<QString, QString> names = FileEntryNames();
    for (const QString& path : FileEntryPaths()) {
        try {
            message.Attachments().AddFile(path);
            // AddFile appends, so the part just added is the last one.
            TmsAttItem* part = message.Attachments().Items(message.Attachments().Count() - 1);
            part->Encoding = aeBase64;
            if (const QString name = names.value(QFileInfo(path).fileName()); !name.isEmpty())
                part->FileName = name;
        } catch (const EmsLibraryError&) {
            // BtnSendClick has hidden the window by now, so it is brought back before the error is
            // shown.
            FHost.ShowComposer();
            FHost.ShowError(QString::fromLatin1(kCannotAttach).arg(path));
            return false;
        }
    }
    return true;
}

// The send queue reads stored attachments only inside the attachments
// folder: a file elsewhere is copied there first. Empty with the error shown
// when a file cannot be read.
QStringList TComposeModel::QueueAttachmentPaths()
{
    QStringList out;
    for (const QString& path : FileEntryPaths()) {
        if (IsInsideAttachmentFolder(path, FSettings.AttachFolder)) {
            out << path;
            continue;
        }
        QFile file(path);
        const QString copy = file.open(QIODevice::ReadOnly)
                                 ? WriteNewFile(FSettings.AttachFolder, QFileInfo(path).fileName(), file.readAll())
                                 : QString();
        if (copy.isEmpty()) {
            FHost.ShowComposer();
            FHost.ShowError(QString::fromLatin1(kCannotAttach).arg(path));
            // One empty string is the failure signal the callers test for. An empty list would not
            // do, because it is the normal result when no files are attached.
            return {QString()};
        }
        out << copy;
    }
    return out;
}

// Either splits the message into parts for Out, or attaches the files and starts sending threads.
// In the second case the window stays hidden until FinishSending closes it or shows it again.
void TComposeModel::BtnSendClick()
{
    if (!CommonStart(true))
        return;
    FHost.HideComposer();
    IProgressTasks* tasks = FServices.Tasks();
    if (tasks)
        tasks->BeginOnline();
    FServices.AnimateSendMail();
    SendFailed = false;
    HeadersToBcc(MailMessage);
    if (PromptSplitMessage(MailMessage) >= 1) {
        const QStringList paths = QueueAttachmentPaths();
        if (paths.contains(QString())) {
            EndSendSession();
            return;
        }
        // Queued parts carry their files as references, whereas the direct path below puts the
        // file data into the message.
        AddAttachmentHeaders(MailMessage, paths, FileEntryNames());
        AppendStatusLetter(MailMessage.Headers, u'Q');
        DoSplitMessage(MailMessage, FLastSplitSize);
        EndSendSession();
        Saved = true;
        CloseWithoutAsking = true;
        FHost.CloseComposer();
        return;
    }
    if (!AttachEntriesTo(MailMessage)) {
        EndSendSession();
        return;
    }
    FDialled = FServices.DialUp();
    FServices.UpdateStatusMessage(0, QStringLiteral("Sending message..."));
    // Starts as true and is cleared by the first job that could not store its copy, so it stays
    // true only if no job reports that.
    FSentStored = true;
    // Mail and article are separate jobs, and a message in mode 1 with To recipients starts both.
    if (MailMessage.Recipients.Count() > 0)
        StartJob(false);
    if (EditMode == 1)
        StartJob(true);
    // With neither kind of job started no finish callback would come, so the window and the
    // session are restored here.
    if (FRunningJobs == 0) {
        FHost.ShowComposer();
        EndSendSession();
    }
}

void TComposeModel::EndSendSession()
{
    if (IProgressTasks* tasks = FServices.Tasks())
        tasks->EndOnline();
    FServices.AnimateStop();
}

void TComposeModel::StartJob(bool post)
{
    IProgressTasks* tasks = FServices.Tasks();
    const QString caption = post ? QStringLiteral("Posting article") : QStringLiteral("Sending message");
    const int row = tasks ? tasks->AddTask(caption, nullptr) : -1;
    std::unique_ptr<TOutgoingThread> thread;
    if (post)
        thread = std::make_unique<TPostArticle>(MailMessage, row, FServices.NetworkHost(), tasks, FServices.Filters());
    else
        thread = std::make_unique<TSendMail>(MailMessage, row, FServices.NetworkHost(), tasks, FServices.Filters());
    // The plain pointer is taken before ownership moves to FJobs, since the callback and the start
    // below still need it.
    TOutgoingThread* job = thread.get();
    job->OnFinished = [this, job](const TmsMessage&, bool done, bool stored) { JobFinished(job, done, stored); };
    // Counted before the start, so a job that ends quickly already finds itself in the count
    // JobFinished lowers.
    ++FRunningJobs;
    FJobs.push_back(std::move(thread));
    job->start();
}

// Collects the results and acts only on the last one. With two jobs the first takes the count from
// 2 to 1 and just records its outcome; the second reaches 0 and finishes for both.
void TComposeModel::JobFinished(TOutgoingThread*, bool done, bool stored)
{
    if (!done)
        SendFailed = true;
    if (!stored)
        FSentStored = false;
    if (--FRunningJobs == 0)
        FinishSending();
}

void TComposeModel::FinishSending()
{
    if (FDialled)
        FServices.HangUp();
    FDialled = false;
    EndSendSession();
    if (SendFailed) {
        // A failed message counts as unsaved again, so the draft timer will store it.
        Saved = false;
        FServices.ShowErrorLog(FSettings.ErrorsToFront);
        FServices.UpdateStatusMessage(1, QStringLiteral("Error occurred, check the error log."));
        FHost.ShowComposer();
        return;
    }
    Saved = true;
    WasQueued = false;
    // The draft is deleted only when the sent copy was stored; otherwise it may be the one copy
    // left.
    if (FSentStored) {
        FServices.UpdateStatusMessage(2, QStringLiteral("Message sent."));
        RemoveDraftCopy();
    } else {
        FServices.UpdateStatusMessage(
            2, QStringLiteral("Message sent. Its copy in Sent could not be stored, so the draft was kept."));
    }
    CloseWithoutAsking = true;
    FHost.CloseComposer();
}

// Returns the part size, or -1 to keep the message whole. With a threshold of 50, 50 recipients
// pass without a question and 51 prompt one; a split chosen by hand asks at any number. An answer
// of 0 or less also becomes -1.
int TComposeModel::PromptSplitMessage(TmsMessage& message)
{
    if (SplitChosen && !SplitChecked)
        return -1;
    const int total = RecipientCount(message);
    const bool byHand = SplitChosen && SplitChecked;
    if (total <= FSettings.SMTPThreshold && !byHand)
        return -1;
    const int size = FHost.AskSplitSize(total, FSettings.SMTPThreshold);
    FLastSplitSize = size > 0 ? size : -1;
    return FLastSplitSize;
}

void TComposeModel::DoSplitMessage(TmsMessage& message, int partSize)
{
    TtwMailboxes* tree = FServices.MailTree();
    const int total = RecipientCount(message);
    if (!tree || partSize <= 0)
        return;
    // Each part is a full copy cut down to its own stretch of recipients. With 2 To, 3 Cc, 1 Bcc
    // and a size of 4, the first part keeps 2 To and 2 Cc, the second the last Cc and the Bcc.
    for (int start = 0; start < total; start += partSize) {
        TmsMessage part;
        part.Assign(message);
        DropLeading(part, start);
        int keep = partSize;
        for (TmsAddressList* list : {&part.Recipients, &part.CC, &part.BCC}) {
            const int kept = qMin(keep, list->Count());
            while (list->Count() > kept)
                list->Delete(list->Count() - 1);
            keep -= kept;
        }
        // Done after the lists are cut, so a part's headers name only its own Bcc recipients.
        BccToHeaders(part);
        // One copy per part would reach the first To recipient: the sender gets the To line.
        if (part.Recipients.Count() == 0)
            part.Recipients.AddAddress(message.Sender.Address, message.Sender.Name);
        AddMessageToMailbox(*tree, part, QStringLiteral("Out"), false, false);
    }
    RemoveDraftCopy();
}

void TComposeModel::BtnQueueClick(bool withSender)
{
    if (!CommonStart(withSender))
        return;
    if (!ListAttach.isEmpty()) {
        // Files are either put into the queued message now, or kept as references to copies in the
        // attachments folder.
        if (FSettings.EncodeAttOut) {
            if (!AttachEntriesTo(MailMessage))
                return;
        } else {
            const QStringList paths = QueueAttachmentPaths();
            if (paths.contains(QString()))
                return;
            AddAttachmentHeaders(MailMessage, paths, FileEntryNames());
        }
    }
    AppendStatusLetter(MailMessage.Headers, u'Q');
    HeadersToBcc(MailMessage);
    if (PromptSplitMessage(MailMessage) >= 1) {
        DoSplitMessage(MailMessage, FLastSplitSize);
    } else {
        // A whole message gets its Bcc headers here; for a split one DoSplitMessage writes them
        // part by part.
        BccToHeaders(MailMessage);
        TtwMailbox* out = FServices.OutMailbox();
        if (out) {
            TIndexItem* old = SourceItem ? out->FindItem(*SourceItem) : nullptr;
            if (old && old->GetFileId().isEmpty())
                out->DeleteMessage(old);
            if (!out->StoreAsEml(&MailMessage, nullptr, false, false)) {
                FHost.ShowComposer();
                FHost.ShowError(QStringLiteral("The message could not be queued: %1").arg(out->LastError));
                return;
            }
            // Reached only after the message is in Out, so a failed store leaves the draft in
            // place.
            RemoveDraftCopy();
        }
    }
    Saved = true;
    CloseWithoutAsking = true;
    FHost.CloseComposer();
}
