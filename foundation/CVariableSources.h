// What the message variables read outside the message: accounts, folder
// settings, mailbox counters, contact fields, the calendar's HTML and the
// clock. The controller implements TVariableSources; a renderer on another
// thread gets a TVariableSnapshot copied on the main thread instead of the
// live objects.
#pragma once
#include "foundation/CScopedBinding.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

// The settings of one account that variables show.
struct TVariableAccount {
    QString name;        // the account's name
    QString fullName;    // "Name"
    QString email;       // "Email"
    QString tag;         // "Tag"
    QString url;         // "URL"
    QString replyTo;     // "ReplyTo"
    QString inMailbox = QStringLiteral("In");      // "Mailbox"
    QString sentMailbox = QStringLiteral("Sent");  // "SentMailbox"
};

// Folders and names of the program, each folder with its trailing "/".
struct TVariableFolders {
    QString appPath;      // the data folder
    QString mailPath;
    QString attachPath;
    QString addressPath;
    QString scriptPath;
    QString sigPath;
    QString templatePath;
    QString iconPath;
    QString usersPath;
    QString helpPath;
    QString skinPath;
    QString tempPath;
    std::array<QString, 5> userMailboxes; // [Program] UserMbx1 to UserMbx5
    QString programName = QStringLiteral("Sorla");
};

// [Message] QuoteChar, Reflow, QuoteWrap and WrapAt.
struct TQuoteSettings {
    QString quoteChar = QStringLiteral(">");
    bool reflow = true;
    bool quoteWrap = true;
    int wrapAt = 70;
};

struct TMailboxCounts {
    int unread = 0;
    int total = 0; // messages not deleted
    int selected = 0;
};

class TVariableSources {
public:
    virtual ~TVariableSources() = default;

    // The account of that name, else the default account; none without either.
    virtual std::optional<TVariableAccount> AccountFor(const QString& name) const = 0;
    virtual TVariableFolders Folders() const = 0;
    virtual TQuoteSettings QuoteSettings() const = 0;
    // The counters of the mailbox of that name; none when there is no such mailbox.
    virtual std::optional<TMailboxCounts> MailboxCounts(const QString& mailbox) const = 0;
    // The field key of the first contact, in any book, with that e-mail address.
    virtual QString ContactField(const QString& email, const QString& key) const = 0;
    // The Today page's HTML of the next appointments and of the open tasks.
    virtual QString NextAppointmentsHtml(int count) const = 0;
    virtual QString NextTasksHtml(int count) const = 0;
    virtual QDateTime Now() const { return QDateTime::currentDateTime(); }
};

// The sources the program binds at start-up (the controller); without a
// binding every lookup gives nothing.
const TVariableSources& VariableSources();
const TVariableSources* SetVariableSources(const TVariableSources* sources);

// A copy of what one expansion needs, taken on the main thread. The lookups
// that take an argument answer for the arguments the captured texts name.
class TVariableSnapshot final : public TVariableSources {
public:
    // texts: the template lines; accountName and emails: the message's account
    // and the addresses whose contacts the field variables may read.
    static std::shared_ptr<const TVariableSnapshot> Capture(const TVariableSources& live,
                                                            const QStringList& texts,
                                                            const QString& accountName,
                                                            const QStringList& emails);

    std::optional<TVariableAccount> AccountFor(const QString& name) const override;
    TVariableFolders Folders() const override { return m_folders; }
    TQuoteSettings QuoteSettings() const override { return m_quote; }
    std::optional<TMailboxCounts> MailboxCounts(const QString& mailbox) const override;
    QString ContactField(const QString& email, const QString& key) const override;
    QString NextAppointmentsHtml(int count) const override { return m_appointments.value(count); }
    QString NextTasksHtml(int count) const override { return m_tasks.value(count); }
    QDateTime Now() const override { return m_now; }

private:
    QString m_accountName;
    std::optional<TVariableAccount> m_account;
    TVariableFolders m_folders;
    TQuoteSettings m_quote;
    QHash<QString, std::optional<TMailboxCounts>> m_counts;
    QHash<QString, QString> m_contactFields; // email + "\n" + key
    QHash<int, QString> m_appointments;
    QHash<int, QString> m_tasks;
    QDateTime m_now;
};
