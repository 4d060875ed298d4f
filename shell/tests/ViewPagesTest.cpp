// The overview pages and the side-bar rows as HTML: escaping, tokened links,
// the data folder's own pages, the accounts bar and the shortcuts list.
#include "foundation/CCommandLink.h"
#include "foundation/tests/support/FakeVariableSources.h"
#include "mail/model/CAccounts.h"
#include "shell/CAccountBarRows.h"
#include "shell/CShortcutsList.h"
#include "shell/CViewPages.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Returns the addresses in page order, still escaped as they stand in the HTML, so CommandOf has
// to undo &amp; itself. Only addresses in double quotes are found.
QStringList Hrefs(const QString& html)
{
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    QStringList list;
    auto it = href.globalMatch(html);
    while (it.hasNext())
        list << it.next().captured(1);
    return list;
}

// The command a link of ours carries, as the link handler will see it.
QString CommandOf(const QString& escapedHref)
{
    QString text;
    const QString href = QString(escapedHref).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    // A link without a token that ParseCommandLink accepts comes back as "<refused>", which lets
    // the tests compare it like any other command. Percent signs are decoded only after the parser
    // has seen the link as it was written.
    if (!ParseCommandLink(href, QStringLiteral("tavocommand:"), &text))
        return QStringLiteral("<refused>");
    return QUrl::fromPercentEncoding(text.toUtf8());
}

void WriteFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    // A failed open ends this helper only. The calling test is marked failed and goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

// One name holds each character that could break out of the HTML: brackets, an ampersand and
// quotes. It must appear escaped in the text and still come back unchanged from its link. The
// first of the three links belongs to no account, and the others follow the order of the list.
TEST(ViewPages, AccountsOverviewEscapesNamesAndTokensLinks)
{
    TtwAccount plain, hostile;
    plain.Name = QStringLiteral("Home");
    hostile.Name = QStringLiteral("<b>R&D \"x\"</b>");
    const QString html = AccountsOverviewPage({&plain, &hostile}).join(u'\n');
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;R&amp;D &quot;x&quot;&lt;/b&gt;"))) << qPrintable(html);
    EXPECT_FALSE(html.contains(QStringLiteral("<b>R&D")));
    EXPECT_TRUE(html.contains(QStringLiteral("Your current list of e-mail accounts:")));
    const QStringList links = Hrefs(html);
    ASSERT_EQ(links.size(), 3);
    EXPECT_EQ(CommandOf(links[0]), QStringLiteral("edit/account"));
    EXPECT_EQ(CommandOf(links[1]), QStringLiteral("edit/account/Home"));
    EXPECT_EQ(CommandOf(links[2]), QStringLiteral("edit/account/<b>R&D \"x\"</b>"));
}

// A null account gives an empty page. The name with a slash shows that a link must carry the whole
// name, here for editing, refreshing and stopping.
TEST(ViewPages, AccountPage)
{
    EXPECT_TRUE(AccountOverviewPage(nullptr).isEmpty());
    TtwAccount a;
    a.Name = QStringLiteral("Work/Mail");
    a.FullName = QStringLiteral("Ann <Lee>");
    a.Email = QStringLiteral("ann@example.org");
    a.POPServer = QStringLiteral("pop.example.org");
    a.POPUser = QStringLiteral("ann");
    const QString html = AccountOverviewPage(&a).join(u'\n');
    EXPECT_TRUE(html.contains(QStringLiteral("Details for Work/Mail")));
    EXPECT_TRUE(html.contains(QStringLiteral("Ann &lt;Lee&gt;")));
    QStringList commands;
    for (const QString& link : Hrefs(html))
        commands << CommandOf(link);
    EXPECT_EQ(commands, (QStringList{QStringLiteral("edit/account/Work/Mail"), QStringLiteral("online/refresh/Work/Mail"),
                                     QStringLiteral("online/stop/Work/Mail")}));
    // The decoded commands above can not show this, since "edit/account/Work/Mail" reads the same
    // whether or not the slash was encoded. The raw link must hold %2F, or the name would fall
    // into two segments.
    EXPECT_TRUE(Hrefs(html)[0].endsWith(QStringLiteral("Work%2FMail"))) << "a name is one segment of the link";
}

// Most views are given as plain numbers, so a view that moves to another number fails here. The
// refresh interval is checked for three views with different values.
TEST(ViewPages, ViewsAndPanels)
{
    EXPECT_EQ(PanelForView(mvMessages), TViewPanel::Mail);
    for (int v : {1, 2, 3, 4, 5})
        EXPECT_EQ(PanelForView(v), TViewPanel::Overview) << v;
    for (int v : {6, 7, 8})
        EXPECT_EQ(PanelForView(v), TViewPanel::Calendar) << v;
    EXPECT_EQ(PanelForView(mvPlanner), TViewPanel::Planner);
    EXPECT_EQ(PanelForView(mvContacts), TViewPanel::Contacts);
    EXPECT_EQ(RefreshIntervalForView(mvMessages), 0);
    EXPECT_EQ(RefreshIntervalForView(mvContacts), 250);
    EXPECT_EQ(RefreshIntervalForView(mvToday), 1000);
}

// Tokens go into the page's own links before the variables are filled in. In the other order the
// link inside the full name would receive a token too, and CommandOf would return "menu/delete"
// for it.
TEST(ViewPages, TodayFromTheDataFolderWithTokensBeforeVariables)
{
    QTemporaryDir dir;
    TFakeVariableSources sources;
    // A value that tries to add a command link of its own.
    sources.account.fullName = QStringLiteral("<a href=\"tavocommand:menu/delete\">x</a>");
    WriteFile(dir.filePath(QStringLiteral("Today.htm")), "<html>\n<body>\nold page\n</body></html>");
    WriteFile(dir.filePath(QStringLiteral("Today.html")),
              "<html>\n<body>\n<a href=\"tavocommand:perform/opencalendar\">Calendar</a> %fullname%\n</body></html>");
    const QStringList page = TodayPage(dir.path(), 0, QStringLiteral("Work"), sources);
    const QString html = page.join(u'\n');
    EXPECT_FALSE(html.contains(QStringLiteral("old page"))) << "Today.html wins over Today.htm";
    // Stops the test before page[2] is read from a page that is too short.
    ASSERT_GT(page.size(), 2);
    EXPECT_EQ(page[2], CharsetLine()) << "the charset line is the third";
    QStringList commands;
    for (const QString& link : Hrefs(html))
        commands << CommandOf(link);
    EXPECT_TRUE(commands.contains(QStringLiteral("perform/opencalendar")));
    EXPECT_FALSE(commands.contains(QStringLiteral("menu/delete"))) << "a value never becomes a link of ours";
}

// The folder is empty, so the pages built into the program are used. Layouts 7 and -1 stand for
// numbers outside the known ones and must still give a full page, with its variables filled in and
// its links accepted.
TEST(ViewPages, BuiltInPages)
{
    QTemporaryDir dir;
    TFakeVariableSources sources;
    for (int layout : {0, 3, 7, -1}) {
        const QString html = TodayPage(dir.path(), layout, QStringLiteral("Work"), sources).join(u'\n');
        EXPECT_TRUE(html.contains(QStringLiteral("Ann Lee"))) << layout;
        EXPECT_FALSE(html.contains(QStringLiteral("%fullname%"))) << layout;
        for (const QString& link : Hrefs(html))
            EXPECT_NE(CommandOf(link), QStringLiteral("<refused>")) << layout << qPrintable(link);
    }
    // Without a name the greeting has no empty place for one.
    TFakeVariableSources nameless;
    nameless.account.fullName.clear();
    for (int layout : {0, 1, 2, 3}) {
        const QString html = TodayPage(dir.path(), layout, QStringLiteral("Work"), nameless).join(u'\n');
        EXPECT_TRUE(html.contains(QStringLiteral("Good day."))) << layout;
        EXPECT_FALSE(html.contains(QStringLiteral("Good day, ."))) << layout;
    }
    const QString guide = QuickGuidePage(dir.path(), QStringLiteral("Work"), sources).join(u'\n');
    EXPECT_TRUE(guide.contains(QStringLiteral("Ann Lee"))) << qPrintable(guide);
    // Whole pages are compared, links included, so two calls with the same input have to give the
    // same text.
    EXPECT_EQ(TodayPage(dir.path(), 7, QString(), sources), TodayPage(dir.path(), 0, QString(), sources))
        << "an unknown layout shows layout 0";
}

// The expected dates are in the C locale's form, so the default locale is changed while the page
// is made.
TEST(ViewPages, NotesPage)
{
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    const TDateTime created = DateTimeUtil::FromQDateTime(QDateTime(QDate(2026, 3, 2), QTime(10, 10)));
    const TDateTime edited = DateTimeUtil::FromQDateTime(QDateTime(QDate(2026, 3, 4), QTime(8, 5)));
    // The low byte of a colour is red, so 0x80FFFF becomes #FFFF80 in the page. White would look
    // the same in either order and could not show this. The first note mixes \r\n and \n, and each
    // of them must give a single <br>.
    const QList<TNotePageEntry> notes = {
        {QStringLiteral("Shop\r\n<list>"), QStringLiteral("Milk\r\nR&D\nbread"), 0x80FFFF, created, edited},
        {QStringLiteral("Empty"), QString(), 0xFFFFFF, created, created},
    };
    const QStringList page = NotesPage(notes);
    // Put back before the first ASSERT, which could leave the test and hand the C locale on to the
    // tests after it.
    QLocale::setDefault(saved);
    // Three lines of page head, the table's opening line, one line for each of the two notes and
    // the closing line make seven. The comparison below starts at index 3, after the head.
    ASSERT_EQ(page.size(), 7);
    EXPECT_EQ(page[1], CharsetLine());
    EXPECT_EQ(page.mid(3).join(u'\n'), QStringList({
                               "<table width=\"100%\" cellspacing=\"4\">",
                               "<tr><td bgcolor=\"#FFFF80\"><b>Shop<br>&lt;list&gt;</b><br>Created on <b>2 Mar 2026 10:10:00</b>, "
                               "last edited on <b>4 Mar 2026 08:05:00</b><hr>Milk<br>R&amp;D<br>bread</td></tr>",
                               "<tr><td bgcolor=\"#FFFFFF\"><b>Empty</b><br>Created on <b>2 Mar 2026 10:10:00</b>, last edited on "
                               "<b>2 Mar 2026 10:10:00</b><hr></td></tr>",
                               "</table></body></html>",
                           }).join(u'\n'));
}

// POPServer holds the incoming server for both protocols, and Protocol decides whether the row
// says POP or IMAP. The interval appears for the timed account and is left out where CheckMail is
// off.
TEST(AccountBarRows, RowsAndSummaries)
{
    TtwAccount pop;
    pop.Name = QStringLiteral("Home & Co");
    pop.POPServer = QStringLiteral("pop.example.org");
    pop.SMTP = QStringLiteral("smtp.example.org");
    pop.CheckMailTimed = true;
    pop.CheckMailInterval = 10;
    EXPECT_EQ(AccountBarHtml(pop),
              QStringLiteral("<html><b><font color=\"clNavy\">Home &amp; Co</font></b><font size=\"-1\" "
                             "color=\"#808080\">, check every 10 minute(s)<br><b>POP</b>: pop.example.org"
                             "<br><b>SMTP</b>: smtp.example.org"));
    TtwAccount imap;
    imap.Name = QStringLiteral("Work");
    imap.Protocol = apIMAP4;
    imap.CheckMail = false;
    imap.POPServer = QStringLiteral("imap.example.org");
    // Without an SMTP server a non-breaking space fills the third line, so the row has as many
    // lines as one with both servers.
    EXPECT_EQ(AccountBarHtml(imap),
              QStringLiteral("<html><b><font color=\"clNavy\">Work</font></b><font size=\"-1\" color=\"#808080\">"
                             "<br><b>IMAP</b>: imap.example.org<br>&nbsp;"));

    TtwAccount news, feed, off;
    news.Protocol = apNNTP;
    feed.Protocol = apRSS;
    off.Enabled = false;
    EXPECT_TRUE(AccountHasBarRow(pop));
    EXPECT_TRUE(AccountHasBarRow(imap));
    EXPECT_FALSE(AccountHasBarRow(news)) << "news accounts have no row";
    EXPECT_FALSE(AccountHasBarRow(feed));
    EXPECT_FALSE(AccountHasBarRow(off));
}

// Each border is checked from both sides, because an error of one pixel would run the action of
// the neighbouring part.
TEST(AccountBarRows, ClicksAndCutNames)
{
    // A row 200 wide with 30-pixel buttons: name up to 131, "Alone" to 166.
    EXPECT_EQ(AccountBarHitAt(131, 200, 30), TAccountBarHit::Name);
    EXPECT_EQ(AccountBarHitAt(132, 200, 30), TAccountBarHit::Alone);
    EXPECT_EQ(AccountBarHitAt(166, 200, 30), TAccountBarHit::Alone);
    EXPECT_EQ(AccountBarHitAt(167, 200, 30), TAccountBarHit::Check);

    // The two dots count towards the room: "A lo.." is four letters and two dots, six in all. With
    // room for one character not even the dots fit, so the result is empty. A text that fits is
    // returned without dots.
    const auto fitsSix = [](const QString& t) { return t.size() <= 6; };
    EXPECT_EQ(CutToFit(QStringLiteral("Short"), fitsSix), QStringLiteral("Short"));
    EXPECT_EQ(CutToFit(QStringLiteral("A long account name"), fitsSix), QStringLiteral("A lo.."));
    EXPECT_EQ(CutToFit(QStringLiteral("abc"), [](const QString& t) { return t.size() <= 1; }), QString());
}

// Entries are parted by commas and keep their order. A colon must be followed by a number, so ":x"
// and ":" are dropped, while text without a colon is kept as it stands, backslash included.
TEST(ShortcutsList, Entries)
{
    const QList<TShortcutEntry> entries =
        ParseShortcutEntries(QStringLiteral(":12,:x,In,Work\\Projects,:,:13"));
    QStringList texts;
    for (const TShortcutEntry& e : entries)
        texts << ShortcutEntryText(e);
    EXPECT_EQ(texts, (QStringList{QStringLiteral(":12"), QStringLiteral("In"), QStringLiteral("Work\\Projects"),
                                  QStringLiteral(":13")}))
        << "\":\" with letters or nothing is skipped";
    EXPECT_TRUE(ParseShortcutEntries(QString()).isEmpty());
    EXPECT_EQ(ShortcutActionText(1), QStringLiteral("<html>\u2022 New <b>appointment</b>..."));
    EXPECT_EQ(ShortcutActionText(6), QStringLiteral("<html>\u2022 New <b>diary entry</b>..."));
    // The action numbers run from 1 to 6. The numbers just outside give an empty text, not a
    // neighbouring action.
    EXPECT_TRUE(ShortcutActionText(0).isEmpty());
    EXPECT_TRUE(ShortcutActionText(7).isEmpty());
}
