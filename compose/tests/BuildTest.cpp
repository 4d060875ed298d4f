// The outgoing message as outside readers see it, in every store it reaches
// (a file of Save As, Draft, Out), and the steps of the build itself.
#include "compose/tests/support/ComposeWorld.h"
#include "compose/tests/support/MessageCheck.h"

#include "compose/CComposeText.h"
#include "mail/model/CmsHeaders.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Builds messages from a composer model in a test world and examines the result in two ways. The
// first test crosses the table of rows with the three stores: Fill sets up a model from a row,
// Store saves or queues it and returns the bytes written, and a separate checker parses them into
// JSON. The later tests mostly call PrepareMessage and read the headers and body it leaves in
// MailMessage. Models made in one test share the world's body, host, settings and folders, so what
// an earlier pass left there has to be cleared or replaced.
struct TBuildRow {
    const char* Name;
    int Format;
    // Puts in an HTML body with three references to two picture files.
    bool Images;
    bool Attachments;
    // Fills in a newsgroup and makes the message a reply to one that has an id and an older
    // reference.
    bool News;
    bool QPOff;
};

const TBuildRow kRows[] = {
    {"plain", cfPlain, false, false, false, false},
    {"styled with two images, one used twice", cfStyled, true, false, false, false},
    {"plain and styled", cfBoth, true, false, false, false},
    {"news-mode reply", cfPlain, false, false, true, false},
    {"attachments", cfPlain, false, true, false, false},
    {"quoted-printable off", cfBoth, false, false, false, true},
};

// A failure trace prints the store as its number: 0, 1 or 2.
enum class TStore { SaveAs, Draft, Out };

class BuildTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Left uninitialized because the loop writes every byte. The fixed seed gives the same
        // three megabytes on each run, so a failure can be repeated.
        QByteArray big(3 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator gen(7);
        for (qsizetype i = 0; i < big.size(); ++i)
            big[i] = char(gen.generate() & 0xFF);
        // Four edge cases: no content at all, bytes over the full range, text with bare line feeds
        // that must not be changed, and a name outside ASCII.
        Sources = {W.WriteFile(QStringLiteral("empty.bin"), QByteArray()), W.WriteFile(QStringLiteral("random.bin"), big),
                   W.WriteFile(QStringLiteral("lines.txt"), "one\ntwo\nthree\n"),
                   W.WriteFile(QStringLiteral("Grüße.bin"), "named in UTF-8")};
        Image1 = W.WriteFile(QStringLiteral("one.png"), "\x89PNG first picture");
        Image2 = W.WriteFile(QStringLiteral("two.png"), "\x89PNG second picture");
    }

    TComposeModel& Fill(const TBuildRow& row)
    {
        TComposeModel& m = W.NewModel();
        m.MemoTo = QStringLiteral("Bob <bob@sorla.test>");
        m.MemoCc = QStringLiteral("carol@sorla.test");
        m.MemoBcc = QStringLiteral("hidden@sorla.test");
        m.EditSubject = QStringLiteral("Grüße, build test");
        m.SetFormat(row.Format);
        m.QPDisabled = row.QPOff;
        // The body belongs to the world and not to the model, so HTML from an earlier row would
        // otherwise end up in this message.
        W.Body.BodyClear();
        // The full stop after the address must stay outside the link, a lone dot would end a
        // message in SMTP, and the last line needs a charset beyond ASCII.
        W.Body.Plain = {QStringLiteral("Hello Bob,"), QStringLiteral("From here: http://sorla.test/page."),
                        QStringLiteral("."), QStringLiteral("Ünïcödé line")};
        if (row.Images) {
            W.Body.Html = {QStringLiteral("<html><body>Hello Bob,<br>"),
                           QStringLiteral("From here: http://sorla.test/page.<br>"), QStringLiteral("Ünïcödé line<br>"),
                           QStringLiteral("<img src=\"%1\"> and <img src=\"%2\"><br>").arg(Image1, Image2),
                           QStringLiteral("again <img src=\"%1\"><br>").arg(Image1), QStringLiteral("</body></html>")};
            // Each file is listed once although the first is used twice, so the message needs two
            // pictures for three references.
            m.InlineFiles = {Image1, Image2};
        }
        if (row.News) {
            m.EditGroup = QStringLiteral("sorla.test");
            // Assigning the field does not by itself tell the model of the change; this call does
            // what editing the field would do.
            m.EditGroupChange();
            m.AnswerKind = 1;
            // The reply takes its In-Reply-To from this id, and its References are the older id
            // followed by this one.
            m.SourceMessage.Headers << "Message-Id: <source@sorla.test>";
            m.References = QStringLiteral("<older@sorla.test>");
        }
        if (row.Attachments)
            for (const QString& path : Sources)
                m.AttachFile(path);
        return m;
    }

    // Reads back the first message in the folder, so the caller has to empty Draft and Out
    // beforehand. If nothing was written the result is an empty array.
    QByteArray Store(const TBuildRow& row, TStore store)
    {
        TComposeModel& m = Fill(row);
        switch (store) {
        case TStore::SaveAs: {
            const QString file = W.Root + QStringLiteral("saved.eml");
            // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in
            // a function that returns one.
            EXPECT_TRUE(m.SaveAsFile(file));
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }
        case TStore::Draft:
            EXPECT_TRUE(m.SaveToDraft());
            return W.EmlFiles("Draft").value(0);
        case TStore::Out:
            m.BtnQueueClick();
            return W.EmlFiles("Out").value(0);
        }
        return {};
    }

    TComposeWorld W;
    QStringList Sources;
    QString Image1, Image2;
};

} // namespace

TEST_F(BuildTest, EveryStoreHoldsAMessageOutsideReadersAccept)
{
    // With this set the message in Out is expected to hold the attachments themselves, which the
    // unpacking check below relies on.
    W.Settings.EncodeAttOut = true;
    for (const TBuildRow& row : kRows) {
        for (TStore store : {TStore::SaveAs, TStore::Draft, TStore::Out}) {
            SCOPED_TRACE(std::string(row.Name) + " / " + std::to_string(int(store)));
            // Store takes the first file it finds, so a message left by the previous pass could be
            // checked in place of the new one.
            for (const char* box : {"Draft", "Out"})
                for (const QString& f : QDir(W.Root + QString::fromLatin1(box)).entryList({QStringLiteral("*.eml")}))
                    QFile::remove(W.Root + QString::fromLatin1(box) + u'/' + f);
            const QByteArray bytes = Store(row, store);
            ASSERT_FALSE(bytes.isEmpty());
            const QJsonObject r = CheckMessageBytes(bytes);
            EXPECT_TRUE(r.value(QStringLiteral("defects")).toArray().isEmpty())
                << QJsonDocument(r.value(QStringLiteral("defects")).toArray()).toJson().toStdString();
            const QJsonObject h = r.value(QStringLiteral("headers")).toObject();
            EXPECT_EQ(h.value(QStringLiteral("Subject")).toString(), QStringLiteral("Grüße, build test"));
            EXPECT_EQ(h.value(QStringLiteral("To")).toString(), QStringLiteral("Bob <bob@sorla.test>"));
            EXPECT_EQ(h.value(QStringLiteral("CC")).toString(), QStringLiteral("carol@sorla.test"));
            EXPECT_FALSE(h.value(QStringLiteral("Date")).toString().isEmpty());
            EXPECT_FALSE(h.value(QStringLiteral("Message-ID")).toString().isEmpty());
            EXPECT_EQ(h.value(QStringLiteral("From")).toString(), QStringLiteral("Ann AJ Writer <ann@sorla.test>"));
            if (row.Format == cfBoth) {
                EXPECT_TRUE(r.value(QStringLiteral("alternative")).toBool());
            }
            EXPECT_TRUE(r.value(QStringLiteral("missing_cids")).toArray().isEmpty());
            if (row.Images) {
                // Two uses of the first picture and one of the second.
                EXPECT_EQ(r.value(QStringLiteral("cid_refs")).toInt(), 3);
            }
            // A styled message is searched in its HTML part; the other formats are searched in
            // their plain text.
            const QString text = r.value(QString::fromLatin1(row.Format == cfStyled ? "html" : "text")).toString();
            EXPECT_TRUE(text.contains(QStringLiteral("Ünïcödé line"))) << text.toStdString();
            if (row.Format != cfPlain) {
                EXPECT_TRUE(r.value(QStringLiteral("html")).toString().contains(
                    QStringLiteral("<a href=\"http://sorla.test/page\">http://sorla.test/page</a>.")));
            }
            if (row.News) {
                EXPECT_EQ(h.value(QStringLiteral("Newsgroups")).toString(), QStringLiteral("sorla.test"));
                EXPECT_EQ(h.value(QStringLiteral("In-Reply-To")).toString(), QStringLiteral("<source@sorla.test>"));
                EXPECT_EQ(h.value(QStringLiteral("References")).toString(),
                          QStringLiteral("<older@sorla.test> <source@sorla.test>"));
            }
            if (row.Attachments && store != TStore::Draft) {
                // Compared by content and not by name, so the check holds however the names are
                // encoded.
                const QList<QByteArray> unpacked = UnpackedFiles(bytes).values();
                for (const QString& source : Sources) {
                    QFile f(source);
                    f.open(QIODevice::ReadOnly);
                    EXPECT_TRUE(unpacked.contains(f.readAll())) << source.toStdString();
                }
            }
            if (row.Attachments && store == TStore::Draft) {
                // A draft is expected to list its attachments in header lines, one for each source
                // file, so here they are counted and not unpacked.
                EXPECT_EQ(bytes.count("X-Tavo-Attachment: "), Sources.size());
            }
        }
    }
}

TEST_F(BuildTest, HeaderLinesInOrder)
{
    TComposeModel& m = W.NewModel();
    m.MemoTo = QStringLiteral("bob@sorla.test");
    m.EditSubject = QStringLiteral("order");
    m.EditReplyTo = QStringLiteral("reply@sorla.test");
    m.EditCustHead = QStringLiteral("X-Custom");
    // The line break tries to start a Bcc header of its own. It has to become a blank within the
    // value.
    m.EditCustData = QStringLiteral("value\r\nBcc: injected@sorla.test");
    ASSERT_TRUE(m.PrepareMessage(false, true, true));
    QStringList names;
    for (const QByteArray& line : m.MailMessage.Headers)
        names << QString::fromUtf8(line.left(line.indexOf(':')));
    // The comparison is exact, so a header split off from X-Custom would show up as an extra name.
    // The recipient in MemoTo adds no To line to this list.
    EXPECT_EQ(names, (QStringList{"Status", "X-Mailer", "Reply-To", "X-Custom", "X-Account", "Date", "Message-ID",
                                  "From", "Subject"}));
    EXPECT_EQ(GetHeaderField(m.MailMessage.Headers, QStringLiteral("X-Custom")),
              QStringLiteral("value Bcc: injected@sorla.test"))
        << "a line break in a field never starts a header";
    EXPECT_FALSE(W.Host.Visible) << "Send and Queue build with the composer hidden";
}

TEST_F(BuildTest, EmptyToInMailModeIsRefusedWithTheBalloon)
{
    TComposeModel& m = W.NewModel();
    m.EditSubject = QStringLiteral("no one");
    EXPECT_FALSE(m.PrepareMessage(false, true, true));
    // Stops the test here if there is no balloon, since the next line reads the first one.
    ASSERT_EQ(W.Host.Balloons.size(), 1);
    EXPECT_EQ(W.Host.Balloons[0], QStringLiteral("\"To\" field is empty.\r\nPlease enter an email address"));
    EXPECT_TRUE(W.Host.Visible);
    // The same model with the same empty field now passes, so the refusal leaves nothing behind
    // that blocks a later build.
    EXPECT_TRUE(m.PrepareMessage(true, false, true)) << "a draft needs no recipient";
}

TEST_F(BuildTest, BccGoesInLinesOfFive)
{
    struct {
        int count;
        // Twelve addresses give lines of 5, 5 and 2. Exactly five must give a single line with no
        // empty second one.
        QList<int> lines;
    } const rows[] = {{5, {5}}, {12, {5, 5, 2}}, {1, {1}}};
    for (const auto& row : rows) {
        TComposeModel& m = W.NewModel();
        m.MemoTo = QStringLiteral("bob@sorla.test");
        QStringList bcc;
        for (int i = 0; i < row.count; ++i)
            bcc << QStringLiteral("b%1@sorla.test").arg(i);
        m.MemoBcc = bcc.join(QStringLiteral(", "));
        ASSERT_TRUE(m.PrepareMessage(false, false, true));
        QList<int> lines;
        for (const QString& value : GetHeaderFields(m.MailMessage.Headers, QStringLiteral("X-Bcc")))
            lines << int(value.split(u',').size());
        EXPECT_EQ(lines, row.lines) << row.count;
    }
}

TEST_F(BuildTest, LinksFromLinesAndNotFromAnchors)
{
    // Closing punctuation stays outside the link, a line break ends it, and an existing anchor is
    // left alone. In the row with the query the href is escaped, since a bare quote would end the
    // attribute, while the visible text keeps its original form.
    const struct {
        const char* in;
        const char* out;
    } rows[] = {
        {"see http://a.test/x.", "see <a href=\"http://a.test/x\">http://a.test/x</a>."},
        {"(https://a.test/y)", "(<a href=\"https://a.test/y\">https://a.test/y</a>)"},
        {"<a href=\"http://a.test/\">http://a.test/</a>", "<a href=\"http://a.test/\">http://a.test/</a>"},
        {"mailto:x@a.test, and", "<a href=\"mailto:x@a.test\">mailto:x@a.test</a>, and"},
        {"http://a.test/?q=1&amp;r=\"2\"", "<a href=\"http://a.test/?q=1&#38;r=&#34;2&#34;\">http://a.test/?q=1&amp;r=\"2\"</a>"},
        {"http://a.test/x\r\nnext", "<a href=\"http://a.test/x\">http://a.test/x</a>\r\nnext"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MakeLinks(QString::fromUtf8(row.in)).toStdString(), std::string(row.out));
}

TEST_F(BuildTest, StyledBodyThatCannotBeWrittenStopsTheBuild)
{
    TComposeModel& m = W.NewModel();
    m.MemoTo = QStringLiteral("bob@sorla.test");
    m.SetFormat(cfStyled);
    W.Body.HtmlFails = true;
    EXPECT_FALSE(m.PrepareMessage(false, true, true));
    // A flag left set after a failed build would make the composer refuse to close.
    EXPECT_FALSE(m.Preparing);
    EXPECT_TRUE(W.Host.Visible) << "the hidden composer comes back with its message";
}

TEST_F(BuildTest, FromLinesAndTwoBuildsGetDistinctIds)
{
    TComposeModel& m = W.NewModel();
    m.MemoTo = QStringLiteral("bob@sorla.test");
    W.Body.Plain = {QStringLiteral("From x"), QStringLiteral("plain")};
    ASSERT_TRUE(m.PrepareMessage(false, false, true));
    // A line starting with "From " can be mistaken for the start of a new message in an mbox file,
    // so it gets a blank in front.
    EXPECT_EQ(m.MailMessage.Body.value(0), QByteArray(" From x"));
    const QString first = GetHeaderField(m.MailMessage.Headers, QStringLiteral("Message-ID"));
    // The same model is built again, so the id has to be made for each build and not kept with the
    // model.
    ASSERT_TRUE(m.PrepareMessage(false, false, true));
    EXPECT_NE(GetHeaderField(m.MailMessage.Headers, QStringLiteral("Message-ID")), first);
}

TEST_F(BuildTest, AReplyToAMessageWithoutIdHasAnEmptyInReplyTo)
{
    TComposeModel& m = W.NewModel();
    m.MemoTo = QStringLiteral("bob@sorla.test");
    m.AnswerKind = 1;
    ASSERT_TRUE(m.PrepareMessage(false, false, true));
    // The header must be present once with an empty value; a list without entries would mean it
    // was left out.
    EXPECT_EQ(GetHeaderFields(m.MailMessage.Headers, QStringLiteral("In-Reply-To")), QStringList{QString()});
}
