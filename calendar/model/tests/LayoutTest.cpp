// The day layout: draw pieces per day, columns for overlapping items in a
// time-slot view, stacked lines in the 7-day and month pages, all-day pieces,
// and a seeded sweep that every layout stays inside its column and repeats.
#include "TestSupport.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdEventIndexer.h"
#include "support/CalendarStandIns.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// A TDateTime counts days, with the time of day as the fraction, so kDay + 1 is the next midnight.
const TDateTime kDay = DateTimeUtil::EncodeDate(2026, 3, 10);
// The 960 pixels hold 48 half-hour rows of 20. 9:00 is row 18 and starts at 40 + 18 * 20 = 400,
// the y value expected below.
const QRect kColumn(0, 40, 200, 960);

TDateTime At(int hour, int minute, int dayOffset = 0)
{
    // Dividing by 1440.0 keeps the fraction; an integer division would turn each time of day into
    // 0. At(12, 0) is kDay + 0.5.
    return kDay + dayOffset + (hour * 60 + minute) / 1440.0;
}

// The order of the members matters: they are destroyed from the last to the first, so the
// appointments go before the grid and the view they point to, and the profile goes last.
struct TLayout {
    TFormatProfileBinding Profile{GermanProfile()};
    TStandInViewControl View;
    TStandInGrid Grid;
    TvdAppointments Appointments;
    TLayout()
    {
        Grid.View = &View;
        Appointments.SetGrid(&Grid);
    }
    // The draw pieces follow from the setters, so tests can read them right after this call; their
    // rectangles wait for LayoutDay().
    TvdAppointment* Add(TDateTime start, TDateTime end, bool allDay = false)
    {
        auto* a = static_cast<TvdAppointment*>(Appointments.Add());
        a->SetStartDateTime(start);
        a->SetEndDateTime(end);
        if (allDay)
            a->SetAllDay(true);
        return a;
    }
    QRect RectOf(TvdAppointment* a, int piece = 0) { return a->DrawItems().GetItem(piece)->Rect; }
};

} // namespace

TEST(DrawPieces, OnePerDayTouched)
{
    TLayout l;
    // Three days touched give 09:00 to 23:59, 00:00 to 23:59 and 00:00 to 11:00.
    TvdAppointment* three = l.Add(At(9, 0), At(11, 0, 2));
    ASSERT_EQ(three->DrawItems().Count(), 3);
    EXPECT_EQ(three->DrawItems().GetItem(0)->StartTime, QStringLiteral("09:00"));
    EXPECT_EQ(three->DrawItems().GetItem(0)->EndTime, QStringLiteral("23:59"));
    EXPECT_EQ(three->DrawItems().GetItem(1)->StartTime, QStringLiteral("00:00"));
    EXPECT_EQ(three->DrawItems().GetItem(2)->EndTime, QStringLiteral("11:00"));
    for (int d = 0; d < 3; ++d)
        EXPECT_EQ(l.Appointments.Indexer().PiecesOn(kDay + d).size(), 1) << "day " << d;

    // The end is the first instant of the next day, which must not earn a piece of no length
    // there.
    TvdAppointment* late = l.Add(At(22, 0), At(0, 0, 1));
    EXPECT_EQ(late->DrawItems().Count(), 1) << "22:00 to 00:00 is one piece";

    auto* undated = static_cast<TvdAppointment*>(l.Appointments.Add());
    undated->SetStartTime(QStringLiteral("09:00"));
    EXPECT_EQ(undated->DrawItems().Count(), 0) << "both dates 0: not indexed";

    // The times are set on the piece itself to reach GetEndRow() directly. Rows are half hours:
    // 23:59 falls in row 47, and 21:00, before the 22:00 start, is held at the start row 44.
    TvdApptDrawItem* lastRow = late->DrawItems().GetItem(0);
    lastRow->EndTime = QStringLiteral("23:59");
    EXPECT_EQ(lastRow->GetEndRow(), 47) << "11:59 pm ends on the last row";
    lastRow->EndTime = QStringLiteral("21:00");
    EXPECT_EQ(lastRow->GetEndRow(), lastRow->GetStartRow()) << "never above its start row";
}

TEST(DrawPieces, AnItemFreedWhileItsGridGoesLeavesNoPieceInTheIndex)
{
    TLayout l;
    TvdAppointment* kept = l.Add(At(9, 0), At(10, 0));
    // Runs past midnight and so has two pieces; with the one of the first item the index holds
    // three, and both must go when this item is deleted.
    l.Add(At(11, 0), At(12, 0, 1));
    ASSERT_EQ(l.Appointments.Indexer().Count(), 3);
    // Set before the delete, so that the item is removed while its grid already counts as going
    // away.
    l.Grid.TornDown = true;
    l.Appointments.Delete(1);
    ASSERT_EQ(l.Appointments.Indexer().Count(), 1);
    EXPECT_EQ(l.Appointments.Indexer().Piece(0), kept->DrawItems().GetItem(0));
}

TEST(DayLayout, ThreeEqualItemsShareTheColumn)
{
    TLayout l;
    TvdAppointment* a = l.Add(At(9, 0), At(10, 0));
    TvdAppointment* b = l.Add(At(9, 0), At(10, 0));
    TvdAppointment* c = l.Add(At(9, 0), At(10, 0));
    l.Appointments.LayoutDay(kColumn, kDay);
    // A third of 200 is 66 whole pixels, the step between the columns. Each piece is 62 wide,
    // leaving a gap of 4, and the last ends at 133 + 62 = 195, 5 short of the column's edge.
    EXPECT_EQ(l.RectOf(a), QRect(1, 400, 62, 40));
    EXPECT_EQ(l.RectOf(b), QRect(67, 400, 62, 40));
    EXPECT_EQ(l.RectOf(c), QRect(133, 400, 62, 40));
}

TEST(DayLayout, StaggeredPairs)
{
    TLayout l;
    TvdAppointment* a = l.Add(At(9, 0), At(10, 0));
    TvdAppointment* b = l.Add(At(9, 30), At(10, 30));
    TvdAppointment* c = l.Add(At(13, 0), At(14, 0));
    l.Appointments.LayoutDay(kColumn, kDay);
    // The two overlap from 9:30 to 10:00 and so share the width: 1 to 95 and 99 to 195. The item
    // at 13:00 meets neither and is not narrowed by them.
    EXPECT_EQ(l.RectOf(a), QRect(1, 400, 94, 40));
    EXPECT_EQ(l.RectOf(b), QRect(99, 420, 96, 40));
    EXPECT_EQ(l.RectOf(c), QRect(1, 560, 194, 40)) << "alone: the whole width";
    EXPECT_FALSE(l.RectOf(a).intersects(l.RectOf(b)));
}

TEST(DayLayout, AllDayPiecesAndPages)
{
    TLayout l;
    TvdAppointment* allDay = l.Add(At(0, 0), At(23, 59), true);
    TvdAppointment* timed = l.Add(At(9, 0), At(10, 0));
    l.Appointments.LayoutDay(kColumn, kDay);
    EXPECT_TRUE(l.RectOf(allDay).isEmpty()) << "drawn in the header area";
    EXPECT_EQ(l.Appointments.CountAllDayPieces(kDay), 1);
    // Laying out the same day again must not add the all-day piece to the list a second time.
    l.Appointments.LayoutDay(kColumn, kDay);
    EXPECT_EQ(l.Appointments.CountAllDayPieces(kDay), 1) << "listed once";

    for (TViewKind kind : {vk7Days, vkMonth}) {
        l.Grid.Kind = kind;
        // Lines are 18 high and start at y 6. The second ends at 42, within the limit of 60 - 9 =
        // 51; a third would end at 60 and is hidden.
        const QRect cell(0, 0, 100, 60);
        TvdAppointment* extra = l.Add(At(11, 0), At(12, 0));
        l.Appointments.LayoutDay(cell, kDay);
        EXPECT_EQ(l.RectOf(allDay), QRect(2, 6, 98, 18)) << "all-day first";
        EXPECT_EQ(l.RectOf(timed), QRect(2, 24, 98, 18));
        EXPECT_TRUE(l.RectOf(extra).isEmpty()) << "passes the bottom less 9";
        EXPECT_TRUE(extra->DrawItems().GetItem(0)->HiddenBelow);
        // Takes this item out of the next pass, which adds its own third item to the same layout.
        extra->SetVisible(false);
    }
}

namespace {

struct TPieceGeometry {
    QList<QRect> Rects;
    bool operator==(const TPieceGeometry& other) const { return Rects == other.Rects; }
};

// Each appointment's pieces on the day, as a sorted list (equal items may
// swap places with each other).
TPieceGeometry Geometry(TvdAppointments& appointments)
{
    TPieceGeometry g;
    for (TvdApptDrawItem* piece : appointments.Indexer().PiecesOn(kDay))
        g.Rects.append(piece->Rect);
    // QRect has no order of its own. The key uses all four values, so two lists compare equal
    // exactly when they hold the same rectangles, duplicates included.
    std::sort(g.Rects.begin(), g.Rects.end(), [](const QRect& a, const QRect& b) {
        return std::make_tuple(a.y(), a.x(), a.height(), a.width()) < std::make_tuple(b.y(), b.x(), b.height(), b.width());
    });
    return g;
}

} // namespace

TEST(DayLayout, SeededDaysStayInsideAndRepeat)
{
    // The fixed seed makes the day number in a failure message reproducible. Adding or removing a
    // draw changes the days that follow.
    QRandomGenerator random(20261214);
    for (int day = 0; day < 500; ++day) {
        QList<QPair<int, int>> spans; // start and length in minutes
        const int count = 1 + int(random.bounded(12));
        for (int i = 0; i < count; ++i) {
            const int start = int(random.bounded(24 * 4)) * 15;
            const int length = 15 * (1 + int(random.bounded(12)));
            // Cut so that the end is at most 23:59 and the item stays on one day: a start at 23:45
            // (1425) leaves 1439 - 1425 = 14 minutes.
            spans.append({start, std::min(length, 24 * 60 - 1 - start)});
            if (random.bounded(4) == 0)
                spans.append(spans.last()); // equal pieces
        }
        TPieceGeometry first;
        for (int order = 0; order < 2; ++order) {
            TLayout l;
            const int n = int(spans.size());
            for (int i = 0; i < n; ++i) {
                // The second round adds the same spans in reverse, to a fresh layout.
                const auto& s = spans[order == 0 ? i : n - 1 - i];
                if (s.second > 0)
                    l.Add(kDay + s.first / 1440.0, kDay + (s.first + s.second) / 1440.0);
            }
            l.Appointments.LayoutDay(kColumn, kDay);
            const TPieceGeometry once = Geometry(l.Appointments);
            // Laid out again over its own result: rectangles left from the first call must not
            // influence the second.
            l.Appointments.LayoutDay(kColumn, kDay);
            ASSERT_EQ(Geometry(l.Appointments), once) << "day " << day << ": twice the same";
            for (const QRect& r : once.Rects) {
                ASSERT_GE(r.x(), kColumn.x() + 1) << "day " << day;
                // x() + width() is the edge just past the piece; QRect::right() would be one less.
                ASSERT_LE(r.x() + r.width(), kColumn.x() + kColumn.width() - 5) << "day " << day;
                ASSERT_GT(r.width(), 0) << "day " << day;
            }
            // Between the two orders the number of pieces is compared, not their places, as
            // overlapping items may swap columns when they are added in another order.
            if (order == 0)
                first = once;
            else
                ASSERT_EQ(once.Rects.size(), first.Rects.size()) << "day " << day;
        }
    }
}

TEST(DayLayout, EqualPiecesKeepIndexOrder)
{
    TLayout l;
    TvdAppointment* a = l.Add(At(9, 0), At(10, 0));
    TvdAppointment* b = l.Add(At(9, 0), At(10, 0));
    l.Appointments.LayoutDay(kColumn, kDay);
    // Checked by item here, because Geometry() sorts the rectangles and so cannot tell which of
    // two equal items got which column.
    EXPECT_LT(l.RectOf(a).x(), l.RectOf(b).x()) << "the earlier item to the left";
}

TEST(DayLayout, NavigateWrapsOnlyWhenAsked)
{
    TLayout l;
    TvdAppointment* a = l.Add(At(9, 0), At(10, 0));
    TvdAppointment* b = l.Add(At(11, 0), At(12, 0));
    l.Appointments.Navigate(0, 3);
    EXPECT_EQ(l.View.Selected, a);
    // Next() starts from the grid's selection while the result is read from the view, so the test
    // carries the selection over by hand before each step.
    l.Grid.Selected = a;
    l.Appointments.Next();
    EXPECT_EQ(l.View.Selected, b);
    l.Grid.Selected = b;
    l.Appointments.Next();
    EXPECT_EQ(l.View.Selected, b) << "stops at the end";
    // The grid's selection is still the last item, so the same call now goes round to the first.
    l.View.Options = dvoApptNavigateWrap;
    l.Appointments.Next();
    EXPECT_EQ(l.View.Selected, a) << "wraps";
}
