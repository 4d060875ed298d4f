/*
 * Indexes the entries of an address book so that a key is tested against few fields. The
 * constructor walks the book depth first through Add, which numbers the entries and hands their
 * fields to File for sorting into buckets by leading characters. Matches takes one bucket, tests
 * the entries' current field texts and returns the hits in walk order, while FirstWithEmail uses a
 * separate table of whole addresses. The index holds plain pointers, so it must be dropped before
 * its entries are freed.
 */
#include "contacts/CLookupIndex.h"

#include "contacts/CAddressBook.h"
#include "contacts/CAddressText.h"
#include "foundation/IAddressBooks.h"

#include <algorithm>

namespace {

// The compared fields by number; the display name only counts when Name is
// empty (it is Name otherwise).
enum TField { fNick, fLast, fFirst, fName, fDisplay, fCompany, fEmail, fEmail2, fEmail3, fEmail4, fCount };

// Depends on the order of TField: everything from fEmail on is an address, and what remains after
// nick and company is a name.
int FieldBit(int field)
{
    if (field == fNick)
        return lfNickName;
    if (field == fCompany)
        return lfCompany;
    return field >= fEmail ? lfEmails : lfNames;
}

using TFieldMember = QString TAddressItem::*;
// Indexed by TField, so both orders must match. The fDisplay slot only holds the position;
// FieldMatches and Add deal with that field before reading the table.
const TFieldMember kFieldMembers[] = {&TAddressItem::Nick,   &TAddressItem::Last,   &TAddressItem::First,
                                      &TAddressItem::Name,   &TAddressItem::Name,   &TAddressItem::Company,
                                      &TAddressItem::Email,  &TAddressItem::Email2, &TAddressItem::Email3,
                                      &TAddressItem::Email4};

// The field's text; the display name is made only for an entry without Name.
bool FieldMatches(const TAddressItem& e, int field, const QString& key, bool prefix)
{
    const auto test = [&](const QString& text) {
        return prefix ? LookupKeyStartsWith(text, key) : LookupKeyEquals(text, key);
    };
    if (field == fDisplay)
        return e.Name.isEmpty() && test(e.GetDisplayName());
    return test(e.*kFieldMembers[field]);
}

// Folds ASCII letters only. Filing and searching both use it, so "A" and "a" share a bucket.
char16_t Folded(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
}

// An address with ASCII letters folded; most are lower case already and are
// kept without a copy.
QString FoldedAddress(const QString& address)
{
    for (const QChar c : address)
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            return AsciiLower(address);
    return address;
}

} // namespace

TLookupIndex::TLookupIndex(const TAddressBook& book) { Add(book); }

// The fields filed under the text's first one or two characters, folded.
const QList<quint32>& TLookupIndex::Candidates(const QString& text) const
{
    // Static, so that the returned reference stays valid after the call.
    static const QList<quint32> none;
    // Needs a non-empty text, which Matches ensures. Two characters are packed into one number:
    // "Al" and "al" both give 0x61 << 16 | 0x6C, which is 0x0061006C.
    if (text.size() > 1) {
        const auto it = FByFirstTwo.constFind(quint32(Folded(text[0])) << 16 | Folded(text[1]));
        return it == FByFirstTwo.constEnd() ? none : *it;
    }
    const auto it = FByFirst.constFind(Folded(text[0]));
    return it == FByFirst.constEnd() ? none : *it;
}

TAddressItem* TLookupIndex::FirstWithEmail(const QString& address) const
{
    const auto it = FByEmail.constFind(FoldedAddress(address));
    return it == FByEmail.constEnd() ? nullptr : FEntries[*it];
}

void TLookupIndex::Add(const TAddressBook& list)
{
    for (TAddressItem* item : list.Items) {
        // The number is the position in FEntries. A group takes its number before its members are
        // added, so ascending numbers are the walk order.
        const auto entry = quint32(FEntries.size());
        FEntries.append(item);
        for (int field = 0; field < fCount; ++field)
            if (field != fDisplay)
                File(entry, field, item->*kFieldMembers[field]);
            else if (item->Name.isEmpty())
                File(entry, field, item->GetDisplayName());
        for (int field = fEmail; field <= fEmail4; ++field) {
            const QString& address = item->*kFieldMembers[field];
            // The first entry holding an address is the walk's answer.
            if (!address.isEmpty() && !FByEmail.contains(FoldedAddress(address)))
                FByEmail.insert(FoldedAddress(address), entry);
        }
        if (item->IsGroup())
            Add(*item->Members());
    }
}

void TLookupIndex::File(quint32 entry, int field, const QString& text)
{
    const QStringView key = QStringView(text).trimmed();
    if (key.isEmpty())
        return;
    // The ten field numbers fit below 16, so one number holds both parts: entry 3 with fEmail (6)
    // gives 54, and Matches gets back 54 / 16 = 3 and 54 % 16 = 6.
    const quint32 code = entry * 16 + quint32(field);
    FByFirst[Folded(key[0])].append(code);
    // A field of one character cannot begin with a longer key, so leaving it out here loses no
    // match.
    if (key.size() > 1)
        FByFirstTwo[quint32(Folded(key[0])) << 16 | Folded(key[1])].append(code);
}

QList<const TAddressItem*> TLookupIndex::Matches(const QString& key, int lookupFields, bool prefix) const
{
    QList<const TAddressItem*> result;
    if (key.isEmpty())
        return result;
    const QList<quint32>& candidates = Candidates(key);
    std::vector<quint32> found;
    for (const quint32 code : candidates) {
        const int field = int(code % 16);
        // Without prefix the addresses are not compared, whatever lookupFields asks for.
        if (!(lookupFields & FieldBit(field)) || (!prefix && field >= fEmail))
            continue;
        // The bucket vouches for at most two characters, so the whole key is still tested.
        if (FieldMatches(*FEntries[code / 16], field, key, prefix))
            found.push_back(code / 16);
    }
    // An entry that matches in several fields was pushed once for each. Sorting restores the walk
    // order and brings the repeats together for unique to remove.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (const quint32 entry : found)
        result.append(FEntries[entry]);
    return result;
}
