// One account's online folder over a fresh store in a data folder, the
// network host a quiet stand-in: what the online synchronisation tools time.
#pragma once
#include "foundation/CDataPaths.h"
#include "mail/model/CAccounts.h"
#include "mail/transport/COnlineFolders.h"
#include "shell/CMailboxTreeStore.h"
#include "shell/INetworkHost.h"

#include <functional>
#include <memory>
#include <optional>

class TOnlineBenchWorld {
public:
    // args: host, port, user, password, the data folder; adjust sets what
    // else the account needs before the folder is made.
    TOnlineBenchWorld(char** args, const std::function<void(TtwAccount&)>& adjust)
        : FRoot(QString::fromLocal8Bit(args[4]) + u'/')
    {
        DataPaths::SetDataRoot(FRoot);
        FAccounts = std::make_unique<TtwAccounts>(FRoot + QStringLiteral("accounts.ini"));
        auto account = std::make_unique<TtwAccount>();
        account->Name = QStringLiteral("Bench");
        account->POPServer = QString::fromLatin1(args[0]) + u':' + QString::fromLatin1(args[1]);
        account->POPUser = QString::fromLatin1(args[2]);
        account->POPPass = QString::fromLatin1(args[3]);
        adjust(*account);
        TtwAccount& synced = *account;
        FAccounts->Add(std::move(account));
        Host.AccountList = FAccounts.get();
        FBound.emplace(&Host);
        FStore.emplace();
        FStore->InitSystemMailboxes(FRoot);
        FFolders.emplace(&*FStore);
        Folder = FFolders->Add(synced);
        FFolders->InitMailboxes();
    }

    TQuietNetworkHost Host;
    TtwOnlineFolder* Folder = nullptr;

private:
    QString FRoot;
    std::unique_ptr<TtwAccounts> FAccounts;
    std::optional<TScopedBinding<SetNetworkHost>> FBound;
    std::optional<TMailboxTreeStore> FStore;
    std::optional<TtwOnlineFolders> FFolders;
};
