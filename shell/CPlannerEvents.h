// The planner's events as "Planner.ini" keeps them: one section per event,
// named by the start year and the identifier. A plain list until the planner
// view binds its own.
#pragma once
#include "foundation/CDateTime.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct TPlannerEvent {
    QString EventID;
    QString Description;
    // Whole days; the time of day is not kept.
    int StartDate = 0;
    int EndDate = 0;
    int EventTypeIndex = -1;
    QString EventCategory;
    bool Confidential = false;
    QString Notes;
};

class TPlannerEvents {
public:
    std::vector<TPlannerEvent> Items;
    // The year the planner shows.
    int Year = 2005;
    // Lines for the debug log (sections that were skipped).
    std::function<void(const QString&)> OnDebug;

    // Clears the list, sets the year from today, and reads the file's sections
    // in order. A section whose dates do not read is skipped.
    void LoadPlannerEvents(const QString& fileName, TDateTime today);
    // Writes every event; with backup the old file is first copied to its
    // backup name. False with error when the file was not written.
    bool SavePlannerEvents(const QString& fileName, bool backup, QString* error) const;
};
