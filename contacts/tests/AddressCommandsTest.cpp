// The address window's commands without a window: deletion with its four
// answers and its log, the new-message template rule, handed-over addresses;
// and the editor's rules for notes, templates and members.
#include "contacts/CAddressCommands.h"
#include "contacts/CEntryEditorState.h"
#include "ContactsTestHelpers.h"
#include "foundation/tests/support/CRecordingPrompts.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives each test an empty book in its own temporary folder, a path for the deletion log and
// prompts that answer from a prepared list and record what was asked.
class AddressCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        Book.Name = QStringLiteral("Home");
        Book.Folder = Dir.path() + u'/';
        Log = Dir.path() + QStringLiteral("/ContactsDel.dat");
    }
    // A link is listed as the word link, so a test sees where it stands without depending on its
    // name.
    QStringList Names(const TAddressBook& list) const
    {
        QStringList names;
        for (const TAddressItem* item : list.Items)
            names.append(item->IsLink ? QStringLiteral("link") : item->Name);
        return names;
    }
    QTemporaryDir Dir;
    TAddressBook Book;
    QString Log;
    TRecordingPrompts Prompts;
    // Declared after Prompts, so the binding ends before the object it points to is destroyed.
    TScopedBinding<SetUiPrompts> Bound{&Prompts};
};

} // namespace

TEST_F(AddressCommands, YesToAllDeletesTheRestWithoutAsking)
{
    AddContact(Book, QStringLiteral("A"), QStringLiteral("a@x"))->Marked = true;
    AddContact(Book, QStringLiteral("B"), QStringLiteral("b@x"))->Marked = true;
    AddContact(Book, QStringLiteral("C"), QStringLiteral("c@x"));
    // One answer for two marked entries: it deletes A, and B goes without a second question, as
    // the single logged prompt shows. C is not marked and stays.
    Prompts.Answers = {pbAll};
    DeleteSelected(&Book, true, Log);
    EXPECT_EQ(Names(Book), QStringList({QStringLiteral("C")}));
    EXPECT_EQ(Prompts.Log.size(), 1);
    EXPECT_EQ(Prompts.Log.first().Text, QStringLiteral("Delete \"A\"?"));
    EXPECT_TRUE(QFileInfo::exists(Book.BookFilePath())) << "a book is saved";
}

TEST_F(AddressCommands, NoToAllInsideAGroupEndsOnlyThatGroup)
{
    // The group itself is not marked, yet the deletion walks into it and asks about its marked
    // members.
    TAddressItem* group = AddGroup(Book, QStringLiteral("G"));
    AddContact(*group->Members(), QStringLiteral("M1"), QStringLiteral("m1@x"))->Marked = true;
    AddContact(*group->Members(), QStringLiteral("M2"), QStringLiteral("m2@x"))->Marked = true;
    AddContact(Book, QStringLiteral("After"), QStringLiteral("z@x"))->Marked = true;
    // Two answers serve three marked entries. The first is used up on M1 and spares M2 too; the
    // second is then free for After, which is deleted.
    Prompts.Answers = {pbNoToAll, pbYes};
    DeleteSelected(&Book, true, Log);
    EXPECT_EQ(Names(*group->Members()), QStringList({QStringLiteral("M1"), QStringLiteral("M2")}));
    EXPECT_EQ(Names(Book), QStringList({QStringLiteral("G")})) << "the book's own walk goes on";
}

TEST_F(AddressCommands, ADeletedContactsLinksGoAndItsDeviceIdIsLogged)
{
    TAddressItem* target = AddContact(Book, QStringLiteral("T"), QStringLiteral("t@x"));
    // A fixed id, so that the link added to the group below can name this contact as its target.
    target->Uid = QStringLiteral("u1");
    target->EditDetails().PalmRecordId = QStringLiteral("77");
    target->Marked = true;
    TAddressItem* plain = AddContact(Book, QStringLiteral("P"), QStringLiteral("p@x"));
    plain->Marked = true;
    TAddressItem* group = AddGroup(Book, QStringLiteral("G"));
    AddLink(*group->Members(), QStringLiteral("u1"));
    // With false nothing is asked, so no answers are prepared. The link is not marked; it goes
    // only because its target does.
    DeleteSelected(&Book, false, Log);
    EXPECT_TRUE(group->Members()->Items.isEmpty()) << "the link to the deleted contact went with it";
    EXPECT_EQ(FileBytes(Log), QByteArray("77\r\n")) << "one line, only for the entry with a device id";
}

TEST(AddressCommandTexts, NewMessageTemplate)
{
    TAddressBook book;
    TAddressItem* first = AddContact(book, QStringLiteral("A"), QStringLiteral("a@x"));
    first->EditDetails().TemplateNew = QStringLiteral("Thanks");
    TAddressItem* second = AddContact(book, QStringLiteral("B"), QStringLiteral("b@x"));
    TAddressItem* group = AddGroup(book, QStringLiteral("G"));
    const QStringList templates = {QStringLiteral("Hello"), QStringLiteral("Thanks")};
    EXPECT_EQ(NewMessageTemplate({first}, templates), QStringLiteral("Thanks"));
    EXPECT_EQ(NewMessageTemplate({group, first}, templates), QStringLiteral("Thanks")) << "groups are passed over";
    // The first contact's template is in the list and would be chosen alone; the second contact is
    // what makes the result empty.
    EXPECT_EQ(NewMessageTemplate({first, second}, templates), QString()) << "a further contact: none";
    EXPECT_EQ(NewMessageTemplate({first}, {QStringLiteral("Hello")}), QString()) << "an unknown template: none";
}

TEST(AddressCommandTexts, HandedOverAddresses)
{
    EXPECT_EQ(PassedAddressText(QStringLiteral("tavoaddress:a@x")), QStringLiteral("a@x"));
    // A known prefix is removed in any case, and text without one, as in the next check, passes
    // through unchanged.
    EXPECT_EQ(PassedAddressText(QStringLiteral("MAILTO:a@x")), QStringLiteral("a@x"));
    EXPECT_EQ(PassedAddressText(QStringLiteral("A <a@x>")), QStringLiteral("A <a@x>"));
    // Everything from the question mark on is dropped, so the parameters of a mail link do not
    // become part of the address.
    EXPECT_EQ(PassedAddressText(QStringLiteral("mailto:bob@x.org?subject=Hi")), QStringLiteral("bob@x.org"));
    // Sixty characters are cut to the first 50 and three dots, 53 in all.
    const QString sixty(60, u'a');
    EXPECT_EQ(CutNoticeAddress(sixty), QString(50, u'a') + QStringLiteral("..."));
    EXPECT_EQ(DeleteQuestionName(*std::make_unique<TAddressItem>()), QString());
}

TEST(EntryEditorState, NotesAndTemplates)
{
    // Notes are stored as comma text, one item per line: the item with a blank gets quotes, the
    // single letter does not.
    const QString stored = LinesToNotes({QStringLiteral("a b"), QStringLiteral("c")});
    EXPECT_EQ(stored, QStringLiteral("\"a b\",c"));
    EXPECT_EQ(NotesToLines(stored), QStringList({QStringLiteral("a b"), QStringLiteral("c")}));
    // A stored template that is no longer in the list shows as the default, and choosing the
    // default stores an empty text, so the default's label never reaches the entry.
    EXPECT_EQ(TemplateChoice(QStringLiteral("Gone"), {QStringLiteral("Here")}), QLatin1String(kDefaultTemplate));
    EXPECT_EQ(TemplateFromChoice(QLatin1String(kDefaultTemplate)), QString());
    EXPECT_EQ(TemplateChoice(QStringLiteral("Here"), {QStringLiteral("Here")}), QStringLiteral("Here"));
}

TEST(EntryEditorState, MembersKeptDeletedAndAdded)
{
    TAddressBook book;
    TAddressItem* group = AddGroup(book, QStringLiteral("G"));
    for (const char* name : {"One", "Two", "Three"})
        AddContact(*group->Members(), QLatin1String(name), QLatin1String(name) + QStringLiteral("@x"));
    // The rows are a list of their own. Removing or adding one leaves the group alone until
    // SaveMembers applies the list.
    QList<TEditorMember> rows = LoadMembers(*group);
    ASSERT_EQ(rows.size(), 3);
    rows.removeAt(1);
    // A row made from scratch, not loaded from a member; SaveMembers turns it into a new contact,
    // here after the kept ones in row order.
    TEditorMember added;
    added.Name = QStringLiteral("New");
    added.Email = QStringLiteral("new@x");
    rows.append(added);
    SaveMembers(*group, rows);
    QStringList names;
    for (const TAddressItem* m : group->Members()->Items)
        names.append(m->Name + u'/' + m->Email);
    EXPECT_EQ(names, QStringList({QStringLiteral("One/One@x"), QStringLiteral("Three/Three@x"), QStringLiteral("New/new@x")}));
}

TEST(EntryEditorState, Links)
{
    EXPECT_EQ(WebAddress(QStringLiteral("www.x")), QStringLiteral("http://www.x"));
    EXPECT_EQ(WebAddress(QStringLiteral("HTTPS://x")), QStringLiteral("HTTPS://x"));
    EXPECT_EQ(WebAddress(QStringLiteral("  ")), QString());
    EXPECT_TRUE(IsOutsideLink(QStringLiteral("https://x")));
    EXPECT_TRUE(IsOutsideLink(QStringLiteral("news:comp.x")));
    // What counts is the scheme at the start. This text and the next contain http: further on, and
    // a mere search for it would let them through.
    EXPECT_FALSE(IsOutsideLink(QStringLiteral("file:///etc/passwd?http:")));
    EXPECT_FALSE(IsOutsideLink(QStringLiteral("javascript:alert('http:')")));
}
