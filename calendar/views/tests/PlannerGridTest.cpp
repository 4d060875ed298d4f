// The year planner without a window: months shown, bar segments and their
// fitting, the legend, the mouse rules, hints and the planner's two files.
#include "calendar/model/tests/TestSupport.h"
#include "calendar/views/CvdPlannerFile.h"
#include "calendar/views/CvdPlannerGrid.h"
#include "foundation/tests/support/CRecordingPrompts.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using DateTimeUtil::EncodeDate;

namespace {

// The planner grid runs here against a view that paints nothing and dialogs that answer from a
// script. The fixture connects both to the grid, fixes the clock and draws once, because hit tests
// and rectangles come from the last layout. Tests then add events or send mouse calls, redraw, and
// read the segments, the hints or the recorded dialogs and prompts. A second group writes planner
// files to a temporary folder and reads them back, with no grid involved.
int Day(int y, int m, int d) { return int(EncodeDate(y, m, d)); }

// Layout depends on the client size and on text measures, so both are fixed: 1000 by 700 pixels, 6
// pixels a letter (4 in small text) and 13 pixels high. Pixel expectations in the tests rest on
// these numbers. Bars counts painted event bars and is not reset between draws.
class THeadlessPlannerView : public IvdPlannerGridView {
public:
    QRect Client{0, 0, 1000, 700};
    int Bars = 0;
    bool HasParent() const override { return true; }
    QRect ClientRect() const override { return Client; }
    void InvalidateWindow() override {}
    void TakeFocus() override {}
    bool HasMouseCapture() const override { return false; }
    void FillBackground(TColor) override {}
    void PaintDay(TDay&) override {}
    void FrameMonth(const QRect&, TColor) override {}
    int TextWidth(const QString& text) const override { return 6 * int(text.size()); }
    int TextHeight(const QString&) const override { return 13; }
    void PaintHeadings() override {}
    void PaintDayNumber(TDay&) override {}
    void PaintEventsPanel() override {}
    void PaintEventBar(const TEventItem&) override { ++Bars; }
    void PlaceNavButtons(const QPoint&, const QPoint&) override {}
    int SmallTextWidth(const QString& text) const override { return 4 * int(text.size()); }
};

// The editor answers OK or Cancel and remembers what it was shown.
class TScriptedDialogs : public IvdPlannerDialogs {
public:
    bool Accept = true;
    int Editors = 0;
    int KeyDialogs = 0;
    TPlannerEvent Shown;
    bool RunEventEditor(TvdPlannerGridModel&, TPlannerEvent& event) override
    {
        ++Editors;
        // A copy, so a test can still look at the event after a cancelled one has been dropped.
        Shown = event;
        return Accept;
    }
    void RunKeyDialog(TvdPlannerGridModel&) override { ++KeyDialogs; }
};

// View and Dialogs are declared before Grid, which holds pointers to them, so they outlive it. The
// clock stands at 6:00 on 18 March 2026, a fraction of 0.25, which also shows up in generated
// event IDs.
struct Planner : ::testing::Test {
    TFixedClock Clock{EncodeDate(2026, 3, 18) + 0.25};
    TCalendarClockBinding ClockBinding{Clock};
    TFormatProfileBinding Profile{UsProfile()};
    TRecordingPrompts Prompts;
    TScopedBinding<SetUiPrompts> PromptsBinding{&Prompts};
    THeadlessPlannerView View;
    TScriptedDialogs Dialogs;
    TvdPlannerGridModel Grid;

    Planner()
    {
        Grid.SetPlannerWindow(&View);
        Grid.Dialogs = &Dialogs;
        // The event list has a clock of its own, set here to the same moment as the bound one.
        Grid.PlannerEvents().Clock = [] { return EncodeDate(2026, 3, 18) + 0.25; };
        Grid.SetYear(2026);
        // Gives the days their rectangles, so CentreOf works before a test draws anything itself.
        Grid.DrawAll();
    }
    // IDs follow the number of events present: e0, e1 and so on, starting again at e0 once the
    // list is cleared. The final false adds the event without opening the editor.
    TPlannerEvent* Add(int from, int until, int type = 0)
    {
        return Grid.PlannerEvents().AddEvent(type, QStringLiteral("e%1").arg(Grid.PlannerEvents().Count()), from,
                                             until, false);
    }
    // Draws first, since segments are worked out while drawing and a newly added event has none
    // before that. The result holds copies, so it stays usable after a later call draws again.
    std::vector<TEventItem> ItemsOf(const TPlannerEvent* event)
    {
        Grid.DrawAll();
        std::vector<TEventItem> items;
        for (const TEventItem& item : Grid.EventItems())
            if (item.Event == event)
                items.push_back(item);
        return items;
    }
    // The date has to lie in the months shown by the last draw, as the found day is used without a
    // check.
    QPoint CentreOf(int date) const { return Grid.FindEnabledDayByDate(date)->Rect.center(); }
};

} // namespace

TEST_F(Planner, ViewsShowTheirMonths)
{
    const struct {
        TPlannerView view;
        int first, rows;
    } kViews[] = {{pv1stQtr, 1, 3}, {pv2ndQtr, 4, 3},  {pv3rdQtr, 7, 3}, {pv4thQtr, 10, 3},
                  {pv1stHalf, 1, 6}, {pv2ndHalf, 7, 6}, {pvYear, 1, 12}};
    // Seven views give seven notices, so the first entry must already differ from the view the
    // grid starts with.
    int changes = 0;
    Grid.OnViewChange = [&] { ++changes; };
    for (const auto& v : kViews) {
        Grid.SetPlannerView(v.view);
        Grid.DrawAll();
        EXPECT_EQ(Grid.RowCount(), v.rows) << v.view;
        for (int row = 0; row < v.rows; ++row)
            EXPECT_EQ(Grid.Months(row)->Month, v.first + row) << v.view;
    }
    EXPECT_EQ(changes, 7);
    // The table ends with pvYear, so this sets the view that is already active.
    Grid.SetPlannerView(pvYear);
    EXPECT_EQ(changes, 7) << "no change, no notice";
}

// Each month is one row and a bar can't cross rows, so an event gets one segment for each shown
// month it touches. 30 January to 2 February gives 30-31 January and 1-2 February. Days outside
// the year or the view are cut off, and an event wholly outside gives no segment.
TEST_F(Planner, SegmentsAreClippedToTheYearAndTheShownMonths)
{
    const struct {
        TPlannerView view;
        int year, from, until;
        std::vector<std::pair<int, int>> segments;
        const char* why;
    } kCases[] = {
        {pv2ndQtr, 2026, Day(2026, 2, 20), Day(2026, 4, 10), {{Day(2026, 4, 1), Day(2026, 4, 10)}}, "into Q2"},
        {pvYear, 2026, Day(2026, 12, 25), Day(2027, 1, 5), {{Day(2026, 12, 25), Day(2026, 12, 31)}}, "ends at New Year"},
        {pvYear, 2027, Day(2026, 12, 25), Day(2027, 1, 5), {{Day(2027, 1, 1), Day(2027, 1, 5)}}, "the next year"},
        {pv2ndQtr, 2026, Day(2025, 12, 1), Day(2026, 4, 3), {{Day(2026, 4, 1), Day(2026, 4, 3)}}, "from last year"},
        {pv1stQtr, 2026, Day(2026, 5, 1), Day(2026, 5, 3), {}, "after the shown months"},
        {pvYear, 2026, Day(2026, 1, 30), Day(2026, 2, 2),
         {{Day(2026, 1, 30), Day(2026, 1, 31)}, {Day(2026, 2, 1), Day(2026, 2, 2)}}, "two rows"},
    };
    for (const auto& c : kCases) {
        // Clears the previous case's event. View and year are set before ItemsOf draws, because
        // clipping uses both.
        Grid.PlannerEvents().Items.clear();
        Grid.SetPlannerView(c.view);
        Grid.SetYear(c.year);
        const std::vector<TEventItem> items = ItemsOf(Add(c.from, c.until));
        ASSERT_EQ(items.size(), c.segments.size()) << c.why;
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].StartDate, c.segments[i].first) << c.why;
            EXPECT_EQ(items[i].EndDate, c.segments[i].second) << c.why;
        }
    }
}

TEST_F(Planner, AnEventOf400DaysFillsEveryMonthOfTheYear)
{
    // 1 January 2026 is 61 days after the start, which leaves 339 more days and ends on 6
    // December. The eleven earlier months are filled to their ends, and December only up to that
    // day.
    const std::vector<TEventItem> items = ItemsOf(Add(Day(2025, 11, 1), Day(2025, 11, 1) + 400));
    ASSERT_EQ(items.size(), 12u);
    EXPECT_EQ(items.front().StartDate, Day(2026, 1, 1));
    EXPECT_EQ(items.back().EndDate, Day(2026, 12, 6));
}

// The bars share 5 to 10 March, so the second has to move below the first.
TEST_F(Planner, OverlappingBarsLieTwoPixelsApart)
{
    TPlannerEvent* first = Add(Day(2026, 3, 2), Day(2026, 3, 10));
    TPlannerEvent* second = Add(Day(2026, 3, 5), Day(2026, 3, 12));
    const QRect a = ItemsOf(first).at(0).Rect;
    const QRect b = ItemsOf(second).at(0).Rect;
    // The first bar starts one pixel inside its first day at the top and left, but runs to the
    // full right side of its last day.
    EXPECT_EQ(a.top(), Grid.FindEnabledDayByDate(Day(2026, 3, 2))->Rect.top() + 1);
    EXPECT_EQ(a.height(), 16);
    EXPECT_EQ(b.top(), BottomOf(a) + 2);
    EXPECT_EQ(a.left(), Grid.FindEnabledDayByDate(Day(2026, 3, 2))->Rect.left() + 1);
    EXPECT_EQ(RightOf(a), RightOf(Grid.FindEnabledDayByDate(Day(2026, 3, 10))->Rect));
}

// All the events start on 1 March, so every pair shares that day and none can use the same line.
// The loop compares each pair once, 465 in all.
TEST_F(Planner, ThirtyOneEventsInOneRowNeverOverlap)
{
    for (int d = 1; d <= 31; ++d)
        Add(Day(2026, 3, 1), Day(2026, 3, d));
    Grid.DrawAll();
    ASSERT_EQ(Grid.EventItems().size(), 31u);
    for (size_t i = 0; i < Grid.EventItems().size(); ++i)
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(Grid.EventItems()[i].Rect.intersects(Grid.EventItems()[j].Rect)) << i << " " << j;
    // Bars adds up over draws, so 31 holds only because this test draws once with events present.
    EXPECT_EQ(View.Bars, 31);
}

// Types fill up to three rows before another column starts: 4 types need 2 columns and 7 need 3.
TEST_F(Planner, LegendRowsAndColumns)
{
    const struct {
        int types, rows, cols;
    } kCases[] = {{15, 3, 5}, {2, 2, 1}, {1, 1, 1}, {3, 3, 1}, {4, 3, 2}, {7, 3, 3}};
    for (const auto& c : kCases) {
        TEventTypes types;
        for (int i = 0; i < c.types; ++i)
            types.Add(clRed, clWhite, QString::number(i));
        Grid.SetEventTypes(types);
        // Lays out the legend without a full draw, so the button rectangles match the new types
        // before they are read.
        Grid.LayoutLegend();
        EXPECT_EQ(Grid.EventTypes().Rows, c.rows) << c.types;
        EXPECT_EQ(Grid.EventTypes().Cols, c.cols) << c.types;
        const QRect box = Grid.LegendBox();
        // The last button is the one furthest along, so it shows whether the box is large enough
        // for all of them.
        const QRect last = Grid.EventTypes().Items(c.types - 1).EventTypeButtonRect;
        EXPECT_TRUE(box.contains(last)) << c.types;
    }
    // Panel 120 high at the bottom: the legend box starts (120 - 74) / 2 + 10 below its top.
    EXPECT_EQ(Grid.LegendBox(), RectLTRB(40, 700 - 120 + 23 + 10, 960, 700 - 120 + 23 + 84));
}

// The selected type gives the new event its index and colour, and the drag gives its first and
// last day. Releasing the button opens the editor, whose answer decides whether the event stays.
TEST_F(Planner, ADragWithATypeSelectedMakesAnEventOfThatType)
{
    Grid.ToggleEventType(4);
    EXPECT_EQ(Grid.HighlightColor, clFuchsia);
    const QPoint from = CentreOf(Day(2026, 5, 4));
    const QPoint to = CentreOf(Day(2026, 5, 8));
    Grid.MouseDown(Qt::LeftButton, {}, from.x(), from.y());
    Grid.MouseMove({}, to.x(), to.y());
    Grid.MouseUp(Qt::LeftButton, {}, to.x(), to.y());
    ASSERT_EQ(Grid.PlannerEvents().Count(), 1);
    const TPlannerEvent& e = *Grid.PlannerEvents().GetItem(0);
    EXPECT_EQ(e.EventTypeIndex, 4);
    EXPECT_EQ(e.Color, clFuchsia);
    EXPECT_EQ(e.StartDate, Day(2026, 5, 4));
    EXPECT_EQ(e.EndDate, Day(2026, 5, 8));
    EXPECT_EQ(Dialogs.Editors, 1);
    EXPECT_EQ(Grid.SelectedEvent(), &e);
    EXPECT_EQ(Grid.HighlightColor, clHighlight) << "the editor drops the type selection";

    Dialogs.Accept = false;
    // 200 pixels lower is another month's row, clear of the first event's bar. No type is selected
    // any more, so this drag runs with the plain highlight.
    Grid.MouseDown(Qt::LeftButton, {}, from.x(), from.y() + 200);
    Grid.MouseMove({}, to.x(), to.y() + 200);
    Grid.MouseUp(Qt::LeftButton, {}, to.x(), to.y() + 200);
    EXPECT_EQ(Dialogs.Editors, 2);
    EXPECT_EQ(Grid.PlannerEvents().Count(), 1) << "Cancel leaves no event";
}

// What lies under the pointer decides: a month name makes an event of the whole month, a free day
// makes a one-day event, a bar edits its event, and the legend opens the key dialog.
TEST_F(Planner, DoubleClicks)
{
    Grid.SetPlannerView(pv2ndQtr);
    Grid.DrawAll();
    // Rows count from 0, so row 1 of the second quarter is May.
    Grid.DoubleClick(Grid.MonthNameCell(1).center());
    ASSERT_EQ(Grid.PlannerEvents().Count(), 1);
    EXPECT_EQ(Grid.PlannerEvents().GetItem(0)->StartDate, Day(2026, 5, 1));
    EXPECT_EQ(Grid.PlannerEvents().GetItem(0)->EndDate, Day(2026, 5, 31));
    EXPECT_EQ(Grid.PlannerEvents().GetItem(0)->EventTypeIndex, 0) << "no type selected: the first";

    Grid.DoubleClick(CentreOf(Day(2026, 6, 9)));
    ASSERT_EQ(Grid.PlannerEvents().Count(), 2);
    EXPECT_EQ(Grid.PlannerEvents().GetItem(1)->StartDate, Day(2026, 6, 9));
    EXPECT_EQ(Grid.PlannerEvents().GetItem(1)->EndDate, Day(2026, 6, 9));

    Grid.DrawAll();
    Grid.DoubleClick(ItemsOf(Grid.PlannerEvents().GetItem(0)).at(0).Rect.center());
    // Two editors came from the new events and the third from this bar, so the bar wins over the
    // day beneath it.
    EXPECT_EQ(Dialogs.Editors, 3);
    EXPECT_EQ(Dialogs.Shown.StartDate, Day(2026, 5, 1)) << "the bar's event is edited";

    Grid.DoubleClick(Grid.LegendBox().center());
    EXPECT_EQ(Dialogs.KeyDialogs, 1);
    // With the key editor switched off, the same double click does nothing and the count stays at
    // 1.
    Grid.EventKeyEditor = false;
    Grid.DoubleClick(Grid.LegendBox().center());
    EXPECT_EQ(Dialogs.KeyDialogs, 1);
}

// The after-delete notice comes even when the user answers No, so a handler can't take it as proof
// that an event is gone.
TEST_F(Planner, DeleteAsksAndAlwaysNotifies)
{
    TPlannerEvent* e = Add(Day(2026, 3, 2), Day(2026, 3, 4));
    Grid.SetSelectedEvent(e);
    int after = 0;
    Grid.OnPlannerEventAfterDelete = [&] { ++after; };
    Prompts.Answers = {pbNo};
    Grid.DeleteSelectedEvent();
    EXPECT_EQ(Grid.PlannerEvents().Count(), 1);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(Prompts.Log.last().Text, QStringLiteral("Are you sure you want to delete the selected event?"));
    Prompts.Answers = {pbYes};
    Grid.DeleteSelectedEvent();
    EXPECT_EQ(Grid.PlannerEvents().Count(), 0);
    // The selection has to be cleared with the event, or it would point at a deleted object.
    EXPECT_EQ(Grid.SelectedEvent(), nullptr);
    EXPECT_EQ(after, 2);
}

TEST_F(Planner, AddEventRules)
{
    TPlannerEvents& events = Grid.PlannerEvents();
    // Reversed dates give a null result and a prompt, while equal dates are accepted as a one-day
    // event.
    EXPECT_EQ(events.AddEvent(0, QString(), Day(2026, 3, 5), Day(2026, 3, 4), false), nullptr);
    EXPECT_EQ(Prompts.Log.last().Text, QStringLiteral("Starting date cannot be after ending date!"));
    bool allow = false;
    // The handler reads allow by reference, so changing the variable later changes its answer
    // without setting it again.
    events.OnPlannerEventBeforeNew = [&](bool& canCreate) { canCreate = allow; };
    EXPECT_EQ(events.AddEvent(0, QString(), Day(2026, 3, 4), Day(2026, 3, 4), false), nullptr);
    allow = true;
    // Neither a type of -1 nor an empty ID is refused. The ID is built from the clock: 18 March
    // 2026 is day 46099, and the fraction 0.25 gives the digits 25.
    TPlannerEvent* e = events.AddEvent(-1, QString(), Day(2026, 3, 4), Day(2026, 3, 4), false);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->EventID, QStringLiteral("46099-25")) << "day number, the digits of the day's fraction";
    // A type index beyond the known types is kept as given, not moved to a valid one.
    EXPECT_EQ(events.AddEvent(42, QStringLiteral("x"), Day(2026, 3, 4), Day(2026, 3, 4), false)->EventTypeIndex, 42);
    // The handler takes over the editor. The event is still made although the last argument asks
    // for editing, and the dialog stays closed.
    Grid.OnBeforeShowEditor = [](TPlannerEvent*, bool&, bool& handled) { handled = true; };
    EXPECT_NE(events.AddEvent(1, QString(), Day(2026, 3, 4), Day(2026, 3, 4), true), nullptr);
    EXPECT_EQ(Dialogs.Editors, 0) << "a handled editor is not shown";
}

TEST_F(Planner, BarHintAndCursor)
{
    TPlannerEvent* e = Add(Day(2026, 3, 2), Day(2026, 3, 4), 2);
    e->Description = QStringLiteral("Board");
    e->Notes = QStringLiteral("Room 4");
    Grid.DrawAll();
    const QPoint bar = ItemsOf(e).at(0).Rect.center();
    // This text has 50 characters, so the rule of dashes below it is 60 long. Lines in the hint
    // are separated by a carriage return alone, with an empty line before the notes.
    const QString dates = QStringLiteral("Monday, March 2, 2026  -  Wednesday, March 4, 2026");
    EXPECT_EQ(Grid.HintAt(bar), QStringLiteral("MEETING - Board\r") + dates + QLatin1Char('\r') +
                                    QString(dates.size() + 10, QLatin1Char('-')) + QStringLiteral("\r\rRoom 4"));
    EXPECT_TRUE(Grid.HandCursorAt(bar));
    const QPoint day = CentreOf(Day(2026, 7, 9));
    EXPECT_EQ(Grid.HintAt(day), QStringLiteral("Thursday, July 9, 2026"));
    EXPECT_FALSE(Grid.HandCursorAt(day));
    // Over a free day the hand appears only while a type is selected, when a press there would
    // start an event. Over the legend it doesn't appear even then.
    Grid.ToggleEventType(1);
    EXPECT_TRUE(Grid.HandCursorAt(day));
    EXPECT_FALSE(Grid.HandCursorAt(Grid.LegendBox().center()));
    // This point is in the bottom panel but left of the legend box, which starts at x 40, so there
    // is neither a bar nor a day to describe.
    EXPECT_EQ(Grid.HintAt(QPoint(5, 690)), QString());
    // There is no redraw after this change: the hint looks at the event itself when asked, so the
    // new index shows at once.
    e->EventTypeIndex = 42;
    EXPECT_TRUE(Grid.HintAt(bar).startsWith(QStringLiteral(" - Board\r"))) << "an unknown type shows no caption";
}

// Pressing the button is enough, with no release needed. A second press on the same type clears
// the selection to -1 and restores the normal highlight.
TEST_F(Planner, LegendClicksToggleTheType)
{
    Grid.DrawAll();
    const QPoint button = Grid.EventTypes().Items(2).EventTypeButtonRect.center();
    Grid.MouseDown(Qt::LeftButton, {}, button.x(), button.y());
    EXPECT_EQ(Grid.SelectedEventType(), 2);
    EXPECT_EQ(Grid.HighlightColor, clBlue);
    Grid.MouseDown(Qt::LeftButton, {}, button.x(), button.y());
    EXPECT_EQ(Grid.SelectedEventType(), -1);
    EXPECT_EQ(Grid.HighlightColor, clHighlight);
}

// --- files

TEST(PlannerFiles, EventTypeSettingsComeBackEqual)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("PlannerDefs.ini"));
    TEventTypes types;
    types.SetDefaults();
    types.Items(3).SetCaption(QStringLiteral("Café"));
    // A system colour has its top bit set, so as a signed number it is negative: 0x8000000F is
    // written as -2147483633. Storing the colour it currently stands for would lose the link to
    // the system setting.
    types.Items(5).SetColor(clBtnFace);
    QString error;
    ASSERT_TRUE(SaveEventTypeSettings(file, types, &error)) << error.toStdString();
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().contains("Color5=-2147483633"));
    TEventTypes read;
    // The loader fills types that already exist, so the list needs its entries before the call.
    read.SetDefaults();
    LoadEventTypeSettings(file, read);
    for (int i = 0; i < types.Count(); ++i) {
        EXPECT_EQ(read.Items(i).Color(), types.Items(i).Color()) << i;
        EXPECT_EQ(read.Items(i).FontColor(), types.Items(i).FontColor()) << i;
        EXPECT_EQ(read.Items(i).Caption(), types.Items(i).Caption()) << i;
    }
}

namespace {

// No format profile is bound here, because how dates are written and read depends on it. Each test
// binds its own before it saves or loads.
struct PlannerFile : ::testing::Test {
    TFixedClock Clock{EncodeDate(2026, 3, 18) + 0.25};
    TCalendarClockBinding ClockBinding{Clock};
    TRecordingPrompts Prompts;
    TScopedBinding<SetUiPrompts> PromptsBinding{&Prompts};
    QTemporaryDir Dir;
    QString File() const { return Dir.filePath(QStringLiteral("vdPlanner.ini")); }
    void Write(const QByteArray& text)
    {
        // Opening for writing empties the file, and the local object closes it on return, so a
        // following Load sees the complete text.
        QFile f(File());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    TPlannerEvents Events;
    QStringList Debug;
    int Year = 0;
    // The fixed date supplies the year when the file doesn't. Messages about skipped sections
    // collect in Debug.
    void Load()
    {
        LoadPlannerEventsFile(File(), Events, Year, EncodeDate(2026, 3, 18),
                              [this](const QString& line) { Debug << line; });
    }
};

} // namespace

TEST_F(PlannerFile, ReadsBackEqual)
{
    const TFormatProfileBinding profile{UsProfile()};
    // The value contains an equals sign, so only the first one on the line may separate key from
    // value. The dates also cross 29 February.
    Events.AddEvent(3, QStringLiteral("a1"), Day(2024, 2, 28), Day(2024, 3, 2), false)->Description =
        QStringLiteral("Trip = north");
    TPlannerEvent* b = Events.AddEvent(42, QStringLiteral("b2"), Day(2025, 12, 30), Day(2026, 1, 2), false);
    b->EventCategory = QStringLiteral("Travel");
    b->Confidential = true;
    b->Notes = QStringLiteral("Café");
    QString error;
    ASSERT_TRUE(SavePlannerEventsFile(File(), Events, &error)) << error.toStdString();
    TPlannerEvents read;
    int year = 0;
    // The message callback may be null. The year comes out as 2024, from the first event and not
    // from the one reaching into 2026.
    LoadPlannerEventsFile(File(), read, year, EncodeDate(2026, 3, 18), nullptr);
    EXPECT_EQ(year, 2024);
    ASSERT_EQ(read.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const TPlannerEvent& x = *Events.GetItem(i);
        const TPlannerEvent& y = *read.GetItem(i);
        EXPECT_EQ(y.EventID, x.EventID);
        EXPECT_EQ(y.Description, x.Description);
        EXPECT_EQ(y.StartDate, x.StartDate);
        EXPECT_EQ(y.EndDate, x.EndDate);
        EXPECT_EQ(y.EventTypeIndex, x.EventTypeIndex) << "an unknown index is written back as read";
        EXPECT_EQ(y.EventCategory, x.EventCategory);
        EXPECT_EQ(y.Confidential, x.Confidential);
        EXPECT_EQ(y.Notes, x.Notes);
    }
}

TEST_F(PlannerFile, HandWrittenDatesReadUnderEitherFormat)
{
    const struct {
        TFormatProfile profile;
        const char* name;
    } kProfiles[] = {{UsProfile(), "en_US"}, {GermanProfile(), "de_DE"}};
    for (const auto& p : kProfiles) {
        const TFormatProfileBinding profile{p.profile};
        // Two notations that don't follow the bound format: year-month-day, and a bare day number,
        // where 45355 is 4 March 2024.
        Write("[2024-1]\r\nEventID=1\r\nStartDate=2024-03-01\r\nEndDate=45355\r\nEventTypeIndex=2\r\n");
        Load();
        // The count is still 1 in the second round, so loading replaces the events already in the
        // list instead of adding to them.
        ASSERT_EQ(Events.Count(), 1) << p.name;
        EXPECT_EQ(Events.GetItem(0)->StartDate, Day(2024, 3, 1)) << p.name;
        EXPECT_EQ(Events.GetItem(0)->EndDate, 45355) << p.name;
    }
}

// 31 February doesn't exist, so the first section is dropped with one message while the second
// still loads. The year looks at the first section name even though that section is skipped, so
// the later 2024 isn't used.
TEST_F(PlannerFile, ABadDateSkipsItsSectionOnly)
{
    const TFormatProfileBinding profile{GermanProfile()};
    Write("[abcd-1]\r\nEventID=1\r\nStartDate=31.02.2024\r\nEndDate=01.03.2024\r\n"
          "[2024-2]\r\nEventID=2\r\nStartDate=01.03.2024\r\nEndDate=05.03.2024\r\nEventTypeIndex=1\r\n");
    Load();
    EXPECT_EQ(Year, 2026) << "a first name without a year gives this year";
    ASSERT_EQ(Events.Count(), 1);
    EXPECT_EQ(Events.GetItem(0)->EventID, QStringLiteral("2"));
    EXPECT_EQ(Events.GetItem(0)->EndDate, Day(2024, 3, 5));
    ASSERT_EQ(Debug.size(), 1);
    EXPECT_TRUE(Debug[0].contains(QLatin1String("[abcd-1]")));
}
