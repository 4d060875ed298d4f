// Sends one composed message over SMTP in the background: Outgoing filters,
// the account's server (or the program-wide one), the transfer, the send
// record, Postsend filters and the copy in Sent. Every step that touches filters, the store,
// the user or the progress row runs on the main thread through Synchronize.
#pragma once
#include "mail/transport/COutgoingThread.h"
#include "mail/model/CmsHeaders.h"
#include "mail/transport/CSmtpSettings.h"

class TIdSMTP;

class TSendMail final : public TOutgoingThread {
public:
    // Main thread. The message is copied; row is the starter's new row (or -1).
    TSendMail(const TmsMessage& message, int row, INetworkHost& host, IProgressTasks* tasks, IMessageFilters& filters);
    ~TSendMail() override;

protected:
    void run() override;

private:
    void DoSend();
    bool RefusesUnavailableSigning();
    void GetAccountInfo();
    void AskPassword();
    bool Login();
    bool Transfer();
    void Logout();
    void Progress(qint64 written);
    void RestoreInternalHeaders();

    std::unique_ptr<TIdSMTP> FClient;
    qint64 FTotal = 0;
    TSmtpSettings FSmtp;
    bool FRejected = false;
    // The headers as given, before those meant only for this program went:
    // an unsent message is queued with them (its account, Bcc, attachments).
    TmsHeaders FGivenHeaders;
};
