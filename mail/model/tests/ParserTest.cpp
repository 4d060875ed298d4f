// The parser's choices on hand-made messages: where the body comes from,
// how parts are named, and what broken input turns into.
#include "MessageTools.h"
#include "PeerTools.h"

#include "mail/model/CmsDecoder.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// The type is placed straight into the header block, so it may bring further header lines:
// "text/plain\r\nContent-Transfer-Encoding: base64" adds a second one. It must not end with a line
// break, since the blank line is added here.
QByteArray Mime(const QByteArray& type, const QByteArray& body)
{
    return "From: Ann <ann@example.org>\r\nTo: bob@example.net\r\nSubject: test\r\nMIME-Version: 1.0\r\n"
           "Content-Type: "
           + type + "\r\n\r\n" + body;
}

QString HeaderOf(const TmsMessage& message, const char* name) { return GetHeaderField(message.Headers, QLatin1String(name)); }

TEST(Parser, AlternativeGivesTheHtmlBody)
{
    auto message = ParseMessage(Mime("multipart/alternative; boundary=\"A\"",
                                     "--A\r\nContent-Type: text/plain\r\n\r\nplain\r\n--A\r\n"
                                     "Content-Type: text/html; charset=utf-8\r\n\r\n<p>html</p>\r\n--A--\r\n"));
    EXPECT_EQ(message->Body, QByteArrayList {"<p>html</p>"});
    EXPECT_EQ(message->ContentType(), QStringLiteral("text/html"));
    // The plain version is dropped, not kept as an attachment.
    EXPECT_EQ(message->Attachments().Count(), 0);
    // The character set comes from the chosen part, as the outer header names none.
    EXPECT_EQ(message->RealCharSet(), QStringLiteral("utf-8"));
}

TEST(Parser, PartsAreNamedFromTheirHeadersOrByNumber)
{
    auto message = ParseMessage(Mime("multipart/mixed; boundary=\"M\"",
                                     "--M\r\nContent-Type: text/plain\r\n\r\nbody\r\n"
                                     "--M\r\nContent-Type: application/pdf; name=\"a:b?c.pdf\"\r\n"
                                     "Content-Transfer-Encoding: base64\r\n\r\nJVBE\r\n"
                                     "--M\r\nContent-Type: image/jpeg\r\nContent-Transfer-Encoding: base64\r\n\r\n/9j/\r\n"
                                     "--M\r\nContent-Type: text/plain\r\n\r\nsecond text\r\n"
                                     "--M\r\nContent-Type: application/octet-stream\r\n"
                                     "Content-Disposition: attachment; filename=\"from-disposition.bin\"\r\n\r\nx\r\n"
                                     "--M--\r\n"));
    // The first text part becomes the body. The later one without a name is kept as an attachment,
    // so five parts give four attachments.
    EXPECT_EQ(message->Body, QByteArrayList {"body"});
    ASSERT_EQ(message->Attachments().Count(), 4);
    // The colon and the question mark each become an underscore.
    EXPECT_EQ(message->Attachments()[0]->FileName, QStringLiteral("a_b_c.pdf"));
    // The four characters JVBE decode to the three bytes "%PD".
    EXPECT_EQ(message->Attachments()[0]->Data, "%PD");
    // Only parts without a name are counted: the PDF before it has one, so the JPEG gets 1 and the
    // text part after it gets 2. The ending comes from the content type.
    EXPECT_EQ(message->Attachments()[1]->FileName, QStringLiteral("att__1.jpg"));
    EXPECT_EQ(message->Attachments()[1]->ContentType, QStringLiteral("image/jpeg"));
    EXPECT_EQ(message->Attachments()[2]->FileName, QStringLiteral("att__2.txt"));
    EXPECT_EQ(message->Attachments()[2]->Data, "second text");
    // This part has no name in its content type, so the file name of the disposition is used.
    EXPECT_EQ(message->Attachments()[3]->FileName, QStringLiteral("from-disposition.bin"));
}

TEST(Parser, AttachmentNamesBecomeSafeFileNames)
{
    // Each row gives a name, a content type and the result. An empty name stays empty even with a
    // type, leaving the caller to number it. Separators and wildcards turn into underscores, one
    // for each, while the control character in "bell" is removed without a substitute. The type
    // adds an ending only where the name has none.
    const struct {
        QString name;
        QString type;
        QString expected;
    } cases[] = {
        {QString(), QStringLiteral("image/png"), QString()},
        {QStringLiteral("a:b?c"), QString(), QStringLiteral("a_b_c")},
        {QStringLiteral("a/b\\c*d\"e<f>g|h.txt"), QString(), QStringLiteral("a_b_c_d_e_f_g_h.txt")},
        {QStringLiteral(".."), QString(), QStringLiteral("_")},
        {QStringLiteral(".bashrc"), QString(), QStringLiteral(".bashrc")},
        {QStringLiteral("-rf"), QStringLiteral("text/plain"), QStringLiteral("_-rf.txt")},
        {QStringLiteral("photo"), QStringLiteral("image/jpeg"), QStringLiteral("photo.jpg")},
        {QStringLiteral("bell\a.txt"), QString(), QStringLiteral("bell.txt")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeAttachmentName(c.name, c.type), c.expected) << c.name.toStdString();
    // Shortening must take from the middle or the stem and not from the end, or the .pdf would be
    // lost.
    const QString longName = QString(300, QLatin1Char('n')) + QStringLiteral(".pdf");
    const QString made = MakeAttachmentName(longName, QString());
    EXPECT_TRUE(made.endsWith(QLatin1String(".pdf")));
    EXPECT_LE(made.toUtf8().size(), 255);
    // The limit counts UTF-8 bytes, not characters: 200 of these characters take three bytes each,
    // so 204 characters make 604 bytes.
    const QString wide = MakeAttachmentName(QString(200, QChar(0x65e5)) + QStringLiteral(".txt"), QString());
    EXPECT_LE(wide.toUtf8().size(), 255);
}

// The data line starts with "&", which stands for six bytes, and its eight characters decode to
// "hello" and a line feed. The backquote line has length zero and ends the data.
TEST(Parser, UuencodedPlainMessage)
{
    auto message = ParseMessage("From: a@b.c\r\nSubject: uu\r\n\r\nText before.\r\n\r\nbegin 644 hello.txt\r\n"
                                "&:&5L;&\\*\r\n`\r\nend\r\n");
    EXPECT_EQ(message->Encoding, meUU);
    // The blank line between the text and the "begin" line is not kept in the body.
    EXPECT_EQ(message->Body, QByteArrayList {"Text before."});
    ASSERT_EQ(message->Attachments().Count(), 1);
    EXPECT_EQ(message->Attachments()[0]->FileName, QStringLiteral("hello.txt"));
    EXPECT_EQ(message->Attachments()[0]->Data, "hello\n");
    // A text line that only looks like a "begin" line stays text.
    auto text = ParseMessage("From: a@b.c\r\n\r\nbegin 100 meters later we stopped\r\nand rested\r\n");
    EXPECT_EQ(text->Encoding, meMIME);
    // The two text lines are followed by an empty entry, because the text ends with a line break.
    EXPECT_EQ(text->Body.size(), 3);
}

TEST(Parser, StructureOddities)
{
    // No closing boundary: the parts read up to the end of the data.
    auto open = ParseMessage(Mime("multipart/mixed; boundary=X", "--X\r\n\r\nbody\r\n--X\r\n"
                                                                 "Content-Type: application/zip; name=z.zip\r\n\r\nPK"));
    // The part has no headers: its blank line follows the boundary at once, so it counts as plain
    // text and becomes the body.
    EXPECT_EQ(open->Body, QByteArrayList {"body"});
    ASSERT_EQ(open->Attachments().Count(), 1);
    EXPECT_EQ(open->Attachments()[0]->Data, "PK");
    // Text after an inner closing line is skipped; the next outer part is read.
    auto epilogue = ParseMessage(Mime("multipart/mixed; boundary=O",
                                      "--O\r\nContent-Type: multipart/alternative; boundary=I\r\n\r\n--I\r\n\r\nin\r\n--I--\r\n"
                                      "stray\r\n--O\r\nContent-Type: application/pdf; name=k.pdf\r\n\r\nPDF\r\n--O--\r\n"));
    // The stray line must not be added to the inner text that came before it.
    EXPECT_EQ(epilogue->Body, QByteArrayList {"in"});
    ASSERT_EQ(epilogue->Attachments().Count(), 1);
    EXPECT_EQ(epilogue->Attachments()[0]->FileName, QStringLiteral("k.pdf"));
    // An outer boundary ends an inner part whose level never closed.
    auto unclosed = ParseMessage(Mime("multipart/mixed; boundary=O",
                                      "--O\r\nContent-Type: multipart/related; boundary=I\r\n\r\n--I\r\n\r\nin\r\n"
                                      "--O\r\nContent-Type: image/gif; name=g.gif\r\n\r\nGIF\r\n--O--\r\n"));
    // If the parser looked only for the inner boundary I, the image would be swallowed as text of
    // the part "in".
    ASSERT_EQ(unclosed->Attachments().Count(), 1);
    EXPECT_EQ(unclosed->Attachments()[0]->FileName, QStringLiteral("g.gif"));
    // A boundary line with trailing blanks still counts; a longer line that starts like one does not.
    auto lookalike = ParseMessage(Mime("multipart/mixed; boundary=B", "--B \r\n\r\n--Bx is text\r\n--B-- \r\n"));
    // "--B " opens the part and "--B-- " closes it, while "--Bx is text" is content.
    EXPECT_EQ(lookalike->Body, QByteArrayList {"--Bx is text"});
    // Without any boundary line the body is kept as text.
    auto stripped = ParseMessage(Mime("multipart/mixed; boundary=gone", "the parts were removed\r\n"));
    // The break at the end gives an empty last entry. Inside a part it would not, since the break
    // before a boundary belongs to the boundary.
    EXPECT_EQ(stripped->Body, (QByteArrayList {"the parts were removed", ""}));
}

TEST(Parser, Base64Bodies)
{
    // 78-column lines: not a multiple of four, decoded across lines.
    QByteArray data;
    // 300 bytes make 400 base64 characters without padding, so nothing but the line breaks can
    // disturb the decoding.
    for (int i = 0; i < 300; ++i)
        data.append(static_cast<char>('a' + i % 26));
    const QByteArray encoded = data.toBase64();
    QByteArray lines;
    // 78 is 19 groups of four and two characters more, so the first line ends in the middle of a
    // group. Decoding each line by itself would give wrong bytes from there on.
    for (qsizetype at = 0; at < encoded.size(); at += 78)
        lines += encoded.mid(at, 78) + "\r\n";
    auto single = ParseMessage(Mime("text/plain; charset=us-ascii\r\nContent-Transfer-Encoding: base64", lines));
    EXPECT_EQ(single->Body.join("\r\n"), data);
    // Stray characters are skipped, not the end of the part.
    auto stray = ParseMessage(Mime("application/octet-stream; name=s.bin\r\nContent-Transfer-Encoding: base64", "AAEC.AwQF\r\n!!\r\nBgcI\r\n"));
    ASSERT_EQ(stray->Attachments().Count(), 1);
    // The dot and the line "!!" fall out, and the three groups around them give bytes 0 to 8
    // without a gap.
    EXPECT_EQ(stray->Attachments()[0]->Data, QByteArray::fromHex("000102030405060708"));
    // Skipped characters are not reported as an error either.
    EXPECT_TRUE(HeaderOf(*stray, "X-Tavo-Decode-Error").isEmpty());
}

TEST(Parser, BrokenInputFallsBackToText)
{
    auto empty = ParseMessage(QByteArray());
    // Empty input still gives a message; the problem is noted in a header that the other fallbacks
    // use too.
    EXPECT_EQ(HeaderOf(*empty, "X-Tavo-Decode-Error"), QStringLiteral("Unable to retrieve headers"));
    EXPECT_TRUE(empty->Body.isEmpty());

    auto headersOnly = ParseMessage("From: a@b.c\r\nSubject: nothing else");
    // The last header line counts even though neither a line break nor a blank line follows it.
    EXPECT_EQ(headersOnly->Subject, QStringLiteral("nothing else"));
    EXPECT_TRUE(headersOnly->Body.isEmpty());

    // A uuencoded block with a bad character: 57111, the text fallback, and
    // the file decoded before it stays.
    auto badUU = ParseMessage("From: a@b.c\r\nSubject: uu\r\n\r\nbefore\r\n\r\nbegin 644 good.txt\r\n&:&5L;&\\*\r\n`\r\nend\r\n"
                              "\r\nbegin 644 bad.txt\r\n&:&5L;&\\*\r\nMxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\r\n`\r\nend\r\n");
    // The second file's data holds the letter x, which lies outside the characters of uuencoding;
    // these run from the blank to the backquote.
    EXPECT_EQ(HeaderOf(*badUU, "X-Tavo-Decode-Error"), QStringLiteral("Error decoding the attachment"));
    ASSERT_EQ(badUU->Attachments().Count(), 1);
    EXPECT_EQ(badUU->Attachments()[0]->FileName, QStringLiteral("good.txt"));
    // The block that could not be decoded stays readable as text, from its "begin" line on.
    EXPECT_TRUE(badUU->Body.contains("begin 644 bad.txt"));
    EXPECT_EQ(badUU->Body.front(), "before") << "the header block stays out of the body";
    EXPECT_EQ(badUU->Encoding, meMIME);

    // A fallback stored again reads back the same: no header lines, blank
    // lines or encoding taken into the body again, one decode-error line.
    for (const QByteArray& raw : {QByteArray("\r\nbegin 44 n\r\n#86)C\r\nl= =3D"),
                                  QByteArray("Subject: uu\r\n\r\nbegin 44 n\r\n#86)C\r\nl")}) {
        auto first = ParseMessage(raw);
        // Makes sure that the input really takes the fallback; otherwise the comparisons below
        // would prove nothing about it.
        ASSERT_FALSE(HeaderOf(*first, "X-Tavo-Decode-Error").isEmpty()) << raw.constData();
        auto stored = ParseMessage(ComposeMessage(*first));
        // In the first input "=3D" is plain text: it must come back as these three characters and
        // not as a decoded equals sign.
        EXPECT_EQ(stored->Body, first->Body) << raw.constData();
        // The first parse has already added the notice. Adding another on reading would make the
        // header grow with each store cycle.
        EXPECT_EQ(std::count_if(stored->Headers.begin(), stored->Headers.end(),
                                [](const QByteArray& h) { return h.startsWith("X-Tavo-Decode-Error:"); }),
                  1) << raw.constData();
    }

    // A bad uuencoded part inside a multipart: the notice, the parts before stay.
    auto badPart = ParseMessage(Mime("multipart/mixed; boundary=U",
                                     "--U\r\n\r\nbody\r\n--U\r\nContent-Type: application/octet-stream; name=u.bin\r\n"
                                     "Content-Transfer-Encoding: x-uuencode\r\n\r\nbegin 644 u.bin\r\n#xyz\r\nend\r\n"
                                     "--U\r\nContent-Type: image/gif\r\n\r\nlost\r\n--U--\r\n"));
    // The notice takes the place of the bad part, and the image behind it is not read any more, so
    // only one attachment is left.
    ASSERT_EQ(badPart->Attachments().Count(), 1);
    EXPECT_EQ(badPart->Attachments()[0]->FileName, QStringLiteral("attachment.txt"));
    // The notice names the file that was lost, because its own file name is a fixed one.
    EXPECT_TRUE(badPart->Attachments()[0]->Data.contains("Attachment filename: u.bin"));

    // Random bytes never raise, and what comes out composes and parses again.
    QRandomGenerator random(7);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 1999, so empty input can come up as well. The array starts
        // uninitialized because the loop below fills each byte.
        QByteArray bytes(static_cast<int>(random.bounded(2000)), Qt::Uninitialized);
        for (char& c : bytes)
            c = static_cast<char>(random.bounded(256));
        // An exception from any of these calls fails the test. The fixed seed gives the same
        // inputs in each run, so a failing round can be repeated.
        auto message = ParseMessage(bytes);
        auto again = ParseMessage(ComposeMessage(*message));
        EXPECT_NE(again, nullptr);
    }
}

TEST(Parser, ConvertsIso2022JpBodiesToShiftJis)
{
    // Python's codecs supply the expected bytes, independent of the conversion under test. The
    // doubled backslashes leave the escapes for Python to read, so this source stays plain ASCII.
    const QByteArray jis = RunPython("import sys; sys.stdout.buffer.write('\\u65e5\\u672c\\u8a9e'.encode('iso-2022-jp'))");
    const QByteArray sjis = RunPython("import sys; sys.stdout.buffer.write('\\u65e5\\u672c\\u8a9e'.encode('shift_jis'))");
    auto message = ParseMessage(Mime("text/plain; charset=\"ISO-2022-JP\"", jis + "\r\n"));
    // The body is held as Shift_JIS, while the character set in the next check still names what
    // the message came with.
    EXPECT_EQ(message->Body.front(), sjis);
    EXPECT_EQ(message->CharSet, csISO2022jp);
    // Composing turns the body back, so the original bytes appear again in the output.
    EXPECT_TRUE(ComposeMessage(*message).contains(jis));
}

// 8-bit bytes under a JIS label are no JIS text: converting would turn them
// into "?", so the body stays as it came through a store cycle.
TEST(Parser, KeepsBytesAJisBodyCannotHold)
{
    const QByteArray jis = RunPython("import sys; sys.stdout.buffer.write('\\u65e5\\u672c'.encode('iso-2022-jp'))");
    // Genuine JIS text stands next to bytes that are none, so a parser looking only at the
    // beginning would wrongly convert the whole body.
    const QByteArray body = jis + " caf\xe9 \xff\xfe end\r\nsecond line";
    auto message = ParseMessage(Mime("text/plain; charset=\"iso-2022-jp\"\r\nContent-Transfer-Encoding: 8bit", body));
    EXPECT_EQ(message->Body.join("\r\n"), body);
    // Reading the bytes back must not apply the reverse conversion to a body that was never
    // converted.
    EXPECT_EQ(BodyBytes(*message), body);
    const QByteArray composed = ComposeMessage(*message);
    EXPECT_TRUE(composed.contains(body));
    // The label stays although the bytes do not fit it; the message goes out as it came in.
    EXPECT_TRUE(composed.contains("charset=\"iso-2022-jp\""));
    auto again = ParseMessage(composed);
    // The second parse has to decide as the first did, or the body would change with the next
    // store cycle.
    EXPECT_EQ(again->Body.join("\r\n"), body);
    EXPECT_EQ(again->CharSet, csISO2022jp);
}

} // namespace

// One small message per rule of the standards, as their own examples show it:
// the body the message shows and its parts (type and decoded bytes).
TEST(Parser, StandardRulesOfStructure)
{
    // A row holds the raw message, the body expected, and the remaining parts as two lists of
    // equal length. An empty body type means that the type is not compared, as in the rows with
    // several parts.
    struct Case {
        QByteArray raw;
        // Compared with lines joined by CR LF: a message of one part keeps its closing break here,
        // the text of a part does not.
        QByteArray body;
        // Of a message of one part.
        QString bodyType;
        // In the order of the message and in lower case; the part shown as the body is not among
        // them.
        QStringList partTypes;
        QByteArrayList partData;
        const char* why;
    };
    // The rows come in pairs or groups around one rule: what a part without a type means inside
    // and outside a digest, where a header section without a blank line ends, and what an unusable
    // type turns into. Empty lists are expectations too: such a message must have no attachments
    // at all.
    const Case cases[] = {
        {"From: a@example.org\r\nSubject: digest\r\nMIME-Version: 1.0\r\n"
         "Content-Type: multipart/digest; boundary=D\r\n\r\n"
         "--D\r\n\r\nFrom: b@example.org\r\nSubject: first\r\n\r\nOne\r\n"
         "--D\r\nContent-Type: text/plain\r\n\r\nA note\r\n--D--\r\n",
         "A note", QString(), {QStringLiteral("message/rfc822")}, {"From: b@example.org\r\nSubject: first\r\n\r\nOne"},
         "RFC 2046 5.1.5: a digest's part without Content-Type is a message; its typed text is the body shown"},
        {"From: a@example.org\r\nSubject: digest\r\nMIME-Version: 1.0\r\n"
         "Content-Type: multipart/digest; boundary=D\r\n\r\n"
         "--D\r\n\r\nSubject: first\r\n\r\nOne\r\n--D\r\n\r\nSubject: second\r\n\r\nTwo\r\n"
         "--D\r\nContent-Type: text/plain\r\n\r\nContents\r\n--D\r\nContent-Type: text/plain\r\n\r\nFooter\r\n--D--\r\n",
         "Contents", QString(), {QStringLiteral("message/rfc822"), QStringLiteral("message/rfc822"), QStringLiteral("text/plain")},
         {"Subject: first\r\n\r\nOne", "Subject: second\r\n\r\nTwo", "Footer"},
         "the first typed text of a digest is its body, after its messages too; a second stays a part"},
        {"From: a@example.org\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=O\r\n\r\n"
         "--O\r\nContent-Type: text/plain\r\n\r\nOuter\r\n"
         "--O\r\nContent-Type: multipart/digest; boundary=I\r\n\r\n--I\r\n\r\nSubject: inner\r\n\r\nIn\r\n--I--\r\n--O--\r\n",
         "Outer", QString(), {QStringLiteral("message/rfc822")}, {"Subject: inner\r\n\r\nIn"},
         "the digest default holds in a nested digest too"},
        {"From: a@example.org\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=M\r\n\r\n"
         "--M\r\n\r\nFirst\r\n--M\r\n\r\nSecond\r\n--M--\r\n",
         "First", QString(), {QStringLiteral("text/plain")}, {"Second"},
         "outside a digest a part without Content-Type stays text/plain"},
        {"From: a@example.org\r\nSubject: no blank line\r\nThis line has no colon\r\nMore text\r\n",
         "This line has no colon\r\nMore text\r\n", QStringLiteral("text/plain"), {}, {},
         "RFC 5322 2.2: a line that is no field ends the header section and is the body's first"},
        {"Hello, this message begins with text\r\nSubject: x\r\n\r\nrest\r\n",
         "Hello, this message begins with text\r\nSubject: x\r\n\r\nrest\r\n", QStringLiteral("text/plain"), {}, {},
         "a first line without a colon: everything is body"},
        {"From: a@example.org\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=M\r\n\r\n"
         "--M\r\nContent-Type: text/plain\r\nThis part forgot its blank line\r\n--M--\r\n",
         "This part forgot its blank line", QString(), {}, {},
         "the same rule inside a part"},
        {"From: a@example.org\r\nMIME-Version: 1.0\r\nContent-Type: text\r\n\r\nPlain words\r\n",
         "Plain words\r\n", QStringLiteral("text/plain"), {}, {},
         "RFC 2045 5.2: an invalid Content-Type is text/plain in US-ASCII"},
        {"From: a@example.org\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=M\r\n\r\n"
         "--M\r\nContent-Type: text/plain\r\n\r\nBody\r\n--M\r\nContent-Type: image\r\n\r\nNot an image\r\n--M--\r\n",
         "Body", QString(), {QStringLiteral("text/plain")}, {"Not an image"},
         "an invalid part type is text/plain too"},
    };
    for (const Case& c : cases) {
        auto message = ParseMessage(c.raw);
        EXPECT_EQ(BodyBytes(*message), c.body) << c.why;
        if (!c.bodyType.isEmpty()) {
            EXPECT_EQ(message->ContentType(), c.bodyType) << c.why;
        }
        QStringList types;
        QByteArrayList data;
        for (int i = 0; i < message->Attachments().Count(); ++i) {
            // Lower case is used because content types do not depend on case; the data next to it
            // is taken exactly.
            types << message->Attachments()[i]->ContentType.toLower();
            data << message->Attachments()[i]->Data;
        }
        // Comparing whole lists also checks the number and order of the parts, and a missing part
        // shows up as a failure instead of a read past the end.
        EXPECT_EQ(types, c.partTypes) << c.why;
        EXPECT_EQ(data, c.partData) << c.why;
    }
}

TEST(Parser, UnfoldingTakesOutOnlyTheLineBreak)
{
    auto message = ParseMessage("From: a@example.org\r\nSubject: one\r\n\ttwo\r\n  three\r\n\r\nbody\r\n");
    // Only the CR LF goes: the tab before "two" and both blanks before "three" stay. Folding them
    // into one blank would change the subject.
    EXPECT_EQ(HeaderOf(*message, "Subject"), QStringLiteral("one\ttwo  three"));
}
