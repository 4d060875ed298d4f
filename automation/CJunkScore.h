// The junk score a message carries in its "X-Tavo-Score" header.
#pragma once
#include <QByteArrayList>
#include <QString>

class TmsMessage;

// Trimmed; one leading sign; 0 when empty or no number.
int ParseScoreText(const QString& text);
// A leading "+" for zero and up.
QString FormatScoreText(int score);
int JunkScoreOf(const TmsMessage& message);
// Replaces the score header (both copies, when a message brought two).
void SetJunkScore(TmsMessage& message, int score);

// Appends "name: value" (line breaks become blanks), beside any of that name.
void AddHeaderLine(QByteArrayList& headers, const QString& name, const QString& value);
// Every header of that name goes; one "name: value" is appended.
void ReplaceHeaderLine(QByteArrayList& headers, const QString& name, const QString& value);
