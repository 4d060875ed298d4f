// Cutting text into lines and joining lines into text, the way every text
// procedure of the program does it: CR, LF and CR LF each end a line, and
// joined lines are each followed by CR LF.
#pragma once
#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

namespace TextLines {

// A final line break gives no empty last line; an empty text gives no line.
QByteArrayList SplitLines(const QByteArray& text);
QStringList SplitLines(const QString& text);

// Every line followed by CR LF.
QByteArray JoinLines(const QByteArrayList& lines);
QString JoinLines(const QStringList& lines);

} // namespace TextLines
