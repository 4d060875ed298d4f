// The small rules of the options dialog that are not one control to one
// setting: the default server's port, the column-order code, the list
// choices of the calendar pages and the times of day.
#pragma once
#include "foundation/CDateTime.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

// SetOutgoingPort: the server text with the port SSL and TLS ask for. Only
// no port, 465 or 587 is replaced; any other typed port stays.
QString SetOutgoingPort(const QString& server, bool ssl, bool tls);

// The column boxes in the order OK takes them, with their code characters.
struct TColumnBox {
    char Code;
    const char* Caption;
};
const QList<TColumnBox>& ColumnBoxes();
// Whether a column's box shows checked for the code: a digit beyond the
// list header's main-column count counts as hidden.
bool ColumnShown(const QString& code, char column, int mainColumns);
// The code after OK: a new character goes to the end, a removed one goes,
// the rest keep their place.
QString ApplyColumnBox(const QString& code, char column, bool checked);

// "Days to display in Today:": the list entries and their day counts.
QStringList TodayDaysItems();
int TodayDaysIndex(int days);  // a count not in the list shows "3 days"
int TodayDaysOfIndex(int index); // no selection stores 3
QStringList TodayTasksItems();
int TodayTasksIndex(int tasks); // outside 1 to 20 shows "8 tasks"
int TodayTasksOfIndex(int index);

// The 96 quarter hours of a day in the short time format.
QStringList QuarterHourItems(const QLocale& locale);
// A stored time of day as shown: plus one second, so a whole minute stored
// a hair low never shows as the minute before.
QString ShowTimeOfDay(double fraction, const QLocale& locale);
// The text read as a time of day; none when it is no time.
std::optional<double> ReadTimeOfDay(const QString& text, const QLocale& locale);
// "'%s' is not a valid time" for the text.
QString InvalidTimeText(const QString& text);

// The cache slider's label: bytes div 1000 and " KB".
QString CacheSizeLabel(int position);

// A folder setting as the directory boxes show it: a native path with a
// trailing "/"; a relative or stored form is taken from the data folder.
QString FolderOfSetting(const QString& setting, const QString& dataFolder);
