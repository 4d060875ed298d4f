/*
 * Builds the context menus for appointments and tasks from entry tables and turns a chosen action
 * into a call on the model, the grid or a menu target. The base class creates the actions in Build
 * and records them by entry; Apply later sets their visibility, enabling and check marks from a
 * state table. Each derived constructor runs Build and then Apply with a default state. After
 * that, StateOfGrid collects the current state and Prepare applies it; a click reaches ItemClick,
 * or TypeItemClick for an entry made from an event type.
 */
#include "calendar/model/forms/FvdEventPopupMenu.h"

#include "calendar/model/CvdAppointment.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdAttachmentList.h"
#include "calendar/model/CvdEventTypes.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/ICalendarDialogs.h"
#include "calendar/model/ITaskGrid.h"
#include "calendar/model/IvdMenuTarget.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The six pictures drawn in code: cut, copy, paste, delete, print, attachment.
QIcon MenuPicture(int index)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 40, 40);
    p.setPen(QPen(ink, 1.2));
    switch (index) {
    case 0: // scissors
        p.drawEllipse(QRectF(2, 10, 4, 4));
        p.drawEllipse(QRectF(10, 10, 4, 4));
        p.drawLine(QPointF(5, 10), QPointF(11, 2));
        p.drawLine(QPointF(11, 10), QPointF(5, 2));
        break;
    case 1: // two sheets
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 2.5, 7, 9));
        p.drawRect(QRectF(6.5, 5.5, 7, 9));
        break;
    case 2: // a clipboard with a sheet
        p.setBrush(QColor(190, 140, 70));
        p.drawRect(QRectF(2.5, 3.5, 9, 11));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7.5, 6.5, 6, 8));
        p.setBrush(ink);
        p.drawRect(QRectF(5, 2, 4, 2));
        break;
    case 3: // a red cross
        p.setPen(QPen(QColor(200, 30, 30), 2.5));
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.drawLine(QPointF(13, 3), QPointF(3, 13));
        break;
    case 4: // a printer
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(160, 160, 160));
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        break;
    // Any index other than 0 to 4 lands here. arcTo takes whole degrees, and a negative sweep runs
    // clockwise: the first arc goes from (10, 12) round the bottom to (6, 12), the second from (6,
    // 3) over the top to (12, 3), so the wire stays one unbroken line.
    default: { // a paper clip
        QPainterPath clip;
        clip.moveTo(10, 4);
        clip.lineTo(10, 12);
        clip.arcTo(QRectF(6, 10, 4, 4), 0, -180);
        clip.lineTo(6, 3);
        clip.arcTo(QRectF(6, 1, 6, 4), 180, -180);
        clip.lineTo(12, 11);
        p.drawPath(clip);
        break;
    }
    }
    return QIcon(pixmap);
}

} // namespace

TvdCustomEventPopupMenu::TvdCustomEventPopupMenu(QWidget* parent) : QMenu(parent)
{
}

QAction* TvdCustomEventPopupMenu::AddEntry(QMenu* menu, const TvdMenuEntryInfo& info)
{
    QAction* action = info.Caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(info.Caption);
    if (!info.Shortcut.isEmpty())
        action->setShortcut(QKeySequence(info.Shortcut));
    if (info.Image >= 0)
        action->setIcon(MenuPicture(info.Image));
    // Copied because the lambda outlives info, which belongs to the caller's list.
    const TvdMenuEntry entry = info.Entry;
    QObject::connect(action, &QAction::triggered, this, [this, entry] { ItemClick(entry); });
    // Separators are recorded too, so Apply can hide them like commands.
    FActions.insert(entry, action);
    return action;
}

// Must run before SetEventTypes, SetResources and Apply, which use the submenus made here without
// a null test. The entries therefore need one for meNew and one for meResources.
void TvdCustomEventPopupMenu::Build(const QList<TvdMenuEntryInfo>& entries, const QList<TvdMenuEntryInfo>& viewEntries)
{
    for (const TvdMenuEntryInfo& info : entries) {
        if (info.Entry == meNew || info.Entry == meResources || info.Entry == meView) {
            QMenu* sub = addMenu(info.Caption);
            // A submenu is recorded by its menuAction, so hiding that entry hides the whole
            // submenu.
            FActions.insert(info.Entry, sub->menuAction());
            if (info.Entry == meNew) {
                FNewMenu = sub;
                // Without types "&New" is a command of its own.
                QObject::connect(sub->menuAction(), &QAction::triggered, this, [this] { ItemClick(meNew); });
            } else if (info.Entry == meResources) {
                FResourceMenu = sub;
                for (const TvdMenuEntryInfo& r : ResourceMenuEntries())
                    AddEntry(sub, r);
            } else {
                FViewMenu = sub;
                for (const TvdMenuEntryInfo& v : viewEntries)
                    AddEntry(sub, v);
            }
            continue;
        }
        AddEntry(this, info);
    }
    SetVisibleMenuItems(kAllMenuItems);
}

// Bit i of items stands for the visible item with value i; items without an action in this menu
// are skipped. A later Apply sets visibility afresh from its states, which is why StateOfGrid
// copies the mask into the state that Prepare works from.
void TvdCustomEventPopupMenu::SetVisibleMenuItems(TvdVisibleMenuItems items)
{
    FVisible = items;
    for (int i = vmiNew; i <= vmiShare; ++i) {
        if (QAction* action = Action(EntryOfVisibleItem(TvdVisibleMenuItem(i))))
            action->setVisible(items & (1u << i));
    }
}

void TvdCustomEventPopupMenu::SetEventTypes(TvdEventTypes* types)
{
    FEventTypes = types;
    // clear() deletes the old type actions, which belong to the menu. A null types leaves the
    // submenu empty, the condition under which the task menu's meNew adds a task itself.
    FNewMenu->clear();
    for (int i = 0; types && i < types->Count(); ++i) {
        // The lambda keeps the name rather than the type, so it does not depend on the type object
        // staying alive.
        const QString name = types->GetItem(i)->TypeName;
        QAction* action = FNewMenu->addAction(types->GetItem(i)->Caption());
        QObject::connect(action, &QAction::triggered, this, [this, name] { TypeItemClick(name); });
    }
}

void TvdCustomEventPopupMenu::SetResources(TvdResources* resources)
{
    FResources = resources;
    RebuildResources();
}

void TvdCustomEventPopupMenu::RebuildResources()
{
    // Works on a copy of the action list, so removing entries does not shift the indexes. The
    // first five actions, positions 0 to 4, are kept; with 8 actions, 5, 6 and 7 are deleted and
    // the resource entries are then made anew from FResources.
    const QList<QAction*> actions = FResourceMenu->actions();
    for (qsizetype i = 5; i < actions.size(); ++i) {
        FResourceMenu->removeAction(actions.at(i));
        delete actions.at(i);
    }
    for (int i = 0; FResources && i < FResources->Count(); ++i) {
        TvdResource* calendar = FResources->GetItem(i);
        QAction* action = FResourceMenu->addAction(calendar->Caption());
        action->setCheckable(true);
        action->setChecked(calendar->Visible());
        // Toggles the resource's own flag, whatever the check mark shows. The lambda holds the
        // bare pointer, so the entries must be rebuilt when a resource is deleted.
        QObject::connect(action, &QAction::triggered, this, [calendar] { calendar->SetVisible(!calendar->Visible()); });
    }
}

void TvdCustomEventPopupMenu::Apply(const TvdMenuStates& states)
{
    for (auto it = FActions.cbegin(); it != FActions.cend(); ++it) {
        const TvdMenuEntryState& s = states[TvdMenuEntry(it.key())];
        QAction* action = it.value();
        action->setVisible(s.Visible);
        action->setEnabled(s.Enabled);
        // Once checkable, an action stays so: an entry that was checked and no longer is keeps its
        // place as a checkable one and merely loses the mark. Checkable is set first because a
        // mark shows on checkable actions only.
        action->setCheckable(s.Checked || action->isCheckable());
        action->setChecked(s.Checked);
    }
    // The resource entries are not in FActions, so the loop above misses them; rebuilding brings
    // their captions and check marks up to date.
    RebuildResources();
}

TvdAppointmentPopupMenu::TvdAppointmentPopupMenu(QWidget* parent) : TvdCustomEventPopupMenu(parent)
{
    Build(AppointmentMenuEntries(), DayViewMenuEntries());
    Apply(AppointmentMenuStates(TvdMenuState()));
}

void TvdAppointmentPopupMenu::SetGrid(IDayViewGrid* grid, TvdAppointments* appointments)
{
    FGrid = grid;
    FAppointments = appointments;
}

// Without a grid or a selection the selection fields keep their defaults, and without a grid the
// interval falls back to Min30. The time bar, view kind and off-hours values come from the caller,
// as the grid is not asked for them here.
TvdMenuState TvdAppointmentPopupMenu::StateOfGrid(bool onTimeBar, TViewKind kind, bool hideOffHours) const
{
    TvdMenuState state;
    state.DayViewGrid = FGrid != nullptr;
    state.Visible = VisibleMenuItems();
    state.OnTimeBar = onTimeBar;
    state.ViewKind = kind;
    state.HideOffHours = hideOffHours;
    state.Intervals = FGrid ? FGrid->Intervals() : Min30;
    state.CanPaste = FAppointments && FAppointments->CanPaste();
    if (TvdAppointment* selected = FGrid ? FGrid->SelectedAppointment() : nullptr) {
        state.HasSelection = true;
        state.SelectedReadonly = selected->IsReadonly();
        state.SelectedInSeries = selected->IsRecurring();
        state.SelectedHasAttachments = selected->Attachments->Count() > 0;
        state.SelectedComplete = selected->Complete();
    }
    return state;
}

void TvdAppointmentPopupMenu::Prepare(const TvdMenuState& state)
{
    Apply(AppointmentMenuStates(state));
}

// Works in two stages. Entries that act on the model need both FAppointments and FGrid and return
// at once; whatever is left goes to FTarget, and without a target nothing happens. With no grid,
// for example, meCopy falls through to the second switch and does nothing there.
void TvdAppointmentPopupMenu::ItemClick(TvdMenuEntry entry)
{
    TvdAppointment* selected = FGrid ? FGrid->SelectedAppointment() : nullptr;
    if (FAppointments && FGrid) {
        switch (entry) {
        case meCut:
            FAppointments->Cut(selected);
            return;
        case meCopy:
            if (selected)
                selected->Events()->CopyToClipboard(selected);
            return;
        case mePaste:
            FAppointments->PasteFromClipboard(-1);
            return;
        case meOpen:
            if (selected)
                selected->Edit();
            return;
        case meDelete: {
            IDayViewControl* view = FGrid->ViewControl();
            // Without a view control the confirmation argument is false; otherwise the view's own
            // setting decides.
            FAppointments->DeleteAppointment(selected, view && view->ConfirmDelete(), false);
            return;
        }
        case meShare:
            if (selected)
                FAppointments->ShareToResources(selected, nullptr, smAsk, 0);
            return;
        case meComplete:
            if (selected) {
                bool allow = true;
                // DoBeforeEdit can veto by clearing allow; then the flag stays as it is and
                // DoAfterEdit is not called.
                FAppointments->DoBeforeEdit(selected, allow);
                if (allow) {
                    selected->SetComplete(!selected->Complete());
                    FAppointments->DoAfterEdit(selected);
                }
            }
            return;
        case meAttachments:
            if (selected)
                ShowAttachments(*selected->Attachments);
            return;
        default:
            break;
        }
    }
    if (!FTarget)
        return;
    // Relies on the scale entries being consecutive in the enumeration, from meScale60 to
    // meScale1.
    if (entry >= meScale60 && entry <= meScale1) {
        FTarget->SetIntervals(IntervalsOfScale(entry));
        return;
    }
    switch (entry) {
    case meNewAllDay:
        FTarget->NewAllDayAppointment();
        break;
    case meNewShare:
        FTarget->NewAppointment(true, false);
        break;
    case meNewFromTemplate:
        FTarget->NewAppointment(false, true);
        break;
    case mePrint:
        FTarget->Print();
        break;
    case meGoToToday:
        FTarget->GoToToday();
        break;
    case meGoToDate:
        FTarget->GoToDate();
        break;
    case meJump:
        FTarget->QuickJump();
        break;
    case meEditResource:
        FTarget->EditCurrentResource();
        break;
    case meView1Day:
    case meViewWorkWeek:
    case meViewWeek:
    case meViewMonth:
    case meViewCustom:
        FTarget->ChangeViewKind(ViewKindOfEntry(entry));
        break;
    case meHideOffHours:
        FTarget->ToggleHideOffHours();
        break;
    default:
        break;
    }
}

void TvdAppointmentPopupMenu::TypeItemClick(const QString& typeName)
{
    if (FTarget)
        FTarget->NewItemOfType(typeName);
}

TvdTaskPopupMenu::TvdTaskPopupMenu(QWidget* parent) : TvdCustomEventPopupMenu(parent)
{
    Build(TaskMenuEntries(), TaskViewMenuEntries());
    Apply(TaskMenuStates(TvdMenuState()));
}

void TvdTaskPopupMenu::SetGrid(ITaskGrid* grid, TvdTasks* tasks)
{
    FGrid = grid;
    FTasks = tasks;
}

TvdMenuState TvdTaskPopupMenu::StateOfGrid() const
{
    TvdMenuState state;
    state.DayViewGrid = FGrid != nullptr;
    state.Visible = VisibleMenuItems();
    if (TvdTask* selected = FGrid ? FGrid->SelectedTask() : nullptr) {
        state.HasSelection = true;
        state.SelectedReadonly = selected->IsReadonly();
        state.SelectedHasAttachments = selected->Attachments->Count() > 0;
        state.SelectedComplete = selected->Complete();
    }
    return state;
}

void TvdTaskPopupMenu::Prepare(const TvdMenuState& state)
{
    Apply(TaskMenuStates(state));
}

void TvdTaskPopupMenu::ItemClick(TvdMenuEntry entry)
{
    // Comes before the null test below, so the message appears even without a grid or tasks.
    if (entry >= meTaskAll && entry <= meTaskNoDueDates) {
        CalendarDialogs().MessageBox(QString(), QStringLiteral("This feature is under development!"),
                                     TMessageKind::Information, pbOK);
        return;
    }
    if (!FGrid || !FTasks)
        return;
    TvdTask* selected = FGrid->SelectedTask();
    switch (entry) {
    case meNew:
        // With event types in the submenu, TypeItemClick adds the task instead, so this case does
        // nothing then.
        if (NewMenu()->isEmpty())
            FTasks->AddTask(QString(), FGrid->DefaultEventType(), 0, 0, true, FGrid);
        break;
    case meOpen:
        FTasks->OpenTask(selected);
        break;
    case meDelete:
        FTasks->DeleteTask(selected, FGrid->ConfirmDelete());
        break;
    case meAttachments:
        if (selected)
            ShowAttachments(*selected->Attachments);
        break;
    case meComplete:
        if (selected) {
            bool allow = true;
            FTasks->DoBeforeEdit(selected, allow);
            if (allow) {
                selected->SetComplete(!selected->Complete());
                FGrid->Repaint();
                FTasks->DoAfterEdit(selected);
            }
        }
        break;
    case mePrint:
        FGrid->Print();
        break;
    default:
        break;
    }
}

void TvdTaskPopupMenu::TypeItemClick(const QString& typeName)
{
    if (!FTasks)
        return;
    if (!FGrid) {
        FTasks->AddTask(QString(), typeName, 0, 0, true);
        return;
    }
    // The grid's default type is changed just for this AddTask call and then restored, so the
    // choice does not alter what a later meNew creates. If the default was A and B is picked, the
    // grid reports B during the call and A after it.
    const QString previous = FGrid->DefaultEventType();
    FGrid->SetDefaultEventType(typeName);
    FTasks->AddTask(QString(), typeName, 0, 0, true, FGrid);
    FGrid->SetDefaultEventType(previous);
}
