// Online synchronisation of a POP3 account: with --sync, one header
// synchronisation of an empty server root (SyncAmount 2000) in a data folder
// of its own; prints the number of header items and the main-thread steps
// per item on stderr (bench/online_pop.sh times it against python3 poplib).
// Without it, Google Benchmark runs the work-list collection.
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/transport/COnlineThread.h"

#include "OnlineBenchWorld.h"
#include "OnlineCollectBench.h"
#include "PeerBenchMain.h"

#include <stdexcept>

namespace {

void BM_CollectDownloadItems(benchmark::State& state) { RunCollectItems(state, stPOP3, 2000, kServerDownloadBit); }
BENCHMARK(BM_CollectDownloadItems);

// args: host, port, user, password, an empty data folder.
int Sync(char** args)
{
    TOnlineBenchWorld world(args, [](TtwAccount& account) { account.SyncAmount = 2000; });
    TQuietNetworkHost& host = world.Host;
    TtwOnlineFolder* folder = world.Folder;
    int steps = 0;
    folder->MakeThread = [&steps](TtwOnlineFolder& f) {
        TtwOnlineThread* thread = CreateOnlineThread(f);
        thread->OnEnded = [&steps](TtwOnlineThread& t) { steps = t.MainThreadSteps(); };
        return thread;
    };
    if (!folder->SyncMailbox(folder->RootMailbox))
        throw std::runtime_error("the synchronisation did not start");
    RunEventsUntil([&] { return folder->Threads.isEmpty(); });
    int items = 0;
    for (const TIndexItem* entry : folder->RootMailbox->Items)
        items += entry->Deleted ? 0 : 1;
    if (items == 0)
        throw std::runtime_error(host.Log.join(u'\n').toStdString());
    std::fprintf(stderr, "main-thread steps per item: %.2f\n", double(steps) / items);
    return items;
}

} // namespace

int main(int argc, char** argv)
{
    return PeerBenchMain(argc, argv, "--sync", 5, Sync);
}
