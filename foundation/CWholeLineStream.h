// Whole lines of a large file: a line longer than the line stream's block
// comes from it in pieces, each beginning where the one before ended, and is
// joined again here.
#pragma once
#include "foundation/FTavoStream.h"

class TWholeLineStream {
public:
    explicit TWholeLineStream(const QString& fileName);

    bool IsOpen() const { return Stream.IsOpen(); }
    QString ErrorString() const { return Stream.ErrorString(); }

    // The next line without its line break, and where it begins in the file;
    // false at the end.
    bool ReadLine(QByteArray& line, qint64* offset = nullptr);

private:
    bool Fetch();

    TFileLineStream Stream;
    QByteArray Piece;
    qint64 PieceOffset = 0;
    bool Pending = false;
};
