// The focus filter: splitting texts, matching entries, the view switches,
// calendar time ranges and quick searches.
#include "ListTestSupport.h"

using DateTimeUtil::EncodeDate;

namespace {

// Makes a term list comparable with a plain list of texts: a term joined by "or" gets a bar in
// front, one joined by "and" or standing first has none.
QStringList Texts(const TFocusTerms& terms)
{
    QStringList texts;
    for (const TFocusTerm& t : terms)
        texts << (t.Or ? QStringLiteral("|") : QString()) + t.Text;
    return texts;
}

} // namespace

TEST(FocusTerms, SplittingTexts)
{
    // Connectors need a blank on both sides and ignore case. Field prefixes stay in the term and a
    // leading blank is kept. In "a and  or b" the first connector uses up one of the two blanks,
    // so the rest starts with " or " and, with no other connector behind it, stays one term.
    const struct {
        const char* Text;
        QStringList Terms;
    } cases[] = {
        {"a or b and c", {"a", "|b", "c"}},
        {"a AND b Or c", {"a", "b", "|c"}},
        {"subject:x and y", {"subject:x", "y"}},
        {" word", {" word"}},
        {"x and ", {"x"}},
        {"", {}},
        // A connector right at the start: an empty term when the other
        // connector follows, else the rest is one term.
        {" and lunch", {" and lunch"}},
        {" or meeting and lunch", {"", "|meeting", "lunch"}},
        {"a and  or b", {"a", " or b"}},
    };
    for (const auto& c : cases) {
        TFocusTerms terms;
        TFrmIndex::GenerateFocusTerms(QString::fromUtf8(c.Text), terms);
        EXPECT_EQ(Texts(terms), c.Terms) << c.Text;
    }
}

TEST(FocusTerms, CalendarTimeRanges)
{
    // All dates are at 9:00, the same time of day as now, so the ranges are told apart by the
    // calendar alone.
    const auto day = [](int y, int m, int d) { return DateTimeUtil::EncodeDateTime(y, m, d, 9, 0, 0); };
    // Rows come in pairs around a border. 16 January 2025 is also in ISO week 3, so the week
    // number alone is not enough and the year has to match as well. The past two weeks include the
    // rest of the current one, hence the 18th although it lies ahead. Adding 0.5 moves the time to
    // 21:00 of the same day.
    const struct {
        TDateTime Now;
        TTimeRange Range;
        TDateTime Date;
        bool In;
    } cases[] = {
        // Thursday 15 January 2026, ISO week 3 from Monday the 12th.
        {day(2026, 1, 15), trThisWeek, day(2026, 1, 12), true},
        {day(2026, 1, 15), trThisWeek, day(2026, 1, 11), false},
        {day(2026, 1, 15), trThisWeek, day(2025, 1, 16), false},
        {day(2026, 1, 15), trPreviousWeek, day(2026, 1, 5), true},
        {day(2026, 1, 15), trPreviousWeek, day(2026, 1, 4), false},
        {day(2026, 1, 15), trPastTwoWeeks, day(2026, 1, 5), true},
        {day(2026, 1, 15), trPastTwoWeeks, day(2026, 1, 18), true},
        {day(2026, 1, 15), trThisMonth, day(2026, 1, 1), true},
        {day(2026, 1, 15), trThisMonth, day(2025, 1, 15), false},
        {day(2026, 1, 15), trPreviousMonth, day(2025, 12, 1), true},
        {day(2026, 1, 15), trPreviousMonth, day(2024, 12, 1), false},
        {day(2026, 1, 15), trPastTwoMonths, day(2024, 12, 10), false},
        {day(2026, 1, 15), trPastTwoMonths, day(2025, 12, 31), true},
        {day(2026, 1, 15), trToday, day(2026, 1, 15) + 0.5, true},
        // Friday 2 January 2026: week 1 began on Monday 29 December 2025.
        {day(2026, 1, 2), trThisWeek, day(2025, 12, 29), true},
        {day(2026, 1, 2), trThisWeek, day(2025, 12, 28), false},
        {day(2026, 1, 2), trPreviousWeek, day(2025, 12, 22), true},
        {day(2026, 1, 2), trPreviousMonth, day(2025, 12, 20), true},
        {day(2026, 1, 2), trThisMonth, day(2025, 12, 31), false},
        // 31 December 2025 and 1 January 2026.
        {day(2025, 12, 31), trThisWeek, day(2026, 1, 1), true},
        {day(2025, 12, 31), trPreviousMonth, day(2025, 11, 30), true},
        {day(2025, 12, 31), trThisYear, day(2025, 1, 1), true},
        {day(2026, 1, 1), trYesterday, day(2025, 12, 31), true},
        {day(2026, 1, 1), trTwoDaysAgo, day(2025, 12, 30), true},
        {day(2026, 1, 1), trPreviousYear, day(2025, 6, 1), true},
        {day(2026, 1, 1), trThisYear, day(2025, 12, 31), false},
    };
    // The current time is passed in, so the result does not depend on the day the test runs.
    for (const auto& c : cases)
        EXPECT_EQ(TFrmIndex::InTimeRange(c.Range, c.Date, c.Now), c.In)
            << c.Range << " " << c.Now << " " << c.Date;
}

// Folder A with its subfolder B and seven entries. Each has a short name in user column 2, by
// which the tests tell which rows are shown.
class ListFocus : public TListFixture {
protected:
    void SetUp() override
    {
        // Must come first, since the base sets up what AddBox and AddItem work with.
        TListFixture::SetUp();
        A = AddBox(QStringLiteral("A"));
        B = AddBox(QStringLiteral("B"), A);
        Make(A, "meeting", "Meeting tomorrow", "Ann <ann@x>")->Unread = true;
        // A deleted entry with the name of a live one: it may never show, and would appear as a
        // second "meeting" if it did. It also takes index 1 in A, so lunch is at 2 and keyword at
        // 3 in the tests below.
        Make(A, "meeting", "", "")->Deleted = true;
        TIndexItem* lunch = Make(A, "lunch", "Lunch", "Bob <bob@x>");
        lunch->To = QStringLiteral("ann@x");
        lunch->Tagged = true;
        lunch->HasAttachment = true;
        Make(B, "notes", "meeting notes", "Carl <carl@x>");
        Make(A, "keyword", "keyword", "Dan <dan@x>");
        Make(A, "aword", "a word", "Dan <dan@x>");
        Make(A, "planning", "Planning", "Eve <eve@x>");
    }
    TIndexItem* Make(TtwMailbox* box, const char* name, const char* subject, const char* from)
    {
        TIndexItem* item = AddItem(box, QString::fromUtf8(subject));
        item->From = QString::fromUtf8(from);
        item->SetUserColumn(2, QString::fromUtf8(name));
        return item;
    }
    // Gives the names of the rows left visible in A. The text is set before the folder is opened,
    // because opening applies the filter. The names are sorted, so the expected lists are
    // alphabetical and say nothing about the order on screen.
    QStringList Shown(const QString& text)
    {
        List.View.FocusText = text;
        Open(A);
        QStringList names;
        List.Rows().ForEach([&](TIndexRow* r) {
            if (!r->Hidden)
                names << r->Data->GetUserColumn(2);
        });
        names.sort();
        return names;
    }
    TtwMailbox* A = nullptr;
    TtwMailbox* B = nullptr;
};

TEST_F(ListFocus, TextsAgainstEntries)
{
    // Without a text only A's own entries show; a text also searches B, whose entry is "notes". A
    // text starting with a slash filters nothing. In "meeting or lunch and ann" the last term has
    // to match as well: Ann sent one entry and received the other, while "notes" from Carl drops
    // out. A status without a letter matches nothing.
    const struct {
        const char* Text;
        QStringList Shown;
    } cases[] = {
        {"", {"aword", "keyword", "lunch", "meeting", "planning"}},
        {"/command", {"aword", "keyword", "lunch", "meeting", "planning"}},
        {"meeting or lunch", {"lunch", "meeting", "notes"}},
        {"meeting and notes", {"notes"}},
        {"meeting or lunch and ann", {"lunch", "meeting"}},
        {"subject:lunch and b", {"lunch"}},
        {" word", {"aword"}},
        {"word", {"aword", "keyword"}},
        {"status:u", {"meeting"}},
        {"status:t", {"lunch"}},
        {"status:", {}},
        {"level:!", {"notes"}},
        {"folder:b", {"notes"}},
        // The second term's value is already among the texts the first matched.
        {"subject:plan and from:plan", {"planning"}},
        {" or meeting and lunch", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(QString::fromUtf8(c.Text)), c.Shown) << c.Text;

    // Shown changes only the text, so this switch stays in force and B's "meeting notes" is no
    // longer found.
    List.View.InsideSubFolders = false;
    EXPECT_EQ(Shown(QStringLiteral("meeting")), (QStringList{"meeting"}));
}

TEST_F(ListFocus, ViewSwitches)
{
    // Each check starts from fresh switches, so only the one set by the caller is at work. The
    // focus text is passed on because Shown would otherwise overwrite one that the caller had set.
    const auto shownWith = [&](auto set) {
        List.View = TListViewSwitches();
        set(List.View);
        return Shown(List.View.FocusText);
    };
    EXPECT_EQ(shownWith([](TListViewSwitches& v) { v.WithAttachments = true; }), (QStringList{"lunch"}));
    EXPECT_EQ(shownWith([](TListViewSwitches& v) { v.AllUnread = true; }), (QStringList{"meeting"}));
    // Changes to the entries stay for the rest of the test; only the switches are reset.
    A->Items[2]->Mark = 3;
    EXPECT_EQ(shownWith([](TListViewSwitches& v) { v.MarkFilter = 3; }), (QStringList{"lunch"}));
    A->Items[0]->Account = QStringLiteral("Work");
    EXPECT_EQ(shownWith([](TListViewSwitches& v) { v.ChosenAccounts = {QStringLiteral("Work")}; }),
              (QStringList{"meeting"}));
    // Sent or delivered in the range.
    Clock.Time = DateTimeUtil::EncodeDateTime(2026, 1, 15, 12, 0, 0);
    // Puts both dates of A's entries out of range. Only the delivery date of "keyword" is then
    // moved back in, so one of the two dates is enough to match.
    for (TIndexItem* i : std::as_const(A->Items))
        i->Date = i->DeliveryDate = DateTimeUtil::EncodeDate(2025, 6, 1);
    A->Items[3]->DeliveryDate = DateTimeUtil::EncodeDate(2026, 1, 14);
    EXPECT_EQ(shownWith([](TListViewSwitches& v) { v.Range = trThisWeek; }), (QStringList{"keyword"}));
}

TEST_F(ListFocus, AllUnreadKeepsAReadRootWithAnUnreadReply)
{
    TtwMailbox* box = AddBox(QStringLiteral("Threads"));
    TIndexItem* root = Make(box, "root", "root", "x");
    // The reply is tied to its root by this id, so both texts have to be the same.
    root->MessageId = QStringLiteral("<root@x>");
    TIndexItem* reply = Make(box, "reply", "reply", "x");
    reply->InReplyTo = QStringLiteral("<root@x>");
    reply->Unread = true;
    Make(box, "read", "read", "x");
    List.Threaded = true;
    // A folder without view settings takes its threading from the program when it is opened, so
    // this has to be set before Open.
    Settings.Program.ThreadMessages = true;
    Open(box);
    List.View.AllUnread = true;
    // Setting the switch alone does not touch a list that is already open; the filter has to be
    // run again.
    List.FilterView(true);
    QStringList names;
    List.Rows().ForEach([&](TIndexRow* r) {
        if (!r->Hidden)
            names << r->Data->GetUserColumn(2);
    });
    // Not sorted here: the root has to come before its reply. The third entry is read and has no
    // unread reply, so it is hidden.
    EXPECT_EQ(names, (QStringList{"root", "reply"}));
}

TEST_F(ListFocus, QuickSearchesWriteAndClearTheFocusText)
{
    Open(A);
    TIndexItem* lunch = A->Items[2];
    List.SelectOnly(RowOfItem(lunch));
    // The prefix is added after the list was opened. The thread search has to leave out "Re: ", or
    // it would miss the message that began the thread.
    lunch->Subject = QStringLiteral("Re: Lunch");
    EXPECT_EQ(List.QuickSearchText(qsThread), QStringLiteral("subject:Lunch"));
    EXPECT_EQ(List.QuickSearchText(qsFromSender), QStringLiteral("from:bob@x"));
    // The search by recipient has no field prefix, unlike the one by sender.
    EXPECT_EQ(List.QuickSearchText(qsSentTo), QStringLiteral("ann@x"));
    EXPECT_EQ(List.QuickSearchText(qsUnread), QStringLiteral("status:u"));
    EXPECT_EQ(TFrmIndex::QuickSearchOfColumn(lcStatus), qsUnread);
    // Columns without a quick search give -1.
    EXPECT_EQ(TFrmIndex::QuickSearchOfColumn(lcSize), -1);

    // A click in the subject column runs the thread search for the selected row and hands its text
    // to the host.
    List.IndexTreeClick(lcSubject, true);
    EXPECT_EQ(Host.FocusText, QStringLiteral("subject:Lunch"));
    EXPECT_EQ(List.VisibleCount(), 1);
    // The menu and the column click share one state, so the menu command undoes the search made by
    // the click. The 5 rows are A's entries without the deleted one.
    List.MenuDisplay1Click(qsThread);
    EXPECT_EQ(Host.FocusText, QString()) << "the same search again clears the filter";
    EXPECT_EQ(List.VisibleCount(), 5);
}

// Threading switched on and off again keeps the one chosen row chosen: the
// rows made anew do not gain a second, the last one, beside it.
TEST_F(ListFocus, SwitchingThreadsKeepsOneChosenRow)
{
    TtwMailbox* box = AddBox(QStringLiteral("Toggle"));
    // The chosen entry is neither the first nor the last of the three, so a selection that fell
    // back to either end would be noticed.
    Make(box, "prize", "prize", "x");
    TIndexItem* root = Make(box, "plans", "plans", "x");
    root->MessageId = QStringLiteral("<plans@x>");
    TIndexItem* reply = Make(box, "reply", "reply", "x");
    reply->InReplyTo = QStringLiteral("<plans@x>");
    Open(box);
    List.SelectOnly(RowOfItem(root));
    // The first pass switches to threads and the second back to the flat list. Both make new rows,
    // so the choice has to be carried over by entry and not by row.
    for (int pass = 0; pass < 2; ++pass) {
        List.MenuThreadClick();
        QStringList chosen;
        List.Rows().ForEach([&](TIndexRow* r) {
            if (r->Selected && !r->Hidden)
                chosen << r->Data->GetUserColumn(2);
        });
        EXPECT_EQ(chosen, QStringList{"plans"}) << (List.Threaded ? "threaded" : "flat");
    }
}
