/*
 * Takes one outgoing message from its filters to its filed copy, as steps that a protocol thread
 * calls from its worker. Open prepares the message and account, RunWork guards the protocol's own
 * work, and RecordTaken, StoreSentCopy and SettleRecord then follow in that order. FSkipStorage,
 * set by a filter, and FStored, set by the filing step, decide together whether the send record
 * may be settled. Mailboxes, filters and the shared log are reached through Sync, while FLog and
 * FTrace gather lines until PublishLog hands them over. Finish runs after the worker has ended and
 * reports the outcome.
 */
#include "mail/transport/COutgoingThread.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMessageFiling.h"
#include "mail/model/CMessageHelpers.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CPrivateHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IMailTreeHost.h"
#include "mail/transport/CSendRecord.h"
#include "mail/transport/CSmtpRejections.h"
#include "mail/transport/CWorkerSupport.h"
#include "shell/CNetworkLog.h"
#include "shell/IMessageFilters.h"
#include "shell/INetworkHost.h"

#include <QBuffer>
#include <QFileInfo>

TOutgoingThread::TOutgoingThread(const TmsMessage& message, int row, INetworkHost& host, IProgressTasks* tasks,
                                 IMessageFilters& filters, const QString& caption, const QString& canceledText)
    : FHost(host), FTasks(tasks), FFilters(filters), FMessage(std::make_unique<TmsMessage>()),
      FAccount(std::make_unique<TtwAccount>()), FStop(std::make_shared<TCancelToken>()), FRow(row),
      FCaption(caption), FCanceledText(canceledText)
{
    // The thread changes its copy while the giver's copy may go at once.
    FMessage->AssignOwn(message);
    FDebug = host.DebugLog();
    // Without an Out mailbox FRecord stays null; the send still goes on, and RecordTaken reports
    // that no record could be kept.
    if (TtwMailbox* out = host.GetMailbox(QStringLiteral("Out")))
        FRecord = std::make_unique<TSendRecord>(TSendRecord::Direct(out->GetPath(true)));
    if (row >= 0 && tasks)
        tasks->SetTaskThread(row, this);
    // The worker emits this signal, but the context object lives in the thread that created it, so
    // Qt queues Finish there.
    connect(this, &QThread::finished, this, [this] { Finish(); });
}

TOutgoingThread::~TOutgoingThread()
{
    // The worker uses the members destroyed right after this body, so it must have ended first.
    wait();
}

void TOutgoingThread::Cancel()
{
    // The flag is read between steps, while the token goes to waits such as AwaitAccountPass; a
    // stop needs both.
    FCanceled = true;
    FStop->Cancel();
}

TtwAccount* TOutgoingThread::NamedAccount() const
{
    const QString name = GetHeaderField(FMessage->Headers, QStringLiteral("X-Account"));
    return FHost.Accounts() ? FHost.Accounts()->FindAccount(name) : nullptr;
}

bool TOutgoingThread::Open(const QString& traceHeading, const std::function<void()>& readAccount)
{
    Trace(traceHeading + LogDateTime());
    // Marking must come before the filters: MarkSent removes the old Status lines, and with them a
    // "d" that a filter had just set.
    MarkSent();
    Trace(QStringLiteral(" Pre-send filters"));
    RunFilters(int(TFilterList::Outgoing), QStringLiteral("<li>Encountered error while filtering outgoing message:"));
    Trace(QStringLiteral(" Get info on account: ") + FAccount->Name);
    Sync(readAccount);
    // Only a stop gives false. RunFilters keeps the errors it catches to itself, so a failing
    // filter does not hold the message back.
    return !FCanceled;
}

void TOutgoingThread::RunWork(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        Trace(QStringLiteral("  * Exception raised: ") + ErrorText(e));
        // FPending holds a single text until the next UpdateProgress moves it to FLog; on a
        // stopped run the canceled text may replace it there.
        FPending = QStringLiteral("<b>") + LogText(ErrorText(e)) + QStringLiteral("</b>");
        if (!FCanceled && !FDone)
            FFailed = true;
    }
}

void TOutgoingThread::MarkSent()
{
    DeleteHeaderField(FMessage->Headers, QStringLiteral("Status"));
    DeleteHeaderField(FMessage->Headers, QStringLiteral("Status"));
    SetHeaderField(FMessage->Headers, QStringLiteral("Status"), QStringLiteral("S"));
}

void TOutgoingThread::RunFilters(int list, const QString& errorText)
{
    try {
        // The long wait happens on the worker so that the main thread stays free. Filters may
        // become busy again before the step runs, hence the second check inside it.
        FFilters.WaitForFiltersIdle([this] { return Terminated(); });
        Sync([this, list] {
            FFilters.EnsureFiltersIdle();
            FFilters.FilterMessage(*FMessage, nullptr, FHost.GetMailbox(FSentName), FAccount.get(), TFilterList(list));
            // The flag is set here and never taken back, so a "d" from the Outgoing filters also
            // keeps StoreSentCopy from running the Postsend filters.
            if (GetHeaderField(FMessage->Headers, QStringLiteral("Status")).contains(u'd', Qt::CaseInsensitive))
                FSkipStorage = true;
        });
    } catch (const std::exception& e) {
        Trace(QStringLiteral("  Filters error: ") + ErrorText(e));
        FLog << errorText << QStringLiteral("<li><b>") + LogText(ErrorText(e)) + QStringLiteral("</b>");
    }
}

void TOutgoingThread::RecordTaken(bool withBcc)
{
    TSendRecord::TSent sent;
    TIndexItem::NewUID(sent.CopyUid);
    // One id serves as the record's key and as the message's private header, which ties the record
    // to the filed copy. The header is set before the copy is serialised so that the recorded
    // bytes carry it too.
    FRecordKey = sent.CopyUid;
    sent.MessageId = GetHeaderField(FMessage->Headers, QStringLiteral("Message-ID"));
    sent.SentName = FSentName;
    sent.SentEnd = SentFileEnd();
    SetHeaderField(FMessage->Headers, QLatin1String(PrivateHeaders::kTavoUID), sent.CopyUid);
    Sync([&] {
        // The Bcc lines go into a scratch copy, because StoreSentCopy adds them to FMessage itself
        // later.
        TmsMessage copy;
        copy.Assign(*FMessage);
        if (withBcc)
            BccToHeaders(copy);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        copy.SaveToStream(buffer);
        sent.Copy = buffer.data();
    });
    // This preset text is reported when FRecord is null, since the test below then stops before
    // calling RecordSent.
    QString error = QStringLiteral("there is no Out folder to keep the send record beside");
    if (FRecord && FRecord->RecordSent(FRecordKey, sent, &error))
        return;
    // An empty key makes SettleRecord return at once, so it never settles a record that was not
    // written.
    FRecordKey.clear();
    Trace(QStringLiteral("  Send record error: ") + error);
    FLog << QStringLiteral("<li>Sent, but ") + LogText(error) + u'.';
}

qint64 TOutgoingThread::SentFileEnd()
{
    qint64 end = -1;
    Sync([this, &end] {
        const TtwMailbox* sent = FHost.GetMailbox(FSentName);
        // A folder not kept in one mailbox file leaves -1. A file that does not exist yet gives 0,
        // a known length.
        if (sent && !sent->NoFiles && !sent->Virtual && sent->StorageFormat == 0)
            end = QFileInfo(sent->GetPath(true) + QStringLiteral(".mbx")).size();
    });
    return end;
}

void TOutgoingThread::SettleRecord()
{
    // A copy that was wanted but did not reach the disk leaves the record open. A key that is not
    // empty also implies that FRecord exists.
    if (FRecordKey.isEmpty() || !(FStored || FSkipStorage))
        return;
    QString error;
    if (FRecord->RecordSettled(FRecordKey, &error))
        FRecord->ForgetWhenAllSettled();
    else
        FLog << QStringLiteral("<li>") + LogText(error);
}

void TOutgoingThread::StoreSentCopy(bool withBcc)
{
    SetHeaderField(FMessage->Headers, QStringLiteral("Status"), QStringLiteral("S"));
    Sync([this] { PrepareSentMessage(*FMessage, FAccount->Name.isEmpty() ? nullptr : FAccount.get()); });
    if (withBcc)
        BccToHeaders(*FMessage);
    if (!FSkipStorage) {
        Trace(QStringLiteral(" Post-send filters"));
        RunFilters(int(TFilterList::Postsend), QStringLiteral("<li>Encountered error while post-filtering outgoing message:"));
    }
    // Tested again because the Postsend filters may have set it just now.
    if (FSkipStorage)
        return;
    if (FAccount->EncryptOut) {
        Trace(QStringLiteral(" Set encryption flag"));
        MarkForAutoEncrypt(*FMessage);
        // The main thread enciphers the copy with the account's password: the
        // store's answer is waited for here. A wait the user stops stores the
        // copy as the store step does without a password, with its notice.
        if (!FEncryptionAsked.contains(FAccount->Name)) {
            // Noted before the wait, so an account is waited for once per thread even when that
            // wait is stopped.
            FEncryptionAsked.insert(FAccount->Name);
            AwaitAccountPass(FAccount->Name, *this, FStop.get());
        }
    }
    Trace(QStringLiteral(" Save message to: ") + FSentName);
    Sync([this] {
        TtwMailbox* sent = FHost.GetMailbox(FSentName);
        if (!sent)
            sent = FHost.VerifyAndCreateMailbox(FSentName, QStringLiteral("Sent"));
        TIndexItem* item = sent ? sent->AddMessage(FMessage.get(), false, false) : nullptr;
        if (!item) {
            FLog << QStringLiteral("<li>") + QStringLiteral("Could not save message to folder \"%1\".").arg(LogText(FSentName));
            return;
        }
        const QString path = sent->GetPath(true);
        const QString fileId = item->GetFileId();
        // Adding the entry is not enough: FStored needs the file synced to disk. An entry without
        // a file id lives in the folder's ".mbx"; one with id "7" is path/7.eml.
        FStored = SyncFileToDisk(fileId.isEmpty() ? QString(path + QStringLiteral(".mbx"))
                                                  : QString(path + u'/' + fileId + QStringLiteral(".eml")));
    });
}

void TOutgoingThread::UpdateProgress()
{
    // A run without a row counts as active; otherwise FRow = -1 would look like a row the user
    // removed.
    const bool active = FRow < 0 || !FTasks || FTasks->IsTaskActive(FRow);
    if (active && !FCanceled) {
        if (FTasks && FRow >= 0)
            FTasks->UpdateTask(FRow, FCaption, FStatus, FPercent);
    } else if (!FQuiet) {
        // The search is for the whole entry as built below, so repeated calls after a stop log the
        // canceled text once.
        if (!FLog.contains(QStringLiteral("<li>") + FCanceledText + QStringLiteral("<br>")))
            FPending = FCanceledText;
        FCanceled = true;
        FStop->Cancel();
    }
    if (!FPending.isEmpty()) {
        FLog << QStringLiteral("<li>") + FPending + QStringLiteral("<br>");
        FPending.clear();
    }
}

void TOutgoingThread::PublishLog()
{
    FLog << QStringLiteral("</ul><br>");
    // Quiet drops the log lines only; with FDebug the trace is still handed over.
    if (FQuiet)
        FLog.clear();
    Sync([this] {
        AppendToNetworkLog(FHost.NetworkLog(), FLog, NetworkLogLimit::SendThread);
        FLog.clear();
        if (FTasks)
            FTasks->AppendLog({});
        if (FDebug)
            FHost.AddDebugLines(FTrace + QStringList{QString()});
    });
}

void TOutgoingThread::Finish()
{
    // While the host closes the row is left alone, but OnFinished is still called.
    if (FTasks && FRow >= 0 && !FHost.Closing())
        FTasks->EndTask(FRow);
    if (OnFinished)
        OnFinished(*FMessage, FDone, FStored);
}

void TOutgoingThread::Trace(const QString& text)
{
    FTrace << text;
}

bool TOutgoingThread::NoteRejections(const QList<TRejectedRecipient>& rejected, qsizetype recipientCount)
{
    FTrace << RejectionTraceLines(rejected, recipientCount);
    // FDone must be set before this call for the refusals to reach the log; until then they are
    // only traced.
    if (FDone)
        FLog << RejectionReportLines(rejected);
    return !rejected.isEmpty();
}

bool TOutgoingThread::Sync(const std::function<void()>& fn)
{
    return Synchronize(fn);
}
