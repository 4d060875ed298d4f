// A host for the trees, copies, cipher and transfers in tests: answers with
// what the test sets and records what the store asked and, once added as an
// observer, the notices meant for the tabs and the message list.
#pragma once
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/IMailTreeHost.h"
#include "mail/model/IStoreObserver.h"

#include <QHash>
#include <QStringList>

class TTreeHostFake : public IMailTreeHost, public IStoreObserver {
public:
    QString Remembered;
    QHash<QString, QString> AccountPasswords;
    bool Events = false;
    QHash<const TtwMailbox*, TOnlineFolderState> Online;
    // The user's tree fetched mail is filed into.
    TtwMailboxes* DownloadTo = nullptr;
    QStringList Log;

    QString RememberedEncryptionPassword() const override { return Remembered; }
    QString GetAccountPass(const QString& name) const override { return AccountPasswords.value(name); }
    bool AnyEventsPresent(int, TtwMailbox*) const override { return Events; }
    TtwMailboxes* DownloadTree() const override { return DownloadTo; }
    void OnMailboxDeleted(TtwMailbox* mailbox) override { Log << QStringLiteral("deleted ") + mailbox->Name; }
    void ClearMessageListOf(TtwMailbox* mailbox) override { Log << QStringLiteral("clear ") + mailbox->Name; }
    void RepaintMessageList(TtwMailbox*) override { Log << QStringLiteral("repaint"); }
    TOnlineFolderState OnlineState(TtwMailbox* mailbox) const override { return Online.value(mailbox); }
};

using TScopedTreeHost = TScopedBinding<SetMailTreeHost>;
