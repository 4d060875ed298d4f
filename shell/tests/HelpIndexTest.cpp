/*
 * Checks how a folder of HTML help pages is read and searched. ReadPages lists the pages with
 * title and keywords, HelpOnWord looks a word up in them, and HelpOnTopic resolves a page name, an
 * anchor or a title. Both lookups answer with a THelpTarget, which names a file or, for several
 * matches, carries a list built as HTML; without a match they fall back to index.html. The fixture
 * writes a fresh folder for each test.
 */
#include "shell/CHelpIndex.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace HelpIndex;

namespace {

// A small help folder, a page beside it and a link from inside to that page.
class HelpIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        Write("Help/index.html", "<html><head><title>Contents</title></head><body>mailbox</body></html>");
        // The upper-case tag and the line break inside the title test the reader: the page must
        // still come out as "Mailboxes", without blanks around it.
        Write("Help/mailboxes.html",
              "<html><head><TITLE>\n  Mailboxes </TITLE><meta name=\"keywords\" content=\"folders, compact\">"
              "</head><body></body></html>");
        Write("Help/newmailbox.html",
              "<html><head><title>Creating a mailbox</title></head><body><h2 id=\"steps\">Steps</h2></body></html>");
        // Here content stands before NAME, with single quotes around one value and none around the
        // other, so the reader may not rely on attribute order or quoting. The entity in the title
        // must be decoded to "&".
        Write("Help/filters.html",
              "<html><head><title>Filters &amp; Rules</title><meta content='junk, scoring' NAME=Keywords>"
              "</head><body><a name=\"rules\"></a></body></html>");
        Write("Help/sub/script.htm",
              "<html><head><title>Script &lt;basics&gt;</title><meta name=\"keywords\" content=\"tavoscript\">"
              "</head></html>");
        // Without a title the page is listed under its base name, "notitle". Its body holds
        // "mailbox" and "keywords" to show that body text is not searched.
        Write("Help/notitle.html", "<html><body>every mailbox keywords</body></html>");
        // This page lies beside the help folder and would match by title and by anchor. The link
        // below makes it reachable from inside, so a reader that followed links would list it.
        Write("secret.html", "<html><head><title>Mailbox secrets</title></head><body id=\"hidden\"></body></html>");
        ASSERT_TRUE(QFile::link(Temp.filePath("secret.html"), Folder() + "/link.html"));
    }

    void Write(const QString& name, const QByteArray& text)
    {
        const QString path = Temp.filePath(name);
        // Pages such as Help/sub/script.htm need their folders made first, as opening a file for
        // writing does not create them.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString Folder() const { return Temp.filePath("Help"); }

    QTemporaryDir Temp;
};

QStringList Files(const QList<THelpPage>& pages)
{
    QStringList files;
    for (const THelpPage& page : pages)
        files << page.File;
    return files;
}

} // namespace

TEST_F(HelpIndexTest, PagesOfTheFolderWithTitlesAndKeywords)
{
    const QList<THelpPage> pages = ReadPages(Folder());
    // The order ignores case: "notitle" comes before "Script <basics>", whereas a plain comparison
    // by character code would put the capital S first.
    EXPECT_EQ(Files(pages), QStringList({"index.html", "newmailbox.html", "filters.html", "mailboxes.html",
                                         "notitle.html", "sub/script.htm"}))
        << "by title; nothing outside the folder, not through a link either";
    EXPECT_EQ(pages[2].Title, "Filters & Rules");
    EXPECT_EQ(pages[2].Keywords, "junk, scoring");
    EXPECT_EQ(pages[3].Title, "Mailboxes");
    EXPECT_EQ(pages[4].Title, "notitle");
    EXPECT_EQ(pages[5].Title, "Script <basics>");
}

TEST_F(HelpIndexTest, WordSearch)
{
    struct Case {
        const char* word;
        const char* file;
    };
    // Case and outer blanks do not count, and part of a title is enough, as "basics" shows.
    // "keywords" stands only in a body and as an attribute value, "secrets" only outside the
    // folder, so both end at the contents page, as does an empty word.
    const Case cases[] = {
        {"FILTERS", "filters.html"},   {"junk", "filters.html"},      {"compact", "mailboxes.html"},
        {"  folders ", "mailboxes.html"}, {"basics", "sub/script.htm"}, {"<basics>", "sub/script.htm"},
        {"keywords", "index.html"},    {"secrets", "index.html"},     {"", "index.html"},
    };
    for (const Case& c : cases) {
        const THelpTarget target = HelpIndex::HelpOnWord(Folder(), c.word);
        EXPECT_EQ(target.File, c.file) << c.word;
        EXPECT_TRUE(target.Html.isEmpty()) << c.word;
        EXPECT_TRUE(target.Anchor.isEmpty()) << c.word;
    }
}

TEST_F(HelpIndexTest, SeveralMatchesGiveAListOfLinks)
{
    // The word is part of two titles, "Creating a mailbox" and "Mailboxes", so File stays empty
    // and Html offers both.
    const THelpTarget target = HelpIndex::HelpOnWord(Folder(), "Mailbox");
    EXPECT_TRUE(target.File.isEmpty());
    EXPECT_TRUE(target.Html.contains("<a href=\"newmailbox.html\">Creating a mailbox</a>"))
        << target.Html.toStdString();
    EXPECT_TRUE(target.Html.contains("<a href=\"mailboxes.html\">Mailboxes</a>"));
    EXPECT_FALSE(target.Html.contains("secret")) << "pages outside the folder are not offered";

    const QList<THelpPage> pages = {{"sub/a b.htm", "Script <basics>", {}}, {"x.html", "X", {}}};
    // The searched word is typed by the user and must be escaped before it enters the page. In the
    // link the blank becomes %20 while the slash of the subfolder stays.
    const QString list = MatchListPage("<img src=x>", pages);
    EXPECT_TRUE(list.contains("&lt;img src=x&gt;"));
    EXPECT_FALSE(list.contains("<img"));
    EXPECT_TRUE(list.contains("<a href=\"sub/a%20b.htm\">Script &lt;basics&gt;</a>")) << list.toStdString();
}

TEST_F(HelpIndexTest, TopicByPageAnchorOrTitle)
{
    struct Case {
        const char* topic;
        const char* file;
        const char* anchor;
    };
    // The extension may be left out, for .htm as well as .html. A bare name can also be an anchor,
    // found in whichever page defines it, but "missing.html#rules" names a page, and its anchor is
    // then not looked for elsewhere. "a(b" holds a character special to regular expressions and
    // must count as plain text.
    const Case cases[] = {
        {"filters.html", "filters.html", ""},
        {"filters", "filters.html", ""},
        {"sub/script", "sub/script.htm", ""},
        {"filters.html#rules", "filters.html", "rules"},
        {"rules", "filters.html", "rules"},
        {"#steps", "newmailbox.html", "steps"},
        {"creating a MAILBOX", "newmailbox.html", ""},
        {"../secret.html", "index.html", ""},
        {"link.html", "index.html", ""},
        {"hidden", "index.html", ""},
        {"missing.html#rules", "index.html", ""},
        {"no such topic", "index.html", ""},
        {"a(b", "index.html", ""},
    };
    for (const Case& c : cases) {
        const THelpTarget target = HelpIndex::HelpOnTopic(Folder(), c.topic);
        EXPECT_EQ(target.File, c.file) << c.topic;
        EXPECT_EQ(target.Anchor, c.anchor) << c.topic;
    }
    // A blank topic differs from an unknown one: it gives an empty target, not the contents page.
    EXPECT_TRUE(HelpIndex::HelpOnTopic(Folder(), "  ").IsEmpty()) << "no name: nothing to show";
}

TEST_F(HelpIndexTest, MissingFolderFallsBackToTheContents)
{
    const QString missing = Temp.filePath("none");
    EXPECT_TRUE(ReadPages(missing).isEmpty());
    // The file name is returned although no such file exists, so a target does not prove that its
    // page can be opened.
    EXPECT_EQ(HelpIndex::HelpOnWord(missing, "mailbox").File, "index.html");
    EXPECT_EQ(HelpIndex::HelpOnTopic(missing, "filters").File, "index.html");
}
