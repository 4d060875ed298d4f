/*
 * Exercises the builders behind signatures, contact cards, the address book page and the script
 * settings form, plus one index mapping. The template tests fill a data structure or a temporary
 * folder, call a function that writes its result into a QStringList, and compare lines by position
 * or as one joined text. Where a line is compared whole, a changed blank, entity or tag order
 * fails the test. The form's links hold the current command token, so that test asks for the token
 * and builds it into its expected lines.
 */
#include "foundation/CCommandLink.h"
#include "foundation/CHtmlText.h"
#include "foundation/CPageTemplates.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One std::string lets a failed comparison print readable text, and a line too many or too few
// shows up as a line break.
std::string S(const QStringList& lines) { return lines.join(u'\n').toStdString(); }

// An ASSERT in a void helper leaves the helper, not the test that called it: after a failed open
// the test goes on without the file. The QFile closes on return, so the bytes are on disk before
// LoadSignature reads them.
void Write(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(PageTemplates, SignaturePrefersHtm) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Signatures/");
    QDir().mkpath(folder);
    Write(folder + "Default.htm", "<b>Ann</b>\r\nWork");
    Write(folder + "Default.txt", "Ann\r\n");
    Write(folder + "Plain.txt", "Just text\r\nsecond\r\n");

    // The old entry shows that loading replaces the list instead of appending to it. Default
    // exists as .htm and .txt, and the .htm text must win and set html; Plain has only .txt, so
    // the same flag must go back to false. CRLF ends a line, and the break at the very end adds no
    // empty line.
    QStringList lines{QStringLiteral("old")};
    bool html = false;
    ASSERT_TRUE(LoadSignature(lines, QStringLiteral("Default"), html, folder));
    EXPECT_TRUE(html);
    EXPECT_EQ(S(lines), "<b>Ann</b>\nWork");
    ASSERT_TRUE(LoadSignature(lines, QStringLiteral("Plain"), html, folder));
    EXPECT_FALSE(html);
    EXPECT_EQ(S(lines), "Just text\nsecond");
    EXPECT_FALSE(LoadSignature(lines, QStringLiteral("Missing"), html, folder));
    // A name with neither file returns false and leaves the lines of the previous signature in
    // place.
    EXPECT_EQ(S(lines), "Just text\nsecond");
}

TEST(PageTemplates, ContactCards) {
    TContactCardData full;
    full.lastName = QStringLiteral("Lee");
    full.firstName = QStringLiteral("Ann");
    full.middleName = QStringLiteral("B.");
    // Addresses are numbered by their place in the list, not by how many are filled in. The empty
    // second one gives no line, yet the third is still labelled "E-mail 3"; the first carries no
    // number.
    full.emails = {QStringLiteral("ann@example.org"), QString(), QStringLiteral("a3@example.org")};
    full.phone = QStringLiteral("123");
    // Markup characters turn into named entities, and the blank right after the ampersand becomes
    // &nbsp;, while the one before it stays a plain blank.
    full.company = QStringLiteral("Lee & Sons <Ltd>");
    // The notes are a comma-separated list with optional quotes: this value gives two lines, and
    // the quotes around the second are dropped.
    full.notes = QStringLiteral("first,\"second note\"");
    QStringList lines;
    ContactCard(full, lines);
    EXPECT_EQ(S(lines),
              "<td><table width=\"100%\">\n"
              "<tr><td bgcolor=\"#cccccc\"><b>Lee, Ann B.</b></td></tr>\n"
              "<tr><td>\n"
              "<b>E-mail:</b> ann@example.org<br>\n"
              "<b>E-mail 3:</b> a3@example.org<br>\n"
              "<br>\n"
              "<b>Tel:</b> 123<br>\n"
              "<br>\n"
              "Lee &amp;&nbsp;Sons &lt;Ltd&gt;<br>\n"
              "first<br>\n"
              "second note<br>\n"
              "<br>\n"
              "</td></tr>\n"
              "</table></td>");

    auto named = [](const QString& first, const QString& full, const QString& nick) {
        TContactCardData c;
        c.firstName = first;
        c.fullName = full;
        c.nickName = nick;
        return c;
    };
    // These cards have no last name. A full name is then preferred to the first name and the
    // nickname; one made of blanks counts as empty, so the second card falls through to "annie".
    const struct { TContactCardData card; const char* title; } titles[] = {
        {named(QStringLiteral("Ann"), QStringLiteral("Ann Lee"), QStringLiteral("nick")), "Ann Lee"},
        {named(QString(), QStringLiteral("  "), QStringLiteral("annie")), "annie"},
    };
    for (const auto& t : titles) {
        QStringList card;
        ContactCard(t.card, card);
        EXPECT_EQ(card[1].toStdString(), std::string("<tr><td bgcolor=\"#cccccc\"><b>") + t.title + "</b></td></tr>");
    }

    TContactCardData group;
    group.isGroup = true;
    group.fullName = QStringLiteral("Team");
    group.members = {{QStringLiteral("Bob"), QStringLiteral("bob@example.org")}, {QStringLiteral("Cy"), QString()},
                     {QString(), QStringLiteral("dee@example.org")}};
    QStringList members;
    ContactCard(group, members);
    EXPECT_EQ(members[3].toStdString(), "Bob, bob@example.org<br>");
    EXPECT_EQ(members[4].toStdString(), "Cy<br>");
    EXPECT_EQ(members[5].toStdString(), "dee@example.org<br>");

    TContactCardData listed;
    listed.isGroup = true;
    listed.groupEntries = {full};
    QStringList book{QStringLiteral("old")};
    AddressBookToHtml({full, listed}, book);
    EXPECT_EQ(book.first().toStdString(), "<html>");
    // QStringList::count compares entire lines, so markup inside a longer line does not add to
    // these numbers.
    EXPECT_EQ(book.count(QStringLiteral("</tr><tr>")), 3);
    EXPECT_EQ(book.count(QStringLiteral("<td><table width=\"100%\">")), 2);
    EXPECT_EQ(book.last().toStdString(), "</body></html>");
}

TEST(PageTemplates, ScriptSettingsFormEscapesEverything) {
    // The values in order: the setting's name, its current value, the label and the form field's
    // name. Quotes and angle brackets are put into values, labels and a field name, since each
    // lands in a different place in the markup.
    const QList<TScriptSetting> settings{
        {QStringLiteral("flag"), QStringLiteral("No"), QStringLiteral("Enabled? %BOOL%"), QStringLiteral("v_flag")},
        {QStringLiteral("target"), QStringLiteral("\"><a href=x>"), QStringLiteral("Target <b>"), QStringLiteral("v\"t")},
        {QStringLiteral("$UserFile1"), QStringLiteral("notes \"1\".txt"), QStringLiteral("Open <notes>"), QString()},
        {QStringLiteral("box"), QStringLiteral("Sent"), QStringLiteral("%mailboxes% Mailbox"), QStringLiteral("v_box")},
    };
    TScriptChoiceLists lists;
    // The choices come from a callback; the label marker %mailboxes% in the last setting is what
    // calls for them.
    lists.mailboxes = [] { return QStringList{QStringLiteral("In"), QStringLiteral("Sent"), QStringLiteral("<x>")}; };
    QStringList lines;
    ScriptSettingsForm(settings, lines, lists);
    const QString token = CommandLinkToken();
    // Two opening lines, one row for each of the four settings, two closing lines: setting i is
    // therefore at line i + 2.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringLiteral("<form name=\"ScriptSettings\" method=\"POST\" action=\"tavocommand:@") + token
                            + QStringLiteral("/ScriptSettings\">"));
    // Taking %BOOL% out of the label leaves the blank before it, hence two blanks ahead of &nbsp;.
    // The value "No" decides which option is selected.
    EXPECT_EQ(lines[2].toStdString(),
              "<tr><td align=\"right\" width=\"50%\">Enabled?  &nbsp; </td><td align=\"left\" width=\"50%\">"
              "<select name=\"v_flag\"><option>Yes</option><option selected>No</option></select></td></tr>");
    EXPECT_EQ(lines[3].toStdString(),
              "<tr><td align=\"right\" width=\"50%\">Target &#60;b&#62; &nbsp; </td><td align=\"left\" width=\"50%\">"
              "<input type=\"text\" size=\"20\" name=\"v&#34;t\" value=\"&#34;&#62;&#60;a href=x&#62;\"></td></tr>");
    EXPECT_EQ(lines[4], QStringLiteral("<tr><td align=\"center\" colspan=\"2\"><a href=\"tavocommand:@") + token
                            + QStringLiteral("/file/open/notes &#34;1&#34;.txt\">Open &#60;notes&#62;...</a></td></tr>"));
    EXPECT_TRUE(lines[5].contains(QStringLiteral("<option selected>Sent</option><option>&#60;x&#62;</option>")));
    EXPECT_TRUE(lines[5].contains(QStringLiteral("&nbsp;Mailbox &nbsp; </td>")));
    EXPECT_FALSE(lines.join(QString()).contains(QStringLiteral("<a href=x>")));
}

TEST(PageTemplates, FilterListIndex) {
    // Positions 0 to 7 map to themselves and 8 maps to 9, so 8 is never a result. An input outside
    // 0 to 8 falls back to 0, including 9, although 9 is a valid result.
    const int expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 9};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(FilterListIndex(i), expected[i]);
    EXPECT_EQ(FilterListIndex(9), 0);
    EXPECT_EQ(FilterListIndex(-1), 0);
}
