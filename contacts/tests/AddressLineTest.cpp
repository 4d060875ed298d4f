// Entry lines: what fixtures of every writer load into, and what survives a
// write and a read.
#include "ContactsTestHelpers.h"

#include "foundation/CCommaText.h"
#include "foundation/FtwCommon.h"
#include "foundation/IAddressBooks.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "foundation/tests/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// One entry read back from its own line, in a book.
std::unique_ptr<TAddressBook> RoundTrip(const TAddressItem& item)
{
    // The book is returned rather than the entry, because the entry belongs to it and would not
    // outlive it.
    auto book = std::make_unique<TAddressBook>();
    auto* copy = new TAddressItem(book.get());
    copy->LoadFromLine(item.SaveToLine());
    book->AddItem(copy, false);
    return book;
}

} // namespace

TEST(AddressLine, FixturesLoadIntoTheirFields)
{
    // One row per field to check: the fixture, the entry's index in it, the field's key and the
    // expected text. The last column is printed on failure and tells which rule the row covers.
    struct TCase {
        const char* book;
        int index;
        const char* field;
        const char* value;
        const char* why;
    } cases[] = {
        {"tagged-nested-groups-and-links", 0, "name", "Ann Lee", "tagged contact"},
        {"tagged-nested-groups-and-links", 0, "notes",
         "\"first line\",\"second, with comma\",\"third \"\"quoted\"\"\"", "notes kept as their comma text"},
        {"tagged-nested-groups-and-links", 0, "tel", "+1 555", "quoted field with a blank"},
        {"tagged-nested-groups-and-links", 0, "businessaddress", "1 Main St\r\nSpringfield", "address fields"},
        {"tagged-nested-groups-and-links", 1, "nick", "fr", "group's own nick"},
        {"tagged-nested-groups-and-links", 1, "email", "", "a group keeps no e-mail"},
        {"tagless-33-fields", 0, "first", "Carl", "tagless: first word of the name"},
        {"tagless-33-fields", 0, "middle", "Xavier", "tagless: the words between"},
        {"tagless-33-fields", 0, "last", "Wood", "tagless: last word"},
        {"tagless-33-fields", 0, "email", "carl@example.org", "one address: a contact"},
        {"tagless-33-fields", 0, "wantsplain", "0", "no tag: never plain"},
        {"tagless-33-fields", 2, "email", "solo@example.org", "position 21 empty, one address"},
        {"ingestor-67-fields", 0, "favourite", "1", "minus one reads true"},
        {"ingestor-67-fields", 0, "wantsplain", "1", "tagged minus one"},
        {"ingestor-67-fields", 0, "modified", "1", "no position 68: modified"},
        {"ingestor-67-fields", 0, "palmrecordid", "", "no position 69"},
        {"windows-1252-cr-only", 0, "name", "Ren\xc3\xa9 M\xc3\xbcller", "Windows-1252 bytes, CR line ends"},
        {"windows-1252-cr-only", 1, "email", "rene@example.org", "second CR-only line"},
        {"utf-8", 0, "name", "\xc5\x81ukasz \xc5\xbb\xc3\xb3\xc5\x82w", "UTF-8 outside Windows-1252"},
    };
    for (const auto& c : cases) {
        const auto book = FixtureBook(QLatin1String(c.book));
        // Stops the test before the index below could reach past the end of a book that loaded too
        // few entries.
        ASSERT_GT(book->Items.size(), c.index) << c.why;
        EXPECT_EQ(book->Items[c.index]->GetFieldByKey(QLatin1String(c.field)), U(c.value)) << c.why;
    }
}

TEST(AddressLine, TaglessLinesKeepTheOldStreetAndReadAddressListsAsGroups)
{
    const auto book = FixtureBook(QStringLiteral("tagless-33-fields"));
    ASSERT_EQ(book->Items.size(), 3);
    EXPECT_EQ(book->Items[0]->Details().BusinessAddress.Street1, QStringLiteral("12 Old Road"));
    // Thirty-three fields end at position 32, so there is no tag at position 33 and the line is
    // read by the tagless rules, where position 20 holds the street.
    QStringList old(33);
    old[20] = QStringLiteral("12 Old Road\r\nFloor 2");
    TAddressItem lineBreaks(book.get());
    lineBreaks.LoadFromLine(ListToCommaText(old));
    // The line break inside the street becomes one blank, so both parts end up in the single
    // street field.
    EXPECT_EQ(lineBreaks.Details().BusinessAddress.Street1, QStringLiteral("12 Old Road Floor 2"));
    const TAddressItem* team = book->Items[1];
    ASSERT_TRUE(team->IsGroup());
    // Without a tag the list of two addresses alone makes the entry a group, each address becoming
    // a member with the name and e-mail taken from it.
    ASSERT_EQ(team->Members()->Items.size(), 2);
    EXPECT_EQ(team->Members()->Items[0]->Name, QStringLiteral("Dee Dee"));
    EXPECT_EQ(team->Members()->Items[0]->Email, QStringLiteral("dee@example.org"));
    EXPECT_EQ(team->Members()->Items[1]->Email, QStringLiteral("eve@example.org"));
}

TEST(AddressLine, NestedGroupsAndLinksResolveAndDeadLinksGo)
{
    const auto book = FixtureBook(QStringLiteral("tagged-nested-groups-and-links"));
    ASSERT_EQ(book->Items.size(), 3);
    const TAddressItem* friends = book->Items[1];
    ASSERT_TRUE(friends->IsGroup());
    ASSERT_EQ(friends->Members()->Items.size(), 3);
    const TAddressItem* bob = friends->Members()->Items[0];
    EXPECT_FALSE(bob->IsLink);
    EXPECT_EQ(bob->Email3, QStringLiteral("bob@home.example.org"));
    EXPECT_EQ(bob->Nick, QString()) << "a member has no nick";
    const TAddressItem* link = friends->Members()->Items[1];
    ASSERT_TRUE(link->IsLink);
    // Resolving gives the very entry in the book, not a copy, so the pointers can be compared.
    EXPECT_EQ(link->ResolveLink(), book->Items[0]);
    const TAddressItem* inner = friends->Members()->Items[2];
    ASSERT_TRUE(inner->IsGroup());
    ASSERT_EQ(inner->Members()->Items.size(), 1);
    EXPECT_EQ(inner->Members()->Items[0]->ResolveLink(), book->Items[0]) << "found one level up";
    // Ann appears twice, once through the link in Friends and once through the one in Inner:
    // repeated addresses are not merged.
    EXPECT_EQ(friends->GetMemberAddresses(),
              QStringLiteral("Bob Stone <bob@example.org>, Ann Lee <ann@example.org>, Ann Lee <ann@example.org>"))
        << "the nested group gives its own members";
    const TAddressItem* dead = book->Items[2];
    ASSERT_EQ(dead->Members()->Items.size(), 1) << "the link to nothing is dropped at load";
    EXPECT_FALSE(book->GetSaved()) << "so the next save writes the book without it";
}

TEST(AddressLine, LinksLiveWhileAnEntryOfTheirBookHasTheirId)
{
    TAddressBook book;
    TAddressItem* team = AddGroup(book, QStringLiteral("Team"));
    const TAddressItem* member = AddContact(*team->Members(), QStringLiteral("Member"), QStringLiteral("m@x.org"));
    TAddressItem* other = AddGroup(book, QStringLiteral("Other"));
    AddLink(*other->Members(), member->Uid);
    // The same unknown id is linked from both groups, so each dead link has a twin. If links
    // counted as targets, the two would keep each other alive.
    AddLink(*other->Members(), QStringLiteral("1_0_1"));
    AddLink(*team->Members(), QStringLiteral("1_0_1"));
    // Set after the book is built, so that the unsaved state checked below can only come from
    // DropDeadLinks.
    book.SetSaved(true);
    book.DropDeadLinks();
    ASSERT_EQ(other->Members()->Items.size(), 1) << "the link to nothing goes";
    EXPECT_EQ(other->Members()->Items[0]->ResolveLink(), member) << "a member of another group is a target";
    ASSERT_EQ(team->Members()->Items.size(), 1) << "another link with the id is no target";
    EXPECT_EQ(team->Members()->Items[0], member);
    EXPECT_FALSE(book.GetSaved());
    book.SetSaved(true);
    // Called on the group's own list, which does not contain the target: that is a member of Team.
    // Looking only in this list would drop a good link.
    other->Members()->DropDeadLinks();
    EXPECT_EQ(other->Members()->Items.size(), 1) << "a group's links find entries of the whole book";
    EXPECT_TRUE(book.GetSaved()) << "nothing dropped, nothing to save";
}

// A link lives exactly when an entry's id equals its own: ids alike at
// their ends or in length, short ones, ids outside ASCII, case apart.
TEST(AddressLine, ALinkLivesOnlyByAnEqualId)
{
    struct Case {
        const char16_t* entry;
        const char16_t* link;
        bool lives;
    };
    // The second pair differs in one digit in the middle, with the same length, start and end; the
    // third shares only its tail. The last shows that a trailing blank is part of an id.
    const Case cases[] = {
        {u"4637331930_6680_774055", u"4637331930_6680_774055", true},
        {u"4637331930_6680_774055", u"4637331930_6681_774055", false},
        {u"a_774055", u"bb_774055", false},
        {u"x", u"x", true},
        {u"x", u"y", false},
        {u"Zo\u00eb1", u"Zo\u00eb1", true},
        {u"Zo\u00eb1", u"zo\u00eb1", false},
        {u"ab", u"ab ", false},
    };
    for (const Case& c : cases) {
        TAddressBook book;
        // Replaces the id the contact got when it was added, before the link is made and checked.
        AddContact(book, QStringLiteral("Target"), QStringLiteral("t@x.org"))->Uid = QString::fromUtf16(c.entry);
        TAddressItem* group = AddGroup(book, QStringLiteral("Group"));
        AddLink(*group->Members(), QString::fromUtf16(c.link));
        book.DropDeadLinks();
        EXPECT_EQ(group->Members()->Items.size(), c.lives ? 1 : 0)
            << QString::fromUtf16(c.entry).toStdString() << " / " << QString::fromUtf16(c.link).toStdString();
    }
}

TEST(AddressLine, WrittenBooksAndLaterFieldsAreByteIdenticalAfterLoadAndSave)
{
    for (const char* name : {"tagged-nested-groups-and-links", "later-version-75-fields", "utf-8"}) {
        const auto book = FixtureBook(QLatin1String(name));
        // Load drops dead links as well, so they must be gone from the first content, or the
        // reread book would differ for that reason alone.
        book->DropDeadLinks();
        const QByteArray once = book->FileContent();
        QTemporaryDir dir;
        TAddressBook reread;
        reread.Folder = dir.path() + u'/';
        reread.Name = QStringLiteral("k1-roundtrip");
        // The bytes go straight to the path the second book reads from, which is made of its
        // Folder and Name; both must be set before this.
        ASSERT_TRUE(WriteBytes(reread.BookFilePath(), once));
        reread.Load();
        EXPECT_EQ(reread.FileContent(), once) << name;
    }
    const auto later = FixtureBook(QStringLiteral("later-version-75-fields"));
    // Stricter than the loop above, which compares our output with itself: here the written bytes
    // must equal the fixture file.
    EXPECT_EQ(later->FileContent(), FileBytes(later->BookFilePath())) << "fields beyond the 70th are kept";
}

namespace {

// A line with its own text at every text position, valid values elsewhere.
QString LineWithEveryField()
{
    // Flags, numbers, the id and the tag at position 33 need values that are written back in the
    // form they were read. The flag at 21 is 0, so the address at position 2 stays a contact's
    // address.
    const QHash<int, QString> fixed = {{2, "ann@example.org"}, {12, "0"}, {13, "1"}, {20, ""}, {21, "0"},
                                       {32, "uid-1"},          {33, "3"},  {34, "0"}, {55, "0"}, {57, "0"},
                                       {66, "1"},              {67, "0"},  {68, "1"}};
    QStringList fields;
    // Goes two positions past the known ones, so fields kept only as extras are covered too. Each
    // text names its own position, so a swap of two fields shows at once.
    for (int pos = 0; pos < TAddressItem::kLineFieldCount + 2; ++pos)
        fields.append(fixed.value(pos, QStringLiteral("f%1").arg(pos)));
    // A plain join is enough, since no value holds a comma, a quote or a blank that would need
    // quoting.
    return fields.join(u',');
}

} // namespace

TEST(AddressLine, FieldsFewEntriesHoldLiveInAPartOfTheirOwn)
{
    TAddressBook book;
    // Makes an entry in the book and returns a pointer for the test to look at; the book holds the
    // entry.
    const auto add = [&book] {
        auto* item = new TAddressItem(&book);
        book.AddItem(item, false);
        return item;
    };
    TAddressItem* full = add();
    full->LoadFromLine(LineWithEveryField());
    EXPECT_EQ(full->SaveToLine(), LineWithEveryField()) << "every position read into its field and written back";
    EXPECT_EQ(full->GetFieldByKey("fax"), "f17");
    EXPECT_EQ(full->GetFieldByKey("palmrecordid"), "f69");

    TAddressItem* plain = add();
    plain->LoadFromLine(QStringLiteral("ann,Ann Lee,ann@example.org"));
    TAddressItem* other = add();
    // Compares addresses, not contents: two separate empty parts would be equal in value and still
    // fail here.
    EXPECT_EQ(&plain->Details(), &other->Details()) << "entries without details share one empty part";
    EXPECT_NE(&full->Details(), &plain->Details());

    TAddressItem* copy = add();
    copy->Assign(*full);
    // Editing after Assign must change only the copy. If both entries pointed to one part, the fax
    // of the source would change too.
    copy->EditDetails().Fax = QStringLiteral("changed");
    EXPECT_EQ(full->Details().Fax, "f17") << "a copy's details are its own";

    // Loading into an entry that is already full must leave nothing behind, neither details nor
    // the id uid-1; the equal lines below check both.
    full->LoadFromLine(QStringLiteral("ann,Ann Lee,ann@example.org"));
    EXPECT_EQ(&full->Details(), &other->Details()) << "a line without details drops the old ones";
    EXPECT_EQ(full->SaveToLine(), plain->SaveToLine());

    // A field object built from a member of the details works on any entry: Set writes the field
    // and Of reads it.
    const TAddressField fax = &TAddressDetails::Fax;
    fax.Set(*other, QString());
    // Creating a part for an empty value would end the sharing, and each entry whose fields are
    // set to nothing would carry its own details.
    EXPECT_EQ(&other->Details(), &plain->Details()) << "an empty detail makes no part";
    fax.Set(*other, QStringLiteral("+1 555"));
    EXPECT_EQ(fax.Of(*other), "+1 555");
}

TEST(AddressLine, EdgeCasesOfTheLineRules)
{
    TAddressBook book;
    TAddressItem* notes = AddContact(book, QStringLiteral("N"), QStringLiteral("n@x.org"));
    notes->Notes = QStringLiteral("\"one\",\"two, 2\",three");
    TAddressItem* odd = AddContact(book, QStringLiteral("a \"b\", c"), QStringLiteral("o@x.org"));
    odd->Title = QStringLiteral("line\nfeed and\rreturn");
    const QString line = odd->SaveToLine();
    // An entry is one line of the book, so a line break left in a field would split it in two at
    // the next load.
    EXPECT_FALSE(line.contains(u'\n') || line.contains(u'\r'));
    const auto back = RoundTrip(*odd);
    EXPECT_EQ(back->Items[0]->Name, odd->Name) << "quote, comma and blank survive";
    EXPECT_EQ(back->Items[0]->Title, QStringLiteral("linefeed and return")) << "LF dropped, CR a blank";
    QStringList lines;
    // Compared as parsed items rather than as text, so it does not matter whether an item that
    // needs no quotes has them.
    CsvLineToStrings(lines, RoundTrip(*notes)->Items[0]->Notes);
    EXPECT_EQ(lines, QStringList({"one", "two, 2", "three"}));

    TAddressItem* group = AddGroup(book, QStringLiteral("G"));
    AddLink(*group->Members(), QStringLiteral("1_0_1"));
    AddLink(*group->Members(), QStringLiteral("2_0_2"));
    QStringList fields;
    CsvLineToStrings(fields, group->SaveToLine());
    // The members form a comma list inside one field. Reading the line once gives that list; since
    // it contains a comma it stands quoted in the line, as the next check shows.
    EXPECT_EQ(fields[2], QStringLiteral("#1_0_1,#2_0_2"));
    EXPECT_TRUE(group->SaveToLine().contains(QStringLiteral(",\"#1_0_1,#2_0_2\",")));

    TAddressItem* empty = AddGroup(book, QStringLiteral("Empty"));
    const auto emptyBack = RoundTrip(*empty);
    // Its e-mail field is empty, so only the group flag in the line tells it from a contact
    // without an address.
    EXPECT_TRUE(emptyBack->Items[0]->IsGroup()) << "a tagged group without members stays a group";
    EXPECT_TRUE(emptyBack->Items[0]->Members()->Items.isEmpty());

    TAddressItem reader(&book);
    QStringList hash(70);
    hash[32] = QStringLiteral("#");
    reader.LoadFromLine(ListToCommaText(hash));
    // The # marks a link and what follows is the id, so a lone # gives a link with an empty id.
    EXPECT_TRUE(reader.IsLink) << "\"#\" alone at position 32";
    EXPECT_EQ(reader.Uid, QString());

    QStringList many(200, QStringLiteral("f"));
    // The filler text would otherwise stand in the group flag at position 21, so it is set to a
    // contact's 0.
    many[21] = QStringLiteral("0");
    TAddressItem wide(&book);
    wide.LoadFromLine(ListToCommaText(many));
    // Positions 70 to 199 have no field of their own, which makes 200 - 70 = 130 extras.
    EXPECT_EQ(wide.Details().ExtraFields.size(), 130) << "200 fields: the extra ones kept";
    QStringList written;
    CsvLineToStrings(written, wide.SaveToLine());
    EXPECT_EQ(written.mid(70), many.mid(70)) << "and written back after the seventy";
}

// The e-mail field is a contact's address or, as the group flag or its
// count of items says, a group's members.
TEST(AddressLine, TheEmailFieldIsAnAddressOrAGroupsMembers)
{
    struct TCase {
        const char* Field;
        const char* GroupFlag;
        bool Group;
        const char* Email; // null: a null text
        int Members;
    };
    // An explicit 0 or 1 decides, even against the number of items; an empty flag leaves it to the
    // count. So two addresses without a flag make a group, while the quoted name and its address,
    // also two items, stay one contact under flag 0 and are joined by a line break.
    const TCase cases[] = {
        {"ann@x.org", "0", false, "ann@x.org", 0},
        {"ann@x.org", "", false, "ann@x.org", 0},
        {"ann@x.org\xc2\xa0", "0", false, "ann@x.org", 0}, // a no-break space is trimmed
        {" ann@x.org ", "0", false, "ann@x.org", 0},
        {"", "", false, nullptr, 0},
        {"", "0", false, nullptr, 0},
        {"\"Lee, Ann\" <ann@x.org>", "0", false, "Lee, Ann\r\n<ann@x.org>", 0},
        {"ann@x.org,bob@x.org", "", true, nullptr, 2},
        {"ann@x.org", "1", true, nullptr, 1},
        {"", "1", true, nullptr, 0},
    };
    TAddressBook book;
    for (const TCase& c : cases) {
        // Seventy fields with the tag at 33 make a tagged line. Only the e-mail at 2, the flag at
        // 21 and the id at 32 are filled besides.
        QStringList fields(70);
        fields[2] = QString::fromUtf8(c.Field);
        fields[21] = QString::fromUtf8(c.GroupFlag);
        fields[32] = QStringLiteral("u1");
        fields[33] = QStringLiteral("3");
        TAddressItem item(&book);
        item.LoadFromLine(ListToCommaText(fields));
        EXPECT_EQ(item.IsGroup(), c.Group) << c.Field;
        EXPECT_EQ(item.Email, QString::fromUtf8(c.Email)) << c.Field;
        // Equality does not tell a null text from an empty one, so this is checked apart.
        EXPECT_EQ(item.Email.isNull(), c.Email == nullptr) << c.Field;
        EXPECT_EQ(item.IsGroup() ? item.Members()->Items.size() : 0, c.Members) << c.Field;
    }
}

// A group's members as its e-mail field lists them: links by id, addresses,
// and quoted members, with the field itself quoted in the line or not.
TEST(AddressLine, AGroupsMembersAreTheItemsOfItsEmailField)
{
    // The three lists run in parallel, one place per member. A non-empty id at a place means that
    // the member there is a link.
    struct TCase {
        QStringList Members; // the field's items, written as a comma list
        QStringList Uids;    // a link's id, or "" for an address
        QStringList Emails;
    };
    // The second row has u2 beside u30, and a link after an address. In the last, the quotes
    // around u4 belong to the id and must come back with it.
    const TCase cases[] = {
        {{"#u2", "#u3"}, {"u2", "u3"}, {"", ""}},
        {{"#u2", "eve@x.org", "#u30"}, {"u2", "", "u30"}, {"", "eve@x.org", ""}},
        {{"Dee \"Q\" <dee@x.org>", "#u2"}, {"", "u2"}, {"dee@x.org", ""}},
        {{"Lee, Ann <ann@x.org>", "#\"u4\""}, {"", "\"u4\""}, {"ann@x.org", ""}},
    };
    TAddressBook book;
    for (const TCase& c : cases) {
        const QString field = ListToCommaText(c.Members);
        // The same members must come out with and without the tag at position 33.
        for (const bool tagged : {true, false}) {
            QStringList fields(70);
            fields[2] = field;
            fields[21] = QStringLiteral("1");
            fields[32] = QStringLiteral("u1");
            fields[33] = tagged ? QStringLiteral("3") : QString();
            TAddressItem group(&book);
            // The line's text is gone by the time the members are read.
            group.LoadFromLine(ListToCommaText(fields));
            ASSERT_TRUE(group.IsGroup()) << qPrintable(field);
            const QList<TAddressItem*>& members = group.Members()->Items;
            // The counts must agree before the loop uses one index for all the lists.
            ASSERT_EQ(members.size(), c.Uids.size()) << qPrintable(field);
            for (qsizetype i = 0; i < members.size(); ++i) {
                EXPECT_EQ(members[i]->IsLink, !c.Uids[i].isEmpty()) << qPrintable(field) << i;
                if (members[i]->IsLink) {
                    EXPECT_EQ(members[i]->Uid, c.Uids[i]) << qPrintable(field) << i;
                }
                EXPECT_EQ(members[i]->Email, c.Emails[i]) << qPrintable(field) << i << tagged;
            }
        }
    }
}

TEST(AddressLine, NamesAndLookups)
{
    TAddressBook book;
    TAddressItem* c = AddContact(book, QStringLiteral("Smith, \"Jo\""), QStringLiteral("jo@x.org"), QStringLiteral("js"));
    c->Email3 = QStringLiteral("Jo.Home@X.org");
    // With true the name is made ready for an address line: it is put in double quotes, and those
    // inside become single ones so they cannot end it early.
    EXPECT_EQ(c->GetDisplayName(true), QStringLiteral("\"Smith, 'Jo'\""));
    // The blank in front is trimmed, case is ignored, and the match comes from the third e-mail,
    // not the first.
    EXPECT_TRUE(c->MatchesPrefix(QStringLiteral(" jo.h"), lfEmails));
    EXPECT_FALSE(c->MatchesExactly(QStringLiteral("jo@x.org"), lfEmails)) << "e-mails match by prefix only";
    EXPECT_TRUE(c->MatchesExactly(QStringLiteral("JS"), lfNickName));
    // Trimmed, this text is empty, and an empty beginning would fit every entry; it must match
    // none.
    EXPECT_FALSE(c->MatchesPrefix(QStringLiteral("  "), 15));
    EXPECT_TRUE(c->HasEmail(QStringLiteral(" jo.home@x.ORG ")));
    EXPECT_EQ(c->GetFieldByKey(QStringLiteral("  EMAIL3 ")), c->Email3);
    EXPECT_EQ(c->GetFieldByKey(QStringLiteral("nosuchkey")), QString());
    TPostalAddress a;
    a.City = QStringLiteral("Town");
    a.Zip = QStringLiteral("12345");
    // Without a street there is no empty line in front, and city and zip are joined by a comma.
    EXPECT_EQ(FormatPostalAddress(a), QStringLiteral("Town, 12345"));
    a = {};
    a.Street1 = QStringLiteral("S");
    EXPECT_EQ(FormatPostalAddress(a), QStringLiteral("S\r\n")) << "only streets end in an empty line";
    EXPECT_EQ(FormatPostalAddress({}), QString());
    // Has no Name, so both forms are put together from the parts: first, middle, last for display,
    // and last, first middle for filing.
    TAddressItem named(&book);
    named.First = QStringLiteral("Ann");
    named.Last = QStringLiteral("Lee");
    named.EditDetails().Middle = QStringLiteral("M");
    EXPECT_EQ(named.GetDisplayName(), QStringLiteral("Ann M Lee"));
    EXPECT_EQ(named.GetFileAs(), QStringLiteral("Lee, Ann M"));
}

TEST(AddressLine, RandomTextsSurviveAndRandomBytesNeverCrash)
{
    QRandomGenerator random(54);
    // Separators, quotes, control characters and letters of two and three UTF-8 bytes, with the
    // comma twice to make it likelier. CR and LF are left out, because writing changes them and
    // the texts could not come back equal.
    const QString alphabet = QString::fromUtf8(" \t\",,\x01\x1f ab\xc3\xa9\xc3\x9f\xe2\x82\xac#\\;=");
    TAddressBook book;
    for (int round = 0; round < 300; ++round) {
        auto text = [&] {
            QString t;
            // Lengths run from 0 to 11, so empty texts are tried as well.
            const int n = random.bounded(12);
            for (int i = 0; i < n; ++i)
                t += alphabet[random.bounded(int(alphabet.size()))];
            return t;
        };
        TAddressItem item(&book);
        item.Name = text();
        item.Company = text();
        // Name and Company are fields of the entry, this one lives in the separate details; both
        // kinds must survive the trip.
        item.EditDetails().CustomData[2] = text();
        item.Uid = QStringLiteral("u") + QString::number(round);
        const auto back = RoundTrip(item);
        EXPECT_EQ(back->Items[0]->Name, item.Name) << round;
        EXPECT_EQ(back->Items[0]->Company, item.Company) << round;
        EXPECT_EQ(back->Items[0]->Details().CustomData[2], item.Details().CustomData[2]) << round;
    }
    // No expectations here: up to 399 arbitrary bytes, zeros included, are loaded and written, and
    // the test passes if both calls return.
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes(random.bounded(400), '\0');
        for (char& b : bytes)
            b = char(random.bounded(256));
        TAddressItem item(&book);
        // Latin-1 turns each byte into one character, so no byte is rejected or merged before the
        // line is read.
        item.LoadFromLine(QString::fromLatin1(bytes));
        item.SaveToLine();
    }
}

TEST(AddressLine, NewUidsWithinOneStampDiffer)
{
    TAddressBook book;
    TAddressItem item(&book);
    QSet<QString> seen;
    // The ids follow each other so fast that many share a time stamp. A repeated one would leave
    // the set smaller than 1000.
    for (int i = 0; i < 1000; ++i) {
        item.NewUid();
        seen.insert(item.Uid);
    }
    EXPECT_EQ(seen.size(), 1000);
    EXPECT_TRUE(item.Uid.contains(QRegularExpression(QStringLiteral("^\\d+_0_\\d{6}$")))) << qPrintable(item.Uid);
}

// Birthdays and change stamps as every writer stored them: plain digits, and
// the forms the general conversion reads (signs, blanks, too large, no number).
TEST(AddressLine, NumbersReadAsTheyWereWritten)
{
    // The same text is read as a birthday and as a change stamp. The two columns differ because
    // the stamp has 64 bits and the birthday accepts only a smaller range.
    struct TCase {
        const char* Text;
        TDateTime Day;
        qint64 Stamp;
    };
    // 4294967297 is one more than 2 to the 32nd, so cutting it to 32 bits would give 1; the
    // birthday must be 0 instead. Eighteen nines still fit a 64-bit stamp, nineteen exceed
    // 9223372036854775807 and give 0.
    const TCase cases[] = {
        {"0", 0, 0},
        {"7", 7, 7},
        {"0045", 45, 45},
        {"123456789", 123456789, 123456789},
        {"1234567890", 1234567890, 1234567890},
        {"4294967297", 0, 4294967297},
        {"99999999999", 0, 99999999999},
        {"999999999999999999", 0, 999999999999999999},
        {"9999999999999999999", 0, 0},
        {"-12", -12, -12},
        {"+5", 5, 5},
        {" 8 ", 8, 8},
        {"4a", 0, 0},
        {"\xD9\xA3", 0, 0}, // an Arabic-Indic three
        {"", 0, 0},
    };
    TAddressBook book;
    for (const TCase& c : cases) {
        QStringList fields(70);
        fields[0] = QStringLiteral("n");
        fields[33] = QStringLiteral("3");
        // Position 55 is the birthday and 67 the change stamp; the 3 at position 33 tags the line.
        fields[55] = QString::fromUtf8(c.Text);
        fields[67] = QString::fromUtf8(c.Text);
        TAddressItem item(&book);
        item.LoadFromLine(ListToCommaText(fields));
        EXPECT_EQ(item.Birthday, c.Day) << c.Text;
        EXPECT_EQ(item.ChangedOnStamp, c.Stamp) << c.Text;
    }
}
