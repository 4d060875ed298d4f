// Templates in the composer: applying, saving and the tags.
#include "compose/tests/support/ComposeWorld.h"

#include "SorlaTestPaths.h"
#include "compose/CTemplates.h"

#include <gtest/gtest.h>

namespace {

// Puts template text files into the folder the composer reads, opens or saves them through the
// model and compares the resulting fields, body text and files. W supplies the settings, scripted
// answers and a body that records what it gets, while Templates is the list handed to the model. A
// test writes its template first and asks for the model afterwards, because the model keeps a
// plain pointer to the list that exists at that moment. The cases run from applying a whole
// template or its body, through saving and inserting tags, to answers opened with a template.
class ComposeTemplateTest : public ::testing::Test {
protected:
    // Builds the template list anew after writing the file, so that the list is made with the new
    // file already in the folder. This destroys the list from an earlier call, and a model that
    // still points to it must not be used any more.
    void WriteTemplate(const QString& name, const QByteArray& text)
    {
        QFile f(W.Settings.TemplatesFolder + name + QStringLiteral(".txt"));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        f.close();
        Templates = std::make_unique<TtwTemplates>(W.Settings.TemplatesFolder);
    }
    // Hands the model the fixture's list without giving up ownership. The pointer is null in a
    // test that has written no template, as in the saving and tag tests.
    TComposeModel& Model()
    {
        TComposeModel& m = W.NewModel();
        m.Templates = Templates.get();
        return m;
    }
    TComposeWorld W;
    std::unique_ptr<TtwTemplates> Templates;
};

} // namespace

// The same template is opened three times on an unsaved composer. The first try is refused and
// must leave the fields alone, adding just the body must not raise the question count, and the
// last try fills everything.
TEST_F(ComposeTemplateTest, WholeTemplateAsksOnAnUnsavedComposerAddBodyNever)
{
    WriteTemplate(QStringLiteral("Greeting"), "%to%:t@sorla.test\r\n%subject%:Hello\r\n%body%\r\nDear reader\r\n");
    TComposeModel& m = Model();
    m.Saved = false;
    W.Host.Answers = {TComposeAnswer::No};
    m.OpenTemplate(0);
    EXPECT_EQ(W.Host.Questions.size(), 1);
    EXPECT_TRUE(m.MemoTo.isEmpty());
    m.OpenTemplateAddBody(0);
    EXPECT_EQ(W.Host.Questions.size(), 1);
    m.OpenTemplate(0);
    EXPECT_EQ(m.MemoTo, QStringLiteral("t@sorla.test"));
    EXPECT_EQ(m.EditSubject, QStringLiteral("Hello"));
    // The line stands here once although OpenTemplateAddBody ran before, so opening the whole
    // template replaces the body instead of adding to it.
    EXPECT_EQ(W.Body.Plain, QStringList{QStringLiteral("Dear reader")});
    EXPECT_EQ(m.TemplateName, QStringLiteral("Greeting"));
    m.OpenTemplate(5); // beyond the list: nothing
}

// The template names its own recipient, subject and sender, and all three must be ignored here.
// What belongs to the body still comes through: the picture goes into InlineFiles, and the html
// tag switches the format to cfStyled.
TEST_F(ComposeTemplateTest, BodyOnlyKeepsTheHeaderFields)
{
    const QString picture = W.WriteFile(QStringLiteral("logo.png"), "\x89PNG logo");
    WriteTemplate(QStringLiteral("Styled"), "%to%:t@sorla.test\r\n%subject%:S\r\n%from%:other@sorla.test\r\n%encoded%:"
                                                + picture.toUtf8() + "\r\n%html%\r\n%body%\r\n<html><body>styled</body></html>\r\n");
    TComposeModel& m = Model();
    m.MemoTo = QStringLiteral("kept@sorla.test");
    m.EditSubject = QStringLiteral("kept");
    m.OpenTemplateBodyOnly(0);
    EXPECT_EQ(m.MemoTo, QStringLiteral("kept@sorla.test"));
    EXPECT_EQ(m.EditSubject, QStringLiteral("kept"));
    EXPECT_EQ(m.EditFrom, QStringLiteral("ann@sorla.test"));
    EXPECT_EQ(m.InlineFiles, QStringList{picture});
    EXPECT_EQ(m.Format, cfStyled);
    EXPECT_TRUE(W.Body.Html.join(QString()).contains(QStringLiteral("styled")));
}

// The value looks like a tag that would pull in a file. Comparing the subject byte for byte with
// the text written shows that the tag is neither expanded nor stripped, so the file's contents
// cannot reach the subject.
TEST_F(ComposeTemplateTest, AFileTagInAHeaderValueStaysText)
{
    const QString secret = W.WriteFile(QStringLiteral("secret.txt"), "do not read");
    const QByteArray subject = "%file%:\"" + secret.toUtf8() + "\"";
    WriteTemplate(QStringLiteral("Files"), "%subject%:" + subject + "\r\n%body%\r\nbody\r\n");
    TComposeModel& m = Model();
    m.OpenTemplate(0);
    EXPECT_EQ(m.EditSubject.toUtf8(), subject);
}

TEST_F(ComposeTemplateTest, SavingWritesTheFileAndSkipsTheAccountsOwnAddress)
{
    TComposeModel& m = Model();
    // The line break after the comma is part of the case: the address field can hold several
    // lines, while the saved template is compared byte for byte with the stored sample.
    m.MemoTo = QStringLiteral("a@sorla.test,\nb@sorla.test");
    m.EditSubject = QStringLiteral("Saved subject");
    m.EditReplyTo = QStringLiteral("r@sorla.test");
    W.Body.Plain = {QStringLiteral("line one"), QStringLiteral("line two")};
    // The typed name becomes the file name, so "Mine" ends up as Mine.txt in the templates folder.
    W.Host.InputAnswer = QStringLiteral("Mine");
    m.SaveasTemplate1Click();
    QFile f(W.Settings.TemplatesFolder + QStringLiteral("Mine.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QFile golden(SORLA_TEST_DATA + QStringLiteral("/saved_template.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), golden.readAll().toStdString());
    EXPECT_EQ(W.Services.TemplateRescans, 1);
    // Save Template writes to the same name without a question; Save as asks.
    W.Host.Questions.clear();
    m.SaveTemplateClick();
    EXPECT_TRUE(W.Host.Questions.isEmpty());
    // InputAnswer is still "Mine", so this second Save as meets an existing file and has something
    // to ask about.
    W.Host.Answers = {TComposeAnswer::No};
    m.SaveasTemplate1Click();
    EXPECT_EQ(W.Host.Questions.size(), 1);
}

TEST_F(ComposeTemplateTest, Tags)
{
    // A null inserted means that the body must stay empty. A confirmed but empty header name still
    // inserts the tag with empty quotes, whereas a cancelled one inserts nothing; an empty file
    // choice inserts nothing either.
    const struct {
        const char* hint;
        bool ok;
        const char* answer;
        const char* file;
        const char* inserted;
    } rows[] = {
        {"%subject%", true, "", "", "%subject%"},
        {"%header%:\"\"", true, "X-Mailer", "", "%header%:\"X-Mailer\""},
        {"%header%:\"\"", true, "", "", "%header%:\"\""},
        {"%header%:\"\"", false, "", "", nullptr},
        {"%file%:\"\"", true, "", "/tmp/chosen.txt", "%file%:\"/tmp/chosen.txt\""},
        {"%file%:\"\"", true, "", "", nullptr},
    };
    for (const auto& row : rows) {
        TComposeModel& m = Model();
        // The rows share one body, so without this a row would also see the tag of the row before.
        W.Body.BodyClear();
        W.Host.InputOk = row.ok;
        W.Host.InputAnswer = QString::fromUtf8(row.answer);
        W.Host.FileAnswer = QString::fromUtf8(row.file);
        m.InsertTag(QString::fromUtf8(row.hint));
        EXPECT_EQ(W.Body.Plain, row.inserted ? QStringList{QString::fromUtf8(row.inserted)} : QStringList()) << row.hint;
    }
}

// An answer opened with a template keeps the template's recipients; the
// answer's own are added after them. Without a template the fields hold the
// message's recipients alone, also in a composer that had others.
TEST_F(ComposeTemplateTest, AnAnswerWithATemplateKeepsItsRecipients)
{
    WriteTemplate(QStringLiteral("Team"),
                  "%to%:lead@sorla.test\r\n%cc%:team@sorla.test\r\n%bcc%:archive@sorla.test\r\n%body%\r\nNoted.\r\n");
    TmsMessage answered;
    answered.Sender.Address = QStringLiteral("bob@sorla.test");
    answered.Subject = QStringLiteral("Plans");
    // In the first row the template's lead comes first and bob, the answer's own recipient,
    // follows after a comma. The second row has no recipient of its own, and the third has no
    // template.
    const struct {
        quint8 Kind;
        bool WithTemplate;
        const char* To;
        const char* Cc;
        const char* Bcc;
    } cases[] = {
        {1, true, "lead@sorla.test, bob@sorla.test", "team@sorla.test", "archive@sorla.test"},
        {3, true, "lead@sorla.test", "team@sorla.test", "archive@sorla.test"},
        {1, false, "bob@sorla.test", "", ""},
    };
    for (const auto& c : cases) {
        TComposeModel& m = Model();
        // None of the expected texts contains this address, so opening the message has to clear
        // what the composer held before.
        m.MemoCc = QStringLiteral("earlier@sorla.test");
        m.SourceMessage.Assign(answered);
        TmsMessage answer;
        answer.Subject = QStringLiteral("Re: Plans");
        if (c.Kind == 1)
            answer.Recipients.AddAddress(QStringLiteral("bob@sorla.test"), QString());
        ASSERT_TRUE(m.OpenMessage(answer, nullptr, c.Kind, c.WithTemplate ? Templates->FindTemplate(QStringLiteral("Team")) : nullptr, false, true));
        EXPECT_EQ(m.MemoTo, QString::fromLatin1(c.To)) << int(c.Kind) << c.WithTemplate;
        EXPECT_EQ(m.MemoCc, QString::fromLatin1(c.Cc)) << int(c.Kind) << c.WithTemplate;
        EXPECT_EQ(m.MemoBcc, QString::fromLatin1(c.Bcc)) << int(c.Kind) << c.WithTemplate;
    }
}
