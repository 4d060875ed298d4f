// Transfer codings, checked against qprint, coreutils base64 and sharutils.
#include "PeerTools.h"

#include "mail/model/CmsCodings.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Line ends compared as CR LF: a lone LF counts as one too.
QByteArray AsCrLf(QByteArray bytes)
{
    // Pairs are folded to LF first; otherwise the second step would turn CR LF into CR CR LF.
    // "a\r\nb\n" becomes "a\nb\n" and then "a\r\nb\r\n".
    bytes.replace("\r\n", "\n");
    bytes.replace("\n", "\r\n");
    return bytes;
}

// Every LF that has no CR before it gets one; lone CRs stay.
QByteArray LoneLfAsCrLf(const QByteArray& bytes)
{
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // The test for i == 0 keeps bytes[i - 1] in range and gives an LF at the very start its
        // CR.
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            out += '\r';
        out += bytes[i];
    }
    return out;
}

// qprint's text mode ends a line at a lone CR as well.
QByteArray AllBreaksAsCrLf(QByteArray bytes)
{
    bytes.replace("\r\n", "\n");
    // Runs after the pairs are folded, or a CR LF would count as two breaks. "a\r\nb\rc" ends up
    // as three lines, not four.
    bytes.replace('\r', '\n');
    bytes.replace("\n", "\r\n");
    return bytes;
}

// Encode reads the stream and fills the list, one entry for each encoded line without its line
// end. A soft break stays visible as the "=" that ends an entry.
QByteArrayList QPEncode(const QByteArray& input)
{
    QByteArray data = input;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QByteArrayList lines;
    TQuotedPrintable(&buffer, &lines).Encode();
    return lines;
}

// The coder's other direction: Decode reads the list and writes to the stream. It takes a
// non-const list, hence the copy. A last line that ends hard gets a CR LF too, so a round trip of
// text without a final line end comes back two bytes longer.
QByteArray QPDecode(const QByteArrayList& lines)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QByteArrayList copy = lines;
    TQuotedPrintable(&buffer, &copy).Decode();
    return data;
}

// Texts with the shapes that break coders: long lines with and without blanks,
// trailing blanks and tabs, "=", 8-bit bytes, lines of 74 to 78 characters,
// lone CR and LF.
QByteArray GeneratedText(quint32 seed)
{
    // The seed fixes the whole text, so a failure reported with its seed can be repeated.
    QRandomGenerator random(seed);
    QByteArray text;
    const QByteArray alphabet = "abcdefghij KLMNOP=\t\xe9\xfc\x80\xff.-_";
    for (int line = 0; line < 200; ++line) {
        int kind = line % 8;
        int length = kind == 0 ? 74 + line % 5 : static_cast<int>(random.bounded(kind == 1 ? 400 : 90));
        QByteArray l;
        for (int i = 0; i < length; ++i) {
            if (kind == 2)
                l += 'x';
            else
                l += alphabet[random.bounded(static_cast<int>(alphabet.size()))];
        }
        // Blanks right before the line end must be escaped by an encoder, as they may be lost on
        // the way.
        if (kind == 3)
            l += "  \t";
        if (kind == 4)
            l += " ";
        if (kind == 5)
            l.insert(l.size() / 2, line % 2 ? '\r' : '\n');
        text += l + "\r\n";
    }
    return text;
}

TEST(QuotedPrintable, OursReadByQprint)
{
    if (!PeerAvailable("qprint"))
        GTEST_SKIP() << "qprint is not installed";
    for (quint32 seed : {1u, 2u, 3u}) {
        QByteArray input = GeneratedText(seed);
        QByteArrayList lines = QPEncode(input);
        for (const QByteArray& line : lines)
            ASSERT_LE(line.size(), 76) << line.constData();
        // qprint writes its line ends as LF, and "=0A" and "=0D" as the bytes.
        QByteArray decoded = RunPeer("qprint", {"-d"}, lines.join("\n") + "\n");
        // This also widens an LF that came from "=0A", so the input's lone LFs are widened in the
        // same way before comparing.
        decoded.replace("\n", "\r\n");
        EXPECT_EQ(FirstDifference(decoded, LoneLfAsCrLf(input)), "") << "seed " << seed;
    }
}

TEST(QuotedPrintable, QprintReadByOurs)
{
    if (!PeerAvailable("qprint"))
        GTEST_SKIP() << "qprint is not installed";
    for (quint32 seed : {4u, 5u}) {
        QByteArray input = GeneratedText(seed);
        QByteArray encoded = RunPeer("qprint", {"-e"}, input);
        QByteArrayList lines = encoded.split('\n');
        // The LF that ends qprint's output leaves an empty piece after the split, which would
        // decode as one more blank line.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        // Decode expects lines without their ends, so a CR left by the split at LF is removed.
        for (QByteArray& line : lines)
            if (line.endsWith('\r'))
                line.chop(1);
        EXPECT_EQ(FirstDifference(QPDecode(lines), AllBreaksAsCrLf(input)), "") << "seed " << seed;
    }
}

TEST(QuotedPrintable, LineShapes)
{
    const QByteArray letters(100, 'a');
    // A folded line holds 75 characters and the "=", 76 in all; 100 letters leave 25 for the
    // second line.
    EXPECT_EQ(QPEncode(letters), QByteArrayList({QByteArray(75, 'a') + "=", QByteArray(25, 'a')}));
    EXPECT_EQ(QPDecode(QPEncode(letters)), letters + "\r\n");
    EXPECT_EQ(QPEncode(QByteArray(76, 'b')), QByteArrayList({QByteArray(76, 'b')})) << "76 characters stay one line";
    EXPECT_EQ(QPEncode("one\ntwo"), QByteArrayList({"one=0Atwo"})) << "a lone LF is an ordinary byte";
    EXPECT_EQ(QPEncode("a\rb\r\n"), QByteArrayList({"a=0Db"}));
    // Only the blank next to the break is escaped. In "trail \t" that is the tab; the space before
    // it is then followed by "=09" and can stay.
    EXPECT_EQ(QPEncode("trail \t\r\nend "), QByteArrayList({"trail =09", "end=20"})) << "blanks at a line end";
    // Empty input gives one empty line, not an empty list.
    EXPECT_EQ(QPEncode(""), QByteArrayList({""}));
    EXPECT_EQ(QPEncode("x\r\n\r\ny"), QByteArrayList({"x", "", "y"}));
    // A long line breaks before a blank, never inside an escape.
    QByteArray words;
    for (int i = 0; i < 30; ++i)
        words += "w\xe9rd ";
    for (const QByteArray& line : QPEncode(words)) {
        EXPECT_LE(line.size(), 76);
        EXPECT_FALSE(line.endsWith(" ")) << line.constData();
        qsizetype eq = line.lastIndexOf('=');
        // Passes when there is no "=", when the last one is the soft break, or when two characters
        // follow it. An escape cut to "=E" has its "=" at size - 2 and fails all three.
        EXPECT_TRUE(eq < 0 || eq == line.size() - 1 || eq + 3 <= line.size()) << line.constData();
    }
    EXPECT_EQ(QPDecode(QPEncode(words)), words + "\r\n");
    // A line longer than the 61440-byte buffer.
    QByteArray huge(150000, 'z');
    // Index 70000 lies past the first 61440 bytes, so the escape is made while a later buffer of
    // the same line is handled.
    huge[70000] = '=';
    EXPECT_EQ(QPDecode(QPEncode(huge)), huge + "\r\n");
}

TEST(QuotedPrintable, Decoding)
{
    EXPECT_EQ(QPDecode({"a=3D"}), QByteArray("a=\r\n")) << "=3D at the end is a hard line end";
    EXPECT_EQ(QPDecode({"soft=", "end"}), QByteArray("softend\r\n"));
    // "=4" has one digit too few and "=ZZ" none that is hexadecimal; both are passed through as
    // they are, and each line still gets its CR LF.
    EXPECT_EQ(QPDecode({"x=4", "=ZZ"}), QByteArray("x=4\r\n=ZZ\r\n")) << "bad escapes stay";
    // A line ending in byte 0x1A comes out without the CR LF the other lines get.
    EXPECT_EQ(QPDecode({"eof\x1a"}), QByteArray("eof\x1a"));
    EXPECT_EQ(QPDecode({"", "x"}), QByteArray("\r\nx\r\n"));

    // DecodeQPEscapes works in place on one line and leaves soft breaks alone: the trailing "="
    // below survives here, while DecodeQuotedPrintableString drops it.
    QByteArray line = "a=41=4";
    DecodeQPEscapes(line);
    EXPECT_EQ(line, QByteArray("aA=4")) << "the last character starts no escape";
    line = "=e9=";
    DecodeQPEscapes(line);
    EXPECT_EQ(line, QByteArray("\xe9="));
    EXPECT_EQ(DecodeQuotedPrintableString("Caf=E9=", 255), QByteArray("Caf\xe9"));
    // With -1 the whole text is returned. The last argument decides about the tab: false escapes
    // it, true keeps it.
    EXPECT_EQ(QuoteUnsafeChars("a=b\t\xe9", -1, false), QByteArray("a=3Db=09=E9"));
    EXPECT_EQ(QuoteUnsafeChars("a=b\t", -1, true), QByteArray("a=3Db\t"));
    // The limit counts output characters and may cut an escape: three bytes become nine
    // characters, of which five remain.
    EXPECT_EQ(QuoteUnsafeChars("\xe9\xe9\xe9", 5, false), QByteArray("=E9=E"));
}

// A whole text decodes as its lines one by one, whichever line breaks it has.
TEST(QuotedPrintable, TextDecodesLineByLine)
{
    struct Case {
        QByteArray text;
        QByteArray bytes;
    };
    // No CR LF is added after a last line without a break, unlike in QPDecode. LF, CR and CR LF
    // each end a line and come out as CR LF. In "a=\r\r\nb" the first CR completes the soft break,
    // and the CR LF then ends the line holding "a". "=4\n1" shows that an escape is not joined
    // across a break.
    const Case cases[] = {
        {"", ""},
        {"a=3D", "a="},
        {"soft=\r\nend\r\n", "softend\r\n"},
        {"x=4\n=ZZ\r", "x=4\r\n=ZZ\r\n"},
        {"=\r\n=\n=", ""},
        {"Caf=E9=\r\n=E9\r\n\r\n", "Caf\xe9\xe9\r\n\r\n"},
        {"a=\r\r\nb", "a\r\nb"},
        {"=4\n1", "=4\r\n1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeQuotedPrintableText(c.text), c.bytes) << c.text.toStdString();
}

QByteArray RandomBytes(qsizetype size, quint32 seed)
{
    // Left uninitialized because the loop sets every byte.
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = static_cast<char>(random.bounded(256));
    return data;
}

TEST(Base64, StreamCoderAgainstCoreutils)
{
    // 57 bytes make 19 groups of 3, or 76 characters, exactly one line. The sizes sit on and
    // beside that edge, and beside multiples of it large enough to pass through a stream in
    // several pieces.
    const qsizetype sizes[] = {0, 1, 2, 3, 56, 57, 58, 114, 171, 1000, 57 * 4096 - 1, 57 * 4096, 57 * 4096 + 1,
                               3 * 1024 * 1024 - 1, 3 * 1024 * 1024};
    for (qsizetype size : sizes) {
        QByteArray data = RandomBytes(size, static_cast<quint32>(size));
        QBuffer in(&data);
        in.open(QIODevice::ReadOnly);
        QByteArray ours;
        QBuffer out(&ours);
        out.open(QIODevice::WriteOnly);
        ASSERT_TRUE(Base64EncodeStream(in, out));
        QByteArray peer = RunPeer("base64", {"-w", "76"}, data);
        // coreutils ends lines with LF and the stream coder with CR LF, so only the peer's output
        // is converted.
        EXPECT_EQ(FirstDifference(ours, AsCrLf(peer)), "") << size << " bytes";

        QByteArray decoded;
        // The peer's text goes in with its LFs, so the decoder has to pass over line ends and
        // still report success.
        EXPECT_TRUE(Base64DecodeBulk(peer, decoded));
        EXPECT_EQ(FirstDifference(decoded, data), "") << size << " bytes";

        // Fed line by line, as a parser reads a part.
        TBase64Decoder decoder;
        QByteArray byLines;
        // The pieces carry no line ends, and the last one is empty. Every full line is 19 whole
        // groups, so no group is split between two calls to Feed.
        for (const QByteArray& line : peer.split('\n'))
            decoder.Feed(line, byLines);
        decoder.Finish(byLines);
        EXPECT_TRUE(decoder.Ok());
        EXPECT_EQ(FirstDifference(byLines, data), "") << size << " bytes, by lines";

        QBuffer encodedIn(&peer);
        encodedIn.open(QIODevice::ReadOnly);
        QByteArray streamed;
        QBuffer streamOut(&streamed);
        streamOut.open(QIODevice::WriteOnly);
        EXPECT_TRUE(Base64DecodeStream(encodedIn, streamOut));
        EXPECT_EQ(FirstDifference(streamed, data), "") << size << " bytes, streamed";

        // The string coder writes no line breaks, which is what "-w 0" asks of the peer. It is
        // tried only on the small sizes.
        if (size <= 4096) {
            QByteArray shortForm;
            EncodeBase64String(data, shortForm);
            EXPECT_EQ(shortForm, RunPeer("base64", {"-w", "0"}, data));
            QByteArray back;
            EXPECT_TRUE(DecodeBase64String(shortForm, back));
            EXPECT_EQ(back, data);
        }
    }
}

TEST(Base64, ShortCoderEdges)
{
    QByteArray out;
    EXPECT_TRUE(DecodeBase64String("QUI=", out));
    EXPECT_EQ(out, QByteArray("AB")) << "one = gives two bytes";
    out = "keep";
    EXPECT_TRUE(DecodeBase64String("QQ==", out));
    EXPECT_EQ(out, QByteArray("keepA")) << "appends";
    out.clear();
    EXPECT_FALSE(DecodeBase64String("QUJD*UJD", out));
    EXPECT_EQ(out, QByteArray("ABC")) << "bytes before the bad group stay";
    out.clear();
    EXPECT_FALSE(DecodeBase64String("*===", out));
    EXPECT_EQ(out, QByteArray()) << "padding never removes what was there before";
    out.clear();
    // The eight characters hold six bytes, ABCDEF. Reaching the limit of 4 cuts the output but
    // still counts as success.
    EXPECT_TRUE(DecodeBase64String("QUJDREVG", out, 4));
    EXPECT_EQ(out, QByteArray("ABCD"));
    // 300 bytes need 400 characters; the limit of 255 cuts them inside a group.
    EncodeBase64String(QByteArray(300, 'x'), out, 255);
    EXPECT_EQ(out.size(), 255);

    EXPECT_EQ(Base64CharValue('A'), 0);
    EXPECT_EQ(Base64CharValue('/'), 63);
    // Padding gets a value outside 0 to 63, so it cannot be taken for data, while a foreign
    // character throws. The 42 in the message is the code of "*".
    EXPECT_EQ(Base64CharValue('='), 255);
    try {
        Base64CharValue('*');
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), QString("Found errors in message encoding (#42)!"));
    }
    QByteArray bulk;
    // The bulk decoder skips the bad character and carries on, so "QU" and "JD" still join to
    // "ABC". The string decoder above kept only the groups before the bad one. Both return false.
    EXPECT_FALSE(Base64DecodeBulk("QU*JD", bulk));
    EXPECT_EQ(bulk, QByteArray("ABC"));
}

TEST(UUCode, AgainstSharutils)
{
    if (!PeerAvailable("uuencode"))
        GTEST_SKIP() << "sharutils is not installed";
    for (qsizetype size : {0, 1, 44, 45, 46, 90, 1000}) {
        QByteArray data = RandomBytes(size, static_cast<quint32>(size) + 7);
        // Theirs read by ours.
        QByteArrayList lines = RunPeer("uuencode", {"name"}, data).split('\n');
        ASSERT_TRUE(IsUUBeginLine(lines[0]));
        EXPECT_EQ(GetUUFileName(lines[0]), QString("name"));
        QByteArray decoded;
        // The zero-length line before "end" is decoded as well and adds nothing. Each line goes
        // into a fresh piece because UUDecodeLine replaces its output instead of appending.
        for (qsizetype i = 1; i < lines.size() && lines[i] != "end"; ++i) {
            QByteArray piece;
            UUDecodeLine(lines[i], piece);
            decoded += piece;
        }
        EXPECT_EQ(decoded, data) << size << " bytes, uuencode read by ours";

        // Ours read by theirs.
        QByteArray framed = "begin 600 name\n";
        // 45 bytes is the most one line holds. With size 0 the loop does not run and only the
        // frame with its "`" line is sent.
        for (qsizetype i = 0; i < data.size(); i += 45) {
            QByteArray line;
            UUEncodeLine(data.mid(i, 45), line);
            framed += line + "\n";
        }
        framed += "`\nend\n";
        EXPECT_EQ(RunPeer("uudecode", {"-o", "/dev/stdout"}, framed), data) << size << " bytes, ours read by uudecode";
    }
}

TEST(UUCode, Lines)
{
    QByteArray out = "old";
    // "M" is 77, and 77 - 32 = 45 bytes; the 60 characters after it are 15 groups of 4, which give
    // 3 bytes each.
    UUDecodeLine("M" + QByteArray(60, '!'), out);
    EXPECT_EQ(out.size(), 45) << "an M line holds 45 bytes";
    // "`" stands for length zero. The 45 bytes from the call before must be gone.
    UUDecodeLine("`", out);
    EXPECT_TRUE(out.isEmpty());
    UUDecodeLine("", out);
    EXPECT_TRUE(out.isEmpty());
    // "#" is 35 - 32 = 3 bytes, carried by the one group "0V%T". The encoder below adds a closing
    // "`" that the decoder does not need.
    UUDecodeLine("#0V%T", out);
    EXPECT_EQ(out, QByteArray("Cat"));
    UUEncodeLine("Cat", out);
    EXPECT_EQ(out, QByteArray("#0V%T`"));
    try {
        UUDecodeLine("#8a)C", out);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), QString("Invalid Character: 97 (a)"));
    }
    EXPECT_TRUE(IsUUBeginLine("begin 644 x.zip"));
    EXPECT_TRUE(IsUUBeginLine("BEGIN 644 x.zip"));
    EXPECT_FALSE(IsUUBeginLine("begin"));
    // The word "begin" is not enough: a number has to follow, or ordinary text could start a file.
    EXPECT_FALSE(IsUUBeginLine("begin abc x.zip"));
    EXPECT_EQ(GetUUFileName("begin 644 \"my file.txt\" rest"), QString("my file.txt"));
    // A quote that is never closed gives no name at all rather than the rest of the line.
    EXPECT_EQ(GetUUFileName("begin 644 \"open"), QString());
    EXPECT_EQ(UUCharValue(' '), 0);
    EXPECT_EQ(UUCharValue('_'), 63);
}

} // namespace
