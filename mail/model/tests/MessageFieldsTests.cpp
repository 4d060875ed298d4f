/*
 * Checks reading and writing message fields by name, and filling in template variables from a
 * message or an account. One sample message supplies most expected values. Reading is checked
 * through a table of names; writing goes through a sequence of calls on one message, whose later
 * steps build on the earlier ones. The last test puts variable syntax into received text and
 * checks that it comes out as plain text.
 */
#include "mail/model/CMessageFields.h"

#include "foundation/tests/support/FakeVariableSources.h"
#include "mail/model/CmsMessage.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The values cover special cases: markup in the subject, a recipient without a name, a comment
// behind the message id, and a header that occurs twice.
void Fill(TmsMessage& m) {
    m.Subject = QStringLiteral("Lunch <today>");
    m.Sender.Name = QStringLiteral("Bob Smith");
    m.Sender.Address = QStringLiteral("bob@example.org");
    m.Recipients.AddAddress(QStringLiteral("ann@example.org"), QStringLiteral("Ann Lee"));
    m.Recipients.AddAddress(QStringLiteral("cy@example.org"), QString());
    m.Headers = TmsHeaders(QByteArrayList{"Date: Tue, 5 Mar 2024 10:00:00 +0100", "X-Account: Work",
                                          "Message-Id: <abc@host> (comment)", "Received: from a",
                                          "Received: from b", "X-Test: one"});
    m.Body = {"first line", "second line"};
}

// A bar marks where one list entry ends, so a CR LF inside an entry stays distinguishable from a
// new entry.
std::string Text(const QStringList& lines) { return lines.join(u'|').toStdString(); }

} // namespace

TEST(MessageFields, GetMessageField) {
    TmsMessage m;
    Fill(m);
    m.Priority = ptHigh;
    struct Case { const char* name; const char* value; };
    // Names match without regard to case, outer blanks or a closing colon, as " Subject: " shows.
    // An unknown %name% comes back as written, while an unknown header gives an empty text. The
    // message id loses its trailing comment, and the two Received lines are joined by CR LF.
    const Case cases[] = {
        {"subject", "Lunch <today>"}, {" Subject: ", "Lunch <today>"}, {"TO", "\"Ann Lee\" <ann@example.org>\r\ncy@example.org"},
        {"from", "\"Bob Smith\" <bob@example.org>"}, {"x-priority", "1"}, {"return-receipt", "0"},
        {"content-type", "text/plain"}, {"message-id", "<abc@host>"},
        {"%body%", "first line\r\nsecond line\r\n"}, {"%whatever%", "%whatever%"},
        {"date", "Tue, 5 Mar 2024 10:00:00 +0100"}, {"received", "from a\r\nfrom b"}, {"x-none", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetMessageField(&m, QString::fromUtf8(c.name)).toStdString(), c.value) << c.name;
    // The whole message starts with its header lines; the next check wants a blank line between
    // them and the body.
    EXPECT_TRUE(GetMessageField(&m, QStringLiteral("%message%")).startsWith(QStringLiteral("Date: ")));
    EXPECT_TRUE(GetMessageField(&m, QStringLiteral("%message%")).endsWith(QStringLiteral("\r\n\r\nfirst line\r\nsecond line\r\n")));
    EXPECT_EQ(GetMessageField(nullptr, QStringLiteral("subject")), QString());
}

// The steps share one message, so each priority must replace the one before it.
TEST(MessageFields, SetMessageField) {
    TmsMessage m;
    SetMessageField(&m, QStringLiteral("Priority"), QStringLiteral("Highest"));
    EXPECT_EQ(m.Priority, ptHigh);
    // The number form works under the other name as well, and 3 brings the high priority back to
    // normal.
    SetMessageField(&m, QStringLiteral("x-priority:"), QStringLiteral("3"));
    EXPECT_EQ(m.Priority, ptNormal);
    SetMessageField(&m, QStringLiteral("priority"), QStringLiteral("lowest"));
    EXPECT_EQ(m.Priority, ptLow);
    SetMessageField(&m, QStringLiteral("From"), QStringLiteral("\"Ann Lee\" <ann@example.org>"));
    EXPECT_EQ(m.Sender.Name, QStringLiteral("Ann Lee"));
    EXPECT_EQ(m.Sender.Address, QStringLiteral("ann@example.org"));
    SetMessageField(&m, QStringLiteral("to"), QStringLiteral("Bob <bob@example.org>"));
    // Setting the recipients again adds to them, so both addresses must be there.
    SetMessageField(&m, QStringLiteral("to"), QStringLiteral("cy@example.org"));
    ASSERT_EQ(m.Recipients.Count(), 2);
    EXPECT_EQ(m.Recipients[0]->Name, QStringLiteral("Bob"));
    EXPECT_EQ(m.Recipients[1]->Address, QStringLiteral("cy@example.org"));
    SetMessageField(&m, QStringLiteral("Disposition-Notification-To"), QStringLiteral("yes"));
    EXPECT_TRUE(m.ReturnReceipt);
    SetMessageField(&m, QStringLiteral("subject"), QString(300, u'x'));
    // 300 characters go in and the subject keeps 255.
    EXPECT_EQ(m.Subject.size(), 255);
    SetMessageField(&m, QStringLiteral("X-Mine"), QStringLiteral("a\r\nBcc: evil@example.org"));
    // CR and LF each become a blank, hence the two blanks before Bcc. Kept as a line break, they
    // would make the rest a header line of its own.
    EXPECT_EQ(m.Headers.last(), QByteArray("X-Mine: a  Bcc: evil@example.org")) << "a value stays on its line";
    // A null message must be accepted without a crash; there is nothing to compare afterwards.
    SetMessageField(nullptr, QStringLiteral("subject"), QStringLiteral("x"));
}

TEST(MessageFields, ExpandOverRealMessage) {
    TmsMessage m;
    Fill(m);
    const TFakeVariableSources sources;
    QStringList out;
    ASSERT_TRUE(ExpandMessageVariables(&m, out, {QStringLiteral("%sender% wrote about %subject%:"),
                                                QStringLiteral("%header%:\"Received\""), QStringLiteral("%qbody%"),
                                                QStringLiteral("%to%")}, true, sources));
    // With the flag true the result is HTML: angle brackets become number codes and line ends get
    // a br tag. The repeated header stays in one entry although it has two values. The quoted body
    // joins its two lines after one quote mark and has an empty entry on either side.
    EXPECT_EQ(Text(out), "Bob Smith wrote about Lunch &#60;today&#62;:|from a<br>\r\nfrom b||&#62;&nbsp;first line second line<br>||"
                         "Ann Lee &#60;ann@example.org&#62;<br>\r\n&nbsp;&#60;cy@example.org&#62;");

    QStringList account;
    ASSERT_TRUE(ExpandAccountVariables(QStringLiteral("Work"), account,
                                       {QStringLiteral("%fullname% <%email%> %from% %account%")}, false, sources));
    // With the flag false the brackets around the address stay as they are.
    EXPECT_EQ(Text(account), "Ann Lee <ann@example.org> ann@example.org Work");
}

TEST(MessageFields, ReceivedTextNeverReachesTheFileSystem) {
    QTemporaryDir dir;
    const QString secret = dir.filePath("secret.txt");
    // The file must really exist: if it did not, its text would be missing from the result even if
    // the variable were expanded.
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("TOP SECRET");
    // Closing writes the buffered bytes out, so an expansion that did read the file would find the
    // text.
    file.close();
    // The text asks for a file's contents and for the date, in the same syntax a template uses.
    const QString hostile = QStringLiteral("%file%:\"") + secret + QStringLiteral("\" %date%");

    TmsMessage m;
    Fill(m);
    m.Subject = hostile;
    m.Sender.Name = hostile;
    m.Headers.append("X-Test: " + hostile.toUtf8());
    QStringList out;
    ASSERT_TRUE(ExpandMessageVariables(&m, out, {QStringLiteral("%subject% %from% %header%:\"X-Test\"")}, false,
                                       TFakeVariableSources()));
    ASSERT_EQ(out.size(), 1);
    EXPECT_FALSE(out[0].contains(QStringLiteral("TOP SECRET")));
    // Values put in are not scanned again, so both variables in them survive letter for letter.
    // The sample's own X-Test value "one" comes first, then the one appended here.
    EXPECT_EQ(out[0], hostile + QStringLiteral(" bob@example.org one\r\n") + hostile);
}
