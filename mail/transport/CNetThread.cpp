/*
 * Carries out one mailbox's transfer over POP3, IMAP or NNTP on a thread of its own. The object is
 * made on the main thread, Resume copies the entries into Items, and the subclass's run then logs
 * in and works through that list. Results cross to the main thread through Synchronize, and the
 * worker waits for the answer. Both sides share Canceled: the loops stop on it, and an exception
 * that arrives while it is set is not logged. Finish, on the main thread, closes the transfer and
 * schedules its deletion.
 */
#include "mail/transport/CNetThread.h"

#include "foundation/CHostPort.h"
#include "foundation/CSecretStore.h"
#include "foundation/FTavoCommon.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CmsHeaders.h"
#include "mail/transport/CNewsSupport.h"
#include "mail/transport/COnlineListing.h"
#include "mail/transport/CWorkerSupport.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsNNTPClient.h"
#include "mail/transport/CmsPOPClient.h"
#include "mail/transport/IMAPMessage.h"
#include "mail/transport/IMAPSession.h"
#include "shell/CNetworkLog.h"

#include <algorithm>
#include <optional>

namespace {

// The Message-ID of a header block, for comparing: lower case, trimmed.
QString MessageIdOfHeader(const QByteArray& header)
{
    QByteArrayList lines = header.left(header.indexOf("\r\n\r\n")).split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return GetHeaderField(lines, QStringLiteral("Message-ID")).trimmed().toLower();
}

} // namespace

// --- TtwNetThread ---

TtwNetThread::TtwNetThread(TtwMailbox& mailbox)
    : Mailbox(mailbox), Account(mailbox.Account), Server(mailbox.Server), UserName(mailbox.Username),
      ServerFolder(mailbox.ServerMailbox),
      Caption(QStringLiteral("Checking folder %1").arg(mailbox.GetDisplayName()))
{
    // A fetched body goes into its entry unless the mailbox says otherwise.
    StoreHere = true;
    if (Account) {
        AccountName = Account->Name;
        Account->SetBusy(true);
    }
    if (IProgressTasks* tasks = ProgressTasks())
        Row = tasks->AddTask(Caption, this);
    Mailbox.Transfers.append(this);
    // The queued call brings Finish to the main thread. A transfer that was never resumed emits no
    // finished signal and ends through CancelAndWait.
    QObject::connect(this, &QThread::finished, this, [this] { Finish(); }, Qt::QueuedConnection);
}

TtwNetThread::~TtwNetThread() = default;

// Takes the snapshot the worker reads, then starts it, so Entries must be filled before this call.
// Sizes count as kilobytes: "12" adds 12288 to BytesTotal, and a text that is not a plain number
// adds 0.
void TtwNetThread::Resume()
{
    for (TIndexItem* entry : std::as_const(Entries))
        if (entry) {
            Items.append({entry, entry->ServerUID, entry->MessageId, entry->ServerFlags, entry->ServerNumber});
            BytesTotal += entry->SizeText.toLongLong() * 1024;
        }
    start(QThread::LowPriority);
}

void TtwNetThread::Cancel()
{
    // Set before the base class cancels, so that an exception the cancelling raises in the worker
    // is already taken as a cancellation and not logged as a failure.
    Canceled = true;
    TWorkerThread::Cancel();
}

// Nothing the worker waits for needs the main thread once it is cancelled
// (its Synchronize calls give up), so this waits without serving the queue:
// the queued end must not run, and delete this, before Finish below.
void TtwNetThread::CancelAndWait()
{
    Cancel();
    // Finish unlinks the transfer from the mailbox, so the worker must have left run by then. A
    // Finish still queued returns at Ended.
    wait();
    Finish();
}

bool TtwNetThread::AwaitStoredPassword()
{
    constexpr auto kServer = TtwMailbox::TFolderSecret::Server;
    // Not on the worker's own thread (a test's direct call): a wait here would
    // hold the thread that gives the answer.
    if (QThread::currentThread() != this) {
        StoredPassword = Mailbox.GetServerPassword();
        return true;
    }
    // Without an answer object the password is already known, or known to be missing. Otherwise
    // the worker waits, and a second call on the main thread hands the answer to the mailbox
    // before reading it back.
    std::shared_ptr<TSecretAnswer> answer;
    if (!Synchronize([&] {
            answer = Mailbox.AskPassword(kServer, {});
            StoredPassword = Mailbox.KnownPassword(kServer);
        }))
        return false;
    if (!answer)
        return true;
    if (!answer->Wait(CancelToken().get()))
        return false;
    return Synchronize([&] {
        Mailbox.TakePassword(kServer, *answer);
        StoredPassword = Mailbox.KnownPassword(kServer);
    });
}

// Tries the stored password, then one typed for an earlier transfer of this mailbox, then a
// prompt. Callers test Canceled and not the text, since a refused prompt and a cancelled wait both
// come back empty.
QString TtwNetThread::LoginPassword()
{
    if (!AwaitStoredPassword()) {
        Canceled = true;
        return {};
    }
    if (!StoredPassword.isEmpty())
        return StoredPassword;
    QString password;
    const bool asked = Synchronize([&] {
        password = Mailbox.PromptedPassword;
        if (!password.isEmpty())
            return;
        if (PromptServerPassword(Mailbox.GetDisplayName(), UserName, Server, password) && !password.isEmpty())
            Mailbox.PromptedPassword = password;
        else
            password.clear();
    });
    if (!asked || password.isEmpty())
        Canceled = true;
    return password;
}

TCheckConnection TtwNetThread::ApplyServerSettings(bool askPassword)
{
    TCheckConnection c;
    const THostPort server = SplitHostPort(Server);
    c.Host = server.Host;
    c.Port = server.Port;
    c.User = UserName;
    c.Folder = ServerFolder;
    if (Account) {
        c.TlsMode = Account->SSLIn == 1   ? TmsTlsMode::Implicit
                    : Account->SSLIn == 2 ? TmsTlsMode::StartTls
                                          : TmsTlsMode::None;
        c.TrustedFingerprint = Account->TrustedCertSHA256;
    }
    // Without a prompt an empty password is a valid result and the transfer goes on; only a
    // cancelled wait sets Canceled.
    if (askPassword) {
        c.Password = LoginPassword();
    } else {
        if (!AwaitStoredPassword())
            Canceled = true;
        c.Password = StoredPassword;
        if (c.Password.isEmpty())
            Synchronize([&] { c.Password = Mailbox.PromptedPassword; });
    }
    return c;
}

void TtwNetThread::ForgetTypedPassword()
{
    Synchronize([this] { Mailbox.PromptedPassword.clear(); });
}

bool TtwNetThread::Deliver(TIndexItem* entry, int result, const QByteArray& stream)
{
    // Stays false when the transfer was cancelled, no handler is set or the call was given up.
    // ServerOperations and ServerQueue read that as a body not stored and leave the server copy
    // alone.
    bool taken = false;
    Synchronize([&] {
        if (Canceled || !OnMessage)
            return;
        if (Account)
            Mailbox.SetEntryAccount(entry, Account->Name);
        taken = OnMessage(entry, result, stream);
    });
    return taken;
}

// Percent only rises; repeats and lower values are dropped on the worker. The task row follows
// each rise, while OnProgress needs a step of ten: from 0, a 9 is passed over, 10 is announced,
// and the next is 20 or more.
void TtwNetThread::ShowProgress(int percent)
{
    if (percent <= Percent)
        return;
    Percent = percent;
    Queue([this, percent] {
        if (Canceled)
            return;
        if (percent > LastPercent + 9) {
            LastPercent = percent;
            if (OnProgress)
                OnProgress(*this);
        }
        if (IProgressTasks* tasks = ProgressTasks(); tasks && Row >= 0)
            tasks->UpdateTask(Row, Caption, QStringLiteral("Retrieving message from the server..."), percent);
    });
}

void TtwNetThread::Fail(const std::exception& error)
{
    if (const auto* refused = dynamic_cast<const EmsCertificateError*>(&error); refused && !AccountName.isEmpty())
        ReportRefusedCertificate(AccountName, *refused);
    Fail(::ErrorText(error));
}

void TtwNetThread::Fail(const QString& text)
{
    Error = text;
    const QStringList lines{QStringLiteral("<li>%1: %2</li>").arg(LogText(Caption), LogText(text))};
    // Captures the finished lines and not this, so the log entry does not depend on the transfer
    // still being there when the queue is served.
    Queue([lines] {
        if (IProgressTasks* tasks = ProgressTasks())
            tasks->AppendLog(lines);
    });
}

// Main thread, once the worker has ended; only once (a mailbox that goes
// away ends its transfers itself). The busy mark goes first: the mailbox may
// start its next transfer from OnFinished. A transfer that replaced this one
// (an upload cancels the running transfer) holds the mark.
void TtwNetThread::Finish()
{
    if (Ended)
        return;
    Ended = true;
    Mailbox.Transfers.removeOne(this);
    if (IProgressTasks* tasks = ProgressTasks(); tasks && Row >= 0)
        tasks->EndTask(Row);
    const bool replaced = Mailbox.Thread && Mailbox.Thread != this;
    if (Account && !replaced)
        Account->SetBusy(false);
    // A cancelled transfer does not call OnFinished, so the mailbox's pointer is cleared here, but
    // only while it still names this transfer and not a successor.
    if (!Canceled && OnFinished)
        OnFinished(*this);
    else if (Mailbox.Thread == this)
        Mailbox.Thread = nullptr;
    deleteLater();
}

// --- TtwNetIMAPThread ---

TtwNetIMAPThread::TtwNetIMAPThread(TtwMailbox& mailbox)
    : TtwNetThread(mailbox), Session(new TIMAPSession), StoredValidity(mailbox.UIDValidity)
{
    const THostPort server = SplitHostPort(Server);
    Session->Host = server.Host;
    Session->Port = server.Port;
    Session->UserName = UserName;
    if (Account) {
        Session->Tls = Account->SSLIn == 1   ? TIMAPSession::tlsImplicit
                       : Account->SSLIn == 2 ? TIMAPSession::tlsStartTls
                                             : TIMAPSession::tlsNone;
        Session->TlsOptions.TrustedFingerprint = Account->TrustedCertSHA256;
        Session->DefaultDelimiter = char(Account->IMAPSeparator.toLatin1());
    }
    Session->BindCancelToken(CancelToken());
    // BytesDone holds the earlier bodies and done the one arriving: 4096 and 1024 of a total of
    // 10240 show 50. The real bytes can exceed the total taken from the size texts, hence the cap
    // at 100.
    Session->OnProgress = [this](qint64 done, qint64) {
        if (Job == tjFetchBodies && BytesTotal > 0)
            ShowProgress(int(qMin<qint64>(100, (BytesDone + done) * 100 / BytesTotal)));
    };
}

// Defined here, where TIMAPSession is complete: the header only declares it, and unique_ptr needs
// the whole type to delete it.
TtwNetIMAPThread::~TtwNetIMAPThread() = default;

void TtwNetIMAPThread::run()
{
    // An exception that left run would end the whole program, so the work and the logout each have
    // their own try, and Disconnect follows both.
    try {
        switch (Job) {
        case tjFetchBodies:
            FetchBodies();
            break;
        case tjServerOperations:
            ServerOperations();
            break;
        case tjUpload:
            Upload();
            break;
        case tjFolderList:
            ListFolders();
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        if (!Canceled)
            Fail(e);
    }
    try {
        if (Session->Connected() && !Canceled)
            Session->Logout();
    } catch (const std::exception&) {
        // Closing errors do not matter: the work is done or failed already.
    }
    Session->Disconnect();
}

void TtwNetIMAPThread::Open()
{
    const QString password = LoginPassword();
    if (Canceled)
        throw EmsCanceledError();
    Session->Password = password;
    try {
        Session->Connect();
        Session->Login();
    } catch (const std::exception&) {
        ForgetTypedPassword();
        throw;
    }
}

// The mailbox's stored UIDVALIDITY goes with the SELECT, as in the mail
// check: another value clears the stored UIDs before any is used, and the
// entries are then found by their Message-ID.
void TtwNetIMAPThread::SelectFolder()
{
    quint32 renewed = 0;
    Session->GetStoredUIDValidity = [this](const QString&) { return StoredValidity; };
    Session->SetStoredUIDValidity = [&renewed](const QString&, quint32 value) { renewed = value; };
    const bool changed = Session->Select(ServerFolder.isEmpty() ? QStringLiteral("INBOX") : ServerFolder);
    Session->GetStoredUIDValidity = nullptr;
    Session->SetStoredUIDValidity = nullptr;
    // Still 0 when the session reported no new value: the stored UIDs hold and the mailbox is left
    // alone.
    if (!renewed)
        return;
    // The copies in Items carry the old UIDs too; once emptied, ServerUidOf falls back to the
    // Message-ID search.
    if (changed)
        for (TWorkItem& item : Items)
            item.ServerUID.clear();
    Synchronize([&] { Mailbox.RenewServerIds(renewed, changed); });
}

void TtwNetIMAPThread::FetchBodies()
{
    Open();
    SelectFolder();
    for (const TWorkItem& item : std::as_const(Items)) {
        if (Canceled)
            break;
        const quint32 uid = ServerUidOf(item);
        // A message no longer on the server comes as an empty stream, which
        // the mailbox ignores.
        const QByteArray stream = uid ? FetchBody(uid) : QByteArray();
        Deliver(item.Entry, trReceived, stream);
        // Added only after the body is in, since the session's progress handler adds the running
        // body itself.
        BytesDone += stream.size();
    }
}

void TtwNetIMAPThread::ServerOperations()
{
    Open();
    SelectFolder();
    // Expunged by UID at the end, so messages that another client marked as deleted are not named.
    QByteArrayList deleted;
    for (const TWorkItem& item : std::as_const(Items)) {
        if (Canceled)
            break;
        const quint32 uid = ServerUidOf(item);
        if (!uid)
            continue;
        // Download and delete together with StoreHere set leave the entry in place. With StoreHere
        // off, or with delete alone, the entry is reported as trGone.
        bool keptHere = false;
        if (item.ServerFlags & sfDownload) {
            // A body that could not be stored keeps its server copy.
            if (!Deliver(item.Entry, trReceived, FetchBody(uid)))
                continue;
            keptHere = StoreHere;
        }
        if (item.ServerFlags & sfDelete) {
            Session->Store(QByteArray::number(uid), TIMAPSession::smAddSilent, TIMAPMessage::kDeleted);
            deleted << QByteArray::number(uid);
            // An entry whose body was just stored here stays.
            if (!keptHere)
                Deliver(item.Entry, trGone, {});
        }
    }
    if (!deleted.isEmpty())
        Session->UidExpunge(deleted.join(','));
}

void TtwNetIMAPThread::Upload()
{
    Open();
    Session->Append(UploadFolder.isEmpty() ? ServerFolder : UploadFolder, UploadStream);
}

// The mailbox's own folder aside, each listed folder goes where its levels
// lead, as the online listing places them.
void TtwNetIMAPThread::ListFolders()
{
    Open();
    QStringList names = Session->List(QString(), QStringLiteral("*"));
    const char delimiter = Session->Model().Delimiter;
    const QString own = ServerFolder.isEmpty() ? QStringLiteral("INBOX") : ServerFolder;
    names.removeIf([&](const QString& name) { return name.compare(own, Qt::CaseInsensitive) == 0; });
    // Sorting puts a parent before its sub-folders: Work comes before Work/2024.
    names.sort(Qt::CaseInsensitive);
    Synchronize([&] {
        if (Canceled)
            return;
        PlaceListedFolders(Mailbox, Account, names, delimiter ? QChar::fromLatin1(delimiter) : QChar(),
                           [this](TtwMailbox& parent, const QString& path, const QString& leaf) {
                               TtwMailbox::AddServerFolder(&Mailbox, &parent, path, leaf);
                           });
    });
}

quint32 TtwNetIMAPThread::ServerUidOf(const TWorkItem& item)
{
    bool ok = false;
    const quint32 uid = item.ServerUID.toUInt(&ok);
    // UID 0 does not exist in IMAP, so an empty, unreadable or zero text goes on to the search.
    if (ok && uid)
        return uid;
    if (!SearchableId(item.MessageId))
        return 0;
    const QList<qint64> found = Session->Search("HEADER Message-ID \"" + item.MessageId.toLatin1() + '"', true);
    // UIDs grow as messages arrive, so of 12, 40 and 31 the newest is 40.
    return found.isEmpty() ? 0 : quint32(*std::max_element(found.cbegin(), found.cend()));
}

// PEEK reads the body without setting the seen flag on the server.
QByteArray TtwNetIMAPThread::FetchBody(quint32 uid) { return Session->FetchBytes(uid, "BODY.PEEK[]"); }

// --- TtwNetPOPThread ---

TtwNetPOPThread::TtwNetPOPThread(TtwMailbox& mailbox, bool apop) : TtwNetThread(mailbox), UseAPOP(apop) {}

TtwNetPOPThread::~TtwNetPOPThread() = default;

void TtwNetPOPThread::run()
{
    try {
        if (Job == tjFetchBodies)
            Fetch();
        else if (Job == tjServerOperations)
            ServerQueue();
    } catch (const std::exception& e) {
        if (!Canceled)
            Fail(e);
    }
    // Client is still null when the job ended before Open made it. A job that stopped before its
    // Logout closes here without QUIT, so no deletion is committed.
    if (Client)
        Client->Close();
}

void TtwNetPOPThread::Open()
{
    const TCheckConnection c = ApplyServerSettings(true);
    if (Canceled)
        throw EmsCanceledError();
    Client = std::make_unique<TmsPOPClient>();
    Client->SetHost(c.Host);
    // Port 0 means none was given, and the default then follows the TLS mode; STARTTLS begins on
    // the plain POP port.
    Client->Port = c.Port ? c.Port : (c.TlsMode == TmsTlsMode::Implicit ? kPopsPort : kPopPort);
    Client->UserName = c.User;
    Client->Password = c.Password;
    Client->UseAPOP = UseAPOP;
    Client->TlsMode = c.TlsMode;
    Client->Tls().TrustedFingerprint = c.TrustedFingerprint;
    Client->BindCancelToken(CancelToken());
    try {
        Client->Login();
    } catch (const std::exception&) {
        ForgetTypedPassword();
        throw;
    }
    Client->Stat();
    Count = Client->TotalMessages;
    // Only a refusal by the server is accepted here; other exceptions still end the transfer.
    try {
        UidList = Client->Uidl();
    } catch (const EmsServerError&) {
        UidList.clear(); // no UIDL: every entry is searched by its Message-ID
    }
}

int TtwNetPOPThread::NumberOf(const TWorkItem& item)
{
    // When the entry has a unique id and the server gave a list, the list alone decides: an id not
    // in it means 0, with no Message-ID search.
    if (!item.ServerUID.isEmpty() && !UidList.isEmpty()) {
        for (auto it = UidList.cbegin(); it != UidList.cend(); ++it)
            if (it.value() == item.ServerUID)
                return it.key();
        return 0;
    }
    const QString wanted = item.MessageId.trimmed().toLower();
    if (wanted.isEmpty())
        return 0;
    // Deletions move later messages to lower numbers, so the search runs downwards from the known
    // number. Number 7 with 5 messages left starts at 5; with 9 messages it starts at 7 and does
    // not look at 8 and 9.
    const int start = item.ServerNumber > 0 && item.ServerNumber <= Count ? item.ServerNumber : Count;
    for (int number = start; number > 0 && !Canceled; --number) {
        // The client's index is one below the POP3 number. No body lines are requested, as the
        // search may pass through many messages.
        Client->SetCurrentMessage(number - 1);
        Client->TopLines = 0;
        try {
            if (MessageIdOfHeader(Client->RetrieveHeaders()) == wanted)
                return number;
        } catch (const EmsServerError&) {
            // Deleted earlier in this session: not the one.
        }
    }
    return 0;
}

QByteArray TtwNetPOPThread::Retrieve(int number)
{
    Client->SetCurrentMessage(number - 1);
    QByteArray stream = Client->Retrieve();
    BytesDone += stream.size();
    if (Job == tjFetchBodies && BytesTotal > 0)
        ShowProgress(int(qMin<qint64>(100, BytesDone * 100 / BytesTotal)));
    return stream;
}

void TtwNetPOPThread::Fetch()
{
    Open();
    for (const TWorkItem& item : std::as_const(Items)) {
        if (Canceled)
            break;
        // A message no longer on the server gives no result.
        if (const int number = NumberOf(item))
            Deliver(item.Entry, trReceived, Retrieve(number));
    }
    Client->Logout();
}

// Each body is taken (stored on disk) before its DELE is sent, and the local
// entries of deleted messages go only once QUIT has committed the deletions.
void TtwNetPOPThread::ServerQueue()
{
    Open();
    // The first two lists name the marks to clear, gone the entries to drop. A message downloaded
    // and deleted with StoreHere set enters only the first two; one with a delete mark alone
    // enters deleted and gone.
    QList<TIndexItem*> fetched, deleted, gone;
    for (const TWorkItem& item : std::as_const(Items)) {
        if (Canceled)
            break;
        const int number = NumberOf(item);
        if (!number)
            continue;
        bool keptHere = false;
        if (item.ServerFlags & sfDownload) {
            if (!Deliver(item.Entry, trReceived, Retrieve(number)))
                continue; // not stored: the server copy and the marks stay
            fetched << item.Entry;
            keptHere = StoreHere;
        }
        if (item.ServerFlags & sfDelete) {
            try {
                Client->SetCurrentMessage(number - 1);
                Client->DeleteMessage();
            } catch (const EmsServerError& e) {
                // A refused DELE is logged and keeps the entry out of deleted and gone, while the
                // remaining entries go on.
                Fail(::ErrorText(e));
                continue;
            }
            deleted << item.Entry;
            if (!keptHere)
                gone << item.Entry;
        }
    }
    if (Canceled)
        return; // no QUIT: the server forgets the DELEs
    if (FaultPoint)
        FaultPoint("before-quit");
    // If QUIT fails, its exception skips everything below, and the entries and their marks stay as
    // they are.
    Client->Logout();
    for (TIndexItem* entry : std::as_const(gone))
        Deliver(entry, trGone, {});
    if (!StoreHere)
        Synchronize([&] { ClearDoneMarks(fetched, deleted); });
}

void TtwNetPOPThread::ClearDoneMarks(const QList<TIndexItem*>& fetched, const QList<TIndexItem*>& deleted)
{
    if (Canceled)
        return;
    // The lookup compares pointers only, so an entry the mailbox dropped meanwhile, as it may
    // after trGone, is not touched.
    for (TIndexItem* entry : fetched)
        if (Mailbox.Items.contains(entry))
            Mailbox.ClearEntryServerFlags(entry, sfDownload);
    for (TIndexItem* entry : deleted)
        if (Mailbox.Items.contains(entry))
            Mailbox.ClearEntryServerFlags(entry, sfDelete);
}

// --- TtwNetNNTPThread ---

TtwNetNNTPThread::TtwNetNNTPThread(TtwMailbox& mailbox) : TtwNetThread(mailbox) {}

TtwNetNNTPThread::~TtwNetNNTPThread() = default;

void TtwNetNNTPThread::run()
{
    try {
        // A newsgroup has nothing to delete: its queue is a fetch.
        if (Job == tjFetchBodies || Job == tjServerOperations)
            Fetch();
    } catch (const std::exception& e) {
        if (!Canceled)
            Fail(::ErrorText(e));
    }
    if (Client) {
        if (Client->IsConnected() && !Canceled)
            Client->Quit();
        Client->Close();
    }
}

void TtwNetNNTPThread::Fetch()
{
    // News does not prompt: the login data may be empty, and authorization is switched on only
    // when there is a user name.
    const TCheckConnection c = ApplyServerSettings(false);
    if (Canceled)
        throw EmsCanceledError();
    Client = std::make_unique<TmsNNTPClient>();
    Client->SetHost(c.Host);
    if (c.Port)
        Client->Port = c.Port;
    Client->TlsMode = c.TlsMode;
    Client->Tls().TrustedFingerprint = c.TrustedFingerprint;
    Client->UserName = c.User;
    Client->Password = c.Password;
    Client->Authorization = !c.User.isEmpty();
    Client->BindCancelToken(CancelToken());
    Client->Connect();
    Client->SetNewsgroup(ServerFolder);
    const qint32 high = Client->GroupLast;
    for (const TWorkItem& item : std::as_const(Items)) {
        if (Canceled)
            break;
        // No value leaves the entry and its mark as they are. An empty article does go on, and
        // DeliverArticle turns it into the placeholder.
        if (const std::optional<QByteArray> article = Article(item, high))
            DeliverArticle(item, *article);
    }
}

// An entry whose number the group does not hold is asked for by its
// Message-ID: the group's highest article is another message.
std::optional<QByteArray> TtwNetNNTPThread::Article(const TWorkItem& item, qint32 high)
{
    try {
        // With a highest number of 100, entry number 80 is requested by number, while 120 and 0 go
        // by Message-ID.
        if (item.ServerNumber > 0 && item.ServerNumber <= high)
            return Client->Article(item.ServerNumber);
        if (!SearchableId(item.MessageId))
            return std::nullopt;
        return Client->Article(item.MessageId.toLatin1());
    } catch (const EmsServerError&) {
        // Only these replies mean that the article is gone; another refusal is raised again and
        // ends the whole fetch.
        if (ArticleGone(Client->GetReplyCode(Client->LastReply)))
            return QByteArray();
        throw;
    }
}

void TtwNetNNTPThread::DeliverArticle(const TWorkItem& item, const QByteArray& article)
{
    BytesDone += article.size();
    // Deliver is not used here because the placeholder is built from the entry, which belongs to
    // the main thread.
    Synchronize([&] {
        TIndexItem* entry = item.Entry;
        if (Canceled || !OnMessage || !Mailbox.Items.contains(entry))
            return;
        if (Account)
            Mailbox.SetEntryAccount(entry, Account->Name);
        const QByteArray stream = article.isEmpty() ? PlaceholderArticle(*entry) : article;
        // An entry that got its body meanwhile is not overwritten and just loses its mark. If the
        // mailbox does not take the body, the mark stays and the article can be fetched again.
        if (entry->BodyLocal || OnMessage(entry, trReceived, stream))
            Mailbox.ClearEntryServerFlags(entry, sfDownload);
    });
    if (BytesTotal > 0)
        ShowProgress(int(qMin<qint64>(100, BytesDone * 100 / BytesTotal)));
}

// The thread is returned idle and runs once Resume is called. It frees itself through Finish, so
// the caller must not delete it.
ITransferThread* CreateNetThread(TtwMailbox& mailbox, int storeType)
{
    switch (storeType) {
    case stPOP3:
    case stAPOP:
        return new TtwNetPOPThread(mailbox, storeType == stAPOP);
    case stIMAP:
        return new TtwNetIMAPThread(mailbox);
    case stNews:
        return new TtwNetNNTPThread(mailbox);
    default:
        return nullptr;
    }
}
