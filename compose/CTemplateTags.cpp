/*
 * Builds a fixed tree of captions and the tags they stand for. Leaf and Group make single nodes,
 * AddressBookFields makes the branch of contact fields under a given prefix, and Recipients places
 * that branch beside the name and email tags of one recipient kind. TemplateTagTree puts the
 * pieces together and returns the tree by value, built anew on each call.
 */
#include "compose/CTemplateTags.h"

namespace {

// Both texts are read as Latin-1, so a character outside that set cannot be written directly in
// these literals.
TTemplateTag Leaf(const char* caption, const char* tag)
{
    return {QString::fromLatin1(caption), QString::fromLatin1(tag), {}};
}

// The empty Tag is what marks the node as a group. The items are taken by value and moved into it.
TTemplateTag Group(const char* caption, QList<TTemplateTag> items)
{
    return {QString::fromLatin1(caption), QString(), std::move(items)};
}

// The contact fields of the address books, written after prefix and a colon.
TTemplateTag AddressBookFields(const QString& prefix)
{
    // The name is filled into the quoted part first and the prefix is put in front afterwards, so
    // the percent signs of the prefix never pass through arg(). The prefix "%from_field%" and the
    // name "first" give %from_field%:"first". The prefix is captured by reference, which is enough
    // because the lambda is not kept after the function returns.
    const auto field = [&prefix](const char* caption, const char* name) {
        return TTemplateTag{QString::fromLatin1(caption), prefix + QStringLiteral(":\"%1\"").arg(QLatin1String(name)), {}};
    };
    QList<TTemplateTag> custom;
    // Adds ten leaves in pairs: n = 1 gives "Custom 1 Description" with customdesc1 and "Custom 1
    // Content" with customdata1.
    for (int n = 1; n <= 5; ++n) {
        // The two names are held in variables because QLatin1String only refers to the bytes and
        // does not own them; they must live until arg() has copied them.
        const QByteArray desc = "customdesc" + QByteArray::number(n), data = "customdata" + QByteArray::number(n);
        custom << TTemplateTag{QStringLiteral("Custom %1 Description").arg(n),
                               prefix + QStringLiteral(":\"%1\"").arg(QLatin1String(desc)), {}}
               << TTemplateTag{QStringLiteral("Custom %1 Content").arg(n),
                               prefix + QStringLiteral(":\"%1\"").arg(QLatin1String(data)), {}};
    }
    // Four groups with the single leaf "Notes" after them. In each field the first text is the
    // caption and the second is the name written into the tag, so a caption can be reworded
    // without changing the tags that get inserted.
    return Group("Address Book",
                 {Group("General", {field("First Name", "first"), field("Middle Name", "middle"),
                                    field("Last Name", "last"), field("Prefix", "prefix"), field("Suffix", "suffix"),
                                    field("Display Name", "name"), field("Email", "email"), field("Phone", "tel"),
                                    field("Fax", "fax"), field("Mobile", "mobile"), field("Pager", "pager"),
                                    field("IM 1", "im1"), field("IM 2", "im2")}),
                  Group("Business", {field("Title", "title"), field("Company", "company"),
                                     field("Department", "department"), field("Email 2", "email2"),
                                     field("Web Page", "url1"), field("Business Address", "businessaddress")}),
                  Group("Personal", {field("Nickname", "nick"), field("Birthday", "birthday"),
                                     field("Spouse", "spouse"), field("Anniversary", "anniversary"),
                                     field("Phone 2", "tel2"), field("Mobile 2", "mobile2"), field("Email 3", "email3"),
                                     field("Web Page 2", "url2"), field("Home Address", "homeaddress")}),
                  TTemplateTag{QStringLiteral("Custom"), QString(), custom}, field("Notes", "notes")});
}

// Name and Email, Name, Email, First Name, Last Name and the book's fields of
// one recipient line.
TTemplateTag Recipients(const char* caption, const QString& kind)
{
    // The first percent sign is literal, followed by the kind and the suffix: "to" and "name" give
    // %toname%, and an empty suffix gives %to%.
    const auto tag = [&kind](const char* suffix) { return QStringLiteral("%%1%2%").arg(kind, QLatin1String(suffix)); };
    // The last item passes a complete tag as the prefix, so for "to" the email field of the
    // address book becomes %to_field%:"email".
    return {QString::fromLatin1(caption), QString(),
            {{QStringLiteral("Name and Email"), tag(""), {}},
             {QStringLiteral("Name"), tag("name"), {}},
             {QStringLiteral("Email"), tag("email"), {}},
             {QStringLiteral("First Name"), tag("first"), {}},
             {QStringLiteral("Last Name"), tag("last"), {}},
             AddressBookFields(tag("_field"))}};
}

} // namespace

// Captions repeat between groups, so an item is told apart by its tag: "Name" is %fullname% under
// Personal, %sender% under Sender and %toname% under To. The three captions that end in dots
// belong to the tags that end in an empty pair of quotes; keep the two in step when adding an
// item. The sender's name tags begin with "sender", but its address-book fields use %from_field%.
QList<TTemplateTag> TemplateTagTree()
{
    return {
        Group("Personal", {Leaf("Name", "%fullname%"), Leaf("Email", "%email%"), Leaf("Tag", "%tag%"),
                           Leaf("URL", "%xurl%"), Leaf("Account", "%account%")}),
        Group("Date and Time", {Leaf("Time", "%time%"), Leaf("Date", "%date%"), Leaf("Date and Time", "%dateandtime%"),
                                Leaf("Today", "%day%"), Leaf("This Month", "%month%"),
                                Leaf("Day of Month", "%dayofmonth%"), Leaf("Year", "%year%")}),
        Group("Message", {Leaf("Subject", "%subject%"), Leaf("Header...", "%header%:\"\""), Leaf("Headers", "%headers%"),
                          Leaf("Body", "%body%"), Leaf("Quoted Body", "%qbody%"), Leaf("Sent On", "%sent%"),
                          Leaf("Attachments", "%attachments%")}),
        Group("Sender", {Leaf("Name", "%sender%"), Leaf("Email", "%from%"), Leaf("First Name", "%senderfirst%"),
                         Leaf("Last Name", "%senderlast%"), AddressBookFields(QStringLiteral("%from_field%"))}),
        Group("Recipients", {Recipients("To", QStringLiteral("to")), Recipients("CC", QStringLiteral("cc")),
                             Recipients("BCC", QStringLiteral("bcc"))}),
        Group("Miscellaneous", {Leaf("Text File...", "%file%:\"\""),
                                Leaf("Random Line from Text File...", "%random%:\"\"")}),
    };
}
