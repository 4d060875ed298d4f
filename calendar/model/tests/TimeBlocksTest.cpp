// Time blocks: where they apply, what they lock, and how they reach the
// appointments' conflict test.
#include "TestSupport.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdRecurrences.h"
#include "calendar/model/CvdTimeBlocks.h"
#include "calendar/model/CvdUtils.h"
#include "support/CalendarStandIns.h"

#include <gtest/gtest.h>

namespace {

// Monday 1 January 2024; a constant, since the date epoch of another file may not be set up yet.
constexpr TDateTime kMonday = 45292;
// A TDateTime counts days, so an hour is 1/24 of one: 12 * kHour is 0.5, noon.
constexpr TDateTime kHour = 1.0 / 24;

// Each test starts from a fresh list with one daily block from 12:00 to 13:00. The tests rely on
// the block being active and locked as added.
struct TBlocks : ::testing::Test {
    TBlocks()
    {
        Lunch = List.TimeBlocks().Add();
        Lunch->SetCaption(QStringLiteral("Lunch"));
        Lunch->SetTimes(12 * kHour, 13 * kHour);
        Lunch->SetRecurPattern(jrpDaily);
    }
    // from and to are hours after the midnight of day, fractions allowed: 11.5 is 11:30. The
    // captions of the blocks found are returned, so a failed comparison prints names and not
    // pointers.
    QStringList Conflicts(TDateTime day, double from, double to, bool lockFilter = true)
    {
        QList<TvdTimeBlock*> list;
        List.TimeBlocks().FindConflicts(list, lockFilter, day, day + from * kHour, day + to * kHour);
        QStringList out;
        for (TvdTimeBlock* b : list)
            out.append(b->Caption());
        return out;
    }
    // Members are built in this order and destroyed in reverse, so the profile and the dialogs are
    // bound before List exists and stay bound until it is gone.
    TFormatProfileBinding Profile{GermanProfile()};
    TRecordingDialogs Dialogs;
    TCalendarDialogsBinding DialogsBinding{Dialogs};
    TvdTimeBlockList List;
    TvdTimeBlock* Lunch = nullptr;
};

TEST_F(TBlocks, LockedBlockBoundsAreInclusive)
{
    // Touching is enough for FindConflicts: 11 to 12 ends just where Lunch starts and counts,
    // while 10 to 11 leaves an hour free and does not.
    struct TCase {
        double From, To;
        bool Conflicts;
    } cases[] = {{11, 12, true}, {13, 14, true}, {10, 11, false}, {11.5, 12.5, true}, {11, 14, true}};
    for (const TCase& c : cases)
        EXPECT_EQ(!Conflicts(kMonday, c.From, c.To).isEmpty(), c.Conflicts) << c.From << "-" << c.To;
    Lunch->Lock = false;
    EXPECT_TRUE(Conflicts(kMonday, 12, 13).isEmpty());
    // Looking for unlocked blocks, the first locked one switches the filter to locked.
    EXPECT_EQ(Conflicts(kMonday, 12, 13, false), QStringList{QStringLiteral("Lunch")});
    Lunch->Lock = true;
    // An inactive block neither conflicts nor occurs, although it is locked again here.
    Lunch->Active = false;
    EXPECT_TRUE(Conflicts(kMonday, 12, 13).isEmpty());
    EXPECT_FALSE(Lunch->OccursOn(kMonday));
}

TEST_F(TBlocks, WhereABlockApplies)
{
    // DayOfWeek counts from Sunday as 1, so Monday is 2. The columns of the table below depend on
    // it.
    ASSERT_EQ(DayOfWeek(kMonday), 2);
    struct TCase {
        TvdTBRecurPattern Pattern;
        QList<bool> MondayToSunday;
    } cases[] = {
        {jrpDaily, {true, true, true, true, true, true, true}},
        {jrpWeekDays, {true, true, true, true, true, false, false}},
        {jrpWeekEnds, {false, false, false, false, false, true, true}},
        {jrpNone, {false, false, true, false, false, false, false}},
    };
    for (const TCase& c : cases) {
        Lunch->SetRecurPattern(c.Pattern);
        Lunch->Dates.Clear();
        // Wednesday is entered as a date for every pattern. The weekend row still expects false on
        // Wednesday, so the date counts for jrpNone and not for jrpWeekEnds.
        Lunch->Dates.AddDateKey(kMonday + 2);
        for (int d = 0; d < 7; ++d)
            EXPECT_EQ(Lunch->OccursOn(kMonday + d), c.MondayToSunday.at(d)) << c.Pattern << " day " << d;
    }
    // Day 0 of the count was a Saturday, which the weekend pattern would match; it must be taken
    // as no date instead.
    EXPECT_FALSE([&] {
        Lunch->SetRecurPattern(jrpWeekEnds);
        return Lunch->OccursOn(0);
    }());
}

TEST_F(TBlocks, EverydayRemovesTheBlocksRule)
{
    TvdRecurrences& rules = List.TimeBlocks().Recurrences();
    TvdRecurrence* rule = rules.AddRecurrence(nullptr, rrDaily);
    Lunch->SetRecurrenceID(rule->RecurrenceID());
    Lunch->SetRecurPattern(jrpDialog);
    EXPECT_EQ(Lunch->Recurrence(), rule);
    Lunch->SetRecurPattern(jrpDaily);
    // The change of pattern takes the rule out of the collection and clears the block's id, so
    // rule is not used from here on.
    EXPECT_EQ(rules.Count(), 0);
    EXPECT_TRUE(Lunch->RecurrenceID().isEmpty());
}

TEST_F(TBlocks, TimesAndDuration)
{
    // An empty span is refused like a reversed one. Each refusal shows the box, beeps once and
    // leaves the old times, hence the start still at 12:00 below.
    EXPECT_FALSE(Lunch->SetTimes(13 * kHour, 13 * kHour));
    EXPECT_FALSE(Lunch->SetTimes(14 * kHour, 13 * kHour));
    EXPECT_EQ(Dialogs.Boxes, QStringList(2, QStringLiteral("Starting date cannot be after ending date!")));
    EXPECT_EQ(Dialogs.Beeps, 2);
    EXPECT_DOUBLE_EQ(Lunch->StartTime, 12 * kHour);
    Lunch->StartTime = 9 * kHour;
    // The duration is in minutes and moves the end, not the start: 9:00 plus 90 gives 10:30.
    Lunch->SetDuration(90);
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn"), Lunch->EndTime), QStringLiteral("10:30"));
    EXPECT_DOUBLE_EQ(Lunch->Duration(), 90);
}

TEST_F(TBlocks, StorageHearsAddAndDeleteAndMayRefuse)
{
    TRecordingDataAction action;
    // Lunch was added before this, so the first verb recorded is the insert of the second block.
    List.SetDataAction(&action);
    TvdTimeBlock* second = List.TimeBlocks().Add();
    action.Refuse = {davDelete};
    List.TimeBlocks().Delete(second->Index());
    // An index out of range is ignored without asking the storage. The refused delete was asked,
    // so Verbs ends with two deletes and not three.
    List.TimeBlocks().Delete(99);
    EXPECT_EQ(List.TimeBlocks().Count(), 2);
    action.Refuse.clear();
    List.TimeBlocks().Delete(1);
    EXPECT_EQ(action.Verbs, (QList<int>{davInsert, davDelete, davDelete}));
    EXPECT_EQ(List.TimeBlocks().FindByID(Lunch->TimeBlockID()), Lunch);

    // The links hold ids and look the blocks up in the collection. An id that is not there and an
    // index past the end both give nullptr.
    TvdTimeBlockLinks links(nullptr, &List.TimeBlocks());
    links << Lunch->TimeBlockID() << QStringLiteral("gone");
    EXPECT_EQ(links.GetTimeBlock(0), Lunch);
    EXPECT_EQ(links.GetTimeBlock(1), nullptr);
    EXPECT_EQ(links.GetTimeBlock(2), nullptr);
}

TEST_F(TBlocks, ConflictTestOfAppointmentsSeesLockedBlocks)
{
    TStandInViewControl view;
    view.Blocks = &List;
    TStandInGrid grid;
    grid.View = &view;
    // There are no appointments in it, so a conflict can come only from the blocks, reached
    // through the grid and its view.
    TvdAppointments appointments;
    appointments.SetGrid(&grid);
    // Unlike FindConflicts, this test lets neighbours touch: 11 to 12 and 13 to 14 give 0, and
    // only a real overlap with Lunch gives 1.
    struct TCase {
        double From, To;
        int Kind;
    } cases[] = {{11, 12, 0}, {13, 14, 0}, {11.5, 12.5, 1}, {12, 13, 1}};
    for (const TCase& c : cases) {
        const TvdConflict conflict =
            appointments.CheckConflict(nullptr, false, kMonday + c.From * kHour, kMonday + c.To * kHour, nullptr, true);
        EXPECT_EQ(conflict.Kind, c.Kind) << c.From << "-" << c.To;
    }
}

} // namespace
