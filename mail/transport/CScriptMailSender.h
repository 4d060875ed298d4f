// The script statement "sendmessage" on the wire: one SMTP dialogue per
// message through the account's outgoing server, on a worker of its own, so
// the program stays alive while the run waits and Escape can end it.
#pragma once
#include "shell/IScriptMailSender.h"

#include <memory>

class TScriptSendThread;

class TScriptMailSender final : public IScriptMailSender {
public:
    TScriptMailSender();
    ~TScriptMailSender() override;

    // One send at a time: a run waits for each.
    void Send(const TtwAccount& account, const TScriptMail& mail, std::function<void(bool sent)> done) override;
    void Cancel() override;

private:
    void Finished(bool sent, const QString& server, const QString& error);
    void LogLine(int level, const QString& text);
    void HangUp();

    std::unique_ptr<TScriptSendThread> FThread;
    std::function<void(bool)> FDone;
    std::shared_ptr<std::function<void(bool, const QString&)>> FOnDone;
    // The controller's log level: 1 progress, 2 error.
    int FLevel = 0;
};
