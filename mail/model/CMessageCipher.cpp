/*
 * Turns a message's text into its enciphered stored form and back. MakeEncipheredForm writes a
 * short header block and one body line, a password check followed by the sealed bytes in hex, and
 * OpenEncipheredForm takes such a body apart again. StoredTextOf gives the text to store for a
 * parsed message and rebuilds that same form when the message is already enciphered, so the header
 * lines in both places must agree.
 */
#include "mail/model/CMessageCipher.h"

#include "foundation/CCryptLib.h"
#include "mail/model/CPrivateHeaders.h"
#include "mail/model/CmsMessage.h"
#include "platform/CVersion.h"

#include <QBuffer>

#include <cctype>

namespace {

// Characters of password check in front of the hex; must match the length MakePasswordCheck
// produces.
constexpr int kCheckLength = 32;

} // namespace

bool IsEncipheredByThisProgram(const QString& encryptedBy)
{
    const QString word = QString::fromLatin1(SorlaVersion::kProductFile).trimmed().toLower();
    // Every string starts with an empty one, so an empty product word must be refused first.
    return !word.isEmpty() && encryptedBy.toLower().startsWith(word);
}

QByteArray MakeEncipheredForm(const QByteArray& text, const QString& password, const QString& versionCaption,
                              const QString& date)
{
    TCryptLib crypt;
    crypt.SetPassword(password);
    // The stream form seals the bytes as they are: a message in any charset
    // comes back byte for byte.
    QByteArray sealed = text;
    crypt.EncryptStream(sealed);
    QByteArray form;
    form += "From ???@???\r\n";
    form += "From:  \r\n";
    form += "X-Encrypted-By: " + versionCaption.toUtf8() + "\r\n";
    form += "Date: " + date.toUtf8() + "\r\n";
    form += "Status: X\r\n";
    form += "\r\n";
    // Check and hex share one line; StoredTextOf knows the form by that single body line.
    form += crypt.MakePasswordCheck().toLatin1() + sealed.toHex().toUpper() + "\r\n";
    return form;
}

bool OpenEncipheredForm(const QByteArray& body, const QString& password, QByteArray& text)
{
    if (password.isEmpty() || body.size() < kCheckLength)
        return false;
    try {
        TCryptLib crypt;
        crypt.SetPassword(password);
        const QString check = QString::fromLatin1(body.left(kCheckLength));
        // The check value depends on the data folder's key salt; the cipher
        // text carries its own verifier, so a check made under another salt
        // does not lock the message away.
        crypt.VerifyPassword(check, password);
        // Line ends are taken out first, so hex wrapped over several lines still opens.
        QByteArray hex = body.mid(kCheckLength);
        hex.replace("\r", "");
        hex = hex.trimmed();
        hex.replace("\n", "");
        // fromHex skips characters that are not hex digits, which would shift the bytes silently,
        // so such a body is refused here.
        for (char c : std::as_const(hex))
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return false;
        QByteArray sealed = QByteArray::fromHex(hex);
        crypt.DecryptStream(sealed);
        // Set only after deciphering succeeded; on a false answer the caller's text is untouched.
        text = sealed;
        return true;
    } catch (const ECryptLibError&) {
        return false;
    }
}

QByteArray StoredTextOf(TmsMessage& message)
{
    const QString by = GetHeaderField(message.Headers, QString::fromLatin1(PrivateHeaders::kEncryptedBy));
    qsizetype lines = message.Body.size();
    // Parsing may leave empty lines at the end. A body of one hex line and two empty ones still
    // counts as 1.
    while (lines > 0 && message.Body.at(lines - 1).isEmpty())
        --lines;
    if (IsEncipheredByThisProgram(by) && lines == 1) {
        QByteArray form;
        form += "From ???@???\r\n";
        form += "From:  \r\n";
        // Repeats the stored header value rather than the running version, so the message keeps
        // the mark it was sealed with.
        form += "X-Encrypted-By: " + by.toUtf8() + "\r\n";
        form += "Date: " + GetHeaderField(message.Headers, QStringLiteral("Date")).toUtf8() + "\r\n";
        form += "Status: X\r\n";
        form += "\r\n";
        form += message.Body.first() + "\r\n";
        return form;
    }
    // Other messages are written out by their own SaveToStream.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    message.SaveToStream(buffer);
    return buffer.data();
}
