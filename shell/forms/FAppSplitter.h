// A splitter bar that sizes one neighbouring control by dragging and can snap
// it shut toward its side; a second snap brings back the size it had.
#pragma once
#include <QWidget>
#include <functional>

class TSnapSplitter : public QWidget {
    // Its own class for qobject_cast and findChildren: the skin colours the
    // splitters alone, never the frame's other children.
    Q_OBJECT
public:
    // vertical: a bar between side-by-side controls (drags horizontally).
    // grows: +1 when dragging right or down grows the control, else -1.
    TSnapSplitter(const QString& name, bool vertical, int grows, QWidget* parent = nullptr);

    // The sized control's size along the drag, and how to set it.
    std::function<int()> ControlSize;
    std::function<void(int)> SetControlSize;
    // After a drag ended or a snap.
    std::function<void()> OnPositionChanged;

    bool Snapped() const { return FSnapped; }
    // Shut, or open again at the size it had.
    void Snap();
    // Sets the state without moving anything (settings being loaded).
    void SetSnapped(bool snapped, int restoreSize);
    bool Vertical() const { return FVertical; }
    void SetVertical(bool vertical);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int Along(const QPointF& global) const;
    void Changed();

    bool FVertical;
    int FGrows;
    bool FSnapped = false;
    int FRestore = 0;
    bool FDragging = false;
    int FPressPos = 0;
    int FPressSize = 0;
};
