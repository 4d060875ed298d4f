// The address-book statements of a script run in the program change the
// books the address window shows and write their files.
#include "AutomationProgramTest.h"
#include "app/tests/ContactBookLine.h"

#include "automation/FParser.h"
#include "contacts/CAddressBookService.h"
#include "foundation/tests/support/TestFileBytes.h"

#include <QFile>

namespace {

// Starts the program with two address books on disk, Home holding Joanna and Work holding Bill,
// and runs scripts against them. RunScript saves a script and runs it by name, Value reads the
// variables it leaves in the parser, and Book gives the live book, so a test can compare script
// results, memory and files. Book and Value need the running program and belong inside the
// function passed to RunProgram; the final file contents are read after it has returned.
class ScriptAddressBooksRoad : public AutomationProgramTest {
protected:
    void SetUp() override
    {
        // The base comes first; the settings, the two books and the contacts flag then have to be
        // in place before a test starts the program.
        AutomationProgramTest::SetUp();
        WithContacts = true;
        // The names listed here match the files below: "Home" is Address/Home.ini and "Work" is
        // Address/Work.ini.
        Write(Data + QStringLiteral("sorla.ini"), "[Program]\r\nAddresses=\"Home,Work\"\r\n");
        Write(Data + QStringLiteral("Address/Home.ini"), BookLine("Joanna", "Fox", "jo@example.org", "1_0_1"));
        Write(Data + QStringLiteral("Address/Work.ini"), BookLine("Bill", "Work", "bill@work.example.org", "2_0_2"));
    }

    // Writes the script into the scripts folder and runs it as the program does.
    void RunScript(TFrmMain& main, const QByteArray& script)
    {
        // The script is saved with its extension but run by its bare name, and a later call
        // overwrites the earlier script.
        Write(main.ScriptsFolder + QStringLiteral("Books.tav"), script);
        ASSERT_NE(Automation->Parser(), nullptr);
        EXPECT_TRUE(Automation->Parser()->RunOnMessage(QStringLiteral("Books"), nullptr, QString(), 5, false));
    }
    QByteArray Value(const char* name) const
    {
        const TFrmParser* parser = Automation->Parser();
        const int index = parser->FindVar(name);
        // The marker keeps a variable the script did not declare apart from one that is declared
        // but empty, which the tests expect in places.
        return index < 0 ? QByteArray("<undeclared>") : parser->Variables.VarValues.at(index);
    }
    TAddressBook* Book(const char* name) const { return Contacts->Books.GetBookByName(QString::fromUtf8(name)); }
};

} // namespace

TEST_F(ScriptAddressBooksRoad, ContactsAddedCopiedAndRemovedReachTheBookFiles)
{
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        ASSERT_NE(Book("Home"), nullptr);
        // An empty book name in the script means the current book, so the first statement adds Ann
        // to Home.
        Contacts->Books.CurrentBook = Book("Home");
        // Joanna's address is already in Home, so adding it again changes nothing. Bill is read
        // into $raw, copied to Home and then removed from Work, so the last statement finds no one
        // there.
        RunScript(main, "AddAddress \"\" \"Ann Lee <ann@example.org>\"\n"
                        "AddAddress Home jo@example.org\n"
                        "GetRawAddress $raw bill@work.example.org \"\"\n"
                        "AddRawAddress Home $raw\n"
                        "GetAddressField $last bill@work.example.org last Home\n"
                        "IsAddressPresent &shown ann@example.org\n"
                        "IsAddressPresent &work ann@example.org Work\n"
                        "IsAddressPresent &any \"Ann <ann@example.org>\" NoSuchBook\n"
                        "RemoveAddress Work bill@work.example.org\n"
                        "GetRawAddress $gone bill@work.example.org Work\n");
        EXPECT_TRUE(Value("$raw").contains("bill@work.example.org"));
        // This is Bill's last name, read from the copy in Home, and not the name of the book.
        EXPECT_EQ(Value("$last"), "Work");
        EXPECT_EQ(Value("&shown"), "1") << "the book on show";
        EXPECT_EQ(Value("&work"), "0");
        EXPECT_EQ(Value("&any"), "1") << "an unknown book: every book";
        // Declared but empty: the lookup ran and found nothing.
        EXPECT_EQ(Value("$gone"), "");
        EXPECT_EQ(Book("Home")->Items.size(), 3) << "Joanna once, Ann, the copy of Bill";
        EXPECT_TRUE(Book("Work")->Items.isEmpty());
    });
    // Read after the run has ended. The test makes no save call of its own, so the files show what
    // the program wrote by itself.
    const QByteArray home = ReadFileBytes(Data + QStringLiteral("Address/Home.ini"));
    EXPECT_EQ(home.count("jo@example.org"), 1);
    EXPECT_TRUE(home.contains("ann@example.org"));
    EXPECT_TRUE(home.contains("bill@work.example.org"));
    EXPECT_FALSE(ReadFileBytes(Data + QStringLiteral("Address/Work.ini")).contains("bill@work.example.org"));
}

TEST_F(ScriptAddressBooksRoad, GroupsAreMadeFilledListedAndDeleted)
{
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        // Group names ignore case, so "friends" makes no second group, and the empty name makes
        // none. Ann is put in the group without becoming a contact of the book.
        RunScript(main, "CreateGroup Friends Home\nCreateGroup friends Home\nCreateGroup \"\" Home\n"
                        "AddToGroup Friends \"Ann <ann@example.org>\" Home\n"
                        "AddToGroup Friends jo@example.org \"\"\n"
                        "GroupList $groups ann@example.org \"\"\n"
                        "GetAddressField $nick jo@example.org nick Home Friends\n"
                        "GetAddressField $first jo@example.org first Home\n"
                        "RemoveFromGroup Friends ann@example.org Home\n"
                        "GroupList $after ann@example.org Home\n");
        // The list ends each name with a line break, even when there is one group.
        EXPECT_EQ(Value("$groups"), "Friends\r\n");
        // The lookup that names the group reads the member, whose nick is the part before the @;
        // the lookup without a group reads Joanna's own entry.
        EXPECT_EQ(Value("$nick"), "jo") << "the member made from the bare address";
        EXPECT_EQ(Value("$first"), "Joanna") << "the book's own contact";
        EXPECT_EQ(Value("$after"), "");
        // Joanna and the group Friends make two.
        ASSERT_EQ(Book("Home")->Items.size(), 2) << "one group, no nameless one";
        EXPECT_TRUE(ReadFileBytes(Data + QStringLiteral("Address/Home.ini")).contains("Friends"));

        // "Joanna Fox" is a contact and not a group, so the first statement removes nothing; the
        // second finds Friends despite the capitals, which takes the count from 2 to 1.
        RunScript(main, "DeleteGroup \"Joanna Fox\" Home\nDeleteGroup FRIENDS \"\"\n");
        ASSERT_EQ(Book("Home")->Items.size(), 1) << "a contact of that name stays";
        EXPECT_EQ(Book("Home")->Items.first()->Email, QStringLiteral("jo@example.org"));
        QString error;
        // Saves explicitly and reports the reason on failure, so the file check after the run does
        // not depend on a later save.
        EXPECT_TRUE(Contacts->Books.SaveChangedBooks(&error)) << error.toStdString();
    });
    EXPECT_FALSE(ReadFileBytes(Data + QStringLiteral("Address/Home.ini")).contains("Friends"));
}
