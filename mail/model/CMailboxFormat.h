// The ".mbx" mailbox file: messages one after another, each starting with a
// separator line that begins "From ", every line ended by CR LF.
#pragma once
#include <QByteArray>
#include <QByteArrayList>
#include <QString>

// A line that starts a message.
inline bool IsSeparatorLine(const QByteArray& line) { return line.startsWith("From "); }

// The lines of text, cut at CR LF, a lone CR or a lone LF; a line break at
// the very end does not make an empty last line.
QByteArrayList SplitMessageLines(const QByteArray& text);

// A serialised message in stored form: re-split into CR LF lines, every line
// after the first that begins "From " given one leading blank, and the
// separator "From <sender> <date>" put in front unless the text begins with a
// "From " line of its own. Empty for a text without lines.
QByteArray FrameStoredMessage(const QByteArray& text, const QString& sender, const QString& date);

