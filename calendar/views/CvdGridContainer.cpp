/*
 * Hosts either one grid per calendar, side by side, or a single grid when Resources is null.
 * HostedGrids hides that difference, and most operations that reach the grids loop over its
 * result. ArrangeGrids shares out the client width among the showing calendars, and Resized calls
 * it again when the window changes. Vertical scrolling enters at ScrollMessage, which flags the
 * grids while the base class works, and DoCustomScroll turns the distance into a first row. A
 * registry of factories by name, shared by all containers, supplies grid classes.
 */
#include "calendar/views/CvdGridContainer.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdResources.h"
#include "calendar/views/CvdCustomGrid.h"

namespace {
QHash<QString, TvdGridFactory>& GridClasses()
{
    // Built on the first call, so a class can be registered even during static initialisation.
    static QHash<QString, TvdGridFactory> classes;
    return classes;
}
} // namespace

TvdGridContainerModel::TvdGridContainerModel() : FControlDate(CalendarToday())
{
    HorzScrollBar().SetVisible(false);
    VertScrollBar().Tracking = false;
    // DoCustomScroll divides by the increment, so it starts above zero; SetSingleGrid may replace
    // it with the grid's row height.
    VertScrollBar().SetIncrement(18);
}

TvdGridContainerModel::~TvdGridContainerModel()
{
    // Silences OnBusy and OnIdle while the members and the base class are torn down.
    Destroying = true;
}

void TvdGridContainerModel::SetContainerView(IvdGridContainerView* view)
{
    FContainerView = view;
    SetView(view);
}

void TvdGridContainerModel::SetHighlightColor(TColor value)
{
    FHighlightColor = value;
    Invalidate();
}

void TvdGridContainerModel::SetSingleGrid(TvdCustomGridModel* grid)
{
    FSingleGrid = grid;
    if (grid && grid->DefaultRowHeight() > 0)
        VertScrollBar().SetIncrement(grid->DefaultRowHeight());
}

TvdCustomGridModel* TvdGridContainerModel::GridOf(const TvdResource* resource)
{
    // Gives null for a missing resource, an unset grid or a grid of another type; callers skip
    // null.
    return resource ? dynamic_cast<TvdCustomGridModel*>(resource->ResourceGrid) : nullptr;
}

QList<TvdCustomGridModel*> TvdGridContainerModel::HostedGrids() const
{
    QList<TvdCustomGridModel*> grids;
    // A Resources list that is set but empty gives an empty result, even if a single grid is
    // present.
    if (!Resources) {
        if (FSingleGrid)
            grids.append(FSingleGrid);
        return grids;
    }
    for (int i = 0; i < Resources->Count(); ++i)
        if (TvdCustomGridModel* grid = GridOf(Resources->GetItem(i)))
            grids.append(grid);
    return grids;
}

void TvdGridContainerModel::DoBusy()
{
    if (!Destroying && OnBusy)
        OnBusy(this);
}

void TvdGridContainerModel::DoIdle()
{
    if (!Destroying && OnIdle)
        OnIdle(this);
}

void TvdGridContainerModel::SetStyleControl(TvdStyleControl* control)
{
    FStyleControl = control;
    if (Resources)
        for (TvdCustomGridModel* grid : HostedGrids())
            grid->SetStyleControl(control);
}

void TvdGridContainerModel::DoAfterSelectResource()
{
    if (OnAfterSelectResource)
        OnAfterSelectResource(this);
}

void TvdGridContainerModel::UpdateAll()
{
    for (TvdCustomGridModel* grid : HostedGrids())
        grid->RefreshIfVisible();
}

void TvdGridContainerModel::InvalidateAll()
{
    for (TvdCustomGridModel* grid : HostedGrids())
        grid->Invalidate();
}

void TvdGridContainerModel::ChangeActiveResource(TvdResource* resource)
{
    TvdResource* previous = FActiveResource;
    // Changed before the two calendars are invalidated, so a repaint finds the new active one.
    FActiveResource = resource;
    if (previous == resource)
        return;
    // The column headers show which calendar is active.
    if (previous)
        previous->Invalidate();
    if (resource)
        resource->Invalidate();
}

void TvdGridContainerModel::ArrangeGrids(bool markLayout)
{
    if (!HasResources() || !View())
        return;
    QList<TvdResource*> visible;
    for (int i = 0; i < Resources->Count(); ++i)
        if (Resources->GetItem(i)->IsShowing())
            visible.append(Resources->GetItem(i));
    if (visible.isEmpty())
        return;
    const QSize client = View()->ClientSize();
    const int share = client.width() / int(visible.size());
    ResourceBounds.clear();
    for (int i = 0; i < visible.size(); ++i) {
        // QRect's corners are inclusive, hence the - 1, and the last calendar takes the rounding
        // remainder. A width of 100 with three calendars gives a share of 33 and the spans 0-32,
        // 33-65 and 66-99.
        const int right = i == visible.size() - 1 ? client.width() - 1 : (i + 1) * share - 1;
        ResourceBounds.insert(visible.at(i), QRect(QPoint(i * share, 0), QPoint(right, client.height() - 1)));
    }
    // A second loop, so that every showing calendar has its bounds before the first grid
    // refreshes.
    for (TvdResource* resource : visible)
        if (TvdCustomGridModel* grid = GridOf(resource)) {
            if (markLayout)
                grid->LayoutChanged();
            grid->RefreshIfVisible();
        }
}

void TvdGridContainerModel::RefreshGrids()
{
    if (Resources)
        for (TvdCustomGridModel* grid : HostedGrids())
            grid->Invalidate();
}

void TvdGridContainerModel::LayoutChangedAll()
{
    if (Resources)
        for (TvdCustomGridModel* grid : HostedGrids())
            grid->LayoutChanged();
}

void TvdGridContainerModel::SetEditorActive(bool value)
{
    FEditorActive = value;
    EditorActiveChanged();
}

void TvdGridContainerModel::SetBusy(bool value)
{
    // Calls are not counted: after two calls with true, a single false already fires OnIdle.
    if (value == FBusy)
        return;
    FBusy = value;
    value ? DoBusy() : DoIdle();
}

bool TvdGridContainerModel::HasResources() const
{
    return Resources && Resources->Count() > 0;
}

void TvdGridContainerModel::Invalidate()
{
    if (FContainerView)
        FContainerView->InvalidateWindow();
    for (TvdCustomGridModel* grid : HostedGrids())
        grid->Invalidate();
}

void TvdGridContainerModel::Resized(int oldHeight)
{
    if (HasResources()) {
        ArrangeGrids(true);
        // A change of width alone needs only the new arrangement above.
        if (View() && View()->ClientSize().height() != oldHeight)
            for (TvdCustomGridModel* grid : HostedGrids())
                grid->InvalidateLayout();
    } else if (!FScrolling && FContainerView) {
        // Not reached while ScrollMessage runs, as FScrolling is then set.
        FContainerView->PlaceSingleGrid();
    }
    UpdateAutoRange();
}

void TvdGridContainerModel::RegisterGridClass(const QString& name, TvdGridFactory factory)
{
    GridClasses().insert(name, std::move(factory));
}

void TvdGridContainerModel::UnregisterGridClass(const QString& name)
{
    GridClasses().remove(name);
}

TvdGridFactory TvdGridContainerModel::FindGridClass(const QString& name)
{
    // The handler gets a chance to register the name before the lookup below; if it is still
    // unknown, the result is a default-constructed factory.
    if (!GridClasses().contains(name) && OnGetCustomClass)
        OnGetCustomClass(this, name);
    return GridClasses().value(name);
}

void TvdGridContainerModel::DoCustomScroll(TvdControlScrollBar& bar, int delta, bool& handled, int newPosition)
{
    const int increment = bar.Increment();
    const auto scroll = [&](TvdCustomGridModel* grid, int sign) {
        // The distance accumulates, so steps smaller than a row are not lost. For a single grid
        // with increment 18, a delta of -40 gives row 2 (40 / 18, rounded down), and a further -14
        // makes -54 and row 3.
        grid->ScrollDistance += delta;
        grid->FirstVisibleRow = sign * grid->ScrollDistance / increment;
        grid->RefreshIfVisible();
    };
    if (Resources) {
        for (TvdCustomGridModel* grid : HostedGrids())
            scroll(grid, 1);
    } else if (FSingleGrid) {
        scroll(FSingleGrid, -1);
    }
    handled = true;
    TvdCustomScrollBoxModel::DoCustomScroll(bar, delta, handled, newPosition);
}

void TvdGridContainerModel::ScrollMessage(TScrollBarKind kind, TScrollCode code, int position)
{
    if (kind != sbVertical) {
        TvdCustomScrollBoxModel::ScrollMessage(kind, code, position);
        return;
    }
    FScrolling = true;
    // The same list is used to set and clear Scrolled, so the grids flagged here are the ones
    // released after the base call.
    const QList<TvdCustomGridModel*> grids = HostedGrids();
    for (TvdCustomGridModel* grid : grids)
        grid->Scrolled = true;
    TvdCustomScrollBoxModel::ScrollMessage(kind, code, position);
    for (TvdCustomGridModel* grid : grids)
        grid->Scrolled = false;
    FScrolling = false;
}
