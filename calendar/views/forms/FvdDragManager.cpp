/*
 * Runs one drag at a time: BeginDrag makes it pending, Move turns it into a real drag once the
 * pointer has gone far enough, and Drop or CancelDrag ends it through Finish. In between, the
 * application event filter feeds moves, releases and Escape into these steps. Move records the
 * target under the pointer and whether it accepts, and Drop relies on both. Finish undoes the
 * filter, mouse grab, image and cursor.
 */
#include "calendar/views/forms/FvdDragManager.h"

#include "calendar/model/forms/FvdCursors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

TvdDragManager& TvdDragManager::Instance()
{
    static TvdDragManager manager;
    return manager;
}

TvdDragManager::~TvdDragManager() = default;

void TvdDragManager::RegisterTarget(QWidget* widget, IvdDragTarget* target)
{
    // The widget is held as a bare key that TargetAt dereferences, so it must be unregistered
    // before it is destroyed.
    FTargets.insert(widget, target);
}

void TvdDragManager::UnregisterTarget(QWidget* widget)
{
    FTargets.remove(widget);
    // Otherwise the next Move would look up the removed widget and call DragOver through the null
    // that value() returns for a missing key.
    if (FTarget == widget)
        FTarget = nullptr;
}

QWidget* TvdDragManager::ImageWindow() const
{
    return FImage.get();
}

void TvdDragManager::BeginDrag(const TvdDragStart& start, QPoint press)
{
    FStart = start;
    FPressGlobal = start.Source ? start.Source->mapToGlobal(press) : press;
    FLastGlobal = FPressGlobal;
    FPending = true;
    FDragging = false;
    FTarget = nullptr;
    qApp->installEventFilter(this);
    if (start.Source)
        start.Source->grabMouse();
    if (start.Immediate)
        Move(FPressGlobal);
}

void TvdDragManager::CancelDrag()
{
    if (FPending || FDragging)
        Finish(nullptr, FLastGlobal);
}

QWidget* TvdDragManager::TargetAt(QPoint global) const
{
    for (auto it = FTargets.begin(); it != FTargets.end(); ++it) {
        QWidget* widget = it.key();
        if (widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(global)))
            return widget;
    }
    return nullptr;
}

void TvdDragManager::SetCursorId(int id)
{
    FCursor = id;
    const QCursor cursor = id == crVdDrag || id == crVdNoDrag ? VdCursor(id)
                           : id == crNoDrop                   ? QCursor(Qt::ForbiddenCursor)
                                                              : QCursor(Qt::DragMoveCursor);
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(cursor);
    else
        QApplication::setOverrideCursor(cursor);
}

void TvdDragManager::Move(QPoint global)
{
    FLastGlobal = global;
    if (!FDragging) {
        // With a drag distance of 10, a move from (100,100) to (104,105) measures 9 and stays
        // pending; (105,105) measures 10 and starts the drag.
        if ((global - FPressGlobal).manhattanLength() < QApplication::startDragDistance() && !FStart.Immediate)
            return;
        FDragging = true;
        if (!FStart.Image.isNull()) {
            FImage = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
            FImage->setAttribute(Qt::WA_TransparentForMouseEvents);
            FImage->setPixmap(FStart.Image);
            FImage->resize(FStart.Image.size());
            FImage->show();
        }
    }
    if (FImage)
        FImage->move(global - FStart.HotSpot);
    QWidget* target = TargetAt(global);
    if (FTarget && FTarget != target) {
        bool ignored = false;
        const QPoint p = FTarget->mapFromGlobal(global);
        FTargets.value(FTarget)->DragOver(FStart.Source, p.x(), p.y(), dsDragLeave, ignored);
    }
    FAccepted = false;
    if (target) {
        const QPoint p = target->mapFromGlobal(global);
        // FTarget still holds the previous target here, which tells enter from move, so it is
        // updated only after this call.
        FTargets.value(target)->DragOver(FStart.Source, p.x(), p.y(), target == FTarget ? dsDragMove : dsDragEnter,
                                          FAccepted);
        // With the pointer 5 below the target's top and a hot spot 12 down the image, 5 - 12 = -7:
        // the image sticks out above, so the drop is refused.
        if (FStart.FamilyCursors && p.y() - FStart.HotSpot.y() < 0)
            FAccepted = false;
    }
    FTarget = target;
    if (FStart.FamilyCursors)
        SetCursorId(FAccepted ? crVdDrag : crVdNoDrag);
    else
        SetCursorId(!FAccepted ? crNoDrop : FStart.Multi ? crMultiDrag : crDrag);
}

void TvdDragManager::Drop(QPoint global)
{
    if (!FDragging) {
        Finish(nullptr, global);
        return;
    }
    // Judges the release point itself, so the drop does not rest on the acceptance of an earlier
    // move.
    Move(global);
    QWidget* target = FAccepted ? FTarget.data() : nullptr;
    if (target) {
        const QPoint p = target->mapFromGlobal(global);
        FTargets.value(target)->DragDrop(FStart.Source, p.x(), p.y());
    }
    Finish(target, global);
}

void TvdDragManager::Finish(QObject* target, QPoint global)
{
    qApp->removeEventFilter(this);
    if (FStart.Source)
        FStart.Source->releaseMouse();
    FImage.reset();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    const bool wasDragging = FDragging;
    FPending = false;
    FDragging = false;
    FTarget = nullptr;
    FCursor = 0;
    // The state is cleared before EndDrag is called, so the handler finds no drag in progress and
    // may begin a new one; the copy keeps what the call needs.
    const TvdDragStart start = FStart;
    FStart = {};
    if (wasDragging && start.Handler) {
        const QPoint p = start.Source ? start.Source->mapFromGlobal(global) : global;
        start.Handler->EndDrag(target, p.x(), p.y());
    }
}

bool TvdDragManager::eventFilter(QObject* watched, QEvent* event)
{
    if (!FPending)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
        // The application filter sees a mouse event at the native window first and then at the
        // widget; taking only the latter avoids handling it twice.
        if (watched->isWidgetType()) {
            Move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched->isWidgetType()) {
            Drop(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            CancelDrag();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}
