// The frame's view restrictions and filter text, as the message list reads
// them to narrow what it shows.
#pragma once
#include <QString>

// The period items of the frame's period pop-up, in menu order; 0 is "All".
constexpr int kPeriodCount = 12;

struct TViewSwitches {
    bool AllUnread = false;
    bool WithAttachments = false;
    bool InsideSubFolders = true;
    // 0: no mark; else one of the eight marks.
    int Mark = 0;
    int Period = 0;
    // The box text when it is not a command; else empty.
    QString FilterText;
    bool operator==(const TViewSwitches&) const = default;
};

// The frame's filter delay after the list filled itself with that many
// entries: big folders wait longer between keystroke and filter.
constexpr int RefreshIntervalForItems(qsizetype items)
{
    return items / 8 + 250 < 1500 ? int(items / 8 + 250) : 1500;
}
