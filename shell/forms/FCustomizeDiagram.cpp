/*
 * Paints a miniature mail window from plain rectangles and a few sample words, with no real child
 * widgets. The two setters store a skin and a toolbar flag and ask for a repaint; paintEvent then
 * reads only that stored state. Positions are worked out from the widget's current size on each
 * paint, so nothing is cached between paints. Later fills cover earlier ones, which makes the
 * drawing order matter.
 */
#include "shell/forms/FCustomizeDiagram.h"

#include "shell/forms/FSkinColours.h"

#include "foundation/FtwColors.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

QColor C(TColor colour) { return ToQColor(colour); }

// Runs from top to bottom, because both gradient points share the left edge.
void Gradient(QPainter& p, const QRect& r, TColor from, TColor to)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, C(from));
    g.setColorAt(1, C(to));
    p.fillRect(r, g);
}

} // namespace

TCustomizeDiagram::TCustomizeDiagram(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Diagram"));
    setMinimumSize(220, 160);
}

// update() only queues a paint, so several colour changes in a row can end in one repaint.
void TCustomizeDiagram::UpdateDiagramColours(const TSkin& skin)
{
    FSkin.Assign(skin);
    update();
}

void TCustomizeDiagram::SetSkinToolbar(bool shown)
{
    FSkinToolbar = shown;
    update();
}

void TCustomizeDiagram::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const TSkin& s = FSkin;
    // One less than the size, since drawRect's outline covers one pixel more than the width and
    // height it is given.
    const int w = width() - 1, h = height() - 1;
    p.fillRect(rect(), C(s.WndBack));
    const QRect toolbar(0, 0, w, 22);
    Gradient(p, toolbar, s.MainToolbarBack1, s.MainToolbarBack2);
    p.setPen(C(s.MainToolbarText));
    // The flag only swaps the caption; the toolbar keeps the same gradient either way.
    p.drawText(toolbar.adjusted(6, 0, 0, 0), Qt::AlignVCenter, FSkinToolbar ? QStringLiteral("[skin]") : QStringLiteral("File  Edit  View"));
    const int side = w / 4;
    // Side bar: two titles over the folder and contacts panes.
    const QRect title1(0, 24, side, 12), title2(0, 24 + (h - 24) / 2, side, 12);
    Gradient(p, title1, s.SmallToolbarBack1, s.SmallToolbarBack2);
    Gradient(p, title2, s.SmallToolbarBack1, s.SmallToolbarBack2);
    // Stops one row short of the second title, so a line of WndBack divides them. At height 160,
    // title1 ends at row 35, title2 starts at 91, and this pane fills rows 36 to 89.
    Gradient(p, QRect(0, title1.bottom() + 1, side, title2.top() - title1.bottom() - 2), s.DialogBack1, s.DialogBack2);
    Gradient(p, QRect(0, title2.bottom() + 1, side, h - title2.bottom() - 1), s.DialogBack1, s.DialogBack2);
    p.setPen(C(s.SmallToolbarText));
    p.drawText(title1.adjusted(3, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("Folders"));
    p.drawText(title2.adjusted(3, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("Contacts"));
    // Tabs: the active one, then two inactive ones.
    const int x = side + 4;
    const int tabWidth = (w - x) / 4;
    Gradient(p, QRect(x, 26, tabWidth, 12), AddColors(s.ActiveTabBack1, 0x202020), s.ActiveTabBack1);
    for (int t = 1; t <= 2; ++t)
        Gradient(p, QRect(x + t * (tabWidth + 2), 26, tabWidth, 12), s.InactiveTabBack1,
                 BlendColor(s.InactiveTabBack1, 0xF0F0F0));
    // The list with a shaded and a tagged row, and the message below it.
    const QRect list(x, 40, w - x, (h - 40) / 2);
    p.fillRect(list, C(s.IndexBack));
    p.fillRect(QRect(list.left(), list.top() + 12, list.width(), 10), C(s.IndexShade));
    p.fillRect(QRect(list.left(), list.top() + 34, list.width(), 10), C(s.TagBack));
    p.setPen(C(s.IndexText));
    p.drawText(list.adjusted(4, 0, 0, 0), Qt::AlignTop, QStringLiteral("Re: lunch"));
    // Starts two rows below the list, again letting WndBack show as a divider.
    const QRect message(x, list.bottom() + 3, w - x, h - list.bottom() - 3);
    p.fillRect(message, C(s.MessageBack));
    p.setPen(C(s.MessageText));
    p.drawText(message.adjusted(4, 2, 0, 0), Qt::AlignTop, QStringLiteral("Hello,"));
    p.setPen(C(s.MessageLink));
    p.drawText(message.adjusted(4, 18, 0, 0), Qt::AlignTop, QStringLiteral("www.example.org"));
    // The frame comes last, or the fills along the edges would cover it.
    p.setPen(C(s.WndText));
    p.drawRect(0, 0, w, h);
}
