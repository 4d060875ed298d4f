// The first-run import wizard's rules: which client is preselected from the
// registry layer and the home folder, which pages are walked, and what Start
// brings in through the import dialog's model.
#include "ExchangeFixture.h"

#include "exchange/CImportWizard.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "platform/CRegistry.h"
#include "shell/IMailStore.h"

namespace {

// Each test gets its own home, registry file and program folder, so the wizard finds just the
// clients a test puts there. The small helpers below each install the traces of one client.
class ImportWizardTest : public ExchangeTest {
public:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        SavedHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(Root() + QStringLiteral("/home")));
        TRegistry::SetStoreFile(Root() + QStringLiteral("/registry.ini"));
        Main->ProgramFolder = Root() + QStringLiteral("/program/");
        QDir().mkpath(Main->ProgramFolder);
        // The empty mailbox files have to be on disk before LoadFromDirectory reads the folder, or
        // the tree would not hold the "In" that Count looks up later.
        for (const char* name : {"In", "Sent", "Trash", "Draft", "Out"})
            Write(Main->MailFolder + QLatin1String(name) + QStringLiteral(".mbx"), {});
        Main->MailStore()->LocalTree().LoadFromDirectory(Main->MailFolder);
    }
    void TearDown() override
    {
        // HOME and the registry file belong to the whole process, so both are put back before the
        // base fixture is torn down.
        TRegistry::SetStoreFile(QString());
        qputenv("HOME", SavedHome);
        ExchangeTest::TearDown();
    }
    // Without a name the key is just created and no value is written.
    static void Key(const QString& key, const QString& name = {}, const QString& value = {})
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(key, true));
        if (!name.isEmpty())
            reg.WriteString(name, value);
    }
    QString Eudora()
    {
        const QString folder = Root() + QStringLiteral("/eudora/");
        QDir().mkpath(folder);
        Key(QStringLiteral("Software\\Qualcomm\\Eudora\\CommandLine"), QStringLiteral("Current"), folder);
        return folder;
    }
    // A Thunderbird home without profiles: its folder is the located one.
    QString Thunderbird()
    {
        // With no profiles.ini the locator returns the folder itself, so making the directory is
        // enough to have Thunderbird found.
        const QString folder = Root() + QStringLiteral("/home/.thunderbird");
        QDir().mkpath(folder);
        return folder;
    }
    QString Netscape()
    {
        // The locator goes from the current user to the default server to its popstatePath and
        // takes the folder of that path. All three keys are needed, and the returned folder ends
        // in a slash like the located one.
        const QString biff = QStringLiteral("Software\\Netscape\\Netscape Navigator\\biff");
        const QString folder = Root() + QStringLiteral("/ns/");
        QDir().mkpath(folder);
        Key(biff, QStringLiteral("CurrentUser"), QStringLiteral("me"));
        Key(biff + QStringLiteral("\\users\\me"), QStringLiteral("defaultServer"), QStringLiteral("pop"));
        Key(biff + QStringLiteral("\\users\\me\\Servers\\pop"), QStringLiteral("popstatePath"), folder + "popstate.dat");
        return folder;
    }
    static void Office() { Key(QStringLiteral("Software\\Microsoft\\Office\\16.0\\Common"), "Version", "16"); }
    void Ingestor()
    {
        // The path comes from the wizard's own function, so the file lies where the wizard looks
        // for it; the owner's execute bit makes it a program that can be run.
        const QString path = TImportWizard::IngestorPath(Main->ProgramFolder);
        Write(path, "#!/bin/sh\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // -1 stands for a mailbox that is missing or whose index does not load, so a test can tell
    // that from an empty one, which gives 0.
    int Count(const QString& mailbox)
    {
        TtwMailbox* box = Main->MailStore()->LocalTree().FindMailbox(mailbox);
        return box && box->EnsureIndexLoaded() ? int(box->Items.size()) : -1;
    }

    QByteArray SavedHome;
};

} // namespace

// Installs clients in pairs to show which one wins: Eudora before Thunderbird before Netscape. The
// Office key alone changes nothing, while together with the ingestor it selects Outlook.
TEST_F(ImportWizardTest, TheClientIsPreselectedInTheWizardsOrder)
{
    struct Case {
        std::function<void(ImportWizardTest&)> Install;
        TWizardSource Chosen;
        bool OutlookEnabled;
        const char* Why;
    };
    const Case cases[] = {
        {[](ImportWizardTest&) {}, TWizardSource::OutlookExpress, false, "nothing found"},
        {[](ImportWizardTest& t) { t.Eudora(), t.Thunderbird(); }, TWizardSource::Eudora, false,
         "Eudora before Thunderbird"},
        {[](ImportWizardTest& t) { t.Thunderbird(), t.Netscape(); }, TWizardSource::Thunderbird, false,
         "Thunderbird before Netscape"},
        {[](ImportWizardTest&) { Office(); }, TWizardSource::OutlookExpress, false, "the Office key without ingestor"},
        {[](ImportWizardTest& t) { Office(), t.Ingestor(); }, TWizardSource::Outlook, true,
         "the Office key with ingestor"},
    };
    for (const Case& c : cases) {
        // All three places a client can leave a trace are cleared before each case. Otherwise the
        // Eudora key of the second case would still win in the third, where Thunderbird is
        // expected.
        QDir(Root() + QStringLiteral("/home")).removeRecursively();
        QFile::remove(Root() + QStringLiteral("/registry.ini"));
        QFile::remove(TImportWizard::IngestorPath(Main->ProgramFolder));
        c.Install(*this);
        TImportWizard wizard(*Main);
        // FormCreate does the detection, so it has to come after Install; each case takes a new
        // wizard so that no earlier choice is carried over.
        wizard.FormCreate();
        EXPECT_EQ(wizard.Source, c.Chosen) << c.Why;
        EXPECT_EQ(wizard.OutlookEnabled, c.OutlookEnabled) << c.Why;
        // The note about the ingestor is the counterpart of the enabled Outlook choice: one of the
        // two is on in each case.
        EXPECT_EQ(wizard.IngestorNoteShown, !c.OutlookEnabled) << c.Why;
        EXPECT_EQ(wizard.Page, TWizardPage::Client) << c.Why;
    }
}

// The folder page is left out under two conditions together: the client's folder was found and the
// user asked not to be asked. The test walks through found with and without that choice, then not
// found with it.
TEST_F(ImportWizardTest, TheDirectoryPageIsSkippedOnlyWhenNotNeeded)
{
    const QString netscape = Netscape();
    TImportWizard wizard(*Main);
    wizard.FormCreate();
    ASSERT_EQ(wizard.Source, TWizardSource::Netscape);
    EXPECT_EQ(wizard.EditPath, netscape);
    EXPECT_FALSE(wizard.BackEnabled());
    ASSERT_TRUE(wizard.BtnNextClick());
    EXPECT_EQ(wizard.Page, TWizardPage::Dir) << "asked unless told not to";
    // Goes back to the client page before the choice is changed, so that the next click decides
    // anew whether to show the folder page.
    wizard.BtnBackClick();
    wizard.DontAskChanged(true);
    ASSERT_TRUE(wizard.BtnNextClick());
    EXPECT_EQ(wizard.Page, TWizardPage::Type) << "found and not to ask: straight to the type";
    EXPECT_FALSE(wizard.ContactsEnabled);
    EXPECT_FALSE(wizard.ImportContacts);
    EXPECT_TRUE(wizard.ImportMail);
    EXPECT_TRUE(wizard.NotAvailableShown);
    // Back skips the folder page as well when Next did, and goes from the type page straight to
    // the client page.
    wizard.BtnBackClick();
    EXPECT_EQ(wizard.Page, TWizardPage::Client);

    // Changing the client looks up its folder again: the Netscape path must not stay in the field
    // when Eudora is not found.
    wizard.SourceChanged(TWizardSource::Eudora);
    EXPECT_EQ(wizard.EditPath, QString()) << "not found";
    ASSERT_TRUE(wizard.BtnNextClick());
    EXPECT_EQ(wizard.Page, TWizardPage::Dir) << "not found: asked although not to ask";
    // An empty path does not hold the wizard on the folder page: this click leads to the type page
    // and the one after it to Start. Contacts are available again, since that depends on the
    // client and was off for Netscape.
    ASSERT_TRUE(wizard.BtnNextClick());
    EXPECT_TRUE(wizard.ContactsEnabled);
    EXPECT_FALSE(wizard.NotAvailableShown);
    ASSERT_TRUE(wizard.BtnNextClick());
    EXPECT_EQ(wizard.Page, TWizardPage::Start);
    EXPECT_FALSE(wizard.NextEnabled());
}

// For both choices Next returns false, which means there is no further page, and End tells the
// caller how to go on: close, or open the dialog for the other installation.
TEST_F(ImportWizardTest, NoneClosesAndTheOtherInstallationGoesToTheDialog)
{
    const std::pair<TWizardSource, TWizardEnd> cases[] = {{TWizardSource::None, TWizardEnd::Closed},
                                                          {TWizardSource::OtherInstall, TWizardEnd::OtherInstall}};
    for (const auto& [source, end] : cases) {
        TImportWizard wizard(*Main);
        wizard.FormCreate();
        wizard.SourceChanged(source);
        EXPECT_FALSE(wizard.BtnNextClick());
        EXPECT_EQ(wizard.End, end);
    }
}

TEST_F(ImportWizardTest, StartBringsTheClientsMailAndBookIn)
{
    const QString eudora = Eudora();
    Write(eudora + QStringLiteral("In.mbx"), "From ???@??? Mon Dec 07 10:00:00 2026\r\nSubject: one\r\n\r\nbody\r\n");
    TImportWizard wizard(*Main);
    wizard.FormCreate();
    ASSERT_EQ(wizard.Source, TWizardSource::Eudora);
    // Clicks through whatever pages there are. The loop also ends when Next returns false, so the
    // check after it is what proves that the Start page was reached.
    while (wizard.BtnNextClick() && wizard.Page != TWizardPage::Start) {
    }
    ASSERT_EQ(wizard.Page, TWizardPage::Start);
    wizard.BtnStartClick();
    // Start is switched off after the run, so the same mail cannot be brought in a second time
    // from this page.
    EXPECT_FALSE(wizard.StartEnabled);
    EXPECT_EQ(wizard.End, TWizardEnd::Closed);
    // SetUp made In empty, so the single message is the one from Eudora's In.mbx.
    EXPECT_EQ(Count(QStringLiteral("In")), 1);
}

// A restart takes both: the ingestor ran and the user agreed. The first two cases each leave out
// one of them and end in a plain close.
TEST_F(ImportWizardTest, OutlookRestartsOnlyWhenIngestorRanAndOkWasChosen)
{
    Ingestor();
    struct Case {
        bool Ran, Ok;
        TWizardEnd End;
    };
    for (const Case& c : {Case{false, true, TWizardEnd::Closed}, Case{true, false, TWizardEnd::Closed},
                          Case{true, true, TWizardEnd::Restart}}) {
        TImportWizard wizard(*Main);
        wizard.FormCreate();
        // Outlook is chosen by hand here. No Office key was written, so detection would not
        // preselect it.
        wizard.SourceChanged(TWizardSource::Outlook);
        ASSERT_EQ(wizard.Source, TWizardSource::Outlook);
        ASSERT_TRUE(wizard.BtnNextClick());
        EXPECT_EQ(wizard.Page, TWizardPage::Type) << "Outlook needs no folder";
        QList<bool> asked;
        // Stands in for running the ingestor: it notes which kinds of data were asked for and
        // reports the case's result. Both callbacks have to be set before Start is clicked.
        wizard.ImportOutlook = [&](bool mail, bool contacts) {
            asked << mail << contacts;
            return c.Ran;
        };
        wizard.AskRestart = [&] { return c.Ok; };
        wizard.BtnStartClick();
        // Two entries mean exactly one call, with mail and contacts both wanted.
        EXPECT_EQ(asked, (QList<bool>{true, true}));
        EXPECT_EQ(wizard.End, c.End);
    }
}
