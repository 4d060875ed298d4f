/*
 * Sends the listed messages of Out one after another, sharing an SMTP connection where the login
 * allows. For each key SendOne loads and prepares the message on the main thread, logs in if
 * needed and transfers the data, then records the delivery, stores the Sent copy and settles the
 * Out item, in that order, so that an interruption does not lead to a second delivery. FNext holds
 * the login the current message needs, FCurrent that of the last successful one. FCanceled and
 * FStopped end the run; a message that is skipped or refused lets it go on.
 */
#include "mail/transport/CSendQueueThread.h"

#include "foundation/FTavoCommon.h"
#include "foundation/IUiPrompts.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageFiling.h"
#include "mail/model/CPrivateHeaders.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/CSendRecord.h"
#include "mail/transport/CSentOutItem.h"
#include "mail/transport/CWorkerSupport.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/IdSMTP.h"
#include "shell/CNetworkLog.h"
#include "shell/INetworkHost.h"

#include <QBuffer>

#include <cmath>

namespace {

constexpr int kStatusMain = 0;
constexpr int kStatusError = 1;
constexpr int kStatusCancelled = 2;
constexpr int kStatusRecipient = 3;

// Nothing sent and one failure gives "No messages sent, 1 message failed"; without failures the
// second part is left out.
QString SummaryLine(int sent, int failed)
{
    QString line = sent == 0 ? QStringLiteral("No messages sent")
                 : sent == 1 ? QStringLiteral("1 message sent")
                             : QString::number(sent) + QStringLiteral(" messages sent");
    if (failed == 1)
        line += QStringLiteral(", 1 message failed");
    else if (failed > 1)
        line += QStringLiteral(", ") + QString::number(failed) + QStringLiteral(" message failed");
    return QStringLiteral("<li>") + line;
}

// Who and what, for the status bar.
QString RecipientText(const TmsMessage& message)
{
    // The first recipient's name is preferred, then the address. The result has at most 30 + 2 +
    // 60 = 92 characters; without a usable recipient it is the first 90 characters of the subject.
    const TmsMailAddress* first = message.Recipients.Count() ? message.Recipients[0] : nullptr;
    const QString who = first ? (first->Name.trimmed().isEmpty() ? first->Address : first->Name) : QString();
    if (who.trimmed().isEmpty())
        return message.Subject.left(90);
    return who.left(30) + QStringLiteral(", ") + message.Subject.left(60);
}

// Callers test FCanceled as well, since a cancelled connection may also surface as another kind of
// exception.
bool IsCancellation(const std::exception& e)
{
    return dynamic_cast<const EmsCanceledError*>(&e) != nullptr;
}

} // namespace

// The base gets an empty message because SendOne creates a new one for each key. Out is read here
// without Sync, as the constructor runs on the main thread.
TSendQueueThread::TSendQueueThread(const QStringList& keys, int row, INetworkHost& host, IProgressTasks* tasks,
                                   IMessageFilters& filters)
    : TOutgoingThread(TmsMessage(), row, host, tasks, filters, QStringLiteral("Sending queued messages"),
                      QStringLiteral("Operation cancelled.")),
      FClient(std::make_unique<TIdSMTP>()), FKeys(keys)
{
    // Without Out there is no record, and RecordSent then stops the run after the first delivered
    // message.
    if (TtwMailbox* out = Out())
        FRecord = std::make_unique<TSendRecord>(out->GetPath(true));
    FClient->BindCancelToken(FStop);
    FClient->OnTransferProgress = [this](TmsSocket*, int, int bytes, int) { DataWritten(bytes); };
    UpdateProgress();
}

// The wait has to happen here and not in a base destructor: by then the client and the record that
// run uses would already be destroyed.
TSendQueueThread::~TSendQueueThread()
{
    wait();
}

void TSendQueueThread::run()
{
    Trace(QStringLiteral("Sending queued mail on ") + LogDateTime());
    Log(QStringLiteral("<br><font size=\"+1\">Sending queued messages (") + LogDateTime() +
        QStringLiteral(")...</font><br><ul>"));
    for (int n = 0; n < FKeys.size() && !FCanceled; ++n)
        if (!SendOne(FKeys[n], n + 1))
            break;
    SendSummary();
    FClient->Close();
    // A cancel that set only FCanceled does not count as a failure; a failed transfer or a stop
    // does.
    const bool failed = FFailedCount > 0 || FStopped;
    Sync([this, failed] {
        // A refused recipient brings the report forward as a failure does.
        if (failed || FRejected)
            FHost.NetworkFlags().ErrorOccurred = true;
        // Once Out's index on disk no longer lists the settled items as
        // live, the record of them is no longer needed.
        if (TtwMailbox* out = Out()) {
            out->RunCompress();
            if (out->IndexSaved || out->SaveIndex())
                ForgetSettledRecord(*out);
        }
    });
    FFailed = failed;
    PublishLog();
}

bool TSendQueueThread::SendOne(const QString& key, int number)
{
    // New objects and cleared flags for each message, so that the previous one's FStored or
    // FSkipStorage cannot make Settle treat this one as stored.
    FMessage = std::make_unique<TmsMessage>();
    FAccount = std::make_unique<TtwAccount>();
    FSkipStorage = FDone = FStored = FLastFailed = false;
    // Integer division rounds down: message 2 of 5 shows 40, message 1 of 3 shows 33.
    Status(QStringLiteral("Preparing message..."), number * 100 / int(FKeys.size()));
    Trace(QStringLiteral(" Prepare message: ") + QString::number(number));
    bool loaded = false;
    Sync([this, &key, &loaded] { loaded = LoadQueued(key); });
    // A missing account or a cancel ends the run, while a message that is gone, deleted or already
    // sent is merely skipped by the next test.
    if (FNoAccount || FCanceled)
        return FStopped = true, false;
    if (!loaded)
        return true;
    bool prepared = false;
    if (!Open(QStringLiteral(" Run pre-send filters on "), [this, &prepared] { prepared = PrepareQueued(); }) ||
        FNoAccount)
        return FStopped = true, false;
    if (!prepared)
        return true;
    // The place matters: PrepareQueued has just fixed FNext, perhaps for an account named by a
    // filter, and this call may close the connection that the next test looks at.
    LogOffWhenServerChanges();
    if (!FClient->IsConnected()) {
        // True is also returned when the wait for the password was cancelled; the loop in run then
        // ends through its own FCanceled test.
        if (!AskPassword())
            return true; // the message stays in Out
        if (!Login())
            return false;
    }
    if (!Transfer())
        return !FCanceled;
    // Set before the record and the Sent copy are written, so that SettleAfterStop knows the
    // delivered message if the run is stopped from here on.
    FUnsettledKey = key;
    RecordSent(key);
    StoreSentCopy(true);
    return Settle(key);
}

TtwMailbox* TSendQueueThread::Out() const
{
    return FHost.GetMailbox(QStringLiteral("Out"));
}

bool TSendQueueThread::LoadQueued(const QString& key)
{
    TtwMailbox* out = Out();
    // Looked up again by key, because the item may have been removed or deleted since the list was
    // made.
    TIndexItem* item = out ? out->FindByThreadKey(key) : nullptr;
    if (!item || item->Deleted)
        return false;
    out->LoadMessage(item, FMessage.get(), true);
    // Delivered before, but its Sent copy failed: never again.
    if (IsSentStatus(GetHeaderField(FMessage->Headers, QStringLiteral("Status")))) {
        Trace(QStringLiteral(" Sent before, skipped: ") + FMessage->Subject);
        return false;
    }
    Trace(QStringLiteral(" Message subject: ") + FMessage->Subject);
    FindAccount(GetHeaderField(FMessage->Headers, QStringLiteral("X-Account")));
    if (FNoAccount)
        return false;
    Trace(QStringLiteral(" Message account: ") + FAccount->Name);
    // A provisional choice; PrepareQueued replaces it with the name from the SMTP settings.
    FSentName = FAccount->SentMailbox.trimmed().isEmpty() ? QStringLiteral("Sent") : FAccount->SentMailbox;
    return true;
}

void TSendQueueThread::FindAccount(const QString& name)
{
    TtwAccounts* accounts = FHost.Accounts();
    TtwAccount* account = accounts ? accounts->FindAccount(name) : nullptr;
    // A name that matches no account, including the empty name of a message without the header,
    // falls back to the default account. FNoAccount is set only when that is missing too, and it
    // ends the whole run.
    if (!account)
        account = FHost.DefaultAccount();
    if (!account) {
        FNoAccount = true;
        UiPrompts().ShowMessage(QStringLiteral("No accounts defined! Please setup one by pressing F3."),
                                TMessageKind::Error);
        return;
    }
    // Login and the password steps on the worker read this copy and not the live account.
    FAccount->Assign(*account);
    FAccount->Name = account->Name;
}

// Main thread, after the pre-send filters.
bool TSendQueueThread::PrepareQueued()
{
    const QStringList skipped = LoadStoredAttachments(*FMessage, GetAttachmentsFolder());
    for (const QString& path : skipped)
        Log(QStringLiteral("<li>Attached file left out (missing or outside the attachments folder): ") + LogText(path));
    // A filter may have named another account.
    const QString name = GetHeaderField(FMessage->Headers, QStringLiteral("X-Account"));
    // An absent or unchanged name keeps the account LoadQueued found, which may be the default
    // one.
    if (!name.isEmpty() && name != FAccount->Name) {
        FindAccount(name);
        if (FNoAccount)
            return false;
    }
    StripInternalHeaders(*FMessage);
    // An existing ID is kept. RecordSent later writes the same ID to the record, so it has to be
    // in place before the transfer.
    if (GetHeaderField(FMessage->Headers, QStringLiteral("Message-ID")).isEmpty())
        SetHeaderField(FMessage->Headers, QStringLiteral("Message-ID"), NewMessageId());
    if (FMessage->Recipients.Count() > 0)
        FHost.UpdateStatusMessage(kStatusRecipient, RecipientText(*FMessage));
    // Built last, since the account may have been switched above.
    FNext = SmtpSettingsFor(*FAccount, FHost.NetworkSettings(), &FMessage->Headers);
    FSentName = FNext.SentName;
    return true;
}

void TSendQueueThread::LogOffWhenServerChanges()
{
    const bool sameAccount = FAccount->Name == FPreviousAccount;
    FPreviousAccount = FAccount->Name;
    if (!FClient->IsConnected())
        return;
    // The open connection is kept for the same account or for another one with the same login.
    // FNext was built afresh and may lack a password typed earlier in the run, so it takes over
    // the one in use. Any other login logs off, and SendOne then logs in again.
    if (sameAccount || FNext.SameLogin(FCurrent)) {
        FNext.Password = FCurrent.Password;
        return;
    }
    Log(QStringLiteral("<li>Logging off from ") + LogText(FCurrent.Server) + QStringLiteral("..."));
    Quit();
}

// Tries the sources in order: the settings themselves, the secret store, the password of the last
// login in this run, and last a prompt. On success FNext is ready for Login.
bool TSendQueueThread::AskPassword()
{
    if (!FNext.AuthRequired || !FNext.Password.isEmpty())
        return true;
    // The store may hold the password behind an unlock prompt: the queue
    // waits for it here, not on the main thread.
    if (!AwaitSmtpPassword(FNext, *FAccount, *this, FStop.get())) {
        // A false result from the wait is taken as a cancel of the whole run, not just of this
        // message.
        FCanceled = FStopped = true;
        return false;
    }
    if (!FNext.Password.isEmpty())
        return true;
    // A password asked for earlier in this run serves the same login again.
    TSmtpSettings asked = FCurrent;
    // FNext has no password at this point, so the copy gets the same empty one; the comparison
    // then turns on the rest of the login and not on the password.
    asked.Password = FNext.Password;
    if (!FCurrent.Password.isEmpty() && asked.SameLogin(FNext)) {
        FNext.Password = FCurrent.Password;
        return true;
    }
    bool given = false;
    // The prompt is user interface and so runs on the main thread. Declining it leaves this
    // message in Out, and the queue goes on with the next.
    Sync([this, &given] {
        QString password;
        const QString caption = FAccount->Name + QStringLiteral(", ") + FNext.User + u'@' + FNext.Server;
        given = UiPrompts().AskPassword(caption, QStringLiteral("Enter your SMTP password:"), password);
        if (given)
            FNext.Password = password;
    });
    if (!given)
        Trace(QStringLiteral("  Password prompt cancelled, message left in Out"));
    return given;
}

bool TSendQueueThread::Login()
{
    const QString host = LogText(FNext.Server);
    Trace(QStringLiteral(" SMTP LOGIN to: ") + FNext.Server);
    Log(QStringLiteral("<li>Logging into ") + host + QStringLiteral(" SMTP server..."));
    Status(QStringLiteral("Logging into ") + FNext.Server + QStringLiteral(" SMTP server..."), 0);
    QString error;
    try {
        ConfigureSmtpClient(*FClient, FNext, FAccount->TrustedCertSHA256, FHost.NetworkSettings().TimeOut);
        FClient->Open();
        if (FClient->AuthenticationType != atNone)
            FClient->Authenticate();
        // Copied only after the whole login succeeded, so AskPassword never reuses a password from
        // a failed attempt.
        FCurrent = FNext;
        return true;
    } catch (const EmsCertificateError& e) {
        // The text closes the bold tag itself, because the log line below opens it just before the
        // error; the fingerprint thus follows in normal type.
        error = LogText(e.Message()) + QStringLiteral("</b> (") + LogText(e.Fingerprint()) + u')';
        ReportRefusedCertificate(FAccount->Name, e);
        Trace(QStringLiteral("  LOGIN error: ") + e.Message());
    } catch (const std::exception& e) {
        if (FCanceled || IsCancellation(e))
            FCanceled = true;
        error = LogText(ErrorText(e)) + QStringLiteral("</b>");
        Trace(QStringLiteral("  LOGIN error: ") + ErrorText(e));
    }
    // Closed on failure and cancel alike, so SendSummary finds no connection and skips the
    // log-off.
    FClient->Close();
    if (FCanceled) {
        Sync([this] { FHost.UpdateStatusMessage(kStatusCancelled, QStringLiteral("Cancelled!")); });
        Log(QStringLiteral("<li>Operation cancelled."));
        return false;
    }
    // A failed login ends the run and not only this message; the remaining ones stay in Out for a
    // later run.
    FStopped = true;
    Sync([this] { FHost.UpdateStatusMessage(kStatusError, QStringLiteral("Error sending mail")); });
    Log(QStringLiteral("<li>Could not connect to ") + host + QStringLiteral(" SMTP server<br><b>") + error +
        QStringLiteral("<br>"));
    return false;
}

bool TSendQueueThread::Transfer()
{
    Trace(QStringLiteral(" SMTP SEND"));
    Status(QStringLiteral("Sending message \"%1\"").arg(FMessage->Subject), FPercent);
    QByteArray data;
    // The message is written out on the main thread, and the worker then sends from the finished
    // bytes.
    Sync([this, &data] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        FMessage->SaveToStream(buffer);
        data = buffer.data();
    });
    // The envelope takes all three lists, so BCC recipients are delivered to as well.
    const QStringList recipients =
        FMessage->Recipients.Addresses() + FMessage->CC.Addresses() + FMessage->BCC.Addresses();
    FDataKB = data.size() / 1024;
    // Below any possible share, so the first report of a new message is shown even when it rounds
    // to 0.
    FShownPercent = -1;
    try {
        FClient->Send(FMessage->Sender.Address, recipients, data);
    } catch (const std::exception& e) {
        NoteRejections(FClient->RejectedRecipients, recipients.size());
        Trace(QStringLiteral("  SEND error: ") + ErrorText(e));
        // A cancel is not counted as a failed message, and returning false with FCanceled set
        // makes SendOne end the run.
        if (FCanceled || IsCancellation(e)) {
            FCanceled = true;
            Sync([this] { FHost.UpdateStatusMessage(kStatusCancelled, QStringLiteral("Cancelled!")); });
            Log(QStringLiteral("<li>Operation cancelled."));
            return false;
        }
        ++FFailedCount;
        FLastFailed = true;
        Sync([this] { FHost.UpdateStatusMessage(kStatusError, QStringLiteral("Error sending message")); });
        Log(QStringLiteral("<li>Error while sending message \"") + LogText(FMessage->Subject.left(60)) +
            QStringLiteral("\":"));
        Log(QStringLiteral("<li><b>") + LogText(ErrorText(e)) + QStringLiteral("</b>"));
        Log(QStringLiteral("<li>Message left in Out box."));
        Trace(QStringLiteral("   Reset SMTP server"));
        // Drops the session in which the transfer broke off; the next message finds no connection
        // and logs in afresh, with the password taken from FCurrent where the login is the same.
        Quit();
        return false;
    }
    // A 250 to the data: the message is out, whatever follows.
    FDone = true;
    ++FSent;
    // Refused recipients do not undo the delivery: with one of three refused the message still
    // counts as sent, but run raises ErrorOccurred at the end.
    if (NoteRejections(FClient->RejectedRecipients, recipients.size()))
        FRejected = true;
    return true;
}

// Before anything else happens to a message the server took: the record
// that keeps the next run from sending it again, and the UID its copy in
// Sent will have. Without a durable record the run stops after this message.
void TSendQueueThread::RecordSent(const QString& key)
{
    TSendRecord::TSent sent;
    TIndexItem::NewUID(sent.CopyUid);
    sent.MessageId = GetHeaderField(FMessage->Headers, QStringLiteral("Message-ID"));
    sent.SentName = FSentName;
    // Read before StoreSentCopy runs, so the value predates this message's copy.
    sent.SentEnd = SentFileEnd();
    // Set only after Transfer has written out the data, so the UID reaches the stored copy but not
    // the recipients.
    SetHeaderField(FMessage->Headers, QLatin1String(PrivateHeaders::kTavoUID), sent.CopyUid);
    QString error;
    if (FRecord && FRecord->RecordSent(key, sent, &error))
        return;
    // The stop does not cut this message short: StoreSentCopy and Settle still run, and Settle
    // then returns false to end the loop.
    Log(QStringLiteral("<li>Message sent, but ") + LogText(error) + QStringLiteral("; sending stops here."));
    FStopped = true;
}

void TSendQueueThread::ForgetSettledRecord(TtwMailbox& out)
{
    if (!FRecord)
        return;
    const QHash<QString, TSendRecord::TSent> recorded = FRecord->Read();
    // The record is forgotten as a whole, so one recorded key still found in Out keeps all of it:
    // with two of three items gone, the three entries stay.
    for (auto it = recorded.cbegin(); it != recorded.cend(); ++it)
        if (out.FindByThreadKey(it.key()))
            return;
    FRecord->Forget();
}

bool TSendQueueThread::Settle(const QString& key)
{
    // A message that needs no copy counts as stored. One whose copy failed is not recorded as
    // settled, so its entry stays open for a later run.
    const bool stored = FStored || FSkipStorage;
    QString error;
    if (stored && FRecord && !FRecord->RecordSettled(key, &error))
        Log(QStringLiteral("<li>") + LogText(error));
    const bool settled = Sync([this, &key, stored] {
        TtwMailbox* out = Out();
        QString error;
        if (out && !SettleSentOutItem(*out, out->FindByThreadKey(key), stored, &error)) {
            Log(QStringLiteral("<li>Message sent but not stored in Sent: ") + LogText(error));
            FStopped = true;
        }
    });
    // If Sync reports that the step did not run, the key stays set and SettleAfterStop does the
    // work on Out later.
    if (settled)
        FUnsettledKey.clear();
    return !FStopped;
}

// Reads the worker's fields without a lock, hence the need for it to have ended. The key is
// cleared at the end, so a second call does nothing.
void TSendQueueThread::SettleAfterStop()
{
    if (FUnsettledKey.isEmpty())
        return;
    if (TtwMailbox* out = Out())
        SettleSentOutItem(*out, out->FindByThreadKey(FUnsettledKey), FStored || FSkipStorage, nullptr);
    FUnsettledKey.clear();
}

void TSendQueueThread::SendSummary()
{
    Trace(QStringLiteral(" Total sent: ") + QString::number(FSent));
    Trace(QStringLiteral(" Total failed: ") + QString::number(FFailedCount));
    Log(SummaryLine(FSent, FFailedCount));
    // After a failed login or transfer the connection is already closed, and there is nothing to
    // log off from.
    if (!FClient->IsConnected())
        return;
    if (!FLastFailed) {
        if (!FCanceled)
            Log(QStringLiteral("<li>Queued messages sent"));
        Log(QStringLiteral("<li>Logging off..."));
    }
    Status(QStringLiteral("Logging off..."), 100);
    Trace(QStringLiteral(" SMTP LOGOUT"));
    Quit();
}

// The messages are out: a failure here is only logged.
void TSendQueueThread::Quit()
{
    try {
        // 221 is the SMTP reply that closes a session. An exception here must not leave the
        // method, since it would skip the Close below and could end the run over messages already
        // delivered.
        FClient->Command("QUIT", {221});
    } catch (const std::exception& e) {
        Trace(QStringLiteral("  QUIT error: ") + ErrorText(e));
    }
    FClient->Close();
}

// Lines are only collected here; run passes them on with PublishLog at its end. Main-thread steps
// also call this, while the worker waits in Sync.
void TSendQueueThread::Log(const QString& line)
{
    FLog << line;
}

// The row says how much of a message is out, each time the share grows.
void TSendQueueThread::DataWritten(qint64 bytes)
{
    // Counts the kilobyte begun as sent: for 10240 bytes of data FDataKB is 10, and after 4096
    // bytes sentKB is 5, which shows 50 percent. Data under 1024 bytes gives an FDataKB of 0 and
    // shows 100 at once, which avoids the division by zero.
    const qint64 sentKB = bytes / 1024 + 1;
    const int percent = FDataKB <= 0 ? 100 : int(std::nearbyint(double(sentKB) / double(FDataKB) * 100));
    // Skipping an unchanged share also saves a trip to the main thread for each small write.
    if (percent <= FShownPercent)
        return;
    FShownPercent = percent;
    Status(QStringLiteral("Sent %1 KB of message %2").arg(sentKB).arg(FMessage->Subject), percent);
}

void TSendQueueThread::Status(const QString& status, int percent)
{
    // Both fields are set before Sync, so that UpdateProgress on the main thread draws the new
    // values.
    FStatus = status;
    FPercent = percent;
    Sync([this] { UpdateProgress(); });
}
