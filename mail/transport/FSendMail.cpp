/*
 * Carries one message through its send on a worker thread: account and password, header clean-up,
 * SMTP login, transfer, bookkeeping, logout. The constructor prepares everything on the main
 * thread, run() drives DoSend(), and the steps share the outcome through FFailed, FCanceled and
 * FDone, which run() reads at the end to decide whether the message goes back to the queue.
 * FStatus and FPending hold the text for the progress row and the log, and UpdateProgress() is
 * called through Sync once the worker is running.
 */
#include "mail/transport/FSendMail.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/CSmtpSettings.h"
#include "mail/transport/CWorkerSupport.h"
#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsTlsMode.h"
#include "mail/transport/IdSMTP.h"
#include "shell/CNetworkLog.h"
#include "shell/IMessageFilters.h"
#include "shell/INetworkHost.h"

#include "foundation/FTavoCommon.h"
#include "foundation/IUiPrompts.h"

#include <QBuffer>

TSendMail::TSendMail(const TmsMessage& message, int row, INetworkHost& host, IProgressTasks* tasks,
                     IMessageFilters& filters)
    : TOutgoingThread(message, row, host, tasks, filters, QStringLiteral("Sending message"),
                      QStringLiteral("Operation canceled.")),
      FClient(std::make_unique<TIdSMTP>())
{
    // The account the message names comes first and the host's default is the fallback. The
    // settings are copied into FAccount, which the later steps read instead of the host's object.
    TtwAccount* account = NamedAccount();
    if (!account)
        account = host.DefaultAccount();
    if (account) {
        FAccount->Assign(*account);
        FAccount->Name = account->Name;
    }
    // The client shares FStop with the password wait in DoSend(), so one stop request reaches
    // both.
    FClient->BindCancelToken(FStop);
    FClient->OnTransferProgress = [this](TmsSocket*, int, int bytes, int) { Progress(bytes); };
    UpdateProgress();
}

TSendMail::~TSendMail()
{
    // run() uses FClient, FSmtp and other members of this class, which are destroyed before the
    // base destructor's body runs. Waiting there would be too late.
    wait();
}

void TSendMail::run()
{
    FLog << QStringLiteral("<br><font size=\"+1\">") + QStringLiteral("Sending message") + QStringLiteral(" (") +
                LogDateTime() + QStringLiteral(")...</font><br><ul>");
    RunWork([this] { DoSend(); });
    // A connection a failed login or transfer left open is closed.
    FClient->Close();
    // FDone wins over a cancel or failure: once the server has taken the message, queueing it
    // again would send it twice. The headers are restored first so that the queued copy still has
    // its internal ones.
    if ((FFailed || FCanceled) && !FDone) {
        RestoreInternalHeaders();
        Sync([this] { FHost.QueueUnsentMessage(*FMessage); });
    }
    Sync([this] { UpdateProgress(); });
    if (FRejected)
        Sync([this] { FHost.NetworkFlags().ErrorOccurred = true; });
    PublishLog();
}

void TSendMail::DoSend()
{
    if (!Open(QStringLiteral("Sending message on "), [this] { GetAccountInfo(); }))
        return;
    // The store may hold the password behind an unlock prompt: the send waits
    // for it here, not on the main thread.
    if (!AwaitSmtpPassword(FSmtp, *FAccount, *this, FStop.get())) {
        // Counts as a cancel, so run() puts the message back in the queue.
        FCanceled = FQuiet = true;
        return;
    }
    if (!Sync([this] { AskPassword(); }) || FCanceled)
        return;
    if (RefusesUnavailableSigning())
        return;
    const QString attachments = GetHeaderField(FMessage->Headers, QStringLiteral("X-Attachments"));
    if (!attachments.isEmpty())
        Trace(QStringLiteral(" Attachments: ") + attachments);
    // Returning here, before FGivenHeaders is filled, leaves the headers untouched, and
    // RestoreInternalHeaders() then has nothing to do.
    if (FSmtp.Server.trimmed().isEmpty()) {
        Trace(QStringLiteral("  Configuration error: SMTP server is not defined ") + FAccount->Name);
        FPending = QStringLiteral("Configuration error: SMTP server is not defined") + u' ' + LogText(FAccount->Name);
        FFailed = true;
        return;
    }
    Trace(QStringLiteral(" SMTP: ") + FSmtp.Server);
    // The copy has to be taken before the strip, as it is the source for RestoreInternalHeaders().
    // The steps above that read internal headers, such as X-Attachments, also rely on running
    // before it.
    FGivenHeaders = FMessage->Headers;
    StripInternalHeaders(*FMessage);
    if (GetHeaderField(FMessage->Headers, QStringLiteral("Message-ID")).isEmpty())
        SetHeaderField(FMessage->Headers, QStringLiteral("Message-ID"), NewMessageId());
    FStatus = QStringLiteral("Logging in...");
    FPending = QStringLiteral("Logging into %1 server...").arg(QStringLiteral("<b>") + LogText(FSmtp.Server) + QStringLiteral("</b>"));
    Sync([this] { UpdateProgress(); });
    if (!Login() || FCanceled || FFailed) {
        Trace(QStringLiteral("  Error, save message to: ") + FSentName);
        return;
    }
    if (!Transfer())
        return;
    // The bookkeeping comes before Logout(), so a slow or failing QUIT can't keep an accepted
    // message from being recorded and stored.
    RecordTaken(true);
    StoreSentCopy(true);
    SettleRecord();
    Logout();
}

// The Message-ID this send gave stays, so a later send is the same message.
void TSendMail::RestoreInternalHeaders()
{
    // Empty when the send ended before the strip; the message still has its own headers then.
    if (FGivenHeaders.isEmpty())
        return;
    // Read before the assignment below overwrites the headers. An ID that was already among the
    // given headers is kept.
    const QString id = GetHeaderField(FMessage->Headers, QStringLiteral("Message-ID"));
    FMessage->Headers = FGivenHeaders;
    if (GetHeaderField(FMessage->Headers, QStringLiteral("Message-ID")).isEmpty() && !id.isEmpty())
        SetHeaderField(FMessage->Headers, QStringLiteral("Message-ID"), id);
}

// Signing and encryption are not built: a message asking for either is not
// sent in clear.
bool TSendMail::RefusesUnavailableSigning()
{
    if (GetHeaderField(FMessage->Headers, QStringLiteral("X-Tavo-PGP-ClearSign")) != QStringLiteral("1") &&
        GetHeaderField(FMessage->Headers, QStringLiteral("X-Tavo-PGP-Encrypt")) != QStringLiteral("1"))
        return false;
    FPending = QStringLiteral("Signing or encryption was requested but is not available.");
    FFailed = true;
    return true;
}

void TSendMail::GetAccountInfo()
{
    FSmtp = SmtpSettingsFor(*FAccount, FHost.NetworkSettings(), &FMessage->Headers);
    FSentName = FSmtp.SentName;
}

void TSendMail::AskPassword()
{
    // No prompt when a password is already known or the server needs none.
    if (!FSmtp.Password.isEmpty() || !FSmtp.AuthRequired)
        return;
    QString password;
    const QString caption = FAccount->Name + QStringLiteral(", ") + FSmtp.User + u'@' + FSmtp.Server;
    if (UiPrompts().AskPassword(caption, QStringLiteral("Enter your SMTP password:"), password))
        FSmtp.Password = password;
    else
        FCanceled = FQuiet = true;
}

bool TSendMail::Login()
{
    Trace(QStringLiteral(" SMTP LOGIN"));
    try {
        ConfigureSmtpClient(*FClient, FSmtp, FAccount->TrustedCertSHA256, FHost.NetworkSettings().TimeOut);
        FClient->Open();
        // With atNone the connection is used without logging in.
        if (FClient->AuthenticationType != atNone)
            FClient->Authenticate();
        return true;
    } catch (const EmsCertificateError& e) {
        Trace(QStringLiteral("  LOGIN error: ") + e.Message());
        FPending = QStringLiteral("<b>") + LogText(e.Message()) + QStringLiteral("</b> (") + LogText(e.Fingerprint()) + u')';
        ReportRefusedCertificate(FAccount->Name, e);
    } catch (const std::exception& e) {
        Trace(QStringLiteral("  LOGIN error: ") + ErrorText(e));
        FPending = QStringLiteral("<b>") + LogText(ErrorText(e)) + QStringLiteral("</b>");
    }
    // A cancel can surface here as an exception from the client; it stays a cancel and isn't
    // marked as a failure as well. run() requeues the message in both cases.
    if (!FCanceled)
        FFailed = true;
    return false;
}

bool TSendMail::Transfer()
{
    Trace(QStringLiteral(" SMTP SEND"));
    FStatus = QStringLiteral("Sending message \"%1\"").arg(FMessage->Subject);
    FPending = QStringLiteral("Sending message \"%1\"").arg(LogText(FMessage->Subject));
    Sync([this] { UpdateProgress(); });
    QByteArray data;
    Sync([this, &data] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        FMessage->SaveToStream(buffer);
        data = buffer.data();
    });
    // Progress() ignores all bytes while this is 0, so the login dialogue doesn't move the
    // percentage.
    FTotal = data.size();
    QStringList recipients = FMessage->Recipients.Addresses() + FMessage->CC.Addresses() + FMessage->BCC.Addresses();
    try {
        FClient->Send(FMessage->Sender.Address, recipients, data);
    } catch (const std::exception& e) {
        NoteRejections(FClient->RejectedRecipients, recipients.size());
        Trace(QStringLiteral(" SEND error: ") + ErrorText(e));
        FPending = QStringLiteral("<b>") + LogText(ErrorText(e)) + QStringLiteral("</b>");
        if (!FCanceled)
            FFailed = true;
        return false;
    }
    // A 250 to the data: the message is out, whatever follows.
    FDone = true;
    FRejected = NoteRejections(FClient->RejectedRecipients, recipients.size());
    return true;
}

void TSendMail::Logout()
{
    FStatus = QStringLiteral("Logging off...");
    FPending = QStringLiteral("Logging off...");
    Sync([this] { UpdateProgress(); });
    Trace(QStringLiteral(" SMTP LOGOUT"));
    // The message is out: a failure here is only logged.
    try {
        // 221 is SMTP's reply for closing the connection.
        FClient->Command("QUIT", {221});
    } catch (const std::exception& e) {
        Trace(QStringLiteral("  LOGOUT error: ") + ErrorText(e));
        FPending = QStringLiteral("<b>") + LogText(ErrorText(e)) + QStringLiteral("</b>");
    }
    FClient->Close();
}

// Called from the client's transfer callback on the worker. With FTotal at 40000, 10000 bytes
// written give 25 percent; the cap covers a written count above FTotal.
void TSendMail::Progress(qint64 written)
{
    if (FTotal <= 0)
        return;
    const int percent = int(std::min<qint64>(100, written * 100 / FTotal));
    // Only a higher percentage gets through, which limits the trips to the main thread to about a
    // hundred per message, however many blocks are written.
    if (percent <= FPercent)
        return;
    FPercent = percent;
    // Whole kilobytes plus one, so 1536 bytes show as 2 KB. Below 1024 bytes the text set by
    // Transfer() stays.
    if (written >= 1024)
        FStatus = QStringLiteral("Sent %1 KB of message %2").arg(written / 1024 + 1).arg(FMessage->Subject);
    Sync([this] { UpdateProgress(); });
}
