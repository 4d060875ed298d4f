// One address book (a file of entry lines), which is also the type of a
// group's member list.
#pragma once
#include "contacts/CAddressItem.h"

#include <QIODevice>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class TAddressBooks;
class TLinkTargets;
class TLookupIndex;

class TAddressBook {
public:
    TAddressBook();
    ~TAddressBook();
    TAddressBook(const TAddressBook&) = delete;
    TAddressBook& operator=(const TAddressBook&) = delete;

    QString Name;
    QString Folder; // ends with "/"; the book file is Folder + Name + ".ini"
    bool IsGroupList = false;
    QList<TAddressItem*> Items;
    TAddressItem* OwnerItem = nullptr;
    // The books a top-level book belongs to; its observers hear of changes.
    TAddressBooks* Books = nullptr;

    // False after a file that exists could not be read: the book holds
    // nothing of it and a save must not write over it.
    bool Loaded = true;
    QString LoadError;

    // Reads the book file. False (and LoadError) when it exists but cannot be read.
    bool Load();
    // Writes the book file, keeping the previous one as "<Name>.~ini".
    bool Save(QString* error = nullptr);
    // With a file name: writes there, no backup.
    bool SaveToFile(const QString& fileName, QString* error = nullptr);
    // The lines of the file, each ended by CR LF, as UTF-8.
    QByteArray FileContent() const;
    // The same, written to device; false when a write fails.
    bool WriteContent(QIODevice& device) const;

    void AddItem(TAddressItem* item, bool notify);
    void DeleteItem(TAddressItem* item, bool notify);
    void Clear(bool notify);

    TAddressBook* GetRootBook();
    const TAddressBook* GetRootBook() const;
    bool GetSaved() const;
    void SetSaved(bool saved);

    void Sort(int sortCode);
    void DropDeadLinks();
    void CollectGroupNames(QStringList& list, bool withPath) const;
    TAddressBook* FindGroupByPath(const QString& path) const;
    void ClearMarks();
    void ClearTreeNodes();
    void ClearContactCards();

    TAddressItem* FindByEmail(const QString& text) const;
    TAddressItem* FindNext(const QString& text, const TAddressItem* start) const;
    TAddressItem* FindText(const QString& text, const TAddressItem* start) const;
    // Entries whose fields equal or (with prefixes) begin with the text.
    void CollectMatches(const QString& text, QStringList& list, int lookupFields, bool decorate,
                        bool prefixes = true) const;
    // The entries of a book whose fields match a LookupKey (MatchesKey), depth
    // first, through the book's lookup index.
    QList<const TAddressItem*> MatchingEntries(const QString& key, int lookupFields, bool prefix) const;
    TAddressItem* FindByNick(QString& text, bool prefix, bool withAddress) const;
    TAddressItem* FindByFirstName(QString& text, bool prefix, bool withAddress) const;
    TAddressItem* FindByLastName(QString& text, bool prefix, bool withAddress) const;
    TAddressItem* CompleteEmail(QString& text, bool prefix) const;
    TAddressItem* FindByUid(const QString& uid) const;
    // The first non-link entry with that id (case kept) other than except, depth first.
    TAddressItem* FindLinkTarget(const QString& uid, const TAddressItem* except) const;

    QString GetFileName() const;
    QString BookFilePath() const { return GetFileName() + QStringLiteral(".ini"); }
    QString BackupFilePath() const { return GetFileName() + QStringLiteral(".~ini"); }

    // One vCard file per top-level entry into folder (nothing when it does not
    // exist); names already used in this export (any case) get "-1", "-2" ...
    bool ExportVCards(const QString& folder, QStringList* usedNames, QString* error = nullptr) const;

    void NotifyChanged(TAddressItem* item);
    // Every change of the book or its entries drops the lookup index, which
    // the next lookup makes again: the changes mark the book unsaved, sort it
    // or notify its observers, and each of those drops it.
    void DropLookupIndex();

private:
    // As the public one; the entry's texts give back their shares through texts.
    void DeleteItem(TAddressItem* item, bool notify, TSharedRelease& texts);
    void CollectKeyMatches(const QString& key, QStringList& list, int lookupFields, bool decorate, bool prefixes,
                           TLinkTargets& targets) const;
    TAddressItem* FindByNameField(QString& text, bool prefix, bool withAddress, QString TAddressItem::*field) const;
    void SortWith(int sortCode, TLinkTargets& targets);
    bool DropLinksTo(const QSet<QString>& uids);
    const TLookupIndex& LookupIndex() const;
    void AppendMatch(const TAddressItem* item, QStringList& list, bool decorate, TLinkTargets& targets) const;
    void WalkMatches(const QString& key, int lookupFields, bool prefix, QList<const TAddressItem*>& found) const;
    bool FSaved = true;
    mutable std::unique_ptr<TLookupIndex> FLookupIndex;
    // A single lookup after a change walks the book; the index pays from the second on.
    mutable bool FWalkedSinceChange = false;
};
