/*
 * Draws a row of column headings from a model and feeds it mouse input. A paint pass refreshes the
 * model's client rectangle and column widths, draws the visible columns into a pixmap and copies
 * that to the window. Presses, moves and left releases go to the model, which reaches back through
 * the view interface to picture a column, start or cancel a drag and change the cursor. When the
 * drag manager reports the drop, it is handed to the model as a mouse release.
 */
#include "calendar/views/forms/FvdHeaderControl.h"

#include "calendar/model/forms/FvdFontBinding.h"
#include "calendar/model/forms/FvdImageList.h"
#include "shell/forms/FSkinColours.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

// FOwnModel is declared before FModel, so it is already built when the reference binds to it;
// swapping the two members would bind FModel through an empty pointer.
TvdHeaderControl::TvdHeaderControl(QWidget* parent, TvdHeaderControlModel* model)
    : QWidget(parent), FOwnModel(model ? nullptr : std::make_unique<TvdHeaderControlModel>()),
      FModel(model ? *model : *FOwnModel)
{
    FModel.SetView(this);
    // Qt skips erasing the background because the buffer covers the whole window, which avoids
    // flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedHeight(18);
    setMouseTracking(true);
    FModel.Client = rect();
}

TvdHeaderControl::~TvdHeaderControl()
{
    // A model passed in belongs to someone else and can outlive this window, so it must not keep
    // the pointer.
    FModel.SetView(nullptr);
}

void TvdHeaderControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FModel.Client = rect();
    FModel.ResizeColumns(width());
}

void TvdHeaderControl::paintEvent(QPaintEvent*)
{
    if (FBuffer.size() != size())
        FBuffer = QPixmap(size());
    FBuffer.fill(ToQColor(FModel.Color));
    {
        // The inner block ends this painter before the buffer is copied to the window.
        QPainter painter(&FBuffer);
        PaintColumns(painter);
    }
    QPainter(this).drawPixmap(0, 0, FBuffer);
}

void TvdHeaderControl::PaintColumns(QPainter& painter)
{
    FModel.Client = rect();
    // Repeated from resizeEvent, so that columns changed since the last resize are laid out afresh
    // before they are drawn.
    FModel.ResizeColumns(width());
    TvdHeaderColumns& columns = FModel.HeaderColumns();
    for (int i = 0; i < columns.Count(); ++i)
        if (columns.Items(i)->Visible())
            PaintColumn(painter, *columns.Items(i));
}

void TvdHeaderControl::PaintColumn(QPainter& painter, const TvdHeaderColumn& column)
{
    const QRect r = column.ColumnRect();
    const bool pressed = FModel.CapturedColumn() == &column && FModel.ButtonDown();
    painter.setFont(ToQFont(column.Font()));
    painter.fillRect(r, ToQColor(pressed ? FModel.SelectedColor : FModel.Color));
    if (!pressed && !FModel.HeaderColumns().HasGradient()) {
        QLinearGradient gradient(r.topLeft(), r.bottomLeft());
        gradient.setColorAt(0, ToQColor(cl3DLight));
        gradient.setColorAt(1, ToQColor(FModel.Color));
        painter.fillRect(r.adjusted(1, 1, -1, -1), gradient);
    }
    if (FModel.Flat()) {
        painter.setPen(Qt::gray);
        painter.drawLine(r.right(), r.top() + 1, r.right(), r.bottom() - 1);
        painter.setPen(Qt::white);
        painter.drawLine(r.right() + 1, r.top() + 1, r.right() + 1, r.bottom() - 1);
    } else {
        painter.setPen(Qt::gray);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
    // Two pixels are kept free on each side; a column 4 pixels wide has no content left and shows
    // only its background and border.
    QRect content = r.adjusted(2, 0, -2, 0);
    if (content.width() <= 0)
        return;
    const QPixmap glyph = column.Glyph().value<QPixmap>();
    if (!glyph.isNull()) {
        QPixmap clear = glyph;
        // White pixels of the glyph become transparent, so the heading's background shows through.
        clear.setMask(glyph.createMaskFromColor(Qt::white));
        painter.drawPixmap(content.left(), content.top() + (content.height() - glyph.height()) / 2, clear);
        // Glyph and image each push the text right by their width plus 2: with content starting at
        // 2, a 16-pixel glyph moves it to 20.
        content.setLeft(content.left() + glyph.width() + 2);
    }
    if (Images && column.ImageIndex() >= 0 && column.ImageIndex() < Images->Count()) {
        Images->Draw(painter, content.left(), content.top() + (content.height() - Images->Height) / 2,
                     column.ImageIndex());
        content.setLeft(content.left() + Images->Width + 2);
    }
    painter.setPen(ToQColor(pressed ? FModel.SelectedFontColor : column.Font().Color()));
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, column.Caption());
}

void TvdHeaderControl::CaptureColumnImage(int index)
{
    const QRect r = FModel.HeaderColumns().Items(index)->ColumnRect();
    FDragImage = grab(r);
    QPainter painter(&FDragImage);
    painter.setPen(Qt::white);
    painter.drawRect(FDragImage.rect().adjusted(0, 0, -1, -1));
}

void TvdHeaderControl::BeginDragImage(int x, int y)
{
    TvdDragStart start;
    start.Source = this;
    start.Handler = this;
    start.Image = FDragImage;
    // The picture hangs centred on the pointer. The drag starts from the stored press point; a
    // press at exactly (0, 0) counts as null and falls back to x and y.
    start.HotSpot = QPoint(FDragImage.width() / 2, FDragImage.height() / 2);
    TvdDragManager::Instance().BeginDrag(start, FPress.isNull() ? QPoint(x, y) : FPress);
}

void TvdHeaderControl::SetNoDropCursor(bool noDrop)
{
    if (noDrop)
        setCursor(Qt::ForbiddenCursor);
    else
        unsetCursor();
}

void TvdHeaderControl::EndDragImage()
{
    if (TvdDragManager::Instance().Dragging())
        TvdDragManager::Instance().CancelDrag();
}

void TvdHeaderControl::EndDrag(QObject*, int x, int y)
{
    // A drag the model has already finished is not released a second time.
    if (FModel.Dragging())
        FModel.MouseUp(x, y);
}

void TvdHeaderControl::mousePressEvent(QMouseEvent* event)
{
    FPress = event->position().toPoint();
    FModel.MouseDown(event->button(), FPress.x(), FPress.y());
}

void TvdHeaderControl::mouseMoveEvent(QMouseEvent* event)
{
    FModel.MouseMove(event->position().toPoint().x(), event->position().toPoint().y());
}

void TvdHeaderControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        FModel.MouseUp(event->position().toPoint().x(), event->position().toPoint().y());
}
