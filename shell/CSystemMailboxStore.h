// The mail store before the folder trees exist: the six system mailboxes of
// the mail folder on one flat level, each a real TtwMailbox with its files.
#pragma once
#include "mail/model/IMailboxLevel.h"
#include "shell/IMailStore.h"

#include <memory>
#include <vector>

class TSystemMailboxStore final : public IMailStore, public IMailboxLevel {
public:
    TSystemMailboxStore();
    ~TSystemMailboxStore() override;

    void InitSystemMailboxes(const QString& mailFolder) override;
    bool InitMailboxes(const QString& mailFolder, QString* error) override;
    TtwMailbox* FindMailbox(const QString& relativePath) const override;
    void SaveChanged(QStringList& failures) override;
    void SaveSystemFolders(QStringList&) override {}
    bool EmptyTrash(QString* error) override;
    void CollectDebugLogs(QStringList& lines) const override;

    // The flat level the mailboxes live on: the mail folder.
    QString GetDirectory() const override { return FFolder; }
    QString GetRootDirectory() const override { return FFolder; }
    TtwMailbox* OwnerMailbox() const override { return nullptr; }

private:

    QString FFolder;
    std::vector<std::unique_ptr<TtwMailbox>> FMailboxes;
};
