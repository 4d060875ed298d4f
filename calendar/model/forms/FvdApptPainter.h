// What an appointment box looks like: each draw piece filled with the item's
// colour, framed, with its icons and text on the title line, the notes band,
// the show-time-as bar and the marks of selection and sharing.
#pragma once
#include <QRect>

class QPainter;
class TvdAppointment;

// Paints one piece (or every piece with -1) on painter; the drag image paints
// as drag source. Pieces outside their rectangles are left alone.
void PaintAppointment(TvdAppointment& item, QPainter& painter, int pieceIndex = -1, bool dragSource = false);
// The icons and the text of the title line into rect.
void PaintContent(TvdAppointment& item, QPainter& painter, const QRect& rect, bool showAlarm, bool dragSource,
                  bool withDates, int pieceIndex);
