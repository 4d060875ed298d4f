// Online IMAP synchronisation, timed by imap_online.sh against mbsync:
//   imap_online_tool HOST PORT USER PASSWORD DATA SYNC-AMOUNT
// synchronises the INBOX of an IMAP account into its server folder
// (SyncAmount as given) in the data folder; an empty folder then has every
// body fetched too. The folder is kept, so a second run is the resync of an
// unchanged INBOX. Prints the number of header items.
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/transport/COnlineThread.h"

#include "OnlineBenchWorld.h"
#include "PeerJob.h"

#include <QCoreApplication>

#include <cstdlib>
#include <stdexcept>

namespace {

// Runs events until the folder's thread waits idle again (or is gone).
void WaitForIdle(TtwOnlineFolder& folder)
{
    RunEventsUntil([&] {
        for (const TtwOnlineThread* thread : folder.Threads)
            if (thread->Job() != ojIdle)
                return false;
        return folder.QueuedJobs() == 0;
    });
}

QList<TIndexItem*> Live(const TtwMailbox& mailbox)
{
    QList<TIndexItem*> live;
    for (TIndexItem* entry : mailbox.Items)
        if (!entry->Deleted)
            live << entry;
    return live;
}

// args: host, port, user, password, a data folder (empty the first time), SyncAmount.
int Sync(char** args)
{
    TOnlineBenchWorld world(args, [&](TtwAccount& account) {
        account.Protocol = apIMAP4;
        account.IMAPMailbox = QStringLiteral("INBOX");
        account.SyncAmount = std::atoi(args[5]);
    });
    TQuietNetworkHost& host = world.Host;
    TtwOnlineFolder* folder = world.Folder;
    TtwMailbox& inbox = *folder->RootMailbox;
    inbox.EnsureIndexLoaded();
    const bool first = Live(inbox).isEmpty();
    if (!folder->SyncMailbox(&inbox))
        throw std::runtime_error("the synchronisation did not start");
    WaitForIdle(*folder);
    const QList<TIndexItem*> items = Live(inbox);
    if (items.isEmpty())
        throw std::runtime_error(host.Log.join(u'\n').toStdString());
    if (first) {
        for (TIndexItem* entry : items)
            entry->ServerFlags |= kServerDownloadBit;
        if (!folder->FetchMessages(&inbox, nullptr))
            throw std::runtime_error("the fetch did not start");
        // The idle thread takes the job when it wakes: wait for the bodies.
        auto waiting = [&] {
            for (const TIndexItem* entry : Live(inbox))
                if (!entry->BodyLocal)
                    return true;
            return false;
        };
        RunEventsUntil([&] { return !waiting() || folder->Threads.isEmpty(); });
        if (waiting())
            throw std::runtime_error("a body was not fetched: " + host.Log.join(u'\n').toStdString());
    }
    folder->StopThreads();
    RunEventsUntil([&] { return folder->Threads.isEmpty(); });
    // As the program does when it lets the index go: written only if changed.
    if (!inbox.IndexSaved)
        inbox.SaveIndex();
    return int(items.size());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 7) {
        std::fprintf(stderr, "usage: imap_online_tool HOST PORT USER PASSWORD DATA SYNC-AMOUNT\n");
        return 2;
    }
    return RunPeerJob(argv + 1, Sync);
}
