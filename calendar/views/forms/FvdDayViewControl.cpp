/*
 * Connects a Qt widget to the day view's model and its grids, one grid per calendar. Input events
 * find a grid, turn window points into grid points by subtracting the grid's Left, and let the
 * grid change its state; the model then calls OnRepaint, which brings the scroll bar into line and
 * requests a repaint. Painting only reads the models and works from back to front. FPressed ties a
 * press to its later moves and release, FMouse places the dragged box, and FSyncing separates bar
 * changes made by code from those of the user.
 */
#include "calendar/views/forms/FvdDayViewControl.h"

#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdTimeBlocks.h"
#include "calendar/model/forms/FvdApptPainter.h"
#include "calendar/model/forms/FvdDrawing.h"
#include "calendar/model/forms/FvdTimeBlockPainter.h"
#include "calendar/views/CvdStyles.h"
#include "calendar/views/forms/FvdDayViewCommands.h"
#include "calendar/views/forms/FvdResourcePicker.h"
#include "calendar/views/forms/FvdTaskGrid.h"
#include "calendar/views/forms/FvdTextMeasure.h"
#include "calendar/views/forms/FvdTimeBarPainter.h"
#include "shell/forms/FSkinColours.h"

#include <QContextMenuEvent>
#include <algorithm>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

namespace {

// The picker button of the first calendar's caption, pressed and hot.
constexpr TColor kPickerPressed = 0xFF8888;
constexpr TColor kPickerHot = 0xFFA8A8;
// Resting value of the bar on page views. With a range of 0 to 96 it leaves 48 steps in either
// direction before the bar is put back.
constexpr int kPageMiddle = 48;
// How much of an appointment shows when appointments are painted translucent.
constexpr qreal kTranslucentOpacity = 0.6;

} // namespace

TvdDayViewControl::TvdDayViewControl(TvdResources& resources, TvdDataAction* dataAction, QWidget* parent)
    : QWidget(parent), FModel(std::make_unique<TvdDayViewControlModel>(resources, dataAction)),
      FBar(new QScrollBar(Qt::Vertical, this))
{
    setObjectName(QStringLiteral("DayViewControl"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    QFont face(QStringLiteral("Tahoma"));
    face.setPointSize(8);
    setFont(face);
    resize(400, 300);
    FMeasure = std::make_unique<TFontMetricsMeasure>(face);
    // The model only borrows the measure. FMeasure is declared before FModel, so it is destroyed
    // after it and the pointer stays valid for the model's whole life.
    FModel->Settings.Measure = FMeasure.get();
    // The bar is synchronised as well, because a change in the model can alter the scroll position
    // or the kind of view.
    FModel->OnRepaint = [this] {
        SyncScrollBar();
        update();
    };
    connect(FBar, &QScrollBar::valueChanged, this, [this](int value) { BarMoved(value); });
    FModel->OpenPicker = [this](TvdResource* resource) { OpenPicker(resource); };
    FModel->HidePicker = [this] {
        if (FPicker)
            FPicker->hide();
    };
    // Created last, because its constructor already binds callbacks on the model.
    FCommands = std::make_unique<TvdDayViewCommands>(*this);
}

TvdDayViewControl::~TvdDayViewControl()
{
    TvdDragManager::Instance().UnregisterTarget(this);
    // The picker callbacks use this view, so they are dropped before its members start to go.
    FModel->OpenPicker = nullptr;
    FModel->HidePicker = nullptr;
    // The style control may have moved on to another view, which must then stay attached.
    if (FStyleControl && FStyleControl->DayViewControl() == this)
        FStyleControl->RemoveView(this);
}

void TvdDayViewControl::SetShowAllDayPanel(bool value)
{
    FModel->Settings.ShowAllDayPanel = value;
    FModel->Relayout();
    update();
}

QRect TvdDayViewControl::GridRect(const TvdResource* resource) const
{
    // Grids stand side by side over the full window height, so only Left and Width differ between
    // them. A calendar without a grid gives an empty rectangle.
    const TvdDayViewGridModel* grid = FModel->GridOf(resource);
    return grid ? QRect(grid->Left, 0, grid->Width, height()) : QRect();
}

TvdDayViewGridModel* TvdDayViewControl::GridAt(QPoint point) const
{
    TvdResource* resource = FModel->ResourceAt(point);
    return resource ? FModel->GridOf(resource) : nullptr;
}

void TvdDayViewControl::Guarded(const std::function<void()>& step)
{
    // Only EInvalidRow is turned into a message; other exceptions pass through and skip the
    // repaint below. After a message the view is still repainted, since the step may have changed
    // something before it failed.
    try {
        step();
    } catch (const EInvalidRow& error) {
        QMessageBox::critical(this, QString(), QString::fromUtf8(error.what()));
    }
    update();
}

// ---- scrolling

void TvdDayViewControl::SyncScrollBar()
{
    TvdDayViewGridModel* grid = FModel->CurrentGrid();
    if (!grid)
        return;
    // Setting the range or value makes the bar emit valueChanged. The flag makes BarMoved ignore
    // that, otherwise this update would scroll the model again.
    FSyncing = true;
    if (grid->IsTimeSlotView()) {
        // In a time slot view the bar counts pixels. A window 600 high with a header of 50 gets a
        // page step of 550, and the bar is hidden when all rows fit.
        FBar->setRange(0, grid->MaxScrollY());
        FBar->setSingleStep(grid->RowHeight(0));
        FBar->setPageStep(std::max(height() - grid->HeaderHeight(), 1));
        FBar->setValue(grid->ScrollY);
        FBar->setVisible(grid->MaxScrollY() > 0);
    } else {
        // Pages move by weeks: the bar rests in its middle.
        FBar->setRange(0, 2 * kPageMiddle);
        FBar->setSingleStep(1);
        FBar->setPageStep(5);
        FBar->setValue(kPageMiddle);
        // BarMoved measures from this value, so it has to follow the bar back to the middle.
        FPageBarValue = kPageMiddle;
        FBar->setVisible(true);
    }
    FSyncing = false;
}

void TvdDayViewControl::BarMoved(int value)
{
    if (FSyncing)
        return;
    TvdDayViewGridModel* grid = FModel->CurrentGrid();
    if (!grid)
        return;
    if (grid->IsTimeSlotView()) {
        // In slot views the bar's value is itself the pixel offset.
        FModel->ScrollPixels(value);
        return;
    }
    // On a page only the difference counts. One click on the lower arrow moves the bar from 48 to
    // 49, which scrolls by 1, and SyncScrollBar then returns it to 48 for the next click.
    const int steps = value - FPageBarValue;
    FPageBarValue = value;
    FModel->ScrollPage(steps);
    SyncScrollBar();
}

void TvdDayViewControl::resizeEvent(QResizeEvent*)
{
    const int bar = FBar->sizeHint().width();
    FBar->setGeometry(width() - bar, 0, bar, height());
    // The bar's width is taken off even while the bar is hidden, so the columns do not shift when
    // it appears. A window of 400 with a bar of 16 leaves 384 for the grids. Both client sizes
    // must be set before the calendars are arranged and laid out.
    FModel->ClientWidth = width() - bar;
    FModel->Settings.ClientHeight = height();
    FModel->ArrangeResources(false, false, true);
    FModel->Relayout();
}

// ---- input

void TvdDayViewControl::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    FMouse = event->position().toPoint();
    // The grid is remembered until the release, so a drag of the mouse with the left button down
    // keeps talking to it even after the pointer has left it.
    FPressed = GridAt(FMouse);
    if (!FPressed)
        return;
    // Grids count x from their own left edge: with Left at 200, a press at 250 reaches the grid as
    // 50. The y coordinate is the same in both.
    Guarded([&] { FPressed->MouseDown(FMouse - QPoint(FPressed->Left, 0), event->button() == Qt::LeftButton, false); });
}

void TvdDayViewControl::mouseMoveEvent(QMouseEvent* event)
{
    FMouse = event->position().toPoint();
    const bool left = event->buttons() & Qt::LeftButton;
    // During an appointment drag the grids get no mouse moves; the view only scrolls at the edges
    // and repaints the floating box.
    if (FModel->DragInProgress()) {
        if (TvdDayViewGridModel* grid = FModel->CurrentGrid(); grid && grid->IsTimeSlotView()) {
            // The upper scroll zone is a strip around the header's lower edge, so points higher in
            // the header do not scroll. With a header of 60 it covers y from 53 to 63; in a window
            // 500 high the lower zone starts at 495. Each move event inside a zone scrolls once,
            // and a resting mouse does not scroll.
            if (FMouse.y() < grid->HeaderHeight() + 4 && FMouse.y() > grid->HeaderHeight() - 8)
                FModel->DragScroll(-1);
            else if (FMouse.y() > height() - 6)
                FModel->DragScroll(1);
        }
        update();
        return;
    }
    // A left press holds on to its grid; without one, the grid under the pointer is used for hints
    // and the cursor.
    TvdDayViewGridModel* grid = FPressed && left ? FPressed : GridAt(FMouse);
    if (!grid)
        return;
    const QPoint local = FMouse - QPoint(grid->Left, 0);
    grid->MouseMove(local, left);
    if (FModel->Settings.EventHint && !left) {
        const QString hint = grid->HintAt(local);
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPosition().toPoint(), hint, this, QRect(), 100000);
    }
    // The resize cursor wins over the drag cursor. ResizeEdgeAt gives a negative value where there
    // is no edge to pull.
    setCursor(grid->Resizing() || grid->ResizeEdgeAt(local) >= 0 ? Qt::SizeVerCursor
              : FModel->DragInProgress()                          ? Qt::DragMoveCursor
                                                                  : Qt::ArrowCursor);
    // A drag that was already running has returned above, so this is true only when MouseMove has
    // just started one, and its box needs a first paint.
    if (FModel->DragInProgress())
        update();
}

void TvdDayViewControl::mouseReleaseEvent(QMouseEvent* event)
{
    FMouse = event->position().toPoint();
    if (FModel->DragInProgress()) {
        // A release outside the window is offered to OnDropOutside first. If there is no handler,
        // or it declines, the drop goes to the model like one inside.
        const bool outside = !rect().contains(FMouse) && OnDropOutside
                             && OnDropOutside(event->globalPosition().toPoint());
        // The model gets the top left corner of the dragged box, not the pointer: a mouse at (300,
        // 200) with an offset of (10, 5) drops at (290, 195).
        if (!outside)
            Guarded([&] { FModel->DropAppointment(FMouse - FModel->DragOffset); });
        unsetCursor();
    } else if (FPressed) {
        FPressed->MouseUp(FMouse - QPoint(FPressed->Left, 0));
    }
    // Cleared after a drag as well as a click, so that later moves are not sent to the old grid.
    FPressed = nullptr;
    update();
}

void TvdDayViewControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    FMouse = event->position().toPoint();
    TvdDayViewGridModel* grid = GridAt(FMouse);
    if (!grid || event->button() != Qt::LeftButton)
        return;
    Guarded([&] {
        // Qt delivers the second press of a double click as this event instead of a press, so the
        // grid is told about it here. Both calls share one guarded step: if MouseDown fails,
        // DoubleClick is not reached. FPressed stays null, so the release that follows sends no
        // MouseUp.
        grid->MouseDown(FMouse - QPoint(grid->Left, 0), true, true);
        grid->DoubleClick();
    });
}

void TvdDayViewControl::keyPressEvent(QKeyEvent* event)
{
    TvdDayViewGridModel* grid = FModel->CurrentGrid();
    if (!grid)
        return;
    Guarded([&] {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: grid->EnterKeyPressed(); break;
        case Qt::Key_Insert: grid->InsertKeyPressed(); break;
        case Qt::Key_Delete: grid->DeleteKeyPressed(); break;
        // Escape counts as handled even when no drag is running, so it does not travel on to the
        // parent.
        case Qt::Key_Escape:
            if (FModel->DragInProgress())
                FModel->CancelDrag();
            break;
        default:
            // Keys the grid does not use go to QWidget, whose default ignores them and so lets the
            // parent widget have them.
            if (!grid->KeyDown(event->key(), event->modifiers() & Qt::ControlModifier,
                               event->modifiers() & Qt::ShiftModifier))
                QWidget::keyPressEvent(event);
        }
    });
    SyncScrollBar();
}

void TvdDayViewControl::wheelEvent(QWheelEvent* event)
{
    TvdDayViewGridModel* grid = FModel->CurrentGrid();
    if (!grid || event->angleDelta().y() == 0)
        return;
    // Only the direction counts: a delta of 120 or 240 is one step up, a negative one is one step
    // down. Events without vertical movement have returned above.
    grid->Wheel(event->angleDelta().y() > 0 ? -1 : 1);
    SyncScrollBar();
}

void TvdDayViewControl::contextMenuEvent(QContextMenuEvent* event)
{
    FCommands->Popup(event->pos(), event->globalPos());
}

// ---- tasks dropped from the task pad

namespace {

TvdTask* DraggedTask(QObject* source)
{
    // Drags from other kinds of source give null, which makes both DragOver and DragDrop turn them
    // down.
    auto* pad = dynamic_cast<TvdTaskGrid*>(source);
    return pad ? pad->Grid().SelectedTask() : nullptr;
}

} // namespace

void TvdDayViewControl::AcceptTaskDrops(bool on)
{
    // The flag and the registration change together; DragOver refuses tasks while the flag is off.
    FModel->TaskDragInProgress = on;
    if (on)
        TvdDragManager::Instance().RegisterTarget(this, this);
    else
        TvdDragManager::Instance().UnregisterTarget(this);
}

void TvdDayViewControl::DragOver(QObject* source, int x, int y, TDragState, bool& accept)
{
    const TvdDayViewGridModel* grid = GridAt(QPoint(x, y));
    // A task can be dropped only on a day, and DayAt is negative where the grid has none.
    accept = FModel->TaskDragInProgress && DraggedTask(source) && grid
             && grid->DayAt(QPoint(x - grid->Left, y)) >= 0;
}

void TvdDayViewControl::DragDrop(QObject* source, int x, int y)
{
    TvdTask* task = DraggedTask(source);
    TvdDayViewGridModel* grid = GridAt(QPoint(x, y));
    if (!task || !grid)
        return;
    // The target calendar becomes the active one before the task is put into its grid.
    FModel->ActivateResource(grid->Resource);
    grid->DropTask(*task, QPoint(x - grid->Left, y));
    update();
}

// ---- painting

QImage TvdDayViewControl::Picture()
{
    // Covers the whole widget, including the strip under the scroll bar, whereas paintEvent leaves
    // that strip out.
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    PaintAll(painter);
    painter.end();
    return image;
}

void TvdDayViewControl::paintEvent(QPaintEvent*)
{
    // The visible part only, through one image.
    QImage image(QSize(FModel->ClientWidth, height()), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    PaintAll(painter);
    // The painter must have finished with the image before the image is drawn onto the widget.
    painter.end();
    QPainter(this).drawImage(0, 0, image);
}

void TvdDayViewControl::PaintAll(QPainter& painter)
{
    // A new QImage has undefined pixels, so the background is filled before anything else. A
    // painter on an image does not take over the widget's font either, hence the next line.
    painter.fillRect(rect(), ToQColor(clWindow));
    painter.setFont(font());
    for (TvdResource* resource : FModel->InView())
        PaintGrid(painter, *FModel->GridOf(resource));
    // Drawn after the grids and outside their clipping, so the box can float across several
    // calendars.
    if (FModel->DragInProgress())
        PaintDrag(painter);
}

void TvdDayViewControl::PaintGrid(QPainter& painter, TvdDayViewGridModel& grid)
{
    painter.save();
    // From here on the painting code uses grid coordinates, and the clip keeps a grid from drawing
    // into its neighbour. The header follows the body so that it lies on top of it. The restore at
    // the end undoes both for the next calendar.
    painter.translate(grid.Left, 0);
    painter.setClipRect(QRect(0, 0, grid.Width, height()));
    if (grid.IsTimeSlotView())
        PaintSlots(painter, grid);
    else
        PaintPage(painter, grid);
    PaintHeader(painter, grid);
    // The focus frame of the active calendar when several are shown.
    if (FModel->InView().size() > 1 && grid.Resource == FModel->ActiveResource()) {
        const QRect name(grid.GetTimeBarWidth(), 0, grid.Width - grid.GetTimeBarWidth(), grid.NameLineHeight());
        AlphaFillRect(name, painter, FModel->SelectionBorderColor, 75);
        painter.setPen(QPen(ToQColor(FModel->SelectionBorderColor), 2));
        painter.setBrush(Qt::NoBrush);
        // A pen of width 2 is centred on the outline, so the rectangle is inset by 1 to keep the
        // frame inside the clip. With a width of 300 and a time bar of 50 it starts at 51 and is
        // 248 wide, which paints from 50 up to the grid's edge at 300.
        painter.drawRect(QRect(grid.GetTimeBarWidth() + 1, 1, grid.Width - grid.GetTimeBarWidth() - 2, height() - 2));
    }
    painter.restore();
}

void TvdDayViewControl::PaintSlots(QPainter& painter, TvdDayViewGridModel& grid)
{
    const int header = grid.HeaderHeight();
    const int slotsPerHour = FModel->TimeBar.SlotsPerHour();
    painter.save();
    // Rows scrolled partly under the header must not paint into it. This clip replaces the one
    // from PaintGrid until the restore below.
    painter.setClipRect(QRect(0, header, grid.Width, height() - header));
    // Starts at the first row visible below the header, or at 0 if there is none at that point,
    // and stops at the first row below the window.
    for (int row = std::max(grid.RowAtY(header), 0); row < grid.RowCount(); ++row) {
        // A row ends where the next begins, so RowTop is also asked for the index one past the
        // last row.
        const int top = grid.RowTop(row), bottom = grid.RowTop(row + 1);
        if (top > height())
            break;
        for (int day = 0; day < grid.Days(); ++day) {
            const QRect column = grid.ColumnRect(day);
            const QRect cell(column.left(), top, column.width(), bottom - top);
            const bool current = grid.CellSelected(day, row);
            painter.fillRect(cell, ToQColor(current ? clHighlight : grid.CellColor(day, row)));
            // The line under the last slot of an hour is darker. With 2 slots per hour these are
            // rows 1, 3 and 5; with 4 they are rows 3 and 7.
            painter.setPen(ToQColor((row + 1) % slotsPerHour == 0 ? clBtnShadow : clBtnFace));
            painter.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
            painter.setPen(ToQColor(clBtnShadow));
            painter.drawLine(cell.left(), cell.top(), cell.left(), cell.bottom());
        }
    }
    if (grid.GetTimeBarWidth() > 0) {
        TvdTimeBarCanvas canvas;
        // The time bar gets all rows, not just the visible ones, because it is given a single top
        // position and the heights from there down.
        for (int row = 0; row < grid.RowCount(); ++row) {
            canvas.SlotTexts.append(grid.SlotText(row));
            canvas.RowHeights.append(grid.RowHeight(row));
        }
        canvas.Top = grid.RowTop(0);
        canvas.Bottom = height();
        PaintTimeBar(painter, FModel->TimeBar, canvas);
    }
    // The option only changes the order: time blocks go under or over the appointments, but in
    // both cases over the cells.
    const bool blocksInFront = FModel->DayViewOptions() & dvoTimeBlockInfront;
    if (!blocksInFront)
        PaintTimeBlocks(painter, grid);
    PaintAppointments(painter, grid, false);
    if (blocksInFront)
        PaintTimeBlocks(painter, grid);
    painter.restore();
    // The corner above the time bar lies in the header area, so it can be filled only after the
    // clip has been lifted.
    if (grid.GetTimeBarWidth() > 0)
        painter.fillRect(QRect(0, 0, grid.GetTimeBarWidth(), header), ToQColor(clBtnFace));
}

void TvdDayViewControl::PaintPage(QPainter& painter, TvdDayViewGridModel& grid)
{
    for (int day = 0; day < grid.Days(); ++day) {
        const QRect cell = grid.DayCellRect(day);
        const bool selected = grid.SelectedDates.contains(grid.DayViewDays().GetItem(day).Date);
        painter.fillRect(cell, ToQColor(grid.CellColor(day, 0)));
        painter.setPen(ToQColor(clBtnShadow));
        // With a QRect, drawRect paints one pixel beyond the right and bottom edges, so the size
        // is reduced by 1 to stay within the cell.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        const QRect title(cell.left() + 1, cell.top() + 1, cell.width() - 3, grid.DefaultRowHeight() - 2);
        if (selected)
            painter.fillRect(title, ToQColor(clHighlight));
        painter.setPen(ToQColor(selected ? clHighlightText : clWindowText));
        painter.drawText(title.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, grid.DayCellText(day));
    }
    PaintAppointments(painter, grid, true);
    // The marks for days with more items come after the appointments, which would otherwise cover
    // them. QRect::bottom() is the last row inside the cell, so a cell from 0 with height 100 puts
    // the mark at 99 + 1 - 9 = 91.
    for (int day : grid.MoreItemDays()) {
        const QRect cell = grid.DayCellRect(day);
        DrawMoreIndicator(painter, cell.right() - 23, cell.bottom() + 1 - 9, 1, 0xCCFFFF);
    }
    painter.setPen(Qt::black);
    painter.drawLine(0, 0, 0, height());
    painter.drawLine(grid.Width - 1, 0, grid.Width - 1, height());
}

// The calendar's header line of that identifier (1 name, 2 dates); none
// without a calendar or such a line.
namespace {

const TvdResourceHeader* ResourceHeaderLine(const TvdDayViewGridModel& grid, int id)
{
    if (!grid.Resource)
        return nullptr;
    const TvdResourceHeaders& headers = grid.Resource->ResourceHeaders();
    for (int i = 0; i < headers.Count(); ++i)
        if (headers.GetItem(i)->HeaderID == id)
            return headers.GetItem(i);
    return nullptr;
}

} // namespace

// Each header line is filled with its own colour, the one the calendar's
// editor sets; the active calendar is told by its focus frame.
void TvdDayViewControl::PaintHeader(QPainter& painter, TvdDayViewGridModel& grid)
{
    const int bar = grid.GetTimeBarWidth();
    const int width = grid.Width - bar;
    // Top of the date line: 0 without a name line, otherwise just below it. A name line of 20 has
    // its bottom at 19, so the dates start at 20.
    int y = 0;
    if (grid.NameLineHeight() > 0) {
        const QRect name(bar, 0, width, grid.NameLineHeight());
        const TvdResourceHeader* header = ResourceHeaderLine(grid, 1);
        painter.fillRect(name, ToQColor(header ? header->Color() : clBtnFace));
        painter.setPen(ToQColor(header ? header->Font().Color() : clWindowText));
        painter.drawText(name, Qt::AlignCenter, grid.Resource ? grid.Resource->Caption() : QString());
        // Follows the caption, because a pressed or hot button paints over it.
        PaintPickerButton(painter, grid);
        if (FModel->ShowsLeftArrow(grid.Resource))
            DrawArrow(painter, QPoint(bar + 4, 4), 10, 2, clBlack);
        if (FModel->ShowsRightArrow(grid.Resource))
            DrawArrow(painter, QPoint(grid.Width - 10, 4), 10, 3, clBlack);
        y = name.bottom() + 1;
    }
    if (grid.DateLineHeight() > 0) {
        const QStringList texts = grid.DateLineTexts();
        const TvdResourceHeader* dates = ResourceHeaderLine(grid, 2);
        for (int i = 0; i < texts.size(); ++i) {
            const QRect column = grid.ColumnRect(i);
            const QRect cell(column.left(), y, column.width(), grid.DateLineHeight());
            painter.fillRect(cell, ToQColor(dates ? dates->Color() : clBtnFace));
            DrawFrame3D(painter, cell, clBtnHighlight, false, 1, clBtnShadow);
            painter.setPen(ToQColor(clWindowText));
            painter.drawText(cell, Qt::AlignCenter, texts[i]);
        }
    }
    if (grid.BandHeight() > 0) {
        const QRect band = grid.BandRect();
        painter.fillRect(band, ToQColor(grid.AllDayColor));
        // PaintSlots leaves all-day appointments out, so they are painted here, on top of the
        // band's fill.
        for (TvdAppointment* item : grid.ShownAppointments())
            if (item->AllDay())
                PaintTranslucent(painter, [&] { PaintAppointment(*item, painter); });
    }
}

void TvdDayViewControl::PaintTranslucent(QPainter& painter, const std::function<void()>& paint) const
{
    // Save and restore confine the opacity to this one call; without them everything painted later
    // would be translucent too.
    painter.save();
    if (FModel->DayViewOptions() & dvoApptTranslucent)
        painter.setOpacity(kTranslucentOpacity);
    paint();
    painter.restore();
}

// Timed appointments in the slots; on a page all of them.
void TvdDayViewControl::PaintAppointments(QPainter& painter, TvdDayViewGridModel& grid, bool allDayToo)
{
    PaintTranslucent(painter, [&] {
        for (TvdAppointment* item : grid.ShownAppointments())
            if (allDayToo || !item->AllDay())
                PaintAppointment(*item, painter);
    });
}

void TvdDayViewControl::PaintTimeBlocks(QPainter& painter, TvdDayViewGridModel& grid)
{
    const auto* list = dynamic_cast<const TvdTimeBlockList*>(FModel->TimeBlocks);
    // Null when no time blocks are set or the object is of another type; nothing is painted then.
    if (!list)
        return;
    const bool showTimes = FModel->DayViewOptions() & dvoTimeBlockShowTime;
    // This cast is not checked at run time, so ImageList has to be null or point to a
    // TvdImageList.
    const auto* images = static_cast<const TvdImageList*>(list->TimeBlocks().ImageList);
    for (const TvdTimeBlockPlace& place : grid.TimeBlockPlaces(*list))
        DrawTimeBlock(*place.Block, list, painter, place.Rect, showTimes, images);
}

// The first calendar's caption is a button when calendars are out of view.
void TvdDayViewControl::PaintPickerButton(QPainter& painter, TvdDayViewGridModel& grid)
{
    if (!FModel->PickerAvailable(grid.Resource))
        return;
    const QRect r = FModel->GetPickerButtonRect(grid.Resource);
    const bool pressed = FModel->PickerShowing(), hot = FModel->PickerHot == grid.Resource;
    // The fill hides the caption drawn by PaintHeader, so it is written again in a matching
    // colour, shifted left to make room for the arrow. Pressed takes precedence over hot; in the
    // normal state only the arrow is added.
    if (pressed || hot) {
        painter.fillRect(r, ToQColor(pressed ? kPickerPressed : kPickerHot));
        painter.setPen(ToQColor(clNavy));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.setPen(ToQColor(pressed ? clWhite : clWindowText));
        painter.drawText(r.adjusted(0, 0, -6, 0), Qt::AlignCenter, grid.Resource->Caption());
    }
    DrawArrow(painter, QPoint(r.right() - 7, r.bottom() - 6), 4, 1, clBlack);
}

void TvdDayViewControl::OpenPicker(TvdResource* resource)
{
    // A child widget is clipped to its parent, so the picker is placed in the view's own parent,
    // where it can reach beyond the view. This host is settled when the picker is first made.
    QWidget* host = parentWidget() ? parentWidget() : this;
    if (!FPicker) {
        FPicker = new TvdResourcePicker(host, *FModel);
        FPicker->hide();
        FPicker->SetFlat(true);
        FPicker->SetBorderColor(clNavy);
        FPicker->SetColor(SystemColor(24)); // clInfoBk
        FPicker->OnClosePicker = [this] { FModel->ClosePicker(); };
    }
    const TvdDayViewGridModel* grid = FModel->GridOf(resource);
    const QRect button = FModel->GetPickerButtonRect(resource);
    FPicker->SetResource(resource);
    FPicker->Fill();
    // The button's rectangle is in grid coordinates, so the grid's Left is added, and mapTo then
    // converts to the host. A button at 60 in a grid at 200 gives x 261 in the view, and 291 in a
    // parent where the view sits at 30.
    const QPoint at(button.left() + grid->Left + 1, button.bottom() + 1);
    FPicker->move(host == this ? at : mapTo(host, at));
    FPicker->show();
    FPicker->raise();
    FPicker->List()->setFocus();
}

void TvdDayViewControl::PaintDrag(QPainter& painter)
{
    TvdApptDrawItem* piece = FModel->DragPiece;
    if (!piece)
        return;
    const QPoint topLeft = FMouse - FModel->DragOffset;
    // The day is looked up under the middle of the box, 9 pixels below its top, not under the
    // pointer. With the mouse at (300, 200), an offset of (40, 10) and a width of 100, the box
    // starts at (260, 190) and the point asked for is (310, 199).
    const auto [grid, day] = FModel->DayAtControl(topLeft + QPoint(piece->Rect.width() / 2, 9));
    if (grid && day >= 0 && (FModel->Settings.Options & dvoDropClueArrow)) {
        const QRect column = grid->DayRect(day).translated(grid->Left, 0);
        // Places the arrows near the lower edge of the header lines: 20 for the name and 18 for
        // the dates give 23. With neither line the value would be -15, which the std::max below
        // raises to 0.
        const int y = grid->NameLineHeight() + grid->DateLineHeight() - 15;
        DrawArrow(painter, QPoint(column.left() + 2, std::max(y, 0)), 12, 3, FModel->DropClueArrowColor);
        if (grid->ViewKind() != vk7Days)
            DrawArrow(painter, QPoint(column.right() - 8, std::max(y, 0)), 12, 2, FModel->DropClueArrowColor);
    }
    // Without the shadow the arrows above are the only sign of the drop position.
    if (!FModel->DragApptShadow)
        return;
    // The floating copy: the box's title line at the mouse.
    const QRect box(topLeft, QSize(piece->Rect.width(), std::min(piece->Rect.height(), 2 * 18)));
    painter.save();
    // Converts 0 to 255 into Qt's 0.0 to 1.0, so 128 gives about 0.5. It applies to the fill,
    // frame and subject alike.
    painter.setOpacity(std::clamp(FModel->DragShadowOpacity, 0, 255) / 255.0);
    painter.fillRect(box, ToQColor(piece->Appointment->Color()));
    painter.setPen(Qt::black);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.drawText(box.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, piece->Appointment->Subject());
    painter.restore();
}
