#include "mail/model/CIndexFile.h"

#include "foundation/CCodePages.h"
#include "foundation/CReplaceFile.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CIndexValues.h"

#include <QFile>
#include <memory>

namespace {

constexpr char kMagic[] = "TWI_MBOX_INDEX";
constexpr int kFileVersion = 1;
constexpr int kRecordVersion = 2;

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

bool ReadEntries(TIndexValueReader& r, IIndexOwner* owner, const IMailboxLookup* lookup, TIndexItems& read)
{
    const int first = r.NextTag();
    if (first == itShortText || first == itLongText || first == itUtf8Text || first == itWideText)
        r.ReadText();
    const int next = r.NextTag();
    if (next == itInt8 || next == itInt16 || next == itInt32)
        r.ReadInteger();
    while (r.NextTag() >= 0 && r.NextTag() != itBeginList)
        r.SkipValue();
    if (r.AtEnd())
        return true; // an empty file holds no entries
    r.ReadListBegin();
    const int version = r.ReadInteger();
    while (r.NextTag() != itEndOfList) {
        if (r.AtEnd())
            throw EIndexFormatError("index ends before its last entry");
        r.ReadListBegin();
        auto item = std::make_unique<TIndexItem>();
        if (!item->ReadIndexRecord(r, version, lookup, read.isEmpty() ? nullptr : read.last()))
            return false;
        while (r.NextTag() != itEndOfList) {
            if (r.AtEnd())
                throw EIndexFormatError("index ends inside an entry");
            r.SkipValue();
        }
        r.ReadListEnd();
        item->Mailbox = owner;
        read.append(item.release());
    }
    r.ReadListEnd();
    return true;
}

} // namespace

bool WriteIndexFile(QIODevice& device, const TIndexItems& items, QString* error)
{
    TIndexValueWriter w(device);
    w.WriteText(QString::fromLatin1(kMagic));
    w.WriteInteger(kFileVersion);
    w.WriteListBegin();
    w.WriteInteger(kRecordVersion);
    for (const TIndexItem* item : items) {
        w.WriteListBegin();
        if (!item->WriteIndexRecord(w))
            break;
        w.WriteListEnd();
    }
    w.WriteListEnd();
    if (!w.Flush()) {
        SetError(error, QStringLiteral("The index could not be written: %1").arg(device.errorString()));
        return false;
    }
    return true;
}

bool SaveIndexFile(const QString& path, const TIndexItems& items, QString* error)
{
    return ReplaceFileWith(path, [&](QFileDevice& file) { return WriteIndexFile(file, items, error); }, error);
}

bool ReadIndexFile(QIODevice& device, IIndexOwner* owner, const IMailboxLookup* lookup, TIndexItems& items,
                   QString* error)
{
    TIndexValueReader r(device);
    TIndexItems read;
    bool ok = false;
    try {
        ok = ReadEntries(r, owner, lookup, read);
        if (!ok)
            SetError(error, QStringLiteral("The index holds an entry that cannot be read."));
    } catch (const EIndexFormatError& e) {
        SetError(error, QStringLiteral("The index is damaged: %1").arg(QString::fromUtf8(e.what())));
    }
    if (!ok) {
        qDeleteAll(read);
        return false;
    }
    items.append(read);
    return true;
}

bool LoadIndexFile(const QString& path, IIndexOwner* owner, const IMailboxLookup* lookup, TIndexItems& items,
                   QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, QStringLiteral("The index %1 cannot be opened: %2").arg(path, file.errorString()));
        return false;
    }
    return ReadIndexFile(file, owner, lookup, items, error);
}

bool LoadLegacyIndexFile(const QString& path, IIndexOwner* owner, const IMailboxLookup* lookup,
                         TIndexItems& items, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, QStringLiteral("The index %1 cannot be opened: %2").arg(path, file.errorString()));
        return false;
    }
    file.readLine(); // stamp, count and 0: not needed to read the entries
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        auto item = std::make_unique<TIndexItem>();
        item->ReadLegacyIndexLine(CodePages::DecodeUtf8OrSystem(line), lookup);
        item->Mailbox = owner;
        items.append(item.release());
    }
    return true;
}
