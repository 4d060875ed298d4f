// The controller's check-mail command: which accounts to check, the state a
// check starts from, then the names handed to the network task queue, which
// starts as many checks as thread slots are free. app/ binds it as the mail
// check service before the controller exists and gives it the controller.
#pragma once
#include "shell/IMailServices.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TFrmMain;

class TMainMailCheck final : public IMailCheck {
public:
    // None: every check ends at once, as with no subsystem bound.
    void SetController(TFrmMain* main);

    void CheckAllMail(std::function<void()> finished) override;
    void CheckMail(const QString& names, bool automatic) override;
    bool Running() const override;

private:
    // kind 0 a user command, 1 automatic; false when no check started.
    bool Check(const QString& names, int kind);
    QStringList AccountsToCheck(const QStringList& named) const;
    void ClearExpiredNewMail();
    void ResetConsoleMarks();
    // On the event loop, once the registry has cleared its rows.
    void EndLater();
    void Ended();

    TFrmMain* FMain = nullptr;
    std::vector<std::function<void()>> FWaiting;
    // Calls queued for it are dropped with it.
    QObject FContext;
};
