/*
 * Copies, edits and lists mail addresses. A list holds its entries through unique pointers, so
 * copying a list makes new address objects, and a pointer from Items lasts until its entry is
 * deleted or the list is cleared or assigned to. Adding further entries does not move the address
 * objects.
 */
#include "mail/model/CmsAddress.h"

#include "foundation/IUiPrompts.h"
#include "mail/model/CmsLibraryErrors.h"
#include "mail/model/CmsOwnCopy.h"

void TmsMailAddress::Assign(const TmsMailAddress& source, bool own)
{
    Name = OwnCopy(source.Name, own);
    Address = OwnCopy(source.Address, own);
}

void TmsMailAddress::Clear()
{
    Name.clear();
    Address.clear();
}

// The address dialog of the forms layer answers through the two text prompts;
// cancelling either leaves the address as it was.
bool TmsMailAddress::Edit()
{
    // Both prompts work on copies, so cancelling the second one also discards what was typed into
    // the first.
    QString address = Address;
    QString name = Name;
    const QString caption = QStringLiteral("Address");
    if (!UiPrompts().AskText(caption, QStringLiteral("Address"), address))
        return false;
    if (!UiPrompts().AskText(caption, QStringLiteral("Name"), name))
        return false;
    Address = address;
    Name = name;
    return true;
}

TmsAddressList& TmsAddressList::operator=(const TmsAddressList& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

TmsMailAddress* TmsAddressList::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(index);
    return FItems[static_cast<size_t>(index)].get();
}

int TmsAddressList::Add(TmsMailAddress* address)
{
    FItems.emplace_back(address);
    return Count() - 1;
}

int TmsAddressList::AddAddress(const QString& address, const QString& name)
{
    return Add(new TmsMailAddress(address, name));
}

void TmsAddressList::Delete(int index)
{
    // Called for its range check alone: it throws before erase could be given an invalid iterator.
    Items(index);
    FItems.erase(FItems.begin() + index);
}

void TmsAddressList::Clear() { FItems.clear(); }

void TmsAddressList::Assign(const TmsAddressList& source, bool own)
{
    // Without this, the clear below would empty the source as well.
    if (&source == this)
        return;
    FItems.clear();
    for (const auto& item : source.FItems) {
        auto copy = std::make_unique<TmsMailAddress>();
        copy->Assign(*item, own);
        FItems.push_back(std::move(copy));
    }
}

QStringList TmsAddressList::Addresses() const
{
    QStringList out;
    // Entries that have only a name are skipped, so positions in the result can differ from
    // indexes in the list.
    for (const auto& item : FItems)
        if (!item->Address.isEmpty())
            out << item->Address;
    return out;
}
