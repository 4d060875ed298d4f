// A temporary data folder with a scripts folder, the headless host, the
// interpreter and recording prompts: scripts are written and run by name.
#pragma once
#include "automation/CScriptErrors.h"
#include "automation/CScriptHosts.h"
#include "automation/FParser.h"
#include "foundation/CDataPaths.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "mail/model/CmsMessage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

// The headless host that also lets events run, as the program's does.
class TTestScriptHost : public TConsoleScriptHost {
public:
    using TConsoleScriptHost::TConsoleScriptHost;
    void KeepAlive() override
    {
        if (ProcessEvents)
            QCoreApplication::processEvents();
    }
    void RunStarted() override
    {
        ++Starts;
        if (OnStarted)
            OnStarted();
    }
    TtwAccounts* Accounts() const override { return AccountList; }
    TtwAccount* DefaultAccount() const override { return Default; }
    IMailStore* MailStore() const override { return Store; }
    IScriptAddressBooks* AddressBooks() const override { return Books; }
    void EditMessageFile(const QString& file) override { Edited << file; }
    void PrintMessage(TmsMessage& message) override { Printed << QStringList{message.Subject}; }
    void PrintLines(const QStringList& lines) override { Printed << lines; }

    bool ProcessEvents = false;
    int Starts = 0;
    std::function<void()> OnStarted;
    TtwAccounts* AccountList = nullptr;
    TtwAccount* Default = nullptr;
    IMailStore* Store = nullptr;
    IScriptAddressBooks* Books = nullptr;
    QStringList Edited;
    // Each print: a message's subject, or the lines of a body.
    QList<QStringList> Printed;
};

// Prompts that also let a test act while a box is up.
class TScriptPrompts : public TRecordingPrompts {
public:
    void ShowMessage(const QString& text, TMessageKind kind) override
    {
        TRecordingPrompts::ShowMessage(text, kind);
        if (OnMessage)
            OnMessage();
    }
    std::function<void()> OnMessage;
};

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        DataPaths::SetDataRoot(Dir.path() + u'/');
        QDir().mkpath(Host.Folders().Scripts);
    }

    QString ScriptFile(const QString& name) const { return Host.Folders().Scripts + name; }
    void WriteFile(const QString& path, const QByteArray& data)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Writes name.tav and runs it; the text of an error that ended the run, else empty.
    QString Run(const QByteArray& script, const QString& name = QStringLiteral("t"))
    {
        WriteFile(ScriptFile(name + QStringLiteral(".tav")), script);
        try {
            Ran = Parser.RunOnMessage(name, nullptr, QString(), 5, false);
        } catch (const ESyntaxError& e) {
            Ran = false;
            return e.Message();
        }
        return {};
    }
    // The value after the run, or "<undeclared>".
    QByteArray Value(const QByteArray& name) const
    {
        const int index = Parser.FindVar(name);
        return index < 0 ? QByteArray("<undeclared>") : Parser.Variables.VarValues.at(index);
    }

    QTemporaryDir Dir;
    TTestScriptHost Host{Dir.path()};
    TFrmParser Parser{Host};
    TScriptPrompts Prompts;
    TScopedBinding<SetUiPrompts> BoundPrompts{&Prompts};
    bool Ran = false;
};
