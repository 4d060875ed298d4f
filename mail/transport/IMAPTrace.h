// The IMAP component's protocol trace: client and server bytes cut into
// "C: " and "S: " lines of a file (0600), framed by session start and end.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QString>

#include <functional>

class TIMAPTrace {
public:
    // An empty or unopenable file name traces without a file.
    explicit TIMAPTrace(const QString& fileName);
    ~TIMAPTrace();

    // Any thread. Passwords must be redacted by the caller.
    void Add(bool client, const char* data, qint64 count);
    void Add(bool client, const QByteArray& data) { Add(client, data.constData(), data.size()); }

    // Every finished line that is not empty; called outside the lock.
    std::function<void(bool client, const QByteArray& line)> OnLine;

private:
    struct TSide {
        QByteArray Line;
        char LastEnd = 0; // none, CR or LF
    };
    void WriteFrame(const char* what);

    QMutex FLock;
    QFile FFile;
    TSide FSides[2];
};
