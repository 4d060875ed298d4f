// The scrolling box that hosts one grid per visible calendar (or a single
// grid): hosted-grid scrolling, the active resource, busy and loading states
// and the registry of grid classes. The widget is forms/FvdGridContainer.
#pragma once
#include "calendar/model/CvdColors.h"
#include "calendar/model/CvdTypes.h"
#include "calendar/views/CvdScrollBox.h"

#include <QHash>
#include <QObject>
#include <functional>

class TvdCustomGridModel;
class TvdResource;
class TvdResources;
class TvdStyleControl;

class IvdGridContainerView : public virtual IvdScrollBoxView {
public:
    virtual void InvalidateWindow() = 0;
    // Without resources the single grid spans the client width from the client top.
    virtual void PlaceSingleGrid() = 0;
};

// Makes a grid of a registered class for a container.
using TvdGridFactory = std::function<QObject*(QObject* parent)>;

class TvdGridContainerModel : public TvdCustomScrollBoxModel {
public:
    TvdGridContainerModel();
    ~TvdGridContainerModel() override;
    void SetContainerView(IvdGridContainerView* view);

    TColor Color = clWindow;
    TColor HighlightColor() const { return FHighlightColor; }
    void SetHighlightColor(TColor value);
    bool Loading() const { return FLoading; }
    TDateTime ControlDate() const { return FControlDate; }
    TvdResource* ActiveResource() const { return FActiveResource; }
    bool EditorActive() const { return FEditorActive; }
    bool Busy() const { return FBusy; }
    bool Scrolling() const { return FScrolling; }
    int UpdateCount = 0;
    bool IsUpdating() const { return UpdateCount > 0; }
    TDateTime RangeStart = 0;
    TDateTime RangeEnd = 0;
    TvdStyleControl* StyleControl() const { return FStyleControl; }
    bool Destroying = false;

    // Set by the descendant that hosts resources; a resource's grid is its ResourceGrid.
    TvdResources* Resources = nullptr;
    TvdCustomGridModel* SingleGrid() const { return FSingleGrid; }
    void SetSingleGrid(TvdCustomGridModel* grid);
    // The bounds the base ArrangeGrids gave each resource, by position.
    QHash<const TvdResource*, QRect> ResourceBounds;

    std::function<void(TvdGridContainerModel*)> OnAfterSelectResource;
    std::function<void(TvdGridContainerModel*, const QString& className)> OnGetCustomClass;
    std::function<void(TvdGridContainerModel*)> OnBusy;
    std::function<void(TvdGridContainerModel*)> OnIdle;

    // The virtual slots, in order.
    virtual void DoBusy();
    virtual void DoIdle();
    virtual void SetStyleControl(TvdStyleControl* control);
    virtual void SetLoading(bool value) { FLoading = value; }
    virtual void SetControlDate(TDateTime value) { FControlDate = value; }
    virtual void DoAfterSelectResource();
    virtual void EditorActiveChanged() {}
    virtual void ContainerHook() {}
    virtual void FinishDrag(TvdCustomGridModel* grid) {}
    virtual void UpdateAll();
    virtual void InvalidateAll();
    // Print is the widget's (forms/FvdGridContainer).
    virtual void PrepareDragImages() {}
    virtual void ChangeActiveResource(TvdResource* resource);
    virtual void ArrangeGrids(bool markLayout);

    void RefreshGrids();
    void LayoutChangedAll();
    void SetEditorActive(bool value);
    void SetActiveResource(TvdResource* resource) { ChangeActiveResource(resource); }
    void SetBusy(bool value);
    bool HasResources() const;
    // The container, then every hosted grid; a loading container's grids drop theirs.
    void Invalidate();
    // After a resize from oldHeight.
    void Resized(int oldHeight);

    static void RegisterGridClass(const QString& name, TvdGridFactory factory);
    static void UnregisterGridClass(const QString& name);
    // The registered class; asks OnGetCustomClass once when missing.
    TvdGridFactory FindGridClass(const QString& name);

    // Every hosted grid: the shown resources' grids, or the single grid.
    QList<TvdCustomGridModel*> HostedGrids() const;
    static TvdCustomGridModel* GridOf(const TvdResource* resource);

    void DoCustomScroll(TvdControlScrollBar& bar, int delta, bool& handled, int newPosition) override;
    void ScrollMessage(TScrollBarKind kind, TScrollCode code, int position) override;

private:
    IvdGridContainerView* FContainerView = nullptr;
    TColor FHighlightColor = clHighlight;
    bool FLoading = false;
    TDateTime FControlDate = 0;
    TvdResource* FActiveResource = nullptr;
    bool FEditorActive = false;
    bool FBusy = false;
    bool FScrolling = false;
    TvdStyleControl* FStyleControl = nullptr;
    TvdCustomGridModel* FSingleGrid = nullptr;
};
