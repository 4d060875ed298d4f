// What the message variables read of the controller: accounts, folders and
// quoting settings. Mailbox counters, contact fields and the calendar's HTML
// come from subsystems that are not bound here and read as nothing.
#pragma once
#include "foundation/CVariableSources.h"

class TFrmMain;

class TMainVariables final : public TVariableSources {
public:
    explicit TMainVariables(const TFrmMain& main) : FMain(main) {}

    std::optional<TVariableAccount> AccountFor(const QString& name) const override;
    TVariableFolders Folders() const override;
    TQuoteSettings QuoteSettings() const override;
    std::optional<TMailboxCounts> MailboxCounts(const QString&) const override { return std::nullopt; }
    QString ContactField(const QString&, const QString&) const override { return {}; }
    QString NextAppointmentsHtml(int) const override { return {}; }
    QString NextTasksHtml(int) const override { return {}; }

private:
    const TFrmMain& FMain;
};
