/*
 * Paints and prints what the drawn controls have in common. A paint event sets the background
 * brush, lets Paint draw, and lays the border and then the focus edge on top. The model asks for
 * repaints and new layouts through callbacks that the constructor sets and the destructor clears.
 * For a report, RenderForReport switches the model to printing and has PaintForReport draw into
 * FPrintImage through FCanvas; PrintControl instead scales a finished picture onto one printer
 * page.
 */
#include "calendar/views/forms/FvdCustomControl.h"

#include "calendar/model/forms/FvdDrawing.h"
#include "calendar/model/forms/FvdImageList.h"
#include "shell/forms/FSkinColours.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QLayout>
#include <qdrawutil.h>

TvdCustomControl::TvdCustomControl(std::unique_ptr<TvdCustomControlModel> model, QWidget* parent)
    : QWidget(parent), FModel(std::move(model))
{
    FModel->RepaintView = [this] { update(); };
    FModel->RealignView = [this] { RealignChildren(); };
    FBorder.OnChanged = [this] { update(); };
    // With tracking on, moves arrive without a pressed button too, so LastMouse follows the
    // pointer all the time.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

TvdCustomControl::~TvdCustomControl()
{
    // Both callbacks hold this widget, so they go first: a model change while the children are
    // deleted must not update or lay out a half-destroyed widget.
    FModel->RepaintView = nullptr;
    FModel->RealignView = nullptr;
    // Child controls such as a grid's header point into the model: they go
    // while it still lives, not after it in QWidget's destructor.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void TvdCustomControl::RealignChildren()
{
    if (layout())
        layout()->invalidate();
    updateGeometry();
}

void TvdCustomControl::SetColor(TColor value)
{
    FColor = value;
    update();
}

QPaintDevice* TvdCustomControl::GetDrawCanvas()
{
    // Tested first, so printing wins over DoubleBuffered.
    if (FModel->Printing)
        return &FPrintImage;
    if (DoubleBuffered)
        return this;
    return &FOffscreen;
}

void TvdCustomControl::SetBackgroundBrush(QPainter& painter, TColor color)
{
    if (!BackGroundImage.isNull())
        painter.setBrush(QBrush(BackGroundImage));
    else
        painter.setBrush(ToQColor(color));
}

void TvdCustomControl::PrepareReportImage(bool)
{
    const QRect& print = FModel->PrintRect;
    // An empty print rectangle would give a null image, on which no painter can start; the lower
    // limit makes it at least 1 x 1.
    FPrintImage = QImage(qMax(1, print.width()), qMax(1, print.height()), QImage::Format_RGB32);
    QPainter painter(&FPrintImage);
    SetBackgroundBrush(painter, FColor);
    painter.setPen(Qt::NoPen);
    painter.drawRect(FPrintImage.rect());
    FCanvas = &painter;
    // Updates are held back while FCanvas points at the report painter, so that no screen repaint
    // mixes with the pass. FCanvas is cleared before the local painter goes.
    setUpdatesEnabled(false);
    PaintForReport();
    setUpdatesEnabled(true);
    FCanvas = nullptr;
}

void TvdCustomControl::DoBeforeReport()
{
    if (OnBeforeReport)
        OnBeforeReport(this);
}

void TvdCustomControl::DoAfterReport()
{
    if (OnAfterReport)
        OnAfterReport(this);
}

void TvdCustomControl::RenderForReport(bool direct)
{
    if (!FModel->ReportManager)
        return;
    // Must be set before PrepareReportImage, since GetDrawCanvas picks the print image by this
    // flag. It is cleared again before the after-report event, whose handlers see the control back
    // in screen mode.
    FModel->Printing = true;
    FCanvasLocked = true;
    DoBeforeReport();
    PrepareReportImage(direct);
    FModel->Printing = false;
    FCanvasLocked = false;
    update();
    DoAfterReport();
}

QImage TvdCustomControl::RenderToBitmap()
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(ToQColor(FColor));
    // A single border is outside the client picture: the client paints one pixel up and left.
    const int offset = FModel->BorderStyle() == bsSingle ? -1 : 0;
    // DrawWindowBackground is not among the flags, so the fill above supplies the colour wherever
    // painting leaves pixels uncovered.
    render(&image, QPoint(offset, offset), QRegion(), QWidget::DrawChildren);
    return image;
}

void TvdCustomControl::PrintControl(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const QImage source = FModel->Printing ? FOffscreen : RenderToBitmap();
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Without a design resolution the screen's own vertical resolution serves as the base for
    // scaling.
    const int design = FModel->DesignResolution > 0 ? FModel->DesignResolution : logicalDpiY();
    const QSize target = TvdCustomControlModel::PrintDestinationSize(FModel->PrintScalingMode, source.size(),
                                                                     printer.resolution(), design, page.size());
    painter.drawImage(QRect(QPoint(0, 0), target), source);
    painter.end();
}

void TvdCustomControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    SetBackgroundBrush(painter, FColor);
    Paint(painter);
    PaintBorder(painter);
    if (FModel->Focused()) {
        // The etched edge: a sunken line with a raised one inside; it fills
        // with the painter's brush, so none.
        painter.setBrush(Qt::NoBrush);
        qDrawShadeRect(&painter, rect(), palette(), true, 1);
    }
}

void TvdCustomControl::Paint(QPainter& painter)
{
    // The fill uses the brush that paintEvent set, either the image or the colour. A descendant
    // that replaces Paint without calling this one has to cover the background itself.
    painter.setPen(Qt::NoPen);
    painter.drawRect(rect());
}

void TvdCustomControl::PaintBorder(QPainter& painter)
{
    const QList<QRect> strips = FBorder.Strips(size());
    for (int i = 0; i < strips.size(); ++i) {
        if (FBorder.GradientFill()) {
            // The gradient's direction goes by position in the list: 0 and 2 run one way, the
            // others the other way. It therefore depends on the order in which Strips returns
            // them.
            const bool leftRight = i == 0 || i == 2;
            GradientFillRect(painter, strips.at(i), FBorder.GradientStartColor(), true, false, leftRight,
                             FBorder.GradientEndColor());
        } else {
            painter.fillRect(strips.at(i), ToQColor(FBorder.Color()));
        }
    }
    for (const QRect& mark : FBorder.CornerMarks(size()))
        painter.fillRect(mark, ToQColor(FBorder.CornerColor()));
}

void TvdCustomControl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    SetFocusFrame(true);
}

void TvdCustomControl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    SetFocusFrame(false);
}

void TvdCustomControl::mouseMoveEvent(QMouseEvent* event)
{
    // Stored before anything else, so a descendant that calls this method first finds LastMouse up
    // to date in its own handling.
    FModel->LastMouse = event->position().toPoint();
    QWidget::mouseMoveEvent(event);
}
