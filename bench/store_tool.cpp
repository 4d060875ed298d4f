// The mailbox operations timed by store.sh, each printing its wall time in
// seconds: store_tool open|rebuild|compact FOLDER NAME
//   open     loads the saved index
//   rebuild  drops the index and builds it again from the mailbox file
//   compact  marks the messages whose ordinal (from 0) modulo 5 is 0, 1 or 2
//            deleted (60 %) and compacts
#include "mail/model/CMailbox.h"
#include "mail/model/IMailboxLevel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s open|rebuild|compact FOLDER NAME\n", argv[0]);
        return 2;
    }
    const QByteArray mode = argv[1];
    TPlainFolderLevel level(QString::fromLocal8Bit(argv[2]));
    const QString name = QString::fromLocal8Bit(argv[3]);
    QElapsedTimer clock;
    bool ok = false;
    if (mode == "open") {
        TtwMailbox box(&level, stLocal, mtUser, name);
        clock.start();
        ok = box.EnsureIndexLoaded() && !box.Items.isEmpty();
    } else if (mode == "rebuild") {
        QFile::remove(level.Dir + name + ".idb");
        TtwMailbox box(&level, stLocal, mtUser, name);
        clock.start();
        ok = box.EnsureIndexLoaded() && !box.Items.isEmpty();
    } else if (mode == "compact") {
        TtwMailbox box(&level, stLocal, mtUser, name);
        ok = box.EnsureIndexLoaded();
        for (int i = 0; ok && i < box.Items.size(); ++i)
            box.Items.at(i)->Deleted = i % 5 < 3;
        clock.start();
        ok = ok && box.RunCompress();
    } else {
        std::fprintf(stderr, "unknown mode %s\n", mode.constData());
        return 2;
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!ok) {
        std::fprintf(stderr, "%s failed\n", mode.constData());
        return 1;
    }
    std::printf("%.4f\n", seconds);
    return 0;
}
