// The calendar form as the running program shows it: "Show Calendar" puts it
// in PnlMainPIM with every calendar side by side, scrolled to eight in the
// morning; the day view's pop-up menu leads to the resource editor, from
// there to the time-block editor, and "Share..." to the resource picker.
#include "app/tests/CalendarProgramTest.h"

#include "app/calendar/CCalendarManagerBindings.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/forms/FvdEventPopupMenu.h"
#include "calendar/model/CvdEventExtras.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTimeBlocks.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/views/CvdCalMgrSettings.h"
#include "calendar/views/CvdDayViewGrid.h"
#include "calendar/views/CCalendarPreferences.h"
#include "calendar/views/forms/FCalendarDB.h"
#include "calendar/views/forms/FvdMultiMonths.h"
#include "calendar/views/forms/FvdAppointmentEditor.h"
#include "calendar/views/forms/FvdCWToolBar.h"
#include "calendar/views/forms/FvdCalendarManager.h"
#include "calendar/views/forms/FvdDayViewControl.h"
#include "calendar/views/forms/FvdEventSideDialogs.h"
#include "calendar/views/forms/FvdResourceControls.h"
#include "calendar/views/forms/FvdResourceEditor.h"
#include "calendar/views/forms/FvdTaskEditor.h"
#include "calendar/views/forms/FvdTaskGrid.h"
#include "calendar/views/forms/FvdTimeBlockEditor.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "SorlaTestPaths.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Opens the calendar form from the View menu and follows its menus, its drag and its settings as
// far as the dialogs or the painted pixels. Each test loads the fixture calendar first and then
// calls ShowCalendar, which waits until the form has a usable size, because later points are
// worked out from its geometry. RightClick and GridMiddle bring up the day view's menu. The
// dialogs run their own event loops inside the action that opens them, so the handlers are
// registered before the action is triggered and the results are checked right after it.
class CalendarFormRoad : public CalendarProgramTest {
protected:
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        RunProgram([this](TFormUiServices& ui) { Views = Add<TCalendarManagerBindings>(ui, *Calendar); },
                   during);
    }
    // "Show Calendar" from the View menu; the form once it is laid out.
    TFrmCalendarDBForm* ShowCalendar(TFrmApp& frame)
    {
        // Missing pieces are reported with EXPECT and a null result, as ASSERT cannot be used in a
        // function that returns a pointer; callers assert on the result before they use it.
        QAction* show = frame.Menus->Action(QStringLiteral("MenuShow2"));
        EXPECT_NE(show, nullptr);
        if (!show)
            return nullptr;
        show->trigger();
        TFrmCalendarDBForm* form = Views->Form();
        EXPECT_NE(form, nullptr);
        if (form) {
            // Being visible is not enough: until the layout has run, the form may still be too
            // narrow for the grid's coordinates to mean anything. If the wait runs out, the
            // failure is noted and the form is returned all the same.
            EXPECT_TRUE(FormsTest::WaitFor([&] { return form->isVisible() && form->width() > 400; }));
        }
        return form;
    }
    // A right click on the day view's first calendar, in its grid's middle.
    static TvdAppointmentPopupMenu* RightClick(TFrmCalendarDBForm& form, QPoint at)
    {
        // Sends the context menu event alone, with no press before it. The view therefore marks no
        // cell, and a test that needs one marked has to press the button itself.
        TvdDayViewControl* view = form.CalendarManager->DayViewControl();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &event);
        // The menu is returned even if it did not show in time; the failure is on record by then.
        EXPECT_TRUE(FormsTest::WaitFor([&] { return form.PopupMenu->isVisible(); }, 2000));
        return form.PopupMenu;
    }
    static QPoint GridMiddle(TFrmCalendarDBForm& form)
    {
        // The point is in the view's own coordinates, as RightClick expects. It is taken from the
        // first calendar in view, so at least one has to be shown.
        TvdDayViewControl* view = form.CalendarManager->DayViewControl();
        return view->GridRect(view->Model().InView().value(0)).center();
    }

    // Set while the program is being built; null until Run has done so, which is why ShowCalendar
    // works only inside a body.
    TCalendarManagerBindings* Views = nullptr;
};

} // namespace

TEST_F(CalendarFormRoad, ShowCalendarPutsTheFormInThePimPanelAtEight)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        LoadCalendarFixture(main);
        TFrmCalendarDBForm* form = ShowCalendar(frame);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->parentWidget(), frame.PnlMainPIM);
        EXPECT_FALSE(form->CalendarManager->Heading().Visible()) << "all calendars at once: no heading";
        EXPECT_FALSE(form->cbResource->isVisible());
        EXPECT_EQ(form->CalendarManager->Heading().Caption(), QStringLiteral("Calendar:"));
        EXPECT_EQ(form->CalendarManager->ToolBar()->Button(2)->text(), QStringLiteral("Work Week"));
        EXPECT_TRUE(form->FirstShowDone());
        TvdDayViewGridModel* grid = form->CalendarManager->DayViewControl()->Model().CurrentGrid();
        // The next check reads through this pointer, so a view without a current grid must stop
        // the test here.
        ASSERT_NE(grid, nullptr);
        // The row right below the header is the topmost one in sight; if it is the row of 8:00 AM,
        // the form has scrolled there.
        EXPECT_EQ(grid->RowAtY(grid->HeaderHeight()), grid->TimeToRow(QStringLiteral("8:00 AM"), false));
        // Paints at once, so the picture does not show a stale or half-drawn form.
        form->repaint();
        FormsTest::Screenshot(&frame, QStringLiteral("calendar-form-app"));
    });
}

TEST_F(CalendarFormRoad, TheDayViewMenuEditsTheCalendarAndItsTimeBlocks)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        LoadCalendarFixture(main);
        TFrmCalendarDBForm* form = ShowCalendar(frame);
        ASSERT_NE(form, nullptr);
        TvdAppointmentPopupMenu* menu = RightClick(*form, GridMiddle(*form));
        QAction* edit = menu->Action(meEditResource);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(menu->ResourceMenu()->menuAction()->isVisible());
        EXPECT_TRUE(edit->isVisible());
        FormsTest::Screenshot(menu, QStringLiteral("calendar-form-menu"));
        // Set by the handlers below. Without them the test would pass even if neither dialog ever
        // opened.
        bool editorShown = false, blocksShown = false;
        FormsTest::WhenModalIs<TfrmResourceEditor>([&](TfrmResourceEditor* editor) {
            editorShown = true;
            FormsTest::Screenshot(editor, QStringLiteral("resource-editor-from-menu"));
            // Registered inside the first dialog's handler and before the button is clicked. The
            // click returns once the time-block editor has been cancelled, and only then is the
            // resource editor cancelled, so the dialogs close from the inside out.
            FormsTest::WhenModalIs<TfrmTimeBlockEditor>([&](TfrmTimeBlockEditor* blocks) {
                blocksShown = true;
                FormsTest::Screenshot(blocks, QStringLiteral("timeblock-editor-from-menu"));
                QTest::mouseClick(blocks->btnCancel, Qt::LeftButton);
            });
            QTest::mouseClick(editor->btnModifyTimeBlocks, Qt::LeftButton);
            QTest::mouseClick(editor->btnCancel, Qt::LeftButton);
        });
        // An open pop-up takes mouse and key input in Qt, so it is closed before the action brings
        // up a dialog.
        menu->hide();
        edit->trigger();
        EXPECT_TRUE(editorShown);
        EXPECT_TRUE(blocksShown);
    });
}

TEST_F(CalendarFormRoad, ShareOnTheMenuAsksThenOffersThePicker)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        LoadCalendarFixture(main);
        TFrmCalendarDBForm* form = ShowCalendar(frame);
        ASSERT_NE(form, nullptr);
        TvdDayViewControlModel& day = form->CalendarManager->DayViewControl()->Model();
        TvdAppointments& items = *Calendar->CalendarDB().AppointmentsOf(0);
        // Takes the first item that is neither part of a series nor read-only, since Share is
        // expected to be enabled for such an item.
        TvdAppointment* single = nullptr;
        for (int i = 0; i < items.Count() && !single; ++i)
            if (!items.GetItem(i)->IsRecurring() && !items.GetItem(i)->IsReadonly())
                single = items.GetItem(i);
        ASSERT_NE(single, nullptr);
        // The item's day is shown before the item is selected, so that the selection falls on
        // something in view.
        day.GoToDate(single->StartDate());
        day.SelectAppointment(single);
        // Opened after the selection, because the state of Share is checked for the selected item.
        TvdAppointmentPopupMenu* menu = RightClick(*form, GridMiddle(*form));
        QAction* share = menu->Action(meShare);
        ASSERT_NE(share, nullptr);
        ASSERT_TRUE(share->isEnabled()) << "a single, writable item is selected";
        bool pickerShown = false;
        FormsTest::WhenModalIs<TfrmSharedEventDlg>([&](TfrmSharedEventDlg* ask) {
            // This choice is what leads on to the resource picker once OK is clicked. The picker's
            // handler therefore has to be registered before that click.
            ask->rbSelectedResources->setChecked(true);
            FormsTest::WhenModalIs<TfrmResourcePicker>([&](TfrmResourcePicker* picker) {
                pickerShown = true;
                FormsTest::Screenshot(picker, QStringLiteral("resource-picker-from-menu"));
                // Cancel ends the picker without choosing a calendar; the test is only about
                // getting there.
                QTest::mouseClick(picker->btnCancel, Qt::LeftButton);
            });
            QTest::mouseClick(ask->btnOk, Qt::LeftButton);
        });
        menu->hide();
        share->trigger();
        EXPECT_TRUE(pickerShown);
    });
}

TEST_F(CalendarFormRoad, TheTaskPadsMenuCompletesTheSelectedTask)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        LoadCalendarFixture(main);
        TFrmCalendarDBForm* form = ShowCalendar(frame);
        ASSERT_NE(form, nullptr);
        TvdTaskGridControl* pad = form->CalendarManager->TaskControl();
        TvdTaskGridControlModel& control = pad->Control();
        ASSERT_NE(control.Tasks(), nullptr);
        // An empty list would make the first item below meaningless, so the fixture must bring at
        // least one task.
        ASSERT_GT(control.Tasks()->Count(), 0);
        TvdTask* task = control.Tasks()->GetItem(0);
        // Selected through the model, as the event sent below carries no press that could select a
        // row.
        control.Grid().SelectTask(task);
        // Remembered before the action runs: the menu's check mark is compared with it, and
        // afterwards the task must differ from it.
        const bool complete = task->Complete();
        const QPoint at = pad->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, pad->mapToGlobal(at));
        QApplication::sendEvent(pad, &event);
        TvdTaskPopupMenu* menu = form->TaskPopupMenu;
        ASSERT_TRUE(FormsTest::WaitFor([&] { return menu->isVisible(); }, 2000));
        QAction* done = menu->Action(meComplete);
        ASSERT_NE(done, nullptr);
        EXPECT_TRUE(done->isVisible() && done->isEnabled());
        EXPECT_EQ(done->isChecked(), complete);
        FormsTest::Screenshot(menu, QStringLiteral("calendar-form-task-menu"));
        menu->hide();
        done->trigger();
        // The action toggles, so the test holds whether the fixture's first task starts out open
        // or done.
        EXPECT_NE(task->Complete(), complete);
    });
}

TEST_F(CalendarFormRoad, NewFromTemplatePicksTheTemplateTheEditorStartsFrom)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        LoadCalendarFixture(main);
        TFrmCalendarDBForm* form = ShowCalendar(frame);
        ASSERT_NE(form, nullptr);
        TvdApptTemplateList& templates = Calendar->CalendarDB().ApptTemplateList;
        // Added to the list before the menu is used, so that the picker offers it.
        templates.AddTemplate()->TemplateName = QStringLiteral("Lunch with the team");
        TvdAppointments& items = *Calendar->CalendarDB().AppointmentsOf(0);
        const int before = items.Count();
        // The right button's press marks the cell the new item goes to.
        TvdDayViewControl* view = form->CalendarManager->DayViewControl();
        // Press and release go to the same point, so this is a click and not a drag; RightClick
        // then sends the menu event that these two calls do not.
        QTest::mousePress(view, Qt::RightButton, {}, GridMiddle(*form));
        QTest::mouseRelease(view, Qt::RightButton, {}, GridMiddle(*form));
        TvdAppointmentPopupMenu* menu = RightClick(*form, GridMiddle(*form));
        QAction* fromTemplate = menu->Action(meNewFromTemplate);
        ASSERT_NE(fromTemplate, nullptr);
        EXPECT_EQ(fromTemplate->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
        QString editorSubject;
        bool pickerShown = false;
        FormsTest::WhenModalIs<TfrmApptTemplatePickerDlg>([&](TfrmApptTemplatePickerDlg* picker) {
            pickerShown = true;
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Appointment Templates"));
            // The template added above makes two, so one was there already. The new one comes
            // second, which is row 1 below.
            ASSERT_EQ(picker->lbxTemplates->count(), 2);
            picker->lbxTemplates->setCurrentRow(1);
            FormsTest::Screenshot(picker, QStringLiteral("template-picker"));
            // Registered before the picker's OK, because the editor opens as a result of that
            // click.
            FormsTest::WhenModalIs<TfrmAppointmentEditor>([&](TfrmAppointmentEditor* editor) {
                // Kept in a variable outside the handler, as the editor is gone by the time the
                // text is compared.
                editorSubject = editor->edtSubject->text();
                QTest::mouseClick(editor->btnCancel, Qt::LeftButton);
            });
            QTest::mouseClick(picker->btnOk, Qt::LeftButton);
        });
        menu->hide();
        fromTemplate->trigger();
        EXPECT_TRUE(pickerShown);
        // The list remembers the row that was picked, counted from 0.
        EXPECT_EQ(templates.CurrentIndex, 1);
        EXPECT_EQ(editorSubject, QStringLiteral("Lunch with the team")) << "the new item starts from the pick";
        // Cancel must leave the count as it was although the editor had been given a new item.
        EXPECT_EQ(items.Count(), before) << "the editor was cancelled";
        EXPECT_EQ(items.Templates, nullptr) << "plain new items keep the grid's type";
    });
}

TEST_F(CalendarFormRoad, TheKeyboardsMenuCreatesAtTheCurrentCellWithoutAnError)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        LoadCalendarFixture(main);
        TFrmCalendarDBForm* form = ShowCalendar(frame);
        ASSERT_NE(form, nullptr);
        TvdDayViewControl* view = form->CalendarManager->DayViewControl();
        view->setFocus();
        // The menu key: no press ever marked a point in the grid.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2), view->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(view, &event);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return form->PopupMenu->isVisible(); }, 2000));
        // Each entry of the submenu stands for a type of new item; the first one will do, but
        // there must be one.
        const QList<QAction*> types = form->PopupMenu->NewMenu()->actions();
        ASSERT_FALSE(types.isEmpty());
        TvdDayViewGridModel* grid = view->Model().CurrentGrid();
        ASSERT_NE(grid, nullptr);
        QString editorStart;
        FormsTest::WhenModalIs<TfrmAppointmentEditor>([&](TfrmAppointmentEditor* editor) {
            // An editor that never opens leaves this text empty, and the first check after the
            // trigger tells that case from a wrong time.
            editorStart = editor->cboStartTime->currentText();
            QTest::mouseClick(editor->btnCancel, Qt::LeftButton);
        });
        form->PopupMenu->hide();
        types.first()->trigger();
        ASSERT_FALSE(editorStart.isEmpty()) << "the editor opened, no \"Invalid row specified!\"";
        // Both sides are brought to one spelling of the time before they are compared. The
        // expected slot comes from the grid's current row and not from the point (2, 2) in the
        // event.
        EXPECT_EQ(NormalizeTimeText(editorStart), grid->SlotText(grid->CurrentRow)) << "at the current cell";
    });
}

TEST_F(CalendarFormRoad, AnAppointmentDraggedOntoTheTaskPadIsKeptAsATaskAfterOK)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        LoadCalendarFixture(main);
        TFrmCalendarDBForm* form = ShowCalendar(frame);
        ASSERT_NE(form, nullptr);
        TvdCalendarManager& manager = *form->CalendarManager;
        TvdDayViewControl* view = manager.DayViewControl();
        TvdDayViewControlModel& day = view->Model();
        TvdDayViewGridModel* grid = day.CurrentGrid();
        ASSERT_NE(grid, nullptr);
        TvdAppointments& items = *grid->Appointments();
        // One hour from nine on the day in view, so the item can be picked up with the mouse.
        TvdAppointment* item = items.AddAppointment(QStringLiteral("09:00"), QStringLiteral("10:00"), false, false, -1,
                                                    false, false, false, QString(), QStringLiteral("Order paper"),
                                                    day.ControlDate(), day.ControlDate());
        ASSERT_NE(item, nullptr);
        // With eight at the top, the item at nine lies in the visible part of the grid.
        day.ScrollToTime(QStringLiteral("08:00"), false, false);
        // The places of the items are worked out here; the rectangle read below would otherwise be
        // missing or out of date.
        day.Relayout();
        TvdTasks* tasks = manager.TaskControl()->Tasks();
        ASSERT_NE(tasks, nullptr);
        const int before = tasks->Count();
        // An item's rectangle counts from its grid's left edge, so grid->Left is added to get a
        // point in the view.
        const QPoint from = item->DrawItems().GetItem(0)->Rect.center() + QPoint(grid->Left, 0);
        QWidget* pad = manager.TaskControl();
        // While a button is held, Qt keeps sending the mouse events to the widget that was
        // pressed. The pad's middle is therefore expressed in the view's coordinates, even though
        // it lies outside the view.
        const QPoint onPad = view->mapFromGlobal(pad->mapToGlobal(pad->rect().center()));
        QString editorSubject;
        // Registered before the press, since the release at the end of the drag opens the editor.
        FormsTest::WhenModalIs<TfrmTaskEditor>([&](TfrmTaskEditor* editor) {
            editorSubject = editor->edtSubject->text();
            QTest::mouseClick(editor->btnOK, Qt::LeftButton);
        });
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        // A short move with the button down turns the press into a drag. The next line makes sure
        // of that, because a plain click would never reach the pad.
        QTest::mouseMove(view, from + QPoint(4, 4));
        ASSERT_TRUE(day.DragInProgress());
        QTest::mouseMove(view, onPad);
        QTest::mouseRelease(view, Qt::LeftButton, {}, onPad);
        EXPECT_EQ(editorSubject, QStringLiteral("Order paper")) << "the task editor opened on the copy";
        // The OK in the editor keeps the copy; together with the check below, this shows a copy
        // and not a move.
        ASSERT_EQ(tasks->Count(), before + 1);
        EXPECT_TRUE(items.IndexOf(item) >= 0) << "the appointment stays";
    });
}

TEST_F(CalendarFormRoad, TheCalendarOptionsReachTheDayViewAndTheMonths)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        LoadCalendarFixture(main);
        // The settings are changed before the form is shown for the first time, so this half
        // covers what the form takes over as it opens.
        main.Settings.Calendar.WorkDays = QStringLiteral("1111110");
        main.Settings.Calendar.StartOfWeek = 6;
        main.Settings.Calendar.WeekNumbers = true;
        // A time is a fraction of a day: 9 / 24 is 0.375, which must come back from the grid as 9
        // * 3600 = 32400 seconds.
        main.Settings.Calendar.DayBegins = 9.0 / 24;
        TFrmCalendarDBForm* form = ShowCalendar(frame);
        ASSERT_NE(form, nullptr);
        TvdCalendarManager& manager = *form->CalendarManager;
        TvdDayViewControlModel& day = manager.DayViewControl()->Model();
        EXPECT_EQ(day.Settings.WorkDays, WorkDaysFromText(QStringLiteral("1111110")));
        ASSERT_NE(day.CurrentGrid(), nullptr);
        EXPECT_EQ(ReadTimeSeconds(day.CurrentGrid()->DayBegins()), 9 * 3600);
        // The setting counts from Monday as 0, so 6 is Sunday; the 0 set further down gives
        // Monday.
        EXPECT_EQ(manager.MultiMonths()->Model().StartOfWeek(), swSun);
        EXPECT_TRUE(manager.MultiMonths()->Model().ShowWeekNumbers());
        // The months use the smaller font while week numbers are shown, 6 points against 8 without
        // them.
        EXPECT_EQ(manager.MultiMonths()->font().pointSize(), 6);

        // The options dialog's OK: Monday first, no week numbers.
        main.Settings.Calendar.StartOfWeek = 0;
        main.Settings.Calendar.WeekNumbers = false;
        // Changing the settings alone is not the point here: this signal is what tells an open
        // form to take them over.
        Q_EMIT frame.SettingsApplied();
        EXPECT_EQ(manager.MultiMonths()->Model().StartOfWeek(), swMon);
        EXPECT_FALSE(manager.MultiMonths()->Model().ShowWeekNumbers());
        EXPECT_EQ(manager.MultiMonths()->font().pointSize(), 8);
    });
}

// A time block of the calendar is painted in the day view's slots: its colour
// over the cells, its times in its caption when asked, over the appointments
// when asked; translucent appointments let what lies under them show.
TEST_F(CalendarFormRoad, TheDayViewPaintsTimeBlocksAndTranslucentAppointments)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        LoadCalendarFixture(main);
        TvdTimeBlockList& list = Calendar->CalendarDB().TimeBlockList;
        // The block is put into the calendar's list before the form is shown. It repeats daily, so
        // it falls on whichever day the view opens.
        TvdTimeBlock* block = list.TimeBlocks().Add();
        ASSERT_NE(block, nullptr);
        block->SetCaption(QStringLiteral("Lunch"));
        block->SetRecurPattern(jrpDaily);
        // Noon to one o'clock as fractions of a day, 0.5 to about 0.5417.
        block->StartTime = 12.0 / 24;
        block->EndTime = 13.0 / 24;
        // The low byte is the red part, so this is pure red, which is what the pixel checks below
        // measure.
        block->SetColor(0x0000FF);
        block->Lock = false;
        TFrmCalendarDBForm* form = ShowCalendar(frame);
        ASSERT_NE(form, nullptr);
        TvdDayViewControl* view = form->CalendarManager->DayViewControl();
        TvdDayViewControlModel& day = view->Model();
        TvdDayViewGridModel* grid = day.CurrentGrid();
        ASSERT_NE(grid, nullptr);
        // Brings both 10:30 and noon into the visible part, since both slots are sampled below.
        day.ScrollToTime(QStringLiteral("10:00"), false, false);
        day.Relayout();
        const QList<TvdTimeBlockPlace> places = grid->TimeBlockPlaces(list);
        ASSERT_FALSE(places.isEmpty());
        // The places count from the grid's left edge, like the items' rectangles, and are moved
        // into the view's coordinates.
        const QRect blockRect = places.first().Rect.translated(grid->Left, 0);
        const QPoint inBlock(blockRect.left() + 3, blockRect.center().y());
        // Same column as the first point but in a slot outside the block, so the two pixels differ
        // mainly by the block's colour.
        const QPoint beforeBlock(inBlock.x(), grid->TimeToY(QStringLiteral("10:30")) + 3);
        // Paints the view afresh on every call, so a changed option shows in the next sample
        // without waiting for a repaint.
        const auto pixel = [&](QPoint at) { return view->grab().toImage().pixelColor(at); };
        // Red minus green: 0 for any grey or white, 255 for pure red. The checks compare two such
        // values with a margin, so they do not depend on exact colours.
        const auto redness = [](const QColor& c) { return c.red() - c.green(); };
        EXPECT_GT(redness(pixel(inBlock)), redness(pixel(beforeBlock)) + 20) << "the block's red lies over its slots";
        FormsTest::Screenshot(view, QStringLiteral("day-view-time-block"));

        QString caption;
        // Called while a block is painted, it hands over the caption about to be drawn. The grab
        // calls that follow are there to force that painting.
        list.OnDrawTimeBlock = [&](TvdTimeBlock*, void*, QString& text, const QRect&, bool&) { caption = text; };
        TvdCalMgrSettings& settings = form->CalendarManager->Settings();
        view->grab();
        EXPECT_EQ(caption, QStringLiteral("Lunch"));
        // Adds the one flag and keeps the others; the caption then starts with the times in
        // brackets, followed by two blanks and the name.
        settings.SetDayViewOptions(settings.DayViewOptions() | dvoTimeBlockShowTime);
        view->grab();
        EXPECT_TRUE(caption.startsWith(u'(') && caption.endsWith(QStringLiteral(")  Lunch"))) << caption.toStdString();
        // The hook holds a reference to caption, a local variable, so it has to be gone before
        // this body ends and the view paints again.
        list.OnDrawTimeBlock = nullptr;

        const TDateTime firstDay = grid->DayViewDays().GetItem(0).Date;
        // Given the same hour as the block, so that the two overlap and their order of painting
        // can be seen.
        TvdAppointment* item = grid->Appointments()->AddAppointment(
            QStringLiteral("12:00"), QStringLiteral("13:00"), false, false, -1, false, false, false, QString(),
            QStringLiteral("Team lunch"), firstDay, firstDay);
        ASSERT_NE(item, nullptr);
        day.Relayout();
        ASSERT_GT(item->DrawItems().Count(), 0);
        const QRect box = item->DrawItems().GetItem(0)->Rect.translated(grid->Left, 0);
        // A point near the lower edge of the appointment's box, used for every sample below so
        // that only the options change between them.
        const QPoint inBox(box.left() + 12, box.bottom() - 3);
        // The reference colour: the block lies behind an opaque appointment.
        const QColor behind = pixel(inBox);
        settings.SetDayViewOptions(settings.DayViewOptions() | dvoTimeBlockInfront);
        const QColor inFront = pixel(inBox);
        EXPECT_GT(redness(inFront), redness(behind) + 10) << "the block in front tints the appointment";
        settings.SetDayViewOptions(settings.DayViewOptions() & ~dvoTimeBlockInfront);
        // Exactly the reference colour again, so the flag was fully taken back and the next check
        // measures translucency alone.
        EXPECT_EQ(pixel(inBox), behind);
        settings.SetDayViewOptions(settings.DayViewOptions() | dvoApptTranslucent);
        EXPECT_GT(redness(pixel(inBox)), redness(behind) + 10) << "the block shows through the translucent appointment";
        FormsTest::Screenshot(view, QStringLiteral("day-view-translucent-appointment"));
    });
}
