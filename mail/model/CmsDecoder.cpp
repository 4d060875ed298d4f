#include "mail/model/CmsDecoder.h"

#include "foundation/FProcs.h"
#include "mail/model/CPrivateHeaders.h"
#include "mail/model/CmsAttachments.h"
#include "mail/model/CmsCharsets.h"
#include "mail/model/CmsCodings.h"
#include "mail/model/CmsHeaderWords.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/CmsMimeParams.h"
#include "mail/model/CmsTextLines.h"

#include <QIODevice>

#include <memory>

namespace {

// The code page of JIS bodies kept in Shift_JIS, and of those kept as they came.
constexpr quint16 kIso2022Jp = 50220;
constexpr quint16 kIso2022JpAsIs = 50222;

constexpr qsizetype kUsualHeaderLines = 32;

const QString kNoHeadersText = QStringLiteral("Unable to retrieve headers");
const QString kBadAttachmentText = QStringLiteral("Error decoding the attachment");

bool IsBlank(QByteArrayView text)
{
    for (char c : text)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

QByteArray DecodeBase64Text(QByteArrayView text)
{
    QByteArray out;
    // Characters outside the alphabet are skipped, as RFC 2045 asks.
    Base64DecodeBulk(QByteArray::fromRawData(text.data(), text.size()), out);
    return out;
}

// A header section ends at the first line that is no field, no folded
// continuation and no mailbox "From " line (RFC 5322 2.2: a field name is
// printable characters up to the colon); that line is the body's first.
bool IsHeaderLine(QByteArrayView line)
{
    if (line.startsWith("From ") || line.startsWith(' ') || line.startsWith('\t'))
        return true;
    for (const char c : line) {
        if (c == ':')
            return true;
        if (static_cast<uchar>(c) < 33 || static_cast<uchar>(c) > 126)
            return false;
    }
    return false;
}

// A "begin" line counts only when the next line is a uuencoded line, so that
// a text line such as "Begin 100 meters later" stays text.
bool IsUULine(QByteArrayView line)
{
    if (line.isEmpty())
        return false;
    for (char c : line)
        if (static_cast<uchar>(c) < 32 || static_cast<uchar>(c) > 96)
            return false;
    int count = line[0] == '`' ? 0 : line[0] - 32;
    return count >= 0 && count <= 45 && line.size() - 1 >= (count * 4 + 2) / 3;
}

bool IsUUStart(QByteArrayView line, const TLineStream& stream)
{
    if (!line.startsWith("begin ") || !IsUUBeginLine(line.toByteArray()))
        return false;
    TLineStream peek(QByteArray::fromRawData(stream.Bytes().constData(), stream.Bytes().size()));
    peek.SetPosition(stream.Position());
    QByteArrayView next;
    return peek.ReadLine(next) && IsUULine(next);
}

bool IsUUEndLine(QByteArrayView line)
{
    return line == "`" || QByteArray(line.data(), line.size()).compare("end", Qt::CaseInsensitive) == 0;
}

const QString kInvalidTypeStandsFor = QStringLiteral("text/plain; charset=us-ascii");

// A Content-Type that is no "type/subtype" (a bare "text") stands for
// text/plain in US-ASCII (RFC 2045 5.2), its parameters with it.
QString ContentTypeOf(const TmsHeaderIndex& headers)
{
    const QString full = headers.Field(QStringLiteral("Content-Type")).trimmed();
    if (full.isEmpty())
        return full;
    const QString type = GetFirstToken(full);
    const qsizetype slash = type.indexOf(QLatin1Char('/'));
    const bool valid = slash > 0 && slash + 1 < type.size() && type.indexOf(QLatin1Char('/'), slash + 1) < 0;
    return valid ? full : kInvalidTypeStandsFor;
}

QString LowerHeader(const TmsHeaderIndex& headers, const char* name)
{
    return headers.Field(QLatin1String(name)).trimmed().toLower();
}

// The attachment's name from a parameter value: encoded words decoded, made safe.
QString NameFromParam(const QString& raw, const QString& type)
{
    if (raw.isEmpty())
        return {};
    return MakeAttachmentName(DecodeHeaderWords(raw), type);
}

quint8 EncodingOf(const QString& transfer, bool& uuencoded)
{
    uuencoded = transfer.startsWith(QLatin1String("x-uue"));
    if (transfer == QLatin1String("base64") || uuencoded)
        return aeBase64;
    if (transfer == QLatin1String("quoted-printable"))
        return aeQuotedPrintable;
    return aeSevenBit;
}

// The bytes of uuencoded lines; "begin", "`" and "end" lines give none and
// the lines after "end" are ignored. Raises EInOutError on a bad character.
QByteArray DecodeUUText(QByteArrayView text)
{
    QByteArray out;
    QByteArray bytes;
    for (const QByteArray& line : SplitTextLines(text)) {
        if (line.isEmpty() || line == "`" || IsUUBeginLine(line))
            continue;
        if (line.compare("end", Qt::CaseInsensitive) == 0)
            break;
        UUDecodeLine(line, bytes);
        out += bytes;
    }
    return out;
}

} // namespace

EMessageParserError EMessageParserError::NoHeaders() { return EMessageParserError(57107, kNoHeadersText); }
EMessageParserError EMessageParserError::BadAttachment() { return EMessageParserError(57111, kBadAttachmentText); }

QString MakeAttachmentName(const QString& name, const QString& mimeType)
{
    if (name.isEmpty())
        return {};
    QString result = name;
    for (QChar c : QStringLiteral("/\\:*?\"<>|"))
        result.replace(c, QLatin1Char('_'));
    qsizetype dot = result.lastIndexOf(QLatin1Char('.'));
    QString extension = dot < 0 ? QString() : result.mid(dot);
    if (result.size() > 249)
        result = result.left(245) + extension;
    if (!mimeType.isEmpty() && extension.isEmpty())
        result += DefaultExtensionForType(mimeType);
    return CleanedFileName(result);
}

// --- TmsCustomDecoder ---

TmsCustomDecoder::TmsCustomDecoder(QIODevice& source) { LineStream.LoadFrom(source); }

TmsCustomDecoder::TmsCustomDecoder(QByteArray source) : LineStream(std::move(source)) {}

void TmsCustomDecoder::DecodeMessage()
{
    try {
        ReadHeaders(MessageHeaders, true);
        MessageIndex.emplace(MessageHeaders);
        BodyStart = LineStream.Position();
        ParseHeaders();
        if (MessageIndex->Field(QStringLiteral("MIME-VERSION")).contains(QLatin1String("1.0"))
            || !MessageIndex->Field(QStringLiteral("Content-Transfer-Encoding")).isEmpty()
            || !ContentTypeOf(*MessageIndex).isEmpty())
            DecodeMime();
        else
            DecodePlain();
    } catch (const EMessageParserError& error) {
        FallbackToText(error.Message());
    }
}

void TmsCustomDecoder::ReadHeaders(TmsHeaders& list, bool required)
{
    list.clear();
    // Room for a usual header block at once, not grown line by line.
    list.reserve(kUsualHeaderLines);
    QByteArrayView line;
    qsizetype start = LineStream.Position();
    if (!LineStream.ReadLine(line)) {
        if (required)
            throw EMessageParserError::NoHeaders();
        return;
    }
    do {
        if (line.isEmpty())
            return;
        if (!IsHeaderLine(line)) {
            LineStream.SetPosition(start);
            return;
        }
        list.append(line.toByteArray());
        start = LineStream.Position();
    } while (LineStream.ReadLine(line));
}

// Up to the empty line; a boundary line ends a part without content.
void TmsCustomDecoder::ReadPartHeaders()
{
    PartHeaders.clear();
    QByteArrayView line;
    for (;;) {
        const qsizetype start = LineStream.Position();
        if (!LineStream.ReadLine(line) || line.isEmpty())
            break;
        if (MatchDelimiter(line).Level >= 0 || !IsHeaderLine(line)) {
            LineStream.SetPosition(start);
            break;
        }
        PartHeaders.append(line.toByteArray());
    }
    PartIndex.emplace(PartHeaders);
}

void TmsCustomDecoder::DecodeMime()
{
    // This mailer's first Content-Type line is wrong; the message keeps it.
    if (MessageIndex->Field(QStringLiteral("X-Mailer")) == QLatin1String("V Mailsystem R #0001")) {
        DeleteHeaderField(MessageHeaders, QStringLiteral("Content-Type"));
        MessageIndex.emplace(MessageHeaders);
    }
    const QString transfer = LowerHeader(*MessageIndex, "Content-Transfer-Encoding");
    Message->DoQP = transfer.contains(QLatin1String("quoted-printable"));
    const QString full = ContentTypeOf(*MessageIndex);
    const QString type = full.toLower();
    const QList<TmsMimeParam> params = ParseMimeParams(full);
    const QString name = MimeParam(params, QStringLiteral("name"));
    // Judged by the type alone, as the parts are: a parameter or a garbled
    // type that merely holds the word is no multipart.
    const QString firstToken = GetFirstToken(full);
    const QString mainType = firstToken.toLower();
    if (mainType.startsWith(QLatin1String("multipart/alternative"))) {
        Levels = {{QByteArray(), true}};
        DecodeMultipart();
    } else if (mainType.startsWith(QLatin1String("multipart"))) {
        Levels = {{QByteArray(), false, mainType == QLatin1String("multipart/digest")}};
        DecodeMultipart();
    } else if (!type.isEmpty() && !type.contains(QLatin1String("text/"))) {
        DecodeSingleAttachment();
    } else if (!name.isEmpty() && name != QLatin1String("cc:Mail")) {
        DecodeSingleAttachment();
    } else {
        DecodeTextBody(firstToken, params, transfer);
    }
    if (Message->CodePage == kIso2022Jp)
        ConvertJisBody();
}

// An ISO-2022-JP body is kept in Shift_JIS, which the composer turns back.
// Bytes that are no JIS text would become "?" both ways: such a body stays
// as it came, under the code page that reads ISO-2022-JP as it is, which the
// composer writes back unchanged.
void TmsCustomDecoder::ConvertJisBody()
{
    QByteArray sjis;
    if (Iso2022JpToShiftJisLossless(Message->Body.join("\r\n"), sjis))
        Message->Body = SplitTextLines(sjis);
    else
        Message->CodePage = kIso2022JpAsIs;
}

void TmsCustomDecoder::DecodeMultipart()
{
    Message->BodyContentType.clear();
    const QString boundary = MimeParam(ParseMimeParams(ContentTypeOf(*MessageIndex)), QStringLiteral("boundary"));
    const qsizetype bodyStart = LineStream.Position();
    if (!boundary.isEmpty()) {
        Levels.front().Boundary = "--" + boundary.toUtf8();
        Delimiter first = SkipToDelimiter();
        if (first.Level == 0 && !first.Closing) {
            DecodeParts();
            return;
        }
    }
    LineStream.SetPosition(bodyStart);
    // No usable boundary. A message that names itself a file stays that file,
    // as it is written out again; else the whole body is kept as text rather
    // than lost.
    const QString name = MimeParam(ParseMimeParams(ContentTypeOf(*MessageIndex)), QStringLiteral("name"));
    if (!name.isEmpty() && name != QLatin1String("cc:Mail")) {
        DecodeSingleAttachment();
        return;
    }
    Message->SetContentType(QStringLiteral("text/plain"));
    Message->BodyContentType = QStringLiteral("text/plain");
    ReadTextBodyToEnd(false, nullptr);
}

TmsCustomDecoder::Delimiter TmsCustomDecoder::MatchDelimiter(QByteArrayView line) const
{
    if (!line.startsWith("--"))
        return {};
    for (int i = static_cast<int>(Levels.size()) - 1; i >= 0; --i) {
        const QByteArray& boundary = Levels[static_cast<size_t>(i)].Boundary;
        if (!line.startsWith(boundary))
            continue;
        QByteArrayView rest = line.sliced(boundary.size());
        bool closing = rest.startsWith("--");
        if (closing)
            rest = rest.sliced(2);
        if (IsBlank(rest))
            return {i, closing};
    }
    return {};
}

TmsCustomDecoder::Delimiter TmsCustomDecoder::SkipToDelimiter()
{
    QByteArrayView line;
    while (LineStream.ReadLine(line)) {
        Delimiter d = MatchDelimiter(line);
        if (d.Level >= 0)
            return d;
    }
    return {};
}

// The content up to the line break in front of the next boundary line of any
// level (or to the end of the data); returns that boundary.
TmsCustomDecoder::Delimiter TmsCustomDecoder::ReadPartContent(QByteArrayView& content)
{
    const QByteArray& data = LineStream.Bytes();
    const qsizetype start = LineStream.Position();
    QByteArrayView line;
    for (;;) {
        const qsizetype lineStart = LineStream.Position();
        if (!LineStream.ReadLine(line)) {
            content = QByteArrayView(data).sliced(start);
            return {};
        }
        Delimiter d = MatchDelimiter(line);
        if (d.Level < 0)
            continue;
        // The line break in front of the boundary line is the boundary's.
        qsizetype end = lineStart;
        if (end > start) {
            const bool crLf = data[end - 1] == '\n' && end - 2 >= start && data[end - 2] == '\r';
            end -= crLf ? 2 : 1;
        }
        content = QByteArrayView(data).sliced(start, end - start);
        return d;
    }
}

// After a part: on to the next part of the level the boundary names, climbing
// out of closed levels and skipping what stands between. False when done.
bool TmsCustomDecoder::Advance(Delimiter next)
{
    for (;;) {
        if (next.Level < 0)
            return false;
        Levels.resize(static_cast<size_t>(next.Level) + 1);
        if (!next.Closing)
            return true;
        if (next.Level == 0)
            return false;
        Levels.pop_back();
        next = SkipToDelimiter();
    }
}

void TmsCustomDecoder::DecodeParts()
{
    bool firstPart = true;
    bool htmlWanted = false;
    for (;;) {
        ReadPartHeaders();
        const QString full = ContentTypeOf(*PartIndex);
        const QString type = GetFirstToken(full).toLower();
        if (Levels.back().Alternative
            && (type.contains(QLatin1String("text/html")) || type.contains(QLatin1String("multipart/related"))))
            htmlWanted = true;
        if (type.startsWith(QLatin1String("multipart"))) {
            const QString boundary = MimeParam(ParseMimeParams(full), QStringLiteral("boundary"));
            if (!boundary.isEmpty()) {
                Levels.push_back({"--" + boundary.toUtf8(), type.startsWith(QLatin1String("multipart/alternative")),
                                  type == QLatin1String("multipart/digest")});
                if (!Advance(SkipToDelimiter()))
                    return;
                continue;
            }
        }
        Delimiter end;
        if (!DecodeLeaf(firstPart, htmlWanted, end) || !Advance(end))
            return;
    }
}

void TmsCustomDecoder::PlaceAttachmentName(TmsAttItem& item, const QString& name, const QString& type,
                                           quint8 encoding) const
{
    // The part's own type stands, so the name's type is not looked up.
    item.FileName = name;
    item.ContentType = type;
    item.Encoding = encoding;
}

// A leaf part as an attachment item, without its data.
std::unique_ptr<TmsAttItem> TmsCustomDecoder::PartItem(const QString& type, const QList<TmsMimeParam>& params,
                                                       quint8 encoding) const
{
    auto item = std::make_unique<TmsAttItem>();
    item->ContentType = type;
    item->ContentParams = MimeParamsWithout(params, {QStringLiteral("name")});

    QString id = PartIndex->Field(QStringLiteral("Content-ID")).trimmed();
    if (id.isEmpty())
        id = PartIndex->Field(QStringLiteral("Content-Location")).trimmed();
    if (id.startsWith(QLatin1Char('<')))
        id.remove(0, 1);
    if (id.endsWith(QLatin1Char('>')))
        id.chop(1);
    item->ContentID = id;

    item->Encoding = encoding;
    QString name = NameFromParam(MimeParam(params, QStringLiteral("name")), type);
    if (name.isEmpty()) {
        const QString disposition = PartIndex->Field(QStringLiteral("Content-Disposition"));
        name = NameFromParam(MimeParam(ParseMimeParams(disposition), QStringLiteral("filename")), type);
    }
    if (name.isEmpty()) {
        name = (Levels.back().Alternative ? QStringLiteral("_alt")
                                          : QStringLiteral("att__") + QString::number(Message->Attachments().Count()))
               + DefaultExtensionForType(type);
    }
    if (!name.contains(QLatin1Char('.')) && !type.startsWith(QLatin1String("application/"), Qt::CaseInsensitive))
        name = MakeAttachmentName(name + DefaultExtensionForType(type), type);
    PlaceAttachmentName(*item, name, type, encoding);
    return item;
}

void TmsCustomDecoder::PlaceBody(const QString& type, const QList<TmsMimeParam>& params, QByteArrayList lines)
{
    Message->Body = std::move(lines);
    Message->SetContentType(type);
    Message->BodyContentType = type;
    Message->SetRealCharSet(MimeParam(params, QStringLiteral("charset")));
}

// One leaf part: read, decode and placed as body or attachment. False when
// no further part may be read.
bool TmsCustomDecoder::DecodeLeaf(bool& firstPart, bool& htmlWanted, Delimiter& end)
{
    const QString full = ContentTypeOf(*PartIndex);
    // A digest's parts are messages unless they say otherwise (RFC 2046 5.1.5).
    const QString type = !full.isEmpty()        ? GetFirstToken(full)
                         : Levels.back().Digest ? QStringLiteral("message/rfc822")
                                                : QStringLiteral("text/plain");
    const QList<TmsMimeParam> params = ParseMimeParams(full);
    bool uuencoded = false;
    const quint8 encoding = EncodingOf(LowerHeader(*PartIndex, "Content-Transfer-Encoding"), uuencoded);
    // A digest's text of its own (a note, a table of contents) is the body a
    // reader shows when no text came before it, wherever it stands among the
    // digest's messages, as Python's email package finds a body.
    const bool digestText = Levels.back().Digest && !full.isEmpty() && Message->Body.isEmpty()
        && Message->BodyContentType.isEmpty();
    const bool asBody =
        (firstPart || htmlWanted || digestText) && type.startsWith(QLatin1String("text"), Qt::CaseInsensitive);
    firstPart = htmlWanted = false;

    QByteArrayView content;
    end = ReadPartContent(content);
    // A body text that cannot fail to decode needs no item: its lines come
    // from the part's bytes, every kind of line break counting as one.
    if (asBody && encoding == aeQuotedPrintable) {
        PlaceBody(type, params, SplitTextLines(DecodeQuotedPrintableText(content)));
        return true;
    }
    if (asBody && encoding == aeSevenBit) {
        PlaceBody(type, params, SplitTextLines(content));
        return true;
    }

    auto item = PartItem(type, params, encoding);
    try {
        if (encoding == aeBase64)
            item->Data = uuencoded ? DecodeUUText(content) : DecodeBase64Text(content);
        else if (encoding == aeQuotedPrintable)
            item->Data = DecodeQuotedPrintableText(content);
        else
            item->Data = WithCrLfBreaks(content);
    } catch (const EMessageParserError&) {
        return true;
    } catch (const EmsLibraryError&) {
        auto notice = std::make_unique<TmsAttItem>();
        notice->FileName = QStringLiteral("attachment.txt");
        notice->ContentType = QStringLiteral("text/plain");
        notice->Encoding = aeSevenBit;
        notice->Data = "Attachment was not correctly encoded and cannot be retrieved.\r\nAttachment filename: "
                       + item->FileName.toUtf8() + "\r\nAttachment content-type: " + item->ContentType.toUtf8();
        Message->Attachments().Add(notice.release());
        return false;
    }

    if (asBody)
        PlaceBody(type, params, SplitTextLines(item->Data));
    else
        Message->Attachments().Add(item.release());
    return true;
}

void TmsCustomDecoder::DecodeSingleAttachment()
{
    QString full = ContentTypeOf(*MessageIndex);
    if (full.isEmpty())
        full = QStringLiteral("text/plain");
    const QString type = GetFirstToken(full);
    const QList<TmsMimeParam> params = ParseMimeParams(full);
    auto item = std::make_unique<TmsAttItem>();
    item->ContentParams = MimeParamsWithout(params, {QStringLiteral("name")});
    bool uuencoded = false;
    const quint8 encoding = EncodingOf(LowerHeader(*MessageIndex, "Content-Transfer-Encoding"), uuencoded);
    QString name = NameFromParam(MimeParam(params, QStringLiteral("name")), type);
    if (name.isEmpty()) {
        const QString disposition = MessageIndex->Field(QStringLiteral("Content-Disposition"));
        name = NameFromParam(MimeParam(ParseMimeParams(disposition), QStringLiteral("filename")), type);
    }
    if (name.isEmpty())
        name = QStringLiteral("att") + QString::number(Message->Attachments().Count()) + DefaultExtensionForType(type);
    PlaceAttachmentName(*item, name, type, encoding);

    const QByteArrayView rest = QByteArrayView(LineStream.Bytes()).sliced(LineStream.Position());
    try {
        if (encoding == aeBase64)
            item->Data = uuencoded ? DecodeUUText(rest) : DecodeBase64Text(rest);
        else if (encoding == aeQuotedPrintable)
            item->Data = DecodeQuotedPrintableText(rest);
        else
            item->Data = WithCrLfBreaks(rest);
    } catch (const EMessageParserError&) {
        throw;
    } catch (const EmsLibraryError&) {
        throw EMessageParserError::BadAttachment();
    }
    Message->Attachments().Add(item.release());
}

// Reads on to the "begin" line of a uuencoded block, handed back with the
// offset where it starts; -1 (and the stream at the end) without one.
qsizetype TmsCustomDecoder::FindUUBlock(QByteArray& beginLine)
{
    QByteArrayView line;
    for (;;) {
        const qsizetype lineStart = LineStream.Position();
        if (!LineStream.ReadLine(line))
            break;
        if (IsUUStart(line, LineStream)) {
            beginLine = line.toByteArray();
            return lineStart;
        }
    }
    LineStream.SetPosition(LineStream.Bytes().size());
    return -1;
}

// The rest of the data as Body; with stopAtUU only up to a uuencoded block,
// whose "begin" line is handed back (Body then ends before its separator line).
void TmsCustomDecoder::ReadTextBodyToEnd(bool stopAtUU, QByteArray* beginLine)
{
    const QByteArray& data = LineStream.Bytes();
    const qsizetype start = LineStream.Position();
    if (stopAtUU) {
        const qsizetype blockStart = FindUUBlock(*beginLine);
        if (blockStart >= 0) {
            QByteArrayList body = SplitTextLines(QByteArrayView(data).sliced(start, blockStart - start));
            // The line break before "begin" and one empty line in front of it go with the block.
            if (!body.isEmpty() && body.back().isEmpty())
                body.removeLast();
            if (!body.isEmpty() && body.back().isEmpty())
                body.removeLast();
            Message->Body = body;
            return;
        }
    }
    Message->Body = SplitTextLines(QByteArrayView(data).sliced(start));
    LineStream.SetPosition(data.size());
}

void TmsCustomDecoder::DecodeTextBody(const QString& type, const QList<TmsMimeParam>& params, const QString& transfer)
{
    Message->BodyContentType.clear();
    const QString lower = type.toLower();
    Message->SetContentType(lower == QLatin1String("text/html") || lower == QLatin1String("text/rtf") ? lower : type);
    const QString charset = MimeParam(params, QStringLiteral("charset"));
    Message->SetRealCharSet(charset);

    Message->Body.clear();
    const bool quoted = transfer == QLatin1String("quoted-printable");
    const bool base64 = transfer == QLatin1String("base64");
    if (charset.compare(QLatin1String("iso-2022-jp"), Qt::CaseInsensitive) == 0)
        Message->CharSet = csISO2022jp;
    if (quoted)
        Message->CharSet = csISO8859;

    const QByteArrayView rest = QByteArrayView(LineStream.Bytes()).sliced(LineStream.Position());
    if (base64) {
        Message->Body = SplitTextLines(DecodeBase64Text(rest));
        return;
    }
    QByteArray beginLine;
    if (quoted) {
        if (FindUUBlock(beginLine) >= 0)
            RestartAsUUencoded();
        else
            Message->Body = SplitTextLines(DecodeQuotedPrintableText(rest));
        return;
    }
    ReadTextBodyToEnd(true, &beginLine);
    if (!beginLine.isEmpty())
        RestartAsUUencoded();
}

void TmsCustomDecoder::RestartAsUUencoded()
{
    LineStream.Reset();
    Message->Body.clear();
    if (auto* mail = dynamic_cast<TmsMessage*>(Message)) {
        mail->Recipients.Clear();
        mail->CC.Clear();
        mail->BCC.Clear();
    }
    ReadHeaders(MessageHeaders, true);
    for (const char* name : {"MIME-VERSION", "CONTENT-TYPE", "CONTENT-TRANSFER-ENCODING"})
        DeleteHeaderField(MessageHeaders, QLatin1String(name));
    MessageIndex.emplace(MessageHeaders);
    ParseHeaders();
    DecodePlain();
}

void TmsCustomDecoder::DecodePlain()
{
    const QString full = ContentTypeOf(*MessageIndex);
    if (full.contains(QLatin1String("text/html"), Qt::CaseInsensitive)) {
        Message->SetContentType(QStringLiteral("text/html"));
        Message->BodyContentType = QStringLiteral("text/html");
    }
    Message->SetRealCharSet(MimeParam(ParseMimeParams(full), QStringLiteral("charset")));
    QByteArray beginLine;
    ReadTextBodyToEnd(true, &beginLine);
    if (beginLine.isEmpty())
        return;
    Message->Encoding = meUU;
    DecodePlainUU(beginLine);
}

void TmsCustomDecoder::DecodePlainUU(QByteArray beginLine)
{
    QByteArrayView line;
    while (!beginLine.isEmpty()) {
        auto item = std::make_unique<TmsAttItem>();
        QString name = MakeAttachmentName(GetUUFileName(beginLine), QString());
        if (name.isEmpty())
            name = QStringLiteral("att") + QString::number(Message->Attachments().Count()) + QStringLiteral(".txt");
        item->SetFileName(name);
        try {
            QByteArray bytes;
            while (LineStream.ReadLine(line) && !IsUUEndLine(line)) {
                if (line.isEmpty())
                    continue;
                UUDecodeLine(line.toByteArray(), bytes);
                item->Data += bytes;
            }
        } catch (const EmsLibraryError&) {
            throw EMessageParserError::BadAttachment();
        }
        Message->Attachments().Add(item.release());
        beginLine.clear();
        while (LineStream.ReadLine(line)) {
            if (IsUUStart(line, LineStream)) {
                beginLine = line.toByteArray();
                break;
            }
        }
    }
}

// The body becomes the text after the header block as it came, stored as it
// came (no quoted-printable), and one decode-error line replaces any earlier:
// a second store of the fallback then gives the same message, where taking
// header lines or the blank line into the body, or encoding the text again,
// made it grow on every store.
void TmsCustomDecoder::FallbackToText(const QString& reason)
{
    LineStream.Reset();
    Message->Encoding = meMIME;
    Message->SetContentType(QStringLiteral("text/plain"));
    Message->BodyContentType = QStringLiteral("text/plain");
    Message->DoQP = false;
    const QString errorHeader = QString::fromLatin1(PrivateHeaders::kTavoDecodeError);
    for (qsizetype before = -1; before != Message->Headers.size();) {
        before = Message->Headers.size();
        DeleteHeaderField(Message->Headers, errorHeader);
    }
    Message->Headers.append(errorHeader.toLatin1() + ": " + reason.toUtf8());
    Message->Body = SplitTextLines(QByteArrayView(LineStream.Bytes()).sliced(BodyStart));
}

// --- the two decoders ---

void TmsMessageDecoder::ParseHeaders()
{
    if (!dynamic_cast<TmsMessage*>(Message))
        throw EmsLibraryError(QStringLiteral("The decoder needs a mail message"));
    Message->ParseHeaders(MessageHeaders, *MessageIndex);
}

void TmsArticleDecoder::ParseHeaders()
{
    if (!dynamic_cast<TmsArticle*>(Message))
        throw EmsLibraryError(QStringLiteral("The decoder needs a news article"));
    Message->ParseHeaders(MessageHeaders, *MessageIndex);
}
