// The grids' context menus: what they show and enable for a state, the
// calendar list kept behind the first five entries, and where clicks go.
#include "calendar/model/tests/TestSupport.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/IvdMenuTarget.h"
#include "calendar/model/forms/FvdEventPopupMenu.h"
#include "calendar/model/tests/support/CalendarStandIns.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Stands in for the owner of the menus: each override appends one line to Log, so a test compares
// a run of clicks, order included, with a single list. Enum arguments are logged as numbers, which
// ties the expected strings to the enum values.
class TRecordingTarget : public IvdMenuTarget {
public:
    void NewItemOfType(const QString& name) override { Log.append(QStringLiteral("new ") + name); }
    void NewAllDayAppointment() override { Log.append(QStringLiteral("new all-day")); }
    void NewAppointment(bool share, bool fromTemplate) override
    {
        Log.append(QStringLiteral("new share=%1 template=%2").arg(share).arg(fromTemplate));
    }
    void Print() override { Log.append(QStringLiteral("print")); }
    void GoToToday() override { Log.append(QStringLiteral("today")); }
    void GoToDate() override { Log.append(QStringLiteral("go to date")); }
    void QuickJump() override { Log.append(QStringLiteral("jump")); }
    void ChangeViewKind(TViewKind kind) override { Log.append(QStringLiteral("view %1").arg(kind)); }
    void SetIntervals(TIntervals intervals) override { Log.append(QStringLiteral("scale %1").arg(intervals)); }
    void ToggleHideOffHours() override { Log.append(QStringLiteral("hide off hours")); }
    void EditCurrentResource() override { Log.append(QStringLiteral("edit resource")); }
    QStringList Log;
};

// Gives one character per entry, in the order passed, '1' for enabled. A whole table row thus
// compares as one string, and the position of a differing character names the entry.
QString Enabled(const TvdMenuStates& s, std::initializer_list<TvdMenuEntry> entries)
{
    QString out;
    for (TvdMenuEntry e : entries)
        out += s[e].Enabled ? u'1' : u'0';
    return out;
}

// The result of save() is dropped, so a folder that cannot be written to does not fail the test.
void Shoot(QWidget& widget, const QString& name)
{
    widget.grab().save(qEnvironmentVariable("SORLA_TEST_ARTIFACTS", QDir::tempPath()) + u'/' + name
                       + QStringLiteral(".png"));
}

} // namespace

TEST(EventMenus, EnablingTable)
{
    // This order fixes the columns of the expected strings: in "110000000" just meNew and
    // meNewAllDay are enabled.
    const auto entries = {meNew, meNewAllDay, meOpen, meCut, meCopy, mePaste, meDelete, meShare, meAttachments};
    struct TCase {
        const char* Why;
        TvdMenuState State;
        const char* Expected;
    };
    TvdMenuState none;
    TvdMenuState selected = none;
    selected.HasSelection = true;
    // Copied from the selected state, so the table shows what the read-only flag alone takes away:
    // cut, delete and share go, open and copy stay.
    TvdMenuState readonly = selected;
    readonly.SelectedReadonly = true;
    // Sets three flags at once, each seen in its own column: CanPaste turns the sixth on,
    // SelectedInSeries the eighth off and SelectedHasAttachments the ninth on.
    TvdMenuState occurrence = selected;
    occurrence.SelectedInSeries = true;
    occurrence.SelectedHasAttachments = true;
    occurrence.CanPaste = true;
    const TCase cases[] = {
        {"nothing selected", none, "110000000"},
        {"a selection", selected, "001110110"},
        {"read-only", readonly, "001010000"},
        {"an occurrence cannot be shared", occurrence, "001111101"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Enabled(AppointmentMenuStates(c.State), entries), QLatin1String(c.Expected)) << c.Why;

    const TvdMenuStates plain = AppointmentMenuStates(none);
    EXPECT_FALSE(plain[meScale30].Visible);
    EXPECT_FALSE(plain[meComplete].Visible);
    EXPECT_FALSE(plain[meClearAll].Visible);
    // Visible and enabled are separate: the table above expects meOpen disabled for this same
    // state, yet it stays in the menu.
    EXPECT_TRUE(plain[meOpen].Visible);
    EXPECT_TRUE(plain[meView1Day].Checked);

    // The same empty state with the click on the time bar. The scale entries appear, with the
    // check mark following Intervals, and most of the calendar entries go.
    TvdMenuState timeBar = none;
    timeBar.OnTimeBar = true;
    timeBar.Intervals = Min15;
    const TvdMenuStates bar = AppointmentMenuStates(timeBar);
    EXPECT_TRUE(bar[meScale15].Visible && bar[meScale15].Checked);
    EXPECT_FALSE(bar[meScale30].Checked);
    EXPECT_TRUE(bar[meHideOffHours].Visible);
    for (TvdMenuEntry e : {meNew, meOpen, meDelete, meShare, meView, meResources, meGoToToday, meJump})
        EXPECT_FALSE(bar[e].Visible) << e;
    for (TvdMenuEntry e : {meCut, meCopy, mePaste, mePrint})
        EXPECT_TRUE(bar[e].Visible) << e;

    // The visible set decides, also over the time bar.
    timeBar.Visible = kAllMenuItems & ~MenuItemBit(vmiPrint);
    // One bit is cleared and the rest of the state is unchanged; mePrint was visible just above,
    // so its hiding comes from the mask.
    EXPECT_FALSE(AppointmentMenuStates(timeBar)[mePrint].Visible);

    // The task grid's menu: no calendar entries, "C&omplete" checked by the task.
    TvdMenuState task = selected;
    // Starts from the selected state, so HasSelection is still set when meComplete is expected to
    // be enabled.
    task.SelectedComplete = true;
    const TvdMenuStates tasks = TaskMenuStates(task);
    EXPECT_TRUE(tasks[meComplete].Visible && tasks[meComplete].Enabled && tasks[meComplete].Checked);
    EXPECT_FALSE(tasks[meCut].Visible);
    EXPECT_FALSE(tasks[meResources].Visible);
    EXPECT_FALSE(tasks[meAutoPreview].Visible);
}

TEST(EventMenus, MenusOnAStandInGrid)
{
    TRecordingDialogs dialogs;
    // Declared after the dialogs, so it is destroyed before them.
    TCalendarDialogsBinding binding(dialogs);
    TvdResources calendars;
    calendars.AddResource()->SetCaption(QStringLiteral("Home"));
    calendars.AddResource()->SetCaption(QStringLiteral("Work"));
    TvdAppointments appointments;
    appointments.SetResource(calendars.GetItem(0));
    TStandInViewControl view;
    TStandInGrid grid;
    grid.View = &view;
    appointments.SetGrid(&grid);
    TRecordingTarget target;

    TvdAppointmentPopupMenu menu;
    menu.SetGrid(&grid, &appointments);
    menu.SetTarget(&target);
    menu.SetEventTypes(&appointments.GetEventTypes());
    menu.SetResources(&calendars);
    // Called twice on purpose: the second call has to replace the calendar entries. Five fixed
    // entries and two calendars make 7; appending again would give 9.
    menu.SetResources(&calendars);
    EXPECT_EQ(menu.ResourceMenu()->actions().size(), 7);
    EXPECT_EQ(menu.ResourceMenu()->actions().at(5)->text(), QStringLiteral("Home"));
    EXPECT_EQ(menu.Action(meCopy)->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));

    menu.Prepare(menu.StateOfGrid(false, vkMonth, false));
    EXPECT_TRUE(menu.Action(meViewMonth)->isChecked());
    EXPECT_FALSE(menu.Action(meOpen)->isEnabled());
    menu.popup(QPoint(10, 10));
    // Lets the popup handle its pending events before it is grabbed.
    QApplication::processEvents();
    Shoot(menu, QStringLiteral("calendar-appointment-menu"));
    menu.hide();

    // The menu is hidden by now; trigger() fires the actions directly, so the calls reach the
    // target without mouse events.
    menu.Action(meViewWeek)->trigger();
    menu.Action(meScale15)->trigger();
    menu.Action(meNewAllDay)->trigger();
    menu.NewMenu()->actions().at(1)->trigger();
    EXPECT_EQ(target.Log, (QStringList{QStringLiteral("view 3"), QStringLiteral("scale 3"),
                                       QStringLiteral("new all-day"), QStringLiteral("new Call")}));

    // A calendar entry toggles that calendar.
    menu.ResourceMenu()->actions().at(6)->trigger();
    // Entry 6 less the five fixed ones is index 1, the calendar "Work".
    EXPECT_FALSE(calendars.GetItem(1)->Visible());
}

TEST(EventMenus, TaskMenu)
{
    TRecordingDialogs dialogs;
    TCalendarDialogsBinding binding(dialogs);
    TvdTasks tasks;
    TvdTaskPopupMenu menu;
    // There is no grid here, so StateOfGrid has to work with a null one.
    menu.SetGrid(nullptr, &tasks);
    menu.SetEventTypes(&tasks.GetEventTypes());
    menu.Prepare(menu.StateOfGrid());
    EXPECT_EQ(menu.ViewMenu()->title(), QStringLiteral("TaskPad View"));
    menu.popup(QPoint(10, 10));
    QApplication::processEvents();
    Shoot(menu, QStringLiteral("calendar-task-menu"));
    menu.hide();
    menu.ViewMenu()->actions().at(0)->trigger();
    // The recording dialogs put a caption and a bar before the text when there is a caption, so
    // this bare text also shows that the box had none.
    EXPECT_EQ(dialogs.Boxes, QStringList{QStringLiteral("This feature is under development!")});
}
