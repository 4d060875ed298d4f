/*
 * Resolves links by id through one hash table per list, built when a list is first needed and
 * reused for later links. Resolve tries the nearby list first and the root book second.
 */
#include "contacts/CLinkTargets.h"

#include "contacts/CAddressBook.h"

namespace {

// First non-link entry per id, in the depth-first order FindLinkTarget walks.
void AddTargets(const TAddressBook& list, QHash<QString, TAddressItem*>& targets)
{
    for (TAddressItem* item : list.Items) {
        if (!item->IsLink) {
            TAddressItem*& target = targets[item->Uid];
            if (!target)
                target = item;
        }
        if (item->IsGroup())
            AddTargets(*item->Members(), targets);
    }
}

} // namespace

TAddressItem* TLinkTargets::Resolve(const TAddressItem* link)
{
    const TAddressBook* list = link->Owner;
    if (!list)
        return nullptr;
    // For a link inside a group the search starts in the list holding that group, which also
    // covers the group's own members.
    if (list->IsGroupList && list->OwnerItem && list->OwnerItem->Owner)
        list = list->OwnerItem->Owner;
    if (TAddressItem* found = TargetsIn(list).value(link->Uid))
        return found;
    const TAddressBook* root = link->Owner->GetRootBook();
    return root == list ? nullptr : TargetsIn(root).value(link->Uid);
}

// Resolve reads the returned table at once, because a later insert into FByList may move it.
const QHash<QString, TAddressItem*>& TLinkTargets::TargetsIn(const TAddressBook* list)
{
    auto it = FByList.find(list);
    if (it == FByList.end()) {
        it = FByList.insert(list, {});
        it->reserve(list->Items.size());
        AddTargets(*list, *it);
    }
    return *it;
}
