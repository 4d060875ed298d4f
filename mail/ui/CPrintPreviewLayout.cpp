/*
 * Turns the printer's paper size, the client area and a zoom entry into pixel positions for the
 * preview. LayOutPreview takes its scale from ZoomFor and derives page size, container, page
 * positions and scroll bar need from it. Nothing is kept between calls, so the caller holds the
 * current zoom and passes it back in.
 */
#include "mail/ui/CPrintPreviewLayout.h"

#include <cmath>

const QStringList& ZoomEntryNames()
{
    // Kept in the order of TZoomEntry, so an entry's value is also the index of its name.
    static const QStringList names = {QStringLiteral("Fit To Page"), QStringLiteral("Fit To Width"),
                                      QStringLiteral("Custom"),      QStringLiteral("25%"),
                                      QStringLiteral("50%"),         QStringLiteral("75%"),
                                      QStringLiteral("100%"),        QStringLiteral("125%"),
                                      QStringLiteral("150%"),        QStringLiteral("200%"),
                                      QStringLiteral("300%"),        QStringLiteral("400%")};
    return names;
}

double ZoomFor(TZoomEntry entry, const TPreviewGeometry& g, double currentZoom)
{
    const double paperHeight = g.Paper.height() / g.PrinterDpiY;
    const double paperWidth = g.Paper.width() / g.PrinterDpiX;
    switch (entry) {
    // The 20 pixels leave 10 on each side. A client height of 1076 at 96 dpi with 11 inch paper
    // gives 1056 / 96 / 11 = 1.0.
    case zeFitToPage: return (g.Client.height() - 20) / g.ScreenDpi / paperHeight;
    case zeFitToWidth: return (g.Client.width() - 20) / g.ScreenDpi / paperWidth;
    case zeCustom: return currentZoom;
    case ze25: return 0.25;
    case ze50: return 0.5;
    case ze75: return 0.75;
    case ze100: return 1.0;
    case ze125: return 1.25;
    case ze150: return 1.5;
    case ze200: return 2.0;
    case ze300: return 3.0;
    case ze400: return 4.0;
    }
    return 1.0;
}

TPreviewLayout LayOutPreview(TZoomEntry entry, const TPreviewGeometry& g, double currentZoom)
{
    TPreviewLayout l;
    l.Zoom = ZoomFor(entry, g, currentZoom);
    l.OnePage = entry != zeFitToPage;
    const bool two = g.TwoPages && !l.OnePage;
    l.Page = QSize(int(g.ScreenDpi * l.Zoom * g.Paper.width() / g.PrinterDpiX),
                   int(g.ScreenDpi * l.Zoom * g.Paper.height() / g.PrinterDpiY));
    const int pagesWidth = l.Page.width() + (two ? l.Page.width() + 20 : 0);
    // At least as large as the client area, so small pages can be centred in it.
    l.Container = QSize(qMax(pagesWidth + 20, g.Client.width() - 1), qMax(l.Page.height() + 20, g.Client.height() - 1));
    l.First.setY(l.Page.height() + 20 < l.Container.height() ? (l.Container.height() - l.Page.height()) / 2 : 10);
    l.First.setX(pagesWidth < l.Container.width() ? (l.Container.width() - pagesWidth) / 2 : 10);
    l.Second = QPoint(l.First.x() + l.Page.width() + 20, l.First.y());
    // Two pages side by side count as one wide page: the second must be reachable.
    l.ScrollBars = g.Client.width() < pagesWidth + 20 || g.Client.height() < l.Page.height() + 20;
    return l;
}

double ZoomedIn(double zoom)
{
    // The limit is tested before the step, so 19 still becomes 28.5.
    return zoom >= 20 ? zoom : zoom * 1.5;
}

double ZoomedOut(double zoom)
{
    return zoom <= 0.1 ? zoom : zoom / 1.5;
}

int GridLineCount(int paperPixels, double printerDpi, bool centimetres)
{
    const double inches = paperPixels / printerDpi;
    // Rounds to the nearest line: 5100 pixels at 600 dpi are 8.5 inches, giving 9 lines, or 21.59
    // cm, giving 22.
    return int(std::lround(centimetres ? inches * 2.54 : inches));
}

TPageButtons PageButtons(int current, int count)
{
    TPageButtons b;
    b.Label = QStringLiteral("Page %1 of %2").arg(current + 1).arg(count);
    b.Next = current + 1 < count;
    b.Previous = current > 0;
    b.First = b.Previous;
    b.Last = b.Next;
    b.Go = count > 1;
    return b;
}
