// "Timeblock Editor" offscreen over real blocks, clicked and typed into.
#include "calendar/model/CvdUtils.h"
#include "calendar/model/tests/TestSupport.h"
#include "calendar/views/forms/FvdCalendarDialogs.h"
#include "calendar/views/forms/FvdTimeBlockEditor.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using DateTimeUtil::EncodeDate;

namespace {

// Each binding is declared after the object it points to, so it is destroyed first and never
// refers to a dead one. The clock stands at 0.4 of a day, 9:36 in the morning of 6 May 2024. Row 0
// is "Lunch" and row 1 is "Gym", and the tests address the blocks by these positions.
struct TimeBlockWindow : ::testing::Test {
    TFixedClock Clock{EncodeDate(2024, 5, 6) + 0.4};
    TCalendarClockBinding ClockBinding{Clock};
    TFormatProfileBinding Profile{UsProfile()};
    TRecordingPrompts Prompts;
    TScopedBinding<SetUiPrompts> PromptsBinding{&Prompts};
    TvdCalendarDialogs Dialogs;
    TCalendarDialogsBinding DialogsBinding{Dialogs};
    TvdTimeBlocks Blocks;

    TimeBlockWindow()
    {
        // Times are fractions of a day: 12.0 / 24 is 0.5, noon, and 13.0 / 24 is one o'clock,
        // which gives the 60 minutes that the cancel test expects.
        for (const char* caption : {"Lunch", "Gym"}) {
            TvdTimeBlock* block = Blocks.Add();
            block->SetCaption(QLatin1String(caption));
            block->StartTime = 12.0 / 24;
            block->EndTime = 13.0 / 24;
            block->SetColor(0x80C0FF);
            block->SetRecurPattern(jrpWeekDays);
        }
    }
    static void Show(QWidget& w)
    {
        // A widget has focus only in an active window, so the window is exposed and activated
        // before a test types or checks hasFocus().
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
    }
    static void ClickRow(QListWidget* list, int row)
    {
        // A list widget takes mouse events in its viewport, and visualItemRect() uses the
        // viewport's coordinates. The row must exist.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
};

TEST_F(TimeBlockWindow, AddTypeAndOkWritesTheBlocks)
{
    TfrmTimeBlockEditor editor(nullptr, Blocks);
    Show(editor);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Timeblock Editor"));
    EXPECT_EQ(editor.lbxItems->count(), 2);
    EXPECT_EQ(editor.cbxRecurrence->currentText(), QStringLiteral("Weekdays"));
    QTest::mouseClick(editor.btnAdd, Qt::LeftButton);
    EXPECT_EQ(editor.cbxRecurrence->currentText(), QStringLiteral("Everyday"));
    EXPECT_TRUE(editor.txtCaption->hasFocus());
    QTest::keyClicks(editor.txtCaption, QStringLiteral("Standup"));
    // The list row follows the caption while it is typed, before OK.
    EXPECT_EQ(editor.lbxItems->item(2)->text(), QStringLiteral("Standup"));
    editor.cboStartTime->setFocus();
    editor.cboStartTime->lineEdit()->selectAll();
    // The keys are typed without a colon, and the field shows "9:00 AM".
    QTest::keyClicks(editor.cboStartTime->lineEdit(), QStringLiteral("900 AM"));
    EXPECT_EQ(editor.cboStartTime->currentText(), QStringLiteral("9:00 AM"));
    editor.cboDuration->setCurrentIndex(4);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the test
    // emits it. Entry 4 stands for 30 minutes, which moves the end from 9:00 to 9:30.
    Q_EMIT editor.cboDuration->activated(4);
    EXPECT_EQ(editor.cboEndTime->currentText(), QStringLiteral("9:30 AM"));
    editor.grab().save(FormsTest::ArtifactPath(QStringLiteral("timeblock-editor.png")));
    QTest::mouseClick(editor.btnOk, Qt::LeftButton);
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    ASSERT_EQ(Blocks.Count(), 3);
    EXPECT_EQ(Blocks.GetItem(2)->Caption(), QStringLiteral("Standup"));
    EXPECT_EQ(Blocks.GetItem(2)->RecurPattern(), jrpDaily);
    // The times are floating-point fractions of a day, so the minutes are compared with a
    // tolerance.
    EXPECT_NEAR(Blocks.GetItem(2)->Duration(), 30, 1e-6);
}

TEST_F(TimeBlockWindow, AnEndBeforeTheStartKeepsTheBlockSelected)
{
    TfrmTimeBlockEditor editor(nullptr, Blocks);
    Show(editor);
    editor.cboEndTime->setFocus();
    editor.cboEndTime->lineEdit()->selectAll();
    // The block starts at noon, so an end of 11:00 is too early. Clicking the other row is what
    // triggers the check.
    QTest::keyClicks(editor.cboEndTime->lineEdit(), QStringLiteral("1100 AM"));
    ClickRow(editor.lbxItems, 1);
    EXPECT_EQ(editor.lbxItems->currentRow(), 0);
    EXPECT_EQ(editor.txtCaption->text(), QStringLiteral("Lunch"));
    ASSERT_FALSE(Prompts.Log.isEmpty());
    EXPECT_EQ(Prompts.Log.last().Text, QStringLiteral("Starting date cannot be after ending date!"));
    QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
    EXPECT_NEAR(Blocks.GetItem(0)->Duration(), 60, 1e-6) << "Cancel leaves the blocks";
}

TEST_F(TimeBlockWindow, DeleteSelectsThePreviousLineAndTheEditorOpensFromTheBlocks)
{
    // ShowEditor() does not return while its dialog is open, so the clicks are queued beforehand
    // and run inside the dialog's event loop. The last click, on OK, closes the dialog and lets
    // the test go on.
    QTimer::singleShot(0, [] {
        auto* editor = dynamic_cast<TfrmTimeBlockEditor*>(QApplication::activeModalWidget());
        ASSERT_TRUE(editor);
        ClickRow(editor->lbxItems, 1);
        QTest::mouseClick(editor->btnDelete, Qt::LeftButton);
        EXPECT_EQ(editor->lbxItems->currentRow(), 0);
        QTest::mouseClick(editor->btnDelete, Qt::LeftButton);
        EXPECT_EQ(editor->lbxItems->count(), 0);
        EXPECT_FALSE(editor->Details->isEnabled());
        QTest::mouseClick(editor->btnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(Blocks.ShowEditor());
    EXPECT_EQ(Blocks.Count(), 0);
}

} // namespace
