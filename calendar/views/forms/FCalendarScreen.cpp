/*
 * Builds, switches and tears down the calendar form docked in the frame's PIM panel, and opens the
 * floating mini calendar. The Display methods go through ApplyView, which gets the form from
 * EnsureManager, making it on demand, and sets its options for the view before the frame switches.
 * An event filter on the panel and its other panes destroys the form when the panel is left or
 * taken over. Both windows are held in QPointers, so one deleted elsewhere reads as null here.
 */
#include "calendar/views/forms/FCalendarScreen.h"

#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/views/CCalendarPreferences.h"
#include "calendar/views/forms/FCalendar.h"
#include "calendar/views/forms/FCalendarPreferences.h"
#include "calendar/views/forms/FCalendarDB.h"
#include "calendar/views/forms/FvdCalendarManager.h"
#include "calendar/views/forms/FvdDayViewCommands.h"
#include "shell/forms/FAppMenus.h"
#include "shell/CCommandRouter.h"
#include "shell/CViewPages.h"
#include "shell/FMain.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FUiServices.h"

#include <QAction>
#include <QCalendarWidget>
#include <QChildEvent>
#include <QScreen>
#include <QEvent>
#include <QLayout>

namespace {

// The task view's extra columns, hidden beside the day view and the month.
const struct {
    const char* Field;
    const char* Caption;
    int Width;
} kTaskViewColumns[] = {
    {"DueDate", "Due Date", 90}, {"StartDate", "Start Date", 90}, {"Status", "Status", 80}, {"Priority", "Priority", 60}};
// Index of the first column AddTaskViewColumns appends. It relies on the grid already holding
// exactly three columns; with another number there, ShowTaskViewColumns would hide or show the
// wrong ones.
constexpr int kFirstTaskViewColumn = 3;

void AddTaskViewColumns(TvdTaskGridControl& pad)
{
    TvdTaskColumns& columns = pad.Control().Grid().Columns();
    for (const auto& c : kTaskViewColumns) {
        TvdTaskColumn* column = columns.Add();
        column->SetCaption(QString::fromLatin1(c.Caption));
        column->SetTaskField(QString::fromLatin1(c.Field));
        column->SetWidth(c.Width);
    }
}

void ShowTaskViewColumns(TvdTaskGridControl& pad, bool show)
{
    TvdTaskColumns& columns = pad.Control().Grid().Columns();
    for (int i = kFirstTaskViewColumn; i < columns.Count(); ++i)
        columns.GetItem(i)->SetVisible(show);
}

// Views other than tasks and year get the calendar's set of parts, so an unknown number still
// gives a usable screen.
TCalendarManagerOptions OptionsForView(int view)
{
    switch (view) {
    case mvTasks: return kTaskViewOptions;
    case mvYear: return kMonthViewOptions;
    default: return kCalendarViewOptions;
    }
}

} // namespace

TCalendarScreen::TCalendarScreen(TFormUiServices& ui, TFrmCalendarDB& db) : FUi(ui), FDB(db) {}

TCalendarScreen::~TCalendarScreen()
{
    Reset(false);
}

// Either window may be absent, as deleting a null pointer does nothing. FActive is set last; while
// it is false EnsureManager makes no new form.
void TCalendarScreen::Reset(bool active)
{
    CloseManager();
    delete FMini.data();
    FActive = active;
}

TFrmCalendarDBForm* TCalendarScreen::Form() const
{
    // A plain cast: FManager is assigned only from MakeManager, so it holds this form type or
    // null. Manager, View and Pad build on this and pass the null along.
    return static_cast<TFrmCalendarDBForm*>(FManager.data());
}

TvdCalendarManager* TCalendarScreen::Manager() const
{
    return Form() ? Form()->CalendarManager : nullptr;
}

TvdDayViewControl* TCalendarScreen::View() const
{
    return Manager() ? Manager()->DayViewControl() : nullptr;
}

TvdTaskGridControl* TCalendarScreen::Pad() const
{
    return Manager() ? Manager()->TaskControl() : nullptr;
}

// The calendar screen docked in the panel, with the program's settings.
TFrmCalendarDBForm* TCalendarScreen::MakeManager(TFrmApp& frame, QWidget& host)
{
    TFrmCalendarDB& db = FDB;
    auto* form = new TFrmCalendarDBForm(db, frame.Main().Settings.Skin, &host);
    host.layout()->addWidget(form);
    TvdCalendarManager* manager = form->CalendarManager;
    // As the calendar window carries it: no status bar.
    manager->SetOptions(kCalendarViewOptions);
    manager->DayViewControl()->Model().ArrangeResources(true, true, true);
    manager->DayViewControl()->Commands().DateRangeList = &db.DateRangeList;
    AddTaskViewColumns(*manager->TaskControl());
    SetupCalendarPreferences(CalendarPreferences(frame.Main().Settings.Calendar), manager, nullptr);
    // The options dialog's changes reach the calendar screen as they are made.
    connect(&frame, &TFrmApp::SettingsApplied, form, [form, &db, &settings = frame.Main().Settings] {
        SetupCalendarPreferences(CalendarPreferences(settings.Calendar), form->CalendarManager, nullptr);
        form->SetupUI(db.Host().SharedCalendars().OneCalendarAtATime);
    });
    // Its print commands print as the frame's Print does in the calendar views.
    form->LinkPrintDialog([&main = frame.Main(), form] {
        main.Commands().Run(TMenuCommand::PrintwithPreview1Click, {TCommandSender::TKind::OtherForm, form});
    });
    manager->AfterLoad();
    form->SetupUI(db.Host().SharedCalendars().OneCalendarAtATime);
    return form;
}

// Returns null without a frame, while inactive or with no calendars loaded. Callers have to allow
// for that: Display then still switches the frame's view, only with no manager in it.
TvdCalendarManager* TCalendarScreen::EnsureManager()
{
    TFrmApp* frame = FUi.Frame();
    if (!frame || !FActive || FDB.Resources.Count() == 0)
        return nullptr;
    QWidget* host = frame->PnlMainPIM;
    if (!FManager) {
        FManager = MakeManager(*frame, *host);
        // Installed after the form is made, so the form's own arrival in the panel is not examined
        // by the filter.
        host->installEventFilter(this);
    }
    // One pane at a time in the panel.
    for (QWidget* other : host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other != FManager) {
            other->hide();
            // Runs on each call, but Qt keeps one entry per filter object, so repeating it does
            // not make events arrive twice. The filter lets a later Show of this pane close the
            // manager.
            other->installEventFilter(this);
        }
    }
    return Manager();
}

void TCalendarScreen::ApplyView(int view)
{
    TvdCalendarManager* manager = EnsureManager();
    if (!manager)
        return;
    ShowTaskViewColumns(*manager->TaskControl(), view == mvTasks);
    const TCalendarManagerOptions options = OptionsForView(view);
    // The calendar view is left alone as long as the appointment grid is among the parts, so other
    // options changed there survive a repeated call. The other views need an exact match: coming
    // from tasks to year, the sets differ and are replaced.
    const bool change = view == mvCalendar ? !HasOption(manager->Options(), cmoShowAppointmentGrid)
                                           : manager->Options() != options;
    if (change) {
        // Hidden while its parts are swapped, so the intermediate layouts are not painted. The
        // show below runs in either case.
        manager->hide();
        manager->SetOptions(options);
    }
    manager->show();
    if (HasOption(manager->Options(), cmoShowCalendar))
        manager->MultiMonths()->update();
}

void TCalendarScreen::Display(int view)
{
    TFrmApp* frame = FUi.Frame();
    if (!frame)
        return;
    // The frame skips a view it already shows; the manager may be new all the same.
    ApplyView(view);
    frame->SetView(view);
    if (Manager() && view == mvCalendar)
        Manager()->DayViewControl()->setFocus();
}

void TCalendarScreen::DisplayCalendar()
{
    Display(mvCalendar);
}

void TCalendarScreen::DisplayDiary()
{
    Display(mvCalendar);
}

void TCalendarScreen::DisplayTasks()
{
    Display(mvTasks);
}

void TCalendarScreen::DisplayYear()
{
    Display(mvYear);
}

void TCalendarScreen::DisplayCalendarOnDate(double date)
{
    // A date of zero or less is ignored and the calendar opens where it stands. The manager is
    // made first, because a date can only be set on an existing one.
    if (date > 0 && EnsureManager())
        Manager()->SetCalMgrDate(date);
    DisplayCalendar();
}

TFrmCalendar* TCalendarScreen::MiniCalendar() const
{
    return static_cast<TFrmCalendar*>(FMini.data());
}

void TCalendarScreen::MarkMiniCalendar(bool shown)
{
    TFrmApp* frame = FUi.Frame();
    if (QAction* entry = frame ? frame->Menus->Action(QStringLiteral("MenuMiniCalendar")) : nullptr) {
        entry->setCheckable(true);
        entry->setChecked(shown);
    }
}

void TCalendarScreen::ToggleMiniCalendar()
{
    if (FMini) {
        // The QPointer clears itself on the delete, so the next call opens a new window.
        delete FMini.data();
        MarkMiniCalendar(false);
        return;
    }
    TFrmApp* frame = FUi.Frame();
    if (!frame)
        return;
    MarkMiniCalendar(true);
    auto* mini = new TFrmCalendar(frame);
    // Unticks the menu entry when the window is closed by its own means rather than by this
    // toggle.
    mini->OnClosed = [this] { MarkMiniCalendar(false); };
    FMini = mini;
    mini->move(mini->screen() ? mini->screen()->geometry().topLeft() : QPoint(0, 0));
    mini->show();
}

void TCalendarScreen::SetMiniCalendarDate(double date)
{
    // Does nothing while the mini calendar is closed; the date is not kept for its next opening.
    if (MiniCalendar() && date > 0)
        MiniCalendar()->Calendar->setSelectedDate(DateOfDateTime(date));
}

void TCalendarScreen::CloseCalendarWindows()
{
    if (FMini)
        FMini->close();
    FDB.Reminder.StopAndClose();
}

void TCalendarScreen::CloseManager()
{
    // Gone at once: the manager must not outlive the calendars it shows.
    delete FManager.data();
    FManager = nullptr;
}

bool TCalendarScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The filters stay installed after the form is gone, so events keep coming; without a form
    // there is nothing to close.
    if (!FManager)
        return QObject::eventFilter(watched, event);
    QWidget* host = FManager->parentWidget();
    // Leaving the calendar panel closes the manager; the next visit makes a new one.
    if (event->type() == QEvent::Hide && watched == host && host->isHidden())
        CloseManager();
    // Another pane shown in the panel takes it over.
    else if (event->type() == QEvent::Show && watched != host && watched != FManager.data())
        CloseManager();
    else if (event->type() == QEvent::ChildAdded && watched == host)
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()); child && child != FManager)
            child->installEventFilter(this);
    return QObject::eventFilter(watched, event);
}
