// The calendar toolbar's arithmetic, hints and clicks, without windows.
#include "calendar/views/CvdCWToolBar.h"

#include <gtest/gtest.h>

namespace {

// Each row gives the asked size, the size handed back and the widths of the visible buttons. With
// alNone the strip shrinks to whole buttons: 41 pixels over two buttons give 20 each and a width
// of 40. With alTop the width stays and the remainder is spread: 145 over seven is 20 with 5 left,
// so five buttons get 21.
TEST(CWToolBarSizes, ButtonsFillTheStrip)
{
    const struct {
        TvdCWButtonSet Visible;
        TvdAlign Align;
        QSize Asked, Given;
        QList<int> Widths;
        const char* Why;
    } cases[] = {
        {CWButtons({vtb1Day, vtbMonth}), alNone, {41, 25}, {40, 25}, {20, 20}, "alNone: whole buttons"},
        {CWButtons({vtb1Day, vtbMonth}), alTop, {41, 25}, {41, 25}, {20, 21}, "alTop: the spare pixel goes on"},
        {0, alNone, {5, 5}, {20, 18}, {}, "no visible button keeps 20 x 18"},
        {kAllCWButtons, alNone, {241, 25}, {238, 25}, {34, 34, 34, 34, 34, 34, 34}, "the default strip"},
        {kAllCWButtons, alTop, {145, 25}, {145, 25}, {21, 20, 21, 21, 21, 20, 21}, "five spare pixels spread"},
    };
    for (const auto& c : cases) {
        TvdCWToolBarModel bar;
        bar.SetVisibleButtons(c.Visible);
        // ArrangeButtons changes the size it is given, so it works on a copy and the table keeps
        // the asked value.
        QSize size = c.Asked;
        const QList<QRect> rects = bar.ArrangeButtons(size, c.Align);
        EXPECT_EQ(size, c.Given) << c.Why;
        QList<int> widths;
        int x = 0;
        for (int i = 0; i < kCWButtonCount; ++i) {
            if (!bar.IsVisible(i)) {
                EXPECT_GT(rects[i].left(), size.width()) << c.Why << ": hidden buttons parked right";
                continue;
            }
            // The running sum x proves that visible buttons touch each other from 0 on, with no
            // gap where a hidden one was passed over.
            EXPECT_EQ(rects[i].left(), x) << c.Why;
            widths << rects[i].width();
            x += rects[i].width();
        }
        EXPECT_EQ(widths, c.Widths) << c.Why;
    }
}

TEST(CWToolBarHints, CustomLinesReplaceOnlyTheirButtons)
{
    TvdCWToolBarModel bar;
    // Button 0 has an empty line and button 6 has no line at all; both fall back to the default
    // hint.
    bar.SetHints({QString(), QStringLiteral("One day at a time")});
    EXPECT_EQ(bar.Hint(0), QStringLiteral("Got to today"));
    EXPECT_EQ(bar.Hint(1), QStringLiteral("One day at a time"));
    EXPECT_EQ(bar.Hint(6), QStringLiteral("Print"));
    bar.SetHints({"Got to today", "1 Day View", "Work Week", "7 Day Week View", "Month View", "Custom View", "Print"});
    EXPECT_TRUE(bar.Hints().isEmpty()) << "the default text empties the custom list";
}

TEST(CWToolBarMark, LeftAndRightSkipHiddenButtonsAndStopAtTheEnds)
{
    TvdCWToolBarModel bar;
    bar.SetVisibleButtons(CWButtons({vtbToday, vtb1Day, vtbMonth, vtbPrint}));
    EXPECT_EQ(bar.Mark(), 1);
    EXPECT_TRUE(bar.MoveMark(1));
    EXPECT_EQ(bar.Mark(), int(vtbMonth));
    EXPECT_TRUE(bar.MoveMark(1));
    EXPECT_FALSE(bar.MoveMark(1));
    EXPECT_EQ(bar.Mark(), int(vtbPrint));
    // From Print, three steps reach Month, 1 Day and Today, so the fourth has nowhere to go and
    // answers false.
    bar.MoveMark(-1);
    bar.MoveMark(-1);
    bar.MoveMark(-1);
    EXPECT_FALSE(bar.MoveMark(-1));
    EXPECT_EQ(bar.Mark(), int(vtbToday));
}

// Stands in for the day view and logs each request before deciding on it. With AcceptCustom off it
// keeps its old kind when asked for vkCustom, as when the user cancels the range.
class TRecordingTarget : public IvdCWToolBarTarget {
public:
    TViewKind ViewKind() const override { return Kind; }
    void ChangeViewKind(TViewKind kind) override
    {
        Log << QStringLiteral("kind %1").arg(int(kind));
        if (kind != vkCustom || AcceptCustom)
            Kind = kind;
    }
    void GoToToday() override { Log << QStringLiteral("today"); }
    void Print() override { Log << QStringLiteral("print"); }
    TViewKind Kind = vk1Day;
    bool AcceptCustom = true;
    QStringList Log;
};

// Bar with its target and two separate logs: Log takes the bar's own events, Target.Log what
// reached the view. The handlers capture this, so a TBar must stay where it was built.
struct TBar {
    TBar()
    {
        Bar.BeforeAction = [this](TvdCWToolBtn b) { Log << QStringLiteral("before %1").arg(int(b)); };
        Bar.OnClick = [this](TvdCWToolBtn b) { Log << QStringLiteral("click %1").arg(int(b)); };
        Bar.OnPress = [this](int b) { Pressed = b; };
    }
    TvdCWToolBarModel Bar;
    TRecordingTarget Target;
    QStringList Log;
    int Pressed = -1;
};

TEST(CWToolBarClicks, WhatEachButtonDoes)
{
    TBar t;
    t.Bar.ButtonClick(vtbMonth);
    EXPECT_TRUE(t.Log.isEmpty()) << "without a day view nothing happens";

    // The target has its kind before it is linked, because SetTarget reads it to press the
    // matching button. That fires the bar's events but sends the view no request.
    t.Target.Kind = vk5Days;
    t.Bar.SetTarget(&t.Target);
    EXPECT_EQ(t.Pressed, int(vtb5Days));
    EXPECT_EQ(t.Log, QStringList({"before 2", "click 2"})) << "linking fires once for Work Week";
    EXPECT_TRUE(t.Target.Log.isEmpty());

    // Set directly on the target, so no request is logged and the click meets a view that already
    // shows the month.
    t.Target.Kind = vkMonth;
    t.Log.clear();
    t.Bar.ButtonClick(vtbMonth);
    EXPECT_EQ(t.Log, QStringList({"before 4", "click 4"}));
    EXPECT_TRUE(t.Target.Log.isEmpty()) << "Month while the month view shows does nothing else";

    t.Bar.ButtonClick(vtbCustom);
    t.Bar.ButtonClick(vtbCustom);
    EXPECT_EQ(t.Target.Log.count(QStringLiteral("kind 2")), 2) << "Custom asks for the range every time";

    t.Target.Log.clear();
    t.Target.AcceptCustom = false;
    t.Target.Kind = vk7Days;
    // Brings the bar to the week view as well, so the refused request has a known button to return
    // to.
    t.Bar.SyncViewKind(vk7Days);
    t.Bar.ButtonClick(vtbCustom);
    EXPECT_EQ(t.Pressed, int(vtb7Days)) << "a cancelled range presses the old kind again";
    EXPECT_EQ(t.Target.Kind, vk7Days);

    t.Target.Log.clear();
    t.Bar.ButtonClick(vtbToday);
    t.Bar.ButtonClick(vtbPrint);
    EXPECT_EQ(t.Target.Log, QStringList({"today", "print"}));
}

} // namespace
