/*
 * Converts mailbox names between Unicode and the server's spelling. Printable ASCII stands for
 * itself, except that "&" is written "&-"; other characters travel in runs of Base64 between "&"
 * and "-". Decoding and encoding walk the name once and leave each run to DecodeRun or EncodeRun.
 */
#include "mail/transport/IMAPMailboxName.h"

#include "mail/transport/XCoder.h"

namespace {

// A run between "&" and "-": modified Base64 of big-endian UTF-16.
QString DecodeRun(QByteArray run)
{
    run.replace(',', '/');
    // Runs arrive without "=" padding. Adding three and cutting to a multiple of four restores
    // just enough: "AOk" becomes "AOk=".
    run += "===";
    run.truncate(run.size() / 4 * 4);
    QByteArray bytes;
    if (MimeBase64Coder().DecodeLine(run, bytes) < 0)
        return QString();
    QString text;
    // A last odd byte is half a UTF-16 unit and is dropped.
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1])));
    return text;
}

QByteArray EncodeRun(const QString& run)
{
    QByteArray bytes;
    for (QChar c : run) {
        // High byte first: U+00E9 gives the bytes 00 E9, Base64 "AOk=", and finally "&AOk-".
        bytes += char(c.unicode() >> 8);
        bytes += char(c.unicode() & 0xFF);
    }
    QByteArray encoded = MimeBase64Coder().EncodeBlock(bytes);
    while (encoded.endsWith('='))
        encoded.chop(1);
    encoded.replace('/', ',');
    return '&' + encoded + '-';
}

} // namespace

QString DecodeMailboxName(const QByteArray& name)
{
    if (!name.contains('&'))
        return QString::fromUtf8(name);
    QString result;
    int pos = 0;
    while (pos < name.size()) {
        const int amp = name.indexOf('&', pos);
        if (amp < 0) {
            result += QString::fromUtf8(name.mid(pos));
            break;
        }
        result += QString::fromUtf8(name.mid(pos, amp - pos));
        int dash = name.indexOf('-', amp + 1);
        // A run that is never closed extends to the end of the name.
        if (dash < 0)
            dash = name.size();
        if (dash == amp + 1)
            result += QLatin1Char('&');
        else
            result += DecodeRun(name.mid(amp + 1, dash - amp - 1));
        pos = dash + 1;
    }
    return result;
}

QByteArray EncodeMailboxName(const QString& name)
{
    QByteArray result;
    QString run;
    for (QChar c : name) {
        const bool direct = c.unicode() >= 0x20 && c.unicode() <= 0x7E;
        if (!direct) {
            // Neighbouring characters are collected into one run, which also keeps the two halves
            // of a surrogate pair together.
            run += c;
            continue;
        }
        if (!run.isEmpty()) {
            result += EncodeRun(run);
            run.clear();
        }
        result += c == QLatin1Char('&') ? QByteArray("&-") : QByteArray(1, char(c.unicode()));
    }
    if (!run.isEmpty())
        result += EncodeRun(run);
    return result;
}
