// "mailto:" URLs from links in received mail and from the desktop: what
// reaches each field, and what must not.
#include "compose/CMailTo.h"

#include "foundation/tests/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

struct TMailToCase {
    const char* url;
    bool decode;
    QStringList to, cc, bcc;
    const char* subject;
    const char* body;
    TMailToFocus focus;
    const char* why;
};

} // namespace

TEST(MailTo, ParseMailTo)
{
    const TMailToCase cases[] = {
        {"mailto:bob@example.org?subject=Hi%20there&body=a%26b?c&d=e", true, {"bob@example.org"}, {}, {},
         "Hi there", "a&b?c&d=e", TMailToFocus::Body, "the body keeps \"&\" and \"?\""},
        {"MAILTO:bob@example.org", true, {"bob@example.org"}, {}, {}, "", "", TMailToFocus::Subject,
         "scheme in capitals"},
        {"mailto:a@x.org,b@x.org?cc=c@x.org,d@x.org&BCC=e@x.org", true, {"a@x.org", "b@x.org"},
         {"c@x.org", "d@x.org"}, {"e@x.org"}, "", "", TMailToFocus::Subject, "cc= and bcc= lists with commas"},
        {"mailto:%41@x.org?subject=%41", false, {"%41@x.org"}, {}, {}, "%41", "", TMailToFocus::Body,
         "decode off leaves the escapes"},
        {"mailto:a@x.org?subject=%0D%0ABcc:%20x@example.org", true, {"a@x.org"}, {}, {},
         "  Bcc: x@example.org", "", TMailToFocus::Body, "line breaks in the subject become blanks"},
        {"mailto:a@x.org?body=line%201%0D%0Aline%202", true, {"a@x.org"}, {}, {}, "", "line 1\r\nline 2",
         TMailToFocus::Subject, "the body keeps CR LF"},
        {"mailto:a@x.org?attach=/etc/passwd&subject=s", true, {"a@x.org"}, {}, {}, "s", "", TMailToFocus::Body,
         "attach= is ignored"},
        {"mailto:a@x.org%0D%0Ab@x.org?cc=c@x.org%0Ad@x.org", true, {"a@x.org", "b@x.org"},
         {"c@x.org", "d@x.org"}, {}, "", "", TMailToFocus::Subject, "line breaks in addresses separate them"},
        {"mailto:?to=a@x.org&subject=s", true, {}, {}, {}, "s", "", TMailToFocus::To,
         "to= fills nothing; the To field gets the focus"},
        {"", true, {}, {}, {}, "", "", TMailToFocus::To, "empty"},
    };
    for (const TMailToCase& c : cases) {
        const TMailTo mail = ParseMailTo(QString::fromUtf8(c.url), c.decode);
        EXPECT_EQ(mail.To, c.to) << c.why;
        EXPECT_EQ(mail.Cc, c.cc) << c.why;
        EXPECT_EQ(mail.Bcc, c.bcc) << c.why;
        EXPECT_EQ(mail.Subject, QString::fromUtf8(c.subject)) << c.why;
        EXPECT_EQ(mail.Body, QString::fromUtf8(c.body)) << c.why;
        EXPECT_EQ(mail.Focus, c.focus) << c.why;
    }
}

TEST(MailTo, ParseMailToLineGivesCommaText)
{
    EXPECT_EQ(ParseMailToLine(QStringLiteral("a@x.org, Bob <b@x.org>,,c@x.org")),
              QStringLiteral("a@x.org,\"Bob <b@x.org>\",c@x.org"));
}
