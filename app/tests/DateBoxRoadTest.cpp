// The appointment editor's date boxes in the running program: a box left as
// it shows, a box given the text it shows for another day, and Up and Down
// keep what the user meant, after a save and a restart; under the locale the
// tests run in (C.UTF-8) and under a German one.
#include "app/tests/WholeProgramTest.h"

#include "app/calendar/CCalendarBindings.h"
#include "app/calendar/CCalendarManagerBindings.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/views/forms/FvdAppointmentEditor.h"
#include "calendar/views/forms/FvdDateEdit.h"
#include "calendar/views/forms/FvdDayViewControl.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <optional>

namespace {

class TMorningClock : public IClock {
public:
    TDateTime Now() const override { return std::floor(SystemClock().Now()) + 10.0 / 24; }
    qint64 MonotonicMs() const override { return SystemClock().MonotonicMs(); }
};

class DateBoxRoad : public WholeProgramTest {
protected:
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        RunProgram([&](TFrmMain& main, TFrmApp& frame) {
            const TCalendarClockBinding clock(Morning);
            during(main, frame);
        });
    }
    TFrmCalendarDB& Db() const { return Unit<TCalendarBindings>()->CalendarDB(); }

    TMorningClock Morning;
};

// The box left with the focus, as a click elsewhere in the editor does.
void Leave(TvdDateEdit* box, QWidget* next)
{
    next->setFocus();
    ASSERT_TRUE(FormsTest::WaitFor([&] { return !box->hasFocus(); }));
}

void Enter(TvdDateEdit* box)
{
    box->setFocus();
    ASSERT_TRUE(FormsTest::WaitFor([&] { return box->hasFocus(); }));
}

} // namespace

TEST_F(DateBoxRoad, TheEditorsDateBoxesKeepWhatTheUserMeantThroughARestart)
{
    struct TCase {
        const char* Name;
        std::optional<QLocale> Locale;
    };
    const TCase cases[] = {{"the system's locale", std::nullopt},
                           {"German", QLocale(QLocale::German, QLocale::Germany)}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::optional<TFormatProfileBinding> profile;
        if (c.Locale)
            profile.emplace(TFormatProfile::FromLocale(*c.Locale));
        const QString subject = QStringLiteral("Date box, ") + QLatin1String(c.Name);
        TDateTime first = 0;
        QStringList shown;
        Run([&](TFrmMain&, TFrmApp& frame) {
            frame.Menus->Action(QStringLiteral("MenuShow2"))->trigger();
            TvdDayViewControl* view = Unit<TCalendarManagerBindings>()->View();
            ASSERT_NE(view, nullptr);
            ASSERT_TRUE(FormsTest::WaitFor([&] { return view->isVisible() && view->height() > 300; }));
            view->Model().ChangeViewKind(vk5Days);
            view->Model().ScrollToTime(NormalizeTimeText(QStringLiteral("8:00 AM")), true, false);
            TvdDayViewGridModel& grid = *view->Model().CurrentGrid();
            first = grid.FirstShownDate();
            FormsTest::WhenModalIs<TfrmAppointmentEditor>([&](TfrmAppointmentEditor* editor) {
                QTest::keyClicks(editor->edtSubject, subject);
                TvdDateEdit* start = editor->dtStartDate;
                shown << start->text();
                // Left as it shows, in the edit format the focus gives it.
                Enter(start);
                shown << start->text();
                Leave(start, editor->edtSubject);
                EXPECT_EQ(start->CurDate(), first) << "left as shown: " << shown.join(u'|').toStdString();
                // The text the box shows for the fourth day, typed.
                const QString fourth = TvdDateEditModel::FormatDate(start->Model().DisplayFormat, first + 3);
                Enter(start);
                start->selectAll();
                QTest::keyClicks(start, fourth);
                Leave(start, editor->edtSubject);
                EXPECT_EQ(start->CurDate(), first + 3) << fourth.toStdString();
                // Unreadable text leaves the date.
                Enter(start);
                start->selectAll();
                QTest::keyClicks(start, QStringLiteral("someday"));
                Leave(start, editor->edtSubject);
                EXPECT_EQ(start->CurDate(), first + 3);
                // Down twice, Up once: the third day.
                Enter(start);
                QTest::keyClick(start, Qt::Key_Down);
                QTest::keyClick(start, Qt::Key_Down);
                QTest::keyClick(start, Qt::Key_Up);
                EXPECT_EQ(start->CurDate(), first + 2);
                Leave(start, editor->edtSubject);
                // The end box left as it shows.
                Enter(editor->dtEndDate);
                Leave(editor->dtEndDate, editor->edtSubject);
                EXPECT_EQ(editor->dtEndDate->CurDate(), first + 2);
                QTest::mouseClick(editor->btnOK, Qt::LeftButton);
            });
            QTest::mouseDClick(view, Qt::LeftButton, {},
                               QPoint(grid.Left + grid.ColumnRect(0).center().x(),
                                      grid.RowTop(grid.TimeToRow(NormalizeTimeText(QStringLiteral("9:00 AM")), false)) + 4));
        });
        ASSERT_NE(first, 0);
        Run([&](TFrmMain&, TFrmApp&) {
            TvdAppointments* items = Db().AppointmentsOf(0);
            TvdAppointment* stored = nullptr;
            for (int i = 0; i < items->Count(); ++i)
                if (items->GetItem(i)->Subject() == subject)
                    stored = items->GetItem(i);
            ASSERT_NE(stored, nullptr) << "saved and loaded again";
            EXPECT_EQ(stored->StartDate(), first + 2) << shown.join(u'|').toStdString();
            EXPECT_EQ(stored->EndDate(), first + 2);
            EXPECT_EQ(stored->StartTime(), NormalizeTimeText(QStringLiteral("9:00 AM")));
        });
    }
}
