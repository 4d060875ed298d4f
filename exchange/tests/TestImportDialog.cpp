// The import dialog's rules over a created program controller: what Start
// runs on each page, the messages of an empty or missing location, Cancel
// in a run, and the other-installation page's refusals.
#include "ExchangeFixture.h"

#include "SorlaTestPaths.h"
#include "exchange/CImportDialog.h"
#include "foundation/CDataPaths.h"
#include "foundation/CIniFile32.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "shell/IMailStore.h"

#include <QProcess>

namespace {

class ImportDialogTest : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        // The five mailbox files are put in place, empty, before the tree reads the folder, so a
        // count taken later consists only of what a test imported.
        for (const char* name : {"In", "Sent", "Trash", "Draft", "Out"})
            Write(Main->MailFolder + QLatin1String(name) + QStringLiteral(".mbx"), {});
        Tree().LoadFromDirectory(Main->MailFolder);
        // The source lies beside the data folder and not in it, so the files to import are not
        // part of the installation that imports them.
        Source = Main->DataFolder + QStringLiteral("../source/");
        QDir().mkpath(Source);
    }
    TtwMailboxes& Tree() { return Main->MailStore()->LocalTree(); }
    // A missing mailbox, or one whose index does not load, gives -1, which keeps it apart from a
    // mailbox that exists and is empty.
    int Count(const QString& mailbox)
    {
        TtwMailbox* box = Tree().FindMailbox(mailbox);
        return box && box->EnsureIndexLoaded() ? int(box->Items.size()) : -1;
    }
    static QByteArray Eml(const char* subject)
    {
        return QByteArray("From: a@example.org\r\nSubject: ") + subject + "\r\n\r\nbody\r\n";
    }
    // Waits up to 30 seconds for the script to end, since the import that follows needs the
    // finished file.
    QString MakeMbox(int count)
    {
        const QString file = Source + QStringLiteral("python.mbox");
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QString(SORLA_TEST_DATA) + QStringLiteral("/make_mbox.py"), file, QString::number(count)});
        EXPECT_TRUE(python.waitForFinished(30000));
        return file;
    }
    QString Source;
};

TEST_F(ImportDialogTest, PegasusOnAllMessagesGoesToInAlthoughAFolderWasTyped)
{
    Write(Source + QStringLiteral("peg/one.cnm"), Eml("one"));
    Write(Source + QStringLiteral("peg/sub/two.cnm"), Eml("two"));
    TImportDialog dialog(*Main, TImportPage::Wizard);
    dialog.FormCreate();
    dialog.rbFolderClick();
    dialog.EditSaveFileW = QStringLiteral("Typed");
    dialog.TypeW = 4;
    // Assigning TypeW only sets the field. The handler is what applies the choice: it takes back
    // the folder option selected above, hides it and sets the warning text checked below.
    dialog.cbTypeClick(TImportPage::Wizard);
    EXPECT_FALSE(dialog.rbFolder);
    EXPECT_FALSE(dialog.FolderChoiceShown);
    EXPECT_EQ(dialog.LblNotFoundW, QStringLiteral("Warning: Pegasus not found!"));
    dialog.EditFilenameW = Source + QStringLiteral("peg");
    EXPECT_EQ(dialog.BtnStartClick(), TImportResult::Ok);
    // Both messages arrive, so the file in the subfolder is found too. The typed name stays in its
    // field but must not lead to a mailbox being created.
    EXPECT_EQ(Count(QStringLiteral("In")), 2);
    EXPECT_EQ(Tree().FindMailbox(QStringLiteral("Typed")), nullptr);
}

TEST_F(ImportDialogTest, LocationsOnAllMessages)
{
    Write(Source + QStringLiteral("eml/a.eml"), Eml("a"));
    struct Case {
        QString Location;
        TImportResult Result;
        QString Message;
        const char* Why;
    };
    // An empty Message means that nothing may be shown. In the last case the folder "none" itself
    // is absent, unlike the second, where the parent folder exists.
    const Case cases[] = {
        {Source + QStringLiteral("eml/"), TImportResult::Ok, {}, "a folder"},
        {Source + QStringLiteral("eml/a.eml"), TImportResult::Ok, {}, "a file in an existing folder: only its folder is tested"},
        {QStringLiteral("   "), TImportResult::Cancel, QStringLiteral("Location not specified."), "blank"},
        {Source + QStringLiteral("none/x"), TImportResult::Cancel,
         QStringLiteral("Could not locate messages at:\r") + Source + QStringLiteral("none/x"), "missing folder"},
    };
    for (const Case& c : cases) {
        // The log outlives the dialog of each round, so without clearing it Messages() would still
        // return the text of earlier cases.
        Ui.Base.Log.clear();
        TImportDialog dialog(*Main, TImportPage::Wizard);
        dialog.FormCreate();
        dialog.TypeW = 5;
        dialog.cbTypeClick(TImportPage::Wizard);
        dialog.EditFilenameW = c.Location;
        EXPECT_EQ(dialog.BtnStartClick(), c.Result) << c.Why;
        EXPECT_EQ(Messages(), c.Message.isEmpty() ? QStringList() : QStringList{c.Message}) << c.Why;
    }
}

TEST_F(ImportDialogTest, SingleFolderNeedsAMailbox)
{
    TImportDialog dialog(*Main, TImportPage::Single);
    dialog.FormCreate();
    // A name made of blanks counts as no name, and Start ends with Cancel before anything is
    // imported.
    dialog.EditSaveFile = QStringLiteral("  ");
    EXPECT_EQ(dialog.BtnStartClick(), TImportResult::Cancel);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("Mailbox not specified.")});
}

TEST_F(ImportDialogTest, CancelDuringAnImportStopsAfterTheCurrentMessageAndClosesWithOk)
{
    const QString file = MakeMbox(200);
    TImportDialog dialog(*Main, TImportPage::Single);
    dialog.FormCreate();
    dialog.Type = 2;
    dialog.cbTypeClick(TImportPage::Single);
    dialog.EditFilename = file;
    dialog.EditSaveFile = QStringLiteral("Imported");
    bool refusedClose = false;
    // The counter is called from inside BtnStartClick, so this presses Cancel in the middle of the
    // run. Cancel must answer false there, because the window has to stay until the import has
    // returned.
    dialog.Callbacks.ShowCounter = [&](int count) {
        if (count == 50)
            refusedClose = !dialog.BtnCancelClick();
    };
    EXPECT_EQ(dialog.BtnStartClick(), TImportResult::Ok);
    EXPECT_TRUE(refusedClose);
    // Of 200 messages exactly 50 are stored: the one being counted when Cancel came is kept and
    // the 51st is not begun. The run still ends with Ok.
    EXPECT_EQ(Count(QStringLiteral("Imported")), 50);
    EXPECT_TRUE(dialog.BtnCancelClick()) << "nothing runs any more";
}

TEST_F(ImportDialogTest, OtherInstallationPageRefusesThisInstallation)
{
    const QString own = Main->DataFolder + QStringLiteral("sorla.ini");
    Write(own, "[Program]\n");
    // A second path to the same data folder. Comparing the paths as text would take it for another
    // installation.
    const QString link = Main->DataFolder + QStringLiteral("../link");
    QFile::link(Main->DataFolder, link);
    const QString other = Main->DataFolder + QStringLiteral("../other/sorla.ini");
    Write(other, "[Program]\n");
    struct Case {
        QString File;
        QString Warning;
        bool Restored;
        const char* Why;
    };
    const Case cases[] = {
        {own, QStringLiteral("YES"), false, "this installation"},
        {link + QStringLiteral("/sorla.ini"), QStringLiteral("yes"), false, "through a link"},
        {Main->DataFolder.toUpper() + QStringLiteral("SORLA.INI"), QStringLiteral("yes"), false,
         "another letter case resolves to the same folder"},
        {other, QStringLiteral("no"), false, "not confirmed"},
        {other + QStringLiteral(".missing"), QStringLiteral("yes"), false, "missing file"},
        {other, QStringLiteral("Yes"), true, "another installation"},
    };
    for (const Case& c : cases) {
        TImportDialog dialog(*Main, TImportPage::Tavo);
        dialog.FormCreate();
        QString restored;
        // Stands in for the real restore and only notes the folder. It stays empty when Start
        // refuses, which is how the last check sees that nothing was restored.
        dialog.Restore = [&](const QString& folder, const TImportDialog::TTavoChoices&) {
            restored = folder;
            return true;
        };
        dialog.EditTavoImport = c.File;
        dialog.EditWarning = c.Warning;
        // Called after the fields are set, so that the button's state is worked out from the
        // warning text of this case.
        dialog.pcChange(TImportPage::Tavo);
        // The button follows the confirming word alone, in either letter case. For the own
        // installation and the missing file it is therefore enabled, and the refusal has to come
        // from BtnStartClick.
        EXPECT_EQ(dialog.StartEnabled, c.Warning.toLower() == QLatin1String("yes")) << c.Why;
        EXPECT_EQ(dialog.BtnStartClick(), c.Restored ? TImportResult::Ok : TImportResult::Cancel) << c.Why;
        EXPECT_EQ(!restored.isEmpty(), c.Restored) << c.Why;
    }
}

TEST_F(ImportDialogTest, OnlyTheTickedPartsAreRestoredWhenTheGroupIsTicked)
{
    const QString other = Main->DataFolder + QStringLiteral("../other/sorla.ini");
    Write(other, "[Program]\n");
    for (const bool only : {false, true}) {
        TImportDialog dialog(*Main, TImportPage::Tavo);
        dialog.FormCreate();
        // Starts with nothing set, so a restore that was not called would count 0 and fail in both
        // rounds.
        TImportDialog::TTavoChoices parts{};
        dialog.Restore = [&](const QString&, const TImportDialog::TTavoChoices& chosen) {
            parts = chosen;
            return true;
        };
        dialog.TavoOnly = only;
        dialog.TavoChoices.fill(false);
        dialog.TavoChoices[4] = true;
        dialog.EditTavoImport = other;
        dialog.EditWarning = QStringLiteral("yes");
        ASSERT_EQ(dialog.BtnStartClick(), TImportResult::Ok);
        // With the group unticked the single tick at index 4 is disregarded and all 11 parts are
        // passed on; with it ticked only that one is.
        EXPECT_EQ(std::count(parts.begin(), parts.end(), true), only ? 1 : 11);
    }
}

} // namespace
