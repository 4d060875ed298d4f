// The message list over one mailbox file, timed by list_vs_neomutt.sh:
//   list_tool FOLDER NAME date            index load and the list sorted by date
//   list_tool FOLDER NAME thread          index load and the list threaded afresh
//                                         (no thread kept from an earlier open)
//   list_tool FOLDER NAME focus TEXT      the focus filter alone over the open list
//   list_tool FOLDER NAME date|thread ROWS  also writes the rows in list order
//                                         to ROWS, one "depth message-number" a line
// The index (FOLDER/NAME.idb) is built beforehand (copy_tool index). Prints
// the wall time in seconds and, on standard error, the rows shown.
#include "mail/model/CMailbox.h"
#include "mail/model/IMailboxLevel.h"
#include "mail/ui/FIndex.h"
#include "shell/CMainSettings.h"
#include "shell/IMailSettings.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

void Open(TFrmIndex& list, TtwMailbox* box)
{
    list.Clear();
    list.InitColumns(box);
    list.LoadMailboxSettings(box);
    list.ChangeMailbox(box);
    list.PopulateIndex();
}

// The list's order, to compare one build's list with another's.
bool WriteRows(const TFrmIndex& list, const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    list.Rows().ForEach([&](const TIndexRow* row) {
        int depth = 0;
        for (const TIndexRow* r = row->UpperRow(); r; r = r->UpperRow())
            ++depth;
        text += QByteArray::number(depth) + ' ' + QByteArray::number(row->Data ? row->Data->MsgNo : -1) + '\n';
    });
    return file.write(text) == text.size();
}

} // namespace

int main(int argc, char** argv)
{
    const QByteArray mode = argc > 3 ? argv[3] : "";
    if (!((mode == "date" || mode == "thread") && (argc == 4 || argc == 5)) && !(mode == "focus" && argc == 5)) {
        std::fprintf(stderr, "usage: %s FOLDER NAME date|thread [ROWS] | focus TEXT\n", argv[0]);
        return 2;
    }
    TPlainFolderLevel level(QString::fromLocal8Bit(argv[1]));
    TtwMailbox box(&level, stLocal, mtUser, QString::fromLocal8Bit(argv[2]));
    TMainSettings settings;
    settings.Program.Sort = 2; // Sent
    settings.Program.ThreadMessages = mode == "thread";
    TMailSettingsOver owner(settings);
    TFrmIndex list(owner);
    QElapsedTimer clock;
    clock.start();
    if (mode == "focus") {
        if (!box.EnsureIndexLoaded())
            return 1;
        Open(list, &box);
        clock.restart();
        list.View.FocusText = QString::fromLocal8Bit(argv[4]);
        list.FilterView(false);
    } else {
        if (!box.EnsureIndexLoaded())
            return 1;
        // Threads found afresh, as "Rethread All" finds them.
        for (TIndexItem* item : std::as_const(box.Items))
            item->ThreadParentKey.clear();
        Open(list, &box);
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    std::fprintf(stderr, "%d rows shown\n", list.VisibleCount());
    if (mode != "focus" && argc == 5 && !WriteRows(list, argv[4]))
        return 1;
    std::printf("%.3f\n", seconds);
    return 0;
}
