// CEAPI: the handheld's remote API, the calls the Pocket PC databases make.
// No library for it exists here, so the calls go to a device backend handed
// in by the program; without one (or with one whose device is absent) every
// connection fails, as when the desktop sync software is not installed.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>

using CEOID = quint32;

// A database volume id: four 32-bit values.
struct TCeGuid {
    std::array<quint32, 4> Data{};
    bool operator==(const TCeGuid&) const = default;
};

// Property value types of the device's databases.
enum TCePropType : quint16 {
    CEVT_I2 = 2,
    CEVT_I4 = 3,
    CEVT_BOOL = 11,
    CEVT_UI2 = 18,
    CEVT_UI4 = 19,
    CEVT_LPWSTR = 31,
    CEVT_FILETIME = 64,
    CEVT_BLOB = 65,
};

// One property of a record: tag (type in the low, id in the high 16 bits),
// flags and value. Scalars and file times sit in Val; a string is its UTF-16
// bytes (the device's terminating zero included when it wrote one), a block
// its bytes.
struct TCePropVal {
    quint32 propid = 0;
    quint16 wFlags = 0;
    quint64 Val = 0;
    QByteArray Data;

    quint16 Type() const { return quint16(propid & 0xFFFF); }
    quint16 Id() const { return quint16(propid >> 16); }
    bool operator==(const TCePropVal&) const = default;
};
using TCePropVals = QList<TCePropVal>;

// What CeOidGetInfoEx tells about a database object.
struct TCeOidInfo {
    bool IsDatabase = false;
    quint32 NumRecords = 0;
    quint64 LastModified = 0; // file time, UTC
};

// Registry roots of the device.
enum class TCeHive { LocalMachine, CurrentUser };

// Error codes the backends report through GetLastError.
enum : quint32 {
    kCeErrorSuccess = 0,
    kCeErrorFileNotFound = 2,
    kCeErrorInvalidHandle = 6,
    kCeErrorInsufficientBuffer = 122,
    kCeErrorTimeout = 1460,
    kCeErrorNotConnected = 1167,
    kCeErrorDiskCorrupt = 1393,
};

// The device side: one implementation per kind of device.
class ICeDeviceBackend {
public:
    virtual ~ICeDeviceBackend() = default;
    // Whether a device is there to connect to at all.
    virtual bool Present() const = 0;
    // Starts a connection; gives up after timeoutMs.
    virtual bool Init(int timeoutMs) = 0;
    virtual void Uninit() = 0;
    virtual bool MountDBVol(TCeGuid* volume, const QString& name) = 0;
    virtual bool UnmountDBVol(const TCeGuid& volume) = 0;
    // A handle, 0 on failure.
    virtual quint32 OpenDatabase(const TCeGuid& volume, CEOID* oid, const QString& name) = 0;
    virtual bool OidGetInfo(const TCeGuid& volume, CEOID oid, TCeOidInfo* info) = 0;
    // The record id at position (0-based), 0 when there is none.
    virtual CEOID SeekDatabase(quint32 handle, quint32 position) = 0;
    // The current record's properties when they fit bufferSize bytes; its id, 0 on failure.
    virtual CEOID ReadRecordProps(quint32 handle, int bufferSize, TCePropVals* props) = 0;
    // oid 0 appends; otherwise the given properties replace theirs, the others stay.
    virtual CEOID WriteRecordProps(quint32 handle, CEOID oid, const TCePropVals& props) = 0;
    virtual bool DeleteRecord(quint32 handle, CEOID oid) = 0;
    virtual bool CloseHandle(quint32 handle) = 0;
    // Registry keys as paths below a hive ("Ident", "Software\x").
    virtual bool RegOpenKey(TCeHive hive, const QString& path, bool create) = 0;
    // The value's type (1 string, 2 expandable string, ...) and text; false when missing.
    virtual bool RegQueryValue(TCeHive hive, const QString& path, const QString& name, quint32* type,
                               QString* value) = 0;
    virtual quint32 GetLastError() const = 0;
    virtual QString ErrorText() const = 0;
};

// The binding: the operations of the remote API the databases call, each
// failing cleanly when no backend is bound.
class TCeApi {
public:
    explicit TCeApi(ICeDeviceBackend* backend = nullptr) : FBackend(backend) {}
    void SetBackend(ICeDeviceBackend* backend) { FBackend = backend; }
    // "The library was loaded": a device is configured and present.
    bool RapiLoaded() const { return FBackend && FBackend->Present(); }

    bool CeRapiInitEx(int timeoutMs);
    bool CeRapiInit();
    void CeRapiUninit();
    bool CeMountDBVol(TCeGuid* volume, const QString& name);
    bool CeUnmountDBVol(const TCeGuid& volume);
    quint32 CeOpenDatabaseEx(const TCeGuid& volume, CEOID* oid, const QString& name);
    bool CeOidGetInfoEx(const TCeGuid& volume, CEOID oid, TCeOidInfo* info);
    CEOID CeSeekDatabase(quint32 handle, quint32 position);
    CEOID CeReadRecordProps(quint32 handle, int bufferSize, TCePropVals* props);
    CEOID CeWriteRecordProps(quint32 handle, CEOID oid, const TCePropVals& props);
    bool CeDeleteRecord(quint32 handle, CEOID oid);
    bool CeCloseHandle(quint32 handle);
    bool CeRegCreateKeyEx(TCeHive hive, const QString& path);
    bool CeRegOpenKeyEx(TCeHive hive, const QString& path);
    bool CeRegQueryValueEx(TCeHive hive, const QString& path, const QString& name, quint32* type, QString* value);
    quint32 CeGetLastError() const;
    QString CeErrorText() const;

private:
    ICeDeviceBackend* FBackend = nullptr;
};

// The volume name the databases live on when it mounts.
inline const QString kCeDbVolume = QStringLiteral("\\Storage\\mxip_initdb.vol");

// Swaps the two 16-bit halves of a 32-bit value.
quint32 CeSwapHalves(quint32 value);
// A date-time (days since 1899-12-30) to whole minutes since 1 January 1601, and back.
qint64 CeDateTimeToMinutes(double dateTime);
double CeMinutesToDateTime(qint64 minutes);
// The "no volume" id (all bits set) and the object store's (zero).
void CeSetInvalidGuid(TCeGuid& guid);
void CeSetSystemGuid(TCeGuid& guid);
bool CeIsValidGuid(const TCeGuid& guid);
