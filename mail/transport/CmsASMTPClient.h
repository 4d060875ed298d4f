// The message library's own SMTP client: one message per connection, EHLO
// (or HELO without a user) with its fallbacks, the CRAM-MD5, LOGIN, PLAIN
// chain over what the server offers, and events around the send.
#pragma once
#include "mail/transport/IdSMTP.h"

#include <functional>

class TmsMessage;

class TmsASMTPClient : public TIdSMTP {
public:
    using TmsNotifyEvent = std::function<void(TmsASMTPClient* sender)>;
    using TmsAddressRejectEvent =
        std::function<void(TmsASMTPClient* sender, const QString& address, const QString& serverReply, bool& proceed)>;

    // Bits of AuthMask: the mechanisms that may be tried; none other is.
    static constexpr int kAllowCramMd5 = 1;
    static constexpr int kAllowLogin = 2;
    static constexpr int kAllowPlain = 4;

    TmsASMTPClient();

    // Not owned; the caller keeps it alive during Send.
    TmsMessage* MailMessage = nullptr;
    int AuthMask = 7;
    TmsNotifyEvent OnPreparing;
    TmsNotifyEvent OnSending;
    TmsNotifyEvent OnSent;
    TmsAddressRejectEvent OnAddressRejected;

    int RejectedCount() const { return FRejected; }

    // Login, SendMessage, Logout; after a server error QUIT is sent once more
    // and the error passed on.
    void Send();
    // Connect, greeting, EHLO (HELO without a user), STARTTLS when asked,
    // authentication.
    void Login();
    // Encodes MailMessage, sends the envelope and the data.
    void SendMessage();
    // QUIT, 221 or 250 expected; closes.
    void Logout();

private:
    void RunOrHangUp(const std::function<void()>& step);
    void Greeting();
    bool TryCramMd5();
    bool TryLogin();
    void AuthenticateChain();
    bool AskProceed(const QString& address);

    int FRejected = 0;
};
