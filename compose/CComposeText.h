// The text steps of building a message: header lines that stay one line,
// the status letters, clickable links, embedded pictures and the body's
// charset.
#pragma once
#include <QByteArrayList>
#include <QString>
#include <QStringList>

class TmsAttItem;
class TmsAttList;
class TmsMessage;

// CR and LF become blanks: a field never splits a header.
QString OneLineText(const QString& text);
// Appends "Name: value"; text outside ASCII as encoded words (one physical
// line per list entry).
void AddHeaderLine(QByteArrayList& headers, const QString& name, const QString& value, const QString& charset);
// The entries as comma text, an entry holding a comma or blank quoted.
QString CommaText(const QStringList& entries);
// Replaces every "Status" line by "Status: value" at the end.
void SetStatusValue(QByteArrayList& headers, const QString& value);
// Appends the letter to the "Status" value unless it holds it in any case.
void AppendStatusLetter(QByteArrayList& headers, QChar letter);
// Web, mail and news addresses in HTML text made into anchors.
QString MakeLinks(const QString& html);
// Every occurrence of an existing file of files in the lines becomes a
// "cid:" reference with a part of its own in parts.
void EmbedInlineFiles(QStringList& lines, const QStringList& files, TmsAttList& parts);
// Whether the charset can hold every line.
bool FitsCharset(const QStringList& lines, const QString& charset);
// HTML lines with the characters the charset lacks written as "&#N;", so a
// styled body keeps its charset and loses nothing.
QStringList HtmlLinesForCharset(const QStringList& lines, const QString& charset);
// The head's charset declaration ("<meta charset>" or the http-equiv form)
// names charset: the editor writes "utf-8" whatever the body is encoded in.
QStringList HtmlDeclaringCharset(const QStringList& lines, const QString& charset);
QByteArrayList EncodeLines(const QStringList& lines, const QString& charset);
QStringList DecodeLines(const QByteArrayList& lines, const QString& charset);
TmsAttItem* CopyPart(const TmsAttItem& part);

// Writes data to a new file of a unique name in folder (made exclusively,
// 0600); the path, or empty when it could not be written.
QString WriteNewFile(const QString& folder, const QString& name, const QByteArray& data);

// The message as it would be stored.
QByteArray MessageBytes(TmsMessage& message);
