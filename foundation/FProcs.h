// iCalendar date-times and durations, sizes, and file and folder helpers.
// Stateless; none of them throws.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "foundation/CDateTime.h"

// --- iCalendar dates and durations ---

// "yyyymmddThhnnss"; with utc the local value dateTime - offset is converted
// to UTC at that instant and "Z" appended. offset is in days.
QString DateTimeToICal(bool utc, TDateTime dateTime, double offset);
// An RFC 5545 duration of days and time only: "P45D", "P1DT12H", "-PT6H", "PT0S".
QString DurationToICal(double days);
// A duration ("P…" or "-P…", Y as 365 days and M as 30 also read) in days, or a
// date-time; a UTC value ("…Z") is converted to local time and offset added.
// Anything unreadable gives 0.
TDateTime ICalToDateTime(const QString& text, double offset);
// The decimal number written directly before the first letter; 0 when absent.
int NumberBeforeDesignator(const QString& text, QChar letter);

// --- Sizes, files and folders ---

// -1 for an empty or missing path; a folder's size is GetFolderSize.
qint64 GetFileOrFolderSize(const QString& path);
// All files below folder, skipping entries whose names begin with "." and
// never following symbolic links.
qint64 GetFolderSize(const QString& folder);
// "1,234 bytes" in the locale's grouping; empty for a negative size.
QString FormatByteSize(qint64 size);
QString FileSizeText(const QString& path);
// Last-write time (local, two-second precision); 0 when missing.
TDateTime GetFileDateTime(const QString& fileName);
// Appends the names of folder's direct subfolders, hidden ones included.
void ListSubfolders(const QString& folder, QStringList* list);
// "name" -> "name1", "name7" -> "name8", "name09" -> "name10", "name0" -> "name01".
void IncrementTrailingNumber(QString& name);
// A cleaned name that does not exist yet in folder (numbered, with addDate
// first "-Mar05-1"-style).
QString MakeUniqueFileName(const QString& name, const QString& folder, bool addDate,
                           const QDate& today = QDate::currentDate());
// Renames "x.mbx" to "x.~mbx" (replacing an older backup); false when the file
// is missing or the rename fails.
bool RenameToBackup(const QString& fileName);
// The backup name RenameToBackup gives: "x.mbx" -> "x.~mbx".
QString BackupFileName(const QString& fileName);
// There are no drive letters here.
QString GetDriveLetters();
// Text as lines, each ended by CR LF, written through a temporary copy.
bool SaveTextToFile(const QString& text, const QString& fileName);

// Names from outside: no path characters, no controls, not ".", ".." or
// empty, no leading "-".
bool IsValidFileName(const QString& name);
// Makes a name safe for any file system and for the eye: forbidden
// characters, controls and invisible format characters removed, ".", ".." and "" become "_", "_" before a leading "-", at most 250
// characters and 255 bytes of UTF-8 (cut in the middle).
void CleanFileName(QString& name);
QString CleanedFileName(const QString& name);
