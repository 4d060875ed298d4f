// The SMTP client: greeting, EHLO or HELO, STARTTLS or implicit TLS, the
// PLAIN, LOGIN and CRAM-MD5 exchanges (only when the server offers them) and
// the send of an already encoded message.
#pragma once
#include "mail/transport/CmsSocket.h"
#include "mail/transport/CmsTlsMode.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

enum TAuthenticationType { atNone = 0, atPlain = 1, atLogin = 2, atCRAM_MD5 = 3 };

// A recipient the server refused, with the reply it gave.
struct TRejectedRecipient {
    QString Address;
    QString Reason;
    bool operator==(const TRejectedRecipient&) const = default;
};

class TIdSMTP : public TmsClientSocket {
public:
    TIdSMTP();

    QString Username;
    QString Password;
    // The name sent with EHLO/HELO; the local host name when empty.
    QString HeloName;
    TAuthenticationType AuthenticationType = atNone;
    TmsTlsMode TlsMode = TmsTlsMode::None;
    bool UseEhlo = true;

    // Recipients the server refused during the last Send.
    QList<TRejectedRecipient> RejectedRecipients;
    // Mechanisms the last EHLO reply advertised, upper case.
    QStringList AuthMechanisms() const { return FMechanisms; }
    bool Authenticated() const { return FAuthenticated; }

    int GetReplyCode(const QByteArray& line) override;
    // Connects, reads the greeting, greets, and runs STARTTLS when the mode asks.
    void Open();
    // Sends the greeting again (after STARTTLS).
    void Greet();
    using TmsSocket::StartTLS;
    // STARTTLS then the handshake; false when the server refused the command.
    bool StartTLS();
    // Runs the exchange of AuthenticationType; false for atNone.
    bool Authenticate();
    bool Offers(const QString& mechanism) const;
    // One message: RSET, MAIL FROM, RCPT TO for each address, DATA, the
    // dot-stuffed bytes and ".".
    void Send(const QString& from, const QStringList& recipients, const QByteArray& data);
    // QUIT; a failure here is only logged: the message is already delivered.
    void Quit();

    // One command; raises EmsServerError unless the reply code is one of expected.
    int Command(const QByteArray& line, std::initializer_list<int> expected, bool secret = false);

protected:
    // TLS and port by TlsMode, connect, greeting 220.
    void OpenConnection();
    void Expect(int code, std::initializer_list<int> expected);
    // "EHLO"/"HELO" with an optional name; a 250 to EHLO sets AuthMechanisms.
    int Hello(const QByteArray& verb, const QByteArray& name);
    // DATA 354, the dot-stuffed stream from its start (CR LF added when its
    // last line has none), "." 250.
    void SendData(QIODevice& stream);
    QByteArray LocalHostName() const;

private:
    void AuthPlain();
    void AuthLogin();
    void AuthCramMd5();

    QStringList FMechanisms;
    bool FAuthenticated = false;
};

// The answer to a CRAM-MD5 challenge line ("334 <base64>"): user, blank, HMAC-MD5.
QByteArray CramMd5Answer(const QByteArray& challengeLine, const QString& user, const QString& password);
