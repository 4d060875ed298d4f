/*
 * Turns the server's byte stream into one token tree per response, reading line by line but taking
 * literals by length. ReadResponse looks at the first byte, then ReadList works along the line and
 * hands over to the functions for quoted strings, atoms, literals and free text. They share the
 * last atom's code and the first number of the line, which tell a literal what it belongs to.
 * Errors travel as a TFailure exception from Fail up to ReadResponse, and the failure code then
 * stays for good.
 */
#include "IMAPReader.h"
#include "IMAPKeywords.h"

#include "foundation/CDataPaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace {

constexpr qint64 kBufferSize = 16384;
// A hostile server must not make one token, or the nesting, grow without end.
constexpr int kLongestToken = 8 << 20;
constexpr int kDeepestNesting = 64;
// Twenty digits are enough for the largest unsigned 64-bit number, 18446744073709551615; the size
// limit itself is checked after parsing.
constexpr int kLongestLiteralDigits = 20;

bool IsControl(char c)
{
    return uchar(c) < 0x20 || uchar(c) == 0x7F;
}

bool IsMessageDataCode(int code)
{
    return code == ImapCode::Rfc822 || code == ImapCode::Rfc822Text || code == ImapCode::Body
        || code == ImapCode::PartialSection || code == ImapCode::Section;
}

bool IsTextModeCode(int code)
{
    // BYE too, so that its whole text reaches the logout report.
    return code == ImapCode::OK || code == ImapCode::NO || code == ImapCode::BAD
        || code == ImapCode::Preauth || code == ImapCode::BYE;
}

bool AllDigits(const QByteArray& text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return !text.isEmpty();
}

} // namespace

TIMAPReader::TIMAPReader(TSource source)
    : FSource(std::move(source))
{
    FBuffer.resize(kBufferSize);
}

TIMAPReader::~TIMAPReader() = default;

int TIMAPReader::ReadResponse(TIMAPResponse& response)
{
    response = TIMAPResponse();
    // After a failure the next byte may lie in the middle of a response, so nothing more is read.
    if (FFailure)
        return FFailure;
    // Left over from the line before, these would tie a literal to the wrong message or item.
    FFirstNumber = -1;
    FLastCode = 0;
    FLastAtomText.clear();
    FLastPartialStart = 0;
    FTextMode = true;
    FDepth = 0;
    try {
        char first = NextChar();
        if (first == '\0')
            Fail(kImapConnectionLost);
        if (first == '+') {
            response.Type = TIMAPResponse::Continuation;
            ReadContinuation(response);
            return 0;
        }
        if (first == '*') {
            response.Type = TIMAPResponse::Untagged;
        } else if (std::isalnum(uchar(first))) {
            response.Type = TIMAPResponse::Tagged;
            // Only the letter is taken here; for A12 the digits stay in the stream and become the
            // first token, the number 12.
            response.TagLetter = first;
        } else {
            Fail(kImapMalformed);
        }
        auto list = std::make_unique<TTokenList>();
        // The whole line is read as a list that closes at CR, which lets the line and its nested
        // lists share one loop.
        ReadList(*list, '\r', true);
        if (list->Count() == 0)
            Fail(kImapMalformed);
        response.Tokens = std::move(list);
        return 0;
    } catch (const TFailure& failure) {
        response = TIMAPResponse();
        return FFailure;
    }
}

void TIMAPReader::Fail(int code)
{
    FFailure = code;
    throw TFailure{code};
}

void TIMAPReader::FillBuffer()
{
    FPos = FFill = 0;
    qint64 count = -1;
    try {
        count = FSource(FBuffer.data(), kBufferSize);
    } catch (...) {
        count = -1;
    }
    if (count <= 0)
        Fail(kImapConnectionLost);
    FFill = count;
    if (OnBytes)
        OnBytes(FBuffer.constData(), count);
}

char TIMAPReader::PeekChar()
{
    if (FPos >= FFill)
        FillBuffer();
    return FBuffer[FPos];
}

char TIMAPReader::NextChar()
{
    char c = PeekChar();
    ++FPos;
    return c;
}

qint64 TIMAPReader::ReadBlock(char* destination, qint64 count)
{
    // Bytes already buffered go first, without OnBytes, since FillBuffer reported them. Once the
    // buffer is empty the source writes straight into the destination, which spares a copy. Either
    // way fewer than count bytes may come, so callers loop.
    if (FPos < FFill) {
        qint64 n = std::min(count, FFill - FPos);
        memcpy(destination, FBuffer.constData() + FPos, size_t(n));
        FPos += n;
        return n;
    }
    qint64 n = -1;
    try {
        n = FSource(destination, count);
    } catch (...) {
        n = -1;
    }
    if (n <= 0)
        Fail(kImapConnectionLost);
    if (OnBytes)
        OnBytes(destination, n);
    return n;
}

char TIMAPReader::SkipSpaces()
{
    while (PeekChar() == ' ')
        ++FPos;
    return PeekChar();
}

void TIMAPReader::ExpectLf()
{
    if (NextChar() != '\n')
        Fail(kImapMalformed);
}

void TIMAPReader::ReadList(TTokenList& list, char closing, bool topLevel)
{
    // Each nested list is a recursive call, so this bound also limits the stack.
    if (++FDepth > kDeepestNesting)
        Fail(kImapMalformed);
    for (;;) {
        char c = SkipSpaces();
        if (c == '\r') {
            ++FPos;
            if (closing != '\r')
                Fail(kImapMalformed); // the line ended inside a list
            ExpectLf();
            break;
        }
        if (c == ')' || c == ']') {
            ++FPos;
            if (c != closing)
                Fail(kImapMalformed);
            break;
        }
        if (IsControl(c))
            Fail(kImapMalformed);
        if (c == '"') {
            ++FPos;
            ReadQuoted(list);
        } else if (c == '(' || c == '[') {
            ++FPos;
            auto sub = std::make_unique<TTokenList>(c == '(' ? TAnswerToken::kList : TAnswerToken::kBracketList);
            ReadList(*sub, c == '(' ? ')' : ']', false);
            list.Add(std::move(sub));
            // What follows a response code is free text: in "OK [ALERT] Disk full" the bracket
            // list is followed by one string, "Disk full", not two atoms. ReadText also takes the
            // closing character, so the loop ends here.
            if (c == '[') {
                ReadText(list, closing, topLevel);
                break;
            }
        } else if (c == '{') {
            ++FPos;
            ReadLiteral(list);
        } else if (ReadAtom(list, closing)) {
            ReadText(list, closing, topLevel);
            break;
        }
    }
    --FDepth;
}

void TIMAPReader::ReadQuoted(TTokenList& list)
{
    QByteArray text;
    for (;;) {
        char c = NextChar();
        if (c == '"')
            break;
        // A backslash makes the next byte plain, so \" does not end the string.
        if (c == '\\')
            c = NextChar();
        if (IsControl(c) && uchar(c) != 0x7F)
            Fail(kImapMalformed);
        if (text.size() >= kLongestToken)
            Fail(kImapMalformed);
        text.append(c);
    }
    list.Add(std::make_unique<TTokenString>(text));
}

// Answers true when the atom switched to text: the rest of the line is text.
bool TIMAPReader::ReadAtom(TTokenList& list, char closing)
{
    QByteArray text;
    int brackets = 0; // BODY[HEADER.FIELDS (A B)] is one atom
    for (;;) {
        char c = PeekChar();
        // Inside brackets blanks, parentheses and quotes belong to the atom, and only a control
        // byte ends it early. BODY[1]<0> runs on after the bracket closes, up to the next blank.
        if (brackets > 0) {
            if (IsControl(c))
                break;
            if (c == '[')
                ++brackets;
            else if (c == ']')
                --brackets;
        } else {
            if (uchar(c) <= ' ' || uchar(c) == 0x7F || c == '(' || c == ')' || c == '"' || c == '{'
                || c == ']' || c == closing)
                break;
            if (c == '[')
                ++brackets;
        }
        if (text.size() >= kLongestToken)
            Fail(kImapMalformed);
        text.append(c);
        ++FPos;
    }
    if (text.isEmpty())
        Fail(kImapMalformed); // a byte no token may start with
    if (AllDigits(text)) {
        bool ok = false;
        // Digits that do not fit a signed 64-bit number fail the response rather than wrap.
        qint64 value = text.toLongLong(&ok);
        if (!ok)
            Fail(kImapMalformed);
        // In "12 FETCH (UID 7 ..." this keeps 12, the message number, past the later 7.
        if (FFirstNumber < 0)
            FFirstNumber = value;
        // A literal right after a number is thus not taken for the data of an earlier BODY atom.
        FLastCode = ImapCode::NumberRead;
        list.Add(std::make_unique<TTokenNumber>(value));
        return false;
    }
    TIMAPAtom form = ClassifyIMAPAtom(text);
    FLastCode = form.Code;
    FLastAtomText = form.Text;
    FLastPartialStart = form.PartialStart;
    list.Add(std::make_unique<TTokenAtom>(form.Text, form.Code, form.PartialStart));
    // FTextMode lasts until the first atom that is not a number, so in "A12 OK" the OK still
    // counts as the status word, while an OK further along the line is an ordinary atom.
    if (!FTextMode)
        return false;
    FTextMode = false;
    if (!IsTextModeCode(form.Code))
        return false;
    // With a bracket next, the list loop has to parse it before the text. At the end of the line
    // ReadText finds no text and just takes the CR LF.
    char next = SkipSpaces();
    return next != '[' && next != '(';
}

void TIMAPReader::ReadText(TTokenList& list, char closing, bool topLevel)
{
    QByteArray text;
    for (;;) {
        char c = NextChar();
        // CR is tested before closing, as both are the same at top level and the LF must be taken
        // too.
        if (c == '\r') {
            if (!topLevel)
                Fail(kImapMalformed);
            ExpectLf();
            break;
        }
        if (c == closing)
            break;
        if (c == '\0' || c == '\n')
            Fail(kImapMalformed);
        if (text.size() >= kLongestToken)
            Fail(kImapMalformed);
        text.append(c);
    }
    text = text.trimmed();
    if (!text.isEmpty())
        list.Add(std::make_unique<TTokenString>(text));
}

void TIMAPReader::ReadLiteral(TTokenList& list)
{
    QByteArray digits;
    for (;;) {
        char c = NextChar();
        if (c == '}')
            break;
        if (c < '0' || c > '9' || digits.size() >= kLongestLiteralDigits)
            Fail(kImapMalformed);
        digits.append(c);
    }
    if (NextChar() != '\r')
        Fail(kImapMalformed);
    ExpectLf();
    // An empty "{}" fails here as well, since no digits make no number.
    bool ok = false;
    qulonglong size = digits.toULongLong(&ok);
    if (!ok || size > qulonglong(kLargestLiteral))
        Fail(kImapMalformed);

    TIMAPLiteralInfo info;
    info.Code = FLastCode;
    info.FirstNumber = FFirstNumber;
    info.Size = qint64(size);
    bool messageData = IsMessageDataCode(FLastCode);
    if (FLastCode == ImapCode::Section || FLastCode == ImapCode::PartialSection) {
        info.Section = FLastAtomText;
        info.PartialStart = FLastPartialStart;
    }
    // Other short values become plain strings. Message data takes the path below whatever its
    // size, so that the callbacks see it.
    if (!messageData && info.Size <= MemoryLimit) {
        QByteArray text(info.Size, Qt::Uninitialized);
        for (qint64 done = 0; done < info.Size;)
            done += ReadBlock(text.data() + done, info.Size - done);
        list.Add(std::make_unique<TTokenString>(text));
        return;
    }

    QString fileName;
    std::unique_ptr<QIODevice> target = OpenLiteralTarget(info, fileName, messageData);
    if (!target)
        Fail(kImapMalformed);
    // Copying in blocks of up to 64 KB keeps a literal bound for a file out of memory.
    QByteArray block(std::min<qint64>(info.Size, 65536), Qt::Uninitialized);
    if (messageData && OnLiteralProgress)
        OnLiteralProgress(info, 0);
    for (qint64 done = 0; done < info.Size;) {
        qint64 n = ReadBlock(block.data(), std::min<qint64>(block.size(), info.Size - done));
        if (target->write(block.constData(), n) != n)
            Fail(kImapMalformed);
        done += n;
        if (messageData && OnLiteralProgress)
            OnLiteralProgress(info, done);
    }
    // QTemporaryFile is a QFile as well, hence the second cast; it is already open for reading and
    // writing and skips the reopening.
    if (auto* file = qobject_cast<QFile*>(target.get()); file && !qobject_cast<QTemporaryFile*>(file)) {
        // The caller's file: written through, then handed on for reading.
        file->close();
        if (!file->open(QIODevice::ReadOnly))
            Fail(kImapMalformed);
    }
    target->seek(0);
    if (messageData && OnLiteralDone) {
        OnLiteralDone(info, *target, fileName);
        // The callback may have read the stream, so it is rewound for whoever reads the token.
        target->seek(0);
    }
    list.Add(std::make_unique<TTokenStorage>(std::move(target)));
}

std::unique_ptr<QIODevice> TIMAPReader::OpenLiteralTarget(const TIMAPLiteralInfo& info, QString& fileName,
                                                          bool messageData)
{
    if (messageData && OnLiteralFile) {
        fileName = OnLiteralFile(info);
        if (!fileName.isEmpty()) {
            auto file = std::make_unique<QFile>(fileName);
            if (file->open(QIODevice::WriteOnly | QIODevice::Truncate))
                return file;
            // Cleared so that OnLiteralDone is not given the name of a file that could not be
            // opened.
            fileName.clear();
        }
    }
    if (info.Size <= MemoryLimit) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->buffer().reserve(info.Size);
        buffer->open(QIODevice::ReadWrite);
        return buffer;
    }
    QString folder = SpillFolder.isEmpty() ? DataPaths::DataRoot() : SpillFolder;
    QDir().mkpath(folder);
    // QTemporaryFile creates its file 0600 and removes it with the token.
    auto spill = std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral("imap-literal-XXXXXX.tmp")));
    if (!spill->open())
        return nullptr;
    return spill;
}

void TIMAPReader::ReadContinuation(TIMAPResponse& response)
{
    QByteArray text;
    for (;;) {
        char c = NextChar();
        if (c == '\r') {
            ExpectLf();
            break;
        }
        if (c == '\0')
            Fail(kImapConnectionLost);
        if (c == '\n' || text.size() >= kLongestToken)
            Fail(kImapMalformed);
        text.append(c);
    }
    response.Text = text;
}

QByteArray QuoteString(const QByteArray& text)
{
    QByteArray quoted;
    quoted.reserve(text.size() + 2);
    quoted.append('"');
    for (char c : text) {
        // The three characters a"b become "a\"b", quotes included.
        if (c == '"' || c == '\\')
            quoted.append('\\');
        quoted.append(c);
    }
    quoted.append('"');
    return quoted;
}
