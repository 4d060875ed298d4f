/*
 * Answers the day view's menu commands and supplies the dialogs its model asks for. Commands go on
 * to the model, to its current grid or, for printing, to a callback, and those that need a grid or
 * an active resource do nothing without one. In the other direction, BindDialogs gives the model
 * callbacks that run modal dialogs and hand the choice back through reference arguments or a
 * return value. The context menu is built once, on first use, and prepared afresh for each popup.
 */
#include "calendar/views/forms/FvdDayViewCommands.h"

#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/ICalendarDialogs.h"
#include "calendar/model/forms/FvdEventPopupMenu.h"
#include "calendar/views/forms/FvdDateDialogs.h"
#include "calendar/views/forms/FvdDateEdit.h"
#include "calendar/views/forms/FvdDayViewControl.h"
#include "calendar/views/forms/FvdEventBrowser.h"
#include "calendar/views/forms/FvdResourceSelector.h"
#include "calendar/views/forms/FvdSpinEdit.h"

#include <QListWidget>

// The view must already own its model, because BindDialogs reaches it through FView at once. The
// callbacks capture this object, so the model must not call them after it is gone.
TvdDayViewCommands::TvdDayViewCommands(TvdDayViewControl& view) : FView(view)
{
    BindDialogs();
}

TvdDayViewCommands::~TvdDayViewCommands() = default;

void TvdDayViewCommands::BindDialogs()
{
    TvdDayViewControlModel& model = FView.Model();
    model.AskDateRange = [this](TDateTime& from, int& days) {
        TfrmVdDateRange dialog(&FView);
        dialog.deFrom->SetCurDate(from);
        dialog.edtDays->SetValue(std::max(days, 1));
        if (dialog.exec() != QDialog::Accepted)
            return false;
        from = dialog.deFrom->CurDate();
        days = dialog.edtDays->Value();
        // A date of 0 counts as no date, so accepting the dialog without one is reported like a
        // cancel.
        return from != 0;
    };
    model.AskGoToDate = [this](TDateTime& date, TViewKind& kind) {
        TfrmDateSelector dialog(&FView);
        dialog.edtDate->SetCurDate(date);
        // List rows and TViewKind values are converted into each other by number, so the rows must
        // stand in the order of the enumeration.
        dialog.lbxShowIn->setCurrentRow(int(kind));
        if (dialog.exec() != QDialog::Accepted || dialog.edtDate->CurDate() == 0)
            return false;
        date = dialog.edtDate->CurDate();
        // With no row selected currentRow() is -1, which becomes kind 0 here.
        kind = TViewKind(std::max(dialog.lbxShowIn->currentRow(), 0));
        return true;
    };
    model.ShowResourceSelector = [this] {
        TvdResourceSelectorDialog dialog(&FView);
        dialog.DayViewControl = &FView;
        dialog.Execute();
    };
    model.AskQuickJump = [this] {
        TfrmQuickJump dialog(&FView);
        dialog.SetDateRanges(DateRangeList);
        dialog.exec();
        return dialog.Result();
    };
}

TvdDayViewGridModel* TvdDayViewCommands::Grid() const
{
    return FView.Model().CurrentGrid();
}

TvdAppointmentPopupMenu* TvdDayViewCommands::Menu()
{
    if (!FMenu) {
        // The view is the menu's parent and deletes it, so FMenu stays a plain pointer.
        FMenu = new TvdAppointmentPopupMenu(&FView);
        FMenu->setObjectName(QStringLiteral("DayViewPopupMenu"));
        FMenu->SetTarget(this);
        AddResourceDialogs(FMenu);
    }
    return FMenu;
}

// The resource dialogs follow the "Resources" submenu.
void TvdDayViewCommands::AddResourceDialogs(TvdAppointmentPopupMenu* menu)
{
    QAction* before = menu->Action(meSep6);
    auto* selector = new QAction(QStringLiteral("Resource Selector..."), menu);
    // The menu is the context object, so deleting it ends the connection. The lambda also needs
    // this object alive whenever the action fires, even in a menu that belongs to another form.
    QObject::connect(selector, &QAction::triggered, menu, [this] { ShowResourceSelector(); });
    auto* explorer = new QAction(QStringLiteral("Resource Explorer..."), menu);
    QObject::connect(explorer, &QAction::triggered, menu, [this] { ShowEventBrowser(); });
    menu->insertActions(before, {selector, explorer});
}

void TvdDayViewCommands::ShowResourceSelector()
{
    FView.Model().SetVisibleResources({}, false, true, false);
}

void TvdDayViewCommands::ShowEventBrowser()
{
    TvdEventBrowserDialog dialog(&FView);
    dialog.Caption = QStringLiteral("Resource Explorer");
    dialog.Resources = &FView.Model().Resources();
    dialog.Execute();
    // The dialog's outcome is not looked at: the view is laid out again however it was closed.
    FView.Model().Relayout();
}

void TvdDayViewCommands::Popup(QPoint local, QPoint global)
{
    TvdDayViewControlModel& model = FView.Model();
    TvdDayViewGridModel* grid = Grid();
    TvdAppointmentPopupMenu* menu = Menu();
    TvdResource* active = model.ActiveResource();
    // The grid is the model's current one; the point only decides the time bar test below. The
    // cast gives null when the active resource holds another kind of appointment list.
    menu->SetGrid(grid, active ? dynamic_cast<TvdAppointments*>(active->Appointments) : nullptr);
    menu->SetResources(&model.Resources());
    menu->SetVisibleMenuItems(model.VisibleMenuItems);
    const bool onTimeBar = grid && grid->IsTimeSlotView() && local.x() - grid->Left < grid->GetTimeBarWidth();
    menu->Prepare(menu->StateOfGrid(onTimeBar, model.ViewKind(), model.Settings.HideOffHrs));
    // Printing is offered where a print dialog is bound.
    if (QAction* print = menu->Action(mePrint); print && !OnPrint)
        print->setVisible(false);
    menu->popup(global);
}

void TvdDayViewCommands::NewItemOfType(const QString& typeName)
{
    if (TvdDayViewGridModel* grid = Grid()) {
        // NewAppointment has no parameter for the type, so it is left on the grid before the call.
        grid->DefaultEventType = typeName;
        NewAppointment(false, false);
    }
}

void TvdDayViewCommands::NewAllDayAppointment()
{
    if (TvdDayViewGridModel* grid = Grid())
        FView.Guarded([grid] { grid->NewDayAppointment(); });
}

void TvdDayViewCommands::NewAppointment(bool share, bool fromTemplate)
{
    TvdDayViewGridModel* grid = Grid();
    if (!grid)
        return;
    // A current cell is ensured first, since the next call creates from the selection.
    grid->EnsureCurrentCell();
    grid->CreateFromSelection(share, fromTemplate);
    FView.update();
}

void TvdDayViewCommands::Print()
{
    if (OnPrint)
        OnPrint();
}

void TvdDayViewCommands::GoToToday()
{
    FView.Model().GoToToday();
}

void TvdDayViewCommands::GoToDate()
{
    FView.Model().GoToDate(0, true);
}

void TvdDayViewCommands::QuickJump()
{
    FView.Model().QuickJump(0);
}

void TvdDayViewCommands::ChangeViewKind(TViewKind kind)
{
    FView.Model().ChangeViewKind(kind);
}

void TvdDayViewCommands::SetIntervals(TIntervals intervals)
{
    FView.Model().TimeBar.SetIntervals(intervals);
}

void TvdDayViewCommands::ToggleHideOffHours()
{
    TvdDayViewControlModel& model = FView.Model();
    model.SetHideOffHrs(!model.Settings.HideOffHrs);
}

void TvdDayViewCommands::EditCurrentResource()
{
    if (TvdResource* active = FView.Model().ActiveResource()) {
        CalendarDialogs().EditResource(*active);
        FView.Model().Relayout();
    }
}
