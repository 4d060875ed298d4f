/*
 * Carries out the news jobs of an online folder: synchronising from overview lines, fetching
 * articles and listing groups; other kinds count as done. The jobs share the client that Connect
 * sets up. Once the session is open, a job turns an exception from the client into a false result
 * and still closes the session. Mailbox data is reached inside Step, and entries are looked up
 * there again by UID, since they may have gone in the meantime.
 */
#include "mail/transport/COnlineNNTPThread.h"

#include "foundation/FTavoCommon.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMailDate.h"
#include "mail/transport/COnlineFolder.h"
#include "mail/transport/COnlineListing.h"
#include "mail/transport/CNewsSupport.h"
#include "mail/transport/CWorkerSupport.h"
#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsNNTPClient.h"
#include "shell/CNetworkLog.h"

namespace {

// The overview line as the header block an entry is filled from.
QByteArray HeaderOf(const TXoverLine& line)
{
    QByteArray text = "Subject: " + line.Subject + "\r\nFrom: " + line.From + "\r\n";
    if (line.Date > 0) {
        // A negative zone is written as +0000; 330 minutes give "+0530".
        const int zone = line.ZoneMinutes < 0 ? 0 : line.ZoneMinutes;
        text += "Date: " + FormatMailDate(QStringLiteral("+%1%2")
                                              .arg(zone / 60, 2, 10, QLatin1Char('0'))
                                              .arg(zone % 60, 2, 10, QLatin1Char('0')),
                                          line.Date)
                               .toUtf8() +
                "\r\n";
    }
    text += "Message-ID: " + line.MessageId + "\r\n";
    if (!line.References.isEmpty())
        text += "References: " + line.References + "\r\n";
    // The extra line break makes the empty line that ends a header block.
    return text + "\r\n";
}

} // namespace

TtwOnlineNNTPThread::TtwOnlineNNTPThread(TtwOnlineFolder& folder) : TtwOnlineThread(folder) {}

TtwOnlineNNTPThread::~TtwOnlineNNTPThread() = default;

void TtwOnlineNNTPThread::Connect(const TCheckConnection& c)
{
    FClient = std::make_unique<TmsNNTPClient>();
    FClient->SetHost(c.Host);
    // A port of 0 keeps the client's own default.
    if (c.Port)
        FClient->Port = c.Port;
    FClient->TlsMode = c.TlsMode;
    FClient->Tls().TrustedFingerprint = c.TrustedFingerprint;
    FClient->SetTimeOut(c.TimeOut);
    FClient->UserName = c.User;
    FClient->Password = c.Password;
    FClient->Authorization = !c.User.isEmpty();
    // Bound before Connect so that the token is already in place during the connection attempt.
    FClient->BindCancelToken(CancelToken());
    FClient->Connect();
}

bool TtwOnlineNNTPThread::Connected() const { return FClient && FClient->IsConnected(); }

bool TtwOnlineNNTPThread::Logout()
{
    FClient->Quit();
    return true;
}

bool TtwOnlineNNTPThread::RunJob(int kind)
{
    switch (kind) {
    case ojFetch:
        return Fetch();
    case ojSync:
        return Synchronise();
    case ojListFolders:
        return ListGroups();
    default:
        return true; // not a news job: nothing to do
    }
}

QString TtwOnlineNNTPThread::GroupName()
{
    QString name;
    Step([&](TtwMailbox& mailbox) { name = mailbox.ServerMailbox; });
    return name;
}

// The newest SyncAmount articles; one the user deleted here does not come back.
bool TtwOnlineNNTPThread::Synchronise()
{
    DebugStatus(QStringLiteral("_SYNC_"));
    CollectWorkItems();
    SetStatus(QStringLiteral("Checking folder %1").arg(FMailboxName));
    const QString group = GroupName();
    if (!OpenSession())
        return false;
    bool ok = true;
    QList<TXoverLine> lines;
    try {
        ClearMatchMarks();
        // The group must be selected first: GroupFirst and GroupLast are read from the client
        // afterwards.
        FClient->SetNewsgroup(group);
        qint32 low = FClient->GroupFirst;
        const qint32 high = FClient->GroupLast;
        // With articles 1 to 1000 and an amount of 100, low becomes 900. A group whose span is no
        // larger than the amount keeps its own first number.
        if (SyncAmount() < high - low)
            low = high - SyncAmount();
        // An empty group may report a last number of 0 or one below its first; then nothing is
        // requested and lines stays empty. The lower bound of 1 keeps article number 0 out of the
        // request.
        if (high > 0 && low <= high)
            lines = FClient->Xover(std::max(low, 1), high);
    } catch (const std::exception& e) {
        LogError(LogText(ErrorText(e)));
        ok = false;
    }
    CloseSession();
    // After a failed listing AddHeaders is not called, so an error is not mistaken for an empty
    // group.
    if (!ok)
        return false;
    ShowPercent(50);
    std::vector<TOnlineHeader> headers;
    headers.reserve(size_t(lines.size()));
    for (const TXoverLine& line : std::as_const(lines)) {
        // Stopping is noticed only after the first header is built; the headers made until then
        // still go to AddHeaders.
        if (!headers.empty() && !IsActive())
            break;
        TOnlineHeader header;
        header.HeaderText = HeaderOf(line);
        header.Number = line.ArticleNumber;
        header.Size = line.ByteCount;
        headers.push_back(std::move(header));
    }
    AddHeaders(headers, true);
    ShowStatusBar();
    FJob.WorkItems.clear();
    return true;
}

// Three results: the article's text, an empty array when the server said it is gone, or nullopt
// when the item has no usable number or Message-ID to ask with. Other errors are thrown on to
// Fetch and end its loop.
std::optional<QByteArray> TtwOnlineNNTPThread::Article(const TOnlineWorkItem& item, qint32 high)
{
    try {
        // With high at 5000, item 4200 is asked for by number, while 5200 or an item without a
        // number goes by Message-ID.
        if (item.ServerNumber > 0 && item.ServerNumber <= high)
            return FClient->Article(item.ServerNumber);
        // The group's highest article is another message: ask by Message-ID.
        if (!SearchableId(item.MessageId))
            return std::nullopt;
        return FClient->Article(item.MessageId.toLatin1());
    } catch (const EmsServerError&) {
        // The code comes from the client's last reply, so it has to be read before another command
        // is sent.
        if (ArticleGone(FClient->GetReplyCode(FClient->LastReply)))
            return QByteArray();
        throw;
    }
}

void TtwOnlineNNTPThread::DeliverArticle(const TOnlineWorkItem& item, const QByteArray& article)
{
    if (!article.isEmpty()) {
        DeliverMessage(item.UID, article);
        return;
    }
    Step([&](TtwMailbox& mailbox) {
        // The entry may have been deleted or got its body since the job was made; a placeholder
        // must not replace a body that is already local.
        if (TIndexItem* entry = FindEntryByUID(mailbox, item.UID); entry && !entry->BodyLocal && FJob.OnMessage) {
            mailbox.SetEntryAccount(entry, FAccountName);
            FJob.OnMessage(mailbox, entry, PlaceholderArticle(*entry));
        }
    });
}

// A placeholder is stored only when the server said the article is gone; a
// failure of the line stores nothing, and the items not done get their
// download mark back.
bool TtwOnlineNNTPThread::Fetch()
{
    SetStatus(QStringLiteral("Retrieving message from the server..."));
    const QString group = GroupName();
    if (!OpenSession())
        return false;
    for (const TOnlineWorkItem& item : std::as_const(FJob.WorkItems))
        FBytesTotal += item.Size;
    bool ok = true;
    QStringList done;
    try {
        FClient->SetNewsgroup(group);
        const qint32 high = FClient->GroupLast;
        for (const TOnlineWorkItem& item : std::as_const(FJob.WorkItems)) {
            if (!IsActive())
                break;
            // The optional and the array inside it mean different things: an empty array still
            // goes to DeliverArticle, which stores the placeholder, while nullopt delivers
            // nothing.
            const std::optional<QByteArray> article = Article(item, high);
            if (article)
                DeliverArticle(item, *article);
            // Also reached for nullopt, so an item that cannot be asked for does not get its mark
            // back.
            done << item.UID;
            FBytesDone += article ? article->size() : 0;
            // 500 of 2000 bytes show as 25. The cap at 100 is needed because an article can be
            // larger than its listed size, and a total of 0 must not be divided by.
            if (FBytesTotal > 0)
                ShowPercent(int(qMin<qint64>(100, FBytesDone * 100 / FBytesTotal)));
        }
    } catch (const std::exception& e) {
        LogError(LogText(ErrorText(e)));
        ok = false;
    }
    // Runs after an error and after a stop alike. If the second of three items fails, the first is
    // in done and the other two are marked again, unless their bodies have become local.
    Step([&](TtwMailbox& mailbox) {
        for (const TOnlineWorkItem& item : std::as_const(FJob.WorkItems))
            if (!done.contains(item.UID))
                if (TIndexItem* entry = FindEntryByUID(mailbox, item.UID); entry && !entry->BodyLocal)
                    mailbox.AddEntryServerFlags(entry, kServerDownloadBit);
    });
    CloseSession();
    return ok;
}

bool TtwOnlineNNTPThread::ListGroups()
{
    SetStatus(QStringLiteral("Checking for folders present on %1").arg(FMailboxName));
    if (!OpenSession())
        return false;
    bool ok = true;
    QStringList names;
    try {
        FClient->ListNewsgroups();
        for (int i = 0; i < FClient->NewsgroupList.Count(); ++i)
            names << FClient->NewsgroupList.GetItem(i)->GroupName;
    } catch (const std::exception& e) {
        // An error that arrives once the thread is no longer active is not logged, but the job
        // still fails.
        if (IsActive())
            LogError(LogText(ErrorText(e)));
        ok = false;
    }
    // An incomplete list is not placed: both an error and a stop skip this part.
    if (ok && IsActive()) {
        if (names.isEmpty())
            LogLine(QStringLiteral("No folders found on the server"));
        else
            LogLine(QStringLiteral("Found %1 folder(s) on the server").arg(QStringLiteral("<b>%1</b>").arg(names.size())));
        Step([&](TtwMailbox& root) {
            // The dot separates levels: "comp.lang.c" goes under "lang" below "comp" if both
            // exist, and stays bound to its full name.
            PlaceListedFolders(root, Account(), names, u'.', FJob.OnFolderFound);
        });
    }
    CloseSession();
    return ok;
}
