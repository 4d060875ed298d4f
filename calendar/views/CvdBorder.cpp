/*
 * Works out, from the client size and border width, where the frame and its corner marks lie;
 * nothing is stored or painted.
 */
#include "calendar/views/CvdBorder.h"

// Strips run the full side and overlap in the corners: width 3 in a 100-pixel client puts the
// right one at x 97.
QList<QRect> TvdBorder::Strips(QSize client) const
{
    if (!FVisible || FWidth <= 0)
        return {};
    const int w = FWidth, cw = client.width(), ch = client.height();
    return {QRect(0, 0, w, ch), QRect(0, 0, cw, w), QRect(cw - w, 0, w, ch), QRect(0, ch - w, cw, w)};
}

QList<QRect> TvdBorder::CornerMarks(QSize client) const
{
    if (!FVisible || FWidth <= 0 || !FCornerVisible)
        return {};
    const int w = FWidth, cw = client.width(), ch = client.height(), n = CornerLength;
    return {
        QRect(0, 0, w, n), QRect(0, ch - n, w, n),           // left strip
        QRect(0, 0, n, w), QRect(cw - n, 0, n, w),           // top strip
        QRect(cw - w, 0, w, n), QRect(cw - w, ch - n, w, n), // right strip
        QRect(0, ch - w, n, w), QRect(cw - n, ch - w, n, w), // bottom strip
    };
}
