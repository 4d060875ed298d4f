// The loaded address books, in the order of the settings list, and the
// observers that hear of their entries' changes.
#pragma once
#include "contacts/CAddressBook.h"

#include <QList>

// Told of entries added, about to be deleted or changed; the address window,
// the contacts pane and the controller subscribe themselves.
class IAddressObserver {
public:
    virtual ~IAddressObserver() = default;
    virtual void OnAddressAdded(TAddressItem* item) { static_cast<void>(item); }
    virtual void OnAddressDeleted(TAddressItem* item) { static_cast<void>(item); }
    virtual void OnAddressChanged(TAddressItem* item) { static_cast<void>(item); }
    // The books were read anew: every book, group and entry is another object.
    virtual void OnBooksLoaded() {}
};

class TAddressBooks {
public:
    TAddressBooks() = default;
    ~TAddressBooks();
    TAddressBooks(const TAddressBooks&) = delete;
    TAddressBooks& operator=(const TAddressBooks&) = delete;

    QList<TAddressBook*> Books;
    // The default address folder, ending with "/".
    QString DefaultFolder;

    // Takes the book; it joins the end of the list.
    void Add(TAddressBook* book);
    void Clear();

    void Subscribe(IAddressObserver* observer);
    void Unsubscribe(IAddressObserver* observer);
    void NotifyAdded(TAddressItem* item) const;
    void NotifyDeleted(TAddressItem* item) const;
    void NotifyChanged(TAddressItem* item) const;
    void NotifyBooksLoaded() const;
    bool HasObservers() const { return !FObservers.isEmpty(); }

    QString GetBookName(int index, bool withFolder) const;
    TAddressBook* FindBook(const QString& name) const;
    TAddressBook* FindGroup(const QString& text) const;
    QString GetBookNames(bool withFolders) const;
    QString GetGroupNames() const;
    void ClearTreeNodes();
    void ClearContactCards();

    TAddressItem* FindByEmail(const QString& text) const;
    TAddressItem* FindByNick(QString& text, bool prefix, bool withAddress) const;
    TAddressItem* FindByFirstName(QString& text, bool prefix, bool withAddress) const;
    TAddressItem* FindByLastName(QString& text, bool prefix, bool withAddress) const;
    TAddressItem* CompleteEmail(QString& text, bool prefix) const;
    TAddressItem* FindByUid(const QString& uid) const;
    TAddressItem* FindFirst(const QString& text) const;
    void CollectMatches(const QString& text, QStringList& list, int lookupFields, bool decorate) const;

    // The vCards of every book into one folder; false with the first failure.
    bool ExportVCards(const QString& folder, QString* error = nullptr) const;

    // Books in oldFolder move to newFolder and are saved there; the failures.
    QStringList MoveFolder(const QString& oldFolder, const QString& newFolder);

private:
    QList<IAddressObserver*> FObservers;
};
