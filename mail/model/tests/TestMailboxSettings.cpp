// A mailbox's ".dat" file and how sub-folders take their view settings.
#include "FakeRows.h"
#include "MailboxFixture.h"
#include "foundation/CIniFile32.h"
#include "mail/model/CMailbox.h"

#include <gtest/gtest.h>


namespace {

using MailboxSettingsTest = TMailboxFixture;

} // namespace

// Writes one mailbox with values set away from what an empty file would give, looks at the raw
// text, then reads the file into a second object. The separate object matters: only values that
// really went through the file can turn up in it.
TEST_F(MailboxSettingsTest, EveryValueRoundTrips)
{
    {
        TtwMailbox box(Level.get(), stIMAP, mtUser, "Box");
        TFakeFolderRow row;
        box.FolderNode = &row; // a folder-tree row exists: Expanded is written
        box.Expanded = true;
        box.Protected = true;
        box.SetProtectionPassword("folder secret");
        box.Sticky = true;
        box.SetFavourite(true);
        box.SetNotify(false);
        box.SetSortCol(4);
        box.SetSortCol2(7);
        box.SortAscend = false;
        box.SetPreviewCustom(true);
        box.SetPreviewShow(false);
        box.SetIndexNarrowCustom(true);
        box.SetIndexNarrow(true);
        box.SetIndexSize(321);
        box.ColOrder = "ab";
        box.SetColWidth(20, 77);
        box.CustomThreading = true;
        box.Server = "imap.example.org";
        box.Username = "anna";
        box.SetServerPassword("server secret");
        box.ServerMailbox = "INBOX.Work";
        box.ServerSize = 1234;
        box.ServerTotal = 56;
        box.UIDValidity = 3857529045u;
        box.LastChecked = 39083.5; // 2007-01-01 12:00
        box.FilterMode = 3;
        EXPECT_TRUE(box.SettingsChanged);
        ASSERT_TRUE(box.SaveSettings()) << qPrintable(box.LastError);
        EXPECT_FALSE(box.SettingsChanged);
    }
    const QByteArray dat = ReadAll(File("Box.dat"));
    // The time is stored as a whole number of 1/100000 days: 39083.5 x 100000 = 3908350000. One
    // step is just under a second, which is why the value read back is compared within 1e-5
    // instead of exactly.
    EXPECT_TRUE(dat.contains("LastChecked=3908350000")) << dat.constData();
    EXPECT_TRUE(dat.contains("ColOrder_v3=ab"));
    EXPECT_FALSE(dat.contains("FilterMode")) << "the focus filter is read, never written";
    EXPECT_FALSE(dat.contains("secret")) << "passwords never stand in clear text";

    // Saving leaves the focus filter out, so its two keys are put into the file by hand. Without
    // them the checks of FilterMode and FilterText at the end would have nothing to read.
    TIniFile32 edit(File("Box.dat"));
    edit.WriteInteger("Store", "FilterMode", 3);
    edit.WriteString("Store", "FilterText", "invoice");
    ASSERT_TRUE(edit.UpdateFile());

    // There is no call to LoadSettings here, so construction itself has to read the file.
    TtwMailbox back(Level.get(), stLocal, mtUser, "Box");
    EXPECT_TRUE(back.Expanded);
    EXPECT_TRUE(back.Protected);
    EXPECT_EQ(back.GetProtectionPassword(), "folder secret");
    EXPECT_TRUE(back.Sticky);
    EXPECT_TRUE(back.Favourite);
    EXPECT_FALSE(back.Notify);
    EXPECT_EQ(back.SortCol, 4);
    EXPECT_EQ(back.SortCol2, 7);
    EXPECT_FALSE(back.SortAscend);
    EXPECT_TRUE(back.PreviewCustom);
    EXPECT_FALSE(back.PreviewShow);
    EXPECT_TRUE(back.IndexNarrowCustom);
    EXPECT_TRUE(back.IndexNarrow);
    EXPECT_EQ(back.IndexSize, 321);
    EXPECT_EQ(back.ColOrder, "ab");
    EXPECT_EQ(back.ColWidths[20], 77);
    EXPECT_TRUE(back.CustomThreading);
    EXPECT_EQ(back.Server, "imap.example.org");
    EXPECT_EQ(back.Username, "anna");
    EXPECT_EQ(back.GetServerPassword(), "server secret");
    EXPECT_EQ(back.ServerMailbox, "INBOX.Work");
    EXPECT_EQ(back.ServerSize, 1234);
    EXPECT_EQ(back.ServerTotal, 56);
    // The value lies above 2147483647, the largest signed 32-bit number. Read back as a signed
    // integer it would come out as -437438251.
    EXPECT_EQ(back.UIDValidity, 3857529045u) << "all 32 bits";
    EXPECT_NEAR(back.LastChecked, 39083.5, 1e-5);
    EXPECT_EQ(back.StoreType, stIMAP) << "the store type comes from the file for a local construction";
    EXPECT_EQ(back.FilterMode, 3);
    EXPECT_EQ(back.FilterText, "invoice");
    EXPECT_FALSE(back.SettingsChanged);
}

// Absent keys and an unreadable number fall back to defaults instead of failing the load. The
// cached total falls back to -1, which can be told from a folder that really holds 0 messages,
// while the unread count falls back to 0.
TEST_F(MailboxSettingsTest, DefaultsOfAFileWithoutKeys)
{
    WriteAll(File("Trash.dat"), "[State]\r\nSticky=1\r\n[Store]\r\nLastChecked=not a number\r\n");
    TtwMailbox trash(Level.get(), stLocal, mtTrash, "Trash");
    EXPECT_TRUE(trash.Notify) << "a missing Notify key reads true even for Trash";
    EXPECT_TRUE(trash.Sticky);
    EXPECT_EQ(trash.LastChecked, 0);
    EXPECT_EQ(trash.CachedTotalIndexed, -1);
    EXPECT_EQ(trash.CachedUnread, 0);
}

// With no folder on disk both load and save report failure by their result, and a value set in
// between survives the failed save.
TEST_F(MailboxSettingsTest, MissingFolderAnswersFalse)
{
    TTestLevel nowhere(Dir.filePath("no/such/place"));
    TtwMailbox box(&nowhere, stLocal, mtUser, "Box");
    EXPECT_FALSE(box.LoadSettings());
    box.SetSortCol(3);
    EXPECT_FALSE(box.SaveSettings());
    EXPECT_EQ(box.SortCol, 3) << "fields stay as they were";
    box.SettingsChanged = false;

    TtwMailbox view(&nowhere, stLocal, mtUser, "View");
    // This level has the same missing folder as above, so the flag alone turns the load's answer
    // from false to true.
    view.NoFiles = true;
    EXPECT_TRUE(view.LoadSettings()) << "a mailbox without files has nothing to read";
}

// Builds the chain Parent, Middle, Child, each level naming the mailbox that owns it. The search
// for the settings owner climbs this chain; Middle is unmarked at first, so it has to be passed
// over to reach Parent.
TEST_F(MailboxSettingsTest, SubFoldersTakeTheMarkedParentsViewSettings)
{
    TtwMailbox parent(Level.get(), stLocal, mtUser, "Parent");
    parent.CustomParent = true;
    parent.Custom = true;
    parent.ColOrder = "zyx";
    parent.ColWidths[1] = 99;
    TTestLevel middleLevel(Dir.filePath("Parent"), Level->Dir, &parent);
    TtwMailbox middle(&middleLevel, stLocal, mtUser, "Middle");
    TTestLevel childLevel(Dir.filePath("Parent/Middle"), Level->Dir, &middle);
    TtwMailbox child(&childLevel, stLocal, mtUser, "Child");
    // The child's own values differ from the parent's, so each getter shows by its answer whose
    // field it read.
    child.ColOrder = "own";
    child.ColWidths[1] = 11;

    EXPECT_EQ(child.GetSettingsOwner(), &parent);
    EXPECT_EQ(child.GetColOrder(), "zyx");
    EXPECT_EQ(child.GetColWidth(1), 99);
    EXPECT_TRUE(child.GetCustomColumns());
    // Cleared first, so that the flag found set below can only come from the child's setter.
    parent.SettingsChanged = false;
    // The setter writes through to the settings owner: 55 lands in the parent and marks it for
    // saving, while the child's own width stays 11.
    child.SetColWidth(1, 55);
    EXPECT_EQ(parent.ColWidths[1], 55);
    EXPECT_TRUE(parent.SettingsChanged);
    EXPECT_EQ(child.ColWidths[1], 11);

    // The saved file mixes two sources: column order and the custom mark come from the owner, the
    // widths from the child's own fields. Column 1 is therefore written as 11, although
    // GetColWidth would now answer 55.
    ASSERT_TRUE(child.SaveSettings());
    const QByteArray dat = ReadAll(Dir.filePath("Parent/Middle/Child.dat"));
    EXPECT_TRUE(dat.contains("ColOrder_v3=zyx")) << "the inherited order is written";
    EXPECT_TRUE(dat.contains("Custom=1"));
    EXPECT_TRUE(dat.contains("Col1=11")) << "the folder's own widths are written";

    // The owner is looked up afresh at each call, so changing a mark takes effect at once. With
    // both marks off, the child is its own owner.
    middle.CustomParent = true;
    EXPECT_EQ(child.GetSettingsOwner(), &middle) << "the nearest marked folder wins";
    parent.CustomParent = false;
    middle.CustomParent = false;
    EXPECT_EQ(child.GetSettingsOwner(), &child);
    parent.SettingsChanged = false;
}
