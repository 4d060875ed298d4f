/*
 * Wraps the task grid model in Qt widgets: one that paints the pad and passes mouse input on, and
 * a container that sizes and shows it. Mouse handlers run the TvdCustomGrid behaviour first and
 * then tell the model; a move with the left button down may start a drag, which ends in
 * EndTaskDrag through either the release handler or EndDrag. Painting looks up pictures here and
 * leaves the rest to TvdCustomGrid. The container can also hide its grid and show a foreign widget
 * in its place.
 */
#include "calendar/views/forms/FvdTaskGrid.h"

#include "calendar/model/forms/FvdEventIcons.h"

#include "calendar/model/CvdTasks.h"
#include "calendar/model/forms/FvdDrawing.h"
#include "calendar/views/CvdStyles.h"
#include "calendar/views/forms/FvdArtwork.h"
#include "shell/forms/FSkinColours.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const char* const kAddRowText = "Click here to add a new Task";

// The columns name their glyphs; the window draws them.
void LoadGlyphs(TvdTaskColumns& columns)
{
    for (int i = 0; i < columns.Count(); ++i) {
        TvdTaskColumn* column = columns.GetItem(i);
        // Only a glyph still held as a string is a name to look up; a column that already holds a
        // picture keeps it.
        if (column->Glyph().typeId() == QMetaType::QString)
            column->SetGlyph(VdBitmap(column->Glyph().toString()));
    }
}

} // namespace

TvdGridHeaderControl::TvdGridHeaderControl(QWidget* parent, TvdGridHeaderControlModel& model)
    : TvdHeaderControl(parent, &model)
{
    setFixedHeight(20);
}

// The base takes over the model before FHeader is built, so the header gets its model through
// Grid() and not from the parameter, which has been moved from.
TvdTaskGrid::TvdTaskGrid(QWidget* parent, std::unique_ptr<TvdTaskGridModel> model)
    : TvdCustomGrid(parent, std::move(model)), FHeader(new TvdGridHeaderControl(this, Grid().HeaderControl()))
{
    LoadGlyphs(Grid().Columns());
    Grid().HeaderControl().Color = Grid().HeaderColor;
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends moves only while a button is down, and the hover branch of
    // mouseMoveEvent would not run.
    setMouseTracking(true);
    PlaceHeader();
}

void TvdTaskGrid::PlaceHeader()
{
    FHeader->setGeometry(0, 0, width(), FHeader->height());
    // The model is told the height the header widget really has, so its layout starts below the
    // widget.
    Grid().HeaderControlHeight = FHeader->height();
}

void TvdTaskGrid::resizeEvent(QResizeEvent* event)
{
    TvdCustomGrid::resizeEvent(event);
    PlaceHeader();
}

void TvdTaskGrid::PaintCell(TCell& cell)
{
    QPixmap picture;
    // "icon" stands for the task's own event image, and a row without a task gets no picture.
    // Other text that is not empty is taken as a bitmap name.
    if (cell.Data == u"icon") {
        if (const TvdTask* task = Grid().TaskOfRow(cell.Row))
            picture = EventPicture(task->IconImage());
    } else if (!cell.Data.isEmpty()) {
        picture = VdBitmap(cell.Data);
    }
    if (!picture.isNull())
        cell.Bitmap = std::make_shared<QImage>(picture.toImage());
    TvdCustomGrid::PaintCell(cell);
    // The picture is lent to the cell for this one paint; left in place, it could show up in a
    // later use of the same cell.
    cell.Bitmap.reset();
}

// The add-new-task row and the strip below the header, or the printed title.
void TvdTaskGrid::DrawHeader()
{
    QPainter& canvas = Canvas();
    TvdTaskGridModel& grid = Grid();
    const QColor shadow = ToQColor(clBtnShadow);
    const QRect header(0, 0, width(), grid.HeaderHeight());
    // On paper the add row makes no sense, so the header becomes a filled title bar and nothing
    // below is drawn.
    if (grid.Printing) {
        canvas.fillRect(header, ToQColor(grid.HeaderColor));
        canvas.setPen(ToQColor(clWindowText));
        canvas.drawText(header.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TaskPad"));
        return;
    }
    const QRect add = grid.AddRowRect();
    // QRect::bottom() is the last pixel row inside the rectangle. For an add row covering y 20 to
    // 39 the strip starts at 38 and overlaps it by two rows, which the white fill of the add row
    // then covers. Hence the strip must be drawn first.
    const QRect strip(QPoint(header.left(), add.bottom() - 1), QPoint(add.right(), header.bottom()));
    canvas.fillRect(strip, ToQColor(grid.HeaderColor));
    canvas.setPen(shadow);
    canvas.setBrush(Qt::NoBrush);
    // A one-pixel pen draws drawRect one pixel wider and higher than the rectangle, so the size is
    // cut by one to keep the frame inside.
    canvas.drawRect(strip.adjusted(0, 0, -1, -1));
    canvas.fillRect(add, Qt::white);
    canvas.drawRect(add.adjusted(0, 0, -1, -1));
    QFont font = canvas.font();
    font.setBold(false);
    font.setItalic(false);
    canvas.setFont(font);
    canvas.drawText(add.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    QLatin1String(kAddRowText));
    // These side lines run down the whole widget, not just the header.
    canvas.drawLine(header.left(), 0, header.left(), height());
    canvas.drawLine(header.right() - 1, 0, header.right() - 1, height());
}

void TvdTaskGrid::mousePressEvent(QMouseEvent* event)
{
    TvdCustomGrid::mousePressEvent(event);
    setFocus();
    const QPoint p = event->position().toPoint();
    Grid().TaskMouseDown(event->button(), p.x(), p.y(), false);
    update();
}

void TvdTaskGrid::mouseMoveEvent(QMouseEvent* event)
{
    TvdCustomGrid::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    // With no left button down the move is mere hovering: the model is told, but its answer starts
    // no drag.
    if (!(event->buttons() & Qt::LeftButton)) {
        Grid().TaskMouseMove(p.x(), p.y());
        return;
    }
    // The model decides when a move becomes a drag; this widget is then both source and handler,
    // so EndDrag comes back here.
    if (Grid().TaskMouseMove(p.x(), p.y())) {
        TvdDragStart start;
        start.Source = this;
        start.Handler = this;
        start.Immediate = false;
        TvdDragManager::Instance().BeginDrag(start, p);
    }
}

void TvdTaskGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // A release that ends a drag must not also count as a click, so neither the base nor
    // TaskMouseUp sees it.
    if (Grid().Dragging()) {
        Grid().EndTaskDrag();
        return;
    }
    TvdCustomGrid::mouseReleaseEvent(event);
    Grid().TaskMouseUp();
}

void TvdTaskGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    TvdCustomGrid::mouseDoubleClickEvent(event);
    // The add row is left out, so a double click there opens nothing from here.
    if (!Grid().AddRowRect().contains(event->position().toPoint()))
        Grid().EditOrCreate();
    update();
}

// The target and position are not used: whatever the drop did, the model only has to leave its
// drag state.
void TvdTaskGrid::EndDrag(QObject*, int, int)
{
    Grid().EndTaskDrag();
}

TvdTaskGridControl::TvdTaskGridControl(QWidget* parent, bool ownTasks)
    : TvdTaskGridControl(parent, std::make_unique<TvdTaskGridModel>(nullptr, ownTasks))
{
}

// The base is built before FGrid, so *grid is read while the pointer still owns the model. Moving
// the pointer afterwards does not move the model itself, and the reference held by the container's
// model stays good.
TvdTaskGridControl::TvdTaskGridControl(QWidget* parent, std::unique_ptr<TvdTaskGridModel> grid)
    : TvdGridContainer(parent, std::make_unique<TvdTaskGridControlModel>(*grid)),
      FGrid(new TvdTaskGrid(this, std::move(grid)))
{
    SetSingleGrid(FGrid);
    FitGrid();
}

TvdTaskGridControl::~TvdTaskGridControl()
{
    // The style control is told to forget this view only if it has it as its task control. The
    // container's own model is still alive here, as the base is destroyed after this body.
    if (TvdStyleControl* control = StyleControl(); control && control->TaskControl() == this)
        control->RemoveView(this);
}

void TvdTaskGridControl::SetStyleControl(TvdStyleControl* control)
{
    Control().SetStyleControl(control);
    update();
}

void TvdTaskGridControl::SetTasks(TvdTasks* tasks)
{
    FGrid->Grid().SetTasks(tasks);
    FitGrid();
}

void TvdTaskGridControl::FitGrid()
{
    TvdTaskGridModel& grid = FGrid->Grid();
    grid.UpdateScrollRange();
    // The grid is as tall as its content but never shorter than the container. With a 40 pixel
    // header and 20 pixel rows, 10 rows need 240 and get 300 in a container 300 high, while 20
    // rows get their full 440.
    const int rows = grid.HeaderHeight() + grid.DefaultRowHeight() * grid.RowCount();
    FGrid->resize(FGrid->width(), std::max(rows, height()));
}

void TvdTaskGridControl::SetCustomTaskGrid(QWidget* control)
{
    if (control == FCustom)
        return;
    if (FCustom) {
        // The outgoing control goes back to the parent it had before. If that parent has been
        // deleted, FCustomParent is null and the control ends up hidden with no parent.
        FCustom->setParent(FCustomParent);
        FCustom->hide();
    }
    FCustom = control;
    Control().CustomTaskGrid = control;
    FGrid->setVisible(!control);
    if (!control)
        return;
    // The old parent must be noted before setParent replaces it. The show call is needed because
    // setParent hides a widget.
    FCustomParent = control->parentWidget();
    control->setParent(this);
    control->setGeometry(rect());
    control->show();
}
