// The controller's small services on raw mailbox files: one message of a
// mailbox file as lines, the empty lines at the top of a message text, and
// the count of messages of a file.
#pragma once
#include <QByteArrayList>
#include <QString>

// The message by number (length below 0: the n-th "From " message) or by its
// byte range; its lines replace lines. The file counts from the data folder.
bool ExtractLines1(int number, qint64 offset, const QString& fileName, QByteArrayList& lines, qint64 length);
// Leading empty lines removed, one line always kept.
void StripMsgTop(QByteArrayList& lines);
// The lines of the file beginning with "From "; 0 for a missing file.
void FindLastIndex(int& count, const QString& fileName);
