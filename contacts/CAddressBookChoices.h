// The address books as a filter's choices offer them.
#pragma once
#include <QStringList>

class IAddressBookStore;

// The books' names into books and their groups ("Book/Group", as the group
// actions read them) into groups; a store that is not the program's books
// adds none.
void AddAddressBookChoices(const IAddressBookStore* store, QStringList& books, QStringList& groups);
