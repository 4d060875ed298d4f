// The base widget of every drawn calendar grid: background image, the
// decorative border, the etched focus frame, and the two ways a grid is
// printed (its report image, and one printer page of its picture).
#pragma once
#include "calendar/model/CvdColors.h"
#include "calendar/model/forms/FvdImageList.h"
#include "calendar/views/CvdBorder.h"
#include "calendar/views/CvdCustomControl.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;

class TvdCustomControl : public QWidget {
public:
    explicit TvdCustomControl(std::unique_ptr<TvdCustomControlModel> model, QWidget* parent = nullptr);
    ~TvdCustomControl() override;
    TvdCustomControlModel& ControlModel() const { return *FModel; }

    QImage BackGroundImage;
    TvdBorder& BorderEx() { return FBorder; }
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    // Paint straight on the window instead of the off-screen bitmap.
    bool DoubleBuffered = false;
    void SetImageList(TvdImageList* list) { FImageList = list; }
    void SetStyleControl(TvdStyleControl* control) { FModel->SetStyleControl(control); }

    // The virtual slots, in order.
    virtual TvdImageList* GetImageList() const { return FImageList; }
    virtual TvdStyleControl* GetStyleControl() const { return FModel->StyleControl(); }
    virtual TvdStyle* GetCurrentStyle() const { return FModel->GetCurrentStyle(); }
    // The print image while printing; the window when double-buffered; else the off-screen bitmap.
    virtual QPaintDevice* GetDrawCanvas();
    virtual QRect GetDrawRect() const { return FModel->GetDrawRect(); }
    virtual void PaintForReport() {}
    virtual void PrepareReportImage(bool direct);
    virtual void DoBeforeReport();
    virtual void DoAfterReport();
    virtual void SetFocusFrame(bool on) { FModel->SetFocusFrame(on); }
    virtual void PrintControl(QPrinter& printer);
    virtual void SetBackgroundBrush(QPainter& painter, TColor color);
    virtual void RenderForReport(bool direct);
    // A frame setting changed: the children are laid out again.
    virtual void RealignChildren();

    int GetDrawHeight() const { return FModel->GetDrawHeight(); }
    int GetPrintHeight() const { return FModel->GetPrintHeight(); }
    int GetPrintWidth() const { return FModel->GetPrintWidth(); }
    // The window's picture at its client size; the caller owns it.
    QImage RenderToBitmap();
    const QImage& PrintImage() const { return FPrintImage; }
    const QImage& OffscreenImage() const { return FOffscreen; }

    std::function<void(TvdCustomControl*)> OnBeforeReport;
    std::function<void(TvdCustomControl*)> OnAfterReport;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Descendants draw here, between the background and the border.
    virtual void Paint(QPainter& painter);
    void PaintBorder(QPainter& painter);
    // The painter of the current drawing pass (on GetDrawCanvas), or none.
    QPainter* Canvas() const { return FCanvas; }
    void SetCanvas(QPainter* painter) { FCanvas = painter; }
    QImage& Offscreen() { return FOffscreen; }

private:
    std::unique_ptr<TvdCustomControlModel> FModel;
    TvdBorder FBorder;
    TColor FColor = clWindow;
    QPointer<TvdImageList> FImageList;
    QImage FOffscreen;
    QImage FPrintImage;
    QPainter* FCanvas = nullptr;
    bool FCanvasLocked = false;
};
