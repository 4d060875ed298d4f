// The time bar's slot table, its labels in two locales and the interval change.
#include "calendar/model/CvdUtils.h"
#include "calendar/views/CvdTimeBar.h"

#include <gtest/gtest.h>

namespace {

// Checks the time bar's slot arithmetic, row labels, width and interval change. SlotTexts builds
// the texts of a whole day for one interval, and RowLabels turns them into a large hour, a label
// and the start of the line. The label tests bind a format profile first, so that texts and labels
// follow the same locale. The last test logs the calls a bar makes to its control and checks their
// order, including a refusal.
QStringList SlotTexts(TIntervals intervals)
{
    QStringList texts;
    FillTimeList(TvdTimeBar::SlotsPerHour(intervals), texts, 0, 0);
    return texts;
}

struct LabelCase {
    const char* locale;
    TIntervals intervals;
    // Index of the slot counted from midnight: the hour times the slots per hour, plus the slot
    // within the hour.
    int row;
    const char* hourText;
    const char* label;
    int lineLeft;
    const char* why;
};

// With Min15, row 52 is 13 * 4, or 1 pm, and row 53 is a quarter past. With Min5, 12 * 9 + 7 is
// 9:35. Lines of rows within the hour start at 56 - 23 = 33, where 56 is the initial width; full
// hours start at 5.
const LabelCase kLabels[] = {
    {"en_US", Min60, 9, "", "9:00 am", 5, "Min60: the plain slot text, no large hour"},
    {"en_US", Min60, 13, "", "1:00 pm", 5, "Min60 afternoon"},
    {"en_US", Min30, 18, "9", "am", 5, "full hour: large hour and am"},
    {"en_US", Min30, 19, "", ":30", 33, "half hour: minutes at Width - 23"},
    {"en_US", Min15, 52, "1", "pm", 5, "pm after noon"},
    {"en_US", Min15, 53, "", ":15", 33, "quarter"},
    {"en_US", Min5, 12 * 9 + 7, "", ":35", 33, "five minutes"},
    {"de_DE", Min60, 9, "", "09:00", 5, "24-hour Min60"},
    {"de_DE", Min30, 18, "09", "00", 5, "24-hour locale: 00 instead of am/pm"},
    {"de_DE", Min15, 53, "", ":15", 33, "quarter"},
    {"de_DE", Min5, 12 * 20, "20", "00", 5, "evening"},
};

TEST(TimeBar, LabelsInTwoLocales)
{
    for (const LabelCase& c : kLabels) {
        const TFormatProfile profile = TFormatProfile::FromLocale(QLocale(QString::fromLatin1(c.locale)));
        TFormatProfileBinding binding(profile);
        TvdTimeBar bar;
        // Must also succeed for Min15, which a new bar already has: setting the same value counts
        // as success.
        ASSERT_TRUE(bar.SetIntervals(c.intervals));
        const QStringList texts = SlotTexts(c.intervals);
        // Stops here on a wrong count, since the row index below relies on a full day of slots.
        ASSERT_EQ(texts.size(), 24 * TvdTimeBar::SlotsPerHour(c.intervals)) << c.why;
        const QList<TvdTimeBarRow> rows = bar.RowLabels(texts, profile);
        const TvdTimeBarRow& row = rows.at(c.row);
        EXPECT_EQ(row.HourText, QString::fromLatin1(c.hourText)) << c.why << " " << c.locale;
        EXPECT_EQ(row.Label, QString::fromLatin1(c.label)) << c.why << " " << c.locale;
        EXPECT_EQ(row.LineLeft, c.lineLeft) << c.why;
        EXPECT_TRUE(row.Line) << c.why;
        EXPECT_FALSE(rows.first().Line) << "no line above the first row";
    }
}

TEST(TimeBar, NoMinutesWithoutShowMinutes)
{
    TFormatProfileBinding binding(TFormatProfile::FromLocale(QLocale(QStringLiteral("en_US"))));
    TvdTimeBar bar;
    bar.SetShowMinutes(false);
    // Row 1 is a quarter past midnight and would otherwise read ":15".
    EXPECT_EQ(bar.RowLabels(SlotTexts(Min15), FormatProfile()).at(1).Label, QString());
}

TEST(TimeBar, SlotTable)
{
    const int slots[] = {1, 2, 3, 4, 6, 10, 12, 15, 20, 30, 60};
    // The interval values serve as table indexes, so they must run without gaps from Min60 at 0 to
    // Min1 at 10. Each count divides 60 evenly: Min15 has index 3, 4 slots and 15 minutes.
    for (int i = Min60; i <= Min1; ++i) {
        EXPECT_EQ(TvdTimeBar::SlotsPerHour(TIntervals(i)), slots[i]);
        EXPECT_EQ(TvdTimeBar::MinutesPerSlot(TIntervals(i)), 60 / slots[i]);
    }
    EXPECT_DOUBLE_EQ(TvdTimeBar::SlotCountAsMinutes(Min15), 4.0 / 1440) << "slots per hour read as minutes";
    EXPECT_EQ(SlotTexts(Min1).size(), 1440);
}

TEST(TimeBar, WidthKeepsPositiveValues)
{
    TvdTimeBar bar;
    // Zero and negative widths are dropped without an error, and the initial 56 stays.
    bar.SetWidth(0);
    bar.SetWidth(-5);
    EXPECT_EQ(bar.Width(), 56);
    bar.SetWidth(40);
    EXPECT_EQ(bar.Width(), 40);
}

class TRecordingControl : public IvdTimeBarControl {
public:
    bool Refuse = false;
    bool Wants = false;
    QStringList Calls;
    void DoBeforeIntervalsChange(TIntervals from, TIntervals to, bool& canChange) override
    {
        // Intervals are logged as numbers, so a change from Min15 to Min30 reads "before 3 1".
        Calls << QStringLiteral("before %1 %2").arg(from).arg(to);
        canChange = !Refuse;
    }
    void ReslotGrids(TIntervals to) override { Calls << QStringLiteral("reslot %1").arg(to); }
    bool WantsAllTimeBars() const override { return Wants; }
    void SetShowAllTimeBars(bool) override { Calls << QStringLiteral("all time bars"); }
    void DoAfterIntervalsChange(TIntervals to) override { Calls << QStringLiteral("after %1").arg(to); }
};

TEST(TimeBar, IntervalChangeProtocol)
{
    TvdTimeBar bar;
    TRecordingControl control;
    bar.Control = &control;
    control.Refuse = true;
    // A refusal returns false and ends the change after the first call: the interval stays and
    // neither the grids nor the closing notice follow.
    EXPECT_FALSE(bar.SetIntervals(Min30));
    EXPECT_EQ(bar.Intervals(), Min15);
    EXPECT_EQ(control.Calls, QStringList{QStringLiteral("before 3 1")}) << "a refusal re-slots nothing";

    control.Calls.clear();
    control.Refuse = false;
    control.Wants = true;
    EXPECT_TRUE(bar.SetIntervals(Min30));
    // The question comes first and the closing notice last, when the grids already have the new
    // slots. The call for all time bars is there only because the control wants it.
    EXPECT_EQ(control.Calls, (QStringList{QStringLiteral("before 3 1"), QStringLiteral("reslot 1"),
                                          QStringLiteral("all time bars"), QStringLiteral("after 1")}));
    control.Calls.clear();
    // An unchanged value returns before the control is even asked.
    bar.SetIntervals(Min30);
    EXPECT_TRUE(control.Calls.isEmpty()) << "same value";
}

} // namespace
