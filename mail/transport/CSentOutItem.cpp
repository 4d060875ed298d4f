#include "mail/transport/CSentOutItem.h"

#include "foundation/FTavoCommon.h"
#include "foundation/FTavoStream.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMessageHelpers.h"
#include "mail/model/CPrivateHeaders.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/CSendRecord.h"
#include "mail/transport/CWorkerSupport.h"
#include "shell/CNetworkLog.h"

#include <QBuffer>

namespace {

void MarkStatusSent(TmsMessage& message)
{
    DeleteHeaderField(message.Headers, QStringLiteral("Status"));
    DeleteHeaderField(message.Headers, QStringLiteral("Status"));
    SetHeaderField(message.Headers, QStringLiteral("Status"), QStringLiteral("S"));
}

// A copy the crash cut inside its headers carries neither of its ids: it is
// the message that starts where the file ended before the copy and whose
// head never ends. A whole message there (one filed later) has a head end.
bool IsCopyCutInItsHead(TtwMailbox& sent, const TIndexItem& item, qint64 sentEnd)
{
    if (sentEnd < 0 || item.Offset != sentEnd || !item.GetFileId().isEmpty() || item.MsgNo <= 0)
        return false;
    QByteArray text;
    if (!ReadFileRange(text, sent.GetPath(true) + QStringLiteral(".mbx"), item.Offset, item.Length))
        return false;
    return !text.contains("\n\r\n") && !text.contains("\n\n");
}

// A copy stored before the crash may have been cut short by it: it goes, and
// a whole one is stored in its place.
void RemoveCopies(TtwMailbox& sent, const TSendRecord::TSent& record)
{
    if (!sent.EnsureIndexLoaded())
        return;
    const QString id = CleanMessageId(record.MessageId);
    const TIndexItems items = sent.Items;
    for (TIndexItem* item : items)
        if (!item->Deleted && ((item->UID == record.CopyUid && item->MessageId == id)
                               || IsCopyCutInItsHead(sent, *item, record.SentEnd)))
            sent.DeleteMessage(item);
}

// The copy as filed in Sent: marked sent, under the recorded UID and
// Message-ID, on disk before its source goes.
bool StoreCopy(TmsMessage& message, TtwMailbox& sent, const TSendRecord::TSent& record)
{
    MarkStatusSent(message);
    SetHeaderField(message.Headers, QLatin1String(PrivateHeaders::kTavoUID), record.CopyUid);
    if (!record.MessageId.isEmpty())
        SetHeaderField(message.Headers, QStringLiteral("Message-ID"), record.MessageId);
    BccToHeaders(message);
    TIndexItem* copy = sent.AddMessage(&message, false, false);
    if (!copy)
        return false;
    const QString path = sent.GetPath(true);
    return SyncFileToDisk(copy->GetFileId().isEmpty() ? QString(path + QStringLiteral(".mbx"))
                                                 : QString(path + u'/' + copy->GetFileId() + QStringLiteral(".eml")));
}

// Any copy the crash may have cut short goes, a whole one is stored, Sent's
// index saved and the item recorded as settled.
bool RestoreCopy(TmsMessage& message, TSendRecord& record, const QString& key, const TSendRecord::TSent& sent,
                 const std::function<TtwMailbox*(const QString& name)>& sentFolder)
{
    TtwMailbox* folder = sentFolder(sent.SentName);
    if (!folder)
        return false;
    RemoveCopies(*folder, sent);
    return StoreCopy(message, *folder, sent) && folder->SaveIndex() && record.RecordSettled(key, nullptr);
}

} // namespace

bool IsSentStatus(const QString& status)
{
    return status.contains(u'S');
}

bool SettleSentOutItem(TtwMailbox& out, TIndexItem* item, bool stored, QString* error)
{
    if (!item)
        return stored;
    if (stored) {
        out.DeleteMessage(item);
        return true;
    }
    TmsMessage message;
    out.LoadMessage(item, &message, false);
    MarkStatusSent(message);
    out.RewriteMessage(item, &message);
    if (error)
        *error = QStringLiteral("the copy in Sent could not be written");
    return false;
}

int SettleRecordedOutItems(TtwMailbox& out, TSendRecord& record,
                           const std::function<TtwMailbox*(const QString& name)>& sentFolder, QStringList& log)
{
    const QHash<QString, TSendRecord::TSent> recorded = record.Read();
    int settled = 0;
    for (auto it = recorded.cbegin(); it != recorded.cend(); ++it) {
        TIndexItem* item = out.FindByThreadKey(it.key());
        if (!item)
            continue;
        log << QStringLiteral("<li>Sent before the program stopped, not sent again: ") + LogText(item->Subject);
        bool stored = true;
        if (!it->Settled) {
            TmsMessage message;
            out.LoadMessage(item, &message, false);
            stored = RestoreCopy(message, record, it.key(), *it, sentFolder);
            if (!stored)
                log << QStringLiteral("<li>Its copy in \"%1\" could not be stored; left in Out marked sent.")
                           .arg(LogText(it->SentName));
        }
        if (SettleSentOutItem(out, item, stored, nullptr))
            ++settled;
    }
    return settled;
}

int SettleRecordedDirectSends(TSendRecord& record, const std::function<TtwMailbox*(const QString& name)>& sentFolder,
                              QStringList& log)
{
    const QHash<QString, TSendRecord::TSent> recorded = record.Read();
    int settled = 0;
    for (auto it = recorded.cbegin(); it != recorded.cend(); ++it) {
        if (it->Settled)
            continue;
        TmsMessage message;
        QBuffer text;
        text.setData(it->Copy);
        text.open(QIODevice::ReadOnly);
        message.LoadFromStream(text);
        HeadersToBcc(message); // kept as such by StoreCopy
        const QString how = GetHeaderField(message.Headers, QStringLiteral("Newsgroups")).isEmpty()
                                ? QStringLiteral("Sent")
                                : QStringLiteral("Posted");
        if (RestoreCopy(message, record, it.key(), *it, sentFolder)) {
            log << QStringLiteral("<li>%1 before the program stopped, its copy filed in \"%2\": %3")
                       .arg(how, LogText(it->SentName), LogText(message.Subject));
            ++settled;
        } else {
            log << QStringLiteral("<li>%1 before the program stopped, but its copy in \"%2\" could not be "
                                  "stored; it stays in %3: %4")
                       .arg(how, LogText(it->SentName), LogText(record.Path()), LogText(message.Subject));
        }
    }
    record.ForgetWhenAllSettled();
    return settled;
}
