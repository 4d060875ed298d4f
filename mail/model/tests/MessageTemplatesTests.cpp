/*
 * Checks replies made from template files, the page built for printing, and the loading of account
 * signatures. Each test gets its own temporary folder, and the fake sources point the template
 * code to it, so a test writes just the files it wants found. The results are compared as lists of
 * lines, along with the subject, content type or flags that come with them.
 */
#include "mail/model/CMessageTemplates.h"

#include "foundation/tests/support/FakeVariableSources.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void Write(const QString& path, const QByteArray& content) {
    QFile file(path);
    // A failed assertion leaves only this helper; the test that called it goes on and fails later
    // as well.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The subject already has a reply prefix, and one recipient's name contains angle brackets that
// HTML output has to escape.
void Fill(TmsMessage& m) {
    m.Subject = QStringLiteral("RE: Lunch");
    m.Sender.Name = QStringLiteral("Bob Smith");
    m.Sender.Address = QStringLiteral("bob@example.org");
    m.Recipients.AddAddress(QStringLiteral("ann@example.org"), QStringLiteral("Ann Lee"));
    m.Recipients.AddAddress(QStringLiteral("cy@example.org"), QStringLiteral("Cy <Boss>"));
    m.Headers = TmsHeaders(QByteArrayList{"Date: Tue, 5 Mar 2024 10:00:00 +0100", "X-Account: Work",
                                          "Subject: RE: Lunch"});
    m.Body = {"Are we on?"};
}

struct TemplateFixture : ::testing::Test {
    QTemporaryDir dir;
    TFakeVariableSources sources;
    void SetUp() override {
        // Both paths end with a slash, because file names are appended to them directly.
        sources.folders.appPath = dir.path() + u'/';
        sources.folders.templatePath = dir.path() + QStringLiteral("/Templates/");
        // The folder has to exist before a test writes a template, since opening a file for
        // writing does not create folders.
        QDir().mkpath(sources.folders.templatePath);
    }
};

} // namespace

TEST_F(TemplateFixture, HtmlTemplateWithSubject) {
    Write(sources.folders.templatePath + "reply.txt",
          "%html%\r\n%subject%:Thanks, %sender%\r\n%body%\r\nHello %senderfirst%,\r\n<b>%subject%</b>\r\nAnn\r\n");
    TmsMessage source, reply;
    Fill(source);
    ASSERT_TRUE(ApplyMessageTemplate(reply, source, QStringLiteral("reply"), sources));
    // The %subject%: line sets the reply's subject without expanding it, though the same %sender%
    // variable belongs to the original message.
    EXPECT_EQ(reply.Subject, QStringLiteral("Thanks, %sender%")) << "the subject line is taken as written";
    // The lines up to %body% steer the template and do not appear in the text. Below it %subject%
    // means the original subject, and the first name is cut from "Bob Smith".
    EXPECT_EQ(reply.Body, (QByteArrayList{"Hello Bob,", "<b>RE: Lunch</b>", "Ann"}));
    EXPECT_EQ(reply.GetBodyContentType(), QStringLiteral("text/html"));
    EXPECT_TRUE(reply.Headers.last().startsWith("Date: "));
}

TEST_F(TemplateFixture, PlainTemplateKeepsReSubject) {
    Write(sources.folders.templatePath + "plain.txt", "%body%\r\n%qbody%\r\n");
    TmsMessage source, reply;
    Fill(source);
    ASSERT_TRUE(ApplyMessageTemplate(reply, source, QStringLiteral("plain"), sources));
    EXPECT_EQ(reply.Subject, QStringLiteral("RE: Lunch"));
    // A template without %html% quotes with a plain "> ", and the quoted text has an empty line
    // before and after it.
    EXPECT_EQ(reply.Body, (QByteArrayList{"", "> Are we on?", ""}));

    source.Subject = QStringLiteral("Lunch");
    TmsMessage second;
    ASSERT_TRUE(ApplyMessageTemplate(second, source, QStringLiteral("plain"), sources));
    // "Lunch" gets a prefix, while "RE: Lunch" above kept its own and did not get a second one.
    EXPECT_EQ(second.Subject, QStringLiteral("Re: Lunch"));
    TmsMessage none;
    // A template that does not exist is reported by the return value.
    EXPECT_FALSE(ApplyMessageTemplate(none, source, QStringLiteral("missing"), sources));
}

TEST_F(TemplateFixture, PrintPageBuiltInAndCustom) {
    TmsMessage m;
    Fill(m);
    // The character set comes from the message and ends up inside a quoted attribute. Unescaped,
    // this value would close the attribute and start a script tag.
    m.SetRealCharSet(QStringLiteral("iso-8859-1\"><script>"));
    QStringList page;
    ASSERT_TRUE(BuildPrintPage(m, page, sources));
    const QString html = page.join(u'\n');
    EXPECT_TRUE(page.first().startsWith(QStringLiteral("<meta content=\"text/html;charset=iso-8859-1&#34;&#62;&#60;script&#62;\"")))
        << page.first().toStdString();
    // The page uses two ways of escaping: named codes around the sender's address here, number
    // codes for the recipients in the next check.
    EXPECT_TRUE(html.contains(QStringLiteral("Bob Smith &lt;bob@example.org&gt;"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Cy &#60;Boss&#62;&nbsp;&#60;cy@example.org&#62;"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Are we on?<br>")));
    EXPECT_FALSE(html.contains(QStringLiteral("%sender%")));

    // Once this file exists it replaces the built-in page at the next call.
    Write(sources.folders.templatePath + "PrintTemplate.htm", "<p>%subject%</p>\r\n");
    ASSERT_TRUE(BuildPrintPage(m, page, sources));
    // Two lines in all show that the list is filled anew; the lines of the first page are gone.
    EXPECT_EQ(page.size(), 2);
    EXPECT_EQ(page[1], QStringLiteral("<p>RE: Lunch</p>"));
}

// The four cases are no account, a named signature, no name, and a name without a file. They share
// the output variables, so each call must set them afresh.
TEST_F(TemplateFixture, AccountSignature) {
    const QString folder = dir.path() + QStringLiteral("/Signatures/");
    QDir().mkpath(folder);
    Write(folder + "Default.txt", "Regards\r\n");
    Write(folder + "Work.htm", "<b>Ann</b>\r\n");

    QStringList lines;
    QString name;
    bool html = false;
    EXPECT_FALSE(LoadAccountSignature(lines, nullptr, name, html, folder));
    EXPECT_TRUE(lines.isEmpty());

    TtwAccount account;
    account.Sig = QStringLiteral("Work");
    ASSERT_TRUE(LoadAccountSignature(lines, &account, name, html, folder));
    EXPECT_EQ(name, QStringLiteral("Work"));
    // The flag follows from the file found: Work exists as .htm, Default as .txt.
    EXPECT_TRUE(html);
    EXPECT_EQ(lines, QStringList{QStringLiteral("<b>Ann</b>")});

    account.Sig.clear();
    ASSERT_TRUE(LoadAccountSignature(lines, &account, name, html, folder));
    EXPECT_EQ(name, QStringLiteral("Default")) << "an account naming none uses the default signature";
    // The flag was true from the call before, so this also checks that it is set back.
    EXPECT_FALSE(html);
    EXPECT_EQ(lines, QStringList{QStringLiteral("Regards")});

    account.Sig = QStringLiteral("Gone");
    // A named signature that is missing does not fall back to the default one.
    EXPECT_FALSE(LoadAccountSignature(lines, &account, name, html, folder));
}
