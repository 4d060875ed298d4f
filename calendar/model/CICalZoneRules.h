// A time zone as a calendar file defines it in a VTIMEZONE block: its
// STANDARD and DAYLIGHT observances, each an onset with an RRULE or RDATEs
// and the offsets before and after. Files of other programs name such zones
// by private ids ("custom_America/New_York") that no zone database knows.
#pragma once
#include "foundation/CDateTime.h"

#include <QByteArrayList>
#include <QList>
#include <QString>

class TICalZoneRules {
public:
    // Reads the lines of one VTIMEZONE block (BEGIN and END lines included,
    // folds already joined); false when it holds no usable observance.
    bool Read(const QByteArrayList& block);
    // The zone's id (TZID).
    QString Id() const { return FId; }
    // The UTC time of a wall-clock time of the zone. A time that a change
    // repeats reads as the first of its two instants.
    TDateTime ToUtc(TDateTime wallClock);

private:
    struct TObservance {
        TDateTime Onset = 0;
        int OffsetFrom = 0;
        int OffsetTo = 0;
        QString Rule;
        QList<TDateTime> Dates;
    };
    // One change: from its wall-clock moment (in the offset before) on, offset applies.
    struct TChange {
        TDateTime Wall = 0;
        int Offset = 0;
    };
    void Extend(int year);
    void AddChanges(const TObservance& observance, int lastYear);

    QString FId;
    QList<TObservance> FObservances;
    QList<TChange> FChanges;
    int FThroughYear = 0;
};
