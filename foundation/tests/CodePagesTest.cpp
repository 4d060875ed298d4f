/*
 * Holds the code page conversions to outside or simpler references. Table code pages are compared
 * with the iconv command in both directions, lookups and fallbacks with fixed values, and the
 * piecewise reader ReadUtf8OrSystem with DecodeUtf8OrSystem run on the same bytes at once. The
 * system code page is state the tests share: expectations such as 0xE9 read as é need 1252, so the
 * test that changes it has to leave it there. The two reading tests divide the work, one with
 * chosen edge cases and one with generated mixtures.
 */
#include "foundation/CCodePages.h"

#include <QBuffer>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace CodePages;

namespace {

// Bytes that the iconv command line produces (or reads) for the code page.
QByteArray RunIconv(const QByteArray& input, const QByteArray& from, const QByteArray& to)
{
    // The -c option makes iconv drop characters the target lacks instead of stopping, so one
    // sample text can serve narrow code pages too. A command that is absent or fails early shows
    // only as missing output.
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-c"), QStringLiteral("-f"), QString::fromLatin1(from),
                                          QStringLiteral("-t"), QString::fromLatin1(to)});
    iconv.write(input);
    // Closing the channel tells iconv that its input has ended. Without it iconv would wait for
    // more and the call below would run into its 10 seconds.
    iconv.closeWriteChannel();
    iconv.waitForFinished(10000);
    return iconv.readAllStandardOutput();
}

// Each line brings other scripts, and the first is pure ASCII, so something is left to convert in
// a code page that knows none of the others.
const char* const kSample =
    "Plain ASCII line 0123456789 !?#\n"
    "Latin: café naïve Zürich Ærø ĀČĘĞĮŁŃŐŘŚŠŤŮŽ ß €\n"
    "Greek: Καλημέρα κόσμε; Cyrillic: Привет мир ЁЖЩ; Hebrew: שלום; Arabic: مرحبا\n"
    "Thai: สวัสดี; Vietnamese: Tiếng Việt\n"
    "CJK: 日本語のテキスト 漢字 カタカナ; 中文简体 繁體中文; 한국어 텍스트\n";

} // namespace

TEST(CodePages, EveryTableCodePageConvertsLikeIconv)
{
    // Rows have the form name=number and only the number is used here, so the two added rows carry
    // a dummy name: "x=20866" gives 20866.
    const QStringList rows = DefaultCodepages() + QStringList {QStringLiteral("x=20866"), QStringLiteral("x=28605")};
    QList<int> seen;
    for (const QString& row : rows) {
        int codePage = row.section(QLatin1Char('='), 1).toInt();
        QByteArray name = IconvName(codePage);
        if (name.isEmpty() || seen.contains(codePage))
            continue; // no iconv equivalent (x-user-defined, hz-gb-2312): falls back, tested below
        seen << codePage;
        SCOPED_TRACE(row.toStdString());
        // The sample loses what the code page cannot hold, so it is no reference itself. It goes
        // through iconv to the code page and back, and that second result is the text both
        // conversions are held to.
        QByteArray bytes = RunIconv(kSample, "UTF-8", name);
        ASSERT_FALSE(bytes.isEmpty());
        QByteArray expectedUtf8 = RunIconv(bytes, name, "UTF-8");
        EXPECT_EQ(CodePageToUtf8(bytes, codePage), expectedUtf8);
        // Encoding the surviving text has to give the very bytes it came from, which also shows
        // that nothing was replaced on the way.
        EXPECT_EQ(WideToCodePage(QString::fromUtf8(expectedUtf8), codePage), bytes);
    }
    // Guards against an empty pass: if IconvName answered nothing for the rows, the loop would
    // skip them all and succeed.
    EXPECT_GT(seen.size(), 30);
}

TEST(CodePages, TableLookups)
{
    // The lookups run while the array is built; the loop afterwards only compares. The text in why
    // names the rule a failing row breaks.
    struct Case { int got; int want; const char* why; };
    const Case cases[] = {
        {CodePageOf(QStringLiteral("WiNdOwS-1251")), 1251, "case does not count"},
        {CodePageOf(QStringLiteral("no-such-charset")), 0, "unknown name"},
        {CodePageOf(QStringLiteral("utf-8")), 65535, "first matching row wins"},
        {CodePageOf(QStringLiteral("iso-8859-1")), 1252, "later duplicate never reached"},
        {CodePageOf(QStringLiteral("ISO-2022-JP")), 50220, "first of the two rows"},
        {CharsetOfCodePage(50220), 932, "display code page of ISO-2022-JP"},
        {CharsetOfCodePage(1251), 1251, "no row: the code page itself"},
        {CharsetOfCodePage(186), 1257, "Baltic charset"},
        {CharsetIdOf(QStringLiteral("utf-8")), 65535, "UTF-8 mark"},
        {CharsetIdOf(QStringLiteral("koi8-r")), 204, "Cyrillic"},
        {CharsetIdOf(QStringLiteral("EBCDIC")), 0, "unknown charset"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.why;
    // The sizes pin the tables, so a row added or lost shows up here even when no lookup above
    // touches it.
    EXPECT_EQ(DefaultCharSets().size(), 32);
    EXPECT_EQ(DefaultCodepages().size(), 47);
    EXPECT_EQ(DefaultDisplayCharSets().size(), 4);
}

TEST(CodePages, FallbacksAndUtf8)
{
    // 0xE9 is é in code page 1252, but in UTF-8 it opens a three-byte sequence, so alone it is
    // invalid there. That makes it tell the two readings apart.
    const QByteArray latin1Cafe("caf\xE9");
    EXPECT_EQ(DecodeCodePageText("caf\xC3\xA9", -1), QStringLiteral("café"));
    EXPECT_EQ(DecodeCodePageText(latin1Cafe, 4711), QStringLiteral("café")) << "unknown code page: system default";
    EXPECT_EQ(CodePageToWide(latin1Cafe, 0), QStringLiteral("café")) << "0 means the system code page";
    EXPECT_EQ(CodePageToWide(QByteArray(), 1252), QString());
    // In 1252 the byte 0x80 is the euro sign, while ISO 8859-1 has a control character there, so
    // this separates the two.
    EXPECT_EQ(CodePageToWide("\x80", 1252), QStringLiteral("€"));
    EXPECT_EQ(DecodeUtf8OrSystem("caf\xC3\xA9"), QStringLiteral("café"));
    EXPECT_EQ(DecodeUtf8OrSystem(latin1Cafe), QStringLiteral("café")) << "invalid UTF-8 read in the code page";

    // Broken multi-byte input is marked, never dropped silently or crashing.
    QString broken = CodePageToWide("ab\x82", 932);
    // 0x82 is the first half of a two-byte character in code page 932 and its second half is
    // missing. Only the intact start is checked; the form of the mark is left open.
    EXPECT_TRUE(broken.startsWith(QStringLiteral("ab")));

    // 20127 is plain ASCII, so ü, € and the emoji each become one question mark. The emoji takes
    // two UTF-16 units and must still give one mark, not two.
    EXPECT_EQ(WideToCodePage(QStringLiteral("aü€😀b"), 20127), QByteArray("a???b")) << "one mark per character";

    // The setting outlives this test. Under 1251 the byte 0xC0 is the Cyrillic А, which proves
    // that the unknown page 4711 follows the current setting and not a fixed 1252.
    SetSystemCodePage(1251);
    EXPECT_EQ(CodePageToWide("\xC0", 4711), QStringLiteral("А"));
    // Besides checking the fallback, this puts 1252 back for the tests that run later.
    SetSystemCodePage(99999);
    EXPECT_EQ(SystemCodePage(), 1252) << "an unusable setting falls back to 1252";
}

// ASCII text comes back byte for byte, NUL and control bytes too; one byte
// past ASCII anywhere, also last after a long ASCII run, still decides
// between UTF-8 and the code page.
TEST(CodePages, Utf8OrSystemAsciiAndTheByteAfterIt)
{
    const QByteArray run(1000, 'a');
    struct TCase {
        QByteArray Bytes;
        QString Text;
        const char* Why;
    };
    // The explicit length 5 matters in the first case: built from a plain C string, the bytes
    // would end at the NUL after "a".
    const TCase cases[] = {
        {QByteArray("a\0b\x01\x7F", 5), QString::fromUtf16(u"a\0b\x01\x7F", 5), "NUL and control bytes kept"},
        {run + "\xC3\xA9", QString::fromLatin1(run) + QStringLiteral("é"), "UTF-8 last"},
        {run + "\xE9", QString::fromLatin1(run) + QStringLiteral("é"), "code page last"},
        {"\xE9" + run, QStringLiteral("é") + QString::fromLatin1(run), "code page first"},
        {QByteArray(), QString(), "empty"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DecodeUtf8OrSystem(c.Bytes), c.Text) << c.Why;
}

// Read a piece at a time, a device's text is what the whole bytes decode to:
// sequences cut at every place by the pieces' ends, a byte-order mark only at
// the start, invalid UTF-8 anywhere read in the code page, a grown file whole.
TEST(CodePages, ReadingInPiecesDecodesAsTheWholeBytes)
{
    // The literal is split before the last "a" because a is a hex digit and would otherwise be
    // read as part of the escape. One cycle is 10 bytes.
    QByteArray cycle("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "a"); // 2, 3, 4 and 1 bytes
    QByteArray body;
    while (body.size() < 150000)
        body += cycle;
    const QByteArray mark("\xEF\xBB\xBF");
    struct TCase {
        QByteArray Bytes;
        qint64 Hint;
        const char* Why;
    };
    std::vector<TCase> cases;
    // Ten shifts move the cycle through all its offsets, so a piece of any fixed size ends at
    // every place within it. With pieces of 65536 bytes, for example, shift 0 puts the first cut
    // at offset 6, just after the emoji's first byte, and shift 1 puts it just before the emoji.
    for (int shift = 0; shift < cycle.size(); ++shift)
        cases.push_back({QByteArray(shift, 'x') + body, -1, "a sequence cut by a piece's end"});
    QByteArray midMark = QByteArray(65536, 'x') + mark + body;
    cases.push_back({mark + body, -1, "a leading mark is skipped"});
    cases.push_back({midMark, -1, "a mark where a piece begins is text"});
    // 100000 is a multiple of the 10-byte cycle, so the cut splits no sequence and 0xE9 is the
    // only invalid byte. The text before it has to be read in the code page as well, although it
    // was valid UTF-8.
    cases.push_back({body.left(100000) + "caf\xE9" + body, -1, "invalid after the first piece: code page"});
    cases.push_back({body + "\xE2\x82", -1, "a sequence cut off at the end: code page"});
    // The hint says 10 bytes where 150000 follow, so the size passed in must not limit how much is
    // read.
    cases.push_back({body, 10, "the file grew after its size was taken"});
    cases.push_back({QByteArray(), 0, "empty"});
    cases.push_back({body.repeated(33) + "z", -1, "a text over several huge pages"});
    // Text of ASCII and two-byte sequences alone, read apart from the rest.
    QByteArray pairs;
    // The cycle is 29 bytes long and holds the lowest and the highest two-byte characters, C2 80
    // and DF BF, next to ASCII.
    while (pairs.size() < 150000)
        pairs += QByteArray("\xC3\xA9" "ab" "\xDF\xBF" "cdefghijklmnopqrstuvw" "\xC2\x80");
    for (int shift = 0; shift < 3; ++shift)
        cases.push_back({QByteArray(shift, 'x') + pairs, -1, "a two-byte sequence cut by a piece's end"});
    // The cuts at 100, 5000, 70000 and 100000 bytes leave 13, 12, 23 and 8 over whole 29-byte
    // cycles. All of these lie among the letters, so the inserted bytes are the only irregular
    // place in the text.
    cases.push_back({pairs.left(100) + mark + pairs, -1, "a mark after two-byte text is text"});
    cases.push_back({pairs.left(100000) + "\xE2\x82\xAC" + pairs, -1, "a longer sequence after the first piece"});
    cases.push_back({pairs.left(5000) + "\xC0\x80" + pairs, -1, "an overlong pair: code page"});
    // The break in the literal keeps A, a hex digit, out of the escape before it.
    cases.push_back({pairs.left(5000) + "\xC2" "A" + pairs, -1, "a pair's lead before ASCII: code page"});
    cases.push_back({pairs.left(70000) + "\x80" + pairs, -1, "a lone continuation byte: code page"});
    cases.push_back({pairs + "\xDF", -1, "a pair cut off at the end: code page"});
    for (const TCase& c : cases) {
        QBuffer device;
        device.setData(c.Bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        QString text;
        // A hint of -1 stands for the true size; other hints are passed on as they are.
        ASSERT_TRUE(ReadUtf8OrSystem(device, c.Hint < 0 ? c.Bytes.size() : c.Hint, text)) << c.Why;
        const QString whole = DecodeUtf8OrSystem(c.Bytes);
        EXPECT_EQ(text, whole) << c.Why;
        // The text is an ordinary one: shared, grown and changed as any.
        const QString shared = text;
        // The copy shares its data with text, so changing text must first detach it. The copy has
        // to keep the old content.
        text += u'!';
        text.prepend(u'#');
        EXPECT_EQ(shared, whole) << c.Why;
        EXPECT_EQ(text, u'#' + whole + u'!') << c.Why;
    }

    // The invalid last byte shows only after everything was read as UTF-8. Reading again in the
    // code page has to start at offset 2, where the device stood, or "ab" would appear in the
    // result.
    QBuffer started;
    started.setData("ab" + body + "\xE9");
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    started.seek(2);
    QString text;
    ASSERT_TRUE(ReadUtf8OrSystem(started, started.size(), text));
    EXPECT_EQ(text, DecodeUtf8OrSystem(body + "\xE9")) << "the code page reads from where the device stood";

    // The buffer was never opened, so reading fails and the call reports false.
    QBuffer closed;
    EXPECT_FALSE(ReadUtf8OrSystem(closed, 10, text)) << "a device that cannot be read";
}

// Texts of ASCII and two-byte sequences, some with one longer, marked or
// invalid sequence anywhere, read in pieces as the whole bytes decode.
TEST(CodePages, ReadingMixedSequencesDecodesAsTheWholeBytes)
{
    const char* const common[] = {"a", "abcdefghijklmnopqrstuvwxyz0123", "\xC3\xA9", "\xDF\xBF", "\xC2\x80", ",\"\r\n"};
    // The first three are a euro sign, an emoji and a byte-order mark, all valid. The rest are
    // invalid on their own: overlong forms, a lone lead or continuation byte, a surrogate and a
    // lead beyond the Unicode range.
    const char* const other[] = {"\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xEF\xBB\xBF", "\xC0\x80", "\xC2",
                                 "\x80",         "\xED\xA0\x80",     "\xF5",         "\xC1\xBF", "\xE0\x80\x80"};
    // A fixed seed gives the same texts on every run, so the round number in a failure message is
    // enough to find the case again.
    QRandomGenerator random(7);
    for (int round = 0; round < 120; ++round) {
        QByteArray bytes;
        const int size = random.bounded(140000);
        while (bytes.size() < size)
            bytes += common[random.bounded(int(std::size(common)))];
        // Two rounds in three get an insertion; the others stay ASCII and two-byte text. The place
        // is any byte offset, so even a valid sequence can split a pair and make the whole text
        // invalid.
        if (round % 3 != 0)
            bytes.insert(random.bounded(bytes.size() + 1), other[random.bounded(int(std::size(other)))]);
        QBuffer device;
        device.setData(bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        QString text;
        ASSERT_TRUE(ReadUtf8OrSystem(device, bytes.size(), text));
        ASSERT_EQ(text, DecodeUtf8OrSystem(bytes)) << "round " << round;
    }
}
