// Loading, saving and dropping a mailbox's index.
#include "mail/model/CMailbox.h"

#include "foundation/CCommaText.h"
#include "foundation/FTavoStream.h"
#include "mail/model/CIndexFile.h"
#include "mail/model/CMailboxFileFit.h"
#include "mail/model/IMailStoreHost.h"
#include "mail/model/IMailboxLevel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool TtwMailbox::EnsureIndexLoaded() { return LoadIndexOrCompress(false); }

bool TtwMailbox::LoadIndexOrCompress(bool wasteTest) { return LoadIndexBy(wasteTest, true); }

bool TtwMailbox::LoadIndexWithoutCompaction() { return LoadIndexBy(false, false); }

bool TtwMailbox::LoadIndexBy(bool wasteTest, bool mayCompact)
{
    if (NoFiles)
        return true;
    bool result = false;
    try {
        result = LoadIndex(wasteTest);
    } catch (const std::exception&) {
        result = false;
    }
    bool compress = false;
    if (result && wasteTest) {
        const int indexed = CountIndexed();
        const int waste = indexed == 0 ? 0 : 100 - int(qint64(CountTotal()) * 100 / indexed);
        compress = waste > 50 && !Compressing;
    }
    // A missing or unreadable index is built by reading the file alone when
    // it needs no compaction; compaction builds it otherwise.
    if (!result && IndexInPlace())
        result = true;
    if (QFile::exists(FilePath(".compress")))
        compress = true;
    if (!result)
        compress = true;
    if (Virtual || !mayCompact)
        compress = false;
    if (compress && RunCompress() && !result)
        result = true;
    if (!result && IndexLoaded) {
        // The entries of an index that does not fit its file are not kept.
        FreeAllItems();
        IndexLoaded = false;
    }
    IndexOffsetsUntrusted = false;
    return result;
}

// An index that does not describe its file is not used as it is: the file is
// compacted, which matches the entries to the messages by their ids, keeps
// their state, and indexes afresh what no entry describes.
bool TtwMailbox::IndexFitsFile()
{
    if (StorageFormat != 0 || Virtual || QFileInfo::exists(FilePath(".compress")))
        return true;
    QString why;
    if (EntriesFitMailboxFile(Items, FilePath(".mbx"), &why))
        return true;
    LastError = QStringLiteral("The index does not fit the mailbox file: ") + why;
    Trace(QStringLiteral(":  ") + LastError);
    MailStoreHost().LogNotice(QStringLiteral("The index of folder \"%1\" does not fit its mailbox file (%2); it is "
                                             "rebuilt from the file.")
                                  .arg(GetPath(false), why));
    IndexOffsetsUntrusted = true;
    // A missing file is an empty one: compaction then keeps only the entries
    // of messages stored elsewhere.
    TouchFile(FilePath(".mbx"));
    return false;
}

bool TtwMailbox::LoadIndex(bool wasteTest)
{
    LastAccess = DateTimeUtil::Now();
    Trace(QStringLiteral(": Load index for ") + Name + QStringLiteral(" ---"));
    if (IndexLoaded) {
        Trace(QStringLiteral(":  Index already loaded, done ---"));
        return true;
    }
    const QString idb = FilePath(".idb");
    const QString idx = FilePath(".idx");
    const IMailboxLookup* lookup = MailStoreHost().MailboxLookup();
    if (QFile::exists(idb)) {
        CachedTotalIndexed = -1;
        const int totalBefore = CountTotal();
        TIndexItems read;
        QString error;
        if (!LoadIndexFile(idb, this, lookup, read, &error)) {
            LastError = error;
            Trace(QStringLiteral(":  ") + error);
            IndexLoaded = false;
            return false;
        }
        if (!read.isEmpty() || !QFile::exists(idx)) {
            Items.TakeAll(std::move(read));
            IndexLoaded = true;
            IndexSaved = true;
            if (!IndexFitsFile())
                return false;
            const int unreadBefore = CachedUnread;
            if (CountUnread() != unreadBefore || CountTotal() != totalBefore)
                SettingsChanged = true;
            return IndexTail(&LastError);
        }
    }
    if (!QFile::exists(idx)) {
        // A virtual mailbox (New Mail, search results) has no messages of its
        // own to index: no index yet is an empty one.
        IndexLoaded = Virtual;
        IndexSaved = Virtual;
        return Virtual;
    }
    Trace(QStringLiteral(":  Empty items"));
    FreeAllItems();
    Trace(QStringLiteral(":   Done"));
    QFile file(idx);
    if (!file.open(QIODevice::ReadOnly)) {
        LastError = file.errorString();
        return false;
    }
    Trace(QStringLiteral(":  Start loading"));
    const QStringList head = CommaTextToList(QString::fromLatin1(file.readLine().trimmed()));
    file.close();
    CachedTotalIndexed = -1;
    const int totalBefore = CountTotal();
    bool numeric = false;
    CachedTotalIndexed = head.size() > 1 ? head.at(1).trimmed().toInt(&numeric) : -1;
    if (!numeric)
        CachedTotalIndexed = -1;
    bool result = true;
    if (CachedTotalIndexed <= 0) {
        Trace(QStringLiteral(":   FAIL: Totals: ") + QString::number(CachedTotalIndexed));
        IndexLoaded = true;
        CachedUnread = 0;
        SettingsChanged = true;
        if (!Virtual && wasteTest)
            result = false;
    } else {
        TIndexItems read;
        if (!LoadLegacyIndexFile(idx, this, lookup, read, &LastError))
            return false;
        Items.TakeAll(std::move(read));
        IndexLoaded = true;
        const int unreadBefore = CachedUnread;
        if (CountUnread() != unreadBefore || CountTotal() != totalBefore)
            SettingsChanged = true;
        Trace(QStringLiteral(":   Done"));
    }
    Trace(QStringLiteral(":  Items: ") + QString::number(Items.size()));
    Trace(QStringLiteral(":  Done ---"));
    IndexSaved = true;
    if (DebugLog)
        RefreshCaption();
    return result && IndexTail(&LastError);
}

bool TtwMailbox::SaveIndex()
{
    if (NoFiles || !IndexLoaded)
        return true;
    if (GetPath(false).isEmpty() || !QDir(Level->GetDirectory()).exists())
        return false;
    // No index may list a message that is not on the disk yet.
    if (FAppendBatch && !FAppendBatch->Appended.isEmpty() && !FlushMailboxFile())
        return false;
    QString error;
    if (!SaveIndexFile(FilePath(".idb"), Items, &error)) {
        LastError = error;
        return false;
    }
    IndexSaved = true;
    QFile::remove(FilePath(".idx"));
    QFile::remove(FilePath(".~idx"));
    return true;
}

bool TtwMailbox::UnloadIndex()
{
    LastAccess = 0;
    if (!IndexLoaded)
        return false;
    // Entries whose changes could not be saved stay in memory.
    if (!IndexSaved && !SaveIndex())
        return false;
    // The counters shown while the index is away.
    if (CachedTotal != CountTotal() || CachedTotalIndexed != CountIndexed()) {
        CachedTotal = CountTotal();
        CachedTotalIndexed = CountIndexed();
        SettingsChanged = true;
    }
    CountUnread();
    if (SettingsChanged)
        SaveSettings();
    FreeAllItems();
    IndexLoaded = false;
    if (DebugLog)
        RefreshCaption();
    return true;
}

namespace {

// The message file removed now, or gone already.
bool FileGone(const QString& path)
{
    return !QFileInfo::exists(path) || QFile::remove(path);
}

} // namespace

bool TtwMailbox::PurgeDeleted()
{
    TIndexItems kept;
    TIndexItems dropped;
    // A deleted message still in the mailbox file keeps its entry until
    // compaction: without it compaction would index the message again as a
    // new one. A deleted message in a file of its own goes now, file and
    // entry; one whose file cannot be removed waits for compaction.
    for (TIndexItem* item : Items) {
        const bool hasFile = !item->GetFileId().isEmpty();
        const bool fileGone = item->Deleted && hasFile && !Virtual && FileGone(EmlFilePath(item->GetFileId()));
        const bool stored = item->MsgNo > 0 || (hasFile && !fileGone);
        (item->Deleted && !stored ? dropped : kept).append(item);
    }
    if (dropped.isEmpty())
        return true;
    Items = kept;
    MarkIndexModified();
    for (TIndexItem* item : dropped)
        FreeItem(item);
    return true;
}
