// The history matching timed by history_match.sh:
//   history_match_tool HISTORY PREFIXES
// loads the history file, runs ListMatchingHistory once for every line of
// PREFIXES and prints the wall time in seconds and the number of matches.
#include "compose/CEmailHistory.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: history_match_tool HISTORY PREFIXES\n");
        return 2;
    }
    const QString history = QString::fromLocal8Bit(argv[1]);
    QFile prefixFile(QString::fromLocal8Bit(argv[2]));
    if (!prefixFile.open(QIODevice::ReadOnly))
        return 1;
    const QStringList prefixes = QString::fromUtf8(prefixFile.readAll()).split(u'\n', Qt::SkipEmptyParts);
    TEmailHistory list;
    // The base name without ".txt", as the program keeps it.
    list.LoadEmailHistoryList(QFileInfo(history).path() + u'/' + QFileInfo(history).completeBaseName());
    QElapsedTimer timer;
    timer.start();
    qsizetype matches = 0;
    for (const QString& prefix : prefixes) {
        QStringList result;
        list.ListMatchingHistory(prefix, result);
        matches += result.size();
    }
    std::printf("%.4f %lld\n", timer.nsecsElapsed() / 1e9, static_cast<long long>(matches));
    return 0;
}
