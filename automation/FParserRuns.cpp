// The run entries: one run of given lines, a script file on one message.
#include "automation/CScriptText.h"
#include "automation/FParser.h"
#include "foundation/IUiPrompts.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

bool TFrmParser::RunScript(const QByteArrayList& lines, TmsMessage* message, const QString& mailboxFile,
                           const QString& scriptName, bool fromIncoming, TtwAccount* account)
{
    // A second run must not clear the stores of one that waits in a box.
    if (Busy)
        return false;
    CallStack.clear();
    Variables.Clear();
    ScriptLines = lines;
    RunAccount.reset();
    if (TtwAccount* verified = VerifyAccount(FHost, account)) {
        RunAccount = std::make_unique<TtwAccount>();
        RunAccount->Assign(*verified);
    }
    FromIncomingList = fromIncoming;
    RunActive = true;
    AppendMode = false;
    MessageChanged = false;
    const auto end = qScopeGuard([this] {
        RunActive = false;
        if (!FHost.Online())
            UiPrompts().SetStatusText(10, QString());
        Variables.ReleaseAllMessages();
        RunAccount.reset();
        CallStack.clear();
    });
    if (message)
        Variables.Messages[size_t(CreateMsg("%message"))]->Assign(*message);
    const bool result = ParseScript(scriptName, mailboxFile);
    if (message && !Variables.Messages.empty() && Variables.Messages.front())
        message->Assign(*Variables.Messages.front());
    return result;
}

QString TFrmParser::ScriptFileOf(const QString& scriptName) const
{
    return FHost.Folders().Scripts + scriptName + QStringLiteral(".tav");
}

bool TFrmParser::RunOnMessage(const QString& scriptName, TmsMessage* message, const QString& mailboxFile,
                              int runMode, bool fromIncoming)
{
    return RunFile(ScriptFileOf(scriptName), scriptName, message, mailboxFile, runMode, fromIncoming);
}

bool TFrmParser::RunFile(const QString& path, const QString& scriptName, TmsMessage* message,
                         const QString& mailboxFile, int runMode, bool fromIncoming)
{
    QByteArrayList lines;
    if (Busy || !ReadScript(path, lines))
        return false;
    RunMode = runMode;
    ScriptName = scriptName;
    if (Progress)
        Progress->DisableControls(scriptName);
    const auto end = qScopeGuard([this] {
        ScriptName.clear();
        if (Progress)
            Progress->EnableControls();
    });
    TtwAccount* account = message ? AccountNamed(FHost, GetHeaderField(message->Headers, QStringLiteral("X-Account")))
                                  : VerifyAccount(FHost, FHost.DefaultAccount());
    return RunScript(lines, message, mailboxFile, scriptName, fromIncoming, account);
}

bool TFrmParser::ReadScript(const QString& path, QByteArrayList& lines) const
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    lines = ScriptText::DecodeScriptFile(file.readAll());
    return true;
}
