// Address files into a book: LDIF, Eudora nicknames and CSV, each table
// checked through the book line the contact is saved as; the common frame
// (duplicates, stop, saving) and bad input; the CSV field order.
#include "ImportFixture.h"

#include "SorlaTestPaths.h"
#include "contacts/CAddressBook.h"
#include "contacts/CAddressBookService.h"
#include "contacts/CAddressItem.h"
#include "exchange/CCsvRecords.h"
#include "exchange/CImportFieldOrder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace {

// The fields a contact holds, as "key=value" pairs, after a round trip through
// the book line it is saved as.
QString Fields(const TAddressItem& original)
{
    // Comparing the reloaded copy means a field that the saved line loses or garbles fails the
    // test, even if the import had set it correctly.
    TAddressItem item;
    item.LoadFromLine(original.SaveToLine());
    QStringList out;
    // Empty values are left out, so an expected string also states that the fields it does not
    // name are empty.
    const auto add = [&out](const char* key, const QString& value) {
        if (!value.isEmpty())
            out << QLatin1String(key) + u'=' + value;
    };
    add("nick", item.Nick);
    add("name", item.Name);
    add("email", QString(item.Email).replace(QStringLiteral("\r\n"), QStringLiteral(";")));
    add("notes", item.Notes);
    add("first", item.First);
    add("last", item.Last);
    add("email2", item.Email2);
    add("email3", item.Email3);
    add("company", item.Company);
    add("department", item.Details().Department);
    add("title", item.Title);
    add("tel", item.Tel);
    add("tel2", item.Details().Tel2);
    add("home", item.Home);
    add("fax", item.Details().Fax);
    add("mobile", item.Mobile);
    add("mobile2", item.Details().Mobile2);
    add("pager", item.Details().Pager);
    add("url1", item.Details().Url1);
    add("url2", item.Details().Url2);
    add("url3", item.Details().Url3);
    add("street", item.Details().BusinessAddress.Street1);
    add("city", item.Details().BusinessAddress.City);
    add("state", item.Details().BusinessAddress.State);
    add("zip", item.Details().BusinessAddress.Zip);
    add("country", item.Details().BusinessAddress.Country);
    if (item.WantsHtml)
        out << QStringLiteral("html");
    if (item.IsGroup())
        for (const TAddressItem* m : item.Members()->Items)
            out << QStringLiteral("member=") + m->Name + u'/' + m->Email;
    return out.join(u'|');
}

// Two books: imports go to Main, which has a folder to be saved in, while Other is the current
// one. That lets a test tell the book being filled from the book being shown. SetUp already
// creates the runner, so a test that wants other callbacks assigns them on Runner() before it
// imports.
class AddressImportTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        Book = new TAddressBook;
        Book->Name = QStringLiteral("Main");
        Book->Folder = Root();
        Service.AddressBooks.Add(Book);
        Other = new TAddressBook;
        Other->Name = QStringLiteral("Other");
        Service.AddressBooks.Add(Other);
        Service.CurrentBook = Other;
        Service.OnShowBook = [this] { Shown << Service.CurrentBook->Name; };
        Runner().AddressBooks = &Service;
        Runner().Callbacks.ShowPercent = [this](int p) { Percents << p; };
        Runner().Callbacks.ShowStatus = [this](const QString& s) { Statuses << s; };
    }

    QStringList Contacts() const
    {
        QStringList list;
        for (const TAddressItem* item : Book->Items)
            list << Fields(*item);
        return list;
    }
    QString File(const char* name, const QByteArray& data) const
    {
        const QString path = Source() + QLatin1String(name);
        WriteImportFile(path, data);
        return path;
    }
    // Has Python's own CSV writer produce the file, so quoting is checked against another
    // implementation and not against strings written by hand. The rows travel as JSON on standard
    // input.
    QString PythonCsv(const QJsonArray& rows) const
    {
        const QString path = Source() + QStringLiteral("python.csv");
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {SORLA_TEST_DATA + QStringLiteral("/write_csv.py"), path});
        p.write(QJsonDocument(rows).toJson());
        // Closing the channel gives the script its end of input; a script that reads to the end
        // would otherwise wait until the timeout.
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        return path;
    }

    TAddressBookService Service;
    TAddressBook* Book = nullptr;
    TAddressBook* Other = nullptr;
    QStringList Shown, Statuses;
    QList<int> Percents;
};

} // namespace

// One file with three entries covers the attribute table, a group and the HTML flag. The third
// argument of ImportAddressBook picks the format: 0 here, 1 for Eudora nicknames and 2 for CSV in
// the tests below.
TEST_F(AddressImportTest, Ldif)
{
    // 300 characters with accents, sent as one long Base64 line, so both the decoding and the
    // length have to survive the import and the saved line.
    const QString longName = QStringLiteral("Café Noël ") + QString(290, u'x');
    // The folded "Folded Com" and " pany" must join without the leading space to "Folded Company".
    // Two description lines, one plain and one Base64, become two quoted parts of one note, and
    // the comma inside the second must not split it. Friends has member lines and so becomes a
    // group. "off" must not set the HTML flag, and mobile fills the same field as cellPhone.
    const QByteArray ldif =
        "version: 1\n"
        "# a comment\n"
        "dn: cn=Caf\xc3\xa9,mail=cafe@example.org\n"
        "cn:: " + longName.toUtf8().toBase64() + "\n"
        "givenName: Jean\nsn: No\xc3\xabl\nmail: cafe@example.org\nxmozillanickname: cafe\n"
        "xmozillausehtmlmail: TRUE\no: Folded Com\n pany\ntitle: Chef\ntelephoneNumber: 1\nhomePhone: 2\n"
        "facsimileTelephoneNumber: 3\ncellPhone: 4\nhomeurl: http://x\nou: Kitchen\npagerphone: 5\n"
        "streetaddress: 1 Road\nlocality: Town\nst: ST\npostalCode: 12345\ncountryname: Land\n"
        "description: first note\ndescription:: " + QByteArray("second, note").toBase64() + "\n"
        "\n"
        "dn: cn=Friends\n"
        "cn: Friends\n"
        "member: cn=Ann,mail=ann@example.org\n"
        "member: mail=bob@example.org\n"
        "\n"
        "dn: cn=No html\ncn: No html\nmail: nohtml@example.org\nxmozillausehtmlmail: off\nmobile: 6\n";
    Runner().ImportAddressBook(File("book.ldif", ldif), QStringLiteral("Main"), 0);
    EXPECT_EQ(Contacts(), (QStringList{
                              QStringLiteral("nick=cafe|name=") + longName
                                  + QStringLiteral("|email=cafe@example.org|notes=\"first note\",\"second, note\"|"
                                                   "first=Jean|last=Noël|company=Folded Company|department=Kitchen|"
                                                   "title=Chef|tel=1|home=2|fax=3|mobile=4|pager=5|url1=http://x|"
                                                   "street=1 Road|city=Town|state=ST|zip=12345|country=Land|html"),
                              QStringLiteral("name=Friends|member=Ann/ann@example.org|member=/bob@example.org"),
                              QStringLiteral("name=No html|email=nohtml@example.org|mobile=6"),
                          }));
    EXPECT_EQ(Shown, QStringList{QStringLiteral("Other")}) << "the current book is shown again";
    EXPECT_EQ(Statuses.last(), QStringLiteral("Address book import finished: 3 contacts added."));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(Book->BookFilePath())) << "saved";
}

TEST_F(AddressImportTest, LdifFromPythonLdap)
{
    const QString path = Source() + QStringLiteral("python.ldif");
    bool ok = false;
    const QByteArray out = RunPeer(QStringLiteral("/usr/bin/python3"),
                                   {SORLA_TEST_DATA + QStringLiteral("/write_ldif.py"), path}, &ok);
    ASSERT_TRUE(ok) << out.constData();
    // Without a Base64 value in the peer's file the test would pass without trying the decoding,
    // so this is checked before the import.
    ASSERT_TRUE(ReadImportFile(path).contains("cn:: ")) << "the peer wrote Base64";
    Runner().ImportLDIF(path, Book);
    EXPECT_EQ(Contacts(), (QStringList{
                              QStringLiteral("name=Zoë Ångström|email=zoe@example.org|notes=\"first line\",\"second line\"|"
                                             "first=Zoë|last=Ångström|company=A company with a rather long name that folds"),
                              QStringLiteral("name=Plain|email=plain@example.org|tel=555-0100"),
                          }));
}

// The seed contact gives the book a saved file to compare with. Each bad import after it must
// leave both the item count and the bytes of that file as they were.
TEST_F(AddressImportTest, LdifWithoutEntriesOrBinaryChangesNothing)
{
    Runner().ImportLDIF(File("seed.ldif", "dn: cn=Seed\ncn: Seed\nmail: seed@example.org\n"), Book);
    const QByteArray before = ReadImportFile(Book->BookFilePath());
    ASSERT_FALSE(before.isEmpty());
    QByteArray binary;
    // 7919 is odd, so 256 steps in a row produce each byte value once; the 4096 bytes hold each of
    // them 16 times, zero bytes and line breaks included.
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 7919) % 256);
    Runner().ImportLDIF(File("binary.ldif", binary), Book);
    ASSERT_EQ(Errors.size(), 1);
    // Only the end of the message is compared, which leaves the number of unreadable lines open.
    EXPECT_TRUE(Errors[0].endsWith(QStringLiteral(" lines of ") + Source() + QStringLiteral("binary.ldif could not be read.")))
        << Errors[0].toStdString();
    // These attributes have no dn line before them, so they start no entry. That is not reported
    // as an error either: the list still has one item at the end.
    Runner().ImportLDIF(File("none.ldif", "cn: Nobody\nmail: nobody@example.org\n"), Book);
    EXPECT_EQ(Book->Items.size(), 1);
    EXPECT_EQ(ReadImportFile(Book->BookFilePath()), before);
    Runner().ImportLDIF(Source() + QStringLiteral("missing.ldif"), Book);
    EXPECT_EQ(Errors.size(), 1) << "a missing file shows nothing";
}

TEST_F(AddressImportTest, EudoraNicknames)
{
    // A note line adds to the contact whose nickname it repeats. Byte 3 stands for line breaks:
    // two of them between "1 Road" and "Town" give one break, three between "a" and "b" give two
    // and so an empty middle part. The literal is split before "b" because the compiler would
    // otherwise read that letter as a further hex digit of the escape. The last line shows that
    // indentation and capitals in the keyword are accepted.
    const QByteArray nn = "alias bob bob@example.org\r\n"
                          "note bob <name:Bob Builder><phone:555><address:1 Road\x03\x03Town><city:Ville>Some notes\r\n"
                          "alias carol \"Carol C\" <carol@example.org>\r\n"
                          "alias dave dave@example.org\r\n"
                          "note dave <first:Dave><otheremail:d2@example.org>a\x03\x03\x03" "b\r\n"
                          "  ALIAS erin erin@example.org\r\n";
    Runner().ImportAddressBook(File("NNdbase.txt", nn), QStringLiteral("Main"), 1);
    EXPECT_EQ(Contacts(), (QStringList{
                              QStringLiteral("nick=bob|name=Bob Builder|email=bob@example.org|notes=\"Some notes\"|"
                                             "tel=555|street=\"1 Road\",\"Town\"|city=Ville"),
                              QStringLiteral("nick=carol|name=Carol C|email=carol@example.org"),
                              QStringLiteral("nick=dave|email=dave@example.org|notes=\"a\",\"\",\"b\"|first=Dave|"
                                             "email2=d2@example.org"),
                              QStringLiteral("nick=erin|email=erin@example.org"),
                          }));
    EXPECT_EQ(Statuses.last(), QStringLiteral("Address book import finished: 4 contacts added."));
}

TEST_F(AddressImportTest, CsvFromPython)
{
    QJsonArray rows;
    QJsonArray header;
    // 35 columns are more than the preview shows, so the cut to 20 can be checked at the end.
    for (int i = 0; i < 35; ++i)
        header.append(QStringLiteral("h%1").arg(i));
    rows.append(header);
    // Rows carry the notes third and the address fourth, while the CSV tests without a field order
    // have the address third; the first MoveSection below accounts for that. The fifth column and
    // the "x30" to "x34" at the end must leave no trace in the contacts.
    const auto row = [](const QString& nick, const QString& name, const QString& notes, const QString& email) {
        QJsonArray r{nick, name, notes, email, QStringLiteral("ignored")};
        for (int i = 5; i < 35; ++i)
            r.append(i < 30 ? QString() : QStringLiteral("x%1").arg(i));
        return r;
    };
    rows.append(row(QStringLiteral("ann"), QStringLiteral("Ann, A."), QStringLiteral("said \"hi\"\nand left"),
                    QStringLiteral("ann@example.org")));
    rows.append(row(QStringLiteral("bob"), QStringLiteral("Bob"), QStringLiteral("two words"),
                    QStringLiteral("bob@example.org, bob2@example.org")));
    // Differs from the first row's address only in case, which is enough to make it a duplicate;
    // the nickname and name do not count.
    rows.append(row(QStringLiteral("ann2"), QStringLiteral("Ann again"), QString(), QStringLiteral("ANN@example.org")));
    const QString path = PythonCsv(rows);

    TImportFieldOrder order;
    order.MoveSection(3, 2); // the file's third column under "Email", its fourth under "Notes"
    order.MoveSection(20, 4); // "Ignore this field" over the fifth
    Runner().FieldOrder = &order;
    Runner().IgnoreFirstLine = true;
    Runner().ImportAddressBook(path, QStringLiteral("Main"), 2);
    // The names have no columns of their own here and come from splitting the full name at the
    // blank: "Ann, A." gives "Ann," and "A.", while "Bob" gives a first name only. In the notes a
    // quote is doubled and a line break starts a new quoted part. The comma between Bob's two
    // addresses is gone, the blank stays.
    EXPECT_EQ(Contacts(), (QStringList{
                              QStringLiteral("nick=ann|name=Ann, A.|email=ann@example.org|notes=\"said \"\"hi\"\"\",\"and left\"|"
                                             "first=Ann,|last=A."),
                              QStringLiteral("nick=bob|name=Bob|email=bob@example.org bob2@example.org|notes=\"two words\"|first=Bob"),
                          })) << "a header line, quoted commas, quotes and line breaks; duplicates dropped";
    EXPECT_TRUE(Errors.isEmpty());

    // The preview applies neither the field order nor the skipped header nor the duplicate check:
    // four rows, the notes still at index 2.
    const QList<QStringList> preview = CsvPreviewRows(path);
    ASSERT_EQ(preview.size(), 4);
    EXPECT_EQ(preview[1].size(), 20);
    EXPECT_EQ(preview[1][2], QStringLiteral("said \"hi\"\nand left"));
}

TEST_F(AddressImportTest, StopAfterThirtyOfAHundredSavesThirty)
{
    QByteArray csv;
    for (int i = 1; i <= 100; ++i)
        csv += "n" + QByteArray::number(i) + ",Name " + QByteArray::number(i) + ",a" + QByteArray::number(i)
               + "@example.org\r\n";
    // This replaces the fixture's callback, so it has to record the percentages itself. With 100
    // rows the percentage equals the number of rows done. Cancelling inside the report for 30 must
    // take effect before row 31 is added.
    Runner().Callbacks.ShowPercent = [this](int p) {
        Percents << p;
        if (p == 30)
            Cancel.Cancel();
    };
    Runner().ImportCSV(File("hundred.csv", csv), Book);
    // The closing -1 arrives after a stop as well as after a full run.
    EXPECT_EQ(Percents, (QList<int>{0, 10, 20, 30, -1}));
    EXPECT_EQ(Book->Items.size(), 30);
    // A second book with the same name and folder reads the file from disk, which shows that the
    // 30 contacts were saved and not just held in memory.
    TAddressBook reread;
    reread.Name = Book->Name;
    reread.Folder = Book->Folder;
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.Items.size(), 30);
}

// Progress is reported every ten rows, so 80 rows make every other step a half. Rounding halves up
// would give 13 and 63 where 12 and 62 are expected; 38 and 88 come out the same both ways.
TEST_F(AddressImportTest, ProgressRoundsHalvesToEven)
{
    QByteArray csv;
    for (int i = 1; i <= 80; ++i)
        csv += "n" + QByteArray::number(i) + ",,a" + QByteArray::number(i) + "@example.org\r\n";
    Runner().ImportCSV(File("eighty.csv", csv), Book);
    // 10/80 = 12.5 % and 30/80 = 37.5 %: halves go to the even neighbour.
    EXPECT_EQ(Percents, (QList<int>{0, 12, 25, 38, 50, 62, 75, 88, 100, -1}));
}

TEST_F(AddressImportTest, BlankCsvRowsMakeNoContacts)
{
    QByteArray csv = "a,Anna,anna@example.org\r\n";
    // Three kinds of blank row take turns: an empty line, bare commas, and cells holding only
    // blanks or a tab. Bert comes after all 10000 of them, so the import must skip them and not
    // stop at the first.
    for (int i = 0; i < 10000; ++i)
        csv += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? ",,,\r\n" : " , ,\t,\r\n";
    csv += "b,Bert,bert@example.org\r\n";
    Runner().ImportCSV(File("blank.csv", csv), Book);
    ASSERT_EQ(Book->Items.size(), 2);
    TAddressBook reread;
    reread.Name = Book->Name;
    reread.Folder = Book->Folder;
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.Items.size(), 2);
}

TEST_F(AddressImportTest, CsvWithAnOpenQuoteChangesNothing)
{
    Runner().ImportCSV(File("seed.csv", "seed,Seed,seed@example.org\r\n"), Book);
    const QByteArray before = ReadImportFile(Book->BookFilePath());
    // The quote before "B never closed" swallows the comma, the address and the line end, so the
    // file ends inside a field. The complete row for "a" must not be imported either: the file is
    // taken whole or not at all.
    Runner().ImportCSV(File("open.csv", "a,A,a@example.org\r\nb,\"B never closed,b@example.org\r\n"), Book);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0], QStringLiteral("The file ") + Source()
                             + QStringLiteral("open.csv ends inside a quoted field; nothing was imported."));
    EXPECT_EQ(Book->Items.size(), 1);
    EXPECT_EQ(ReadImportFile(Book->BookFilePath()), before);
}

TEST_F(AddressImportTest, MissingBookImportsNothing)
{
    // An unknown book name must not fall back to the current book. Nothing is shown again either,
    // so the import ends before the step that calls OnShowBook.
    Runner().ImportAddressBook(File("x.csv", "a,A,a@example.org\r\n"), QStringLiteral("Nope"), 2);
    EXPECT_TRUE(Book->Items.isEmpty());
    EXPECT_TRUE(Shown.isEmpty());
}

TEST(ImportFieldOrder, OrderText)
{
    QTemporaryDir dir;
    TImportFieldOrder order;
    // The order is now 2, 0, 1, 3 and so on. SetWidth counts positions, not sections, so position
    // 1 is section 0 and the 120 appears at "i0" in the text. Each part holds the section, its
    // width and "vt" or "vf" for visible or hidden.
    order.MoveSection(2, 0);
    order.SetWidth(1, 120);
    const QString text = order.OrderText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("i2:w80:vt,i0:w120:vt,i1:w80:vt,i3:w80:vt,"))) << text.toStdString();
    const QString file = dir.filePath(QStringLiteral("ImportFieldOrder.txt"));
    ASSERT_TRUE(order.SaveToFile(file));
    EXPECT_TRUE(ReadImportFile(file).startsWith("TavoMailImportFieldOrder:i2:w80:vt,"));
    TImportFieldOrder restored;
    ASSERT_TRUE(restored.RestoreFromFile(file));
    EXPECT_EQ(restored.OrderText(), text);

    // The text after the colon is well formed, so only the unknown prefix can be the reason for
    // refusing it. A refused file must leave the default order as it was.
    WriteImportFile(file, "SomethingElse:i5:w10:vf,\r\n");
    TImportFieldOrder unchanged;
    EXPECT_FALSE(unchanged.RestoreFromFile(file));
    EXPECT_EQ(unchanged.OrderText(), TImportFieldOrder().OrderText());

    TImportFieldOrder applied;
    // Section 99 does not exist and "junk" is no entry; both are dropped without ending the
    // reading. The two valid entries take positions 0 and 1 in the order given, and the sections
    // not named follow in their usual order, so section 0 comes next at position 2.
    applied.ApplyOrderText(QStringLiteral("i99:w10:vt,i4:w60:vf,junk,i3:w70:vt,"));
    EXPECT_EQ(applied.SectionAt(0), 4);
    EXPECT_EQ(applied.SectionAt(1), 3);
    EXPECT_FALSE(applied.Sections()[0].Visible);
    EXPECT_EQ(applied.Sections()[1].Width, 70);
    EXPECT_EQ(applied.SectionAt(2), 0);
    EXPECT_EQ(TImportFieldOrder::Caption(19), QStringLiteral("Postal Address"));
    EXPECT_EQ(TImportFieldOrder::Caption(20), QStringLiteral("Ignore this field"));
}
