// The events window and the event editor as values: an event's text in the
// tree, the editor's action entries and the filter-list captions of a target.
#pragma once
#include "automation/CEvents.h"

// "<html><b>Filter</b>: Incoming filters<br><b>Next run</b>: 09:30 ..."; a
// next run on today shows its time, on another day its date.
QString EventItemText(const TtwEvent& event, TDateTime today);

// The editor lists the actions 0, 6, 1, 2, 3, 4, 5.
int EventActionEntry(TEventAction action);
TEventAction EventActionOfEntry(int entry);

// "0" "Incoming filters" ... "7" "Manual 4", "8" "Junk Mail filters"; any
// other text "Incoming filters".
QString FilterListCaptionOf(const QString& target);
