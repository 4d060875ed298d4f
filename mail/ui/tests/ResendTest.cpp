// Answers: the reply, forward and redirect builder on stored messages of a
// real store, handed to recording composers.
#include "ControllerTestSupport.h"
#include "RecordingComposer.h"

#include "foundation/CCodePages.h"
#include "foundation/CScopedBinding.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageFiling.h"
#include "mail/model/CmsHeaders.h"
#include "mail/ui/CInstantReply.h"
#include "mail/ui/CResendBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// The text is taken by value because QBuffer needs a byte array it may write to. Buffer and copy
// end with the call, so the message has to be read completely in here.
void Parse(QByteArray text, TmsMessage& message)
{
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    message.LoadFromStream(buffer);
}

QByteArray Written(TmsMessage& message)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    message.SaveToStream(buffer);
    return buffer.data();
}

// Reads the body bytes as UTF-8. A body in another code page has to be decoded with the message's
// own, as the Japanese test does.
QString BodyText(const TmsMessage& message)
{
    return QString::fromUtf8(message.Body.join('\n'));
}

QStringList Addresses(const TmsAddressList& list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << (list[i]->Name.isEmpty() ? list[i]->Address : list[i]->Name + u' ' + list[i]->Address);
    return out;
}

// What python's email package reads from a message: one header per line, or
// "part <type> <filename>" lines.
QString PythonRead(const QByteArray& bytes, const QString& what)
{
    // A second parser reads the bytes, so a mistake that the project's own reader and writer share
    // would still show. With "inner-headers" each attached message gives one line of its header
    // names, in lower case and sorted; any other word is taken as a header name, and a missing
    // header gives an empty string.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, email\n"
                                 "m = email.message_from_bytes(sys.stdin.buffer.read())\n"
                                 "what = sys.argv[1]\n"
                                 "if what == 'parts':\n"
                                 "    [print('part', p.get_content_type(), p.get_filename()) for p in m.walk() "
                                 "if p.get_filename()]\n"
                                 "elif what == 'inner-headers':\n"
                                 "    [print(' '.join(sorted(k.lower() for k in p.get_payload(0).keys()))) for p in m.walk() "
                                 "if p.get_content_type() == 'message/rfc822']\n"
                                 "else:\n"
                                 "    print(m.get(what, ''))\n"),
                  what});
    python.write(bytes);
    // The script reads its input to the end, so the channel has to be closed. Otherwise Python
    // would keep waiting and the call below would run into its 30 seconds.
    python.closeWriteChannel();
    python.waitForFinished(30000);
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

class ResendTest : public MailControllerTest {
protected:
    void SetUp() override
    {
        MailControllerTest::SetUp();
        Account = AddAccount(QStringLiteral("Home"), false, true, false, false);
        Account->Email = QStringLiteral("me@example.org");
    }

    // The parsed message is only a local. The entry returned belongs to the mailbox and must not
    // be used after the box is cleared.
    TIndexItem* StoreText(const QByteArray& text, const QString& folder = QStringLiteral("In"))
    {
        TmsMessage message;
        Parse(text, message);
        return Box(folder)->AddMessage(&message, false, false);
    }
    // Opens In with the messages and selects them all.
    QList<TIndexItem*> Show(const QList<QByteArray>& texts)
    {
        // Needs at least one text, because the first entry is both selected and previewed.
        QList<TIndexItem*> items;
        for (const QByteArray& text : texts)
            items << StoreText(text);
        // Opened after storing, so that the list has a row for each entry when RowOfItem looks for
        // it.
        EXPECT_TRUE(Controller->OpenMailbox(Box(QStringLiteral("In")), false));
        // Drops the selection left from an earlier round before the loop adds the new rows one by
        // one.
        List->SelectOnly(RowOfItem(items.first()));
        for (TIndexItem* item : std::as_const(items))
            RowOfItem(item)->Selected = true;
        // The preview shows the first of them.
        Windows.Shown = items.first();
        return items;
    }
    // Runs the command as if it came from the main frame and gives back the newest composer. It is
    // for commands that do open one; tests that expect none call Run themselves. The reference
    // stays valid while further composers are added.
    TRecordingComposer& Answer(TMenuCommand command)
    {
        Main->Commands().Run(command, {TCommandSender::TKind::Frame, nullptr});
        EXPECT_FALSE(Composers.Windows.empty());
        return Composers.Last();
    }

    // Has to be declared before Bound, which holds its address: members are destroyed in reverse
    // order, so the binding ends while the service still exists.
    TRecordingComposers Composers;
    TScopedBinding<SetComposerService> Bound{&Composers};
    TtwAccount* Account = nullptr;
};

// Each header has to end with its own CRLF, since only the blank line before the body is added
// here. Sender, Message-ID and date are the same for all messages, and several tests rely on Bob
// Brown and src1.
QByteArray Mail(const QByteArray& headers, const QByteArray& body = "Hello there\r\n")
{
    return "From: Bob Brown <bob@example.org>\r\nMessage-ID: <src1@example.org>\r\n"
           "Date: Mon, 14 Dec 2026 01:00:00 +0000\r\n"
           + headers + "\r\n" + body;
}

} // namespace

TEST(ResendSubject, RepliesAndForwards)
{
    // A counted prefix goes up by one, with or without its colon: Re[3] becomes Re[4] and RE[12]
    // becomes Re[13]. Re[0] isn't taken as a count and gets a plain "Re: " in front. An existing
    // prefix in any letter case is kept, a blank subject gets a fixed text, and a redirect changes
    // nothing.
    const struct {
        const char* Subject;
        int Kind;
        const char* Expected;
    } cases[] = {
        {"Re[3]: x", akReply, "Re[4]: x"},
        {"RE[12] x", akReply, "Re[13] x"},
        {"Re[0]: x", akReply, "Re: Re[0]: x"},
        {"re: x", akReply, "re: x"},
        {"", akReply, "Re: Your mail"},
        {"   ", akReplyAll, "Re: Your mail"},
        {"x", akReply, "Re: x"},
        {"FWD: x", akForward, "FWD: x"},
        {"fwd: x", akForwardAtt, "fwd: x"},
        {"", akForward, "Forwarded message"},
        {" x ", akForward, "Fwd: x"},
        {"x", akRedirect, "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResendSubject(QLatin1String(c.Subject), c.Kind), QLatin1String(c.Expected)) << c.Subject;
    // The limit includes the prefix: 4 characters of "Re: " leave room for 251 of the 300.
    EXPECT_EQ(ResendSubject(QString(300, u'a'), akReply).size(), 255);
}

TEST(ResendBuilder, TheSignatureBlockIsFoundInTheLast25Lines)
{
    // The distance counts the separator line itself. With 25 there are 24 signature lines below
    // it, and everything from the separator on goes, leaving "text". With 26 the separator is out
    // of reach and all 27 lines stay.
    for (const int fromEnd : {24, 25, 26}) {
        QStringList lines{QStringLiteral("text"), QStringLiteral("-- ")};
        for (int i = 1; i < fromEnd; ++i)
            lines << QStringLiteral("sig %1").arg(i);
        StripSignature(lines);
        EXPECT_EQ(lines.size(), fromEnd <= 25 ? 1 : fromEnd + 1) << fromEnd << " lines from the end";
    }
}

TEST(ResendBuilder, HeaderLinesGoAtTheBodyTag)
{
    const QStringList header{QStringLiteral("H")};
    const struct {
        QStringList Body;
        QStringList Expected;
        const char* Why;
    } cases[] = {
        {{"<html>", "<body bgcolor=x>text", "more", "</html>"},
         {"<html>", "<body>", "H", "<bzdy bgcolor=x>text", "more", "</html>"},
         "text after the tag: the tag is defused and a bare one opens the header"},
        {{"<html><body>", "text", "</body></html>"},
         {"<html>", "<body>", "H", "text", "</body></html>"},
         "text before the tag is split off"},
        {{"<body", "bgcolor=x>", "text", "end"}, {"<body", "H", "bgcolor=x>", "text", "end"},
         "a tag over two lines: after its first line"},
        {{"plain", "lines"}, {"H", "plain", "lines"}, "no body tag: on top"},
        {{"<body>", "last"}, {"H", "<body>", "last"}, "at the last line: on top"},
    };
    for (const auto& c : cases) {
        // A copy, because the lines are inserted in place and the table is const.
        QStringList body = c.Body;
        InsertHeaderLines(body, header);
        EXPECT_EQ(body, c.Expected) << c.Why;
    }
}

TEST(ResendBuilder, FooterLinesFollowTheDefusedEnd)
{
    // Only the closing tags of the last line are renamed, and a real closing line follows the
    // footer. The </body> in the middle line stays as it is.
    QStringList body{QStringLiteral("<body>"), QStringLiteral("a</body>"), QStringLiteral("</body></html>")};
    AppendHtmlFooter(body, {QStringLiteral("F")});
    EXPECT_EQ(body, (QStringList{"<body>", "a</body>", "</bozy></htzl>", "F", "</body></html>"}));
}

TEST(ResendBuilder, TemplatesOfContactAndAccount)
{
    TMainSettings settings;
    TtwAccount account;
    account.TemplateR = QStringLiteral("Account reply");
    account.TemplateF = QStringLiteral("Account forward");
    account.TemplateB = QStringLiteral("Gone");
    TmsMessage source;
    Parse(Mail("To: me@example.org\r\nSubject: s\r\n"), source);
    // The first name that applies wins: the one given with the request, then the contact's, then
    // the account's for that kind. Forwarding as an attachment uses none, not even the contact's
    // template.
    const struct {
        int Kind;
        QString Given;
        QString Contact;
        const char* Expected;
    } cases[] = {
        {akReply, {}, QStringLiteral("Contact reply"), "Contact reply"},
        {akReply, {}, {}, "Account reply"},
        {akForward, {}, {}, "Account forward"},
        {akForwardAtt, {}, QStringLiteral("Contact reply"), ""},
        {akRedirect, {}, {}, ""},
        {akReply, QStringLiteral("Given"), QStringLiteral("Contact reply"), "Given"},
    };
    for (const auto& c : cases) {
        TResendRequest request;
        request.Source = &source;
        request.Kind = c.Kind;
        request.TemplateName = c.Given;
        request.ExtraAddress = c.Kind == akReply ? QString() : QStringLiteral("x@example.org");
        TResendContext context;
        context.Settings = &settings;
        context.Account = &account;
        // Holds a reference to the current case, so the context must not be used after this round
        // of the loop.
        context.ContactTemplate = [&c](const QString&, int) { return c.Contact; };
        context.TemplateExists = [](const QString& name) { return name != QLatin1String("Gone"); };
        TResendAnswer answer;
        BuildResendAnswer(request, context, answer);
        EXPECT_EQ(answer.TemplateName, QLatin1String(c.Expected)) << c.Kind;
    }
}

TEST_F(ResendTest, AReplyQuotesTheSourceAndMarksIt)
{
    // The source has a counted subject, two earlier references, a line that is already quoted and
    // a signature block, so one reply shows how each of them is treated.
    TIndexItem* item = Show({Mail("To: me@example.org\r\nSubject: Re[3]: x\r\nReferences: <a@x> <b@x>\r\n",
                                  "Hello there\r\n> earlier\r\n-- \r\nBob's signature\r\n")})
                           .first();
    // One script for the reply itself and one for the moment its text is open for editing. The log
    // below shows them in that order, the second with 10 added to the code of the reply event.
    Services.Events.Items.push_back({{true, TEventTrigger::OnReply, eaRunScript, QStringLiteral("before"), {}, false}});
    Services.Events.Items.push_back({{true, TEventTrigger::OnReplyEdit, eaRunScript, QStringLiteral("after"), {}, false}});
    TRecordingComposer& w = Answer(TMenuCommand::ReplyToMessage);
    EXPECT_EQ(w.OpenedKind, akReply);
    EXPECT_EQ(w.Answer.Kind, akReply);
    EXPECT_EQ(w.Message.Subject, QStringLiteral("Re[4]: x"));
    EXPECT_EQ(Addresses(w.Message.Recipients), QStringList{QStringLiteral("Bob Brown bob@example.org")});
    EXPECT_EQ(w.Item, item);
    EXPECT_EQ(w.Answer.InReplyTo, QStringLiteral("<src1@example.org>"));
    // The answer still holds the source's own list. The source's Message-ID joins it at the end in
    // the written message, which is checked further down.
    EXPECT_EQ(w.Answer.References, QStringLiteral("<a@x> <b@x>"));
    EXPECT_EQ(w.Answer.SourceFlags, 0);
    // This is the composer's copy of the source, so the new subject must not have found its way
    // into it.
    EXPECT_EQ(w.Source.Subject, QStringLiteral("Re[3]: x"));
    EXPECT_EQ(w.Answer.QuotePrefix, QStringLiteral(">"));
    const QString body = BodyText(w.Message);
    EXPECT_TRUE(body.startsWith(QLatin1String("<html><head><basefont face=\"Tahoma\""))) << body.toStdString();
    // Each level in its colour, with its marks.
    EXPECT_TRUE(body.contains(QLatin1String("<font color=\"#000080\">&#62;&nbsp;Hello there</font>"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QLatin1String("<font color=\"#800000\">&#62;&#62;&nbsp;earlier</font>"))) << body.toStdString();
    EXPECT_FALSE(body.contains(QLatin1String("signature"))) << "the signature block is left out";
    EXPECT_TRUE(w.InsertSig);
    EXPECT_TRUE(w.Show);
    // Exactly one call: the window is shown, and nothing is sent or closed.
    EXPECT_EQ(w.Calls, QStringList{QStringLiteral("Show")});
    // The lower two bits are masked out, so the check holds for each of the four icons in a group.
    // The group starts at 4 for a reply, 8 for a forward and 12 for a redirect.
    EXPECT_EQ(item->Icon & ~3, 4) << "the W icons";
    EXPECT_TRUE(item->Flags & ifReplied);
    EXPECT_EQ(Services.Calls.filter(QStringLiteral("RunOnMessage")),
              (QStringList{QStringLiteral("RunOnMessage before message In %1").arg(EventKindCode(TEventTrigger::OnReply)),
                           QStringLiteral("RunOnMessage after message In %1").arg(EventKindCode(TEventTrigger::OnReply) + 10)}));

    // Looks at the bytes that would be sent. The reply has to name the source in In-Reply-To and
    // at the end of References, but must not carry the source's Message-ID as its own.
    const QByteArray written = Written(w.Message);
    EXPECT_EQ(PythonRead(written, QStringLiteral("In-Reply-To")), QStringLiteral("<src1@example.org>"));
    EXPECT_TRUE(PythonRead(written, QStringLiteral("References")).endsWith(QLatin1String("<b@x> <src1@example.org>")));
    EXPECT_EQ(PythonRead(written, QStringLiteral("Message-ID")), QString()) << "the source's identity stays with it";
}

TEST_F(ResendTest, AReplyToJapaneseMailQuotesItsText)
{
    Show({Mail("To: me@example.org\r\nSubject: x\r\nContent-Type: text/plain; charset=iso-2022-jp\r\n",
               "\x1b$BF|K\\8l$N%a!<%k\x1b(B\r\n")});
    TRecordingComposer& w = Answer(TMenuCommand::ReplyToMessage);
    // The body need not be UTF-8, so it is decoded with the code page the message names for
    // display.
    const QString quoted = CodePages::DecodeCodePageText(w.Message.Body.join('\n'), w.Message.DisplayCodePage());
    EXPECT_TRUE(quoted.contains(QStringLiteral("日本語のメール"))) << quoted.toStdString();
}

TEST_F(ResendTest, ReplyToAllLeavesTheOwnAddressOut)
{
    const struct {
        QByteArray Headers;
        QStringList To, Cc;
        const char* Why;
    } cases[] = {
        {"To: me@example.org, Carol <carol@example.org>\r\nCC: ME@example.org, dave@example.org\r\nSubject: a\r\n",
         {"Bob Brown bob@example.org", "Carol carol@example.org"},
         {"dave@example.org"},
         "the own address goes from To and CC"},
        {"Reply-To: me@example.org\r\nTo: me@example.org, carol@example.org\r\nSubject: a\r\n",
         {"Bob Brown me@example.org", "carol@example.org"},
         {},
         "except as the first To entry"},
    };
    for (const auto& c : cases) {
        Show({Mail(c.Headers)});
        TRecordingComposer& w = Answer(TMenuCommand::ReplyToAll);
        EXPECT_EQ(Addresses(w.Message.Recipients), c.To) << c.Why;
        EXPECT_EQ(Addresses(w.Message.CC), c.Cc) << c.Why;
        // Frees the entries, so that the next round opens a box with its own message only. The
        // composer has its own copies and isn't touched.
        Box(QStringLiteral("In"))->ClearItems();
        EXPECT_TRUE(List->ItemList.isEmpty()) << "the open list lets go of the freed messages";
    }
}

TEST_F(ResendTest, TheReplyListTakesTheSendersName)
{
    const struct {
        QByteArray Headers;
        QStringList To;
        const char* Why;
    } cases[] = {
        {"Reply-To: list@example.org <list@example.org>\r\n", {"Bob Brown list@example.org"}, "name equal to the address"},
        {"Reply-To: list@example.org\r\nList-Post: <mailto:list@example.org>\r\n", {"list@example.org"},
         "not on a mailing list"},
        {"Reply-To: \"Lee, Ann\" <ann@example.org>, b2@example.org\r\n",
         {"Lee, Ann ann@example.org", "Bob Brown b2@example.org"}, "two entries, one quoted with a comma"},
    };
    for (const auto& c : cases) {
        Show({Mail("To: me@example.org\r\nSubject: a\r\n" + c.Headers)});
        EXPECT_EQ(Addresses(Answer(TMenuCommand::ReplyToMessage).Message.Recipients), c.To) << c.Why;
        Box(QStringLiteral("In"))->ClearItems();
    }
}

TEST_F(ResendTest, WithoutQuoteRepliesTheReplyIsEmpty)
{
    Main->Settings.Message.QuoteReplies = false;
    Show({Mail("To: me@example.org\r\nSubject: a\r\n")});
    EXPECT_TRUE(Answer(TMenuCommand::ReplyToMessage).Message.Body.isEmpty());
}

// A reply loses the attachments; without the quote character it keeps the
// HTML, and with it the pictures that HTML shows.
TEST_F(ResendTest, AReplyKeepsOnlyThePicturesItsHtmlShows)
{
    // A mixed message holding a related group and a PDF. The HTML shows the picture through
    // cid:pic1@x, which is the picture's Content-ID; nothing in the HTML refers to the PDF.
    const QByteArray related =
        "To: me@example.org\r\nSubject: pictures\r\nMime-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"mix\"\r\n\r\n"
        "--mix\r\nContent-Type: multipart/related; boundary=\"rel\"\r\n\r\n"
        "--rel\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<p>Look</p><img src=\"cid:pic1@x\">\r\n"
        "--rel\r\nContent-Type: image/png\r\nContent-ID: <pic1@x>\r\nContent-Transfer-Encoding: base64\r\n\r\n"
        "iVBORw==\r\n--rel--\r\n"
        "--mix\r\nContent-Type: application/pdf; name=\"a.pdf\"\r\n"
        "Content-Disposition: attachment; filename=\"a.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
        "JVBERg==\r\n--mix--\r\n";
    for (const bool quoteChar : {true, false}) {
        SCOPED_TRACE(quoteChar);
        Main->Settings.Message.UseQuoteChar = quoteChar;
        // The body argument is empty because the text above already has its blank line and all
        // parts.
        Show({Mail(related, {})});
        TRecordingComposer& w = Answer(TMenuCommand::ReplyToMessage);
        QStringList ids;
        for (int i = 0; i < w.Message.Attachments().Count(); ++i)
            ids << w.Message.Attachments()[i]->ContentID;
        // An attachment without a Content-ID would add an empty string to the list, so this
        // comparison also proves that the PDF is gone.
        EXPECT_EQ(ids, quoteChar ? QStringList() : QStringList{QStringLiteral("pic1@x")});
        EXPECT_EQ(BodyText(w.Message).contains(QLatin1String("cid:pic1@x")), !quoteChar);
        Box(QStringLiteral("In"))->EmptyMailbox();
    }
}

TEST_F(ResendTest, WithoutMarkReadAutoAReplyMarksTheSourceRead)
{
    Main->Settings.Program.MarkReadAuto = false;
    TIndexItem* item = Show({Mail("To: me@example.org\r\nSubject: a\r\n")}).first();
    // Showing the message has to leave it unread with this setting, or the check after the reply
    // would prove nothing.
    ASSERT_TRUE(item->Unread);
    Answer(TMenuCommand::ReplyToMessage);
    EXPECT_FALSE(item->Unread);
}

TEST_F(ResendTest, AForwardKeepsTheBodyAndTheSubjectRule)
{
    // Replaces the header lines a forward puts above the text, so that the test can look for a
    // line of its own.
    Main->Settings.Message.ForwardHeader = {QStringLiteral("----- Forwarded -----")};
    TIndexItem* item = Show({Mail("To: me@example.org\r\nSubject: FWD: x\r\n")}).first();
    TRecordingComposer& w = Answer(TMenuCommand::ForwardMessage);
    EXPECT_EQ(w.OpenedKind, akForward);
    EXPECT_EQ(w.Message.Subject, QStringLiteral("FWD: x"));
    // Unlike a reply, a forward takes no address from the source; the user has to fill it in.
    EXPECT_EQ(w.Message.Recipients.Count(), 0);
    const QString body = BodyText(w.Message);
    EXPECT_TRUE(body.contains(QLatin1String("----- Forwarded -----"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QLatin1String("Hello there"))) << body.toStdString();
    EXPECT_FALSE(body.contains(QLatin1String("&gt; Hello"))) << "forwards are not quoted";
    EXPECT_EQ(item->Icon & ~3, 8);
    EXPECT_TRUE(item->Flags & ifForwarded);
}

TEST_F(ResendTest, ThreeForwardedBecomeOneMessageWithThreeParts)
{
    Show({Mail("To: me@example.org\r\nSubject: one\r\n"), Mail("To: me@example.org\r\nSubject: two\r\n"),
          Mail("To: me@example.org\r\nSubject: three\r\n")});
    // All three have to be selected, as the command works on the selection.
    ASSERT_EQ(List->SelectedItems().size(), 3);
    TRecordingComposer& w = Answer(TMenuCommand::ForwardMessage);
    // One composer for the whole selection. The plain forward command turns into a forward as
    // attachments when several messages are selected, and the subject is the fixed text because no
    // single source can supply it.
    ASSERT_EQ(Composers.Windows.size(), 1u);
    EXPECT_EQ(w.OpenedKind, akForwardAtt);
    EXPECT_EQ(w.Message.Subject, QStringLiteral("Forwarded message"));
    const QString parts = PythonRead(Written(w.Message), QStringLiteral("parts"));
    EXPECT_EQ(parts.count(QLatin1String("part message/rfc822 Attached Message.eml")), 3) << parts.toStdString();
}

TEST_F(ResendTest, OneForwardedAsAttachmentCarriesTheStrippedSource)
{
    TIndexItem* item = Show({Mail("To: me@example.org\r\nSubject: one\r\nX-Account: Home\r\n")}).first();
    TRecordingComposer& w = Answer(TMenuCommand::ForwardAttMessage);
    EXPECT_EQ(w.Message.Subject, QStringLiteral("Fwd: one"));
    ASSERT_EQ(w.Message.Attachments().Count(), 1);
    const TmsAttItem* part = w.Message.Attachments()[0];
    EXPECT_EQ(part->ContentType, QStringLiteral("message/rfc822"));
    EXPECT_EQ(part->FileName, QStringLiteral("Attached Message.eml"));
    // The expected headers come from the store through the same StripInternalHeaders, so the test
    // follows that function's idea of what is internal. X-Account is checked separately below.
    TmsMessage expected;
    Box(QStringLiteral("In"))->LoadMessage(item, &expected, true);
    StripInternalHeaders(expected);
    // The store's separator line is no header.
    expected.Headers.removeIf([](const QByteArray& line) { return line.startsWith("From "); });
    TmsMessage attached;
    Parse(part->Data, attached);
    // The writer puts the store's own fields in its order.
    QByteArrayList got = attached.Headers, want = expected.Headers;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    EXPECT_TRUE(GetHeaderField(attached.Headers, QStringLiteral("X-Account")).isEmpty());
    const QString parts = PythonRead(Written(w.Message), QStringLiteral("parts"));
    EXPECT_EQ(parts, QStringLiteral("part message/rfc822 Attached Message.eml"));
}

// A stored message forwarded as an attachment, alone or with another, goes
// whole: its stored file back among its own parts, under the name it came
// with, and none of the store's local headers (paths, arrival) in it.
class ForwardWholeTest : public ResendTest {
protected:
    QByteArray StoredWithChart()
    {
        // Puts a real file into the attachments folder and gives back a message that refers to it
        // through the store's own headers. The name header has the stored name before the slash
        // and the original after it, so chart1.png on disk has to leave as chart.png.
        const QString folder = GetAttachmentsFolder();
        EXPECT_TRUE(QDir().mkpath(folder));
        Kept = QDir(folder).filePath(QStringLiteral("chart1.png"));
        // The local file object closes the file when the function returns, so the content is on
        // disk before a forward reads it.
        QFile file(Kept);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromBase64(
            "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="));
        return Mail("To: me@example.org\r\nSubject: with chart\r\nX-Tavo-Attachment: " + Kept.toUtf8()
                    + "\r\nX-Tavo-Attachment-Name: chart1.png/chart.png\r\nX-Tavo-Import-From: /home/me/old.mbx\r\n");
    }

    void ExpectWhole(TMenuCommand command, const QList<QByteArray>& messages)
    {
        // Uses Kept, so the messages have to include one from StoredWithChart; as an argument it
        // is built before this line runs.
        Show(messages);
        TRecordingComposer& w = Answer(command);
        const QByteArray written = Written(w.Message);
        const QString parts = PythonRead(written, QStringLiteral("parts"));
        EXPECT_EQ(parts.count(QLatin1String("part message/rfc822 Attached Message.eml")), messages.size()) << parts.toStdString();
        // The stored file has to turn up as a part inside the attached message under its original
        // name, and the name on disk must not appear.
        EXPECT_TRUE(parts.contains(QLatin1String("part image/png chart.png"))) << parts.toStdString();
        EXPECT_FALSE(parts.contains(QLatin1String("chart1.png"))) << parts.toStdString();
        const QString headers = PythonRead(written, QStringLiteral("inner-headers"));
        // One line for each attached message, so a missing message can't hide behind the checks
        // for absent headers that follow.
        EXPECT_EQ(headers.split(u'\n').size(), messages.size()) << headers.toStdString();
        // An empty "X-Account:" the store keeps says nothing.
        for (const char* local : {"x-tavo-", "delivery-date", "status"})
            EXPECT_FALSE(headers.contains(QLatin1String(local))) << local << ": " << headers.toStdString();
        // Searches the raw bytes for the folder, since a path could also slip out somewhere the
        // header check doesn't look. indexOf gives -1 when it isn't found; on a hit, the output
        // shows up to 300 bytes before it.
        const qsizetype at = written.indexOf(QFileInfo(Kept).path().toUtf8());
        EXPECT_LT(at, 0) << "no local path leaves: " << written.mid(std::max<qsizetype>(0, at - 300), 400).constData();
    }

    QString Kept;
};

TEST_F(ForwardWholeTest, OneForwardedAsAnAttachment)
{
    ExpectWhole(TMenuCommand::ForwardAttMessage, {StoredWithChart()});
}

TEST_F(ForwardWholeTest, SeveralForwardedAtOnce)
{
    // Uses the plain forward command: with two messages selected it has to attach them whole, just
    // as the attachment command does for one.
    ExpectWhole(TMenuCommand::ForwardMessage, {StoredWithChart(), Mail("To: me@example.org\r\nSubject: other\r\n")});
}

TEST_F(ResendTest, ARedirectKeepsTheSenderAndHasNoSignature)
{
    TIndexItem* item = Show({Mail("To: me@example.org\r\nSubject: r\r\n")}).first();
    TRecordingComposer& w = Answer(TMenuCommand::BounceMessage);
    EXPECT_EQ(w.Message.Subject, QStringLiteral("r"));
    // The original sender is handed over separately, so that the message can go on in Bob's name.
    // With someone else's mail, the own signature has no place either.
    EXPECT_EQ(w.RedirectFrom.Address, QStringLiteral("bob@example.org"));
    EXPECT_FALSE(w.InsertSig);
    EXPECT_EQ(item->Icon & ~3, 12);
    EXPECT_TRUE(item->Flags & ifRedirected);
}

TEST_F(ResendTest, AnInstantReplyIsSentWithoutShowing)
{
    TIndexItem* item = Show({Mail("To: me@example.org\r\nSubject: a\r\n")}).first();
    TmsMessage source;
    bool html = false;
    ASSERT_TRUE(Controller->PrepareMessage(item, source, html));
    TResendRequest request;
    // The request only points at the message, so source has to live until Resend returns. The
    // composer takes its own copy.
    request.Source = &source;
    // Having this text is what makes the reply instant: it is added to the body and the message is
    // sent, without the window being shown.
    request.InstantText = QStringLiteral("Thanks!");
    Controller->Resend({TCommandSender::TKind::MessageWindow, nullptr}, request, item);
    TRecordingComposer& w = Composers.Last();
    EXPECT_FALSE(w.Show);
    EXPECT_EQ(w.AddedText, QStringLiteral("Thanks!"));
    EXPECT_EQ(w.Calls, QStringList{QStringLiteral("Send")});
}

// Typed text under a message goes out as a reply of it; the entry is marked
// only while the list holds it (a message window outlives its folder's listing).
TEST_F(ResendTest, AnInstantReplyAnswersTheWindowsMessage)
{
    TIndexItem* listed = Show({Mail("To: me@example.org\r\nSubject: a\r\n")}).first();
    // Stored in another folder than the one that is open, so the list has no row for it.
    TIndexItem* elsewhere = StoreText(Mail("To: me@example.org\r\nSubject: b\r\n"), QStringLiteral("Out"));
    for (TIndexItem* item : {listed, elsewhere}) {
        TmsMessage message;
        bool html = false;
        ASSERT_TRUE(Controller->PrepareMessage(item, message, html));
        SendInstantReply(*Controller, {TCommandSender::TKind::MessageWindow, nullptr}, message, item,
                         QStringLiteral("Thanks!"));
        TRecordingComposer& w = Composers.Last();
        EXPECT_EQ(w.Answer.Kind, akReply);
        EXPECT_EQ(w.Message.Subject, QStringLiteral("Re: ") + message.Subject);
        EXPECT_FALSE(w.Show);
        EXPECT_EQ(w.AddedText, QStringLiteral("Thanks!"));
        EXPECT_EQ(w.Calls, QStringList{QStringLiteral("Send")});
        // Only the listed entry may be handed on for marking. The reply to the other one is sent
        // just the same, but with a null entry.
        EXPECT_EQ(w.Item, item == listed ? item : nullptr) << message.Subject.toStdString();
        EXPECT_EQ(message.Subject, item == listed ? QStringLiteral("a") : QStringLiteral("b")) << "the window's own message is kept";
    }
}

TEST_F(ResendTest, NoAccountGivesTheErrorAndNoComposer)
{
    // Cleared first, so that the default doesn't go on pointing at one of the accounts removed in
    // the next line.
    Main->DefaultAccount = nullptr;
    Main->Accounts()->Clear();
    Show({Mail("To: me@example.org\r\nSubject: a\r\n")});
    // Run directly, because Answer expects a composer and none may be created here.
    Main->Commands().Run(TMenuCommand::ReplyToMessage, {});
    EXPECT_TRUE(Composers.Windows.empty());
    EXPECT_EQ(Ui.Base.Log.last().Text, QStringLiteral("No accounts defined! Please setup one by pressing F3."));
}

TEST_F(ResendTest, NothingShownInThePreviewIsNothingToSend)
{
    Show({Mail("To: me@example.org\r\nSubject: a\r\n")});
    // Has to come after Show, which makes the first message the previewed one. With a preview
    // open, the command answers what is shown there, so the selected row alone isn't enough.
    Windows.Preview = true;
    Windows.Shown = nullptr;
    Main->Commands().Run(TMenuCommand::ReplyToMessage, {});
    EXPECT_TRUE(Composers.Windows.empty());
    EXPECT_EQ(Ui.Base.Log.last().Text, QStringLiteral("Nothing to send"));
}
