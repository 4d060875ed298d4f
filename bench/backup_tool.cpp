// A driver for backup.sh: a backup's tree copy or a staged restore of one
// folder, timed. Prints the seconds taken.
// Usage: backup_tool backup SOURCE TARGET   (incremental when TARGET has it)
//        backup_tool restore SOURCE LIVE    (LIVE staged, then swapped)
#include "exchange/CBackupCopy.h"
#include "foundation/CFileCopy.h"
#include "foundation/CStagedRestore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const QString source = args[2], target = args[3];
    QElapsedTimer timer;
    timer.start();
    QString error;
    bool ok = false;
    if (args[1] == QLatin1String("backup")) {
        ok = CopyBackupTree(source, target, {}, false, &error) == TBackupCopyResult::Done;
        FileCopy::SyncFileSystem(target);
    } else if (args[1] == QLatin1String("restore")) {
        TStagedRestore restore(QFileInfo(target).absolutePath());
        ok = restore.StageFolder(source, target, TStagedRestore::TWhen::Now, &error) && restore.Commit(&error);
    }
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%.3f\n", double(timer.nsecsElapsed()) / 1e9);
    return 0;
}
