/*
 * Reaches a handheld's registry and record databases through the TCeApi binding and converts its
 * file times and strings. A TCECustomDatabase is opened, positioned, read or written, and closed.
 * Read fills the property buffer FProps and then calls the virtual Decode; Write and Append call
 * the virtual Encode and send that same buffer. Moving changes only FPosition, and the device
 * seeks when a record is read. FConnected pairs a successful connection with one CeRapiUninit.
 */
#include "exchange/CETools.h"

#include "foundation/CCodePages.h"

#include <QtEndian>

#include <cmath>

namespace {
// Days from 1 January 1601, where file times start, to 30 December 1899, day zero of a TDateTime.
constexpr double kDays1601 = 109205.0;

double FileTimeToUtc(quint64 fileTime)
{
    // 10000 units of 100 ns make a millisecond, and the time is rounded there. A file time of
    // 864000000000 is 86400000 ms or 1 day, and gives 1 - 109205 = -109204.
    return std::round(double(fileTime) / 10000.0) / 86400000.0 - kDays1601;
}
}

// --- Conversions ---

TDateTime CeFileTimeToLocal(quint64 fileTime)
{
    // Zero means no date on both sides; converted, it would come out as a day in 1601.
    return fileTime == 0 ? 0 : DateTimeUtil::UtcToLocal(FileTimeToUtc(fileTime));
}

TDateTime CeFileTimeToLocal(quint64 fileTime, DateTimeUtil::TLocalTimes& times)
{
    return fileTime == 0 ? 0 : times.UtcToLocal(FileTimeToUtc(fileTime));
}

quint64 CeLocalToFileTime(TDateTime local)
{
    if (local == 0)
        return 0;
    const double utc = DateTimeUtil::LocalToUtc(local);
    const double days = utc + kDays1601;
    // The result is unsigned, so times up to the start of 1601 become 0. Later ones are rounded to
    // whole milliseconds, which makes the result a multiple of 10000.
    return days <= 0 ? 0 : quint64(std::llround(days * 86400000.0)) * 10000u;
}

QString CeStringOf(const QByteArray& utf16)
{
    QString text;
    const qsizetype units = utf16.size() / 2;
    text.reserve(units);
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t unit = qFromLittleEndian<quint16>(utf16.constData() + 2 * i);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

// --- Connection ---

bool CeConnect(TCeApi& api, int timeOut, const std::function<void()>& onError)
{
    if (api.CeRapiInitEx(timeOut))
        return true;
    // A failed start is ended here, so a caller that gets false must not call CeRapiUninit itself.
    api.CeRapiUninit();
    if (onError)
        onError();
    return false;
}

bool TCEDeviceInfo::Connect()
{
    if (!FConnected)
        FConnected = CeConnect(FApi, TimeOut, OnConnectError);
    return FConnected;
}

void TCEDeviceInfo::Disconnect()
{
    if (FConnected)
        FApi.CeRapiUninit();
    FConnected = false;
}

// --- Registry ---

void TCERegistry::SetRootKey(TCeHive root)
{
    // FPath is relative to the root and means nothing under another one.
    if (root != FRoot)
        CloseKey();
    FRoot = root;
}

bool TCERegistry::OpenKey(const QString& path, bool create)
{
    // A leading backslash starts again at the root; other paths are joined to the open one. With
    // "Ident" open, "Sub" gives "Ident\Sub" and "\Sub" gives "Sub". FPath changes only on success,
    // so a failed open leaves the previous key current.
    QString full = path.startsWith(QLatin1Char('\\')) ? path.mid(1)
                   : FPath.isEmpty()                  ? path
                                                      : FPath + QLatin1Char('\\') + path;
    const bool ok = create ? FApi.CeRegCreateKeyEx(FRoot, full) : FApi.CeRegOpenKeyEx(FRoot, full);
    if (!ok)
        return false;
    FOpen = true;
    FPath = full;
    return true;
}

QString TCERegistry::ReadString(const QString& name) const
{
    quint32 type = 0;
    QString value;
    if (!FOpen || !FApi.CeRegQueryValueEx(FRoot, FPath, name, &type, &value))
        return {};
    // Only strings and expandable strings.
    return type == 1 || type == 2 ? value : QString();
}

void TCERegistry::CloseKey()
{
    FOpen = false;
    FPath.clear();
}

// --- Databases ---

TCECustomDatabase::TCECustomDatabase(TCeApi& api, const QString& databaseName) : FApi(api), FName(databaseName)
{
    CeSetInvalidGuid(FVolume);
}

TCECustomDatabase::~TCECustomDatabase()
{
    // Named with its class because a virtual call from a destructor cannot reach a derived Close.
    TCECustomDatabase::Close();
}

void TCECustomDatabase::Fail(const QString& what)
{
    FLastError = QStringLiteral("%1: %2:%3").arg(what, FApi.CeErrorText()).arg(FApi.CeGetLastError());
}

bool TCECustomDatabase::Open()
{
    if (FHandle)
        return true;
    FLastError.clear();
    FConnected = CeConnect(FApi, TimeOut, OnConnectError);
    if (!FConnected) {
        Fail(FName);
        return false;
    }
    TCeGuid volume;
    FMounted = FApi.CeMountDBVol(&volume, kCeDbVolume);
    // With no volume mounted, the database is looked for under the system id, and FMounted stays
    // false so that Close unmounts nothing.
    if (!FMounted)
        CeSetSystemGuid(volume);
    FVolume = volume;
    CEOID oid = 0;
    FHandle = FApi.CeOpenDatabaseEx(FVolume, &oid, FName);
    if (!FHandle) {
        // Recorded before Close, which makes API calls of its own. Close keeps this text because
        // FHandle is 0.
        Fail(FName);
        Close();
        return false;
    }
    FDbOid = oid;
    // A zone changed since the last pass is seen at this one.
    FLocalTimes = {};
    TCeOidInfo info;
    FRecordCount = FApi.CeOidGetInfoEx(FVolume, oid, &info) && info.IsDatabase ? int(info.NumRecords) : 0;
    FPosition = 0;
    return true;
}

void TCECustomDatabase::Close()
{
    // Undoes Open in reverse order: handle, volume, connection. Each step has its own flag, so a
    // half-finished Open and a second call are handled too.
    if (FHandle && !FApi.CeCloseHandle(FHandle))
        Fail(FName);
    FHandle = 0;
    if (FMounted)
        FApi.CeUnmountDBVol(FVolume);
    FMounted = false;
    if (FConnected)
        FApi.CeRapiUninit();
    FConnected = false;
    FRecordCount = 0;
    FPosition = 0;
}

bool TCECustomDatabase::ReadRaw()
{
    if (!FHandle)
        return false;
    if (FPosition < FRecordCount)
        FApi.CeSeekDatabase(FHandle, quint32(FPosition));
    FProps.clear();
    // FPosition stays where it is, so reading on needs a call of Next. FOid now names the record
    // for Write and Delete.
    FOid = FApi.CeReadRecordProps(FHandle, kCePropBufferSize, &FProps);
    if (FOid == 0) {
        FProps.clear();
        Fail(FName);
        return false;
    }
    return true;
}

bool TCECustomDatabase::Read()
{
    if (!ReadRaw())
        return false;
    Decode();
    return true;
}

bool TCECustomDatabase::Write()
{
    if (!FHandle)
        return false;
    // Makes AddText and AddTextBlock send an empty text as a removal; left out, the old value
    // would stay in the record. Reset at once, because Append uses Encode too.
    FOverwrite = true;
    Encode();
    FOverwrite = false;
    const CEOID oid = FApi.CeWriteRecordProps(FHandle, FOid, FProps);
    if (oid == 0)
        Fail(FName);
    return oid != 0;
}

bool TCECustomDatabase::Append()
{
    if (!FHandle)
        return false;
    Encode();
    // Id 0 asks for a new record. Its id goes to FOid, so a Write that follows changes this one;
    // FPosition does not move.
    const CEOID oid = FApi.CeWriteRecordProps(FHandle, 0, FProps);
    if (oid == 0) {
        Fail(FName);
        return false;
    }
    FOid = oid;
    ++FRecordCount;
    return true;
}

bool TCECustomDatabase::Delete()
{
    // Fetches the id of the record at FPosition. Decode is not called, so a derived class's
    // decoded record keeps its content.
    if (!ReadRaw())
        return false;
    if (!FApi.CeDeleteRecord(FHandle, FOid)) {
        Fail(FName);
        return false;
    }
    --FRecordCount;
    return true;
}

void TCECustomDatabase::Clear()
{
    FProps.clear();
}

bool TCECustomDatabase::Prior()
{
    if (FPosition <= 0)
        return false;
    --FPosition;
    return true;
}

bool TCECustomDatabase::Next()
{
    if (FPosition + 1 >= FRecordCount)
        return false;
    ++FPosition;
    return true;
}

bool TCECustomDatabase::MoveBy(int count)
{
    const int target = FPosition + count;
    if (target <= 0 || target >= FRecordCount)
        return false;
    FPosition = target;
    return true;
}

// --- Getters ---

quint32 TCECustomDatabase::PropTag(int i) const
{
    // The 0 doubles as the bounds check of the other getters, which index FProps only after
    // testing it.
    return i >= 0 && i < FProps.size() ? FProps[i].propid : 0;
}

TDateTime TCECustomDatabase::PropDateTime(int i) const
{
    if (PropTag(i) == 0 || FProps[i].Type() != CEVT_FILETIME)
        return 0;
    return CeFileTimeToLocal(FProps[i].Val, FLocalTimes);
}

qint64 TCECustomDatabase::PropInteger(int i) const
{
    if (PropTag(i) == 0)
        return -1;
    const TCePropVal& p = FProps[i];
    // Val holds raw bits and the cast gives them their sign: 0xFFFF is -1 as CEVT_I2 but 65535 as
    // CEVT_UI2. A stored -1 looks the same as a missing property.
    switch (p.Type()) {
    case CEVT_I2: return qint16(p.Val);
    case CEVT_UI2: return quint16(p.Val);
    case CEVT_I4: return qint32(p.Val);
    case CEVT_UI4: return quint32(p.Val);
    default: return -1;
    }
}

int TCECustomDatabase::PropSmallInt(int i) const
{
    if (PropTag(i) == 0)
        return -1;
    const TCePropVal& p = FProps[i];
    return p.Type() == CEVT_I2 ? qint16(p.Val) : p.Type() == CEVT_UI2 ? quint16(p.Val) : -1;
}

QString TCECustomDatabase::PropText(int i) const
{
    if (PropTag(i) == 0)
        return {};
    const TCePropVal& p = FProps[i];
    switch (p.Type()) {
    case CEVT_I2: case CEVT_I4: case CEVT_UI2: case CEVT_UI4: return QString::number(PropInteger(i));
    case CEVT_BOOL: return quint16(p.Val) ? QStringLiteral("True") : QStringLiteral("False");
    case CEVT_LPWSTR: return CeStringOf(p.Data);
    case CEVT_FILETIME: {
        const QDateTime local = DateTimeUtil::ToQDateTime(PropDateTime(i));
        return local.date().toString(Qt::ISODate) + QLatin1Char(' ') + local.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case CEVT_BLOB: {
        const qsizetype end = p.Data.indexOf('\0');
        return CodePages::DecodeUtf8OrSystem(end < 0 ? p.Data : p.Data.left(end));
    }
    default: return {};
    }
}

qint32 TCECustomDatabase::PropBlockInt(int i) const
{
    if (PropTag(i) == 0 || FProps[i].Type() != CEVT_BLOB || FProps[i].Data.size() < 4)
        return 0;
    return qFromLittleEndian<qint32>(FProps[i].Data.constData());
}

// --- Setters ---

namespace {
TCePropVal MakeProp(quint16 id, quint16 type)
{
    TCePropVal p;
    // Id 0x4004 becomes 0x40040000, with the type in the low 16 bits.
    p.propid = (quint32(id) << 16) | type;
    return p;
}
}

void TCECustomDatabase::AddInt32(quint16 id, quint32 value, quint16 type)
{
    TCePropVal p = MakeProp(id, type);
    p.Val = value;
    FProps.append(p);
}

void TCECustomDatabase::AddInt16(quint16 id, qint16 value, quint16 type)
{
    TCePropVal p = MakeProp(id, type);
    // The cast stops sign extension into the wider Val: -2 is kept as 0xFFFE.
    p.Val = quint16(value);
    FProps.append(p);
}

void TCECustomDatabase::AddDateTime(quint16 id, TDateTime local)
{
    TCePropVal p = MakeProp(id, CEVT_FILETIME);
    p.Val = CeLocalToFileTime(local);
    FProps.append(p);
}

void TCECustomDatabase::AddString(quint16 id, const QString& text)
{
    TCePropVal p = MakeProp(id, CEVT_LPWSTR);
    // Includes the closing zero, written on the loop's last turn: "ab" takes 6 bytes.
    p.Data.resize((text.size() + 1) * 2);
    for (qsizetype i = 0; i <= text.size(); ++i)
        qToLittleEndian<quint16>(i < text.size() ? text[i].unicode() : 0, p.Data.data() + 2 * i);
    FProps.append(p);
}

void TCECustomDatabase::AddBlock(quint16 id, const QByteArray& block)
{
    TCePropVal p = MakeProp(id, CEVT_BLOB);
    p.Data = block;
    FProps.append(p);
}

void TCECustomDatabase::AddTextBlock(quint16 id, const QString& text)
{
    if (text.isEmpty()) {
        if (FOverwrite) {
            TCePropVal p = MakeProp(id, CEVT_BLOB);
            p.wFlags = kCePropDelete;
            FProps.append(p);
        }
        return;
    }
    AddBlock(id, text.toUtf8());
}

void TCECustomDatabase::AddIntBlock(quint16 id, qint32 value)
{
    // 258 is stored as 02 01 00 00. Unlike an empty text, a 0 is written as well.
    QByteArray block(4, '\0');
    qToLittleEndian<qint32>(value, block.data());
    AddBlock(id, block);
}

void TCECustomDatabase::AddText(quint16 id, const QString& text)
{
    if (!text.isEmpty()) {
        AddString(id, text);
    } else if (FOverwrite) {
        TCePropVal p = MakeProp(id, CEVT_LPWSTR);
        p.wFlags = kCePropDelete;
        FProps.append(p);
    }
}
