// The contacts view without its widgets: the card model filled from the
// address books, the tree of books and groups, which entries a node shows,
// the filter, the sort choice, the card of each entry and the preview's place.
#pragma once
#include "calendar/model/CvdSmallClasses.h"
#include "calendar/views/CvdContactList.h"
#include "contacts/CAddressBooks.h"

#include <QRect>

class TAddressBookService;

// One node of the book tree; parent -1 for the root "All".
struct TContactsTreeNode {
    QString Caption;
    TAddressBook* List = nullptr;
    int Parent = -1;
};

class TContactsPaneModel : public IAddressObserver {
public:
    explicit TContactsPaneModel(TAddressBookService& books);
    ~TContactsPaneModel() override;
    TContactsPaneModel(const TContactsPaneModel&) = delete;
    TContactsPaneModel& operator=(const TContactsPaneModel&) = delete;

    TAddressBookService& Books() const { return FBooks; }
    TvdContactFieldList FieldList;
    TvdCategoryList CategoryList;
    TvdContactList ContactList;
    TvdContacts& Contacts() { return ContactList.Contacts(); }

    // The main frame's focus-box text; unset or empty: no filter.
    std::function<QString()> FilterText;
    // Told after the cards were rebuilt or one changed (the grid repaints, the status bar counts).
    std::function<void()> OnCardsChanged;
    // A group was added: the tree gains its node.
    std::function<void(TAddressBook* list)> OnListAdded;
    // The books were read anew: the tree is made again (the selected list is forgotten before).
    std::function<void()> OnBooksReloaded;

    // --- Tree ---
    // The root "All", every book and, below each list, its groups' member lists, depth first.
    QList<TContactsTreeNode> TreeNodes() const;
    static void AddListNodes(TAddressBook* list, int parent, QList<TContactsTreeNode>& nodes);
    // The selected node's list; none for the root. NodeSelected false: no node at all.
    TAddressBook* SelectedList = nullptr;
    bool NodeSelected = true;
    TAddressBook* ActiveBook() const { return NodeSelected ? SelectedList : nullptr; }
    // "Use As Default": a book node other than the current book.
    bool CanUseAsDefault() const;

    // --- Cards ---
    void LoadContacts();
    TvdContact* AddContact(TAddressItem* entry);
    void AddressToContact(TAddressItem* entry, TvdContact* card);
    TAddressItem* GetAddress(const TvdContact* card) const;
    TAddressItem* GetSelected() const;
    // The entry a card edits: a link's target, or the entry itself.
    TAddressItem* EditTarget(const TvdContact* card) const;
    bool ContactVisible(const TAddressItem* entry) const;
    bool IsSelectedCard(const TAddressItem* entry) const;
    // Forgets every card (closing or reloading).
    void ForgetCards();

    // --- Sort: 0 last name, 1 first name, 2 display name, 3 company; others sort by last name ---
    int Sort() const { return FSort; }
    void SetSort(int sort);

    // The preview's rectangle in pane coordinates: in the books column above
    // its buttons (whose top is given), or, where that covers the selected
    // card's left edge, at the right edge of the cards (the grid without its
    // letter bar).
    static QRect PreviewRect(const QRect& treePanel, int buttonsTop, const QRect& cards,
                             const QRect& selectedCardInPane);

    // IAddressObserver
    void OnAddressAdded(TAddressItem* item) override;
    void OnAddressDeleted(TAddressItem* item) override;
    void OnAddressChanged(TAddressItem* item) override;
    void OnBooksLoaded() override;

private:
    void AddVisibleContacts(TAddressBook* list, bool shown, bool showAll);
    bool PassesFilter(const TAddressItem* entry, bool walkedShown) const;
    void RemoveCards(TAddressItem* item);
    void Changed();

    TAddressBookService& FBooks;
    int FSort = 0;
};
