// Messages, a host and a real store for the filter engine tests.
#pragma once
#include "automation/CFilterEngine.h"
#include "automation/CJunkMailService.h"
#include "automation/IFilterHost.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/CAccounts.h"
#include "shell/CMailboxTreeStore.h"
#include "shell/CSettingsSections.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

// A message as the store reads it: "\n" lines become CR LF.
inline std::unique_ptr<TmsMessage> ParseMessageText(QByteArray text)
{
    text.replace("\r\n", "\n");
    text.replace("\n", "\r\n");
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    auto message = std::make_unique<TmsMessage>();
    message->LoadFromStream(buffer);
    return message;
}

inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool HasHeader(const TmsMessage& message, const char* name)
{
    return !GetHeaderFields(message.Headers, QString::fromLatin1(name)).isEmpty();
}

class TTestFilterHost final : public IFilterHost {
public:
    IMailStore* Store = nullptr;
    QString Mail, Temp;
    QStringList Logged;
    int Escapes = -1; // Escape checks answered "no" before one says "yes"; -1 never
    int EscapeChecks = 0;

    IMailStore* MailStore() override { return Store; }
    QString MailFolder() const override { return Mail; }
    QString TempFolder() const override { return Temp; }
    bool EscapePressed() override { return Escapes >= 0 && ++EscapeChecks > Escapes; }
    void Log(const QString& line) override { Logged << line; }
};

// A data folder with a mail folder and its system mailboxes, an engine on it.
class FilterStoreFixture {
public:
    FilterStoreFixture()
    {
        Mail = Dir.path() + QStringLiteral("/Mail/");
        QDir().mkpath(Mail);
        Store.InitSystemMailboxes(Mail);
        QString error;
        Store.InitMailboxes(Mail, &error);
        Host.Store = &Store;
        Host.Mail = Mail;
        Host.Temp = Dir.path() + QStringLiteral("/");
        Engine.Lists.FiltersFile = Dir.path() + QStringLiteral("/filters.ini");
        Engine.Lists.JunkMailFile = Dir.path() + QStringLiteral("/junkmail.ini");
    }

    QTemporaryDir Dir;
    QString Mail;
    TMailboxTreeStore Store;
    TTestFilterHost Host;
    TProgramSettings Program;
    TFilterEngine Engine{Program, Host};
};
