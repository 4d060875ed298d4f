// A task's published fields read by name, as the task pad's columns name
// them: one accessor per field, names in any letter case.
#pragma once
#include <QString>
#include <QVariant>
#include <optional>

class TvdCustomEvent;

// The value of the named field; none for a name the task does not have.
std::optional<QVariant> TaskFieldValue(const TvdCustomEvent& task, const QString& name);
// The value as a cell shows it: dates in the short date format, 0 as "None".
QString TaskFieldText(const TvdCustomEvent& task, const QString& name);
