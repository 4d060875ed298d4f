// The list's counts in the status bar and the header's filter colours.
#include "ControllerTestSupport.h"

#include "shell/CSkin.h"

namespace {

// Checks the count text first as a plain function of its numbers, then through an open folder,
// where the status bar and the header colours must agree with what the filter hides. The last test
// follows the preview pane, whose state comes from the folder's own setting if it has one and
// otherwise from the program's.
struct TCountCase {
    int Visible, Hidden;
    bool Hiding;
    int Threads;
    const char* Text;
};

} // namespace

// The hidden count shows only while hiding is on, a thread count of 0 is left out, and a count of
// 1 takes the singular in both parts.
TEST(ListStatusText, Counts)
{
    const TCountCase cases[] = {
        {7, 3, true, 0, "7 messages (3 hidden)"},
        {7, 3, false, 0, "7 messages"},
        {0, 0, false, 0, "No messages"},
        {1, 0, false, 0, "1 message"},
        {12, 0, false, 4, "12 messages, 4 threads"},
        {1, 0, false, 1, "1 message, 1 thread"},
    };
    for (const TCountCase& c : cases)
        EXPECT_EQ(TMailController::CountText(c.Visible, c.Hidden, c.Hiding, c.Threads), QLatin1String(c.Text));
}

TEST_F(MailControllerTest, HiddenRowsAreCountedAndColourTheHeader)
{
    const QList<TIndexItem*> items = OpenWith(QStringLiteral("In"), 10);
    EXPECT_FALSE(Windows.Colours.Filtered);
    EXPECT_EQ(Ui.Base.Log.last().Text, QStringLiteral("10 messages"));
    // Three of the ten become read, so the unread-only view below keeps 7 rows and hides 3.
    for (int i = 0; i < 3; ++i)
        TtwMailbox::Holding(items[i])->SetEntryUnread(items[i], false);
    List->View.AllUnread = true;
    List->FilterView(false);
    Controller->UpdateStatusBar();
    EXPECT_EQ(Ui.Base.Log.last().Text, QStringLiteral("7 messages (3 hidden)"));
    EXPECT_TRUE(Windows.Colours.Filtered);
    const TSkin& skin = Main->Settings.Skin;
    EXPECT_EQ(Windows.Colours.Background, skin.HiddenSelBack);
    EXPECT_EQ(Windows.Colours.GradientTo, skin.TagBack);
    // The gradient starts from the tag colour with 0x40 added to each channel and ends in the tag
    // colour itself.
    EXPECT_EQ(Windows.Colours.GradientFrom, AddColors(skin.TagBack, 0x404040));
}

TEST_F(MailControllerTest, AFolderOwnPreviewSettingHidesThePane)
{
    TtwMailbox* sent = Box(QStringLiteral("Sent"));
    // Both calls are needed: the first gives the folder a setting of its own, the second makes
    // that setting hide the pane.
    sent->SetPreviewCustom(true);
    sent->SetPreviewShow(false);
    ASSERT_TRUE(Windows.Preview);
    ASSERT_TRUE(Controller->OpenMailbox(sent, false));
    EXPECT_FALSE(Windows.Preview);
    EXPECT_TRUE(Main->Settings.Program.ShowPreview) << "the program's setting stays";
    ASSERT_TRUE(Controller->OpenMailbox(Box(QStringLiteral("In")), false));
    EXPECT_TRUE(Windows.Preview) << "a folder without its own setting brings it back";

    // In has no setting of its own, so the menu changes the program's.
    Controller->PreviewMenuClick();
    EXPECT_FALSE(Windows.Preview);
    EXPECT_FALSE(Main->Settings.Program.ShowPreview) << "stored for the program";
}
