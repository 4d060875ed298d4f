/*
 * Forwards the remote API calls to the bound device backend and holds the helpers for date-times
 * and volume ids. With no backend bound the calls return false or 0, and CeGetLastError reports
 * "not connected". The backend is borrowed, never deleted here, so it must outlive its use. Only
 * the connection start asks whether a device is present; the other calls go straight to the
 * backend.
 */
#include "platform/CCeApi.h"

#include <cmath>

namespace {
// Days from 1 January 1601 to the date-time epoch, 30 December 1899.
constexpr qint64 kDays1601 = 109205;
constexpr qint64 kMinutesPerDay = 1440;
}

bool TCeApi::CeRapiInitEx(int timeoutMs)
{
    // Presence is checked first, so an absent device fails at once and Init is not called.
    return RapiLoaded() && FBackend->Init(timeoutMs);
}

bool TCeApi::CeRapiInit()
{
    return CeRapiInitEx(0);
}

void TCeApi::CeRapiUninit()
{
    if (FBackend)
        FBackend->Uninit();
}

bool TCeApi::CeMountDBVol(TCeGuid* volume, const QString& name)
{
    return FBackend && FBackend->MountDBVol(volume, name);
}

bool TCeApi::CeUnmountDBVol(const TCeGuid& volume)
{
    return FBackend && FBackend->UnmountDBVol(volume);
}

quint32 TCeApi::CeOpenDatabaseEx(const TCeGuid& volume, CEOID* oid, const QString& name)
{
    return FBackend ? FBackend->OpenDatabase(volume, oid, name) : 0;
}

bool TCeApi::CeOidGetInfoEx(const TCeGuid& volume, CEOID oid, TCeOidInfo* info)
{
    return FBackend && FBackend->OidGetInfo(volume, oid, info);
}

CEOID TCeApi::CeSeekDatabase(quint32 handle, quint32 position)
{
    return FBackend ? FBackend->SeekDatabase(handle, position) : 0;
}

CEOID TCeApi::CeReadRecordProps(quint32 handle, int bufferSize, TCePropVals* props)
{
    return FBackend ? FBackend->ReadRecordProps(handle, bufferSize, props) : 0;
}

CEOID TCeApi::CeWriteRecordProps(quint32 handle, CEOID oid, const TCePropVals& props)
{
    return FBackend ? FBackend->WriteRecordProps(handle, oid, props) : 0;
}

bool TCeApi::CeDeleteRecord(quint32 handle, CEOID oid)
{
    return FBackend && FBackend->DeleteRecord(handle, oid);
}

bool TCeApi::CeCloseHandle(quint32 handle)
{
    return FBackend && FBackend->CloseHandle(handle);
}

bool TCeApi::CeRegCreateKeyEx(TCeHive hive, const QString& path)
{
    return FBackend && FBackend->RegOpenKey(hive, path, true);
}

bool TCeApi::CeRegOpenKeyEx(TCeHive hive, const QString& path)
{
    return FBackend && FBackend->RegOpenKey(hive, path, false);
}

bool TCeApi::CeRegQueryValueEx(TCeHive hive, const QString& path, const QString& name, quint32* type, QString* value)
{
    return FBackend && FBackend->RegQueryValue(hive, path, name, type, value);
}

quint32 TCeApi::CeGetLastError() const
{
    return FBackend ? FBackend->GetLastError() : kCeErrorNotConnected;
}

QString TCeApi::CeErrorText() const
{
    return FBackend ? FBackend->ErrorText() : QStringLiteral("No device is configured");
}

// 0x00010002 becomes 0x00020001; a second swap restores the value.
quint32 CeSwapHalves(quint32 value)
{
    return (value << 16) | (value >> 16);
}

// Date-times before 1899-12-30 count their days down and their time of day up.
qint64 CeDateTimeToMinutes(double dateTime)
{
    const double days = std::trunc(dateTime);
    // The small addend keeps a fraction that lands just under a whole minute, through binary
    // rounding, from losing that minute. For -1.25 the day is -1 and the minute 360, giving 109204
    // * 1440 + 360 = 157254120.
    const qint64 minuteOfDay = qint64(std::floor(std::fabs(dateTime - days) * kMinutesPerDay + 1e-6));
    return (qint64(days) + kDays1601) * kMinutesPerDay + minuteOfDay;
}

double CeMinutesToDateTime(qint64 minutes)
{
    const double days = double(minutes / kMinutesPerDay - kDays1601);
    const qint64 minuteOfDay = minutes % kMinutesPerDay;
    const double time = double(minuteOfDay / 60 * 60 + minuteOfDay % 60) / kMinutesPerDay;
    // Mirrors the rule for early dates: 157254120 splits into day -1 and 360 minutes, and
    // subtracting 0.25 gives -1.25 again.
    return days < 0 ? days - time : days + time;
}

void CeSetInvalidGuid(TCeGuid& guid)
{
    guid.Data.fill(0xFFFFFFFFu);
}

void CeSetSystemGuid(TCeGuid& guid)
{
    guid.Data.fill(0);
}

// Only the all-ones id is invalid; the object store's zero id passes.
bool CeIsValidGuid(const TCeGuid& guid)
{
    return guid.Data != std::array<quint32, 4>{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
}
