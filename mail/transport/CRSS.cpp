/*
 * Reads an RSS document into channels and items, and turns one item into an HTML mail message.
 * LoadFromStream walks the XML in a single forward pass: ReadChannel, ReadItem and ReadImage each
 * consume their own element and return at its end tag. None of them checks for errors, because a
 * parse error ends every loop and is raised once at the end. ItemToMessage then works from the
 * stored channels, cleaning the text it puts into headers.
 */
#include "mail/transport/CRSS.h"

#include "foundation/FProcs.h"
#include "mail/model/CmsMailDate.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/CmsErrors.h"

#include <QIODevice>
#include <QXmlStreamReader>

namespace {

constexpr int kMaxHeaderText = 255;

// Feeds often use prefixes they never declare; names are matched as written.
bool Named(const QXmlStreamReader& xml, const char* name)
{
    // The qualified name includes the prefix, so "media:title" does not match "title" and cannot
    // overwrite it.
    return xml.qualifiedName() == QLatin1String(name);
}

QString Text(QXmlStreamReader& xml)
{
    // Markup inside the element is flattened, so "a <b>c</b>" gives "a c"; by default a child
    // element would be an error. The reader is left on the end tag, where the calling loops need
    // it.
    return xml.readElementText(QXmlStreamReader::IncludeChildElements);
}

void KeepFirst(QString& field, const QString& value)
{
    // The first value that is not empty wins: authors "A" and "B" give "A". Fields assigned
    // directly, such as the title, keep the last one instead.
    if (field.isEmpty())
        field = value;
}

TRSSItem ReadItem(QXmlStreamReader& xml)
{
    TRSSItem item;
    QString creator;
    QString dcCreator;
    QString author;
    // Every branch must consume its element, by Text or by skipping it; otherwise the next call
    // would step into its children and end the loop at the wrong tag.
    while (xml.readNextStartElement()) {
        if (Named(xml, "title"))
            item.Title = Text(xml);
        else if (Named(xml, "link"))
            item.Link = Text(xml);
        else if (Named(xml, "pubDate"))
            item.PubDate = Text(xml);
        else if (Named(xml, "date"))
            item.Date = Text(xml);
        else if (Named(xml, "dc:date"))
            item.DcDate = Text(xml);
        else if (Named(xml, "guid"))
            item.Guid = Text(xml);
        else if (xml.qualifiedName().compare(QLatin1String("creator"), Qt::CaseInsensitive) == 0)
            KeepFirst(creator, Text(xml));
        else if (Named(xml, "dc:creator"))
            KeepFirst(dcCreator, Text(xml));
        else if (Named(xml, "author"))
            KeepFirst(author, Text(xml));
        else if (Named(xml, "comments"))
            item.Comments = Text(xml);
        else if (Named(xml, "description"))
            item.Description = Text(xml);
        else
            xml.skipCurrentElement();
    }
    // Chosen only after the loop, since the three elements may come in any order.
    item.Creator = !creator.isEmpty() ? creator : !dcCreator.isEmpty() ? dcCreator : author;
    return item;
}

TRSSImage ReadImage(QXmlStreamReader& xml)
{
    TRSSImage image;
    while (xml.readNextStartElement()) {
        if (Named(xml, "title"))
            image.Title = Text(xml);
        else if (Named(xml, "url"))
            image.Url = Text(xml);
        else if (Named(xml, "link"))
            image.Link = Text(xml);
        else if (Named(xml, "width"))
            image.Width = Text(xml);
        else if (Named(xml, "height"))
            image.Height = Text(xml);
        else if (Named(xml, "description"))
            image.Description = Text(xml);
        else
            xml.skipCurrentElement();
    }
    return image;
}

TRSSChannel ReadChannel(QXmlStreamReader& xml)
{
    TRSSChannel channel;
    while (xml.readNextStartElement()) {
        if (Named(xml, "item"))
            channel.Items.append(ReadItem(xml));
        else if (Named(xml, "title"))
            channel.Title = Text(xml);
        else if (Named(xml, "link"))
            channel.Link = Text(xml);
        else if (Named(xml, "description"))
            channel.Description = Text(xml);
        else if (Named(xml, "language"))
            channel.Language = Text(xml);
        else if (Named(xml, "image"))
            channel.Image = ReadImage(xml);
        else
            xml.skipCurrentElement();
    }
    return channel;
}

// A header value on one line: a line break or NUL from the feed would start a
// header of the feed's choosing.
QString HeaderValue(const QString& text)
{
    QString value = text;
    // Each character is replaced one for one, so "A\r\nB" becomes "A", two spaces and "B".
    for (QChar& c : value)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
            c = QLatin1Char(' ');
    return value;
}

QString ItemDate(const TRSSItem& item)
{
    if (!item.PubDate.isEmpty())
        return item.PubDate;
    if (!item.Date.isEmpty())
        return item.Date;
    // Only this form is converted to a mail date; the two above are passed on as the feed wrote
    // them. A result of 0 counts as no date and gives an empty text.
    const TDateTime date = ICalToDateTime(item.DcDate, 0);
    if (date == 0)
        return {};
    return FormatMailDate(GetLocalZoneText(DateTimeUtil::ToQDateTime(date)), date);
}

QByteArrayList BodyLines(const QString& html)
{
    // Splitting at LF and dropping one CR handles both line endings: "a\r\nb" gives "a" and "b".
    QByteArrayList lines = html.toUtf8().split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

} // namespace

void TRSS::LoadFromStream(QIODevice& stream)
{
    stream.seek(0);
    // Stored before parsing, so Raw returns the new content even when the parse below raises an
    // error.
    FRaw = stream.readAll();
    FVersion.clear();
    FChannels.clear();
    QXmlStreamReader xml(FRaw);
    // With namespace processing on, the reader would treat an undeclared prefix as an error and
    // reject the feed.
    xml.setNamespaceProcessing(false);
    if (xml.readNextStartElement()) {
        if (!Named(xml, "rss"))
            throw EmsError(QStringLiteral("The document is not an RSS feed (root element \"%1\")").arg(xml.qualifiedName()));
        FVersion = xml.attributes().value(QLatin1String("version")).toString();
        while (xml.readNextStartElement()) {
            if (Named(xml, "channel"))
                FChannels.append(ReadChannel(xml));
            else
                xml.skipCurrentElement();
        }
    }
    // Whatever follows the root must still be well-formed.
    while (!xml.atEnd())
        xml.readNext();
    // An empty document arrives here as well: no root was found, and the reader reports a
    // premature end.
    if (xml.hasError())
        throw EmsError(QStringLiteral("RSS feed error at line %1, column %2: %3")
                           .arg(xml.lineNumber()).arg(xml.columnNumber()).arg(xml.errorString()));
}

bool TRSS::ItemToMessage(int n, TmsMessage& message) const
{
    // With three items, n may be 1 to 3, and 3 reads index 2. A refusal here leaves message
    // untouched, whereas a failure further down may leave it cleared or partly filled.
    if (FChannels.isEmpty() || n < 1 || n > FChannels.first().Items.size())
        return false;
    const TRSSChannel& channel = FChannels.first();
    const TRSSItem& item = channel.Items.at(n - 1);
    try {
        message.Clear();
        message.Subject = HeaderValue(item.Title).left(kMaxHeaderText);
        // An item without a creator is shown as sent by the channel.
        message.Sender.Name = HeaderValue(!item.Creator.isEmpty() ? item.Creator : channel.Title).left(kMaxHeaderText);
        // The link stands in for a missing guid; when both are missing the Message-Id value is
        // empty.
        const QString id = !item.Guid.isEmpty() ? item.Guid : item.Link;
        message.Headers.append("Date: " + HeaderValue(ItemDate(item)).toUtf8());
        message.Headers.append("Message-Id: " + HeaderValue(id).toUtf8());
        message.Headers.append("X-RSS-Link: " + HeaderValue(item.Link).toUtf8());
        message.Headers.append("X-RSS-Comments: " + HeaderValue(item.Comments).toUtf8());
        message.SetRealCharSet(QStringLiteral("UTF-8"));
        message.SetContentType(QStringLiteral("text/html"));
        message.SetBodyContentType(QStringLiteral("text/html"));
        message.Body = BodyLines(QStringLiteral("<html><body><h2><a href=\"") + item.Link + QStringLiteral("\">")
                                 + item.Title + QStringLiteral("</a></h2>") + item.Description
                                 + QStringLiteral("</body></html>"));
        return true;
    } catch (...) {
        return false;
    }
}
