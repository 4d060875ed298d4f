/*
 * Exercises the collection classes through two local doubles: a collection that counts its
 * whole-collection updates and repaint callbacks, and an editor that returns a preset answer. Each
 * test builds its own collections, changes them through the public calls and then compares order,
 * IDs, counters or the verbs seen by a data action. The global DataActionSuccess is the one piece
 * of state that outlives a test.
 */
#include "calendar/model/CvdCollection.h"
#include "calendar/model/CvdSmallClasses.h"

#include <gtest/gtest.h>

namespace {

// Counts the change reports a collection makes.
class TCountingCollection : public TvdCollection {
public:
    // The counters are initialised after the base constructor has run, so they start at zero
    // whatever happens during base construction.
    TCountingCollection() : TvdCollection(ItemClass<TvdCollectionItem>(), [this] { ++Repaints; }) {}
    void Update(TvdCollectionItem* item) override
    {
        // A null item means the collection as a whole changed. Reports for a single item are not
        // counted, and the base version is not called.
        if (!item)
            ++WholeUpdates;
    }
    int WholeUpdates = 0;
    int Repaints = 0;

    QStringList SortStrings() const
    {
        QStringList texts;
        for (int i = 0; i < Count(); ++i)
            texts << GetItem(i)->GetSortString();
        return texts;
    }
    void AddAll(const QStringList& texts)
    {
        BeginUpdate();
        for (const QString& t : texts)
            Add()->SetSortString(t);
        EndUpdate();
    }
};

class TEditor : public IvdItemEditor {
public:
    explicit TEditor(bool ok) : Ok(ok) {}
    bool ShowModal() override
    {
        ++Shown;
        return Ok;
    }
    bool Ok;
    int Shown = 0;
};

} // namespace

TEST(Collection, SortByStringsBothWays)
{
    // The mixed case matters: comparing raw character codes would put "Alpha" and "Bravo" ahead of
    // every lower-case word.
    const QStringList input = {"delta", "Alpha", "charlie", "bravo", "alpha", "echo", "Bravo"};
    TCountingCollection c;
    c.AddAll(input);
    c.SetSortType(1);
    c.Sort();
    EXPECT_EQ(c.SortStrings(), QStringList({"alpha", "Alpha", "bravo", "Bravo", "charlie", "delta", "echo"}))
        << "locale order, case deciding only between equal letters";
    // Type 2 is the exact mirror of type 1, so the case pairs turn round too: "Bravo" now precedes
    // "bravo".
    c.SetSortType(2);
    c.Sort();
    EXPECT_EQ(c.SortStrings(), QStringList({"echo", "delta", "charlie", "Bravo", "bravo", "Alpha", "alpha"}));
}

TEST(Collection, SortProperties)
{
    TvdCategories categories;
    const char* captions[] = {"Work", "Home", "Club"};
    for (const char* caption : captions)
        categories.AddCategory()->Caption = QString::fromUtf8(caption);
    TvdSortProp* prop = categories.SortProps().Add();
    prop->SetPropertyName(QStringLiteral("Caption"));
    categories.SetSorted(true);
    EXPECT_EQ(categories.Items(0)->Caption, QStringLiteral("Work")) << "SortType 0: setting Sorted does not sort";
    categories.Sort();
    EXPECT_EQ(categories.Items(0)->Caption, QStringLiteral("Club"));
    EXPECT_EQ(categories.Items(2)->Caption, QStringLiteral("Work"));
    prop->SetSortOrder(vsoDescending);
    categories.Sort();
    EXPECT_EQ(categories.Items(0)->Caption, QStringLiteral("Work"));
    // The order is already descending here, so the next call changes no value and still raises the
    // count to 1.
    int notices = 0;
    prop->OnChange = [&](TvdSortProp*) { ++notices; };
    prop->SetSortOrder(vsoDescending);
    prop->Caption = QStringLiteral("By caption");
    EXPECT_EQ(notices, 1) << "the same order still notifies; the caption never does";
}

TEST(Collection, UpdateBracketFlagIsPlain)
{
    TCountingCollection c;
    // Two opens bring the count to 2. The first EndUpdate leaves 1, clears the flag and reports
    // nothing; the second reaches 0 and sends the single report. Only UpdateCount() tells whether
    // a bracket is still open.
    c.BeginUpdate();
    c.BeginUpdate();
    c.Add();
    c.EndUpdate();
    EXPECT_FALSE(c.Updating()) << "the first EndUpdate clears the flag";
    EXPECT_EQ(c.UpdateCount(), 1);
    EXPECT_EQ(c.WholeUpdates, 0);
    c.EndUpdate();
    EXPECT_EQ(c.WholeUpdates, 1);
}

TEST(Collection, AddSortsAgainstTheNeighbourOnly)
{
    TCountingCollection c;
    c.SetSortType(1);
    c.SetSorted(true);
    c.Add()->SetSortString(QStringLiteral("m"));
    c.Add(); // empty: goes before its neighbour
    EXPECT_EQ(c.SortStrings(), QStringList({"", "m"}));
}

TEST(Collection, IdsExchangeDeleteAndPost)
{
    TCountingCollection c;
    for (int i = 0; i < 3; ++i)
        c.Add();
    EXPECT_EQ(c.GetItem(2)->ID(), 2);
    // Removes the item with ID 1, leaving IDs 0 and 2. Indexes 7 and -1 are out of range and
    // ignored, whereas GetItem throws for a bad index.
    c.Delete(1);
    c.Delete(7);
    c.Delete(-1);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Add()->ID(), 3) << "IDs are never reused";
    EXPECT_THROW(c.GetItem(9), std::out_of_range);

    // Starts the count afresh so that only the exchanges below are measured.
    c.WholeUpdates = 0;
    TvdCollectionItem* first = c.GetItem(0);
    c.Exchange(0, 2);
    EXPECT_EQ(c.GetItem(2), first);
    EXPECT_EQ(c.WholeUpdates, 2) << "two moves, each reported";
    c.BeginUpdate();
    c.Exchange(0, 1);
    EXPECT_EQ(c.WholeUpdates, 2) << "not inside a bracket";
    c.EndUpdate();

    EXPECT_TRUE(first->Post()) << "no data action: true, nothing asked";
    TvdDataAction action;
    QList<int> verbs;
    // Refuses requests from the first item only, so a false from Post() can be traced to this
    // handler.
    action.OnDataAction = [&](TvdPersistent* sender, TvdDataActionVerb verb, bool& success) {
        verbs << verb;
        success = sender != first;
    };
    TvdCollection::SetDataAction(&c, &action);
    // Set to a known value before the requests and put back to true at the end, so that later
    // tests do not inherit a refusal.
    DataActionSuccess = true;
    EXPECT_FALSE(first->Post());
    c.PostDeletions();
    c.PostChanges();
    EXPECT_EQ(verbs, QList<int>({davUpdate, davCollectionDeleted, davCollectionChanged}));
    EXPECT_FALSE(c.IsDataLoading());
    action.SetLoading(true);
    EXPECT_TRUE(c.IsDataLoading());
    DataActionSuccess = true;
}

TEST(Collection, EditorAndRepaint)
{
    TCountingCollection c;
    TvdCollectionItem* item = c.Add();
    EXPECT_TRUE(item->Edit()) << "without an editor";
    auto editor = std::make_unique<TEditor>(false);
    // The collection takes ownership of the editor, so this plain pointer may be read only until
    // FreeEditor().
    TEditor* shown = editor.get();
    c.SetEditor(std::move(editor));
    EXPECT_FALSE(item->Edit());
    c.ExecuteEditor();
    EXPECT_EQ(shown->Shown, 2);
    c.FreeEditor();
    EXPECT_EQ(c.Editor(), nullptr);
    item->Refresh();
    // Exactly one: adding and editing the item did not trigger the repaint callback, only
    // Refresh() did.
    EXPECT_EQ(c.Repaints, 1);
    EXPECT_EQ(item->SetEditing(true), item);
    EXPECT_TRUE(item->Editing());
}

TEST(Collection, AssignCopiesItemsAndLink)
{
    TvdCategories source;
    source.AddCategory()->Caption = QStringLiteral("Birthday");
    source.Items(0)->Color = clRed;
    TvdDataAction action;
    TvdCollection::SetDataAction(&source, &action);
    TvdCategories copy;
    copy.Assign(source);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.Items(0)->Caption, QStringLiteral("Birthday"));
    EXPECT_EQ(copy.Items(0)->Color, clRed);
    // The copy is linked to the very same data action object, not to one of its own.
    EXPECT_EQ(copy.DataAction(), &action);
    EXPECT_EQ(copy.Items(0)->DisplayName(), QStringLiteral("Birthday"));
}
