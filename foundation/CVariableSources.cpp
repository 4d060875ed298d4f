#include "foundation/CVariableSources.h"

#include "foundation/CMessageVariables.h"
#include "foundation/CBindingSlot.h"

namespace {

// The address is lower-cased, so its case does not matter in a lookup; the field key keeps its
// case. The line break keeps the two parts apart.
QString ContactKey(const QString& email, const QString& key) {
    return email.toLower() + u'\n' + key;
}

// Answers each lookup with nothing or with defaults; Now is inherited and still gives the real
// time.
class TNoVariableSources final : public TVariableSources, public TStandIn {
public:
    std::optional<TVariableAccount> AccountFor(const QString&) const override { return std::nullopt; }
    TVariableFolders Folders() const override { return TVariableFolders(); }
    TQuoteSettings QuoteSettings() const override { return TQuoteSettings(); }
    std::optional<TMailboxCounts> MailboxCounts(const QString&) const override { return std::nullopt; }
    QString ContactField(const QString&, const QString&) const override { return QString(); }
    QString NextAppointmentsHtml(int) const override { return QString(); }
    QString NextTasksHtml(int) const override { return QString(); }
};

TBindingSlot<const TVariableSources> GVariableSourcesSlot("TVariableSources");

} // namespace

const TVariableSources& VariableSources() {
    // A static object, so the returned reference stays valid after the call.
    static const TNoVariableSources none;
    const TVariableSources* bound = GVariableSourcesSlot.Get();
    return bound ? *bound : none;
}

const TVariableSources* SetVariableSources(const TVariableSources* sources) {
    return GVariableSourcesSlot.Set(sources);
}

std::shared_ptr<const TVariableSnapshot> TVariableSnapshot::Capture(const TVariableSources& live,
                                                                   const QStringList& texts,
                                                                   const QString& accountName,
                                                                   const QStringList& emails) {
    auto snapshot = std::make_shared<TVariableSnapshot>();
    snapshot->m_accountName = accountName;
    snapshot->m_account = live.AccountFor(accountName);
    snapshot->m_folders = live.Folders();
    snapshot->m_quote = live.QuoteSettings();
    // Taken once, so every variable of one expansion shows the same time.
    snapshot->m_now = live.Now();
    // Only arguments found in the texts are fetched; a lookup for another one later gives an empty
    // result.
    for (const auto& [name, argument] : ParameterisedVariables(texts)) {
        if (name.startsWith(QLatin1StringView("count")))
            snapshot->m_counts.insert(argument, live.MailboxCounts(argument));
        else if (name.endsWith(QLatin1StringView("_field")))
            for (const auto& email : emails)
                snapshot->m_contactFields.insert(ContactKey(email, argument), live.ContactField(email, argument));
        else if (name == QLatin1StringView("nextappointments"))
            snapshot->m_appointments.insert(NextItemsCount(argument), live.NextAppointmentsHtml(NextItemsCount(argument)));
        else if (name == QLatin1StringView("nexttasks"))
            snapshot->m_tasks.insert(NextItemsCount(argument), live.NextTasksHtml(NextItemsCount(argument)));
    }
    return snapshot;
}

std::optional<TVariableAccount> TVariableSnapshot::AccountFor(const QString& name) const {
    // The live source may have answered with its default account; it is still found only under the
    // name that was asked for.
    return name == m_accountName ? m_account : std::nullopt;
}

std::optional<TMailboxCounts> TVariableSnapshot::MailboxCounts(const QString& mailbox) const {
    // A mailbox that does not exist and one that was not captured both give no counts.
    return m_counts.value(mailbox);
}

QString TVariableSnapshot::ContactField(const QString& email, const QString& key) const {
    return m_contactFields.value(ContactKey(email, key));
}
