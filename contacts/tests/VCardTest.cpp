// vCard export: what the lines hold, file names, and what a vCard reader
// (python3-vobject) makes of every file we write.
#include "ContactsTestHelpers.h"

#include "contacts/CAddressBooks.h"
#include "foundation/tests/TestPrinters.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The card as a list of lines, so a test can compare it whole or pick a line by its index.
QStringList CardOf(const TAddressItem& item)
{
    QStringList lines;
    item.SaveToVCard(&lines);
    return lines;
}

} // namespace

TEST(VCard, LinesOfAContact)
{
    TAddressBook book;
    TAddressItem* last = AddContact(book, QString(), QString());
    last->Last = QStringLiteral("Lee");
    TAddressItem* first = AddContact(book, QString(), QString());
    first->First = QStringLiteral("Ann");
    // The city is the fourth part of ADR, so the three empty parts before it must keep their
    // semicolons; empty parts after the last filled one are left out. The same holds for N, which
    // is "N:;Ann" without a last name.
    first->EditDetails().BusinessAddress.City = QStringLiteral("Town");
    TAddressItem* group = AddGroup(book, QStringLiteral("Team"));
    struct TCase {
        const TAddressItem* item;
        QStringList lines;
        const char* why;
    } cases[] = {
        {last, {"BEGIN:VCARD", "VERSION:2.1", "N:Lee", "END:VCARD"}, "last name alone"},
        {first,
         {"BEGIN:VCARD", "VERSION:2.1", "N:;Ann", "ADR;WORK;ENCODING=QUOTED-PRINTABLE:;;;Town", "END:VCARD"},
         "first name after an empty last; city alone"},
        {group, {"BEGIN:VCARD", "VERSION:2.1", "FN:Team", "END:VCARD"}, "a group: its name only"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CardOf(*c.item), c.lines) << c.why;
    // An equals sign must be written as =3D since it starts an escape in quoted-printable, and the
    // accented letter becomes its two UTF-8 bytes, =C3=A9. The CHARSET part appears only now, as
    // the plain city needed none.
    first->EditDetails().BusinessAddress.Street1 = QString::fromUtf8("a=b \xc3\xa9");
    // Index 3 is the ADR line, after BEGIN, VERSION and N.
    EXPECT_EQ(CardOf(*first)[3], QStringLiteral("ADR;WORK;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;a=3Db =C3=A9;;Town"));
}

TEST(VCard, FileNamesAreCleanedAndKeptApart)
{
    QTemporaryDir dir;
    TAddressBook book;
    // The slash and the colon are dropped from the file name, not replaced, which leaves "AB C".
    AddContact(book, QStringLiteral("A/B: C"), QStringLiteral("a@x.org"));
    // Without a display name the file is named from last and first name, joined by a comma.
    TAddressItem* unnamed = AddContact(book, QString(), QStringLiteral("b@x.org"));
    unnamed->Last = QStringLiteral("Lee");
    unnamed->First = QStringLiteral("Ann");
    AddContact(book, QStringLiteral("Twin"), QStringLiteral("t1@x.org"));
    // Differs from the entry before only in case. Names are compared without case, because on a
    // file system that ignores case the second file would overwrite the first.
    AddContact(book, QStringLiteral("twin"), QStringLiteral("t2@x.org"));
    // 300 letters of two UTF-8 bytes each are 600 bytes, more than common file systems allow in a
    // name. The test asks only that a file is written, through the count of 5.
    AddContact(book, QString(300, u'\x00e9'), QStringLiteral("long@x.org"));
    QStringList used;
    QString error;
    ASSERT_TRUE(book.ExportVCards(dir.path(), &used, &error)) << qPrintable(error);
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_TRUE(files.contains(QStringLiteral("AB C.vcf"))) << qPrintable(files.join(u'|'));
    EXPECT_TRUE(files.contains(QStringLiteral("Lee,Ann.vcf")));
    EXPECT_TRUE(files.contains(QStringLiteral("Twin.vcf")));
    EXPECT_TRUE(files.contains(QStringLiteral("twin-1.vcf"))) << "two entries named alike give two files";
    EXPECT_EQ(files.size(), 5);
    // An empty book and a folder that doesn't exist still give true.
    TAddressBook none;
    EXPECT_TRUE(none.ExportVCards(dir.filePath(QStringLiteral("missing")), nullptr)) << "no folder: nothing, silently";
}

TEST(VCard, AVCardReaderReadsEveryFieldBack)
{
    QTemporaryDir dir;
    TAddressBooks books;
    auto* book = new TAddressBook;
    books.Add(book);
    // The names hold what needs care in a vCard: letters outside ASCII, the semicolon that
    // separates parts and the equals sign of quoted-printable. The literal is split after \x9f
    // because the e that follows is a hex digit and would be read as part of the escape. "Plain"
    // comes twice to get two files of the same name.
    const QStringList names = {QString::fromUtf8("Ren\xc3\xa9 A;B"), QString::fromUtf8("Stra\xc3\x9f" "e=1"),
                               QStringLiteral("Plain"), QStringLiteral("Plain")};
    for (const QString& name : names) {
        // All four share the main address, so the cards are told apart by their names alone.
        TAddressItem* c = AddContact(*book, name, QStringLiteral("1@x.org"));
        c->First = name + QStringLiteral("F");
        c->EditDetails().Middle = QStringLiteral("M");
        c->Last = name + QStringLiteral("L");
        c->Company = name + QStringLiteral(" Inc");
        c->Title = name + QStringLiteral(" T");
        c->Tel = QStringLiteral("1");
        c->EditDetails().Pager = QStringLiteral("2");
        c->Mobile = QStringLiteral("3");
        c->EditDetails().Fax = QStringLiteral("4");
        c->Email2 = QStringLiteral("2@x.org");
        c->Email3 = QStringLiteral("3@x.org");
        c->Email4 = QStringLiteral("4@x.org");
        c->EditDetails().Url1 = QStringLiteral("http://1.example");
        c->EditDetails().Url2 = QStringLiteral("http://2.example");
        c->EditDetails().Url3 = QStringLiteral("http://3.example");
        c->EditDetails().BusinessAddress = {name + QStringLiteral(" S1"), QStringLiteral("S2"), QStringLiteral("City"),
                                            QStringLiteral("ST"), QStringLiteral("Country"), QStringLiteral("12345")};
        // The gaps are deliberate: the parts after an empty one must not move up when read back.
        c->EditDetails().HomeAddress = {QStringLiteral("H1"), QString(),          QStringLiteral("Home City"),
                                        QString(),            QString(),          QStringLiteral("999")};
    }
    QString error;
    ASSERT_TRUE(books.ExportVCards(dir.path(), &error)) << qPrintable(error);
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {SORLA_TEST_DATA + QStringLiteral("/read_vcards.py"), dir.path()});
    // The exit code means something only once the process has ended, so a timeout stops the test
    // here.
    ASSERT_TRUE(reader.waitForFinished(60000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    // The reader prints one line for each card, its fields joined by a bar.
    QStringList cards = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(cards.size(), 4) << "one file each, the twin numbered";
    QStringList expected;
    // The fields follow the reader's order, not that of the address struct: the postal code stands
    // before the country here, as in a vCard, but after it in the initialisers above.
    for (const QString& name : names)
        expected.append(QStringList({name + "L", name + "F", "M", name, name + " Inc", name + " T", "1", "2", "3",
                                     "4", "1@x.org", "2@x.org", "3@x.org", "4@x.org", "http://1.example",
                                     "http://2.example", "http://3.example", name + " S1", "S2", "City", "ST",
                                     "12345", "Country", "H1", "", "Home City", "", "999", "", ""})
                            .join(u'|'));
    // The order in which the files are read isn't fixed, so both lists are sorted. The two "Plain"
    // cards give equal lines, and both must be there.
    cards.sort();
    expected.sort();
    EXPECT_EQ(cards, expected);
}
