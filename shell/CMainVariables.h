// What the message variables read of the controller: accounts, folders,
// quoting settings, the counters of the store's mailboxes, contact fields
// (from the bound address books) and the calendar's HTML (from the bound
// calendar commands).
#pragma once
#include "foundation/CVariableSources.h"

class TFrmMain;

class TMainVariables final : public TVariableSources {
public:
    explicit TMainVariables(const TFrmMain& main) : FMain(main) {}

    std::optional<TVariableAccount> AccountFor(const QString& name) const override;
    TVariableFolders Folders() const override;
    TQuoteSettings QuoteSettings() const override;
    std::optional<TMailboxCounts> MailboxCounts(const QString& mailbox) const override;
    QString ContactField(const QString& email, const QString& key) const override;
    // The calendar's lists; the count of the variable limits nothing.
    QString NextAppointmentsHtml(int) const override;
    QString NextTasksHtml(int) const override;

private:
    const TFrmMain& FMain;
};
