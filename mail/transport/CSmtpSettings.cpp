/*
 * Works out where and how an account sends, and loads the result into an SMTP client. The settings
 * come first, from the account's own server or else the program-wide one, with a port split off
 * the server text. A password still missing is then fetched on the worker thread, which writes it
 * into the same settings. Configuring the client comes last, because it copies the password and
 * picks the authentication type from what is there at that moment.
 */
#include "mail/transport/CSmtpSettings.h"

#include "foundation/CHostPort.h"
#include "foundation/CWorkerThread.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CmsHeaders.h"
#include "mail/transport/CmsConnection.h"
#include "mail/transport/IdSMTP.h"
#include "shell/INetworkHost.h"

#include <QThread>

#include <memory>

namespace {

// A port written after the server sets the port; the host is the part before.
void TakePort(QString& server, quint16& port)
{
    const THostPort split = SplitHostPort(server);
    server = split.Host;
    if (split.Port)
        port = split.Port;
}

// STARTTLS wins when both flags are set; implicit TLS needs ssl alone.
TmsTlsMode TlsModeOf(bool ssl, bool startTls)
{
    if (!ssl && !startTls)
        return TmsTlsMode::None;
    return startTls ? TmsTlsMode::StartTls : TmsTlsMode::Implicit;
}

TAuthenticationType AuthTypeOf(int type)
{
    return type == 1 ? atPlain : type == 2 ? atLogin : atCRAM_MD5;
}

// The program-wide login's password: asked of the host on the main thread,
// its answer waited for on the worker.
bool AwaitProgramPassword(TSmtpSettings& settings, TWorkerThread& worker, TCancelToken* stop)
{
    // Called from another thread, this asks nothing and reports success with the password still
    // empty, so true does not prove that a password is there.
    if (QThread::currentThread() != &worker)
        return true;
    // Shared with the callback, so the answer object outlives this function if the wait is
    // cancelled before the host replies.
    auto answer = std::make_shared<TSecretAnswer>();
    bool asked = false;
    if (!worker.Synchronize([&] { asked = NetworkHost().AskSmtpPassword([answer] { answer->Give(true, true, {}); }); }))
        return false;
    // When the host did not ask, there is nothing to wait for and the password is read from the
    // settings as they stand.
    if (asked && !answer->Wait(worker.CancelToken().get(), stop))
        return false;
    return worker.Synchronize([&] { settings.Password = NetworkHost().NetworkSettings().SMTPPass; });
}

} // namespace

bool AwaitSmtpPassword(TSmtpSettings& settings, const TtwAccount& account, TWorkerThread& worker,
                       TCancelToken* stop)
{
    if (!settings.AuthRequired || !settings.Password.isEmpty())
        return true;
    if (!settings.AccountLogin)
        return AwaitProgramPassword(settings, worker, stop);
    if (!account.AwaitSecret(TtwAccount::TSecret::Outgoing, worker, stop))
        return false;
    settings.Password = account.SMTPPass;
    return true;
}

quint16 TSmtpSettings::ConnectPort() const
{
    if (Port)
        return Port;
    return TlsMode == TmsTlsMode::Implicit ? kSmtpsPort : kSmtpPort;
}

bool TSmtpSettings::SameLogin(const TSmtpSettings& other) const
{
    // Compares the effective ports, so Port 0 with implicit TLS equals an explicit 465.
    return Server.compare(other.Server, Qt::CaseInsensitive) == 0 && ConnectPort() == other.ConnectPort() &&
           TlsMode == other.TlsMode && User == other.User && Password == other.Password;
}

TSmtpSettings SmtpSettingsFor(const TtwAccount& account, const TNetworkSettings& program, const TmsHeaders* headers)
{
    TSmtpSettings s;
    if (account.IsOutgoing) {
        s.Server = account.SMTP;
        if (account.SMTPAuthType != 0) {
            s.AuthRequired = true;
            s.User = account.SMTPUser;
            s.AccountLogin = true;
            s.Password = account.SMTPPass;
            s.AuthType = account.SMTPAuthType;
        }
        // TLS is honoured with or without authentication.
        s.TlsMode = TlsModeOf(account.SSLOut, account.TLSOut);
    }
    // A blank account server switches the whole set to the program's. The login fields are cleared
    // first, so the account's user and password are not sent to the program-wide server.
    if (!account.IsOutgoing || s.Server.trimmed().isEmpty()) {
        s.Server = program.SMTP;
        s.AuthRequired = program.SMTPAuth;
        s.AccountLogin = false;
        s.User.clear();
        s.Password.clear();
        s.AuthType = 0;
        if (program.SMTPAuth) {
            s.User = program.SMTPUser;
            s.Password = program.SMTPPass;
            s.AuthType = program.SMTPAuthType;
        }
        s.TlsMode = TlsModeOf(program.SMTPSSL, program.SMTPTLS);
    }
    s.Server = s.Server.trimmed();
    // The port must come off before the server is tested for being empty or handed to a client:
    // "host:587" becomes "host" with Port 587, while "host" leaves Port 0 for ConnectPort to
    // resolve.
    TakePort(s.Server, s.Port);
    if (!account.SentMailbox.trimmed().isEmpty())
        s.SentName = account.SentMailbox;
    // Message content names the server only when no password would go there.
    if (headers && s.Server.isEmpty() && !s.AuthRequired && s.User.isEmpty() && s.Password.isEmpty()) {
        s.Server = GetHeaderField(*headers, QStringLiteral("X-SMTP")).trimmed();
        TakePort(s.Server, s.Port);
    }
    return s;
}

void ConfigureSmtpClient(TIdSMTP& client, const TSmtpSettings& settings, const QString& trustedFingerprint,
                         int timeOut)
{
    client.SetHost(settings.Server);
    client.Port = settings.ConnectPort();
    client.TlsMode = settings.TlsMode;
    client.Tls().TrustedFingerprint = trustedFingerprint;
    client.SetTimeOut(timeOut);
    client.Username = settings.User;
    client.Password = settings.Password;
    // A user name or a password alone is enough to turn authentication on; AuthType counts only
    // then.
    const bool anonymous = settings.User.isEmpty() && settings.Password.isEmpty();
    client.AuthenticationType = anonymous ? atNone : AuthTypeOf(settings.AuthType);
}
