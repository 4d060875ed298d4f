// The print preview's arithmetic: the zoom each entry of the zoom list
// gives, where the page panels go in the scroll box, the zoom tool's steps,
// the grid's lines and which page buttons are enabled.
#pragma once
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

// The zoom list's entries in their order.
enum TZoomEntry { zeFitToPage, zeFitToWidth, zeCustom, ze25, ze50, ze75, ze100, ze125, ze150, ze200, ze300, ze400 };
const QStringList& ZoomEntryNames();

struct TPreviewGeometry {
    QSize Client;            // the scroll box's client area
    double ScreenDpi = 96;   // screen pixels per inch
    QSize Paper;             // in printer pixels
    double PrinterDpiX = 600;
    double PrinterDpiY = 600;
    bool TwoPages = false;
};

struct TPreviewLayout {
    double Zoom = 1;
    QSize Page;      // each page panel
    QSize Container; // the panel holding the pages
    QPoint First;    // the first page panel's place in the container
    QPoint Second;   // the second's (two-page mode)
    bool ScrollBars = false;
    bool OnePage = false; // the entry puts the one-page button down
};

double ZoomFor(TZoomEntry entry, const TPreviewGeometry& g, double currentZoom);
TPreviewLayout LayOutPreview(TZoomEntry entry, const TPreviewGeometry& g, double currentZoom);

// The zoom tool: a left click zooms in by 1.5 until 20, a right click out until 0.1.
double ZoomedIn(double zoom);
double ZoomedOut(double zoom);

// The grid's lines across a paper side: one per inch, or per centimetre.
int GridLineCount(int paperPixels, double printerDpi, bool centimetres);

struct TPageButtons {
    QString Label; // "Page %d of %d"
    bool Next = false;
    bool Previous = false;
    bool First = false;
    bool Last = false;
    bool Go = false;
};
// current is 0-based.
TPageButtons PageButtons(int current, int count);

// The page number in the footer: Arial 8, right-aligned 50 pixels left of the
// page's right edge, 40 pixels into the footer.
inline constexpr int kFooterNumberRight = 50;
inline constexpr int kFooterNumberDown = 40;
