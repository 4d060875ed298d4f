/*
 * Joins a grid model to a Qt widget: input events go to the model, and the model's drawing is
 * carried out here. Paint provides a canvas for one pass and runs the model's PaintForReport;
 * FillBackground and PaintCell draw on that canvas and so work only during a pass. A surrounding
 * container, found by walking up the parents, lends its image list and drag images and is told of
 * mouse and key events. A drag goes from CaptureDragImage through the move methods, which start it
 * when needed, to EndDragImage.
 */
#include "calendar/views/forms/FvdCustomGrid.h"

#include "calendar/model/forms/FvdControls.h"
#include "calendar/model/forms/FvdCursors.h"
#include "calendar/model/forms/FvdDrawing.h"
#include "calendar/views/CvdRowAttributes.h"
#include "calendar/views/forms/FvdGridContainer.h"
#include "shell/forms/FSkinColours.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

TvdCustomGrid::TvdCustomGrid(QWidget* parent, std::unique_ptr<TvdCustomGridModel> model)
    : TvdCustomControl(model ? std::move(model) : std::make_unique<TvdCustomGridModel>(), parent)
{
    Model().SetView(this);
    resize(250, 200);
    // Qt then skips erasing the widget before a paint event, so Paint has to cover the whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    LinkContainer();
}

TvdCustomGrid::~TvdCustomGrid()
{
    // The base destructor frees the model only after the child widgets, so the model outlives this
    // body. It is marked and detached here so that it no longer reaches a grid that is being taken
    // apart.
    Model().Destroying = true;
    Model().SetView(nullptr);
}

TvdGridContainer* TvdCustomGrid::Container() const
{
    // The nearest container wins, however many plain widgets lie between it and the grid.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* container = dynamic_cast<TvdGridContainer*>(w))
            return container;
    return nullptr;
}

void TvdCustomGrid::LinkContainer()
{
    TvdGridContainer* container = Container();
    Model().Container = container ? &container->Model() : nullptr;
}

bool TvdCustomGrid::event(QEvent* event)
{
    // Qt sends ParentChange after the move, so the walk up the parents already sees the new
    // container.
    if (event->type() == QEvent::ParentChange)
        LinkContainer();
    return TvdCustomControl::event(event);
}

TvdImageList* TvdCustomGrid::GetImageList() const
{
    if (TvdImageList* own = TvdCustomControl::GetImageList())
        return own;
    TvdGridContainer* container = Container();
    return container ? container->ImageList() : nullptr;
}

void TvdCustomGrid::DoBeforeReport()
{
    // The model goes first here and last in DoAfterReport, so the handlers of both events run
    // inside the model's own preparation and clean-up.
    Model().DoBeforeReport();
    TvdCustomControl::DoBeforeReport();
}

void TvdCustomGrid::DoAfterReport()
{
    TvdCustomControl::DoAfterReport();
    Model().DoAfterReport();
}

TvdDragImageList* TvdCustomGrid::GetDragImages()
{
    TvdGridContainer* container = Container();
    return container ? &container->DragImages() : &FDragImages;
}

bool TvdCustomGrid::UsesOwnClientRect() const
{
    QWidget* parent = parentWidget();
    // Only the direct parent counts here, unlike in Container(): a grid on a panel inside a
    // container still uses its own rectangle.
    return !parent || parent->isWindow() || dynamic_cast<TvdGridContainer*>(parent) == nullptr;
}

QRect TvdCustomGrid::ParentClientRect() const
{
    if (TvdGridContainer* container = Container())
        return QRect(QPoint(), container->ClientSize());
    return parentWidget() ? parentWidget()->rect() : rect();
}

void TvdCustomGrid::TakeFocus()
{
    SafeSetFocus(this, false);
}

void TvdCustomGrid::Paint(QPainter& painter)
{
    // A nested call would replace the canvas and then clear it while the outer pass is still
    // drawing.
    if (FPainting)
        return;
    FPainting = true;
    TvdCustomControl::Paint(painter);
    TvdCustomGridModel& model = Model();
    model.PaintWidth = width();
    model.PaintHeight = height();
    if (DoubleBuffered) {
        SetCanvas(&painter);
        model.PaintForReport();
    } else {
        // Made anew for each pass, so it always fits the present size. It is kept afterwards, and
        // CaptureDragImage cuts its picture from it.
        Offscreen() = QImage(size(), QImage::Format_RGB32);
        QPainter offscreen(&Offscreen());
        SetCanvas(&offscreen);
        model.PaintForReport();
        offscreen.end();
        painter.drawImage(0, 0, Offscreen());
    }
    SetCanvas(nullptr);
    FPainting = false;
}

void TvdCustomGrid::FillBackground(const QRect& rect)
{
    QPainter& canvas = Canvas();
    SetBackgroundBrush(canvas, Model().Color());
    canvas.setPen(Qt::NoPen);
    // Without a pen drawRect fills exactly the rectangle, so one pixel is added to take in the
    // right and bottom edge lines: 100 x 50 fills 101 x 51.
    canvas.drawRect(rect.adjusted(0, 0, 1, 1));
    canvas.setPen(QPen(Qt::black, 0));
    canvas.setFont(font());
}

void TvdCustomGrid::PaintCell(TCell& cell)
{
    TvdCustomGridModel& grid = Model();
    QPainter& canvas = Canvas();
    canvas.save();
    if (grid.PerCellFonts) {
        QFont f = font();
        // The cell's style replaces the grid's and is not combined with it. Zero means "use the
        // grid's", so a cell cannot ask for plain text in a bold grid.
        const unsigned style = cell.FontStyle ? cell.FontStyle : grid.FontStyle;
        f.setBold(style & fsBold);
        f.setItalic(style & fsItalic);
        f.setUnderline(style & fsUnderline);
        f.setStrikeOut(style & fsStrikeOut);
        canvas.setFont(f);
    }
    if (cell.UseLineColor)
        canvas.setPen(QPen(ToQColor(grid.LineColor()), 0));
    const QRect r = cell.Rect;
    // QRect::right() is the last pixel inside, so 1 is added to reach the outer edge: left 10 and
    // width 50 give 59, and the edge is at 60.
    const int right = r.right() + 1, bottom = r.bottom() + 1;
    // In bar style the highlight covers only the marker's height, and the second polygon paints
    // the rest of the cell below it in the cell's colour.
    if (grid.ShowSelection() && cell.Selected() && grid.BarStyleSelection) {
        const QRect& m = cell.MarkerRect;
        canvas.setBrush(ToQColor(grid.HighlightColor()));
        canvas.drawPolygon(QPolygon({QPoint(m.left(), m.top() - 1), QPoint(m.left(), m.bottom() + 1),
                                     QPoint(right, m.bottom() + 1), QPoint(right, m.top() - 1)}));
        canvas.setBrush(ToQColor(cell.GetColor()));
        canvas.drawPolygon(QPolygon({QPoint(m.left(), m.bottom()), QPoint(r.left(), bottom), QPoint(right, bottom),
                                     QPoint(right, m.bottom())}));
    } else {
        canvas.setBrush(ToQColor(cell.GetColor()));
        if (grid.ShowGridLines())
            canvas.drawRect(QRect(r.topLeft(), QSize(r.width(), r.height())));
        const int group = grid.GetLineGroupSize();
        // The test for group > 0 also guards the modulo below. With a group of 4, rows 0, 4 and 8
        // get LineColor and the rows between them AlternateLineColor.
        if (TvdRowAttribute* attribute = grid.GetRowAttribute(); attribute && group > 0) {
            const TColor line = cell.Row % group == 0 ? attribute->LineColor() : attribute->AlternateLineColor();
            canvas.setPen(QPen(ToQColor(line), 0));
            canvas.drawLine(QPoint(right, r.top()), QPoint(r.left() + 1, r.top()));
        }
    }
    QRect textRect = r.adjusted(2, 0, 0, 0);
    // A cell with a marker keeps its text within the marker, 2 pixels short of the right edge.
    if (!cell.MarkerRect.isEmpty())
        textRect = cell.MarkerRect.adjusted(0, 0, -2, 0);
    // Set before DoDrawCell, so the cell already carries the grid's alignment there. If Handled is
    // set afterwards, the standard fill, text and image are left out.
    cell.Alignment = grid.TextAlignment;
    grid.DoDrawCell(cell);
    if (!cell.Handled) {
        const QColor background = ToQColor(cell.GetColor());
        canvas.setPen(ToQColor(cell.GetFontColor()));
        if (grid.PerCellFonts || cell.Fill)
            canvas.fillRect(cell.GetInnerRect(), background);
        const QPixmap bitmap = cell.Bitmap ? QPixmap::fromImage(*cell.Bitmap) : QPixmap();
        DrawImageText(canvas, cell.Text.isEmpty() ? r : textRect, cell.Text, -1, false, cell.Alignment,
                      cell.Bitmap ? &bitmap : nullptr, cell.ImageIndex, GetImageList());
    }
    canvas.restore();
}

void TvdCustomGrid::ScrollRows(bool up)
{
    TCell* first = Model().CellAt(0, 0);
    if (!first)
        return;
    // The pixels already on screen are moved by the height of the first row, and Qt repaints only
    // the strip laid bare. The top 40 pixels of the drawing area stay where they are. With a row
    // height of 20, up moves the rest by -20.
    QRect area = Model().DrawingRect();
    area.setTop(area.top() + 40);
    const int height = Model().RowHeights().value(0);
    scroll(0, up ? -height : height, area);
}

void TvdCustomGrid::DimGrid()
{
    QPainter painter(&Offscreen());
    AlphaFillRect(rect(), painter, Model().Color(), 50);
    update();
}

void TvdCustomGrid::CaptureDragImage(const QRect& rect)
{
    // The off-screen bitmap is null if no pass has filled it, as with DoubleBuffered, and then the
    // widget itself is grabbed. The copy is separate, so the frame drawn below does not mark the
    // grid's picture.
    DragBitmap = (Offscreen().isNull() ? grab().toImage() : Offscreen()).copy(rect);
    QPainter painter(&DragBitmap);
    painter.setPen(QPen(Qt::white, 0));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so without the
    // -1 its right and bottom lines would fall outside the bitmap.
    painter.drawRect(DragBitmap.rect().adjusted(0, 0, -1, -1));
}

void TvdCustomGrid::PrepareDragImage(int x, int y)
{
    if (TvdGridContainer* container = Container())
        container->Model().PrepareDragImages();
    const QRect source = Model().DragSourceRect;
    // The hot spot is where the pointer holds the picture: a pointer at (75, 130) over a source at
    // (60, 120) gives (15, 10).
    GetDragImages()->SetDragImage(QPixmap::fromImage(DragBitmap), QPoint(x - source.left(), y - source.top()));
}

void TvdCustomGrid::MoveDragImage(int x, int y)
{
    TvdDragImageList* list = GetDragImages();
    // This is the top edge of the dragged picture: with a hot spot 10 pixels down and y = 6 it
    // lies at -4, above the grid, and the no-drag cursor is shown.
    const bool noDrop = y - list->HotSpot.y() < 0;
    setCursor(VdCursor(noDrop ? crVdNoDrag : crVdDrag));
    // The first move starts the drag; later ones only change the cursor and the drop point.
    if (!list->Dragging()) {
        PrepareDragImage(x, y);
        list->BeginDrag();
    }
    // Adding pos() turns the grid's coordinates into those of its parent. MoveDragImageInContainer
    // leaves it out and stays with the coordinates it was given.
    list->DropPoint = QPoint(x, y) + pos() - list->HotSpot;
}

void TvdCustomGrid::MoveDragImageInContainer(int x, int y)
{
    TvdDragImageList* list = GetDragImages();
    const bool noDrop = TvdCustomGridModel::NoDropInContainer(y, height(), Model().DrawingRectCopy);
    setCursor(VdCursor(noDrop ? crVdNoDrag : crVdDrag));
    if (!list->Dragging()) {
        PrepareDragImage(x, y);
        list->BeginDrag();
    }
    list->DropPoint = QPoint(x, y) - list->HotSpot;
}

void TvdCustomGrid::EndDragImage(int x, int y)
{
    GetDragImages()->EndDrag();
    Model().DropDragImage(QRect(x, y, DragBitmap.width(), DragBitmap.height()));
}

bool TvdCustomGrid::DragImageDragging() const
{
    // GetDragImages is not const because it hands out a list that can be changed; here the list is
    // only read.
    return const_cast<TvdCustomGrid*>(this)->GetDragImages()->Dragging();
}

void TvdCustomGrid::ShowPrintDialog()
{
    if (PrintDialog)
        PrintDialog();
}

void TvdCustomGrid::mousePressEvent(QMouseEvent* event)
{
    TvdCustomControl::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    // The model handles the press before the container hears of it, so the container sees the
    // grid's new state. Moves and releases keep the same order.
    Model().MouseDown(event->button(), p.x(), p.y());
    if (TvdGridContainer* container = Container())
        container->GridMouseEvent(this, event);
}

void TvdCustomGrid::mouseMoveEvent(QMouseEvent* event)
{
    TvdCustomControl::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    Model().MouseMove(event->buttons(), p.x(), p.y());
    if (TvdGridContainer* container = Container())
        container->GridMouseEvent(this, event);
}

void TvdCustomGrid::mouseReleaseEvent(QMouseEvent* event)
{
    TvdCustomControl::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    Model().MouseUp(p.x(), p.y());
    // Takes away the cursor that the drag methods may have set.
    unsetCursor();
    if (TvdGridContainer* container = Container())
        container->GridMouseEvent(this, event);
}

void TvdCustomGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    TvdCustomControl::mouseDoubleClickEvent(event);
    if (TvdGridContainer* container = Container())
        container->GridMouseEvent(this, event);
}

void TvdCustomGrid::wheelEvent(QWheelEvent* event)
{
    // A wheel turn the model does not use goes to QWidget, which ignores it, so that a parent can
    // scroll instead.
    if (Model().MouseWheel(event->angleDelta().y()))
        event->accept();
    else
        TvdCustomControl::wheelEvent(event);
}

void TvdCustomGrid::keyPressEvent(QKeyEvent* event)
{
    // For a key press the container comes before the model, the reverse of the mouse events.
    // QWidget's handler, which would ignore the event and pass it to the parent, is not called.
    if (TvdGridContainer* container = Container())
        container->GridKeyEvent(this, event);
    Model().KeyDown(event->key(), event->modifiers());
}

void TvdCustomGrid::keyReleaseEvent(QKeyEvent* event)
{
    TvdCustomControl::keyReleaseEvent(event);
    if (TvdGridContainer* container = Container())
        container->GridKeyEvent(this, event);
}
