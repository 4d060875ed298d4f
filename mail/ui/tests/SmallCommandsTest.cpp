// The small commands: icons after answers, the message font's bounds, Exit
// with a dialog open, the lookups and the start-up page.
#include "ControllerTestSupport.h"

#include "mail/model/CAccounts.h"

// Calls small commands of the controller directly and checks what they leave behind in the
// settings, the list and the messages shown to the user. Those messages are read as the last entry
// of the UI log, so a check has to follow its command before another one logs something. Settings
// are changed straight in Main->Settings to set up a case, and the commands are expected to act on
// the changed values.
TEST_F(MailControllerTest, AnswersMoveTheIconToTheirGroup)
{
    TIndexItem* item = OpenWith(QStringLiteral("In"), 1).first();
    // W takes icon 1 to 5 and w takes 9 to 5, so both cases of that letter end at the same icon; B
    // leaves 15 as it is.
    const struct {
        int Icon;
        char Letter;
        int After;
    } cases[] = {{6, 'F', 10}, {1, 'W', 5}, {15, 'B', 15}, {9, 'w', 5}, {7, 'X', 0}};
    for (const auto& c : cases) {
        // The one item serves all cases, so its icon is set again before each call.
        item->Icon = qint8(c.Icon);
        Controller->UpdateIndexIcons(item, QLatin1Char(c.Letter));
        EXPECT_EQ(item->Icon, c.After) << c.Icon << ' ' << c.Letter;
    }
}

TEST_F(MailControllerTest, TheMessageFontStaysBetween6And20)
{
    const TCommandSender window{TCommandSender::TKind::MessageWindow, nullptr};
    auto& program = Main->Settings.Program;
    // One below the upper bound: the first step gives 20 and the second must stay there. The
    // fixed-width size starts at 19 too, because the same command moves both.
    program.MessageFontSize = 19;
    program.MessageMonoFontSize = 19;
    Controller->BtnFontLargerClick(window);
    EXPECT_EQ(program.MessageFontSize, 20);
    Controller->BtnFontLargerClick(window);
    EXPECT_EQ(program.MessageFontSize, 20);
    EXPECT_EQ(program.MessageMonoFontSize, 20);
    EXPECT_EQ(Main->MessageFont.Size, 20);
    // The same at the lower end: 7 goes to 6, and the next step stays at 6.
    program.MessageFontSize = 7;
    Controller->BtnFontSmallerClick(window);
    EXPECT_EQ(program.MessageFontSize, 6);
    Controller->BtnFontSmallerClick(window);
    EXPECT_EQ(program.MessageFontSize, 6);
    Controller->BtnFontSmallerClick({TCommandSender::TKind::Frame, nullptr});
    EXPECT_EQ(program.MessageFontSize, 6) << "only for a message window";
}

TEST_F(MailControllerTest, ExitWithADialogOpenKeepsRunning)
{
    // Makes the windows report an open dialog, which has to stop Exit before the frame closes.
    Windows.Modal = true;
    Main->Commands().Run(TMenuCommand::Exit1Click, {});
    EXPECT_FALSE(Main->Closed());
    EXPECT_EQ(Ui.Base.Log.last().Text, QStringLiteral("Please close any dialog boxes\ryou have open before exiting!"));
}

TEST_F(MailControllerTest, AccountLookups)
{
    TtwAccount* none = nullptr;
    // The first two lookups need an empty account list, so that there is no default to fall back
    // on.
    ASSERT_EQ(Main->Accounts()->Count(), 0);
    EXPECT_FALSE(Controller->VerifyAccount(none));
    EXPECT_FALSE(Controller->VerifyDefaultNewsAccount());

    TtwAccount* mail = AddAccount(QStringLiteral("Home"), false, true, false, false);
    TtwAccount* news = AddAccount(QStringLiteral("News"), false, true, false, false);
    news->Protocol = apNNTP;
    // An address that no listed account has. VerifyAccount takes the pointer by reference and
    // replaces it, and it may only compare the old value, since no account lies there.
    TtwAccount* gone = reinterpret_cast<TtwAccount*>(&none);
    EXPECT_TRUE(Controller->VerifyAccount(gone));
    EXPECT_EQ(gone, mail) << "an account no longer listed becomes the default";
    EXPECT_TRUE(Controller->VerifyDefaultNewsAccount());
    // Chosen by its protocol and not by its place, as the mail account was added first.
    EXPECT_EQ(Main->DefaultNewsAccount, news);
}

TEST_F(MailControllerTest, TheTodayPageAtStartUp)
{
    Controller->ToggleGuideOnStartUp(true);
    const auto& program = Main->Settings.Program;
    // The setting is the reverse of the command's argument: showing the Today page means not
    // opening the folder used last, and the path to open is set to Today's.
    EXPECT_FALSE(program.OpenLastUsed);
    EXPECT_EQ(program.Opened, Main->GetSystemMailbox(mtToday)->GetPath(false));
    EXPECT_EQ(Ui.Base.Log.last().Text, QStringLiteral("Today screen will\rdisplay on start-up"));
    Controller->ToggleGuideOnStartUp(false);
    EXPECT_TRUE(program.OpenLastUsed);
    EXPECT_EQ(Ui.Base.Log.last().Text, QStringLiteral("Today screen will no longer\rdisplay on start-up"));
}

TEST_F(MailControllerTest, UserFolderMenus)
{
    // Menu numbers count from one and the array from zero: 2 opens UserMbx[1], while 1 looks at
    // UserMbx[0], which is left unset and gives the notice.
    Main->Settings.Program.UserMbx[1] = QStringLiteral("Sent");
    Controller->MUserMbx1Click(2);
    EXPECT_EQ(Controller->ShownMailbox(), Box(QStringLiteral("Sent")));
    EXPECT_TRUE(Windows.Calls.contains(QStringLiteral("FocusList")));
    Controller->MUserMbx1Click(1);
    EXPECT_EQ(Ui.Base.Log.last().Text, QStringLiteral("Menu not defined -\rdefine in Options (F7)"));
}

// Six of ten deleted: the compacted folder keeps four and opens again with
// its last row selected, so it is in view.
TEST_F(MailControllerTest, CompactingOpensTheFolderAgainAtItsLastRow)
{
    TtwMailbox* in = Box(QStringLiteral("In"));
    QList<TIndexItem*> items;
    for (int n = 1; n <= 10; ++n)
        items << Store(in, n);
    // Only the flag is set here; the entries leave the folder when it is compacted. Notes 7 to 10
    // remain, so the last row is Note 10.
    for (int i = 0; i < 6; ++i)
        items[i]->Deleted = true;
    ASSERT_TRUE(Controller->OpenMailbox(in, false));
    Controller->CompressMailbox1Click();
    EXPECT_EQ(in->Items.size(), 4);
    EXPECT_EQ(Controller->ShownMailbox(), in);
    EXPECT_EQ(List->VisibleCount(), 4);
    const TIndexItem* selected = List->GetSelected();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->Subject, QStringLiteral("Note 10"));
    // The flag must be down again once the command returns.
    EXPECT_FALSE(Main->CompressingMailbox);
}
