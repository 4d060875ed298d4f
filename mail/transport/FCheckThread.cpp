/*
 * Runs one check of one account on a worker thread, from password and login through the message
 * loop to logout. The constructor copies the account and the server folder's index, so the worker
 * decides from its own data; steps that touch folders, filters or windows go to the main thread
 * through Sync. For one message, the headers set the bits in FFlags, download and filters adjust
 * them, StoreStep puts the message on disk, and ServerSide deletes the server copy or records it.
 * FOk, FCanceled and FFailed carry a stop between the steps, and Finish reads them to choose
 * between logout and disconnect.
 */
#include "mail/transport/FCheckThread.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CMessageFiling.h"
#include "mail/model/CMessageHelpers.h"
#include "mail/model/CStatusHeaders.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMailDate.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IMailTreeHost.h"
#include "mail/transport/CCheckRecord.h"
#include "mail/transport/CCheckSession.h"
#include "mail/transport/CWorkerSupport.h"
#include "mail/transport/CmsErrors.h"
#include "shell/CNetworkLog.h"
#include "shell/IMessageFilters.h"
#include "shell/INetworkHost.h"

#include "foundation/CDataPaths.h"
#include "foundation/CDateTime.h"
#include "foundation/CReplaceFile.h"
#include "foundation/IUiPrompts.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>


namespace {

// Each waits for the rules to be idle (up to 20 s).
constexpr int kFilterAttempts = 10;

// The word goes into the login line of the network log; protocols without a case of their own read
// as POP.
const char* ProtocolWord(TAccountProtocol protocol)
{
    switch (protocol) {
    case apAPOP:
        return "APOP";
    case apIMAP4:
        return "IMAP";
    case apNNTP:
        return "NNTP";
    case apRSS:
        return "RSS";
    default:
        return "POP";
    }
}

// These numbers appear in the trace alone. POP and APOP share 0, so the trace does not tell them
// apart.
int ProtocolNumber(TAccountProtocol protocol)
{
    switch (protocol) {
    case apIMAP4:
        return 1;
    case apNNTP:
        return 2;
    case apRSS:
        return 3;
    default:
        return 0;
    }
}

} // namespace

TCheckThread::TCheckThread(TtwAccount& account, int startDelay, int taskSlot, INetworkHost& host,
                           IProgressTasks* tasks, IMessageFilters& filters)
    : FHost(host), FTasks(tasks), FFilters(filters), FAccount(std::make_unique<TtwAccount>()),
      FStop(std::make_shared<TCancelToken>())
{
    // The worker reads this private copy, so the live account can change during the check. It is
    // taken before the one-shot names are cleared below, because RunSession still needs them for
    // its connection.
    FAccount->Assign(account);
    FAccount->Name = account.Name;
    // A one-shot folder or newsgroup serves this check only.
    account.NextIMAPMailbox.clear();
    account.NextNewsgroup.clear();
    FRules = TCheckRules::FromAccount(*FAccount);
    FServerFolder = host.FindAccountMailbox(account);
    // Recovery comes before the index is copied, so whatever it settles in the folder is already
    // part of the snapshot.
    if (FServerFolder)
        TCheckRecord::Recover(*FServerFolder, host.MailTree(), account, &FTrace);
    FRecord = std::make_unique<TCheckRecord>(FServerFolder ? TCheckRecord::PathOf(*FServerFolder) : QString());
    if (FServerFolder && FServerFolder->EnsureIndexLoaded()) {
        for (TIndexItem* item : FServerFolder->Items) {
            // Matched is reset on deleted items too, but those stay out of the snapshot: a server
            // message whose item was deleted counts as unknown.
            item->Matched = false;
            if (item->Deleted)
                continue;
            FSnapshot.push_back({item->ServerUID, item->MessageId, item->FromServer, item->ServerFlags,
                                 item->ServerState, item->Date});
        }
        FStoredIdValidity = FServerFolder->UIDValidity;
    }
    // ThreadTerminated takes this back on the live account, which it finds again by name.
    account.SetBusy(true);
    FDebug = host.DebugLog();
    if (FDebug)
        Trace(QStringLiteral("Check mail thread started at ") + LogDateTime());
    // A delay outside 0 to 10 seconds is brought to the nearer end: 15 becomes 10.
    FStartDelay = std::clamp(startDelay, 0, 10);
    FTaskSlot = taskSlot;
    FTaskCaption = QStringLiteral("Checking %1").arg(account.Name);
    FTaskStatus = FStartDelay ? QStringLiteral("Waiting to start...") : QStringLiteral("Starting...");
    FVirusExtensions = host.NetworkSettings().VirusExt;
    // The lambda runs later, in RunSession on the worker. The session shares FStop, so Cancel can
    // reach it while it waits on the network.
    MakeSession = [this](const TCheckConnection& c) { return MakeCheckSession(FAccount->Protocol, c, FStop); };
    if (taskSlot >= 0 && FTasks)
        FTasks->SetTaskThread(taskSlot, this);
    // With this object as context, the handler runs on the thread the object lives in, not on the
    // worker that has just ended.
    connect(this, &QThread::finished, this, [this] { ThreadTerminated(); });
}

TCheckThread::~TCheckThread()
{
    // run uses the members until its end, so they must not go before it. Nothing is cancelled
    // here: without an earlier Cancel this blocks until the check is over.
    wait();
}

// Needs both steps: the flag ends the loops between network calls, the token ends a call that is
// waiting.
void TCheckThread::Cancel()
{
    FCanceled = true;
    FStop->Cancel();
}

// Runs the check on the worker. Exceptions from the session end in the handler here, because one
// that left a thread function would end the program. An early return is fine: finished still fires
// and ThreadTerminated still frees the account.
void TCheckThread::run()
{
    FMessage = std::make_unique<TmsMessage>();
    // The store may hold the password behind an unlock prompt: the check
    // waits for it here, not on the main thread.
    if (FAccount->Protocol != apRSS && (FAccount->Protocol != apNNTP || !FAccount->POPUser.isEmpty()) &&
        !FAccount->AwaitSecret(TtwAccount::TSecret::Incoming, *this, FStop.get())) {
        Cancel();
        return;
    }
    Sync([this] { AskPassword(); });
    // Set when the user closed the prompt and also when Sync was refused, since Sync then calls
    // Cancel.
    if (FCanceled)
        return;
    WaitStartDelay();
    try {
        RunSession();
        if (FAttachmentsSaved)
            Sync([this] { FHost.NetworkFlags().AttachmentsSaved = true; });
        Trace(QStringLiteral(" Finished Check Mail"));
    } catch (const std::exception& e) {
        Trace(QStringLiteral("  * Exception raised: ") + ErrorText(e));
    }
    // Session and message are released here on the worker, before finished brings the main thread
    // back to this object.
    FSession.reset();
    FMessage.reset();
}

// The delay ends early on a stop.
void TCheckThread::WaitStartDelay()
{
    // Slices of 50 ms keep a stop quick: a delay of 3 seconds is up to 60 slices, and a cancel is
    // seen within one of them.
    for (int waited = 0; waited < FStartDelay * 1000 && !FCanceled; waited += 50)
        QThread::msleep(50);
}

// The outer order of a check: connect, log in, count, loop, finish. Once the session exists, the
// exits here go through Finish, which closes the log list opened below and hands the log to the
// main thread.
void TCheckThread::RunSession()
{
    Trace(QStringLiteral(" Checking mail (%1) for %2").arg(ProtocolNumber(FAccount->Protocol)).arg(FAccount->Name));
    TCheckConnection connection = TCheckConnection::FromAccount(*FAccount, FPassword);
    // The connection has been built with the one-shot names by now, so the copy can let go of
    // them.
    FAccount->NextIMAPMailbox.clear();
    FAccount->NextNewsgroup.clear();
    connection.StoredIdValidity = FStoredIdValidity;
    FSession = MakeSession(connection);
    Trace(QStringLiteral(" LMOS empty: ") + (FSnapshot.empty() ? u'1' : u'0'));
    Log(QStringLiteral("<br><font size=\"+1\">") +
        QStringLiteral("Checking mail for %1 (%2)...").arg(LogText(FAccount->Name), LogDateTime()) +
        QStringLiteral("</font><br><ul>"));
    FTaskStatus = QStringLiteral("Logging in...");
    const QString user = FAccount->Protocol == apRSS ? QString() : FAccount->POPUser;
    FPendingLogLine = QStringLiteral("Logging into %1 %2 server as user %3...")
                          .arg(QStringLiteral("<b>") + LogText(FAccount->POPServer) + QStringLiteral("</b>"),
                               QString::fromLatin1(ProtocolWord(FAccount->Protocol)),
                               QStringLiteral("<b>") + LogText(user) + QStringLiteral("</b>"));
    Sync([this] { ReportProgress(); });
    if (!LoginStep()) {
        // LoginStep left the reason in FPendingLogLine; without this flush it would not reach the
        // log.
        FlushLogLine();
        Finish(false);
        return;
    }
    FlushLogLine();
    // Zero means there is no new validity to keep. Otherwise the folder takes it over before the
    // first message is looked up.
    if (const quint32 validity = FSession->NewIdValidity()) {
        const bool changed = FSession->IdsChanged();
        Sync([this, validity, changed] { KeepIdValidity(validity, changed); });
    }
    FTaskStatus = QStringLiteral("Logged in.");
    Sync([this] { ReportProgress(); });
    if (!CountStep()) {
        Finish(false);
        return;
    }
    MessageLoop(StartPosition());
    Finish(true);
}

// Login and select count as one step, and its failure leaves the reason in FPendingLogLine for
// RunSession to write. The certificate case has its own handler because the fingerprint belongs in
// the log line and the refusal is reported separately.
bool TCheckThread::LoginStep()
{
    Trace(QStringLiteral(" CLIENT LOGIN"));
    try {
        FSession->Login();
        FSession->Select();
        return true;
    } catch (const EmsCertificateError& e) {
        Trace(QStringLiteral(" POP LOGIN error: ") + e.Message());
        FPendingLogLine = QStringLiteral("<b>") + LogText(e.Message()) + QStringLiteral("</b> (") +
                          LogText(e.Fingerprint()) + u')';
        ReportRefusedCertificate(FAccount->Name, e);
    } catch (const std::exception& e) {
        Trace(QStringLiteral(" POP LOGIN error: ") + ErrorText(e));
        FPendingLogLine = QStringLiteral("<b>") + LogText(ErrorText(e)) + QStringLiteral("</b>");
    }
    // A stop by the user also surfaces as an exception here, but must not be shown as an error.
    if (!FCanceled)
        FFailed = true;
    FOk = false;
    FSession->Disconnect();
    return false;
}

bool TCheckThread::CountStep()
{
    Trace(QStringLiteral("  Getting total number of messages"));
    try {
        // FSizes and FIds are indexed from 0 while messages are numbered from 1, so message i is
        // found at i - 1. Either may be shorter than the count, which is why readers check the
        // length first.
        FSession->Count(FMessageCount, FMailboxSize, FSizes, FIds);
    } catch (const std::exception& e) {
        Trace(QStringLiteral("  * Could not get total messages"));
        Trace(QStringLiteral("  Count error: ") + ErrorText(e));
        // FFailed stays unset on purpose of the later choice in Finish: the login itself worked,
        // so a proper logout is still tried.
        FOk = false;
        FMessageCount = 0;
        return false;
    }
    if (FMessageCount <= 0)
        FPendingLogLine = QStringLiteral("No messages found on server;");
    else if (FMessageCount == 1)
        FPendingLogLine = QStringLiteral("1 message waiting on server;");
    else
        FPendingLogLine = QStringLiteral("%1 messages waiting on server;").arg(FMessageCount);
    if (!FCanceled && !FFailed)
        FlushLogLine();
    else
        FPendingLogLine.clear();
    return true;
}

// Looks up by server id first and by Message-Id when there is none, or when the matching item has
// lost its server id. An item with a different server id is not matched by Message-Id, so two
// copies of one message on the server stay apart. The result points into FSnapshot and must not
// outlive a change to it.
const TServerItemSnapshot* TCheckThread::SnapshotByKey(const QString& uid, const QString& messageId) const
{
    for (const TServerItemSnapshot& item : FSnapshot)
        if (uid.isEmpty() ? (!messageId.isEmpty() && item.MessageId == messageId) : item.ServerUID == uid)
            return &item;
    // An item whose server id was dropped is known by its Message-Id.
    if (!uid.isEmpty() && !messageId.isEmpty())
        for (const TServerItemSnapshot& item : FSnapshot)
            if (item.ServerUID.isEmpty() && item.MessageId == messageId)
                return &item;
    return nullptr;
}

// Takes the server's number, from 1. The empty Message-Id switches off the second search, since
// nothing but the server id is known before the headers are read.
const TServerItemSnapshot* TCheckThread::SnapshotItem(int i) const
{
    if (!FServerFolder || i < 1 || i > FIds.size() || FIds[i - 1].isEmpty())
        return nullptr;
    return SnapshotByKey(FIds[i - 1], QString());
}

// A null item gives the default facts with Found false, so callers can pass a lookup's result
// straight in.
TServerItemFacts TCheckThread::FactsOf(const TServerItemSnapshot* item) const
{
    TServerItemFacts facts;
    if (!item)
        return facts;
    facts.Found = true;
    facts.Fetched = item->Fetched;
    // Bit 2 asks for deletion on the server and bit 4 for download; HandleMessage tests both at
    // once with 6.
    facts.DeleteRequested = item->ServerFlags & 2;
    facts.DownloadRequested = item->ServerFlags & 4;
    facts.ServerState = item->ServerState;
    // Dates count in days, so the difference is the age. An item without a date keeps the default
    // age.
    if (item->Date > 0)
        facts.AgeDays = DateTimeUtil::Now() - item->Date;
    return facts;
}

// Finds the lowest number that needs a look. With 10 messages stored and 12 now, the start is 11;
// a pending request on message 4 lowers it to 4, and an unknown message 7 alone would lower it to
// 7. If count and size are unchanged, the start lies past the end and the loop does nothing,
// unless one of the two scans lowers it.
int TCheckThread::StartPosition()
{
    const int first = FSession->FirstNumber();
    if (!FRules.LeaveMail)
        return first;
    // These are the counts Finish stored after the last complete check.
    const qint64 storedSize = FServerFolder ? FServerFolder->ServerSize : 0;
    const int storedCount = FServerFolder ? FServerFolder->ServerTotal : 0;
    int start = storedCount + 1;
    if (storedSize == FMailboxSize && storedCount == FMessageCount) {
        Trace(QStringLiteral(" Mailbox unchanged, no fetch: %1b/%2 msgs").arg(storedSize).arg(storedCount));
        start = FMessageCount + 1;
    }
    for (int i = 1; i <= FMessageCount; ++i)
        if (NeedsAction(FRules, FactsOf(SnapshotItem(i)))) {
            start = std::min(start, i);
            break;
        }
    // Known items before the first new one are seen on the server.
    int firstNew = FMessageCount + 1;
    for (int i = 1; i <= FMessageCount; ++i) {
        const TServerItemSnapshot* item = SnapshotItem(i);
        if (!item || !item->Fetched) {
            firstNew = i;
            break;
        }
        // The loop may begin after these messages and would then not mark them, although they are
        // still on the server.
        FMatched.insert(ServerItemKey(item->ServerUID, item->MessageId));
    }
    start = std::max(first, std::min(start, firstNew));
    Trace(QStringLiteral(" Scan messages from message: %1").arg(start));
    return start;
}

void TCheckThread::MessageLoop(int start)
{
    // A start beyond the count means no pass at all. The flags are tested between messages, so a
    // message under way first returns from its own steps.
    for (int i = start; i <= FMessageCount && FOk && !FCanceled; ++i)
        HandleMessage(i);
}

// Takes one message through all its steps. The results are kept in members rather than passed
// along, because the main-thread steps called through Sync read and change them as well.
void TCheckThread::HandleMessage(int i)
{
    const TServerItemSnapshot* known = SnapshotItem(i);
    const bool needsAction = NeedsAction(FRules, FactsOf(known));
    const bool isNew = !known || !known->Fetched;
    // Marked before the skip below, since a skipped message is on the server just the same.
    if (known && known->Fetched)
        FMatched.insert(ServerItemKey(known->ServerUID, known->MessageId));
    if (SkipKnownMessage(FRules, needsAction, isNew))
        return;
    // Cleared for each message that is not skipped, or the decisions of the one before would carry
    // over.
    FFlags = 0;
    FMarkFetched = false;
    FKnownOnServer = false;
    FDeleteRequested = false;
    qint64 size = i <= int(FSizes.size()) ? FSizes[size_t(i - 1)] : -1;
    if (size < 0) {
        try {
            // A size below zero would shift the byte totals behind the percentage.
            size = std::max<qint64>(0, FSession->MessageSize(i));
        } catch (const std::exception& e) {
            Trace(QStringLiteral(" Retrieve message size error: ") + ErrorText(e));
            LogError(QStringLiteral("Encountered error while fetching size for message %1:"), i, ErrorText(e), false);
            if (FFirstFailed < 0)
                FFirstFailed = i;
            // The message is still handled. With size 0 it falls under a positive header threshold
            // and is retrieved whole.
            size = 0;
        }
    }
    // Leaving here skips ServerSide too, so the message is neither deleted nor recorded.
    if (!CheckHeaders(i, size)) {
        Trace(QStringLiteral(" *CheckHeaders failed, skipping message %1").arg(i));
        return;
    }
    ClearServerFlags(FMessage.get());
    if ((FFlags & cfDownload) && FFilters.HasFilters(TFilterList::PreDownload)) {
        Trace(QStringLiteral(" Pre-fetch filters"));
        try {
            RunFilters(TFilterList::PreDownload);
        } catch (const std::exception& e) {
            Trace(QStringLiteral("  Filters error: ") + ErrorText(e));
            LogError(QStringLiteral("Encountered error while pre-filtering message %1:"), i, ErrorText(e), true);
            // When the rules did not run to their end, their verdict is unknown, so the server
            // copy is kept.
            FFlags &= ~cfDelete;
        }
    }
    // Read after the filters, which work on the same message and may have changed its Status
    // header.
    FFlags = ApplyStatusLetters(FFlags, GetHeaderField(FMessage->Headers, QStringLiteral("Status")), &FTrace);
    const QString from = FMessage->Sender.Name.trimmed().isEmpty() ? FMessage->Sender.Address : FMessage->Sender.Name;
    const QString subject = FMessage->Subject.trimmed();
    if (FAccount->Protocol != apRSS)
        FTaskStatus = QStringLiteral("%1 of %2 (from %3%4)")
                          .arg(i)
                          .arg(FMessageCount)
                          .arg(from, subject.isEmpty() ? QString() : QStringLiteral(", ") + subject);
    const TServerItemSnapshot* item = SnapshotByKey(FUniqueId, FCurrentItem ? FCurrentItem->MessageId : QString());
    // Requests set on the item come after rules and filters, so they have the last word on the
    // flags. They are then cleared, or the next check would carry them out again.
    if (item && (item->ServerFlags & 6)) {
        FFlags = ApplyServerRequests(FFlags, FactsOf(item));
        Sync([this] { ClearServerRequests(); });
    }
    if (FFlags & cfDownload) {
        DownloadSteps(i);
        if (!FOk)
            return;
    } else {
        // Bytes give the finer measure: 300 done plus 100 of 1000 is 40 percent. If the server
        // named no mailbox size, the message number is used instead: 1 of 4 is 25 percent.
        if (FMailboxSize < 1 && FMessageCount > 0)
            FPercent = int(std::nearbyint(double(i) / FMessageCount * 100));
        else if (FMailboxSize >= 1)
            FPercent = int(std::nearbyint(double(FBytesDone + size) / double(FMailboxSize) * 100));
        if (FFlags & cfTooBig) {
            Trace(QStringLiteral(" Message too large"));
            FTaskStatus = QStringLiteral("Message too large, ") + FTaskStatus;
        } else {
            Trace(QStringLiteral(" Message already fetched"));
            if (FAccount->Protocol != apRSS)
                FTaskStatus = QStringLiteral("Already fetched ") + FTaskStatus;
        }
        if (FAccount->Protocol != apRSS)
            Sync([this] { ReportProgress(); });
    }
    // A message over the size limit is stored as its headers, and cfTooBigRecorded keeps later
    // checks from storing those headers again. A delete mark set by the filters means there is
    // nothing to store.
    const bool store = (FFlags & cfDownload) || ((FFlags & cfTooBig) && !(FFlags & cfTooBigRecorded));
    if (store && !FDeleteRequested && FOk)
        StoreStep(i);
    FBytesDone += size;
    // Comes after the store on purpose: a failed store has changed the flags by now, and they
    // decide what happens to the server copy.
    ServerSide(i, size);
    // The next message must not be looked up by this one's Message-Id.
    FCurrentItem.reset();
}

// Stored before recorded, recorded before the server copy may go: a message
// that is not on disk and in the record stays on the server, unrecorded, and
// the next check fetches it again.
void TCheckThread::StoreStep(int i)
{
    Trace(QStringLiteral(" Save message to ") + FAccount->Mailbox);
    // Headers stored for a message that is too large do not count as a fetched message, so the
    // record is left alone for them.
    const bool whole = FFlags & cfDownload;
    QString error;
    // Written before the save, so that a break between save and record leaves a trace for the
    // recovery at the next check.
    if (whole && !FRecord->Pending(FUniqueId, CurrentMessageId(), FiledMessageId(), &error)) {
        NotStored(i, error);
        return;
    }
    // A step the close refused filed nothing: no outcome of an earlier save may count.
    if (!Sync([this] { SaveMessage(); })) {
        NotStored(i, QStringLiteral("the program is closing"));
        return;
    }
    if (FSaveFailed) {
        NotStored(i, FSaveError);
        return;
    }
    if (FaultPoint)
        FaultPoint("after-store");
    try {
        // The record may claim the message as stored once its file is on disk, not while it is
        // still in the system's cache.
        SyncStoredFiles();
    } catch (const std::exception& e) {
        NotStored(i, ErrorText(e));
        return;
    }
    if (whole && !FRecord->Stored(FUniqueId, CurrentMessageId(), FMessageDate, &error)) {
        NotStored(i, error);
        return;
    }
    // Last of all, since an item marked as fetched makes later checks pass the message over.
    if (FMarkFetched)
        Sync([this] { MarkServerItemFetched(); });
    if (FaultPoint)
        FaultPoint("after-record");
}

// Turns a failed store into a message left on the server. Dropping cfDelete and adding
// cfLeaveUnrecorded makes ServerSide do nothing to it; FOk is untouched, so the loop goes on.
// FUnstored turns the whole check into a failed one at the end of Finish.
void TCheckThread::NotStored(int i, const QString& reason)
{
    Trace(QStringLiteral("  Save error: ") + reason);
    Log(QStringLiteral("<li>") + QStringLiteral("Message %1 could not be stored: %2; left on the server.")
                                     .arg(i)
                                     .arg(LogText(reason)));
    ++FUnstored;
    if (FFirstFailed < 0)
        FFirstFailed = i;
    FFlags = (FFlags & ~cfDelete) | cfLeaveUnrecorded;
}

// Reads the id from the headers as they are now. FCurrentItem was filled at retrieval, before
// DownloadSteps may have given the message a Message-Id of its own.
QString TCheckThread::FiledMessageId() const
{
    TIndexItem probe;
    probe.FillFromHeaders(nullptr, FMessage->Headers);
    return probe.MessageId;
}

// Reads enough of the message to decide about it: the whole text when it is short, otherwise the
// headers. False means the message is passed over in this check; true leaves the decision in
// FFlags and the message in FMessage.
bool TCheckThread::CheckHeaders(int i, qint64 size)
{
    const bool whole = size < HeaderThreshold(FRules);
    if (whole)
        Trace(QStringLiteral(" Short message, retrieve full message: %1").arg(i));
    else
        Trace(QStringLiteral(" Retrieve Headers for message: %1").arg(i));
    if (!Retrieve(i, !whole))
        return false;
    // A copy left from an earlier message would otherwise be taken by DownloadSteps as the text of
    // this one.
    FScratch.reset();
    if (whole) {
        FScratch = std::make_unique<TmsMessage>();
        QBuffer copy;
        copy.open(QIODevice::ReadWrite);
        // The copy is made before the header changes below, and it saves a second retrieval if the
        // message is to be downloaded.
        FMessage->SaveToStream(copy);
        // Saving leaves the position at the end, where the load would find nothing.
        copy.seek(0);
        FScratch->LoadFromStream(copy);
    }
    SetHeaderField(FMessage->Headers, QStringLiteral("X-Account"), FAccount->Name);
    // The id comes from the list read by Count. For POP accounts without an entry there, the
    // server is asked for this one message, and a failure passes the message over because it could
    // not be recognised later.
    FUniqueId.clear();
    if (i <= FIds.size() && !FIds[i - 1].isEmpty())
        FUniqueId = FIds[i - 1];
    else if (FAccount->Protocol == apPOP3 || FAccount->Protocol == apAPOP) {
        try {
            FUniqueId = FSession->ServerId(i);
        } catch (const std::exception& e) {
            Trace(QStringLiteral(" Retrieve XUIDL error: ") + ErrorText(e));
            LogError(QStringLiteral("Encountered error while fetching XUIDL for message %1:"), i, ErrorText(e), false);
            if (FFirstFailed < 0)
                FFirstFailed = i;
            return false;
        }
    }
    if (FCurrentItem)
        FCurrentItem->ServerUID = FUniqueId;
    if (!FOk)
        return true;

    TMessageFacts facts;
    facts.Size = size;
    facts.LeaveListEmpty = FSnapshot.empty();
    facts.HasServerId = !FUniqueId.isEmpty();
    const TServerItemSnapshot* item =
        FServerFolder ? SnapshotByKey(FUniqueId, FCurrentItem ? FCurrentItem->MessageId : QString()) : nullptr;
    // An item found by Message-Id gets the server id back, so that the next check finds it before
    // the headers are read.
    if (item && item->ServerUID.isEmpty() && !FUniqueId.isEmpty())
        Sync([this] { RekeyServerItem(); });
    facts.ServerItem = FactsOf(item);
    TDateTime date = 0;
    QString zone;
    const QString dateText = GetHeaderField(FMessage->Headers, QStringLiteral("Date"));
    if (!dateText.isEmpty())
        ParseMailDate(dateText, date, zone);
    // A date that is absent or more than one day ahead would spoil the age rules: one two days
    // ahead gives way to the Received headers. If those have none either, the age keeps its
    // default.
    if (date <= 0 || date > DateTimeUtil::Now() + 1) {
        QString received = GetReceivedDateText(FMessage->Headers, QString(), true);
        if (received.isEmpty())
            received = GetReceivedDateText(FMessage->Headers, QString(), false);
        date = 0;
        if (!received.isEmpty())
            ParseMailDate(received, date, zone);
    }
    if (date > 0)
        facts.AgeDays = DateTimeUtil::Now() - date;
    for (int n = 0; n < FMessage->Recipients.Count(); ++n)
        facts.To << FMessage->Recipients[n]->Address;
    for (int n = 0; n < FMessage->CC.Count(); ++n)
        facts.Cc << FMessage->CC[n]->Address;

    THeaderDecision d = DecideHeaders(FRules, facts);
    FTrace << d.Trace;
    FFlags = d.Flags;
    FKnownOnServer = d.KnownOnServer;
    // Known by its headers so far: fetched once it is stored.
    FMarkFetched = d.MarkFetched;
    if (d.RemoveServerItem)
        Sync([this] { RemoveServerItem(); });
    if (FFlags & cfTooBig) {
        if (!GetHeaderField(FMessage->Headers, QStringLiteral("X-Tavo-Decode-Error")).isEmpty())
            FMessage->Body.clear();
        MarkStatusUnread(FMessage.get());
        SetHeaderField(FMessage->Headers, QStringLiteral("X-UIDL"), FUniqueId);
        // Whole kilobytes, rounded down, plus one, so the value is at least 1: 5000 bytes give 4 +
        // 1 = 5.
        SetHeaderField(FMessage->Headers, QStringLiteral("X-Tavo-ServerSize"), QString::number(size / 1024 + 1));
        SetHeaderField(FMessage->Headers, QStringLiteral("X-Tavo-ServerStatus"), QStringLiteral("S"));
    }
    return true;
}

// Fetches and parses in one step; on success FMessage and FCurrentItem both belong to message i.
// FFirstFailed keeps the lowest number that went wrong, and a failure caused by a stop is not
// logged as an error.
bool TCheckThread::Retrieve(int i, bool headersOnly)
{
    QByteArray raw;
    try {
        raw = FSession->Retrieve(i, headersOnly);
    } catch (const std::exception& e) {
        if (FFirstFailed < 0)
            FFirstFailed = i;
        if (!FCanceled) {
            Trace(QStringLiteral(" Retrieve message error: ") + ErrorText(e));
            LogError(QStringLiteral("Encountered error while fetching message %1:"), i, ErrorText(e), false);
        }
        return false;
    }
    return ParseRaw(i, raw);
}

// A message that does not parse stays on the server, unrecorded; its text is
// kept for the user in "Unparsed".
bool TCheckThread::ParseRaw(int i, const QByteArray& raw)
{
    try {
        if (ParseFault)
            ParseFault(i);
        // Parsed into a local object, so FMessage keeps its old content if the text does not
        // parse.
        auto message = std::make_unique<TmsMessage>();
        QBuffer buffer;
        buffer.setData(raw);
        buffer.open(QIODevice::ReadOnly);
        message->LoadFromStream(buffer);
        RenameIncomingPrivateHeaders(*message, FAccount.get());
        FMessage = std::move(message);
    } catch (const std::exception& e) {
        Trace(QStringLiteral(" Parse error: ") + ErrorText(e));
        LogError(QStringLiteral("Encountered error while fetching message %1:"), i, ErrorText(e), true);
        KeepUnparsed(i, raw);
        return false;
    }
    FCurrentItem = std::make_unique<TIndexItem>();
    FCurrentItem->FillFromHeaders(nullptr, FMessage->Headers);
    FCurrentItem->ServerNumber = i;
    // The list may be empty; the id is then filled in later by CheckHeaders.
    if (i <= FIds.size())
        FCurrentItem->ServerUID = FIds[i - 1];
    FCurrentItem->FromServer = true;
    return true;
}

void TCheckThread::KeepUnparsed(int i, const QByteArray& raw)
{
    const QString folder = DataPaths::DataRoot() + QStringLiteral("Unparsed/");
    MakePrivateFolder(folder);
    QString id = i <= FIds.size() ? FIds[i - 1] : QString();
    // The server chooses the id, so characters that could act in a path become underscores:
    // "ab/12<3" gives "ab_12_3". As number and id form the name, a later check with the same two
    // replaces the file instead of adding another.
    id.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    const QString name = folder + QStringLiteral("%1-%2-%3.eml")
                                      .arg(FAccount->Name.toHtmlEscaped().replace(u'/', u'_'))
                                      .arg(i)
                                      .arg(id.isEmpty() ? QString::number(QDateTime::currentMSecsSinceEpoch()) : id);
    QString error;
    if (!ReplaceFile(name, raw, &error))
        Trace(QStringLiteral("  Could not keep the unparsed message: ") + error);
    else
        SetPrivateFilePermissions(name);
}

void TCheckThread::DownloadSteps(int i)
{
    FTaskStatus = QStringLiteral("Downloading %1").arg(FTaskStatus);
    if (FScratch) {
        Trace(QStringLiteral(" Short message already retrieved"));
        // The untouched copy takes the place of the message whose headers CheckHeaders changed,
        // and the network is not used again.
        FMessage = std::move(FScratch);
    } else {
        Sync([this] { ReportProgress(); });
        Trace(QStringLiteral(" RETR message"));
        // Retrieve builds a new FCurrentItem with the id from the list. An id that was asked for
        // singly is not in that list, so it is kept here and put back afterwards.
        const QString uid = FUniqueId;
        if (!Retrieve(i, false)) {
            FFlags = (FFlags & ~cfDelete) | cfLeaveUnrecorded;
            if (FCanceled) {
                Sync([this] { ReportProgress(); });
            } else if (!FCurrentItem) {
                // Parsed badly: logged and kept; the loop goes on.
                FFlags &= ~cfDownload;
                return;
            } else {
                FFailed = true;
            }
            Trace(QStringLiteral("  Problem downloading, stop process"));
            FOk = false;
            return;
        }
        FUniqueId = uid;
        FCurrentItem->ServerUID = uid;
    }
    if (!FOk)
        return;
    DeleteHeaderField(FMessage->Headers, QStringLiteral("Delivery-Date"));
    SetHeaderField(FMessage->Headers, QStringLiteral("X-Account"), FAccount->Name);
    SetHeaderField(FMessage->Headers, QStringLiteral("Delivery-Date"),
                   FormatMailDate(GetLocalZoneText(), DateTimeUtil::Now()));
    // SnapshotByKey cannot find an item by an empty Message-Id, so a message without one gets an
    // id made of a boundary text, the task slot and its number.
    if (GetHeaderField(FMessage->Headers, QStringLiteral("Message-Id")).isEmpty())
        SetHeaderField(FMessage->Headers, QStringLiteral("Message-Id"),
                       QStringLiteral("<%1@sorla.check.%2.%3>").arg(MakeBoundary()).arg(FTaskSlot).arg(i));
    // Cleared before the filters run, so that the test at the end sees a mark set by this check's
    // own steps and not one left in the headers.
    ClearDeleteFlag(FMessage.get());
    MarkStatusUnread(FMessage.get());
    if (FAccount->EncryptIn) {
        Trace(QStringLiteral(" Encrypt message"));
        // The main thread enciphers the stored copy with the account's
        // password: the store's answer is waited for here, once a run.
        if (!FEncryptionAsked) {
            FEncryptionAsked = true;
            if (!AwaitAccountPass(FAccount->Name, *this, FStop.get())) {
                Cancel();
                FOk = false;
                return;
            }
        }
        // Comes before the save, which has to find the mark in the message.
        Sync([this] { MarkForAutoEncrypt(*FMessage); });
    }
    Trace(QStringLiteral(" Process message"));
    try {
        Sync([this] { ProcessMessage(); });
    } catch (const std::exception& e) {
        Trace(QStringLiteral("  Process error: ") + ErrorText(e));
        LogError(QStringLiteral("Encountered error while processing message %1:"), i, ErrorText(e), true);
        // The message is still stored as far as it was processed, and the full original stays on
        // the server.
        FFlags &= ~cfDelete;
    }
    Trace(QStringLiteral(" Post-fetch filters"));
    try {
        RunFilters(TFilterList::Incoming);
    } catch (const std::exception& e) {
        Trace(QStringLiteral("  Filters error: ") + ErrorText(e));
        LogError(QStringLiteral("Encountered error while filtering message %1:"), i, ErrorText(e), true);
        FFlags &= ~cfDelete;
    }
    // HandleMessage reads this to leave out the store; whether the server copy goes as well is
    // still up to cfDelete.
    FDeleteRequested = HasDeleteFlag(FMessage.get());
}

// Has to be built like the keys of StartPosition and HandleMessage, or inserts and removals in
// FMatched would miss each other.
QString TCheckThread::CurrentKey() const
{
    return ServerItemKey(FUniqueId, FCurrentItem ? FCurrentItem->MessageId : QString());
}

// Deletes the server copy or keeps it known in the server folder. FMatched collects the keys of
// what remains on the server, so a deleted message is taken out and a kept one put in.
void TCheckThread::ServerSide(int i, qint64 size)
{
    // Relies on the order of TAccountProtocol: the mail protocols must stay at or below apIMAP4.
    const bool serverKind = FAccount->Protocol <= apIMAP4;
    const TServerItemSnapshot* item =
        FServerFolder ? SnapshotByKey(FUniqueId, FCurrentItem ? FCurrentItem->MessageId : QString()) : nullptr;
    if ((FFlags & cfDelete) && FOk && serverKind && FSession->CanDelete()) {
        Trace(QStringLiteral(" Delete message from the server"));
        Trace(QStringLiteral(" DEL message"));
        try {
            if (FAccount->Protocol == apIMAP4) {
                // Names left over from an earlier store that failed are tried again here; if that
                // throws, this message is not deleted.
                SyncStoredFiles();
                if (FaultPoint)
                    FaultPoint("before-store-flag");
            }
            FSession->Delete(i);
            ++FDeleted;
            FBytesDeleted += size;
            // A message without an item gets one even though it was deleted, but its key leaves
            // FMatched on the next line.
            if (!item)
                Sync([this] { AddServerItem(); });
            FMatched.remove(CurrentKey());
        } catch (const std::exception& e) {
            Trace(QStringLiteral("  DEL error: ") + ErrorText(e));
            LogError(QStringLiteral("Encountered error while deleting message %1 from server:"), i, ErrorText(e), false);
            // One refused delete does not end the check; a stop or an earlier failure does.
            FOk = !(FCanceled || FFailed);
        }
        return;
    }
    Trace(QStringLiteral(" Leave message on the server"));
    if (item) {
        // With cfLeaveUnrecorded set and no item, neither branch applies. Recording such a message
        // would make later checks take it for known, although it was not stored.
        FMatched.insert(CurrentKey());
    } else if (!(FFlags & cfLeaveUnrecorded) && FCurrentItem) {
        Trace(QStringLiteral("  Add to LOS mailbox"));
        Sync([this] { AddServerItem(); });
        FMatched.insert(CurrentKey());
    }
}

// The names are cleared after the last file has succeeded. If one throws, the whole set stays and
// is tried again at the next call, at the latest before the logout.
void TCheckThread::SyncStoredFiles()
{
    for (const QString& file : std::as_const(FStoredFiles))
        if (!SyncFileToDisk(file))
            throw EmsError(QStringLiteral("Could not write %1 to disk").arg(file));
    FStoredFiles.clear();
}

// Ends the session and hands the results over. regular is true when the message loop was reached,
// even if it then stopped early; false means login or count failed, and the summary is left out.
void TCheckThread::Finish(bool regular)
{
    if (regular) {
        // After a stop or a failure the messages flagged for deletion are left unpurged.
        if (!FCanceled && !FFailed && FAccount->Protocol == apIMAP4) {
            Trace(QStringLiteral(" PURGE mailbox"));
            try {
                FSession->Purge();
            } catch (const std::exception& e) {
                Trace(QStringLiteral("  PURGE error: ") + ErrorText(e));
                LogError(QStringLiteral("Encountered error while purging folder:"), 0, ErrorText(e), false);
            }
        }
        QString summary = FDeleted == 0   ? QStringLiteral("No messages deleted, ")
                          : FDeleted == 1 ? QStringLiteral("1 message deleted, ")
                                          : QStringLiteral("%1 messages deleted, ").arg(FDeleted);
        // With 12 messages and 3 deleted, 9 are left.
        const int left = FMessageCount - FDeleted;
        summary += left <= 0  ? QStringLiteral("No messages left on server;")
                   : left == 1 ? QStringLiteral("1 message left on server;")
                               : QStringLiteral("%1 messages left on server;").arg(left);
        Log(QStringLiteral("<li>") + summary + QStringLiteral("<br>"));
        if (FUnstored > 0)
            Log(QStringLiteral("<li>") +
                (FUnstored == 1 ? QStringLiteral("1 message could not be stored; left on the server.")
                                : QStringLiteral("%1 messages could not be stored; left on the server.").arg(FUnstored)) +
                QStringLiteral("<br>"));
        Log(QStringLiteral("<li>Logging off...<br>"));
    }
    const int keep = FFirstFailed < 0 ? FMessageCount - FDeleted : FFirstFailed;
    // StartPosition trusts these counters at the next check, so they are stored after a complete
    // run alone, and just for accounts that leave mail on the server.
    const bool storeCounters = regular && FOk && FRules.LeaveMail;
    if (storeCounters)
        Trace(QStringLiteral(" Set LMOS CRC: %1%2").arg(keep).arg(FMailboxSize - FBytesDeleted));
    const bool loggedIn = FSession && (regular || FMessageCount == 0) && !(FCanceled || FFailed);
    if (loggedIn && regular) {
        Trace(QStringLiteral(" Logout, purge LOS mailbox"));
        try {
            // A POP server carries out deletions at the logout, so this is the last moment to make
            // sure the stored copies are on disk. If it throws, the logout does not take place.
            SyncStoredFiles();
            if (FaultPoint)
                FaultPoint("before-quit");
            FSession->Logout();
            FLoggedOut = true;
        } catch (const std::exception& e) {
            Trace(QStringLiteral("  LOGOUT error: ") + ErrorText(e));
            FPendingLogLine = QStringLiteral("<b>") + LogText(ErrorText(e)) + QStringLiteral("</b>");
            FlushLogLine();
            if (!FCanceled)
                FFailed = true;
        }
    } else if (FSession) {
        // A failed select or count still logs out; a failed login or a stop drops the line.
        if (FOk || FCanceled || FFailed)
            FSession->Disconnect();
        else
            try {
                // Reached after a failed count, which clears FOk but sets neither FCanceled nor
                // FFailed.
                FSession->Logout();
            } catch (const std::exception&) {
                FSession->Disconnect();
            }
    }
    // Old items may be cleared out once the logout went through; before that, the server may still
    // hold messages whose deletion was asked for.
    const bool purge = FLoggedOut && regular && FOk && FAccount->Protocol <= apIMAP4;
    Trace(QStringLiteral(" Finalizing Check Mail"));
    Log(QStringLiteral("</ul><br>"));
    Trace(QStringLiteral(" Set error log"));
    const qint64 serverSize = FMailboxSize - FBytesDeleted;
    // One step for the log, the counts and the end of the scan, so nothing else on the main thread
    // sees them half done. Log lines added after this step would not be shown.
    Sync([&] {
        AppendThreadLog();
        if (storeCounters && FServerFolder && FServerFolder->IndexLoaded) {
            FServerFolder->StoreServerCounts(qint32(serverSize), keep);
        }
        EndOfScan(purge);
        // Counted as a failure this late so that one unstored message does not keep the others
        // from purge and logout.
        if (FUnstored > 0 && !FCanceled)
            FFailed = true;
        if (FFailed)
            FHost.NetworkFlags().ErrorOccurred = true;
    });
}

// ---- Main-thread steps ----

// Refused once the program's close has cancelled the worker: the check then
// stops as on the user's stop, and its connection drops at once.
bool TCheckThread::Sync(const std::function<void()>& fn)
{
    ++FMainThreadSteps;
    if (Synchronize(fn))
        return true;
    // Callers inside the loop need no test of the result: FCanceled is set now and ends the loop
    // at its next turn.
    Cancel();
    return false;
}

// Uses the stored password when there is one. News and feed accounts are not prompted, so an empty
// password is passed on for them. Closing the prompt sets just the flag, because no session exists
// yet that would have to be woken.
void TCheckThread::AskPassword()
{
    if (!FAccount->POPPass.isEmpty() || FAccount->Protocol == apNNTP || FAccount->Protocol == apRSS) {
        FPassword = FAccount->POPPass;
        return;
    }
    QString password;
    const QString caption =
        QStringLiteral("%1, %2@%3").arg(FAccount->Name, FAccount->POPUser, FAccount->POPServer);
    if (UiPrompts().AskPassword(caption, QStringLiteral("Password:"), password))
        FPassword = password;
    else
        FCanceled = true;
}

// Shows progress and is also where a stop from the task window is noticed, through a task that is
// no longer active. A check without a slot or a task list counts as active.
void TCheckThread::ReportProgress()
{
    const bool active = (FTaskSlot < 0 || !FTasks || FTasks->IsTaskActive(FTaskSlot)) && !FCanceled;
    if (active) {
        // This turns FOk back on, so a step that wants to end the loop has to clear FOk after its
        // last progress report.
        FOk = true;
        if (FTasks && FTaskSlot >= 0)
            FTasks->UpdateTask(FTaskSlot, FTaskCaption, FTaskStatus, FPercent);
        FlushLogLine();
        return;
    }
    // Must match the form FlushLogLine gives the text; the comparison keeps the cancel line from
    // appearing twice.
    if (!FLogLines.contains(QStringLiteral("<li>Operation canceled.<br>"))) {
        FPendingLogLine = QStringLiteral("Operation canceled.");
        FlushLogLine();
    }
    FOk = false;
    FCanceled = true;
    FStop->Cancel();
}

// A pending line can still be replaced until this call wraps it as a list item. Calling it with
// nothing pending does nothing.
void TCheckThread::FlushLogLine()
{
    if (FPendingLogLine.isEmpty())
        return;
    FLogLines << QStringLiteral("<li>") + FPendingLogLine + QStringLiteral("<br>");
    FPendingLogLine.clear();
}

// Attachments become files; the scanner runs at the end of the check when one
// of them has an extension it looks at.
void TCheckThread::ProcessMessage()
{
    bool detached = false;
    PrepareReceivedMessage(*FMessage, FAccount.get(), FAttachmentsSaved, detached, FVirusExtensions);
}

// The rules run on the main thread, and a run there lets events through to
// keep the windows alive: another account's message can get its turn while a
// run is still under way below it. This message then waits here, off the
// main thread, and tries again; a running script still fails it at once.
void TCheckThread::RunFilters(TFilterList list)
{
    bool ran = false;
    // At up to 20 seconds a wait, ten attempts can hold a message for about 200 seconds. If Sync
    // is refused, ran stays false and the exception below ends the try; both callers catch it and
    // keep the server copy.
    for (int attempt = 0; attempt < kFilterAttempts && !ran; ++attempt) {
        FFilters.WaitForFiltersIdle([this] { return Terminated(); });
        Sync([this, list, &ran] { ran = RunFiltersUnlessBusy(list); });
    }
    if (!ran)
        throw EmsError(QStringLiteral("Cannot run filters"));
}

// False means busy, try again later; an exception means give up on this message. Test and run
// belong in one main-thread step, since another account's filters could start between two.
bool TCheckThread::RunFiltersUnlessBusy(TFilterList list)
{
    if (FFilters.FiltersBusy())
        return false;
    if (FFilters.ScriptsBusy())
        throw EmsError(QStringLiteral("Script already running"));
    // Removed before the run so that the rules do not see a score that came with the message, and
    // after it so that none stays in the stored copy.
    RemoveJunkScoreHeader(FMessage.get());
    FFilters.FilterMessage(*FMessage, nullptr, FHost.GetMailbox(FAccount->Mailbox), FAccount.get(), list);
    RemoveJunkScoreHeader(FMessage.get());
    return true;
}

// Files the message on the main thread and leaves the outcome in FSaveFailed and FSaveError, which
// StoreStep reads once Sync has returned true.
void TCheckThread::SaveMessage()
{
    TtwMailboxes* tree = FHost.MailTree();
    TIndexItem* item = tree ? tree->FileReceived(*FMessage, FAccount.get()) : nullptr;
    FSaveFailed = item == nullptr;
    if (!item) {
        // In is the last to refuse a received message.
        const TtwMailbox* in = tree ? tree->InMailbox() : nullptr;
        FSaveError = in && !in->LastError.isEmpty() ? in->LastError : QStringLiteral("no mailbox took it");
        return;
    }
    FMessageDate = item->Date;
    const QString path = static_cast<TtwMailbox*>(item->Mailbox)->GetPath(true);
    // An item without a file id lies in the mailbox's single file, others in a file of their own:
    // for the path "x/In", an empty id gives "x/In.mbx" and the id 42 gives "x/In/42.eml".
    FStoredFiles.insert(item->GetFileId().isEmpty() ? QString(path + QStringLiteral(".mbx"))
                                               : QString(path + u'/' + item->GetFileId() + QStringLiteral(".eml")));
}

void TCheckThread::AppendThreadLog()
{
    AppendToNetworkLog(FHost.NetworkLog(), FLogLines, NetworkLogLimit::ProgressWindow);
    // Emptied so that a second call would not append the same lines again.
    FLogLines.clear();
    if (FTasks)
        FTasks->AppendLog({});
}

// The last step of a check, run after the worker has ended, so the members can be read without
// waiting for it. It also runs when run returned early, which makes it the right place to free the
// account.
void TCheckThread::ThreadTerminated()
{
    Trace(QStringLiteral(" Delete task"));
    if (!FHost.Closing() && FTasks && FTaskSlot >= 0) {
        try {
            FTasks->EndTask(FTaskSlot);
        } catch (const std::exception& e) {
            Trace(QStringLiteral("  * Exception raised in DeleteTask: ") + ErrorText(e));
        }
    }
    FOk = false;
    if (FDebug) {
        Trace(QStringLiteral(" Save log"));
        Trace(QString());
        FHost.AddDebugLines(FTrace + QStringList{QString()});
    }
    // FAccount is a copy, so the live account is looked up by name. It may have been removed
    // during the check, in which case there is nothing to free.
    if (TtwAccounts* accounts = FHost.Accounts())
        if (TtwAccount* live = accounts->FindAccount(FAccount->Name)) {
            live->SetBusy(false);
            live->ScheduleNextCheck();
        }
    // Kept last: no member is touched after this call.
    if (OnFinished)
        OnFinished();
}

// ---- Log and trace ----

void TCheckThread::Trace(const QString& text)
{
    // Takes no lock: the worker waits while a main-thread step runs, so the two do not append at
    // the same time.
    FTrace << text;
}

void TCheckThread::Log(const QString& line)
{
    FLogLines << line;
}

void TCheckThread::LogError(const QString& text, int number, const QString& error, bool leftOnServer)
{
    // The number is filled in where the text has a place for it; Finish passes 0 with a text that
    // has none.
    QString line = QStringLiteral("<li>") + (text.contains(QStringLiteral("%1")) ? text.arg(number) : text) +
                   QStringLiteral("<li><b>") + LogText(error) + QStringLiteral("</b>");
    if (leftOnServer)
        line += QStringLiteral("<li>") + QStringLiteral("Message %1 left on server.").arg(number);
    FLogLines << line;
}
