/*
 * Carries the work that the online jobs of the different protocols share: session, login,
 * progress, log and the way into the mailbox. The main thread builds the object and sets its job;
 * run() then calls the subclass's RunJob on the worker, and Finish cleans up on the main thread.
 * The worker keeps its own copies of entries as work items and reaches the live mailbox only
 * through Step, which first checks that the job is active and the mailbox still exists. Entries
 * are found again by local UID, since pointers may not outlive a step.
 */
#include "mail/transport/COnlineThread.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/COnlineFolder.h"
#include "mail/transport/CWorkerSupport.h"
#include "mail/transport/CmsErrors.h"
#include "shell/CNetworkLog.h"
#include "shell/INetworkHost.h"

#include <QBuffer>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {

constexpr int kStatusOnline = 6;

qint64 NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// An item without a server id (its ids were renewed) is the message with its
// Message-Id.
bool SameDuplicate(const TOnlineWorkItem& known, const TIndexItem& fresh)
{
    // With a Message-Id, two copies under different server ids remain two messages. Without one,
    // date, sender and subject must all agree, and the server id plays no part.
    if (!fresh.MessageId.isEmpty())
        return known.MessageId == fresh.MessageId && (known.ServerUID.isEmpty() || known.ServerUID == fresh.ServerUID);
    return known.Date == fresh.Date && known.From == fresh.From && known.Subject == fresh.Subject;
}

// Builds an entry from headers alone, with no local body. The caller owns it until the mailbox
// accepts it.
TIndexItem* HeaderEntry(TtwMailbox& mailbox, const TOnlineHeader& header)
{
    TmsMessage message;
    QBuffer buffer;
    buffer.setData(header.HeaderText);
    buffer.open(QIODevice::ReadOnly);
    try {
        message.LoadFromStream(buffer);
    } catch (const std::exception&) {
        // What the parser read before it failed still fills the entry.
    }
    auto* entry = new TIndexItem;
    entry->FillFromHeaders(&mailbox, message.Headers);
    entry->ServerNumber = header.Number;
    entry->ServerUID = header.ServerUID;
    // Whole kilobytes, at least 1: 500 bytes give "1" and 2048 bytes give "3". TOnlineWorkItem::Of
    // multiplies this back, so sizes in work items are estimates.
    entry->SizeText = QString::number(header.Size / 1024 + 1);
    // CollectWorkItems picks entries with this state for jobs other than a synchronise.
    entry->ServerState = 1;
    entry->BodyLocal = false;
    entry->Matched = true;
    return entry;
}

// Jobs find their items by local UID, and a body's file is named after it:
// eight random digits repeat within a mailbox of some ten thousand items, so
// a new entry draws again until its UID is free.
void GiveFreeUID(TIndexItem& entry, QSet<QString>& taken)
{
    do {
        entry.UID.clear();
        TIndexItem::NewUID(entry.UID);
    } while (taken.contains(entry.UID));
    // Recorded at once, so that the next entry of the same batch cannot draw it again.
    taken.insert(entry.UID);
}

} // namespace

// Copies what a job needs, so that the worker can read it without touching the entry. The size is
// only near the real one: "3" becomes 3072 bytes.
TOnlineWorkItem TOnlineWorkItem::Of(const TIndexItem& entry)
{
    TOnlineWorkItem item;
    item.UID = entry.UID;
    item.ServerUID = entry.ServerUID;
    item.ServerNumber = entry.ServerNumber;
    item.MessageId = entry.MessageId;
    item.From = entry.From;
    item.Subject = entry.Subject;
    item.Date = entry.Date;
    item.Size = entry.SizeText.toLongLong() * 1024;
    item.Deleted = entry.Deleted;
    return item;
}

TIndexItem* FindEntryByUID(const TtwMailbox& mailbox, const QString& uid)
{
    // Entries may still lack a UID, and an empty one must not pick the first of those.
    if (uid.isEmpty())
        return nullptr;
    for (TIndexItem* entry : mailbox.Items)
        if (entry->UID == uid)
            return entry;
    return nullptr;
}

namespace {

// The entries by their own UID, for one main-thread step (the first of a
// repeated UID, as FindEntryByUID answers).
QHash<QString, TIndexItem*> EntriesByUID(const TtwMailbox& mailbox)
{
    QHash<QString, TIndexItem*> entries;
    entries.reserve(mailbox.Items.size());
    for (TIndexItem* entry : mailbox.Items)
        if (!entry->UID.isEmpty() && !entries.contains(entry->UID))
            entries.insert(entry->UID, entry);
    return entries;
}

// The entries of the given UIDs (the first of a repeated UID, as
// FindEntryByUID answers), looked for until each was found.
QHash<QString, TIndexItem*> EntriesOf(const TtwMailbox& mailbox, const QStringList& uids)
{
    QHash<QString, TIndexItem*> entries;
    for (const QString& uid : uids)
        if (!uid.isEmpty())
            entries.insert(uid, nullptr);
    // Counted after the inserts, so empty and repeated UIDs are left out; otherwise the count
    // would not reach zero and the search would run through the whole mailbox. A UID that is not
    // found keeps a null value, which callers must test for.
    qsizetype missing = entries.size();
    for (auto it = mailbox.Items.cbegin(); missing > 0 && it != mailbox.Items.cend(); ++it) {
        const auto found = entries.find((*it)->UID);
        if (found != entries.end() && !found.value()) {
            found.value() = *it;
            --missing;
        }
    }
    return entries;
}

} // namespace

// --- main thread ---

TtwOnlineThread::TtwOnlineThread(TtwOnlineFolder& folder) : FFolder(&folder), FAccount(folder.Account)
{
    if (FAccount) {
        FAccount->SetBusy(true);
        // A password still in the secret store is read by the worker's login.
        FConnection = TCheckConnection::FromAccount(*FAccount, FAccount->POPPass);
        // Name, limits and settings are copied here, on the main thread, so that the worker need
        // not read the account for them.
        FAccountName = FAccount->Name;
        FSyncAmount = FAccount->SyncAmount;
    }
    FConnection.TimeOut = NetworkHost().NetworkSettings().TimeOut;
    FDebug = NetworkHost().DebugLog();
    setObjectName(QStringLiteral("online ") + FAccountName);
    Touch();
    // Handed to the main thread through Queue, whose ordering the race
    // checker sees; a queued connection goes through Qt's own queue, which it
    // does not.
    QObject::connect(this, &QThread::finished, this, [this] {
        // The direct connection runs this in the ending worker, hence the step through Queue. A
        // folder that joins its threads may free this one before the queued call runs; the guarded
        // pointer then turns it into nothing.
        Queue([self = QPointer<TtwOnlineThread>(this)] {
            if (!self)
                return;
            // Finish comes before deleteLater because OnEnded still receives this object.
            self->Finish();
            self->deleteLater();
        });
    }, Qt::DirectConnection);
}

TtwOnlineThread::~TtwOnlineThread() = default;

void TtwOnlineThread::SetJob(TOnlineJob job)
{
    FJob = std::move(job);
    FJobKind = FJob.Kind;
    // The name is copied so that status texts on the worker need not ask the mailbox.
    FMailboxName = FJob.Mailbox ? FJob.Mailbox->GetDisplayName() : QString();
}

// Takes no further job and leaves the argument untouched.
bool TtwOnlineThread::TakeJob(TOnlineJob&) { return false; }

void TtwOnlineThread::Stop()
{
    // Set before the cancel, so that code woken by it already sees the stop.
    FStopped = true;
    TWorkerThread::Cancel();
}

// Once, when the worker has ended: also called by a folder that joins its
// threads at the close, before it frees them.
void TtwOnlineThread::Finish()
{
    if (FEnded)
        return;
    FEnded = true;
    FLogLines << QStringLiteral("</ul><br>");
    // The worker fills these lines without a lock. Reading them here is sound only because it has
    // ended.
    AppendToNetworkLog(NetworkHost().NetworkLog(), FLogLines, NetworkLogLimit::ProgressWindow);
    FLogLines.clear();
    IProgressTasks* tasks = ProgressTasks();
    if (tasks)
        tasks->AppendLog({});
    EndProgressRow();
    // The mailbox may have been removed during the job, so its pointer is used only if the folder
    // still holds it. The refresh comes after RemoveThread, so that the node is redrawn without
    // this thread.
    TtwMailbox* mailbox = FFolder->Holds(FJob.Mailbox) ? FJob.Mailbox : nullptr;
    FFolder->RemoveThread(this);
    if (mailbox)
        mailbox->RefreshNode();
    if (OnEnded)
        OnEnded(*this);
}

void TtwOnlineThread::AddProgressRow()
{
    // A negative FRow means no row, which keeps a second session from adding another.
    if (IProgressTasks* tasks = ProgressTasks(); tasks && FRow < 0)
        FRow = tasks->AddTask(QString(), this);
}

void TtwOnlineThread::EndProgressRow()
{
    IProgressTasks* tasks = ProgressTasks();
    if (!tasks || FRow < 0)
        return;
    // While the program closes, the row is only forgotten, not ended.
    if (!NetworkHost().Closing())
        tasks->EndTask(FRow);
    FRow = -1;
}

// --- worker ---

void TtwOnlineThread::run()
{
    // An exception leaving run() would end the whole program. After one, FSucceeded keeps the
    // value it had.
    try {
        FSucceeded = RunJob(Job());
    } catch (const std::exception& e) {
        LogError(LogText(ErrorText(e)));
    }
}

void TtwOnlineThread::Touch() { FLastActivity = NowMs(); }

bool TtwOnlineThread::Step(const std::function<void(TtwMailbox& mailbox)>& fn)
{
    // Runs fn on the main thread and waits for it. Both checks are made there, right before fn,
    // because a stop or the removal of the mailbox can come while the call waits. The result is
    // also false when the job was stopped during fn, so a caller that must know whether fn ran
    // keeps its own flag.
    ++FSteps;
    bool ran = false;
    Synchronize([&] {
        if (!IsActive() || !FFolder->Holds(FJob.Mailbox))
            return;
        ran = true;
        fn(*FJob.Mailbox);
    });
    return ran && IsActive();
}

QString TtwOnlineThread::LoginPassword()
{
    // Sources are tried in order: the connection's password, the account's secret store, an answer
    // given earlier, and last a prompt. Protocols that need no password leave here and never reach
    // the prompt.
    if (!FConnection.Password.isEmpty() || !NeedsPassword())
        return FConnection.Password;
    // The store may hold the password behind an unlock prompt: the worker
    // waits for it, not the main thread.
    if (FAccount) {
        if (!FAccount->AwaitSecret(TtwAccount::TSecret::Incoming, *this))
            return {};
        // Kept in FConnection, so a later session of this thread returns at the first test.
        Synchronize([this] { FConnection.Password = FAccount->POPPass; });
        if (!FConnection.Password.isEmpty())
            return FConnection.Password;
    }
    QString password;
    Synchronize([&] {
        // The answer is kept on the root mailbox, where later jobs of the folder find it without
        // asking again.
        TtwMailbox* root = FFolder->RootMailbox;
        password = root ? root->PromptedPassword : QString();
        if (!password.isEmpty())
            return;
        if (PromptServerPassword(FAccountName, FConnection.User, FConnection.Host, password) && root)
            root->PromptedPassword = password;
    });
    return password;
}

bool TtwOnlineThread::OpenSession(bool withRow)
{
    // Callers set FBytesTotal after this call, as a value set before would be lost.
    FBytesDone = 0;
    FBytesTotal = 0;
    bool ok = true;
    // A connection still open is used again without a new login.
    if (!Connected()) {
        SetStatus(QStringLiteral("Online with ") + FAccountName);
        try {
            // A copy, so that a prompted password does not settle in FConnection. After a failed
            // login the next attempt would otherwise reuse it and never ask.
            TCheckConnection connection = FConnection;
            connection.Password = LoginPassword();
            // No password after the prompt counts as a cancel and leaves the server uncontacted.
            if (NeedsPassword() && connection.Password.isEmpty())
                throw EmsCanceledError();
            Connect(connection);
        } catch (const std::exception& e) {
            ReportLoginFailure(e);
            ok = false;
        }
        if (ok)
            Synchronize([this] {
                if (TtwMailbox* root = FFolder->RootMailbox)
                    root->RefreshNode();
                if (FFolder->Holds(FJob.Mailbox))
                    FJob.Mailbox->RefreshNode();
            });
    }
    if (ok && IsActive()) {
        if (withRow)
            Synchronize([this] { AddProgressRow(); });
        FLogLines << QStringLiteral("<br><font size=\"+1\"></font><br><ul>");
    } else {
        ok = false;
        SetStatus(QStringLiteral("Login failed to ") + FAccountName);
    }
    Touch();
    return ok;
}

// A refused certificate fails the login like a wrong password, but says why
// and which certificate, and the controller may offer to trust it.
void TtwOnlineThread::ReportLoginFailure(const std::exception& error)
{
    QString line = QStringLiteral("Login failed to %1: %2").arg(LogText(FAccountName), LogText(ErrorText(error)));
    // A refused certificate says nothing about the password, so the remembered one stays, as it
    // does after a cancel.
    if (const auto* refused = dynamic_cast<const EmsCertificateError*>(&error)) {
        line += QStringLiteral(" (certificate %1)").arg(LogText(refused->Fingerprint()));
        // Copied by value, because the exception is gone by the time the queued call runs.
        const QString account = FAccountName, fingerprint = refused->Fingerprint(), reason = refused->Reason();
        Queue([account, fingerprint, reason] { NetworkHost().CertificateRefused(account, fingerprint, reason); });
    } else if (!dynamic_cast<const EmsCanceledError*>(&error)) {
        // A wrong password is asked again next time.
        Synchronize([this] {
            if (TtwMailbox* root = FFolder->RootMailbox)
                root->PromptedPassword.clear();
        });
    }
    LogError(line);
}

bool TtwOnlineThread::CloseSession()
{
    // Without a connection there is no logout that could fail, so the result is true.
    bool ok = true;
    if (Connected()) {
        DebugStatus(QStringLiteral("LOGOUT"));
        ok = Logout();
        Synchronize([this] {
            if (TtwMailbox* root = FFolder->RootMailbox)
                root->RefreshNode();
        });
    }
    SetStatus(QStringLiteral(" "));
    Synchronize([this] {
        // An idle job keeps its row until Finish.
        if (Job() != ojIdle)
            EndProgressRow();
    });
    Touch();
    return ok;
}

void TtwOnlineThread::SetStatus(const QString& text)
{
    // Taken now, as the worker may raise it before the queued call runs.
    const int percent = FPercent;
    // The main thread's copy shares no data with this thread's: this thread
    // lets go of its status text inside Qt's own assignment, whose count the
    // thread checker cannot order with the main thread's.
    QString shown = text;
    shown.detach();
    Queue([this, self = QPointer<TtwOnlineThread>(this), text = std::move(shown), percent] {
        if (!self || !IsActive())
            return;
        NetworkHost().UpdateStatusMessage(kStatusOnline, text);
        if (IProgressTasks* tasks = ProgressTasks(); tasks && FRow >= 0)
            tasks->UpdateTask(FRow, QString(), text, percent);
    });
    // Remembered so that ShowPercent can show the same text with a new number.
    FStatusText = text;
}

void TtwOnlineThread::ShowPercent(int percent)
{
    // Progress only rises: after 40, a 30 is ignored, which also saves a queued call for each
    // unchanged value.
    if (percent <= FPercent)
        return;
    FPercent = std::min(percent, 100);
    SetStatus(FStatusText);
}

void TtwOnlineThread::DebugStatus(const QString& text)
{
    if (FDebug)
        SetStatus(text);
}

void TtwOnlineThread::LogLine(const QString& text) { FLogLines << QStringLiteral("<li>") + text + QStringLiteral("<br>"); }

void TtwOnlineThread::LogError(const QString& text)
{
    // The text enters the log's markup as it stands, so text from outside goes through LogText
    // before it gets here.
    FLogLines << QStringLiteral("<li><b>") + text + QStringLiteral("</b><br>");
}

void TtwOnlineThread::CollectWorkItems()
{
    const bool news = FAccount && FAccount->Protocol == apNNTP;
    const int kind = Job();
    Step([&](TtwMailbox& mailbox) {
        // Must come first, as the entries are read from Items right after.
        mailbox.EnsureIndexLoaded();
        FJob.WorkItems.reserve(FJob.WorkItems.size() + mailbox.Items.size());
        for (TIndexItem* entry : std::as_const(mailbox.Items)) {
            // A synchronise compares with the live entries, for news with the deleted ones too.
            // Other jobs take only live entries in server state 1.
            const bool take = kind == ojSync ? (!entry->Deleted || news) : (entry->ServerState == 1 && !entry->Deleted);
            if (!take)
                continue;
            // Later steps find the entry by this UID, so it must exist before the copy is made.
            entry->EnsureUID();
            entry->Matched = false;
            FJob.WorkItems.append(TOnlineWorkItem::Of(*entry));
        }
    });
    // The index holds positions in the list, which has just changed.
    FServerUids.reset();
}

QHash<QString, qsizetype>& TtwOnlineThread::ServerUidIndex()
{
    // Built at the first lookup, so that a scan does not search the whole list for each message on
    // the server.
    if (!FServerUids) {
        FServerUids.emplace();
        FServerUids->reserve(FJob.WorkItems.size());
        for (qsizetype i = 0; i < FJob.WorkItems.size(); ++i)
            if (const TOnlineWorkItem& item = FJob.WorkItems.at(i); !item.Deleted && !item.ServerUID.isEmpty())
                FServerUids->insert(item.ServerUID, i); // the first item of an id wins
    }
    return *FServerUids;
}

void TtwOnlineThread::ClearMatchMarks()
{
    Step([](TtwMailbox& mailbox) { mailbox.ClearMatchMarks(); });
}

bool TtwOnlineThread::FindByServerUID(const QString& uid)
{
    const qsizetype i = uid.isEmpty() ? -1 : ServerUidIndex().value(uid, -1);
    // The position is checked against the list again, since the list may have changed after the
    // index was built.
    if (i < 0 || i >= FJob.WorkItems.size() || FJob.WorkItems.at(i).ServerUID != uid)
        return false;
    // Marks only the worker's copy; AddHeaders passes the mark on to the entry.
    FJob.WorkItems[i].Found = true;
    return true;
}

bool TtwOnlineThread::FindByMessageId(const QString& id, bool includeDeleted)
{
    // Searches the live mailbox and not the work items, so it needs no CollectWorkItems before it.
    // An empty id would match any entry without a Message-Id; callers must rule that out.
    bool found = false;
    Step([&](TtwMailbox& mailbox) {
        for (TIndexItem* entry : std::as_const(mailbox.Items))
            if ((includeDeleted || !entry->Deleted) && entry->MessageId == id) {
                entry->Matched = true;
                found = true;
                return;
            }
    });
    return found;
}

void TtwOnlineThread::AddHeaders(std::vector<TOnlineHeader>& headers, bool includeDeleted)
{
    const auto found = [](const TOnlineWorkItem& item) { return item.Found; };
    if (headers.empty() && std::none_of(FJob.WorkItems.cbegin(), FJob.WorkItems.cend(), found))
        return; // nothing to add or mark
    Step([&](TtwMailbox& mailbox) {
        mailbox.BeginUpdate();
        const QHash<QString, TIndexItem*> entries = EntriesByUID(mailbox);
        // Work items found on the server so far get their mark on the entry too.
        for (const TOnlineWorkItem& item : std::as_const(FJob.WorkItems))
            if (found(item))
                if (TIndexItem* entry = entries.value(item.UID))
                    entry->Matched = true;
        QSet<QString> taken;
        taken.reserve(mailbox.Items.size() + qsizetype(headers.size()));
        // The UIDs of all entries count, not just those of the work items, because a new one must
        // be free in the whole mailbox.
        for (const TIndexItem* held : std::as_const(mailbox.Items))
            taken.insert(held->UID);
        for (const TOnlineHeader& header : headers) {
            TIndexItem* entry = HeaderEntry(mailbox, header);
            auto duplicate = std::find_if(FJob.WorkItems.begin(), FJob.WorkItems.end(), [&](const TOnlineWorkItem& w) {
                return (includeDeleted || !w.Deleted) && SameDuplicate(w, *entry);
            });
            if (duplicate != FJob.WorkItems.end()) {
                duplicate->Found = true;
                // The known item had lost its server id and was recognised by its other fields.
                // The new id goes into the work item, the index and the stored entry together, so
                // that this scan and the next job both find it by id.
                if (duplicate->ServerUID.isEmpty() && !entry->ServerUID.isEmpty()) {
                    duplicate->ServerUID = entry->ServerUID;
                    ServerUidIndex().insert(duplicate->ServerUID, duplicate - FJob.WorkItems.begin());
                    if (TIndexItem* known = entries.value(duplicate->UID))
                        mailbox.SetEntryServerUID(known, entry->ServerUID);
                }
                delete entry;
            } else {
                GiveFreeUID(*entry, taken);
                // An entry the mailbox refuses still belongs to this code.
                if (!mailbox.AddIndexItem(entry))
                    delete entry;
            }
        }
        mailbox.EndUpdate();
    });
    // Emptied even when the step did not run, so the caller can go on filling the same vector.
    headers.clear();
}

bool TtwOnlineThread::DeliverMessage(const QString& uid, const QByteArray& stream)
{
    bool delivered = false;
    Step([&](TtwMailbox& mailbox) {
        TIndexItem* entry = FindEntryByUID(mailbox, uid);
        // An empty UID stands for a new message, and OnMessage then gets a null entry. A UID
        // without an entry means it was removed meanwhile, so nothing is delivered.
        if ((!uid.isEmpty() && !entry) || !FJob.OnMessage)
            return;
        if (entry)
            mailbox.SetEntryAccount(entry, FAccountName);
        FJob.OnMessage(mailbox, entry, stream);
        delivered = true;
    });
    // Not the result of Step, which is false as well when a stop came after the delivery.
    return delivered;
}

// The bodies go to the disk together at the end of the batch; when that
// fails, their entries wait for another fetch.
void TtwOnlineThread::DeliverMessages(const QList<TDelivery>& results)
{
    QString failure;
    Step([&](TtwMailbox& mailbox) {
        if (!FJob.OnMessage)
            return;
        QStringList uids;
        for (const TDelivery& result : results)
            uids << result.UID;
        // One pass through the mailbox serves the whole batch. Results whose entry has gone are
        // passed over below.
        const QHash<QString, TIndexItem*> entries = EntriesOf(mailbox, uids);
        mailbox.BeginAppendBatch();
        for (const TDelivery& result : results)
            if (TIndexItem* entry = entries.value(result.UID)) {
                mailbox.SetEntryAccount(entry, FAccountName);
                FJob.OnMessage(mailbox, entry, result.Stream);
            }
        if (!mailbox.EndAppendBatch())
            failure = mailbox.LastError;
    });
    if (!failure.isEmpty())
        LogError(LogText(failure));
}

void TtwOnlineThread::ShowStatusBar()
{
    // Goes past Step on purpose: it touches no mailbox and is wanted after a stopped job too.
    Synchronize([] { NetworkHost().UpdateStatusBar(); });
}
