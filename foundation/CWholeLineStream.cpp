/*
 * Joins pieces by reading one ahead: the piece that shows a line has ended waits in Piece for the
 * next ReadLine.
 */
#include "foundation/CWholeLineStream.h"

TWholeLineStream::TWholeLineStream(const QString& fileName) : Stream(fileName, QIODevice::ReadOnly) {}

bool TWholeLineStream::ReadLine(QByteArray& line, qint64* offset)
{
    if (!Pending && !Fetch())
        return false;
    Pending = false;
    line = Piece;
    const qint64 start = PieceOffset;
    if (offset)
        *offset = start;
    while (Fetch()) {
        // With start 100 and 50 bytes joined, only a piece at 150 continues the line.
        if (PieceOffset != start + line.size()) {
            Pending = true;
            return true;
        }
        line += Piece;
    }
    return true;
}

bool TWholeLineStream::Fetch()
{
    if (!Stream.ReadLine(Piece))
        return false;
    PieceOffset = Stream.LineOffset();
    return true;
}
