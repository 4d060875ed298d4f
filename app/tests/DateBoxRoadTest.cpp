// The appointment editor's date boxes in the running program: a box left as
// it shows, a box given the text it shows for another day, and Up and Down
// keep what the user meant, after a save and a restart; under the locale the
// tests run in (C.UTF-8) and under a German one.
#include "app/tests/CalendarDayRoad.h"

#include "calendar/model/CvdFormatProfile.h"
#include "calendar/views/forms/FvdAppointmentEditor.h"

#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace {

class DateBoxRoad : public CalendarDayRoad {};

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
            TvdDayViewControl* view = ShowDayView(frame);
            ASSERT_NE(view, nullptr);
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
            QTest::mouseDClick(view, Qt::LeftButton, {}, SlotPoint(grid, 0, "9:00 AM"));
        });
        ASSERT_NE(first, 0);
        Run([&](TFrmMain&, TFrmApp&) {
            const QList<TvdAppointment*> items = Stored(subject);
            ASSERT_FALSE(items.isEmpty()) << "saved and loaded again";
            const TvdAppointment* stored = items.last();
            EXPECT_EQ(stored->StartDate(), first + 2) << shown.join(u'|').toStdString();
            EXPECT_EQ(stored->EndDate(), first + 2);
            EXPECT_EQ(stored->StartTime(), NormalizeTimeText(QStringLiteral("9:00 AM")));
        });
    }
}
