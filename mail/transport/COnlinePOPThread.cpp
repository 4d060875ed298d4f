/*
 * Runs POP3 jobs in which each job opens a session, reads the UIDL list and then works through
 * messages by number. Message numbers hold for one session only, so stored entries are matched by
 * server id and translated through UidList after every login. Synchronising turns headers of
 * unknown ids into entries, fetching hands over whole messages, and deleting touches local entries
 * only after QUIT has succeeded. Results reach the mailbox through the base class's AddHeaders and
 * DeliverMessage, which run on the main thread.
 */
#include "mail/transport/COnlinePOPThread.h"

#include "mail/model/CAccounts.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsPOPClient.h"
#include "mail/transport/CWorkerSupport.h"
#include "shell/CNetworkLog.h"

#include <numeric>

TtwOnlinePOPThread::TtwOnlinePOPThread(TtwOnlineFolder& folder) : TtwOnlineThread(folder) {}

TtwOnlinePOPThread::~TtwOnlinePOPThread() = default;

void TtwOnlinePOPThread::PrepareClient(const TCheckConnection& c)
{
    FClient = std::make_unique<TmsPOPClient>();
    FClient->SetHost(c.Host);
    // Port 0 means the default for the TLS mode: implicit TLS gives kPopsPort, the other modes
    // kPopPort.
    FClient->Port = c.Port ? c.Port : (c.TlsMode == TmsTlsMode::Implicit ? kPopsPort : kPopPort);
    FClient->UserName = c.User;
    FClient->Password = c.Password;
    FClient->UseAPOP = c.UseAPOP;
    FClient->TlsMode = c.TlsMode;
    FClient->Tls().TrustedFingerprint = c.TrustedFingerprint;
    FClient->SetTimeOut(c.TimeOut);
    FClient->BindCancelToken(CancelToken());
}

void TtwOnlinePOPThread::Connect(const TCheckConnection& connection)
{
    PrepareClient(connection);
    FClient->Login();
}

bool TtwOnlinePOPThread::Connected() const { return FClient && FClient->IsConnected(); }

// The QUIT commits the deletions: only its +OK says they happened.
bool TtwOnlinePOPThread::Logout()
{
    // A failed QUIT must come back as false rather than as an exception, since CloseSession passes
    // the result on and Delete decides by it. FClient is set here because CloseSession calls this
    // only while Connected().
    try {
        FClient->Logout();
        return true;
    } catch (const std::exception& e) {
        LogError(LogText(ErrorText(e)));
        return false;
    }
}

bool TtwOnlinePOPThread::RunJob(int kind)
{
    bool result = false;
    switch (kind) {
    case ojFetch:
        result = Fetch();
        break;
    case ojSync:
        result = Synchronise();
        ShowStatusBar();
        break;
    case ojDelete:
        result = Delete();
        ShowStatusBar();
        break;
    default:
        break; // not a POP3 job: no server work
    }
    // Synchronise appends to this list through CollectWorkItems, so items left over would be
    // counted and matched a second time.
    FJob.WorkItems.clear();
    return result;
}

bool TtwOnlinePOPThread::ReadUidList()
{
    if (!Connected())
        return false;
    // Cleared first, so that a failed UIDL leaves an empty list and not the numbers of an earlier
    // session.
    UidList.clear();
    try {
        UidList = FClient->Uidl();
    } catch (const std::exception& e) {
        LogError(LogText(ErrorText(e)));
        return false;
    }
    return true;
}

int TtwOnlinePOPThread::NumberOf(const QString& uid) const
{
    // POP3 numbers start at 1, which leaves 0 free to mean "not on the server". An empty id must
    // not match a list line without one.
    if (uid.isEmpty())
        return 0;
    for (auto it = UidList.cbegin(); it != UidList.cend(); ++it)
        if (it.value() == uid)
            return it.key();
    return 0;
}

int TtwOnlinePOPThread::ServerCount()
{
    FClient->Stat();
    return FClient->TotalMessages;
}

qint64 TtwOnlinePOPThread::WorkSize() const
{
    return std::accumulate(FJob.WorkItems.cbegin(), FJob.WorkItems.cend(), qint64(0),
                           [](qint64 sum, const TOnlineWorkItem& item) { return sum + item.Size; });
}

bool TtwOnlinePOPThread::Synchronise()
{
    DebugStatus(QStringLiteral("_FETCH_"));
    CollectWorkItems();
    SetStatus(QStringLiteral("Checking folder %1").arg(FMailboxName));
    if (!OpenSession())
        return false;
    bool ok = ReadUidList();
    if (ok) {
        // Set after OpenSession, which puts both byte counters back to zero.
        FBytesTotal = WorkSize();
        ClearMatchMarks();
        int count = 0;
        try {
            count = ServerCount();
        } catch (const std::exception& e) {
            LogError(LogText(ErrorText(e)));
        }
        // A negative setting counts as 0. The newest messages have the highest numbers: with 120
        // on the server and an amount of 50 the scan runs from 71 to 120, which is 50 messages.
        // With an amount of 120 or more it starts at 1.
        const int amount = std::max(0, SyncAmount());
        try {
            ScanHeaders(amount < count ? count - amount + 1 : 1, count);
        } catch (const std::exception& e) {
            LogError(LogText(ErrorText(e)));
            ok = false;
        }
    }
    CloseSession();
    return ok;
}

// Known ids are skipped; the headers of the others become entries, a batch
// per main-thread step.
void TtwOnlinePOPThread::ScanHeaders(int first, int count)
{
    std::vector<TOnlineHeader> batch;
    for (int i = first; i <= count && IsActive(); ++i) {
        const QString uid = UidList.value(i);
        // A message without an id cannot be looked up, so its headers are always read; AddHeaders
        // then compares it with the known items by its header fields. A known id is marked as
        // found by the lookup itself.
        if (uid.isEmpty() || !FindByServerUID(uid)) {
            // The client counts messages from 0, the server's list from 1.
            FClient->SetCurrentMessage(i - 1);
            FClient->TopLines = 0;
            TOnlineHeader header;
            header.HeaderText = FClient->RetrieveHeaders();
            header.Size = std::max<qint64>(0, FClient->GetMessageSize());
            header.Number = i;
            header.ServerUID = uid;
            batch.push_back(std::move(header));
            if (int(batch.size()) >= kHeaderBatch)
                AddHeaders(batch);
        }
        ShowPercent(int(qint64(i) * 100 / count));
    }
    // Needed even when the batch is empty, because AddHeaders also carries the found marks of
    // known items over to their entries.
    AddHeaders(batch);
}

bool TtwOnlinePOPThread::Fetch()
{
    DebugStatus(QStringLiteral("_FETCH_"));
    SetStatus(QStringLiteral("Retrieving message from the server..."));
    if (!OpenSession())
        return false;
    bool ok = ReadUidList();
    FBytesTotal = WorkSize();
    try {
        // Called for its STAT alone; the count is not used here.
        if (ok)
            ServerCount();
        for (const TOnlineWorkItem& item : std::as_const(FJob.WorkItems)) {
            if (!ok || !IsActive())
                break;
            const int number = NumberOf(item.ServerUID);
            if (number <= 0)
                continue; // no longer on the server
            FClient->SetCurrentMessage(number - 1);
            const QByteArray stream = FClient->Retrieve();
            DeliverMessage(item.UID, stream);
            FBytesDone += stream.size();
            // The total is built from sizes rounded to whole kilobytes, so the quotient can pass
            // 100; ShowPercent caps it. A total of 0 would divide by zero.
            if (FBytesTotal > 0)
                ShowPercent(int(FBytesDone * 100 / FBytesTotal));
        }
    } catch (const std::exception& e) {
        LogError(LogText(ErrorText(e)));
        ok = false;
    }
    CloseSession();
    return ok;
}

// Local entries go only once the server committed: after QUIT answered +OK,
// those whose DELE was taken or whose id the server no longer has.
bool TtwOnlinePOPThread::Delete()
{
    SetStatus(QStringLiteral("Deleting messages from the server..."));
    if (!OpenSession())
        return false;
    bool ok = ReadUidList();
    QStringList gone;
    try {
        if (ok)
            ServerCount();
        const int count = int(FJob.WorkItems.size());
        for (int index = 0; ok && index < count && IsActive(); ++index) {
            const TOnlineWorkItem& item = FJob.WorkItems.at(index);
            const int number = NumberOf(item.ServerUID);
            if (number <= 0) {
                // The server no longer has it, so the local entry may go without a DELE.
                gone << item.UID;
            } else {
                try {
                    FClient->SetCurrentMessage(number - 1);
                    FClient->DeleteMessage();
                    gone << item.UID;
                } catch (const EmsServerError& e) {
                    // A refusal concerns this one message: it stays out of the list and the loop
                    // goes on. Other errors reach the outer handler and end the job as failed.
                    LogError(LogText(ErrorText(e)));
                }
            }
            ShowPercent((index + 1) * 100 / count);
        }
    } catch (const std::exception& e) {
        LogError(LogText(ErrorText(e)));
        ok = false;
    }
    // CloseSession stands first so that the session is closed after a failure too; with the
    // operands swapped, a false ok would skip the QUIT.
    const bool committed = CloseSession() && ok;
    if (committed)
        for (const QString& uid : std::as_const(gone))
            DeliverMessage(uid, {});
    return committed;
}
