// The searches timed by search.sh, each printing its wall time in seconds and
// the messages found, results folder included:
//   search_tool index FOLDER COUNT             builds the indexes of Box0 ... Box<COUNT-1>
//   search_tool quick FOLDER COUNT TEXT        the quick search (raw scan of the mailbox files)
//   search_tool detailed FOLDER COUNT FIELD TEXT
//                                              the detailed search with one row on FIELD
//                                              ("subject": index only, "x-mailer": heads,
//                                              "%body%": whole messages)
#include "automation/CSearchEngine.h"
#include "mail/model/CMailbox.h"
#include "mail/model/IMailboxLevel.h"
#include "shell/CSettingsSections.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<TtwMailbox>> OpenBoxes(TPlainFolderLevel& level, int count)
{
    std::vector<std::unique_ptr<TtwMailbox>> boxes;
    for (int i = 0; i < count; ++i)
        boxes.push_back(std::make_unique<TtwMailbox>(&level, stLocal, mtUser, QStringLiteral("Box%1").arg(i)));
    return boxes;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s index|quick|detailed FOLDER COUNT [FIELD] [TEXT]\n", argv[0]);
        return 2;
    }
    const QByteArray mode = argv[1];
    TPlainFolderLevel level(QString::fromLocal8Bit(argv[2]));
    const int count = QByteArray(argv[3]).toInt();
    auto boxes = OpenBoxes(level, count);
    if (mode == "index") {
        for (auto& box : boxes)
            if (!box->EnsureIndexLoaded()) {
                std::fprintf(stderr, "cannot index %s\n", qPrintable(box->Name));
                return 1;
            }
        return 0;
    }
    const bool quick = mode == "quick";
    if ((quick && argc != 5) || (!quick && argc != 6)) {
        std::fprintf(stderr, "wrong arguments for %s\n", mode.constData());
        return 2;
    }
    QFile::remove(level.Dir + QStringLiteral("Results.idb"));
    TtwMailbox results(&level, stLocal, mtSearch, QStringLiteral("Results"));
    TProgramSettings program;
    TFilterConditionContext context;
    context.Program = &program;
    TSearchEngine engine(context, &results);
    engine.Quick = quick;
    engine.SystemCodePage = 1252;
    engine.SearchRule.ConditionFields[0] = quick ? QStringLiteral("%message%") : QString::fromLocal8Bit(argv[4]);
    engine.SearchRule.ConditionValues[0] = QString::fromUtf8(argv[quick ? 4 : 5]);
    engine.AnalyseRule();
    QElapsedTimer clock;
    clock.start();
    for (auto& box : boxes)
        if (!engine.SearchMailbox(box.get())) {
            std::fprintf(stderr, "search stopped: %s\n", qPrintable(engine.StopError));
            return 1;
        }
    std::printf("%.4f %d %d\n", double(clock.nsecsElapsed()) / 1e9, engine.FoundCount, engine.SearchedCount);
    return 0;
}
