// One line of an NNTP overview (XOVER) answer, read field by field.
#pragma once
#include "foundation/CDateTime.h"

#include <QByteArray>

struct TXoverLine {
    qint32 ArticleNumber = 0;
    QByteArray Subject;
    QByteArray From;
    TDateTime Date = 0;      // as written, the zone not applied
    qint16 ZoneMinutes = -1; // -1 when the date has no zone
    QByteArray MessageId;
    QByteArray References;
    qint32 ByteCount = 0;
    qint32 LineCount = 0;
    QByteArray ExtraData; // what follows the eighth field
};

// Never fails: numbers that are not numbers read as 0, missing fields as empty.
TXoverLine ParseXoverLine(const QByteArray& line);
