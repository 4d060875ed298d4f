// A time block painted behind the appointments: its fill and its caption,
// with its times when asked, centred in the block.
#pragma once
#include <QRect>

class QPainter;
class TvdImageList;
class TvdTimeBlock;
class TvdTimeBlockList;

// list: the block's list, whose drawing hook may take over; images: the
// blocks' image list, none when they have no pictures.
void DrawTimeBlock(TvdTimeBlock& block, const TvdTimeBlockList* list, QPainter& painter, const QRect& rect,
                   bool showTimes, const TvdImageList* images);
