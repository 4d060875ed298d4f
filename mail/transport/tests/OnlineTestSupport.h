// The world the online folders run in, for the tests: a data folder with the
// real mail store, an accounts list, a recording network host and a
// recording task registry, and the folders themselves.
#pragma once
#include "foundation/CScopedBinding.h"
#include "mail/model/CAccounts.h"
#include "mail/transport/COnlineFolders.h"
#include "shell/CMailboxTreeStore.h"
#include "shell/INetworkHost.h"
#include "shell/IProgressTasks.h"

#include <QHash>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class TOnlineHost final : public TQuietNetworkHost {
public:
    QStringList Statuses;
    QStringList Refused; // "account fingerprint"
    bool IsClosing = false;
    bool Closing() const override { return IsClosing; }
    void UpdateStatusMessage(int kind, const QString& text) override
    {
        if (kind == 6)
            Statuses << text;
    }
    void CertificateRefused(const QString& account, const QString& fingerprint, const QString&) override
    {
        Refused << account + u' ' + fingerprint;
    }
};

// Rows as the workers add, update and end them.
class TRecordingTasks final : public IProgressTasks {
public:
    struct TRow {
        int Ends = 0;
        QList<int> Percents;
        QStringList Texts;
    };
    QList<TRow> Rows;
    QStringList Log;

    int AddTask(const QString&, ITaskWorker*) override
    {
        Rows.append(TRow{});
        return int(Rows.size()) - 1;
    }
    void SetTaskThread(int, ITaskWorker*) override {}
    void UpdateTask(int slot, const QString&, const QString& status, int percent) override
    {
        TRow& row = Rows[slot];
        if (row.Percents.isEmpty() || row.Percents.back() != percent)
            row.Percents << percent;
        row.Texts << status;
    }
    bool IsTaskActive(int slot) const override { return Rows.value(slot).Ends == 0; }
    void EndTask(int slot) override { ++Rows[slot].Ends; }
    void AppendLog(const QStringList& lines) override { Log << lines; }
    void CancelAllTasks() override {}
    bool QueueAccountChecks(const QStringList&, QStringList*) override { return false; }
    bool StartQueuedChecks(QStringList*) override { return false; }
    bool Busy() const override { return false; }
    void SetBusy(bool) override {}
};

class TOnlineWorld {
public:
    TOnlineWorld();
    ~TOnlineWorld();

    TtwAccount& AddAccount(const QString& name, TAccountProtocol protocol);
    TtwOnlineFolder& Folder(const TtwAccount& account) { return *Folders->FindByAccount(&account); }
    // Serves the event loop until done() or the time is up (false).
    static bool RunUntil(const std::function<bool()>& done, int timeoutMs = 60000);
    // Until the folder has no thread left.
    bool WaitIdle(TtwOnlineFolder& folder, int timeoutMs = 120000);
    // The store made anew over the same data folder, as at the next start.
    void Restart();

    QTemporaryDir Dir;
    QString Root;
    TOnlineHost Host;
    TRecordingTasks Tasks;
    std::unique_ptr<TtwAccounts> Accounts;
    std::unique_ptr<TMailboxTreeStore> Store;
    std::unique_ptr<TtwOnlineFolders> Folders;

private:
    TScopedBinding<SetNetworkHost> FHostBinding;
    TScopedBinding<SetProgressTasks> FTasksBinding;
};
