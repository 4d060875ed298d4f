// The task pad offscreen: real clicks and keys, the task editor it opens,
// pixel probes of its colours, and one road through the calendar's storage.
#include "calendar/model/CvdTasks.h"
#include "calendar/model/tests/support/CalendarStorageWorld.h"
#include "calendar/views/forms/FvdCalendarDialogs.h"
#include "calendar/views/forms/FvdTaskEditor.h"
#include "calendar/views/forms/FvdTaskGrid.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers the next modal task editor: types a subject and presses OK, or Cancel.
void AnswerTaskEditor(const QString& subject, bool ok)
{
    // The zero timer fires inside the editor's modal loop, so this has to be called before the
    // step that opens the editor. Subject and answer are captured by value because the function
    // has returned by then. Selecting everything first makes the typed text replace an old
    // subject.
    QTimer::singleShot(0, [subject, ok] {
        auto* editor = dynamic_cast<TfrmTaskEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        editor->edtSubject->selectAll();
        QTest::keyClicks(editor->edtSubject, subject);
        (ok ? editor->btnOK : editor->btnCancel)->click();
    });
}

// The storage world is a base class, so its tasks are there before the pad is built and are still
// there when the pad is destroyed.
struct TaskPadWindow : ::testing::Test, TCalendarStorageWorld {
    TaskPadWindow() : TCalendarStorageWorld(UsProfile(), QString())
    {
        // The calendar is loaded before its tasks are asked for, and the pad has its data action
        // before it gets the tasks.
        Loaded();
        Pad.Control().DataAction = Tasks().DataAction();
        Pad.SetTasks(&Tasks());
        Pad.resize(320, 300);
        Pad.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Pad));
        Pad.activateWindow();
    }
    TvdTaskGrid& Grid() const { return *Pad.Grid(); }
    // The cell is used without a null check, so the row must be one that the grid has laid out.
    // Blank rows below the last task count too: a test clicks row 5 with a single task.
    QPoint RowCenter(int row) const
    {
        const QRect r = Grid().Grid().CellAt(row, 2)->Rect;
        return r.center();
    }
    // Looks for the first strongly red pixel inside the subject cell, 3 and 2 pixels in so that
    // the borders stay out. Pure red passes, while a pale edge pixel such as 255, 128, 128 does
    // not. An invalid colour means none was found.
    QColor PixelOfText(int row)
    {
        const QImage image = Grid().grab().toImage();
        const QRect r = Grid().Grid().CellAt(row, 2)->Rect.adjusted(3, 2, -3, -2);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (const QColor c = image.pixelColor(x, y); c.red() > 200 && c.green() < 60 && c.blue() < 60)
                    return c;
        return QColor();
    }
    // Saves first and then joins the data files into one buffer, so a test can search for a line
    // without knowing which file holds it.
    QByteArray StoredCalendar()
    {
        QString error;
        EXPECT_TRUE(Db().SaveCalendars(&error)) << qPrintable(error);
        QByteArray all;
        for (const QString& name : QDir(Dir.path()).entryList({QStringLiteral("*.dat")}, QDir::Files)) {
            QFile file(Dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
        return all;
    }

    // Declared before its binding, which refers to it and so is destroyed first.
    TvdCalendarDialogs Windows;
    TCalendarDialogsBinding WindowsBinding{Windows};
    TvdTaskGridControl Pad;
};

TEST_F(TaskPadWindow, OverdueTasksAreRedUntilComplete)
{
    TvdTask* late = Tasks().NewTask();
    late->SetSubject(QStringLiteral("Pay rent"));
    late->SetDueDate(kStorageMonday - 1);
    // Has the same due date as the first task, so completion is what makes the difference in
    // colour.
    TvdTask* done = Tasks().NewTask();
    done->SetSubject(QStringLiteral("Paid rent"));
    done->SetDueDate(kStorageMonday - 1);
    done->SetComplete(true);
    Pad.Control().Refresh();
    Grid().repaint();
    Grid().grab().save(FormsTest::ArtifactPath(QStringLiteral("taskpad.png")));
    EXPECT_TRUE(PixelOfText(0).isValid()) << "the overdue subject is drawn red";
    EXPECT_FALSE(PixelOfText(1).isValid()) << "a complete task is struck out, not red";
}

TEST_F(TaskPadWindow, TheAddRowAndADoubleClickOpenTheTaskEditor)
{
    const QRect add = Grid().Grid().AddRowRect();
    // Queued before the click, which does not return until the editor has closed.
    AnswerTaskEditor(QStringLiteral("Book flights"), true);
    QTest::mouseClick(&Grid(), Qt::LeftButton, {}, add.center());
    ASSERT_EQ(Tasks().Count(), 1);
    EXPECT_EQ(Grid().Grid().SelectedTask(), Tasks().GetItem(0));
    EXPECT_TRUE(StoredCalendar().contains("Subject=Book flights\r\n"));

    // Cancel leaves no half-made task behind: the count stays at 1.
    AnswerTaskEditor(QStringLiteral("Never kept"), false);
    QTest::mouseClick(&Grid(), Qt::LeftButton, {}, add.center());
    EXPECT_EQ(Tasks().Count(), 1);

    // Row 5 lies below the single task, so with nothing selected the double click makes a second
    // task instead of editing the first.
    Pad.Control().ClearSelection();
    AnswerTaskEditor(QStringLiteral("From a double click"), true);
    QTest::mouseDClick(&Grid(), Qt::LeftButton, {}, RowCenter(5));
    EXPECT_EQ(Tasks().Count(), 2);
}

TEST_F(TaskPadWindow, ATaskEditedAndDeletedInThePadIsStoredAfterEachStep)
{
    TvdTask* task = Tasks().AddTask(QStringLiteral("Draft"), QString(), kStorageMonday, kStorageMonday + 1, false);
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(StoredCalendar().contains("Subject=Draft\r\n"));
    // Selects the task, so that Return opens the editor on it and Delete later applies to it.
    QTest::mouseClick(&Grid(), Qt::LeftButton, {}, RowCenter(0));
    EXPECT_EQ(Grid().Grid().SelectedTask(), task);
    AnswerTaskEditor(QStringLiteral("Final"), true);
    QTest::keyClick(&Grid(), Qt::Key_Return);
    EXPECT_TRUE(StoredCalendar().contains("Subject=Final\r\n"));
    // Deleting asks first, so the answer has to be waiting before the key is pressed.
    Prompts.Answers = {pbYes};
    QTest::keyClick(&Grid(), Qt::Key_Delete);
    EXPECT_EQ(Tasks().Count(), 0);
    EXPECT_FALSE(StoredCalendar().contains("Subject=Final"));
}

TEST_F(TaskPadWindow, ACustomTaskGridStandsInAndGoesBack)
{
    QWidget custom;
    Pad.SetCustomTaskGrid(&custom);
    EXPECT_FALSE(Grid().isVisible());
    EXPECT_EQ(custom.parentWidget(), &Pad);
    // Taking the custom grid out also clears its parent, so the pad no longer owns a widget that
    // lives on the test's stack.
    Pad.SetCustomTaskGrid(nullptr);
    EXPECT_TRUE(Grid().isVisible());
    EXPECT_EQ(custom.parentWidget(), nullptr);
}

} // namespace
