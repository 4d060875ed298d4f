/*
 * Checks the settings model by planting raw INI text, loading it through a fresh TMainSettings,
 * and comparing the fields and the text that SaveIni writes back. The fixture gives each test its
 * own temporary data folder and registry store, so stored values pass between two models of one
 * test but not between tests. LoadIni has to run before SaveIni, because a save without a load
 * leaves the file as it was. Several tests end with a second model that loads what the first one
 * saved, which tells values that reached storage from values that were only in memory.
 */
#include "shell/CMainSettings.h"
#include "shell/tests/ShellTestSupport.h"

#include "foundation/CDataPaths.h"
#include "foundation/CScramble.h"
#include "platform/CRegistry.h"
#include "SorlaTestPaths.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each test, so Dir and DebugLines start fresh. The
// data root, the registry path and the environment variable live outside that object, which is why
// SetUp sets them again each time.
class MainSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
        // that was never created.
        ASSERT_TRUE(Dir.isValid());
        // No desktop keyring: passwords take the scrambled form in the file.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/sorla-test-bus");
        // This has to precede the test body, where the models resolve their paths: a relative
        // folder such as Mail then lands inside Dir.
        DataPaths::SetDataRoot(Dir.path());
        TRegistry::SetStoreFile(Dir.filePath(QStringLiteral("registry.ini")));
    }

    // A settings model with a fixed clock and frame, as the controller sets it up.
    std::unique_ptr<TMainSettings> MakeSettings()
    {
        auto settings = std::make_unique<TMainSettings>();
        // A fixed date keeps any value derived from today the same on each run, which the
        // comparison with the golden file needs.
        settings->Today = [] { return QDate(2026, 1, 15); };
        // Some defaults are computed from these sizes. The MainMail height of 600 gives an
        // IndexSize of 600 / 3 = 200 in StackedLayoutReadsHeights, so changing a size here can
        // shift numbers expected elsewhere.
        settings->Geometry.MsgDockOwnerHeight = 600;
        settings->Geometry.MainMail = QSize(800, 600);
        settings->Geometry.Left = QSize(200, 600);
        settings->Geometry.RightWidth = 150;
        // The callback holds the fixture pointer, so a model must not outlive the fixture; the
        // tests keep theirs in local variables. Two models in one test would append to the same
        // list.
        settings->OnDebug = [this](const QString& line) { DebugLines << line; };
        return settings;
    }

    // Takes raw bytes, so a test decides on line ends, stray quotes, blank values and repeated
    // keys exactly as they stand in the file.
    void WriteIni(const QByteArray& content) { ShellTest::WriteFile(TMainSettings::FileName(), content); }
    QByteArray ReadIni() const { return ShellTest::ReadFile(TMainSettings::FileName()); }

    // The value of a key line of the saved file, by plain text search.
    QString SavedValue(const QString& section, const QString& key) const
    {
        // Reads the file again on every call, so the result shows the last save and not what the
        // model holds.
        return ShellTest::IniValue(ReadIni(), section, key);
    }

    QTemporaryDir Dir;
    QStringList DebugLines;
};

// With no INI file present, LoadIni leaves the defaults in place and SaveIni writes them all out.
// A new key or a changed default therefore fails here until the golden file is brought in line.
TEST_F(MainSettingsTest, EmptyFolderSavesEveryKeyWithItsDefault)
{
    auto settings = MakeSettings();
    settings->LoadIni();
    QString error;
    ASSERT_TRUE(settings->SaveIni(&error)) << error.toStdString();

    const QByteArray golden = ShellTest::ReadFile(SORLA_TEST_DATA + QStringLiteral("/golden-sorla.ini"));
    // Stops on an absent or empty golden file, which would otherwise look like a difference in the
    // saved settings.
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(ShellTest::FirstDifference(ReadIni(), golden), QString());

    TRegistry reg;
    // These two flags go to the registry store, so the comparison of the INI text above does not
    // cover them.
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("Software\\Tavo Works Inc\\Sorla\\Mail")));
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("Prompt")));
    // The value passed in is the opposite of the expected one, so a fallback cannot pass for a
    // stored true.
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("Prompt"), false));
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("Software\\Tavo Works Inc\\Sorla\\Program")));
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("PromptMigrate"), false));
}

// Only Prompt is changed. The second model thus shows that a stored false survives, and that
// saving it does not disturb PromptMigrate.
TEST_F(MainSettingsTest, RegistryBooleansRoundTrip)
{
    auto settings = MakeSettings();
    settings->LoadIni();
    settings->Registry.Prompt = false;
    ASSERT_TRUE(settings->SaveIni());
    auto again = MakeSettings();
    again->LoadIni();
    EXPECT_FALSE(again->Registry.Prompt);
    EXPECT_TRUE(again->Registry.PromptMigrate);
}

// Loads malformed, blank, quoted and out-of-range values, then saves. Field and file are checked
// separately because they may differ on purpose: some corrected values are written back, while
// others stay in memory only.
TEST_F(MainSettingsTest, EdgeValuesLoadAndSaveBack)
{
    WriteIni("[Mail]\r\nSMTPAuthType=abc\r\n"
             "[Message]\r\nWrapAt=0x50\r\nQuoteChar=\"> \"\r\n"
             "ReplyHeader=\"\"On %date%\",\"%from%, wrote:\"\"\r\n"
             "[Marks]\r\nDesc1=12345678901234567890123456789012345678901234567890\r\n"
             "[Sync]\r\nPPC_Enabled=1\r\n"
             "[Program]\r\nEditorType=7\r\nThreadLimit=0\r\nThreadDelay=25\r\nIndexLines=0\r\n"
             "MailboxDelay=20\r\nJunkBayesBias=25\r\nMarkReadTime=0\r\nOpened=\r\n"
             "HorLines=-4\r\nShortcutsChar=\r\n");
    auto settings = MakeSettings();
    settings->LoadIni();

    // Text that is not a number ends as 2 and does not stop the load.
    EXPECT_EQ(settings->Mail.SMTPAuthType, 2);
    // The 0x prefix is honoured: 0x50 is 5 * 16 = 80.
    EXPECT_EQ(settings->Message.WrapAt, 80);
    EXPECT_EQ(settings->Message.QuoteChar, QStringLiteral("> "));
    // The stored list has an outer pair of quotes around items that carry quotes of their own. The
    // comma after %from% is inside an item, so it must not split the list into three.
    EXPECT_EQ(settings->Message.ReplyHeader,
              QStringList({QStringLiteral("On %date%"), QStringLiteral("%from%, wrote:")}));
    // Keys count from 1 and the array from 0, so Desc1 fills Desc[0]. Its 50 characters are cut to
    // 40.
    EXPECT_EQ(settings->Marks.Desc[0].size(), 40);
    EXPECT_FALSE(settings->Sync.PPC.Enabled);
    EXPECT_EQ(settings->Program.EditorType, 3);
    EXPECT_EQ(settings->Program.ThreadLimit, 3);
    EXPECT_EQ(settings->Program.ThreadDelay, 10);
    // IndexLines and MailboxDelay are raised to their lower ends here, 0 to 1 and 20 to 100.
    // ClampedValuesAtTheUpperEnd covers the other ends, 10 and 1000.
    EXPECT_EQ(settings->Program.IndexLines, 1);
    EXPECT_EQ(settings->Program.MailboxDelay, 100);
    // The file holds tenths and the field carries an extra 0.001, so 25 loads as 2.501. On saving,
    // 2.501 * 10 = 25.01 comes back to a whole 25.
    EXPECT_DOUBLE_EQ(settings->Program.JunkBayesBias, 2.501);
    // A stored 0 still gives an interval of 1, not zero.
    EXPECT_EQ(settings->ReadMarkInterval(), 1);
    // A key that is present but blank is replaced too: Opened becomes In, and ShortcutsChar below
    // becomes one space.
    EXPECT_EQ(settings->Program.Opened, QStringLiteral("In"));
    EXPECT_EQ(settings->Program.HorLines, 1);
    EXPECT_EQ(settings->Program.ShortcutsChar, QStringLiteral(" "));

    ASSERT_TRUE(settings->SaveIni());
    // The quotes mark where the value ends, so the trailing space survives the next load.
    EXPECT_EQ(SavedValue(QStringLiteral("Message"), QStringLiteral("QuoteChar")), QStringLiteral("\"> \""));
    EXPECT_EQ(SavedValue(QStringLiteral("Message"), QStringLiteral("ReplyHeader")),
              QStringLiteral("\"\"On %date%\",\"%from%, wrote:\"\""));
    EXPECT_EQ(SavedValue(QStringLiteral("Sync"), QStringLiteral("PPC_Enabled")), QStringLiteral("0"));
    EXPECT_EQ(SavedValue(QStringLiteral("Program"), QStringLiteral("JunkBayesBias")), QStringLiteral("25"));
    EXPECT_EQ(SavedValue(QStringLiteral("Program"), QStringLiteral("Opened")), QStringLiteral("In"));
    // Read-only keys keep their stored text and are never rewritten.
    EXPECT_EQ(SavedValue(QStringLiteral("Program"), QStringLiteral("ThreadDelay")), QStringLiteral("25"));
    // The model holds 10 and 100 for these two keys, so finding 25 and 20 shows that the corrected
    // values stayed out of the file.
    EXPECT_EQ(SavedValue(QStringLiteral("Program"), QStringLiteral("MailboxDelay")), QStringLiteral("20"));

    auto again = MakeSettings();
    again->LoadIni();
    EXPECT_EQ(again->Message.QuoteChar, QStringLiteral("> "));
    EXPECT_EQ(again->Message.ReplyHeader, settings->Message.ReplyHeader);
    // An exact comparison fits here, as both models derive the number from the same stored 25. A
    // save that drifted by one step would show up.
    EXPECT_EQ(again->Program.JunkBayesBias, settings->Program.JunkBayesBias);
}

TEST_F(MainSettingsTest, ClampedValuesAtTheUpperEnd)
{
    WriteIni("[Program]\r\nIndexLines=12\r\nMailboxDelay=5000\r\nSortAddress=9\r\nAddressView=8\r\n");
    auto settings = MakeSettings();
    settings->LoadIni();
    EXPECT_EQ(settings->Program.IndexLines, 10);
    EXPECT_EQ(settings->Program.MailboxDelay, 1000);
    EXPECT_EQ(settings->Program.SortAddress, 1);
    EXPECT_EQ(settings->Program.AddressView, 3);
}

// SaveIni reports success although it writes nothing. Before LoadIni the model knows nothing of
// the file, and writing it out would lose the stored ThreadLimit=7.
TEST_F(MainSettingsTest, SaveBeforeLoadLeavesTheFileUntouched)
{
    const QByteArray content("[Program]\r\nThreadLimit=7\r\n");
    WriteIni(content);
    auto settings = MakeSettings();
    EXPECT_TRUE(settings->SaveIni());
    EXPECT_EQ(ReadIni(), content);
}

TEST_F(MainSettingsTest, DebugLinesOfTheFourteenGroups)
{
    auto settings = MakeSettings();
    settings->LoadIni();
    // Two opening lines, fourteen numbered ones and a closing one make 2 + 14 + 1 = 17. The check
    // is fatal because the indexing below would run past a shorter list.
    ASSERT_EQ(DebugLines.size(), 17);
    EXPECT_EQ(DebugLines.first(), QStringLiteral("   Creating INI and REG"));
    EXPECT_EQ(DebugLines[1], QStringLiteral("    Created INI and REG"));
    // Group n sits at index n + 1, behind the two opening lines: group 1 at 2, group 14 at 15,
    // which leaves 16 for the closing line.
    for (int n = 1; n <= 14; ++n)
        EXPECT_EQ(DebugLines[n + 1], QStringLiteral("   INI section %1 done").arg(n));
    EXPECT_EQ(DebugLines.last(), QStringLiteral("   INI section done"));
    EXPECT_TRUE(settings->Loaded());
}

// MainSize_3 has no key in the file and takes the message font size of 14, while SigSize_3 has one
// and keeps its 9.
TEST_F(MainSettingsTest, DefaultsFollowTheMessageFontSize)
{
    WriteIni("[Program]\r\nMessageFontSize=14\r\n[Defaults]\r\nSigSize_3=9\r\n");
    auto settings = MakeSettings();
    settings->LoadIni();
    EXPECT_EQ(settings->Defaults.MainSize_3, 14);
    EXPECT_EQ(settings->Defaults.SigSize_3, 9);
}

TEST_F(MainSettingsTest, HeaderModeAndDayFractions)
{
    struct Case {
        const char* file;
        THeaderMode mode;
        const char* headers;
        const char* full;
    };
    // Two keys make up one mode, and Headers decides first. With Headers=0 a stored FullHeaders=1
    // has no effect, and the save turns it into 0.
    const Case cases[] = {
        {"[Mail]\r\nHeaders=0\r\nFullHeaders=1\r\n", THeaderMode::None, "0", "0"},
        {"[Mail]\r\nHeaders=1\r\nFullHeaders=1\r\n", THeaderMode::Full, "1", "1"},
        {"[Mail]\r\nHeaders=1\r\n", THeaderMode::Short, "1", "0"},
    };
    for (const Case& c : cases) {
        WriteIni(c.file);
        auto settings = MakeSettings();
        settings->LoadIni();
        EXPECT_EQ(settings->Mail.HeaderMode, c.mode) << c.file;
        ASSERT_TRUE(settings->SaveIni());
        EXPECT_EQ(SavedValue(QStringLiteral("Mail"), QStringLiteral("Headers")), QLatin1StringView(c.headers));
        EXPECT_EQ(SavedValue(QStringLiteral("Mail"), QStringLiteral("FullHeaders")), QLatin1StringView(c.full));
    }
    WriteIni("[Calendar]\r\nDayBegins=29166\r\n");
    auto settings = MakeSettings();
    settings->LoadIni();
    // The file counts in hundred-thousandths of a day: 29166 is 0.29166, just short of 7:00.
    EXPECT_DOUBLE_EQ(settings->Calendar.DayBegins, 0.29166);
    ASSERT_TRUE(settings->SaveIni());
    EXPECT_EQ(SavedValue(QStringLiteral("Calendar"), QStringLiteral("DayBegins")), QStringLiteral("29166"));
    // DayEnds was not in the file, so this is its default written out: 0.70833 of a day, just
    // short of 17:00.
    EXPECT_EQ(SavedValue(QStringLiteral("Calendar"), QStringLiteral("DayEnds")), QStringLiteral("70833"));
}

TEST_F(MainSettingsTest, ConditionalWrites)
{
    WriteIni("[Program]\r\nMailPath=Backup\\Mail\\\r\nOpenLastUsed=1\r\n[Mail]\r\nDefaultAccount=Home\r\n");
    // The folder has to exist before LoadIni, which otherwise switches to a newly created Mail
    // folder, as MissingMailFolderIsCreatedOnce shows.
    QDir(Dir.path()).mkpath(QStringLiteral("Backup/Mail"));
    auto settings = MakeSettings();
    settings->LoadIni();
    settings->Program.MailPath = DataPaths::ResolveDataPath(QStringLiteral("Elsewhere\\"));
    // While backed-up folders are showing, the save keeps the stored MailPath, although the model
    // already holds another one.
    settings->SaveState.ShowingBackedUpFolders = true;
    settings->SaveState.OpenFolderPath = QStringLiteral("Work\\Projects");
    // A protected folder is not recorded as the last one used; Opened gets In instead of its path.
    settings->SaveState.OpenFolderProtected = true;
    settings->VerifyDefaultAccount = [] { return false; };
    settings->Program.LoginAs = QStringLiteral("Tom");
    ASSERT_TRUE(settings->SaveIni());
    EXPECT_EQ(SavedValue(QStringLiteral("Program"), QStringLiteral("MailPath")), QStringLiteral("Backup\\Mail\\"));
    EXPECT_EQ(SavedValue(QStringLiteral("Program"), QStringLiteral("Opened")), QStringLiteral("In"));
    EXPECT_EQ(SavedValue(QStringLiteral("Program"), QStringLiteral("LoginAs")), QStringLiteral("Tom"));
    EXPECT_EQ(SavedValue(QStringLiteral("Program"), QStringLiteral("AutoLogin")), QStringLiteral("1"));
    EXPECT_EQ(SavedValue(QStringLiteral("Mail"), QStringLiteral("DefaultAccount")), QStringLiteral("Home"));

    // The same model is saved again with the conditions reversed. The values held back from the
    // first save were still in memory and now reach the file.
    settings->SaveState.OpenFolderProtected = false;
    settings->SaveState.ShowingBackedUpFolders = false;
    settings->Mail.DefaultAccount = QStringLiteral("Work");
    settings->VerifyDefaultAccount = [] { return true; };
    settings->SaveState.RemoteWindowVisible = true;
    ASSERT_TRUE(settings->SaveIni());
    EXPECT_EQ(SavedValue(QStringLiteral("Program"), QStringLiteral("Opened")), QStringLiteral("Work\\Projects"));
    // The model holds a resolved path, but the file gets it relative to the data root and with a
    // backslash.
    EXPECT_EQ(SavedValue(QStringLiteral("Program"), QStringLiteral("MailPath")), QStringLiteral("Elsewhere\\"));
    EXPECT_EQ(SavedValue(QStringLiteral("Mail"), QStringLiteral("DefaultAccount")), QStringLiteral("Work"));
    EXPECT_EQ(SavedValue(QStringLiteral("Program"), QStringLiteral("RemoteVisible")), QStringLiteral("1"));
}

TEST_F(MainSettingsTest, PositionRestoreAndDockAlign)
{
    auto settings = MakeSettings();
    settings->LoadIni();
    settings->Position.IndexMin = true;
    settings->Position.MessageMin = true;
    settings->Position.RememberedIndexHeight = 310;
    settings->Position.RememberedMessageHeight = 420;
    settings->Position.DockAlign = DockAlignFor(true, 25, 0);
    ASSERT_TRUE(settings->SaveIni());
    const QByteArray saved = ReadIni();
    // Both minimised panels have a remembered height but share the one key Restore. It must be
    // written once, with the message height 420 and not the index height 310.
    EXPECT_EQ(saved.count("Restore="), 1);
    EXPECT_EQ(SavedValue(QStringLiteral("Position"), QStringLiteral("Restore")), QStringLiteral("420"));
    EXPECT_EQ(SavedValue(QStringLiteral("Position"), QStringLiteral("DockAlign")), QStringLiteral("2"));
}

TEST_F(MainSettingsTest, StackedLayoutReadsHeights)
{
    // IndexNarrow=0 selects the layout that reads heights. IdxWidth=5 is planted to show that the
    // width key is then passed over.
    WriteIni("[Program]\r\nIndexNarrow=0\r\n[Position]\r\nIdxWidth=5\r\nIdxHeight=333\r\n");
    auto settings = MakeSettings();
    settings->LoadIni();
    EXPECT_EQ(settings->Position.IdxWidth, 297); // not read in this layout
    EXPECT_EQ(settings->Position.IdxHeight, 333);
    EXPECT_EQ(settings->Position.IndexSize, 200); // the main mail panel's height / 3
}

TEST_F(MainSettingsTest, MissingMailFolderIsCreatedOnce)
{
    WriteIni("[Program]\r\nMailPath=Gone\\\r\n");
    int created = 0;
    auto settings = MakeSettings();
    // Set before LoadIni because the folder is created, and the callback made, during the load.
    settings->OnMailFolderCreated = [&] { ++created; };
    settings->LoadIni();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(settings->Program.MailPath, Dir.path() + QStringLiteral("/Mail/"));
    EXPECT_TRUE(QFileInfo(Dir.filePath(QStringLiteral("Mail"))).isDir());

    // The Mail folder exists by now, so loading again creates nothing and the count stays at 1.
    auto again = MakeSettings();
    again->OnMailFolderCreated = [&] { ++created; };
    again->LoadIni();
    EXPECT_EQ(created, 1);
}

TEST_F(MainSettingsTest, FirstOfTwoEqualKeysWins)
{
    WriteIni("[Program]\r\nThreadLimit=4\r\nThreadLimit=6\r\n");
    auto settings = MakeSettings();
    settings->LoadIni();
    // A stored 0 gives 3 in EdgeValuesLoadAndSaveBack, so a 4 here must come from the first line.
    EXPECT_EQ(settings->Program.ThreadLimit, 4);
}

// The charset number follows the name as read, and again after a change.
TEST_F(MainSettingsTest, CharSetNumberFollowsTheName)
{
    WriteIni("[Program]\r\nCharSet=koi8-r\r\n");
    auto settings = MakeSettings();
    settings->LoadIni();
    EXPECT_EQ(settings->Program.CharSetId, 204);
    settings->Program.CharSet = QStringLiteral("utf-8");
    // The assignment changes only the name; this call derives the number from it.
    settings->SetupCharSet();
    EXPECT_EQ(settings->Program.CharSetId, 65535);
}

TEST_F(MainSettingsTest, JunkFilterFlagReachesTheFilter)
{
    WriteIni("[Program]\r\nJunkFilterEnabled=1\r\n");
    auto settings = MakeSettings();
    // An optional tells a callback that never came from one that passed false.
    std::optional<bool> filter;
    settings->OnJunkFilterEnabled = [&](bool on) { filter = on; };
    settings->LoadIni();
    ASSERT_TRUE(filter.has_value());
    EXPECT_TRUE(*filter);
    // The setter changes the field and informs the filter in one step, which both checks below
    // confirm.
    settings->SetJunkFilterEnabled(false);
    EXPECT_FALSE(*filter);
    EXPECT_FALSE(settings->Program.JunkFilterEnabled);
}

TEST_F(MainSettingsTest, OldProgramPasswordBecomesAHash)
{
    // The scramble key must be the one the loader uses, or the old password could not be recovered
    // and hashed.
    WriteIni("[Mail]\r\nPrivacyPass=" + ScrambleText(QStringLiteral("s3cret"), 0x71D2).toLatin1() + "\r\n");
    auto settings = MakeSettings();
    settings->LoadIni();
    ASSERT_TRUE(settings->SaveIni());
    EXPECT_EQ(SavedValue(QStringLiteral("Mail"), QStringLiteral("PrivacyPass")), QString());
    const QString hash = SavedValue(QStringLiteral("Mail"), QStringLiteral("PrivacyPassHash"));
    // The stored text begins with the algorithm and the round count, so a change to either one
    // fails here.
    EXPECT_TRUE(hash.startsWith(QStringLiteral("pbkdf2-sha256$600000$"))) << hash.toStdString();

    auto again = MakeSettings();
    again->LoadIni();
    EXPECT_TRUE(again->MatchesPrivacyPassword(QStringLiteral("s3cret")));
    EXPECT_FALSE(again->MatchesPrivacyPassword(QStringLiteral("s3creT")));
    // An empty password must not match once a password is set.
    EXPECT_FALSE(again->MatchesPrivacyPassword(QString()));
}

TEST_F(MainSettingsTest, StoredPasswordsRoundTrip)
{
    auto settings = MakeSettings();
    settings->LoadIni();
    settings->Mail.SMTPPass = QStringLiteral("smtp pw");
    settings->Mail.DialUpPass = QStringLiteral("dial pw");
    settings->Program.ProxyPassword = QStringLiteral("proxy pw");
    ASSERT_TRUE(settings->SaveIni());
    EXPECT_FALSE(ReadIni().contains("smtp pw"));
    // Together with the check above, this shows that the password was stored in another form and
    // not simply dropped.
    EXPECT_FALSE(SavedValue(QStringLiteral("Mail"), QStringLiteral("SMTPPass")).isEmpty());
    EXPECT_EQ(SavedValue(QStringLiteral("Program"), QStringLiteral("SecretStoreId")).size(), 32);
    auto again = MakeSettings();
    again->LoadIni();
    EXPECT_EQ(again->Mail.SMTPPass, QStringLiteral("smtp pw"));
    EXPECT_EQ(again->Mail.DialUpPass, QStringLiteral("dial pw"));
    EXPECT_EQ(again->Program.ProxyPassword, QStringLiteral("proxy pw"));
}

TEST_F(MainSettingsTest, SkinSectionLoadsWithItsName)
{
    WriteIni("[Skin]\r\nName=Ocean\r\nSkinFormat=2\r\nWndBack=#FF0000\r\nTagBack=255\r\n");
    auto settings = MakeSettings();
    settings->LoadIni();
    EXPECT_EQ(settings->Skin.Name, QStringLiteral("Ocean"));
    // The text is in red, green, blue order, but the field keeps red in the lowest byte, so
    // #FF0000 becomes 0x0000FF.
    EXPECT_EQ(settings->Skin.WndBack, 0x0000FF);
    // A plain decimal is taken as the field value itself, so 255 is the same red as above.
    EXPECT_EQ(settings->Skin.TagBack, 255);
    EXPECT_EQ(settings->Skin.IndexBack, TSkin().IndexBack); // missing key keeps the colour
}

} // namespace

// PPC.Enabled is written by a save but reset by a load, so the device is off after each start
// while its folder is remembered.
TEST_F(MainSettingsTest, SyncDeviceEnabledIsKeptButNotHonouredAtTheNextStart)
{
    WriteIni("[Sync]\r\niPod_Modules=xxx11\r\n");
    auto settings = MakeSettings();
    settings->LoadIni();
    EXPECT_EQ(settings->Sync.iPod.Modules, QStringLiteral("xxx11"));
    settings->Sync.PPC.Enabled = true;
    settings->Sync.PPC.DeviceFolder = QStringLiteral("/media/pocket");
    ASSERT_TRUE(settings->SaveIni());
    EXPECT_EQ(SavedValue(QStringLiteral("Sync"), QStringLiteral("PPC_Enabled")), QStringLiteral("1"));
    EXPECT_EQ(SavedValue(QStringLiteral("Sync"), QStringLiteral("PPC_DeviceFolder")), QStringLiteral("/media/pocket"));

    auto again = MakeSettings();
    again->LoadIni();
    EXPECT_FALSE(again->Sync.PPC.Enabled);
    EXPECT_EQ(again->Sync.PPC.DeviceFolder, QStringLiteral("/media/pocket"));
    // The second model saves the flag it reset, so the stored 1 becomes 0.
    ASSERT_TRUE(again->SaveIni());
    EXPECT_EQ(SavedValue(QStringLiteral("Sync"), QStringLiteral("PPC_Enabled")), QStringLiteral("0"));
}
