// What the message variables read of the controller: accounts, folders,
// quoting settings and contact fields (from the bound address books).
// Mailbox counters and the calendar's HTML come from subsystems that are not
// bound here and read as nothing.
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
    QString ContactField(const QString& email, const QString& key) const override;
    QString NextAppointmentsHtml(int) const override { return {}; }
    QString NextTasksHtml(int) const override { return {}; }

private:
    const TFrmMain& FMain;
};
