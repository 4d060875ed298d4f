/*
 * Paints gradients and turned text, keeps windows on the screen and answers small questions about
 * windows, volumes and the screen. The functions are free and keep no state between calls. Both
 * gradient forms end in the TColor one, and FitFormToScreen takes its limits from
 * AllowedWindowArea.
 */
#include "shell/forms/FtwDrawing.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStorageInfo>
#include <QTabWidget>
#include <QWidget>

namespace {

// The system's multiply-then-divide, rounding half away from zero.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The product is taken in 64 bits so that it cannot overflow. Half the divisor is added to the
    // absolute value and the sign put back last: 1 * 255 / 2 gives 128 and 1 * -255 / 2 gives
    // -128.
    const long long p = static_cast<long long>(a) * b;
    const long long half = std::abs(static_cast<long long>(c)) / 2;
    const long long q = (p >= 0) == (c > 0) ? (std::abs(p) + half) / std::abs(static_cast<long long>(c))
                                            : -((std::abs(p) + half) / std::abs(static_cast<long long>(c)));
    return int(q);
}

} // namespace

void GradientFill(QPainter& painter, const QRect& rect, TColor color1, int steps, int kind, TColor color2)
{
    if (rect.isEmpty())
        return;
    if (steps <= 1) {
        painter.fillRect(rect, ToQColor(color1));
        return;
    }
    const bool vertical = kind == 0 || kind == 2;
    const bool reversed = kind == 2 || kind == 3;
    const TColor start = reversed ? color2 : color1;
    const TColor end = reversed ? color1 : color2;
    const int length = vertical ? rect.height() : rect.width();
    // No more bands than pixels, but at least two, as the colour step divides by bands - 1. A
    // length of 103 in 10 steps gives ten bands of 10 pixels and a rest of 3 in the end colour; a
    // length of 1 gives band 0, so the rest alone is painted.
    const int bands = std::max(2, std::min(steps, length));
    const int band = length / bands;
    int r1, g1, b1, r2, g2, b2;
    SplitColor(start, r1, g1, b1);
    SplitColor(end, r2, g2, b2);
    const auto bandRect = [&](int from, int size) {
        return vertical ? QRect(rect.left(), rect.top() + from, rect.width(), size)
                        : QRect(rect.left() + from, rect.top(), size, rect.height());
    };
    if (band > 0)
        for (int i = 0; i < bands; ++i) {
            const int r = (r1 + MulDiv(i, r2 - r1, bands - 1)) & 0xFF;
            const int g = (g1 + MulDiv(i, g2 - g1, bands - 1)) & 0xFF;
            const int b = (b1 + MulDiv(i, b2 - b1, bands - 1)) & 0xFF;
            painter.fillRect(bandRect(i * band, band), QColor(r, g, b));
        }
    const int rest = length - band * bands;
    if (rest > 0)
        painter.fillRect(bandRect(length - rest, rest), ToQColor(end));
}

void GradientFill(QPainter& painter, const QRect& rect, const QColor& color1, int steps, int kind,
                  const QColor& color2)
{
    GradientFill(painter, rect, FromQColor(color1), steps, kind, FromQColor(color2));
}

void DrawRotatedText(QPainter& painter, const QRect& rect, int x, const QString& text, int angle, int y)
{
    painter.save();
    painter.setClipRect(rect);
    painter.translate(x, y);
    painter.rotate(-angle);
    // drawText takes the baseline, so moving down by the ascent makes (x, y) the text's top left
    // corner, about which it turns. The clip was set before the translation and thus stays in the
    // caller's coordinates.
    painter.drawText(QPoint(0, painter.fontMetrics().ascent()), text);
    painter.restore();
}

QRect AllowedWindowArea()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return {};
    return QGuiApplication::screens().size() > 1 ? primary->availableVirtualGeometry() : primary->availableGeometry();
}

void FitFormToScreen(QWidget* form)
{
    if (!form)
        return;
    const QRect area = AllowedWindowArea();
    QRect r = form->geometry();
    if (area.width() < r.width())
        r.setWidth(area.width());
    // Right comes before left, so the left edge wins. QRect's right() is left + width - 1, hence
    // the + 1: in an area 0 to 1919, a window 300 wide at 1800 moves to 1620 and ends at 1919.
    if (r.right() > area.right())
        r.moveLeft(area.right() - r.width() + 1);
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (area.height() < r.height())
        r.setHeight(area.height());
    if (r.bottom() > area.bottom())
        r.moveTop(area.bottom() - r.height() + 1);
    if (r.top() < area.top())
        r.moveTop(area.top());
    form->setGeometry(r);
}

void ShowTab(QTabWidget* tabs, int index, bool shown)
{
    tabs->setTabVisible(index, shown);
    tabs->setTabEnabled(index, shown);
}

bool IsModalFormShowing()
{
    return QApplication::activeModalWidget() != nullptr;
}

bool IsControlVisible(const QWidget* control)
{
    // parentWidget also leads from a dialog to its owner window, so a control in a dialog counts
    // as invisible while the owner is hidden.
    for (const QWidget* w = control; w; w = w->parentWidget())
        if (w->isHidden())
            return false;
    return true;
}

QString GetVolumeLabel(const QString& root)
{
    const QStorageInfo info(root);
    return info.isValid() ? info.name() : QString();
}

bool CaptureScreenToJpeg(QIODevice* device)
{
    if (!device)
        return false;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QPixmap shot = screen->grabWindow(0);
    QImageWriter writer(device, "jpeg");
    writer.setQuality(30);
    return !shot.isNull() && writer.write(shot.toImage());
}
