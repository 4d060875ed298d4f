// The calendar family's drawing routines on a painter: image-and-text cells,
// outlines, frames, blended and gradient fills, arrows and bitmap shading.
// Rectangles keep the platform's convention (far edges outside).
#pragma once
#include "calendar/model/CvdSmallClasses.h"
#include "foundation/FtwColors.h"

#include <QIcon>
#include <QImage>
#include <QPainter>

class TvdImageList;

// Text alignments of a cell, in the order of TCellTextPos.
int CellTextFlags(int alignment);

void DrawImageText(QPainter& painter, const QRect& rect, const QString& text, int length, bool strip, int alignment,
                   const QPixmap* bitmap, int imageIndex, const TvdImageList* images);
void DrawImageTextChecked(QPainter& painter, const QRect& rect, const QString& text, int length, bool strip,
                          int alignment, const QPixmap* bitmap, int imageIndex, const TvdImageList* images);
void DrawWrappedText(QPainter& painter, const QRect& rect, const QString& text);
// An outline through the four corners; colour -1 uses the pen's.
void DrawRectOutline(QPainter& painter, const QRect& rect, TColor color);
void DrawFrame3D(QPainter& painter, const QRect& rect, TColor topColor, bool flag, int width, TColor bottomColor);

// The bitmap at the default image size (16 x 16), olive (128, 128, 0) transparent.
QIcon BitmapToIcon(const QPixmap& bitmap);

void FillRectWithBrush(QPainter& painter, const QRect& rect, TColor color, const QPixmap* pattern, bool blend,
                       int opacity);
void DrawLine(QPainter& painter, const QPoint& from, const QPoint& to, int width, TColor color);
void DrawRectangle(QPainter& painter, const QRect& rect);
// Colour at constant opacity 0..255 over what is there; nothing for an empty rectangle.
void AlphaFillRect(const QRect& rect, QPainter& painter, TColor color, int opacity);
void DrawShadow(const QRect& rect, QPainter* painter, TColor color, int width, int opacity);
int GradientFillRect(QPainter& painter, const QRect& rect, TColor color1, bool inset, bool reverse, bool horizontal,
                     TColor color2);
int PaintGradient(QPainter& painter, const QRect& rect, const TvdGradient& gradient);

struct TVertexColor {
    quint16 Red, Green, Blue;
};
TVertexColor ColorToVertex(TColor color);

// Direction 0 up, 1 down, 2 left, 3 right.
void DrawArrow(QPainter& painter, const QPoint& point, int size, int direction, TColor color);
void DrawMoreIndicator(QPainter& painter, int x, int y, int direction, TColor color);
void DarkenBitmap(QImage& bitmap, int n);
void LightenBitmap(QImage& bitmap, int n);
int MaxMonthNameWidth(const QPainter& painter);
