// Loading a message into the composer: answers, pictures, the quote pane,
// signatures and the fields.
#include "compose/tests/support/ComposeWorld.h"
#include "compose/tests/support/MessageCheck.h"

#include "compose/CComposeText.h"
#include "mail/model/CmsHeaders.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Turns raw message text into message objects, opens them in a composer model and checks fields,
// body, quote pane and files. Incoming messages come from ParseText, from a Python script or from
// fields set through Reply, which imitates the answer builder. W keeps the settings, the account
// and the recorded body, so its values must be set before OpenMessage, which reads them while
// loading. Several tests go on to prepare, save or queue the message, to see what would really be
// sent.
std::unique_ptr<TmsMessage> ParseText(const QByteArray& text)
{
    auto message = std::make_unique<TmsMessage>();
    // QBuffer works on a changeable array that it does not own, so the copy has to live until the
    // loading is done.
    QByteArray copy = text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    message->LoadFromStream(buffer);
    return message;
}

class LoadTest : public ::testing::Test {
protected:
    // A reply as the answer builder hands it over: the message answered in
    // SourceMessage, the reply's own fields in message.
    TComposeModel& Reply(TmsMessage& answered, quint8 kind)
    {
        TComposeModel& m = W.NewModel();
        m.SourceMessage.Assign(answered);
        TmsMessage reply;
        reply.Assign(answered);
        // Assign has copied the recipients of the answered message as well. They are removed so
        // that the reply goes to its sender alone.
        reply.Recipients.Clear();
        reply.CC.Clear();
        reply.Recipients.AddAddress(answered.Sender.Address, answered.Sender.Name);
        reply.Subject = QStringLiteral("Re: ") + answered.Subject;
        // Not an ASSERT, because that returns without a value and cannot be used in a function
        // that returns a reference.
        EXPECT_TRUE(m.OpenMessage(reply, nullptr, kind, nullptr, false, true));
        return m;
    }
    TComposeWorld W;
};

} // namespace

// The pictures are unpacked to temporary files, the body refers to those files, and sending turns
// them back into parts. The test follows them to their removal along with the composer.
TEST_F(LoadTest, AReplyToAnHtmlMessageWithPicturesKeepsThemPrivateAndQuotesInUtf8)
{
    const QString path = W.Root + QStringLiteral("html.eml");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {SORLA_TEST_DATA + QStringLiteral("/make_html_message.py"), path});
    ASSERT_TRUE(python.waitForFinished(30000));
    TmsMessage answered;
    answered.LoadFromFile(path);
    TComposeModel& m = Reply(answered, 1);
    ASSERT_EQ(m.InlineFiles.size(), 2);
    for (const QString& file : m.InlineFiles) {
        EXPECT_TRUE(file.startsWith(W.Settings.TempFolder)) << file.toStdString();
        // The mask picks the permissions that would let group members or others read the file, or
        // others change it; none may be set.
        EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    }
    EXPECT_TRUE(m.ListAttach.isEmpty()) << "embedded pictures are no attachments";
    EXPECT_EQ(m.Format, cfStyled);
    const QString body = W.Body.Html.join(u'\n');
    EXPECT_TRUE(body.contains(m.InlineFiles[0]) && body.contains(m.InlineFiles[1])) << body.toStdString();
    // A cid link names a part of the received message and would lead nowhere in the editor, so
    // both have to be replaced by file paths.
    EXPECT_FALSE(body.contains(QStringLiteral("cid:"), Qt::CaseInsensitive));
    ASSERT_FALSE(W.Host.QuoteHtml.isEmpty());
    EXPECT_EQ(W.Host.QuoteHtml[0],
              QStringLiteral("<meta content=\"text/html;charset=UTF-8\" http-equiv=\"Content-Type\">"));
    EXPECT_EQ(m.InReplyTo, QString());
    EXPECT_TRUE(m.Saved);

    // The reply sends the pictures again as its own parts.
    ASSERT_TRUE(m.PrepareMessage(false, false, true));
    const QJsonObject r = CheckMessageBytes(MessageBytes(m.MailMessage));
    // Each cid link in the finished message must have its part, and two links must be left, one
    // per picture.
    EXPECT_TRUE(r.value(QStringLiteral("missing_cids")).toArray().isEmpty());
    EXPECT_EQ(r.value(QStringLiteral("cid_refs")).toInt(), 2);
    // Copied first, because m is destroyed with the model on the next line and its list could not
    // be read any more.
    const QStringList files = m.InlineFiles;
    W.Model.reset();
    for (const QString& file : files)
        EXPECT_FALSE(QFileInfo::exists(file)) << "the pictures go with the composer";
}

// The received HTML names an existing file on this machine, once as background and once as
// picture. Replying must not take over the background, nor may the file's bytes end up in the
// outgoing message.
TEST_F(LoadTest, ALocalFileNamedByAReceivedBodyIsNeverSent)
{
    const QByteArray secret("\xFF\xD8\xFF secret local picture");
    const QString local = W.WriteFile(QStringLiteral("private.jpg"), secret);
    const QByteArray text = "From: Eve <eve@sorla.test>\r\nTo: ann@sorla.test\r\nSubject: look\r\n"
                            "Message-ID: <eve@sorla.test>\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
                            "<html><body background=\"" + local.toUtf8() + "\">Hi <img src=\"" + local.toUtf8()
                            + "\"></body></html>\r\n";
    auto answered = ParseText(text);
    TComposeModel& m = Reply(*answered, 1);
    EXPECT_TRUE(m.BackgroundFile.isEmpty());
    EXPECT_TRUE(W.Body.Background.isEmpty());
    ASSERT_TRUE(m.PrepareMessage(false, false, true));
    for (int i = 0; i < m.MailMessage.Attachments().Count(); ++i)
        EXPECT_NE(m.MailMessage.Attachments().Items(i)->Data, secret);
    // Base64 turns nine bytes into twelve characters. This short start of the encoded picture
    // would be found even if the rest were broken into lines.
    EXPECT_FALSE(MessageBytes(m.MailMessage).contains(secret.toBase64().left(12)));
}

// Each header line has to reach its own field. The quoted name contains a comma, which would split
// the recipient in two if the quotes were lost.
TEST_F(LoadTest, FieldsFromTheMessage)
{
    const QByteArray text = "From: Dora <dora@sorla.test>\r\nTo: \"Last, First\" <first@sorla.test>\r\n"
                            "CC: cc@sorla.test\r\nSubject: fields\r\nX-Account: Work\r\nX-Priority: 1\r\n"
                            "Disposition-Notification-To: <dora@sorla.test>\r\n"
                            "In-Reply-To: <older@sorla.test>\r\nNewsgroups: sorla.test\r\n\r\nbody\r\n";
    auto message = ParseText(text);
    TComposeModel& m = W.NewModel();
    // The message has no reply address of its own, so the value expected below can come just from
    // the account.
    W.Account().ReplyTo = QStringLiteral("replies@sorla.test");
    ASSERT_TRUE(m.OpenMessage(*message, nullptr, 0, nullptr, false, true));
    EXPECT_EQ(m.MemoTo, QStringLiteral("\"Last, First\" <first@sorla.test>"));
    EXPECT_EQ(m.MemoCc, QStringLiteral("cc@sorla.test"));
    EXPECT_TRUE(m.HeaderVisible(3));
    EXPECT_EQ(m.EditGroup, QStringLiteral("sorla.test"));
    EXPECT_EQ(m.EditMode, 1) << "a group puts the composer into news mode";
    EXPECT_EQ(m.Priority, ptHigh);
    EXPECT_TRUE(m.ReturnReceipt);
    EXPECT_EQ(m.InReplyTo, QStringLiteral("<older@sorla.test>"));
    EXPECT_EQ(m.EditReplyTo, QStringLiteral("replies@sorla.test"));
    EXPECT_EQ(W.Body.Plain.value(0), QStringLiteral("body"));
    EXPECT_TRUE(m.Saved);
}

// The same signed message is opened as a reply, kind 1, and as a redirect, kind 5. The signature
// lines are counted against each other, so the test does not depend on what else the body holds.
TEST_F(LoadTest, ARedirectNeverTakesTheAccountsReplyAddressAndGetsTwoBreaksAfterTheSignature)
{
    QFile sig(W.Settings.SignaturesFolder + QStringLiteral("Mine.txt"));
    sig.open(QIODevice::WriteOnly);
    sig.write("-- \r\nAnn\r\n");
    sig.close();
    W.Account().Sig = QStringLiteral("Mine");
    W.Account().ReplyTo = QStringLiteral("replies@sorla.test");
    auto message = ParseText("From: a@sorla.test\r\nTo: ann@sorla.test\r\nSubject: r\r\nX-Account: Work\r\n\r\ntext\r\n");
    int after[2] = {0, 0};
    for (quint8 kind : {quint8(1), quint8(5)}) {
        TComposeModel& m = W.NewModel();
        // Both passes write to the same body. Without clearing it, the second would find the
        // signature of the first.
        W.Body.BodyClear();
        ASSERT_TRUE(m.OpenMessage(*message, nullptr, kind, nullptr, true, true));
        EXPECT_EQ(m.EditReplyTo, kind == 5 ? QString() : QStringLiteral("replies@sorla.test")) << int(kind);
        const qsizetype sig = W.Body.Plain.indexOf(QStringLiteral("Ann"));
        // The index is -1 when the signature is missing, and 0 would mean that its separator line
        // is not above it.
        ASSERT_GT(sig, 0) << int(kind);
        // Counts the lines below the name: with ten lines and the name at index 6, three remain.
        // The comparison serves as the index, 0 for the reply and 1 for the redirect.
        after[kind == 5] = int(W.Body.Plain.size() - sig - 1);
    }
    EXPECT_EQ(after[1], after[0] + 2) << "two line breaks after the signature of a redirect";
}

// The quote pane is filled late when it has no height. QuotePending remembers this, and the first
// resize to a real height loads the text and clears the flag.
TEST_F(LoadTest, EditingAStoredMessageShowsTheMessageItself)
{
    auto message = ParseText("From: a@sorla.test\r\nTo: ann@sorla.test\r\nSubject: stored\r\n\r\nstored text\r\n");
    TComposeModel& m = W.NewModel();
    m.EditMode = 3;
    W.Host.QuoteHeight = 0;
    ASSERT_TRUE(m.OpenMessage(*message, nullptr, 0, nullptr, false, true));
    EXPECT_EQ(m.SourceMessage.Subject, QStringLiteral("stored"));
    EXPECT_TRUE(m.QuotePending) << "a shut pane waits for its first height";
    W.Host.QuoteHeight = 80;
    m.PnlQuoteResize();
    EXPECT_FALSE(m.QuotePending);
    EXPECT_TRUE(W.Host.QuoteHtml.join(QString()).contains(QStringLiteral("stored text")));
}

// Even after a failed load the composer must count as saved, so that it does not appear to hold
// changes by the user.
TEST_F(LoadTest, AStyledBodyThatCannotBeLoadedEndsTheLoadSaved)
{
    auto message = ParseText("From: a@sorla.test\r\nTo: ann@sorla.test\r\nSubject: bad\r\n"
                             "Content-Type: text/html\r\n\r\n<html><body>x</body></html>\r\n");
    TComposeModel& m = W.NewModel();
    W.Body.HtmlFails = true;
    EXPECT_FALSE(m.OpenMessage(*message, nullptr, 0, nullptr, false, true));
    EXPECT_TRUE(m.Saved);
    EXPECT_TRUE(m.MemoTo.isEmpty()) << "the steps after the body are skipped";
}

// The same selection is inserted with InsertQuoted on and off. The quoted form adds a spacer line
// and a quote sign, which appears in the HTML as a character entity; the plain form has neither.
TEST_F(LoadTest, QuotePaneSelectionInsertedQuotedOrAsItIs)
{
    for (bool quoted : {true, false}) {
        W.Settings.InsertQuoted = quoted;
        TComposeModel& m = W.NewModel();
        m.QuotePrefix = QStringLiteral("> ");
        W.Body.BodyClear();
        m.InsertQuoteSelection(QStringLiteral("  picked line \r\n"), 0);
        const QString html = W.Body.Html.join(u'\n');
        EXPECT_EQ(html.contains(QStringLiteral("<div>&nbsp;</div>")), quoted) << html.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("picked line")));
        EXPECT_EQ(html.contains(QStringLiteral("&#62;")), quoted) << "one quote level added: " << html.toStdString();
    }
}

// Without a source mailbox there is nowhere to save to. Saved is cleared by hand to make saving
// necessary, and its staying false shows that the click wrote nothing.
TEST_F(LoadTest, AnUnparsableStoredMessageOpensAsItsTextWithNothingToWriteBack)
{
    TComposeModel& m = W.NewModel();
    m.EditMode = 3;
    m.OpenUnparsable("not a message\r\nat all");
    EXPECT_EQ(W.Body.Plain, (QStringList{"not a message", "at all"}));
    EXPECT_EQ(m.SourceMailbox, nullptr);
    m.Saved = false;
    m.MenuSaveLocalClick();
    EXPECT_FALSE(m.Saved) << "nothing is written back";
}

// The query has to be split at its ampersands before the percent codes are decoded. Otherwise the
// %26 in the body would count as a separator and cut "one&two" after the first word.
TEST_F(LoadTest, AMailToAddressFillsTheFields)
{
    TComposeModel& m = W.NewModel();
    m.InitMailTo(QStringLiteral("mailto:a@sorla.test?subject=Hi%20there&body=one%26two"), true);
    EXPECT_EQ(m.MemoTo, QStringLiteral("a@sorla.test"));
    EXPECT_EQ(m.EditSubject, QStringLiteral("Hi there"));
    EXPECT_EQ(W.Body.Plain, QStringList{QStringLiteral("one&two")});
}

// A stored file kept under another name ("chart1.png") is listed, sent and
// kept with the name it came with.
TEST_F(LoadTest, AStoredFileGoesOnUnderTheNameItCameWith)
{
    ASSERT_TRUE(QDir().mkpath(W.Settings.AttachFolder));
    const QString kept = W.Settings.AttachFolder + QStringLiteral("chart1.png");
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("chart bytes");
    file.close();
    // The name header pairs the file's name on disk with the name it came with, divided by a
    // slash, so the kept file can be matched to what the user sees.
    const QByteArray text = "From: Dora <dora@sorla.test>\r\nTo: first@sorla.test\r\nSubject: chart\r\n"
                            "X-Tavo-Attachment: " + kept.toUtf8() + "\r\nX-Tavo-Attachment-Name: chart1.png/chart.png\r\n"
                            "\r\nbody\r\n";
    W.Settings.EncodeAttOut = true;
    for (const bool draft : {false, true}) {
        SCOPED_TRACE(draft ? "draft" : "queued");
        auto message = ParseText(text);
        TComposeModel& m = W.NewModel();
        ASSERT_TRUE(m.OpenMessage(*message, nullptr, 0, nullptr, false, true));
        ASSERT_EQ(m.ListAttach.size(), 1);
        EXPECT_EQ(m.ListAttach[0].Name, QStringLiteral("chart.png"));
        if (draft) {
            ASSERT_TRUE(m.SaveToDraft());
            // A draft is opened again later, so it must keep the pair of names; with the disk name
            // alone the original would be lost.
            const QByteArray stored = W.EmlFiles("Draft").value(0);
            EXPECT_TRUE(stored.contains("X-Tavo-Attachment-Name: chart1.png/chart.png")) << stored.constData();
        } else {
            m.BtnQueueClick();
            const QByteArray queued = W.EmlFiles("Out").value(0);
            EXPECT_TRUE(queued.contains("filename=\"chart.png\"")) << queued.constData();
            // The recipient sees the original name, and the name used on disk must not appear
            // anywhere in the queued message.
            EXPECT_FALSE(queued.contains("chart1.png")) << queued.constData();
        }
    }
}
