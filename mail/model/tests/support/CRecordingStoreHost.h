// A mail-store host for tests: records what the store asked and, once added
// as an observer of the test's level or tree, what it told; answers with what
// the test sets, and can ask a long operation to stop.
#pragma once
#include "mail/model/IMailStoreHost.h"
#include "mail/model/IStoreObserver.h"

#include <QList>
#include <QStringList>
#include <functional>

class TRecordingStoreHost : public IMailStoreHost, public IStoreObserver {
public:
    // "events", "newmail", "online", "expired", "status", "newmailshown", "added",
    // "process", "free", "lock", "unlock", "caption", "expand".
    QStringList Log;
    QList<int> Progress;
    // Asked at every progress step; true stops the operation.
    std::function<bool(int percent)> CancelAt;

    bool Online = true;
    QString Status;
    TtwAccounts* AccountList = nullptr;
    const IMailboxLookup* Lookup = nullptr;
    QString StoreId = QStringLiteral("test");

    void DoEvents(int kind, TmsMessage*, TIndexItem*, TtwMailbox*) override { Log << QStringLiteral("events %1").arg(kind); }
    void AccountReceivedNewMail(TtwAccount*) override { Log << QStringLiteral("newmail"); }
    bool GetOnlineMessage(TtwMailbox*, TIndexItem*) override
    {
        Log << QStringLiteral("online");
        return true;
    }
    void UpdateStatusMessage(int, const QString& text) override
    {
        Status = text;
        Log << QStringLiteral("status ") + text;
    }
    QString StatusMessage() const override { return Status; }
    void SetProgress(int percent) override
    {
        Progress << percent;
        LastPercent = percent;
    }
    bool CancelRequested() override { return CancelAt && CancelAt(LastPercent); }
    void MarkNewMailShown() override { Log << QStringLiteral("newmailshown"); }
    bool OnLine() const override { return Online; }
    void SetOnLine(bool value) override
    {
        Online = value;
        Log << QStringLiteral("online %1").arg(value);
    }
    TtwAccounts* Accounts() const override { return AccountList; }
    const IMailboxLookup* MailboxLookup() const override { return Lookup; }
    QString SecretStoreId() const override { return StoreId; }
    void LogNotice(const QString& line) override { Notices << line; }
    // The lines the store wrote to the program's log.
    QStringList Notices;

    // IStoreObserver
    void MailboxItemExpired(TIndexItem*, TIndexItem*) override { Log << QStringLiteral("expired"); }
    void ItemAdded(TtwMailbox*, TIndexItem* entry) override { Log << (entry ? QStringLiteral("added") : QStringLiteral("added none")); }
    void VirtualMailboxProcessor(TtwMailbox*, TIndexItem*) override { Log << QStringLiteral("process"); }
    void OnItemFree(TtwMailbox*, TIndexItem*) override { ++Freed; }
    void OnLockMailboxUpdates(TtwMailbox*) override { Log << QStringLiteral("lock"); }
    void OnUnlockMailboxUpdates(TtwMailbox*) override { Log << QStringLiteral("unlock"); }
    void RefreshMailboxCaption(TtwMailbox*) override { ++Captions; }
    void ExpandParentRows(TtwMailbox*) override { Log << QStringLiteral("expand"); }

    int Freed = 0;
    int Captions = 0;
    int LastPercent = 0;
};

// Binds a host for the life of a scope.
using TScopedStoreHost = TScopedBinding<SetMailStoreHost>;
