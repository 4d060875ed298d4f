// File access for large mailbox and index files: a line reader that keeps one
// block in memory, and byte-range reads, copies and appends. Messages live in
// mailbox files as byte ranges, so these are how single messages move.
#pragma once
#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QList>
#include <QString>

class QIODevice;

// A file read line by line through a 32768-byte block. Each block is cut after
// its last LF so that no line is split between blocks, except a line longer
// than a block, which comes in pieces. Every byte of the file, NUL included,
// reaches some line; only the line breaks (CR, LF, CR LF) are dropped.
class TFileLineStream {
public:
    static constexpr int BlockSize = 32768;

    TFileLineStream(const QString& fileName, QIODevice::OpenMode mode);

    bool IsOpen() const { return File.isOpen(); }
    QString ErrorString() const { return File.errorString(); }

    // The next line without its line break. At the end of the file the line
    // is empty, the end flag is set and false comes back.
    bool ReadLine(QByteArray& line);
    // Writes line and CR LF at the current position; false when the write failed.
    bool WriteLine(const QByteArray& line);

    bool EndOfFile() const { return EndFlag; }
    // File offset of the first byte of the line ReadLine returned last.
    qint64 LineOffset() const;

private:
    void FillBuffer();

    QFile File;
    QByteArrayList Lines;
    QList<qint64> LineStarts;
    int LineIndex = -1;
    bool EndFlag = false;
    bool LastBlock = false;
    bool PieceOpen = false; // the last block ended inside a line
};

// Appends the whole stream (from its start) to the file, created when missing
// (mode 600), and waits until the data is on the disk (without flush the
// caller brings it there, one flush for many appends). oldSize is the size
// before, added the bytes appended. On a failure false comes back, the
// file is cut back to its old size and osError (when given) holds the
// system's error number (0 when none is known).
bool AppendStreamToFile(QIODevice& stream, const QString& fileName, qint64& oldSize, qint64& added,
                        int* osError = nullptr, bool flush = true);
bool AppendStreamToFile(const QByteArray& data, const QString& fileName, qint64& oldSize, qint64& added,
                        int* osError = nullptr, bool flush = true);

// Why a write failed, in plain words, from the system's error number:
// "not allowed to write", "file too large", "disk full"...
QString WriteErrorText(int osError);

// length bytes from offset (fewer at the end of the file) into data. False for
// a missing file or an offset outside the file.
bool ReadFileRange(QByteArray& data, const QString& fileName, qint64 offset, qint64 length);

// Appends text (as CR LF lines) and length bytes of source from offset to the
// end of target. newOffset is where they begin in target, newLength how many
// bytes were written. False when source and target are the same file, a file
// cannot be opened (error says why) or fewer bytes were copied. Without flush
// the caller brings target to the disk itself (one flush for many copies).
bool CopyFileRange(const QString& sourceName, const QString& targetName, qint64 offset, const QByteArray& text,
                   qint64& newOffset, qint64& newLength, qint64 length, QString* error = nullptr,
                   bool flush = true);

// Writes the file's buffers and waits until the data is on the disk, so an
// appended message survives a crash that follows.
bool FlushToDisk(QFile& file);

// Whether the file's last byte is inside a line, as an append that a crash
// stopped leaves it; an empty or missing file is not.
bool EndsInsideLine(const QString& fileName);

// The lines of text (ended by CR, LF or CR LF) each followed by CR LF.
QByteArray CrLfLines(const QByteArray& text);

// Creates a missing file empty; leaves an existing one as it is.
void TouchFile(const QString& fileName);
