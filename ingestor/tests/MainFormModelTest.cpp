// The window's rules without the window: the command line, "ingestor.ini",
// finding Sorla, the import run and the registration of new books.
#include "TFakeOutlookSource.h"
#include "foundation/CIniFile32.h"
#include "ingestor/CMainFormModel.h"
#include "platform/CRegistry.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Drives TMainFormModel with no window. A test takes a model from Model(), feeds it a command line
// or sets its fields, often runs Create, StartImport and Destroy in that order, and then checks
// the fields, Log and the files left on disk. The fixture keeps settings, state, the registry
// store and a pretend Sorla folder inside one temporary directory, so models made in the same test
// share what is stored there. Outlook data comes from the fixture's Source, which the model
// reaches through its OpenSource hook. Tests that need Sorla to be found call InstallSorla before
// Create.
class MainFormModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // The registry store is a static setting, so it has to point into Dir before a test opens
        // a key. Each test then starts with no Sorla entry, although the sorla folders made below
        // already exist.
        TRegistry::SetStoreFile(Path(QStringLiteral("registry.ini")));
        QDir().mkpath(Path(QStringLiteral("config")));
        QDir().mkpath(Path(QStringLiteral("state")));
        QDir().mkpath(Path(QStringLiteral("sorla/Mail")));
        QDir().mkpath(Path(QStringLiteral("sorla/Address")));
        QDir().mkpath(Path(QStringLiteral("work")));
    }
    // The static store path would outlive the fixture and name a file in a deleted directory, so
    // it is cleared here, while Dir still exists.
    void TearDown() override { TRegistry::SetStoreFile({}); }
    QString Path(const QString& name) const { return Dir.filePath(name); }
    // Every call gives a new model over the same config and state folders, which lets a second
    // model read what the first one saved. The hook captures the fixture, so a model must not be
    // used after its test ends.
    std::unique_ptr<TMainFormModel> Model()
    {
        auto model = std::make_unique<TMainFormModel>(Path(QStringLiteral("config")), Path(QStringLiteral("state")));
        model->OpenSource = [this](const QStringList& files, QString* failed) -> std::unique_ptr<IOutlookSource> {
            // A list element must equal "bad.pst" exactly to trigger the failure; a full path
            // ending in that name would open normally. The name is put in failed before the throw,
            // since nothing after the throw runs.
            if (files.contains(QStringLiteral("bad.pst"))) {
                *failed = QStringLiteral("bad.pst");
                throw EOutlookError(QStringLiteral("not a data file"));
            }
            // Source is looked up when the hook is called, not when the model is made, so a test
            // may go on filling it after Model().
            return std::make_unique<TBorrowedSource>(Source);
        };
        return model;
    }
    // Leaves behind what a Sorla installation is recognised by: the registry value with its folder
    // and a settings file in that folder. The file name is a parameter so that a test can vary its
    // case. A failed ASSERT returns from this helper only; the calling test runs on with the
    // failure recorded.
    void InstallSorla(const QString& settingsName = QStringLiteral("sorla.ini"))
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(QStringLiteral("Software\\Tavo Works Inc\\Sorla"), true));
        registry.WriteString(QStringLiteral("Path"), Path(QStringLiteral("sorla")));
        TIniFile32 ini(Path(QStringLiteral("sorla/")) + settingsName);
        // The list holds both forms of entry, name=file and a bare name. The import tests rely on
        // the bare "My Book - Contacts" being known already.
        ini.WriteString(QStringLiteral("Program"), QStringLiteral("Addresses"), QStringLiteral("Personal=Address.ini,My Book - Contacts"));
        ASSERT_TRUE(ini.UpdateFile());
    }

    QTemporaryDir Dir;
    TFakeOutlookSource Source;
};

// Each row runs on a new model and calls ProcessRunParameters directly, without Create. Both
// targets are compared in every row, so an empty column also proves that the switch left the other
// target alone.
TEST_F(MainFormModelTest, CommandLine)
{
    const QString work = Path(QStringLiteral("work"));
    // Gives the fourth row an existing path that is a plain file and has no .ini ending.
    QFile::copy(QStringLiteral("/etc/hostname"), work + QStringLiteral("/book.txt"));
    struct Case {
        QStringList args;
        QString contacts, mail;
        const char* why;
    };
    // A contacts target always ends up as a file: "work" and "work/" both give "work/Address.ini",
    // while a name ending in .ini in any case is kept. A mail target ends up as a folder with one
    // slash at its end. A refused value leaves the target as it was, which is empty unless an
    // earlier switch set it.
    const Case kCases[] = {
        {{QStringLiteral("/contactsto"), work}, work + QStringLiteral("/Address.ini"), {}, "a folder"},
        {{QStringLiteral("/contactsto"), work + u'/'}, work + QStringLiteral("/Address.ini"), {}, "a folder with its slash"},
        {{QStringLiteral("/CONTACTSTO"), work + QStringLiteral("/Mine.INI")}, work + QStringLiteral("/Mine.INI"), {},
         "a new .INI file in an existing folder"},
        {{QStringLiteral("/contactsto"), work + QStringLiteral("/book.txt")}, work + QStringLiteral("/book.txt/Address.ini"),
         {}, "a file without .ini is taken as a folder"},
        {{QStringLiteral("/contactsto"), QStringLiteral("bare.ini")}, {}, {}, "a bare name has no folder part"},
        {{QStringLiteral("/messagesto"), work + QStringLiteral("/missing")}, {}, {}, "a missing mail folder is ignored"},
        {{QStringLiteral("/messagesto"), work}, {}, work + u'/', "the mail folder with its slash"},
        {{QStringLiteral("/messagesto")}, {}, {}, "one argument is ignored"},
        {{QStringLiteral("/messagesto"), work, QStringLiteral("/messagesto"), Path(QStringLiteral("sorla"))}, {},
         Path(QStringLiteral("sorla/")), "a later switch wins"},
        {{QStringLiteral("/messagesto"), work, QStringLiteral("/messagesto"), work + QStringLiteral("/missing")}, {},
         work + u'/', "a refused later value keeps the earlier one"},
    };
    for (const Case& c : kCases) {
        auto model = Model();
        // The list has the program name first, as a real argument list has, so the switches start
        // at the second element.
        model->ProcessRunParameters(QStringList{QStringLiteral("ingestor")} + c.args);
        EXPECT_EQ(model->CmdContactsTarget, c.contacts) << c.why;
        EXPECT_EQ(model->CmdMailTarget, c.mail) << c.why;
    }
}

// Three command lines give three start pages. A target without a data file stops at the tasks page
// with a notice, a target with a data file goes straight to progress, and no switches at all lead
// to the welcome page.
TEST_F(MainFormModelTest, UnattendedNeedsATargetAndADataFile)
{
    const QString work = Path(QStringLiteral("work"));
    auto model = Model();
    model->Create({QStringLiteral("ingestor"), QStringLiteral("/messagesto"), work});
    EXPECT_FALSE(model->Unattended);
    EXPECT_EQ(model->StartPage, TMainFormModel::ImportTasksPage);
    EXPECT_EQ(model->TasksNotice, u"Choose the Outlook data files to import from.");
    model = Model();
    model->Create({QStringLiteral("ingestor"), QStringLiteral("/messagesto"), work, QStringLiteral("/outlookfile"),
                   QStringLiteral("a.pst")});
    EXPECT_TRUE(model->Unattended);
    EXPECT_EQ(model->StartPage, TMainFormModel::ProgressPage);
    // Only the mail switch was given, so contacts are off, while mail is on with every one of its
    // options. Nobody is there to tick boxes in an unattended run.
    EXPECT_FALSE(model->ImportContacts);
    EXPECT_TRUE(model->ImportMail && model->MailAll && model->MailRecurse && model->MailSpecial && model->MailAttachments);
    EXPECT_EQ(model->MailTarget, work + u'/');
    model = Model();
    model->Create({QStringLiteral("ingestor")});
    EXPECT_FALSE(model->Unattended);
    EXPECT_EQ(model->StartPage, TMainFormModel::WelcomePage);
}

TEST_F(MainFormModelTest, SettingsFileGolden)
{
    // On a file system that tells case apart, SORLA.INI is a different name from sorla.ini, so
    // finding it needs a search of the folder that ignores case.
    InstallSorla(QStringLiteral("SORLA.INI"));
    auto model = Model();
    model->Create({QStringLiteral("ingestor")});
    // InstallSorla writes no MailPath or AddressPath, so these are the default folders below the
    // registry's Path. MailFolder keeps its closing slash; the targets are files inside the
    // folders.
    EXPECT_EQ(model->MailFolder, Path(QStringLiteral("sorla/Mail/"))) << "settings name matched without case";
    EXPECT_EQ(model->ContactsTarget, Path(QStringLiteral("sorla/Address/Outlook.ini")));
    EXPECT_EQ(model->MailTarget, Path(QStringLiteral("sorla/Mail/Outlook.mbx")));
    model->ImportContacts = false;
    model->ContactsSubFolders = true;
    model->NameFormatPosition = 1;
    model->MailSpecial = true;
    model->MailAttachments = false;
    // The second name has a space, to cover quoting: the list is stored as /a/one.pst,"/b/two
    // words.pst" and has to come back as the same two names.
    model->DataFiles = {QStringLiteral("/a/one.pst"), QStringLiteral("/b/two words.pst")};
    model->SaveIni();
    QFile file(Path(QStringLiteral("config/ingestor.ini")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const QString sorla = Path(QStringLiteral("sorla"));
    const QString expected = QStringLiteral(
        "[TavoMail]\r\nMail=%1/Mail/\r\nAddress=%1/Address/\r\n\r\n[Import]\r\nContacts=0\r\nMail=1\r\n\r\n"
        "[Contacts]\r\nPath=%1/Address/Outlook.ini\r\nAll=0\r\nSubFolders=1\r\nNameFormat=1\r\n\r\n"
        "[Mail]\r\nPath=%1/Mail/Outlook.mbx\r\nAll=0\r\nRecurse=0\r\nSpecial=1\r\nAttachments=0\r\n\r\n"
        "[Outlook]\r\nDataFiles=/a/one.pst,\"/b/two words.pst\"\r\n").arg(sorla);
    // simplified() turns each run of white space into one space, so line ends and blank lines are
    // not compared. The order of sections and keys is, along with every value.
    EXPECT_EQ(text.simplified(), expected.simplified());
    // Neither the group nor other users may read the settings file.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    // A second model over the same config folder shows that the saved values are read back and not
    // just written.
    auto again = Model();
    again->Create({QStringLiteral("ingestor")});
    EXPECT_FALSE(again->ImportContacts);
    EXPECT_TRUE(again->ContactsSubFolders && again->MailSpecial);
    EXPECT_FALSE(again->MailAttachments);
    EXPECT_EQ(again->NameFormatPosition, 1);
    EXPECT_EQ(again->DataFiles, model->DataFiles);
}

// Relative folders with backslashes are joined to Sorla's folder and turned round: "Books\Mine\"
// becomes sorla/Books/Mine/. The test never makes that folder, so the target does not depend on
// its being there.
TEST_F(MainFormModelTest, FoldersStoredInTheProgramsFormBecomeTargetsInThem)
{
    InstallSorla();
    TIniFile32 ini(Path(QStringLiteral("sorla/sorla.ini")));
    ini.WriteString(QStringLiteral("Program"), QStringLiteral("MailPath"), QStringLiteral("Mail\\"));
    ini.WriteString(QStringLiteral("Program"), QStringLiteral("AddressPath"), QStringLiteral("Books\\Mine\\"));
    ASSERT_TRUE(ini.UpdateFile());
    auto model = Model();
    model->Create({QStringLiteral("ingestor")});
    EXPECT_EQ(model->MailTarget, Path(QStringLiteral("sorla/Mail/Outlook.mbx")));
    EXPECT_EQ(model->ContactsTarget, Path(QStringLiteral("sorla/Books/Mine/Outlook.ini")));
}

// Sorla is installed here on purpose. A MailPath in the model's own settings still wins, the
// search is skipped and SorlaIni stays null, so code using it has to allow for that.
TEST_F(MainFormModelTest, MailPathInOwnSettingsSkipsTheSearch)
{
    InstallSorla();
    TIniFile32 ini(Path(QStringLiteral("config/ingestor.ini")));
    ini.WriteString(QStringLiteral("TavoMail"), QStringLiteral("MailPath"), Path(QStringLiteral("work")));
    ini.WriteString(QStringLiteral("TavoMail"), QStringLiteral("AddressPath"), Path(QStringLiteral("work")));
    ASSERT_TRUE(ini.UpdateFile());
    auto model = Model();
    model->Create({QStringLiteral("ingestor")});
    EXPECT_TRUE(model->SorlaSkipped);
    EXPECT_EQ(model->SorlaIni, nullptr);
    EXPECT_EQ(model->MailTarget, Path(QStringLiteral("work/Outlook.mbx")));
}

TEST_F(MainFormModelTest, NoSorlaGivesBareTargets)
{
    // Points the data folder at a place that does not exist, so that a Sorla on the machine
    // running the test cannot be found. It must be set before Create, which does the search.
    qputenv("XDG_DATA_HOME", Path(QStringLiteral("nodata")).toUtf8());
    auto model = Model();
    model->Create({QStringLiteral("ingestor")});
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(model->ContactsTarget, u"Outlook.ini");
    EXPECT_EQ(model->MailTarget, u"Outlook.mbx");
}

TEST_F(MainFormModelTest, NameFormatsAndTheRedEditRule)
{
    auto model = Model();
    // The doubled ending shows that both are stripped, whatever their case, to leave "My" as the
    // base of the book names.
    model->ContactsTarget = QStringLiteral("/x/My.INI.ini");
    model->NameFormatPosition = 3;
    model->SetNameFormatList();
    EXPECT_EQ(model->NameFormatItems,
              QStringList({QStringLiteral("Single Addressbook (My)"), QStringLiteral("One Addressbook per Folder (My - <folder-name>)")}));
    EXPECT_EQ(model->NameFormatPosition, 0) << "a position that is gone falls back to the first";
    // With all stores chosen the list grows from two formats to four, so position 3, out of range
    // before, is now the last entry and is kept.
    model->ContactsAll = true;
    model->NameFormatPosition = 3;
    model->SetNameFormatList();
    EXPECT_EQ(model->NameFormatItems.size(), 4);
    EXPECT_EQ(model->NameFormatItems.at(3), u"One Addressbook per Store and Folder (My - <store-name> - <folder-name>)");
    EXPECT_EQ(model->NameFormatPosition, 3);
    // What counts is the folder part, not the file: work/Outlook.mbx does not exist either, yet
    // its folder does. A bare name has no folder that could be missing.
    EXPECT_TRUE(TMainFormModel::TargetFolderMissing(Path(QStringLiteral("missing/Outlook.mbx"))));
    EXPECT_FALSE(TMainFormModel::TargetFolderMissing(Path(QStringLiteral("work/Outlook.mbx"))));
    EXPECT_FALSE(TMainFormModel::TargetFolderMissing(QStringLiteral("Outlook.mbx"))) << "a bare name";
}

TEST_F(MainFormModelTest, ImportRegistersNewBooksInSorla)
{
    InstallSorla();
    auto store = Source.AddStore(QStringLiteral("Personal Folders"));
    auto contacts = TFakeOutlookSource::AddFolder(*store, QStringLiteral("Contacts"), QStringLiteral("IPM.Contact"), 2);
    contacts->Items << MakeContactItem(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("ann@example.org"));
    // Work lies below Contacts, so it is reached only because ContactsSubFolders is set further
    // down.
    auto work = TFakeOutlookSource::AddFolder(*contacts, QStringLiteral("Work"), QStringLiteral("IPM.Contact"), 2);
    work->Items << MakeContactItem(QStringLiteral("Bob"), QStringLiteral("Ray"), QStringLiteral("bob@example.org"));
    Source.Defaults[olFolderContacts] = contacts;
    auto model = Model();
    model->Create({QStringLiteral("ingestor"), QStringLiteral("/outlookfile"), QStringLiteral("a.pst")});
    // The fields are set after Create, which fills in targets and options itself and would replace
    // earlier values.
    model->ImportMail = false;
    model->ContactsSubFolders = true;
    model->NameFormatPosition = 1; // a book per folder
    model->ContactsTarget = Path(QStringLiteral("sorla/Address/My Book.ini"));
    // With a book per folder, "My Book.ini" and the folders Contacts and Work give "My Book -
    // Contacts" and "My Book - Work". The first is in Sorla's list already and is only reported;
    // the second is appended to BookList.
    model->StartImport();
    EXPECT_EQ(model->ExitStatus(), 0) << model->Log.toStdString();
    EXPECT_TRUE(model->Log.contains(QStringLiteral("TavoMail already knows about addressbook My Book - Contacts.")))
        << model->Log.toStdString();
    EXPECT_TRUE(model->Log.contains(QStringLiteral("Added addressbook My Book - Work to TavoMail.")))
        << model->Log.toStdString();
    EXPECT_EQ(model->BookList, u"Personal=Address.ini,My Book - Contacts,My Book - Work");
    // The list is written to Sorla's settings file at exit, so Destroy has to run before the file
    // is read back through a separate object.
    model->Destroy();
    TIniFile32 sorla(Path(QStringLiteral("sorla/sorla.ini")));
    EXPECT_EQ(sorla.ReadString(QStringLiteral("Program"), QStringLiteral("Addresses"), {}), model->BookList);
    QFile log(Path(QStringLiteral("state/ingestor.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Added addressbook"));
}

TEST_F(MainFormModelTest, ABookListThatCannotBeSavedAtExitIsNamedInTheLog)
{
    InstallSorla();
    auto store = Source.AddStore(QStringLiteral("Personal Folders"));
    auto contacts = TFakeOutlookSource::AddFolder(*store, QStringLiteral("Contacts"), QStringLiteral("IPM.Contact"), 2);
    auto work = TFakeOutlookSource::AddFolder(*contacts, QStringLiteral("Work"), QStringLiteral("IPM.Contact"), 2);
    work->Items << MakeContactItem(QStringLiteral("Bob"), QStringLiteral("Ray"), QStringLiteral("bob@example.org"));
    Source.Defaults[olFolderContacts] = contacts;
    auto model = Model();
    model->Create({QStringLiteral("ingestor"), QStringLiteral("/outlookfile"), QStringLiteral("a.pst")});
    model->ImportMail = false;
    model->ContactsSubFolders = true;
    model->NameFormatPosition = 1;
    model->ContactsTarget = Path(QStringLiteral("sorla/Address/My Book.ini"));
    model->StartImport();
    // The test means something only if the list has really changed, because that change is what
    // Destroy has to save.
    ASSERT_TRUE(model->Log.contains(QStringLiteral("Added addressbook My Book - Work to TavoMail.")))
        << model->Log.toStdString();
    // Sorla's folder gone by the exit: its settings file cannot be written.
    ASSERT_TRUE(QDir().rename(Path(QStringLiteral("sorla")), Path(QStringLiteral("sorla-moved"))));
    model->Destroy();
    QFile log(Path(QStringLiteral("state/ingestor.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Checked up to the colon only; the reason that follows is left open.
    EXPECT_TRUE(text.contains(QStringLiteral("Could not save ") + Path(QStringLiteral("sorla/sorla.ini")) + u':'))
        << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("sorla")))) << "nothing is made in its place";
}

TEST_F(MainFormModelTest, BooksOutsideSorlasFolderAreNotRegistered)
{
    InstallSorla();
    auto store = Source.AddStore(QStringLiteral("Personal Folders"));
    auto contacts = TFakeOutlookSource::AddFolder(*store, QStringLiteral("Contacts"), QStringLiteral("IPM.Contact"), 2);
    contacts->Items << MakeContactItem(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("ann@example.org"));
    Source.Defaults[olFolderContacts] = contacts;
    // Makes a second folder beside sorla/Address. The two count as different because the folder
    // comparison respects case.
    QDir().mkpath(Path(QStringLiteral("sorla/ADDRESS")));
    auto model = Model();
    model->Create({QStringLiteral("ingestor"), QStringLiteral("/outlookfile"), QStringLiteral("a.pst")});
    model->ImportMail = false;
    model->ContactsTarget = Path(QStringLiteral("sorla/ADDRESS/New.ini"));
    model->StartImport();
    // Both registration messages contain this word, the "already knows" one and the "Added" one,
    // so its absence rules out both.
    EXPECT_FALSE(model->Log.contains(QStringLiteral("addressbook"))) << "a folder differing in case";
    EXPECT_EQ(model->BookList, u"Personal=Address.ini,My Book - Contacts");
}

// The file is tried when it is added, so a bad one never enters DataFiles. Adding a file twice
// counts as success but leaves one entry.
TEST_F(MainFormModelTest, AFileThatDoesNotOpenIsRefusedWhenAdded)
{
    auto model = Model();
    model->Create({QStringLiteral("ingestor")});
    QString error;
    EXPECT_FALSE(model->AddDataFile(QStringLiteral("bad.pst"), &error));
    EXPECT_EQ(error, QStringLiteral("Cannot open the Outlook data file bad.pst."));
    EXPECT_FALSE(model->DataFiles.contains(QStringLiteral("bad.pst")));
    EXPECT_TRUE(model->AddDataFile(QStringLiteral("good.pst"), &error));
    EXPECT_EQ(model->DataFiles, QStringList{QStringLiteral("good.pst")});
    EXPECT_TRUE(model->AddDataFile(QStringLiteral("good.pst"), &error)) << "a second add changes nothing";
    EXPECT_EQ(model->DataFiles.size(), 1);
}

TEST_F(MainFormModelTest, FailuresGiveStatusOne)
{
    auto model = Model();
    model->Create({QStringLiteral("ingestor"), QStringLiteral("/messagesto"), Path(QStringLiteral("work")),
                   QStringLiteral("/outlookfile"), QStringLiteral("bad.pst")});
    model->StartImport();
    EXPECT_EQ(model->ExitStatus(), 1);
    EXPECT_TRUE(model->Log.contains(QStringLiteral("Cannot open the Outlook data file bad.pst.")));
    // The data file is refused before anything is written to the target folder.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("work/In.mbx"))));

    // An inbox is needed so that the second run gets past reading and reaches the write that is to
    // fail.
    Source.Defaults[olFolderInbox] = Source.AddStore(QStringLiteral("S"));
    QDir().mkpath(Path(QStringLiteral("locked")));
    QFile::setPermissions(Path(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    model = Model();
    model->Create({QStringLiteral("ingestor"), QStringLiteral("/messagesto"), Path(QStringLiteral("locked")),
                   QStringLiteral("/outlookfile"), QStringLiteral("a.pst")});
    model->StartImport();
    // Write permission comes back before the checks, so the folder is usable again whatever they
    // find.
    QFile::setPermissions(Path(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Root may write regardless of permission bits, so the import would succeed there and the
    // checks are left out.
    if (geteuid() != 0) {
        EXPECT_EQ(model->ExitStatus(), 1) << "a read-only target folder";
        EXPECT_TRUE(model->Log.contains(QStringLiteral("Cannot write to the folder"))) << model->Log.toStdString();
    }
}

} // namespace
