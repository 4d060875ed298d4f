/*
 * Computes the ruler's ticks and snapped indents from the scale alone; a scale of zero or less
 * gives no ticks and indent 0.
 */
#include "compose/CBodyRuler.h"

#include <QtGlobal>
#include <cmath>

QList<TRulerTick> RulerTicks(double pixelsPerCm, int width)
{
    QList<TRulerTick> ticks;
    if (pixelsPerCm <= 0)
        return ticks;
    for (int quarter = 0;; ++quarter) {
        // Each position comes from the count, so rounding errors do not add up: 38 pixels per
        // centimetre give 0, 10, 19, 29, 38.
        const int x = int(std::lround(quarter * pixelsPerCm / 4));
        if (x > width)
            break;
        const int size = quarter % 4 == 0 ? 2 : quarter % 2 == 0 ? 1 : 0;
        ticks.append({x, size, size == 2 ? quarter / 4 : 0});
    }
    return ticks;
}

double SnappedIndent(double x, double pixelsPerCm, double maxWidth)
{
    if (pixelsPerCm <= 0)
        return 0;
    const double quarter = pixelsPerCm / 4;
    const double snapped = std::round(x / quarter) * quarter;
    // The limit wins over the grid: at 40 pixels per centimetre, 47 snaps to 50, but a maxWidth of
    // 45 gives 45.
    return qBound(0.0, snapped, qMax(0.0, maxWidth));
}
