// The calendar view as the program shows it: "Show Calendar" docks the day
// view over the calendars into PnlMainPIM; a double click on a slot opens the
// appointment editor and OK keeps the item; dragging it to another day and
// its bottom edge down and the Delete key reach the calendar's records, as a
// reload from the files shows; another view closes it. The toolbar and the
// context menu open the date and resource dialogs.
#include "app/tests/CalendarProgramTest.h"

#include "app/calendar/CCalendarBindings.h"
#include "app/calendar/CCalendarManagerBindings.h"
#include "calendar/views/forms/FCalendarDB.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/forms/FvdEventPopupMenu.h"
#include "calendar/views/forms/FvdAppointmentEditor.h"
#include "calendar/views/forms/FvdCWToolBar.h"
#include "calendar/views/forms/FvdComboBoxes.h"
#include "calendar/views/forms/FvdDateDialogs.h"
#include "calendar/views/forms/FvdDateEdit.h"
#include "calendar/views/forms/FvdDayViewControl.h"
#include "calendar/views/forms/FvdEventBrowser.h"
#include "calendar/views/forms/FvdResourceSelector.h"
#include "calendar/views/forms/FvdSpinEdit.h"
#include "calendar/views/forms/FvdCalendarManager.h"
#include "shell/CViewPages.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

namespace {

// The pop-up menu on screen, if one is.
QMenu* ShownPopup()
{
    // The cast gives null both when no pop-up is open and when the open one is not a menu, so
    // callers can poll this until a menu shows.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && menu->isVisible() ? menu : nullptr;
}

class CalendarViewRoad : public CalendarProgramTest {
protected:
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        // The unit is made inside RunProgram's callback because it needs *Calendar, which does not
        // exist before. Add() keeps the ownership and hands back a plain pointer.
        RunProgram([this](TFormUiServices& ui) { View = Add<TCalendarManagerBindings>(ui, *Calendar); }, during);
    }
    // A failed ASSERT leaves this helper but not the test that called it, so the tests check
    // View->View() themselves afterwards.
    static void ShowCalendar(TFrmApp& frame)
    {
        QAction* action = frame.Menus->Action(QStringLiteral("MenuShow2"));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QStringLiteral("Show Calendar"));
        action->trigger();
    }
    // The main calendar's items as a fresh read of the saved files gives them.
    QList<TvdAppointment*> Reloaded()
    {
        // Saving first and loading after makes the files the source of what is returned: a change
        // that stayed in memory would be missing. Use the returned items from here on, not
        // pointers taken before the call.
        QString error;
        EXPECT_TRUE(Calendar->CalendarDB().SaveCalendars(&error)) << qPrintable(error);
        Calendar->CalendarDB().LoadCalendars();
        // Filtered by the subject the test types, so other items in the calendar do not disturb
        // the counts.
        QList<TvdAppointment*> items;
        TvdAppointments* appointments = Calendar->CalendarDB().AppointmentsOf(0);
        for (int i = 0; i < appointments->Count(); ++i)
            if (appointments->GetItem(i)->Subject() == QLatin1String("Road check"))
                items.append(appointments->GetItem(i));
        return items;
    }
    static QPoint SlotPoint(TvdDayViewGridModel& grid, int day, const char* time)
    {
        // ColumnRect() is relative to the grid, so grid.Left is added to get view coordinates. The
        // 4 pixels put the point inside the row and not on its border line. The row has to be
        // scrolled into view before the point is of use to the mouse.
        return QPoint(grid.Left + grid.ColumnRect(day).center().x(),
                      grid.RowTop(grid.TimeToRow(NormalizeTimeText(QLatin1String(time)), false)) + 4);
    }

    // Not owned: the unit is freed when the program unbinds, so use this only inside the during
    // callback of Run().
    TCalendarManagerBindings* View = nullptr;
};

} // namespace

TEST_F(CalendarViewRoad, ShowCalendarCreatesMovesResizesAndDeletesThroughTheDayView)
{
    Run([&](TFrmMain&, TFrmApp& frame) {
        Calendar->CalendarDB().LoadCalendars();
        ShowCalendar(frame);
        // A QPointer turns null when the widget is destroyed, which the check after leaving the
        // view relies on.
        QPointer<TvdDayViewControl> view = View->View();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(frame.GetView(), mvCalendar);
        EXPECT_EQ(View->Form()->parentWidget(), frame.PnlMainPIM);
        // The points below are computed from the layout, so the view must have its real size
        // before the first of them is taken.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return view->isVisible() && view->height() > 300; }));
        TvdDayViewControlModel& model = view->Model();
        model.ConfirmDeleteOption = false;
        // Five days give the columns 0 to 4, so column 2, the target of the drag, is on screen and
        // stands for monday + 2.
        model.ChangeViewKind(vk5Days);
        // Scrolled to a little before nine so that the rows the mouse aims at, from 9:00 to 12:00,
        // can be reached.
        model.ScrollToTime(NormalizeTimeText(QStringLiteral("8:00 AM")), true, false);
        TvdDayViewGridModel& grid = *model.CurrentGrid();
        const TDateTime monday = grid.FirstShownDate();

        // Set up before the double click: the editor is modal, and what follows the click expects
        // the item to be saved already.
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* editor = dynamic_cast<TfrmAppointmentEditor*>(modal);
            ASSERT_NE(editor, nullptr);
            QTest::keyClicks(editor->edtSubject, QStringLiteral("Road check"));
            QTest::mouseClick(editor->btnOK, Qt::LeftButton);
        });
        QTest::mouseDClick(view, Qt::LeftButton, {}, SlotPoint(grid, 0, "9:00 AM"));
        // The new item is expected to be the selected one, which is how the test gets hold of it.
        TvdAppointment* item = grid.SelectedAppointment();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Subject(), QStringLiteral("Road check"));

        // Dragged to Wednesday 11:00 with the mouse.
        const QPoint from = item->DrawItems().GetItem(0)->Rect.center() + QPoint(grid.Left, 0);
        // The drag is played as press, a move of 6 pixels, the long move and the release, so the
        // view sees a movement near the press before the jump.
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, from + QPoint(0, 6));
        // The item is held at its centre, not at the top of its slot. Adding the distance between
        // two slots, two columns across and two hours down, keeps that grip, so a start at 9:00
        // lands on 11:00 and not on the row under the pointer.
        const QPoint to = from + (SlotPoint(grid, 2, "11:00 AM") - SlotPoint(grid, 0, "9:00 AM"));
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
        EXPECT_EQ(item->StartDate(), monday + 2);

        // The bottom edge down to 12:00.
        const QRect box = item->DrawItems().GetItem(0)->Rect;
        // Two pixels below the last row of the box: with a top of 100 and a height of 40, bottom()
        // is 139 and the press is at 141.
        const QPoint edge(grid.Left + box.center().x(), box.bottom() + 2);
        QTest::mousePress(view, Qt::LeftButton, {}, edge);
        // The pointer stops 4 pixels into the 12:00 row, and the expected end is the start of that
        // row, not its end.
        QTest::mouseMove(view, SlotPoint(grid, 2, "12:00 PM"));
        QTest::mouseRelease(view, Qt::LeftButton, {}, SlotPoint(grid, 2, "12:00 PM"));
        EXPECT_EQ(item->EndTime(), NormalizeTimeText(QStringLiteral("12:00 PM")));
        // Painted at once, so the picture shows the item after the resize.
        view->repaint();
        FormsTest::Screenshot(&frame, QStringLiteral("dayview-in-frame"));

        // This destroys the view, so model, grid and item, which were taken while it was open, are
        // not used from here on.
        frame.SetView(mvMessages);
        EXPECT_TRUE(view.isNull()) << "leaving view 6 closes the day view";
        QList<TvdAppointment*> stored = Reloaded();
        // Exactly one item: the move and the resize changed the record and left no copy at the old
        // time.
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0]->StartDate(), monday + 2);
        EXPECT_EQ(stored[0]->StartTime(), NormalizeTimeText(QStringLiteral("11:00 AM")));
        EXPECT_EQ(stored[0]->EndTime(), NormalizeTimeText(QStringLiteral("12:00 PM")));

        // Deleted by its key in a new visit.
        ShowCalendar(frame);
        ASSERT_NE(View->View(), nullptr);
        // A new visit has a new view and model, so the confirmation has to be turned off again or
        // the Delete key could stop at a question.
        TvdDayViewControlModel& again = View->View()->Model();
        again.ConfirmDeleteOption = false;
        // The day is selected first, so the item is among those shown when it is selected.
        // stored[0] is still good here, as nothing has been loaded since Reloaded() returned it.
        again.CurrentGrid()->SelectDate(monday + 2);
        ASSERT_TRUE(again.CurrentGrid()->SelectAppointment(stored[0]));
        QTest::keyClick(View->View(), Qt::Key_Delete);
        frame.SetView(mvMessages);
        EXPECT_TRUE(Reloaded().isEmpty());
    });
}

// The toolbar's Custom View asks for the range in "Date Range", whose two
// dates read alike; the day view's context menu jumps by the calendars' date
// ranges.
TEST_F(CalendarViewRoad, CustomViewAsksForTheRangeAndTheContextMenuJumps)
{
    Run([&](TFrmMain&, TFrmApp& frame) {
        Calendar->CalendarDB().LoadCalendars();
        ShowCalendar(frame);
        QPointer<TvdDayViewControl> view = View->View();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return view->isVisible() && view->height() > 300; }));
        TvdDayViewControlModel& model = view->Model();

        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = dynamic_cast<TfrmVdDateRange*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Date Range"));
            // The focus is settled inside the dialog before the texts are compared, so the
            // comparison also covers a date box that has the keyboard.
            EXPECT_TRUE(FormsTest::WaitFor([&] {
                return QApplication::activeWindow() == dialog && QApplication::focusWidget() &&
                       QApplication::focusWidget()->window() == dialog;
            })) << "the dialog has the keyboard";
            // Compared as std::string so that a failure prints readable text.
            for (TvdDateEdit* date : {dialog->deFrom, dialog->deTo})
                EXPECT_EQ(date->text().toStdString(), date->Model().DisplayText().toStdString())
                    << "both dates in the dialog's one format";
            dialog->edtDays->SetValue(3);
            QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
        });
        QTest::mouseClick(View->Manager()->ToolBar()->Button(vtbCustom), Qt::LeftButton);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return model.ViewKind() == vkCustom; }));
        // Three days count both ends: the first, the first + 1 and the first + 2, a difference of
        // 2.
        EXPECT_EQ(model.CurrentGrid()->LastShownDate() - model.CurrentGrid()->FirstShownDate(), 2);

        // Counted before the dialog opens; its list must offer one entry for each of the
        // calendars' ranges.
        const int ranges = Calendar->CalendarDB().DateRangeList.DateRanges().Count();
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = dynamic_cast<TfrmQuickJump*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->cboDateRange->count(), ranges);
            dialog->vdSpinEdit1->SetValue(7);
            QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
        });
        // The click goes to the native window, in its coordinates, because Qt makes the context
        // menu event there. A right click sent straight to the widget would bring no menu. Only
        // the top-level window is sure to have a handle.
        const QPoint at = view->mapTo(view->window(), QPoint(view->width() / 2, view->height() / 2));
        QTest::mouseClick(view->window()->windowHandle(), Qt::RightButton, {}, at);
        // The calendar form hosting the view shows its menu.
        QMenu* menu = nullptr;
        // The single = is meant: each poll stores the menu found and tests it for null.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return (menu = ShownPopup()); }));
        const TDateTime clicked = model.ControlDate(); // the right button selected its day
        QAction* jump = dynamic_cast<TvdAppointmentPopupMenu*>(menu)->Action(meJump);
        ASSERT_NE(jump, nullptr);
        EXPECT_EQ(jump->text(), QStringLiteral("Jump to..."));
        // Clicked where the entry is drawn, as a user would, rather than triggered in code.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(jump).center());
        // Dates count in days, so the 7 entered in the dialog must move the control date one week
        // on from the day clicked. Waited for, as the dialog may be answered after the click
        // returns.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return model.ControlDate() == clicked + 7; }));
        frame.SetView(mvMessages);
    });
}

// The context menu opens the resource selector and the resource explorer over
// the program's calendars.
TEST_F(CalendarViewRoad, ContextMenuOpensTheResourceSelectorAndExplorer)
{
    Run([&](TFrmMain&, TFrmApp& frame) {
        Calendar->CalendarDB().LoadCalendars();
        ShowCalendar(frame);
        QPointer<TvdDayViewControl> view = View->View();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return view->isVisible() && view->height() > 300; }));
        const QString first = Calendar->CalendarDB().Resources.GetItem(0)->Caption();
        // Opens the context menu in the middle of the view and clicks the entry with this text.
        // Without such an entry nothing is clicked, and the wait for shown after the call fails.
        const auto choose = [&](const QString& text) {
            const QPoint at = view->mapTo(view->window(), QPoint(view->width() / 2, view->height() / 2));
            QTest::mouseClick(view->window()->windowHandle(), Qt::RightButton, {}, at);
            QMenu* menu = nullptr;
            ASSERT_TRUE(FormsTest::WaitFor([&] { return (menu = ShownPopup()); }));
            for (QAction* action : menu->actions())
                if (action->text() == text)
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        };

        // Set by the handler once the right form has opened; without it a dialog that never came
        // up would go unnoticed.
        bool shown = false;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* form = dynamic_cast<TfrmResourceSelector*>(modal);
            ASSERT_NE(form, nullptr);
            shown = true;
            // Fatal, because item(0) is read next.
            ASSERT_GE(form->lbxVisibleResources->count(), 1);
            EXPECT_EQ(form->lbxVisibleResources->item(0)->text(), first);
            QTest::mouseClick(form->btnOk, Qt::LeftButton);
        });
        choose(QStringLiteral("Resource Selector..."));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return shown; }));
        // OK alone, with the list as it opened, is enough to leave the resources filtered.
        EXPECT_TRUE(Calendar->CalendarDB().Resources.Filtered());

        // Cleared for the second dialog, or the wait below would pass at once on the first one's
        // result.
        shown = false;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* form = dynamic_cast<TvdFrmEventBrowser*>(modal);
            ASSERT_NE(form, nullptr);
            shown = true;
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Resource Explorer"));
            // One top-level node per resource, counted after the selector has set its filter.
            EXPECT_EQ(form->vdEventTreeView1->topLevelItemCount(), Calendar->CalendarDB().Resources.Count());
            FormsTest::Screenshot(form, QStringLiteral("event-browser-app"));
            QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        });
        choose(QStringLiteral("Resource Explorer..."));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return shown; }));
        frame.SetView(mvMessages);
    });
}
