/*
 * Reads a feed over HTTP and stores its unseen items as mail messages. There is no lasting
 * connection: Connected() is always false, so OpenSession and CloseSession serve only for status,
 * progress row and log, while ReadFeed makes the request itself. StoreItems then turns the items
 * into messages and delivers them one by one.
 */
#include "mail/transport/COnlineRSSThread.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/COnlineFolder.h"
#include "mail/transport/CRSS.h"
#include "mail/transport/CWorkerSupport.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsHTTPClient.h"
#include "shell/CNetworkLog.h"

#include <QBuffer>

TtwOnlineRSSThread::TtwOnlineRSSThread(TtwOnlineFolder& folder) : TtwOnlineThread(folder)
{
    // A feed account keeps its feed address in the POPServer field.
    if (folder.Account)
        FFeedUrl = folder.Account->POPServer;
}

bool TtwOnlineRSSThread::RunJob(int kind)
{
    if (kind != ojSync)
        return false; // not a feed job: no server work
    const bool result = ReadFeed();
    ShowStatusBar();
    FJob.WorkItems.clear();
    return result;
}

// Fetched as the mail check fetches a feed; one that cannot be fetched or
// read adds nothing.
bool TtwOnlineRSSThread::ReadFeed()
{
    DebugStatus(QStringLiteral("_FETCH_"));
    SetStatus(QStringLiteral("Checking folder %1").arg(FMailboxName));
    if (!OpenSession())
        return false;
    ClearMatchMarks();
    TRSS feed;
    try {
        TmsHTTPClient client;
        client.SetTimeOut(FConnection.TimeOut);
        client.Tls().TrustedFingerprint = FConnection.TrustedFingerprint;
        client.BindCancelToken(CancelToken());
        client.SetURL(FFeedUrl);
        const int status = client.Get();
        if (status != 200)
            throw EmsError(QStringLiteral("The feed could not be fetched (HTTP %1)").arg(status));
        feed.LoadFromStream(client.ResponseBody);
    } catch (const std::exception& e) {
        LogError(LogText(ErrorText(e)));
    }
    const bool result = feed.ChannelCount() > 0;
    if (result)
        StoreItems(feed);
    CloseSession();
    return result;
}

void TtwOnlineRSSThread::StoreItems(const TRSS& feed)
{
    const int count = int(feed.Channel(0).Items.size());
    for (int i = 1; i <= count && IsActive(); ++i) {
        TmsMessage message;
        if (feed.ItemToMessage(i, message)) {
            const QString id = GetHeaderField(message.Headers, QStringLiteral("Message-Id"));
            // Deleted entries count as seen, or an item the user removed would return with the
            // next check. An item without an id cannot be recognised and is stored each time.
            if (id.isEmpty() || !FindByMessageId(id, true)) {
                message.Headers.append("X-Tavo-ServerUID: " + id.toUtf8());
                QBuffer stream;
                stream.open(QIODevice::WriteOnly);
                message.SaveToStream(stream);
                // The empty UID tells DeliverMessage that no entry exists yet.
                DeliverMessage(QString(), stream.data());
                FBytesDone += stream.size();
            }
        }
        ShowPercent(i * 100 / count);
    }
}
