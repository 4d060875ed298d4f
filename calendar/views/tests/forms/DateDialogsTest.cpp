// The base dialogs and the date dialogs offscreen, driven with real input.
#include "calendar/model/CvdEventExtras.h"
#include "calendar/model/tests/TestSupport.h"
#include "calendar/views/forms/FvdComboBoxes.h"
#include "calendar/views/forms/FvdDateDialogs.h"
#include "calendar/views/forms/FvdDateEdit.h"
#include "calendar/views/forms/FvdSpinEdit.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using DateTimeUtil::EncodeDate;

namespace {

// Drives the date range, date selector, list editor, reschedule and jump dialogs with synthesised
// keys and clicks, then checks what they show and return. The fixture pins the clock at 18 March
// 2026, 9:36 AM (0.4 of a day), sets US formats and records prompts, so a warning lands in a log
// the test can read. Members are built in order, so the clock and the prompt recorder exist before
// the bindings that refer to them. The date tests type into one field and then hand the focus to
// another before reading a result.
struct DateDialogs : ::testing::Test {
    TFixedClock Clock{EncodeDate(2026, 3, 18) + 0.4};
    TCalendarClockBinding ClockBinding{Clock};
    TFormatProfileBinding Profile{UsProfile()};
    TRecordingPrompts Prompts;
    TScopedBinding<SetUiPrompts> PromptsBinding{&Prompts};
    static void Show(QWidget& w)
    {
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
    }
    // Selecting everything first makes the typed text replace the old date. The focus then goes to
    // another widget to end the entry, so next must not be the edit itself.
    static void TypeDate(TvdDateEdit* edit, const QString& text, QWidget* next)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        next->setFocus();
    }
};

TEST_F(DateDialogs, DateRangeKeepsFromBeforeTo)
{
    TfrmVdDateRange dialog;
    Show(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Date Range"));
    QFont bold = dialog.font();
    bold.setBold(true);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Sorla"));
    // The display name is global to the process, so the guard clears it however the test ends;
    // otherwise it would show up in later tests' window titles.
    const auto named = qScopeGuard([] { QGuiApplication::setApplicationDisplayName(QString()); });
    // A second dialog is built here because the display name was set after the first one was
    // constructed. The bold font stands for the wider text of a title bar.
    EXPECT_GE(TfrmVdDateRange().minimumWidth(),
              QFontMetrics(bold).horizontalAdvance(QStringLiteral("Date Range \u2014 Sorla")) + 150)
        << "the title bar's whole title beside the window manager's icon and buttons";
    TypeDate(dialog.deFrom, QStringLiteral("3/10/2026"), dialog.edtDays);
    TypeDate(dialog.deTo, QStringLiteral("3/12/2026"), dialog.edtDays);
    // Both ends count: March 10, 11 and 12 make 3 days.
    EXPECT_EQ(dialog.edtDays->Value(), 3);
    EXPECT_EQ(dialog.deFrom->text(), QStringLiteral("Tue, Mar 10,  2026"));
    dialog.grab().save(FormsTest::ArtifactPath(QStringLiteral("daterange.png")));

    // March 5 lies before the From date of March 10, so one message is logged, To returns to March
    // 12 and the count stays at 3.
    TypeDate(dialog.deTo, QStringLiteral("3/5/2026"), dialog.edtDays);
    ASSERT_EQ(Prompts.Log.size(), 1);
    EXPECT_EQ(Prompts.Log.at(0).Text, QStringLiteral("Starting date cannot be after ending date!"));
    EXPECT_EQ(dialog.deTo->CurDate(), EncodeDate(2026, 3, 12)) << "To is put back";
    EXPECT_EQ(dialog.edtDays->Value(), 3);

    // The day count drives To while From stays put, and no focus change is needed. One day puts To
    // on From, March 10; the up button makes it two days, so To becomes March 11.
    dialog.edtDays->setFocus();
    dialog.edtDays->selectAll();
    QTest::keyClicks(dialog.edtDays, QStringLiteral("1"));
    EXPECT_EQ(dialog.deTo->CurDate(), dialog.deFrom->CurDate());
    QTest::mouseClick(dialog.edtDays->UpButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.deTo->CurDate(), EncodeDate(2026, 3, 11));
}

TEST_F(DateDialogs, DateSelectorCaptionAndKinds)
{
    TfrmDateSelector dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Date Range"));
    // Fatal on purpose: with fewer rows, item(3) would be null and the next line would dereference
    // it.
    ASSERT_EQ(dialog.lbxShowIn->count(), 5);
    EXPECT_EQ(dialog.lbxShowIn->item(3)->text(), QStringLiteral("Week Calendar"));
}

// Answers the editor's two hooks from flags, so a test decides whether changes may be saved and
// whether the selection may move. By default saving is refused and moving is allowed.
class TTestListEditor : public TfrmBaseListEditor {
public:
    bool Apply = false;
    bool Allow = true;
    int Applied = 0;
    bool ApplyChanges() override
    {
        ++Applied;
        return Apply;
    }
    bool SelectItem(int) override { return Allow; }
};

TEST_F(DateDialogs, ListEditorStaysOpenUntilChangesApply)
{
    TTestListEditor editor;
    editor.lbxItems->addItems({QStringLiteral("a"), QStringLiteral("b")});
    Show(editor);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("List Editor"));
    // Apply is still false, so OK asks ApplyChanges once and the editor stays open.
    QTest::mouseClick(editor.btnOk, Qt::LeftButton);
    EXPECT_EQ(editor.Applied, 1);
    EXPECT_TRUE(editor.isVisible());
    QTest::mouseClick(editor.btnAdd, Qt::LeftButton);
    // The list holds rows 0 and 1, so an entry being added has index 2, one past the last row.
    EXPECT_EQ(editor.EditedIndex(), 2);

    editor.Allow = false;
    editor.lbxItems->setCurrentRow(1);
    // The edited entry has no row in the list yet, so going back to it leaves no current row,
    // which Qt reports as -1.
    EXPECT_EQ(editor.lbxItems->currentRow(), -1) << "a refused move returns to the edited item";
    editor.Allow = true;
    editor.lbxItems->setCurrentRow(0);
    EXPECT_EQ(editor.EditedIndex(), 0);

    editor.Apply = true;
    QTest::mouseClick(editor.btnOk, Qt::LeftButton);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.result(), QDialog::Accepted);
}

TEST_F(DateDialogs, DayOffsetDialogs)
{
    // Declared before the dialogs that get its address, so it is destroyed after them.
    TvdDateRangeList list;
    TvdDateRange* week = list.DateRanges().Add();
    week->Caption = QStringLiteral("Next week");
    week->Delta = 7;
    TvdDateRange* fortnight = list.DateRanges().Add();
    fortnight->Caption = QStringLiteral("In two weeks");
    fortnight->Delta = 14;

    TfrmReschedule reschedule;
    EXPECT_EQ(reschedule.windowTitle(), QStringLiteral("Quick Reschedule"));
    EXPECT_EQ(reschedule.lblRange->text(), QStringLiteral("Move to"));
    reschedule.SetDateRanges(&list);
    Show(reschedule);
    // The first range is selected without any input, and its 7 days fill the spin box.
    EXPECT_EQ(reschedule.vdSpinEdit1->Value(), 7);
    reschedule.cboDateRange->setCurrentIndex(1);
    EXPECT_EQ(reschedule.vdSpinEdit1->Value(), 14);
    EXPECT_EQ(reschedule.Result(), 14);
    QTest::mouseClick(reschedule.btnCancel, Qt::LeftButton);
    EXPECT_EQ(reschedule.Result(), 0) << "Cancel gives no offset";

    TfrmQuickJump jump;
    EXPECT_EQ(jump.windowTitle(), QStringLiteral("Quick Jump"));
    EXPECT_EQ(jump.lblRange->text(), QStringLiteral("Jump to..."));
    jump.SetDateRanges(nullptr);
    Show(jump);
    // With no list of ranges the combo box is empty, but an offset can still be typed, a negative
    // one included.
    EXPECT_EQ(jump.cboDateRange->count(), 0);
    jump.vdSpinEdit1->setFocus();
    jump.vdSpinEdit1->selectAll();
    QTest::keyClicks(jump.vdSpinEdit1, QStringLiteral("-40"));
    QTest::mouseClick(jump.btnOk, Qt::LeftButton);
    EXPECT_EQ(jump.Result(), -40);

    TfrmQuickJump enter;
    enter.SetDateRanges(&list);
    Show(enter);
    enter.cboDateRange->setFocus();
    // Return pressed in the combo box accepts the dialog, with the 7 days of the range already
    // selected.
    QTest::keyClick(enter.cboDateRange, Qt::Key_Return);
    EXPECT_EQ(enter.Result(), 7);
    EXPECT_EQ(enter.result(), QDialog::Accepted);
}

} // namespace
