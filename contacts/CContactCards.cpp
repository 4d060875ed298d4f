// The card data of entries, for the foundation's contact cards and book pages.
#include "contacts/CAddressBookService.h"

namespace {

// Flattens address entries into plain card data that can be shown without the address book
// classes. A book yields one card per item, in the book's order. A group's card also holds a full
// card for each member it can resolve, made by the same method calling itself.
QStringList NonEmpty(std::initializer_list<const QString*> texts)
{
    QStringList list;
    for (const QString* t : texts)
        if (!t->isEmpty())
            list.append(*t);
    return list;
}

} // namespace

TContactCardData TAddressBookService::ContactCardData(const TAddressItem& entry)
{
    // A dead link is shown with its own fields here, whereas a group member that is a dead link is
    // left out below.
    const TAddressItem& e = entry.IsLink && entry.ResolveLink() ? *entry.ResolveLink() : entry;
    TContactCardData card;
    card.isGroup = e.IsGroup();
    card.lastName = e.Last;
    card.firstName = e.First;
    card.middleName = e.Details().Middle;
    card.fullName = e.GetDisplayName();
    card.nickName = e.Nick;
    card.emails = NonEmpty({&e.Email, &e.Email2, &e.Email3, &e.Email4});
    card.urls = NonEmpty({&e.Details().Url1, &e.Details().Url2, &e.Details().Url3});
    card.phone = e.Tel;
    card.fax = e.Details().Fax;
    card.mobile = e.Mobile;
    card.home = e.Home;
    card.jobTitle = e.Title;
    card.company = e.Company;
    const TPostalAddress& a = e.Details().BusinessAddress;
    card.businessAddress = {a.Street1, a.Street2, a.City, a.State, a.Country, a.Zip};
    card.notes = e.Notes;
    if (e.IsGroup())
        for (const TAddressItem* member : e.Members()->Items) {
            const TAddressItem* shown = member->IsLink ? member->ResolveLink() : member;
            if (!shown)
                continue;
            // Both lists grow together, so members and groupEntries match by index.
            card.members.append({shown->GetDisplayName(), shown->Email});
            card.groupEntries.append(ContactCardData(*shown));
        }
    return card;
}

QList<TContactCardData> TAddressBookService::BookCardData(const TAddressBook& book)
{
    QList<TContactCardData> cards;
    for (const TAddressItem* entry : book.Items)
        cards.append(ContactCardData(*entry));
    return cards;
}
