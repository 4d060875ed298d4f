// The accounts dialog's write-back in the running program: online folders,
// the server root folders under "Accounts", the message list showing one of
// them, the default accounts and the accounts file.
#pragma once
#include "mail/ui/CAccountsDialog.h"

class IMailFrame;
class TMailController;
class TtwMailbox;

class TProgramAccountsWriteBack final : public IAccountsWriteBack {
public:
    // The controller, when there is one, clears or retitles the list.
    TProgramAccountsWriteBack(IMailFrame& main, TMailController* controller);

    void AccountAdded(TtwAccount& account) override;
    void NewsgroupsChanged(TtwAccount& account) override;
    void AccountChanged(TtwAccount& account) override;
    void AccountDeleted(TtwAccount& account) override;
    bool SaveAccountsFile(QString* error) override;

private:
    QList<TtwMailbox*> ServerRoots(const TtwAccount& account) const;
    TtwMailbox* Shown() const;

    IMailFrame& FMain;
    TMailController* FController;
};
