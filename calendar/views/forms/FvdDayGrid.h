// The window of the day-cell grids: paints its model's days into the
// off-screen bitmap and hands real input to the model.
#pragma once
#include "calendar/views/CvdDayGrid.h"
#include "calendar/views/forms/FvdCustomControl.h"

#include <QFont>

class TvdCustomDayGrid : public TvdCustomControl, public virtual IvdDayGridView {
public:
    explicit TvdCustomDayGrid(QWidget* parent = nullptr, std::unique_ptr<TvdCustomDayGridModel> model = {});
    ~TvdCustomDayGrid() override;
    TvdCustomDayGridModel& Model() const { return static_cast<TvdCustomDayGridModel&>(ControlModel()); }
    void PaintForReport() override { Model().DrawAll(); }

    // The window side of the model.
    bool HasParent() const override { return true; }
    QRect ClientRect() const override { return rect(); }
    void InvalidateWindow() override;
    void TakeFocus() override;
    bool HasMouseCapture() const override;
    void FillBackground(TColor color) override;
    void PaintDay(TDay& day) override;
    void FrameMonth(const QRect& rect, TColor color) override;
    int TextWidth(const QString& text) const override;
    int TextHeight(const QString& text) const override;

protected:
    void Paint(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QFont GridFont() const;
    // The canvas of the running pass, or none outside it.
    QPainter* PassCanvas() const { return Canvas(); }

private:
    bool FPainting = false;
    bool FMouseHeld = false;
};
