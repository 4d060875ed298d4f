/*
 * Turns a message object into header lines and a body on a stream, for mail and for news.
 * EncodeMessage drives it: it settles SingleAttachment, calls the subclass's WriteHeaders, then
 * picks one body writer by encoding and content type. WriteHeaders leaves the header block open;
 * the body writer adds the Content lines, if it has them, and the empty line that closes the
 * block, so this order is fixed. With HeadersOnly that empty line is not written. Part contents go
 * out without a final line break, because the break in front of a boundary line belongs to the
 * boundary.
 */
#include "mail/model/CmsEncoder.h"

#include "mail/model/CmsAttachments.h"
#include "mail/model/CmsCharsets.h"
#include "mail/model/CmsCodings.h"
#include "mail/model/CmsHeaderWords.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/CmsMimeParams.h"
#include "mail/model/CmsTextLines.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>

namespace {

// Stands in front of the first boundary line, where a MIME reader skips it, so it shows only in
// programs that don't know MIME.
const QByteArray kPreamble = "This is a multipart message in MIME format";

// Either separator counts, whichever comes last: "C:\a/b.txt" gives "b.txt". With no separator
// both searches return -1, the cut is -1 and mid(0) returns the whole text. A path ending in a
// separator gives an empty name.
QString BareName(const QString& path)
{
    qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString BareLowerName(const QString& path) { return BareName(path).toLower(); }

// Generated header values never carry a line break of their own.
QString OneLine(QString text)
{
    // Each character is replaced by itself, so a CR LF pair becomes two blanks.
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Fills the label up to ten columns: "To" becomes "To:" and seven blanks. A longer label is kept
// whole, as leftJustified doesn't cut.
QByteArray PaddedLabel(QString label)
{
    if (!label.endsWith(QLatin1Char(':')))
        label += QLatin1Char(':');
    return label.leftJustified(10, QLatin1Char(' ')).toUtf8();
}

// "name <address>", or "<address>" alone where there is no name: the blank
// before the bracket would stand doubled after the padded label.
QByteArray NamedAddress(const QByteArray& name, const QString& address)
{
    const QByteArray bracketed = '<' + OneLine(address).toUtf8() + '>';
    return name.isEmpty() ? bracketed : name + ' ' + bracketed;
}

// A display name that would not read back as one phrase goes in double quotes.
QString QuotedDisplayName(QString name)
{
    // Inner double quotes become apostrophes first, or they would end the surrounding quotes
    // early: Doe, "Jo" comes out as "Doe, 'Jo'".
    name.replace(QLatin1Char('"'), QLatin1Char('\''));
    static const QString kSpecials = QStringLiteral(".,;:<>@()[]\\");
    for (QChar c : name)
        if (kSpecials.contains(c))
            return QLatin1Char('"') + name + QLatin1Char('"');
    return name;
}

// Quoted-printable lines whose CR LF join gives the data's lines back; a
// final line break of the data is an empty last line.
QByteArray EncodeQPText(const QByteArray& data)
{
    // QBuffer needs an array it could change, so the const input is copied. The copy must outlive
    // the coder, which reads through the buffer.
    QByteArray copy = data;
    QBuffer input(&copy);
    input.open(QIODevice::ReadOnly);
    QByteArrayList lines;
    TQuotedPrintable coder(&input, &lines);
    coder.Encode();
    // The list has no entry for the empty text after a final break, so it is added here: "a" and
    // CR LF become the lines "a" and "", which join to the same text again.
    if (data.endsWith("\r\n"))
        lines.append(QByteArray());
    // Empty data must give an empty result, whatever lines the coder made of it.
    if (data.isEmpty())
        lines.clear();
    return lines.join("\r\n");
}

QByteArray Base64Text(const QByteArray& data)
{
    // Cuts the line break after the last base64 line, since the caller adds the break that belongs
    // to the next boundary. An empty text stays empty.
    QByteArray text = Base64EncodeLines(data);
    text.chop(2);
    return text;
}

// A body line the reader would take for the start of a uuencoded file ("begin
// 644 name") is written with its first letter encoded, so that the text it is
// stays text through the next store. Only in quoted-printable lines.
QByteArray ProtectUUBegins(const QByteArray& qpText)
{
    // Splitting at LF leaves any CR at the end of its line, so joining with LF restores the breaks
    // unchanged. "begin 644 a" becomes "=62egin 644 a", and a capital B becomes "=42". Ordinary
    // words such as "beginning" match too, which does no harm because the line decodes to the same
    // text.
    QByteArrayList lines = qpText.split('\n');
    for (QByteArray& line : lines)
        if (line.size() >= 5 && qstrnicmp(line.constData(), "begin", 5) == 0)
            line = '=' + QByteArray(1, line[0]).toHex().toUpper() + line.mid(1);
    return lines.join('\n');
}

// Must be given the bytes that are really written, after any character set conversion, or the
// label may not fit them.
QByteArray PlainTransferName(const QByteArray& content)
{
    return HasEightBitBytes(content) ? QByteArray("8bit") : QByteArray("7bit");
}

} // namespace

void TmsCustomEncoder::Write(const QByteArray& bytes) { Stream->write(bytes); }

void TmsCustomEncoder::WriteLine(const QByteArray& text)
{
    Stream->write(text);
    Stream->write("\r\n", 2);
}

// firstLineUsed is the number of columns the label already takes on the first line: callers pass
// 10 for padded labels, 9 for "Subject: " and 0 for attachment names.
QByteArray TmsCustomEncoder::EncodeHeaderText(const QString& text, int firstLineUsed) const
{
    const QString value = OneLine(text);
    if (Message.CharSet == csISO2022jp && Message.Encoding == meMIME)
        return EncodeIso2022JpHeader(value, firstLineUsed);
    // Text outside ASCII is always sent as encoded words: raw 8-bit headers
    // would be read back in whatever code page the reader guesses.
    return EncodeHeaderWord(Message.RealCharSet(), value, firstLineUsed);
}

// Works on a copy, so the message keeps its stored headers. BCC is among the names removed, and
// neither WriteHeaders writes it again, so blind recipients stay out of the output.
TmsHeaders TmsCustomEncoder::RemoveGeneratedHeaders(const QStringList& alsoWritten) const
{
    TmsHeaders headers = Message.Headers;
    // Every copy goes: a second Content-Type or Subject written before the
    // generated one would be read in its place after the next store.
    QStringList names = alsoWritten;
    for (const char* name : {"From", "To", "CC", "BCC", "Return-Receipt-To", "Disposition-Notification-To", "X-Priority",
                             "Subject", "Mime-Version", "Content-Type", "X-Encoding", "Content-Transfer-Encoding"})
        names.append(QLatin1String(name));
    // A lone attachment's part headers become the message's own, and WriteAttachmentPart may write
    // a Content-Disposition among them; a stored one would stand beside it.
    if (SingleAttachment)
        names.append(QStringLiteral("Content-Disposition"));
    for (const QString& name : names) {
        // Repeats until a pass leaves the size unchanged. With two Subject lines among eight, and
        // one removed per call, the sizes run 7, 6, 6 and the loop ends. Starting at -1 guarantees
        // a first pass.
        for (qsizetype before = -1; before != headers.size();) {
            before = headers.size();
            DeleteHeaderField(headers, name);
        }
    }
    return headers;
}

void TmsCustomEncoder::EncodeMessage()
{
    const QString type = Message.ContentType().toLower();
    const int count = Message.Attachments().Count();
    // Must be set before WriteHeaders, because RemoveGeneratedHeaders reads it. It is false for
    // HeadersOnly, so the stored Content-Disposition then stays in the output.
    SingleAttachment = !HeadersOnly && Message.Encoding == meMIME && count == 1 && !type.startsWith(QLatin1String("multipart/"));
    Stream->seek(0);
    WriteHeaders();
    if (!HeadersOnly) {
        // The uuencode setting wins over the content type. Whatever the branches below don't name,
        // such as multipart/report or text/plain with one attachment, ends in EncodeSingleBody.
        if (Message.Encoding == meUU)
            EncodeUUBody();
        else if (type == QLatin1String("multipart/mixed") || type == QLatin1String("multipart/related"))
            EncodeMimeBody(false);
        else if (type == QLatin1String("multipart/alternative"))
            EncodeMimeBody(true);
        else if (type == QLatin1String("text/plain") && count == 0)
            EncodePlainBody();
        else if ((type == QLatin1String("text/html") || type == QLatin1String("text/rtf")) && count == 0)
            EncodeHtmlOrRtfBody();
        else
            EncodeSingleBody();
    }
    // Runs after all writing, also for HeadersOnly, so what it does to the message can't change
    // the bytes of this call.
    TranslateCharset(Message);
}

QByteArray TmsCustomEncoder::EncodeTextBody(bool qp) const
{
    const QByteArray text = Message.Body.join("\r\n");
    // For this code page the lines are converted from Shift_JIS to ISO-2022-JP, and the qp
    // argument has no effect.
    if (Message.CodePage == 50220)
        return ShiftJisToIso2022Jp(text);
    // The begin lines are protected after the quoted-printable step: done before it, the "=" of
    // "=62" would itself be encoded as "=3D".
    if (qp)
        return ProtectUUBegins(EncodeQPText(text));
    return text;
}

// A body that is the whole message is read back with its uuencoded files
// taken out: one that holds such a line as text goes quoted-printable.
bool TmsCustomEncoder::SingleBodyAsQP() const
{
    if (Message.GetDoQP())
        return true;
    // EncodeTextBody doesn't apply quoted-printable for this code page, so a begin line is no
    // reason to ask for it.
    if (Message.CodePage == 50220)
        return false;
    return std::any_of(Message.Body.cbegin(), Message.Body.cend(), [](const QByteArray& line) { return IsUUBeginLine(line); });
}

// Starts with "; " so that callers can append it straight to the type.
QByteArray TmsCustomEncoder::BodyCharsetParam() const
{
    switch (Message.CharSet) {
    case csUSASCII:
        return "; charset=\"us-ascii\"";
    case csISO2022jp:
        return "; charset=\"iso-2022-jp\"";
    default:
        return "; charset=\"" + BodyCharsetName() + '"';
    }
}

QByteArray TmsCustomEncoder::BodyCharsetName() const
{
    // The label depends on the body's bytes as well as on the character set; they are the stored
    // bytes, before any transfer encoding.
    return CharsetLabelForBytes(Message.RealCharSet(), Message.Body.join()).toUtf8();
}

// Parameters of the message's own Content-Type (format, method...) when it
// names this type; charset and the structural ones are the composer's.
QByteArray TmsCustomEncoder::IncomingParams(const QString& type) const
{
    // A stored "text/plain; charset=utf-8; format=flowed" keeps only its format parameter for a
    // text/plain body. If the stored type is a different one, for instance because the body was
    // changed to text/html, nothing is carried over.
    const QString full = GetHeaderField(Message.Headers, QStringLiteral("Content-Type"));
    if (GetFirstToken(full).compare(type, Qt::CaseInsensitive) != 0)
        return {};
    QString kept = MimeParamsWithout(ParseMimeParams(full),
                                     {QStringLiteral("charset"), QStringLiteral("name"), QStringLiteral("boundary")});
    return kept.isEmpty() ? QByteArray() : "; " + OneLine(kept).toUtf8();
}

void TmsCustomEncoder::EncodePlainBody()
{
    // One decision serves both the encoding and the label, so they can't disagree about it. The
    // body is encoded before the headers are written because PlainTransferName needs the final
    // bytes.
    const bool qp = SingleBodyAsQP();
    const QByteArray body = EncodeTextBody(qp);
    WriteLine("Content-Type: text/plain" + BodyCharsetParam() + IncomingParams(QStringLiteral("text/plain")));
    WriteLine("Content-Transfer-Encoding: " + (qp ? QByteArray("quoted-printable") : PlainTransferName(body)));
    WriteLine("");
    Write(body);
}

void TmsCustomEncoder::EncodeHtmlOrRtfBody()
{
    // EncodeMessage sends only these two types here, so whatever is not HTML is RTF.
    const QString type = Message.ContentType().toLower() == QLatin1String("text/html") ? QStringLiteral("text/html")
                                                                                        : QStringLiteral("text/rtf");
    const bool qp = SingleBodyAsQP();
    const QByteArray body = EncodeTextBody(qp);
    QByteArray line = "Content-Type: " + type.toUtf8();
    // No charset is written for US-ASCII, which is the MIME default for text.
    if (Message.CharSet != csUSASCII)
        line += "; charset=\"" + BodyCharsetName() + '"';
    WriteLine(line + IncomingParams(type));
    WriteLine("Content-Transfer-Encoding: " + (qp ? QByteArray("quoted-printable") : PlainTransferName(body)));
    WriteLine("");
    Write(body);
}

void TmsCustomEncoder::EncodeSingleBody()
{
    const TmsAttItem* item = Message.Attachments().Count() == 1 ? Message.Attachments().Items(0) : nullptr;
    const QString bare = item ? BareLowerName(item->FileName) : QString();
    // These two names mark an attachment that is really the message's HTML or RTF body. It goes
    // out with its bare type, without a name or a disposition that would show it as a file.
    const bool bodyFile = bare == QLatin1String("_htmbody.htm") || bare == QLatin1String("_rtfbody.rtf");
    if (!item) {
        // The body keeps the transfer encoding and parameters it came with.
        const QString type = Message.ContentType();
        QByteArray body = Message.Body.join("\r\n");
        if (Message.CodePage == 50220)
            body = ShiftJisToIso2022Jp(body);
        // Only base64 and quoted-printable are applied again. For any other value, or none, the
        // label is worked out anew from the bytes.
        const QString transfer = GetHeaderField(Message.Headers, QStringLiteral("Content-Transfer-Encoding")).trimmed().toLower();
        QByteArray label;
        if (transfer == QLatin1String("base64")) {
            body = Base64EncodeLines(body);
            label = "base64";
        } else if (transfer == QLatin1String("quoted-printable")) {
            body = EncodeQPText(body);
            label = "quoted-printable";
        } else {
            label = PlainTransferName(body);
        }
        QByteArray line = "Content-Type: " + OneLine(type).toUtf8();
        // A charset parameter belongs to text types only; other types keep just their own
        // parameters.
        if (type.startsWith(QLatin1String("text/"), Qt::CaseInsensitive))
            line += BodyCharsetParam();
        WriteLine(line + IncomingParams(type));
        WriteLine("Content-Transfer-Encoding: " + label);
        WriteLine("");
        Write(body);
        return;
    }
    const QByteArray content = EncodeAttachment(*item);
    if (bare == QLatin1String("_htmbody.htm")) {
        WriteLine("Content-Type: text/html");
    } else if (bare == QLatin1String("_rtfbody.rtf")) {
        WriteLine("Content-Type: text/rtf");
    }
    if (bodyFile) {
        WriteLine("Content-Transfer-Encoding: " + AttEncodingName(item->Encoding).toUtf8());
        WriteLine("");
        Write(content);
        return;
    }
    WriteAttachmentPart(*item, true, true);
}

// Header lines and content of one attachment, without a line break after it.
void TmsCustomEncoder::WriteAttachmentPart(const TmsAttItem& item, bool named, bool disposition)
{
    // Only the last path component is sent, so the sender's folder names don't leave the machine.
    const QString bare = BareName(item.FileName);
    QByteArray name;
    if (!bare.isEmpty()) {
        name = EncodeHeaderText(bare, 0);
        // The backslash must be doubled first. In the other order, the backslash put before a
        // quote would be doubled as well, and the quote would end the parameter.
        name.replace('\\', "\\\\").replace('"', "\\\"");
    }
    const QByteArray content = EncodeAttachment(item);
    QByteArray type = "Content-Type: " + OneLine(item.ContentType.isEmpty() ? QStringLiteral("application/octet-stream")
                                                                             : item.ContentType).toUtf8();
    if (!item.ContentParams.isEmpty())
        type += "; " + OneLine(item.ContentParams).toUtf8();
    if (named && !name.isEmpty())
        type += "; name=\"" + name + '"';
    WriteLine(type);
    QByteArray transfer = AttEncodingName(item.Encoding).toUtf8();
    // The item's own setting may not fit its data, so between 7bit and 8bit the written bytes
    // decide.
    if (item.Encoding == aeSevenBit || item.Encoding == aeEightBit)
        transfer = PlainTransferName(content);
    WriteLine("Content-Transfer-Encoding: " + transfer);
    // An item with a Content-ID is one the HTML text can refer to. It is written as inline
    // whatever the disposition argument says, and this line carries no file name.
    if (!item.ContentID.isEmpty()) {
        WriteLine("Content-Disposition: inline");
        WriteLine("Content-ID: <" + OneLine(item.ContentID).toUtf8() + '>');
    } else if (disposition && !name.isEmpty()) {
        WriteLine("Content-Disposition: attachment; filename=\"" + name + '"');
    }
    WriteLine("");
    Write(content);
}

// Without a transfer encoding, the data's line breaks are brought to CR LF, so such an attachment
// may differ in its breaks from the stored data. The result is also what PlainTransferName must
// judge.
QByteArray TmsCustomEncoder::EncodeAttachment(const TmsAttItem& item) const
{
    switch (item.Encoding) {
    case aeBase64:
        return Base64Text(item.Data);
    case aeQuotedPrintable:
        return EncodeQPText(item.Data);
    default:
        return WithCrLfBreaks(item.Data);
    }
}

// A boundary that no line of the unencoded content could be taken for.
QByteArray TmsCustomEncoder::MakeUniqueBoundary() const
{
    // Draws boundaries until one is found neither in the body nor in an item's raw data. Base64
    // items are left out: their alphabet has no "-", so no encoded line can begin with the "--" of
    // a boundary line.
    const QByteArray body = Message.Body.join("\r\n");
    for (;;) {
        const QByteArray boundary = MakeBoundary().toLatin1();
        bool clash = body.contains(boundary);
        for (int i = 0; !clash && i < Message.Attachments().Count(); ++i) {
            const TmsAttItem* item = Message.Attachments().Items(i);
            clash = item->Encoding != aeBase64 && item->Data.contains(boundary);
        }
        if (!clash)
            return boundary;
    }
}

// Writes the body part and then the attachments in list order. Leading items named "_alt." are
// other forms of the body: in a mixed or related message, a body with "_alt.htm" and "photo.jpg"
// becomes an inner multipart/alternative holding the first two, followed by the photo in the outer
// level. This may set the message's BodyContentType.
void TmsCustomEncoder::EncodeMimeBody(bool alternative)
{
    const TmsAttList& items = Message.Attachments();
    const int count = items.Count();
    const QString first = count > 0 ? BareLowerName(items.Items(0)->FileName) : QString();
    // Two ways to be HTML: no body lines and a first attachment with the reserved name, or a first
    // body line containing "<html>" in any letter case.
    bool htmlBody = (Message.Body.isEmpty() && first == QLatin1String("_htmbody.htm"))
                    || (!Message.Body.isEmpty() && Message.Body.front().toLower().contains("<html>"));
    if (htmlBody)
        Message.BodyContentType = QStringLiteral("text/html");
    bool rtfBody = Message.Body.isEmpty() && first == QLatin1String("_rtfbody.rtf");
    bool altFirst = first.startsWith(QLatin1String("_alt."));
    // The body of an alternative is its plain text unless it came as another text type.
    auto plainBodyType = [this] {
        if (!Message.BodyContentType.startsWith(QLatin1String("text/"), Qt::CaseInsensitive))
            Message.BodyContentType = QStringLiteral("text/plain");
    };

    const QByteArray outer = MakeUniqueBoundary();
    WriteLine("Content-Type: " + Message.ContentType().toUtf8() + "; boundary=\"" + outer + '"');
    WriteLine("");
    WriteLine(kPreamble);
    WriteLine("");
    // Opens the first part already, which is why nextPart writes nothing on its first call.
    WriteLine("--" + outer);
    if (alternative)
        plainBodyType();

    QByteArray boundary = outer;
    // An alternative message needs no inner level, since its outer one already groups the forms.
    bool nested = altFirst && !alternative;
    if (nested) {
        boundary = MakeUniqueBoundary();
        WriteLine("Content-Type:  multipart/alternative; boundary=\"" + boundary + '"');
        WriteLine("Content-Transfer-Encoding: 7bit");
        WriteLine("");
        WriteLine("--" + boundary);
        plainBodyType();
    }

    bool firstPart = true;
    // Captures boundary by reference, so once the inner level is closed the next call writes the
    // outer boundary. The leading CR LF ends the content before it, which was written without one.
    auto nextPart = [&] {
        if (!firstPart)
            WriteLine("\r\n--" + boundary);
        firstPart = false;
    };

    // A text part written first would come back as the body: an empty body
    // part keeps it an attachment through the next store cycle.
    if (Message.Body.isEmpty() && count > 0 && !htmlBody && !rtfBody
        && items.Items(0)->ContentType.startsWith(QLatin1String("text"), Qt::CaseInsensitive)) {
        nextPart();
        WriteLine("Content-Type: text/plain");
        WriteLine("");
    }
    if (!Message.Body.isEmpty()) {
        // The body is written as a single leaf part, so a multipart type would make a reader look
        // for boundaries in it.
        QString type = Message.GetBodyContentType();
        if (type.contains(QLatin1String("multipart"), Qt::CaseInsensitive))
            type = QStringLiteral("text/plain");
        // The search for begin lines in SingleBodyAsQP is not needed here, as it concerns a body
        // that is the whole message.
        const QByteArray body = EncodeTextBody(Message.GetDoQP());
        nextPart();
        WriteLine("Content-Type: " + OneLine(type).toUtf8() + BodyCharsetParam());
        WriteLine("Content-Transfer-Encoding: "
                  + (Message.GetDoQP() ? QByteArray("quoted-printable") : PlainTransferName(body)));
        WriteLine("");
        Write(body);
    }
    for (int i = 0; i < count; ++i) {
        const TmsAttItem& item = *items.Items(i);
        // Both flags speak of the first attachment only; later ones are ordinary files again and
        // get their disposition.
        if (i > 0)
            htmlBody = rtfBody = false;
        nextPart();
        // Alternative forms go without name and disposition, so that a reader takes them for
        // versions of the text and not for files.
        const bool plainPart = alternative || altFirst;
        WriteAttachmentPart(item, !plainPart, !plainPart && !htmlBody && !rtfBody);
        // Looks one item ahead, so the inner level closes right after the last "_alt." item of the
        // leading run.
        const bool nextIsAlt = i + 1 < count && BareLowerName(items.Items(i + 1)->FileName).startsWith(QLatin1String("_alt."));
        if (nested && !nextIsAlt) {
            Write("\r\n--" + boundary + "--");
            // Later parts belong to the outer level, and clearing altFirst gives them their names
            // and dispositions back.
            boundary = outer;
            nested = altFirst = false;
        }
    }
    if (nested)
        Write("\r\n--" + boundary + "--");
    WriteLine("\r\n--" + outer + "--");
}

void TmsCustomEncoder::EncodeUUBody()
{
    // Closes the header block at once: this form writes no Content-Type or transfer encoding, and
    // the body lines follow as stored.
    WriteLine("");
    Write(Message.Body.join("\r\n"));
    // The body's last line ends before the empty line in front of "begin".
    if (!Message.Body.isEmpty() && Message.Attachments().Count() > 0)
        Write("\r\n");
    QByteArray line;
    for (int i = 0; i < Message.Attachments().Count(); ++i) {
        const TmsAttItem& item = *Message.Attachments().Items(i);
        WriteLine("");
        WriteLine("begin 600 " + OneLine(BareName(item.FileName)).toUtf8());
        const QByteArray& data = item.Data;
        // A uuencoded line holds at most 45 bytes, and the first shorter piece ends the loop: 100
        // bytes go out as 45, 45 and 10.
        for (qsizetype at = 0;; at += 45) {
            UUEncodeLine(data.mid(at, 45), line);
            WriteLine(line);
            if (data.size() - at < 45)
                break;
        }
        // In uuencoding the backquote stands for length zero, which tells the reader that the data
        // is over before "end".
        WriteLine("`");
        WriteLine("end");
    }
}

// --- mail ---

void TmsMessageEncoder::WriteHeaders()
{
    // The cast is unchecked, so this encoder must be given a TmsMessage.
    auto& mail = static_cast<TmsMessage&>(Message);
    // Changes the sender's name in the message itself, not only in the output.
    mail.Sender.Name.replace(QLatin1Char('"'), QLatin1Char('\''));
    if (!mail.Sender.IsEmpty()) {
        const QByteArray label = PaddedLabel(QStringLiteral("From"));
        WriteLine(label + NamedAddress(EncodeHeaderText(QuotedDisplayName(mail.Sender.Name), label.size()),
                                       mail.Sender.Address));
    }
    WriteAddressHeader(QStringLiteral("To"), mail.Recipients);
    WriteAddressHeader(QStringLiteral("CC"), mail.CC);
    if (mail.ReturnReceipt) {
        const QByteArray address = OneLine(mail.Sender.Address).toUtf8();
        WriteLine("Disposition-Notification-To: <" + address + '>');
        WriteLine("Return-Receipt-To: <" + address + '>');
    }
    // Any other priority writes no line, and since RemoveGeneratedHeaders drops a stored
    // X-Priority, an earlier setting doesn't survive.
    if (mail.Priority == ptLow)
        WriteLine("X-Priority: 5");
    else if (mail.Priority == ptHigh)
        WriteLine("X-Priority: 1");
    for (const QByteArray& line : RemoveGeneratedHeaders())
        if (!line.startsWith("From "))
            WriteLine(line);
    // Trailing blanks are cut from a copy. A subject of blanks alone becomes empty and gets no
    // Subject line.
    QString subject = mail.Subject;
    while (subject.endsWith(QLatin1Char(' ')))
        subject.chop(1);
    if (!subject.isEmpty())
        WriteLine("Subject: " + EncodeHeaderText(subject, 9));
    if (mail.Encoding == meMIME)
        WriteLine("Mime-Version: 1.0");
}

// Puts one address on each line, with a comma after all but the last. The ten blanks align the
// addresses under the padded label and, because the line starts with a blank, mark it as a
// continuation of the same header field. An empty list writes nothing.
void TmsMessageEncoder::WriteAddressHeader(QString label, const TmsAddressList& list)
{
    if (list.Count() == 0)
        return;
    const QByteArray first = PaddedLabel(label);
    const QByteArray indent(10, ' ');
    for (int i = 0; i < list.Count(); ++i) {
        const TmsMailAddress& address = *list.Items(i);
        QByteArray line = (i == 0 ? first : indent)
            + NamedAddress(EncodeHeaderText(QuotedDisplayName(address.Name), 10), address.Address);
        if (i + 1 < list.Count())
            line += ',';
        WriteLine(line);
    }
}

// --- news ---

void TmsArticleEncoder::WriteHeaders()
{
    // Unchecked as in the mail encoder: the message must be a TmsArticle.
    auto& article = static_cast<TmsArticle&>(Message);
    const QByteArray label = PaddedLabel(QStringLiteral("From"));
    WriteLine(label + NamedAddress(EncodeHeaderText(article.Sender.Name, label.size()), article.Sender.Address));
    WriteLine("Newsgroups: " + OneLine(article.NewsGroups).toUtf8());
    // Newsgroups was just written from the article's own field, so the stored copy is removed as
    // well.
    for (const QByteArray& line : RemoveGeneratedHeaders({QStringLiteral("Newsgroups")}))
        WriteLine(line);
    if (!article.Subject.isEmpty())
        WriteLine("Subject:  " + EncodeHeaderText(article.Subject, 10));
    // A uuencoded article isn't MIME, so it must not claim a MIME version.
    if (article.Encoding == meMIME)
        WriteLine("Mime-Version: 1.0");
}
