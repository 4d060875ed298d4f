/*
 * Prints one line about the frame and the HTML engine at the frame's first paint event, then ends
 * the process. ReportWhenFrameShown installs the filter only if the environment variable is set,
 * and an empty value counts as set.
 */
#include "shell/forms/FFrameShownReport.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Child processes of the HTML engine ("QtWebEngineProcess", cut to 15
// characters in /proc).
int HtmlEngineProcesses()
{
    int count = 0;
    const QString self = QString::number(getpid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        // Entries without a readable stat file, and processes that ended since the listing, are
        // skipped.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid ...
        const QByteArray line = stat.readAll();
        // The name in parentheses may itself hold blanks or parentheses, so the fields are counted
        // from the last ")". In "4242 (QtWebEngineProc) S 4100 1" the rest starts at "S", and
        // rest[1] is the parent, 4100.
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() > 1 && rest[1] == self.toLatin1() && line.contains("(QtWebEngine"))
            ++count;
    }
    return count;
}

class TFirstPaint : public QObject {
public:
    TFirstPaint(QWidget& frame, bool (*pageShown)(QWidget&)) : QObject(&frame), FPageShown(pageShown) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto& frame = static_cast<QWidget&>(*watched);
            std::printf("frame shown: %dx%d, overview page: %s, html engine processes: %d\n", frame.width(),
                        frame.height(), FPageShown(frame) ? "yes" : "no", HtmlEngineProcesses());
            // _Exit runs no destructors or exit handlers and does not flush stdio, so the line
            // could be lost without this flush.
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }

private:
    bool (*FPageShown)(QWidget&);
};

} // namespace

void ReportWhenFrameShown(QWidget& frame, bool (*pageShown)(QWidget& frame))
{
    if (qEnvironmentVariableIsSet("SORLA_BENCH_FRAME_SHOWN"))
        frame.installEventFilter(new TFirstPaint(frame, pageShown));
}
