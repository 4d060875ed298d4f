// The scroll box window: two QScrollBars at its edges driven by the box
// model, the children moved by its scrolls, and the bars' look as a style sheet.
#pragma once
#include "calendar/views/CvdScrollBox.h"

#include <QWidget>
#include <memory>

class QScrollBar;

class TvdCustomScrollBox : public QWidget, public virtual IvdScrollBoxView {
public:
    explicit TvdCustomScrollBox(QWidget* parent = nullptr, std::unique_ptr<TvdCustomScrollBoxModel> model = {});
    ~TvdCustomScrollBox() override;
    TvdCustomScrollBoxModel& BoxModel() const { return *FModel; }
    QScrollBar* SystemBar(TScrollBarKind kind) const;
    // A single border draws a plain one-pixel frame.
    bool BorderSingle = true;

    QSize ClientSize() const override;
    bool HasBorder() const override { return BorderSingle; }
    int SystemBarThickness(TScrollBarKind kind) const override;
    bool SystemBarShown(TScrollBarKind kind) const override;
    QList<TvdChildExtent> Children() const override;
    void MoveChildren(int dx, int dy) override;
    void SetChildBounds(int index, const QRect& bounds) override;
    void SetSystemBar(TScrollBarKind kind, int maximum, int page, int position) override;
    void SetSystemBarPosition(TScrollBarKind kind, int position) override;
    void ApplyBarLook(TScrollBarKind kind) override;
    int TrackPosition(TScrollBarKind kind) const override;
    void RepaintNow() override { repaint(); }
    QPoint CursorPos() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    virtual void SizeChanged(int oldHeight);
    void PlaceBars();

private:
    QList<QWidget*> ChildWidgets() const;
    void FocusMoved(QWidget* now);
    void BarAction(TScrollBarKind kind, int action);
    std::unique_ptr<TvdCustomScrollBoxModel> FModel;
    QScrollBar* FBars[2] = {};
};

// A child of a scroll box aligned to one of its sides or its client area.
void SetScrollBoxAlign(QWidget* child, TvdAlign align);

// The published form.
class TvdScrollBox : public TvdCustomScrollBox {
public:
    using TvdCustomScrollBox::TvdCustomScrollBox;
};
