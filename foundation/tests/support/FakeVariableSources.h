// Values for the message variables in tests: one account, fixed folders, a
// mailbox "Inbox" and a fixed clock.
#pragma once
#include "foundation/CVariableSources.h"

#include <QTimeZone>

// Answers message-variable lookups from preset values, so a test knows the expanded text
// beforehand. The public fields are read at call time, so a test can change them between calls.
class TFakeVariableSources : public TVariableSources {
public:
    TVariableAccount account = [] {
        TVariableAccount a;
        a.name = QStringLiteral("Work");
        a.fullName = QStringLiteral("Ann Lee");
        a.email = QStringLiteral("ann@example.org");
        a.tag = QStringLiteral("tag");
        a.url = QStringLiteral("http://x");
        return a;
    }();
    TVariableFolders folders;
    TQuoteSettings quote;
    bool hasAccount = true;

    TFakeVariableSources() {
        folders.appPath = QStringLiteral("/data/");
        folders.templatePath = QStringLiteral("/data/Templates/");
        folders.userMailboxes[0] = QStringLiteral("Box1");
    }

    // The argument is ignored: each request gets the same account, or nullopt once hasAccount is
    // false.
    std::optional<TVariableAccount> AccountFor(const QString&) const override {
        return hasAccount ? std::optional(account) : std::nullopt;
    }
    TVariableFolders Folders() const override { return folders; }
    TQuoteSettings QuoteSettings() const override { return quote; }
    std::optional<TMailboxCounts> MailboxCounts(const QString& mailbox) const override {
        // The match is exact and case-sensitive, so "inbox" gives nullopt like an unknown mailbox.
        if (mailbox != QStringLiteral("Inbox"))
            return std::nullopt;
        return TMailboxCounts{3, 10, 1};
    }
    QString ContactField(const QString& email, const QString& key) const override {
        // Only this pair has a value; its ampersand makes escaped and unescaped HTML differ.
        return email == QStringLiteral("bob@example.org") && key == QStringLiteral("Company")
            ? QStringLiteral("Bob & Co") : QString();
    }
    QString NextAppointmentsHtml(int count) const override {
        return QStringLiteral("<b>%1 appointments</b>").arg(count);
    }
    QString NextTasksHtml(int count) const override { return QStringLiteral("<i>%1 tasks</i>").arg(count); }
    QDateTime Now() const override {
        // The wall clock reads the same in whatever zone the test runs, and its one-digit month,
        // day, minute and second show whether zeros are padded.
        return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::systemTimeZone());
    }
};
