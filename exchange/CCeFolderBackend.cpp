/*
 * Serves the databases and registry values of a device from a folder on disk: each database is a
 * text file of records, the registry is device.ini. Init has to succeed before databases can be
 * opened or changed and before registry calls work. OpenDatabase reads a whole file into memory
 * under a handle; seeking, reading, writing and deleting work on that copy, and CloseHandle writes
 * it back if it was changed. Failures are mostly noted through Check, which keeps a code and a
 * text.
 */
#include "exchange/CCeFolderBackend.h"

#include "foundation/CHexValue.h"
#include "foundation/CIniFile32.h"
#include "foundation/CReplaceFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <charconv>

namespace {
const QByteArray kMagic = "CEDB 1";
const QString kVolumeFolder = QStringLiteral("Storage/mxip_initdb.vol");
// An open database's object id is this base plus its handle, so handle 1 has the id 0x10001.
// OidGetInfo subtracts it again.
constexpr quint32 kDbOidBase = 0x10000;

bool IsDataType(quint16 type)
{
    // These types keep their value as bytes in Data, the others as a number in Val. Size, writing
    // and parsing all turn on this one test.
    return type == CEVT_LPWSTR || type == CEVT_BLOB;
}

// What a record takes of the caller's buffer: 16 bytes a property plus its data.
int BufferBytes(const TCePropVals& props)
{
    // Added up in 64 bits and capped, so a huge record cannot wrap into a small or negative size.
    // A number and ten bytes of data come to 16 + 16 + 10 + 2 = 44.
    qint64 size = 0;
    for (const TCePropVal& p : props)
        size += 16 + (IsDataType(p.Type()) ? p.Data.size() + 2 : 0);
    return int(qMin<qint64>(size, INT_MAX));
}

// Walks the pieces of a text between separators as QByteArray::split gives
// them, empty ones included, as views: a record's fields are read without a
// copy of each.
class TPieces {
public:
    TPieces(QByteArrayView text, char separator) : FText(text), FSeparator(separator) {}

    // The next piece; false after the last.
    bool Next(QByteArrayView* piece)
    {
        // Compared with > and not >=, so that a text ending in a separator still gives its empty
        // last piece: "a:" yields "a" and then an empty one. An empty text yields one empty piece.
        if (FFrom > FText.size())
            return false;
        qsizetype end = FText.indexOf(FSeparator, FFrom);
        if (end < 0)
            end = FText.size();
        *piece = FText.sliced(FFrom, end - FFrom);
        FFrom = end + 1;
        return true;
    }

private:
    // Only a view: the text must stay alive and unchanged while pieces of it are in use.
    QByteArrayView FText;
    char FSeparator;
    qsizetype FFrom = 0;
};

// Pairs of hex digits, either case; anything else is refused.
bool DecodeHex(QByteArrayView text, QByteArray* data)
{
    if (text.size() % 2 != 0)
        return false;
    data->resize(text.size() / 2);
    char* out = data->data();
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int high = HexValue(text[i]), low = HexValue(text[i + 1]);
        // On a refusal data is left partly filled, so the caller must not use it.
        if (high < 0 || low < 0)
            return false;
        *out++ = char(high << 4 | low);
    }
    return true;
}

void AppendHexNumber(QByteArray& text, quint64 value)
{
    // 16 hex digits hold any 64-bit value. to_chars writes no leading zeros and no end mark, hence
    // the length taken from its result.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
    text.append(digits, end - digits);
}

// Writes id:flags:value in hex, the form ParseProp reads back. The number 255 without flags under
// id 0x10013 becomes 10013:0:ff.
void AppendPropLine(QByteArray& text, const TCePropVal& p)
{
    AppendHexNumber(text, p.propid);
    text += ':';
    AppendHexNumber(text, p.wFlags);
    text += ':';
    if (!IsDataType(p.Type())) {
        AppendHexNumber(text, p.Val);
        return;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    for (const char c : p.Data) {
        // Data always takes two digits a byte, unlike the numbers. The cast matters, since a
        // negative char would index before the table.
        text += kDigits[uchar(c) >> 4];
        text += kDigits[uchar(c) & 0xF];
    }
}

bool ParseProp(QByteArrayView text, TCePropVal* p)
{
    TPieces parts(text, ':');
    QByteArrayView id, flags, value, more;
    // Exactly three parts are wanted; a fourth is refused.
    if (!parts.Next(&id) || !parts.Next(&flags) || !parts.Next(&value) || parts.Next(&more))
        return false;
    bool ok1 = false, ok2 = false, ok3 = true;
    p->propid = id.toUInt(&ok1, 16);
    p->wFlags = flags.toUShort(&ok2, 16);
    // The type comes out of propid, so the id has to be parsed before the value can be read. An
    // empty value is fine for data but fails as a number.
    if (IsDataType(p->Type()))
        ok3 = DecodeHex(value, &p->Data);
    else
        p->Val = value.toULongLong(&ok3, 16);
    return ok1 && ok2 && ok3;
}

// The next line of the file without its line end, read into buffer and
// seen through line; false when nothing more could be read (its end, or a
// read that failed). One buffer serves every line: a line read as a new
// array of its own takes a block of the file's read size first.
bool ReadLine(QFile& file, QByteArray& buffer, QByteArrayView* line)
{
    qsizetype used = 0;
    for (;;) {
        // QFile::readLine needs room for its closing zero, so at least two bytes must be free. A
        // line of 300 bytes gets 255 in the first round, then the buffer grows to 512 and the rest
        // follows.
        if (buffer.size() - used < 2)
            buffer.resize(std::max<qsizetype>(256, 2 * buffer.size()));
        const qint64 got = file.readLine(buffer.data() + used, buffer.size() - used);
        if (got <= 0)
            break;
        used += got;
        if (buffer[used - 1] == '\n')
            break;
    }
    *line = QByteArrayView(buffer.constData(), used);
    if (line->endsWith('\n'))
        line->chop(1);
    // Counts the line end too, so an empty line gives true with an empty view, unlike the end of
    // the file. The view holds until the next read into the same buffer.
    return used > 0;
}

// The first line, "CEDB 1 <next id>".
bool ParseHead(QByteArrayView line, CEOID* nextOid)
{
    const QByteArray magic = kMagic + ' ';
    // The rest of the line must be one decimal number; a further blank refuses the head. After a
    // refusal the next id is 0.
    bool ok = line.startsWith(magic) && !line.sliced(magic.size()).contains(' ');
    *nextOid = ok ? line.sliced(magic.size()).toUInt(&ok) : 0;
    return ok;
}

// A record line: its id and its properties, parsed until one fails.
bool ParseRecord(QByteArrayView line, CEOID nextOid, TCeFolderBackend::TRecord* record)
{
    TPieces fields(line, ' ');
    QByteArrayView field;
    fields.Next(&field);
    bool ok = false;
    record->Oid = field.toUInt(&ok);
    // 0 asks for a new record when writing, so no stored record may have it. An id at or above the
    // next id would be handed out a second time later.
    ok = ok && record->Oid != 0 && record->Oid < nextOid;
    // One block for the properties: grown one by one, a record takes and
    // gives back several.
    record->Props.reserve(line.count(' '));
    while (ok && fields.Next(&field)) {
        TCePropVal p;
        ok = ParseProp(field, &p);
        record->Props.append(std::move(p));
    }
    return ok;
}

void Reindex(TCeFolderBackend::TDatabase& db)
{
    // An id that occurs twice leaves one entry, the later place. LoadDatabase uses this to find
    // doubles.
    db.Index.clear();
    for (int i = 0; i < db.Records.size(); ++i)
        db.Index.insert(db.Records[i].Oid, i);
    db.DeletedSinceIndexed = 0;
}

// Past this many deletes a stale place is looked for by indexing again
// rather than by walking up from where the record stood.
constexpr int kDeletesBeforeReindex = 64;

// Applies written properties over a record: same id replaced, delete flag removes.
void MergeProps(TCePropVals& record, const TCePropVals& written)
{
    for (const TCePropVal& p : written) {
        // The search runs again for each written property, because erasing and appending make
        // earlier iterators invalid. If one id is written twice, the later one wins.
        const auto same = [&](const TCePropVal& q) { return q.Id() == p.Id(); };
        const auto it = std::find_if(record.begin(), record.end(), same);
        if (p.wFlags & 0x0002) {
            if (it != record.end())
                record.erase(it);
        } else if (it != record.end()) {
            *it = p;
        } else {
            record.append(p);
        }
    }
}
} // namespace

QString TCeFolderBackend::DatabaseFile(const QString& deviceFolder, const QString& databaseName)
{
    QString name = databaseName;
    // Without its slashes the name is a single file name: \Mail\Box becomes MailBox.cedb.
    name.remove(QLatin1Char('\\')).remove(QLatin1Char('/'));
    const QDir top(deviceFolder);
    const QString folder = top.exists(kVolumeFolder) ? top.filePath(kVolumeFolder) : top.path();
    return QDir(folder).filePath(name + QStringLiteral(".cedb"));
}

bool TCeFolderBackend::LoadDatabase(const QString& path, TDatabase* db, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("No database %1").arg(path);
        return false;
    }
    db->Path = path;
    db->Records.clear();
    // Line by line: the whole file in one block would be megabytes of fresh memory.
    QByteArray buffer;
    QByteArrayView line;
    // The result is not needed: an empty file gives an empty line, which ParseHead refuses.
    ReadLine(file, buffer, &line);
    bool ok = ParseHead(line, &db->NextOid);
    while (ok && ReadLine(file, buffer, &line)) {
        if (line.isEmpty())
            continue;
        TRecord record;
        ok = ParseRecord(line, db->NextOid, &record);
        db->Records.append(std::move(record));
    }
    Reindex(*db);
    // Fewer index entries than records means a repeated id: the ids 1, 2, 2 give three records but
    // two entries. db then holds what was read so far and must be dropped.
    if (!ok || db->Index.size() != db->Records.size()) {
        *error = QStringLiteral("Damaged database %1").arg(path);
        return false;
    }
    return true;
}

bool TCeFolderBackend::SaveDatabase(const TDatabase& db, QString* error)
{
    // Written a piece at a time through one buffer: the whole text of a large
    // database would be megabytes of fresh memory at each save.
    constexpr qsizetype kPiece = 32 * 1024;
    const auto write = [&db](QFileDevice& file) {
        QByteArray text;
        // Twice the piece, as the text is looked at only after a whole record and may run past the
        // limit by then.
        text.reserve(2 * kPiece);
        // The next id is saved as well, so the id of a deleted record is not given out again after
        // loading.
        text += kMagic + ' ' + QByteArray::number(db.NextOid) + '\n';
        for (const TRecord& record : db.Records) {
            text += QByteArray::number(record.Oid);
            for (const TCePropVal& p : record.Props) {
                text += ' ';
                AppendPropLine(text, p);
            }
            text += '\n';
            if (text.size() >= kPiece) {
                if (file.write(text) != text.size())
                    return false;
                // resize(0) keeps the reserved block for the next piece, where clear() would give
                // it back.
                text.resize(0);
            }
        }
        return file.write(text) == text.size();
    };
    return ReplaceFileWith(db.Path, write, error);
}

// Hands ok through, so it can stand inside a condition. Success does not clear an earlier error,
// so the error is worth reading only after a call has failed.
bool TCeFolderBackend::Check(bool ok, quint32 error, const QString& text)
{
    if (!ok) {
        FError = error;
        FErrorText = text;
    }
    return ok;
}

bool TCeFolderBackend::Present() const
{
    const QString folder = Folder();
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

bool TCeFolderBackend::StillThere()
{
    // The folder is looked for at each call, so taking it away acts like unplugging the device.
    // FConnected stays set, and calls work again if the folder returns.
    return Check(FConnected && Present(), kCeErrorNotConnected, QStringLiteral("The device is not connected"));
}

bool TCeFolderBackend::Init(int timeoutMs)
{
    if (!Check(Present(), kCeErrorFileNotFound, QStringLiteral("No device folder %1").arg(Folder())))
        return false;
    const QString busy = QDir(Folder()).filePath(QStringLiteral("busy"));
    QElapsedTimer clock;
    clock.start();
    // Sleeps at most 20 ms at a time and no longer than what is left: with 5 ms to go it sleeps 5.
    // The lower bound covers time running out between the two clock readings, when the difference
    // could be negative.
    while (QFile::exists(busy) && clock.elapsed() < timeoutMs)
        QThread::msleep(quint64(qBound(qint64(1), timeoutMs - clock.elapsed(), qint64(20))));
    // Looks once more after the loop, so a busy file that vanishes right at the limit still counts
    // as an answer.
    FConnected = Check(!QFile::exists(busy), kCeErrorTimeout, QStringLiteral("The device does not answer"));
    return FConnected;
}

void TCeFolderBackend::Uninit()
{
    FConnected = false;
}

bool TCeFolderBackend::MountDBVol(TCeGuid* volume, const QString& name)
{
    CeSetInvalidGuid(*volume);
    if (!StillThere() || name != kCeDbVolume || !QDir(Folder()).exists(kVolumeFolder))
        return Check(false, kCeErrorFileNotFound, QStringLiteral("No volume %1").arg(name));
    volume->Data = {1, 0, 0, 0};
    return true;
}

bool TCeFolderBackend::UnmountDBVol(const TCeGuid&)
{
    return true;
}

quint32 TCeFolderBackend::OpenDatabase(const TCeGuid&, CEOID* oid, const QString& name)
{
    if (!StillThere())
        return 0;
    TDatabase db;
    QString error;
    if (!Check(LoadDatabase(DatabaseFile(Folder(), name), &db, &error), kCeErrorDiskCorrupt, error))
        return 0;
    const quint32 handle = FNextHandle++;
    // Each handle owns its own copy of the records; returning 0 stands for failure.
    FOpen.emplace(handle, std::move(db));
    *oid = kDbOidBase + handle;
    return handle;
}

// The pointer leads into FOpen and holds until the handle is closed.
TCeFolderBackend::TDatabase* TCeFolderBackend::Db(quint32 handle)
{
    const auto it = FOpen.find(handle);
    if (!Check(it != FOpen.end(), kCeErrorInvalidHandle, QStringLiteral("No such database handle")))
        return nullptr;
    return &it->second;
}

TCeFolderBackend::TDatabase* TCeFolderBackend::WritableDb(quint32 handle)
{
    TDatabase* db = Db(handle);
    // The handle is checked first, so a wrong one is reported as such even without a device.
    // Seeking and reading use Db alone and work on the copy in memory.
    return db && StillThere() ? db : nullptr;
}

bool TCeFolderBackend::OidGetInfo(const TCeGuid&, CEOID oid, TCeOidInfo* info)
{
    TDatabase* db = oid > kDbOidBase ? Db(oid - kDbOidBase) : nullptr;
    if (!db)
        return false;
    info->IsDatabase = true;
    info->NumRecords = quint32(db->Records.size());
    info->LastModified = 0;
    return true;
}

CEOID TCeFolderBackend::SeekDatabase(quint32 handle, quint32 position)
{
    TDatabase* db = Db(handle);
    if (!db || !Check(position < quint32(db->Records.size()), kCeErrorFileNotFound, QStringLiteral("No record there")))
        return 0;
    // Only a seek or a new record moves the current place; reading a record does not go on to the
    // next.
    db->Current = int(position);
    return db->Records[db->Current].Oid;
}

CEOID TCeFolderBackend::ReadRecordProps(quint32 handle, int bufferSize, TCePropVals* props)
{
    TDatabase* db = Db(handle);
    if (!db || !Check(db->Current >= 0 && db->Current < db->Records.size(), kCeErrorFileNotFound,
                      QStringLiteral("No current record")))
        return 0;
    const TRecord& record = db->Records[db->Current];
    // Checked before props is touched, so the caller's list is unchanged when the record does not
    // fit.
    if (!Check(BufferBytes(record.Props) <= bufferSize, kCeErrorInsufficientBuffer,
               QStringLiteral("Record %1 does not fit the buffer").arg(record.Oid)))
        return 0;
    *props = record.Props;
    return record.Oid;
}

CEOID TCeFolderBackend::WriteRecordProps(quint32 handle, CEOID oid, const TCePropVals& props)
{
    TDatabase* db = WritableDb(handle);
    if (!db)
        return 0;
    if (oid == 0) {
        // An oid of 0 asks for a new record. It goes to the end and becomes the current one, while
        // changing an existing record leaves the current place alone.
        TRecord record{db->NextOid++, {}};
        MergeProps(record.Props, props);
        db->Records.append(record);
        db->Index.insert(record.Oid, int(db->Records.size() - 1));
        db->Current = int(db->Records.size() - 1);
    } else {
        const int place = RecordPlace(*db, oid);
        if (!Check(place >= 0, kCeErrorFileNotFound, QStringLiteral("No record %1").arg(oid)))
            return 0;
        MergeProps(db->Records[place].Props, props);
    }
    db->Dirty = true;
    return oid == 0 ? db->Records.last().Oid : oid;
}

bool TCeFolderBackend::DeleteRecord(quint32 handle, CEOID oid)
{
    TDatabase* db = WritableDb(handle);
    if (!db)
        return false;
    const int place = RecordPlace(*db, oid);
    if (!Check(place >= 0, kCeErrorFileNotFound, QStringLiteral("No record %1").arg(oid)))
        return false;
    // The places behind it go stale rather than being indexed again: a pass
    // deleting record after record would index the whole database each time.
    db->Records.removeAt(place);
    db->Index.remove(oid);
    // RecordPlace takes this count as the furthest a record can have moved. Current is not moved
    // either, so after deleting the current record it stands on the one that followed.
    ++db->DeletedSinceIndexed;
    db->Dirty = true;
    return true;
}

int TCeFolderBackend::RecordPlace(TDatabase& db, CEOID oid)
{
    // A pass changes or deletes the record it has just read.
    if (db.Current >= 0 && db.Current < db.Records.size() && db.Records[db.Current].Oid == oid)
        return db.Current;
    const auto it = db.Index.constFind(oid);
    if (it == db.Index.constEnd())
        return -1;
    if (db.DeletedSinceIndexed > kDeletesBeforeReindex) {
        Reindex(db);
        return db.Index.value(oid, -1);
    }
    // Deletes only move records towards the front, by one each. A record indexed at 10 with three
    // deletes since then stands somewhere from 7 to 10, so the search goes no lower.
    const int low = std::max(0, *it - db.DeletedSinceIndexed);
    for (int place = std::min(*it, int(db.Records.size()) - 1); place >= low; --place)
        if (db.Records[place].Oid == oid)
            return place;
    return -1;
}

bool TCeFolderBackend::CloseHandle(quint32 handle)
{
    const auto it = FOpen.find(handle);
    if (!Check(it != FOpen.end(), kCeErrorInvalidHandle, QStringLiteral("No such database handle")))
        return false;
    QString error;
    // The handle goes in either case: when saving fails, its changes are dropped and the caller
    // gets the error.
    const bool ok = !it->second.Dirty || SaveDatabase(it->second, &error);
    FOpen.erase(it);
    return Check(ok, kCeErrorDiskCorrupt, error);
}

QString TCeFolderBackend::IniSection(TCeHive hive, const QString& path) const
{
    return (hive == TCeHive::LocalMachine ? QStringLiteral("HKLM\\") : QStringLiteral("HKCU\\")) + path;
}

bool TCeFolderBackend::RegOpenKey(TCeHive hive, const QString& path, bool create)
{
    if (!StillThere())
        return false;
    if (create)
        return true;
    const TIniFile32 ini(QDir(Folder()).filePath(QStringLiteral("device.ini")));
    QStringList sections;
    ini.ReadSections(sections);
    const QString key = IniSection(hive, path);
    // A key also exists when only a key below it has a section: HKLM\A\B makes HKLM\A known. The
    // backslash keeps HKLM\AB from doing the same.
    for (const QString& section : std::as_const(sections))
        if (section.compare(key, Qt::CaseInsensitive) == 0 ||
            section.startsWith(key + QLatin1Char('\\'), Qt::CaseInsensitive))
            return true;
    return Check(false, kCeErrorFileNotFound, QStringLiteral("No key %1").arg(path));
}

bool TCeFolderBackend::RegQueryValue(TCeHive hive, const QString& path, const QString& name, quint32* type,
                                     QString* value)
{
    if (!StillThere())
        return false;
    const TIniFile32 ini(QDir(Folder()).filePath(QStringLiteral("device.ini")));
    QStringList idents;
    ini.ReadSection(IniSection(hive, path), idents);
    // Looked up in the list of names first, since ReadString would give its empty default for a
    // missing value, which looks just like a value stored empty.
    if (!Check(idents.contains(name, Qt::CaseInsensitive), kCeErrorFileNotFound, QStringLiteral("No value %1").arg(name)))
        return false;
    *value = ini.ReadString(IniSection(hive, path), name, {});
    *type = 1;
    return true;
}
