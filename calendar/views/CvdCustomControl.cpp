/*
 * Keeps the state shared by drawn controls and asks the view to repaint when it changes, doing
 * nothing if no callback is set.
 */
#include "calendar/views/CvdCustomControl.h"

#include "calendar/views/CvdStyles.h"

void TvdCustomControlModel::SetStyleControl(TvdStyleControl* value)
{
    FStyleControl = value;
    Repaint();
}

TvdStyle* TvdCustomControlModel::GetCurrentStyle() const
{
    return CurrentStyleOf(FStyleControl, StyleIndex);
}

int TvdCustomControlModel::GetDrawHeight() const
{
    const QRect r = GetDrawRect();
    // QRect's bottom is inclusive, so a rectangle 100 high from top 20 ends at 119 and yields 99.
    return r.bottom() + 1 - r.top() - 1;
}

void TvdCustomControlModel::SetFocusFrame(bool on)
{
    FFocused = on;
    Repaint();
}

QSize TvdCustomControlModel::PrintDestinationSize(int mode, QSize image, int printerResolution,
                                                  int designResolution, QSize page)
{
    const int w = image.width();
    const int h = image.height();
    // The 64-bit product avoids overflow; 960 pixels designed at 96 print as 6000 at 600.
    if (mode == 1 && designResolution > 0)
        return QSize(int(qint64(w) * printerResolution / designResolution),
                     int(qint64(h) * printerResolution / designResolution));
    if (mode == 2 && w > 0 && h > 0) {
        // Full page height is tried first: 2000 x 1000 on a 1000 x 1400 page would be 2800 wide,
        // so it becomes 1000 x 500.
        const int fitWidth = int(qint64(w) * page.height() / h);
        if (fitWidth < page.width())
            return QSize(fitWidth, page.height());
        return QSize(page.width(), int(qint64(h) * page.width() / w));
    }
    return image;
}

void TvdCustomControlModel::Repaint()
{
    if (RepaintView)
        RepaintView();
}
