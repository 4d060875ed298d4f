// Header lines of a message and the routines every subsystem reads and changes
// them with, plus the small readers of structured header values.
#pragma once
#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class TmsMailAddress;

// A message's header block, one physical line per entry, exactly as read:
// "Name: value" lines and their continuation lines (starting with a blank or tab).
class TmsHeaders : public QByteArrayList {
public:
    using QByteArrayList::QByteArrayList;
    TmsHeaders() = default;
    TmsHeaders(const QByteArrayList& lines) : QByteArrayList(lines) {}
};

// A field name matches a line that starts with the name and its colon, in any
// case ("Subject : x" does not match "Subject"). The name may be given with or
// without the colon.

// The value of the first matching field, continuation lines joined by one blank,
// encoded words decoded (Content-Type, Content-Disposition and X-UIDL come back
// as written). Empty when there is no such field.
QString GetHeaderField(const QByteArrayList& lines, const QString& name);
// Values of every matching field. With split each value is joined, decoded and
// cut at commas outside double quotes; without, each physical line is one entry.
void GetHeaderFieldValues(const QByteArrayList& lines, const QString& name, QStringList& list, bool split);
// The value of every matching field as GetHeaderField reads the first one.
QStringList GetHeaderFields(const QByteArrayList& lines, const QString& name);

// The fields of a header block by lower-cased name, found in one pass, so that
// a lookup hashes the name once instead of comparing it with every line.
// Answers exactly as the routines above on the same lines, which must stay
// unchanged while the index is used; one thread at a time uses an index.
class TmsHeaderIndex {
public:
    explicit TmsHeaderIndex(const QByteArrayList& lines);
    // As GetHeaderField and GetHeaderFieldValues.
    QString Field(const QString& name) const;
    void FieldValues(const QString& name, QStringList& list, bool split) const;

private:
    struct Entry {
        size_t Hash;
        qsizetype Line;
    };
    // The lines whose field name hashes as key's, in order.
    std::pair<const Entry*, const Entry*> Candidates(QByteArrayView key) const;

    const QByteArrayList& FLines;
    std::vector<Entry> Entries; // by hash, then line
    // Values made before, by the line their field starts on: a decoder asks
    // for some fields more than once, and a value is decoded once.
    mutable std::vector<std::pair<qsizetype, QString>> FValues;
};

// Replaces the first matching line by its text up to the colon followed directly
// by value, or appends "Name: value" (also to an empty list: a message
// without headers still takes the field).
void SetHeaderField(QByteArrayList& lines, const QString& name, const QString& value);
// Removes the first matching field with its continuation lines.
void DeleteHeaderField(QByteArrayList& lines, const QString& name);
// Removes every matching field with its continuation lines.
void DeleteAllHeaderFields(QByteArrayList& lines, const QString& name);

// A parameter ("boundary", "charset", "name", "filename") of a structured value.
// The first occurrence anywhere in the value counts, so "name" can find "filename".
QString GetHeaderParam(const QString& param, const QString& value);
// The text before the first blank or semicolon, trimmed: the type of a Content-Type.
QString GetFirstToken(const QString& value);
// Trimmed, with every leading and trailing double quote removed.
QString UnquoteText(const QString& text);
// "Name <address>", "\"Name\" <address>", "address (Name)" or a bare address.
void ParseMailAddress(const QString& text, TmsMailAddress& address);
// The text after the n-th blank (blanks around each step trimmed); with
// firstOnly only up to the next blank. Empty when there are fewer blanks.
QString GetNthWord(const QString& text, int n, bool firstOnly);
// GetNthWord(text, n, true) as a number; -1 when absent or not a number.
int GetNthWordAsInt(const QString& text, int n);
// The folder path with a separator at its end (unless empty or already there).
QString AppendBackslash(const QString& path);

// Eight digits, "-TAVO-", eight digits; each digit from 0 to 8.
QString MakeBoundary();
// The MIME type of a file by its extension; "application/octet-stream" when unknown.
QString GetMimeTypeForFile(const QString& fileName);
// The file extension (with its dot) the program uses for a MIME type; ".txt" by default.
QString DefaultExtensionForType(const QString& mimeType);
