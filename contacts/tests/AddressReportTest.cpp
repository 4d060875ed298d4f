// The address report: its sections for where an address is held, and links
// whose every element comes back whole, read by an HTML parser.
#include "ContactsTestHelpers.h"

#include "contacts/CAddressBookService.h"
#include "foundation/CCommandLink.h"
#include "foundation/FtwCommon.h"
#include "foundation/tests/TestPrinters.h"

#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// "A/B" holds the address and the group "R&D" holding it too; "Other" holds
// nothing of it and has the group "Empty".
struct TReportBooks {
    TAddressBookService Service;
    // The names are picked for what they break when not escaped: "/" in "A/B" separates the
    // elements of a link, and "&" in "R&D" starts an entity in HTML. The order of adding counts,
    // as a test reaches "Other" as Books[1].
    TReportBooks(const QString& address)
    {
        auto* ab = new TAddressBook;
        ab->Name = QStringLiteral("A/B");
        auto* other = new TAddressBook;
        other->Name = QStringLiteral("Other");
        Service.AddressBooks.Add(ab);
        Service.AddressBooks.Add(other);
        AddContact(*ab, QStringLiteral("Odd"), address);
        TAddressItem* rd = AddGroup(*ab, QStringLiteral("R&D"));
        // A contact of its own with the same address, not a link, so book and group each hold it
        // independently.
        AddContact(*rd->Members(), QStringLiteral("Odd"), address);
        AddGroup(*other, QStringLiteral("Empty"));
    }
};

struct TParsedPage {
    QStringList Links;
    QString Text;
};

// Feeds the page to the script and reads back one link to a line, then the line "--text--", then
// the visible text. If that mark is absent, indexOf gives -1 and both parts take the whole output.
TParsedPage Parse(const QStringList& lines)
{
    QProcess parser;
    parser.start(QStringLiteral("/usr/bin/python3"), {SORLA_TEST_DATA + QStringLiteral("/report_links.py")});
    parser.write(lines.join(QStringLiteral("\r\n")).toUtf8());
    // Closing the input tells the script that the page is complete; without it a reader waiting
    // for the end of the input would hang until the time limit below.
    parser.closeWriteChannel();
    parser.waitForFinished(60000);
    const QStringList out = QString::fromUtf8(parser.readAllStandardOutput()).split(u'\n');
    const qsizetype mark = out.indexOf(QStringLiteral("--text--"));
    TParsedPage page;
    page.Links = out.mid(0, mark);
    page.Links.removeAll(QString());
    // The lines are joined with nothing between them, so a phrase broken across lines is still
    // found, such as "Remove from group:R&D".
    page.Text = out.mid(mark + 1).join(QString()).remove(u'\r');
    return page;
}

// A link's command split first, each element then decoded once, as the
// program's link handling does.
QStringList Elements(const QString& link)
{
    QString text;
    // A link with another scheme comes back as one marked element, so the comparison fails and
    // shows the link in question.
    if (!ParseCommandLink(link, QStringLiteral("tavocommand:"), &text))
        return {QStringLiteral("not ours: ") + link};
    // Splitting has to come before decoding: "A%2FB" stays one element and then becomes "A/B",
    // while decoding first would cut it in two. Empty elements are kept, so each later one stays
    // in its place.
    QStringList elements = text.split(u'/');
    for (QString& e : elements)
        e = QUrl::fromPercentEncoding(e.toUtf8());
    return elements;
}

} // namespace

TEST(AddressReport, EveryLinkDecodesToItsElements)
{
    // A bare address with an ampersand, a quote, ">" and "/": the report's
    // address is its address part, the add links carry the whole text.
    const QString full = QStringLiteral("o&d\"d>/x@example.org");
    const QString address = GetEmailAddress(full);
    // Makes sure that the address part still holds the difficult characters; if it lost them, the
    // comparison below would pass without proving anything.
    ASSERT_TRUE(address.contains(u'&') && address.contains(u'>') && address.contains(u'/'));
    TReportBooks books(address);
    QStringList lines;
    books.Service.BuildAddressReport(full, lines, false);
    const TParsedPage page = Parse(lines);
    QList<QStringList> links;
    for (const QString& link : page.Links)
        links.append(Elements(link));
    // After the action come the book, the group and the address. An empty element means that the
    // part does not apply: the second link names a group and no book. The order of the links is
    // checked as well.
    const QList<QStringList> expected = {
        {"address", "remove", "A/B", "", address},
        {"address", "remove", "", "R&D", address},
        {"address", "add", "Other", "", full},
        {"address", "add", "Other", "Empty", full},
    };
    EXPECT_EQ(links, expected);
    EXPECT_TRUE(page.Text.contains(QStringLiteral("Details for address: ") + address));
    EXPECT_TRUE(page.Text.contains(QStringLiteral("Remove from group:R&D")));
}

TEST(AddressReport, SectionsOfTheFullAndCompactForms)
{
    TReportBooks books(QStringLiteral("x@example.org"));
    QStringList lines;
    books.Service.BuildAddressReport(QStringLiteral("nobody@example.org"), lines, false);
    QString text = Parse(lines).Text;
    EXPECT_TRUE(text.contains(QStringLiteral("Address not found in your address books.")));
    // Two books and two groups, none of which holds this address.
    EXPECT_EQ(Parse(lines).Links.size(), 4) << "an add link for every book and every group";

    lines.clear();
    // The compact form reports where the address was found but offers nothing to click, and it
    // must still close the page.
    books.Service.BuildAddressReport(QStringLiteral("x@example.org"), lines, true);
    const TParsedPage compact = Parse(lines);
    EXPECT_TRUE(compact.Links.isEmpty());
    EXPECT_TRUE(compact.Text.contains(QStringLiteral("Found in book:")));
    EXPECT_TRUE(compact.Text.contains(QStringLiteral("Found in group:")));
    EXPECT_FALSE(compact.Text.contains(QStringLiteral("Add to book:")));
    EXPECT_EQ(lines.last(), QStringLiteral("</font></body></html>"));

    TAddressBook* other = books.Service.AddressBooks.Books[1];
    AddContact(*other, QStringLiteral("X"), QStringLiteral("x@example.org"));
    // Items[0] is still the group "Empty", because the contact added just before went behind it.
    // Now both books and both groups hold the address, and no place to add it is left.
    AddContact(*other->Items[0]->Members(), QStringLiteral("X"), QStringLiteral("x@example.org"));
    lines.clear();
    books.Service.BuildAddressReport(QStringLiteral("x@example.org"), lines, false);
    text = Parse(lines).Text;
    EXPECT_TRUE(text.contains(QStringLiteral("Address present in all your address books.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Address present in all your groups.")));
    lines.clear();
    books.Service.BuildAddressReport(QStringLiteral("x@example.org"), lines, true);
    // The heading is in the plural now that two books hold the address; with one book it was
    // "Found in book:".
    EXPECT_TRUE(Parse(lines).Text.contains(QStringLiteral("Found in books:")));
}

TEST(AddressReport, ShownInTheWindowTheProgramGives)
{
    TReportBooks books(QStringLiteral("x@example.org"));
    QString shown;
    // The service hands the finished page to this callback as one string, so the test needs no
    // window.
    books.Service.ShowReportPage = [&](const QString& html) { shown = html; };
    books.Service.ShowAddressReport(QStringLiteral("x@example.org"));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("<html>")));
}
