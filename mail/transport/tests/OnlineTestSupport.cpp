/*
 * Builds and drives the world the online folders are tested in. The constructor sets the data root
 * to a temporary folder, opens the accounts and lets Restart make the store and then the folders
 * over it. AddAccount enters an account in both the list and the folders, and the waiting
 * functions let the workers get on. The folders are made from a raw pointer to the store, so they
 * are released before it.
 */
#include "OnlineTestSupport.h"

#include "foundation/CDataPaths.h"
#include "mail/transport/COnlineThread.h"
#include "tests/support/TestWait.h"

#include <QCoreApplication>

TOnlineWorld::TOnlineWorld() : Root(Dir.path() + u'/'), FHostBinding(&Host), FTasksBinding(&Tasks)
{
    DataPaths::SetDataRoot(Root);
    Accounts = std::make_unique<TtwAccounts>(Root + QStringLiteral("accounts.ini"));
    Host.AccountList = Accounts.get();
    Restart();
}

TOnlineWorld::~TOnlineWorld()
{
    Folders.reset();
    Store.reset();
}

void TOnlineWorld::Restart()
{
    Folders.reset();
    // The constructor's call finds no store yet; later calls save the old one before it is
    // replaced.
    if (Store) {
        QStringList failures;
        Store->SaveChanged(failures);
    }
    Store = std::make_unique<TMailboxTreeStore>();
    Store->InitSystemMailboxes(Root);
    Folders = std::make_unique<TtwOnlineFolders>(Store.get());
    for (int i = 0; i < Accounts->Count(); ++i)
        Folders->Add(*Accounts->Items(i));
}

TtwAccount& TOnlineWorld::AddAccount(const QString& name, TAccountProtocol protocol)
{
    auto account = std::make_unique<TtwAccount>();
    account->Name = name;
    account->Protocol = protocol;
    // Taken before the move, which leaves the unique_ptr empty.
    TtwAccount* added = account.get();
    Accounts->Add(std::move(account));
    Folders->Add(*added);
    return *added;
}

bool TOnlineWorld::RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    if (!TestWait::WaitFor(done, timeoutMs))
        return false;
    // One more round, for events still queued when done() came true.
    QCoreApplication::processEvents();
    return true;
}

bool TOnlineWorld::WaitIdle(TtwOnlineFolder& folder, int timeoutMs)
{
    // Both are tested because a queued job may not have a thread yet.
    return RunUntil([&] { return folder.Threads.isEmpty() && folder.QueuedJobs() == 0; }, timeoutMs);
}
