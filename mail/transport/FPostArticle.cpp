/*
 * Sends one composed article to a news server from a worker thread. run() hands DoPost to RunWork;
 * DoPost settles the account and password, finds the server, logs in, posts, and then writes the
 * send record and the Sent copy before logging off. FServer, FStatus, FPending and the FCanceled
 * and FFailed flags carry state between these steps, and Sync brings progress updates and the
 * message conversion to the main thread. A step that returns false ends DoPost early, after which
 * run() still closes the client and publishes the log.
 */
#include "mail/transport/FPostArticle.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageToArticle.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/CWorkerSupport.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsNNTPClient.h"
#include "shell/CNetworkLog.h"
#include "shell/IMessageFilters.h"
#include "shell/INetworkHost.h"

#include "foundation/FTavoCommon.h"

#include <QBuffer>

TPostArticle::TPostArticle(const TmsMessage& message, int row, INetworkHost& host, IProgressTasks* tasks,
                           IMessageFilters& filters)
    : TOutgoingThread(message, row, host, tasks, filters, QStringLiteral("Posting article"),
                      QStringLiteral("Operation cancelled.")),
      FClient(std::make_unique<TmsNNTPClient>())
{
    if (TtwAccount* account = NamedAccount()) {
        FAccount->Assign(*account);
        FAccount->Name = account->Name;
    }
    // The client shares the worker's stop token, so a cancel set there reaches its network calls
    // as well.
    FClient->BindCancelToken(FStop);
    UpdateProgress();
}

TPostArticle::~TPostArticle()
{
    // The wait belongs here and not in a base destructor: run() uses FClient and FServer, which
    // are destroyed before the base part.
    wait();
}

void TPostArticle::run()
{
    FLog << QStringLiteral("<br><font size=\"+1\">Posting article (") + LogDateTime() +
                QStringLiteral(")...</font><br><ul>");
    RunWork([this] { DoPost(); });
    // DoPost gets to Quit only after a successful post; on its earlier returns this call ends the
    // connection.
    FClient->Close();
    Sync([this] { UpdateProgress(); });
    PublishLog();
}

void TPostArticle::DoPost()
{
    if (!Open(QStringLiteral("Posting article on "), [this] { GetAccountInfo(); }))
        return;
    // The password goes only with a user name. The store may hold it behind
    // an unlock prompt: the post waits for it here, not on the main thread.
    if (!FAccount->POPUser.isEmpty() &&
        !FAccount->AwaitSecret(TtwAccount::TSecret::Incoming, *this, FStop.get())) {
        // A missing secret counts as a cancel, not as a failure.
        FCanceled = true;
        return;
    }
    // Message content names the server only when no password would go there.
    if (FServer.isEmpty() && FAccount->POPUser.isEmpty() && FAccount->POPPass.isEmpty())
        FServer = GetHeaderField(FMessage->Headers, QStringLiteral("X-NNTP")).trimmed();
    if (FServer.isEmpty()) {
        Trace(QStringLiteral("  Configuration error: NNTP (Newsgroup) server is not defined ") + FAccount->Name);
        FPending = QStringLiteral("Configuration error: NNTP (Newsgroup) server is not defined ") + LogText(FAccount->Name);
        FFailed = true;
        return;
    }
    Trace(QStringLiteral(" NNTP: ") + FServer);
    // Comes after X-NNTP was read above and before Post() builds the article from the same
    // message.
    StripInternalHeaders(*FMessage);
    if (GetHeaderField(FMessage->Headers, QStringLiteral("Message-ID")).isEmpty())
        SetHeaderField(FMessage->Headers, QStringLiteral("Message-ID"), NewMessageId());
    FStatus = QStringLiteral("Logging in...");
    FPending = QStringLiteral("Logging into <b>") + LogText(FServer) + QStringLiteral("</b> server...");
    Sync([this] { UpdateProgress(); });
    // Evaluated left to right: a cancel noticed during login stops the chain before Post() is
    // tried.
    if (!Login() || FCanceled || FFailed || !Post()) {
        Trace(QStringLiteral("  Error, save message to: ") + FSentName);
        return;
    }
    // The server has accepted the article by now, so the record and the Sent copy are made before
    // Quit, whose failure could otherwise lose them.
    RecordTaken(false);
    StoreSentCopy(false);
    SettleRecord();
    FStatus = FPending = QStringLiteral("Logging off...");
    Sync([this] { UpdateProgress(); });
    Trace(QStringLiteral(" NNTP LOGOUT"));
    FClient->Quit();
}

void TPostArticle::GetAccountInfo()
{
    // Left empty for an account of another protocol; DoPost then tries X-NNTP or reports the
    // missing server.
    FServer.clear();
    if (FAccount->Protocol == apNNTP)
        FServer = FAccount->POPServer.trimmed();
    if (!FAccount->SentMailbox.trimmed().isEmpty())
        FSentName = FAccount->SentMailbox;
}

bool TPostArticle::Login()
{
    Trace(QStringLiteral(" NNTP LOGIN"));
    try {
        FClient->SetHost(FServer);
        FClient->TlsMode = FAccount->SSLIn == 1   ? TmsTlsMode::Implicit
                           : FAccount->SSLIn == 2 ? TmsTlsMode::StartTls
                                                  : TmsTlsMode::None;
        FClient->Tls().TrustedFingerprint = FAccount->TrustedCertSHA256;
        FClient->UserName = FAccount->POPUser;
        FClient->Password = FAccount->POPPass;
        FClient->Authorization = !FAccount->POPUser.isEmpty();
        FClient->Connect();
        return true;
    } catch (const std::exception& e) {
        if (const auto* refused = dynamic_cast<const EmsCertificateError*>(&e))
            ReportRefusedCertificate(FAccount->Name, *refused);
        Trace(QStringLiteral("  LOGIN error: ") + ErrorText(e));
        FPending = QStringLiteral("<b>") + LogText(ErrorText(e)) + QStringLiteral("</b>");
    }
    // An exception caused by the user's cancel is not counted as a failure.
    if (!FCanceled)
        FFailed = true;
    return false;
}

bool TPostArticle::Post()
{
    FStatus = QStringLiteral("Posting article \"%1\"").arg(FMessage->Subject);
    FPending = QStringLiteral("Posting article \"%1\"").arg(LogText(FMessage->Subject));
    Sync([this] { UpdateProgress(); });
    Trace(QStringLiteral(" NNTP POST"));
    try {
        TmsArticle article;
        QByteArray data;
        // The closure fills data by reference, so the worker must block here until it has run; the
        // network transfer below stays off the main thread.
        Sync([&] {
            MessageToArticle(*FMessage, article);
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            article.SaveToStream(buffer);
            data = buffer.data();
        });
        FClient->Post(data);
        FDone = true;
        return true;
    } catch (const std::exception& e) {
        Trace(QStringLiteral("  NNTP POST error: ") + ErrorText(e));
        FLog << QStringLiteral("<li>Encountered error while posting article:")
             << QStringLiteral("<li><b>") + LogText(ErrorText(e)) + QStringLiteral("</b>");
        if (!FCanceled)
            FFailed = true;
        return false;
    }
}
