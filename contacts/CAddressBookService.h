// The address books of the running program: what the address window holds
// apart from its widgets, the lookups and changes every other subsystem asks
// for, and the controller's address entries.
#pragma once
#include "contacts/CAddressBooks.h"
#include "contacts/CAddressTransfers.h"
#include "foundation/CPageTemplates.h"
#include "foundation/IAddressBooks.h"
#include "shell/IPimServices.h"

#include <functional>

class IEntryEditor;

// What the service reads of the program's settings, at each use.
struct TAddressBookSettings {
    QString AddressFolder; // the default address folder, ending with "/"
    int LookupFields = 15; // [Program] ContactLookupFields
};

class TAddressBookService final : public IAddressBooks, public IAddressBookStore {
public:
    TAddressBookService() = default;

    TAddressBooks AddressBooks;
    TAddressBook* CurrentBook = nullptr;
    QString PassedAddress, DropAddresses, PopupAddresses;

    std::function<TAddressBookSettings()> Settings;
    IEntryEditor* Editor = nullptr;
    // Shows a made HTML page in the information window; unset: not shown.
    std::function<void(const QString& html)> ShowReportPage;
    // The selected entries of the address tree in tree order; unset: none.
    std::function<QList<TAddressItem*>()> SelectedEntries;
    // The view refills after ShowBook, and lets go of its rows before the
    // books are freed.
    std::function<void()> OnShowBook;
    std::function<void()> OnEmptyBooks;

    // --- Life cycle (address window) ---
    void LoadAddressBooks(const QString& books, const QString& defaultBook) override;
    bool SaveChangedBooks(QString* error) override;
    bool RelocateBooks(const QString& oldFolder, const QString& newFolder, QString* error) override;
    void EmptyBooks();
    void ShowBook(TAddressBook* book);

    // --- Address texts ---
    static QString FormatContactAddress(const TAddressItem* entry);
    static QString FormatGroupAddresses(const TAddressItem* group);
    static QString ExpandEntry(const TAddressItem* entry);
    QString GetSelectedAddresses() const;

    // --- Lookups ---
    int ResolveNick(const QString& text, QStringList& list, bool* prefersStyled);
    TAddressItem* GetItemByEmail(const QString& address, const TAddressBook* book) const;
    TAddressItem* GetItemByUID(const QString& id, const TAddressBook* list) const;
    TAddressBook* GetBookByName(const QString& name) const;
    TAddressItem* GetGroupByName(TAddressBook*& book, const QString& name) const;
    QString GetCurrentBookName() const override;
    static TAddressBook* GetItemOwner(const TAddressItem* entry) { return entry ? entry->Owner : nullptr; }
    static bool PresentInBook(const QString& text, const TAddressBook* book);
    static bool PresentInBooks(const QString& address, const TAddressBooks& books);
    void ListGroupsWithAddress(QStringList& list, const QString& address, const TAddressBook* book) const;

    // --- Changes ---
    static bool AddToBook(TAddressBook* book, const QString& address);
    static bool RemoveFromBook(TAddressBook* book, const QString& address);
    bool AddContactFromAddress(const QString& address, bool interactive, bool save, TAddressBook* book);
    bool AddItemWithEditor(TAddressItem* entry, TAddressBook* book, bool interactive);
    void AddNewGroup(TAddressBook* book);
    bool RemoveAddressFromBook(TAddressBook* book, const QString& address, bool save, TAddressBook* bookToSave,
                               bool ask);
    bool EditItem(TAddressItem* entry, bool viewOnly);

    // --- Cards (a link gives its entry's card; a group its members') ---
    static TContactCardData ContactCardData(const TAddressItem& entry);
    static QList<TContactCardData> BookCardData(const TAddressBook& book);

    // --- Transfers between books ---
    void TransferMarked(TAddressBook* source, TAddressBook* target, bool link, bool move);
    void CopyMarked(TAddressBook* source, TAddressBook* target) { TransferMarked(source, target, false, false); }
    void MoveMarked(TAddressBook* source, TAddressBook* target) { TransferMarked(source, target, false, true); }
    void LinkMarked(TAddressBook* source, TAddressBook* target) { TransferMarked(source, target, true, false); }
    // The current book's marks from the tree's selection.
    void ReadTreeSelection();
    void TransferToBook(const QString& bookName, bool move);
    void GroupMenuClick(const TTransferMenuItem& item);
    QList<TTransferMenuItem> AddCopyToMenus(TTransferMode mode) const;
    TAddressBook* GetDropDestBook(const TDropSide& target) const;
    TAddressBook* GetDropSourceBook(const TDropSide& source, const TAddressBook* target) const;
    bool AllowDrop(const TDropSide& source, const TDropSide& target) const;
    bool PerformDrop(const TDropSide& source, const TDropSide& target, int keys);
    // Messages dropped on the address tree: forwarded (or redirected) to the
    // entry under the point, to nobody on empty space.
    void DropMessages(const TAddressItem* entryUnderPoint, bool forward);

    // --- Address report ---
    void BuildAddressReport(const QString& text, QStringList& lines, bool compact) const;
    void ShowAddressReport(const QString& address) override;

    // --- IAddressBooks ---
    int AutoCompleteOptions() const override;
    TAddressItem* Complete(TCompletionField field, QString& text, bool prefix, bool withAddress) override;
    QStringList ResolveNick(const QString& nick) override;
    bool HasContactAddress(const QString& address) override;
    void CollectMatches(const QString& text, QStringList& list, int lookupFields, bool beginning) override;
    std::optional<TBookContact> FindByEmail(const QString& address) override;
    bool PresentInBooks(const QString& address) override;
    QString ContactUniqueId(const QString& address) override;

    // --- IAddressBookStore: the controller's address entries ---
    bool FindAddressBook(const QString& book) override;
    bool FindAddressGroup(const QString& book, const QString& group) override;
    void AddContactFromAddress(const QString& book, const QString& address) override;
    void AddAddressToGroup(const QString& book, const QString& group, const QString& address) override;
    void RemoveAddressFromBook(const QString& book, const QString& address) override;
    void RemoveAddressFromGroup(const QString& book, const QString& group, const QString& address) override;
    void EditContact(const QString& uid, bool readOnly) override;
    QString ContactField(const QString& email, const QString& key) const override;

private:
    TAddressBookSettings CurrentSettings() const;
    void BookPass(const QList<TAddressItem*>& items, const QString& t, int fields, QStringList& list,
                  bool* prefersStyled) const;
};
