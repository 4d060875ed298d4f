// The address report: in which books and groups an address is held, with
// links that remove it from them or add it to the others.
#include "contacts/CAddressBookService.h"

#include "foundation/CCommandLink.h"
#include "foundation/CHtmlText.h"
#include "foundation/FtwCommon.h"

#include <QUrl>

namespace {

// Sorts the books and their top-level groups into those that hold an address and those that do not
// (FindPlaces), then writes the result as lines of HTML. BuildAddressReport appends to the
// caller's list. In the full form it offers a remove link for each place found and an add link for
// each other place; in the compact form it only names the places found. ShowAddressReport joins
// the full form into one page and hands it to the ShowReportPage callback.
QString GroupCaption(const TAddressItem* group)
{
    return group->Name.trimmed().isEmpty() ? group->Nick : group->Name;
}

// Each element is percent-encoded so that a "/" or a quote in a name or an
// address can neither add nor shift an element of the command.
QString AddressLink(const QString& action, const QString& book, const QString& group, const QString& address)
{
    QStringList elements = {QStringLiteral("address"), action};
    // The order book, group, address is fixed, and an unused element stays as an empty one so that
    // the later ones keep their positions: removal from the group Friends gives
    // "address/remove//Friends/" and then the address.
    for (const QString& e : {book, group, address})
        elements.append(QString::fromLatin1(QUrl::toPercentEncoding(e)));
    return MakeCommandLink(QStringLiteral("tavocommand:"), elements.join(u'/'));
}

QString LinkItem(const QString& href, const QString& shown)
{
    // Both values go into one arg() call, which replaces the two markers in a single pass. The
    // href is full of percent codes such as "%2F"; with two chained calls the second would take
    // that "%2" for its own marker.
    return QStringLiteral("<li><a href=\"%1\">%2</a><br>").arg(HtmlAttributeEscaped(href), HtmlEscaped(shown));
}

struct TPlaces {
    QList<const TAddressBook*> Books;                               // books holding the address
    QList<std::pair<const TAddressBook*, const TAddressItem*>> Groups; // top-level groups holding it
    QList<const TAddressBook*> OtherBooks;
    QList<std::pair<const TAddressBook*, const TAddressItem*>> OtherGroups;
    // Groups seen in all books, holding the address or not. It tells "every group has it" from
    // "there are no groups", since OtherGroups is empty in both cases.
    int GroupCount = 0;
};

// Puts each book into exactly one of Books and OtherBooks, and each group into one of Groups and
// OtherGroups. Only the books' direct items are walked, and a group is judged by its own member
// list.
TPlaces FindPlaces(const TAddressBooks& books, const QString& address)
{
    TPlaces p;
    for (const TAddressBook* book : books.Books) {
        (TAddressBookService::PresentInBook(address, book) ? p.Books : p.OtherBooks).append(book);
        for (const TAddressItem* item : book->Items) {
            if (!item->IsGroup())
                continue;
            ++p.GroupCount;
            (TAddressBookService::PresentInBook(address, item->Members()) ? p.Groups : p.OtherGroups)
                .append({book, item});
        }
    }
    return p;
}

// The full form has one heading whatever the count; the compact form picks singular or plural, so
// a count of 1 gives "Found in book:" and 2 gives "Found in books:".
QString Label(bool compact, int count, const char* full, const char* one, const char* many)
{
    return QLatin1String(compact ? (count > 1 ? many : one) : full);
}

} // namespace

void TAddressBookService::BuildAddressReport(const QString& text, QStringList& lines, bool compact) const
{
    // The search and the remove links use this bare address, cut to 255 characters. The add links
    // below carry the whole text instead, so whatever stood beside the address reaches the add
    // command.
    const QString address = GetEmailAddress(text).left(255);
    const TPlaces p = FindPlaces(AddressBooks, address);
    const auto bookName = [&](const TAddressBook* book) {
        // GetBookName wants a position, so the book is looked up in the list again. The cast only
        // serves that search; the book is not changed.
        return AddressBooks.GetBookName(int(AddressBooks.Books.indexOf(const_cast<TAddressBook*>(book))), false);
    };
    if (!compact) {
        lines.append(QStringLiteral("<html><body><font size=\"-1\">"));
        lines.append(QStringLiteral("Details for address: <b>%1</b><br><hr><table width=\"100%\">").arg(HtmlEscaped(address)));
    }
    if (!p.Books.isEmpty()) {
        lines.append(QStringLiteral("<tr><td>") + Label(compact, int(p.Books.size()), "Remove from book:", "Found in book:", "Found in books:")
                     + QStringLiteral("<br><b><ul>"));
        for (const TAddressBook* book : p.Books)
            lines.append(compact ? QStringLiteral("<li> ") + HtmlEscaped(bookName(book)) + QStringLiteral("<br>")
                                 : LinkItem(AddressLink(QStringLiteral("remove"), bookName(book), {}, address), bookName(book)));
        lines.append(QStringLiteral("</ul></b>"));
    }
    if (!p.Groups.isEmpty()) {
        lines.append(QStringLiteral("</td></tr><tr><td>")
                     + Label(compact, int(p.Groups.size()), "Remove from group:", "Found in group:", "Found in groups:")
                     + QStringLiteral("<br><b><ul>"));
        for (const auto& [book, group] : p.Groups)
            lines.append(compact ? QStringLiteral("<li> ") + HtmlEscaped(GroupCaption(group)) + QStringLiteral("<br>")
                                 : LinkItem(AddressLink(QStringLiteral("remove"), {}, GroupCaption(group), address),
                                            GroupCaption(group)));
        lines.append(QStringLiteral("</ul></b>"));
    }
    if (p.Books.isEmpty() && p.Groups.isEmpty())
        lines.append(QStringLiteral("<tr><td><font color=\"#ff0000\">Address not found in your address books.</font>"));
    lines.append(QStringLiteral("<br></td></tr>"));
    if (!compact) {
        lines.append(QStringLiteral("<tr><td>Add to book:<ul>"));
        for (const TAddressBook* book : p.OtherBooks)
            lines.append(LinkItem(AddressLink(QStringLiteral("add"), bookName(book), {}, text), bookName(book)));
        if (p.OtherBooks.isEmpty())
            lines.append(QStringLiteral("Address present in all your address books."));
        lines.append(QStringLiteral("</ul><br>Add to group:"));
        lines.append(QStringLiteral("<ul>"));
        for (const auto& [book, group] : p.OtherGroups)
            lines.append(LinkItem(AddressLink(QStringLiteral("add"), bookName(book), GroupCaption(group), text),
                                  GroupCaption(group)));
        if (p.OtherGroups.isEmpty()) {
            lines.removeLast();
            // With no group at all, neither links nor a message follow "Add to group:".
            if (p.GroupCount > 0)
                lines.append(QStringLiteral("Address present in all your groups."));
        }
        lines.append(QStringLiteral("</ul></td></tr></table>"));
    }
    lines.append(QStringLiteral("</font></body></html>"));
}

void TAddressBookService::ShowAddressReport(const QString& address)
{
    QStringList lines;
    BuildAddressReport(address, lines, false);
    // The callback may be unset; the report is then built and dropped.
    if (ShowReportPage)
        ShowReportPage(lines.join(QStringLiteral("\r\n")));
}
