// A folder laid out as a handheld: "device.ini" holds its registry (one
// section per key path, "HKLM\Ident" and so on), each database is a record
// file "<name>.cedb" in "Storage/mxip_initdb.vol/" when that folder exists,
// else at the top. A file "busy" makes connecting wait and fail, as a device
// that does not answer. Record files are rewritten whole when a database is
// closed. Every operation that reaches the disk or changes a record first
// checks that the folder is still there; reads of an open database come from
// the copy loaded when it was opened.
#pragma once
#include "platform/CCeApi.h"

#include <QHash>
#include <QString>
#include <functional>
#include <map>

class TCeFolderBackend final : public ICeDeviceBackend {
public:
    // folder answers the device folder each time it is asked (a setting may change it).
    explicit TCeFolderBackend(std::function<QString()> folder) : FFolder(std::move(folder)) {}

    bool Present() const override;
    bool Init(int timeoutMs) override;
    void Uninit() override;
    bool MountDBVol(TCeGuid* volume, const QString& name) override;
    bool UnmountDBVol(const TCeGuid& volume) override;
    quint32 OpenDatabase(const TCeGuid& volume, CEOID* oid, const QString& name) override;
    bool OidGetInfo(const TCeGuid& volume, CEOID oid, TCeOidInfo* info) override;
    CEOID SeekDatabase(quint32 handle, quint32 position) override;
    CEOID ReadRecordProps(quint32 handle, int bufferSize, TCePropVals* props) override;
    CEOID WriteRecordProps(quint32 handle, CEOID oid, const TCePropVals& props) override;
    bool DeleteRecord(quint32 handle, CEOID oid) override;
    bool CloseHandle(quint32 handle) override;
    bool RegOpenKey(TCeHive hive, const QString& path, bool create) override;
    bool RegQueryValue(TCeHive hive, const QString& path, const QString& name, quint32* type,
                       QString* value) override;
    quint32 GetLastError() const override { return FError; }
    QString ErrorText() const override { return FErrorText; }

    // The record file of a database in a device folder (tests fill devices with it).
    static QString DatabaseFile(const QString& deviceFolder, const QString& databaseName);
    // A database file read or written whole (tests fill devices with these).
    struct TRecord {
        CEOID Oid = 0;
        TCePropVals Props;
    };
    struct TDatabase {
        QString Path;
        CEOID NextOid = 1;
        QList<TRecord> Records;
        // Record places by id as they stood when indexed: each delete since
        // then moved the records behind it one place up.
        QHash<CEOID, int> Index;
        int DeletedSinceIndexed = 0;
        int Current = -1;
        bool Dirty = false;
    };
    static bool LoadDatabase(const QString& path, TDatabase* db, QString* error);
    static bool SaveDatabase(const TDatabase& db, QString* error);

private:
    bool Check(bool ok, quint32 error, const QString& text);
    bool StillThere();
    TDatabase* Db(quint32 handle);
    // An open database whose folder is still there, for changes.
    TDatabase* WritableDb(quint32 handle);
    QString Folder() const { return FFolder ? FFolder() : QString(); }
    QString IniSection(TCeHive hive, const QString& path) const;
    // The place of a record by id, -1 for none.
    static int RecordPlace(TDatabase& db, CEOID oid);

    std::function<QString()> FFolder;
    bool FConnected = false;
    std::map<quint32, TDatabase> FOpen;
    quint32 FNextHandle = 1;
    quint32 FError = 0;
    QString FErrorText;
};
