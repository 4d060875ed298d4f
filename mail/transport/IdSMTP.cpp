/*
 * Runs the client side of an SMTP session: connect and greet, switch to TLS if asked, log in, send
 * a message and quit. Most steps go through Command, which sends a line, reads the reply and lets
 * Expect throw EmsServerError with LastReply when the code is not an expected one. Open has to
 * come first, because its greeting fills FMechanisms, which Authenticate consults. Open does not
 * log in by itself, so a caller that needs it calls Authenticate before Send.
 */
#include "mail/transport/IdSMTP.h"

#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsMD5.h"
#include "mail/transport/CmsTlsMode.h"
#include "mail/transport/CmsWinsock.h"

#include <QBuffer>
#include <QDebug>

// Takes the first reply line without its four-character code prefix and decodes the last word:
// "334 PDEyMz4=" gives the challenge "<123>". The result is the user name, a blank and the digest,
// not yet in base64; AuthCramMd5 encodes it.
QByteArray CramMd5Answer(const QByteArray& challengeLine, const QString& user, const QString& password)
{
    const QByteArray text = challengeLine.split('\n').first().mid(4).trimmed();
    const int blank = text.lastIndexOf(' ');
    const QByteArray encoded = (blank >= 1 ? text.mid(blank + 1) : text).trimmed();
    const QByteArray challenge = QByteArray::fromBase64(encoded);
    return user.toUtf8() + ' ' + HmacMd5(password.toUtf8(), challenge);
}

TIdSMTP::TIdSMTP()
{
    DefaultPort = kSmtpPort;
}

// A line that is too short or does not start with a number gives 0, so "250-SIZE" yields 250 and
// "ok" yields 0.
int TIdSMTP::GetReplyCode(const QByteArray& line)
{
    if (line.size() < 3)
        return 0;
    bool ok = false;
    const int code = line.left(3).toInt(&ok);
    return ok ? code : 0;
}

void TIdSMTP::Expect(int code, std::initializer_list<int> expected)
{
    for (int want : expected)
        if (code == want)
            return;
    throw EmsServerError(LastReply);
}

int TIdSMTP::Command(const QByteArray& line, std::initializer_list<int> expected, bool secret)
{
    SendLine(line, secret);
    const int code = ReadMultiLineReply();
    Expect(code, expected);
    return code;
}

void TIdSMTP::OpenConnection()
{
    FAuthenticated = false;
    FMechanisms.clear();
    // Has to be set before Connect, since implicit TLS starts with the connection itself.
    UseTls = TlsMode == TmsTlsMode::Implicit;
    Port = PortForTlsMode(TlsMode, Port, kSmtpPort, kSmtpsPort);
    Connect();
    Expect(ReadMultiLineReply(), {220});
}

void TIdSMTP::Open()
{
    OpenConnection();
    Greet();
    if (TlsMode == TmsTlsMode::StartTls) {
        if (!StartTLS())
            throw EmsServerError(LastReply);
        // Greets again because what the server said before TLS no longer counts; this also
        // rebuilds the mechanism list from the encrypted reply.
        Greet();
    }
}

QByteArray TIdSMTP::LocalHostName() const
{
    return (HeloName.isEmpty() ? TmsWinsock::GetLocalHostName() : HeloName).toUtf8();
}

int TIdSMTP::Hello(const QByteArray& verb, const QByteArray& name)
{
    SendLine(name.isEmpty() ? verb : verb + ' ' + name);
    const int code = ReadMultiLineReply();
    // Only a successful EHLO lists extensions; after any other outcome FMechanisms stays as it
    // was.
    if (verb != "EHLO" || code != 250)
        return code;
    FMechanisms.clear();
    for (const QByteArray& line : LastReply.split('\n')) {
        // Cuts off the code and its separator: "250-AUTH PLAIN LOGIN" becomes "AUTH PLAIN LOGIN"
        // and adds PLAIN and LOGIN. A mechanism listed twice does no harm, as Offers only tests
        // for presence.
        const QByteArray item = line.trimmed().mid(4).toUpper();
        if (item.startsWith("AUTH ") || item.startsWith("AUTH="))
            for (const QByteArray& word : item.mid(5).simplified().split(' '))
                if (!word.isEmpty())
                    FMechanisms << QString::fromLatin1(word);
    }
    return code;
}

// Falls back to HELO when EHLO is switched off or refused. The mechanism list is then empty, so
// Authenticate throws for every type but atNone.
void TIdSMTP::Greet()
{
    FMechanisms.clear();
    if (UseEhlo && Hello("EHLO", LocalHostName()) == 250)
        return;
    Command("HELO " + LocalHostName(), {250});
}

bool TIdSMTP::StartTLS()
{
    SendLine("STARTTLS");
    if (ReadMultiLineReply() != 220)
        return false;
    // The handshake may begin only after the 220 reply; until then both sides still speak plain
    // text.
    TmsSocket::StartTLS(Host());
    return true;
}

bool TIdSMTP::Offers(const QString& mechanism) const
{
    return FMechanisms.contains(mechanism.toUpper());
}

bool TIdSMTP::Authenticate()
{
    // Indexed by AuthenticationType, so the order has to match the enumerators' values.
    static const char* const kNames[] = {"", "PLAIN", "LOGIN", "CRAM-MD5"};
    // False means that no login is configured; a rejected login throws instead.
    if (AuthenticationType == atNone)
        return false;
    const QString name = QString::fromLatin1(kNames[AuthenticationType]);
    if (!Offers(name))
        throw EmsError(QStringLiteral("The server does not offer AUTH %1").arg(name));
    switch (AuthenticationType) {
    case atPlain: AuthPlain(); break;
    case atLogin: AuthLogin(); break;
    case atCRAM_MD5: AuthCramMd5(); break;
    case atNone: break;
    }
    FAuthenticated = true;
    return true;
}

void TIdSMTP::AuthPlain()
{
    // The empty part before the first NUL is the authorization identity. User "a" with password
    // "b" is sent as "AGEAYg==".
    const QByteArray credentials = '\0' + Username.toUtf8() + '\0' + Password.toUtf8();
    Command("AUTH PLAIN " + credentials.toBase64(), {235}, true);
}

void TIdSMTP::AuthLogin()
{
    Command("AUTH LOGIN", {334});
    Command(Username.toUtf8().toBase64(), {334}, true);
    Command(Password.toUtf8().toBase64(), {235}, true);
}

void TIdSMTP::AuthCramMd5()
{
    Command("AUTH CRAM-MD5", {334});
    // The answer is computed from LastReply before Command sends it and reads the next reply,
    // which replaces the challenge.
    Command(CramMd5Answer(LastReply, Username, Password).toBase64(), {235}, true);
}

// A refused recipient does not stop the message as long as another one is accepted. After a normal
// return the caller therefore has to look at RejectedRecipients.
void TIdSMTP::Send(const QString& from, const QStringList& recipients, const QByteArray& data)
{
    Command("RSET", {250});
    Command("MAIL FROM:<" + from.toUtf8() + '>', {250});
    RejectedRecipients.clear();
    QByteArray lastRefusal;
    int accepted = 0;
    for (const QString& address : recipients) {
        SendLine("RCPT TO:<" + address.toUtf8() + '>');
        const int code = ReadMultiLineReply();
        if (code == 250 || code == 251) {
            ++accepted;
            continue;
        }
        RejectedRecipients << TRejectedRecipient{address, QString::fromUtf8(LastReply.trimmed())};
        // The substitute text keeps lastRefusal from being empty, so "No recipients" is reported
        // only for an empty list.
        lastRefusal = LastReply.trimmed().isEmpty() ? QByteArray("Address rejected by the server: " + address.toUtf8()) : LastReply;
    }
    if (accepted == 0)
        throw EmsServerError(lastRefusal.isEmpty() ? QByteArray("No recipients") : lastRefusal);
    QBuffer stream;
    stream.setData(data);
    stream.open(QIODevice::ReadOnly);
    SendData(stream);
}

void TIdSMTP::SendData(QIODevice& stream)
{
    Command("DATA", {354});
    SendStream(&stream, 0);
    // Without it the closing "." would join the last line.
    char last = '\n';
    // An empty stream skips this and keeps the preset line feed, so no extra line break is sent.
    // "Hi" gets one added, "Hi\r\n" does not.
    if (stream.size() > 0 && stream.seek(stream.size() - 1))
        stream.getChar(&last);
    if (last != '\n')
        SendBuffer("\r\n", 2);
    Command(".", {250});
}

void TIdSMTP::Quit()
{
    // A failed farewell is logged rather than thrown, so Close is still reached.
    try {
        SendLine("QUIT");
        ReadMultiLineReply();
    } catch (const std::exception& e) {
        qWarning() << "SMTP QUIT failed:" << e.what();
    }
    Close();
}
