/*
 * Mends one message, held as a list of lines, in place. One pass over the headers notes where the
 * block ends, whether it has a date and which Content-Type names a boundary, as indexes into the
 * list. Later steps insert and remove lines, so those indexes are moved along with them. The date
 * goes in first, then attachment lines move from the tail into the headers, and the Content-Type
 * is relabelled last.
 */
#include "foundation/CRepairImport.h"


namespace {

bool IsBlankLine(const QByteArray& line) { return line.trimmed().isEmpty(); }

bool StartsWithNoCase(const QByteArray& line, const char* prefix)
{
    return qstrnicmp(line.constData(), prefix, qstrlen(prefix)) == 0;
}

// The boundary parameter's value: quoted or up to the next blank or semicolon.
QByteArray BoundaryOf(const QByteArray& value)
{
    qsizetype at = value.toLower().indexOf("boundary=");
    if (at < 0)
        return {};
    QByteArray rest = value.mid(at + 9).trimmed();
    if (rest.startsWith('"')) {
        qsizetype close = rest.indexOf('"', 1);
        return close < 0 ? rest.mid(1) : rest.mid(1, close - 1);
    }
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != ';' && rest[end] != ' ' && rest[end] != '\t')
        ++end;
    return rest.left(end);
}

bool IsFoldLine(const QByteArrayList& lines, qsizetype i)
{
    // The cast matters where char is signed: a byte from 0x80 up would be negative and pass for
    // white space.
    return i < lines.size() && !lines[i].isEmpty() && static_cast<uchar>(lines[i][0]) <= 32;
}

struct HeaderScan {
    qsizetype End = 0; // index of the blank line after the header block (or size)
    bool HasDate = false;
    qsizetype ContentType = -1;
    int Folds = 0;
    QByteArray Boundary;
};

HeaderScan ScanHeaders(const QByteArrayList& lines, qsizetype start)
{
    HeaderScan scan;
    qsizetype i = start;
    for (; i < lines.size() && !IsBlankLine(lines[i]); ++i) {
        const QByteArray& line = lines[i];
        if (StartsWithNoCase(line, "date:"))
            scan.HasDate = true;
        if (!StartsWithNoCase(line, "content-type:"))
            continue;
        QByteArray value = line.mid(13).trimmed();
        int folds = 0;
        // The boundary may stand on a folded line, so up to two of them are joined to the value
        // before it is searched.
        while (folds < 2 && IsFoldLine(lines, i + 1 + folds)) {
            value += lines[i + 1 + folds];
            ++folds;
        }
        QByteArray boundary = BoundaryOf(value);
        // A Content-Type without a boundary is not recorded, so ContentType stays -1 and the
        // relabelling leaves it alone.
        if (!boundary.isEmpty()) {
            scan.ContentType = i;
            scan.Folds = folds;
            scan.Boundary = boundary;
        }
    }
    scan.End = i;
    return scan;
}

// "Tue Mar  5 09:15:00 2002" as "Date: Tue, 5 Mar 2002 09:15:00".
QByteArray DateLineOf(const QByteArray& envelopeDate)
{
    // simplified() turns the two blanks before a one-digit day into one, which keeps the day at
    // index 2. Short input is padded with empty parts so that no index runs out of range.
    QList<QByteArray> parts = envelopeDate.simplified().split(' ');
    while (parts.size() < 5)
        parts.append(QByteArray());
    return "Date: " + parts[0] + ", " + parts[2] + ' ' + parts[1] + ' ' + parts[4] + ' ' + parts[3];
}

} // namespace

void RepairImportedMessage(QByteArrayList& lines)
{
    qsizetype first = 0;
    while (first < lines.size() && IsBlankLine(lines[first]))
        ++first;
    if (first == lines.size())
        return;

    QByteArray envelopeDate;
    qsizetype headerStart = first;
    if (lines[first].startsWith("From ")) {
        QByteArray rest = lines[first].mid(5).trimmed();
        qsizetype blank = rest.indexOf(' ');
        // The first word after "From " is the sender; what follows it is the date.
        envelopeDate = blank < 0 ? QByteArray() : rest.mid(blank + 1).trimmed();
        headerStart = first + 1;
    }

    HeaderScan scan = ScanHeaders(lines, headerStart);
    if (!scan.HasDate && !envelopeDate.isEmpty() && headerStart < lines.size() && !IsBlankLine(lines[headerStart])) {
        lines.insert(headerStart, DateLineOf(envelopeDate));
        // The new line pushes the rest of the header block down by one, and the noted indexes must
        // follow.
        ++scan.End;
        if (scan.ContentType >= 0)
            ++scan.ContentType;
    }

    // Trailing "attachment converted:" lines, in their order, become headers.
    qsizetype last = lines.size() - 1;
    QByteArrayList names;
    // Going backwards, a removal does not shift the lines still to be looked at, and prepending
    // restores the original order. The first other non-blank line ends the search.
    for (; last > scan.End; --last) {
        const QByteArray trimmed = lines[last].trimmed();
        if (trimmed.isEmpty())
            continue;
        if (!StartsWithNoCase(trimmed, "attachment converted:"))
            break;
        QByteArray name = trimmed.mid(21).trimmed();
        name.replace("\"", "");
        if (name.isEmpty())
            continue;
        lines.removeAt(last);
        names.prepend("X-Tavo-Attachment: " + name);
    }
    // Inserted before the blank line, the names join the header block; ContentType lies above them
    // and stays valid.
    for (qsizetype k = 0; k < names.size(); ++k)
        lines.insert(scan.End + k, names[k]);
    scan.End += names.size();

    if (scan.ContentType < 0)
        return;
    // A body that still holds a boundary line keeps its parts.
    const QByteArray delimiter = "--" + scan.Boundary;
    for (qsizetype i = scan.End; i < lines.size(); ++i)
        if (lines[i].startsWith(delimiter))
            return;
    QByteArray type = "text/plain";
    // Only the first five body lines decide between HTML and plain text.
    for (qsizetype i = scan.End + 1; i < lines.size() && i <= scan.End + 5; ++i) {
        const QByteArray lower = lines[i].toLower();
        if (lower.contains("<html") || lower.contains("<!--"))
            type = "text/html";
    }
    lines[scan.ContentType] = "Content-Type: " + type;
    lines.remove(scan.ContentType + 1, scan.Folds);
}
