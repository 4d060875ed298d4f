/*
 * Paints a grid of days through an off-screen image and passes mouse and key input to the model.
 * Paint sets the canvas and starts the model's DrawAll; the view's drawing methods use that canvas
 * and do nothing when there is none. FPainting marks the running pass, so that neither a nested
 * paint nor an invalidation from within it starts another.
 */
#include "calendar/views/forms/FvdDayGrid.h"

#include "calendar/model/CvdCommon.h"
#include "calendar/model/forms/FvdFontBinding.h"
#include "shell/forms/FSkinColours.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

// A caller may hand in its own model; without one a plain TvdCustomDayGridModel is made. The model
// gets its view before the resize, so it can already ask for the window's measures.
TvdCustomDayGrid::TvdCustomDayGrid(QWidget* parent, std::unique_ptr<TvdCustomDayGridModel> model)
    : TvdCustomControl(model ? std::move(model) : std::make_unique<TvdCustomDayGridModel>(), parent)
{
    Model().SetView(this);
    resize(185, 105);
    // Qt no longer clears the window before painting, so each pass has to cover it fully, which
    // the copied image does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Days are built only if the grid has columns and its first cell is still empty.
    if (Model().ColCount() && !Model().DayAt(0, 0))
        Model().BuildDays();
}

// The model belongs to the base class and outlives this part of the object. Its timer is stopped
// and its view cleared so that it cannot call back into a destroyed window.
TvdCustomDayGrid::~TvdCustomDayGrid()
{
    Model().Timer().stop();
    Model().SetView(nullptr);
}

void TvdCustomDayGrid::InvalidateWindow()
{
    // Changes the model makes while drawing would otherwise request a repaint from each repaint,
    // without end.
    if (!FPainting)
        update();
}

void TvdCustomDayGrid::TakeFocus()
{
    if (focusPolicy() != Qt::NoFocus && isVisible())
        setFocus(Qt::MouseFocusReason);
}

bool TvdCustomDayGrid::HasMouseCapture() const
{
    // Stands in for a query of the real capture: Qt sends mouse moves to the pressed widget until
    // the button is released.
    return FMouseHeld;
}

QFont TvdCustomDayGrid::GridFont() const
{
    return ToQFont(Model().Font());
}

int TvdCustomDayGrid::TextWidth(const QString& text) const
{
    // Uses font metrics instead of the canvas, so the model can measure text outside a paint pass
    // too.
    return QFontMetrics(GridFont()).horizontalAdvance(text);
}

int TvdCustomDayGrid::TextHeight(const QString& text) const
{
    return QFontMetrics(GridFont()).boundingRect(text).height();
}

void TvdCustomDayGrid::Paint(QPainter& painter)
{
    if (FPainting)
        return;
    FPainting = true;
    // A new image for each pass always matches the window's current size.
    Offscreen() = QImage(size(), QImage::Format_RGB32);
    QPainter offscreen(&Offscreen());
    offscreen.setFont(GridFont());
    SetCanvas(&offscreen);
    Model().DrawAll();
    // The canvas points to a local painter, so it must be cleared before that painter goes away.
    SetCanvas(nullptr);
    offscreen.end();
    painter.drawImage(0, 0, Offscreen());
    FPainting = false;
}

void TvdCustomDayGrid::FillBackground(TColor color)
{
    if (QPainter* canvas = PassCanvas())
        canvas->fillRect(rect(), ToQColor(color));
}

// Draws from back to front: the day's colour, the line through a past day, the model's own
// drawing, then the dotted frame.
void TvdCustomDayGrid::PaintDay(TDay& day)
{
    QPainter* canvas = PassCanvas();
    if (!canvas)
        return;
    TvdCustomDayGridModel& grid = Model();
    QFont font = GridFont();
    // A special day's font replaces the grid's font entirely, and the day's own bold and italic
    // flags are then not applied.
    if (day.SpecialDay) {
        font = ToQFont(day.SpecialDay->Font());
    } else if (day.FontStyle) {
        font.setBold(day.FontStyle & fsBold);
        font.setItalic(day.FontStyle & fsItalic);
    }
    canvas->setFont(font);
    const TColor color = day.GetDayColor();
    canvas->fillRect(day.Rect, ToQColor(color));
    if (day.StruckAsPast()) {
        // The line is a darker shade of the cell's own colour, so it follows whatever colour the
        // day has.
        canvas->setPen(QPen(ToQColor(DarkenColor(color, 40)), 0));
        canvas->drawLine(day.Rect.bottomLeft(), QPoint(RightOf(day.Rect), day.Rect.top() - 1));
        canvas->setPen(Qt::NoPen);
    }
    grid.DoDrawDay(day);
    if (grid.GridLineFocusRects) {
        canvas->setPen(QPen(ToQColor(clBtnShadow), 0, Qt::DotLine));
        canvas->setBrush(Qt::NoBrush);
        canvas->drawRect(day.Rect);
    }
}

void TvdCustomDayGrid::FrameMonth(const QRect& rect, TColor color)
{
    if (QPainter* canvas = PassCanvas()) {
        canvas->setPen(QPen(ToQColor(color), 0));
        canvas->setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past the rectangle's size, so a frame for 100
        // pixels is drawn with 99 to stay inside.
        canvas->drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

void TvdCustomDayGrid::mousePressEvent(QMouseEvent* event)
{
    FMouseHeld = event->button() == Qt::LeftButton;
    const QPoint p = event->position().toPoint();
    Model().MouseDown(event->button(), event->modifiers(), p.x(), p.y());
    update();
}

void TvdCustomDayGrid::mouseMoveEvent(QMouseEvent* event)
{
    TvdCustomControl::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    Model().MouseMove(event->modifiers(), p.x(), p.y());
    // Plain hovering reaches the model but does not repaint the whole grid; dragging with the left
    // button does.
    if (event->buttons() & Qt::LeftButton)
        update();
}

void TvdCustomDayGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        FMouseHeld = false;
    const QPoint p = event->position().toPoint();
    Model().MouseUp(event->button(), event->modifiers(), p.x(), p.y());
    update();
}

void TvdCustomDayGrid::keyPressEvent(QKeyEvent* event)
{
    TvdCustomControl::keyPressEvent(event);
    // Each key goes to the model after the base class has seen it, and the model decides which
    // ones move the selection.
    Model().MoveByKey(event->key(), event->modifiers());
    update();
}
