// The calendar form offscreen over the hand-written calendar folder: both
// layouts, the toolbar's captions, the first show at eight in the morning,
// a re-skin that recolours at once and the storage's handlers on the
// manager's events.
#include "calendar/model/tests/support/CalendarStorageWorld.h"
#include "calendar/views/forms/FCalendarDB.h"
#include "calendar/views/forms/FvdCWToolBar.h"
#include "calendar/views/forms/FvdCalendarManager.h"
#include "calendar/views/forms/FvdDayViewControl.h"
#include "calendar/views/forms/FvdMultiMonths.h"
#include "calendar/views/forms/FvdResourceControls.h"
#include "calendar/views/forms/FvdTaskGrid.h"
#include "foundation/CCommaText.h"
#include "foundation/FtwColors.h"
#include "shell/CSkinTable.h"
#include "shell/CSkinnedWindows.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Opens the whole calendar form over a loaded storage and checks what reaches its day view, month
// calendars, toolbar and task pad. The fixture loads once, and each test then builds its own form
// on Db() and Skin. Layout goes through SetupUI, the starting state through AfterLoad and the
// first show, and colours through SkinnedWindows. Calling Loaded() again with the form open stands
// for a reload. Pictures go to the folder in SORLA_TEST_ARTIFACTS, or to the temporary folder when
// that is unset.
QString Artifact(const QString& name)
{
    return qEnvironmentVariable("SORLA_TEST_ARTIFACTS", QDir::tempPath()) + u'/' + name + QStringLiteral(".png");
}

struct CalendarForm : ::testing::Test, TCalendarStorageWorld {
    CalendarForm() : TCalendarStorageWorld(UsProfile(), QString())
    {
        DefaultSkin(Skin);
        Loaded();
    }
    // A fatal assertion in a helper leaves only the helper, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void Show(TFrmCalendarDBForm& form)
    {
        form.resize(1000, 640);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    TvdDayViewControlModel& Day(TFrmCalendarDBForm& form) { return form.CalendarManager->DayViewControl()->Model(); }

    // The re-skin test changes a copy, so this one keeps the default colours.
    TSkin Skin;
};

} // namespace

TEST_F(CalendarForm, BothLayoutsShowTheirHeadingSelectorAndCalendars)
{
    // The inner list is one calendar's name and path, and the outer list has one entry for each
    // added calendar. The constructor has already loaded without it, so Loaded() must run again to
    // bring Team in.
    Host.Shared.AdditionalCalendars = ListToCommaText({ListToCommaText({"Team", Path("Team.pcal")})});
    Loaded();
    TFrmCalendarDBForm form(Db(), Skin);
    // A child widget counts as visible only while its window is shown, so the visibility checks
    // need the form on screen first.
    ASSERT_NO_FATAL_FAILURE(Show(form));
    form.SetupUI(false);
    EXPECT_FALSE(form.CalendarManager->Heading().Visible());
    EXPECT_FALSE(form.cbResource->isVisible());
    EXPECT_EQ(Day(form).InView().size(), 2) << "every calendar side by side";
    EXPECT_TRUE(Day(form).Settings.ShowResourceName);
    EXPECT_TRUE(Day(form).Settings.ShowAllDayPanel);
    form.grab().save(Artifact(QStringLiteral("calendar-form-all")));

    // The same form changes layout in place, so what the first layout switched on, such as the
    // resource names, has to be switched off again.
    form.SetupUI(true);
    EXPECT_TRUE(form.CalendarManager->Heading().Visible());
    EXPECT_EQ(form.CalendarManager->Heading().Caption(), QStringLiteral("Calendar:"));
    EXPECT_TRUE(form.cbResource->isVisible());
    // The storage's own calendar and Team: the selector lists both although the view shows one.
    EXPECT_EQ(form.cbResource->count(), 2);
    EXPECT_EQ(Day(form).InView().size(), 1) << "one calendar at a time";
    EXPECT_FALSE(Day(form).Settings.ShowResourceName);
    EXPECT_FALSE(Day(form).Settings.ShowResourceDate);
    EXPECT_TRUE(Day(form).Settings.ShowAllDayPanel) << "the all-day band is always shown";
    form.grab().save(Artifact(QStringLiteral("calendar-form-one")));
}

TEST_F(CalendarForm, TheToolbarCarriesItsCaptionsAndTheFirstShowStartsAtEight)
{
    TFrmCalendarDBForm form(Db(), Skin);
    const QStringList captions{"Today", "Day", "Work Week", "Week", "Month", "Custom"};
    for (int i = 0; i < captions.size(); ++i)
        EXPECT_EQ(form.CalendarManager->ToolBar()->Button(i)->text(), captions.at(i));
    EXPECT_FALSE(form.FirstShowDone());
    form.CalendarManager->AfterLoad();
    ASSERT_NO_FATAL_FAILURE(Show(form));
    EXPECT_TRUE(form.FirstShowDone());
    TvdDayViewGridModel* grid = Day(form).CurrentGrid();
    ASSERT_NE(grid, nullptr);
    // The y just below the header gives the top row in sight. Its slot text is compared with that
    // of the eight o'clock row.
    const int row = grid->RowAtY(grid->HeaderHeight());
    EXPECT_EQ(grid->SlotText(row), grid->SlotText(grid->TimeToRow(QStringLiteral("8:00 AM"), false)));
    const TvdMultiMonthsModel& months = form.CalendarManager->MultiMonths()->Model();
    EXPECT_EQ(months.StartOfWeek(), swMon);
    EXPECT_TRUE(months.ShowWeekNumbers());
    EXPECT_EQ(months.WeekNumberFont().Size(), 6);
    EXPECT_EQ(Day(form).TimeBlockList(), &Db().TimeBlockList) << "new times are checked against the blocks";
}

TEST_F(CalendarForm, AReSkinRecoloursAtOnce)
{
    TFrmCalendarDBForm form(Db(), Skin);
    form.CalendarManager->AfterLoad();
    ASSERT_NO_FATAL_FAILURE(Show(form));
    // Taken before the colours change, at the size the later picture will have.
    const QImage before = form.grab().toImage();
    TSkin dark = Skin;
    // This is the only colour changed, and the blends expected below are all made from it.
    dark.TextColour(66 - 42) = 0x604020;
    // As the frame re-skins its windows after Customize.
    SkinnedWindows().Apply(dark);
    EXPECT_EQ(Day(form).TimeBar.Color(), BlendColor(0x604020, 0xE0E0E0));
    EXPECT_EQ(Day(form).TimeBar.LineColor(), BlendColor(0x604020, 0xA0A0A0));
    EXPECT_EQ(Day(form).CurrentGrid()->OffHrsColor, BlendColor(0x604020, 0xE0E0E0));
    const TvdMultiMonthsModel& months = form.CalendarManager->MultiMonths()->Model();
    EXPECT_EQ(months.WeekEndColor(), BlendColor(0x604020, 0xF0F0F0));
    // Expected as a fixed colour, not as a blend with the new text colour.
    EXPECT_EQ(months.HighlightColor, 0xFF8888);
    EXPECT_NE(form.grab().toImage(), before) << "recoloured without another show";
    form.grab().save(Artifact(QStringLiteral("calendar-form-reskinned")));
}

TEST_F(CalendarForm, TheStorageAnswersTheManagersEvents)
{
    TFrmCalendarDBForm form(Db(), Skin);
    // Starts as true, so a false afterwards can only have been set by a handler of the event.
    bool allow = true;
    TvdAppointment* item = Appointments().AddAppointment(
        QStringLiteral("9:00 AM"), QStringLiteral("10:00 AM"), false, false, -1, false, false, false,
        QStringLiteral("Appt"), QStringLiteral("Review"), kStorageMonday, kStorageMonday);
    Day(form).DoBeforeResourceChange(item, item->Resource(), nullptr, allow);
    EXPECT_FALSE(allow) << "items are not dragged between calendars";

    TvdTask* task = Tasks().AddTask(QStringLiteral("Figures"), QString(), kStorageMonday, kStorageMonday, false);
    bool inserted = false;
    // The task goes through an insert request first, and the test goes on only once that is
    // reported as done.
    Request(task, davInsert, inserted);
    ASSERT_TRUE(inserted);
    // Both checks below compare with this first value. One toggle makes the task differ from it,
    // and a second toggle would make it equal again, so the last check shows that the click in
    // column 2 changed nothing.
    const bool complete = task->Complete();
    TvdTaskGridControlModel& pad = form.CalendarManager->TaskControl()->Control();
    const QRect done = pad.Grid().Columns().GetItem(1)->ColumnRect();
    // The handler is called directly rather than through a mouse event, so it must be set by now.
    ASSERT_TRUE(pad.OnMouseDownTask);
    pad.OnMouseDownTask(&pad, task, Qt::LeftButton, done.center().x(), done.bottom() + 20);
    EXPECT_NE(task->Complete(), complete) << "a click in the completion column ticks the task";
    pad.OnMouseDownTask(&pad, task, Qt::LeftButton, pad.Grid().Columns().GetItem(2)->ColumnRect().center().x(), 40);
    EXPECT_NE(task->Complete(), complete) << "another column leaves it";
}

// A reload while the form is open (another program's import asks for one):
// the items are read anew and a calendar no longer listed goes, and the
// view keeps neither a selection nor a grid on what was freed.
TEST_F(CalendarForm, AReloadWithTheFormOpenLeavesNothingOnFreedCalendarsOrItems)
{
    Host.Shared.AdditionalCalendars = ListToCommaText({ListToCommaText({"Team", Path("Team.pcal")})});
    Loaded();
    TFrmCalendarDBForm form(Db(), Skin);
    form.CalendarManager->AfterLoad();
    ASSERT_NO_FATAL_FAILURE(Show(form));
    form.SetupUI(false);
    ASSERT_EQ(Day(form).InView().size(), 2);
    // Puts the same nine o'clock appointment into the calendar with the given index and returns
    // it, so a test can select it.
    const auto review = [this](int calendar) {
        return Appointments(calendar).AddAppointment(QStringLiteral("9:00 AM"), QStringLiteral("10:00 AM"), false,
                                                     false, -1, false, false, false, QStringLiteral("Appt"),
                                                     QStringLiteral("Review"), kStorageMonday, kStorageMonday);
    };
    review(0);
    // After the second reload this calendar is gone and the pointer is a bare address: it may be
    // compared or looked up, but not followed.
    TvdResource* team = Db().Resources.GetItem(1);
    Day(form).SelectAppointment(review(1));
    ASSERT_NE(Day(form).SelectedItem(), nullptr);

    // The list of calendars is unchanged here, so both calendars stay in view and only the items
    // are replaced.
    Loaded();
    // Grabbing paints the form, which makes the view use whatever it still holds after the reload.
    form.grab();
    EXPECT_EQ(Day(form).SelectedItem(), nullptr) << "the selected item was read anew";
    EXPECT_EQ(Day(form).InView().size(), 2);

    // The first reload cleared the selection, so an item of Team is selected again before Team
    // itself goes.
    Day(form).SelectAppointment(review(1));
    Host.Shared.AdditionalCalendars.clear();
    Loaded();
    form.grab();
    ASSERT_EQ(Db().Resources.Count(), 1);
    EXPECT_EQ(Day(form).InView().size(), 1) << "the team calendar left the view";
    EXPECT_EQ(Day(form).GridOf(team), nullptr);
    EXPECT_EQ(Day(form).SelectedItem(), nullptr);
    // With the team calendar gone, the active one is the single calendar left.
    EXPECT_EQ(Day(form).ActiveResource(), Db().Resources.GetItem(0));
    // Laying out again after the removal shows that the side by side layout also works with one
    // calendar.
    form.SetupUI(false);
    form.grab().save(Artifact(QStringLiteral("calendar-form-reloaded")));
}
