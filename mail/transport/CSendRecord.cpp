#include "mail/transport/CSendRecord.h"

#include "foundation/CReplaceFile.h"
#include "foundation/FTavoStream.h"

#include <QFile>
#include <QMutex>
#include <QStringList>

namespace {

// Tab-separated fields, one line each; a tab or line break inside a field
// (a folder name could hold one) becomes a space.
QString Field(const QString& text)
{
    QString clean = text;
    for (QChar& c : clean)
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    return clean;
}

constexpr char kSent[] = "sent";
constexpr char kSettled[] = "settled";

// Appends and the removal of a settled record do not interleave.
QMutex& RecordLock()
{
    static QMutex lock;
    return lock;
}

} // namespace

TSendRecord::TSendRecord(const QString& outPath) : TSendRecord(outPath, ".sent") {}

TSendRecord::TSendRecord(const QString& outPath, const char* extension) : FPath(outPath + QLatin1String(extension)) {}

TSendRecord TSendRecord::Direct(const QString& outPath)
{
    return TSendRecord(outPath, ".posted");
}

bool TSendRecord::RecordSent(const QString& outKey, const TSent& sent, QString* error)
{
    // Records of earlier versions end after the name or the copy.
    const QStringList fields{QString::fromLatin1(kSent), outKey, sent.CopyUid, sent.MessageId, sent.SentName,
                             QString::fromLatin1(sent.Copy.toBase64()), QString::number(sent.SentEnd)};
    return Append(fields, error);
}

bool TSendRecord::RecordSettled(const QString& outKey, QString* error)
{
    return Append({QString::fromLatin1(kSettled), outKey}, error);
}

bool TSendRecord::Append(const QStringList& fields, QString* error)
{
    QStringList clean;
    for (const QString& f : fields)
        clean << Field(f);
    // A line a crash cut short is closed first, so this one is read whole.
    const QMutexLocker locked(&RecordLock());
    const QByteArray lead = EndsInsideLine(FPath) ? QByteArray("\r\n") : QByteArray();
    qint64 oldSize = 0, added = 0;
    if (AppendStreamToFile(lead + clean.join(u'\t').toUtf8() + "\r\n", FPath, oldSize, added)) {
        SetPrivateFilePermissions(FPath);
        return true;
    }
    if (error)
        *error = QStringLiteral("the send record %1 could not be written").arg(FPath);
    return false;
}

QHash<QString, TSendRecord::TSent> TSendRecord::Read() const
{
    QHash<QString, TSent> sent;
    QFile file(FPath);
    if (!file.open(QIODevice::ReadOnly))
        return sent;
    const QByteArray text = file.readAll();
    for (const QByteArray& raw : text.split('\n')) {
        if (!raw.endsWith('\r'))
            continue; // the last line, cut by a crash
        const QStringList f = QString::fromUtf8(raw.chopped(1)).split(u'\t');
        if (f.size() >= 5 && f.size() <= 7 && f[0] == QLatin1String(kSent)) {
            bool known = false;
            const qint64 end = f.size() == 7 ? f[6].toLongLong(&known) : -1;
            sent.insert(f[1], TSent{f[2], f[3], f[4], false,
                                    f.size() >= 6 ? QByteArray::fromBase64(f[5].toLatin1()) : QByteArray(),
                                    known ? end : -1});
        }
        else if (f.size() == 2 && f[0] == QLatin1String(kSettled) && sent.contains(f[1]))
            sent[f[1]].Settled = true;
    }
    return sent;
}

void TSendRecord::Forget()
{
    QFile::remove(FPath);
}

void TSendRecord::ForgetWhenAllSettled()
{
    const QMutexLocker locked(&RecordLock());
    const QHash<QString, TSent> recorded = Read();
    for (const TSent& sent : recorded)
        if (!sent.Settled)
            return;
    Forget();
}
