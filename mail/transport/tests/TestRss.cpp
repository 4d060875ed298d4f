// Feed documents and feed items as mail messages.
#include "mail/model/CmsMailDate.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/CRSS.h"
#include "mail/transport/CmsErrors.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Turns feed documents into mail messages and compares the results with fixed expectations. Feed
// wraps item XML in an RSS 2.0 document with one channel, Load parses those bytes from memory, and
// the tests ask the resulting TRSS for messages through ItemToMessage. Each test builds its own
// documents, so no state passes from one to the next. Input that is malformed or is not RSS must
// leave Load as an EmsError.
QByteArray Feed(const QByteArray& items, const QByteArray& channelTitle = "Sorla News")
{
    return "<?xml version=\"1.0\"?>\n<rss version=\"2.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
           "<channel><title>" + channelTitle + "</title><link>http://news.test/</link>\n"
           + items + "</channel></rss>\n";
}

TRSS Load(const QByteArray& document)
{
    QBuffer stream;
    stream.setData(document);
    stream.open(QIODevice::ReadOnly);
    stream.seek(document.size() / 2); // loading starts at the beginning whatever the position
    TRSS rss;
    rss.LoadFromStream(stream);
    return rss;
}

// Item counts from 1 as ItemToMessage does, while Channel() counts from 0. An empty Date,
// MessageId or Link means the header is still written, with nothing after its colon and blank.
struct ItemCase {
    QByteArray Items;
    int Count;
    int Item; // converted item, 1-based
    const char* Subject;
    const char* Sender;
    const char* Date;
    const char* MessageId;
    const char* Link;
    const char* Why;
};

TEST(RssFeed, ItemsAsMessages)
{
    // In the line break case the title's raw CR LF reaches the loader as one LF, because XML
    // parsing normalises line ends, so it gives one blank. The character references in the guid
    // escape that step and give two blanks, which keeps "X-Evil" inside the id instead of starting
    // a header of its own.
    const ItemCase cases[] = {
        {"<item><title>One</title><link>http://news.test/1</link><guid>id-1</guid>"
         "<pubDate>Tue, 05 Mar 2024 10:20:30 +0100</pubDate><creator>Ann</creator></item>",
         1, 1, "One", "Ann", "Tue, 05 Mar 2024 10:20:30 +0100", "id-1", "http://news.test/1", "guid and pubDate"},
        {"<item><title>Two</title><link>http://news.test/2</link></item>", 1, 1, "Two", "Sorla News", "",
         "http://news.test/2", "http://news.test/2", "link only: the link is the id, the feed title the sender"},
        {"<item><title>A</title><dc:creator>Dee</dc:creator></item><item><title>B</title><author>bo@news.test</author></item>",
         2, 2, "B", "bo@news.test", "", "", "", "author read as the sender"},
        {"<item><title>A</title><dc:creator>Dee</dc:creator></item>", 1, 1, "A", "Dee", "", "", "", "dc:creator read as the sender"},
        {"<item><title>Line\r\nbreak</title><guid>g\nuid&#13;&#10;X-Evil: 1</guid><link>http://l.test/\nx</link></item>",
         1, 1, "Line break", "Sorla News", "", "g uid  X-Evil: 1", "http://l.test/ x", "CR and LF become blanks"},
        {"<item><title>first</title></item><image><title>not an item</title></image><item><title>second</title></item>",
         2, 2, "second", "Sorla News", "", "", "", "a non-item sibling with a title is no item"},
        {"<item><title>one</title><date>Mon, 1 Jan 2024 00:00:00 GMT</date><dc:date>2020-01-01T00:00:00Z</dc:date></item>",
         1, 1, "one", "Sorla News", "Mon, 1 Jan 2024 00:00:00 GMT", "", "", "\"date\" before \"dc:date\""},
    };
    for (const auto& c : cases) {
        TRSS rss = Load(Feed(c.Items));
        // Fatal on a mismatch, because the next line indexes channel 0.
        ASSERT_EQ(rss.ChannelCount(), 1) << c.Why;
        EXPECT_EQ(rss.Channel(0).Items.size(), c.Count) << c.Why;
        TmsMessage message;
        ASSERT_TRUE(rss.ItemToMessage(c.Item, message)) << c.Why;
        EXPECT_EQ(message.Subject, QString::fromLatin1(c.Subject)) << c.Why;
        EXPECT_EQ(message.Sender.Name, QString::fromLatin1(c.Sender)) << c.Why;
        // The whole list is compared, so a missing, extra or reordered header fails too. No case
        // has a comments element, hence the fixed empty last entry.
        const QByteArrayList expected {QByteArray("Date: ") + c.Date, QByteArray("Message-Id: ") + c.MessageId,
                                       QByteArray("X-RSS-Link: ") + c.Link, "X-RSS-Comments: "};
        EXPECT_EQ(QByteArrayList(message.Headers), expected) << c.Why;
        // Both ends of the 1-based range are refused: with two items, 3 and 0 return false.
        EXPECT_FALSE(rss.ItemToMessage(c.Count + 1, message)) << c.Why;
        EXPECT_FALSE(rss.ItemToMessage(0, message)) << c.Why;
    }
}

TEST(RssFeed, DcDateBecomesAMailDate)
{
    TRSS rss = Load(Feed("<item><title>t</title><dc:date>2024-03-05T10:20:30Z</dc:date></item>"));
    TmsMessage message;
    ASSERT_TRUE(rss.ItemToMessage(1, message));
    const QString date = GetHeaderField(message.Headers, QStringLiteral("Date"));
    TDateTime written = 0;
    QString zone;
    ParseMailDate(date, written, zone);
    // The mail date may be written in any zone, so its offset is taken off before comparing:
    // 11:20:30 at +0100 would give 10:20:30 UTC. The tolerance below is one second as a fraction
    // of a day.
    const TDateTime utc = written - ZoneToTime(zone);
    EXPECT_NEAR(utc, DateTimeUtil::EncodeDateTime(2024, 3, 5, 10, 20, 30), 1.0 / 86400) << date.toStdString();
}

TEST(RssFeed, BodyAndContentType)
{
    TRSS rss = Load(Feed("<item><title>Caf\xc3\xa9</title><link>http://news.test/c</link>"
                         "<comments>http://news.test/c#talk</comments>"
                         "<description><![CDATA[<p>first</p>\r\n<p>second</p>]]></description></item>"));
    TmsMessage message;
    ASSERT_TRUE(rss.ItemToMessage(1, message));
    EXPECT_EQ(message.ContentType(), QStringLiteral("text/html"));
    // The CR LF inside the description splits the body into two entries. The linked title is put
    // in front of the first line and the closing tags go onto the last, with no lines of their
    // own.
    EXPECT_EQ(message.Body, QByteArrayList({"<html><body><h2><a href=\"http://news.test/c\">Caf\xc3\xa9</a></h2><p>first</p>",
                                            "<p>second</p></body></html>"}));
    EXPECT_EQ(GetHeaderField(message.Headers, QStringLiteral("X-RSS-Comments")), QStringLiteral("http://news.test/c#talk"));
    EXPECT_EQ(message.Subject, QString::fromUtf8("Caf\xc3\xa9"));
}

TEST(RssFeed, DocumentShapes)
{
    TRSS empty = Load(Feed(""));
    EXPECT_EQ(empty.Channel(0).Items.size(), 0) << "a channel without items";
    TmsMessage message;
    EXPECT_FALSE(empty.ItemToMessage(1, message));
    EXPECT_EQ(empty.Version(), QStringLiteral("2.0"));
    EXPECT_EQ(empty.Channel(0).Title, QStringLiteral("Sorla News"));

    const QByteArray raw = Feed("<item><title>x</title></item>");
    EXPECT_EQ(Load(raw).Raw(), raw) << "the raw copy is the whole document";

    // In order: an item left open when its channel closes, well-formed XML with another root, no
    // bytes at all, and a document that ends too early.
    const char* broken[] = {
        "<rss><channel><item><title>x</title></channel></rss>",
        "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>atom</title></feed>",
        "",
        "<rss><channel>",
    };
    for (const char* document : broken)
        EXPECT_THROW(Load(document), EmsError) << document;
}

} // namespace
