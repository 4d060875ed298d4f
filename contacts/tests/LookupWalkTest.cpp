// The keystroke lookup's short cuts answer as the plain walk does: the text's
// key made once per walk, links resolved through one table per walk, and the
// book's lookup index. Random books with nested groups, links (live, dead,
// into higher levels) and entries without names, checked again after random
// edits made as the program makes them (each marks the book or notifies).
#include "ContactsTestHelpers.h"

#include "contacts/CAddressText.h"
#include "contacts/CLinkTargets.h"
#include "foundation/IAddressBooks.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

const char* const kWords[] = {"ann", "Anna", " bob", "BOB ", "Çelik", "jo", "Jo", "joe@x.org", "", "a"};

QString Word(QRandomGenerator& random) { return QString::fromUtf8(kWords[random.bounded(10)]); }

void FillEntry(TAddressItem& e, QRandomGenerator& random)
{
    for (QString* field : {&e.Nick, &e.Name, &e.First, &e.EditDetails().Middle, &e.Last, &e.Company, &e.Email,
                           &e.Email2, &e.Email3, &e.Email4})
        *field = random.bounded(3) == 0 ? QString() : Word(random);
}

// Every list of the book, depth first.
void Lists(TAddressBook& list, QList<TAddressBook*>& lists)
{
    lists.append(&list);
    for (TAddressItem* item : list.Items)
        if (item->IsGroup())
            Lists(*item->Members(), lists);
}

// One random change: an entry added, a link to some entry, a group, an entry
// deleted, renamed or given another id.
void Edit(TAddressBook& book, QRandomGenerator& random)
{
    QList<TAddressBook*> lists;
    Lists(book, lists);
    TAddressBook& list = *lists[random.bounded(int(lists.size()))];
    QList<TAddressItem*> all;
    for (TAddressBook* l : lists)
        all += l->Items;
    TAddressItem* some = all.isEmpty() ? nullptr : all[random.bounded(int(all.size()))];
    switch (random.bounded(8)) {
    case 0: {
        auto* e = new TAddressItem(&list);
        FillEntry(*e, random);
        list.AddItem(e, false);
        break;
    }
    case 1:
        AddLink(list, some && random.bounded(4) ? some->Uid : QStringLiteral("dead"));
        break;
    case 2:
        if (lists.size() < 12)
            AddGroup(list, Word(random));
        break;
    case 3:
        if (some && !some->IsGroup())
            some->Owner->DeleteItem(some, false);
        break;
    case 4:
        if (some) {
            FillEntry(*some, random);
            some->NotifyChanged(); // as the editor's OK does
        }
        break;
    case 5:
        if (some && !some->IsLink && !all.isEmpty()) {
            some->Uid = all[random.bounded(int(all.size()))]->Uid; // ids may clash: the first one counts
            book.SetSaved(false);
        }
        break;
    case 6:
        book.Sort(int(random.bounded(7)));
        break;
    case 7:
        if (some && some->IsGroup() && some->Members()->Items.isEmpty())
            some->MakeGroup(false);
        break;
    }
}

// The rule as first written: every field tested, the display name made for
// each entry, emails only for a prefix.
bool PlainWalkMatches(const TAddressItem& e, const QString& text, int fields, bool prefix)
{
    const QString t = LookupKey(text);
    if (t.isEmpty())
        return false;
    const auto test = [&](const QString& f) { return prefix ? LookupKeyStartsWith(f, t) : LookupKeyEquals(f, t); };
    if ((fields & lfNickName) && test(e.Nick))
        return true;
    if ((fields & lfNames) && (test(e.Last) || test(e.First) || test(e.GetDisplayName()) || test(e.Name)))
        return true;
    if ((fields & lfCompany) && test(e.Company))
        return true;
    return prefix && (fields & lfEmails) && (test(e.Email) || test(e.Email2) || test(e.Email3) || test(e.Email4));
}

// The first entry with the address, depth first.
const TAddressItem* WalkFindByEmail(const TAddressBook& list, const QString& text)
{
    for (const TAddressItem* item : list.Items) {
        if (item->HasEmail(text))
            return item;
        if (item->IsGroup())
            if (const TAddressItem* found = WalkFindByEmail(*item->Members(), text))
                return found;
    }
    return nullptr;
}

// The entries the plain walk finds, depth first.
void WalkMatches(const TAddressBook& list, const QString& text, int fields, bool prefix,
                 QList<const TAddressItem*>& found)
{
    for (const TAddressItem* item : list.Items) {
        if (PlainWalkMatches(*item, text, fields, false) || (prefix && PlainWalkMatches(*item, text, fields, true)))
            found.append(item);
        if (item->IsGroup())
            WalkMatches(*item->Members(), text, fields, prefix, found);
    }
}

} // namespace

TEST(LookupWalk, ShortCutsAnswerAsThePlainWalk)
{
    QRandomGenerator random(54);
    const QStringList texts = {QStringLiteral("a"), QStringLiteral("AN"), QStringLiteral(" bob "),
                               QStringLiteral("jo"), QStringLiteral("joe@"), QStringLiteral("çe"),
                               QStringLiteral("Anna"), QString()};
    for (int round = 0; round < 10; ++round) {
        TAddressBook book;
        book.Name = QStringLiteral("Walk");
        for (int step = 0; step < 60; ++step) {
            Edit(book, random);
            for (const QString& text : texts + QStringList{QStringLiteral(" joe@X.org "), QStringLiteral("JO")})
                ASSERT_EQ(book.FindByEmail(text), WalkFindByEmail(book, text)) << text.toStdString();
            for (const QString& text : texts)
                for (int fields : {int(lfNickName), int(lfNames | lfEmails), 15})
                    for (bool prefix : {false, true}) {
                        QList<const TAddressItem*> walked;
                        WalkMatches(book, text, fields, prefix, walked);
                        // The first lookup after a change walks the book, the next one uses the index.
                        book.DropLookupIndex();
                        for (const char* road : {"walk", "index"})
                            ASSERT_EQ(book.MatchingEntries(LookupKey(text), fields, prefix), walked)
                                << road << " round " << round << " step " << step << " " << text.toStdString();
                    }
            QList<TAddressBook*> lists;
            Lists(book, lists);
            TLinkTargets targets;
            for (TAddressBook* list : lists)
                for (TAddressItem* item : list->Items) {
                    if (item->IsLink) {
                        ASSERT_EQ(targets.Resolve(item), item->ResolveLink()) << "round " << round << " step " << step;
                    }
                    if (item->IsGroup()) {
                        ASSERT_EQ(item->GetMemberAddresses(&targets), item->GetMemberAddresses());
                    }
                    for (const QString& text : texts)
                        for (int fields : {int(lfNickName), int(lfNames), int(lfEmails), int(lfCompany), 15})
                        {
                            const bool exact = PlainWalkMatches(*item, text, fields, false);
                            const bool prefix = PlainWalkMatches(*item, text, fields, true);
                            ASSERT_EQ(item->MatchesExactly(text, fields), exact) << text.toStdString() << fields;
                            ASSERT_EQ(item->MatchesPrefix(text, fields), prefix) << text.toStdString() << fields;
                            // The collecting walk asks once: a prefix match includes the exact one.
                            ASSERT_EQ(item->MatchesKey(LookupKey(text), fields, true), exact || prefix);
                        }
                }
        }
    }
}

TEST(LookupWalk, AGroupLinkedIntoItselfListsEachMemberOnce)
{
    TAddressBook book;
    TAddressItem* friends = AddGroup(book, QStringLiteral("Friends"));
    AddContact(*friends->Members(), QStringLiteral("Ann"), QStringLiteral("ann@example.org"));
    TAddressItem* inner = AddGroup(*friends->Members(), QStringLiteral("Inner"));
    AddLink(*inner->Members(), friends->Uid);
    EXPECT_EQ(friends->GetMemberAddresses(), QStringLiteral("Ann <ann@example.org>"));
    QStringList list;
    book.CollectMatches(QStringLiteral("inner"), list, 15, false);
    EXPECT_EQ(list, QStringList{QStringLiteral("Ann <ann@example.org>")}) << "the way round ends at Friends";
}
