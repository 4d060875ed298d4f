// The address books bound as the program binds them, through the controller's
// own load and save steps: books named in the settings are read at start,
// composer completion finds their contacts, the controller's address entries
// change them, and the save of everything writes them back.
#include "app/contacts/CContactsBindings.h"
#include "app/tests/UnitBoundController.h"
#include "app/tests/ContactBookLine.h"
#include "foundation/FtwCommon.h"
#include "foundation/IAddressBooks.h"

#include <gtest/gtest.h>

namespace {

class ContactsBindings : public UnitBoundController<TContactsBindings> {
protected:
    void WriteData() override
    {
        Write(DataFolder() + QStringLiteral("sorla.ini"), "[Program]\r\nAddresses=\"Home,Work\"\r\n");
        Write(DataFolder() + QStringLiteral("Address/Home.ini"), BookLine("Joanna", "Fox", "jo@example.org", "1_0_1"));
        Write(DataFolder() + QStringLiteral("Address/Work.ini"),
              BookLine("Bill", "Work", "bill@work.example.org", "2_0_2"));
    }

    TContactsBindings& Contacts = BoundUnit;
};

} // namespace

TEST_F(ContactsBindings, CompletionFindsContactsOfTheLoadedBooks)
{
    ASSERT_EQ(AddressBooks(), &Contacts.Books);
    ASSERT_EQ(Contacts.Books.AddressBooks.Books.size(), 2);
    QString typed = QStringLiteral("jo");
    EXPECT_NE(CompleteAddressText(typed, true), nullptr);
    EXPECT_EQ(typed, QStringLiteral("Joanna <jo@example.org>")) << "the first name, with its address";
    QStringList list;
    AddressBooks()->CollectMatches(QStringLiteral("bi"), list, Main->Settings.Program.ContactLookupFields, true);
    EXPECT_EQ(list, QStringList({QStringLiteral("Bill Work <bill@work.example.org>")}));
}

TEST_F(ContactsBindings, AnAddressAddedThroughTheControllerIsSavedWithEverything)
{
    IAddressBookStore* store = Main->Services().AddressBooks;
    ASSERT_EQ(store, &Contacts.Books);
    Contacts.Books.Editor = nullptr;
    store->AddContactFromAddress(QStringLiteral("Home"), QStringLiteral("x@example.org"));
    EXPECT_TRUE(store->FindAddressBook(QStringLiteral("home")));
    Main->SaveDatabases();
    EXPECT_TRUE(ReadAll(DataFolder() + QStringLiteral("Address/Home.ini")).contains("x@example.org"));
    EXPECT_TRUE(Exists(DataFolder() + QStringLiteral("Address/Home.~ini")));
}
