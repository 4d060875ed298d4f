// The contact collection: index, selection, creation, editing, deletion and lookups.
#include "calendar/views/CvdContacts.h"

#include "calendar/model/CvdUtils.h"
#include "foundation/CNameCollation.h"

#include <QCollator>
#include <algorithm>

namespace {

// Cards of equal keys (one last name) follow the names they are filed as.
bool IndexedBefore(const QCollator& collator, const QString& key, const TvdContact& contact, const QString& otherKey,
                   const TvdContact& other)
{
    // The contacts' filed names are compared only when the collator calls the keys equal, so two
    // "Baker" cards line up as "Baker, Ann" then "Baker, Tom".
    const int byKey = collator.compare(key, otherKey);
    return byKey != 0 ? byKey < 0 : collator.compare(contact.FileAsText(), other.FileAsText()) < 0;
}

// Whether a word of text (after a blank, comma or hyphen) begins with wanted.
bool AWordBeginsWith(const QString& text, const QString& wanted)
{
    // For "Turner, Anna-Maria" the wanted text "mar" matches at "Maria", which follows a hyphen,
    // while "urn" matches nowhere. An empty wanted text would match at position 0 of a non-empty
    // text.
    for (int at = 0; at < text.size(); ++at) {
        const bool wordStart = at == 0 || text.at(at - 1) == u' ' || text.at(at - 1) == u',' || text.at(at - 1) == u'-';
        if (wordStart && text.mid(at).startsWith(wanted, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

// The item class given to the base is what Add() creates, and the static casts in AddContact and
// Items rely on it.
TvdContacts::TvdContacts() : TvdCollection(ItemClass<TvdContact>())
{
    NamePrefixList = NamePrefixes;
    NameSuffixList = NameSuffixes;
}

TvdContacts::~TvdContacts()
{
    // The grid link, the lists and the selection go first, so nothing here still points to a
    // contact while the base clears them.
    FGrid = nullptr;
    FIndexList.clear();
    FPaintedList.clear();
    FSelectedContact = nullptr;
    TvdCollection::Clear();
}

// No value and an empty text differ: a contact without the index field stays out of the index, one
// whose field is blank is indexed under an empty key.
std::optional<QString> TvdContacts::IndexKey(const TvdContact& contact) const
{
    const TvdContactField* field = contact.Fields().FieldByName(FIndexFieldName);
    if (!field)
        return std::nullopt;
    return field->ValueText();
}

// While loading, RebuildIndex returns at once and the new name takes effect when SetLoading(false)
// fills the index.
void TvdContacts::SetIndexFieldName(const QString& value)
{
    if (value == FIndexFieldName)
        return;
    FIndexFieldName = value;
    RebuildIndex();
}

void TvdContacts::RebuildIndex()
{
    if (FLoading)
        return;
    FillIndex();
    RefreshCards();
}

// Each key is a copy of the field's text at this moment, so an entry does not follow a later
// change of the field by itself. There is no loading check here, because SetLoading relies on the
// fill.
void TvdContacts::FillIndex()
{
    FIndexList.clear();
    for (int i = 0; i < Count(); ++i)
        if (const auto key = IndexKey(*Items(i)))
            FIndexList.append({*key, Items(i)});
    SortIndex();
}

void TvdContacts::SortIndex()
{
    const QCollator collator = NameCollator();
    // The sort is stable, so contacts equal in both key and filed name stay in collection order.
    std::stable_sort(FIndexList.begin(), FIndexList.end(), [&collator](const TIndexEntry& a, const TIndexEntry& b) {
        return IndexedBefore(collator, a.Key, *a.Contact, b.Key, *b.Contact);
    });
}

void TvdContacts::InsertIntoIndex(TvdContact* contact)
{
    const auto key = IndexKey(*contact);
    if (!key)
        return;
    if (FLoading)
        return; // indexed once when loading ends
    const QCollator collator = NameCollator();
    // The binary search needs the list already sorted by the same rule as SortIndex. upper_bound
    // places the contact behind its equals, as the stable sort would: a third identical "Baker"
    // after Adams, Baker, Baker goes to position 3.
    const auto at = std::upper_bound(FIndexList.begin(), FIndexList.end(), *key,
                                     [&collator, contact](const QString& k, const TIndexEntry& e) {
                                         return IndexedBefore(collator, k, *contact, e.Key, *e.Contact);
                                     });
    FIndexList.insert(at, {*key, contact});
}

void TvdContacts::RemoveFromIndex(const TvdContact* contact)
{
    if (FLoading)
        return;
    const int at = FindIndexPosition(contact);
    if (at >= 0)
        FIndexList.removeAt(at);
}

int TvdContacts::FindIndexPosition(const TvdContact* contact) const
{
    // The search compares pointers rather than keys, so a contact is found even if its field text
    // has changed since it was indexed.
    for (int i = 0; i < FIndexList.size(); ++i)
        if (FIndexList.at(i).Contact == contact)
            return i;
    return -1;
}

// Both passes run in index order and select the first match. In a partial search an empty value
// matches the first entry, since zero leading characters equal an empty text.
bool TvdContacts::LocateContact(const QString& value, bool partial)
{
    if (!IndexField())
        return false;
    const QString wanted = value.toUpper();
    for (const TIndexEntry& e : std::as_const(FIndexList)) {
        const QString key = e.Key.toUpper();
        if (partial ? key.left(wanted.size()) == wanted : key == wanted) {
            SelectContact(e.Contact);
            return true;
        }
    }
    // A part of the name the card is filed as finds it too ("Tina" under last names).
    if (!partial || value.isEmpty())
        return false;
    // This pass waits until no key begins with the value, so a key wins over a later word: "Mar"
    // selects "Marsh, Bob" even though "Adams, Mary" is indexed earlier.
    for (const TIndexEntry& e : std::as_const(FIndexList)) {
        if (AWordBeginsWith(e.Key, value) || AWordBeginsWith(e.Contact->FileAsText(), value)) {
            SelectContact(e.Contact);
            return true;
        }
    }
    return false;
}

// The letters are a set, not a range: "A-C" finds keys starting with A or C but not B. The first
// matching card in the index wins, whatever the order of the letters.
bool TvdContacts::JumpToLetters(const QString& letters)
{
    if (!IndexField())
        return false;
    for (const TIndexEntry& e : std::as_const(FIndexList)) {
        if (e.Key.isEmpty())
            continue;
        const QChar first = e.Key.at(0).toUpper();
        for (const QChar c : letters)
            if (c != u'-' && c.toUpper() == first) {
                SelectContact(e.Contact);
                return true;
            }
    }
    return false;
}

TvdContact* TvdContacts::AddContact()
{
    auto* contact = static_cast<TvdContact*>(Add());
    InsertIntoIndex(contact);
    return contact;
}

// The contact joins the collection and the index before its editor opens, so a refused edit has to
// remove it again. The after-handler therefore hears only of contacts that are kept. Neither
// handler runs while loading.
TvdContact* TvdContacts::CreateContact(bool edit)
{
    bool allowed = true;
    if (!FLoading && Events.OnBeforeCreateContact)
        Events.OnBeforeCreateContact(this, allowed);
    if (!allowed)
        return nullptr;
    TvdContact* contact = AddContact();
    if (edit && !contact->Edit()) {
        RemoveContact(contact);
        return nullptr;
    }
    if (!FLoading && Events.OnAfterCreateContact)
        Events.OnAfterCreateContact(contact);
    return contact;
}

// A null contact stands for the selected one. False covers no contact, a veto by the
// before-handler and an edit that was not accepted.
bool TvdContacts::EditContact(TvdContact* contact)
{
    if (!contact)
        contact = SelectedContact();
    if (!contact)
        return false;
    bool allowed = true;
    if (!FLoading && Events.OnBeforeEditContact)
        Events.OnBeforeEditContact(contact, allowed);
    if (!allowed || !contact->Edit())
        return false;
    if (!FLoading && Events.OnAfterEditContact)
        Events.OnAfterEditContact(contact);
    return true;
}

// Contact must not be null. Delete comes last because the steps before it still look the contact
// up by its pointer.
void TvdContacts::RemoveContact(TvdContact* contact)
{
    if (contact == FSelectedContact)
        FSelectedContact = nullptr;
    RemoveFromIndex(contact);
    FPaintedList.removeAll(contact);
    Delete(contact->Index());
}

void TvdContacts::ClearContacts()
{
    FIndexList.clear();
    FPaintedList.clear();
    FSelectedContact = nullptr;
    // The base is named explicitly because the overridden Clear calls this method; a plain Clear()
    // here would recurse without end.
    TvdCollection::Clear();
}

void TvdContacts::Clear()
{
    ClearContacts();
}

TvdContact* TvdContacts::SelectedContact() const
{
    return FSelectedContact;
}

int TvdContacts::SelectedIndex() const
{
    return FSelectedContact ? FSelectedContact->Index() : -1;
}

// Only the pointer moves here; unlike SelectContact, no card's selected flag is set or cleared. An
// index out of range selects nothing.
void TvdContacts::SetSelectedIndex(int value)
{
    FSelectedContact = IndexValid(value) ? Items(value) : nullptr;
}

void TvdContacts::SelectContact(TvdContact* contact)
{
    if (FSelectedContact && FSelectedContact != contact)
        FSelectedContact->SetSelected(false);
    // The pointer changes before the new card is flagged, so whatever SetSelected triggers already
    // sees the new selection. Null just clears the old one.
    FSelectedContact = contact;
    if (contact)
        contact->SetSelected(true);
}

void TvdContacts::SetFieldDefs(const TvdContactFields* fields)
{
    // Only the pointer is kept, so the definitions must outlive their use here. Contacts already
    // present get them through ApplyFieldDefs.
    FFieldDefs = fields;
}

void TvdContacts::ApplyFieldDefs()
{
    if (!FFieldDefs)
        return;
    // Contacts that already have fields are passed over, so their values are not replaced.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Fields().Count() == 0)
            Items(i)->CopyFieldDefs();
}

bool TvdContacts::DoBeforeShowContactEditor(IvdItemEditor* editor, TvdContact* contact, bool& handled,
                                            bool& saveChanges)
{
    if (Events.OnBeforeShowContactEditor)
        Events.OnBeforeShowContactEditor(editor, contact, handled, saveChanges);
    return handled;
}

void TvdContacts::SetLoading(bool value)
{
    // Only the change from loading to not loading fills the index; repeating false costs nothing.
    const bool ended = FLoading && !value;
    FLoading = value;
    if (ended)
        FillIndex();
}

void TvdContacts::SetFiltered(bool value)
{
    FFiltered = value;
    RefreshCards();
}
