// Drawing helpers of the skinned windows and a few window and system queries.
#pragma once
#include "foundation/FtwColors.h"
#include "shell/forms/FSkinColours.h"

#include <QColor>
#include <QRect>
#include <QString>

class QIODevice;
class QPainter;
class QTabWidget;
class QWidget;

// Stepped two-colour gradient. Kinds 0 and 2 run top to bottom, 1 and 3 left
// to right; 0 and 1 go from color1 to color2, 2 and 3 the other way.
void GradientFill(QPainter& painter, const QRect& rect, TColor color1, int steps, int kind, TColor color2);
void GradientFill(QPainter& painter, const QRect& rect, const QColor& color1, int steps, int kind,
                  const QColor& color2);

// Text drawn at (x, y) turned by angle degrees (counter-clockwise), clipped to rect.
void DrawRotatedText(QPainter& painter, const QRect& rect, int x, const QString& text, int angle, int y);

// The area windows must stay in: the primary screen's work area, or the whole
// virtual desktop's when there is more than one screen.
QRect AllowedWindowArea();
// Clamps the window into that area: width, left, height, top.
void FitFormToScreen(QWidget* form);
// Shows or hides a page of tabs. A hidden page is disabled too: Ctrl+Tab steps
// over disabled pages only, and would otherwise open a hidden one.
void ShowTab(QTabWidget* tabs, int index, bool shown);
// A window other than the main one is shown modally.
bool IsModalFormShowing();
// The control and every parent are visible; true for none.
bool IsControlVisible(const QWidget* control);
// The label of the volume mounted at root; empty when unknown.
QString GetVolumeLabel(const QString& root);
// The primary screen as JPEG of quality 30 into device; false without one or
// when encoding fails.
bool CaptureScreenToJpeg(QIODevice* device);
