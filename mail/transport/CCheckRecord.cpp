/*
 * Keeps an append-only text file of the messages a check has stored, and feeds it back into the
 * server folder after a check that ended early. A message gets a P line before it is stored and an
 * S line afterwards; Remove drops the file once the index holds everything. Recover reads the
 * lines, settles P lines without an S by looking for the stored copy, updates the folder's items
 * and saves its index. The file is deleted only after that save succeeds.
 */
#include "mail/transport/CCheckRecord.h"

#include "foundation/FTavoStream.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace {

// Fields are one line each: no tab or line break may come from the server.
QString Field(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("[\\t\\r\\n]"));
    return QString(text).replace(breaks, QStringLiteral(" "));
}

// The tab cannot occur in either part, so two different pairs never give the same key.
QString KeyOf(const QString& uid, const QString& messageId) { return uid + u'\t' + messageId; }

struct TRecordLine {
    QString Kind, Uid, MessageId;
    double Date = 0;
    QString FiledId; // P: the Message-Id the stored copy carries
};

// Only whole lines count: a line a crash cut short never reached its end.
QList<TRecordLine> ReadRecord(const QString& path)
{
    QList<TRecordLine> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    QByteArray text = file.readAll();
    // Cuts after the last complete line end. With none, -1 + 2 keeps at most one byte, which has
    // too few fields to count below.
    text.truncate(text.lastIndexOf("\r\n") + 2);
    for (const QByteArray& raw : text.split('\n')) {
        const QStringList f = QString::fromUtf8(raw.endsWith('\r') ? raw.chopped(1) : raw).split(u'\t');
        if (f.size() >= 4 && f[0] == u"S")
            lines.append({f[0], f[1], f[2], f[3].toDouble(), QString()});
        else if (f.size() >= 4 && f[0] == u"P")
            lines.append({f[0], f[1], f[2], 0, f[3]});
    }
    return lines;
}

// The mailbox the check files into, and In that takes what it refuses.
TIndexItem* FindFiled(TtwMailboxes* tree, const TtwAccount& account, const QString& messageId)
{
    // An empty Message-Id cannot identify a copy, so such a message is not taken as stored.
    if (!tree || messageId.isEmpty())
        return nullptr;
    for (TtwMailbox* mailbox : {tree->FindMailbox(account.Mailbox.trimmed()), tree->InMailbox()})
        if (mailbox)
            if (TIndexItem* item = mailbox->FindByMessageId(messageId))
                return item;
    return nullptr;
}

void RecordFetched(TtwMailbox& folder, const TRecordLine& line)
{
    // An item that exists is only marked; adding another would list the message twice.
    if (folder.MarkServerItemFetched(line.Uid, line.MessageId))
        return;
    TIndexItem seen;
    seen.MessageId = line.MessageId;
    seen.Date = line.Date;
    folder.AddServerItem(seen, line.Uid, false);
}

} // namespace

QString TCheckRecord::PathOf(const TtwMailbox& serverFolder)
{
    // An empty path means no record: IsOpen is then false, and Append and Recover do nothing.
    return serverFolder.NoFiles ? QString() : serverFolder.GetPath(true) + QStringLiteral(".chk");
}

bool TCheckRecord::Pending(const QString& uid, const QString& messageId, const QString& filedId, QString* error)
{
    return Append({QStringLiteral("P"), Field(uid), Field(messageId), Field(filedId)}, error);
}

bool TCheckRecord::Stored(const QString& uid, const QString& messageId, double date, QString* error)
{
    // Seventeen significant digits let the double read back exactly as it was.
    return Append({QStringLiteral("S"), Field(uid), Field(messageId), QString::number(date, 'g', 17)}, error);
}

void TCheckRecord::Remove()
{
    if (IsOpen())
        QFile::remove(FPath);
}

bool TCheckRecord::Append(const QStringList& fields, QString* error)
{
    // Success without writing, so a folder without files does not stop the check.
    if (!IsOpen())
        return true;
    qint64 oldSize = 0, added = 0;
    if (AppendStreamToFile((fields.join(u'\t') + QStringLiteral("\r\n")).toUtf8(), FPath, oldSize, added))
        return true;
    if (error)
        *error = QStringLiteral("The record of fetched messages could not be written (%1)").arg(FPath);
    return false;
}

void TCheckRecord::Recover(TtwMailbox& serverFolder, TtwMailboxes* tree, const TtwAccount& account,
                           QStringList* trace)
{
    const QString path = PathOf(serverFolder);
    // The index must be loaded first, or the items could not be matched. If it fails to load, the
    // record stays for a later attempt.
    if (path.isEmpty() || !QFile::exists(path) || !serverFolder.EnsureIndexLoaded())
        return;
    const QList<TRecordLine> lines = ReadRecord(path);
    QHash<QString, bool> stored;
    // A key becomes true once any of its lines is an S, wherever that line stands. The P lines can
    // then be judged in the second pass.
    for (const TRecordLine& line : lines)
        stored[KeyOf(line.Uid, line.MessageId)] |= line.Kind == u"S";
    int taken = 0;
    // Copied, not referenced, because a P line takes its date from the filed message. A P whose
    // key has an S is skipped here, and the S line records the message.
    for (TRecordLine line : lines) {
        if (line.Kind == u"P") {
            // Stored, synced and killed before the record said so.
            const TIndexItem* filed = stored.value(KeyOf(line.Uid, line.MessageId))
                                          ? nullptr
                                          : FindFiled(tree, account, line.FiledId);
            if (!filed)
                continue;
            line.Date = filed->Date;
        }
        RecordFetched(serverFolder, line);
        ++taken;
    }
    if (trace)
        trace->append(QStringLiteral(" Recovered %1 fetched messages from an interrupted check").arg(taken));
    // If the save fails the file stays, and the next Recover repeats the work; items already there
    // are then only marked again.
    if (serverFolder.SaveIndex())
        QFile::remove(path);
}
