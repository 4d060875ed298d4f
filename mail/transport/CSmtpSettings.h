// Which server, port, TLS mode and credentials an account sends through: the
// account's own outgoing server, else the program-wide one. The send thread
// and the send queue read it the same way.
#pragma once
#include "mail/transport/CmsTlsMode.h"

#include <QString>

class TIdSMTP;
class TmsHeaders;
class TtwAccount;
struct TNetworkSettings;

struct TSmtpSettings {
    QString Server; // without the port
    quint16 Port = 0; // 0: the mode's usual port
    TmsTlsMode TlsMode = TmsTlsMode::None;
    QString User;
    QString Password;
    int AuthType = 0; // 1 PLAIN, 2 LOGIN, other CRAM-MD5
    bool AuthRequired = false;
    // The login is the account's own: its password may still be in the
    // secret store (AwaitSmtpPassword).
    bool AccountLogin = false;
    QString SentName = QStringLiteral("Sent");

    // The port to connect to: the given one, else 465 for implicit TLS, else 25.
    quint16 ConnectPort() const;
    // Host, port and user equal (host ignoring case), and the same password.
    bool SameLogin(const TSmtpSettings& other) const;
};

// headers: the message's; an "X-SMTP" line there names the server only when
// no server is configured and no credentials would go there.
TSmtpSettings SmtpSettingsFor(const TtwAccount& account, const TNetworkSettings& program,
                              const TmsHeaders* headers);

// Worker thread: an account login's password not known yet is read from the
// secret store, waited for on the worker; false when the worker or stop was
// cancelled first.
bool AwaitSmtpPassword(TSmtpSettings& settings, const TtwAccount& account, TWorkerThread& worker,
                       TCancelToken* stop);

// Host, port, TLS (with the account's approved certificate), time-out in
// seconds and credentials of the client; no authentication without a user
// name or password.
void ConfigureSmtpClient(TIdSMTP& client, const TSmtpSettings& settings, const QString& trustedFingerprint,
                         int timeOut);
