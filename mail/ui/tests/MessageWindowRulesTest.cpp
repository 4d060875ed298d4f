// What a message shows first, the header bar's texts, the attachment rows
// and what deciphering a shown message decides.
#include "foundation/CCommandLink.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMessageCipher.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CMessageWindowRules.h"
#include "shell/CSettingsSections.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Joins headers and body with the blank line that ends a message's header part. The headers must
// already end in a line break, or the added one would just finish the last header and the body
// would be read as more headers.
void Load(TmsMessage& message, const QByteArray& headers, const QByteArray& body)
{
    QByteArray text = headers + "\r\n" + body;
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    message.LoadFromStream(buffer);
}

} // namespace

TEST(MessageWindowRules, FirstPageOfEachKindOfMessage)
{
    const QByteArray plain = "From: a@example.org\r\nSubject: s\r\n";
    // Size decides at the boundary: 20000 body bytes show no page first, 20001 give Opening. For
    // X-Encrypted-By the value counts, not the header's presence, as "other" gives None. With both
    // download headers set, Busy wins over Downloading.
    struct Case {
        QByteArray Headers;
        QByteArray Body;
        TFirstPage Page;
    } cases[] = {
        {plain, "short\r\n", TFirstPage::None},
        {plain, QByteArray(20000, 'x'), TFirstPage::None},
        {plain, QByteArray(20001, 'x'), TFirstPage::Opening},
        {plain + "X-Encrypted-By: SoRLA 1.0\r\n", "AAAA\r\n", TFirstPage::Enciphered},
        {plain + "X-Encrypted-By: tavo\r\n", "AAAA\r\n", TFirstPage::Enciphered},
        {plain + "X-Encrypted-By: other\r\n", "AAAA\r\n", TFirstPage::None},
        {plain + "X-Tavo-Downloaded: 0\r\n", "", TFirstPage::Downloading},
        {plain + "X-Tavo-Downloaded: 0\r\nX-Tavo-Download-Busy: 1\r\n", "", TFirstPage::Busy},
    };
    for (const Case& c : cases) {
        TmsMessage message;
        Load(message, c.Headers, c.Body);
        EXPECT_EQ(FirstPageOf(message), c.Page) << c.Headers.constData() << c.Body.size();
    }
    // Never loaded, so it has neither headers nor body; the download cases above have an empty
    // body too but still get their own pages.
    TmsMessage empty;
    EXPECT_EQ(FirstPageOf(empty), TFirstPage::Empty);
    EXPECT_TRUE(NoticePageHtml(TFirstPage::Empty).contains(QLatin1String("No message selected.")));
    EXPECT_TRUE(NoticePageHtml(TFirstPage::Enciphered)
                    .contains(MakeCommandLink(QStringLiteral("tavodecrypt:"), QStringLiteral("message"))));
}

// The bar reads "<word> <label>": the label is the name, or the bare address
// when the address has no name.
TEST(MessageWindowRules, HeaderBarAddressForIncomingSentAndFeedMessages)
{
    struct Case {
        QByteArray Headers;
        bool Feed;
        QString Address;
        const char* Word;
        QString Label;
    } cases[] = {
        {"From: Ann <ann@example.org>\r\nTo: Bob <bob@example.org>\r\n", false, QStringLiteral("Ann <ann@example.org>"),
         "from", QStringLiteral("Ann")},
        {"From: Ann <ann@example.org>\r\nTo: Bob <bob@example.org>\r\nStatus: S\r\n", false,
         QStringLiteral("Bob <bob@example.org>"), "to", QStringLiteral("Bob")},
        {"From: Ann <ann@example.org>\r\nTo: bob@example.org\r\nStatus: S\r\n", false,
         QStringLiteral(" <bob@example.org>"), "to", QStringLiteral("bob@example.org")},
        {"From: ann@example.org\r\nTo: Bob <bob@example.org>\r\n", false, QStringLiteral(" <ann@example.org>"), "from",
         QStringLiteral("ann@example.org")},
        {"From: Ann <ann@example.org>\r\nStatus: QR\r\n", false, QStringLiteral("-"), "to", QStringLiteral("-")},
        {"From: News <feed@example.org>\r\nX-Account: Planet\r\n", true, QStringLiteral("Planet"), "from",
         QStringLiteral("Planet")},
    };
    for (const Case& c : cases) {
        TmsMessage message;
        Load(message, c.Headers, "x\r\n");
        const QString address = HeaderBarAddress(message, c.Feed);
        EXPECT_EQ(address, c.Address) << c.Headers.constData();
        EXPECT_EQ(HeaderBarAddressWord(message), QLatin1String(c.Word)) << c.Headers.constData();
        EXPECT_EQ(HeaderBarAddressLabel(address), c.Label) << c.Headers.constData();
    }
}

TEST(MessageWindowRules, SubjectIsCutInStepsOfFourDownToTwelve)
{
    const QString subject(100, u'a');
    QList<int> tried;
    const QString narrow = FittedSubject(subject, [&](const QString& t) {
        tried << t.size();
        return false;
    });
    EXPECT_EQ(tried.first(), 80);
    // Lengths of 80, 76 and so on down to 12 make (80 - 12) / 4 + 1 = 18 tries.
    EXPECT_EQ(tried.size(), 18);
    // With nothing accepted a text still comes back, the same one that a limit of 15 characters
    // leads to.
    EXPECT_EQ(narrow, FittedSubject(subject, [](const QString& t) { return t.size() <= 15; }));
    EXPECT_EQ(FittedSubject(QStringLiteral("Short"), [](const QString&) { return true; }), QStringLiteral("Short"));
}

TEST(MessageWindowRules, PaneSizeAndHeaderColour)
{
    EXPECT_EQ(CappedAttachPaneSize(150), 150);
    EXPECT_EQ(CappedAttachPaneSize(201), kMaxAttachPaneSize);
    TMarksSettings marks;
    marks.Col[2] = 0x000000;
    EXPECT_EQ(HeaderBarColour(3, true, marks, 0x123456, 0x000000), MixColors(0x000000, 0xFFFFFF));
    // With mark 0 and the flag set the last colour is mixed with white; with the flag clear
    // 0x123456 comes back unmixed.
    EXPECT_EQ(HeaderBarColour(0, true, marks, 0x123456, 0x0000FF), MixColors(0x0000FF, 0xFFFFFF));
    EXPECT_EQ(HeaderBarColour(0, false, marks, 0x123456, 0x0000FF), 0x123456);
}

TEST(MessageWindowRules, AttachmentRowsFindMovedFilesAndCleanPartNames)
{
    QTemporaryDir attach;
    QFile kept(QDir(attach.path()).filePath(QStringLiteral("kept.txt")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("12345");
    // Closing writes the five bytes out, so that the size found on disk below is 5.
    kept.close();
    TmsMessage message;
    // The stored paths point elsewhere; kept.txt is found by its file name in the attachment
    // folder, and gone.txt is not there either.
    Load(message,
         "From: a@example.org\r\nX-Tavo-Attachment: /nowhere/kept.txt\r\nX-Tavo-Attachment: /nowhere/gone.txt\r\n",
         "body\r\n");
    const char* names[] = {"..", "../x", "/etc/passwd", "-rf"};
    for (const char* name : names) {
        auto* part = new TmsAttItem;
        part->Data = "data";
        part->SetFileName(QString::fromLatin1(name));
        message.Attachments().Add(part);
    }
    const QList<TAttachmentRow> rows = AttachmentRows(message, attach.path());
    // Two rows for the header lines come first, then four for the parts. The loop further down
    // relies on this count and order when it reads rows 2 to 5.
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0].Name, QStringLiteral("kept.txt"));
    EXPECT_FALSE(rows[0].Missing);
    EXPECT_EQ(rows[0].Size, 5);
    EXPECT_TRUE(rows[1].Missing);
    EXPECT_EQ(rows[1].SizeText, kAttachedFileMissing);
    // States what a row name must not be or contain instead of one exact result, so the
    // replacement name is left open.
    for (int i = 2; i < 6; ++i) {
        EXPECT_NE(rows[i].Part, nullptr);
        EXPECT_FALSE(rows[i].Name.contains(u'/')) << rows[i].Name.toStdString();
        EXPECT_NE(rows[i].Name, QStringLiteral(".."));
        EXPECT_FALSE(rows[i].Name.startsWith(u'-'));
    }
}

TEST(MessageWindowRules, CopyTrimsOuterLineEndsOnly)
{
    // Outer spaces and the line break inside the text stay. A no-break space becomes an ordinary
    // one and is kept at the end as well. A null QString equals an empty one in Qt, so the last
    // case accepts either.
    struct Case {
        QString Selection;
        QString Copied;
    } cases[] = {
        {QStringLiteral("\r\n\r\nHello\r\nworld\r\n"), QStringLiteral("Hello\r\nworld")},
        {QStringLiteral("  indented  \n"), QStringLiteral("  indented  ")},
        {QStringLiteral("a\u00A0b\u00A0"), QStringLiteral("a b ")},
        {QStringLiteral("\n\r\n"), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CopyTextOfSelection(c.Selection), c.Copied);
}

TEST(MessageWindowRules, F11ZoomsToTheWorkAreaAndBack)
{
    TZoomState state;
    EXPECT_EQ(ToggleWindowZoom(state, 120, 400, 0, 1000), qMakePair(0, 1000));
    EXPECT_TRUE(state.Zoomed);
    // The numbers passed are now those of the zoomed window, so 120 and 400 can come from nowhere
    // but the state saved by the first call.
    EXPECT_EQ(ToggleWindowZoom(state, 0, 1000, 0, 1000), qMakePair(120, 400));
    EXPECT_FALSE(state.Zoomed);
}

namespace {

// Takes the enciphered text from the form's seventh line, index 6. value() gives an empty array
// when the form has fewer lines, and trimmed() removes a carriage return left by splitting at line
// feeds.
QByteArrayList CipherBodyOf(const QByteArray& form)
{
    QByteArrayList body = form.split('\n');
    return {body.value(6).trimmed()};
}

} // namespace

// The right password opens the body; a wrong one leaves it shut; the right
// one on a damaged text gives the error page's message.
TEST(MessageWindowRules, DecipherTellsAWrongPasswordFromDamage)
{
    // A whole message, headers included, so that opening it must give back every byte and not just
    // the body.
    const QByteArray clear = "From: Ann <ann@example.org>\r\nSubject: Secret\r\n\r\nThe plan.\r\n";
    const QByteArray form = MakeEncipheredForm(clear, QStringLiteral("pass"), QStringLiteral("Sorla 2.0"),
                                               QStringLiteral("Mon, 14 Dec 2026 08:00:00 +0000"));
    const QByteArrayList body = CipherBodyOf(form);
    QByteArray text;
    EXPECT_EQ(DecipherBody(body, QStringLiteral("pass"), text), TDecipher::Opened);
    EXPECT_EQ(text, clear);
    EXPECT_EQ(DecipherBody(body, QStringLiteral("wrong"), text), TDecipher::WrongPassword);
    EXPECT_EQ(DecipherBody(body, QString(), text), TDecipher::WrongPassword);
    QByteArray damaged = body.first();
    // Picks a letter that differs from the one there, so the text is changed whatever the cipher
    // produced.
    damaged[40] = damaged[40] == 'A' ? 'B' : 'A';
    EXPECT_EQ(DecipherBody({damaged}, QStringLiteral("pass"), text), TDecipher::Damaged);
    EXPECT_EQ(DecipherBody({damaged.left(50)}, QStringLiteral("pass"), text), TDecipher::Damaged);
    EXPECT_TRUE(DecryptionErrorMessage().contains("Decryption Error"));
}

TEST(MessageWindowRules, ADecipheredRowTakesItsColumns)
{
    const struct {
        QByteArray Headers;
        // Expected on a scale where 2 becomes 1 and 4 becomes 5; words after the number are
        // ignored, and 0 or no header gives 3.
        int Priority;
        int Mark;
    } cases[] = {
        {"X-Priority: 2 (High)\r\n", 1, 0}, {"X-Priority: 4\r\nX-Mark: 3\r\n", 5, 3},
        {"X-Priority: 0\r\n", 3, 0},         {"X-Mark: 0\r\n", 3, 0},
    };
    for (const auto& c : cases) {
        TmsMessage message;
        Load(message, "From: Ann <ann@example.org>\r\nTo: Bob <bob@example.org>, c@example.org\r\n" + c.Headers,
             QByteArray(3000, 'x'));
        TIndexItem item;
        UpdateDecipheredItem(item, message);
        EXPECT_EQ(item.To, QStringLiteral("Bob <bob@example.org>"));
        EXPECT_EQ(item.SizeText, QStringLiteral("3"));
        EXPECT_EQ(item.Priority, c.Priority) << c.Headers.constData();
        EXPECT_EQ(item.Mark, c.Mark) << c.Headers.constData();
    }
}

TEST(MessageWindowRules, DropResultTexts)
{
    const std::pair<Qt::DropAction, const char*> cases[] = {
        {Qt::CopyAction, "Attachment copied"},
        {Qt::MoveAction, "Attachment moved"},
        {Qt::LinkAction, "Attachment linked"},
        {Qt::IgnoreAction, "Drop was cancelled"},
        {Qt::TargetMoveAction, "Drop cancelled"},
    };
    for (const auto& [result, text] : cases)
        EXPECT_EQ(DropResultText(result), QLatin1String(text));
}

// "New Appointment..." and "New Task..." from a message: the selection, or
// the body as text (HTML read as text, UTF-8 decoded, cut to 400).
TEST(MessageWindowRules, CalendarEntriesFromAMessage)
{
    const QByteArray headers = "From: Ann Example <ann@example.org>\r\nSubject:  \t Lunch on Friday \r\n";
    const QByteArray html = headers + "Content-Type: text/html; charset=utf-8\r\n";
    struct Case {
        QByteArray Headers, Body;
        QString Selection, Notes;
        const char* Why;
    } cases[] = {
        {headers, "\r\nAt noon.\r\n\r\n", {}, "At noon.", "the body, trimmed"},
        {headers, "At noon.\r\n", QStringLiteral("\r\n\t picked text \x01\r\n"), "picked text", "the selection first"},
        {html, "<html><body><p>Caf\xc3\xa9 at <b>one</b></p></body></html>\r\n", {}, QStringLiteral("Caf\u00e9 at one"),
         "HTML read as UTF-8 text"},
    };
    for (const Case& c : cases) {
        TmsMessage message;
        Load(message, c.Headers, c.Body);
        const TCalendarEntryText entry = CalendarEntryOfMessage(message, c.Selection);
        EXPECT_EQ(entry.Subject, QStringLiteral("Lunch on Friday")) << c.Why;
        // simplified() folds white space on the test's side, so line breaks left by the HTML
        // conversion do not matter. The \x01 is not white space and must already have been removed
        // by the call.
        EXPECT_EQ(entry.Notes.simplified(), c.Notes) << c.Why;
        EXPECT_EQ(entry.Contact, QStringLiteral("Ann Example <ann@example.org>")) << c.Why;
    }
    TmsMessage longer;
    Load(longer, headers, QByteArray(1000, 'x') + "\r\n");
    const QString notes = CalendarEntryOfMessage(longer, {}).Notes;
    // The limit includes the three dots, so at most 397 characters of the body remain.
    EXPECT_LE(notes.size(), 400);
    EXPECT_TRUE(notes.endsWith(QLatin1String("..."))) << "a long body is cut";

    // From a list row the notes come from Preview; subject and notes are trimmed, and the contact
    // is From unchanged.
    TIndexItem item;
    item.Subject = QStringLiteral(" Plans ");
    item.Preview = QStringLiteral("\r\nSee you there\r\n");
    item.From = QStringLiteral("Bob <bob@example.org>");
    const TCalendarEntryText row = CalendarEntryOfItem(item);
    EXPECT_EQ(row.Subject, QStringLiteral("Plans"));
    EXPECT_EQ(row.Notes, QStringLiteral("See you there"));
    EXPECT_EQ(row.Contact, item.From);
}

TEST(MessageWindowRules, FollowupRowsByKind)
{
    // The first character gives the kind: 0 draft, 1 queued, 2 sent. The rest goes into the
    // command as it stands, including a backslash in a folder name, so "1Out/k2" becomes
    // perform/editmessage/Out/k2. Kinds 0 and 1 use editmessage, kind 2 openmessage.
    const QList<TFollowupRow> rows =
        FollowupRows({QStringLiteral("0Draft/k1"), QString(), QStringLiteral("1Out/k2"), QStringLiteral("2Lists\\Sent/k3")});
    ASSERT_EQ(rows.size(), 3) << "an empty line gives no row";
    EXPECT_EQ(rows[0].Text, QStringLiteral("Followup message draft present"));
    EXPECT_EQ(rows[0].Command, QStringLiteral("perform/editmessage/Draft/k1"));
    EXPECT_EQ(rows[1].Text, QStringLiteral("Followup message queued 2"));
    EXPECT_EQ(rows[1].Command, QStringLiteral("perform/editmessage/Out/k2"));
    EXPECT_EQ(rows[2].Text, QStringLiteral("Followup message sent 3"));
    EXPECT_EQ(rows[2].Command, QStringLiteral("perform/openmessage/Lists\\Sent/k3"));
    EXPECT_TRUE(FollowupRows({}).isEmpty());
}
