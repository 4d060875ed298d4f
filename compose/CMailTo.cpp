/*
 * Turns a "mailto:" URL into message fields in three steps: cut it into parts, decode each part if
 * asked, and file each part under the field its key names. Addresses from several parts add up,
 * while a later subject replaces an earlier one. The focus is chosen last, from what was filled.
 */
#include "compose/CMailTo.h"

#include "foundation/CCodePages.h"
#include "foundation/CCommaText.h"
#include "foundation/CHtmlText.h"

namespace {

const QLatin1StringView kScheme("mailto:");
const QLatin1StringView kBody("body=");
const QLatin1StringView kCc("cc=");
const QLatin1StringView kBcc("bcc=");
const QLatin1StringView kSubject("subject=");

// The parts between "?" and "&"; a "body=" part runs to the end, so the body
// keeps the "&" and "?" it holds.
QStringList SplitParts(const QString& text)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'?' && text[i] != u'&')
            continue;
        const QString part = text.mid(start, i - start);
        // Tested when a separator is met: "a?cc=b&body=x&y" gives "a", "cc=b" and "body=x&y". A
        // body without separators is taken by the last append.
        if (part.startsWith(kBody, Qt::CaseInsensitive)) {
            parts.append(text.mid(start));
            return parts;
        }
        parts.append(part);
        start = i + 1;
    }
    parts.append(text.mid(start));
    return parts;
}

QString Decoded(const QString& part)
{
    // Escapes stand for bytes, so they are replaced in the byte form first: "%C3%A9" must be
    // joined before it can be read as one character.
    QByteArray bytes = part.toUtf8();
    DecodeUrlEscapes(bytes);
    return CodePages::DecodeUtf8OrSystem(bytes);
}

bool IsControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

QString ControlsReplaced(QString text, QChar by)
{
    for (QChar& c : text)
        if (IsControl(c))
            c = by;
    return text;
}

// Controls in an address part separate addresses as line breaks do.
QStringList SplitAddresses(const QString& text)
{
    QStringList addresses;
    // Empty pieces are dropped, so a CR LF pair, which becomes two commas, adds no blank address.
    for (const QString& piece : ControlsReplaced(text, u',').split(u','))
        if (const QString address = piece.trimmed(); !address.isEmpty())
            addresses.append(address);
    return addresses;
}

QString RestAfter(const QString& part, QLatin1StringView key) { return part.mid(key.size()); }

void ApplyPart(const QString& part, TMailTo& mail)
{
    // A part without "=" is an address list. A part with an unknown key matches no branch below
    // and is dropped.
    if (!part.contains(u'='))
        mail.To += SplitAddresses(part);
    else if (part.startsWith(kCc, Qt::CaseInsensitive))
        mail.Cc += SplitAddresses(RestAfter(part, kCc));
    else if (part.startsWith(kBcc, Qt::CaseInsensitive))
        mail.Bcc += SplitAddresses(RestAfter(part, kBcc));
    else if (part.startsWith(kSubject, Qt::CaseInsensitive))
        mail.Subject = ControlsReplaced(RestAfter(part, kSubject), u' ');
    else if (part.startsWith(kBody, Qt::CaseInsensitive)) {
        // The body is the one field that keeps its control characters, since line breaks belong in
        // it.
        mail.Body += RestAfter(part, kBody);
        mail.HasBody = true;
    }
}

TMailToFocus FocusOf(const TMailTo& mail)
{
    if (mail.To.isEmpty())
        return TMailToFocus::To;
    return mail.Subject.isEmpty() ? TMailToFocus::Subject : TMailToFocus::Body;
}

} // namespace

QString ParseMailToLine(const QString& text) { return ListToCommaText(SplitAddresses(text)); }

TMailTo ParseMailTo(const QString& url, bool decode)
{
    QString text = url.trimmed();
    if (text.startsWith(kScheme, Qt::CaseInsensitive))
        text = text.mid(kScheme.size()).trimmed();
    TMailTo mail;
    // Decoding follows the cut, so an escaped "&" ("%26") stays inside its part and cannot begin a
    // new field.
    for (const QString& part : SplitParts(text))
        ApplyPart(decode ? Decoded(part) : part, mail);
    mail.Focus = FocusOf(mail);
    return mail;
}
