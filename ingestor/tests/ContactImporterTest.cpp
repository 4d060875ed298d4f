/*
 * Runs TContactImporter against a fake Outlook source and checks what comes out at two levels.
 * Some tests hand single items to ContactToAddressItem and compare the resulting fields and notes.
 * Others fill folders, call Import and read the written address books back from a temporary
 * directory. The fixture gives each test its own source, store and directory, so nothing carries
 * over between them. The name format mapping needs none of that and is tested without the fixture.
 */
#include "TFakeOutlookSource.h"
#include "contacts/CAddressBook.h"
#include "foundation/CCommaText.h"
#include "ingestor/CContactImporter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Passing the literal through QUuid gives the braced form in lower case, so the C000 group becomes
// c000. Keys built from the raw literal would differ.
const QString kContactSet = QUuid(QStringLiteral("{00062004-0000-0000-C000-000000000046}")).toString();

// Stores a value under the set, a slash and the id in lower-case hex without prefix: 0x80A2 ends
// the key as "/80a2".
void SetNamed(TFakeOutlookItem& item, quint32 id, const TOutlookValue& value)
{
    item.Named[kContactSet + u'/' + QString::number(id, 16)] = value;
}

class ContactImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Contacts = TFakeOutlookSource::AddFolder(*Store, "Contacts", "IPM.Contact", 2);
        Source.Defaults[olFolderContacts] = Contacts;
    }
    // Name goes in without the .ini extension and Folder with a trailing slash. A failed load is
    // recorded by EXPECT_TRUE, since ASSERT cannot be used in a function that returns a value, and
    // the book is still returned. Callers therefore assert the item count before indexing.
    std::unique_ptr<TAddressBook> LoadBook(const QString& name)
    {
        auto book = std::make_unique<TAddressBook>();
        book->Name = name;
        book->Folder = Dir.path() + u'/';
        EXPECT_TRUE(book->Load());
        return book;
    }

    // Declaration order matters: Store's initializer calls Source.AddStore, so Source must come
    // first.
    QTemporaryDir Dir;
    TFakeOutlookSource Source;
    std::shared_ptr<TFakeOutlookFolder> Store = Source.AddStore("Personal Folders");
    std::shared_ptr<TFakeOutlookFolder> Contacts;
};

TEST_F(ContactImportTest, NamesAndEmailEntries)
{
    TContactImporter importer(Source, Dir.path());
    struct Case {
        QString first, middle, last, company, name;
    };
    // Empty parts leave no stray spaces, and the company stands in as the name when first, middle
    // and last are all empty.
    const Case cases[] = {
        {"Ann", "", "Lee", "", "Ann Lee"},
        {"", "", "", "Acme", "Acme"},
        {"Ann", "B.", "Lee", "", "Ann B. Lee"},
        {"", "B.", "Lee", "", "B. Lee"},
        {"Ann", "B.", "", "", "Ann B."},
    };
    for (const Case& c : cases) {
        auto item = MakeContactItem(c.first, c.last, {});
        item->Properties[0x3A44001E] = TOutlookValue::FromText(c.middle);
        item->Properties[0x3A16001E] = TOutlookValue::FromText(c.company);
        EXPECT_EQ(importer.ContactToAddressItem(*item)->Name, c.name);
    }

    // Three entries sit at ids 0x8082, 0x8092 and 0x80A2, each followed by its address and display
    // text. The first is of type EX and goes to the notes, so the second fills Email and the third
    // Email2. The second's display text already holds the address and is kept as it is; the third
    // has none, so the contact's name is put before the address.
    auto item = MakeContactItem("Ann", "Lee", {});
    SetNamed(*item, 0x8082, TOutlookValue::FromText("EX"));
    SetNamed(*item, 0x8083, TOutlookValue::FromText("/o=Org/cn=ann"));
    SetNamed(*item, 0x8084, TOutlookValue::FromText("Ann (Exchange)"));
    SetNamed(*item, 0x8092, TOutlookValue::FromText("SMTP"));
    SetNamed(*item, 0x8093, TOutlookValue::FromText("ann@example.org"));
    SetNamed(*item, 0x8094, TOutlookValue::FromText("Ann Lee (ann@example.org)"));
    SetNamed(*item, 0x80A2, TOutlookValue::FromText("SMTP"));
    SetNamed(*item, 0x80A3, TOutlookValue::FromText("lee@example.org"));
    auto address = importer.ContactToAddressItem(*item);
    EXPECT_EQ(address->Email, "Ann Lee (ann@example.org)") << "an Exchange first entry leaves email to the second";
    EXPECT_EQ(address->Email2, "Ann Lee <lee@example.org>");
    EXPECT_TRUE(CommaTextToList(address->Notes).contains("Email 1: /o=Org/cn=ann (Ann (Exchange))"));

    // The same ids may hold arrays, matched by position. Position 0 is blank and skipped; position
    // 1 has no display text and falls back to "Multi Valued"; position 2 uses its own, "Bee".
    auto multi = MakeContactItem("Multi", "Valued", {});
    SetNamed(*multi, 0x8082, TOutlookValue::FromTexts({"", "SMTP", "SMTP"}));
    SetNamed(*multi, 0x8083, TOutlookValue::FromTexts({"", "a@x.org", "b@x.org"}));
    SetNamed(*multi, 0x8084, TOutlookValue::FromTexts({"", "", "Bee"}));
    auto fromArrays = importer.ContactToAddressItem(*multi);
    EXPECT_EQ(fromArrays->Email, "Multi Valued <a@x.org>");
    EXPECT_EQ(fromArrays->Email2, "Bee <b@x.org>");
}

TEST_F(ContactImportTest, MappingAndNoteOrder)
{
    auto item = MakeContactItem("Ann", "Lee", "ann@example.org");
    auto& p = item->Properties;
    p[0x3A17001E] = TOutlookValue::FromText("Chief");
    p[0x3A08001E] = TOutlookValue::FromText("+1 555");
    p[0x3A29001E] = TOutlookValue::FromText("1 Main St");
    p[0x3A27001E] = TOutlookValue::FromText("Springfield");
    p[0x3A420040] = TOutlookValue::FromTime(30000);
    // The line break splits the body into two notes, while the comma in the second must survive
    // the comma-text round trip.
    p[OutlookTags::PR_BODY] = TOutlookValue::FromText("note one\r\nnote, two");
    p[0x3A4D0002] = TOutlookValue::FromInt(1);
    p[0x3A0C001E] = TOutlookValue::FromText("English");
    p[0x3A23001E] = TOutlookValue::FromText("555-FAX");
    p[0x3A63001E] = TOutlookValue::FromText("2 Side St");
    p[0x3A64001E] = TOutlookValue::FromText("PO 9");
    p[0x3A5F001E] = TOutlookValue::FromText("Shelbyville");
    p[0x3A62001E] = TOutlookValue::FromText("IL");
    p[0x3A61001E] = TOutlookValue::FromText("62565");
    p[0x3A60001E] = TOutlookValue::FromText("USA");
    p[0x3A07001E] = TOutlookValue::FromText("G-1");
    // Blank names are dropped, so four values become "Kid, Tot".
    p[0x3A58101E] = TOutlookValue::FromTexts({"", "Kid", "", "Tot"});
    p[0x3A46001E] = TOutlookValue::FromText("Baker");
    // This keyword appears nowhere in the expected notes, so the exact list comparison below fails
    // if it leaks into them.
    item->Named[QUuid(QStringLiteral("{00020329-0000-0000-C000-000000000046}")).toString() + "/Keywords"] =
        TOutlookValue::FromTexts({"only the bound"});
    SetNamed(*item, 0x804F, TOutlookValue::FromText("custom one"));
    TContactImporter importer(Source, Dir.path());
    auto a = importer.ContactToAddressItem(*item);
    EXPECT_EQ(a->Title, "Chief");
    EXPECT_EQ(a->Tel, "+1 555");
    EXPECT_EQ(a->Details().BusinessAddress.Street1, "1 Main St");
    EXPECT_EQ(a->Details().BusinessAddress.City, "Springfield");
    EXPECT_EQ(a->Birthday, 30000);
    EXPECT_EQ(a->Anniversary, 0) << "a missing date keeps the default";
    EXPECT_EQ(a->Email, "Ann Lee <ann@example.org>");
    EXPECT_EQ(a->Details().CustomDesc[0], "Outlook User Field 1");
    EXPECT_EQ(a->Details().CustomDesc[3], "Outlook User Field 4");
    EXPECT_EQ(a->Details().CustomData[0], "custom one");
    // Compared as a whole, so order counts: body lines first, then the labelled extras. Values
    // that have a field of their own, such as the title, are not repeated here.
    const QStringList expected = {"note one", "note, two", "Gender: Female", "Language: English",
                                  "Other FAX: 555-FAX", "Other Address: 2 Side St", "PO 9",
                                  "Shelbyville, IL  62565", "USA", "Government ID: G-1",
                                  "Childrens' Names: Kid, Tot", "Profession: Baker"};
    EXPECT_EQ(CommaTextToList(a->Notes), expected);
}

TEST_F(ContactImportTest, BooksPerFolderAreSavedAndReadBack)
{
    Contacts->Items << MakeContactItem("Ann", "Lee", "ann@example.org");
    auto list = MakeContactItem("Team", "", {});
    list->Properties[OutlookTags::PR_MESSAGE_CLASS] = TOutlookValue::FromText("IPM.DistList");
    Contacts->Items << list;
    auto failing = MakeContactItem("Bad", "One", {});
    Contacts->Items << failing;
    // Positions count from 1, so 3 is "Bad" and "Bob" after it is still imported.
    Contacts->FailingItems << 3;
    Contacts->Items << MakeContactItem("Bob", "Ray", "bob@example.org");
    auto work = TFakeOutlookSource::AddFolder(*Contacts, "Work Mates", "IPM.Contact", 2);
    work->Items << MakeContactItem(QString::fromUtf8("Zoë"), "Kay", "zoe@example.org");
    TFakeOutlookSource::AddFolder(*Contacts, "Empty", "IPM.Contact", 2);

    TContactImporter importer(Source, Dir.path());
    importer.Subfolders = true;
    importer.NameFormat = TContactImporter::PerFolder;
    // With PerFolder the target only supplies the directory and the prefix: Outlook.ini and folder
    // Contacts give "Outlook - Contacts".
    importer.FolderPair.Target = Dir.filePath("Outlook.ini");
    ASSERT_TRUE(importer.Import());
    EXPECT_EQ(importer.CreatedBooks, (QStringList{"\"Outlook - Contacts\"", "\"Outlook - Work Mates\""}))
        << "an empty book is neither saved nor listed";
    EXPECT_FALSE(QFile::exists(Dir.filePath("Outlook - Empty.ini")));
    const QString messages = importer.Messages.join('\n');
    EXPECT_TRUE(messages.contains("Item following contact [Ann Lee] in folder [\\\\Personal Folders\\Contacts] is not a "
                                  "contact. It is reported as message class [IPM.DistList]. It has been skipped."));
    EXPECT_TRUE(messages.contains("could not be read")) << "a failing contact is skipped, the folder goes on";
    // The 5 matches the items met, four in Contacts and one in Work Mates, while the books hold
    // two and one. The empty folder is left out of the 2.
    EXPECT_TRUE(messages.contains("Successfully imported 5 contacts from 2 folders.")) << qPrintable(messages);

    auto book = LoadBook("Outlook - Contacts");
    ASSERT_EQ(book->Items.size(), 2);
    EXPECT_EQ(book->Items.at(0)->Name, "Ann Lee");
    EXPECT_EQ(book->Items.at(1)->Email, "Bob Ray <bob@example.org>");
    auto mates = LoadBook("Outlook - Work Mates");
    ASSERT_EQ(mates->Items.size(), 1);
    EXPECT_EQ(mates->Items.at(0)->Name, QString::fromUtf8("Zoë Kay"));
}

TEST_F(ContactImportTest, SingleBookGrowsAcrossRuns)
{
    Contacts->Items << MakeContactItem("Ann", "Lee", "ann@example.org");
    for (int run = 0; run < 2; ++run) {
        // A new importer for each run starts with an empty CreatedBooks, so only the file on disk
        // links the runs. NameFormat stays at its default, which here gives one book named after
        // the target.
        TContactImporter importer(Source, Dir.path());
        importer.FolderPair.Target = Dir.filePath("Outlook Book.ini");
        ASSERT_TRUE(importer.Import());
        EXPECT_EQ(importer.CreatedBooks, QStringList{"\"Outlook Book\""});
    }
    // Ann is read twice and stored twice; equal contacts are not merged.
    EXPECT_EQ(LoadBook("Outlook Book")->Items.size(), 2) << "each run adds what it reads";
    EXPECT_TRUE(QFile::exists(Dir.filePath("Outlook Book.~ini")));
}

TEST(ContactNameFormat, ListMapping)
{
    // The mapping swaps 1 and 2 and keeps 0 and 3. The loop also checks the way back: 1 becomes 2,
    // and SetNameFormatIndex turns 2 into 1 again.
    const int expected[] = {0, 2, 1, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(TContactImporter::GetNameFormatIndex(i), expected[i]);
        EXPECT_EQ(TContactImporter::SetNameFormatIndex(TContactImporter::GetNameFormatIndex(i)), i);
    }
}

} // namespace
