// Series as a user keeps them: made in the day view with the editor's
// "Recurrence..." button, edited through "Open the series" from one of its
// occurrences, and found whole after the program starts again.
#include "app/tests/CalendarDayRoad.h"

#include "calendar/model/CvdRecurrence.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/views/forms/FvdAppointmentEditor.h"
#include "calendar/views/forms/FvdEventSideDialogs.h"
#include "calendar/views/forms/FvdRecurrenceEditor.h"
#include "calendar/views/forms/FvdSpinEdit.h"
#include "calendar/views/forms/FvdTaskEditor.h"
#include "calendar/views/forms/FvdTaskGrid.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace {

// Series made and edited through the day view and the tasks view, run after run.
class CalendarSeriesRoad : public CalendarDayRoad {
protected:
    // A daily series of count made on the first shown day at nine through the editor.
    static void MakeDailySeries(TvdDayViewControl* view, const QString& subject, int count)
    {
        TvdDayViewGridModel& grid = *view->Model().CurrentGrid();
        FormsTest::WhenModalIs<TfrmAppointmentEditor>([&](TfrmAppointmentEditor* editor) {
            QTest::keyClicks(editor->edtSubject, subject);
            FormsTest::WhenModalIs<TfrmRecurrenceEditor>([&](TfrmRecurrenceEditor* recurrence) {
                QTest::mouseClick(recurrence->rbDaily, Qt::LeftButton, {}, QPoint(5, recurrence->rbDaily->height() / 2));
                QTest::mouseClick(recurrence->rbEndAfter, Qt::LeftButton, {},
                                  QPoint(5, recurrence->rbEndAfter->height() / 2));
                recurrence->spedtOccurrence->setFocus();
                recurrence->spedtOccurrence->selectAll();
                QTest::keyClicks(recurrence->spedtOccurrence, QString::number(count));
                QTest::mouseClick(recurrence->btnOK, Qt::LeftButton);
            });
            QTest::mouseClick(editor->btnRecurrence, Qt::LeftButton);
            QTest::mouseClick(editor->btnOK, Qt::LeftButton);
        });
        QTest::mouseDClick(view, Qt::LeftButton, {}, SlotPoint(grid, 0, "9:00 AM"));
    }

    // The occurrence shown on a day of the five, by its subject.
    static TvdAppointment* ShownOn(TvdDayViewControl* view, TDateTime day, const QString& subject)
    {
        TvdAppointments* items = view->Model().CurrentGrid()->Appointments();
        for (int i = 0; items && i < items->Count(); ++i) {
            TvdAppointment* item = items->GetItem(i);
            if (item->StartDate() == day && item->Subject() == subject && item->DrawItems().Count() > 0)
                return item;
        }
        return nullptr;
    }

    // The occurrence on first + day double-clicked, the series or this
    // occurrence opened, its subject changed and saved.
    static void Rename(TvdDayViewControl* view, TDateTime day, const QString& from, const QString& to, bool series)
    {
        TvdAppointment* shown = ShownOn(view, day, from);
        ASSERT_NE(shown, nullptr) << "shown on " << day;
        FormsTest::WhenModalIs<TfrmRecurDlgBox>([&](TfrmRecurDlgBox* box) {
            const bool firstIsSeries = box->rbOption1->text().contains(QLatin1String("series"));
            QRadioButton* choice = firstIsSeries == series ? box->rbOption1 : box->rbOption2;
            EXPECT_EQ(choice->text(), series ? QStringLiteral("Open the series.") : QStringLiteral("Open this occurrence."));
            choice->setChecked(true);
            FormsTest::WhenModalIs<TfrmAppointmentEditor>([&](TfrmAppointmentEditor* editor) {
                EXPECT_EQ(editor->btnRecurrence->isEnabled(), series) << "the series is open";
                editor->edtSubject->selectAll();
                QTest::keyClicks(editor->edtSubject, to);
                QTest::mouseClick(editor->btnOK, Qt::LeftButton);
            });
            QTest::mouseClick(box->btnOk, Qt::LeftButton);
        });
        const QPoint at = shown->DrawItems().GetItem(0)->Rect.center() + QPoint(view->Model().CurrentGrid()->Left, 0);
        QTest::mouseDClick(view, Qt::LeftButton, {}, at);
        EXPECT_NE(ShownOn(view, day, to), nullptr);
    }

    // A daily series of ten made on the first shown day as "Daily", then
    // occurrences opened (the series or themselves) and renamed, in order;
    // the first shown day, 0 when the day view did not show.
    struct TRenaming {
        int Day;
        const char* From;
        const char* To;
        bool Series;
    };
    TDateTime DailySeriesRenamed(std::initializer_list<TRenaming> renamings)
    {
        TDateTime first = 0;
        Run([&](TFrmMain&, TFrmApp& frame) {
            TvdDayViewControl* view = ShowDayView(frame);
            ASSERT_NE(view, nullptr);
            first = view->Model().CurrentGrid()->FirstShownDate();
            MakeDailySeries(view, QStringLiteral("Daily"), 10);
            for (const TRenaming& r : renamings)
                Rename(view, first + r.Day, QLatin1String(r.From), QLatin1String(r.To), r.Series);
        });
        return first;
    }

    // The tasks view's pad, shown.
    TvdTaskGridControl* ShowTasks(TFrmApp& frame)
    {
        frame.Menus->Action(QStringLiteral("MenuShow3"))->trigger();
        TvdTaskGridControl* pad = Unit<TCalendarManagerBindings>()->Pad();
        if (!pad || !FormsTest::WaitFor([&] { return pad->isVisible() && pad->Grid()->width() > 100; }))
            return nullptr;
        return pad;
    }
    // A daily task made from the pad's add row through the task editor: fill
    // types into the editor first, look sees the recurrence editor as it opens.
    static void MakeDailyTask(TvdTaskGridControl* pad, const QString& subject,
                              const std::function<void(TfrmTaskEditor*)>& fill = {},
                              const std::function<void(TfrmRecurrenceEditor*)>& look = {})
    {
        FormsTest::WhenModalIs<TfrmTaskEditor>([&](TfrmTaskEditor* editor) {
            QTest::keyClicks(editor->edtSubject, subject);
            if (fill)
                fill(editor);
            FormsTest::WhenModalIs<TfrmRecurrenceEditor>([&](TfrmRecurrenceEditor* recurrence) {
                if (look)
                    look(recurrence);
                QTest::mouseClick(recurrence->rbDaily, Qt::LeftButton, {}, QPoint(5, recurrence->rbDaily->height() / 2));
                QTest::mouseClick(recurrence->btnOK, Qt::LeftButton);
            });
            QTest::mouseClick(editor->btnRecurrence, Qt::LeftButton);
            QTest::mouseClick(editor->btnOK, Qt::LeftButton);
        });
        TvdTaskGrid& grid = *pad->Grid();
        QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.Grid().AddRowRect().center());
    }
    // A date box given the text it shows for date, typed, and left.
    static void TypeDate(TvdDateEdit* box, TDateTime date, QWidget* next)
    {
        Enter(box);
        box->selectAll();
        QTest::keyClicks(box, TvdDateEditModel::FormatDate(box->Model().DisplayFormat, date));
        Leave(box, next);
        EXPECT_EQ(box->CurDate(), date);
    }
    // The tasks of subject, by due date; one a day.
    QMap<TDateTime, TvdTask*> Tasks(const QString& subject) const
    {
        QMap<TDateTime, TvdTask*> found;
        TvdTasks* tasks = Db().TasksOf(0);
        for (int i = 0; tasks && i < tasks->Count(); ++i) {
            TvdTask* task = tasks->GetItem(i);
            if (task->Subject() != subject)
                continue;
            EXPECT_FALSE(found.contains(task->DueDate())) << "one task a day, on " << task->DueDate();
            found.insert(task->DueDate(), task);
        }
        return found;
    }
    // A click on the task's completion box in the pad: its row found
    // below the add row, in the completion column.
    static void Tick(TvdTaskGridControl* pad, TvdTask* task)
    {
        TvdTaskGridModel& model = pad->Grid()->Grid();
        const int x = pad->Control().Grid().Columns().GetItem(1)->ColumnRect().center().x();
        int y = 0;
        const auto rowShown = [&] {
            for (y = model.AddRowRect().bottom() + 1; y < pad->Grid()->height(); ++y)
                if (model.TaskAt(x, y) == task)
                    return true;
            pad->Grid()->update();
            return false;
        };
        ASSERT_TRUE(FormsTest::WaitFor(rowShown)) << "the task's row is shown";
        QTest::mouseClick(pad->Grid(), Qt::LeftButton, {}, QPoint(x, y + 2));
    }

    static QList<TDateTime> Days(const QList<TvdAppointment*>& items)
    {
        QList<TDateTime> days;
        for (const TvdAppointment* item : items)
            days.append(item->StartDate());
        std::sort(days.begin(), days.end());
        return days;
    }
    static QList<TDateTime> DaysFrom(TDateTime first, int count)
    {
        QList<TDateTime> days;
        for (int n = 0; n < count; ++n)
            days.append(first + n);
        return days;
    }
};

} // namespace

// Each edit opens the series from another occurrence: the second one stores
// the series again, with whatever the first left among its except dates.
TEST_F(CalendarSeriesRoad, OpenTheSeriesFromOneOccurrenceThenSaveKeepsEveryOccurrence)
{
    const TDateTime first = DailySeriesRenamed(
        {{2, "Daily", "Daily, renamed", true}, {4, "Daily, renamed", "Daily, renamed twice", true}});
    ASSERT_NE(first, 0);
    Run([&](TFrmMain&, TFrmApp&) {
        const QList<TvdAppointment*> items = Stored(QStringLiteral("Daily, renamed twice"));
        EXPECT_EQ(Days(items), DaysFrom(first, 10)) << "after a restart, the opened days too";
        ASSERT_FALSE(items.isEmpty());
        auto* rule = dynamic_cast<TvdRecurrence*>(items.first()->GetRecurrence());
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->ExceptDates().Count(), 0);
        for (const TvdAppointment* item : items)
            EXPECT_TRUE(item->ExceptionFields.trimmed().isEmpty()) << "no occurrence became an exception";
    });
}

// "Open this occurrence" keeps its change as an exception of its own, the
// series around it as it was, also when the series is edited after it.
TEST_F(CalendarSeriesRoad, OpenThisOccurrenceKeepsItsChangeApartFromTheSeries)
{
    const TDateTime first =
        DailySeriesRenamed({{2, "Daily", "Moved room", false}, {4, "Daily", "Daily, renamed", true}});
    ASSERT_NE(first, 0);
    Run([&](TFrmMain&, TFrmApp&) {
        QList<TDateTime> others = DaysFrom(first, 10);
        others.removeOne(first + 2);
        EXPECT_EQ(Days(Stored(QStringLiteral("Daily, renamed"))), others);
        EXPECT_EQ(Days(Stored(QStringLiteral("Moved room"))), QList<TDateTime>{first + 2});
    });
}

// A tick on today's occurrence of a daily task is kept: it is done after a
// restart, and the next occurrence is there to do.
TEST_F(CalendarSeriesRoad, TickingOneOccurrenceOfARecurringTaskIsKept)
{
    const TDateTime today = std::floor(Morning.Now());
    Run([&](TFrmMain&, TFrmApp& frame) {
        TvdTaskGridControl* pad = ShowTasks(frame);
        ASSERT_NE(pad, nullptr);
        MakeDailyTask(pad, QStringLiteral("Water the plants"));
        QMap<TDateTime, TvdTask*> tasks = Tasks(QStringLiteral("Water the plants"));
        ASSERT_TRUE(tasks.contains(today));
        Tick(pad, tasks[today]);
        tasks = Tasks(QStringLiteral("Water the plants"));
        ASSERT_TRUE(tasks.contains(today));
        EXPECT_TRUE(tasks[today]->Complete());
        EXPECT_TRUE(tasks.contains(today + 1)) << "the next one shows";
    });
    Run([&](TFrmMain&, TFrmApp&) {
        const QMap<TDateTime, TvdTask*> tasks = Tasks(QStringLiteral("Water the plants"));
        ASSERT_TRUE(tasks.contains(today));
        EXPECT_TRUE(tasks[today]->Complete()) << "done after a restart";
        ASSERT_TRUE(tasks.contains(today + 1)) << "the next one shows";
        EXPECT_FALSE(tasks[today + 1]->Complete());
    });
}

// A task given its dates before its recurrence is made keeps them: the
// series starts at the task's due date, the next occurrence starting as
// long before its due date as the task did, and the dialog asks no
// appointment time of a task.
TEST_F(CalendarSeriesRoad, ARecurringTaskStartsAtItsOwnDates)
{
    const TDateTime today = std::floor(Morning.Now());
    const QString subject = QStringLiteral("Weekly report");
    const auto expectDates = [&](const char* when) {
        const QMap<TDateTime, TvdTask*> tasks = Tasks(subject);
        EXPECT_EQ(tasks.keys(), (QList<TDateTime>{today + 4, today + 5})) << when;
        for (TvdTask* task : tasks)
            EXPECT_EQ(task->StartDate(), task->DueDate() - 2) << when << ", due " << task->DueDate();
    };
    Run([&](TFrmMain&, TFrmApp& frame) {
        TvdTaskGridControl* pad = ShowTasks(frame);
        ASSERT_NE(pad, nullptr);
        bool timeShown = true;
        TDateTime effective = 0;
        MakeDailyTask(
            pad, subject,
            [&](TfrmTaskEditor* editor) {
                TypeDate(editor->dtStartDate, today + 2, editor->edtSubject);
                TypeDate(editor->dtDueDate, today + 4, editor->edtSubject);
            },
            [&](TfrmRecurrenceEditor* recurrence) {
                timeShown = recurrence->gbApptTime->isVisible();
                effective = recurrence->dtStartRange->CurDate();
            });
        EXPECT_FALSE(timeShown) << "no appointment time for a task";
        EXPECT_EQ(effective, today + 4) << "the series starts at the due date";
        QMap<TDateTime, TvdTask*> tasks = Tasks(subject);
        ASSERT_EQ(tasks.keys(), QList<TDateTime>{today + 4}) << "the first occurrence, due as typed";
        EXPECT_EQ(tasks[today + 4]->StartDate(), today + 2) << "starting as typed";
        Tick(pad, tasks[today + 4]);
        expectDates("the next one shows");
    });
    Run([&](TFrmMain&, TFrmApp&) { expectDates("after a restart"); });
}
