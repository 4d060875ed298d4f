/*
 * Delivers one message over SMTP: it connects, greets the server, upgrades to TLS when asked,
 * authenticates, then sends envelope and data and quits. Login has to succeed before SendMessage
 * runs, and Send chooses by the kind of exception whether the server still gets a QUIT. The steps
 * share LastReply, the server's latest answer, which also becomes the text of the server errors
 * thrown here. Host, MailMessage and the events must be set before Send.
 */
#include "mail/transport/CmsASMTPClient.h"

#include "mail/model/CmsMessage.h"
#include "mail/model/CmsStreams.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsWinsock.h"

#include <QDebug>

namespace {

// "[a.b.c.d]" or "[IPv6:...]": the address-literal form EHLO takes.
QByteArray AddressLiteral(const QString& address)
{
    const QByteArray prefix = address.contains(QLatin1Char(':')) ? "[IPv6:" : "[";
    return prefix + address.toLatin1() + ']';
}

// Three names read "CRAM-MD5, LOGIN or PLAIN"; a single name comes back unchanged and an empty
// list gives an empty string.
QString OneOf(const QStringList& names)
{
    if (names.size() < 2)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + names.last();
}

} // namespace

TmsASMTPClient::TmsASMTPClient() = default;

// The server's refusal is the reason the user needs; a failing QUIT after it
// only gets logged. Any other failure just drops the connection.
void TmsASMTPClient::RunOrHangUp(const std::function<void()>& step)
{
    try {
        step();
    } catch (const EmsServerError&) {
        Quit();
        throw;
    } catch (...) {
        Close();
        throw;
    }
}

void TmsASMTPClient::Send()
{
    RunOrHangUp([this] { Login(); });
    RunOrHangUp([this] { SendMessage(); });
    // The server took the message: a QUIT that fails does not undo that.
    try {
        // Logout has its own try block, so its failure is logged and Send still returns normally.
        Logout();
    } catch (const std::exception& e) {
        qWarning() << "SMTP QUIT failed after delivery:" << e.what();
    }
}

void TmsASMTPClient::Login()
{
    if (Host().isEmpty())
        throw EmsError(QStringLiteral("Host property must be assigned"));
    OpenConnection();
    Greeting();
    if (TlsMode == TmsTlsMode::StartTls) {
        if (!StartTLS())
            throw EmsServerError(LastReply);
        // The server forgets the first EHLO once TLS starts, and the mechanisms it offers inside
        // TLS may differ, so it must be greeted again before authentication.
        Greeting();
    }
    if (!Username.isEmpty())
        AuthenticateChain();
}

// Host name, nothing, then the address; STARTTLS needs EHLO even without a user.
void TmsASMTPClient::Greeting()
{
    // A user name needs EHLO as well, because the AUTH mechanisms are listed in its reply and
    // HELO's reply has no such list.
    const QByteArray verb = Username.isEmpty() && TlsMode != TmsTlsMode::StartTls ? "HELO" : "EHLO";
    int code = Hello(verb, LocalHostName());
    if (code != 250)
        code = Hello(verb, QByteArray());
    if (code != 250)
        code = Hello(verb, AddressLiteral(TmsWinsock::GetLocalIPAddress()));
    // A reply other than 250 leads to the next form of the name, but after the last try another
    // success code such as 251 still passes.
    if (code < 200 || code > 300)
        throw EmsServerError(LastReply);
}

bool TmsASMTPClient::TryCramMd5()
{
    SendLine("AUTH CRAM-MD5");
    // 334 is the server's challenge. False means the server refused the mechanism itself, so
    // AuthenticateChain may try the next one; once the challenge has come, this method no longer
    // returns false.
    if (ReadMultiLineReply() != 334)
        return false;
    Command(CramMd5Answer(LastReply, Username, Password).toBase64(), {235}, true);
    return true;
}

bool TmsASMTPClient::TryLogin()
{
    SendLine("AUTH LOGIN");
    if (ReadMultiLineReply() != 334)
        return false;
    // LOGIN takes the user name and the password as separate base64 lines, the password after a
    // second 334 prompt.
    Command(Username.toUtf8().toBase64(), {334}, true);
    Command(Password.toUtf8().toBase64(), {235}, true);
    return true;
}

// CRAM-MD5, then LOGIN, then PLAIN, each only when the mask allows it and the
// server offers it; a mechanism the server refuses gives way to the next. A
// mechanism the mask leaves out is never tried, PLAIN included: it would hand
// the password over as it is.
void TmsASMTPClient::AuthenticateChain()
{
    QStringList considered;
    bool refused = false;
    if (AuthMask & kAllowCramMd5) {
        considered << QStringLiteral("CRAM-MD5");
        if (Offers(considered.last())) {
            if (TryCramMd5())
                return;
            refused = true;
        }
    }
    if (AuthMask & kAllowLogin) {
        considered << QStringLiteral("LOGIN");
        if (Offers(considered.last())) {
            if (TryLogin())
                return;
            refused = true;
        }
    }
    if (AuthMask & kAllowPlain) {
        considered << QStringLiteral("PLAIN");
        if (Offers(considered.last())) {
            Command("AUTH PLAIN", {334});
            // PLAIN joins an empty authorization identity, the user name and the password with NUL
            // bytes: "ann" and "pw" give 7 bytes, NUL, ann, NUL, pw.
            const QByteArray credentials = '\0' + Username.toUtf8() + '\0' + Password.toUtf8();
            Command(credentials.toBase64(), {235}, true);
            return;
        }
    }
    if (considered.isEmpty())
        throw EmsError(QStringLiteral("No authentication mechanism is allowed"));
    // A refusal outranks a missing offer, since LastReply then holds the server's own reason.
    if (refused)
        throw EmsServerError(LastReply);
    // With CRAM-MD5 and LOGIN allowed and neither offered, the text ends in "AUTH CRAM-MD5 or
    // LOGIN".
    throw EmsError(QStringLiteral("The server does not offer AUTH %1").arg(OneOf(considered)));
}

bool TmsASMTPClient::AskProceed(const QString& address)
{
    // Without a handler this stays false, so the first refused recipient ends the sending.
    bool proceed = false;
    if (OnAddressRejected)
        OnAddressRejected(this, address, QString::fromUtf8(LastReply), proceed);
    return proceed;
}

void TmsASMTPClient::SendMessage()
{
    if (!MailMessage)
        throw EmsError(QStringLiteral("MailMessage property must be assigned"));
    TmsTempFileStream stream;
    if (!stream.open())
        throw EmsError(QStringLiteral("Could not create a temporary file: ") + stream.errorString());
    if (OnPreparing)
        OnPreparing(this);
    // The message is encoded in full before MAIL FROM, so a failure here leaves no half-finished
    // transaction on the server.
    MailMessage->SaveToStream(stream);
    if (OnSending)
        OnSending(this);
    FRejected = 0;
    Command("MAIL FROM:<" + MailMessage->Sender.Address.toUtf8() + '>', {250});
    QStringList recipients;
    // BCC addresses belong to the envelope, as the server delivers by RCPT commands and not by the
    // headers.
    for (const TmsAddressList* list : {&MailMessage->Recipients, &MailMessage->CC, &MailMessage->BCC})
        for (int i = 0; i < list->Count(); ++i)
            recipients << list->Items(i)->Address;
    if (recipients.isEmpty())
        throw EmsError(QStringLiteral("The message has no recipients"));
    QByteArray lastRefusal;
    for (const QString& address : recipients) {
        SendLine("RCPT TO:<" + address.toUtf8() + '>');
        const int code = ReadMultiLineReply();
        // 251 also accepts the recipient: the server will forward the mail.
        if (code == 250 || code == 251)
            continue;
        ++FRejected;
        lastRefusal = LastReply.trimmed().isEmpty() ? "Address rejected by the server: " + address.toUtf8() : LastReply;
        if (!AskProceed(address))
            throw EmsServerError(lastRefusal);
    }
    // Going on after refusals needs at least one accepted recipient: 2 refused of 3 continues to
    // the data, 3 of 3 throws the last refusal.
    if (FRejected == recipients.size())
        throw EmsServerError(lastRefusal);
    SendData(stream);
    if (OnSent)
        OnSent(this);
}

void TmsASMTPClient::Logout()
{
    SendLine("QUIT");
    int code = 0;
    try {
        code = ReadMultiLineReply();
    } catch (...) {
        Close();
        throw;
    }
    // The reply code is judged after closing, so an unexpected answer to QUIT leaves no open
    // connection.
    Close();
    if (code != 221 && code != 250)
        throw EmsServerError(LastReply);
}
