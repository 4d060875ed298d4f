// The Pocket PC layer over a device folder: connecting, the registry, the
// record files (ids, partial writes, damage, the buffer's size) and moving
// through a database.
#include "CeDeviceFixture.h"

#include "exchange/CETools.h"

#include <QElapsedTimer>

namespace {

class CeDeviceTest : public ::testing::Test {
protected:
    QString Folder() const { return Temp.filePath(QStringLiteral("device")); }
    QTemporaryDir Temp;
    TCeFolderBackend Backend{[this] { return Folder(); }};
    TCeApi Api{&Backend};
};

TCePropVal Text(quint16 id, const QString& text)
{
    TCePropVal p;
    p.propid = (quint32(id) << 16) | CEVT_LPWSTR;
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
    EXPECT_EQ(errors, 2);
    EXPECT_FALSE(contacts.Read());
    EXPECT_FALSE(contacts.Append());
}

TEST_F(CeDeviceTest, BusyDeviceTimesOut)
{
    MakeDevice(Folder(), QStringLiteral("Pocket"));
    QFile busy(QDir(Folder()).filePath(QStringLiteral("busy")));
    ASSERT_TRUE(busy.open(QIODevice::WriteOnly));
    bool called = false;
    TCEDeviceInfo info(Api);
    info.TimeOut = 200;
    info.OnConnectError = [&] { called = true; };
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(info.Connect());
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
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Ident"), false));
    EXPECT_EQ(registry.ReadString(QStringLiteral("Name")), QStringLiteral("Pocket_PC"));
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
    db.SetProps({Text(0x3A06, QStringLiteral("Anna"))});
    ASSERT_EQ(Api.CeWriteRecordProps(1, id, db.Props()), id);
    db.Close();
    ASSERT_TRUE(QFile::exists(TCeFolderBackend::DatabaseFile(Folder(), QStringLiteral("Contacts Database"))));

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
    ASSERT_TRUE(db.Open());
    ASSERT_TRUE(db.Append());
    EXPECT_GT(second, first);
    EXPECT_GT(db.RecordOid(), second);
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
    ASSERT_TRUE(QDir(Folder()).removeRecursively());
    db.First();
    ASSERT_TRUE(db.Read());
    EXPECT_EQ(db.Record.FirstName, QStringLiteral("Ann"));
    db.Record.FirstName = QStringLiteral("Bob");
    EXPECT_FALSE(db.Append());
    EXPECT_FALSE(db.Write());
    EXPECT_FALSE(db.Delete());
    db.Close();
    EXPECT_FALSE(db.LastError().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Folder()));
}

TEST_F(CeDeviceTest, DamagedFileDoesNotOpen)
{
    MakeDevice(Folder(), QStringLiteral("Pocket"));
    QFile file(TCeFolderBackend::DatabaseFile(Folder(), QStringLiteral("Contacts Database")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("CEDB 1 5\n3 3a06001f:0:41zz\n");
    file.close();
    TCEContacts db(Api);
    EXPECT_FALSE(db.Open());
    EXPECT_TRUE(db.LastError().contains(QStringLiteral("Damaged"))) << db.LastError().toStdString();
}

TEST_F(CeDeviceTest, RecordBeyondTheBufferIsNotRead)
{
    MakeDevice(Folder(), QStringLiteral("Pocket"));
    TCEContacts db(Api);
    ASSERT_TRUE(db.Open());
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
    db.MoveBy(1);
    db.MoveBy(1);
    EXPECT_FALSE(db.Next()) << "no step past the last record";
}

} // namespace
