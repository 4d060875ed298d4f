// The message list over one large mailbox: population sorted by date,
// threading from scratch ("Rethread All") and the focus filter, at 25,000,
// 50,000 and 100,000 messages.
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/ui/FIndex.h"
#include "shell/CMainSettings.h"
#include "shell/IMailSettings.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

// Threads of 1 to 10 messages, 40 % of them replies with "Re:" subjects.
struct TBenchFolder {
    explicit TBenchFolder(int count)
    {
        Tree.Directory = Dir.path() + u'/';
        Box = Tree.AddMailbox(QStringLiteral("Big"), mtUser, 0);
        // The items are made in memory below, so the index is marked as loaded although no index
        // file was read.
        Box->IndexLoaded = true;
        std::mt19937 random(42);
        int thread = 0;
        QString rootId;
        for (int n = 0; n < count; ++n) {
            auto* item = new TIndexItem;
            item->Mailbox = Box;
            item->MsgNo = n;
            item->UID = QStringLiteral("u%1").arg(n);
            item->MessageId = QStringLiteral("<m%1@bench>").arg(n);
            item->From = QStringLiteral("Person %1 <p%1@example.org>").arg(random() % 500);
            // Dates rise by 0.01 per message, so the items are appended in date order: message 250
            // gets 45002.5.
            item->Date = 45000 + n / 100.0;
            item->DeliveryDate = item->Date;
            item->ZoneOffset = -1;
            // The first message always starts a thread, as rootId is still empty. Replies name the
            // thread's root, not the message before them: if messages 1 and 2 both become replies
            // after root 0, both get "Re: Topic 0" and refer to <m0@bench>.
            if (random() % 10 < 4 && !rootId.isEmpty()) {
                item->Subject = QStringLiteral("Re: Topic %1").arg(thread);
                item->InReplyTo = rootId;
                item->References = rootId;
            } else {
                thread = n;
                rootId = item->MessageId;
                item->Subject = QStringLiteral("Topic %1").arg(thread);
            }
            Box->Items.append(item);
        }
    }
    // Members are destroyed in reverse order, so Tree goes before the temporary folder that its
    // Directory points to is removed.
    QTemporaryDir Dir;
    TtwMailboxes Tree;
    TtwMailbox* Box = nullptr;
};

void Open(TFrmIndex& list, TtwMailbox* box)
{
    // Clearing first lets the benchmark open the same mailbox again and again, with the list
    // filled anew each time.
    list.Clear();
    list.InitColumns(box);
    list.LoadMailboxSettings(box);
    list.ChangeMailbox(box);
    list.PopulateIndex();
}

void BM_OpenSortedByDate(benchmark::State& state)
{
    TBenchFolder folder(int(state.range(0)));
    TMainSettings settings;
    // The setting is in place before the owner and the list are built over it. The folder, too, is
    // built outside the timed loop.
    settings.Program.Sort = 2;
    TMailSettingsOver owner(settings);
    TFrmIndex list(owner);
    for (auto _ : state)
        Open(list, folder.Box);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OpenThreadedAfterRethread(benchmark::State& state)
{
    TBenchFolder folder(int(state.range(0)));
    TMainSettings settings;
    settings.Program.ThreadMessages = true;
    TMailSettingsOver owner(settings);
    TFrmIndex list(owner);
    // The list is opened once, untimed, so that the loop measures only the rethreading of a list
    // that is already filled.
    Open(list, folder.Box);
    for (auto _ : state)
        list.MenuRethreadClick();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FocusFilter(benchmark::State& state)
{
    TBenchFolder folder(int(state.range(0)));
    TMainSettings settings;
    TMailSettingsOver owner(settings);
    TFrmIndex list(owner);
    Open(list, folder.Box);
    for (auto _ : state) {
        // One iteration filters twice, first with the text and then with none, so the next round
        // starts from the unfiltered list again. Senders are drawn from 500 numbers, so about one
        // message in 500 comes from p42@.
        list.View.FocusText = QStringLiteral("subject:Topic 7 or from:p42@");
        list.FilterView(false);
        list.View.FocusText.clear();
        list.FilterView(false);
    }
    // Each message counts once per iteration, so the rate is for the pair of filter runs.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// Each Arg is the message count that the benchmark reads as state.range(0).
BENCHMARK(BM_OpenSortedByDate)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenThreadedAfterRethread)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FocusFilter)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
