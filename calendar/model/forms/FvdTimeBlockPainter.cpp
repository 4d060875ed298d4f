/*
 * Fills a time block's rectangle and centres its caption in it, unless the list's drawing hook
 * reports that it did the painting. The hook gets the painter with font and brush already set, and
 * the surrounding save and restore undo the painter settings it changes.
 */
#include "calendar/model/forms/FvdTimeBlockPainter.h"

#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTimeBlocks.h"
#include "calendar/model/forms/FvdDrawing.h"
#include "calendar/model/forms/FvdFontBinding.h"
#include "calendar/model/forms/FvdImageList.h"
#include "shell/forms/FSkinColours.h"

#include <QPainter>

namespace {

QString BlockText(const TvdTimeBlock& block, bool showTimes)
{
    if (!showTimes)
        return block.Caption();
    const QString format = FormatProfile().ShortTimeFormat;
    return u'(' + FormatDateTime(format, block.StartTime) + QLatin1String(" - ") + FormatDateTime(format, block.EndTime)
        + QLatin1String(")  ") + block.Caption();
}

} // namespace

void DrawTimeBlock(TvdTimeBlock& block, const TvdTimeBlockList* list, QPainter& painter, const QRect& rect,
                   bool showTimes, const TvdImageList* images)
{
    painter.save();
    QString text = BlockText(block, showTimes);
    const TvdTimeBlocks& blocks = block.Blocks();
    painter.setFont(ToQFont(block.Font));
    QBrush brush(static_cast<Qt::BrushStyle>(block.BrushStyle()));
    // When blending, the brush keeps its default colour, as AlphaFillRect is given the colour and
    // the blend value directly.
    if (!blocks.AlphaBlending)
        brush.setColor(ToQColor(block.Color()));
    painter.setBrush(brush);
    bool handled = false;
    if (list && list->OnDrawTimeBlock)
        list->OnDrawTimeBlock(&block, &painter, text, rect, handled);
    if (!handled) {
        if (blocks.AlphaBlending)
            AlphaFillRect(rect, painter, block.Color(), blocks.AlphaBlendValue);
        else
            painter.fillRect(rect, brush);
        int width = painter.fontMetrics().horizontalAdvance(text);
        if (images)
            width += images->Width + 10;
        // Text of 80 pixels and a 16-pixel image need 106, so a 200-pixel block gets 47 on each
        // side; content wider than the block gets 0 and starts at the left edge.
        const int inset = qMax(0, (rect.width() - width) / 2);
        DrawImageText(painter, rect.adjusted(inset, 0, -inset, 0), text, -1, false, 0, nullptr, block.IconIndex(),
                      images);
    }
    painter.restore();
}
