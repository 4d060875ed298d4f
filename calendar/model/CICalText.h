// The line-level pieces of iCalendar text: content-line names and parameters
// (names in any case, double-quoted values that may hold ":", ";" and ","),
// text escaping, folding at octet widths, and time-zone names.
#pragma once
#include "foundation/CDateTime.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <memory>

// The line, trimmed, equals text in any case ("begin:vevent").
bool ICalLineIs(const QByteArray& line, QByteArrayView text);
// The line begins with text in any case.
bool ICalLineStartsWith(const QByteArray& line, QByteArrayView text);
// The line begins with name followed by ";" or ":", in any case.
bool ICalLineHasName(const QByteArray& line, QByteArrayView name);
// A folded continuation: a line that begins with a blank or another control character.
bool IsICalContinuation(const QByteArray& line);

// Finds the first ":" outside double quotes from position from, carrying the
// quote state; -1 when there is none yet. Lets a caller scan a growing text once.
struct TICalColonScan {
    qsizetype Position = 0;
    bool InQuotes = false;
    qsizetype Next(const QByteArray& text);
};

// The value of a parameter (any case, quotes removed) in a parameter text
// such as `CN="Doe, Jane";RSVP=TRUE`; empty when absent.
QByteArray ICalParameter(const QByteArray& params, const QByteArray& name);
// A parameter value made safe to write inside double quotes.
QString QuotableParameterValue(const QString& value);

// "\" "," ";" escaped and every line break (CR LF, lone LF, lone CR) as "\n".
QByteArray EscapeICalText(const QByteArray& text);
// "\\" first, then "\,", "\;" and "\n"/"\N" (as CR LF), in one pass.
QString UnescapeICalText(const QString& text);
// Physical lines of at most 76 octets (continuations: a blank and 75), never
// splitting a UTF-8 sequence.
QByteArrayList FoldICalLine(const QByteArray& line);

class TICalZoneRules;

// Wall-clock times of named zones as local time: IANA names, Windows names and
// paths ending in an IANA name; the lookups are remembered. A name no zone
// database knows is read by the rules of the file's own VTIMEZONE of that id.
class TICalZones {
public:
    // Local time of the wall-clock value in zone name; unknown names read as local time.
    TDateTime ToLocal(TDateTime wallClock, const QString& name);
    // Notes the zone a VTIMEZONE block (its lines, folds joined) defines.
    void Define(const QByteArrayList& block);
    void ClearDefined() { FDefined.clear(); }

private:
    QHash<QString, QTimeZone> FZones;
    QHash<QString, std::shared_ptr<TICalZoneRules>> FDefined;
    QTimeZone Find(const QString& name);
};
