/*
 * Takes iCalendar text apart and prepares it for writing at the level of single lines, and turns
 * wall-clock times of named zones into local time. The line tests, colon scan and parameter search
 * work on raw bytes; folding cuts purely by octets and knows nothing of escapes, so it belongs
 * after escaping. TICalZones asks Qt's zone database first and falls back on rules read by Define,
 * so a block has to be defined before times in its zone are converted.
 */
#include "calendar/model/CICalText.h"

#include "calendar/model/CICalZoneRules.h"

#include <QTimeZone>

namespace {

constexpr qsizetype kFirstLineWidth = 76;
constexpr qsizetype kContinuationWidth = 75;
// Longer texts name no zone; they are not looked up.
constexpr qsizetype kLongestZoneName = 200;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The end of a piece of at most width octets from start, moved back to the
// beginning of a UTF-8 sequence when the cut would split one.
qsizetype PieceEnd(const QByteArray& line, qsizetype start, qsizetype width)
{
    qsizetype end = start + width;
    if (end >= line.size())
        return line.size();
    // With a width of 76 and a two-byte character at octets 75 and 76, line[76] is a continuation
    // byte, so the cut moves back to 75 and the character opens the next piece.
    qsizetype back = end;
    while (back > start && IsUtf8Continuation(line[back]))
        --back;
    // In malformed text a long run of continuation bytes can push the cut back to start; the full
    // width is used then, because an empty piece would keep FoldICalLine looping.
    return back > start ? back : end;
}

QTimeZone ZoneById(const QString& id)
{
    const QByteArray bytes = id.toUtf8();
    return QTimeZone::isTimeZoneIdAvailable(bytes) ? QTimeZone(bytes) : QTimeZone();
}

} // namespace

bool ICalLineIs(const QByteArray& line, QByteArrayView text)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && IsBlank(line[start]))
        ++start;
    while (end > start && IsBlank(line[end - 1]))
        --end;
    return qstrnicmp(line.constData() + start, end - start, text.data(), text.size()) == 0;
}

bool ICalLineStartsWith(const QByteArray& line, QByteArrayView text)
{
    return line.size() >= text.size() && qstrnicmp(line.constData(), text.size(), text.data(), text.size()) == 0;
}

bool ICalLineHasName(const QByteArray& line, QByteArrayView name)
{
    const qsizetype length = name.size();
    // The size test guarantees that line[length] exists, and the separator test keeps "DUE" from
    // matching "DUEX:1".
    if (line.size() <= length || !ICalLineStartsWith(line, name))
        return false;
    return line[length] == ';' || line[length] == ':';
}

bool IsICalContinuation(const QByteArray& line)
{
    // Where char is signed, a UTF-8 byte of 0x80 or more would compare as negative without the
    // cast and pass for a control character.
    return !line.isEmpty() && static_cast<unsigned char>(line[0]) <= ' ';
}

qsizetype TICalColonScan::Next(const QByteArray& text)
{
    // Position stays on a found colon, so calling again returns the same one. After -1 it rests at
    // the end of the text, so the next call reads only what was appended; the part already scanned
    // must not change.
    for (; Position < text.size(); ++Position) {
        const char c = text[Position];
        if (c == '"')
            InQuotes = !InQuotes;
        else if (c == ':' && !InQuotes)
            return Position;
    }
    return -1;
}

QByteArray ICalParameter(const QByteArray& params, const QByteArray& name)
{
    qsizetype at = 0;
    while (at < params.size()) {
        qsizetype end = at;
        bool inQuotes = false;
        // A ";" inside quotes does not end a piece. For RSVP in `CN="Doe, Jane";RSVP=TRUE` the
        // first piece ends at 14, the next starts at 15 and yields TRUE. An unclosed quote makes
        // the rest one piece.
        while (end < params.size() && (inQuotes || params[end] != ';')) {
            if (params[end] == '"')
                inQuotes = !inQuotes;
            ++end;
        }
        const QByteArray piece = params.mid(at, end - at).trimmed();
        if (piece.size() > name.size() && piece[name.size()] == '='
            && qstrnicmp(piece.constData(), name.constData(), name.size()) == 0) {
            QByteArray value = piece.mid(name.size() + 1);
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
        at = end + 1;
    }
    return {};
}

QString QuotableParameterValue(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (const QChar c : value) {
        if (c != u'"' && c.category() != QChar::Other_Control)
            result += c;
    }
    return result;
}

QByteArray EscapeICalText(const QByteArray& text)
{
    QByteArray result;
    result.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' || c == ',' || c == ';') {
            result += '\\';
            result += c;
        } else if (c == '\r' || c == '\n') {
            result += "\\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            result += c;
        }
    }
    return result;
}

QString UnescapeICalText(const QString& text)
{
    if (!text.contains(u'\\'))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 >= text.size()) {
            result += c;
            continue;
        }
        const QChar next = text[i + 1];
        if (next == u'\\' || next == u',' || next == u';')
            result += next;
        else if (next == u'n' || next == u'N')
            result += QStringLiteral("\r\n");
        else {
            // An unknown escape keeps its backslash, and the character after it is handled by the
            // next round.
            result += c;
            continue;
        }
        ++i;
    }
    return result;
}

QByteArrayList FoldICalLine(const QByteArray& line)
{
    QByteArrayList lines;
    qsizetype start = 0;
    qsizetype end = PieceEnd(line, start, kFirstLineWidth);
    lines << line.left(end);
    while (end < line.size()) {
        start = end;
        end = PieceEnd(line, start, kContinuationWidth);
        lines << ' ' + line.mid(start, end - start);
    }
    return lines;
}

TDateTime TICalZones::ToLocal(TDateTime wallClock, const QString& name)
{
    // The database wins over a VTIMEZONE with the same id; a name found in neither leaves the time
    // unchanged.
    const QTimeZone zone = Find(name);
    if (!zone.isValid()) {
        const auto defined = FDefined.constFind(name.trimmed());
        if (defined == FDefined.constEnd())
            return wallClock;
        return DateTimeUtil::UtcToLocal((*defined)->ToUtc(wallClock));
    }
    const QDateTime there = DateTimeUtil::ToQDateTime(wallClock, zone);
    return there.isValid() ? DateTimeUtil::FromQDateTime(there.toLocalTime()) : wallClock;
}

void TICalZones::Define(const QByteArrayList& block)
{
    auto rules = std::make_shared<TICalZoneRules>();
    if (rules->Read(block))
        FDefined.insert(rules->Id(), rules);
}

// Other programs name zones by IANA name, by Windows name, or by a path whose
// tail is an IANA name ("/example.org/tzfile/America/New_York").
QTimeZone TICalZones::Find(const QString& name)
{
    const QString key = name.trimmed();
    if (key.isEmpty() || key.size() > kLongestZoneName)
        return {};
    const auto known = FZones.constFind(key);
    if (known != FZones.constEnd())
        return *known;
    QTimeZone zone = ZoneById(key);
    if (!zone.isValid()) {
        const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(key.toUtf8());
        if (!iana.isEmpty())
            zone = QTimeZone(iana);
    }
    // Longer tails are tried first: "example.org/tzfile/America/New_York", then
    // "tzfile/America/New_York", then "America/New_York", which ends the loop.
    for (qsizetype slash = key.indexOf(u'/'); !zone.isValid() && slash >= 0; slash = key.indexOf(u'/', slash + 1))
        zone = ZoneById(key.mid(slash + 1));
    // Failed lookups are stored too, as an invalid zone, so an unknown name goes through the
    // searches above once.
    FZones.insert(key, zone);
    return zone;
}
