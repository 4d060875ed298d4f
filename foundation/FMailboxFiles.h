// Low-level appends and reads of mailbox files (".mbx", mbox format) and of
// log files. The mailbox format itself belongs to the mail store.
#pragma once
#include <QByteArray>
#include <QByteArrayList>
#include <QString>

class QIODevice;

// ".mbx"
QString MailboxFileExtension();

// Appends the whole stream to the end of the file (created when missing);
// oldSize is the size before, added the bytes appended. False on any failure,
// and then the file keeps its old size.
bool AppendStreamAtFileEnd(QIODevice& stream, const QString& fileName, qint64& oldSize, qint64& added);
bool AppendStreamAtFileEnd(const QByteArray& data, const QString& fileName, qint64& oldSize, qint64& added);

// length bytes from offset (fewer at the end); false for a missing file or an
// offset not below the file's size.
bool ReadFileBlock(QByteArray& data, const QString& fileName, qint64 offset, qint64 length);

// Message n (from 1) of an mbox file: from a "From " at the start of the file
// or after a line feed up to the next one. When the file does not begin with
// "From ", each message begins with the line feed before its "From ".
bool ReadMboxMessageByNumber(QByteArray& data, const QString& fileName, int n);

// Appends the lines of text, each ended by CR LF, to a log file (mode 600 when
// new). Safe from any thread: the lines of one call stay together. False for
// an empty text and on any failure.
bool AppendLinesToFile(const QString& text, const QString& fileName);

// Appends lines, each ended by CR LF, to a mailbox file. With escape, every
// byte below 6 and every byte 26 in a line becomes "=" and two lower-case hex
// digits. On failure the file keeps its old size and error holds the text to
// show the user.
bool AppendMessageToMailboxFile(const QByteArrayList& lines, const QString& fileName, bool escape,
                                QString* error = nullptr);

// Appends every line of the source text file to the destination; true when
// the source does not exist.
bool AppendTextFile(const QString& sourceName, const QString& destinationName);
