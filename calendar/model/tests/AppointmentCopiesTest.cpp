// Copies of appointments: pasted to the day the view shows, dropped on the
// grid with the calendar's defaults, shared at the source's own day, and the
// template a new item starts from.
#include "calendar/model/CvdEventExtras.h"
#include "calendar/model/CvdTasks.h"
#include "support/AppointmentsWithRules.h"

#include <gtest/gtest.h>

namespace {

// Checks how appointments are copied by AddCopy, the clipboard, sharing and dropping, and how a
// template is picked. The fixture puts a 09:00 to 10:00 source on kMonday while the view stands
// three days later, so the start date tells whether a copy followed the view or its source.
// Conflicts are disallowed, so a copy that lands on a taken slot can be refused, which shows as a
// null result and an unchanged count. Each test builds a fresh fixture, and the table-driven one
// does so for each case.
struct TCopies : TAppointmentsWithRules {
    TCopies() : TAppointmentsWithRules(rdmVel32)
    {
        Grid.View = &View;
        View.Date = kMonday + 3;
        Appointments.SetGrid(&Grid);
        Appointments.SetClipboard(&Clipboard);
        Appointments.SetConflictingAppt(caDisAllowed);
        Source = Add(kMonday, "09:00", "10:00", "Review");
    }
    // The grid and the clipboard go before the appointments of the base.
    ~TCopies()
    {
        Appointments.SetGrid(nullptr);
        Appointments.SetClipboard(nullptr);
    }
    TvdAppointment* Add(TDateTime day, const char* start, const char* end, const char* subject)
    {
        TvdAppointment* item = Appointments.GetItem(Appointments.Add()->Index());
        item->SetStartDate(day);
        item->SetStartTime(QLatin1String(start));
        item->SetEndDate(day);
        item->SetEndTime(QLatin1String(end));
        item->SetSubject(QLatin1String(subject));
        return item;
    }
    // The editor's answer, without a window.
    void EditorAnswers(bool ok)
    {
        Appointments.OnBeforeShowEditor = [ok](TvdAppointment*, bool& handled, bool& save) {
            // Setting handled keeps the real editor out of the test; save carries the user's OK or
            // Cancel.
            handled = true;
            save = ok;
        };
    }
    TStandInViewControl View;
    TStandInGrid Grid;
    TvdEventsClipBoard Clipboard{TvdCollection::ItemClass<TvdAppointment>()};
    TvdAppointment* Source = nullptr;
};

TEST(AppointmentCopies, AddCopyGoesToTheViewsDay)
{
    struct TCase {
        const char* Why;
        const char* StartTime;
        bool Edit, EditorOk, Refuse;
        bool Made;
        const char* Start;
    } cases[] = {
        {"the source's time on the view's day", "", false, true, false, true, "09:00"},
        {"the given time", "14:00", false, true, false, true, "14:00"},
        {"the editor confirms", "14:00", true, true, false, true, "14:00"},
        {"the editor cancelled frees the copy", "14:00", true, false, false, false, ""},
        {"the before-create hook refuses", "", false, true, true, false, ""},
    };
    for (const TCase& c : cases) {
        TCopies f;
        f.EditorAnswers(c.EditorOk);
        // The hook is set after the source exists, so it refuses the copy alone.
        if (c.Refuse)
            f.Appointments.OnBeforeCreate = [](TvdAppointments*, bool& can) { can = false; };
        TvdAppointment* copy = f.Appointments.AddCopy(*f.Source, c.Edit, QLatin1String(c.StartTime), true);
        EXPECT_EQ(copy != nullptr, c.Made) << c.Why;
        // One item left means only the source: a copy that was cancelled or refused must not stay
        // in the collection.
        EXPECT_EQ(f.Appointments.Count(), c.Made ? 2 : 1) << c.Why;
        if (!copy)
            continue;
        EXPECT_EQ(copy->StartDate(), kMonday + 3) << c.Why;
        EXPECT_EQ(copy->StartTime(), QLatin1String(c.Start)) << c.Why;
        // The source's hour is kept when the start moves, so a copy at 14:00 runs to 15:00.
        EXPECT_EQ(copy->DurationMinutes(), 60) << c.Why;
        EXPECT_EQ(copy->Subject(), QStringLiteral("Review")) << c.Why;
        EXPECT_EQ(copy->EditState, esNormal) << c.Why;
    }
}

TEST(AppointmentCopies, ARefusedMoveFreesTheCopy)
{
    TCopies f;
    // Occupies 09:00 to 10:00 on the view's day, where the source's own time would land.
    f.Add(kMonday + 3, "09:00", "10:00", "Taken");
    EXPECT_EQ(f.Appointments.AddCopy(*f.Source, false, QString(), true), nullptr);
    EXPECT_EQ(f.Appointments.Count(), 2);
    EXPECT_NE(f.Appointments.AddCopy(*f.Source, false, QString(), false), nullptr) << "without the check";
}

TEST(AppointmentCopies, PasteTakesThePasteTime)
{
    TCopies f;
    // With UsePasteTime on, PasteTime replaces the source's 09:00, while the day still comes from
    // the view.
    f.Clipboard.UsePasteTime = true;
    f.Clipboard.PasteTime = QStringLiteral("15:00");
    f.Source->ShareID = QStringLiteral("SHARED");
    ASSERT_TRUE(f.Appointments.CopyToClipboard(f.Source));
    ASSERT_TRUE(f.Appointments.PasteFromClipboard());
    TvdAppointment* pasted = f.Appointments.GetItem(1);
    EXPECT_EQ(pasted->StartDate(), kMonday + 3);
    EXPECT_EQ(pasted->StartTime(), QStringLiteral("15:00"));
    // A pasted item is a new one, not another share of the source, so it must not carry the
    // ShareID.
    EXPECT_TRUE(pasted->ShareID.isEmpty());
    EXPECT_FALSE(f.Appointments.PasteFromClipboard()) << "the same time again conflicts";
}

TEST(AppointmentCopies, ShareCopyKeepsTheSourcesDay)
{
    TCopies f;
    f.Source->ShareID = QStringLiteral("SHARED");
    // A second collection that is given no grid, so no view's day comes into play; its conflict
    // rule has to be set separately from the fixture's.
    TvdAppointments other;
    other.SetConflictingAppt(caDisAllowed);
    TvdAppointment* copy = other.AddCopyForShare(*f.Source, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->StartDate(), kMonday);
    EXPECT_EQ(copy->StartTime(), QStringLiteral("09:00"));
    EXPECT_EQ(copy->ShareID, QStringLiteral("SHARED"));
    EXPECT_EQ(other.AddCopyForShare(*f.Source, true), nullptr) << "the first copy is in the way";
}

TEST(AppointmentCopies, DropTakesTheCalendarsDefaults)
{
    TCopies f;
    TvdTasks tasks;
    TvdTask* task = tasks.NewTask();
    task->SetSubject(QStringLiteral("File the report"));
    task->SetEventTypeName(QStringLiteral("ToDo"));
    f.EditorAnswers(true);
    // Day and times come from the drop, not from the task: kMonday + 1, 11:00 to 11:30.
    TvdAppointment* made =
        f.Appointments.AddFromDrop(*task, QStringLiteral("11:00"), true, QStringLiteral("11:30"), kMonday + 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Subject(), QStringLiteral("File the report"));
    EXPECT_EQ(made->EventTypeName(), QString()) << "the grid's default type, stored as it is";
    EXPECT_EQ(made->StartDate(), kMonday + 1);
    EXPECT_EQ(made->StartTime(), QStringLiteral("11:00"));
    EXPECT_EQ(made->EndTime(), QStringLiteral("11:30"));

    // Over another item the drop keeps the copied times; a cancelled editor frees it.
    f.EditorAnswers(false);
    const int before = f.Appointments.Count();
    // This slot is the source's own, and the count must be back at its earlier value once the
    // editor is cancelled.
    EXPECT_EQ(f.Appointments.AddFromDrop(*task, QStringLiteral("09:00"), true, QStringLiteral("10:00"), kMonday),
              nullptr);
    EXPECT_EQ(f.Appointments.Count(), before);
}

TEST(AppointmentCopies, PickTemplateMakesTheChoiceActive)
{
    TCopies f;
    // Without a list the call gives up before asking, hence the empty dialog log.
    EXPECT_FALSE(f.Appointments.PickTemplate(true, 1)) << "no template list";
    EXPECT_TRUE(f.Dialogs.Log.isEmpty());
    TvdApptTemplateList templates;
    for (const char* name : {"Lunch", "Call"})
        templates.AddTemplate()->TemplateName = QLatin1String(name);
    f.Appointments.Templates = &templates;

    f.Dialogs.PickedTemplate = 1;
    EXPECT_TRUE(f.Appointments.PickTemplate(true, -1));
    EXPECT_EQ(f.Dialogs.Log, QStringList{QStringLiteral("template picker")});
    EXPECT_EQ(templates.CurrentTemplate()->TemplateName, QStringLiteral("Call"));

    f.Dialogs.PickedTemplate = -1;
    EXPECT_FALSE(f.Appointments.PickTemplate(true, -1)) << "cancelled";
    // A cancelled pick must leave the earlier choice, index 1, active.
    EXPECT_EQ(templates.CurrentIndex, 1);
    // The result is false here although index 0 does become current, so the return value alone
    // does not tell whether the choice changed.
    EXPECT_FALSE(f.Appointments.PickTemplate(false, 0)) << "no dialog: the index alone";
    EXPECT_EQ(templates.CurrentIndex, 0);
    EXPECT_EQ(f.Appointments.NewItem()->Subject(), QStringLiteral("Lunch")) << "new items start from it";
}

} // namespace
