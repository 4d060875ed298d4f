// The response reader: tokens from raw bytes, malformed input, and random bytes.
#include "IMAPTestSupport.h"

#include <QIODevice>

#include <gtest/gtest.h>

#include <random>

namespace {

// Turns server responses into compact text so that a whole token tree can be checked with one
// string comparison. Dump walks the tree recursively; ReadOne runs bytes through a TReplaySource
// and a TIMAPReader and dumps the first response. The token table goes through ReadOne, while
// tests that need hooks, limits or repeated reads build their own source and reader. The reader
// gets its source through std::ref, so the source has to be declared first and outlive it. The
// random test also passes what was read on to HandleIMAPResponse.
QString Dump(const TAnswerToken& t)
{
    // BODY[]<0> {3} inside a list comes out as (/50 <3>): an atom with empty text and code 50,
    // then a stream of 3 bytes.
    switch (t.Kind()) {
    case TAnswerToken::kNumber:
        return QStringLiteral("#") + QString::number(t.Number());
    case TAnswerToken::kAtom:
        return QString::fromLatin1(t.Text()) + QStringLiteral("/") + QString::number(t.Code());
    case TAnswerToken::kString:
        return QStringLiteral("'") + QString::fromLatin1(t.Text()) + QStringLiteral("'");
    case TAnswerToken::kStream:
        // Shows the size alone, so a matching dump says nothing about the stream's content; the
        // OnLiteralDone tests read that.
        return QStringLiteral("<%1>").arg(t.Stream()->size());
    default: {
        QStringList items;
        for (int i = 0; i < t.Count(); ++i)
            items << Dump(*t.Item(i));
        // Kinds not handled above are taken as lists: kList gets round brackets, the rest square
        // ones, as in [ALERT/75].
        bool round = t.Kind() == TAnswerToken::kList;
        return (round ? QStringLiteral("(") : QStringLiteral("[")) + items.join(' ')
            + (round ? QStringLiteral(")") : QStringLiteral("]"));
    }
    }
}

// A tagged C12 OK comes back as C (#12 OK/1 ...): the letter sits apart in TagLetter and the
// number is the first token. The result is empty when the response is no continuation and has no
// tokens.
QString ReadOne(const QByteArray& data, int* rc = nullptr, TIMAPResponse* out = nullptr)
{
    TReplaySource source{data, 0, 3};
    TIMAPReader reader(std::ref(source));
    TIMAPResponse response;
    int result = reader.ReadResponse(response);
    if (rc)
        *rc = result;
    QString dump;
    // A continuation carries its line in Text, including the blank after the plus sign, so none is
    // added here.
    if (response.Type == TIMAPResponse::Continuation)
        dump = QStringLiteral("+") + QString::fromLatin1(response.Text);
    else if (response.Tokens)
        dump = (response.Type == TIMAPResponse::Tagged ? QString(QChar::fromLatin1(response.TagLetter)) : QStringLiteral("*"))
            + QStringLiteral(" ") + Dump(*response.Tokens);
    // The move has to follow the dump, which still reads Tokens.
    if (out)
        *out = std::move(response);
    return dump;
}

struct TokenCase {
    const char* input;
    const char* tokens;
    const char* why;
};

// A literal's count includes line ends: In, CR LF and x make up the 5 of {5}, and that CR LF does
// not end the response. After BODY[...] a literal becomes a stream, shown as <5>; in a LIST or
// after RFC822.HEADER it becomes a string.
const TokenCase kTokenCases[] = {
    {"* OK [ALERT] Server going down\r\n", "* (OK/1 [ALERT/75] 'Server going down')", "response code, then the text"},
    {"C12 OK done here\r\n", "C (#12 OK/1 'done here')", "tag number keeps text mode"},
    {"* 12 EXISTS\r\n", "* (#12 EXISTS/88)", "number first"},
    {"* LIST () \"\\\"\" \"a\\\\b\"\r\n", "* (LIST/58 () '\"' 'a\\b')", "backslash escapes in quoted strings"},
    {"* LIST () NIL {5}\r\nIn\r\nx\r\n", "* (LIST/58 () /13 'In\r\nx')", "a name sent as a literal; NIL has empty text"},
    {"* 1 FETCH (BODY[HEADER.FIELDS (SUBJECT)] {5}\r\nab\r\nc)\r\n",
     "* (#1 FETCH/37 (HEADER.FIELDS (SUBJECT)/51 <5>))", "a section with a header list is one atom"},
    {"* 1 FETCH (BODY[]<0> {3}\r\nabc)\r\n", "* (#1 FETCH/37 (/50 <3>))", "partial fetch"},
    {"* 1 FETCH (BODY[0] {0}\r\n)\r\n", "* (#1 FETCH/37 (HEADER/51 <0>))", "section 0 reads as HEADER; {0}"},
    {"* 1 FETCH (RFC822.HEADER {2}\r\nab)\r\n", "* (#1 FETCH/37 (RFC822.HEADER/45 'ab'))", "not message data: a string"},
    {"* BYE Logging out now\r\n", "* (BYE/4 'Logging out now')", "the whole BYE text"},
    {"+ Ready for literal\r\n", "+ Ready for literal", "continuation keeps its blank"},
    {"+\r\n", "+", "bare continuation"},
    {"* CAPABILITY IMAP4rev1 AUTH=CRAM-MD5 IDLE\r\n", "* (CAPABILITY/14 IMAP4rev1/90 CRAM-MD5/5 IDLE/0)", "AUTH= prefix"},
    {"* OK [UIDVALIDITY 3857529045] UIDs valid\r\n", "* (OK/1 [UIDVALIDITY/81 #3857529045] 'UIDs valid')", "numbers beyond 31 bits"},
    {"* OK [PERMANENTFLAGS (\\Seen \\*)] Limited\r\n", "* (OK/1 [PERMANENTFLAGS/77 (\\Seen/56 \\*/0)] 'Limited')", "list inside a code"},
    {"* NO\r\n", "* (NO/2)", "no text"},
    {"* 3 FETCH (FLAGS (\\Seen) UID 9)\r\n", "* (#3 FETCH/37 (FLAGS/42 (\\Seen/56) UID/52 #9))", "pairs"},
};

TEST(IMAPReader, Tokens)
{
    for (const auto& c : kTokenCases) {
        int rc = -1;
        EXPECT_EQ(ReadOne(c.input, &rc), QString::fromLatin1(c.tokens)) << c.why;
        EXPECT_EQ(rc, 0) << c.why;
    }
}

// The input is a QByteArray because one case begins with a NUL, which a plain C string would cut
// to nothing.
struct MalformedCase {
    QByteArray input;
    int code;
    const char* why;
};

TEST(IMAPReader, MalformedInputFailsAndStops)
{
    // 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits; twenty nines exceed even an unsigned
    // 64-bit number.
    const MalformedCase cases[] = {
        {"* 1 FETCH (UID 1]\r\n", kImapMalformed, "] closing a ( list"},
        {"* 1 FETCH )\r\n", kImapMalformed, ") at the top level"},
        {"* LIST [a)\r\n", kImapMalformed, ") closing a [ list"},
        {"* 1 FETCH (\x7f)\r\n", kImapMalformed, "byte 127 outside quotes"},
        {"\r\n* OK\r\n", kImapMalformed, "an empty line"},
        {"* 1 FETCH (RFC822 {3}abc)\r\n", kImapMalformed, "literal not followed by CR LF"},
        {"* 1 FETCH (RFC822 {3}\rabc)\r\n", kImapMalformed, "literal followed by CR alone"},
        {"* 1 FETCH (RFC822 {1234567890123456789012345}\r\nabc)\r\n", kImapMalformed, "25-digit literal size"},
        {"* 1 FETCH (RFC822 {4294967297}\r\nabc)\r\n", kImapMalformed, "literal above 4 GiB"},
        {"* LIST () \"/ foo\r\n", kImapMalformed, "unterminated quote"},
        {"* 1 FETCH (UID 1\r\n", kImapMalformed, "line ends inside a list"},
        {"* 1 FETCH (UID 99999999999999999999)\r\n", kImapMalformed, "number that does not convert"},
        {"* OK\n", kImapMalformed, "LF without CR"},
        {"* 1 FETCH (UID", kImapConnectionLost, "connection closed mid-response"},
        {QByteArray("\0* OK\r\n", 7), kImapConnectionLost, "NUL where a response starts"},
    };
    for (const auto& c : cases) {
        // What follows a malformed response must not be read as a fresh start.
        QByteArray data = c.code == kImapMalformed ? c.input + "* OK more\r\n" : c.input;
        TReplaySource source{data, 0, 5};
        TIMAPReader reader(std::ref(source));
        TIMAPResponse response;
        EXPECT_EQ(reader.ReadResponse(response), c.code) << c.why;
        EXPECT_FALSE(response.Tokens) << c.why;
        // The failure sticks: the same code comes back although a well-formed OK line follows in
        // the data.
        EXPECT_EQ(reader.ReadResponse(response), c.code) << c.why << ": the reader stops";
    }
}

TEST(IMAPReader, TaggedResponseOutsideTheGrammarIsMalformed)
{
    // An unknown status word, a tag letter without a number, and a tag letter followed by a
    // non-digit.
    const char* cases[] = {"C1 FOO bar\r\n", "C OK\r\n", "Cx OK\r\n"};
    for (const char* input : cases) {
        TIMAPModel model;
        TRecordingEvents events;
        EXPECT_EQ(ReplayInto(input, model, events), kImapMalformed) << input;
    }
}

TEST(IMAPReader, MessageDataRoutedByTheAtomBeforeIt)
{
    QByteArray data = "* 4 FETCH (UID 7 BODY[1.2] {5}\r\nhello RFC822 {3}\r\nabc RFC822.HEADER {2}\r\nxy)\r\n";
    TReplaySource source{data, 0, 4};
    TIMAPReader reader(std::ref(source));
    QStringList seen;
    // The hook runs before ReadResponse returns, and its file name is empty because no
    // OnLiteralFile is set.
    reader.OnLiteralDone = [&](const TIMAPLiteralInfo& info, QIODevice& stream, const QString& file) {
        EXPECT_TRUE(file.isEmpty());
        seen << QStringLiteral("%1 %2 %3 %4").arg(info.Code).arg(QString::fromLatin1(info.Section)).arg(info.FirstNumber)
                    .arg(QString::fromLatin1(stream.readAll()));
    };
    TIMAPResponse response;
    ASSERT_EQ(reader.ReadResponse(response), 0);
    // Two entries for three literals: the one after RFC822.HEADER becomes a string token and does
    // not reach the hook. The 4 is the message number of the FETCH, and RFC822 has no section,
    // hence the two blanks in a row.
    EXPECT_EQ(seen, (QStringList{"51 1.2 4 hello", "44  4 abc"}));
}

TEST(IMAPReader, LiteralsAboveTheMemoryLimitSpillToAPrivateFile)
{
    QByteArray body(3000, 'x');
    // A first byte unlike the rest lets the comparison notice data written in the wrong order.
    body[0] = 'A';
    QByteArray data = "* 1 FETCH (RFC822 {3000}\r\n" + body + ")\r\n";
    TReplaySource source{data, 0, 1000};
    TIMAPReader reader(std::ref(source));
    reader.MemoryLimit = 1024;
    reader.SpillFolder = QDir::tempPath();
    QString spillName;
    reader.OnLiteralDone = [&](const TIMAPLiteralInfo&, QIODevice& stream, const QString&) {
        // The cast gives null for a memory buffer, so it proves that 3000 bytes went over the 1024
        // limit into a file.
        auto* file = qobject_cast<QFile*>(&stream);
        ASSERT_TRUE(file);
        spillName = file->fileName();
        QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        EXPECT_EQ(QFile::permissions(spillName) & others, QFile::Permissions());
        EXPECT_EQ(stream.readAll(), body);
    };
    TIMAPResponse response;
    ASSERT_EQ(reader.ReadResponse(response), 0);
    // A failed ASSERT in the hook leaves just the hook; this check also fails if the hook never
    // ran.
    EXPECT_FALSE(spillName.isEmpty());
    // The response holds the spill file, not the reader: dropping it is enough although the reader
    // still exists.
    response = TIMAPResponse();
    EXPECT_FALSE(QFile::exists(spillName)) << "the spill file goes with the response";
}

TEST(IMAPReader, LiteralIntoTheCallersFileIsTruncatedFirst)
{
    QString path = QDir::tempPath() + QStringLiteral("/imap-reader-target.eml");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, 'o'));
    }
    QByteArray data = "* 1 FETCH (RFC822 {5}\r\nshort)\r\n";
    TReplaySource source{data, 0, 64};
    TIMAPReader reader(std::ref(source));
    reader.OnLiteralFile = [&](const TIMAPLiteralInfo&) { return path; };
    TIMAPResponse response;
    ASSERT_EQ(reader.ReadResponse(response), 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Without truncation the file would read short followed by 95 old bytes.
    EXPECT_EQ(f.readAll(), QByteArray("short"));
    QFile::remove(path);
}

TEST(IMAPReader, QuoteString)
{
    EXPECT_EQ(QuoteString(""), QByteArray("\"\""));
    // The quote and the backslash each gain a backslash, so 6 characters become 8, plus the 2
    // enclosing quotes.
    EXPECT_EQ(QuoteString("pa\"ss\\"), QByteArray("\"pa\\\"ss\\\\\""));
}

// Random bytes built from protocol pieces: the reader ends every input, with a
// response or a failure, and never reads past what it was given.
TEST(IMAPReader, SeededRandomInputNeverHangs)
{
    const char* pieces[] = {"* ", "C1 ", "+ ", "OK ", "(", ")", "[", "]", "{3}\r\n", "{0}\r\n", "\"", "\\", "\r\n",
                            "\r", "\n", " ", "FETCH ", "BODY[", "RFC822 ", "12 ", "NIL", "\x7f", "\xff", "LIST ", "abc"};
    // A fixed seed, and modulo instead of a library distribution, give the same inputs on each
    // platform, so a reported round can be repeated.
    std::mt19937 random(20261213);
    for (int round = 0; round < 3000; ++round) {
        QByteArray data;
        int count = int(random() % 30);
        for (int i = 0; i < count; ++i)
            data += pieces[random() % (sizeof pieces / sizeof *pieces)];
        TReplaySource source{data, 0, qint64(1 + random() % 8)};
        TIMAPReader reader(std::ref(source));
        TIMAPModel model;
        TRecordingEvents events;
        int responses = 0;
        // At most 29 pieces with at most one line end each cannot make 100 responses, so reaching
        // the cap means that the reader returns responses without using up input.
        while (responses < 100) {
            TIMAPResponse response;
            if (reader.ReadResponse(response) != 0)
                break;
            // The result is ignored because the handler may reject a random response; it just has
            // to cope with the tokens.
            HandleIMAPResponse(response, model, events);
            ++responses;
        }
        ASSERT_LT(responses, 100) << "round " << round;
    }
}

} // namespace
