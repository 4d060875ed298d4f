// Contact cards: the two layouts of a sparse contact, the web and mail links,
// and values that try to break out of their attribute.
#include "contacts/CContactHTML.h"
#include "ContactsTestHelpers.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The card's lines end in CR LF, so splitting there lets a test compare the card line by line.
QStringList CardLines(const TAddressItem& entry, bool single)
{
    return ContactToHTML(&entry, single).split(QStringLiteral("\r\n"));
}

// The attributes as Python's HTML parser reads the card.
QStringList ParsedAttributes(const QString& html)
{
    // The folder goes away with this object, so it has to live until Python has finished and its
    // output is read.
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/card.html");
    WriteBytes(file, html.toUtf8());
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QString(SORLA_TEST_DATA) + QStringLiteral("/card_attributes.py"), file});
    // If Python can't be started the output is empty and so is the list; the caller has to check
    // for that before it trusts a missing attribute.
    python.waitForFinished();
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(ContactCard, NameAndEmailOnly)
{
    TAddressItem entry;
    entry.Name = QStringLiteral("Ann Lee");
    entry.Email = QStringLiteral("ann@x.org");
    entry.Uid = QStringLiteral("7_1");
    const QStringList two = CardLines(entry, false);
    // Business, Personal and Notes share this heading row, with %1 taking the title.
    const QString heading = QStringLiteral(
        "<tr><td align=\"left\" valign=\"top\" style=\"border-style: solid; border-width: 0px 0px 1px 0px; border-color: "
        "#aaaaaa;\" colspan=\"2\"><b>%1</b></td></tr>");
    // These three lines stand under a heading whose section has nothing to show. Notes gets its
    // heading without them.
    const QStringList noDetails = {QStringLiteral("<tr><td align=\"left\" valign=\"top\" colspan=\"2\">"),
                                   QStringLiteral("<i>No details.</i>"), QStringLiteral("</td></tr>")};
    // The whole card is compared, so a change to any tag or to the order of the sections fails
    // here. The mail link's target holds name and address with the angle brackets as &#60; and
    // &#62;, while the visible text is the bare address.
    const QStringList expected = QStringList{
        QStringLiteral("<table border=\"0\" cellspacing=\"4\" width=\"100%\">"),
        QStringLiteral("<tr><td valign=\"top\" width=\"100%\" colspan=\"2\"><table width=\"100%\">"),
        QStringLiteral("<font style=\"font-size: 150%;\">Ann Lee</font><br>"),
        QStringLiteral("<a href=\"mailto:Ann Lee &#60;ann@x.org&#62;\">ann@x.org</a><br>"),
        QStringLiteral("</table></td></tr><tr><td valign=\"top\" width=\"50%\"><table width=\"100%\">"),
        heading.arg(QStringLiteral("Business"))} + noDetails + QStringList{
        QStringLiteral("</table></td><td valign=\"top\" width=\"50%\"><table width=\"100%\">"),
        heading.arg(QStringLiteral("Personal"))} + noDetails + QStringList{
        QStringLiteral("</table></td></tr><tr><td valign=\"top\" width=\"100%\" colspan=\"2\"><table width=\"100%\">"),
        heading.arg(QStringLiteral("Notes")),
        QStringLiteral("</table>"),
        QStringLiteral("</td></tr></table>")};
    EXPECT_EQ(two, expected);
    // The single layout leaves empty sections out altogether instead of showing "No details.", and
    // its Edit link carries the entry's Uid, here 7_1.
    const QString single = ContactToHTML(&entry, true);
    EXPECT_FALSE(single.contains(QStringLiteral("Business")));
    EXPECT_FALSE(single.contains(QStringLiteral("Notes")));
    EXPECT_TRUE(single.contains(QStringLiteral("tavocommand:address/edit/7_1\">Edit...")));
    EXPECT_TRUE(ContactToHTML(nullptr, true).isEmpty());
}

TEST(ContactCard, WebLinks)
{
    TAddressItem entry;
    entry.EditDetails().Url1 = QStringLiteral("www.x");
    entry.EditDetails().Url2 = QStringLiteral("https://y");
    const QString card = ContactToHTML(&entry, true);
    EXPECT_TRUE(card.contains(QStringLiteral("<a href=\"http://www.x\">www.x</a>")));
    EXPECT_TRUE(card.contains(QStringLiteral("<a href=\"https://y\">https://y</a>")));
}

TEST(ContactCard, AValueCannotAddAttributes)
{
    TAddressItem entry;
    entry.Name = QStringLiteral("X");
    // The quote in the value would close the href attribute if it were written out raw, and the
    // rest would then be read as an onclick attribute of the link.
    entry.EditDetails().Url1 = QStringLiteral("x\" onclick=\"y");
    entry.Email2 = QStringLiteral("a@b\" onclick=\"y");
    const QStringList attributes = ParsedAttributes(ContactToHTML(&entry, false));
    // Without this check an empty list would let the loop below pass without testing anything.
    ASSERT_FALSE(attributes.isEmpty()) << "python3 ran";
    // One link for Url1 and one for Email2; the entry has no other address to link.
    EXPECT_EQ(attributes.filter(QStringLiteral("a href=")).size(), 2);
    for (const QString& attribute : attributes)
        EXPECT_FALSE(attribute.startsWith(QStringLiteral("a onclick"))) << qPrintable(attribute);
    // The parser gives the whole value back, quote included, as part of href. So the text is kept
    // in full and not cut at the quote.
    EXPECT_TRUE(attributes.contains(QStringLiteral("a href=http://x\" onclick=\"y")));
}
