// Calendars as resources: captions, the visible list and its walks, adding
// and deleting through storage, hiding, headers and resource groups.
#include "calendar/model/CvdResources.h"
#include "support/CalendarStandIns.h"

#include <gtest/gtest.h>

// New resources get a numbered caption and an ID of their own. Captions may repeat, so a search by
// caption finds the earliest match, while a search by ID tells the two apart.
TEST(Resources, CaptionsAndLookups)
{
    TvdResources resources;
    TvdResource* first = resources.AddResource();
    TvdResource* second = resources.AddResource();
    EXPECT_EQ(first->Caption(), QStringLiteral("Untitled Resource1"));
    EXPECT_EQ(second->Caption(), QStringLiteral("Untitled Resource2"));
    // The length of a UUID written with hyphens and without braces.
    EXPECT_EQ(first->ResourceID.size(), 36);
    second->SetCaption(QStringLiteral("Untitled Resource1"));
    EXPECT_EQ(resources.FindByCaption(QStringLiteral("Untitled Resource1")), first) << "the first match";
    EXPECT_EQ(resources.FindByCaption(QStringLiteral("untitled resource1")), nullptr) << "exact";
    EXPECT_EQ(resources.FindByID(second->ResourceID), second);
    EXPECT_FALSE(first->IsShowing()) << "no grid";
}

// Walks the visible resources by position. The three are added as Carol, alice, Bob, so that the
// order of adding, an order by plain character codes and an order ignoring case all differ.
TEST(Resources, VisibleListWalks)
{
    TvdResources resources;
    TvdResource* c = resources.AddResource();
    c->SetCaption(QStringLiteral("Carol"));
    TvdResource* a = resources.AddResource();
    a->SetCaption(QStringLiteral("alice"));
    TvdResource* b = resources.AddResource();
    b->SetCaption(QStringLiteral("Bob"));
    const TvdResourceList& list = resources.VisibleList();
    ASSERT_EQ(list.Count(), 3);
    // By character codes the lower-case "alice" would come last, after "Carol".
    EXPECT_EQ(list.GetResource(0), a) << "sorted by caption, ignoring case";
    EXPECT_EQ(list.GetResource(2), c);
    EXPECT_EQ(resources.ResourceAt(2), c);
    // One past the end gives null.
    EXPECT_EQ(resources.ResourceAt(3), nullptr);
    EXPECT_EQ(resources.FirstShowingResource(), a);
    EXPECT_EQ(resources.IndexOfShowing(4), 2);
    EXPECT_EQ(resources.IndexOfShowing(7), 0) << "no active resource: 0";

    resources.SetSorted(false);
    EXPECT_EQ(resources.VisibleList().GetResource(0), c) << "collection order";
}

// Each insert and delete is first put to the data action, which records the verb number and can
// refuse it. Here 2 is sent for an insert and 3 for a delete.
TEST(Resources, InsertAndRemoveThroughStorage)
{
    TRecordingDialogs dialogs;
    TCalendarDialogsBinding bind(dialogs);
    TRecordingDataAction action;
    TvdResources resources;
    TvdCollection::SetDataAction(&resources, &action);
    TvdResource* first = resources.AddResource();
    EXPECT_EQ(action.Verbs, QList<int>({2}));
    action.Refuse = {2};
    // The caller gets null when storage refuses, so the result of AddResource() must be checked
    // wherever a data action is set.
    EXPECT_EQ(resources.AddResource(), nullptr);
    EXPECT_EQ(resources.Count(), 1) << "a refused insert is taken back";
    action.Refuse.clear();
    action.Verbs.clear();
    resources.DeleteResource(0);
    // The only resource may not be deleted: verb 3 is followed by verb 11, the resource stays and
    // a message box tells the user why.
    EXPECT_EQ(action.Verbs, QList<int>({3, 11}));
    EXPECT_EQ(resources.Count(), 1);
    EXPECT_EQ(dialogs.Boxes,
              QStringList({"Cannot delete the last resource because\rat least one resource is required!"}));
    // With a second resource the rule about the last one no longer applies, so what stops the next
    // delete is the refusal alone.
    resources.AddResource();
    action.Refuse = {3};
    resources.DeleteResource(0);
    EXPECT_EQ(resources.Count(), 2) << "a refused delete leaves the resource";
    action.Refuse.clear();
    resources.DeleteResource(0);
    EXPECT_EQ(resources.Count(), 1);
    // The deleted resource is only compared by address here; its pointer must not be followed any
    // more.
    EXPECT_NE(resources.GetItem(0), first);
    // The visible list has dropped the deleted resource too, so it holds no dangling pointer.
    EXPECT_EQ(resources.VisibleList().Count(), 1);
}

TEST(Resources, HidingTheLastVisible)
{
    TRecordingDialogs dialogs;
    TCalendarDialogsBinding bind(dialogs);
    TStandInViewControl view;
    TvdResources resources;
    resources.ViewControl = &view;
    TvdResource* a = resources.AddResource();
    TvdResource* b = resources.AddResource();
    b->SetVisible(false);
    EXPECT_FALSE(b->Visible());
    EXPECT_EQ(resources.VisibleList().Count(), 1);
    EXPECT_TRUE(view.Log.contains(QStringLiteral("visibility changed")));
    // Hiding b has left a as the only visible resource, so this is turned down with a message and
    // a beep and the flag stays as it was.
    a->SetVisible(false);
    EXPECT_TRUE(a->Visible());
    EXPECT_EQ(dialogs.Boxes, QStringList({"At least one resource must be visible!"}));
    EXPECT_EQ(dialogs.Beeps, 1);

    // Emptied so that the check below sees only boxes from the attempt inside the update bracket.
    dialogs.Boxes.clear();
    resources.BeginUpdate();
    a->SetVisible(false);
    resources.EndUpdate();
    EXPECT_TRUE(dialogs.Boxes.isEmpty()) << "inside a bracket: no message";
    EXPECT_TRUE(a->Visible()) << "the flag stays set";
    // After such a bracket the flag and the list disagree, so code that needs to know what is
    // shown must ask the list and not Visible().
    EXPECT_EQ(resources.VisibleList().IndexOfResource(a), -1) << "while the resource leaves the list";
}

// Edit() asks storage with verb 1 and marks the view as busy meanwhile. A handler may refuse the
// edit before it starts.
TEST(Resources, EditBracketsTheContainer)
{
    TRecordingDialogs dialogs;
    TCalendarDialogsBinding bind(dialogs);
    TStandInViewControl view;
    TRecordingDataAction action;
    TvdResources resources;
    resources.ViewControl = &view;
    TvdCollection::SetDataAction(&resources, &action);
    // With false the insert is not put to storage: the only verb recorded below is the one from
    // Edit().
    TvdResource* r = resources.InsertResource(false);
    EXPECT_TRUE(r->Edit());
    EXPECT_EQ(action.Verbs, QList<int>({1}));
    resources.OnBeforeEdit = [](TvdResources*, TvdResource*, bool& can) { can = false; };
    EXPECT_FALSE(r->Edit());
    EXPECT_EQ(view.Log.filter(QStringLiteral("busy")).size(), 2);
    // As many idle as busy entries for two calls: the refused edit also sets the view back to
    // idle.
    EXPECT_EQ(view.Log.filter(QStringLiteral("idle")).size(), 2);
}

// Headers are stacked from the top of the header area, and each may be hidden depending on the
// kind of view.
TEST(ResourceHeaders, LayoutAndViews)
{
    TvdResources resources;
    TvdResourceHeaders& headers = resources.AddResource()->ResourceHeaders();
    ASSERT_EQ(headers.Count(), 3);
    headers.HeaderArea = QRect(10, 0, 120, 60);
    // The first two keep their height of 18, so the tops are 0, 18 and 36, and the total is 18 +
    // 18 + 10 = 46.
    headers.GetItem(2)->SetHeight(10);
    headers.ShowForView(0);
    headers.RefreshHeaders();
    EXPECT_EQ(headers.GetItem(0)->Top, 0);
    EXPECT_EQ(headers.GetItem(1)->Top, 18);
    EXPECT_EQ(headers.GetItem(2)->Top, 36);
    EXPECT_EQ(headers.GetTotalHeight(), 46);
    // Left edge and width come from the header area, top and height from the header itself.
    EXPECT_EQ(headers.GetItem(2)->GetBoundsRect(), QRect(10, 36, 120, 10));
    EXPECT_EQ(headers.GetItem(2)->Color(), clBtnShadow);

    struct {
        int Kind;
        bool Shown;
    } const rows[] = {{0, true}, {1, false}, {2, false}, {3, false}, {8, false}};
    // The third header shows in kind 0 only, while the first one shows in each kind up to 7. Kind
    // 8 lies beyond that range.
    for (const auto& row : rows) {
        headers.ShowForView(row.Kind);
        EXPECT_EQ(headers.GetItem(2)->IsHeaderShown(), row.Shown) << "kind " << row.Kind;
        EXPECT_TRUE(headers.GetItem(0)->IsHeaderShown() || row.Kind > 7) << "vvoAll, kind " << row.Kind;
    }
    headers.ShowForView(1);
    EXPECT_EQ(headers.GetItem(2)->GetBoundsRect(), QRect()) << "hidden: all zero";
}

// The view works on copies of the active group's resources. Switching first takes changes in the
// copies back into the old group and then fills the columns from the new one.
TEST(ResourceGroups, SwitchCarriesColumnsBack)
{
    TStandInViewControl view;
    TvdResources columns;
    columns.ViewControl = &view;
    columns.AddResource();
    TvdResourceGroupList groups;
    // The day view's own collection, which each switch refills.
    groups.DayViewResources = &columns;
    TvdResourceGroup* work = groups.AddGroup();
    work->Resources().AddResource()->SetCaption(QStringLiteral("Work"));
    TvdResourceGroup* home = groups.AddGroup();
    home->Resources().AddResource()->SetCaption(QStringLiteral("Home A"));
    home->Resources().AddResource()->SetCaption(QStringLiteral("Home B"));
    int after = 0;
    groups.OnAfterResourceGroupChange = [&](TvdResourceGroupList*) { ++after; };

    groups.SetActiveIndex(0);
    ASSERT_EQ(columns.Count(), 1);
    EXPECT_EQ(columns.GetItem(0)->Caption(), QStringLiteral("Work"));
    // The copy keeps the ID of its original, though it is a separate object.
    EXPECT_EQ(columns.GetItem(0)->ResourceID, work->Resources().GetItem(0)->ResourceID);
    // Changes the copy only. The group's own resource gets the new caption at the next switch.
    columns.GetItem(0)->SetCaption(QStringLiteral("Work renamed"));
    groups.SetActiveIndex(1);
    EXPECT_EQ(work->Resources().GetItem(0)->Caption(), QStringLiteral("Work renamed")) << "copy taken back";
    ASSERT_EQ(columns.Count(), 2);
    // One call for each real switch, to index 0 and then to index 1.
    EXPECT_EQ(after, 2);
    groups.SetActiveIndex(1);
    EXPECT_EQ(after, 2) << "same index again: nothing";
    groups.OnBeforeResourceGroupChange = [](TvdResourceGroupList*, bool& can) { can = false; };
    groups.SetActiveIndex(0);
    // The handler's refusal leaves both the index and the active group as they were.
    EXPECT_EQ(groups.ActiveIndex(), 1);
    EXPECT_EQ(groups.ActiveGroup(), home);
}
