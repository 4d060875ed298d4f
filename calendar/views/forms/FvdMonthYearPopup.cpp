/*
 * Shows a short list of months over a month title and hands the chosen one to the owner. Open
 * sizes and places the list, loads the model and starts the timer that drives scrolling. Pointer
 * positions arrive in screen coordinates, from the owner's mouse events or from the list's own.
 * Release ends the cycle: it applies the choice, tells the owner and schedules the list's
 * deletion, so an instance serves one opening.
 */
#include "calendar/views/forms/FvdMonthYearPopup.h"

#include "calendar/model/CvdUtils.h"
#include "calendar/model/forms/FvdControls.h"
#include "calendar/model/forms/FvdDrawing.h"
#include "calendar/views/forms/FvdMonthGrid.h"
#include "shell/forms/FSkinColours.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

using DateTimeUtil::EncodeDate;

TvdMonthYearPopup::TvdMonthYearPopup(TvdCustomMonth* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), FOwner(owner)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    FModel.Repaint = [this] { update(); };
    FTimer.setInterval(TvdMonthYearPopupModel::kScrollInterval);
    connect(&FTimer, &QTimer::timeout, this, [this] { FModel.AutoScrollTick(); });
}

void TvdMonthYearPopup::Open()
{
    const QFontMetrics metrics(font());
    // Must be set before the resize and the placement below, which both use it.
    FModel.RowHeight = metrics.height() + 1;
    QPainter measure;
    // A painter needs a device to measure text outside a paint event; one pixel is enough.
    QImage probe(1, 1, QImage::Format_RGB32);
    measure.begin(&probe);
    measure.setFont(font());
    const int width = MaxMonthNameWidth(measure) + 70;
    measure.end();
    resize(width, FModel.RowHeight * TvdMonthYearPopupModel::kRows + 2);
    TvdCustomMonthModel& owner = FOwner->Model();
    const QRect title = owner.TitleClickArea();
    const QRect global(FOwner->mapToGlobal(title.topLeft()), title.size());
    QScreen* screen = FOwner->screen() ? FOwner->screen() : QGuiApplication::primaryScreen();
    move(TvdMonthYearPopupModel::Placement(global, size(), FModel.RowHeight, screen->geometry()));
    int month = 1, year = 0;
    owner.PopupMonth(month, year);
    // The list starts three months back, so the owner's month lands on row 3, the one highlighted
    // at first: for June the top row is March.
    FModel.SetStartDate(IncMonth(EncodeDate(year, month, 1), -3));
    FModel.SetItemIndex(3);
    FTimer.start();
    owner.PopupOpen = true;
    show();
}

void TvdMonthYearPopup::PointerAt(const QPoint& globalPoint)
{
    FModel.MouseMoved(mapFromGlobal(globalPoint), width());
}

void TvdMonthYearPopup::Release()
{
    // Stopped first, so that no further tick can scroll the list before the choice is read.
    FTimer.stop();
    SetScreenCursor(Qt::WaitCursor);
    hide();
    // Without a choice, the owner keeps its month.
    if (const auto chosen = FModel.Chosen())
        FOwner->Model().PickMonth(*chosen);
    FOwner->PopupClosed();
    RestoreScreenCursor();
    // Release runs inside mouse handlers, the list's own among them, so deletion waits for the
    // event loop.
    deleteLater();
}

void TvdMonthYearPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    for (int row = 0; row < TvdMonthYearPopupModel::kRows; ++row) {
        // Moved down one pixel to clear the frame's top line; Open adds 2 to the height for both
        // lines.
        const QRect r = FModel.ItemRect(row, width()).translated(0, 1);
        const bool highlighted = row == FModel.ItemIndex();
        painter.fillRect(r, highlighted ? QColor(Qt::black) : palette().color(QPalette::Window));
        painter.setPen(highlighted ? ToQColor(clHighlightText) : palette().color(QPalette::WindowText));
        const QString text = painter.fontMetrics().elidedText(FModel.ItemText(row), Qt::ElideRight, r.width());
        painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TvdMonthYearPopup::mouseMoveEvent(QMouseEvent* event)
{
    PointerAt(event->globalPosition().toPoint());
}

void TvdMonthYearPopup::mouseReleaseEvent(QMouseEvent* event)
{
    PointerAt(event->globalPosition().toPoint());
    Release();
}
