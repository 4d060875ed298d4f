#include "mail/transport/FPostArticle.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMessageToArticle.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/CWorkerSupport.h"
#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsNNTPClient.h"
#include "shell/CNetworkLog.h"
#include "shell/IMessageFilters.h"
#include "shell/INetworkHost.h"

#include "foundation/FTavoCommon.h"

#include <QBuffer>

TPostArticle::TPostArticle(const TmsMessage& message, int row, INetworkHost& host, IProgressTasks* tasks,
                           IMessageFilters& filters)
    : FHost(host), FTasks(tasks), FFilters(filters), FMessage(std::make_unique<TmsMessage>()),
      FAccount(std::make_unique<TtwAccount>()), FClient(std::make_unique<TmsNNTPClient>()),
      FStop(std::make_shared<TCancelToken>()), FRow(row)
{
    FMessage->Assign(message);
    const QString name = GetHeaderField(FMessage->Headers, QStringLiteral("X-Account"));
    if (TtwAccount* account = host.Accounts() ? host.Accounts()->FindAccount(name) : nullptr) {
        FAccount->Assign(*account);
        FAccount->Name = account->Name;
    }
    FDebug = host.DebugLog();
    FClient->BindCancelToken(FStop);
    if (row >= 0 && tasks)
        tasks->SetTaskThread(row, this);
    UpdateProgress();
    connect(this, &QThread::finished, this, [this] { Finish(); });
}

TPostArticle::~TPostArticle()
{
    wait();
}

void TPostArticle::Cancel()
{
    FCanceled = true;
    FStop->Cancel();
}

void TPostArticle::run()
{
    FLog << QStringLiteral("<br><font size=\"+1\">Posting article (") + LogDateTime() +
                QStringLiteral(")...</font><br><ul>");
    try {
        DoPost();
    } catch (const std::exception& e) {
        Trace(QStringLiteral("  * Exception raised: ") + ErrorText(e));
        FPending = QStringLiteral("<b>") + LogText(ErrorText(e)) + QStringLiteral("</b>");
        if (!FCanceled && !FPosted)
            FFailed = true;
    }
    FClient->Close();
    Synchronize([this] { UpdateProgress(); });
    FLog << QStringLiteral("</ul><br>");
    Synchronize([this] {
        AppendToNetworkLog(FHost.NetworkLog(), FLog, NetworkLogLimit::SendThread);
        FLog.clear();
        if (FTasks)
            FTasks->AppendLog({});
        if (FDebug)
            FHost.AddDebugLines(FTrace + QStringList{QString()});
    });
}

void TPostArticle::DoPost()
{
    Trace(QStringLiteral("Posting article on ") + LogDateTime());
    DeleteHeaderField(FMessage->Headers, QStringLiteral("Status"));
    DeleteHeaderField(FMessage->Headers, QStringLiteral("Status"));
    PutHeaderField(FMessage->Headers, QStringLiteral("Status"), QStringLiteral("S"));
    Trace(QStringLiteral(" Pre-send filters"));
    RunFilters(int(TFilterList::Outgoing), QStringLiteral("<li>Encountered error while filtering outgoing message:"));
    Trace(QStringLiteral(" Get info on account: ") + FAccount->Name);
    Synchronize([this] { GetAccountInfo(); });
    if (FCanceled)
        return;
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
    if (GetHeaderField(FMessage->Headers, QStringLiteral("Message-ID")).isEmpty())
        PutHeaderField(FMessage->Headers, QStringLiteral("Message-ID"), NewMessageId());
    FStatus = QStringLiteral("Logging in...");
    FPending = QStringLiteral("Logging into <b>") + LogText(FServer) + QStringLiteral("</b> server...");
    Synchronize([this] { UpdateProgress(); });
    if (!Login() || FCanceled || FFailed || !Post()) {
        Trace(QStringLiteral("  Error, save message to: ") + FSentName);
        return;
    }
    StoreSentCopy();
    FStatus = FPending = QStringLiteral("Logging off...");
    Synchronize([this] { UpdateProgress(); });
    Trace(QStringLiteral(" NNTP LOGOUT"));
    FClient->Quit();
}

void TPostArticle::RunFilters(int list, const QString& errorText)
{
    try {
        FFilters.WaitForFiltersIdle();
        Synchronize([this, list] {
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

void TPostArticle::GetAccountInfo()
{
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
        Trace(QStringLiteral("  LOGIN error: ") + ErrorText(e));
        FPending = QStringLiteral("<b>") + LogText(ErrorText(e)) + QStringLiteral("</b>");
    }
    if (!FCanceled)
        FFailed = true;
    return false;
}

bool TPostArticle::Post()
{
    FStatus = QStringLiteral("Posting article \"%1\"").arg(FMessage->Subject);
    FPending = QStringLiteral("Posting article \"%1\"").arg(LogText(FMessage->Subject));
    Synchronize([this] { UpdateProgress(); });
    Trace(QStringLiteral(" NNTP POST"));
    try {
        TmsArticle article;
        QByteArray data;
        Synchronize([&] {
            MessageToArticle(*FMessage, article);
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            article.SaveToStream(buffer);
            data = buffer.data();
        });
        FClient->Post(data);
        FPosted = true;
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

void TPostArticle::StoreSentCopy()
{
    PutHeaderField(FMessage->Headers, QStringLiteral("Status"), QStringLiteral("S"));
    if (!FSkipStorage) {
        Trace(QStringLiteral(" Post-send filters"));
        RunFilters(int(TFilterList::Postsend), QStringLiteral("<li>Encountered error while post-filtering outgoing message:"));
    }
    if (FSkipStorage)
        return;
    Trace(QStringLiteral(" Save message to: ") + FSentName);
    Synchronize([this] {
        TtwMailbox* sent = FHost.GetMailbox(FSentName);
        if (!sent)
            sent = FHost.VerifyAndCreateMailbox(FSentName, QStringLiteral("Sent"));
        TIndexItem* item = sent ? sent->AddMessage(FMessage.get(), false, false) : nullptr;
        if (!item)
            return;
        const QString path = sent->GetPath(true);
        FStored = SyncFileToDisk(item->FileId.isEmpty() ? QString(path + QStringLiteral(".mbx"))
                                                        : QString(path + u'/' + item->FileId + QStringLiteral(".eml")));
    });
}

void TPostArticle::UpdateProgress()
{
    const bool active = FRow < 0 || !FTasks || FTasks->IsTaskActive(FRow);
    if (active && !FCanceled) {
        if (FTasks && FRow >= 0)
            FTasks->UpdateTask(FRow, QStringLiteral("Posting article"), FStatus, 0);
    } else if (!FLog.contains(QStringLiteral("<li>Operation canceled.<br>"))) {
        FPending = QStringLiteral("Operation canceled.");
        FCanceled = true;
        FStop->Cancel();
    }
    if (!FPending.isEmpty()) {
        FLog << QStringLiteral("<li>") + FPending + QStringLiteral("<br>");
        FPending.clear();
    }
}

void TPostArticle::Finish()
{
    if (FTasks && FRow >= 0 && !FHost.Closing())
        FTasks->EndTask(FRow);
    if (OnFinished)
        OnFinished(*FMessage, FPosted, FStored);
}

void TPostArticle::Trace(const QString& text)
{
    FTrace << text;
}
