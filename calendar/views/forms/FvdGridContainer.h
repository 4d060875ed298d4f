// The grid container window: hosts the grids, scrolls them through its
// vertical bar, sees every key, mouse and wheel event of every hosted grid,
// and prints all resource grids side by side on one page.
#pragma once
#include "calendar/model/forms/FvdDragImageList.h"
#include "calendar/model/forms/FvdImageList.h"
#include "calendar/views/CvdGridContainer.h"
#include "calendar/views/forms/FvdScrollBox.h"

#include <QImage>
#include <QPointer>

class QKeyEvent;
class QMouseEvent;
class QPrinter;
class TvdCustomGrid;

class TvdGridContainer : public TvdScrollBox, public IvdGridContainerView {
public:
    explicit TvdGridContainer(QWidget* parent = nullptr, std::unique_ptr<TvdGridContainerModel> model = {});
    ~TvdGridContainer() override;
    TvdGridContainerModel& Model() const { return static_cast<TvdGridContainerModel&>(BoxModel()); }

    TvdImageList* ImageList() const { return FImageList; }
    void SetImageList(TvdImageList* list) { FImageList = list; }
    TvdDragImageList& DragImages() { return FDragImages; }
    // Sized by the descendant before Print.
    QImage PrintBitmap;
    void SetSingleGrid(TvdCustomGrid* grid);
    TvdCustomGrid* SingleGridWidget() const { return FSingleGrid; }
    // Each resource's report image side by side in PrintBitmap, stretched over one page.
    virtual void Print(QPrinter& printer);

    // What the hosted grids hand over after their own handling.
    std::function<void(TvdCustomGrid*, QMouseEvent*)> OnGridMouse;
    std::function<void(TvdCustomGrid*, QKeyEvent*)> OnGridKey;
    void GridMouseEvent(TvdCustomGrid* grid, QMouseEvent* event);
    void GridKeyEvent(TvdCustomGrid* grid, QKeyEvent* event);

    void InvalidateWindow() override { update(); }
    void PlaceSingleGrid() override;

protected:
    void SizeChanged(int oldHeight) override;

private:
    QPointer<TvdImageList> FImageList;
    TvdDragImageList FDragImages;
    TvdCustomGrid* FSingleGrid = nullptr;
};

// The platform drag object of a container: its images are the container's.
class TvdGridDragObject {
public:
    explicit TvdGridDragObject(TvdGridContainer* container) : Container(container) {}
    TvdGridContainer* Container;
    TvdDragImageList* GetDragImages() const { return Container ? &Container->DragImages() : nullptr; }
    void HideDragImage() { SetShown(false); }
    void ShowDragImage() { SetShown(true); }
    bool ImageShown() const { return FShown; }

private:
    void SetShown(bool shown) { FShown = shown && Container; }
    bool FShown = true;
};
