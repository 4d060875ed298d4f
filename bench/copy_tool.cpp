// The copy and move operations timed by copy.sh, each printing its wall
// time in seconds (opening the mailboxes and saving their indexes included):
//   copy_tool index FOLDER NAME      builds and saves the index of NAME
//   copy_tool copy FOLDER FROM TO    copies every message of FROM into TO
//   copy_tool move FOLDER FROM TO    moves every message of FROM into TO
#include "mail/model/CMailbox.h"
#include "mail/model/IMailboxLevel.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

bool Transfer(TtwMailbox& from, TtwMailbox& to, bool move)
{
    if (!from.EnsureIndexLoaded() || !to.EnsureIndexLoaded())
        return false;
    QList<TIndexItem*> entries;
    for (TIndexItem* entry : std::as_const(from.Items))
        if (!entry->Deleted)
            entries.append(entry);
    const QList<TIndexItem*> copies = move ? from.MoveMessages(entries, &to) : from.CopyMessagesTo(entries, &to);
    return copies.size() == entries.size() && to.SaveIndex() && (!move || from.SaveIndex());
}

} // namespace

int main(int argc, char** argv)
{
    const QByteArray mode = argc > 1 ? argv[1] : "";
    if (!((mode == "index" && argc == 4) || ((mode == "copy" || mode == "move") && argc == 5))) {
        std::fprintf(stderr, "usage: %s index FOLDER NAME | copy|move FOLDER FROM TO\n", argv[0]);
        return 2;
    }
    TPlainFolderLevel level(QString::fromLocal8Bit(argv[2]));
    QElapsedTimer clock;
    clock.start();
    bool ok;
    if (mode == "index") {
        TtwMailbox box(&level, stLocal, mtUser, QString::fromLocal8Bit(argv[3]));
        ok = box.EnsureIndexLoaded() && box.SaveIndex();
    } else {
        TtwMailbox from(&level, stLocal, mtUser, QString::fromLocal8Bit(argv[3]));
        TtwMailbox to(&level, stLocal, mtUser, QString::fromLocal8Bit(argv[4]));
        ok = Transfer(from, to, mode == "move");
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!ok) {
        std::fprintf(stderr, "%s failed\n", mode.constData());
        return 1;
    }
    std::printf("%.3f\n", seconds);
    return 0;
}
