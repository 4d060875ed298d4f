// The network log: HTML fragments the progress window shows on its Log page.
// Each writer trims it from its start to its own limit.
#pragma once
#include <QString>
#include <QStringList>

class QDateTime;

namespace NetworkLogLimit {
constexpr int ProgressWindow = 100; // the progress window and the mail-check thread
constexpr int Controller = 500;     // the controller's log lines and the send queue
constexpr int SendThread = 1000;    // send thread, calendar transfer, View Mail on Server
} // namespace NetworkLogLimit

// Appends the lines, then drops the oldest while more than limit remain.
void AppendToNetworkLog(QStringList& log, const QStringList& lines, int limit);

// Outside text (server replies, error texts, subjects, names, hosts) made
// safe to stand inside a log fragment.
QString LogText(const QString& outside);

// The controller's log lines of the script interpreter's send command.
class TControllerLog {
public:
    explicit TControllerLog(QStringList& log) : FLog(log) {}

    // Stores the level; with a text, writes the level's heading (1 progress,
    // 2 error, 0 plain date; 3 a bold bullet instead) and the text.
    int ErrorLevel(int level, const QString& text = QString());
    int ErrorLevel(int level, const QString& text, const QDateTime& now);
    int Level() const { return FLevel; }

private:
    QStringList& FLog;
    int FLevel = 0;
};

// Splits a display name: an address gives its local part as first name; of
// several words the first and the last. last is only written while empty.
void GetFirstLast(const QString& name, QString& first, QString& last);
