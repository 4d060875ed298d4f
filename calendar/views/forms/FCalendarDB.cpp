/*
 * Joins the calendar manager widget to the calendar database: it sets up the views, passes their
 * edit events on to the database and carries out the menu commands. The constructor builds the
 * widgets, wires the handlers and then applies the skin, whose base colour is kept for tinting
 * single grids. Commands act on the day view's current grid or active resource and then ask for a
 * redraw. The pop-up menus are filled afresh from the current state at each request.
 */
#include "calendar/views/forms/FCalendarDB.h"

#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/forms/FvdEventPopupMenu.h"
#include "calendar/views/forms/FvdCWToolBar.h"
#include "calendar/views/forms/FvdCalendarManager.h"
#include "calendar/views/forms/FvdDateDialogs.h"
#include "calendar/views/forms/FvdDateEdit.h"
#include "calendar/views/forms/FvdDayViewCommands.h"
#include "calendar/views/forms/FvdDayViewControl.h"
#include "calendar/views/forms/FvdMultiMonths.h"
#include "calendar/views/forms/FvdResourceControls.h"
#include "calendar/views/forms/FvdTaskGrid.h"
#include "foundation/FtwColors.h"
#include "shell/CSkinTable.h"
#include "shell/CSkinnedWindows.h"

#include <QEvent>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// The toolbar's captions, button by button; the print button keeps its own.
const char* const kToolBarCaptions[] = {"Today", "Day", "Work Week", "Week", "Month", "Custom"};

// The skin's entries the calendar views take their tones from.
constexpr int kCalendarSkinEntry = 66;

constexpr TColor kTimeBarBlend = 0xE0E0E0;
constexpr TColor kTimeBarLineBlend = 0xA0A0A0;
constexpr TColor kWeekEndBlend = 0xF0F0F0;
constexpr TColor kMonthHighlight = 0xFF8888;

} // namespace

// The selector is created on CalendarManager's heading panel, so the member CalendarManager must
// be declared, and thereby initialized, before cbResource.
TFrmCalendarDBForm::TFrmCalendarDBForm(TFrmCalendarDB& db, const TSkin& skin, QWidget* parent)
    : QWidget(parent), CalendarManager(new TvdCalendarManager(db.Resources, &db.DataAction, this)),
      cbResource(new TvdResourceComboBox(CalendarManager->HeadingPanel())), PopupMenu(new TvdAppointmentPopupMenu(this)),
      TaskPopupMenu(new TvdTaskPopupMenu(this)), FDb(db)
{
    setObjectName(QStringLiteral("FrmCalendarDB"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CalendarManager);
    FormCreate();
    WireHandlers();
    InitSkin(skin);
    // A skin chosen later (Customize) recolours the open calendar.
    SkinnedWindows().Add(TSkinnedWindow::CalendarManager, this, [this](const TSkin& chosen) { InitSkin(chosen); });
}

TFrmCalendarDBForm::~TFrmCalendarDBForm()
{
    // CalendarManager is a child widget and is destroyed only in the QWidget destructor, after
    // this body; its panel must stop sending events here before that.
    CalendarManager->HeadingPanel()->removeEventFilter(this);
}

void TFrmCalendarDBForm::FormCreate()
{
    TvdMultiMonthsModel& months = CalendarManager->MultiMonths()->Model();
    // The month pane starts its weeks as the work week does, with small week numbers.
    months.SetStartOfWeek(swMon);
    months.SetOptions(months.Options() | MonthOption(moWeekNumbers));
    months.OwnWeekNumberFont().SetSize(6);
    CalendarManager->Heading().SetCaption(QStringLiteral("Calendar") + u':');
    TvdCWToolBar* bar = CalendarManager->ToolBar();
    // The array index is the button index, so the captions must stay in toolbar order. Buttons
    // after the sixth are left alone.
    for (int i = 0; i < int(std::size(kToolBarCaptions)); ++i)
        bar->Button(i)->setText(QString::fromLatin1(kToolBarCaptions[i]));
    TvdCalMgrSettings& settings = CalendarManager->Settings();
    settings.SetDayViewOptions(kDefaultDayViewOptions);
    settings.SetTimeBlockList(&FDb.TimeBlockList);
    settings.SetReminder(&FDb.Reminder);
    cbResource->setObjectName(QStringLiteral("cbResource"));
    cbResource->SetResources(&FDb.Resources);
    // The selector is placed by hand and not by a layout, so eventFilter has to see each resize of
    // the heading to centre it again.
    CalendarManager->HeadingPanel()->installEventFilter(this);
    PlaceSelector();
    PopupMenu->SetTarget(this);
    CalendarManager->DayViewControl()->Commands().AddResourceDialogs(PopupMenu);
    QWidget* view = CalendarManager->DayViewControl();
    // With this policy Qt emits a signal instead of opening a menu itself, and the menu can be
    // prepared for the clicked point. PrepareMenu gives null when there is no current grid, and
    // then nothing pops up.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](QPoint at) {
        if (QMenu* menu = PrepareMenu(at))
            menu->popup(view->mapToGlobal(at));
    });
    TaskPopupMenu->SetTarget(this);
    QWidget* pad = CalendarManager->TaskControl();
    pad->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pad, &QWidget::customContextMenuRequested, this,
            [this, pad](QPoint at) { PrepareTaskMenu()->popup(pad->mapToGlobal(at)); });
}

void TFrmCalendarDBForm::WireHandlers()
{
    TvdCalendarManager& manager = *CalendarManager;
    manager.OnAfterApptEdit = [this](QWidget*, TvdAppointment* item) {
        // The database's handler takes a reference, so an edit reported without an appointment
        // stops here.
        if (item)
            FDb.CalendarManagerAfterApptEdit(*item);
    };
    manager.OnAfterApptDelete = [this](QWidget*) { FDb.CalendarManagerAfterApptDelete(); };
    manager.OnAfterTaskEdit = [this](QWidget*, TvdTask*) { FDb.CalendarManagerAfterTaskEdit(); };
    manager.OnAfterTaskDelete = [this](QWidget*) { FDb.CalendarManagerAfterTaskDelete(); };
    manager.DayViewControl()->Model().OnBeforeResourceChange = [](TvdAppointment*, TvdResource*, TvdResource*,
                                                                  bool& allow) {
        TFrmCalendarDB::CalendarManagerBeforeApptResourceChange(allow);
    };
    manager.TaskControl()->Control().OnMouseDownTask = [this](TvdTaskGridControlModel*, TvdTask* task,
                                                              Qt::MouseButton button, int x, int y) {
        // Only the left button acts on a task's cell; the other buttons do not reach the database.
        if (button == Qt::LeftButton)
            TaskMouseDown(task, x, y);
    };
}

void TFrmCalendarDBForm::TaskMouseDown(TvdTask* task, int x, int)
{
    if (!task)
        return;
    const TvdTaskColumns& columns = CalendarManager->TaskControl()->Control().Grid().Columns();
    // Finds the column by x alone, as the task already fixes the row. Hidden columns are skipped
    // but still counted, so the database gets the index in the whole collection: with column 0
    // hidden, a click on the first visible column reports 1.
    for (int i = 0; i < columns.Count(); ++i) {
        const TvdTaskColumn* column = columns.GetItem(i);
        const QRect rect = column->ColumnRect();
        if (column->Visible() && x >= rect.left() && x <= rect.right()) {
            FDb.CalendarManagerMouseDownTask(*task, i);
            return;
        }
    }
}

void TFrmCalendarDBForm::SetupUI(bool oneCalendarAtATime)
{
    TvdDayViewControlModel& day = CalendarManager->DayViewControl()->Model();
    CalendarManager->Heading().SetVisible(oneCalendarAtATime);
    cbResource->setVisible(oneCalendarAtATime);
    // Calendars added since the last layout get their grids first.
    day.AttachResources();
    TvdCalMgrSettings& settings = CalendarManager->Settings();
    settings.SetShowResourceName(!oneCalendarAtATime);
    settings.SetShowResourceDate(!oneCalendarAtATime);
    settings.SetShowAllDayPanel(true);
    // One calendar at a time shows a single resource; side by side, all of them get room, so 3
    // calendars give 3. The lower bound keeps the count at 1 when the database has no resources.
    settings.SetMaxVisibleResourceCount(oneCalendarAtATime ? 1 : std::max(FDb.Resources.Count(), 1));
    // The selector is shown only in this mode and has to start on the calendar the day view
    // already has active.
    if (oneCalendarAtATime)
        cbResource->SetSelectedResource(day.ActiveResource());
    PlaceSelector();
    CalendarManager->DayViewControl()->update();
}

void TFrmCalendarDBForm::InitSkin(const TSkin& skin)
{
    const TColor s = SkinTableColour(skin, kCalendarSkinEntry);
    // Kept because ApplyGridSkin gets only the grid's part and takes the skin's colour from here.
    FSkinColour = s;
    TvdDayViewControlModel& day = CalendarManager->DayViewControl()->Model();
    day.TimeBar.SetColor(BlendColor(s, kTimeBarBlend));
    day.TimeBar.SetLineColor(BlendColor(s, kTimeBarLineBlend));
    // Off-hours and odd-month colours belong to each resource's grid, so every grid is tinted on
    // its own, unlike the time bar, which the control has once.
    for (const auto& part : day.DayViewResources())
        ApplyGridSkin(*part);
    TvdMultiMonthsModel& months = CalendarManager->MultiMonths()->Model();
    months.SetWeekEndColor(BlendColor(s, kWeekEndBlend));
    months.HighlightColor = kMonthHighlight;
    CalendarManager->update();
    CalendarManager->DayViewControl()->update();
    CalendarManager->MultiMonths()->update();
}

void TFrmCalendarDBForm::ApplyGridSkin(TvdDayViewResource& part) const
{
    part.DayGridProps->SetOffHrsColor(BlendColor(FSkinColour, kTimeBarBlend));
    part.Grid->OddMonthColor = BlendColor(FSkinColour, kWeekEndBlend);
}

void TFrmCalendarDBForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show scrolls to the morning; hiding and showing the form again keeps the
    // position the user has reached.
    if (!FFirstShow)
        return;
    FFirstShow = false;
    CalendarManager->DayViewControl()->Model().ScrollToTime(QStringLiteral("08:00 am"), false, false);
}

bool TFrmCalendarDBForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CalendarManager->HeadingPanel() && event->type() == QEvent::Resize)
        PlaceSelector();
    // The resize is only observed; it goes on to the panel as usual.
    return QWidget::eventFilter(watched, event);
}

void TFrmCalendarDBForm::PlaceSelector()
{
    // After the heading's caption; the date range keeps the right end.
    const QWidget* heading = CalendarManager->HeadingPanel();
    const int left = heading->fontMetrics().horizontalAdvance(CalendarManager->Heading().Caption()) + 40;
    // The height stays between 16 and 20. A heading of 30 gives 20 and a top of 5; a heading of 15
    // gives 16 and a top of 0, so the box is then a pixel higher than the heading.
    const int height = std::max(std::min(heading->height() - 2, 20), 16);
    cbResource->setGeometry(left, (heading->height() - height) / 2, 180, height);
}

// ---- the day view's pop-up menu

TvdAppointmentPopupMenu* TFrmCalendarDBForm::PrepareMenu(QPoint at)
{
    TvdDayViewControl* view = CalendarManager->DayViewControl();
    TvdDayViewControlModel& day = view->Model();
    // A click on another resource activates that one first, so that CurrentGrid below is meant to
    // be the grid under the mouse and not the one used before.
    if (TvdResource* resource = day.ResourceAt(at); resource && resource != day.ActiveResource())
        day.ActivateResource(resource);
    TvdDayViewGridModel* grid = day.CurrentGrid();
    if (!grid)
        return nullptr;
    FMenuPoint = at;
    const int bar = grid->GetTimeBarWidth();
    // The bar lies at the left of the resource's grid: with the grid at x 200 and a bar of 56,
    // points up to x 255 count as on the bar. A width of 0 means no bar is drawn, so no point can
    // hit it.
    const bool onTimeBar = bar > 0 && at.x() < view->GridRect(grid->Resource).left() + bar;
    PopupMenu->SetGrid(grid, grid->Appointments());
    // A grid without an appointment collection has no event types to offer, and the menu is given
    // null for them.
    PopupMenu->SetEventTypes(grid->Appointments() ? &grid->Appointments()->GetEventTypes() : nullptr);
    PopupMenu->SetResources(&FDb.Resources);
    PopupMenu->SetVisibleMenuItems(day.VisibleMenuItems);
    // Comes after the setters, because StateOfGrid is not handed the grid and Prepare builds on
    // the state it returns.
    PopupMenu->Prepare(PopupMenu->StateOfGrid(onTimeBar, day.ViewKind(), day.Settings.HideOffHrs));
    return PopupMenu;
}

// Unlike PrepareMenu this always returns the menu, so its caller pops it up without a check. The
// pad may have no task collection; the event types are then null.
TvdTaskPopupMenu* TFrmCalendarDBForm::PrepareTaskMenu()
{
    TvdTaskGridControlModel& pad = CalendarManager->TaskControl()->Control();
    TaskPopupMenu->SetGrid(&pad, pad.Tasks());
    TaskPopupMenu->SetEventTypes(pad.Tasks() ? &pad.Tasks()->GetEventTypes() : nullptr);
    TaskPopupMenu->SetResources(&FDb.Resources);
    TaskPopupMenu->SetVisibleMenuItems(pad.VisibleMenuItems);
    TaskPopupMenu->Prepare(TaskPopupMenu->StateOfGrid());
    return TaskPopupMenu;
}

// The toolbar, the day view's commands and the task grid each get their own copy of the callback,
// so a new dialog has to be linked through here to reach all three. Print runs the toolbar's copy.
void TFrmCalendarDBForm::LinkPrintDialog(const std::function<void()>& showDialog)
{
    CalendarManager->ToolBar()->OnPrint = showDialog;
    CalendarManager->DayViewControl()->Commands().OnPrint = showDialog;
    CalendarManager->TaskControl()->Grid()->PrintDialog = showDialog;
}

TvdAppointment* TFrmCalendarDBForm::NewFromSelection(const QString& typeName, bool share, bool fromTemplate)
{
    TvdDayViewGridModel* grid = CalendarManager->DayViewControl()->Model().CurrentGrid();
    if (!grid)
        return nullptr;
    // The grid creates items of its default type, so the wanted type is put there for this one
    // call and the old one restored afterwards, also when no item came back. An empty name leaves
    // the grid's own type in force.
    const QString saved = grid->DefaultEventType;
    if (!typeName.isEmpty())
        grid->DefaultEventType = typeName;
    // The selected cells, or the current one when the menu came from the keyboard.
    grid->EnsureCurrentCell();
    TvdAppointment* item = grid->CreateFromSelection(share, fromTemplate);
    grid->DefaultEventType = saved;
    CalendarManager->DayViewControl()->update();
    return item;
}

void TFrmCalendarDBForm::NewItemOfType(const QString& typeName)
{
    NewFromSelection(typeName, false, false);
}

void TFrmCalendarDBForm::NewAllDayAppointment()
{
    if (TvdDayViewGridModel* grid = CalendarManager->DayViewControl()->Model().CurrentGrid())
        grid->NewDayAppointment();
    // The redraw is asked for even when there is no current grid and nothing was created.
    CalendarManager->DayViewControl()->update();
}

void TFrmCalendarDBForm::NewAppointment(bool share, bool fromTemplate)
{
    TvdDayViewGridModel* grid = CalendarManager->DayViewControl()->Model().CurrentGrid();
    TvdAppointments* items = grid ? grid->Appointments() : nullptr;
    // The template list is swapped on the collection itself, so without a collection there is
    // nothing to create from.
    if (!items)
        return;
    // The templates count for this item only: a plain new one keeps the grid's type.
    TvdApptTemplateList* linked = items->Templates;
    if (fromTemplate)
        items->Templates = &FDb.ApptTemplateList;
    NewFromSelection(QString(), share, fromTemplate);
    // Puts back the list linked before, null included, so the database's templates do not stay
    // attached for later items.
    items->Templates = linked;
}

void TFrmCalendarDBForm::Print()
{
    // Calling an empty std::function throws, so the command does nothing until a print dialog is
    // linked.
    if (CalendarManager->ToolBar()->OnPrint)
        CalendarManager->ToolBar()->OnPrint();
}

void TFrmCalendarDBForm::GoToToday()
{
    CalendarManager->DayViewControl()->Model().GoToToday();
    CalendarManager->DayViewControl()->update();
}

void TFrmCalendarDBForm::GoToDate()
{
    TvdDayViewControlModel& day = CalendarManager->DayViewControl()->Model();
    TfrmDateSelector dialog(this);
    dialog.edtDate->SetCurDate(day.ControlDate());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Indexed by the row of the dialog's list, so both must keep the same order: row 2 chooses
    // vkCustom.
    static const TViewKind kKinds[] = {vk1Day, vk5Days, vkCustom, vk7Days, vkMonth};
    const int row = dialog.lbxShowIn->currentRow();
    // No chosen row is -1 and keeps the current view, as does a row naming the view already shown.
    // The view changes before the date, so GoToDate works with the new kind.
    if (row >= 0 && row < int(std::size(kKinds)) && kKinds[row] != day.ViewKind())
        day.ChangeViewKind(kKinds[row]);
    day.GoToDate(dialog.edtDate->CurDate());
    CalendarManager->DayViewControl()->update();
}

void TFrmCalendarDBForm::QuickJump()
{
    // The day view's own "Quick Jump", with the database's date ranges.
    TvdDayViewCommands& commands = CalendarManager->DayViewControl()->Commands();
    // The link is set before each jump and stays afterwards; it points into the database object,
    // which must outlive the commands' use of it.
    commands.DateRangeList = &FDb.DateRangeList;
    commands.QuickJump();
}

void TFrmCalendarDBForm::ChangeViewKind(TViewKind kind)
{
    CalendarManager->DayViewControl()->Model().ChangeViewKind(kind);
    CalendarManager->DayViewControl()->update();
}

void TFrmCalendarDBForm::SetIntervals(TIntervals intervals)
{
    // The control may refuse the interval; the result is not looked at, and the bar then keeps its
    // old one.
    CalendarManager->DayViewControl()->Model().TimeBar.SetIntervals(intervals);
    CalendarManager->DayViewControl()->update();
}

void TFrmCalendarDBForm::ToggleHideOffHours()
{
    TvdDayViewControlModel& day = CalendarManager->DayViewControl()->Model();
    day.Settings.HideOffHrs = !day.Settings.HideOffHrs;
    // HideOffHrs is a plain field and triggers nothing when written, so the layout has to be asked
    // for here; update alone would only paint the old one again.
    day.Relayout();
    CalendarManager->DayViewControl()->update();
}

void TFrmCalendarDBForm::EditCurrentResource()
{
    // Without an active resource there is nothing to edit and only the redraw remains.
    if (TvdResource* resource = CalendarManager->DayViewControl()->Model().ActiveResource())
        resource->Edit();
    CalendarManager->DayViewControl()->update();
}
