/*
 * Cuts iCalendar text into header, items and trailer, reads and edits the properties of one
 * current item, and writes the items back under a fresh calendar head. Loading ends in Parse,
 * which selects the first item; NextItem and SelectItemAt set ItemStart and ItemEnd, and property
 * calls work between these two indexes into Lines. A read goes from PropertyLines, which finds
 * where properties begin, through ReadPropertyAt, which gathers their folded pieces, to ValueOf,
 * which decodes them. Code that adds or removes lines must shift ItemEnd by the same count, and
 * ItemStart too when the lines stand before the item.
 */
#include "calendar/model/CtwVCalendar.h"

#include "foundation/CCodePages.h"
#include "foundation/CVersionInfo.h"
#include "foundation/FProcs.h"
#include "foundation/FtwCommon.h"

#include <climits>

namespace {

// Only events and tasks count as items. Any other component before the first of them stays in the
// header; one between two items stays in Lines and is stepped over by NextItem.
bool IsItemBegin(const QByteArray& line)
{
    return ICalLineIs(line, "BEGIN:VEVENT") || ICalLineIs(line, "BEGIN:VTODO");
}

bool IsItemEndLine(const QByteArray& line)
{
    return ICalLineIs(line, "END:VEVENT") || ICalLineIs(line, "END:VTODO");
}

bool IsClosingLine(const QByteArray& line)
{
    return IsItemEndLine(line) || ICalLineIs(line, "END:VCALENDAR");
}

// A structure line that a quoted-printable soft break must not swallow.
bool IsBlockLine(const QByteArray& line)
{
    return ICalLineStartsWith(line, "BEGIN:") || ICalLineStartsWith(line, "END:");
}

// A plain substring test on upper-cased bytes, so a filter such as "RSVP=TRUE" matches wherever it
// stands among the parameters.
bool ContainsInAnyCase(const QByteArray& text, const QString& part)
{
    return text.toUpper().contains(part.toUtf8().toUpper());
}

// The program's version does not change while it runs: read it once.
QString ProductIdentity()
{
    static const QString identity = []() -> QString {
        QString version;
        QString build;
        ReadProgramVersion(version, build);
        // With version "1.2" and build "3" the name ends in "/1.2.3"; doubling the slash and
        // putting "-//" in front gives the form "-//Name//1.2.3".
        QString name = QStringLiteral("Sorla/") + version + u'.' + build;
        return QStringLiteral("-//") + name.replace(u'/', QStringLiteral("//"));
    }();
    return identity;
}

} // namespace

TtwVCalendar::TtwVCalendar(bool exportUTC, double zoneOffset)
    : ZoneOffset(zoneOffset), ProdID(ProductIdentity()), FExportUTCSetting(exportUTC)
{
    Clear();
}

// Drops everything that came from a file, but keeps ZoneOffset and ProdID. ExportUTC goes back to
// the constructor's setting, so a change made for one calendar does not carry over to the next.
void TtwVCalendar::Clear()
{
    Lines.clear();
    Header.clear();
    Trailer.clear();
    ItemIndex = -1;
    ItemStart = 0;
    ItemEnd = 0;
    Method.clear();
    OwnAddress.clear();
    AttendeeParams.clear();
    ExportUTC = FExportUTCSetting;
    ResetItem();
}

// NoteRsvp only ever raises RsvpRequested, so it must be lowered here before another item is
// looked at.
void TtwVCalendar::ResetItem()
{
    IsTask = false;
    UID.clear();
    RsvpRequested = false;
}

// A null list leaves the loaded calendar as it is. OwnAddress must be set before Parse, because
// selecting the first item already compares attendees with it.
void TtwVCalendar::LoadFromStrings(const QByteArrayList* strings, const QString& ownAddress)
{
    if (!strings)
        return;
    OwnAddress = ownAddress;
    Lines = *strings;
    Parse();
}

// CR LF, a lone CR and a lone LF each end one line. "A\r\nB" gives "A" and "B"; a line break at
// the very end adds no empty line after it.
void TtwVCalendar::LoadFromText(const QByteArray& text, const QString& ownAddress)
{
    QByteArrayList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines << text.mid(start, i - start);
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    LoadFromStrings(&lines, ownAddress);
}

// Header, items and trailer are cut once, by index. An item left without its
// END line (a truncated file) still reads: it runs to the calendar's END line.
void TtwVCalendar::Parse()
{
    ItemIndex = -1;
    ItemStart = 0;
    ItemEnd = 0;
    UID.clear();
    RsvpRequested = false;
    // Runs while Lines still holds the whole text: the zones usually stand in the header, which is
    // cut away below.
    DefineZones();
    qsizetype first = 0;
    while (first < Lines.size() && Lines[first].trimmed().isEmpty())
        ++first;
    Lines.remove(0, first);
    if (Lines.isEmpty())
        return;
    if (!ICalLineIs(Lines[0], "BEGIN:VCALENDAR")) {
        // Not a calendar: nothing of it is an item, nothing of it is written back.
        Header = Lines;
        Lines.clear();
        return;
    }
    while (Lines.size() > 1 && Lines.last().trimmed().isEmpty())
        Lines.removeLast();
    qsizetype headerEnd = 0;
    while (headerEnd < Lines.size() && !IsItemBegin(Lines[headerEnd])) {
        const QByteArray& line = Lines[headerEnd];
        if (ICalLineStartsWith(line, "METHOD:"))
            Method = CodePages::DecodeUtf8OrSystem(line.mid(line.indexOf(':') + 1)).trimmed();
        ++headerEnd;
    }
    // The last BEGIN and the last END of an item decide where the trailer starts. If the END comes
    // later, the trailer starts right after it.
    qsizetype lastBegin = -1;
    qsizetype lastEnd = -1;
    for (qsizetype i = headerEnd; i < Lines.size(); ++i) {
        if (IsItemBegin(Lines[i]))
            lastBegin = i;
        else if (IsItemEndLine(Lines[i]))
            lastEnd = i;
    }
    qsizetype trailerStart = Lines.size();
    if (lastEnd > lastBegin) {
        trailerStart = lastEnd + 1;
    } else if (lastBegin >= 0) {
        // The last item has no END line, so the calendar's END line stops it. With
        // BEGIN:VCALENDAR, BEGIN:VEVENT, UID and END:VCALENDAR at 0 to 3, trailerStart becomes 3
        // and Lines keeps 1 and 2. Without that END line the item runs to the end of the text.
        for (qsizetype i = lastBegin + 1; i < Lines.size() && trailerStart == Lines.size(); ++i) {
            if (ICalLineIs(Lines[i], "END:VCALENDAR"))
                trailerStart = i;
        }
    }
    Header = Lines.mid(0, headerEnd);
    Trailer = Lines.mid(trailerStart);
    // From here on indexes count from the first item's BEGIN line, no longer from the top of the
    // file.
    Lines = Lines.mid(headerEnd, trailerStart - headerEnd);
    NextItem();
}

// Every VTIMEZONE of the text, wherever it stands (a file of several
// calendars has one before each calendar's items).
void TtwVCalendar::DefineZones()
{
    FZones.ClearDefined();
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        if (!ICalLineIs(Lines[i], "BEGIN:VTIMEZONE"))
            continue;
        QByteArrayList block;
        qsizetype end = i;
        while (end < Lines.size() && !ICalLineIs(Lines[end], "END:VTIMEZONE")) {
            // Zone lines are unfolded here, dropping the one leading fold character, so Define
            // gets whole lines. The block begins with its BEGIN line and does not hold its END
            // line.
            if (IsICalContinuation(Lines[end]) && !block.isEmpty())
                block.last() += Lines[end].mid(1);
            else
                block << Lines[end];
            ++end;
        }
        FZones.Define(block);
        i = end;
    }
}

// Walks on from the current item rather than counting from the top, so that
// reading every item of a file stays linear in its length.
bool TtwVCalendar::NextItem()
{
    int start = ItemIndex < 0 ? 0 : ItemStart + 1;
    while (start < Lines.size() && !IsItemBegin(Lines[start]))
        ++start;
    if (start >= Lines.size())
        return false;
    ++ItemIndex;
    return SelectItemAt(start);
}

// A line that is no item's BEGIN is refused before anything is reset, so a failed call leaves the
// current item selected. ItemStart and ItemEnd must be set before GetProperty and NoteRsvp, which
// search between them.
bool TtwVCalendar::SelectItemAt(int line)
{
    if (line < 0 || line >= Lines.size() || !IsItemBegin(Lines[line]))
        return false;
    ResetItem();
    ItemStart = line;
    ItemEnd = FindItemEnd(line);
    IsTask = ICalLineIs(Lines[line], "BEGIN:VTODO");
    UID = GetProperty(QStringLiteral("UID"), 1);
    NoteRsvp();
    return true;
}

// Both indexes move down by the block's length, so the current item stays selected although its
// lines have moved.
void TtwVCalendar::AddLeadingBlock(const QByteArrayList& lines)
{
    Lines = lines + Lines;
    ItemStart += int(lines.size());
    ItemEnd += int(lines.size());
}

// The item's END line; for an item without one, its last line before the next item.
int TtwVCalendar::FindItemEnd(int start) const
{
    for (int i = start + 1; i < Lines.size(); ++i) {
        if (IsItemEndLine(Lines[i]))
            return i;
        if (IsItemBegin(Lines[i]))
            return i - 1;
    }
    return static_cast<int>(Lines.size()) - 1;
}

void TtwVCalendar::NoteRsvp()
{
    if (OwnAddress.isEmpty())
        return;
    // The attendee is the user when its address is the user's, whole: a
    // longer address holding it (xme@example.com.evil) is someone else's.
    const QString own = GetEmailAddress(OwnAddress).trimmed();
    QStringList values;
    GetPropertyValues(QStringLiteral("ATTENDEE"), values, false, QStringLiteral("RSVP=TRUE"));
    for (QString value : std::as_const(values)) {
        value = value.trimmed();
        if (value.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
            value.remove(0, 7);
        if (!own.isEmpty() && value.trimmed().compare(own, Qt::CaseInsensitive) == 0)
            RsvpRequested = true;
    }
}

// The lines between BEGIN and END, both left out. An item with BEGIN at 0 and END at 1 gives First
// 1 and Last 0, an empty range that the callers' loops pass over. False when no item is selected,
// as after Clear.
bool TtwVCalendar::ItemRange(TRange& range) const
{
    if (ItemStart >= ItemEnd || ItemEnd >= Lines.size() || ItemStart < 0)
        return false;
    range.First = ItemStart + 1;
    range.Last = IsItemEndLine(Lines[ItemEnd]) ? ItemEnd - 1 : ItemEnd;
    return true;
}

// A name may lead into sub-blocks, each step ending in ":". For "VALARM:TRIGGER" with BEGIN:VALARM
// at 10 and END:VALARM at 12, range becomes 11 to 11 and property "TRIGGER". Only the first block
// of that name is entered; one without an END line runs to the end of the range.
bool TtwVCalendar::SearchRange(const QString& name, TRange& range, QByteArray& property) const
{
    if (!ItemRange(range))
        return false;
    property = name.toUtf8();
    for (qsizetype colon = property.indexOf(':'); colon >= 0; colon = property.indexOf(':')) {
        const QByteArray begin = "BEGIN:" + property.left(colon);
        const QByteArray end = "END:" + property.left(colon);
        property = property.mid(colon + 1);
        int blockBegin = range.First;
        while (blockBegin <= range.Last && !ICalLineIs(Lines[blockBegin], begin.constData()))
            ++blockBegin;
        if (blockBegin > range.Last)
            continue;
        int blockEnd = blockBegin + 1;
        while (blockEnd <= range.Last && !ICalLineIs(Lines[blockEnd], end.constData()))
            ++blockEnd;
        range = TRange {blockBegin + 1, blockEnd - 1};
    }
    return !property.isEmpty();
}

// RFC 5545 lets a fold fall anywhere, even inside a name ("DTST" / " ART:")
// or right after it (" ;VALUE=DATE"): a line too short to show whether the
// name ends there is read on into its continuations, up to line last.
bool TtwVCalendar::HeadHasName(int line, int last, QByteArrayView name) const
{
    const QByteArray& first = Lines[line];
    // A line longer than the name already shows the character after it, and a line that is not the
    // beginning of the name cannot grow into it. Only the rest need their continuations.
    if (first.size() > name.size() || !ICalLineStartsWith(name.toByteArray(), first))
        return ICalLineHasName(first, name);
    QByteArray head = first;
    for (int next = line + 1; head.size() <= name.size() && next <= last && IsICalContinuation(Lines[next]); ++next)
        head += Lines[next].mid(1);
    return ICalLineHasName(head, name);
}

// Lines inside sub-blocks (BEGIN:x … END:x) belong to the block, not the item.
QList<int> TtwVCalendar::PropertyLines(const QString& name, int max, QByteArray* property) const
{
    QList<int> found;
    TRange range;
    QByteArray bare;
    if (max < 1 || !SearchRange(name, range, bare))
        return found;
    int depth = 0;
    for (int i = range.First; i <= range.Last; ++i) {
        const QByteArray& line = Lines[i];
        if (ICalLineStartsWith(line, "BEGIN:")) {
            ++depth;
        } else if (ICalLineStartsWith(line, "END:")) {
            // Kept from going below zero, so that a stray END line does not hide the properties
            // after it.
            depth = qMax(depth - 1, 0);
        } else if (depth == 0 && HeadHasName(i, range.Last, bare)) {
            found << i;
            if (found.size() >= max)
                break;
        }
    }
    if (property)
        *property = bare;
    return found;
}

// Zero means not found; it is never a property's line, since a search starts at least one line
// below the item's BEGIN.
int TtwVCalendar::FindPropertyLine(const QString& name, int n) const
{
    const QList<int> lines = PropertyLines(name, n);
    return lines.size() == n ? lines.last() : 0;
}

int TtwVCalendar::LastContinuableLine() const
{
    TRange range;
    return ItemRange(range) ? range.Last : static_cast<int>(Lines.size()) - 1;
}

// Parameters may be folded too: the value begins after the first ":" outside
// double quotes, wherever the folding put it.
TtwVCalendar::TPropertyText TtwVCalendar::ReadPropertyAt(int line, qsizetype nameLength, bool raw) const
{
    TPropertyText text;
    const int limit = LastContinuableLine();
    int current = line;
    QByteArray head = Lines[line];
    TICalColonScan scan;
    scan.Position = nameLength;
    qsizetype colon = scan.Next(head);
    while (colon < 0 && current < limit && IsICalContinuation(Lines[current + 1])) {
        ++current;
        head += Lines[current].mid(1);
        colon = scan.Next(head);
    }
    text.LastLine = current;
    const qsizetype paramsEnd = colon < 0 ? head.size() : colon;
    // In "DTSTART;TZID=X:2024" nameLength is 7 and the colon is at 14, so six bytes from position
    // 8 are taken: "TZID=X".
    if (nameLength < head.size() && head[nameLength] == ';')
        text.Params = head.mid(nameLength + 1, paramsEnd - nameLength - 1);
    if (colon < 0)
        return text;
    text.QuotedPrintable = ContainsInAnyCase(text.Params, QStringLiteral("QUOTED-PRINTABLE"));
    text.Pieces << (raw ? head : head.mid(colon + 1));
    bool softBreak = text.QuotedPrintable && text.Pieces.last().endsWith('=');
    while (current < limit) {
        const QByteArray& next = Lines[current + 1];
        // After a line ending in "=" the next one belongs to the value even without a leading
        // blank: "abc=" and "def" are two pieces. Only a BEGIN or END line stops this, so a broken
        // value cannot run over the item's end.
        if (softBreak && !IsBlockLine(next))
            text.Pieces << next;
        else if (IsICalContinuation(next))
            text.Pieces << (text.QuotedPrintable ? next : next.mid(1));
        else
            break;
        softBreak = text.QuotedPrintable && next.endsWith('=');
        ++current;
    }
    text.LastLine = current;
    return text;
}

bool TtwVCalendar::ReadProperty(const QString& name, TPropertyText& text) const
{
    QByteArray property;
    const QList<int> lines = PropertyLines(name, 1, &property);
    if (lines.isEmpty())
        return false;
    text = ReadPropertyAt(lines.first(), property.size(), false);
    return true;
}

// Pieces are joined as bytes before decoding, so a fold inside a UTF-8
// sequence reads back whole.
QString TtwVCalendar::ValueOf(const TPropertyText& text) const
{
    if (!text.QuotedPrintable)
        return UnescapeICalText(CodePages::DecodeUtf8OrSystem(text.Pieces.join()));
    QByteArray bytes = DecodeQuotedPrintableLines(text.Pieces);
    if (bytes.endsWith("\r\n"))
        bytes.chop(2);
    return CodePages::DecodeUtf8OrSystem(bytes);
}

// n counts from 1. An absent property gives an empty string, while one whose parameters lack the
// filter gives a single blank, so callers can tell the two apart.
QString TtwVCalendar::GetProperty(const QString& name, int n, bool raw, const QString& filter) const
{
    QByteArray property;
    const QList<int> lines = PropertyLines(name, n, &property);
    if (n < 1 || lines.size() < n)
        return {};
    const TPropertyText text = ReadPropertyAt(lines.last(), property.size(), raw);
    if (!filter.isEmpty() && !ContainsInAnyCase(text.Params, filter))
        return QStringLiteral(" ");
    return ValueOf(text);
}

// Adds to the list without clearing it; empty values and those failing the filter are left out.
void TtwVCalendar::GetPropertyValues(const QString& name, QStringList& list, bool raw, const QString& filter) const
{
    QByteArray property;
    for (const int line : PropertyLines(name, INT_MAX, &property)) {
        const TPropertyText text = ReadPropertyAt(line, property.size(), raw);
        if (!filter.isEmpty() && !ContainsInAnyCase(text.Params, filter))
            continue;
        const QString value = ValueOf(text);
        if (!value.isEmpty())
            list << value;
    }
}

void TtwVCalendar::InsertLine(int at, const QByteArray& line)
{
    Lines.insert(at, line);
}

// Before the item's END line; after the last line of an item that has none.
void TtwVCalendar::SetProperty(const QString& name, const QString& value, const QString& params)
{
    if (value.isEmpty())
        return;
    QByteArray head = name.toUtf8().toUpper();
    if (!params.isEmpty())
        head += ';' + params.toUtf8();
    InsertProperty(head + ':' + EscapeICalText(value.toUtf8()));
}

// Writes the value unescaped, for values whose commas and semicolons are part of their structure,
// as in a recurrence rule.
void TtwVCalendar::SetValueProperty(const QString& name, const QString& value, const QString& params)
{
    if (value.isEmpty())
        return;
    QByteArray head = name.toUtf8().toUpper();
    if (!params.isEmpty())
        head += ';' + params.toUtf8();
    InsertProperty(head + ':' + value.toUtf8());
}

void TtwVCalendar::InsertProperty(const QByteArray& line)
{
    const bool beforeEnd = ItemEnd < Lines.size() && IsClosingLine(Lines[ItemEnd]);
    int at = static_cast<int>(Lines.size());
    if (beforeEnd)
        at = ItemEnd;
    else if (ItemEnd + 1 < Lines.size())
        at = ItemEnd + 1;
    // ItemEnd grows with each folded line. With the END line at 5, two folded lines go to 5 and 6
    // and END is then at 7, so the next property lands after this one.
    for (const QByteArray& folded : FoldICalLine(line)) {
        InsertLine(at++, folded);
        ++ItemEnd;
    }
}

QList<TtwVCalendar::TWhen> TtwVCalendar::DateValues(const QString& name) const
{
    QList<TWhen> values;
    QByteArray property;
    for (const int line : PropertyLines(name, INT_MAX, &property)) {
        const TPropertyText text = ReadPropertyAt(line, property.size(), false);
        const QString zone = CodePages::DecodeUtf8OrSystem(ICalParameter(text.Params, "TZID")).trimmed();
        const bool dateType = ICalParameter(text.Params, "VALUE").compare("DATE", Qt::CaseInsensitive) == 0;
        // One property may list several dates, and of a period "start/end" only the start is
        // taken. "20240105T090000Z,20240106" gives a UTC time and a whole day. A zone is kept only
        // for timed values without "Z"; values that convert to 0 are dropped.
        for (QString value : CodePages::DecodeUtf8OrSystem(text.Pieces.join()).split(u',')) {
            value = value.section(u'/', 0, 0).trimmed().toUpper();
            TWhen when;
            when.Utc = value.endsWith(u'Z');
            if (when.Utc)
                value.chop(1);
            when.Date = dateType || (value.size() == 8 && !value.contains(u'T'));
            when.Zone = when.Utc || when.Date ? QString() : zone;
            when.Wall = ICalToDateTime(value, 0);
            if (when.Wall != 0)
                values << when;
        }
    }
    return values;
}

bool TtwVCalendar::HasStart() const
{
    return IsTask || !DateValues(QStringLiteral("DTSTART")).isEmpty();
}

QString NoStartReport(const QString& subject)
{
    return QStringLiteral("The appointment \"%1\" has no start date; it was not imported.").arg(subject);
}

// ZoneOffset is added to timed values only: a whole day must not slip to the day before or after.
TDateTime TtwVCalendar::LocalOf(const TWhen& when)
{
    if (when.Utc)
        return DateTimeUtil::UtcToLocal(when.Wall) + ZoneOffset;
    if (!when.Zone.isEmpty())
        return FZones.ToLocal(when.Wall, when.Zone) + ZoneOffset;
    return when.Wall + (when.Date ? 0 : ZoneOffset);
}

void TtwVCalendar::DeleteProperty(const QString& name)
{
    QByteArray property;
    const QList<int> lines = PropertyLines(name, INT_MAX, &property);
    if (lines.isEmpty())
        return;
    QByteArrayList kept;
    kept.reserve(Lines.size());
    int next = 0;
    int removed = 0;
    for (const int line : lines) {
        // A soft-broken value can hold a line that looks like the same property; it went with the
        // property before it and must not be cut twice.
        if (line < next)
            continue;
        const int last = ReadPropertyAt(line, property.size(), false).LastLine;
        kept += Lines.mid(next, line - next);
        removed += last - line + 1;
        next = last + 1;
    }
    kept += Lines.mid(next);
    // Lines is replaced only after the loop, because the indexes found above refer to the old
    // list. ItemStart stays, as all removed lines lie below it.
    Lines = kept;
    ItemEnd -= removed;
}

void TtwVCalendar::AddAttendees(const QString& name, const QString& addressText, const QString& extraParams)
{
    QStringList addresses;
    SplitQuotedCommaList(addressText, addresses);
    for (const QString& address : addresses) {
        if (address.trimmed().isEmpty())
            continue;
        QStringList params;
        const QString display = QuotableParameterValue(GetDisplayName(address).trimmed());
        if (!display.isEmpty())
            params << u"CN=\"" + display + u'"';
        // The flag belongs to the current item, so the item that asked for the reply must still be
        // selected.
        if (RsvpRequested)
            params << QStringLiteral("RSVP=TRUE");
        if (!extraParams.isEmpty())
            params << extraParams;
        SetProperty(name, QStringLiteral("MAILTO:") + GetEmailAddress(address), params.join(u';'));
    }
}

// Appends to the list. Header and Trailer as read are not written; a fresh head is, with PUBLISH
// when no method is set.
void TtwVCalendar::SaveToStrings(QByteArrayList* strings) const
{
    if (!strings)
        return;
    *strings << "BEGIN:VCALENDAR" << "VERSION:2.0" << "PRODID:" + ProdID.toUtf8()
             << "METHOD:" + (Method.isEmpty() ? QByteArray("PUBLISH") : Method.toUtf8());
    *strings += Lines;
    *strings << "END:VCALENDAR";
}

QByteArray TtwVCalendar::SaveToText() const
{
    QByteArrayList lines;
    SaveToStrings(&lines);
    // The iCalendar format ends every line with CR LF, the last one included.
    return lines.join("\r\n") + "\r\n";
}
