// The year planner's own event file: one section per event named by its start
// year and identifier, dates in the short date format.
#pragma once
#include "foundation/CDateTime.h"

#include <QString>
#include <functional>
#include <optional>

class TPlannerEvents;

// A date as the file may hold it: the short date format, "yyyy-MM-dd" or a day number.
std::optional<int> ReadPlannerDate(const QString& text);

// Every section of the file erased, then one per event. An empty name writes
// nothing. False with error when the file was not written.
bool SavePlannerEventsFile(const QString& fileName, const TPlannerEvents& events, QString* error);
// The list replaced by the file's events; the year from the first section's
// name, else this year. Sections whose dates do not read are skipped.
void LoadPlannerEventsFile(const QString& fileName, TPlannerEvents& events, int& year, TDateTime today,
                           const std::function<void(const QString&)>& debug);
