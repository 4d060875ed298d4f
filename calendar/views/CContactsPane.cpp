/*
 * Fills the contact list with cards for the address entries to be shown and keeps both in step.
 * LoadContacts rebuilds all cards by walking the books, while the observer methods add, refill or
 * remove single ones. An entry and its card point at each other through ContactCard and Tag, so
 * both ends must be set and cleared together. NodeSelected, SelectedList and FilterText decide
 * what is shown; after changing them, LoadContacts has to run for the cards to follow.
 */
#include "calendar/views/CContactsPane.h"

#include "calendar/model/CvdDefaultCategories.h"
#include "contacts/CAddressBookService.h"

namespace {

struct TPaneField {
    const char* name;
    const char* caption;
    bool onCard;
    bool showCaption;
    int group;
    TvdFieldGroup kind;
    const char* editorCaption;
};

// The name is the key SetCardField looks up. A field that is missing from kEntryKeys, such as
// URL3, gets no value from the address entry; FileAs is filled separately.
const TPaneField kPaneFields[] = {
    {"FileAs", "FileAs", true, false, 1, vfgNone, "File as"},
    {"Name", "Name", false, true, -1, vfgNone, "Display as"},
    {"First", "First", false, true, -1, vfgNone, "First"},
    {"Last", "Last", false, true, -1, vfgNone, "Last"},
    {"Company", "Company", true, false, 2, vfgNone, "Company"},
    {"Email", "Email", true, true, 5, vfgEMail, "Business Email"},
    {"Email2", "Email 2", false, true, -1, vfgEMail, "Email 2 "},
    {"URL1", "URL 1", false, true, -1, vfgNone, "Home Page"},
    {"URL2", "URL 2", false, true, -1, vfgNone, "Personal Home Page"},
    {"URL3", "WebPage", false, true, -1, vfgNone, "Web Page"},
    {"Tel", "Tel", true, true, 3, vfgPhone, "Business Tel"},
    {"Tel2", "Tel 2", true, true, 3, vfgPhone, "Business Tel 2"},
    {"Fax", "Fax", true, true, 3, vfgPhone, "Business Fax "},
    {"Mobile", "Mobile", true, true, -1, vfgPhone, "Mobile"},
    {"Pager", "Pager", true, true, -1, vfgPhone, "Pager"},
    {"Home", "Home", true, true, 3, vfgPhone, "Home Tel"},
};

// The card fields that take the entry's field of the same key.
const char* const kEntryKeys[] = {"Name", "First", "Last",   "Company", "Email", "Email2", "URL1",
                                  "URL2", "Tel",   "Tel2",   "Fax",     "Mobile", "Pager", "Home"};

// Indexed by the sort number, so the order must match the numbers listed at SetSort, and the limit
// there must follow the length of this table.
const char* const kSortFields[] = {"Last", "First", "Name", "Company"};

void AddPaneFields(TvdContactFields& fields)
{
    for (const TPaneField& f : kPaneFields) {
        TvdContactField* field = fields.AddField();
        field->SetFieldName(QString::fromLatin1(f.name));
        field->SetCaption(QString::fromLatin1(f.caption));
        field->SetShowInCardView(f.onCard);
        field->ShowCaption = f.showCaption;
        field->GroupIndex = f.group;
        field->FieldGroup = f.kind;
        field->EditorCaption = QString::fromLatin1(f.editorCaption);
    }
}

void SetCardField(TvdContact* card, const QString& name, const QString& value)
{
    // A name the card has no field for is skipped silently.
    if (TvdContactField* field = card->Fields().FieldByName(name))
        field->SetFieldValue(value);
}

} // namespace

TContactsPaneModel::TContactsPaneModel(TAddressBookService& books) : FBooks(books)
{
    AddPaneFields(FieldList.ContactFields());
    AddDefaultEventCategories(CategoryList.Categories());
    ContactList.SetFieldList(&FieldList);
    ContactList.SetCategoryList(&CategoryList);
    // Holds until SetSort is first called; FileAs is not one of kSortFields.
    ContactList.SetIndexFieldName(QStringLiteral("FileAs"));
    ContactList.SetFiltered(true);
    // Last, so that no notice of the books arrives before the lists are connected.
    FBooks.AddressBooks.Subscribe(this);
}

TContactsPaneModel::~TContactsPaneModel()
{
    // First, so that no notice can create cards while they are being cleared.
    FBooks.AddressBooks.Unsubscribe(this);
    ForgetCards();
}

// --- Tree ---

void TContactsPaneModel::AddListNodes(TAddressBook* list, int parent, QList<TContactsTreeNode>& nodes)
{
    const QString caption = list->OwnerItem ? list->OwnerItem->Name : list->Name;
    nodes.append({caption, list, parent});
    // The node is appended before its children, so its index is known to them and a parent always
    // stands before its children. A book with one group, followed by a second book, gives All 0,
    // book 1 (parent 0), group 2 (parent 1), book 3 (parent 0).
    const int self = int(nodes.size()) - 1;
    // Links to groups are not followed: their members would be listed twice, and a link to an
    // enclosing group would never end.
    for (TAddressItem* entry : list->Items)
        if (entry->IsGroup() && !entry->IsLink)
            AddListNodes(entry->Members(), self, nodes);
}

QList<TContactsTreeNode> TContactsPaneModel::TreeNodes() const
{
    QList<TContactsTreeNode> nodes{{QStringLiteral("All"), nullptr, -1}};
    for (TAddressBook* book : FBooks.AddressBooks.Books)
        AddListNodes(book, 0, nodes);
    return nodes;
}

bool TContactsPaneModel::CanUseAsDefault() const
{
    const TAddressBook* list = ActiveBook();
    // Rules out the root and "no node" (null), group lists, the member list of a group, and the
    // book that is current already.
    return list && !list->IsGroupList && !list->OwnerItem && list != FBooks.CurrentBook;
}

// --- Cards ---

void TContactsPaneModel::ForgetCards()
{
    // Both ends are cleared; otherwise the entries would still point at cards the list has
    // dropped.
    Contacts().ClearContacts();
    FBooks.AddressBooks.ClearContactCards();
}

void TContactsPaneModel::LoadContacts()
{
    TvdContacts& contacts = Contacts();
    ContactList.SetLoading(true);
    contacts.BeginUpdate();
    ForgetCards();
    // The root "All" has no list, so it shows everything, as does having no node.
    const bool showAll = !NodeSelected || !SelectedList;
    for (TAddressBook* book : FBooks.AddressBooks.Books)
        AddVisibleContacts(book, showAll, showAll);
    ContactList.SetLoading(false);
    contacts.EndUpdate();
    Changed();
}

// Here shown tells whether the enclosing walk is already showing, and showAll opens every group. A
// selected book shows its own entries but not those inside its groups.
void TContactsPaneModel::AddVisibleContacts(TAddressBook* list, bool shown, bool showAll)
{
    const bool listShown = shown || list == SelectedList;
    for (TAddressItem* entry : list->Items) {
        if (entry->IsGroup() && !entry->IsLink) {
            if (showAll || entry->Members() == SelectedList)
                AddVisibleContacts(entry->Members(), listShown, showAll);
            continue;
        }
        // Gets shown, not listShown: a list selected by itself keeps its links, as their targets
        // may lie elsewhere, while under "All" the target has its own card.
        if (listShown && PassesFilter(entry, shown))
            AddContact(entry);
    }
}

bool TContactsPaneModel::PassesFilter(const TAddressItem* entry, bool walkedShown) const
{
    if (entry->IsLink && walkedShown)
        return false; // its target shows already under "All" or the enclosing node
    const QString filter = FilterText ? FilterText() : QString();
    // Finds the text anywhere in the entry: "ann" matches "Joanna".
    return filter.isEmpty() || entry->GetAllText().contains(filter, Qt::CaseInsensitive);
}

TvdContact* TContactsPaneModel::AddContact(TAddressItem* entry)
{
    TvdContacts& contacts = Contacts();
    // The handler is moved aside while CreateContact runs and put back afterwards; a return in
    // between would lose it.
    auto before = std::move(contacts.Events.OnBeforeCreateContact);
    TvdContact* card = contacts.CreateContact(false);
    contacts.Events.OnBeforeCreateContact = std::move(before);
    AddressToContact(entry, card);
    // Comes after the fields are filled, since the index is taken from one of them.
    card->UpdateIndexEntry();
    return card;
}

// Serves both new cards and the refilling of existing ones, so it must be safe to repeat on the
// same pair.
void TContactsPaneModel::AddressToContact(TAddressItem* entry, TvdContact* card)
{
    if (!entry || !card)
        return;
    entry->ContactCard = card;
    // The card keeps the link itself, not its target; EditTarget resolves it when needed.
    card->Tag = entry;
    const TAddressItem* shown = entry;
    if (entry->IsLink) {
        card->Font.SetStyle(fsItalic);
        // A link whose target is not found shows its own fields.
        if (const TAddressItem* target = entry->ResolveLink())
            shown = target;
    }
    SetCardField(card, QStringLiteral("FileAs"), shown->Name.isEmpty() ? shown->GetFileAs() : shown->Name);
    card->AddressFieldName = QStringLiteral("BusinessAddressShort");
    // Every key is written even when the value is empty, so a refilled card loses what the entry
    // no longer has.
    for (const char* key : kEntryKeys) {
        const QString name = QString::fromLatin1(key);
        SetCardField(card, name, shown->GetFieldByKey(name));
    }
}

TAddressItem* TContactsPaneModel::GetAddress(const TvdContact* card) const
{
    return card ? static_cast<TAddressItem*>(card->Tag) : nullptr;
}

TAddressItem* TContactsPaneModel::GetSelected() const
{
    // Contacts() is not const, though the call here only reads.
    return GetAddress(const_cast<TContactsPaneModel*>(this)->Contacts().SelectedContact());
}

TAddressItem* TContactsPaneModel::EditTarget(const TvdContact* card) const
{
    TAddressItem* entry = GetAddress(card);
    // ResolveLink can give null, so callers must test the result even for a card that has an
    // entry.
    if (entry && entry->IsLink)
        return entry->ResolveLink();
    return entry;
}

bool TContactsPaneModel::ContactVisible(const TAddressItem* entry) const
{
    if (!NodeSelected || !entry)
        return false;
    if (!SelectedList)
        return true;
    const bool bookSelected = !SelectedList->OwnerItem;
    // Only entries directly in the book, matching what AddVisibleContacts shows for a selected
    // book.
    if (bookSelected)
        return entry->Owner == SelectedList;
    // Climbs from the entry's list to the list holding its group, and so on; it ends at the book,
    // whose list has no OwnerItem.
    for (const TAddressBook* list = entry->Owner; list; list = list->OwnerItem ? list->OwnerItem->Owner : nullptr)
        if (list == SelectedList)
            return true;
    return false;
}

bool TContactsPaneModel::IsSelectedCard(const TAddressItem* entry) const
{
    // Without the test of ContactCard, an entry that has no card would match when no card is
    // selected, as both are null.
    return entry && entry->ContactCard &&
           entry->ContactCard == const_cast<TContactsPaneModel*>(this)->Contacts().SelectedContact();
}

void TContactsPaneModel::SetSort(int sort)
{
    // Keeps the index inside kSortFields: 7 or -1 becomes 0.
    FSort = sort >= 0 && sort <= 3 ? sort : 0;
    ContactList.SetIndexFieldName(QString::fromLatin1(kSortFields[FSort]));
}

// With a tree panel at 0,0 of 200 x 600, buttons at 560 and cards from x 210 with width 800, the
// preview is 380 wide and 400 high at 2,158. Its right edge is 382: a selected card at x 500
// leaves it there, one at x 220 moves it to x 628.
QRect TContactsPaneModel::PreviewRect(const QRect& treePanel, int buttonsTop, const QRect& cards,
                                      const QRect& selectedCardInPane)
{
    // Wide enough for a label and its value side by side in both columns of
    // the card; it reaches over the cards when the books column is narrower.
    constexpr int kReadableWidth = 380;
    // x plus width, because QRect::right() is one less.
    const int cardsRight = cards.x() + cards.width();
    const int width =
        std::min(std::max(kReadableWidth, treePanel.width() - 4), std::max(150, cardsRight - treePanel.x() - 4));
    // Above the book buttons, which stay usable while it shows.
    const int height = std::max(0, std::min(treePanel.height() / 3 * 2, buttonsTop - treePanel.y() - 4));
    QRect preview(treePanel.x() + 2, buttonsTop - 2 - height, width, height);
    // Anchored right it ends at the cards' edge, leaving the letter bar free.
    if (preview.x() + preview.width() > selectedCardInPane.x())
        preview.moveLeft(cardsRight - 2 - width);
    return preview;
}

// --- Notices of the books ---

void TContactsPaneModel::OnAddressAdded(TAddressItem* item)
{
    // The tree is told of a new group whatever is selected; the group itself gets no card.
    if (item->IsGroup() && !item->IsLink && OnListAdded)
        OnListAdded(item->Members());
    // !SelectedList stands for the root "All", where links are left out just as in LoadContacts.
    if (item->IsGroup() || !ContactVisible(item) || !PassesFilter(item, !SelectedList))
        return;
    AddContact(item);
    Changed();
}

void TContactsPaneModel::OnAddressDeleted(TAddressItem* item)
{
    RemoveCards(item);
    Changed();
}

void TContactsPaneModel::RemoveCards(TAddressItem* item)
{
    // Reads the group's members, so the notice must come while the group and its entries still
    // exist.
    if (item->IsGroup() && !item->IsLink)
        for (TAddressItem* member : item->Members()->Items)
            RemoveCards(member);
    auto* card = static_cast<TvdContact*>(item->ContactCard);
    // Cleared before the card is removed, so that nothing run by the removal can reach the card
    // through the entry.
    item->ContactCard = nullptr;
    if (card)
        Contacts().RemoveContact(card);
}

void TContactsPaneModel::OnAddressChanged(TAddressItem* item)
{
    auto* card = static_cast<TvdContact*>(item->ContactCard);
    // An entry that is not shown stays so; the filter is not asked again here.
    if (!card)
        return;
    AddressToContact(item, card);
    card->UpdateIndexEntry();
    Changed();
}

void TContactsPaneModel::OnBooksLoaded()
{
    // The selected list went with the old books.
    SelectedList = nullptr;
    if (OnBooksReloaded)
        OnBooksReloaded();
}

void TContactsPaneModel::Changed()
{
    if (OnCardsChanged)
        OnCardsChanged();
}
