// What a mailbox needs of the folder level that holds it. The folder tree's
// level class provides it; tests use a plain folder.
#pragma once
#include "mail/model/CStoreObservers.h"

#include <QString>

class TtwMailbox;

class IMailboxLevel {
public:
    virtual ~IMailboxLevel() = default;
    // The level's folder, native, with a trailing "/"; empty when it has none.
    virtual QString GetDirectory() const = 0;
    // The folder of the top level of its tree, native, with a trailing "/".
    virtual QString GetRootDirectory() const = 0;
    // The mailbox whose sub-folders this level holds; none for a top level.
    virtual TtwMailbox* OwnerMailbox() const = 0;
    // Whom the store's notices about the level's mailboxes go to; none.
    virtual TStoreObservers* StoreObservers() const { return nullptr; }
};

// A level that is just a folder, at the top of its own tree: tools,
// benchmarks and tests.
class TPlainFolderLevel : public IMailboxLevel {
public:
    explicit TPlainFolderLevel(const QString& dir) : Dir(dir.endsWith(u'/') ? dir : dir + u'/') {}
    QString GetDirectory() const override { return Dir; }
    QString GetRootDirectory() const override { return Dir; }
    TtwMailbox* OwnerMailbox() const override { return nullptr; }
    TStoreObservers* StoreObservers() const override { return &Observers; }
    QString Dir;
    mutable TStoreObservers Observers;
};
