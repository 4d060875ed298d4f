// The recurrence dialog as the running program opens it: New Appointment,
// the editor's "Recurrence..." button, a weekly rule, OK in both; the item
// is saved as a series.
#include "app/tests/CalendarProgramTest.h"

#include "app/calendar/CCalendarBindings.h"
#include "app/calendar/CCalendarCommandBindings.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdRecurrence.h"
#include "calendar/views/forms/FvdAppointmentEditor.h"
#include "calendar/views/forms/FvdRecurrenceEditor.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QCheckBox>
#include <cmath>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Ten in the morning of today: an hour from the next slot then stays within
// the day (late in the evening it would run past midnight, and the editor
// asks about an all-day event).
class TMorningClock : public IClock {
public:
    // The whole part of a TDateTime is the day and the fraction the time: 46000.73 is floored to
    // 46000, and 10.0 / 24 adds about 0.4167, which is ten o'clock.
    TDateTime Now() const override { return std::floor(SystemClock().Now()) + 10.0 / 24; }
    // Elapsed time stays real, so code that measures a duration still sees it advance while Now
    // stands still for the day.
    qint64 MonotonicMs() const override { return SystemClock().MonotonicMs(); }
};

class RecurrenceEditorRoad : public CalendarProgramTest {
protected:
    // Adds the calendar commands while the program's services are being set up, so the shortcut
    // for a new appointment is there by the time the test body runs.
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        RunProgram([this](TFormUiServices&) { Commands = Add<TCalendarCommandBindings>(*Calendar); }, during);
    }

    TCalendarCommandBindings* Commands = nullptr;
};

} // namespace

TEST_F(RecurrenceEditorRoad, TheAppointmentEditorsButtonOpensItAndOkMakesASeries)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        // The clock is declared before its binding, so it is destroyed after it and the binding
        // does not outlast the clock it refers to.
        TMorningClock morning;
        const TCalendarClockBinding clock(morning);
        TFrmCalendarDB& db = Calendar->CalendarDB();
        db.LoadCalendars();
        ASSERT_NE(db.AppointmentsOf(0), nullptr);
        QString description;
        // Both dialog handlers are registered ahead of the input that opens their dialog: this one
        // before the shortcut, the inner one before the click on the recurrence button.
        FormsTest::WhenModalIs<TfrmAppointmentEditor>([&](TfrmAppointmentEditor* editor) {
            QTest::keyClicks(editor->edtSubject, QStringLiteral("Stand-up"));
            FormsTest::WhenModalIs<TfrmRecurrenceEditor>([&](TfrmRecurrenceEditor* recurrence) {
                // A radio button may be wider than its label, and a click in the empty part does
                // not check it. Five pixels from the left edge at half height lands on the
                // indicator.
                QTest::mouseClick(recurrence->rbWeekly, Qt::LeftButton, {}, QPoint(5, recurrence->rbWeekly->height() / 2));
                EXPECT_TRUE(recurrence->pnlWeekly->isVisible());
                // Copied while the dialog is open, and checked after it has closed. If the
                // handlers did not run, the string stays empty and the check for its opening words
                // fails.
                description = recurrence->memOccurDescription->toPlainText();
                FormsTest::Screenshot(recurrence, QStringLiteral("recurrence-from-frame"));
                QTest::mouseClick(recurrence->btnOK, Qt::LeftButton);
            });
            QTest::mouseClick(editor->btnRecurrence, Qt::LeftButton);
            QTest::mouseClick(editor->btnOK, Qt::LeftButton);
        });
        frame.activateWindow();
        QApplication::setActiveWindow(&frame);
        // The shortcut needs the frame to be active. The result of the wait is not checked: after
        // a second the key is sent regardless.
        FormsTest::WaitFor([&] { return QApplication::activeWindow() == &frame; }, 1000);
        QTest::keyClick(&frame, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(description.startsWith(QStringLiteral("Occurs every "))) << qPrintable(description);
        TvdAppointments& items = *db.AppointmentsOf(0);
        TvdCustomEvent* master = nullptr;
        // The subject alone is not enough: an appointment saved without its rule is passed over,
        // leaves master null and stops the test.
        for (int i = 0; i < items.Count(); ++i)
            if (items.GetItem(i)->Subject() == QStringLiteral("Stand-up") && items.GetItem(i)->IsRecurring())
                master = items.GetItem(i);
        ASSERT_NE(master, nullptr);
        // The cast gives null for a recurrence of another class, which the next check catches
        // before the rule is read.
        auto* rule = dynamic_cast<TvdRecurrence*>(master->GetRecurrence());
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->Rule(), rrWeekly);
        EXPECT_EQ(rule->EditorOutcome, eoOK);
    });
}
