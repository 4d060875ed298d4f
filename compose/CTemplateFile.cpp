/*
 * Converts template lines to a TTemplateValues and back, with one marker table serving both
 * directions. ParseTemplateLines looks for the body marker and passes the lines above it to
 * ReadHeaderLine; TemplateFileLines walks the table to write the headers, then adds the style and
 * body markers. Each table row points to the member that holds its value, so a header of an
 * existing kind is added with one row.
 */
#include "compose/CTemplateFile.h"

#include "foundation/CReplaceFile.h"
#include "foundation/CTextLines.h"

namespace {

const QLatin1StringView kBodyMarker("%body%");
const QLatin1StringView kHtmlMarker("%html%");

// Text keeps the value with its blanks, Trimmed strips them. The two Add kinds append to a list,
// so their marker may occur on several lines.
enum class TValueKind { Text, Trimmed, AddLine, AddTrimmedLine };

// The header markers in the order a line is tested against them and the
// order the writer puts them in.
struct TMarker {
    QLatin1StringView Text;
    TValueKind Kind;
    // Exactly one of the two pointers is set in each row: Value for Text and Trimmed, Lines for
    // the Add kinds. The reader picks by Kind and the writer by which pointer is null, so a row
    // that mixes them would go through a null member pointer.
    QString TTemplateValues::*Value;
    QStringList TTemplateValues::*Lines;
};

const TMarker kMarkers[] = {
    {QLatin1StringView("%to%:"), TValueKind::AddLine, nullptr, &TTemplateValues::ToLines},
    {QLatin1StringView("%cc%:"), TValueKind::AddLine, nullptr, &TTemplateValues::CcLines},
    {QLatin1StringView("%bcc%:"), TValueKind::AddLine, nullptr, &TTemplateValues::BccLines},
    {QLatin1StringView("%subject%:"), TValueKind::Text, &TTemplateValues::Subject, nullptr},
    {QLatin1StringView("%account%:"), TValueKind::Trimmed, &TTemplateValues::Account, nullptr},
    {QLatin1StringView("%from%:"), TValueKind::Trimmed, &TTemplateValues::From, nullptr},
    {QLatin1StringView("%replyto%:"), TValueKind::Text, &TTemplateValues::ReplyTo, nullptr},
    {QLatin1StringView("%userheader%:"), TValueKind::Text, &TTemplateValues::UserHeader, nullptr},
    {QLatin1StringView("%userheaderdata%:"), TValueKind::Text, &TTemplateValues::UserHeaderData, nullptr},
    {QLatin1StringView("%background%:"), TValueKind::Trimmed, &TTemplateValues::Background, nullptr},
    {QLatin1StringView("%attached%:"), TValueKind::AddTrimmedLine, nullptr, &TTemplateValues::Attached},
    {QLatin1StringView("%encoded%:"), TValueKind::AddTrimmedLine, nullptr, &TTemplateValues::Encoded},
};

void ReadHeaderLine(const QString& line, TTemplateValues& values)
{
    // Tested before the table, and the line is then used up: other markers on it are not read.
    if (line.contains(kHtmlMarker, Qt::CaseInsensitive)) {
        values.Styled = true;
        return;
    }
    for (const TMarker& marker : kMarkers) {
        // The marker may stand anywhere in the line, and the first matching row wins. No marker
        // contains another, so the order matters only for a line that holds several.
        const qsizetype at = line.indexOf(marker.Text, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        // "%subject%: Hello" gives " Hello" with its blank, and writing the marker and the value
        // together restores the same line.
        const QString value = line.mid(at + marker.Text.size());
        switch (marker.Kind) {
        case TValueKind::Text: values.*marker.Value = value; break;
        case TValueKind::Trimmed: values.*marker.Value = value.trimmed(); break;
        case TValueKind::AddLine: (values.*marker.Lines).append(value); break;
        case TValueKind::AddTrimmedLine: (values.*marker.Lines).append(value.trimmed()); break;
        }
        return;
    }
}

void WriteValue(QStringList& lines, const TMarker& marker, const QString& value)
{
    // Trimming serves only the test; the value is written with its own blanks.
    if (!value.trimmed().isEmpty())
        lines.append(marker.Text + value);
}

} // namespace

TTemplateValues ParseTemplateLines(const QStringList& lines)
{
    TTemplateValues values;
    qsizetype bodyLine = -1;
    // Stops at the first body marker, so a later "%body%" is ordinary body text. This search
    // respects case, unlike the header markers.
    for (qsizetype i = 0; i < lines.size() && bodyLine < 0; ++i)
        if (lines[i].contains(kBodyMarker))
            bodyLine = i;
    // Without the marker there are no headers: all lines are body and the other values keep their
    // defaults.
    if (bodyLine < 0) {
        values.Body = lines;
        return values;
    }
    for (qsizetype i = 0; i < bodyLine; ++i)
        ReadHeaderLine(lines[i], values);
    values.Body = lines.mid(bodyLine + 1);
    return values;
}

QStringList TemplateFileLines(const TTemplateValues& values)
{
    QStringList lines;
    for (const TMarker& marker : kMarkers) {
        if (marker.Value)
            WriteValue(lines, marker, values.*marker.Value);
        else
            for (const QString& value : values.*marker.Lines)
                WriteValue(lines, marker, value);
    }
    // Has to stand above the body marker, because the reader takes no headers from below it.
    if (values.Styled)
        lines.append(kHtmlMarker);
    // Written even for an empty body; without it the reader would take the header lines as body.
    lines.append(kBodyMarker);
    lines += values.Body;
    return lines;
}

QByteArray TemplateFileText(const TTemplateValues& values)
{
    return TextLines::JoinLines(TemplateFileLines(values)).toUtf8();
}

bool WriteTemplateFile(const QString& path, const TTemplateValues& values, QString* error)
{
    return ReplaceFile(path, TemplateFileText(values), error);
}
