// The day view's context menu and the date dialogs its commands open, driven
// with real clicks: "Go to date...", "Jump to...", the custom view's range,
// the time scale and the non-working hours.
#include "../DayViewWorld.h"

#include "calendar/model/CvdTimeText.h"
#include "calendar/model/forms/FvdEventPopupMenu.h"
#include "calendar/views/forms/FvdDateDialogs.h"
#include "calendar/views/forms/FvdDateEdit.h"
#include "calendar/views/forms/FvdDayViewCommands.h"
#include "calendar/views/forms/FvdDayViewControl.h"
#include "calendar/views/forms/FvdSpinEdit.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Right-clicks the day view, picks menu entries by their text, answers the dialog that opens and
// checks the view's kind, date or row count. The fixture shows a view of one calendar and moves it
// to kMonday, the date the tests count from. A modal dialog is answered by a handler given to
// WhenModal, which has to be registered before Choose clicks the entry that opens the dialog. The
// tests then poll for the outcome instead of reading it straight after the click.
struct DayViewCommands : ::testing::Test, TDayViewWorld {
    DayViewCommands() : TDayViewWorld(1, 1, false), View(Resources, &Action)
    {
        Use(View.Model(), 1);
        View.resize(620, 520);
        View.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&View));
        Control->GoToDate(kMonday);
    }
    // Right-clicks the grid and clicks the entry with that text.
    void Choose(const QString& text, QMenu* sub = nullptr, QPoint at = QPoint(300, 200))
    {
        // Through the window, as the platform delivers it, so the press also brings the context menu.
        QTest::mouseClick(View.windowHandle(), Qt::RightButton, {}, at);
        // Looked up by object name after the right click. The fatal checks here leave only Choose,
        // so a test carries on after a failure and reports it again at its own wait.
        QMenu* menu = View.findChild<QMenu*>(QStringLiteral("DayViewPopupMenu"));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return menu->isVisible(); }));
        QMenu* shown = menu;
        if (sub) {
            shown = sub;
            // A submenu is opened as a user would, by clicking its title in the parent menu. The
            // rectangle is in the parent's coordinates, so the click goes to the parent.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(sub->menuAction()).center());
            ASSERT_TRUE(FormsTest::WaitFor([&] { return sub->isVisible(); }));
        }
        for (QAction* action : shown->actions()) {
            // The comparison is exact, so callers must pass the ampersands that mark the shortcut
            // letters, as in "&Go to &date...".
            if (action->text() == text) {
                QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(action).center());
                return;
            }
        }
        // Reached only when no entry matched, since a match returns from inside the loop.
        ADD_FAILURE() << "no entry " << qPrintable(text);
    }
    TvdDayViewControl View;
};

TEST_F(DayViewCommands, GoToDateOpensTheDialogAndShowsTheDateInTheChosenKind)
{
    // Registered before the click below, so the handler is in place when the dialog opens. A fatal
    // check inside it leaves only the handler, not the test.
    FormsTest::WhenModal([](QWidget* modal) {
        auto* dialog = dynamic_cast<TfrmDateSelector*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Date Range"));
        EXPECT_EQ(dialog->edtDate->CurDate(), kMonday); // the selected day
        // The rows follow the values of the view kinds, so a kind can be cast to its row, here and
        // for the choice of five days below.
        EXPECT_EQ(dialog->lbxShowIn->currentRow(), int(vk1Day));
        dialog->grab().save(FormsTest::ArtifactPath("dayview-gotodate.png"));
        dialog->edtDate->SetCurDate(kMonday + 30);
        dialog->lbxShowIn->setCurrentRow(int(vk5Days));
        QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
    });
    Choose(QStringLiteral("&Go to &date..."));
    ASSERT_TRUE(FormsTest::WaitFor([&] { return Control->ViewKind() == vk5Days; }));
    // Thirty days are four weeks and two days, so the chosen date need not be the first one shown.
    // The test asks only that it lies between the first and last day in view.
    EXPECT_LE(Grid().FirstShownDate(), kMonday + 30);
    EXPECT_GE(Grid().LastShownDate(), kMonday + 30);
}

TEST_F(DayViewCommands, JumpToMovesByTheTypedDaysAndCancelStays)
{
    FormsTest::WhenModal([](QWidget* modal) {
        auto* dialog = dynamic_cast<TfrmQuickJump*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Quick Jump"));
        dialog->vdSpinEdit1->SetValue(9);
        QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
    });
    Choose(QStringLiteral("Jump to..."));
    // The offset counts from the day in view: kMonday plus 9.
    ASSERT_TRUE(FormsTest::WaitFor([&] { return Control->ControlDate() == kMonday + 9; }));

    bool cancelled = false;
    FormsTest::WhenModal([&](QWidget* modal) {
        QTest::mouseClick(dynamic_cast<TfrmQuickJump*>(modal)->btnCancel, Qt::LeftButton);
        cancelled = true;
    });
    Choose(QStringLiteral("Jump to..."));
    // The flag is set while the dialog is still closing, so the wait also asks that no modal
    // widget is left. Without both, the unchanged date could be read before Cancel had taken
    // effect.
    ASSERT_TRUE(FormsTest::WaitFor([&] { return cancelled && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(Control->ControlDate(), kMonday + 9);
}

TEST_F(DayViewCommands, CustomViewAsksForTheRangeAndCancelKeepsTheKind)
{
    TvdAppointmentPopupMenu* menu = View.Commands().Menu();
    FormsTest::WhenModal([](QWidget* modal) {
        auto* dialog = dynamic_cast<TfrmVdDateRange*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->deFrom->CurDate(), kMonday);
        dialog->edtDays->SetValue(3);
        QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
    });
    Choose(QStringLiteral("&Custom Date Range..."), menu->ViewMenu());
    ASSERT_TRUE(FormsTest::WaitFor([&] { return Control->ViewKind() == vkCustom; }));
    EXPECT_EQ(Grid().FirstShownDate(), kMonday);
    // Three days counting the first: kMonday, kMonday + 1 and kMonday + 2.
    EXPECT_EQ(Grid().LastShownDate(), kMonday + 2);

    // Back to a single day, so that a Cancel which wrongly applied the range would show as a
    // change of kind.
    Control->ChangeViewKind(vk1Day);
    bool cancelled = false;
    FormsTest::WhenModal([&](QWidget* modal) {
        QTest::mouseClick(static_cast<TfrmVdDateRange*>(modal)->btnCancel, Qt::LeftButton);
        cancelled = true;
    });
    Choose(QStringLiteral("&Custom Date Range..."), menu->ViewMenu());
    ASSERT_TRUE(FormsTest::WaitFor([&] { return cancelled && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(Control->ViewKind(), vk1Day);
}

TEST_F(DayViewCommands, TimeScaleAndNonWorkingHoursReslotTheGrid)
{
    // The time scales are offered on the time bar.
    const QPoint onTimeBar(20, 200);
    // A full day in quarter hours: 24 times 4 is 96 rows.
    EXPECT_EQ(Grid().RowCount(), 96);
    Choose(QStringLiteral("30 Minutes"), nullptr, onTimeBar);
    // Half hours halve the rows: 24 times 2 is 48.
    EXPECT_EQ(Grid().RowCount(), 48);
    EXPECT_EQ(Appointments().Intervals(), Min30);
    Choose(QStringLiteral("Hide non-working hours"), nullptr, onTimeBar);
    EXPECT_EQ(Grid().RowCount(), 20); // 8:00 AM to 6:00 PM in half hours
    View.grab().save(FormsTest::ArtifactPath("dayview-menu-30min.png"));
}

} // namespace
