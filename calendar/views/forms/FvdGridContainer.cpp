/*
 * Hosts calendar grids in a scroll box and links them to a container model. Size changes and keys
 * go to the model, mouse and key events also to optional handlers once loading is over, and Print
 * joins the images of the hosted grids on one page. Widget and model refer to each other, so the
 * constructor sets that link and the destructor clears it, in the grids as well.
 */
#include "calendar/views/forms/FvdGridContainer.h"

#include "calendar/model/CvdResources.h"
#include "calendar/model/forms/FvdImageList.h"
#include "calendar/views/forms/FvdCustomGrid.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>

TvdGridContainer::TvdGridContainer(QWidget* parent, std::unique_ptr<TvdGridContainerModel> model)
    : TvdScrollBox(parent, model ? std::move(model) : std::make_unique<TvdGridContainerModel>())
{
    Model().SetContainerView(this);
    resize(400, 300);
}

TvdGridContainer::~TvdGridContainer()
{
    Model().Destroying = true;
    // The grids go with the widget's children, after this model: a grid whose
    // focus leaves as it goes must not reach it. (The grid class has no
    // meta-object of its own: findChildren would take every widget.)
    for (QObject* child : findChildren<QObject*>())
        if (auto* grid = dynamic_cast<TvdCustomGrid*>(child); grid && grid->Model().Container == &Model())
            grid->Model().Container = nullptr;
    Model().SetContainerView(nullptr);
}

void TvdGridContainer::SetSingleGrid(TvdCustomGrid* grid)
{
    FSingleGrid = grid;
    Model().SetSingleGrid(grid ? &grid->Model() : nullptr);
}

void TvdGridContainer::PlaceSingleGrid()
{
    if (FSingleGrid)
        FSingleGrid->setGeometry(FSingleGrid->x(), 0, ClientSize().width(), FSingleGrid->height());
}

void TvdGridContainer::SizeChanged(int oldHeight)
{
    Model().Resized(oldHeight);
    Model().UpdateScrollBars();
}

void TvdGridContainer::Print(QPrinter& printer)
{
    if (!Model().HasResources())
        return;
    // PrintBitmap must have its size before this call, since the grids are only painted into it,
    // each at its own x.
    QPainter bitmap(&PrintBitmap);
    for (TvdCustomGridModel* model : Model().HostedGrids()) {
        auto* grid = dynamic_cast<TvdCustomGrid*>(model->View());
        if (!grid)
            continue;
        grid->RenderForReport(true);
        bitmap.drawImage(grid->x(), 0, grid->PrintImage());
    }
    // Painting must end before the image is drawn onto the page.
    bitmap.end();
    QPainter page;
    if (!page.begin(&printer))
        return;
    // Stretches the image over the whole printable area, so its proportions follow the page.
    page.drawImage(QRect(QPoint(), printer.pageLayout().paintRectPixels(printer.resolution()).size()), PrintBitmap);
    page.end();
}

void TvdGridContainer::GridMouseEvent(TvdCustomGrid* grid, QMouseEvent* event)
{
    if (OnGridMouse && !Model().Loading())
        OnGridMouse(grid, event);
}

void TvdGridContainer::GridKeyEvent(TvdCustomGrid* grid, QKeyEvent* event)
{
    // A held key repeats its press and release; skipping repeated releases gives the model one
    // KeyUp, when the key is really let go.
    if (event->type() == QEvent::KeyPress)
        Model().KeyDown();
    else if (!event->isAutoRepeat())
        Model().KeyUp();
    if (OnGridKey && !Model().Loading())
        OnGridKey(grid, event);
}
