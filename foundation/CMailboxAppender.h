// Adds messages to one mailbox file ("mbx", mbox format) through a single open
// handle, for callers that add many messages in a row.
#pragma once
#include <QByteArrayList>
#include <QFile>
#include <QString>

class TMailboxAppender {
public:
    // The file is created when missing (mode 600) and opened at the first append.
    explicit TMailboxAppender(const QString& fileName);
    ~TMailboxAppender();
    TMailboxAppender(const TMailboxAppender&) = delete;
    TMailboxAppender& operator=(const TMailboxAppender&) = delete;

    // Adds the lines, each ended by CR LF; a file that ends mid-line first gets
    // its line ended. With escape, every byte below 6
    // and every byte 26 in a line becomes "=" and two lower-case hex digits.
    // A durable append waits until the message is on the disk. On failure the
    // file keeps its old size and error holds the text to show the user.
    bool Append(const QByteArrayList& lines, bool escape, bool durable, QString* error = nullptr);
    // Waits until everything added is on the disk and closes the file.
    bool Finish(QString* error = nullptr);

private:
    bool Fail(qint64 oldSize, QString* error);

    QFile File;
    bool FEndChecked = false;
};
