// "All day event" in the appointment editor of the whole program: ticked and
// unticked the boxes keep the user's times; an all-day item is stored at the
// working day's begin as the settings give it, and unticked after a restart
// it shows the working day.
#include "app/tests/CalendarDayRoad.h"

#include "calendar/model/CvdAppointment.h"
#include "calendar/views/forms/FvdAppointmentEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QPushButton>

namespace {

// Checks the all-day box of the appointment editor over two runs of the program on the same data
// folder. The first run creates "Holiday" by a double click on the 9:00 slot, ticks, unticks and
// ticks the box again, and stores the item. Between the runs the test reads the start times from
// the files on disk. The second run finds the stored item, opens it from the day view and unticks
// it. Times are compared as minutes after midnight, so their text format does not matter.
class AllDayEventRoad : public CalendarDayRoad {
protected:
    // Minutes after midnight of a time box's or item's text; -1 when unread.
    static int Minutes(const QString& text)
    {
        // Whole minutes, with the seconds dropped: 9:00 is 32400 seconds and gives 540, while
        // 8:29:59 is 30599 seconds and gives 509.
        const std::optional<int> seconds = ReadTimeSeconds(text);
        return seconds ? *seconds / 60 : -1;
    }

    // Every line of the data folder's files that names a start time.
    QStringList StoredStartTimes() const
    {
        QStringList lines;
        QDirIterator files(Data, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            // Goes through the subfolders too, so the test need not know which file holds the
            // item. A file that cannot be opened is passed over.
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& line : file.readAll().split('\n'))
                if (line.trimmed().startsWith("StartTime="))
                    lines << QString::fromLatin1(line.trimmed());
        }
        return lines;
    }
};

} // namespace

TEST_F(AllDayEventRoad, UntickedTheTimesAreTheUsersAndStoredTheDayBeginsOnTheMinute)
{
    constexpr int kNine = 9 * 60, kHalfPastEight = 8 * 60 + 30, kFive = 17 * 60;
    Run([&](TFrmMain&, TFrmApp& frame) {
        TvdDayViewControl* view = ShowDayView(frame);
        ASSERT_NE(view, nullptr);
        // Becomes true at the end of the callback. If the editor does not open or an ASSERT in it
        // fails, the check after the double click stops the run.
        bool edited = false;
        FormsTest::WhenModalIs<TfrmAppointmentEditor>([&](TfrmAppointmentEditor* editor) {
            QTest::keyClicks(editor->edtSubject, QStringLiteral("Holiday"));
            const int start = Minutes(editor->cboStartTime->currentText());
            const int end = Minutes(editor->cboEndTime->currentText());
            EXPECT_EQ(start, kNine) << "the clicked slot";
            // A check box reacts to clicks on its box and label, not on the empty space beside
            // them, so the click goes to its left edge.
            QTest::mouseClick(editor->cbxAllDay, Qt::LeftButton, {}, QPoint(5, editor->cbxAllDay->height() / 2));
            ASSERT_TRUE(editor->cbxAllDay->isChecked());
            QTest::mouseClick(editor->cbxAllDay, Qt::LeftButton, {}, QPoint(5, editor->cbxAllDay->height() / 2));
            ASSERT_FALSE(editor->cbxAllDay->isChecked());
            EXPECT_EQ(Minutes(editor->cboStartTime->currentText()), start) << "ticked and unticked";
            EXPECT_EQ(Minutes(editor->cboEndTime->currentText()), end) << "ticked and unticked";
            QTest::mouseClick(editor->cbxAllDay, Qt::LeftButton, {}, QPoint(5, editor->cbxAllDay->height() / 2));
            QTest::mouseClick(editor->btnOK, Qt::LeftButton);
            edited = true;
        });
        QTest::mouseDClick(view, Qt::LeftButton, {}, SlotPoint(*view->Model().CurrentGrid(), 0, "9:00 AM"));
        ASSERT_TRUE(edited);
    });
    // An ASSERT inside the callback leaves just the callback, so the test itself has to stop here.
    ASSERT_FALSE(HasFatalFailure());
    const QStringList starts = StoredStartTimes();
    EXPECT_FALSE(starts.isEmpty()) << "the item's record in the data folder";
    // Compares with 509, one minute below 510. A begin stored a second short, as 8:29:59, would
    // read as 509.
    for (const QString& line : starts)
        EXPECT_NE(Minutes(line.mid(line.indexOf(u'=') + 1)), kHalfPastEight - 1) << line.toStdString();

    Run([&](TFrmMain&, TFrmApp& frame) {
        const QList<TvdAppointment*> stored = Stored(QStringLiteral("Holiday"));
        ASSERT_EQ(stored.size(), 1);
        TvdAppointment* item = stored.first();
        EXPECT_TRUE(item->AllDay());
        EXPECT_EQ(Minutes(item->StartTime()), kHalfPastEight) << "the working day's begin, as the settings give it";

        TvdDayViewControl* view = ShowDayView(frame);
        ASSERT_NE(view, nullptr);
        // The item's rectangle exists once the view has laid it out, and the double click below
        // needs it.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return item->DrawItems().Count() > 0; }));
        bool edited = false;
        FormsTest::WhenModalIs<TfrmAppointmentEditor>([&](TfrmAppointmentEditor* editor) {
            ASSERT_TRUE(editor->cbxAllDay->isChecked());
            QTest::mouseClick(editor->cbxAllDay, Qt::LeftButton, {}, QPoint(5, editor->cbxAllDay->height() / 2));
            // The nine o'clock of the first run is gone: an item stored as all-day comes back with
            // the working day, 510 to 1020 minutes.
            EXPECT_EQ(Minutes(editor->cboStartTime->currentText()), kHalfPastEight) << "the working day";
            EXPECT_EQ(Minutes(editor->cboEndTime->currentText()), kFive) << "the working day";
            QTest::mouseClick(editor->btnCancel, Qt::LeftButton);
            edited = true;
        });
        // The item's rectangle is relative to the grid horizontally, so the grid's left edge is
        // added to x. Its y is used as it is.
        const QPoint at = item->DrawItems().GetItem(0)->Rect.center() + QPoint(view->Model().CurrentGrid()->Left, 0);
        QTest::mouseDClick(view, Qt::LeftButton, {}, at);
        ASSERT_TRUE(edited);
    });
}
