#include "mail/transport/CNetThread.h"

#include "foundation/FTavoCommon.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/transport/CWorkerSupport.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/IMAPMessage.h"
#include "mail/transport/IMAPSession.h"
#include "shell/CNetworkLog.h"

#include <algorithm>

namespace {

// A Message-ID goes into a SEARCH only when it cannot change the command.
bool SearchableId(const QString& id)
{
    if (id.isEmpty())
        return false;
    return std::all_of(id.cbegin(), id.cend(),
                       [](QChar c) { return c.unicode() > 32 && c.unicode() < 127 && c != u'"' && c != u'\\'; });
}

QString LastNameElement(const QString& name, char delimiter)
{
    return delimiter ? name.section(QLatin1Char(delimiter), -1) : name;
}

} // namespace

// --- TtwNetThread ---

TtwNetThread::TtwNetThread(TtwMailbox& mailbox)
    : Mailbox(mailbox), Account(mailbox.Account), Server(mailbox.Server), UserName(mailbox.Username),
      StoredPassword(mailbox.ServerPassword), ServerFolder(mailbox.ServerMailbox),
      Caption(QStringLiteral("Checking folder %1").arg(mailbox.GetDisplayName()))
{
    // A fetched body goes into its entry unless the mailbox says otherwise.
    StoreHere = true;
    if (Account)
        Account->SetBusy(true);
    if (IProgressTasks* tasks = ProgressTasks())
        Row = tasks->AddTask(Caption, this);
    Mailbox.Transfers.append(this);
    QObject::connect(this, &QThread::finished, this, [this] { Finish(); }, Qt::QueuedConnection);
}

TtwNetThread::~TtwNetThread() = default;

void TtwNetThread::Resume()
{
    for (TIndexItem* entry : std::as_const(Entries))
        if (entry) {
            Items.append({entry, entry->ServerUID, entry->MessageId, entry->ServerFlags});
            BytesTotal += entry->SizeText.toLongLong() * 1024;
        }
    start(QThread::LowPriority);
}

void TtwNetThread::Cancel()
{
    Canceled = true;
    TWorkerThread::Cancel();
}

// Nothing the worker waits for needs the main thread once it is cancelled
// (its Synchronize calls give up), so this waits without serving the queue:
// the queued end must not run, and delete this, before Finish below.
void TtwNetThread::CancelAndWait()
{
    Cancel();
    wait();
    Finish();
}

QString TtwNetThread::LoginPassword()
{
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

void TtwNetThread::ForgetTypedPassword()
{
    Synchronize([this] { Mailbox.PromptedPassword.clear(); });
}

bool TtwNetThread::Deliver(TIndexItem* entry, int result, const QByteArray& stream)
{
    bool taken = false;
    Synchronize([&] {
        if (Canceled || !OnMessage)
            return;
        if (Account)
            entry->Account = Account->Name;
        taken = OnMessage(entry, result, stream);
    });
    return taken;
}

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

void TtwNetThread::Fail(const QString& text)
{
    Error = text;
    const QStringList lines{QStringLiteral("<li>%1: %2</li>").arg(LogText(Caption), LogText(text))};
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
    if (!Canceled && OnFinished)
        OnFinished(*this);
    else if (Mailbox.Thread == this)
        Mailbox.Thread = nullptr;
    deleteLater();
}

// --- TtwNetIMAPThread ---

TtwNetIMAPThread::TtwNetIMAPThread(TtwMailbox& mailbox) : TtwNetThread(mailbox), Session(new TIMAPSession)
{
    Session->Host = HostWithoutPort(Server);
    Session->Port = PortOfHost(Server);
    Session->UserName = UserName;
    if (Account) {
        Session->Tls = Account->SSLIn == 1   ? TIMAPSession::tlsImplicit
                       : Account->SSLIn == 2 ? TIMAPSession::tlsStartTls
                                             : TIMAPSession::tlsNone;
        Session->TlsOptions.TrustedFingerprint = Account->TrustedCertSHA256;
        Session->DefaultDelimiter = char(Account->IMAPSeparator.toLatin1());
    }
    Session->BindCancelToken(CancelToken());
    Session->OnProgress = [this](qint64 done, qint64) {
        if (Job == tjFetchBodies && BytesTotal > 0)
            ShowProgress(int(qMin<qint64>(100, (BytesDone + done) * 100 / BytesTotal)));
    };
}

TtwNetIMAPThread::~TtwNetIMAPThread() = default;

void TtwNetIMAPThread::run()
{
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
            Fail(::ErrorText(e));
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

void TtwNetIMAPThread::FetchBodies()
{
    Open();
    Session->Select(ServerFolder.isEmpty() ? QStringLiteral("INBOX") : ServerFolder);
    for (const TWorkItem& item : std::as_const(Items)) {
        if (Canceled)
            break;
        const quint32 uid = ServerUidOf(item);
        // A message no longer on the server comes as an empty stream, which
        // the mailbox ignores.
        const QByteArray stream = uid ? FetchBody(uid) : QByteArray();
        Deliver(item.Entry, trReceived, stream);
        BytesDone += stream.size();
    }
}

void TtwNetIMAPThread::ServerOperations()
{
    Open();
    Session->Select(ServerFolder.isEmpty() ? QStringLiteral("INBOX") : ServerFolder);
    QByteArrayList deleted;
    for (const TWorkItem& item : std::as_const(Items)) {
        if (Canceled)
            break;
        const quint32 uid = ServerUidOf(item);
        if (!uid)
            continue;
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

void TtwNetIMAPThread::ListFolders()
{
    Open();
    const QStringList names = Session->List(QString(), QStringLiteral("*"));
    const char delimiter = Session->Model().Delimiter ? Session->Model().Delimiter : Session->DefaultDelimiter;
    const QString own = ServerFolder.isEmpty() ? QStringLiteral("INBOX") : ServerFolder;
    QStringList sorted = names;
    sorted.sort(); // parents before their children
    Synchronize([&] {
        if (Canceled)
            return;
        for (const QString& name : std::as_const(sorted)) {
            if (name.isEmpty() || name.compare(own, Qt::CaseInsensitive) == 0 || ServerFolderOf(name))
                continue;
            TtwMailbox* parent = delimiter ? ServerFolderOf(name.section(QLatin1Char(delimiter), 0, -2)) : nullptr;
            TtwMailbox::AddServerFolder(&Mailbox, parent ? parent : &Mailbox, name, LastNameElement(name, delimiter));
        }
    });
}

TtwMailbox* TtwNetIMAPThread::ServerFolderOf(const QString& name) const
{
    return Mailbox.Children && !name.isEmpty() ? Mailbox.Children->FindServerFolder(Account, name) : nullptr;
}

quint32 TtwNetIMAPThread::ServerUidOf(const TWorkItem& item)
{
    bool ok = false;
    const quint32 uid = item.ServerUID.toUInt(&ok);
    if (ok && uid)
        return uid;
    if (!SearchableId(item.MessageId))
        return 0;
    const QList<qint64> found = Session->Search("HEADER Message-ID \"" + item.MessageId.toLatin1() + '"', true);
    return found.isEmpty() ? 0 : quint32(*std::max_element(found.cbegin(), found.cend()));
}

QByteArray TtwNetIMAPThread::FetchBody(quint32 uid) { return Session->FetchBytes(uid, "BODY.PEEK[]"); }

ITransferThread* CreateNetThread(TtwMailbox& mailbox, int storeType)
{
    return storeType == stIMAP ? new TtwNetIMAPThread(mailbox) : nullptr;
}
