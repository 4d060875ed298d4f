// The Pocket PC's side: the connection, its registry and the Pocket Outlook
// databases, read one record at a time into a property buffer, decoded into
// typed records and encoded back for writing. Everything goes through the
// remote API binding (platform/CCeApi.h).
#pragma once
#include "foundation/CDateTime.h"
#include "platform/CCeApi.h"

#include <QString>
#include <functional>

constexpr int kCePropBufferSize = 4096;
// The property flag that removes a property from a record when written.
constexpr quint16 kCePropDelete = 0x0002;

// The connection.
class TCEDeviceInfo {
public:
    explicit TCEDeviceInfo(TCeApi& api) : FApi(api) {}
    ~TCEDeviceInfo() { Disconnect(); }
    TCEDeviceInfo(const TCEDeviceInfo&) = delete;
    TCEDeviceInfo& operator=(const TCEDeviceInfo&) = delete;

    int TimeOut = 5000;
    std::function<void()> OnConnectError;

    bool Connect();
    void Disconnect();
    bool Connected() const { return FConnected; }

private:
    TCeApi& FApi;
    bool FConnected = false;
};

// Starts the remote connection within timeOut; on failure ends it and calls onError.
bool CeConnect(TCeApi& api, int timeOut, const std::function<void()>& onError);

// The device registry.
class TCERegistry {
public:
    explicit TCERegistry(TCeApi& api) : FApi(api) {}
    void SetRootKey(TCeHive root);
    TCeHive RootKey() const { return FRoot; }
    // "\Ident" from the root, "Sub" below the open key.
    bool OpenKey(const QString& path, bool create);
    QString ReadString(const QString& name) const;
    void CloseKey();
    QString CurrentPath() const { return FPath; }

private:
    TCeApi& FApi;
    TCeHive FRoot = TCeHive::CurrentUser;
    bool FOpen = false;
    QString FPath;
};

// One database of the device with its property buffer.
class TCECustomDatabase {
public:
    TCECustomDatabase(TCeApi& api, const QString& databaseName);
    virtual ~TCECustomDatabase();
    TCECustomDatabase(const TCECustomDatabase&) = delete;
    TCECustomDatabase& operator=(const TCECustomDatabase&) = delete;

    int TimeOut = 5000;
    std::function<void()> OnConnectError;
    // Errors while decoding, as "text:code"; the record is still taken.
    std::function<void(const QString&)> OnError;

    virtual bool Open();
    virtual void Close();
    virtual bool Read();
    virtual bool Write();
    bool Prior();
    bool Next();
    virtual bool Append();
    bool Delete();
    virtual void Clear();
    void First() { FPosition = 0; }
    void Last() { FPosition = FRecordCount; }
    bool MoveBy(int count);

    bool Active() const { return FHandle != 0; }
    QString DatabaseName() const { return FName; }
    int RecordCount() const { return FRecordCount; }
    int Position() const { return FPosition; }
    CEOID RecordOid() const { return FOid; }
    bool Mounted() const { return FMounted; }
    QString LastError() const { return FLastError; }

    // The buffer.
    const TCePropVals& Props() const { return FProps; }
    int PropCount() const { return int(FProps.size()); }
    quint32 PropTag(int i) const;
    TDateTime PropDateTime(int i) const;
    qint64 PropInteger(int i) const;
    int PropSmallInt(int i) const;
    QString PropText(int i) const;
    qint32 PropBlockInt(int i) const;
    // Setters add one property to the buffer.
    void AddInt32(quint16 id, quint32 value, quint16 type = CEVT_I4);
    void AddInt16(quint16 id, qint16 value, quint16 type = CEVT_I2);
    void AddDateTime(quint16 id, TDateTime local);
    void AddString(quint16 id, const QString& text);
    void AddBlock(quint16 id, const QByteArray& block);
    void AddTextBlock(quint16 id, const QString& text);
    void AddIntBlock(quint16 id, qint32 value);
    // A text, left out when empty; over an existing record an empty text removes the property.
    void AddText(quint16 id, const QString& text);
    void SetProps(const TCePropVals& props) { FProps = props; }

protected:
    virtual void Decode() {}
    virtual void Encode() {}
    bool ReadRaw();
    // Set while encoding for a write over an existing record.
    bool FOverwrite = false;

private:
    void Fail(const QString& what);

    TCeApi& FApi;
    QString FName;
    bool FConnected = false;
    bool FMounted = false;
    TCeGuid FVolume;
    quint32 FHandle = 0;
    int FRecordCount = 0;
    int FPosition = 0;
    CEOID FOid = 0;
    CEOID FDbOid = 0;
    TCePropVals FProps;
    QString FLastError;
    // A pass reads a date of every record: the zone's offsets are looked up
    // once per span between its changes, not once per date.
    mutable DateTimeUtil::TLocalTimes FLocalTimes;
};

// File time (100 ns since 1601, UTC) and local date-time, at that instant's offset.
TDateTime CeFileTimeToLocal(quint64 fileTime);
// The same for many file times, the zone's offset looked up once per span of times.
TDateTime CeFileTimeToLocal(quint64 fileTime, DateTimeUtil::TLocalTimes& times);
quint64 CeLocalToFileTime(TDateTime local);
// A device string: UTF-16 up to its first zero or the end of the bytes.
QString CeStringOf(const QByteArray& utf16);

struct TCEContactRecord {
    QString FirstName, LastName, MiddleName, Title, Suffix, FileAs, Text3A17, Company, MobilePhone;
    TDateTime Anniversary = 0, Birthday = 0;
    QString Text4004, Text3A1E, Text4006, Email, Email2, Email3, Text3A25, Text3A2F, HomePhone, Pager, Text3A1D,
        Spouse, WebPage, Fax, BusinessPhone, Text4007, Department, Text3A19;
    // 0x4040..0x404E: home street, city, state, postal code, country; business the same; five others.
    QString Address[15];
    QString Notes;
    qint32 Prop0016 = 0;
    QString Text4002;
};

// The appointment's recurrence part.
enum TCERecurKind { rkDaily, rkWeekly, rkMonthly, rkMonthlyNth, rkYearly, rkYearlyNth };
struct TCERecurrence {
    int Kind = rkDaily;
    // Held with its 16-bit halves swapped in the block.
    quint32 FirstDateTime = 0;
    quint32 Interval = 0;
    // Weekday mask or day of month; the position for the Nth kinds.
    quint32 DayMask = 0;
    quint32 Position = 0;
    TDateTime StartDate = 0;
    TDateTime EndDate = 0;
    // 0 ends on a date, 1 after a count, 2 never.
    int EndKind = 2;
    quint32 Occurrences = 0;
    quint32 FirstDayOfWeek = 0;
    int StartTime = 0; // minutes since midnight
    int EndTime = 0;
    bool operator==(const TCERecurrence&) const = default;
};
int CeRecurrenceBlockSize(int kind);
QByteArray EncodeRecurrence(const TCERecurrence& rule);
// False for a block too short for its kind or with unknown versions.
bool DecodeRecurrence(const QByteArray& block, TCERecurrence* rule);

struct TCEAppointmentRecord {
    QString Subject, Location;
    TDateTime Start = 0;
    qint32 Duration = 0;
    qint32 Prop4501 = 0;
    QString Text4509;
    qint16 Reminder = 0;
    qint32 Prop4501b = 0;
    qint32 Prop000F = 0;
    qint16 Prop0004 = 0;
    QString Notes;
    bool AllDay = false;
    qint32 Prop0016 = 0;
    bool Recurring = false;
    TCERecurrence Recurrence;
};

struct TCETaskRecord {
    QString Subject;
    qint32 Prop0026 = 0;
    TDateTime StartDate = 0, DueDate = 0;
    qint32 Prop4503 = 0, Prop4501 = 0;
    qint16 Prop4126 = 0, Prop0004 = 0, Prop410F = 0;
    QString Notes;
    qint32 Prop0016 = 0;
    QString Text4509;
};

struct TCECategoryRecord {
    QString Name;
    qint16 Prop4002 = 0;
};

class TCEContacts final : public TCECustomDatabase {
public:
    explicit TCEContacts(TCeApi& api) : TCECustomDatabase(api, QStringLiteral("Contacts Database")) {}
    TCEContactRecord Record;
    void Clear() override;

protected:
    void Decode() override;
    void Encode() override;
};

class TCEAppointments final : public TCECustomDatabase {
public:
    explicit TCEAppointments(TCeApi& api) : TCECustomDatabase(api, QStringLiteral("Appointments Database")) {}
    TCEAppointmentRecord Record;
    void Clear() override;

protected:
    void Decode() override;
    void Encode() override;
};

class TCETasks final : public TCECustomDatabase {
public:
    explicit TCETasks(TCeApi& api) : TCECustomDatabase(api, QStringLiteral("Tasks Database")) {}
    TCETaskRecord Record;
    // The clock a start-less task takes; tests fix it.
    std::function<TDateTime()> Clock = DateTimeUtil::Now;
    void Clear() override;

protected:
    void Decode() override;
    void Encode() override;
};

class TCECategories final : public TCECustomDatabase {
public:
    explicit TCECategories(TCeApi& api) : TCECustomDatabase(api, QStringLiteral("\\Categories Database")) {}
    TCECategoryRecord Record;
    void Clear() override;

protected:
    void Decode() override;
    void Encode() override;
};
