// Small routines both importers share: file names, joined lists, the elapsed
// time in words, appending lines to a file and the date forms they write.
#pragma once
#include "foundation/CDateTime.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// A unique file name made from prefix in the run's private temporary folder;
// the empty file stays only with keep. Empty when no name could be made.
QString MakeTempFileName(const QString& prefix, bool keep);
// The lines joined by separator; empty lines only with keepEmpty.
QString JoinStrings(const QStringList& list, const QString& separator, bool keepEmpty);
// "1 day, 2 hours": the span (in days) in words; empty under one second.
QString ElapsedTimeText(double days);
// Appends each line and CR LF to the file (created when missing), in blocks of
// 32768 bytes. True for an empty list; false when a block is written short.
bool AppendListToFile(const QString& fileName, const QStringList& list);
// The name with path and wildcard characters, and their %xx escapes, made "_";
// also "." and "..", control characters and a leading "-"; at most 255 bytes.
QString SanitizeFileName(const QString& name);
// "Mon, 5 Jan 2004 13:05:09 UTC" of a UTC OLE date, written without conversion.
QString HeaderDateText(TDateTime utc);
// "Mon Jan  5 13:05:09 2004 +0100" of a local time and its zone text.
QString SeparatorDateText(const QDateTime& local);
// CR LF or LF, compiled once.
const QRegularExpression& LineBreaks();
