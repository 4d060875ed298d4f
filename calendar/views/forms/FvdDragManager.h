// Drag and drop inside the calendar windows without the platform's nested
// drag loop: the pointer is followed through an application event filter,
// the drag image floats over the screen, and the registered targets get
// enter, move, leave and drop, the source its end-drag.
#pragma once
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <memory>

class QLabel;
class QWidget;

enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

// The standard drag cursors; the family's own are crVdDrag and crVdNoDrag.
constexpr int crNoDrop = -13;
constexpr int crDrag = -12;
constexpr int crMultiDrag = -16;

class IvdDragTarget {
public:
    virtual ~IvdDragTarget() = default;
    // x and y in the target's coordinates.
    virtual void DragOver(QObject* source, int x, int y, TDragState state, bool& accept) = 0;
    virtual void DragDrop(QObject* source, int x, int y) = 0;
};

class IvdDragSource {
public:
    virtual ~IvdDragSource() = default;
    // target is none when the drag ended without a drop.
    virtual void EndDrag(QObject* target, int x, int y) = 0;
};

struct TvdDragStart {
    QWidget* Source = nullptr;
    IvdDragSource* Handler = nullptr;
    // Start at once, or once the pointer moved the system's drag distance.
    bool Immediate = true;
    QPixmap Image;
    QPoint HotSpot;
    bool Multi = false;
    // The family's cursors (no-drop while the image top is above the target).
    bool FamilyCursors = false;
};

class TvdDragManager : public QObject {
public:
    static TvdDragManager& Instance();
    ~TvdDragManager() override;

    void RegisterTarget(QWidget* widget, IvdDragTarget* target);
    void UnregisterTarget(QWidget* widget);
    // Pressed at press (source coordinates).
    void BeginDrag(const TvdDragStart& start, QPoint press);
    void CancelDrag();
    bool Dragging() const { return FDragging; }
    bool Pending() const { return FPending; }
    int CursorId() const { return FCursor; }
    QWidget* Target() const { return FTarget; }
    // The floating image, shown while dragging.
    QWidget* ImageWindow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TvdDragManager() = default;
    void Move(QPoint global);
    void Drop(QPoint global);
    void Finish(QObject* target, QPoint global);
    QWidget* TargetAt(QPoint global) const;
    void SetCursorId(int id);
    QHash<QWidget*, IvdDragTarget*> FTargets;
    TvdDragStart FStart;
    QPoint FPressGlobal;
    QPoint FLastGlobal;
    bool FPending = false;
    bool FDragging = false;
    bool FAccepted = false;
    QPointer<QWidget> FTarget;
    int FCursor = 0;
    std::unique_ptr<QLabel> FImage;
};
