#include "mail/transport/COnlineIMAPThread.h"

#include "foundation/CHostPort.h"
#include "foundation/FTavoCommon.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxSyncKey.h"
#include "mail/model/CMailboxes.h"
#include "mail/transport/COnlineFolder.h"
#include "mail/transport/COnlineListing.h"
#include "mail/transport/CWorkerSupport.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/IMAPMessage.h"
#include "mail/transport/IMAPSession.h"
#include "shell/CNetworkLog.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace {

constexpr int kLongestRetryMs = 5 * 60 * 1000;
// One UID FETCH asks for this many headers, or bodies up to this many bytes
// (known sizes): a round trip per message would cost more than the bytes, and
// each batch is one main-thread step that looks up the mailbox's entries.
constexpr int kHeadersPerFetch = 1000;
constexpr int kBodiesPerFetch = 500;
constexpr qint64 kBodyBytesPerFetch = 8 << 20;

// Sorted UIDs as a set of ranges: "3:7,9".
QByteArray UidSet(QList<quint32> uids)
{
    std::sort(uids.begin(), uids.end());
    QByteArrayList parts;
    for (qsizetype i = 0; i < uids.size();) {
        qsizetype last = i;
        while (last + 1 < uids.size() && uids[last + 1] <= uids[last] + 1)
            ++last;
        parts << (last == i ? QByteArray::number(uids[i])
                            : QByteArray::number(uids[i]) + ':' + QByteArray::number(uids[last]));
        i = last + 1;
    }
    return parts.join(',');
}

// The server ids the live items hold.
TOnlineHeld LiveHeld(const TtwMailbox& mailbox)
{
    TOnlineHeld held;
    for (const TIndexItem* entry : std::as_const(mailbox.Items))
        if (!entry->Deleted)
            held.Add(entry->ServerUID);
    return held;
}

} // namespace

TtwOnlineIMAPThread::TtwOnlineIMAPThread(TtwOnlineFolder& folder) : TtwOnlineThread(folder)
{
    // A stop wakes a wait on the job queue.
    FCancelHook = CancelToken()->OnCancel([this] {
        std::lock_guard lock(FLock);
        FWake.notify_all();
    });
}

TtwOnlineIMAPThread::~TtwOnlineIMAPThread() { CancelToken()->RemoveOnCancel(FCancelHook); }

// Main thread. Only a thread waiting between jobs takes one; the worker
// decides what comes next on the main thread too (NextJob), so a job is
// never both handed over and queued.
bool TtwOnlineIMAPThread::TakeJob(TOnlineJob& job)
{
    if (!IsActive() || Job() != ojIdle)
        return false;
    std::lock_guard lock(FLock);
    if (FHanded)
        return false;
    FHanded = std::move(job);
    FWake.notify_all();
    if (FSession)
        FSession->RequestLeaveIdle();
    return true;
}

void TtwOnlineIMAPThread::Connect(const TCheckConnection& c)
{
    auto session = std::make_unique<TIMAPSession>();
    session->Host = SplitHostPort(c.Host).Host;
    session->Port = c.Port;
    session->UserName = c.User;
    session->Password = c.Password;
    session->Tls = c.TlsMode == TmsTlsMode::Implicit   ? TIMAPSession::tlsImplicit
                   : c.TlsMode == TmsTlsMode::StartTls ? TIMAPSession::tlsStartTls
                                                       : TIMAPSession::tlsNone;
    session->TlsOptions.TrustedFingerprint = c.TrustedFingerprint;
    session->TimeOut = c.TimeOut;
    if (Account() && !Account()->IMAPSeparator.isNull())
        session->DefaultDelimiter = char(Account()->IMAPSeparator.toLatin1());
    session->OnTrace = OnTrace;
    session->BindCancelToken(CancelToken());
    session->Connect();
    session->Login();
    // A reconnect of the idle wait replaces the session while the main thread
    // may hand over a job and wake it (TakeJob): the old one goes outside the lock.
    std::unique_ptr<TIMAPSession> old;
    std::lock_guard lock(FLock);
    old = std::exchange(FSession, std::move(session));
}

bool TtwOnlineIMAPThread::Connected() const { return FSession && FSession->Connected(); }

// The connection stays open between jobs for the idle wait; the thread logs
// out when it ends.
bool TtwOnlineIMAPThread::Logout() { return true; }

void TtwOnlineIMAPThread::run()
{
    try {
        bool ok = true;
        while (ok && IsActive()) {
            const int kind = Job();
            if (kind == ojIdle) {
                IdleWait();
                continue;
            }
            ok = RunJob(kind);
            if (kind == ojListFolders)
                break;
            if (ok && kind == ojUpload) {
                SynchroniseNext(); // what went up
                continue;
            }
            if (ok)
                NextJob();
        }
        SetSucceeded(ok);
    } catch (const std::exception& e) {
        if (IsActive())
            LogError(LogText(ErrorText(e)));
    }
    if (Connected()) {
        try {
            FSession->Logout();
        } catch (const std::exception&) {
            // The thread ends either way.
        }
    }
    if (FSession)
        FSession->Disconnect();
}

bool TtwOnlineIMAPThread::RunJob(int kind)
{
    bool ok = true;
    switch (kind) {
    case ojFetch:
        ok = Fetch();
        break;
    case ojSync:
        ok = Synchronise();
        ShowStatusBar();
        break;
    case ojDelete:
        ok = Remove(false);
        ShowStatusBar();
        break;
    case ojMove:
        ok = Remove(true);
        ShowStatusBar();
        break;
    case ojExpunge:
        ok = Expunge();
        break;
    case ojUpload:
        ok = Upload();
        break;
    case ojListFolders:
        ok = ListFolders();
        break;
    default:
        break;
    }
    return ok;
}

void TtwOnlineIMAPThread::NextJob()
{
    Synchronize([this] {
        std::optional<TOnlineJob> handed;
        {
            std::lock_guard lock(FLock);
            handed.swap(FHanded);
        }
        if (handed)
            SetJob(std::move(*handed));
        else if (std::optional<TOnlineJob> waiting = Folder().TakeQueuedJob(JobMailbox()))
            SetJob(std::move(*waiting));
        else
            SetJobKind(ojIdle);
    });
}

void TtwOnlineIMAPThread::TakeHandedJob()
{
    std::optional<TOnlineJob> job;
    {
        std::lock_guard lock(FLock);
        job.swap(FHanded);
    }
    if (job)
        Synchronize([&] { SetJob(std::move(*job)); });
}

bool TtwOnlineIMAPThread::Open(bool withRow)
{
    if (!OpenSession(withRow))
        return false;
    try {
        return SelectFolder();
    } catch (const std::exception& e) {
        LogError(LogText(ErrorText(e)));
        return false;
    }
}

// The folder's stored UIDVALIDITY goes with the SELECT; another value clears
// the server ids of its items before any job uses them.
bool TtwOnlineIMAPThread::SelectFolder()
{
    QString name;
    quint32 stored = 0;
    Step([&](TtwMailbox& mailbox) {
        name = mailbox.ServerMailbox.isEmpty() ? QStringLiteral("INBOX") : mailbox.ServerMailbox;
        stored = mailbox.UIDValidity;
    });
    if (!IsActive())
        return false;
    if (FSession->SelectedMailbox() == name) {
        // A kept connection learns what arrived or went since its last answer
        // before a job counts the folder's messages: an EXISTS that came only
        // with the job's own FETCH would leave the new message out of its
        // window, and the wait that follows would take that count as seen.
        FSession->Noop();
        return IsActive();
    }
    quint32 renewed = 0;
    FSession->GetStoredUIDValidity = [stored](const QString&) { return stored; };
    FSession->SetStoredUIDValidity = [&renewed](const QString&, quint32 value) { renewed = value; };
    const bool changed = FSession->Select(name, false, true);
    FSession->GetStoredUIDValidity = nullptr;
    FSession->SetStoredUIDValidity = nullptr;
    if (renewed) {
        if (changed)
            for (TOnlineWorkItem& item : FJob.WorkItems)
                item.ServerUID.clear();
        Step([&](TtwMailbox& mailbox) { mailbox.RenewServerIds(renewed, changed); });
    }
    return IsActive();
}

// The last SyncAmount messages: their UIDs and flags first, then the headers
// of those no item holds. Where the server keeps modification sequences and
// the state of the last synchronise still holds, only the messages changed
// since are asked for.
bool TtwOnlineIMAPThread::Synchronise()
{
    DebugStatus(QStringLiteral("_SYNC_"));
    FJob.WorkItems.clear();
    QString storedText;
    TOnlineHeld held;
    Step([&](TtwMailbox& mailbox) {
        mailbox.EnsureIndexLoaded();
        storedText = ReadServerSyncState(mailbox);
        held = LiveHeld(mailbox);
    });
    SetStatus(QStringLiteral("Checking folder %1").arg(FMailboxName));
    if (!Open())
        return false;
    bool ok = true;
    try {
        ClearMatchMarks();
        const int amount = std::max(0, SyncAmount());
        if (amount > 0) {
            DebugStatus(QStringLiteral("ENVELOPES for: ") + FMailboxName);
            std::vector<TOnlineHeader> wanted;
            std::optional<TOnlineSyncState> state =
                FindWanted(TOnlineSyncState::Parse(storedText), held, amount, wanted);
            const bool added = !wanted.empty();
            if (AddWanted(wanted) && IsActive())
                KeepSyncState(state, added ? std::nullopt : std::optional(held), storedText);
        }
    } catch (const std::exception& e) {
        DebugStatus(QStringLiteral("..ENVELOPES failed"));
        LogError(LogText(ErrorText(e)));
        ok = false;
    }
    CloseSession();
    if (ok)
        FJob.WorkItems.clear();
    return ok;
}

// The selected folder's, from its SELECT; 0 where the server keeps none.
quint64 TtwOnlineIMAPThread::HighestModSeq() const
{
    return FSession->HasCondStore() ? FSession->Model().HighestModSeq : 0;
}

// The stored state holds while the folder's UIDVALIDITY and the ids the items
// hold are the same and the window starts no earlier: a message that was
// below it then (an expunge moves messages down, never up) is below it now.
std::optional<TOnlineSyncState> TtwOnlineIMAPThread::StillHolds(const std::optional<TOnlineSyncState>& stored,
                                                                 const TOnlineHeld& held, int first)
{
    if (!stored || !HighestModSeq() || stored->Validity != FSession->Model().UIDValidity || stored->Held != held ||
        first < stored->First)
        return std::nullopt;
    return stored;
}

// Fills wanted with the messages of the window no item holds; answers the
// state to keep, nothing when the server keeps no modification sequences.
std::optional<TOnlineSyncState> TtwOnlineIMAPThread::FindWanted(const std::optional<TOnlineSyncState>& stored,
                                                                 const TOnlineHeld& held, int amount,
                                                                 std::vector<TOnlineHeader>& wanted)
{
    const TIMAPModel& model = FSession->Model();
    const int count = model.MessageCount();
    const int first = count > amount ? count - amount + 1 : 1;
    const std::optional<TOnlineSyncState> since = StillHolds(stored, held, first);
    if (count > 0) {
        QByteArray items = "(UID FLAGS RFC822.SIZE)";
        if (since)
            items += " (CHANGEDSINCE " + QByteArray::number(since->ModSeq) + ')';
        FSession->Fetch(QByteArray::number(first) + ':' + QByteArray::number(count), items, false);
        // The items are copied for the look-ups only when the server told
        // about a message: a large folder with no change needs no copy.
        bool told = false;
        model.ForEachMessage(first - 1, count - 1, [&](const TIMAPMessage& m) { told = told || m.UID; });
        if (told)
            CollectWorkItems();
        model.ForEachMessage(first - 1, count - 1, [&](const TIMAPMessage& m) {
            if (!m.UID || (m.FlagBits & TIMAPMessage::kDeleted) || FindByServerUID(QString::number(m.UID)))
                return;
            TOnlineHeader header;
            header.Number = m.Position + 1;
            header.ServerUID = QString::number(m.UID);
            header.Size = m.Size;
            wanted.push_back(std::move(header));
        });
    }
    if (!HighestModSeq())
        return std::nullopt;
    TOnlineSyncState state;
    state.Validity = model.UIDValidity;
    state.ModSeq = std::max(since ? since->ModSeq : 0, HighestModSeq());
    state.First = first;
    return state;
}

// The headers of the wanted messages in batches; an empty batch still marks
// the items found on the server. False when the thread stopped before all.
bool TtwOnlineIMAPThread::AddWanted(std::vector<TOnlineHeader>& wanted)
{
    size_t done = 0;
    do {
        const size_t end = std::min(done + kHeadersPerFetch, wanted.size());
        std::vector<TOnlineHeader> batch(wanted.begin() + qsizetype(done), wanted.begin() + qsizetype(end));
        if (!batch.empty())
            ReadHeaders(batch);
        AddHeaders(batch);
        done = end;
        if (!wanted.empty())
            ShowPercent(int(qint64(done) * 100 / qint64(wanted.size())));
    } while (done < wanted.size() && IsActive());
    return done == wanted.size();
}

// Kept with the folder when it differs from what is stored; held is counted
// again when headers were added.
void TtwOnlineIMAPThread::KeepSyncState(std::optional<TOnlineSyncState> state, std::optional<TOnlineHeld> held,
                                        const QString& storedText)
{
    Step([&](TtwMailbox& mailbox) {
        if (state)
            state->Held = held ? *held : LiveHeld(mailbox);
        const QString text = state ? state->Text() : QString();
        if (text != storedText)
            WriteServerSyncState(mailbox, text);
    });
}

// The headers of a batch in one command; a message expunged meanwhile sends
// none and leaves the batch.
void TtwOnlineIMAPThread::ReadHeaders(std::vector<TOnlineHeader>& batch)
{
    QHash<quint32, TOnlineHeader*> byUid;
    for (TOnlineHeader& header : batch)
        byUid.insert(header.ServerUID.toUInt(), &header);
    QSet<quint32> got;
    FSession->FetchEach(UidSet(byUid.keys()), "BODY.PEEK[HEADER]", [&](quint32 uid, const QByteArray& bytes) {
        if (TOnlineHeader* header = byUid.value(uid)) {
            header->HeaderText = bytes;
            got.insert(uid);
        }
    });
    std::erase_if(batch, [&](const TOnlineHeader& header) { return !got.contains(header.ServerUID.toUInt()); });
}

quint32 TtwOnlineIMAPThread::ServerUidOf(const TOnlineWorkItem& item)
{
    bool ok = false;
    const quint32 uid = item.ServerUID.toUInt(&ok);
    if (ok && uid)
        return uid;
    if (!SearchableId(item.MessageId))
        return 0;
    const QList<qint64> found = FSession->Search("HEADER Message-ID \"" + item.MessageId.toLatin1() + '"', true);
    return found.isEmpty() ? 0 : quint32(*std::max_element(found.cbegin(), found.cend()));
}

bool TtwOnlineIMAPThread::Fetch()
{
    DebugStatus(QStringLiteral("_FETCH_"));
    SetStatus(QStringLiteral("Retrieving message from folder %1").arg(FMailboxName));
    if (!Open())
        return false;
    for (const TOnlineWorkItem& item : std::as_const(FJob.WorkItems))
        FBytesTotal += item.Size;
    bool ok = true;
    try {
        QList<TOnlineWorkItem> batch;
        qint64 bytes = 0;
        for (const TOnlineWorkItem& item : std::as_const(FJob.WorkItems)) {
            if (!IsActive())
                break;
            batch << item;
            bytes += item.Size;
            if (batch.size() >= kBodiesPerFetch || bytes >= kBodyBytesPerFetch) {
                FetchBodies(batch);
                batch.clear();
                bytes = 0;
            }
        }
        if (IsActive())
            FetchBodies(batch);
    } catch (const std::exception& e) {
        LogError(LogText(ErrorText(e)));
        ok = false;
    }
    CloseSession();
    return ok;
}

// The bodies of a batch in one command, handed to the mailbox in one step in
// the batch's order. A message not on the server gets an empty result, which
// the mailbox ignores.
void TtwOnlineIMAPThread::FetchBodies(const QList<TOnlineWorkItem>& batch)
{
    DebugStatus(QStringLiteral("UIDFETCH"));
    QHash<quint32, qsizetype> indexOf;
    for (qsizetype i = 0; i < batch.size() && IsActive(); ++i)
        if (const quint32 uid = ServerUidOf(batch[i]))
            indexOf.insert(uid, i);
    QList<TDelivery> results(batch.size());
    for (qsizetype i = 0; i < batch.size(); ++i)
        results[i].UID = batch[i].UID;
    if (!indexOf.isEmpty())
        FSession->FetchEach(UidSet(indexOf.keys()), "BODY.PEEK[]", [&](quint32 uid, const QByteArray& stream) {
            const qsizetype i = indexOf.value(uid, -1);
            if (i < 0)
                return;
            results[i].Stream = stream;
            FBytesDone += stream.size();
            if (FBytesTotal > 0)
                ShowPercent(int(qMin<qint64>(100, FBytesDone * 100 / FBytesTotal)));
        });
    if (IsActive())
        DeliverMessages(results);
}

bool TtwOnlineIMAPThread::TransferEachItem(const std::function<qint64(const TOnlineWorkItem&)>& transfer)
{
    for (const TOnlineWorkItem& item : std::as_const(FJob.WorkItems))
        FBytesTotal += item.Size;
    bool ok = true;
    try {
        for (const TOnlineWorkItem& item : std::as_const(FJob.WorkItems)) {
            if (!IsActive())
                break;
            FBytesDone += transfer(item);
            if (FBytesTotal > 0)
                ShowPercent(int(qMin<qint64>(100, FBytesDone * 100 / FBytesTotal)));
        }
    } catch (const std::exception& e) {
        LogError(LogText(ErrorText(e)));
        ok = false;
    }
    CloseSession();
    return ok;
}

// Delete flags the messages \Deleted; move sends them to the target (MOVE,
// else COPY and a delete of just those UIDs). Only items the server answered
// OK for leave the mailbox.
bool TtwOnlineIMAPThread::Remove(bool move)
{
    SetStatus(QStringLiteral("Deleting messages from the server..."));
    if (!Open())
        return false;
    bool ok = true;
    QList<quint32> uids;
    QStringList done;
    try {
        for (const TOnlineWorkItem& item : std::as_const(FJob.WorkItems)) {
            if (!IsActive())
                break;
            if (const quint32 uid = ServerUidOf(item)) {
                uids << uid;
                done << item.UID;
            } else if (!move) {
                done << item.UID; // nothing left to delete on the server
            }
        }
        if (!uids.isEmpty()) {
            if (move)
                FSession->Move(UidSet(uids), FJob.TargetFolder);
            else
                FSession->Store(UidSet(uids), TIMAPSession::smAddSilent, TIMAPMessage::kDeleted);
        }
    } catch (const std::exception& e) {
        LogError(LogText(ErrorText(e)));
        ok = false;
        done.clear();
    }
    if (move) {
        // The move marks of what did not go are dropped first: the mailbox
        // removes every item that still carries one.
        Step([&](TtwMailbox& mailbox) {
            for (TIndexItem* entry : std::as_const(mailbox.Items))
                if ((entry->ServerFlags & kServerMoveBit) && !done.contains(entry->UID))
                    mailbox.ClearEntryServerFlags(entry, kServerMoveBit);
        });
        if (!done.isEmpty())
            DeliverMessage(QString(), {});
    } else {
        for (const QString& uid : std::as_const(done))
            DeliverMessage(uid, {});
    }
    CloseSession();
    return ok;
}

// The folders under the account's IMAP root, sorted without case, the inbox
// first (made when the server lists none); each goes where its levels lead.
bool TtwOnlineIMAPThread::ListFolders()
{
    DebugStatus(QStringLiteral("_LIST_FOLDERS_"));
    SetStatus(QStringLiteral("Checking for folders present on %1").arg(FMailboxName));
    if (!OpenSession())
        return false;
    QStringList names;
    bool ok = true;
    try {
        DebugStatus(QStringLiteral("LIST"));
        names = FSession->List(QString(), QStringLiteral("*"));
    } catch (const std::exception& e) {
        if (IsActive()) {
            DebugStatus(QStringLiteral("..LIST failed: ") + ErrorText(e));
            LogError(LogText(ErrorText(e)));
        }
        ok = false;
    }
    CloseSession();
    if (!ok || !IsActive())
        return ok;
    const QChar separator = FSession->Model().Delimiter ? QChar::fromLatin1(FSession->Model().Delimiter) : QChar();
    QList<TListedFolder> listed;
    for (const QString& name : std::as_const(names))
        if (Account() && Account()->IsUnderRoot(name))
            if (const QString relative = Account()->GetRelativeFolder(name); !relative.isEmpty())
                listed.append({relative, name});
    const int found = int(listed.size());
    std::stable_sort(listed.begin(), listed.end(), [](const TListedFolder& a, const TListedFolder& b) {
        return a.Relative.compare(b.Relative, Qt::CaseInsensitive) < 0;
    });
    auto inbox = std::stable_partition(listed.begin(), listed.end(), [](const TListedFolder& f) {
        return f.Relative.compare(QStringLiteral("inbox"), Qt::CaseInsensitive) == 0;
    });
    if (inbox == listed.begin())
        listed.prepend({QStringLiteral("Inbox"), QStringLiteral("Inbox")});
    LogLine(QStringLiteral("Found %1 folder(s) on the server").arg(QStringLiteral("<b>%1</b>").arg(found)));
    Step([&](TtwMailbox& root) {
        PlaceListedFolders(root, Account(), listed, separator, FJob.OnFolderFound);
        if (root.Children)
            root.Children->SaveAllSettings();
    });
    return true;
}

// Each stored message goes up as stored; only a mailbox file's own "From "
// separator line is left out.
bool TtwOnlineIMAPThread::Upload()
{
    DebugStatus(QStringLiteral("_UPLOAD_"));
    SetStatus(QStringLiteral("Sending message to folder %1").arg(FMailboxName));
    if (!Open())
        return false;
    return TransferEachItem([this](const TOnlineWorkItem& item) -> qint64 {
        QByteArray text;
        Synchronize([&] {
            if (TIndexItem* entry = FJob.Source ? FindEntryByUID(*FJob.Source, item.UID) : nullptr)
                FJob.Source->ReadMessage(entry, text);
        });
        if (text.startsWith("From "))
            text.remove(0, text.indexOf('\n') + 1);
        if (text.isEmpty()) {
            LogError(QStringLiteral("The message \"%1\" could not be read").arg(LogText(item.Subject)));
            return 0;
        }
        FSession->Append(FSession->SelectedMailbox(), text);
        return text.size() + 2;
    });
}

bool TtwOnlineIMAPThread::Expunge()
{
    DebugStatus(QStringLiteral("_EXPUNGE_"));
    SetStatus(QStringLiteral("Expunging deleted messages in %1").arg(FMailboxName));
    if (!Open())
        return false;
    bool ok = true;
    try {
        DebugStatus(QStringLiteral("EXPUNGE"));
        FSession->Expunge();
    } catch (const std::exception& e) {
        DebugStatus(QStringLiteral("..EXPUNGE failed"));
        LogError(LogText(ErrorText(e)));
        ok = false;
    }
    CloseSession();
    return ok;
}

// One pass of the wait between jobs. A higher EXISTS is new mail (unless a
// move of ours is expected there); it, an EXPUNGE or a flag change leads to
// a synchronise. Without IDLE, or while the server cannot be reached, the
// thread waits on its job queue.
void TtwOnlineIMAPThread::IdleWait()
{
    if (!Connected()) {
        // A job or a stop ends the wait before a retry; the job opens the
        // session itself.
        if (FRetryWait > 0 && WaitForJob(FRetryWait)) {
            TakeHandedJob();
            return;
        }
        if (!IsActive())
            return;
        if (!Open(false)) {
            FRetryWait = FRetryWait ? std::min(FRetryWait * 2, kLongestRetryMs) : RetryMs;
            return;
        }
        // What changed while the line was down is found by a synchronise.
        FRetryWait = 0;
        SynchroniseNext();
        return;
    }
    const int before = FSession->Model().MessageCount();
    DebugStatus(QStringLiteral("IDLE"));
    const TIMAPIdleResult result = FSession->Idle();
    switch (result.End) {
    case TIMAPIdleResult::NotSupported:
        if (!WaitForJob(NoopIntervalMs))
            FSession->Noop();
        break;
    case TIMAPIdleResult::Changed: {
        if (result.Exists <= before && result.Expunged.isEmpty() && result.FlagsChanged.isEmpty())
            break; // the same count again
        // Arrivals are counted as new mail once, when the synchronise adds their entries.
        SynchroniseNext();
        return;
    }
    default:
        break; // left on request, the 25-minute limit, or a lost connection
    }
    TakeHandedJob();
}

// A job handed over meanwhile runs after the synchronise.
void TtwOnlineIMAPThread::SynchroniseNext()
{
    Synchronize([this] {
        FJob.Kind = ojSync;
        FJob.WorkItems.clear();
        SetJobKind(ojSync);
    });
}

bool TtwOnlineIMAPThread::WaitForJob(int ms)
{
    std::unique_lock lock(FLock);
    return FWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return FHanded || !IsActive(); });
}
