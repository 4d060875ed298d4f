/*
 * Shows several calendars side by side as one day view. Each resource gets a column holding a
 * grid, its props and, where needed, an appointment collection; FInView is the window of resources
 * on screen and FActive the one that takes commands. FillInView picks that window,
 * ArrangeResources gives its grids their places, and a kind change is sent to every column. A date
 * change in the active grid comes back through RangeChanged, which copies it to the other grids
 * and then asks the storage for data. Flags such as FSettingDates, FChangingKind and FActivating
 * cut off calls that come back in during these steps, and a column must be detached before its
 * resource is freed.
 */
#include "calendar/views/CvdDayViewControl.h"

#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/ICalendarDialogs.h"
#include "calendar/views/CvdDayGrid.h"
#include "calendar/views/IvdTextMeasure.h"

#include <algorithm>
#include <cmath>

const char* const kResourceExists = "Resource already exists!";
const char* const kSelectEventToEdit = "You must select an event to edit or press\rthe INSERT key to create a new event.";
const char* const kInvalidRow = "Invalid row specified!";

TvdDayViewControlModel::TvdDayViewControlModel(TvdResources& resources, TvdDataAction* dataAction)
    : DataAction(dataAction), FResources(resources), FControlDate(std::trunc(CalendarToday()))
{
    // The grids made by AttachResources are handed this time bar, so it is linked to the control
    // first.
    TimeBar.Control = this;
    AttachResources();
    // The storage frees calendars on a reload while the view is open: their
    // grids go first.
    FResources.WatchRemovals(this, [this](TvdCollectionItem* item) { CalendarRemoving(static_cast<TvdResource*>(item)); });
}

TvdDayViewControlModel::~TvdDayViewControlModel()
{
    // Stops removal callbacks before the columns they would search are taken apart.
    FResources.Unwatch(this);
    // The grids leave their collections before the collections they own go.
    for (auto& column : FColumns) {
        column->Grid.reset();
        // The resource belongs to FResources and stays behind, so it must not keep a pointer to a
        // collection that dies with the column. A collection that came with the resource is left
        // in place.
        if (column->OwnAppointments)
            column->Resource->Appointments = nullptr;
    }
}

// Dates count whole days with the time of day as the fraction, so truncating leaves midnight.
TDateTime TvdDayViewControlModel::CalendarTodayDate() const
{
    return std::trunc(CalendarToday());
}

// ---- resources

void TvdDayViewControlModel::AttachResources()
{
    // Can run again after a resource is added: those that already have a grid are skipped, and the
    // new ones join at the current view kind and date.
    for (int i = 0; i < FResources.Count(); ++i) {
        TvdResource* resource = FResources.GetItem(i);
        if (GridOf(resource))
            continue;
        auto column = std::make_unique<TvdDayViewResource>();
        column->Resource = resource;
        // A resource without appointments, or with a collection of another type, gets one that the
        // column owns. Both the destructor and DetachColumn clear the resource's pointer to it
        // again.
        auto* appointments = dynamic_cast<TvdAppointments*>(resource->Appointments);
        if (!appointments) {
            column->OwnAppointments = std::make_unique<TvdAppointments>();
            appointments = column->OwnAppointments.get();
            appointments->SetResource(resource);
            resource->Appointments = appointments;
            if (DataAction)
                TvdCollection::SetDataAction(appointments, DataAction);
        }
        column->Grid = std::make_unique<TvdDayViewGridModel>(TimeBar, appointments, &Settings);
        TvdDayViewGridModel& grid = *column->Grid;
        grid.Control = this;
        grid.Resource = resource;
        grid.OnRepaint = [this] {
            if (OnRepaint)
                OnRepaint();
        };
        grid.SetViewKind(FViewKind);
        grid.SetDayViewDate(FControlDate, true);
        column->DayGridProps = std::make_unique<TvdDayViewProps>(grid, this);
        FColumns.push_back(std::move(column));
    }
    // The first resource is taken even if it is not visible; FillInView then moves the active
    // place to one that is in view.
    if (!FActive && FResources.Count() > 0)
        FActive = FResources.GetItem(0);
    ArrangeResources(true, false, true);
}

// Null for a resource without a column. ArrangeResources, ResourceAt and BandChanged use the
// result unchecked, so each resource in FInView must have its column.
TvdDayViewGridModel* TvdDayViewControlModel::GridOf(const TvdResource* resource) const
{
    for (const auto& column : FColumns) {
        if (column->Resource == resource)
            return column->Grid.get();
    }
    return nullptr;
}

TvdDayViewProps* TvdDayViewControlModel::PropsOf(const TvdResource* resource) const
{
    for (const auto& column : FColumns) {
        if (column->Resource == resource)
            return column->DayGridProps.get();
    }
    return nullptr;
}

// Keeps the order of FResources. FillInView's start is an index into this list, not into
// FResources.
QList<TvdResource*> TvdDayViewControlModel::VisibleResources() const
{
    QList<TvdResource*> visible;
    for (int i = 0; i < FResources.Count(); ++i) {
        if (FResources.GetItem(i)->Visible())
            visible.append(FResources.GetItem(i));
    }
    return visible;
}

// Chooses the resources on screen. A negative start begins at the active resource; a filter, while
// it yields anything, replaces the window altogether and ignores both start and
// MaxVisibleResourceCount.
void TvdDayViewControlModel::FillInView(int start)
{
    const QList<TvdResource*> visible = VisibleResources();
    if (FResources.Filtered()) {
        FInView.clear();
        const TvdResourceList& chosen = FResources.InViewList();
        for (int i = 0; i < chosen.Count(); ++i) {
            if (visible.contains(chosen.GetResource(i)))
                FInView.append(chosen.GetResource(i));
        }
        // A filter that leaves no visible resource falls through to the ordinary window, so the
        // view does not go blank.
        if (!FInView.isEmpty()) {
            if (!FInView.contains(FActive))
                FActive = FInView.first();
            return;
        }
    }
    if (start < 0)
        start = std::max(int(visible.indexOf(FActive)), 0);
    const int n = std::max(MaxVisibleResourceCount, 1);
    // Pulls the window back so that it stays full at the end of the list: with 5 visible, room for
    // 3 and start 4, start becomes 2 and the last three show.
    if (visible.size() < start + n)
        start = std::max(int(visible.size()) - n, 0);
    FInView = visible.mid(start, n);
    // The active resource has to be in view. It is moved here directly, without the storage's
    // consent that ActivateResource asks for.
    if (!FInView.contains(FActive) && !FInView.isEmpty())
        FActive = FInView.first();
}

// Lays the grids in view side by side. With rebuild the window is chosen again, with reset the
// first visible resource becomes active, and with mark the items are placed anew in the new
// widths.
void TvdDayViewControlModel::ArrangeResources(bool rebuild, bool reset, bool mark)
{
    if (FResources.Count() == 0)
        return;
    if (reset)
        FActive = VisibleResources().value(0);
    if (FInView.isEmpty() || rebuild) {
        const QList<TvdResource*> visible = VisibleResources();
        const int first = FInView.isEmpty() ? -1 : int(visible.indexOf(FInView.first()));
        // Keeps the window where it was while the active resource is still inside it, else lets it
        // start at the active one. With room for 3 and the window at index 1, active index 3 keeps
        // it; active index 4 passes -1.
        FillInView(first >= 0 && visible.indexOf(FActive) >= first
                           && visible.indexOf(FActive) < first + MaxVisibleResourceCount
                       ? first
                       : -1);
    }
    if (FInView.isEmpty())
        return;
    const bool timeSlot = IsTimeSlotKind(FViewKind);
    const int count = int(FInView.size());
    const int bars = Settings.ShowAllTimeBars && timeSlot ? count : 1;
    const int barWidth = timeSlot ? TimeBar.Width() : 0;
    // The bars are taken off before the rest is shared out. For a width of 1000, three grids and a
    // single 50-pixel bar, each column gets 950 / 3 = 316.
    const int columnWidth = (ClientWidth - bars * barWidth) / count;
    int x = 0;
    for (int i = 0; i < count; ++i) {
        TvdDayViewGridModel* grid = GridOf(FInView[i]);
        grid->DrawsTimeBar = i == 0 || Settings.ShowAllTimeBars;
        // The last grid takes the pixels lost in the division. In that example, with the bar in
        // the first grid alone, the grids span 0 to 365, 366 to 681 and 682 to 999, the last one
        // 318 wide.
        const int right = i == count - 1 ? ClientWidth - 1 : x + grid->GetTimeBarWidth() + columnWidth - 1;
        grid->Left = x;
        grid->Width = right - x + 1;
        x = right + 1;
        if (mark)
            grid->PlaceItems();
    }
    if (OnRepaint)
        OnRepaint();
}

// Restricts the view to the named resources, looked up by ID or by caption. With a dialog wanted
// or no names given, the choice is left to the selector and nothing is changed here.
void TvdDayViewControlModel::SetVisibleResources(const QStringList& names, bool sorted, bool withDialog, bool byId)
{
    if (withDialog || names.isEmpty()) {
        if (ShowResourceSelector)
            ShowResourceSelector();
        return;
    }
    TvdResourceList& list = FResources.InViewList();
    list.Clear();
    list.SetSorted(sorted);
    for (const QString& name : names) {
        TvdResource* resource = byId ? FResources.FindByID(name) : FResources.FindByCaption(name);
        // Names that match nothing and names given twice are passed over.
        if (resource && list.IndexOfResource(resource) < 0)
            list.AddToList(resource);
    }
    FResources.UpdateInView();
    // FillInView looks at the chosen list only while the filter is on, so this has to come before
    // the new arrangement.
    FResources.SetFiltered(true);
    if (FResources.RefreshComboBox)
        FResources.RefreshComboBox();
    ArrangeResources(true, false, true);
}

// Resources that are visible by their own flag but fall outside the window; those switched off are
// not among them.
QList<TvdResource*> TvdDayViewControlModel::HiddenResources() const
{
    QList<TvdResource*> hidden = VisibleResources();
    hidden.removeIf([this](TvdResource* r) { return FInView.contains(r); });
    return hidden;
}

bool TvdDayViewControlModel::InViewSorted() const
{
    return FResources.Filtered() && FResources.InViewList().Sorted();
}

// Moves the active place by delta and drags the window along when it passes an edge. With A to E
// visible, A B C in view and C active, a delta of 1 gives p = 3, the window becomes B C D, p is
// clamped to 2 and D is activated.
void TvdDayViewControlModel::ScrollResources(int delta)
{
    const QList<TvdResource*> visible = VisibleResources();
    int p = std::max(int(FInView.indexOf(FActive)), 0) + delta;
    if (p < 0 || p >= FInView.size()) {
        const int start = std::max(0, delta + int(visible.indexOf(FInView.value(0))));
        FillInView(start);
        ArrangeResources(false, false, true);
    }
    p = std::clamp(p, 0, int(FInView.size()) - 1);
    if (p >= 0 && p < FInView.size() && !FInView.contains(FActive))
        ActivateResource(FInView[p]);
    else if (p >= 0 && p < FInView.size())
        ActivateResource(FInView[delta > 0 ? std::min(p, int(FInView.size()) - 1) : p]);
}

// Unlike ScrollResources, this stops at the edges of the window.
void TvdDayViewControlModel::MoveActive(int delta)
{
    const int p = int(FInView.indexOf(FActive)) + delta;
    if (p >= 0 && p < FInView.size())
        ActivateResource(FInView[p]);
}

// Returns whether the resource is the active one afterwards; the storage can refuse the change. A
// nested call changes nothing and just reports whether its resource is already active.
bool TvdDayViewControlModel::ActivateResource(TvdResource* resource)
{
    if (FActivating || !resource || resource == FActive)
        return resource == FActive;
    if (!DoDataAction(resource, davActivateResource))
        return false;
    // Calls that come back while the old grid drops its selection or the columns are arranged end
    // at the guard above.
    FActivating = true;
    // Done while FActive still names the old resource, so that the old grid is the one cleared.
    if (TvdDayViewGridModel* old = CurrentGrid())
        old->SelectAppointment(nullptr);
    FActive = resource;
    if (!FInView.contains(resource)) {
        FillInView(int(VisibleResources().indexOf(resource)));
        ArrangeResources(false, false, true);
    }
    FActivating = false;
    if (OnRepaint)
        OnRepaint();
    return true;
}

// Looks at x alone. The left edge belongs to a column and the right edge to the next one; beyond
// the columns the result is null.
TvdResource* TvdDayViewControlModel::ResourceAt(QPoint point) const
{
    for (TvdResource* resource : FInView) {
        const TvdDayViewGridModel* grid = GridOf(resource);
        if (point.x() >= grid->Left && point.x() < grid->Left + grid->Width)
            return resource;
    }
    return nullptr;
}

// Captions have to be unique here: a name already in use shows a message and gives null.
TvdResource* TvdDayViewControlModel::AddResource(const QString& name)
{
    if (FResources.FindByCaption(name)) {
        CalendarDialogs().MessageBox(QString(), QLatin1String(kResourceExists), TMessageKind::Error, pbOK);
        return nullptr;
    }
    TvdResource* resource = FResources.NewResource();
    if (!resource)
        return nullptr;
    resource->SetCaption(name);
    // The new resource needs its grid before the steps below can change its kind or bring it into
    // view.
    AttachResources();
    // A calendar added while bound to storage shows one day.
    if (DataAction && !FLoading)
        ChangeViewKind(vk1Day);
    ActivateResource(resource);
    DoDataAction(&FResources, davResourceAdded);
    return resource;
}

// Returns false for an unknown resource and for the last one, which has to stay.
bool TvdDayViewControlModel::RemoveResource(TvdResource* resource)
{
    const int index = FResources.IndexOf(resource);
    if (index < 0)
        return false;
    if (FResources.Count() == 1) {
        FResources.RemoveResource(index, false); // shows why it stays
        return false;
    }
    DetachColumn(resource);
    // Cleared before the resource is freed, and filled again only afterwards, when the list of
    // visible resources no longer holds it.
    if (FActive == resource)
        FActive = nullptr;
    // Should this removal reach CalendarRemoving, the second DetachColumn finds no column and has
    // nothing left to drop.
    FResources.RemoveResource(index, true);
    if (!FActive)
        FActive = VisibleResources().value(0);
    ArrangeResources(true, false, true);
    return true;
}

// The calendar's grid goes before the calendar does.
void TvdDayViewControlModel::DetachColumn(TvdResource* resource)
{
    // Everything that points at the resource or at items in its grid is let go first: the picker,
    // the selection, the shared copies and the drag.
    if (FPickerShowing)
        ClosePicker();
    if (PickerHot == resource)
        PickerHot = nullptr;
    auto column = std::find_if(FColumns.begin(), FColumns.end(), [&](const auto& c) { return c->Resource == resource; });
    if (column != FColumns.end()) {
        TvdDayViewGridModel& grid = *(*column)->Grid;
        // These tests ask the items for their grid, so they must run before the grid is reset.
        if (FSelectedItem && FSelectedItem->Grid() == &grid)
            FSelectedItem = nullptr;
        FSharedSelection.removeIf([&](TvdAppointment* a) { return a->Grid() == &grid; });
        if (FDragging)
            CancelDrag();
        (*column)->Grid.reset();
        // The collection is freed with the column in the erase below, so the resource lets go of
        // it now.
        if ((*column)->OwnAppointments)
            resource->Appointments = nullptr;
        FColumns.erase(column);
    }
    // Outside the search, so the resource leaves the window even if it had no column.
    FInView.removeAll(resource);
}

// Called when FResources itself drops a resource. The first one still in view takes over, or none;
// nothing is laid out here.
void TvdDayViewControlModel::CalendarRemoving(TvdResource* resource)
{
    DetachColumn(resource);
    if (FActive == resource)
        FActive = FInView.value(0);
}

// Without all, the first resource is kept and becomes active. FActive is set before the loop so
// that it does not point at a resource being deleted.
void TvdDayViewControlModel::ClearResources(bool all)
{
    FActive = all ? nullptr : FResources.GetItem(0);
    // Runs backwards, as each deletion shifts the indexes after it.
    for (int i = FResources.Count() - 1; i >= (all ? 0 : 1); --i) {
        DetachColumn(FResources.GetItem(i));
        FResources.Delete(i);
    }
    if (FResources.RefreshComboBox)
        FResources.RefreshComboBox();
    ArrangeResources(true, false, true);
}

// Collects at most one item per resource, from hidden resources too. The list returned is a member
// that the next call overwrites, so a caller who needs it longer must copy it, as
// SelectSharedCopies does.
const QList<TvdAppointment*>& TvdDayViewControlModel::FindSharedCopies(const QString& shareID)
{
    FSharedCopies.clear();
    for (int i = 0; i < FResources.Count(); ++i) {
        const auto* items = dynamic_cast<TvdAppointments*>(FResources.GetItem(i)->Appointments);
        for (int k = 0; items && k < items->Count(); ++k) {
            auto* item = static_cast<TvdAppointment*>(items->GetItem(k));
            if (item->ShareID == shareID) {
                FSharedCopies.append(item);
                break;
            }
        }
    }
    return FSharedCopies;
}

void TvdDayViewControlModel::SelectSharedCopies(TvdAppointment* item)
{
    // The former copies are released first, even when the new item is null or not shared.
    DeselectSharedCopies();
    if (!item || !item->IsShared())
        return;
    FSharedSelection = FindSharedCopies(item->ShareID);
    for (TvdAppointment* copy : FSharedSelection)
        copy->SetSelected(true);
    if (OnRepaint)
        OnRepaint();
}

// An empty ID means every copy. The selected item keeps its selected flag, yet it leaves the list
// with the others.
void TvdDayViewControlModel::DeselectSharedCopies(const QString& shareID)
{
    for (TvdAppointment* copy : std::as_const(FSharedSelection)) {
        if ((shareID.isEmpty() || copy->ShareID == shareID) && copy != FSelectedItem)
            copy->SetSelected(false);
    }
    FSharedSelection.removeIf([&](TvdAppointment* copy) { return shareID.isEmpty() || copy->ShareID == shareID; });
}

// The picker belongs to the first column in view, and only while some visible resources do not fit
// and no filter is set.
bool TvdDayViewControlModel::PickerAvailable(const TvdResource* resource) const
{
    return !FResources.Filtered() && (Settings.Options & dvoShowResourcePicker)
           && FInView.size() < VisibleResources().size() && !FInView.isEmpty() && FInView.first() == resource;
}

// In the grid's own coordinates, so its Left is not included. With a bar of 50, a grid 366 wide
// and a caption of 100, the button is 148 wide and starts at 50 + (316 - 148) / 2 = 134. One wider
// than the header becomes the whole header.
QRect TvdDayViewControlModel::GetPickerButtonRect(const TvdResource* resource) const
{
    const TvdDayViewGridModel* grid = GridOf(resource);
    if (!grid || grid->NameLineHeight() == 0)
        return {};
    const int bar = grid->GetTimeBarWidth();
    const QRect header(bar, 0, grid->Width - bar, grid->NameLineHeight());
    const int width = Settings.Measure->TextWidth(resource->Caption()) + 48;
    const int left = header.left() + (header.width() - width) / 2;
    if (left < header.left())
        return header;
    return QRect(left, header.top() + 1, width, header.height() - 1);
}

void TvdDayViewControlModel::HotTrackPickerButton(TvdResource* resource, bool over)
{
    // Leaving the button, or being over one that is not available, clears the hot resource. The
    // window is repainted only when this changes something.
    TvdResource* hot = over && PickerAvailable(resource) ? resource : nullptr;
    if (hot == PickerHot)
        return;
    PickerHot = hot;
    if (OnRepaint)
        OnRepaint();
}

void TvdDayViewControlModel::ShowPicker(TvdResource* resource)
{
    if (!PickerAvailable(resource))
        return;
    PickerHot = nullptr;
    bool canShow = true;
    if (OnShowResourcePicker)
        OnShowResourcePicker(resource, FInView, canShow);
    // A refusal also closes a picker that is already open.
    if (!canShow) {
        ClosePicker();
        return;
    }
    // DetachColumn reads this flag to close the picker before a resource goes.
    FPickerShowing = true;
    if (OpenPicker)
        OpenPicker(resource);
    if (OnRepaint)
        OnRepaint();
}

void TvdDayViewControlModel::ClosePicker()
{
    FPickerShowing = false;
    PickerHot = nullptr;
    if (HidePicker)
        HidePicker();
    if (OnRepaint)
        OnRepaint();
}

QList<TvdResource*> TvdDayViewControlModel::PickerResources() const
{
    QList<TvdResource*> out;
    for (TvdResource* resource : VisibleResources()) {
        if (!FInView.contains(resource))
            out.append(resource);
    }
    return out;
}

// The window starts at the picked resource, or earlier near the end of the list: with 5 visible,
// room for 2 and index 4 picked, indexes 3 and 4 show. A resource that is not visible is ignored.
void TvdDayViewControlModel::PickResource(TvdResource* resource)
{
    const int index = int(VisibleResources().indexOf(resource));
    if (index < 0)
        return;
    FillInView(index);
    ArrangeResources(false, false, true);
    ActivateResource(resource);
}

// Shown on the first column while visible resources lie before it; a filter turns the arrows off.
bool TvdDayViewControlModel::ShowsLeftArrow(const TvdResource* resource) const
{
    const QList<TvdResource*> visible = VisibleResources();
    return !FResources.Filtered() && (Settings.Options & dvoNavigateResources) && !FInView.isEmpty()
           && FInView.first() == resource && visible.value(0) != resource;
}

// The counterpart on the last column, for visible resources after it.
bool TvdDayViewControlModel::ShowsRightArrow(const TvdResource* resource) const
{
    const QList<TvdResource*> visible = VisibleResources();
    return !FResources.Filtered() && (Settings.Options & dvoNavigateResources) && !FInView.isEmpty()
           && FInView.last() == resource && !visible.isEmpty() && visible.last() != resource;
}

// ---- dates and view kinds

void TvdDayViewControlModel::ChangeViewKind(TViewKind kind)
{
    if (FChangingKind || FColumns.empty())
        return;
    // A drag does not survive its grid's layout.
    if (FDragging)
        CancelDrag();
    const TViewKind old = FViewKind;
    // The range is settled before any grid is touched, so cancelling leaves nothing to undo.
    // Without a dialog, the control date and the stored number of days are used.
    if (kind == vkCustom) {
        TDateTime from = FControlDate;
        int days = Settings.CustomViewDays;
        if (AskDateRange && !AskDateRange(from, days))
            return; // cancelled: every grid keeps the old kind
        CustomStartDate = std::trunc(from);
        Settings.CustomViewDays = std::max(days, 1);
        FControlDate = CustomStartDate;
    }
    // While this is set, another kind change returns at once and RangeChanged holds back its load,
    // as the grids are of mixed kinds until the loop ends.
    FChangingKind = true;
    FViewKind = kind;
    for (auto& column : FColumns) {
        column->Grid->SetViewKind(kind);
        column->DayGridProps->StoreViewKind(kind);
    }
    FChangingKind = false;
    ArrangeResources(false, false, true);
    if (TvdDayViewGridModel* grid = CurrentGrid()) {
        // The grids changed one by one; this brings the others to the dates of the active one.
        RangeChanged(*grid);
        grid->SelectDate(FControlDate);
    }
    // Choosing the same kind again, even a custom one with another range, raises no event.
    if (kind != old && OnViewKindChange)
        OnViewKindChange();
}

void TvdDayViewControlModel::GoToDate(TDateTime date, bool withDialog)
{
    TvdDayViewGridModel* grid = CurrentGrid();
    if (!grid)
        return;
    // Zero stands for the selected day, or today if none is selected.
    if (date == 0)
        date = grid->SelectedDay >= 0 ? grid->DayViewDays().GetItem(grid->SelectedDay).Date : CalendarTodayDate();
    date = std::trunc(date);
    if (!withDialog) {
        grid->SelectDate(date);
        return;
    }
    TViewKind kind = FViewKind;
    // The dialog alters both date and kind; cancelling it leaves the view as it was.
    if (!AskGoToDate || !AskGoToDate(date, kind))
        return;
    grid->SetDayViewDate(std::trunc(date));
    ChangeViewKind(kind);
}

// Zero asks for the number of days; with no dialog, or an answer of 0, the jump goes to the
// control date itself.
void TvdDayViewControlModel::QuickJump(int days)
{
    if (days == 0 && AskQuickJump)
        days = AskQuickJump();
    GoToDate(FControlDate + days);
}

void TvdDayViewControlModel::SetHideOffHrs(bool value)
{
    if (Settings.HideOffHrs == value)
        return;
    Settings.HideOffHrs = value;
    // Hidden columns are rebuilt as well, so they are ready when they scroll into view. Relayout
    // then fits the new rows.
    for (auto& column : FColumns)
        column->Grid->RebuildRows();
    Relayout();
}

void TvdDayViewControlModel::ReslotGrids(TIntervals intervals)
{
    for (auto& column : FColumns) {
        // The appointments get the new interval before the grid rebuilds its rows.
        if (column->Resource->Appointments)
            column->Resource->Appointments->SetIntervals(intervals);
        column->Grid->RebuildRows();
    }
    Relayout();
}

void TvdDayViewControlModel::SetShowAllTimeBars(bool value)
{
    Settings.ShowAllTimeBars = value;
    ArrangeResources(false, false, true);
}

void TvdDayViewControlModel::RestoreMultiDayStart()
{
    TvdDayViewGridModel* first = FColumns.empty() ? nullptr : FColumns.front()->Grid.get();
    // A zero PageStart means that no page was saved, and time-slot views have no multi-day page to
    // restore.
    if (!first || PageStart == 0 || first->IsTimeSlotView())
        return;
    const TDateTime saved = PageStart;
    first->FMultiDayStart = 0;
    first->SetMultiDayStartDate(saved);
}

void TvdDayViewControlModel::ShowDate(TDateTime date)
{
    if (TvdDayViewGridModel* grid = CurrentGrid())
        grid->SetDayViewDate(std::trunc(date));
}

void TvdDayViewControlModel::ShowWeekOf(const TDay& weekCell)
{
    TvdDayViewGridModel* grid = CurrentGrid();
    if (!grid || !weekCell.WeekCell || weekCell.WeekDate < 1)
        return;
    // The week date is the day whose week the cell numbers; the page aligns to the work week.
    const TDateTime date = std::trunc(weekCell.WeekDate);
    // The date goes in before the kind, because ChangeViewKind ends by selecting the control date.
    if (FViewKind != vk7Days) {
        SetControlDate(date);
        ChangeViewKind(vk7Days);
    }
    grid->SetDayViewDate(date);
}

// Scrolls by weeks, or by five weeks with dvoMonthViewScrollPage: one step is then 5 * 7 = 35
// days. Time-slot views are left alone.
void TvdDayViewControlModel::ScrollPage(int steps)
{
    TvdDayViewGridModel* grid = CurrentGrid();
    if (!grid || grid->IsTimeSlotView() || steps == 0)
        return;
    if (Settings.Options & dvoMonthViewScrollPage)
        steps *= 5;
    grid->SetMultiDayStartDate(grid->MultiDayStartDate() + steps * 7);
}

int TvdDayViewControlModel::ScrollPosition() const
{
    const TvdDayViewGridModel* grid = CurrentGrid();
    return grid ? grid->ScrollY : 0;
}

// Scrolls all time-slot grids together, hidden ones included, each held to its own limit.
void TvdDayViewControlModel::ScrollPixels(int position)
{
    for (auto& column : FColumns) {
        TvdDayViewGridModel& grid = *column->Grid;
        if (!grid.IsTimeSlotView())
            continue;
        const int before = grid.ScrollY;
        grid.ScrollY = std::clamp(position, 0, grid.MaxScrollY());
        // Shifts the placed pieces instead of placing them again: going from 100 to 130 moves them
        // by -30, which is upwards.
        grid.ShiftTimedPieces(before - grid.ScrollY);
    }
    if (OnRepaint)
        OnRepaint();
}

void TvdDayViewControlModel::ScrollToTime(const QString& timeText, bool useDayBegins, bool selectRow)
{
    TvdDayViewGridModel* grid = CurrentGrid();
    if (!grid || !grid->IsTimeSlotView())
        return;
    // The row of the given time decides whether scrolling is needed and which row gets selected,
    // even when the view scrolls to the start of the day instead.
    const int row = grid->TimeToRow(timeText, false);
    const QString target = useDayBegins ? grid->DayBegins() : timeText;
    const int targetRow = std::max(grid->TimeToRow(target, false), 0);
    const int top = grid->RowTop(row), bottom = grid->RowTop(row + 1);
    // The row counts as in view only if all of it lies between the header and the bottom of the
    // client area.
    const bool inView = top >= grid->HeaderHeight() && bottom <= Settings.ClientHeight;
    // The position takes all rows to be equally high: row 16 at 20 pixels gives 320. With
    // useDayBegins it scrolls in any case.
    if (!inView || useDayBegins)
        ScrollPixels(targetRow * grid->RowHeight(targetRow));
    if (selectRow)
        grid->CurrentRow = std::max(row, grid->RowAtY(grid->HeaderHeight()));
}

// Only the active grid leads. Reports from the others, and those caused by the copying itself, are
// dropped.
void TvdDayViewControlModel::RangeChanged(TvdDayViewGridModel& grid)
{
    if (FSettingDates || grid.Resource != FActive)
        return;
    SetAllGridDates(grid);
    const TDateTime first = grid.FirstShownDate(), last = grid.LastShownDate();
    // The other grids are aligned each time, but the event and the load wait for a range that
    // differs from the last one.
    if (first == FLoadedFirst && last == FLoadedLast)
        return;
    FLoadedFirst = first;
    FLoadedLast = last;
    if (OnDateRangeChange)
        OnDateRangeChange(grid.RangeCaption(), first, last);
    if (DataAction && !FChangingKind) {
        bool success = true;
        DataAction->LoadData(&FResources, QVariant(first), QVariant(last), success);
    }
}

void TvdDayViewControlModel::SetAllGridDates(TvdDayViewGridModel& source)
{
    FSettingDates = true;
    for (auto& column : FColumns) {
        TvdDayViewGridModel& grid = *column->Grid;
        // Grids of another kind are skipped; during ChangeViewKind some have not been switched
        // yet.
        if (&grid == &source || grid.ViewKind() != source.ViewKind())
            continue;
        if (grid.IsTimeSlotView()) {
            // The number of days is set first, as the dates below are written by index.
            grid.SetDays(source.Days());
            for (int i = 0; i < source.Days(); ++i)
                grid.DayViewDays().GetItem(i).Date = source.DayViewDays().GetItem(i).Date;
            grid.FDayViewDate = source.DayViewDate();
            grid.FRangeFirst = source.FRangeFirst;
            grid.FRangeLast = source.FRangeLast;
            grid.PlaceItems();
        } else {
            grid.SetMultiDayStartDate(source.MultiDayStartDate());
        }
    }
    FSettingDates = false;
}

// Gives all grids one all-day band, sized by the grid in view with the most lanes. With rows of 18
// and 2 lanes it is 18 * 2 + 10 = 46; without lanes 10 remain.
void TvdDayViewControlModel::BandChanged()
{
    if (FSettingDates)
        return;
    int lanes = 0;
    for (TvdResource* resource : FInView)
        lanes = std::max(lanes, GridOf(resource)->AllDayLaneCount());
    const int first = FInView.isEmpty() ? 18 : GridOf(FInView.first())->DefaultRowHeight();
    const int height = first * lanes + 10;
    if (height == Settings.BandHeight)
        return;
    Settings.BandHeight = height;
    // Placing items may lead back here or to RangeChanged; the flag makes both return at once.
    FSettingDates = true;
    for (auto& column : FColumns) {
        column->Grid->FitRows();
        column->Grid->PlaceItems();
    }
    FSettingDates = false;
}

void TvdDayViewControlModel::Relayout()
{
    for (auto& column : FColumns) {
        column->Grid->FitRows();
        column->Grid->PlaceItems();
    }
    // Comes after the placing, which settles the lane counts. If the band height changes, the
    // grids are fitted a second time.
    BandChanged();
    if (OnRepaint)
        OnRepaint();
}

// ---- verbs and selection

bool TvdDayViewControlModel::DoDataAction(TvdPersistent* sender, TvdDataActionVerb verb)
{
    // Starts as true, so without a storage every action is agreed to; the storage refuses by
    // clearing it.
    bool success = true;
    if (DataAction)
        DataAction->DataAction(sender, verb, success);
    return success;
}

bool TvdDayViewControlModel::ActivateFor(TvdAppointment* item)
{
    // The storage is told even during a drop, but its refusal does not count then.
    return DoDataAction(item, davActivateResource) || FDropping;
}

// A grid reports its new selection here. A null clears the control's selection only if the
// selected item sits in that same grid.
void TvdDayViewControlModel::SelectedItemChanged(TvdDayViewGridModel& grid, TvdAppointment* item)
{
    SelectSharedCopies(item);
    if (item) {
        // Set before the activation, which clears the old grid: its null report then no longer
        // matches the selected item's grid.
        FSelectedItem = item;
        if (grid.Resource && grid.Resource != FActive)
            ActivateResource(grid.Resource);
    } else if (FSelectedItem && FSelectedItem->Grid() == &grid) {
        FSelectedItem = nullptr;
    }
}

// Goes through the item's grid, so an item that is in no day grid is ignored. Null clears the
// selection in the grid that holds it and here.
void TvdDayViewControlModel::SelectAppointment(TvdAppointment* item)
{
    if (!item) {
        if (FSelectedItem)
            if (auto* grid = dynamic_cast<TvdDayViewGridModel*>(FSelectedItem->Grid()))
                grid->SelectAppointment(nullptr);
        FSelectedItem = nullptr;
        return;
    }
    if (auto* grid = dynamic_cast<TvdDayViewGridModel*>(item->Grid()))
        grid->SelectAppointment(item);
}

// Drops the control's pointers to an item that is going away, and ends a drag of that item.
void TvdDayViewControlModel::ForgetAppointment(TvdAppointment* item)
{
    if (FSelectedItem == item)
        FSelectedItem = nullptr;
    FSharedSelection.removeAll(item);
    FSharedCopies.removeAll(item);
    if (DragPiece && DragPiece->Appointment == item) {
        DragPiece = nullptr;
        FDragging = false;
    }
}

// While the calendars load, the inner steps and their events wait.
void TvdDayViewControlModel::DoBeforeCreate(bool& canCreate)
{
    if (!FLoading && OnBeforeCreate)
        OnBeforeCreate(canCreate);
}

void TvdDayViewControlModel::DoAfterCreate(TvdAppointment* item)
{
    // Items read from the storage must not be sent back to it as inserts.
    if (FLoading)
        return;
    DoDataAction(item, davInsert);
    if (OnAfterCreate)
        OnAfterCreate(item);
}

void TvdDayViewControlModel::DoBeforeEdit(TvdAppointment* item, bool& allow)
{
    if (!FLoading && OnBeforeEdit)
        OnBeforeEdit(item, allow);
}

void TvdDayViewControlModel::DoAfterEdit(TvdAppointment* item)
{
    if (FLoading)
        return;
    DoDataAction(item, davUpdate);
    if (OnAfterEdit)
        OnAfterEdit(item);
}

void TvdDayViewControlModel::DoBeforeDelete(TvdAppointment* item, bool& allow)
{
    if (FLoading)
        return;
    if (OnBeforeDelete)
        OnBeforeDelete(item, allow);
    // A refused deletion is not reported, and for a shared item no delete action is sent from
    // here.
    if (!allow || item->IsShared())
        return;
    // A recurring item is reported only if it has exception fields and its series is not noted.
    // The action is sent while the item still exists.
    if (!item->IsRecurring() || (item->HasExceptionFields() && !item->SeriesNoted()))
        DoDataAction(item, davDelete);
}

void TvdDayViewControlModel::DoAfterDelete()
{
    if (!FLoading && OnAfterDelete)
        OnAfterDelete();
}

void TvdDayViewControlModel::DoBeforeShowEditor(TvdAppointment* item, bool& handled, bool& saveChanges)
{
    if (!FLoading && OnBeforeShowEditor)
        OnBeforeShowEditor(item, handled, saveChanges);
}

// Unlike the hooks around it, this one is also raised while loading.
void TvdDayViewControlModel::DoRescheduling(TvdAppointment* item, bool& allow, TDateTime newStart, TDateTime newEnd)
{
    if (OnRescheduling)
        OnRescheduling(item, newStart, newEnd, allow);
}

void TvdDayViewControlModel::DoBeforeResourceChange(TvdAppointment* item, TvdResource* oldResource,
                                                    TvdResource* newResource, bool& allow)
{
    if (!FLoading && OnBeforeResourceChange)
        OnBeforeResourceChange(item, oldResource, newResource, allow);
}

void TvdDayViewControlModel::DoAfterResourceChange(TvdAppointment* item)
{
    if (!FLoading)
        DoDataAction(item, davUpdate);
}

// Scrolls one row and tells whether anything moved. With rows of 20 and a position of 10, going up
// stops at 0 and returns true; the next call returns false.
bool TvdDayViewControlModel::DragScroll(int direction)
{
    TvdDayViewGridModel* grid = CurrentGrid();
    if (!grid || !grid->IsTimeSlotView())
        return false;
    const int before = grid->ScrollY;
    ScrollPixels(before + direction * grid->RowHeight(0));
    return grid->ScrollY != before;
}
