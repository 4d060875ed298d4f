// The entry walks over the message list's rows, against a small fake list.
#include "mail/model/CIndexItem.h"
#include "mail/model/IMessageRows.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Checks how entries are counted, selected and walked when only the row list knows what is shown
// or selected. TFakeRows answers for that list with plain TRow structs, passed around as opaque
// pointers and linked to their entries through Node. ThreadedList builds one fixed list, and the
// tests change flags on it between calls. Two orders are in play: the selection walks follow
// Items, the next-row walks follow Rows. The selection walks also need an order of calls, since a
// First call takes marks from the rows and the Next calls see only those marks.
struct TRow {
    TIndexItem* Item = nullptr;
    TRow* Parent = nullptr;
    size_t Position = 0;
    bool Visible = true;
    bool Selected = false;
    bool Expanded = true;
};

// Rows in list order, a thread's replies right below their parent.
class TFakeRows : public IMessageRows {
public:
    // Position is taken before the push, so it equals the row's index in Rows and NextRow can step
    // from it. The TRow sits on the heap, so pointers kept in Node, Parent and the fixture survive
    // growth of the vector.
    TRow* Add(TIndexItem* item, TRow* parent = nullptr)
    {
        auto row = std::make_unique<TRow>();
        row->Item = item;
        row->Parent = parent;
        row->Position = Rows.size();
        if (item)
            item->Node = row.get();
        Rows.push_back(std::move(row));
        return Rows.back().get();
    }
    static const TRow* R(const void* row) { return static_cast<const TRow*>(row); }
    TIndexItem* ItemOfRow(const void* row) const override { return R(row)->Item; }
    bool IsRowVisible(const void* row) const override { return R(row)->Visible; }
    bool IsRowSelected(const void* row) const override { return R(row)->Selected; }
    void SetRowSelected(void* row, bool selected) override { static_cast<TRow*>(row)->Selected = selected; }
    bool IsRowExpanded(const void* row) const override { return R(row)->Expanded; }
    void* ParentRow(const void* row) const override { return R(row)->Parent; }
    // Plain list order, whatever the visibility of the row or the state of its thread; skipping
    // rows is left to the walks under test. Null follows the last row.
    void* NextRow(const void* row) const override
    {
        const size_t next = R(row)->Position + 1;
        return next < Rows.size() ? Rows[next].get() : nullptr;
    }
    std::vector<std::unique_ptr<TRow>> Rows;
};

// A: read. B: unread thread root, collapsed, selected, with replies C
// (unread) and D (reply to C, read) and E (unread, filtered out). F: body on
// the server. G: deleted and selected. H: unread, filtered out. I: read,
// body on the server. A row without an entry, then K: read. J has no row.
// The entry list holds them in another order than the rows.
struct ThreadedList : ::testing::Test {
    void SetUp() override
    {
        for (const char* name : {"J", "D", "A", "B", "C", "E", "F", "G", "H", "I", "K"}) {
            auto item = std::make_unique<TIndexItem>();
            item->Subject = name;
            item->Unread = false;
            Items.append(item.get());
            Owned.push_back(std::move(item));
        }
        TRow* a = rows.Add(E("A"));
        b = rows.Add(E("B"));
        TRow* c = rows.Add(E("C"), b);
        rows.Add(E("D"), c);
        TRow* e = rows.Add(E("E"), b);
        rows.Add(E("F"));
        TRow* g = rows.Add(E("G"));
        TRow* h = rows.Add(E("H"));
        rows.Add(E("I"));
        group = rows.Add(nullptr);
        rows.Add(E("K"));
        a->Selected = b->Selected = g->Selected = true;
        // Collapsing touches B's row alone. C and D keep Visible true, so "filtered out" and
        // "inside a collapsed thread" stay separate conditions.
        b->Expanded = false;
        e->Visible = h->Visible = false;
        E("B")->Unread = E("C")->Unread = E("E")->Unread = E("H")->Unread = true;
        E("F")->BodyLocal = E("I")->BodyLocal = false;
        E("G")->Deleted = true;
    }
    // A name that is not in the list gives null, and the callers dereference the result unchecked
    // when they set flags.
    TIndexItem* E(const char* name)
    {
        for (TIndexItem* i : Items)
            if (i->Subject == QLatin1String(name))
                return i;
        return nullptr;
    }
    // The step function gets no rows, so the marks it follows must already be set when the walk
    // starts. A null first entry gives an empty string.
    QString Walk(TIndexItem* first, TIndexItem* (TIndexItems::*next)(const TIndexItem*) const)
    {
        QString names;
        for (TIndexItem* i = first; i; i = (Items.*next)(i))
            names += i->Subject;
        return names;
    }

    // Items and the rows hold raw pointers to these entries. Declared first, Owned is destroyed
    // last, so the pointers stay valid during teardown.
    std::vector<std::unique_ptr<TIndexItem>> Owned;
    TIndexItems Items;
    TFakeRows rows;
    TRow* b = nullptr;
    TRow* group = nullptr;
};

} // namespace

TEST_F(ThreadedList, Counts)
{
    EXPECT_EQ(Items.CountLive(), 10);
    // Of eleven entries J, E, H and G drop out. C and D still count, although their thread is
    // collapsed.
    EXPECT_EQ(Items.CountVisible(rows), 7) << "no row, filtered out and deleted entries do not count";
    EXPECT_EQ(Items.CountSelected(rows), 2) << "the deleted selected entry does not count";
}

TEST_F(ThreadedList, SelectionWalks)
{
    EXPECT_EQ(Walk(Items.FirstSelected(rows, false), &TIndexItems::NextSelected), "ABG")
        << "entry-list order; a deleted entry's selected row counts";
    EXPECT_EQ(Walk(Items.FirstSelectedForScript(rows, false), &TIndexItems::NextSelectedForScript), "ABG");
    // D's direct parent C is not selected, so the search for a selected collapsed thread has to
    // climb past C to B.
    EXPECT_EQ(Walk(Items.FirstSelected(rows, true), &TIndexItems::NextSelected), "DABCEG")
        << "replies inside the selected collapsed thread, filtered ones too";
    // Following the marks just set for the thread would give ABCEG from here, so ABG proves that
    // the two walks keep separate marks.
    EXPECT_EQ(Walk(E("A"), &TIndexItems::NextSelectedForScript), "ABG") << "the script's marks stay as they were";

    b->Expanded = true;
    EXPECT_EQ(Walk(Items.FirstSelected(rows, true), &TIndexItems::NextSelected), "ABG")
        << "replies of an expanded thread count only when their own row is selected";
    EXPECT_EQ(Items.NextSelected(nullptr), nullptr);

    rows.Rows[0]->Visible = false;
    EXPECT_EQ(Items.FirstSelectedForScript(rows, false), E("A")) << "the script starts at the first selected row";
    EXPECT_EQ(Items.NextSelectedForScript(E("A")), E("B"));
}

TEST_F(ThreadedList, SyncRowSelection)
{
    // Called for its marks alone: C, D and E become selected entries while their rows are not
    // selected yet, which gives the sync something to copy.
    Items.FirstSelected(rows, true);
    Items.SyncRowSelection(rows);
    QString selected;
    // Row order here, hence ABCDEG and not DABCEG. The row without an entry has a null Item, so
    // Selected must be tested before Item is used.
    for (const auto& row : rows.Rows)
        if (row->Selected)
            selected += row->Item->Subject;
    EXPECT_EQ(selected, "ABCDEG");
    E("A")->Selected = false;
    Items.SyncRowSelection(rows);
    EXPECT_FALSE(rows.Rows[0]->Selected);
}

TEST_F(ThreadedList, NextRowWalks)
{
    // Only the first shown row after the start is tested. From B that is F; from A it is B, and
    // the walk gives up there without going on to F.
    EXPECT_EQ(Items.NextUndownloaded(rows, E("B")), E("F")) << "the collapsed replies are not shown";
    EXPECT_EQ(Items.NextUndownloaded(rows, E("A")), nullptr) << "B's body is here";
    EXPECT_EQ(Items.NextUndownloaded(rows, E("J")), nullptr) << "no row";
    EXPECT_EQ(Items.NextUndownloaded(rows, nullptr), nullptr);

    EXPECT_EQ(Items.NextVisibleUnread(rows, E("A")), E("B"));
    // F is shown but read, so the walk passes it and reaches G.
    EXPECT_EQ(Items.NextVisibleUnread(rows, E("B")), E("G")) << "a deleted entry stops the walk too";
    EXPECT_EQ(Items.NextVisibleUnread(rows, E("G")), nullptr) << "a row without an entry ends the walk";
    // Once hidden, the row without an entry is stepped over like H, and the walk gets to K.
    group->Visible = false;
    EXPECT_EQ(Items.NextVisibleUnread(rows, E("G")), E("K")) << "at the end: the last row looked at";
    EXPECT_EQ(Items.NextVisibleUnread(rows, E("K")), nullptr) << "no row after the last";
    b->Expanded = true;
    EXPECT_EQ(Items.NextVisibleUnread(rows, E("B")), E("C"));
    EXPECT_EQ(Items.NextUndownloaded(rows, E("B")), nullptr) << "C is shown now, its body is here";
}

TEST_F(ThreadedList, UnreadInThread)
{
    EXPECT_TRUE(E("B")->HasUnreadInThread(rows)) << "C, though the thread is collapsed";
    EXPECT_FALSE(E("C")->HasUnreadInThread(rows)) << "its only reply D is read";
    EXPECT_FALSE(E("A")->HasUnreadInThread(rows)) << "no replies";
    EXPECT_FALSE(E("H")->HasUnreadInThread(rows)) << "unread itself, but no replies";
    // With C read, the one unread reply left under B is E.
    E("C")->Unread = false;
    EXPECT_FALSE(E("B")->HasUnreadInThread(rows)) << "E is unread but filtered out; F is no reply";
    EXPECT_FALSE(E("J")->HasUnreadInThread(rows));
}
