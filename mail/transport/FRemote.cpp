/*
 * Lists the messages waiting on a POP or IMAP server and carries out the marks the user puts on
 * them. GetHeaders and Process both pick the account, wait for its stored password without
 * blocking, and then start either a POP job on a worker thread or a TFrmIMAP run. POP jobs hold
 * the connection themselves and reach RemoteItems, the log and the view through Synchronize.
 * EndRun or ImapEnded closes a run, removing rows whose messages are gone. FBusy keeps a second
 * run from starting, while Stopped, Failed and FRowActive tell a job when to quit.
 */
#include "mail/transport/FRemote.h"

#include "foundation/CDateTime.h"
#include "foundation/CHostPort.h"
#include "foundation/CIniFile32.h"
#include "foundation/IUiPrompts.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageFiling.h"
#include "mail/model/CPreviewText.h"
#include "mail/model/CPrivateHeaders.h"
#include "mail/model/CStatusHeaders.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMailDate.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IMailTreeHost.h"
#include "mail/transport/CCheckSession.h"
#include "mail/transport/CWorkerSupport.h"
#include "mail/transport/CmsClientThread.h"
#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsPOPClient.h"
#include "mail/transport/FIMAP.h"
#include "shell/CNetworkLog.h"
#include "shell/IMessageFilters.h"
#include "shell/INetworkHost.h"

#include <QBuffer>
#include <QTimer>
#include <QSet>

#include <algorithm>

#include <cmath>

namespace {

constexpr int kPreviewWidth = 80;
constexpr int kStatusGeneral = 2;
constexpr int kStatusError = 1;
const QString kSection = QStringLiteral("RemoteWindow");
// Appended to the text of a message whose transfer broke off; the leading blank line separates it
// from the last text received.
const QByteArray kCutMessageNote = "\r\n\r\nThe program encountered a problem while downloading/decoding this message,\r\n"
                                   "portions of this message may be missing.\r\n"
                                   "Message has not been deleted from the server.\r\n";

QString Bold(const QString& text) { return QStringLiteral("<b>") + text + QStringLiteral("</b>"); }

// A parse failure is swallowed, so callers go on with whatever headers and body were read up to
// then.
void ParseMessage(TmsMessage& message, const QByteArray& raw)
{
    QBuffer buffer;
    buffer.setData(raw);
    buffer.open(QIODevice::ReadOnly);
    try {
        message.LoadFromStream(buffer);
    } catch (const std::exception&) {
        // What the parser got before the failure still names the message.
    }
}

// Reads up to the first empty line, with or without a carriage return, so a Message-Id quoted in
// the body is not taken for the real one. A missing header gives an empty string.
QString MessageIdOf(const QByteArray& head)
{
    TmsHeaders headers;
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if (l.isEmpty())
            break;
        headers.append(l);
    }
    return GetHeaderField(headers, QStringLiteral("Message-Id")).trimmed();
}

// Body lines as the row hint shows them: trimmed, cut into pieces of 80.
QString PreviewOf(const QByteArrayList& body)
{
    QString preview;
    for (const QByteArray& raw : body) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // The second condition lets an empty line through once, so it still yields a bare '\r'. A
        // line of 170 characters gives pieces of 80, 80 and 10.
        for (qsizetype at = 0; at < line.size() || (at == 0 && line.isEmpty()); at += kPreviewWidth)
            preview += line.mid(at, kPreviewWidth).trimmed() + u'\r';
    }
    return preview;
}

// Only the text for many has a %1: a count of 0 returns none, 1 returns one, and 5 puts "5" into
// many.
QString Plural(int count, const QString& none, const QString& one, const QString& many)
{
    return count == 0 ? none : count == 1 ? one : many.arg(count);
}

} // namespace

// What a POP job needs to connect, gathered before the worker starts and handed to it by value.
struct TFrmRemote::TPopSetup {
    TCheckConnection Connection;
    int TopLines = 5;
};

// One marked row as the worker sees it. Index is the row in RemoteItems, Position the zero-based
// place on the server; server ids and sizes are keyed by Position + 1. Size stays 0 until
// ProcessJob has asked the server.
struct TFrmRemote::TPlanItem {
    int Index = 0;
    int Position = 0;
    QString Uidl;
    QString MessageId;
    bool Get = false;
    bool Delete = false;
    qint64 Size = 0;
};

TFrmRemote::TFrmRemote(TtwAccounts& accounts) : FAccounts(accounts), FAccount(std::make_unique<TtwAccount>()) {}

TFrmRemote::~TFrmRemote()
{
    // Goes first: callbacks still pending hold a weak pointer to FAlive and return without
    // touching this object once it has expired.
    FAlive.reset();
    if (FImapRun)
        FImapRun->OnFinished = nullptr;
    // The job captures this and works on its members, so the thread must have ended before they
    // are destroyed.
    if (FThread)
        FThread->CancelAndJoin();
    if (TaskRow >= 0 && ProgressTasks())
        ProgressTasks()->EndTask(TaskRow);
}

QStringList TFrmRemote::AccountNames() const
{
    QStringList names;
    for (int i = 0; i < FAccounts.Count(); ++i) {
        const TtwAccount* a = FAccounts.Items(i);
        if (a->Enabled && (a->Protocol == apPOP3 || a->Protocol == apAPOP || a->Protocol == apIMAP4))
            names << a->Name;
    }
    return names;
}

void TFrmRemote::Init(const QString& defaultAccount)
{
    const QStringList names = AccountNames();
    // A name chosen earlier is kept. Otherwise the default is taken if it is among the viewable
    // accounts, else the first of them; with none, the name stays empty.
    if (!names.isEmpty() && AccountName.isEmpty())
        AccountName = names.contains(defaultAccount) ? defaultAccount : names.front();
    if (View) {
        View->HideButtons();
    }
    RemoteItems.clear();
    if (View)
        View->LoadItems();
}

void TFrmRemote::Setup(const TtwAccount& account)
{
    FAccount->Assign(account);
    FImap = account.Protocol == apIMAP4;
    // What is known now; one still in the secret store is asked for by the
    // run (AfterStoredPassword), without a wait.
    FPassword = FAccount->POPPass;
    FTargetMailbox = account.Mailbox.isEmpty() ? QStringLiteral("In") : account.Mailbox;
}

bool TFrmRemote::SetupFromBox()
{
    const TtwAccount* account = FAccounts.FindAccount(AccountName);
    // FindAccount may find an account that is disabled or of another protocol, such as news, so
    // the name is also checked against the viewable ones.
    if (!account || !AccountNames().contains(account->Name)) {
        Status(QStringLiteral("No account to view"));
        return false;
    }
    Setup(*account);
    return true;
}

// Gives false when the prompt is dismissed or left empty, and the POP run is then not begun. IMAP
// runs do not come through here: TFrmIMAP receives FPassword and asks for itself when it is empty.
bool TFrmRemote::EnsurePassword()
{
    if (!FPassword.isEmpty())
        return true;
    return PromptServerPassword(FAccount->Name, FAccount->POPUser, FAccount->POPServer, FPassword) &&
           !FPassword.isEmpty();
}

TFrmRemote::TPopSetup TFrmRemote::PopSetup() const
{
    TPopSetup setup;
    setup.Connection = TCheckConnection::FromAccount(*FAccount, FPassword);
    // A setting of 0 or less leaves the account's own timeout in force.
    setup.Connection.TimeOut = Settings.TimeOut > 0 ? Settings.TimeOut : setup.Connection.TimeOut;
    setup.TopLines = Settings.TopLines;
    return setup;
}

// Common start of the POP runs; EndRun is its counterpart and must follow, since it balances
// BeginOnline, closes the log list opened by the heading and clears FBusy.
void TFrmRemote::BeginRun(const QString& heading)
{
    PendingError.clear();
    FBusy = true;
    HtmlLog.clear();
    if (IProgressTasks* tasks = ProgressTasks())
        tasks->BeginOnline();
    // Both values go in with one arg call, so a "%2" inside an account name is not taken for the
    // placeholder of the date.
    HtmlLog << heading.arg(LogText(FAccount->Name), LogDateTime());
    FTaskCaption = QStringLiteral("View server for %1").arg(FAccount->Name);
    FTaskStatus = QStringLiteral("Logging in...");
    UpdateTask();
    if (View)
        View->SetRunning(true);
    const QString host = SplitHostPort(FAccount->POPServer).Host;
    Status(QStringLiteral("Connecting to %1 server...").arg(host));
    // PendingError also carries ordinary progress lines: the UpdateTask call after it moves the
    // text into the log and empties it.
    PendingError = QStringLiteral("Logging into %1 server as user %2...").arg(Bold(LogText(host)), Bold(LogText(FAccount->POPUser)));
    UpdateTask();
}

// Runs job on a new worker thread. Its end callback leads to EndRun for success, cancel and
// failure alike, unless this object is gone by then.
void TFrmRemote::StartPop(std::function<void(TmsClientThread&)> job)
{
    const std::weak_ptr<int> alive = FAlive;
    FThread = std::make_unique<TmsClientThread>(std::move(job), [this, alive](TmsClientThread::TResult result,
                                                                              const QString& error) {
        if (!alive.lock())
            return;
        if (result == TmsClientThread::TResult::Failed) {
            PendingError = Bold(LogText(error));
            UpdateErrors();
            // After Stop the broken connection is expected, so it does not count as a failure.
            // Must be set before EndRun, which reads it.
            Failed = !Stopped;
        }
        EndRun();
    });
    FThread->start();
}

// Called by a job before each message, to show progress and learn whether to go on. UpdateTask may
// itself set Stopped when the progress row was cancelled, so the flags are read after it. If the
// closure does not run, go stays false and the job ends.
bool TFrmRemote::PopStep(TmsClientThread& thread, const QString& status, int percent)
{
    bool go = false;
    thread.Synchronize([&] {
        FTaskStatus = status;
        FPercent = percent;
        UpdateTask();
        go = !Stopped && !Failed && FRowActive;
    });
    return go;
}

// Entry point for listing. The flags and the task row of the last run are reset before the
// password wait, as Stop may set Stopped while that lasts.
void TFrmRemote::GetHeaders()
{
    if (FBusy)
        return;
    if (CheckPrivacyPassword && !CheckPrivacyPassword())
        return;
    TaskRow = -1;
    FPercent = 0;
    Stopped = Failed = false;
    NetworkHost().NetworkFlags().ErrorOccurred = false;
    if (!SetupFromBox())
        return;
    AfterStoredPassword([this] { ListHeaders(); });
}

void TFrmRemote::ListHeaders()
{
    // Tells EndRun and ImapEnded that this was a listing, so the user's marks are left alone.
    FProcessing = false;
    if (FImap) {
        StartImap(true);
        return;
    }
    if (!EnsurePassword())
        return;
    BeginRun(QStringLiteral("<br><font size=\"+1\">Fetching message headers for %1 (%2)...</font><br><ul>"));
    const TPopSetup setup = PopSetup();
    StartPop([this, setup](TmsClientThread& thread) { ListJob(thread, setup); });
}

// Asks the store for the account's incoming password and runs next once it has answered. A null
// result from AskSecret means there is nothing to wait for, and next runs at once with the
// password Setup found.
void TFrmRemote::AfterStoredPassword(std::function<void()> next)
{
    const std::weak_ptr<int> alive = FAlive;
    AfterStoreAnswer(
        [this, alive](quint64 turn, std::function<void()> answered) {
            return FAccount->AskSecret(TtwAccount::TSecret::Incoming,
                                       [this, alive, turn, answered](const TSecretAnswer& answer) {
                                           // The turn is checked before TakeSecret as well: a late
                                           // answer to a dropped run must not put its password
                                           // into FAccount, which may hold another account by now.
                                           if (!alive.lock() || turn != FStoreTurn || !FWaitingForStore)
                                               return;
                                           FAccount->TakeSecret(TtwAccount::TSecret::Incoming, answer);
                                           FPassword = FAccount->POPPass;
                                           answered();
                                       }) != nullptr;
        },
        std::move(next));
}

// Same wait for the account's encryption password. The turn is not needed here, because the answer
// only calls answered, which checks it.
void TFrmRemote::AfterEncryptionPassword(std::function<void()> next)
{
    const QString name = FAccount->Name;
    AfterStoreAnswer(
        [name](quint64, std::function<void()> answered) { return MailTreeHost().AskAccountPass(name, std::move(answered)); },
        std::move(next));
}

void TFrmRemote::AfterStoreAnswer(const std::function<bool(quint64, std::function<void()>)>& ask,
                                  std::function<void()> next)
{
    // The store may hold its answer behind an unlock prompt for as long as
    // the user takes: the window stays usable, Stop (or closing it) drops
    // the run, and the answer lets it go on.
    const std::weak_ptr<int> alive = FAlive;
    // Each wait gets its own number. If the user stops wait 4 and starts wait 5, the answer to 4
    // finds FStoreTurn at 5 and is dropped, although FWaitingForStore is true again.
    const quint64 turn = ++FStoreTurn;
    // Set before asking, since the answer may come while ask is still running; set afterwards, the
    // flags would stay on with nothing left to clear them.
    FWaitingForStore = FBusy = true;
    const bool asked = ask(turn, [this, alive, turn, next] {
        if (!alive.lock() || turn != FStoreTurn || !FWaitingForStore)
            return;
        // Cleared before next runs, because next may start the real run or another wait, and both
        // set FBusy anew.
        FWaitingForStore = FBusy = false;
        if (View)
            View->SetRunning(false);
        Status(QString());
        next();
    });
    if (!asked) {
        FWaitingForStore = FBusy = false;
        next();
        return;
    }
    if (!FWaitingForStore)
        return; // answered already
    if (View)
        View->SetRunning(true);
    Status(QStringLiteral("Waiting for the keyring..."));
}

namespace {

void Configure(TmsPOPClient& pop, const TCheckConnection& c, int topLines)
{
    pop.SetHost(c.Host);
    // Port 0 means none was given, and the client keeps the port it has.
    if (c.Port)
        pop.Port = c.Port;
    pop.UserName = c.User;
    pop.Password = c.Password;
    pop.UseAPOP = c.UseAPOP;
    pop.TlsMode = c.TlsMode;
    pop.Tls().TrustedFingerprint = c.TrustedFingerprint;
    pop.SetTimeOut(c.TimeOut);
    pop.TopLines = topLines;
}

// Server ids by message number; none when the server offers no UIDL.
QMap<int, QString> ServerIds(TmsPOPClient& pop)
{
    // Only a refusal by the server becomes an empty map; other exceptions, such as a lost
    // connection, pass through and end the job.
    try {
        return pop.Uidl();
    } catch (const EmsServerError&) {
        return {};
    }
}

// A refused certificate goes to the host, which may offer to trust it.
void LoginReportingCertificate(TmsPOPClient& pop, TmsClientThread& thread, const QString& account)
{
    try {
        pop.Login();
    } catch (const EmsCertificateError& refused) {
        // Copied out because the queued closure may run after the exception object is gone. The
        // exception is thrown on, so the job still fails whatever the user decides about the
        // certificate.
        const QString fingerprint = refused.Fingerprint(), reason = refused.Reason();
        thread.Queue([account, fingerprint, reason] { NetworkHost().CertificateRefused(account, fingerprint, reason); });
        throw;
    }
}

} // namespace

// Worker side of a listing: logs in, reads ids and sizes, lets the main thread choose the
// positions that are new, then fetches their headers one by one. Rows already added stay if the
// run is stopped midway.
void TFrmRemote::ListJob(TmsClientThread& thread, const TPopSetup& setup)
{
    TmsPOPClient pop;
    Configure(pop, setup.Connection, setup.TopLines);
    thread.Bind(pop);
    LoginReportingCertificate(pop, thread, FAccount->Name);
    const QMap<int, QString> ids = ServerIds(pop);
    const QMap<int, qint64> sizes = pop.List();
    const int total = pop.TotalMessages;
    QList<int> positions;
    QHash<int, QString> byPosition;
    for (auto it = ids.begin(); it != ids.end(); ++it)
        byPosition.insert(it.key() - 1, it.value());
    // A refused Synchronize leaves positions unfilled, so it is treated as a cancel, not as an
    // empty mailbox.
    if (!thread.Synchronize([&] {
            positions = PositionsToFetch(byPosition, total);
            Status(QStringLiteral("Downloading Headers..."));
        }))
        throw EmsCanceledError();
    int done = 0;
    for (const int position : std::as_const(positions)) {
        const QString status = QStringLiteral("Retrieving headers %1 of %2").arg(position + 1).arg(total);
        // The share counts messages finished before this one: with 8 on the server, the third
        // fetched shows 2 of 8, or 25 percent. max avoids a division by zero.
        if (!PopStep(thread, status, int(std::lround(100.0 * done++ / std::max(1, total)))))
            return;
        pop.SetCurrentMessage(position);
        const QByteArray head = pop.RetrieveHeaders();
        // If the server's list has no size for this message, the length of the fetched headers
        // stands in.
        thread.Synchronize([&] { AddHeaderItem(position, byPosition.value(position), head, sizes.value(position + 1, head.size())); });
    }
    thread.Synchronize([&] {
        PendingError = Plural(total, QStringLiteral("No message headers downloaded;"),
                              QStringLiteral("1 message header downloaded;"), QStringLiteral("%1 message headers downloaded;"));
        UpdateErrors();
        Status(QStringLiteral("Disconnecting from %1 server...").arg(SplitHostPort(FAccount->POPServer).Host));
        PendingError = QStringLiteral("Logging off...");
        UpdateTask();
    });
    pop.Logout();
}

// With server ids, a listed message is known by its id wherever it is now;
// without them only positions above the highest listed are new.
QList<int> TFrmRemote::PositionsToFetch(const QHash<int, QString>& uidl, int total)
{
    // Turned round to look up a position by id. If the message before "b" was removed elsewhere,
    // "b" moves from position 1 to 0; its row gets the new number and it is not fetched again.
    QHash<QString, int> atId;
    for (auto it = uidl.begin(); it != uidl.end(); ++it)
        atId.insert(it.value(), it.key());
    QSet<int> listed;
    QSet<QString> listedIds;
    int highest = -1;
    for (TRemoteItem& r : RemoteItems) {
        if (atId.contains(r.Item->ServerUID))
            r.Item->ServerNumber = atId.value(r.Item->ServerUID);
        listed.insert(r.Item->ServerNumber);
        listedIds.insert(r.Item->ServerUID);
        highest = std::max(highest, int(r.Item->ServerNumber));
    }
    if (View && !RemoteItems.empty())
        View->LoadItems();
    QList<int> positions;
    for (int i = 0; i < total; ++i) {
        const int position = Reverse ? total - 1 - i : i;
        // Without ids, the direction matters. Listing upwards fills positions from 0, so those up
        // to the highest are known. Listing downwards may have been stopped with gaps below: of 5
        // messages only 4 and 3 are listed, and testing against the highest would skip 2, 1 and 0,
        // so each position is looked up.
        const bool known = !uidl.isEmpty() ? listedIds.contains(uidl.value(position))
                           : Reverse       ? listed.contains(position)
                                           : position <= highest;
        if (!known)
            positions << position;
    }
    return positions;
}

// Turns fetched headers, and the few body lines that came with them, into a new row marked "L".
// Runs on the main thread and reloads the view each time, so the list grows during the run.
void TFrmRemote::AddHeaderItem(int position, const QString& uidl, const QByteArray& raw, qint64 size)
{
    TmsMessage message;
    ParseMessage(message, raw);
    RenameIncomingPrivateHeaders(message, FAccount.get());
    SetHeaderField(message.Headers, QStringLiteral("X-Account"), FAccount->Name);
    auto item = std::make_unique<TIndexItem>();
    item->FillFromMessage(NetworkHost().GetMailbox(FTargetMailbox), message);
    // A listed entry no mailbox holds yet: its fields are its own.
    item->Preview = PreviewOfText(PreviewOf(message.Body));
    // Kilobytes, with 1 added after the division so that nothing shows as 0: 500 bytes give "1",
    // 3000 give "3".
    item->SizeText = QString::number(size / 1024 + 1);
    item->ServerNumber = position;
    item->ServerUID = uidl;
    JunkTest(message, *item);
    RemoteItems.push_back({std::move(item), QStringLiteral("L")});
    if (View)
        View->LoadItems();
}

// Scores a listed message by the junk rules alone. A rule that throws or gives no score leaves the
// row's icon and tag as they were, so a bad rule cannot break the listing.
void TFrmRemote::JunkTest(TmsMessage& message, TIndexItem& item)
{
    bool scored = false;
    try {
        scored = MessageFilters().FilterMessage(message, &item, NetworkHost().GetMailbox(FTargetMailbox), FAccount.get(),
                                                TFilterList::JunkTest);
    } catch (const std::exception&) {
        return;
    }
    if (!scored)
        return;
    const int score = GetHeaderField(message.Headers, QString::fromLatin1(PrivateHeaders::kTavoScore)).trimmed().toInt();
    RemoveJunkScoreHeader(&message);
    // Scores of 15 and up give icon 3, 12 to 14 give 2, 10 and 11 give 1, and lower ones 0.
    // Tagging is separate and follows the user's sensitivity: at 12, a score of 12 is tagged.
    item.Icon = qint8(score > 14 ? 3 : score > 11 ? 2 : score > 9 ? 1 : 0);
    item.Tagged = score >= Settings.JunkSensitivity;
}

// Applies change to the mark of each given row, ignoring rows out of range. Refused during a run,
// because the job's plan was built from the marks and refers to rows by index.
void TFrmRemote::MarkRows(const QList<int>& rows, const std::function<QString(const QString&)>& change)
{
    if (FBusy)
        return;
    for (const int row : rows)
        if (row >= 0 && row < int(RemoteItems.size()))
            RemoteItems[size_t(row)].Mark = change(RemoteItems[size_t(row)].Mark);
    if (View)
        View->LoadItems();
}

// Marks combine: "G" fetches, "D" deletes, "GD" does both. A row marked "D" becomes "GD" here, any
// other "GL"; MarkDelete then turns "GL" into "GD", and MarkLeave takes either back to "L".
void TFrmRemote::MarkGet(const QList<int>& rows)
{
    MarkRows(rows, [](const QString& mark) { return mark.contains(u'D') ? QStringLiteral("GD") : QStringLiteral("GL"); });
}

void TFrmRemote::MarkLeave(const QList<int>& rows)
{
    MarkRows(rows, [](const QString&) { return QStringLiteral("L"); });
}

void TFrmRemote::MarkDelete(const QList<int>& rows)
{
    MarkRows(rows, [](const QString& mark) { return mark.contains(u'G') ? QStringLiteral("GD") : QStringLiteral("D"); });
}

// Entry point for acting on the marks. It opens like GetHeaders, but an IMAP account that encrypts
// incoming mail goes through a second wait before the run starts.
void TFrmRemote::Process()
{
    if (FBusy)
        return;
    TaskRow = -1;
    FPercent = 0;
    Stopped = Failed = false;
    NetworkHost().NetworkFlags().ErrorOccurred = false;
    if (!SetupFromBox())
        return;
    AfterStoredPassword([this] {
        // The IMAP run stores its copies enciphered on this thread: the
        // account's encryption password is asked for first, without a wait.
        if (FImap && FAccount->EncryptIn)
            AfterEncryptionPassword([this] { ProcessMarks(); });
        else
            ProcessMarks();
    });
}

void TFrmRemote::ProcessMarks()
{
    if (FImap) {
        FProcessing = true;
        FDeletedItems.clear();
        StartImap(false);
        return;
    }
    if (!EnsurePassword())
        return;
    std::vector<TPlanItem> plan;
    for (int i = 0; i < int(RemoteItems.size()); ++i) {
        const TRemoteItem& r = RemoteItems[size_t(i)];
        // Compared whole, not searched for the letter: "GL" contains an L too, yet it has to be
        // fetched.
        if (r.Mark == QStringLiteral("L"))
            continue;
        plan.push_back({i, int(r.Item->ServerNumber), r.Item->ServerUID, r.Item->MessageId.trimmed(),
                        r.Mark.contains(u'G'), r.Mark.contains(u'D'), 0});
    }
    // Set only after the password is there, so a dismissed prompt leaves no processing state
    // behind.
    FProcessing = true;
    FDeletedItems.clear();
    BeginRun(QStringLiteral("<br><font size=\"+1\">Updating remote messages for %1 (%2)...</font><ul>"));
    const TPopSetup setup = PopSetup();
    StartPop([this, setup, plan = std::move(plan)](TmsClientThread& thread) { ProcessJob(thread, setup, plan); });
}

// Worker side of acting on the marks, in two passes: the first checks every planned message and
// changes nothing, the second fetches and deletes. One mismatch empties the plan, so the second
// pass has nothing to do.
void TFrmRemote::ProcessJob(TmsClientThread& thread, const TPopSetup& setup, std::vector<TPlanItem> plan)
{
    TmsPOPClient pop;
    // No body lines are wanted, as the first pass reads only the Message-Id from the headers.
    Configure(pop, setup.Connection, 0);
    thread.Bind(pop);
    LoginReportingCertificate(pop, thread, FAccount->Name);
    const QMap<int, QString> ids = ServerIds(pop);
    const int total = pop.TotalMessages;
    // Every marked message must still be where it was listed, or nothing is done.
    bool changed = false;
    for (TPlanItem& p : plan) {
        // Positions shift when another program deletes mail, and deleting by a stale number would
        // hit the wrong message. The id is compared where both sides have one; the Message-Id
        // check below also covers servers without ids.
        if (p.Position >= total || (!ids.isEmpty() && !p.Uidl.isEmpty() && ids.value(p.Position + 1) != p.Uidl)) {
            changed = true;
            break;
        }
        pop.SetCurrentMessage(p.Position);
        if (MessageIdOf(pop.RetrieveHeaders()) != p.MessageId) {
            changed = true;
            break;
        }
        p.Size = std::max<qint64>(0, pop.GetMessageSize());
    }
    int downloaded = 0;
    QList<int> deleted;
    if (changed) {
        thread.Synchronize([&] {
            HtmlLog << QStringLiteral("<li>") + Bold(QStringLiteral("POP folder contents have changed since the message list "
                                                                   "was fetched.\r\nNo changes have been made, try again."));
        });
        plan.clear();
    }
    qint64 allBytes = 0, doneBytes = 0;
    for (const TPlanItem& p : plan)
        allBytes += p.Size;
    for (const TPlanItem& p : plan) {
        const QString status = QStringLiteral("Processing message %1 of %2").arg(p.Position + 1).arg(total);
        // Progress goes by bytes: with sizes 100, 300 and 600, the third message starts at 400 of
        // 1000, or 40 percent. PopStep also ends the loop once Failed or Stopped is set.
        if (!PopStep(thread, status, allBytes ? int(std::lround(100.0 * doneBytes / allBytes)) : 0))
            break;
        bool keep = false;
        bool cut = false;
        if (p.Get) {
            pop.SetCurrentMessage(p.Position);
            QByteArray raw;
            try {
                raw = pop.Retrieve();
            } catch (const EmsCanceledError&) {
                // A cancel is passed on, so text received up to that moment is not filed as a
                // damaged message.
                throw;
            } catch (const std::exception& e) {
                // What came is kept with a note; the server copy stays and the run stops.
                if (pop.PartialMessage.isEmpty())
                    throw;
                raw = pop.PartialMessage + kCutMessageNote;
                cut = true;
                thread.Synchronize([&] {
                    PendingError = Bold(LogText(ErrorText(e)));
                    UpdateErrors();
                    // StoreDownloaded still gets the partial text after this; the loop ends at the
                    // check of cut below.
                    Failed = !Stopped;
                });
            }
            ++downloaded;
            QString file;
            bool stored = false;
            thread.Synchronize([&] { stored = StoreDownloaded(raw, p.Index, &file); });
            // The server copy goes only once the stored copy is on disk.
            keep = cut || !stored || (!file.isEmpty() && !SyncFileToDisk(file));
            // Setting Failed makes the next PopStep return false, so the first message that could
            // not be stored ends the run before others are deleted.
            if (keep && p.Delete)
                thread.Synchronize([&] {
                    HtmlLog << QStringLiteral("<li>Message %1 left on server.").arg(p.Position + 1);
                    Failed = true;
                });
        }
        // Also reached for a plain "D", where keep is still false because nothing was to be
        // stored.
        if (p.Delete && !keep) {
            pop.SetCurrentMessage(p.Position);
            pop.DeleteMessage();
            deleted << p.Index;
        }
        doneBytes += p.Size;
        if (cut)
            break;
    }
    thread.Synchronize([&] {
        if (!Stopped)
            PendingError = Plural(downloaded, QStringLiteral("No messages downloaded, "), QStringLiteral("1 message downloaded, "),
                                  QStringLiteral("%1 message downloaded, ")) +
                           Plural(total - int(deleted.size()), QStringLiteral("no messages left on server;"),
                                  QStringLiteral("1 message left on server;"), QStringLiteral("%1 messages left on server;"));
        UpdateErrors();
        Status(QStringLiteral("Disconnecting from %1 server...").arg(SplitHostPort(FAccount->POPServer).Host));
        PendingError = QStringLiteral("Logging off...");
        UpdateTask();
    });
    // Optional hook, called after the deletions were requested and before they take effect.
    if (FaultPoint)
        FaultPoint("before-quit");
    // POP3 removes deleted messages at QUIT. Should this throw, the step below is skipped,
    // FDeletedItems stays empty and EndRun keeps the rows.
    pop.Logout();
    // QUIT committed the deletions.
    thread.Synchronize([&] {
        for (const int index : std::as_const(deleted))
            FDeletedItems << RemoteItems[size_t(index)].Item.get();
    });
}

// Files one fetched message on the main thread. False means that no copy exists and the server's
// must stay. True with storedFile left empty means the rules discarded the message, so there is no
// file to flush and a deletion may go ahead.
bool TFrmRemote::StoreDownloaded(const QByteArray& raw, int index, QString* storedFile)
{
    TmsMessage message;
    ParseMessage(message, raw);
    RenameIncomingPrivateHeaders(message, FAccount.get());
    // The row keeps a zero-based position; the log counts from 1, as the progress text does.
    const int number = int(RemoteItems[size_t(index)].Item->ServerNumber) + 1;
    try {
        PrepareDownloaded(message, index);
    } catch (const std::exception& e) {
        HtmlLog << QStringLiteral("<li>Encountered error while processing message %1:").arg(number)
                << QStringLiteral("<li>") + Bold(LogText(ErrorText(e)));
        return false;
    }
    IMessageFilters& filters = MessageFilters();
    if (Filter && !HasDeleteFlag(&message)) {
        try {
            filters.FilterMessage(message, nullptr, NetworkHost().GetMailbox(FTargetMailbox), FAccount.get(),
                                  TFilterList::Incoming);
        } catch (const std::exception&) {
            // A broken rule does not keep the message from its folder.
        }
    }
    // The delete flag counts only when one of the two options is on; with both off, a flagged
    // message is filed like any other.
    if ((Filter || Junkmail) && HasDeleteFlag(&message))
        return true;
    MarkStatusUnread(&message);
    TtwMailboxes* tree = NetworkHost().MailTree();
    TIndexItem* item = tree ? tree->FileReceived(message, FAccount.get()) : nullptr;
    if (!item) {
        HtmlLog << QStringLiteral("<li>Could not save message %1 to %2").arg(number).arg(LogText(FTargetMailbox));
        return false;
    }
    // A message without a file id lives in the mailbox's common .mbx file; with id "A1" it has its
    // own file, A1.eml, in the mailbox folder. The caller flushes this path to disk before
    // deleting on the server.
    const QString path = static_cast<TtwMailbox*>(item->Mailbox)->GetPath(true);
    *storedFile = item->GetFileId().isEmpty() ? QString(path + QStringLiteral(".mbx"))
                                         : QString(path + u'/' + item->GetFileId() + QStringLiteral(".eml"));
    return true;
}

// Completes the headers before filters and filing see the message. An exception here makes
// StoreDownloaded refuse it, which leaves the server copy in place.
void TFrmRemote::PrepareDownloaded(TmsMessage& message, int index)
{
    bool detached = false;
    bool scan = false;
    PrepareReceivedMessage(message, FAccount.get(), scan, detached, Settings.VirusExt);
    // Only ever switched on, so one message with saved attachments is enough for the whole run;
    // EndRun reports and clears it.
    if (detached)
        FAttachmentsSaved = true;
    SetHeaderField(message.Headers, QStringLiteral("X-Account"), FAccount->Name);
    // A date that came with the message is dropped, so the header tells when it arrived here.
    DeleteHeaderField(message.Headers, QStringLiteral("Delivery-Date"));
    SetHeaderField(message.Headers, QStringLiteral("Delivery-Date"), FormatMailDate(GetLocalZoneText(), DateTimeUtil::Now()));
    if (GetHeaderField(message.Headers, QStringLiteral("Message-Id")).isEmpty())
        SetHeaderField(message.Headers, QStringLiteral("Message-Id"),
                       QStringLiteral("<%1@sorla.rm%2>").arg(MakeBoundary()).arg(index));
}

void TFrmRemote::EndRun()
{
    // Moved out first, so FThread is empty if OnRunEnded starts another run; the finished thread
    // object is freed when this method returns.
    const std::unique_ptr<TmsClientThread> ended = std::move(FThread);
    FBusy = false;
    if (Failed)
        NetworkHost().NetworkFlags().ErrorOccurred = true;
    if (FAttachmentsSaved)
        NetworkHost().NetworkFlags().AttachmentsSaved = true;
    FAttachmentsSaved = false;
    HtmlLog << QStringLiteral("</ul><br>");
    SetErrors();
    if (IProgressTasks* tasks = ProgressTasks()) {
        if (TaskRow >= 0 && !NetworkHost().Closing())
            tasks->EndTask(TaskRow);
        tasks->EndOnline();
    }
    TaskRow = -1;
    if (Failed)
        Status(QStringLiteral("Error occurred, check the error log."));
    if (FProcessing) {
        FProcessing = false;
        // Rows not confirmed as deleted lose their marks, so DeleteMarked, which goes by the
        // letter D, removes only the confirmed ones.
        for (TRemoteItem& r : RemoteItems)
            if (!FDeletedItems.contains(r.Item.get()))
                r.Mark = QStringLiteral("L");
        DeleteMarked();
        ResetStatus();
        if (!Failed)
            Status(QStringLiteral("Finished."));
    }
    FDeletedItems.clear();
    if (View) {
        View->SetRunning(false);
        if (RemoteItems.empty())
            View->HideButtons();
        else
            View->ShowButtons();
    }
    // After a failure the error text stays in the status bar instead of the message count.
    if (!FProcessing && !Failed)
        UpdateStatusBars();
    if (OnRunEnded)
        OnRunEnded();
}

void TFrmRemote::DeleteMarked()
{
    // Walks from the end so that erasing does not shift the rows still to be visited. The server
    // renumbers too, so higher positions drop by one for each row removed: taking 3 and then 1 out
    // of 0 to 4 leaves 0, 1 and 2.
    for (size_t i = RemoteItems.size(); i-- > 0;) {
        if (!RemoteItems[i].Mark.contains(u'D'))
            continue;
        const qint32 gone = RemoteItems[i].Item->ServerNumber;
        for (TRemoteItem& r : RemoteItems)
            if (r.Item->ServerNumber > gone)
                --r.Item->ServerNumber;
        RemoteItems.erase(RemoteItems.begin() + qsizetype(i));
    }
    if (View)
        View->LoadItems();
}

void TFrmRemote::ResetStatus()
{
    for (TRemoteItem& r : RemoteItems)
        r.Mark = QStringLiteral("L");
    if (View)
        View->LoadItems();
}

void TFrmRemote::StartOver()
{
    if (FBusy)
        return;
    RemoteItems.clear();
    if (View) {
        View->HideButtons();
        View->LoadItems();
    }
    UpdateStatusBars();
}

// Starts a TFrmIMAP run, which keeps its own progress row and log report, so BeginRun is not used.
// The validity saved by the last listing goes along, since the UIDs mean nothing under a different
// one.
void TFrmRemote::StartImap(bool listOnly)
{
    FImapRun = std::make_unique<TFrmIMAP>(FAccounts);
    TFrmIMAP& run = *FImapRun;
    run.ListOnly = listOnly;
    run.UseMarks = !listOnly;
    run.Filter = Filter;
    run.VirusExt = Settings.VirusExt;
    run.RemoteItems = &RemoteItems;
    run.ListValidity = FImapValidity;
    if (!listOnly)
        for (const TRemoteItem& r : RemoteItems) {
            // For IMAP rows ServerUID holds the UID as decimal text. A row marked "GD" goes into
            // both lists.
            const quint32 uid = r.Item->ServerUID.toUInt();
            if (r.Mark.contains(u'G'))
                run.DownloadList << uid;
            if (r.Mark.contains(u'D'))
                run.DeleteList << uid;
        }
    run.OnListed = [this](quint32 validity) {
        FImapValidity = validity;
        if (View)
            View->LoadItems();
    };
    run.OnFinished = [this](const QList<quint32>& deleted) { ImapEnded(deleted); };
    run.Password = FPassword;
    // Set before CheckAccount, so a run that ended inside that call would still have its flag
    // cleared by ImapEnded.
    FBusy = true;
    if (View)
        View->SetRunning(true);
    run.CheckAccount(FAccount->Name);
}

// The run object goes once its component has returned to the event loop.
void TFrmRemote::ImapEnded(const QList<quint32>& deleted)
{
    // Read before the run object is released below.
    Failed = FImapRun && FImapRun->Failed();
    for (const TRemoteItem& r : RemoteItems)
        if (deleted.contains(r.Item->ServerUID.toUInt()))
            FDeletedItems << r.Item.get();
    // release() empties FImapRun at once, so Stop no longer reaches the ended run, while the
    // timer's closure owns the object until the event loop comes round.
    QTimer::singleShot(0, [run = std::shared_ptr<TFrmIMAP>(FImapRun.release())] {});
    FBusy = false;
    if (FProcessing) {
        FProcessing = false;
        for (TRemoteItem& r : RemoteItems)
            if (!FDeletedItems.contains(r.Item.get()))
                r.Mark = QStringLiteral("L");
        DeleteMarked();
        ResetStatus();
    }
    FDeletedItems.clear();
    if (View) {
        View->SetRunning(false);
        if (RemoteItems.empty())
            View->HideButtons();
        else
            View->ShowButtons();
    }
    UpdateStatusBars();
    if (OnRunEnded)
        OnRunEnded();
}

// Handles three states: a password wait is dropped on the spot, an IMAP run is cancelled and
// reports back through OnFinished, and a POP job is cancelled and ends through EndRun. With
// nothing running it does nothing.
void TFrmRemote::Stop()
{
    if (FWaitingForStore) {
        // The store's late answer finds the run dropped.
        FWaitingForStore = FBusy = false;
        Stopped = true;
        if (View)
            View->SetRunning(false);
        Status(QStringLiteral("Operation stopped."));
        return;
    }
    if (FImapRun) {
        Stopped = true;
        FImapRun->Cancel();
        return;
    }
    if (!FBusy)
        return;
    NetworkHost().HangUp();
    Status(QStringLiteral("Operation stopped."));
    PendingError = QStringLiteral("Operation stopped.");
    UpdateErrors();
    // Set before the thread is cancelled, so the error this may cause is not taken for a failure.
    Stopped = true;
    if (FThread)
        FThread->Cancel();
}

QString TFrmRemote::StatusBarText() const
{
    const int count = int(RemoteItems.size());
    return Plural(count, QStringLiteral("No messages on the server"), QStringLiteral("1 message left on server;"),
                  QStringLiteral("%1 messages on the server"));
}

void TFrmRemote::UpdateStatusBars()
{
    const QString text = StatusBarText();
    if (View)
        View->ShowStatus(text);
    NetworkHost().UpdateStatusMessage(kStatusGeneral, text);
}

// Text beginning with "Error" goes to the error panel, the rest to the general one, so the wording
// of a message decides where it appears.
void TFrmRemote::Status(const QString& text)
{
    if (View)
        View->ShowStatus(text);
    NetworkHost().UpdateStatusMessage(text.startsWith(QStringLiteral("Error")) ? kStatusError : kStatusGeneral, text);
}

// Shows the current caption, status and percentage, adding the row on first use, and writes out
// PendingError. A row that is no longer active was cancelled in the progress list; that is handled
// like Stop, once, as the check of Stopped prevents a repeat.
void TFrmRemote::UpdateTask()
{
    IProgressTasks* tasks = ProgressTasks();
    if (!tasks) {
        UpdateErrors();
        return;
    }
    if (TaskRow == -1)
        TaskRow = tasks->AddTask(FTaskCaption, this);
    FRowActive = tasks->IsTaskActive(TaskRow);
    if (FRowActive) {
        tasks->UpdateTask(TaskRow, FTaskCaption, FTaskStatus, std::min(FPercent, 100));
        UpdateErrors();
        return;
    }
    if (Stopped)
        return;
    PendingError = QStringLiteral("Operation stopped.");
    Status(PendingError);
    UpdateErrors();
    Stopped = true;
    if (FThread)
        FThread->Cancel();
}

// PendingError is written as HTML, so whoever sets it must pass outside text through LogText.
// Clearing it keeps a line from being logged twice.
void TFrmRemote::UpdateErrors()
{
    if (PendingError.isEmpty())
        return;
    HtmlLog << QStringLiteral("<li>") + PendingError + QStringLiteral("<br>");
    PendingError.clear();
}

// Hands the whole report of the run to the network log. HtmlLog is not emptied here but by the
// next BeginRun.
void TFrmRemote::SetErrors()
{
    AppendToNetworkLog(NetworkHost().NetworkLog(), HtmlLog, NetworkLogLimit::SendThread);
    if (IProgressTasks* tasks = ProgressTasks())
        tasks->AppendLog({});
}

void TFrmRemote::LoadIni(const TIniFile32& ini)
{
    Reverse = ini.ReadBool(kSection, QStringLiteral("Reverse"), true);
    Filter = ini.ReadBool(kSection, QStringLiteral("Filter"), false);
    Junkmail = ini.ReadBool(kSection, QStringLiteral("Junkmail"), true);
    SortAscend = ini.ReadBool(kSection, QStringLiteral("SortAscend"), false);
    SortColumn = ini.ReadInteger(kSection, QStringLiteral("SortColumn"), 10);
    ColumnOrder = ini.ReadString(kSection, QStringLiteral("ColumnOrder"), ColumnOrder);
}

void TFrmRemote::SaveIni(TIniFile32& ini) const
{
    ini.WriteBool(kSection, QStringLiteral("Reverse"), Reverse);
    ini.WriteBool(kSection, QStringLiteral("Filter"), Filter);
    ini.WriteBool(kSection, QStringLiteral("Junkmail"), Junkmail);
    ini.WriteInteger(kSection, QStringLiteral("SortColumn"), SortColumn);
    // The direction is saved only for columns 0 to 10; for any other column the value already in
    // the file stays.
    if (SortColumn >= 0 && SortColumn <= 10)
        ini.WriteBool(kSection, QStringLiteral("SortAscend"), SortAscend);
    ini.WriteString(kSection, QStringLiteral("ColumnOrder"), ColumnOrder);
}
