/*
 * Exercises the small calendar model classes one by one: the rectangle fitter, special days, date
 * lists, captions, gradients and file names. Each test builds its own objects, drives them through
 * setters and compares what can be read back, so no test depends on another. Only the setter test
 * binds a fixed clock, because new special days take their first date from the current day. Where
 * an object reports changes, a callback or counter shows how often it did.
 */
#include "TestSupport.h"
#include "calendar/model/CvdDateList.h"
#include "calendar/model/CvdSmallClasses.h"
#include "calendar/model/CvdSpecialDay.h"

#include <gtest/gtest.h>

namespace {

TDateTime D(int y, int m, int d)
{
    return DateTimeOfDate(QDate(y, m, d));
}

// Adds y and height by hand, since QRect::bottom() returns one less than that sum for historical
// reasons in Qt.
QList<int> Bottoms(const TvdRectFitter& f)
{
    QList<int> b;
    for (const auto& e : f.Rects)
        b << e.Rect.y() + e.Rect.height();
    return b;
}

} // namespace

TEST(RectFitter, ThreeEqualBars)
{
    TvdRectFitter f;
    f.Bounds = QRect(0, 0, 100, 20);
    for (int i = 0; i < 3; ++i)
        f.AddRect(QRect(0, 0, 50, 10), nullptr);
    f.Fit();
    // All three bars start on the same spot. Each one moves to 2 below the bottom of the bar
    // before it, so they span 0 to 10, 12 to 22 and 24 to 34.
    EXPECT_EQ(Bottoms(f), QList<int>({10, 22, 34}));
    EXPECT_EQ(f.Bounds.y() + f.Bounds.height(), 34);
}

TEST(RectFitter, BoundsFollowTheLastMoveNotTheLowest)
{
    TvdRectFitter f;
    f.Bounds = QRect(0, 0, 200, 20);
    f.AddRect(QRect(0, 0, 50, 30), nullptr);   // tall bar
    f.AddRect(QRect(10, 0, 50, 10), nullptr);  // moves below it: bottom 42
    f.AddRect(QRect(100, 0, 50, 10), nullptr); // free
    f.AddRect(QRect(120, 0, 50, 10), nullptr); // moves below the third: bottom 22
    f.Fit();
    EXPECT_EQ(Bottoms(f), QList<int>({30, 42, 10, 22}));
    // The last bar to move starts at 10 + 2 = 12 and ends at 22. Bounds takes that value even
    // though the second bar reaches down to 42.
    EXPECT_EQ(f.Bounds.y() + f.Bounds.height(), 22);
    TvdRectFitter single;
    single.Bounds = QRect(0, 0, 10, 5);
    single.AddRect(QRect(0, 0, 5, 5), nullptr);
    single.Fit();
    EXPECT_EQ(single.Bounds, QRect(0, 0, 10, 5));
}

TEST(SpecialDay, SetterQuirksOnAFixedClock)
{
    TFixedClock clock(D(2023, 1, 30));
    TCalendarClockBinding bind(clock);
    TSpecialDays days;
    TSpecialDay* day = days.Add();
    EXPECT_EQ(day->Day(), 30);
    EXPECT_EQ(day->Month(), 1);
    day->SetMonth(2);
    EXPECT_EQ(day->Month(), 1) << "February of the current year has no 30th";
    // Months outside 1 to 12 are ignored in the same way, and the month already held stays.
    day->SetMonth(13);
    day->SetMonth(0);
    EXPECT_EQ(day->Month(), 1);
    day->SetMonth(4);
    EXPECT_EQ(day->Month(), 4);

    TSpecialDays leap;
    TSpecialDay* feb29 = leap.Add();
    feb29->SetDay(29);
    feb29->SetMonth(2);
    EXPECT_EQ(feb29->Month(), 1) << "2023 February has 28 days";
    feb29->FixedDay = false;
    TSpecialDays copy;
    copy.Assign(leap);
    EXPECT_EQ(copy.Items(0)->Day(), 29);
    EXPECT_EQ(copy.Items(0)->Month(), 1) << "today's month";
    EXPECT_TRUE(copy.Items(0)->FixedDay) << "not copied";
}

TEST(SpecialDay, FindSpecialDay)
{
    TSpecialDays days;
    TSpecialDay* only2007 = days.Add();
    only2007->SetDay(25);
    only2007->SetMonth(12);
    only2007->SetYear(2007);
    TSpecialDay* christmas = days.Add();
    christmas->SetDay(25);
    christmas->SetMonth(12);
    christmas->Enabled = false;
    // The half day added here is noon, so the time of day plays no part in the match. Both entries
    // fit this date and the one bound to 2007 is returned; in 2030 only the entry without a year
    // fits.
    EXPECT_EQ(days.FindSpecialDay(D(2007, 12, 25) + 0.5), only2007);
    EXPECT_EQ(days.FindSpecialDay(D(2030, 12, 25)), christmas) << "disabled still found";
    EXPECT_EQ(days.FindSpecialDay(D(2030, 12, 24)), nullptr);
    int repaints = 0;
    TSpecialDays owned([&] { ++repaints; });
    owned.Add()->SetColor(clRed);
    owned.Items(0)->SetColor(clRed);
    // The counter covers Add and both SetColor calls, so setting the same colour again must not
    // report a second time.
    EXPECT_EQ(repaints, 1);
}

TEST(DateList, KeysOrderAndLookups)
{
    TvdDateList list;
    list.SetSorted(true);
    // Keys are cut to whole days, so 10000.75 is stored as 10000 and the later 10000.25 counts as
    // a duplicate. As plain text "10000" would sort before "9999", which is why the order below
    // proves a comparison by date.
    list.AddDateKey(10000.75);
    list.AddDateKey(9999);
    list.AddDateKey(10000.25); // same day: ignored
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Strings(0), QStringLiteral("9999")) << "by date, not by text";
    EXPECT_EQ(list.Strings(1), QStringLiteral("10000"));
    int index = -1;
    EXPECT_TRUE(list.FindDate(10000.9, index));
    EXPECT_EQ(index, 1);
    // A failed lookup still writes the index: 5000 would belong before 9999, so the earlier 1
    // becomes 0.
    EXPECT_FALSE(list.FindDate(5000, index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(list.IndexOfDate(9999.5), 0);
    list.SetDate(0, 20000);
    EXPECT_EQ(list.Strings(1), QStringLiteral("20000")) << "re-sorted";

    TvdDateList full;
    full.WholeDays = false;
    full.AddDateKey(45000.5);
    // With WholeDays off the key keeps its fraction, yet LocateDay compares days only, so 45000.1
    // finds 45000.5.
    EXPECT_TRUE(full.LocateDay(index, 45000.1));
    EXPECT_DOUBLE_EQ(full.GetDate(0), 45000.5);
    EXPECT_EQ(list.Text(), QStringLiteral("10000\r\n20000\r\n"));
    TvdDateList read;
    read.SetText(QStringLiteral("45000\r\n45007\r\n"));
    EXPECT_EQ(read.Count(), 2);
    EXPECT_EQ(read.GetDate(1), 45007);
    TvdList a, b;
    int x = 0;
    a << &x;
    b << nullptr << nullptr;
    b.Assign(a);
    EXPECT_EQ(b.size(), 1);
}

TEST(SmallClasses, CaptionsGradientFileName)
{
    TvdCaptions captions;
    captions.SetClientWidth(100);
    captions.SetStrings({"A", "B", "C"});
    // 100 over three captions is 33 each with 1 left, and the first caption gets the extra pixel.
    // Deleting one shares the full width out again.
    EXPECT_EQ(captions.Widths(), TvdIntArray({34, 33, 33}));
    captions.Delete(0);
    EXPECT_EQ(captions.Widths(), TvdIntArray({50, 50}));

    TvdGradient g;
    QStringList log;
    g.RepaintControl = [&] { log << "repaint"; };
    g.OnChange = [&](TvdGradient*) { log << "change"; };
    g.SetApply(false);
    g.SetStartColor(cl3DLight);
    EXPECT_EQ(log, QStringList({"repaint", "change"})) << "Apply always notifies, the colours only on change";
    EXPECT_EQ(g.GradientStyle(), vgsHorz);
    EXPECT_TRUE(IsHorizontalDirection(vgsHorz));

    TvdFileName name;
    int changes = 0;
    name.OnFileNameChanged = [&](TvdFileName*) { ++changes; };
    name.SetFilename(QStringLiteral("alarm.wav"));
    name.SetFilename(QStringLiteral("alarm.wav"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(name.Filter, QStringLiteral("All Files|*.*"));
}
