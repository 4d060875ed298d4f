// The Pocket PC layer over a device folder: connecting, the registry, the
// record files (ids, partial writes, damage, the buffer's size) and moving
// through a database.
#include "CeDeviceFixture.h"

#include "exchange/CETools.h"

#include <QElapsedTimer>

namespace {

// Runs the device layer on a folder in a temporary directory. Most tests go through the TCe
// classes, which reach the folder by way of Api and Backend; the record file and delete tests call
// the backend directly. The order of the members matters: Backend's lambda uses Temp through
// Folder(), and Api points to Backend, so each must be built after the one it needs and destroyed
// before it.
class CeDeviceTest : public ::testing::Test {
protected:
    // Just a name until MakeDevice fills it, which is how a test without MakeDevice gets an absent
    // device.
    QString Folder() const { return Temp.filePath(QStringLiteral("device")); }
    QTemporaryDir Temp;
    TCeFolderBackend Backend{[this] { return Folder(); }};
    TCeApi Api{&Backend};
};

// Builds a text property by hand, for writes that bypass the record classes. The id takes the
// upper 16 bits of propid and the type the lower 16.
TCePropVal Text(quint16 id, const QString& text)
{
    TCePropVal p;
    p.propid = (quint32(id) << 16) | CEVT_LPWSTR;
    // One unit more than the length takes in the closing zero, which utf16() guarantees: "Anna"
    // becomes 10 bytes.
    p.Data = QByteArray(reinterpret_cast<const char*>(text.utf16()), (text.size() + 1) * 2);
    return p;
}

TEST_F(CeDeviceTest, NoFolderConnectsNothing)
{
    int errors = 0;
    TCEDeviceInfo info(Api);
    info.OnConnectError = [&] { ++errors; };
    EXPECT_FALSE(info.Connect());
    TCEContacts contacts(Api);
    contacts.OnConnectError = [&] { ++errors; };
    EXPECT_FALSE(contacts.Open());
    // One call for each refused connection, so neither class stays silent or reports twice.
    EXPECT_EQ(errors, 2);
    // Without an open database these must answer false, as callers may go on after a failed Open.
    EXPECT_FALSE(contacts.Read());
    EXPECT_FALSE(contacts.Append());
}

TEST_F(CeDeviceTest, BusyDeviceTimesOut)
{
    MakeDevice(Folder(), QStringLiteral("Pocket"));
    // A file of this name in the device folder is the sign that the device is busy. It stays for
    // the whole test, so waiting cannot succeed.
    QFile busy(QDir(Folder()).filePath(QStringLiteral("busy")));
    ASSERT_TRUE(busy.open(QIODevice::WriteOnly));
    bool called = false;
    TCEDeviceInfo info(Api);
    info.TimeOut = 200;
    info.OnConnectError = [&] { called = true; };
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(info.Connect());
    // Connect has to keep trying for the full 200 milliseconds. There is no upper bound, since a
    // loaded machine may take longer.
    EXPECT_GE(clock.elapsed(), 200);
    EXPECT_TRUE(called);
}

TEST_F(CeDeviceTest, RegistryGivesTheDeviceName)
{
    MakeDevice(Folder(), QStringLiteral("Pocket_PC"));
    TCEDeviceInfo info(Api);
    ASSERT_TRUE(info.Connect());
    TCERegistry registry(Api);
    registry.SetRootKey(TCeHive::LocalMachine);
    // The path is given with a leading backslash, but CurrentPath() returns it without one.
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Ident"), false));
    EXPECT_EQ(registry.ReadString(QStringLiteral("Name")), QStringLiteral("Pocket_PC"));
    // A missing value reads as empty text and is not an error of its own.
    EXPECT_EQ(registry.ReadString(QStringLiteral("Missing")), QString());
    EXPECT_FALSE(registry.OpenKey(QStringLiteral("\\Nowhere"), false));
    EXPECT_EQ(registry.CurrentPath(), QStringLiteral("Ident")) << "a failed open keeps the key";
}

TEST_F(CeDeviceTest, WriteByIdKeepsWhatItDoesNotName)
{
    MakeDevice(Folder(), QStringLiteral("Pocket"));
    TCEContacts db(Api);
    ASSERT_TRUE(db.Open());
    EXPECT_TRUE(db.Mounted());
    db.Record.FirstName = QStringLiteral("Ann");
    db.Record.Company = QStringLiteral("Acme");
    ASSERT_TRUE(db.Append());
    const CEOID id = db.RecordOid();
    // SetProps replaces the whole list, so the write below names the first name and nothing else.
    // The company must survive because the record is merged, not replaced.
    db.SetProps({Text(0x3A06, QStringLiteral("Anna"))});
    // The 1 is the database handle, which relies on db being the first database opened in this
    // test. A successful write returns the id of the record.
    ASSERT_EQ(Api.CeWriteRecordProps(1, id, db.Props()), id);
    db.Close();
    ASSERT_TRUE(QFile::exists(TCeFolderBackend::DatabaseFile(Folder(), QStringLiteral("Contacts Database"))));

    // Opened again so that the values come from the file and not from what db still had in memory.
    ASSERT_TRUE(db.Open());
    ASSERT_EQ(db.RecordCount(), 1);
    ASSERT_TRUE(db.Read());
    EXPECT_EQ(db.Record.FirstName, QStringLiteral("Anna"));
    EXPECT_EQ(db.Record.Company, QStringLiteral("Acme"));
}

TEST_F(CeDeviceTest, IdsRiseAcrossReopening)
{
    MakeDevice(Folder(), QStringLiteral("Pocket"), false);
    TCEAppointments db(Api);
    ASSERT_TRUE(db.Open());
    EXPECT_FALSE(db.Mounted()) << "no volume folder: the databases sit at the top";
    db.Record.Subject = QStringLiteral("One");
    ASSERT_TRUE(db.Append());
    const CEOID first = db.RecordOid();
    db.Record.Subject = QStringLiteral("Two");
    ASSERT_TRUE(db.Append());
    const CEOID second = db.RecordOid();
    db.Last();
    ASSERT_TRUE(db.Prior());
    ASSERT_TRUE(db.Delete());
    db.Close();
    // The next id must come from the file, whose first line holds it. Taking the highest id left
    // plus one could hand out the id of a deleted record again.
    ASSERT_TRUE(db.Open());
    ASSERT_TRUE(db.Append());
    EXPECT_GT(second, first);
    EXPECT_GT(db.RecordOid(), second);
    // Two added, one deleted, one added after reopening.
    EXPECT_EQ(db.RecordCount(), 2);
}

// A device pulled during a pass: what was opened still reads, nothing more is
// claimed as written.
TEST_F(CeDeviceTest, FolderGoneReadsTheOpenCopyAndRefusesChanges)
{
    MakeDevice(Folder(), QStringLiteral("Pocket"));
    TCEContacts db(Api);
    ASSERT_TRUE(db.Open());
    db.Record.FirstName = QStringLiteral("Ann");
    ASSERT_TRUE(db.Append());
    // The database is still open here, so Read can be served from what was loaded, while each
    // change has to reach the folder and fails.
    ASSERT_TRUE(QDir(Folder()).removeRecursively());
    db.First();
    ASSERT_TRUE(db.Read());
    EXPECT_EQ(db.Record.FirstName, QStringLiteral("Ann"));
    db.Record.FirstName = QStringLiteral("Bob");
    EXPECT_FALSE(db.Append());
    EXPECT_FALSE(db.Write());
    EXPECT_FALSE(db.Delete());
    db.Close();
    // The error outlasts Close, so a caller that looks only at the end still learns of the loss.
    EXPECT_FALSE(db.LastError().isEmpty());
    // A save that created missing folders would leave a false device behind.
    EXPECT_FALSE(QFileInfo::exists(Folder()));
}

TEST_F(CeDeviceTest, DamagedFileDoesNotOpen)
{
    MakeDevice(Folder(), QStringLiteral("Pocket"));
    QFile file(TCeFolderBackend::DatabaseFile(Folder(), QStringLiteral("Contacts Database")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The last property has zz where hex digits belong. The whole database is refused; opening it
    // without the bad record could lead to a save that loses it.
    file.write("CEDB 1 5\n3 3a06001f:0:41zz\n");
    file.close();
    TCEContacts db(Api);
    EXPECT_FALSE(db.Open());
    EXPECT_TRUE(db.LastError().contains(QStringLiteral("Damaged"))) << db.LastError().toStdString();
}

// Record files as other writers or damage may leave them: what loads, and what it holds.
TEST_F(CeDeviceTest, RecordFileLinesLoadOrAreRefused)
{
    // One file text and what must come of it. The first line holds CEDB, the format number and the
    // next id; each further line is a record id followed by properties written as
    // propid:flags:value in hex. firstData and firstVal describe the first property of the first
    // record.
    struct Case {
        QByteArray text;
        bool loads;
        int records;
        QByteArray firstData;
        quint64 firstVal;
    };
    // Accepted are hex digits of either case, blank lines, a missing last line break and a record
    // without properties. Refused are an odd number of digits, too few or too many fields, an
    // extra space, flags of 10000 (more than 16 bits), id 0, an id used twice, and id 5 when the
    // next id is 5, since ids in use must lie below it.
    const Case cases[] = {
        {"CEDB 1 5\n3 1f:0:4142\n", true, 1, "AB", 0},
        {"CEDB 1 5\n3 1f:0:4A4b\n", true, 1, "JK", 0},
        {"CEDB 1 5\n3 1f:0:\n", true, 1, "", 0},
        {"CEDB 1 5\n\n3 13:0:ff\n\n4 13:0:1\n", true, 2, "", 255},
        {"CEDB 1 5\n3 13:0:ffffffffffffffff", true, 1, "", ~quint64(0)},
        {"CEDB 1 5\n3\n", true, 1, "", 0},
        {"CEDB 1 5\n", true, 0, "", 0},
        {"CEDB 1 5\n3 1f:0:414\n", false, 0, "", 0},
        {"CEDB 1 5\n3 1f:0:41zz\n", false, 0, "", 0},
        {"CEDB 1 5\n3 1f:0:41:42\n", false, 0, "", 0},
        {"CEDB 1 5\n3 1f:4142\n", false, 0, "", 0},
        {"CEDB 1 5\n3  13:0:1\n", false, 0, "", 0},
        {"CEDB 1 5\n3 13:0:1 \n", false, 0, "", 0},
        {"CEDB 1 5\n3 13:0:x\n", false, 0, "", 0},
        {"CEDB 1 5\n3 13:10000:1\n", false, 0, "", 0},
        {"CEDB 1 5\n5 13:0:1\n", false, 0, "", 0},
        {"CEDB 1 5\n0 13:0:1\n", false, 0, "", 0},
        {"CEDB 1 5\n3 13:0:1\n3 13:0:2\n", false, 0, "", 0},
        {"CEDB 2 5\n", false, 0, "", 0},
        {"CEDB 1\n", false, 0, "", 0},
        {"CEDB 1 5 6\n", false, 0, "", 0},
        {"CEDB 1 x\n", false, 0, "", 0},
        {"", false, 0, "", 0},
    };
    const QString path = Temp.filePath(QStringLiteral("db.cedb"));
    for (const Case& c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        file.close();
        // A fresh database for each row, so that nothing from an earlier load can pass for this
        // one.
        TCeFolderBackend::TDatabase db;
        QString error;
        const bool loaded = TCeFolderBackend::LoadDatabase(path, &db, &error);
        EXPECT_EQ(loaded, c.loads) << c.text.toStdString();
        if (!c.loads) {
            EXPECT_TRUE(error.startsWith(QStringLiteral("Damaged"))) << c.text.toStdString();
        }
        // A row whose result was wrong has been reported above, and its contents are not worth
        // comparing.
        if (!loaded || !c.loads)
            continue;
        EXPECT_EQ(db.NextOid, 5u) << c.text.toStdString();
        ASSERT_EQ(db.Records.size(), c.records) << c.text.toStdString();
        // The row with a bare id has a record but no properties, so indexing the first one would
        // go out of range.
        if (c.records > 0 && !db.Records[0].Props.isEmpty()) {
            EXPECT_EQ(db.Records[0].Props[0].Data, c.firstData) << c.text.toStdString();
            EXPECT_EQ(db.Records[0].Props[0].Val, c.firstVal) << c.text.toStdString();
        }
    }
}

// A save writes the file line by line as the records stand, however large
// (written in pieces), and reads back the same.
TEST_F(CeDeviceTest, RecordFileSavesExactlyAndReadsBack)
{
    TCeFolderBackend::TDatabase db;
    db.Path = Temp.filePath(QStringLiteral("db.cedb"));
    db.NextOid = 7;
    TCePropVal blob;
    blob.propid = 0x0002'0041;
    // Each byte value once, so that zero bytes, line breaks and bytes above 127 are all shown to
    // survive as hex.
    for (int c = 0; c < 256; ++c)
        blob.Data += char(c);
    TCePropVal number;
    number.propid = 0x4005'0013;
    number.wFlags = 0xabc;
    // Uses all 64 bits with the top one set, which a signed or 32-bit conversion on the way would
    // spoil.
    number.Val = 0xfedcba9876543210;
    db.Records = {{3, {blob, number}}, {5, {}}};
    QString error;
    ASSERT_TRUE(TCeFolderBackend::SaveDatabase(db, &error)) << error.toStdString();
    QFile file(db.Path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray hex;
    for (int c = 0; c < 256; ++c)
        hex += QByteArray::number(c, 16).rightJustified(2, '0');
    // Numbers are written in small hex without leading zeros, so propid 0x00020041 becomes 20041,
    // while data bytes keep two digits each. A record without properties is its id alone.
    EXPECT_EQ(file.readAll(), "CEDB 1 7\n3 20041:0:" + hex + " 40050013:abc:fedcba9876543210\n5\n");

    db.Records.clear();
    // 2999 records of about 550 characters each, well over a megabyte in all, so the save has to
    // write more than one piece.
    for (CEOID oid = 1; oid < 3000; ++oid)
        db.Records.append({oid, {blob, number}});
    // Must lie above the highest id, 2999, or the load would refuse the file as damaged.
    db.NextOid = 3000;
    ASSERT_TRUE(TCeFolderBackend::SaveDatabase(db, &error)) << error.toStdString();
    TCeFolderBackend::TDatabase loaded;
    ASSERT_TRUE(TCeFolderBackend::LoadDatabase(db.Path, &loaded, &error)) << error.toStdString();
    EXPECT_EQ(loaded.NextOid, db.NextOid);
    ASSERT_EQ(loaded.Records.size(), db.Records.size());
    for (qsizetype i = 0; i < db.Records.size(); ++i) {
        ASSERT_EQ(loaded.Records[i].Oid, db.Records[i].Oid);
        ASSERT_EQ(loaded.Records[i].Props, db.Records[i].Props);
    }
}

// Deletes in any order leave every other record where writes by id and
// reads by place find it: read and deleted one by one from the top, by id
// every third one, and by id scattered, more deletes than a stale place is
// walked for.
TEST_F(CeDeviceTest, DeletesKeepRecordsFoundByIdAndPlace)
{
    constexpr int kRecords = 150;
    // The numbers in deleted are positions in the order of creation, listed in the order they are
    // deleted. With readFirst the record is sought by place before each delete.
    struct Case { QList<int> deleted; bool readFirst; const char* why; };
    QList<int> fromTop, everyThird, scattered;
    for (int n = 0; n < 40; ++n)
        fromTop << n;
    for (int n = 1; n < kRecords; n += 3)
        everyThird << n;
    // 37 and 150 share no factor, so the 100 numbers are all different: 0, 37, 74, 111, 148, 35
    // and so on. A repeated one would fail the delete below.
    for (int n = 0; n < 100; ++n)
        scattered << n * 37 % kRecords;
    const Case cases[] = {
        {fromTop, true, "each read, then deleted"},
        {everyThird, false, "by id, every third one"},
        {scattered, false, "by id, scattered"},
    };
    MakeDevice(Folder(), QStringLiteral("Pocket"));
    // This test calls the backend directly, so it has to start it by itself.
    ASSERT_TRUE(Backend.Init(0));
    const QString name = QStringLiteral("Tasks Database");
    for (const Case& c : cases) {
        TCeFolderBackend::TDatabase empty;
        empty.Path = TCeFolderBackend::DatabaseFile(Folder(), name);
        // Saving an empty database under the same name gives each case a clean start.
        ASSERT_TRUE(TCeFolderBackend::SaveDatabase(empty, nullptr));
        TCeGuid volume;
        CEOID dbOid = 0;
        const quint32 handle = Backend.OpenDatabase(volume, &dbOid, name);
        ASSERT_NE(handle, 0u) << c.why;
        QList<CEOID> ids;
        for (int n = 0; n < kRecords; ++n)
            ids << Backend.WriteRecordProps(handle, 0, {Text(1, QStringLiteral("R%1").arg(n))});
        // Mirrors the order the database should have: the index of an id in live is its place.
        // From the top, each record to delete has moved up to place 0 by the time it is sought.
        QList<CEOID> live = ids;
        for (const int n : c.deleted) {
            if (c.readFirst) {
                ASSERT_EQ(Backend.SeekDatabase(handle, quint32(live.indexOf(ids[n]))), ids[n]) << c.why;
            }
            ASSERT_TRUE(Backend.DeleteRecord(handle, ids[n])) << c.why << " " << n;
            live.removeOne(ids[n]);
        }
        QList<int> kept;
        for (int n = 0; n < kRecords; ++n)
            if (!c.deleted.contains(n))
                kept << n;
        // A deleted id must stay dead: a second delete is refused, and a write by that id returns
        // 0 instead of creating the record anew.
        for (const int n : c.deleted) {
            EXPECT_FALSE(Backend.DeleteRecord(handle, ids[n])) << c.why << " deleted twice: " << n;
            EXPECT_EQ(Backend.WriteRecordProps(handle, ids[n], {Text(1, QStringLiteral("X"))}), 0u) << c.why;
        }
        // Gives each kept record its own text by id. Reading by place further down then shows
        // whether a write landed in the wrong record.
        for (const int n : kept)
            ASSERT_EQ(Backend.WriteRecordProps(handle, ids[n], {Text(1, QStringLiteral("W%1").arg(n))}), ids[n])
                << c.why << " " << n;
        ASSERT_TRUE(Backend.CloseHandle(handle)) << c.why;
        // Reopening reads the saved file, so the checks below cover what was stored as well as the
        // lookup in memory.
        const quint32 again = Backend.OpenDatabase(volume, &dbOid, name);
        TCeOidInfo info;
        ASSERT_TRUE(Backend.OidGetInfo(volume, dbOid, &info));
        ASSERT_EQ(info.NumRecords, quint32(kept.size())) << c.why;
        for (int place = 0; place < kept.size(); ++place) {
            // The seek sets the record that ReadRecordProps then returns, so the two calls belong
            // together.
            ASSERT_EQ(Backend.SeekDatabase(again, quint32(place)), ids[kept[place]]) << c.why;
            TCePropVals props;
            ASSERT_EQ(Backend.ReadRecordProps(again, kCePropBufferSize, &props), ids[kept[place]]) << c.why;
            EXPECT_EQ(props, TCePropVals{Text(1, QStringLiteral("W%1").arg(kept[place]))}) << c.why;
        }
        Backend.CloseHandle(again);
    }
}

TEST_F(CeDeviceTest, RecordBeyondTheBufferIsNotRead)
{
    MakeDevice(Folder(), QStringLiteral("Pocket"));
    TCEContacts db(Api);
    ASSERT_TRUE(db.Open());
    // 2100 characters take 4200 bytes as UTF-16, more than the buffer Read offers. The append
    // succeeds; it is the reading back that fails, with the error number in LastError.
    db.Record.FirstName = QString(2100, QLatin1Char('x'));
    ASSERT_TRUE(db.Append());
    db.First();
    EXPECT_FALSE(db.Read());
    EXPECT_TRUE(db.LastError().contains(QString::number(kCeErrorInsufficientBuffer)));
}

TEST_F(CeDeviceTest, MoveByStaysStrictlyInside)
{
    MakeDevice(Folder(), QStringLiteral("Pocket"));
    TCECategories db(Api);
    ASSERT_TRUE(db.Open());
    for (const char* name : {"A", "B", "C"}) {
        db.Record.Name = QString::fromLatin1(name);
        ASSERT_TRUE(db.Append());
    }
    struct Case { int from, by; bool ok; int to; const char* why; };
    // The target has to lie above 0 and below the count of 3, otherwise the position stays put.
    // From 1, a step of 1 reaches 2, but -1 would reach 0 and 2 would reach 3, so both are
    // refused. Place 0 is reached with First instead.
    const Case cases[] = {
        {1, 1, true, 2, "inside"},          {1, -1, false, 1, "to position 0"},
        {1, 2, false, 1, "to the count"},   {0, 2, true, 2, "from the start"},
        {2, -1, true, 1, "back inside"},
    };
    for (const Case& c : cases) {
        db.First();
        for (int i = 0; i < c.from; ++i)
            db.Next();
        EXPECT_EQ(db.MoveBy(c.by), c.ok) << c.why;
        EXPECT_EQ(db.Position(), c.to) << c.why;
    }
    db.First();
    EXPECT_FALSE(db.Prior());
    // Two single steps from 0 lead to position 2, the last of the three records.
    db.MoveBy(1);
    db.MoveBy(1);
    EXPECT_FALSE(db.Next()) << "no step past the last record";
}

} // namespace
