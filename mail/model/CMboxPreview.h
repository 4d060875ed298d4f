// What an index entry takes from a stored message's text besides its header
// fields: the raw start of its preview and the marks of an attachment.
// Compaction and the read-only indexing share them, so both index alike.
#pragma once
#include <QByteArray>
#include <QByteArrayView>

// Body lines are gathered for the preview (each with a CR) until this many bytes.
inline constexpr qsizetype kPreviewBytes = 1024;

bool StartsWithNoCase(QByteArrayView line, const char* prefix);
// The same, for a prefix that starts with a lower-case ASCII letter: most
// lines are told apart by their first byte alone.
inline bool StartsWithLowerNoCase(QByteArrayView line, const char* prefix)
{
    return !line.isEmpty() && (line.front() | 0x20) == prefix[0] && StartsWithNoCase(line, prefix);
}
// The boundary of a multipart message from one of its header lines (the last
// such line wins).
void TakeBoundary(QByteArrayView line, QByteArray& boundary);
// The bytes a stored message shows as its preview: the body start, without
// the preamble and part headers of a multipart body.
QByteArray CleanPreview(QByteArray text, const QByteArray& boundary);
// The header line says the message holds an attachment.
bool MarksAttachment(QByteArrayView line);
// A body line left where an attachment was taken out.
inline bool IsConvertedAttachmentLine(QByteArrayView line)
{
    return StartsWithLowerNoCase(line, "attachment converted: \"");
}
