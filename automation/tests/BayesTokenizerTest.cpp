// The tokenizers: what a text or header lines count, edge by edge.
#include "automation/tests/JunkTestSupport.h"

#include <gtest/gtest.h>

namespace {

using TTokens = QMap<QByteArray, float>;

// The map walks its keys in sorted order, so equal token lists give equal strings, and a failure
// prints readable text such as "example=1 news=1 org=1". Latin-1 turns each key byte into one
// character, so bytes above 127 stay distinct.
QString Show(const TTokens& tokens)
{
    QStringList parts;
    for (auto it = tokens.cbegin(); it != tokens.cend(); ++it)
        parts << QString::fromLatin1(it.key()) + QLatin1Char('=') + QString::number(it.value());
    return parts.join(QLatin1Char(' '));
}

struct TBodyCase {
    QByteArray Text;
    // The complete list: the whole map is compared, so an extra token fails a case as surely as a
    // missing one.
    TTokens Expected;
    const char* Why;
};

TEST(BayesTokenizer, Body)
{
    // A body run counts from 3 bytes and is cut at 21. Lowering comes before the cut to 7 bits:
    // 0xC3 becomes 0x43, a capital that no longer gets lowered and so separates, while 0xE9
    // becomes 0x69 and joins the word. The literal "abc\xC1" is split from "def" because the hex
    // escape would otherwise take d, e and f as digits. The leading blanks set the offset of a
    // run: after 62 of them "abcd" has two bytes at 62 and 63 and two at 64 and 65, in the next
    // block.
    const TBodyCase cases[] = {
        {"Wonderful-discount!!", {{"wonderful-discount!!", 1}}, "word characters hold the run together"},
        {QByteArray(30, 'x'), {{QByteArray(21, 'x'), 1}}, "a run of 30 counts its first 21"},
        {"abcdefghijklmnopqrstuv zzz", {{"abcdefghijklmnopqrstu", 1}, {"zzz", 1}}, "the cut run's rest is skipped"},
        {"news.example.org", {{"news", 1}, {"example", 1}, {"org", 1}}, "the dot separates in bodies"},
        {"Hello HELLO hello", {{"hello", 3}}, "ASCII letters lowered"},
        {"Two to go", {{"two", 1}}, "two-letter words are not counted"},
        {"a_b_c", {}, "pieces shorter than 3 add nothing"},
        {"it's $100 -- now!", {{"it's", 1}, {"$100", 1}, {"now!", 1}}, "' $ - ! are word characters"},
        {"12 123", {{"123", 1}}, "digits"},
        {"key=value", {{"key", 1}, {"value", 1}}, "= separates"},
        {"abc\r\ndef", {{"abc", 1}, {"def", 1}}, "line ends separate"},
        {"caf\xC3\xA9", {{"caf", 1}}, "UTF-8 e acute: 0xC3 cut to 'C' (upper case, no word) and 0xA9 to ')'"},
        {"caf\xE9", {{"cafi", 1}}, "Latin-1 e acute cut to 7 bits is 'i'"},
        {"abc\xC1" "def", {{"abc", 1}, {"def", 1}}, "lowered before the cut: 0xC1 becomes 'A' and separates"},
        {"", {}, "empty text"},
        {"   \t  ", {}, "only blanks"},
        // The text is walked in blocks of 64 bytes: runs across their edges.
        {QByteArray(60, ' ') + "abcdefgh", {{"abcdefgh", 1}}, "a run across the first block's end"},
        {QByteArray(61, ' ') + "xyz uvw", {{"xyz", 1}, {"uvw", 1}}, "a run ending on the block's last byte"},
        {QByteArray(62, ' ') + "ab" + " cd", {}, "a short run at the block's end stays short"},
        {QByteArray(62, ' ') + "abcd efg", {{"abcd", 1}, {"efg", 1}}, "two bytes on either side of the edge"},
        {QByteArray(63, ' ') + QByteArray(30, 'q'), {{QByteArray(21, 'q'), 1}}, "the block's last byte starts a long run"},
        {QByteArray(64, ' ') + "abc", {{"abc", 1}}, "a run starting a block"},
        {QByteArray(64, 'x'), {{QByteArray(21, 'x'), 1}}, "one whole block, the text's end ends it"},
        {QByteArray(130, 'y') + " end", {{QByteArray(21, 'y'), 1}, {"end", 1}}, "a run over three blocks"},
        {QByteArray(40, 'p') + QByteArray(40, 'P') + "-" + QByteArray(50, ' ') + "Tail",
         {{QByteArray(21, 'p'), 1}, {"tail", 1}},
         "the cut run's rest is skipped over the edge"},
    };
    for (const TBodyCase& c : cases)
        EXPECT_EQ(Show(BodyTokens(c.Text)), Show(c.Expected)) << c.Why;
}

struct THeaderCase {
    // The order is part of the input, since a folded line takes its prefix from the header above
    // it.
    QByteArrayList Lines;
    TTokens Expected;
    const char* Why;
};

TEST(BayesTokenizer, Headers)
{
    // Its prefix "X-LONG-HEADER-NAME-" has 19 characters, so 21 more make a token of exactly 40
    // and 22 make one of 41.
    const QByteArray longName = "X-Long-Header-Name: ";
    // The limits apply to the token with its prefix. "SUBJECT-hi" has 10 characters and counts,
    // though "hi" alone is too short. "CONTENT-TRANSFER-ENCODING-" has 26, so "quoted-printable"
    // with its 16 comes to 42 and is dropped. A header run is cut at 30, not at 21 as in a body:
    // 35 times w leaves "SUBJECT-" and 30, together 38. In the row with 50 blanks the last run
    // starts at byte 59 and crosses byte 64.
    const THeaderCase cases[] = {
        {{"Subject: Cheap offer"},
         {{"SUBJECT-subject", 1}, {"SUBJECT-cheap", 1}, {"SUBJECT-offer", 1}},
         "the header name is counted too, behind its prefix"},
        {{"Received: from news.example.org"},
         {{"RECEIVED-received", 1}, {"RECEIVED-from", 1}, {"RECEIVED-news.example.org", 1}},
         "the dot is a word character in headers"},
        {{"Received: from a.example.org", "\tby mx.example.net"},
         {{"RECEIVED-received", 1}, {"RECEIVED-from", 1}, {"RECEIVED-a.example.org", 1}, {"RECEIVED-by", 1},
          {"RECEIVED-mx.example.net", 1}},
         "a folded line keeps the prefix above"},
        {{"Content-Transfer-Encoding: quoted-printable"}, {}, "every prefixed token longer than 40"},
        {{"X-Tavo-Score: 97 points", "\tcontinued words here"}, {}, "a skipped header and its continuation"},
        {{"message-id: <abc@example.org>", "X-UIDL: 1234", "STATUS: RU"}, {}, "skipped names in any case"},
        {{"SUBJECT: Hi There"},
         {{"SUBJECT-subject", 1}, {"SUBJECT-hi", 1}, {"SUBJECT-there", 1}},
         "an upper-case name; with its prefix a two-letter word counts"},
        {{"just some text", "Subject: x"},
         {{"just", 1}, {"some", 1}, {"text", 1}, {"SUBJECT-subject", 1}, {"SUBJECT-x", 1}},
         "lines before the first header carry no prefix"},
        {{"Subject: a", "not a header: here"},
         {{"SUBJECT-subject", 1}, {"SUBJECT-a", 2}, {"SUBJECT-not", 1}, {"SUBJECT-header", 1}, {"SUBJECT-here", 1}},
         "a colon after a blank does not open a header"},
        {{longName + QByteArray(21, 'y'), longName + QByteArray(22, 'z')},
         {{"X-LONG-HEADER-NAME-x-long-header-name", 2}, {"X-LONG-HEADER-NAME-" + QByteArray(21, 'y'), 1}},
         "prefixed words of exactly 40 count, 41 are dropped"},
        {{"Subject: " + QByteArray(35, 'w')},
         {{"SUBJECT-subject", 1}, {"SUBJECT-" + QByteArray(30, 'w'), 1}},
         "30 characters of a header run count"},
        {{"Subject: caf\xC3\xA9"}, {{"SUBJECT-subject", 1}, {"SUBJECT-caf", 1}}, "bytes cut to 7 bits"},
        {{"Subject: " + QByteArray(50, ' ') + "news.example.org"},
         {{"SUBJECT-subject", 1}, {"SUBJECT-news.example.org", 1}},
         "a header run across the line's first 64 bytes"},
        {{"X_Mailer: Foo"},
         {{"MAILER-x", 1}, {"MAILER-mailer", 1}, {"MAILER-foo", 1}},
         "the prefix is split where a token cannot hold its characters"},
        {{}, {}, "no headers"},
    };
    for (const THeaderCase& c : cases)
        EXPECT_EQ(Show(HeaderTokens(c.Lines)), Show(c.Expected)) << c.Why;
}

TEST(BayesTokenizer, AddWord)
{
    // A word is split at characters a token can't hold, and each piece is judged by itself: pieces
    // of 3 to 40 characters count. A longer piece is dropped, not shortened, and the spelling
    // stays as given. So "xx@yyy" leaves "yyy" alone.
    const struct {
        QByteArray Word;
        TTokens Expected;
    } cases[] = {
        {"ab", {}},
        {"abc", {{"abc", 1}}},
        {QByteArray(40, 'q'), {{QByteArray(40, 'q'), 1}}},
        {QByteArray(41, 'q'), {}},
        {"a_b_c", {}},
        {"foo bar", {{"foo", 1}, {"bar", 1}}},
        {"xx@yyy", {{"yyy", 1}}},
        {"A.B-C!$'9", {{"A.B-C!$'9", 1}}},
    };
    for (const auto& c : cases) {
        // Each row gets its own list, since counts add up in a list that is used again.
        TBayesDoc doc;
        doc.AddWord(c.Word);
        EXPECT_EQ(Show(TokensOf(doc)), Show(c.Expected)) << c.Word.constData();
    }
}

TEST(BayesTokenizer, CaseIsIgnoredAndFirstSpellingKept)
{
    TBayesDoc doc;
    doc.AddToken("Cheap");
    doc.AddToken("CHEAP");
    doc.AddToken("cheap");
    EXPECT_EQ(Show(TokensOf(doc)), "Cheap=3");
    // The lookup ignores case as well: a fourth spelling finds the entry stored as "Cheap".
    EXPECT_EQ(doc.StoredCount("cHeAp"), 3);
}

TEST(BayesTokenizer, FoldingLowersAsciiLettersOnly)
{
    // Every byte value at every place of tokens of 1 to 24 bytes: folding
    // goes by whole words, the last one overlapping, below 8 bytes by bytes.
    QByteArray all;
    // The expected bytes come from a plain range test, so no locale or library rule for letters
    // above 127 can slip in: 'A', 65, becomes 97, and byte 0xC1 stays as it is.
    QByteArray lowered;
    for (int b = 0; b < 256; ++b) {
        all += char(b);
        lowered += char(b >= 'A' && b <= 'Z' ? b + 32 : b);
    }
    // Up to 24 bytes gives sizes below one 8-byte word, exact multiples of it, and sizes whose
    // last word overlaps the one before: 9 bytes are covered by words at 0 and 1.
    for (qsizetype size = 1; size <= 24; ++size)
        for (qsizetype at = 0; at + size <= all.size(); ++at) {
            // The callback copies the view into an array of its own, so the comparison doesn't
            // depend on how long the folded bytes live.
            const QByteArray folded =
                TBayesBase::WithFolded(all.sliced(at, size), [](QByteArrayView key) { return key.toByteArray(); });
            // Stops at the first mismatch, as one wrong byte value would otherwise fail in many of
            // the overlapping windows.
            ASSERT_EQ(folded, lowered.sliced(at, size)) << "size " << size << " from byte " << at;
        }
}

TEST(BayesTokenizer, EveryByteReadsAlikeWhereverItStands)
{
    // A line is read sixteen bytes at a time where the machine can, its rest
    // byte by byte: each byte value reads alike in both, in bodies and headers.
    for (int b = 0; b < 256; ++b) {
        // Two letters stand on either side, too few to count alone in a body: a separating byte
        // leaves nothing there, and a word byte gives one token of five. The array constructor
        // keeps byte 0, which would end a C string.
        const QByteArray run = "ab" + QByteArray(1, char(b)) + "cd";
        const QByteArray first = run + QByteArray(16, ' ');
        // Sixteen blanks push the run into the rest of the line. Behind "Subject: ", 9 bytes, it
        // starts at 25 in a line of 30, so the second block of sixteen is incomplete there too.
        const QByteArray rest = QByteArray(16, ' ') + run;
        EXPECT_EQ(Show(BodyTokens(first)), Show(BodyTokens(rest))) << b;
        EXPECT_EQ(Show(HeaderTokens({"Subject: " + first})), Show(HeaderTokens({"Subject: " + rest}))) << b;
    }
}

TEST(BayesTokenizer, EachCallStartsAnEmptyList)
{
    TBayesDoc doc;
    doc.TokenizeMessage({"Subject: first"}, {});
    doc.TokenizeBody("second");
    EXPECT_EQ(Show(TokensOf(doc)), "second=1");
}

TEST(BayesTokenizer, LinesAreTheJoinedText)
{
    // The first line looks like a header but must give plain body tokens, and the last holds a run
    // that is cut to 21 bytes.
    const QByteArrayList body = {"From: Ann <ann@example.org>", "See you there!!", "", QByteArray(25, 'k') + "tail"};
    TBayesDoc lines;
    lines.TokenizeMessage({}, body);
    QByteArray joined;
    // Every line gets a line end, the last one included, so no run can pass from one line into the
    // next.
    for (const QByteArray& line : body)
        joined += line + "\r\n";
    EXPECT_EQ(Show(TokensOf(lines)), Show(BodyTokens(joined)));
}

// A message is scored over the tokens learning it adds: the header lines'
// with their names, the body lines', counted together in one list.
TEST(BayesTokenizer, MessageIsHeaderTokensThenBodyTokens)
{
    const QByteArrayList headers = {"Subject: Meet at 10:30", "From: Ann <ann@example.org>",
                                    "X-Tavo-Score: 12 quiet"};
    const QByteArrayList body = {"Meet Ann at example.org!!", "", QByteArray(25, 'k') + "tail"};
    TBayesDoc message;
    message.TokenizeMessage(headers, body);
    // The expected list is the sum of the two separate results, which tests the merging. The
    // counts checked below are fixed numbers, so a mistake shared by both ways still shows.
    TTokens expected = HeaderTokens(headers);
    QByteArray joined;
    for (const QByteArray& line : body)
        joined += line + "\r\n";
    const TTokens bodyTokens = BodyTokens(joined);
    // A key not yet in the map starts from 0, so body words that no header line gave are added as
    // well.
    for (auto it = bodyTokens.cbegin(); it != bodyTokens.cend(); ++it)
        expected[it.key()] += it.value();
    EXPECT_EQ(Show(TokensOf(message)), Show(expected));
    EXPECT_EQ(message.StoredCount("SUBJECT-meet"), 1) << "the subject's word with its header's name";
    EXPECT_EQ(message.StoredCount("FROM-example.org"), 1) << "the dot holds in headers";
    EXPECT_EQ(message.StoredCount("meet"), 1) << "the body's word without a name";
    // The Ann of the From line is stored as "FROM-ann" and doesn't add to this count.
    EXPECT_EQ(message.StoredCount("ann"), 1);
    EXPECT_EQ(message.StoredCount("X-TAVO-SCORE-quiet"), 0) << "a skipped header adds nothing";
    EXPECT_EQ(message.StoredCount("quiet"), 0) << "nor does its text count as body";

    // Lines before the first header carry no name, so a word may come from
    // both: its counts add up.
    message.TokenizeMessage({"stray words", "Subject: x"}, {"stray"});
    EXPECT_EQ(message.StoredCount("stray"), 2);
    EXPECT_EQ(message.StoredCount("words"), 1);
    message.TokenizeMessage({}, {});
    EXPECT_EQ(message.TokenCount(), 0) << "each call starts an empty list";
}

TEST(BayesTokenizer, IgnoredHeaders)
{
    // The name is accepted in any case, with or without one ending dash, with a colon before that
    // dash and with blanks around it. A second dash makes it another name.
    EXPECT_TRUE(IsIgnoredHeader("X-TAVO-SCORE-"));
    EXPECT_TRUE(IsIgnoredHeader("x-tavo-pgp-key"));
    EXPECT_TRUE(IsIgnoredHeader(" Message-ID:- "));
    EXPECT_FALSE(IsIgnoredHeader("SUBJECT-"));
    EXPECT_FALSE(IsIgnoredHeader("X-TAVO-SCORE--"));
    EXPECT_FALSE(IsIgnoredHeader(""));
}

} // namespace
