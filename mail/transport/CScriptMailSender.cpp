/*
 * Sends one message over SMTP on a worker thread and reports the outcome back to the caller. Send
 * chooses the server settings, logs the start and starts a worker that holds its own copies of
 * what it needs. The worker queues a closure that reaches Finished through a weak pointer;
 * Finished logs a failure, resets the status and then runs the caller's callback. The sender keeps
 * the strong reference to that closure, so a report still queued when the sender is destroyed does
 * nothing.
 */
#include "mail/transport/CScriptMailSender.h"

#include "foundation/CHtmlText.h"
#include "foundation/CWorkerThread.h"
#include "mail/model/CAccounts.h"
#include "mail/transport/CSmtpSettings.h"
#include "mail/transport/CWorkerSupport.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/IdSMTP.h"
#include "shell/CNetworkLog.h"
#include "shell/INetworkHost.h"

class TScriptSendThread final : public TWorkerThread {
public:
    TScriptSendThread(const TSmtpSettings& settings, const TtwAccount& account, int timeOut, TScriptMail mail)
        : Settings(settings), Login(std::make_unique<TtwAccount>()), Account(account.Name),
          Fingerprint(account.TrustedCertSHA256), TimeOut(timeOut), Mail(std::move(mail))
    {
        // The worker keeps its own copy, so it does not read the caller's account from another
        // thread.
        Login->Assign(account);
        setObjectName(QStringLiteral("ScriptSend"));
        Client.BindCancelToken(CancelToken());
    }

    // Called on the main thread unless the sender went first.
    std::weak_ptr<std::function<void(bool sent, const QString& error)>> OnDone;

protected:
    void run() override
    {
        QString error;
        bool sent = false;
        try {
            // The account's password may wait behind the secret store's prompt.
            if (!AwaitSmtpPassword(Settings, *Login, *this, nullptr))
                throw EmsCanceledError();
            ConfigureSmtpClient(Client, Settings, Fingerprint, TimeOut);
            Client.Open();
            if (Client.AuthenticationType != atNone)
                Client.Authenticate();
            Client.Send(Mail.From, Mail.Recipients, Mail.Data);
            Client.Quit();
            sent = true;
        } catch (const EmsCertificateError& e) {
            ReportRefusedCertificate(Account, e);
            error = e.Message();
        } catch (const std::exception& e) {
            error = ErrorText(e);
        }
        // Reached after success and failure alike, since both handlers fall through, so the
        // connection is closed before the outcome is queued.
        Client.Close();
        // The closure captures copies and not the thread object, so it does not depend on the
        // thread's members when it runs.
        Queue([done = OnDone, sent, error] {
            if (const auto call = done.lock())
                (*call)(sent, error);
        });
    }

private:
    TIdSMTP Client;
    TSmtpSettings Settings;
    std::unique_ptr<TtwAccount> Login;
    QString Account, Fingerprint;
    int TimeOut;
    TScriptMail Mail;
};

namespace {

// The account's server, else the program's, else the account's POP server.
TSmtpSettings ScriptSmtpSettings(const TtwAccount& account, const TNetworkSettings& program)
{
    TSmtpSettings settings = SmtpSettingsFor(account, program, nullptr);
    // The second attempt works on a copy, so the caller's account keeps its own SMTP and
    // IsOutgoing values, and the settings are derived by the same function as in the first
    // attempt.
    if (settings.Server.isEmpty()) {
        TtwAccount viaPop;
        viaPop.Assign(account);
        viaPop.IsOutgoing = true;
        viaPop.SMTP = account.POPServer;
        settings = SmtpSettingsFor(viaPop, program, nullptr);
    }
    return settings;
}

} // namespace

TScriptMailSender::TScriptMailSender() = default;

TScriptMailSender::~TScriptMailSender()
{
    // Released before the join: a report queued while the worker is being stopped then finds an
    // expired pointer and cannot call into this object.
    FOnDone.reset();
    if (FThread)
        FThread->CancelAndJoin();
}

void TScriptMailSender::Send(const TtwAccount& account, const TScriptMail& mail, std::function<void(bool)> done)
{
    const TNetworkSettings program = NetworkHost().NetworkSettings();
    const TSmtpSettings settings = ScriptSmtpSettings(account, program);
    // Zero or a negative value selects the default; a setting of 30 is passed on as 30.
    const int timeOut = program.TimeOut > 0 ? program.TimeOut : kDefaultTimeOut;
    LogLine(1, QStringLiteral("SCRIPT: Sending mail via ") + HtmlEscaped(settings.Server) +
                           QStringLiteral(" SMTP server"));
    FDone = std::move(done);
    FThread = std::make_unique<TScriptSendThread>(settings, account, timeOut, mail);
    FOnDone = std::make_shared<std::function<void(bool, const QString&)>>(
        [this, server = settings.Server](bool sent, const QString& error) { Finished(sent, server, error); });
    // Set before start, because run reads OnDone on the worker without a lock.
    FThread->OnDone = FOnDone;
    FThread->start();
}

// The controller's log line of the send; its level stays for HangUp.
void TScriptMailSender::LogLine(int level, const QString& text)
{
    TControllerLog log(NetworkHost().NetworkLog());
    FLevel = log.ErrorLevel(level, text);
}

// The line goes down again; a status left by anything but an error is over.
void TScriptMailSender::HangUp()
{
    INetworkHost& host = NetworkHost();
    host.HangUp();
    if (FLevel != 2) {
        FLevel = 0;
        host.UpdateStatusMessage(0, QString());
    }
}

void TScriptMailSender::Cancel()
{
    if (FThread)
        FThread->Cancel();
}

void TScriptMailSender::Finished(bool sent, const QString& server, const QString& error)
{
    // The report is queued from within run, so the thread may not have ended yet. It must have
    // ended before done is called, because done may start another Send, which destroys this thread
    // object.
    FThread->wait();
    if (!sent)
        LogLine(2, QStringLiteral("SCRIPT: Could not connect to ") + HtmlEscaped(server) +
                               QStringLiteral(" SMTP server<br>") + HtmlEscaped(error));
    HangUp();
    // FDone is emptied before the call, so a callback stored by a new Send from inside done is not
    // lost.
    if (auto done = std::exchange(FDone, nullptr))
        done(sent);
}
