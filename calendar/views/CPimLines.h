// The line files of notes and diary entries ("Notes.dat", "Diary.dat"): one
// comma list per record, CR LF ends, dates as 64-bit integers of days x 100000
// and free text with every control byte, "=" and 8-bit byte as "=XX".
#pragma once
#include "foundation/CDateTime.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace PimLines {

// Text to its "=XX" form over its UTF-8 bytes; the result holds no line break.
QString EscapeText(const QString& text);
// "=XX" back to bytes, read as UTF-8 when valid, else in the system code page.
// An "=" with fewer than two characters after it stays as written.
QString UnescapeText(const QString& text);

QString DateItem(TDateTime date);
// 0 when the item is not a number.
TDateTime ItemDate(const QString& item);
// fallback when the item is not a number.
int ItemInt(const QString& item, int fallback = -1);

// The record's items, completed with empty items to count.
QStringList SplitLine(const QString& line, int count);
QString JoinLine(const QStringList& items);

// The file's lines; an empty list when the file does not exist; none, with the
// reason, when it exists but cannot be read.
std::optional<QStringList> ReadLines(const QString& fileName, QString* error);
// Replaces the file with the lines (UTF-8, CR LF), after copying the old file
// to its "~" backup when backup is set. On failure the old file stays.
bool WriteLines(const QString& fileName, const QStringList& lines, bool backup, QString* error);

// A store's load: nothing without a file name; a file that exists but cannot
// be read sets unreadable (it is then never written over); otherwise clear()
// and each line to addLine.
bool LoadStore(const QString& fileName, bool& unreadable, const std::function<void()>& clear,
               const std::function<void(const QString&)>& addLine, QString* error);
// A store's save through WriteLines, refused for a file unreadable at load.
bool SaveStore(const QString& fileName, bool unreadable, const QStringList& lines, bool backup, QString* error);

} // namespace PimLines
