/*
 * Drives the quick search box of the main frame with keys and clicks and watches what reaches the
 * message list. A recording list view takes the place of the real one and keeps each set of view
 * switches it is sent. Typing and choosing go through a timer before the list is filtered, so the
 * tests wait for the recorded result instead of reading it at once. Text that starts with a slash
 * is a command and takes another path, which leaves the list alone.
 */
#include "FormsTestSupport.h"
#include "FrameTestSupport.h"
#include "shell/CViewPages.h"
#include "shell/forms/FQuickSearchBox.h"
#include "shell/tests/RecordingListView.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

TEST_F(FrameTest, QuickSearchFiltersTheListAndKeepsItsHistory)
{
    // The start's help window, late on a loaded machine, would take the activation mid-test.
    Write(Data + QStringLiteral("sorla.ini"), "[Program]\r\nFocusHistory=\"older, one\",ann\r\nOnStartHelpFly=0\r\n");
    RecordingListView list;
    const TScopedBinding<SetMessageListView> bound(&list);
    RunFrame([&](TFrmMain& main, TFrmApp& app) {
        app.SetView(mvMessages);
        TQuickSearchBox& search = *app.QuickSearch;
        QLineEdit* box = app.EditView;
        ASSERT_TRUE(FormsTest::WaitFor([&] { return app.PnlCover->isVisible(); }));
        EXPECT_EQ(app.LblCover1->text(), "Focus");
        // A frame activated late (a loaded machine) would take the focus from the box mid-test.
        app.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&app));
        QTest::mouseClick(app.LblCover1, Qt::LeftButton);
        ASSERT_TRUE(box->hasFocus()) << "a click on the cover focuses the box";
        EXPECT_FALSE(app.PnlCover->isVisible());

        QTest::keyClicks(box, "invoice");
        // Every keystroke restarts the filter's timer: once it is idle, no filter is pending.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !list.Filtered.isEmpty() && !app.TimerRefresh->isActive(); }));
        // Seven letters were typed, but each one restarted the timer, so only the full word is
        // sent.
        ASSERT_EQ(list.Filtered.size(), 1) << "one filter after the last keystroke";
        EXPECT_EQ(list.Filtered[0].FilterText, "invoice");

        QTest::keyClick(box, Qt::Key_Down);
        ASSERT_TRUE(search.PnlFilterPopup->isVisible());
        EXPECT_TRUE(search.cbFocusHistory->hasFocus());
        // The history is a comma list with quotes, so "older, one",ann makes two entries and the
        // comma inside the quotes does not split the first.
        ASSERT_EQ(search.cbFocusHistory->count(), 2);
        EXPECT_EQ(search.cbFocusHistory->item(0)->text(), "older, one");
        EXPECT_EQ(search.PnlFilterPopup->height(), 350);
        EXPECT_EQ(search.PnlFilterPopup->width(), app.PnlFilter->width());
        FormsTest::Screenshot(&app, "quicksearch");
        // The popup opens with the first entry current. One step down reaches "ann", and Return
        // takes it into the box and closes the popup.
        QTest::keyClick(search.cbFocusHistory, Qt::Key_Down);
        QTest::keyClick(search.cbFocusHistory, Qt::Key_Return);
        EXPECT_FALSE(search.PnlFilterPopup->isVisible());
        EXPECT_EQ(box->text(), "ann");
        // last() needs a list that is not empty, which holds because the "invoice" filter was
        // recorded before.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list.Filtered.last().FilterText == "ann"; }, 2000));
        EXPECT_FALSE(main.Settings.Program.FocusHistory.contains("invoice")) << "leaving by arrow adds nothing";

        QLabel* period = search.FilterLabels[flPeriod];
        ASSERT_TRUE(FormsTest::WaitFor([&] { return period->isVisible(); }));
        EXPECT_EQ(period->text(), "For Period...");
        QTest::mouseClick(period, Qt::LeftButton);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return search.PeriodMenu->isVisible(); }));
        // The menu opens below the label, moved down by the height of the tab bar panel and not by
        // the label's own height.
        EXPECT_EQ(search.PeriodMenu->pos(), period->mapToGlobal(QPoint(0, app.PnlTabBar1->height())));
        QAction* week = search.PeriodMenu->findChild<QAction*>(QStringLiteral("MenuDays6"));
        ASSERT_TRUE(week);
        QTest::mouseClick(search.PeriodMenu, Qt::LeftButton, {}, search.PeriodMenu->actionGeometry(week).center());
        // The number in the action's name is not the value the list gets: MenuDays6 sets Period to
        // 4.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list.Filtered.last().Period == 4; }, 2000));
        EXPECT_EQ(period->text(), "This Week");
        // The filled background marks a filter that is in use, next to the changed label text.
        EXPECT_TRUE(period->autoFillBackground());
        FormsTest::Screenshot(&app, "quicksearch-period");

        box->setFocus();
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_EQ(box->text(), "");
        // Escape clears the text and the period together, so the list must receive switches equal
        // to a default object.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list.Filtered.last() == TViewSwitches{}; }, 2000));
        EXPECT_EQ(period->text(), "For Period...");
    });
}

TEST_F(FrameTest, AFailedSlashCommandDrawsARedBorderUntilTheTick)
{
    RecordingListView list;
    const TScopedBinding<SetMessageListView> bound(&list);
    RunFrame([&](TFrmMain&, TFrmApp& app) {
        app.SetView(mvMessages);
        app.EditView->setFocus();
        QTest::keyClicks(app.EditView, "/ab");
        // The space completes the started command: "/ab" becomes "/about " with the space kept,
        // and the bold font shows that it was recognised.
        QTest::keyClick(app.EditView, Qt::Key_Space);
        EXPECT_EQ(app.EditView->text(), "/about ");
        EXPECT_TRUE(app.EditView->font().bold());
        // Nothing follows the command, so it has no text to look up and fails. The red border is
        // taken off later by a timer, hence the wait.
        QTest::keyClick(app.EditView, Qt::Key_Return);
        EXPECT_TRUE(app.PnlFilter->styleSheet().contains("red")) << "no contact for an empty text";
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !app.PnlFilter->styleSheet().contains("red"); }, 2000));
        EXPECT_TRUE(list.Filtered.isEmpty()) << "a command never filters";
    });
}
