// Folder-tree rows: caption markup, emphasis, count columns and icons.
#include "FakeRows.h"
#include "MailboxFixture.h"
#include "MailboxTools.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/ITransferThread.h"

#include <gtest/gtest.h>


namespace {

// Attaches folders with known counts to fake tree rows and checks what ends up on the row: caption
// markup, colours, count columns and icon. Box creates a folder, and Row attaches it and returns
// its fake row. A test then changes the folder, the settings, a transfer thread or the fake host's
// online state. Such plain changes reach the row only with the next RefreshNode, so most steps are
// a change, a refresh and a look at the row. The last tests check that rows open, move and vanish
// along with their folders.
class TProgressThread : public ITransferThread {
public:
    int Percent = 0;
    void Resume() override {}
    void Cancel() override {}
    void CancelAndWait() override {}
    bool IsActive() const override { return true; }
    bool WasCanceled() const override { return false; }
    int Progress() const override { return Percent; }
};

class FolderCaptionTest : public TMailboxFixture {
protected:
    // The base fixture is set up first; the tree then gets its directory and both observers before
    // a test adds any folder to it.
    void SetUp() override
    {
        TMailboxFixture::SetUp();
        Tree.Directory = Dir.path();
        Tree.AddObserver(&StoreHost);
        Tree.AddObserver(&TreeHost);
    }
    // Without a level the folder goes to the top of Tree; a child folder is made by passing its
    // parent's Children.
    TtwMailbox* Box(const QString& name, int type, int total, int unread, TtwMailboxes* level = nullptr)
    {
        return AddCountedMailbox(level ? *level : Tree, name, type, total, unread);
    }
    // Attaching also draws the row, so whatever should show at once must be set on the folder
    // before. The cast holds because the parents used here are fake rows. The folder keeps the row
    // in FolderNode, and the pointer returned is good only as long as it does.
    TFakeFolderRow* Row(TtwMailbox* box, TFakeFolderRow* parent = nullptr)
    {
        box->AttachNode(parent ? parent : &Top);
        return static_cast<TFakeFolderRow*>(box->FolderNode);
    }

    TtwMailboxes Tree;
    TFakeFolderRow Top;
};

// Opening markup of the small text after a name. Blue is used for unread counts, red where all
// messages count, grey for passing states and green for the debug count. The expected captions
// contain no closing tag.
const QString kBlue = QStringLiteral("<font size=\"-2\" color=\"blue\">");
const QString kRed = QStringLiteral("<font size=\"-2\" color=\"red\">");
const QString kGrey = QStringLiteral("<font size=\"-2\" color=\"#808080\">");
const QString kGreen = QStringLiteral("<font size=\"-2\" color=\"#00aa00\">");

} // namespace

TEST_F(FolderCaptionTest, CaptionsAndColumns)
{
    struct Case {
        const char* name;
        int type, total, unread;
        QString caption, totalColumn, unreadColumn;
        const char* why;
    };
    // A count of zero shows as "-" in its column. Out shows 3 in its caption with nothing unread,
    // while Sent with 4 messages shows none, so the folder's type decides which number counts.
    const Case cases[] = {
        {"R&D", mtUser, 0, 0, QStringLiteral("<html>R&amp;D"), "-", "-", "ampersand escaped"},
        {"A&B&C", mtUser, 0, 0, QStringLiteral("<html>A&amp;B&amp;C"), "-", "-", "every ampersand, not only the first"},
        {"x\"y", mtUser, 0, 0, QStringLiteral("<html>x&quot;y"), "-", "-", "a name is never markup"},
        {"Out", mtOut, 3, 0, QStringLiteral("<html>Out") + kRed + QStringLiteral(" (3)"), "3", "-", "Out counts all, in red"},
        {"In", mtIn, 10, 2, QStringLiteral("<html>In") + kBlue + QStringLiteral(" (2)"), "10", "2", "unread in blue"},
        {"Sent", mtSent, 4, 0, QStringLiteral("<html>Sent"), "4", "-", "nothing unread, no count"},
    };
    for (const Case& c : cases) {
        TtwMailbox* box = Box(QString::fromUtf8(c.name), c.type, c.total, c.unread);
        TFakeFolderRow* row = Row(box);
        EXPECT_EQ(row->Look.Caption, c.caption) << c.why;
        EXPECT_EQ(row->Look.TotalColumn, c.totalColumn) << c.why;
        EXPECT_EQ(row->Look.UnreadColumn, c.unreadColumn) << c.why;
        EXPECT_FALSE(row->Look.Bold) << c.why;
        EXPECT_EQ(row->Look.TextColour, QStringLiteral("DialogText")) << c.why;
    }
    TtwMailbox* search = Box(QStringLiteral("<Search>"), mtSearch, 2, 2);
    // Has to be set before Row, which draws the row at once. The angle brackets of the name do not
    // appear in the caption.
    search->Virtual = true;
    EXPECT_EQ(Row(search)->Look.Caption, QStringLiteral("<html>Search") + kRed + QStringLiteral(" (2)"));
    EXPECT_TRUE(Row(search)->Look.SetColumns);
    // Virtual like the search folder, yet only this one leaves the count columns unset.
    TtwMailbox* newMail = Box(QStringLiteral("<NewMail>"), mtNewMail, 2, 2);
    newMail->Virtual = true;
    EXPECT_FALSE(Row(newMail)->Look.SetColumns) << "virtual folders have no count columns";
}

TEST_F(FolderCaptionTest, ChildrenTotalsOnlyWhenCollapsed)
{
    TtwMailbox* parent = Box(QStringLiteral("Parent"), mtUser, 1, 1);
    // The level has to exist before Box can put the child into it.
    parent->Children = new TtwMailboxes(parent);
    TFakeFolderRow* row = Row(parent);
    TtwMailbox* child = Box(QStringLiteral("Child"), mtUser, 6, 5, parent->Children);
    Row(child, row);
    parent->RefreshNode();
    // A collapsed parent adds its children's unread mail to its own: 1 + 5 = 6. Expanded, the
    // child's row shows its own 5 and the parent goes back to 1.
    EXPECT_EQ(row->Look.Caption, QStringLiteral("<html>Parent") + kBlue + QStringLiteral(" (6)"));
    EXPECT_EQ(row->Look.UnreadColumn, QStringLiteral("1")) << "columns stay the folder's own";
    row->Expanded = true;
    parent->RefreshNode();
    EXPECT_EQ(row->Look.Caption, QStringLiteral("<html>Parent") + kBlue + QStringLiteral(" (1)"));
    row->Expanded = false;
    // The row is collapsed again, so the 1 expected below is due to the setting and not to the row
    // being open.
    Settings.ShowChildrenTotals = false;
    ApplySettings();
    parent->RefreshNode();
    EXPECT_EQ(row->Look.Caption, QStringLiteral("<html>Parent") + kBlue + QStringLiteral(" (1)"));

    // A child's refresh reaches its parent, even under an update lock.
    Settings.ShowChildrenTotals = true;
    ApplySettings();
    child->UpdateLock = 1;
    // Looks counts the times the row was drawn. If it stays the same across the refresh, the lock
    // held.
    const int childLooks = static_cast<TFakeFolderRow*>(child->FolderNode)->Looks;
    child->Items.first()->Unread = false;
    child->RefreshNode();
    EXPECT_EQ(static_cast<TFakeFolderRow*>(child->FolderNode)->Looks, childLooks) << "locked row unchanged";
    // The child now has 4 unread, and 1 + 4 = 5: the parent was redrawn although only the locked
    // child was refreshed.
    EXPECT_EQ(row->Look.Caption, QStringLiteral("<html>Parent") + kBlue + QStringLiteral(" (5)"));
}

TEST_F(FolderCaptionTest, StatesReplaceTheCount)
{
    TtwMailbox* box = Box(QStringLiteral("Box"), mtUser, 5, 2);
    TFakeFolderRow* row = Row(box);
    box->Compressing = true;
    box->RefreshNode();
    EXPECT_EQ(row->Look.Caption, QStringLiteral("<html>Box") + kGrey + QStringLiteral(" (compressing...)"));
    // Cleared without a refresh; the next RefreshNode draws the new state.
    box->Compressing = false;

    TProgressThread thread;
    thread.Percent = 40;
    box->Thread = &thread;
    box->RefreshNode();
    EXPECT_EQ(row->Look.Caption, QStringLiteral("<html>Box") + kGrey + QStringLiteral(" 40%"));
    // The thread still says it is active, but a negative progress means there is no percentage to
    // show, so the unread count comes back.
    thread.Percent = -1;
    box->RefreshNode();
    EXPECT_EQ(row->Look.Caption, QStringLiteral("<html>Box") + kBlue + QStringLiteral(" (2)"));
    // The thread is local to this test and the folder is not, so the pointer must not stay behind.
    box->Thread = nullptr;

    // What the host reports takes the place of the folder's own unread count. The folder keeps its
    // 2 unread throughout, yet the third state, with a zero, shows no count at all. The total
    // column still shows the folder's own 5.
    TreeHost.Online[box] = {true, 2, false, true};
    box->RefreshNode();
    EXPECT_EQ(row->Look.Caption, QStringLiteral("<html>Box") + kGrey + QStringLiteral(" (2 online)"));
    TreeHost.Online[box] = {false, 0, true, true};
    box->RefreshNode();
    EXPECT_EQ(row->Look.Caption, QStringLiteral("<html>Box") + kGrey + QStringLiteral(" (online)"));
    TreeHost.Online[box] = {true, 0, false, false};
    box->RefreshNode();
    EXPECT_EQ(row->Look.Caption, QStringLiteral("<html>Box"));
    EXPECT_FALSE(row->Look.Enabled) << "disabled account";
    EXPECT_EQ(row->Look.TotalColumn, QStringLiteral("5"));
    TreeHost.Online.clear();

    // With the debug log on, the caption shows all entries and the number marked deleted: 5
    // entries, 1 of them deleted. The entry stays in Items, so the first number does not drop.
    Settings.DebugLog = true;
    ApplySettings();
    box->Items.first()->Deleted = true;
    box->RefreshNode();
    EXPECT_EQ(row->Look.Caption, QStringLiteral("<html>Box") + kGreen + QStringLiteral(" (5 - 1)"));
}

TEST_F(FolderCaptionTest, Emphasis)
{
    TtwMailbox* box = Box(QStringLiteral("Box"), mtUser, 1, 0);
    TFakeFolderRow* row = Row(box);
    // A row that takes no HTML gets the plain name, without the "<html>" in front; the emphasis
    // then comes from Bold and the colours.
    row->Html = false;
    box->SetNewMail(true);
    box->RefreshNode();
    EXPECT_TRUE(row->Look.Bold);
    EXPECT_EQ(row->Look.BackColour, QStringLiteral("TagBack"));
    EXPECT_EQ(row->Look.TextColour, QStringLiteral("TagText"));
    EXPECT_EQ(row->Look.Caption, QStringLiteral("Box"));
    // The folder still has new mail, so this shows which of the two wins: the highlight sets the
    // background, and the caption gains a "<b>" even on this plain row.
    box->Highlighted = true;
    box->RefreshNode();
    EXPECT_EQ(row->Look.BackColour, QStringLiteral("HiddenSelBack"));
    EXPECT_EQ(row->Look.Caption, QStringLiteral("<b>Box"));
    // Called on the whole tree, without a RefreshNode after it: clearing has to find the folder
    // and redraw its row. The new-mail colour returns because that state was never cleared.
    Tree.ClearHighlight();
    EXPECT_FALSE(box->Highlighted);
    EXPECT_EQ(row->Look.BackColour, QStringLiteral("TagBack"));
}

TEST_F(FolderCaptionTest, Icons)
{
    struct Case {
        int type, store;
        bool children;
        int expanded, collapsed;
    };
    // The icon depends on type, store and children. An ordinary folder changes between 3 and 2
    // only if it has children; IMAP and POP3 folders show 10 either way.
    const Case cases[] = {
        {mtOnlineFolders, 0, false, 14, 13}, {mtSpecialFolders, 0, false, 14, 13}, {mtLocalFolders, 0, false, 12, 11},
        {mtUser, 0, true, 3, 2},             {mtUser, 0, false, 0, 0},             {mtUser, stIMAP, false, 10, 10},
        {mtIn, 0, false, 4, 4},              {mtIn, stPOP3, false, 10, 10},        {mtOut, 0, false, 5, 5},
        {mtSent, 0, false, 6, 6},            {mtDraft, 0, false, 8, 8},            {mtSearch, 0, false, 8, 8},
        {mtTrash, 0, false, 7, 7},           {mtJunk, 0, false, 18, 18},           {mtQuickGuide, 0, false, 17, 17},
        {mtNotes, 0, false, 17, 17},         {mtDiary, 0, false, 17, 17},          {mtToday, 0, false, 23, 23},
        {mtCalendar, 0, false, 20, 20},      {mtContacts, 0, false, 19, 19},       {mtTasks, 0, false, 22, 22},
        {mtYear, 0, false, 24, 24},          {mtPlanner, 0, false, 21, 21},
    };
    for (const Case& c : cases) {
        TtwMailbox* box = Tree.AddMailbox(QStringLiteral("I%1_%2").arg(c.type).arg(c.store), c.type, c.store);
        box->StoreType = quint8(c.store);
        if (c.children)
            box->Children = new TtwMailboxes(box);
        TFakeFolderRow* row = Row(box);
        row->Expanded = true;
        // GetImageIndex works the icon out from the row's present state, so no refresh is needed
        // here. The row's stored Image is checked only after RefreshNode has passed the new icon
        // on.
        EXPECT_EQ(box->GetImageIndex(), c.expanded) << "type " << c.type << " store " << c.store;
        row->Expanded = false;
        box->RefreshNode();
        EXPECT_EQ(box->GetImageIndex(), c.collapsed) << "type " << c.type << " store " << c.store;
        EXPECT_EQ(row->Image, c.collapsed);
    }

    struct GroupCase {
        int type;
        const char* caption;
        int expanded, collapsed;
    };
    // Expanded and empty in the first half, collapsed with one folder in the second. The last
    // group has no caption of its own and shares its icons with an ordinary folder that has
    // children.
    const GroupCase groups[] = {{21, "POP Accounts", 16, 15}, {22, "IMAP Accounts", 16, 15}, {23, "Newsgroups", 12, 11},
                                {24, "Online Folders", 16, 15}, {26, "Feeds and RSS", 12, 11}, {25, "", 3, 2}};
    for (const GroupCase& g : groups) {
        TtwMailboxesCollection group;
        group.GroupType = quint8(g.type);
        TFakeFolderRow row;
        group.TreeRow = &row;
        group.Expanded = true;
        group.RefreshNode();
        EXPECT_EQ(row.Image, g.expanded) << g.type;
        EXPECT_EQ(row.Look.Caption, QStringLiteral("<html>") + QString::fromLatin1(g.caption));
        EXPECT_TRUE(row.Look.Bold);
        group.Expanded = false;
        // The folder added holds no messages, so the (1) in the caption counts the folder itself.
        group.Add(Tree.AddMailbox(QStringLiteral("G%1").arg(g.type), mtUser, 0));
        group.RefreshNode();
        EXPECT_EQ(row.Image, g.collapsed) << g.type;
        EXPECT_EQ(row.Look.Caption, QStringLiteral("<html>") + QString::fromLatin1(g.caption) + kBlue + QStringLiteral(" (1)"));
        EXPECT_EQ(row.Look.FontSize, StoreSettings().ListFontSize + 1);
    }
}

// New mail filed into a folder opens the rows above it, whichever way it is filed.
TEST_F(FolderCaptionTest, NewMailOpensTheRowsAboveItsFolder)
{
    TtwMailbox* a = Box(QStringLiteral("A"), mtUser, 0, 0);
    a->Children = new TtwMailboxes(a);
    TtwMailbox* b = Box(QStringLiteral("B"), mtUser, 0, 0, a->Children);
    TFakeFolderRow* rowA = Row(a);
    Row(b, rowA);
    // The row must start closed. Nothing below opens it by hand, so filing the message into B has
    // to do so.
    rowA->Expanded = false;
    auto unread = SampleMessage(1, "Status: U\r\n");
    ASSERT_NE(b->AddMessage(unread.get(), true, true), nullptr);
    EXPECT_TRUE(b->HasNewMail());
    EXPECT_TRUE(rowA->Expanded);
}

TEST_F(FolderCaptionTest, RowsFollowTheTree)
{
    TtwMailbox* a = Box(QStringLiteral("A"), mtUser, 0, 0);
    a->Children = new TtwMailboxes(a);
    TtwMailbox* b = Box(QStringLiteral("B"), mtUser, 0, 0, a->Children);
    TtwMailbox* z = Box(QStringLiteral("Z"), mtTrash, 0, 0);
    // Z is attached before A, so the rows start in the reverse of the sorted order and the sort
    // has to move rows that already exist.
    TFakeFolderRow* rowZ = Row(z);
    TFakeFolderRow* rowA = Row(a);
    Row(b, rowA);
    EXPECT_EQ(rowZ->Position(), 0);
    Tree.Sort();
    EXPECT_EQ(rowA->Position(), 0) << "rows follow the sorted order";
    EXPECT_EQ(rowZ->Position(), 1);

    rowA->Expanded = false;
    // Called on the child: it opens the rows above B.
    b->ExpandParentNodes();
    EXPECT_TRUE(rowA->Expanded);

    TtwMailboxesCollection group;
    group.Add(a);
    // Takes A's row away together with B's row below it, while both folders live on. rowA must not
    // be used after this, and only Z's row is left under Top.
    group.Remove(a);
    EXPECT_EQ(a->FolderNode, nullptr);
    EXPECT_EQ(b->FolderNode, nullptr) << "rows below forgotten before the row goes";
    EXPECT_EQ(Top.ChildCount(), 1);

    // Removing the folder takes its row with it and tells the host. The log is searched by name,
    // so z is not touched again.
    Tree.RemoveMailbox(z);
    EXPECT_EQ(Top.ChildCount(), 0);
    EXPECT_TRUE(TreeHost.Log.contains(QStringLiteral("deleted Z")));
}
