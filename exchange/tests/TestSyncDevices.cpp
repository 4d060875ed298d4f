// The device settings' modules, the player drive on injected volume roots
// (vCards read back by python3-vobject, the manifest's limits), the
// automatic runs and "Sync Now", and the Pocket PC reached through the
// settings' device folder.
#include "CeDeviceFixture.h"

#include "contacts/CAddressBooks.h"
#include "exchange/CSyncDevices.h"

#include "SorlaTestPaths.h"

#include <QProcess>

namespace {

// Tests the device settings' module text and then TSyncDevices as a whole, on folders that act as
// volumes and devices. The fixture hands TSyncDevices a set of callbacks that read its own
// members, so a test changes Settings, Volumes or Books and the next call sees it. Syncs are
// started by SyncAutomatic, as after a save, or by SyncToIpod and SyncToPocketPC. The outcome is
// read from the files on the player, the count of mail exports and the record ids in the address
// book.
TEST(SyncDevice, ModulesText)
{
    struct Case { const char* text; int modules; const char* why; };
    // Each module has its place in the text: calendar, tasks, contacts, notes, email. In "0100111"
    // the second and fifth characters switch on tasks and email, and the last two characters have
    // no module.
    const Case cases[] = {
        {"1", smCalendar, "padded with zeros"},
        {"xxx11", smNotes | smEmail, "any character but 1 is off"},
        {"11111", 31, "all"},
        {"", 0, "none"},
        {"0100111", smTasks | smEmail, "past five ignored"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TtwSyncDevice::ModulesFromText(QString::fromLatin1(c.text)), c.modules) << c.why;
    EXPECT_EQ(TtwSyncDevice::ModulesToText(smCalendar | smContacts), QStringLiteral("10100"));
}

class SyncDevicesTest : public ::testing::Test {
protected:
    SyncDevicesTest()
    {
        TSyncSources sources;
        sources.Settings = [this] { return &Settings; };
        sources.Books = [this] { return &Books; };
        // With no book in the list, value(0) gives a null pointer instead of reading past the end.
        sources.ShownBook = [this] { return Books.Books.value(0); };
        // Stands in for the mail export: it writes a single note into the folder it is given and
        // counts the call. MailExports therefore tells how often a player sync really ran.
        sources.ExportMail = [this](const QString& folder) {
            QFile note(QDir(folder).filePath(QStringLiteral("[Inbox] 2 total")));
            ++MailExports;
            return note.open(QIODevice::WriteOnly) && note.write("note") == 4;
        };
        sources.Volumes = [this] { return Volumes; };
        Devices = std::make_unique<TSyncDevices>(sources, nullptr);
        auto* book = new TAddressBook;
        book->Name = QStringLiteral("Friends");
        book->Folder = Temp.path() + u'/';
        Books.Add(book);
        // The order counts: Ann becomes item 0 and Bob item 1, and the tests below reach them by
        // these numbers.
        Contact(*book, QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("Main St 1"));
        Contact(*book, QStringLiteral("Bob"), QStringLiteral("Ray"), QStringLiteral("Elm Rd 9"));
    }

    static void Contact(TAddressBook& book, const QString& first, const QString& last, const QString& street)
    {
        auto* item = new TAddressItem(&book);
        item->First = first;
        item->Last = last;
        item->Name = first + u' ' + last;
        item->Email = first.toLower() + QStringLiteral("@example.org");
        item->EditDetails().HomeAddress.Street1 = street;
        item->EditDetails().HomeAddress.City = QStringLiteral("Springfield");
        item->NewUid();
        book.AddItem(item, false);
    }

    // A folder with the player's four folders.
    QString Player(const QString& name)
    {
        const QString root = Temp.filePath(name);
        for (const char* folder : {"Calendars", "Notes", "iPod_Control/Music", "Contacts"})
            QDir(root).mkpath(QString::fromLatin1(folder));
        return root;
    }

    void EnableIpod(bool automatic = true)
    {
        Settings.iPod.Enabled = true;
        Settings.iPod.DeviceName = QStringLiteral("PLAYER");
        Settings.iPod.Auto = automatic;
    }

    QStringList Contacts(const QString& root) const
    {
        // Hidden is needed because the manifest's name, .sorla-sync, begins with a dot and would
        // otherwise be missing from the list.
        return QDir(QDir(root).filePath(QStringLiteral("Contacts"))).entryList(QDir::Files | QDir::System | QDir::Hidden);
    }

    QTemporaryDir Temp;
    TSyncSettings Settings;
    TAddressBooks Books;
    QList<TSyncVolume> Volumes;
    int MailExports = 0;
    // Declared last and so destroyed first, while the members its callbacks refer to still exist.
    std::unique_ptr<TSyncDevices> Devices;
};

TEST_F(SyncDevicesTest, RootIsNeverAPlayer)
{
    const QString player = Player(QStringLiteral("player"));
    // The root comes first in the list and must be passed over. The first player has no volume
    // label, so its name has to come from its folder.
    Volumes = {{QStringLiteral("/"), QStringLiteral("root")}, {player, QString()}, {Player(QStringLiteral("second")), QStringLiteral("TWO")}};
    EXPECT_FALSE(IsIpodDrive(QStringLiteral("/")));
    // This folder holds the player folder but not the player's four folders directly, so it does
    // not count as a player.
    EXPECT_FALSE(IsIpodDrive(Temp.path()));
    EXPECT_EQ(Devices->FindIpodDrive(), QStringLiteral("player")) << "the first of two, named after its folder";
    EnableIpod();
    Devices->InitSyncDeviceiPod(true);
    QString path;
    ASSERT_TRUE(Devices->SyncTargetPresent(0, &path));
    EXPECT_EQ(path, QDir(player).filePath(QStringLiteral("Calendars/Sorla Calendar.ics")));
    ASSERT_TRUE(Devices->SyncTargetPresent(1, &path));
    EXPECT_EQ(path, QDir(player).filePath(QStringLiteral("Calendars/Sorla Tasks.ics")));
    // Turning off the first character removes target 0, the calendar file, although the drive is
    // still there.
    Settings.iPod.Modules = QStringLiteral("01111");
    EXPECT_FALSE(Devices->SyncTargetPresent(0, &path)) << "calendar module off";
    Volumes = {{QStringLiteral("/"), QStringLiteral("root")}};
    EXPECT_EQ(Devices->FindIpodDrive(), QString());
}

TEST_F(SyncDevicesTest, ManualWaitsForSyncNowAndVCardsReadBack)
{
    const QString player = Player(QStringLiteral("player"));
    Volumes = {{player, QStringLiteral("PLAYER")}};
    EnableIpod(false);
    Devices->SyncAutomatic();
    EXPECT_TRUE(Contacts(player).isEmpty()) << "manual: a save syncs nothing";
    Devices->SyncToIpod();
    // Two contacts give two cards, and the sync adds the manifest in which it keeps the names of
    // its own files.
    EXPECT_EQ(Contacts(player), QStringList({QStringLiteral(".sorla-sync"), QStringLiteral("Ann Lee.vcf"),
                                             QStringLiteral("Bob Ray.vcf")}));
    EXPECT_EQ(MailExports, 1);
    EXPECT_TRUE(QFile::exists(QDir(player).filePath(QStringLiteral("Notes/Sorla Email/[Inbox] 2 total"))));

    QProcess peer;
    // The cards are read by a separate vCard library, so an error that the program's own writer
    // and reader share would still show.
    peer.start(QStringLiteral("/usr/bin/python3"),
               {QString(SORLA_TEST_DATA) + QStringLiteral("/read_vcards.py"), QDir(player).filePath(QStringLiteral("Contacts"))});
    ASSERT_TRUE(peer.waitForFinished(30000));
    EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(peer.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Ann Lee|ann@example.org|Main St 1|Springfield"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Bob Ray|bob@example.org|Elm Rd 9|Springfield"))) << out.toStdString();

    // The same TSyncDevices object must notice the changed setting. The count goes from 1 to 2
    // because the automatic run now does the whole sync.
    Settings.iPod.Auto = true;
    Devices->SyncAutomatic();
    EXPECT_EQ(MailExports, 2) << "automatic: a save syncs";
}

TEST_F(SyncDevicesTest, OnlyOurOwnFilesGo)
{
    const QString player = Player(QStringLiteral("player"));
    const QDir contacts(QDir(player).filePath(QStringLiteral("Contacts")));
    Volumes = {{player, QStringLiteral("PLAYER")}};
    EnableIpod();
    const auto write = [&](const QString& name) {
        QFile file(contacts.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCARD\r\nEND:VCARD\r\n");
    };
    // Neither card belongs to a contact in the book. They must survive both the first sync, which
    // has no manifest, and the next one, which has.
    write(QStringLiteral("Other program.vcf"));
    write(QStringLiteral("Old friend.vcf"));
    const QString outside = Temp.filePath(QStringLiteral("outside.vcf"));
    QFile(outside).open(QIODevice::WriteOnly);
    // The link lies among the cards but points to a file beside the player. Following it when
    // deleting would remove a file outside the player.
    ASSERT_TRUE(QFile::link(outside, contacts.filePath(QStringLiteral("link.vcf"))));

    Devices->SyncToIpod();
    EXPECT_TRUE(contacts.exists(QStringLiteral("Old friend.vcf"))) << "no manifest yet: nothing deleted";
    // Our contact goes from the book: its stale card goes at the next sync.
    Books.Books[0]->DeleteItem(Books.Books[0]->Items[1], false);
    // The manifest of the first sync now names both our cards. Bob is no longer in the book, so
    // his card is stale and goes; the foreign cards are not named there and stay.
    Devices->SyncToIpod();
    EXPECT_FALSE(contacts.exists(QStringLiteral("Bob Ray.vcf")));
    EXPECT_TRUE(contacts.exists(QStringLiteral("Ann Lee.vcf")));
    EXPECT_TRUE(contacts.exists(QStringLiteral("Other program.vcf")));
    EXPECT_TRUE(contacts.exists(QStringLiteral("Old friend.vcf")));
    EXPECT_TRUE(QFileInfo(contacts.filePath(QStringLiteral("link.vcf"))).isSymLink());
    EXPECT_TRUE(QFile::exists(outside));

    // A manifest naming a link and a path out removes the link alone.
    QFile manifest(contacts.filePath(QStringLiteral(".sorla-sync")));
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    // Replaces the list with one name that is a link and one that leads out of the folder. A name
    // in the manifest must not be enough to reach a file elsewhere.
    manifest.write("link.vcf\n../outside.vcf\n");
    manifest.close();
    Devices->SyncToIpod();
    // QFileInfo::exists follows links, and the target is still there, as the next check shows.
    // False can therefore only mean that the link itself is gone.
    EXPECT_FALSE(QFileInfo::exists(contacts.filePath(QStringLiteral("link.vcf"))));
    EXPECT_TRUE(QFile::exists(outside));
}

TEST_F(SyncDevicesTest, PocketPcThroughTheSettingsFolder)
{
    const QString device = Temp.filePath(QStringLiteral("device"));
    MakeDevice(device, QStringLiteral("Pocket_PC"));
    EXPECT_EQ(Devices->DockedPocketPCName(), QString()) << "no folder set: no device";
    Settings.PPC.DeviceFolder = device;
    EXPECT_EQ(Devices->DockedPocketPCName(), QStringLiteral("Pocket_PC"));
    Settings.PPC.Enabled = true;
    Settings.PPC.DeviceName = QStringLiteral("Other");
    Devices->SyncToPocketPC();
    // A contact gets its PalmRecordId when it is sent, so an empty one proves that the pass did
    // not reach it.
    EXPECT_TRUE(Books.Books[0]->Items[0]->Details().PalmRecordId.isEmpty()) << "a device of another name syncs nothing";
    Settings.PPC.DeviceName = QStringLiteral("Pocket_PC");
    Settings.PPC.Auto = false;
    Devices->SyncAutomatic();
    EXPECT_TRUE(Books.Books[0]->Items[0]->Details().PalmRecordId.isEmpty()) << "manual";
    // Auto is still off here: it holds back the automatic run but not a sync that the user asks
    // for.
    Devices->SyncToPocketPC();
    EXPECT_EQ(Books.Books[0]->Items[0]->Details().PalmRecordId, QStringLiteral("1"));
}

} // namespace
