// Backed-up folders: which folder of a backup is shown, and a folder that is
// not there changes nothing.
#include "ExchangeFixture.h"

#include "shell/ICommandTargets.h"

namespace {

// Tests showing the folders of a backup in place of the live ones. BackedUpMailFolder turns the
// typed folder into the one to show; SwitchtoBackedUp1Click and ExitBackedUp1Click go there and
// back. The tests answer the folder question through Dialogs.BackupAnswer and watch messages, the
// mail folder, the allowed commands and the tab callbacks.
class SwitchTest : public ExchangeTest {};

} // namespace

TEST_F(SwitchTest, TheMailFolderOfTheBackupIsFound)
{
    QDir().mkpath(Root() + "/b1/Sorla.bak/Mail");
    QDir().mkpath(Root() + "/b2/Sorla.bak");
    QDir().mkpath(Root() + "/b3/old sorla.bak/Mail");
    struct Case {
        QString typed, shown;
        const char* why;
    };
    // The folder b4 is never created here. The path is worked out all the same, with Sorla.bak
    // added but no Mail, just as for b2, where Mail is missing.
    const Case cases[] = {
        {Root() + "/b1", Root() + "/b1/Sorla.bak/Mail/", "Sorla.bak, then its Mail"},
        {Root() + "/b2/", Root() + "/b2/Sorla.bak/", "no Mail below: the backup folder itself"},
        {Root() + "/b3/old sorla.bak", Root() + "/b3/old sorla.bak/Mail/", "a name holding sorla.bak is the backup"},
        {Root() + "/b4", Root() + "/b4/Sorla.bak/", "missing: made when switching"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TExchangeController::BackedUpMailFolder(c.typed), c.shown) << c.why;
}

TEST_F(SwitchTest, AMissingFolderIsReportedAndNothingSwitches)
{
    const QString live = Main->MailFolder;
    Dialogs.BackupAnswer = [&](TBackupAsk& ask) { ask.Folder = Root() + "/nowhere"; };
    Controller.SwitchtoBackedUp1Click();
    ASSERT_EQ(Dialogs.BackupAsks.size(), 1);
    EXPECT_EQ(Dialogs.BackupAsks[0].Guise, TBackupAsk::TGuise::Switch);
    EXPECT_EQ(Messages(), QStringList{"Backup directory does not exist!\n(" + Root() + "/nowhere/)"});
    EXPECT_EQ(Main->MailFolder, live);
    EXPECT_FALSE(Controller.ShowsBackedUpFolders());
    // After a refused switch the commands must match the unchanged state: switching is still
    // offered, leaving is not.
    EXPECT_TRUE(Controller.CanRunCommand(TMenuCommand::SwitchtoBackedUp1Click));
    EXPECT_FALSE(Controller.CanRunCommand(TMenuCommand::ExitBackedUp1Click));
}

TEST_F(SwitchTest, TheLiveTabLayoutComesBackOnExit)
{
    QDir().mkpath(Root() + "/b1/Sorla.bak/Mail");
    Dialogs.BackupAnswer = [&](TBackupAsk& ask) { ask.Folder = Root() + "/b1"; };
    QStringList set;
    Controller.GetTabList = [] { return QStringLiteral("In,Work"); };
    Controller.SetTabList = [&](const QString& tabs) { set << tabs; };
    Controller.SwitchtoBackedUp1Click();
    ASSERT_TRUE(Controller.ShowsBackedUpFolders());
    EXPECT_EQ(set, (QStringList{"", ""})) << "no tab left on a live folder, none over the backup's";
    set.clear();
    Controller.ExitBackedUp1Click();
    // Leaving clears the tabs first and then sets the layout that GetTabList gave, so no backup
    // tab is open when the live ones return.
    EXPECT_EQ(set, (QStringList{"", "In,Work"}));
}
