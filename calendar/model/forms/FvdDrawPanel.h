// A panel drawn in one step from an off-screen picture: caption, sub-caption,
// an image and a gradient; it can float as a semi-transparent topmost window
// and be moved by dragging anywhere on it.
#pragma once
#include "calendar/model/CvdColors.h"
#include "calendar/model/CvdFont.h"
#include "calendar/model/forms/FvdImageList.h"

#include <QPointer>
#include <QWidget>

class TvdGradient;

enum TvdPanelAlignment { taLeftJustify, taRightJustify, taCenter };
enum TImageAlign { iaLeft, iaRight };

class TvdDrawPanel : public QWidget {
public:
    explicit TvdDrawPanel(QWidget* parent = nullptr);

    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    const QString& SubCaption() const { return FSubCaption; }
    void SetSubCaption(const QString& value);
    TvdPanelAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TvdPanelAlignment value);
    TImageAlign ImageAlign() const { return FImageAlign; }
    void SetImageAlign(TImageAlign value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    TvdImageList* ImageList() const { return FImageList; }
    void SetImageList(TvdImageList* value);
    TvdFont& Font() { return FFont; }
    void SetFont(const TvdFont& value);
    TvdFont& SubFont() { return FSubFont; }
    void SetSubFont(const TvdFont& value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TvdGradient* Gradient() const { return FGradient; }
    void SetGradient(TvdGradient* value);

    bool AlphaBlending() const { return FAlphaBlending; }
    void SetAlphaBlending(bool value);
    int AlphaBlendValue() const { return FAlphaBlendValue; }
    void SetAlphaBlendValue(int value);
    bool DragOnMouseDownMove() const { return FDragOnMouseDownMove; }
    void SetDragOnMouseDownMove(bool value) { FDragOnMouseDownMove = value; }
    // Kept for the panel's users: there is no system-wide switch to set.
    bool DragFullWindow() const { return FDragFullWindow; }
    void SetDragFullWindow(bool value) { FDragFullWindow = value; }
    bool HideOnEndDrag = false;

    // The whole panel as painted, for tests and drag images.
    QPixmap Picture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Draws everything onto painter; derived panels add to it.
    virtual void PaintPanel(QPainter& painter);
    bool HasImage() const;

private:
    void UpdateBlend();
    QString FCaption;
    QString FSubCaption;
    TvdPanelAlignment FAlignment = taLeftJustify;
    TImageAlign FImageAlign = iaLeft;
    int FImageIndex = -1;
    QPointer<TvdImageList> FImageList;
    TvdFont FFont;
    TvdFont FSubFont;
    TColor FColor = clBtnFace;
    TvdGradient* FGradient = nullptr;
    bool FAlphaBlending = false;
    int FAlphaBlendValue = 210;
    bool FDragOnMouseDownMove = false;
    bool FDragFullWindow = false;
    QPixmap FBuffer;
    QPoint FDragOffset;
    bool FMoving = false;
};
