#include "mail/transport/FSendMail.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMessageHelpers.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/CWorkerSupport.h"
#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/IdSMTP.h"
#include "shell/CNetworkLog.h"
#include "shell/IMessageFilters.h"
#include "shell/INetworkHost.h"

#include "foundation/FTavoCommon.h"
#include "foundation/IUiPrompts.h"

#include <QBuffer>

namespace {

constexpr quint16 kSmtpPort = 25;
constexpr quint16 kSmtpsPort = 465;

TAuthenticationType AuthTypeOf(int type)
{
    return type == 1 ? atPlain : type == 2 ? atLogin : atCRAM_MD5;
}

// "host:port" with a port above 0 sets the port; the host is the part before.
void SplitHostPort(QString& host, quint16& port)
{
    const qsizetype colon = host.lastIndexOf(u':');
    if (colon <= 0 || host.count(u':') != 1)
        return;
    bool ok = false;
    const uint value = host.mid(colon + 1).toUInt(&ok);
    if (!ok || value == 0 || value > 65535)
        return;
    port = quint16(value);
    host = host.left(colon);
}

QStringList AddressesOf(const TmsAddressList& list)
{
    QStringList out;
    for (int n = 0; n < list.Count(); ++n)
        if (!list[n]->Address.isEmpty())
            out << list[n]->Address;
    return out;
}

} // namespace

TSendMail::TSendMail(const TmsMessage& message, int row, INetworkHost& host, IProgressTasks* tasks,
                     IMessageFilters& filters)
    : FHost(host), FTasks(tasks), FFilters(filters), FMessage(std::make_unique<TmsMessage>()),
      FAccount(std::make_unique<TtwAccount>()), FClient(std::make_unique<TIdSMTP>()),
      FStop(std::make_shared<TCancelToken>()), FRow(row)
{
    FMessage->Assign(message);
    const QString name = GetHeaderField(FMessage->Headers, QStringLiteral("X-Account"));
    TtwAccount* account = host.Accounts() ? host.Accounts()->FindAccount(name) : nullptr;
    if (!account)
        account = host.DefaultAccount();
    if (account) {
        FAccount->Assign(*account);
        FAccount->Name = account->Name;
    }
    FDebug = host.DebugLog();
    FClient->BindCancelToken(FStop);
    FClient->OnTransferProgress = [this](TmsSocket*, int, int bytes, int) { Progress(bytes); };
    if (row >= 0 && tasks)
        tasks->SetTaskThread(row, this);
    UpdateProgress();
    connect(this, &QThread::finished, this, [this] { Finish(); });
}

TSendMail::~TSendMail()
{
    wait();
}

void TSendMail::Cancel()
{
    FCanceled = true;
    FStop->Cancel();
}

void TSendMail::run()
{
    FLog << QStringLiteral("<br><font size=\"+1\">") + QStringLiteral("Sending message") + QStringLiteral(" (") +
                LogDateTime() + QStringLiteral(")...</font><br><ul>");
    try {
        DoSend();
    } catch (const std::exception& e) {
        Trace(QStringLiteral("  * Exception raised: ") + ErrorText(e));
        FPending = QStringLiteral("<b>") + LogText(ErrorText(e)) + QStringLiteral("</b>");
        if (!FCanceled && !FSent)
            FFailed = true;
    }
    // A connection a failed login or transfer left open is closed.
    FClient->Close();
    if ((FFailed || FCanceled) && !FSent)
        Sync([this] { FHost.QueueUnsentMessage(*FMessage); });
    Sync([this] { UpdateProgress(); });
    if (FRejected)
        Sync([this] { FHost.NetworkFlags().ErrorOccurred = true; });
    FLog << QStringLiteral("</ul><br>");
    if (FPromptRefused)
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

void TSendMail::DoSend()
{
    Trace(QStringLiteral("Sending message on ") + LogDateTime());
    DeleteHeaderField(FMessage->Headers, QStringLiteral("Status"));
    DeleteHeaderField(FMessage->Headers, QStringLiteral("Status"));
    PutHeaderField(FMessage->Headers, QStringLiteral("Status"), QStringLiteral("S"));
    Trace(QStringLiteral(" Pre-send filters"));
    RunFilters(int(TFilterList::Outgoing), QStringLiteral("<li>Encountered error while filtering outgoing message:"));
    Trace(QStringLiteral(" Get info on account: ") + FAccount->Name);
    Sync([this] {
        GetAccountInfo();
        AskPassword();
    });
    if (FCanceled)
        return;
    if (RefusesUnavailableSigning())
        return;
    const QString attachments = GetHeaderField(FMessage->Headers, QStringLiteral("X-Attachments"));
    if (!attachments.isEmpty())
        Trace(QStringLiteral(" Attachments: ") + attachments);
    if (FHost_.trimmed().isEmpty()) {
        Trace(QStringLiteral("  Configuration error: SMTP server is not defined ") + FAccount->Name);
        FPending = QStringLiteral("Configuration error: SMTP server is not defined") + u' ' + LogText(FAccount->Name);
        FFailed = true;
        return;
    }
    Trace(QStringLiteral(" SMTP: ") + FHost_);
    if (GetHeaderField(FMessage->Headers, QStringLiteral("Message-ID")).isEmpty())
        PutHeaderField(FMessage->Headers, QStringLiteral("Message-ID"), NewMessageId());
    DeleteHeaderField(FMessage->Headers, QStringLiteral("Status"));
    FStatus = QStringLiteral("Logging in...");
    FPending = QStringLiteral("Logging into %1 server...").arg(QStringLiteral("<b>") + LogText(FHost_) + QStringLiteral("</b>"));
    Sync([this] { UpdateProgress(); });
    if (!Login() || FCanceled || FFailed) {
        Trace(QStringLiteral("  Error, save message to: ") + FSentName);
        return;
    }
    if (!Transfer())
        return;
    StoreSentCopy();
    Logout();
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

void TSendMail::RunFilters(int list, const QString& errorText)
{
    try {
        FFilters.WaitForFiltersIdle();
        Sync([this, list] {
            FFilters.EnsureFiltersIdle();
            FFilters.FilterMessage(*FMessage, nullptr, FHost.GetMailbox(FSentName), FAccount.get(), TFilterList(list));
            if (GetHeaderField(FMessage->Headers, QStringLiteral("Status")).contains(u'd', Qt::CaseInsensitive))
                FSkipStorage = true;
        });
    } catch (const std::exception& e) {
        Trace(QStringLiteral("  Filters error: ") + ErrorText(e));
        FLog << errorText << QStringLiteral("<li><b>") + LogText(ErrorText(e)) + QStringLiteral("</b>");
    }
}

void TSendMail::GetAccountInfo()
{
    FUser.clear();
    FPassword.clear();
    FAuthType = 0;
    FAuthRequired = false;
    FTlsMode = TmsTlsMode::None;
    if (FAccount->IsOutgoing) {
        FHost_ = FAccount->SMTP;
        if (FAccount->SMTPAuthType != 0) {
            FAuthRequired = true;
            FUser = FAccount->SMTPUser;
            FPassword = FAccount->SMTPPass;
            FAuthType = FAccount->SMTPAuthType;
        }
        // TLS is honoured with or without authentication.
        if (FAccount->SSLOut || FAccount->TLSOut)
            FTlsMode = FAccount->TLSOut ? TmsTlsMode::StartTls : TmsTlsMode::Implicit;
    }
    if (!FAccount->IsOutgoing || FHost_.trimmed().isEmpty()) {
        const TNetworkSettings s = FHost.NetworkSettings();
        FHost_ = s.SMTP;
        FAuthRequired = s.SMTPAuth;
        FTlsMode = TmsTlsMode::None;
        if (s.SMTPAuth) {
            FUser = s.SMTPUser;
            FPassword = s.SMTPPass;
            FAuthType = s.SMTPAuthType;
        }
        if (s.SMTPSSL || s.SMTPTLS)
            FTlsMode = s.SMTPTLS ? TmsTlsMode::StartTls : TmsTlsMode::Implicit;
    }
    FPort = 0;
    FHost_ = FHost_.trimmed();
    SplitHostPort(FHost_, FPort);
    if (!FAccount->SentMailbox.trimmed().isEmpty())
        FSentName = FAccount->SentMailbox;
    // Message content names the server only when no password would go there.
    if (FHost_.isEmpty() && !FAuthRequired && FUser.isEmpty() && FPassword.isEmpty()) {
        FHost_ = GetHeaderField(FMessage->Headers, QStringLiteral("X-SMTP")).trimmed();
        SplitHostPort(FHost_, FPort);
    }
}

void TSendMail::AskPassword()
{
    if (!FPassword.isEmpty() || !FAuthRequired)
        return;
    QString password;
    const QString caption = FAccount->Name + QStringLiteral(", ") + FUser + u'@' + FHost_;
    if (UiPrompts().AskPassword(caption, QStringLiteral("Enter your SMTP password:"), password))
        FPassword = password;
    else
        FCanceled = FPromptRefused = true;
}

bool TSendMail::Login()
{
    Trace(QStringLiteral(" SMTP LOGIN"));
    try {
        FClient->SetHost(FHost_);
        FClient->Port = FPort ? FPort : (FTlsMode == TmsTlsMode::Implicit ? kSmtpsPort : kSmtpPort);
        FClient->TlsMode = FTlsMode;
        FClient->Tls().TrustedFingerprint = FAccount->TrustedCertSHA256;
        FClient->SetTimeOut(FHost.NetworkSettings().TimeOut);
        FClient->Username = FUser;
        FClient->Password = FPassword;
        FClient->AuthenticationType = FUser.isEmpty() && FPassword.isEmpty() ? atNone : AuthTypeOf(FAuthType);
        FClient->Open();
        if (FClient->AuthenticationType != atNone)
            FClient->Authenticate();
        return true;
    } catch (const EmsCertificateError& e) {
        Trace(QStringLiteral("  LOGIN error: ") + e.Message());
        FPending = QStringLiteral("<b>") + LogText(e.Message()) + QStringLiteral("</b> (") + LogText(e.Fingerprint()) + u')';
    } catch (const std::exception& e) {
        Trace(QStringLiteral("  LOGIN error: ") + ErrorText(e));
        FPending = QStringLiteral("<b>") + LogText(ErrorText(e)) + QStringLiteral("</b>");
    }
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
    FTotal = data.size();
    QStringList recipients = AddressesOf(FMessage->Recipients) + AddressesOf(FMessage->CC) + AddressesOf(FMessage->BCC);
    try {
        FClient->Send(FMessage->Sender.Address, recipients, data);
    } catch (const std::exception& e) {
        Trace(QStringLiteral(" SEND error: ") + ErrorText(e));
        FPending = QStringLiteral("<b>") + LogText(ErrorText(e)) + QStringLiteral("</b>");
        if (!FCanceled)
            FFailed = true;
        return false;
    }
    // A 250 to the data: the message is out, whatever follows.
    FSent = true;
    if (!FClient->RejectedRecipients.isEmpty()) {
        QStringList escaped;
        for (const QString& r : std::as_const(FClient->RejectedRecipients))
            escaped << LogText(r);
        FLog << QStringLiteral("<li>  ") + QStringLiteral("Address rejected by the SMTP server:") + u' ' +
                    escaped.join(QStringLiteral("<br>")) + QStringLiteral("<br>");
        FRejected = true;
    }
    return true;
}

void TSendMail::StoreSentCopy()
{
    PutHeaderField(FMessage->Headers, QStringLiteral("Status"), QStringLiteral("S"));
    BccToHeaders(*FMessage);
    if (!FSkipStorage) {
        Trace(QStringLiteral(" Post-send filters"));
        RunFilters(int(TFilterList::Postsend), QStringLiteral("<li>Encountered error while post-filtering outgoing message:"));
    }
    if (FSkipStorage)
        return;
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
        FStored = SyncFileToDisk(item->FileId.isEmpty() ? QString(path + QStringLiteral(".mbx"))
                                                        : QString(path + u'/' + item->FileId + QStringLiteral(".eml")));
    });
}

void TSendMail::Logout()
{
    FStatus = QStringLiteral("Logging off...");
    FPending = QStringLiteral("Logging off...");
    Sync([this] { UpdateProgress(); });
    Trace(QStringLiteral(" SMTP LOGOUT"));
    FClient->Quit(); // a failure after the data is only logged
    FClient->Close();
}

void TSendMail::Progress(qint64 written)
{
    if (FTotal <= 0)
        return;
    const int percent = int(std::min<qint64>(100, written * 100 / FTotal));
    if (percent <= FHighest)
        return;
    FHighest = percent;
    if (written >= 1024)
        FStatus = QStringLiteral("Sent %1 KB of message %2").arg(written / 1024 + 1).arg(FMessage->Subject);
    Sync([this] { UpdateProgress(); });
}

void TSendMail::UpdateProgress()
{
    const bool active = FRow < 0 || !FTasks || FTasks->IsTaskActive(FRow);
    if (active && !FCanceled) {
        if (FTasks && FRow >= 0)
            FTasks->UpdateTask(FRow, FCaption, FStatus, FHighest);
    } else if (!FPromptRefused) {
        if (!FLog.contains(QStringLiteral("<li>Operation canceled.<br>")))
            FPending = QStringLiteral("Operation canceled.");
        FCanceled = true;
        FStop->Cancel();
    }
    if (!FPending.isEmpty()) {
        FLog << QStringLiteral("<li>") + FPending + QStringLiteral("<br>");
        FPending.clear();
    }
}

void TSendMail::Finish()
{
    if (FTasks && FRow >= 0 && !FHost.Closing())
        FTasks->EndTask(FRow);
    if (OnFinished)
        OnFinished(*FMessage, FSent, FStored);
}

bool TSendMail::Sync(const std::function<void()>& fn)
{
    return Synchronize(fn);
}

void TSendMail::Trace(const QString& text)
{
    FTrace << text;
}
