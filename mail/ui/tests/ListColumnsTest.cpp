// Columns: the order code, widening, texts, captions, the folders' view
// settings and the layouts.
#include "ListTestSupport.h"

TEST(ListColumns, OrderCodes)
{
    // Each character of a code names one column, and their order is the order on screen: "3a1" is
    // sent, status, subject. "0" and the empty code both give the ten default columns. "F11z"
    // shows the tolerance for odd input: case is ignored, a repeated column counts once and an
    // unknown letter is dropped, so it is written back as "f1".
    const struct {
        const char* Code;
        std::vector<int> Shown;
        const char* Back;
    } cases[] = {
        {"3a1", {lcSent, lcStatus, lcSubject}, "3a1"},
        {"0", {lcMark, lcStatus, lcAttachment, lcPriority, lcSubject, lcFrom, lcSent, lcSize, lcTo, lcReceived},
         "dabe123456"},
        {"", {lcMark, lcStatus, lcAttachment, lcPriority, lcSubject, lcFrom, lcSent, lcSize, lcTo, lcReceived},
         "dabe123456"},
        {"f1", {lcFolder, lcSubject}, "f1"},
        {"F11z", {lcFolder, lcSubject}, "f1"},
    };
    for (const auto& c : cases) {
        // A new object for each code, so that no order or width is left over from the row before.
        TListColumns columns;
        columns.ApplyOrder(QString::fromUtf8(c.Code));
        std::vector<int> shown;
        // Sections lists the columns in display order and includes the hidden ones, which are
        // filtered out here.
        for (const TListSection& s : columns.Sections())
            if (s.Visible)
                shown.push_back(s.Number);
        EXPECT_EQ(shown, c.Shown) << c.Code;
        EXPECT_EQ(columns.ColOrder(), QString::fromUtf8(c.Back)) << c.Code;
        // An order code hides columns but does not remove them: the count stays the same for each
        // code, and the mark column has its width of 28 even where it is not shown.
        EXPECT_EQ(int(columns.Sections().size()), kListColumnCount);
        EXPECT_EQ(columns.Section(lcMark).Width, 28);
    }
}

TEST(ListColumns, WideningFillsTheListAndCountsAHiddenFolderColumn)
{
    TListColumns columns;
    // The code "123" shows subject, from and sent. The folder column stays hidden, yet its width
    // below still counts.
    columns.ApplyOrder(QStringLiteral("123"));
    columns.Section(lcSubject).Width = 300;
    columns.Section(lcFrom).Width = 200;
    columns.Section(lcSent).Width = 140;
    columns.Section(lcFolder).Width = 60;
    // The three visible columns take 640 and the hidden folder column 60. Each visible one gains
    // the same 90, which makes 910, or 970 with the folder column, so the list of 1000 is not
    // overrun. Without the 60 the shares would come out larger.
    columns.OptimizeSizes(1000);
    EXPECT_EQ(columns.Section(lcSubject).Width, 390);
    EXPECT_EQ(columns.Section(lcFrom).Width, 290);
    EXPECT_EQ(columns.Section(lcSent).Width, 230);
    EXPECT_EQ(columns.Section(lcReceived).Width, 67 * 0) << "hidden: not widened";
    // The columns now need more than 900. A narrower list leaves the widths as they are and does
    // not shrink them.
    columns.OptimizeSizes(900);
    EXPECT_EQ(columns.Section(lcSubject).Width, 390) << "already wide enough";
}

TEST(ListColumns, UserColumnCaptions)
{
    EXPECT_EQ(TFrmIndex::UserColumnCaption(QStringLiteral("%word%")), QStringLiteral("word*"));
    // The caption has 20 characters and is cut to its first 13 plus three dots; the 12 characters
    // of "Organization" below fit and stay whole.
    EXPECT_EQ(TFrmIndex::UserColumnCaption(QStringLiteral("X-Twenty-Characters!")),
              QStringLiteral("X-Twenty-Char..."));
    EXPECT_EQ(TFrmIndex::UserColumnCaption(QStringLiteral("Organization")), QStringLiteral("Organization"));
}

TEST(ListColumns, NarrowLayoutStoresItsFirstSize)
{
    TListLayoutInput in;
    // The size is left at its default, so the plan has to supply the first one. StoreSize tells
    // the caller to save the 200 it chose.
    in.Narrow = true;
    in.DocksEqual = true;
    in.FontHeight = -11;
    TListLayoutPlan plan = PlanListLayout(in);
    EXPECT_EQ(plan.Size, 200);
    EXPECT_TRUE(plan.StoreSize);
    // A narrow row shows an entry on two lines of 19 pixels; a visible user column adds a third,
    // which gives the 57 below.
    EXPECT_EQ(plan.LineHeight, 38);
    EXPECT_FALSE(plan.Header);
    in.UserColumnVisible = true;
    EXPECT_EQ(PlanListLayout(in).LineHeight, 57);
    // The same input is used on, so the user column stays visible. Going from narrow to wide
    // without a stored size splits the space in half, brings the header back and asks for the
    // columns to be widened.
    in.Narrow = false;
    in.Size = 0;
    in.WasNarrow = true;
    plan = PlanListLayout(in);
    EXPECT_TRUE(plan.Header);
    EXPECT_TRUE(plan.HalfEach);
    EXPECT_TRUE(plan.Widen);
    EXPECT_EQ(plan.LineHeight, 16);
    // In the wide layout a second line adds 14 to the 16 of a single one, so the height does not
    // simply double.
    in.IndexLines = 2;
    EXPECT_EQ(PlanListLayout(in).LineHeight, 30);
}

// Adds nothing to the fixture; the name only groups the tests that need folders, settings and a
// list.
class ListColumnSettings : public TListFixture {};

TEST_F(ListColumnSettings, SizeTextsAndAddresses)
{
    TtwMailbox* box = AddBox(QStringLiteral("Box"));
    TIndexItem* item = AddItem(box, QStringLiteral("s"));
    // A size text other than "0" or empty wins over the length, so "7" stays although the length
    // is 99999. Otherwise the length counts in steps of 1024 plus one, which gives 2 for both 1024
    // and 2047, and a length of 0 shows nothing.
    const struct {
        const char* SizeText;
        int Length;
        const char* Shown;
    } sizes[] = {{"0", 1024, "2"}, {"0", 0, ""}, {"7", 99999, "7"}, {"", 2047, "2"}};
    for (const auto& s : sizes) {
        item->SizeText = QString::fromUtf8(s.SizeText);
        item->Length = s.Length;
        EXPECT_EQ(List.GetIndexColumnText(lcSize, item), QString::fromUtf8(s.Shown)) << s.SizeText << s.Length;
    }
    item->From = QStringLiteral("ann@example.org");
    EXPECT_EQ(List.GetIndexColumnText(lcFrom, item), QStringLiteral("ann@example.org"));
    // With IndexOnlyNames off the column keeps name and address together. The folder column below
    // gives the name of the box the entry was added to, although no folder has been opened.
    Settings.Program.IndexOnlyNames = false;
    item->From = QStringLiteral("Ann <ann@example.org>");
    EXPECT_EQ(List.GetIndexColumnText(lcFrom, item), QStringLiteral("Ann <ann@example.org>"));
    EXPECT_EQ(List.GetIndexColumnText(lcFolder, item), QStringLiteral("Box"));
}

TEST_F(ListColumnSettings, ViewSettingsComeFromTheCustomParent)
{
    TtwMailbox* parent = AddBox(QStringLiteral("Parent"));
    TtwMailbox* child = AddBox(QStringLiteral("Child"), parent);
    // All of this is set on the parent before the child is opened, because opening reads the
    // settings. The child has none of its own.
    parent->CustomParent = true;
    parent->Custom = true;
    parent->ColOrder = QStringLiteral("21");
    parent->ColWidths[lcFrom] = 123;
    parent->CustomThreading = true;
    parent->CustomThreadingOn = true;
    parent->SortCol = lcSize;
    parent->SortCol2 = lcFrom;
    // The program's setting says the opposite of the parent's, so the threaded view can only come
    // from the parent.
    Settings.Program.ThreadMessages = false;
    Open(child);
    EXPECT_EQ(List.GetColOrder(), QStringLiteral("21"));
    EXPECT_EQ(List.Columns().Section(lcFrom).Width, 123);
    EXPECT_TRUE(List.Threaded);
    EXPECT_TRUE(List.OwnThreading);
    EXPECT_EQ(List.SortColumn, lcSize);
    EXPECT_EQ(List.SortColumn2, lcFrom);

    // A folder without its own columns brings back the program's order.
    TtwMailbox* plain = AddBox(QStringLiteral("Plain"));
    Open(plain);
    EXPECT_EQ(List.GetColOrder(), Settings.Program.ColOrder_v3);
    EXPECT_FALSE(List.Threaded);
    EXPECT_EQ(List.SortColumn, Settings.Program.Sort);

    // Saving back: to the folder that owns the settings.
    Open(child);
    List.Columns().Section(lcFrom).Width = 150;
    List.SaveColumns();
    EXPECT_EQ(parent->ColWidths[lcFrom], 150);
    EXPECT_TRUE(parent->SettingsChanged);
}

TEST_F(ListColumnSettings, TheFirstNarrowLayoutStores200)
{
    TtwMailbox* box = AddBox(QStringLiteral("Box"));
    // Zero stands for a size not stored yet.
    Settings.Position.IndexSize = 0;
    Open(box);
    TListLayoutInput window;
    window.DocksEqual = true;
    const TListLayoutPlan plan = List.SetIndexOrientation(false, window);
    EXPECT_TRUE(plan.Narrow);
    EXPECT_EQ(Settings.Position.IndexSize, 200);
    // With its own narrow setting the folder keeps its own size. The program's size is already 200
    // by now, so the folder's is set to zero to show that the second call stores it there. The
    // folder need not be opened again.
    box->IndexNarrowCustom = true;
    box->IndexNarrow = true;
    box->IndexSize = 0;
    List.SetIndexOrientation(false, window);
    EXPECT_EQ(box->IndexSize, 200);
}
