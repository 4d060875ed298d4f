// The targets of a book's links looked up by id, for walks that resolve every
// link of a book: one pass over the book replaces one pass per link. Valid
// while the book is not edited, so made for one walk and then dropped.
#pragma once
#include <QHash>
#include <QString>

class TAddressBook;
class TAddressItem;

class TLinkTargets {
public:
    // What link->ResolveLink() answers.
    TAddressItem* Resolve(const TAddressItem* link);

private:
    const QHash<QString, TAddressItem*>& TargetsIn(const TAddressBook* list);
    QHash<const TAddressBook*, QHash<QString, TAddressItem*>> FByList;
};
