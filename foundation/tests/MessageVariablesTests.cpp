/*
 * Expands %name% variables in template lines and compares the result with exact text, in plain and
 * in HTML mode. A fixed message and fake sources for accounts, folders and the clock supply the
 * values, so the results don't depend on a real mailbox. Most checks pass one template line
 * through a helper that joins the output lines with a bar. Further tests cover files named by a
 * template, text in values that looks like a variable, and a snapshot that takes the place of the
 * live sources.
 */
#include "foundation/CMessageVariables.h"

#include "foundation/tests/support/FakeVariableSources.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The second recipient has an address but no name, which tests how the lists treat a gap. There
// are no copy recipients, so the %cc% and %bcc% values come out empty.
TVariableMessage Message() {
    TVariableMessage m;
    m.accountName = QStringLiteral("Work");
    m.senderName = QStringLiteral("Bob Smith");
    m.senderAddress = QStringLiteral("bob@example.org");
    m.sent = QStringLiteral("Tue, 5 Mar 2024 10:00:00 +0100");
    m.subject = QStringLiteral("Lunch <today>");
    m.toNames = {QStringLiteral("Ann Lee"), QString()};
    m.toAddresses = {QStringLiteral("ann@example.org"), QStringLiteral("cy@example.org")};
    m.headerLines = {QStringLiteral("Subject: Lunch <today>"), QStringLiteral("X-Test: one")};
    m.bodyLines = {"first line", "<second>"};
    m.bodyContentType = QStringLiteral("text/plain");
    // Looks a header up by name without regard to case and gives an empty string for an unknown
    // one. "received" has two values, joined by CRLF.
    m.field = [](const QString& name) {
        if (name.compare(QStringLiteral("subject"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Lunch <today>");
        if (name.compare(QStringLiteral("received"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("from a\r\nfrom b");
        return QString();
    };
    return m;
}

// For templates that must expand without error; a failure is recorded together with the error
// text.
QStringList Expand(const TVariableMessage& m, const QStringList& source, bool html = false,
                   const TFakeVariableSources& sources = TFakeVariableSources()) {
    QStringList out;
    QString error;
    EXPECT_TRUE(ExpandVariables(m, sources, out, source, html, &error)) << error.toStdString();
    return out;
}

// The bar marks a break between output lines, while a CRLF inside one value stays as it is, so the
// two can be told apart.
std::string One(const TVariableMessage& m, const QString& line, bool html = false) {
    return Expand(m, {line}, html).join(u'|').toStdString();
}

void WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(MessageVariables, SimpleValues) {
    const TVariableMessage m = Message();
    const QLocale locale;
    const QDateTime now = TFakeVariableSources().Now();
    struct Case { const char* line; std::string expected; };
    // An unknown name, a variable without its argument and an argument without its closing quote
    // all stay as typed, while a known variable without a value becomes empty. In "50%%subject%"
    // the first percent sign is plain text and the second opens the variable. Recipients in %to%
    // are parted by CRLF and a space; the name lists use a comma and keep the place of an empty
    // name. %nexttasks% with "x", which is no number, gives 5 tasks. Month, date and time follow
    // the locale, but the weekday is expected in English.
    const Case cases[] = {
        {"Re: %SUBJECT%!", "Re: Lunch <today>!"},
        {"%from% / %sender% / %senderfirst% / %senderlast%", "bob@example.org / Bob Smith / Bob / Smith"},
        {"%to%", "Ann Lee <ann@example.org>\r\n <cy@example.org>"},
        {"%toname%;%toemail%;%tofirst%;%tolast%", "Ann Lee, ;ann@example.org, cy@example.org;Ann, ;Lee, "},
        {"%cc%%ccname%%bcc%", ""},
        {"%fullname% %email% %tag% %xurl% %inmailbox% %sentmailbox% %account%",
         "Ann Lee ann@example.org tag http://x In Sent Work"},
        {"%usermailbox1%|%apppath%|%templatepath%|%programname%", "Box1|/data/|/data/Templates/|Sorla"},
        {"%sent%", "Tue, 5 Mar 2024 10:00:00 +0100"},
        {"%headers%", "Subject: Lunch <today>\r\nX-Test: one"},
        {"%dayofmonth%.%year%", "5.2024"},
        {"%day%", "Tuesday"},
        {"%month%", locale.monthName(3, QLocale::LongFormat).toStdString()},
        {"%date%", locale.toString(now.date(), QLocale::ShortFormat).toStdString()},
        {"%time%", locale.toString(now.time(), QLocale::LongFormat).toStdString()},
        {"%header%:\"Subject\"=%subject%", "Lunch <today>=Lunch <today>"},
        {"%header%:\"Received\"", "from a\r\nfrom b"},
        {"%header%:\"Subject", "%header%:\"Subject"},
        {"%countunread%:\"Inbox\" %counttotal%:\"Inbox\" %countselected%:\"Inbox\"", "3 10 1"},
        {"[%countunread%:\"Nowhere\"]", "[]"},
        {"[%countunread%:\"Inbox]", "[%countunread%:\"Inbox]"},
        {"%from_field%:\"Company\"|%to_field%:\"Company\"|%cc_field%:\"Company\"", "Bob & Co||"},
        {"%nextappointments%:\"3\" %nexttasks%:\"x\"", "<b>3 appointments</b> <i>5 tasks</i>"},
        {"100% sure, %unknown% stays, 50%%subject%", "100% sure, %unknown% stays, 50%Lunch <today>"},
        {"%header%", "%header%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(One(m, QString::fromUtf8(c.line)), c.expected) << c.line;

    // Every occurrence in a line is replaced, however many there are; here it is eleven.
    const QString eleven = QStringLiteral("%subject%").repeated(11);
    EXPECT_EQ(One(m, eleven), QStringLiteral("Lunch <today>").repeated(11).toStdString());
}

TEST(MessageVariables, HtmlMode) {
    const TVariableMessage m = Message();
    // Markup typed in the template stays, while the same characters inside a value become numeric
    // entities.
    EXPECT_EQ(One(m, QStringLiteral("<b>%subject%</b>"), true), "<b>Lunch &#60;today&#62;</b>");
    // A line break inside a value gets "<br>", and a space right after a break or an escaped
    // character becomes "&nbsp;", while the one in "Ann Lee" stays plain.
    EXPECT_EQ(One(m, QStringLiteral("%to%"), true), "Ann Lee &#60;ann@example.org&#62;<br>\r\n&nbsp;&#60;cy@example.org&#62;");
    // The task list is already HTML and goes in unescaped.
    EXPECT_EQ(One(m, QStringLiteral("%account% %nexttasks%:\"2\""), true), "Work <i>2 tasks</i>");
    EXPECT_EQ(One(m, QStringLiteral("%from_field%:\"Company\""), true), "Bob &#38;&nbsp;Co");
}

TEST(MessageVariables, ValuesAreNeverExpandedAgain) {
    QTemporaryDir dir;
    const QString secret = dir.filePath("secret.txt");
    WriteFile(secret, "TOP SECRET");
    TVariableMessage m = Message();
    // If a value were scanned again, this text would pull in the file and the date.
    const QString hostile = QStringLiteral("%file%:\"") + secret + QStringLiteral("\" %date%");
    m.subject = hostile;
    m.senderName = hostile;
    m.senderAddress = hostile;
    m.field = [&](const QString& name) { return name == QStringLiteral("X-Test") ? hostile : QString(); };
    m.bodyLines = {hostile.toUtf8()};
    // Puts the text through four variables in the first line and through both forms of the body in
    // the second.
    const QStringList out = Expand(m, {QStringLiteral("%subject% %from% %sender% %header%:\"X-Test\""),
                                       QStringLiteral("%body%%qbody%")});
    const QString all = out.join(u'\n');
    EXPECT_FALSE(all.contains(QStringLiteral("TOP SECRET"))) << all.toStdString();
    EXPECT_EQ(out[0], QStringList(4, hostile).join(u' '));
    // Four copies from the first line and one each from %body% and %qbody% make six, so none was
    // turned into a date.
    EXPECT_EQ(all.count(QStringLiteral("%date%")), 6);
}

TEST(MessageVariables, UserFilesExpandToAFixedDepth) {
    QTemporaryDir dir;
    const QString inner = dir.filePath("inner.txt");
    // The blank space and line breaks around the content are trimmed, and the variable inside the
    // file is still expanded.
    WriteFile(inner, "\r\n  About %subject%  \r\n");
    const QString self = dir.filePath("self.txt");
    WriteFile(self, ("x%file%:\"" + self + "\"").toUtf8());
    const TVariableMessage m = Message();
    EXPECT_EQ(One(m, QStringLiteral("[%file%:\"") + inner + QStringLiteral("\"]")), "[About Lunch <today>]");
    EXPECT_EQ(One(m, QStringLiteral("[%file%:\"") + dir.filePath("missing") + QStringLiteral("\"]")), "[]");
    const std::string nested = One(m, QStringLiteral("%file%:\"") + self + u'"');
    // The file names itself. Four rounds leave an x each, and the fifth copy keeps its %file%
    // reference as text, which ends the recursion.
    EXPECT_EQ(nested, "xxxx" + QString("x%file%:\"" + self + "\"").toStdString()) << "stops at depth 4";

    QStringList out;
    QString error;
    // A directory can't be read as a file, and unlike a missing file that is an error. Lines
    // finished earlier stay in the output; the failing line and those after it are not added.
    EXPECT_FALSE(ExpandVariables(m, TFakeVariableSources(), out,
                                 {QStringLiteral("before"), QStringLiteral("%file%:\"") + dir.path() + u'"',
                                  QStringLiteral("after")}, false, &error));
    EXPECT_EQ(out, QStringList{QStringLiteral("before")});
    EXPECT_FALSE(error.isEmpty());
}

TEST(MessageVariables, RandomLines) {
    QTemporaryDir dir;
    const QString lines = dir.filePath("quotes.txt");
    // The file holds a backslash and an n, not a newline; the pair becomes CRLF in the result.
    // With one line to choose from, the random pick is certain.
    WriteFile(lines, "one\\nmore %subject%\r\n");
    const QString empty = dir.filePath("empty.txt");
    WriteFile(empty, "");
    const TVariableMessage m = Message();
    EXPECT_EQ(One(m, QStringLiteral("a %random%:\"") + lines + QStringLiteral("\" b")),
              "a one\r\nmore Lunch <today> b");
    EXPECT_EQ(One(m, QStringLiteral("a %random%:\"") + empty + QStringLiteral("\" b")), "a  b");
    // When the file is missing its name takes the place of the value, and the rest of the line is
    // dropped.
    EXPECT_EQ(One(m, QStringLiteral("a %random%:\"nofile.txt\" b")), "a nofile.txt");
    // Without a closing quote everything from the variable onwards goes.
    EXPECT_EQ(One(m, QStringLiteral("a %random%:\"open")), "a ");
}

TEST(MessageVariables, Body) {
    TVariableMessage m = Message();
    // The body takes lines of its own: the text before it ends one output line and the text after
    // it starts another, even when that text is empty. Two bodies in a row therefore have one
    // empty line between them.
    EXPECT_EQ(One(m, QStringLiteral("word %body% second")), "word |first line|<second>| second");
    EXPECT_EQ(One(m, QStringLiteral("%body%%body%")), "|first line|<second>||first line|<second>|");
    EXPECT_EQ(One(m, QStringLiteral("%body%"), true), "|first line<br>|&#60;second&#62;<br>|");
    // Reflow joins the two lines of one paragraph.
    EXPECT_EQ(One(m, QStringLiteral("%qbody%")), "|> first line <second>|");
    EXPECT_EQ(One(m, QStringLiteral("%qbody%"), true), "|&#62;&nbsp;first line &#60;second&#62;<br>|");

    // The type is recognised whatever its case and despite the charset parameter.
    m.bodyContentType = QStringLiteral("Text/HTML; charset=utf-8");
    m.bodyLines = {"<html><body><p>Hello &amp; bye</p></body></html>"};
    EXPECT_EQ(One(m, QStringLiteral("%body%")), "|Hello & bye|");
    // The body's own html and body tags are disarmed by turning their third character into z, so
    // "<html>" becomes "<hzml>" and "</body>" becomes "</zody>". Other tags and entities stay.
    EXPECT_EQ(One(m, QStringLiteral("%body%"), true), "|<hzml><bzdy><p>Hello &amp; bye</p></zody></ztml>|");
    EXPECT_EQ(One(m, QStringLiteral("%qbody%")), "|> Hello & bye|");

    m.bodyContentType = QStringLiteral("text/plain");
    // Byte E9 is é in code page 1252 and comes out as the two UTF-8 bytes C3 A9.
    m.codePage = 1252;
    m.bodyLines = {"caf\xE9"};
    EXPECT_EQ(One(m, QStringLiteral("%body%"), true), "|caf\xC3\xA9<br>|");
}

TEST(MessageVariables, DestinationIsSourceAndNoAccount) {
    const TVariableMessage m = Message();
    QStringList lines{QStringLiteral("%subject%"), QStringLiteral("%body%")};
    // The same list is source and destination, so the source must not be lost when the output is
    // written; two lines grow to five.
    ASSERT_TRUE(ExpandVariables(m, TFakeVariableSources(), lines, lines, false));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Lunch <today>"), QString(), QStringLiteral("first line"),
                                  QStringLiteral("<second>"), QString()}));

    TFakeVariableSources noAccount;
    // Without an account even %account% is empty, although the message carries an account name.
    noAccount.hasAccount = false;
    EXPECT_EQ(Expand(m, {QStringLiteral("[%fullname%%account%%email%]")}, false, noAccount),
              QStringList{QStringLiteral("[]")});
}

TEST(MessageVariables, ReplaceVariableAndSnapshot) {
    QString text = QStringLiteral("a %X% b %x%");
    // The name matches in any case, and the inserted value contains the name itself. It must not
    // be searched again, or the replacement would never end.
    ReplaceVariable(QStringLiteral("%x%"), QStringLiteral("<%x%>"), text, true);
    EXPECT_EQ(text, QStringLiteral("a &#60;%x%&#62; b &#60;%x%&#62;"));
    QString same = QStringLiteral("%x%");
    // A value that differs from the variable by case alone leaves the text untouched.
    ReplaceVariable(QStringLiteral("%x%"), QStringLiteral("%X%"), same, false);
    EXPECT_EQ(same, QStringLiteral("%x%"));

    const TFakeVariableSources live;
    const QStringList source{QStringLiteral("%countunread%:\"Inbox\" %countunread%:\"Nowhere\" %from_field%:\"Company\" %nexttasks%:\"4\" %fullname%")};
    // The snapshot is captured for these template lines, the account and the sender's address, and
    // is then passed in place of the live sources. Both must give the same text, including the gap
    // left by the unknown folder.
    const auto snapshot = TVariableSnapshot::Capture(live, source, QStringLiteral("Work"),
                                                     {QStringLiteral("bob@example.org")});
    QStringList fromSnapshot, fromLive;
    ASSERT_TRUE(ExpandVariables(Message(), *snapshot, fromSnapshot, source, false));
    ASSERT_TRUE(ExpandVariables(Message(), live, fromLive, source, false));
    EXPECT_EQ(fromSnapshot, fromLive);
    EXPECT_EQ(fromSnapshot, QStringList{QStringLiteral("3  Bob & Co <i>4 tasks</i> Ann Lee")});
}
