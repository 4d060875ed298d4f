/*
 * Paints a glyph beside the caption of an ordinary push button: the base class draws the text,
 * then paintEvent puts the glyph over it in the area that LayoutGlyph worked out.
 */
#include "calendar/views/forms/FvdButton.h"

#include "calendar/views/CvdControlRules.h"

#include <QPainter>

TvdButton::TvdButton(QWidget* parent) : QPushButton(parent) {}

void TvdButton::SetGlyph(const QPixmap& glyph)
{
    FGlyph = glyph;
    LayoutGlyph();
    update();
}

void TvdButton::SetCaption(const QString& caption)
{
    setText(caption);
    LayoutGlyph();
}

void TvdButton::LayoutGlyph()
{
    const QString caption = text();
    if (FGlyph.isNull() || caption.trimmed().isEmpty()) {
        FGlyphArea = rect();
        return;
    }
    const QFontMetrics metrics(font());
    setText(GlyphPaddedCaption(caption, FGlyph.width(),
                               [&metrics](const QString& t) { return metrics.horizontalAdvance(t); }));
    // Glyph and trimmed caption are centred as one block: at width 100, a 16 pixel glyph and 40
    // pixels of text span 56, so the area starts at 22 and the glyph is drawn at 24.
    const int span = FGlyph.width() + metrics.horizontalAdvance(caption.trimmed());
    FGlyphArea = QRect((width() - span) / 2, 0, span, height());
}

void TvdButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (FGlyph.isNull())
        return;
    QPainter painter(this);
    const QRect area = FGlyphArea.isNull() ? rect() : FGlyphArea;
    painter.drawPixmap(area.left() + 2, area.top() + (area.height() - FGlyph.height()) / 2, FGlyph);
}

void TvdButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    LayoutGlyph();
}
