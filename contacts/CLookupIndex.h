// The fields the composer's lookup compares, of every entry of one book in
// walk order, filed under the first one and two characters of their lookup
// keys: a keystroke tests the few fields that can begin with its text instead
// of every field of every entry. Made by a pass over the book when a lookup
// needs it; the book drops it at every change (TAddressBook::DropLookupIndex).
// The addresses are also kept whole, for the sender lookups of a check.
#pragma once
#include <QHash>
#include <QList>
#include <QString>

class TAddressBook;
class TAddressItem;

class TLookupIndex {
public:
    explicit TLookupIndex(const TAddressBook& book);

    // What TAddressItem::MatchesKey answers for every entry, walking the book
    // depth first: the matching entries in that order.
    QList<const TAddressItem*> Matches(const QString& key, int lookupFields, bool prefix) const;
    // What TAddressBook::FindByEmail answers for a trimmed, non-empty address:
    // the first entry in walk order with it in one of its four addresses.
    TAddressItem* FirstWithEmail(const QString& address) const;

private:
    void Add(const TAddressBook& list);
    void File(quint32 entry, int field, const QString& text);

    const QList<quint32>& Candidates(const QString& text) const;

    QList<TAddressItem*> FEntries;
    // Entry number * 16 + field number, under one and under two characters.
    QHash<char16_t, QList<quint32>> FByFirst;
    QHash<quint32, QList<quint32>> FByFirstTwo;
    // Each address, ASCII letters folded, and the first entry holding it.
    QHash<QString, quint32> FByEmail;
};
