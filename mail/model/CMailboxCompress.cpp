// Compaction: the mailbox file rewritten without deleted messages, re-indexed
// from its headers, with the entries' state written into the headers; and the
// recovery of a mailbox whose last compaction or index save was cut short.
//
// Crash safety: ".tmp" is written and synced, then the ".compress" marker is
// made, then one rename puts ".tmp" over ".mbx", then the index is saved and
// the marker deleted. There is always an ".mbx"; a marker left over makes the
// next load compact again, which re-matches the entries of the old index.
#include "mail/model/CMailbox.h"

#include "foundation/CReplaceFile.h"
#include "foundation/CTranslate.h"
#include "foundation/CWholeLineStream.h"
#include "foundation/FTavoCommon.h"
#include "foundation/FTavoStream.h"
#include "mail/model/CMailboxFormat.h"
#include "mail/model/CMboxPreview.h"
#include "mail/model/CPrivateHeaders.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CStoreSettings.h"
#include "mail/model/CUnreadableBytes.h"
#include "mail/model/IMailStoreHost.h"
#include "mail/model/IMailboxLevel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 kWriteBuffer = 1 << 20;
// A longer unindexed tail is re-indexed by compaction rather than in memory.
constexpr qint64 kMaxTailInMemory = 64 << 20;

void SyncFolderOf(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Lines with the offset of their first byte.
class ILineSource {
public:
    virtual ~ILineSource() = default;
    virtual bool Next(QByteArray& line, qint64& offset) = 0;
};

// Whole lines of a file; a line longer than the line stream's block comes in
// pieces, which are joined again.
class TWholeLineReader : public ILineSource {
public:
    explicit TWholeLineReader(const QString& path) : Stream(path) {}
    bool IsOpen() const { return Stream.IsOpen(); }
    bool Next(QByteArray& line, qint64& offset) override { return Stream.ReadLine(line, &offset); }

private:
    TWholeLineStream Stream;
};

// Lines of bytes in memory that began at base in their file.
class TMemoryLines : public ILineSource {
public:
    TMemoryLines(const QByteArray& data, qint64 base) : Data(data), Base(base) {}
    bool Next(QByteArray& line, qint64& offset) override
    {
        const qsizetype size = Data.size();
        if (Pos >= size)
            return false;
        const char* d = Data.constData();
        qsizetype end = Pos;
        while (end < size && d[end] != '\r' && d[end] != '\n')
            ++end;
        line = Data.mid(Pos, end - Pos);
        offset = Base + Pos;
        if (end < size && d[end++] == '\r' && end < size && d[end] == '\n')
            ++end;
        Pos = end;
        return true;
    }

private:
    const QByteArray& Data;
    qint64 Base;
    qsizetype Pos = 0;
};

// Reads mailbox text message by message: the separator and header lines,
// then the body lines, noting what the index takes from them.
class TMboxScanner {
public:
    explicit TMboxScanner(ILineSource& source) : Source(source)
    {
        Advance();
        while (More && !IsSeparatorLine(Line))
            Advance();
    }
    bool AtMessage() const { return More; }

    void ReadHead()
    {
        Start = LineOffset;
        Separator = Line;
        Headers.clear();
        Boundary.clear();
        Preview.clear();
        Converted = false;
        Advance();
        while (More && !Line.isEmpty() && !IsSeparatorLine(Line)) {
            if (!Headers.isEmpty())
                TakeBoundary(Line, Boundary);
            Headers.append(Line);
            Advance();
        }
    }

    // Body lines up to the next separator; kept ones go to write.
    template <typename Write> void ReadBody(bool keep, Write&& write)
    {
        while (More && !IsSeparatorLine(Line)) {
            if (keep) {
                if (Preview.size() < kPreviewBytes)
                    Preview += Line + '\r';
                write(Line);
            }
            Converted = Converted || IsConvertedAttachmentLine(Line);
            Advance();
        }
    }

    // Where the message just read ends: the next separator or the input's end.
    qint64 End(qint64 inputEnd) const { return More ? LineOffset : inputEnd; }
    bool HasAttachment() const
    {
        return Converted || std::any_of(Headers.begin(), Headers.end(), [](const QByteArray& h) { return MarksAttachment(h); });
    }
    QByteArray PreviewBytes() const { return CleanPreview(Preview, Boundary); }

    qint64 Start = 0;
    QByteArray Separator;
    TmsHeaders Headers;

private:
    void Advance() { More = Source.Next(Line, LineOffset); }

    ILineSource& Source;
    QByteArray Line;
    qint64 LineOffset = 0;
    bool More = false;
    QByteArray Boundary;
    QByteArray Preview;
    bool Converted = false;
};

// Output of the compaction, buffered; remembers the first write error.
class TCompressWriter {
public:
    explicit TCompressWriter(const QString& path) : File(path)
    {
        Ok = File.open(QIODevice::WriteOnly | QIODevice::Truncate);
        SetPrivateFilePermissions(path);
        Buffer.reserve(kWriteBuffer + 65536);
    }
    bool IsOk() const { return Ok; }
    qint64 Written() const { return Total; }
    void Line(const QByteArray& line)
    {
        Buffer += line;
        Buffer += "\r\n";
        Total += line.size() + 2;
        if (Buffer.size() >= kWriteBuffer)
            Flush();
    }
    bool Finish()
    {
        Flush();
        Ok = Ok && FlushToDisk(File);
        File.close();
        return Ok;
    }

private:
    void Flush()
    {
        if (Ok && !Buffer.isEmpty())
            Ok = File.write(Buffer) == Buffer.size();
        Buffer.clear();
    }
    QFile File;
    QByteArray Buffer;
    qint64 Total = 0;
    bool Ok = false;
};

} // namespace

// The winners of the matcher's scan in list order, found without scanning:
// the first unmatched exact fit, else the later of the last unmatched entry
// with the id and an empty UID and the last with the id and the message's
// UID, else the last unmatched entry with the id. Entries only ever become
// matched during a compaction, so matched ones are dropped from the backs.
class TtwMailbox::TCompressLookup {
public:
    // byOffset: the entries describe the file being compacted, so the entry
    // indexed where a message starts is that message's, whatever copies of it
    // the file holds elsewhere.
    TCompressLookup(const TIndexItems& items, bool byOffset)
    {
        for (int i = 0; i < items.size(); ++i) {
            TIndexItem* e = items.at(i);
            if (byOffset && e->MsgNo > 0 && e->GetFileId().isEmpty()) {
                // Two entries at one place: the offsets describe no file.
                OffsetsClash = OffsetsClash || ByOffset.contains(e->Offset);
                ByOffset.insert(e->Offset, e);
            }
            ByNumber[{e->MessageId, e->MsgNo}].append(e);
            ById[e->MessageId].append({e, i});
            if (e->UID.isEmpty())
                ByIdWithoutUid[e->MessageId].append({e, i});
            else
                ByUid[{e->MessageId, e->UID}].append({e, i});
        }
    }

    TIndexItem* AtOffset(qint64 start, const QString& id) const
    {
        TIndexItem* e = OffsetsClash ? nullptr : ByOffset.value(start);
        return e && !e->Matched && e->MessageId == id ? e : nullptr;
    }

    TIndexItem* Find(const QString& id, const QString& uid, int n)
    {
        const auto exact = ByNumber.constFind({id, n});
        if (exact != ByNumber.constEnd())
            for (TIndexItem* e : *exact)
                if (!e->Matched && (uid.isEmpty() || e->UID == uid))
                    return e;
        Ref first = LastUnmatched(ByIdWithoutUid, id);
        if (!uid.isEmpty()) {
            const Ref same = LastUnmatched(ByUid, qMakePair(id, uid));
            if (same.Entry && (!first.Entry || same.Position > first.Position))
                first = same;
        }
        return first.Entry ? first.Entry : LastUnmatched(ById, id).Entry;
    }

private:
    struct Ref {
        TIndexItem* Entry = nullptr;
        int Position = -1;
    };
    template <typename Key> static Ref LastUnmatched(QHash<Key, QList<Ref>>& hash, const Key& key)
    {
        const auto it = hash.find(key);
        if (it == hash.end())
            return {};
        while (!it->isEmpty() && it->last().Entry->Matched)
            it->removeLast();
        return it->isEmpty() ? Ref() : it->last();
    }

    QHash<qint64, TIndexItem*> ByOffset;
    bool OffsetsClash = false;
    QHash<QPair<QString, int>, QList<TIndexItem*>> ByNumber;
    QHash<QString, QList<Ref>> ById;
    QHash<QString, QList<Ref>> ByIdWithoutUid;
    QHash<QPair<QString, QString>, QList<Ref>> ByUid;
};

// --- opening ---

void TtwMailbox::RecoverFiles()
{
    const QString mbx = FilePath(".mbx");
    const QString tmp = FilePath(".tmp");
    const QString marker = FilePath(".compress");
    if (!QFileInfo::exists(mbx)) {
        // An older program deleted ".mbx" before renaming ".tmp" over it.
        const QString backup = FilePath(".~mbx");
        const QString source = QFileInfo::exists(tmp) ? tmp : (QFileInfo::exists(backup) ? backup : QString());
        if (source.isEmpty())
            return;
        if (QFile::rename(source, mbx)) {
            TouchFile(marker);
            SyncFolderOf(mbx);
        }
        return;
    }
    // Compaction output of a run that never reached its marker.
    if (QFileInfo::exists(tmp) && !QFileInfo::exists(marker))
        QFile::remove(tmp);
}

// Messages appended after the last index save have no entry yet: they get
// one from their headers, as compaction would make it.
bool TtwMailbox::IndexTail(QString* error)
{
    // Left to the compaction that the marker asks for: the index may describe
    // the file from before a rename that the crash did not follow with a save.
    if (StorageFormat != 0 || Virtual || QFileInfo::exists(FilePath(".compress")))
        return true;
    int numbered = 0;
    const qint64 end = IndexedFileEnd(numbered);
    const QString mbx = FilePath(".mbx");
    const qint64 size = QFileInfo(mbx).size();
    if (size <= end)
        return true;
    if (size - end > kMaxTailInMemory) {
        if (error)
            *error = QStringLiteral("The index does not cover the end of the mailbox file.");
        return false;
    }
    QByteArray tail;
    if (!ReadFileRange(tail, mbx, end, size - end))
        return true;
    Trace(QStringLiteral(":  Indexing messages after the saved index"));
    TMemoryLines lines(tail, end);
    TMboxScanner scan(lines);
    while (scan.AtMessage()) {
        scan.ReadHead();
        scan.ReadBody(true, [](const QByteArray&) {});
        auto* entry = new TIndexItem;
        entry->FillFromHeaders(this, scan.Headers);
        entry->Mailbox = this;
        entry->EnsureUID();
        entry->MsgNo = ++numbered;
        entry->Offset = qint32(scan.Start);
        entry->Length = qint32(scan.End(size) - scan.Start);
        entry->SetSizeText(QString::number(entry->Length / 1024 + 1));
        entry->SetHasAttachment(scan.HasAttachment());
        entry->SetPreviewBytes(scan.PreviewBytes());
        Items.append(entry);
    }
    MarkIndexModified();
    SettingsChanged = true;
    return true;
}

qint64 TtwMailbox::IndexedFileEnd(int& numbered) const
{
    qint64 end = 0;
    numbered = 0;
    for (const TIndexItem* item : Items)
        if (item->MsgNo > 0 && item->GetFileId().isEmpty()) {
            end = qMax(end, qint64(item->Offset) + item->Length);
            ++numbered;
        }
    return end;
}

// --- compaction ---

bool TtwMailbox::RunCompress()
{
    LastAccess = DateTimeUtil::Now();
    if (Compressing)
        return false;
    Compressing = true;
    RefreshCaption();
    const bool result = StorageFormat == 0 && Compress();
    Compressing = false;
    RefreshCaption();
    return result;
}

bool TtwMailbox::Compress()
{
    if (Name.isEmpty() || NoFiles)
        return true;
    // A folder that keeps its messages in files of their own may have no
    // folder file: an empty one stands for it, as at load.
    const QString mbx = FilePath(".mbx");
    if (!QFileInfo::exists(mbx))
        TouchFile(mbx);
    if (!QFileInfo::exists(mbx))
        return false;
    IMailStoreHost& host = MailStoreHost();
    const QString savedStatus = host.StatusMessage();
    host.UpdateStatusMessage(6, SorlaTr("Compressing %s folder...").replace(QLatin1String("%s"), GetFolderCaption()));
    const bool wasOnline = host.OnLine();
    host.SetOnLine(false);
    Trace(QStringLiteral(": Compressing ") + Name + QStringLiteral(" ---"));

    if (!IndexLoaded) {
        Trace(QStringLiteral(":  Load index"));
        LoadIndexOrCompress(false);
    }
    Trace(QStringLiteral(":  Index loaded"));
    for (TIndexItem* item : Items)
        item->Matched = false;
    Trace(QStringLiteral(":  Index deselected"));

    // Entries whose message is not in the file are carried over as copies.
    Trace(QStringLiteral(":  Deleting file and server messages"));
    TIndexItems fresh;
    QList<QPair<TIndexItem*, TIndexItem*>> expired;
    const auto carryOver = [&](TIndexItem* old) {
        auto* copy = new TIndexItem;
        copy->Assign(*old);
        copy->Mailbox = this;
        copy->Node = old->Node;
        old->UID.clear();
        old->EnsureUID();
        old->ThreadParentKey.clear();
        old->ThreadLevel = 0;
        old->Matched = true;
        fresh.append(copy);
        return copy;
    };
    for (TIndexItem* item : Items) {
        if (!item->GetFileId().isEmpty()) {
            if (item->Deleted) {
                Trace(QStringLiteral(":   Deleting file message"));
                QFile::remove(GetPath(true) + u'/' + item->GetFileId() + QLatin1String(".eml"));
                item->Matched = true;
            } else {
                TIndexItem* copy = carryOver(item);
                expired.append(qMakePair(item, copy));
                NotifyObservers([&](IStoreObserver& o) { o.MailboxItemExpired(item, copy); });
            }
        } else if (item->MsgNo < 0) {
            carryOver(item);
        }
    }
    IndexUnlistedMessageFiles(Items, fresh);
    Trace(QStringLiteral(":   Done"));

    QString error;
    bool ok = CompressFile(fresh, error);
    Trace(QStringLiteral(":   Done"));
    RefreshCaption();
    host.UpdateStatusMessage(6, savedStatus);
    host.SetOnLine(wasOnline);
    host.SetProgress(100);

    const QString tmp = FilePath(".tmp");
    const QString marker = FilePath(".compress");
    if (ok)
        ok = ReplaceMailboxFile(error);
    if (!ok) {
        QFile::remove(tmp);
        LastError = error;
        for (const auto& pair : expired)
            NotifyObservers([&](IStoreObserver& o) { o.MailboxItemExpired(pair.second, pair.first); });
        qDeleteAll(fresh);
    } else {
        BeginUpdate();
        Trace(QStringLiteral(":  Empty old index"));
        for (TIndexItem* item : Items)
            item->Node = nullptr;
        FreeAllItems();
        EndUpdate();
        Trace(QStringLiteral(":   Done; Move indexed items"));
        Items = fresh;
        Trace(QStringLiteral(":   Done; Save index"));
        IndexLoaded = true;
        // Without a saved index the marker stays: the next load compacts again.
        if (SaveIndex())
            QFile::remove(marker);
        QFile::remove(FilePath(".d"));
        Trace(QStringLiteral(":   Done"));
    }
    LastAdded = nullptr;
    for (TIndexItem* item : Items)
        item->Node = nullptr;
    Trace(QStringLiteral(":  Items: ") + QString::number(Items.size()));
    Trace(ok ? QStringLiteral(":  Done ---") : QStringLiteral(":  Failed, the folder is as it was: ") + error);
    RefreshCaption();
    return ok;
}

// ".tmp" is complete and synced: mark, keep a backup when asked, rename.
bool TtwMailbox::ReplaceMailboxFile(QString& error)
{
    const QString mbx = FilePath(".mbx");
    const QString tmp = FilePath(".tmp");
    const QString marker = FilePath(".compress");
    const bool hadMarker = QFileInfo::exists(marker);
    TouchFile(marker);
    SyncFolderOf(mbx);
    if (StoreSettings().BackupOnCompress) {
        const QString backup = FilePath(".~mbx");
        QFile::remove(backup);
        if (::link(QFile::encodeName(mbx).constData(), QFile::encodeName(backup).constData()) != 0)
            QFile::copy(mbx, backup);
    }
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(mbx).constData()) != 0) {
        error = QStringLiteral("The compacted folder file cannot replace %1: %2").arg(mbx, qt_error_string(errno));
        if (!hadMarker)
            QFile::remove(marker);
        return false;
    }
    SyncFolderOf(mbx);
    return true;
}

// The main pass: every message of ".mbx" that is not deleted goes to ".tmp"
// with its entry's state in its headers; fresh receives the entries.
bool TtwMailbox::CompressFile(TIndexItems& fresh, QString& error)
{
    const QString mbx = FilePath(".mbx");
    const QString tmp = FilePath(".tmp");
    IMailStoreHost& host = MailStoreHost();
    Trace(QStringLiteral(":  Start compressing mailbox"));
    TWholeLineReader input(mbx);
    TCompressWriter output(tmp);
    if (!input.IsOpen() || !output.IsOk()) {
        error = SorlaTr("Error writing file! Check disk space!");
        return false;
    }
    const qint64 inputSize = qMax<qint64>(1, QFileInfo(mbx).size());
    // After a crash between the rename and the index save the index still
    // describes the file from before: then only ids and numbers match.
    TCompressLookup lookup(Items, !QFileInfo::exists(FilePath(".compress")) && !IndexOffsetsUntrusted);
    CompressIndex = &lookup;
    const auto forgetLookup = qScopeGuard([this] { CompressIndex = nullptr; });

    TMboxScanner scan(input);
    if (!SetAsideUnreadableStart(scan.End(QFileInfo(mbx).size()), error))
        return false;
    int n = 0;
    int count = 0;
    int lastPercent = 0;
    bool aborted = false;
    while (scan.AtMessage()) {
        ++n;
        scan.ReadHead();
        TmsHeaders& headers = scan.Headers;
        TIndexItem* keep = new TIndexItem;
        bool deleted = false;
        if (TIndexItem* match = MatchCompressItem(headers, n, scan.Start)) {
            const TDateTime delivery = match->DeliveryDate;
            try {
                match->FillUserColumns(this, headers);
                match->FillDates(headers, QString::fromLatin1(scan.Separator));
            } catch (const std::exception&) {
            }
            // The arrival stamp of an entry outlives a message without the header.
            if (match->DeliveryDate == 0 && delivery > 0)
                match->DeliveryDate = delivery;
            if (!GetHeaderField(headers, QLatin1String(PrivateHeaders::kEncryptedBy)).isEmpty())
                match->Flags |= ifEncrypted;
            match->ApplyToHeaders(headers);
            keep->Assign(*match);
            match->Matched = true;
            deleted = match->Deleted;
        } else {
            keep->FillFromHeaders(this, headers);
        }
        std::unique_ptr<TIndexItem> owned(keep);
        keep->Mailbox = this;
        keep->EnsureUID();
        keep->ThreadParentKey.clear();
        keep->ThreadLevel = 0;

        const qint64 start = output.Written();
        if (!deleted) {
            ++count;
            output.Line(scan.Separator);
            for (const QByteArray& h : headers)
                output.Line(h);
        }
        scan.ReadBody(!deleted, [&](const QByteArray& line) { output.Line(line); });
        if (!output.IsOk()) {
            error = SorlaTr("Error writing file! Check disk space!");
            return false;
        }
        if (!deleted) {
            if (output.Written() > MaxMailboxFileSize) {
                error = SorlaTr("The folder file would grow past 2 GB; compact the folder or file the message elsewhere.");
                return false;
            }
            keep->SetPreviewBytes(scan.PreviewBytes());
            keep->MsgNo = count;
            keep->Offset = qint32(start);
            keep->Length = qint32(output.Written() - start);
            keep->SetSizeText(QString::number(keep->Length / 1024 + 1));
            keep->SetHasAttachment(scan.HasAttachment());
            fresh.append(owned.release());
        }
        const int percent = int(output.Written() * 100 / inputSize);
        if (percent > lastPercent) {
            lastPercent = percent;
            host.SetProgress(percent);
        }
        if (host.CancelRequested()) {
            aborted = true;
            break;
        }
    }
    if (!output.Finish()) {
        error = SorlaTr("Error writing file! Check disk space!");
        return false;
    }
    if (aborted) {
        error = SorlaTr("Compacting was cancelled.");
        return false;
    }
    return true;
}

// What comes before the first separator line is no message: it is kept in a
// file of its own before the compacted file leaves it out.
bool TtwMailbox::SetAsideUnreadableStart(qint64 length, QString& error)
{
    const QString mbx = FilePath(".mbx");
    if (!HoldsUnreadableBytes(mbx, length))
        return true;
    const QString kept = SetAsideUnreadableBytes(mbx, length, &error);
    if (kept.isEmpty())
        return false;
    MailStoreHost().LogNotice(QStringLiteral("%1 bytes at the start of the mailbox file of folder \"%2\" are no "
                                             "message; they were saved to %3")
                                  .arg(length)
                                  .arg(GetPath(false), kept));
    return true;
}

TIndexItem* TtwMailbox::MatchCompressItem(const TmsHeaders& headers, int n, qint64 start)
{
    const QString id = CleanMessageId(GetHeaderField(headers, QStringLiteral("Message-Id")));
    if (CompressIndex && start >= 0)
        if (TIndexItem* e = CompressIndex->AtOffset(start, id))
            return e;
    const QString uid = GetHeaderField(headers, QLatin1String(PrivateHeaders::kTavoUID));
    const auto fits = [&](const TIndexItem* e) {
        return e->MsgNo == n && e->MessageId == id && (uid.isEmpty() || e->UID == uid);
    };
    if (n - 1 < Items.size()) {
        TIndexItem* e = Items.at(n - 1);
        if (!e->Matched && fits(e))
            return e;
    }
    if (CompressIndex)
        return CompressIndex->Find(id, uid, n);
    // Entries out of file order: the first exact fit in list order, else the
    // last entry with the id whose UID is empty or equal, else the last with
    // the id.
    TIndexItem* fallback1 = nullptr;
    TIndexItem* fallback2 = nullptr;
    for (TIndexItem* e : Items) {
        if (e->Matched)
            continue;
        if (fits(e))
            return e;
        if (e->MessageId == id) {
            if (e->UID.isEmpty() || e->UID == uid)
                fallback1 = e;
            fallback2 = e;
        }
    }
    return fallback1 ? fallback1 : fallback2;
}
