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

// For lines already in memory. It leaves RunMode and ScriptName as they are; RunFile and
// RunOnSelectedMessages set those themselves before they call RunLines.
bool TFrmParser::RunScript(const QByteArrayList& lines, TmsMessage* message, const QString& mailboxFile,
                           const QString& scriptName, bool fromIncoming, TtwAccount* account)
{
    return RunLines(TScriptLines(lines), message, mailboxFile, scriptName, fromIncoming, account);
}

// The one way into ParseScript from these entries: it resets the stores, puts the message in,
// runs, and copies the message back. The lines come by value, so a caller may run the same set
// again for its next message. False means either a busy parser or a failed script.
bool TFrmParser::RunLines(TScriptLines lines, TmsMessage* message, const QString& mailboxFile,
                          const QString& scriptName, bool fromIncoming, TtwAccount* account)
{
    // A second run must not clear the stores of one that waits in a box.
    if (Busy)
        return false;
    CallStack.clear();
    Variables.Clear();
    ScriptLines = std::move(lines);
    RunAccount.reset();
    // The run gets its own TtwAccount, filled from the verified one. When VerifyAccount finds
    // none, RunAccount stays null for the whole run.
    if (TtwAccount* verified = VerifyAccount(FHost, account)) {
        RunAccount = std::make_unique<TtwAccount>();
        RunAccount->Assign(*verified);
    }
    FromIncomingList = fromIncoming;
    RunActive = true;
    AppendMode = false;
    MessageChanged = false;
    // A guard rather than plain code at the end, because statements report syntax errors by
    // throwing; RunActive and the message store must be reset on that way out too.
    const auto end = qScopeGuard([this] {
        RunActive = false;
        if (!FHost.Online())
            UiPrompts().SetStatusText(10, QString());
        Variables.ReleaseAllMessages();
        RunAccount.reset();
        CallStack.clear();
    });
    // Has to follow Variables.Clear, and must come before any script line runs: %message is then
    // the first entry, which the copy back relies on.
    if (message)
        Variables.Messages[size_t(CreateMsg("%message"))]->Assign(*message);
    const bool result = ParseScript(scriptName, mailboxFile);
    // The copy back happens whatever the result, and before the guard releases the messages. The
    // tests allow for a script that has removed the first message; the caller's message then stays
    // as it was.
    if (message && !Variables.Messages.empty() && Variables.Messages.front())
        message->Assign(*Variables.Messages.front());
    return result;
}

QString TFrmParser::ScriptFileOf(const QString& scriptName) const
{
    // The parts are joined without a separator, so the Scripts folder has to end with a slash.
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
    TScriptLines lines;
    // Busy is tested here as well as in RunLines, because RunMode and ScriptName below belong to
    // the run that is still waiting.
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
    // A message runs under the account named in its X-Account header; a run without a message
    // takes the default account.
    TtwAccount* account = message ? AccountNamed(FHost, GetHeaderField(message->Headers, QStringLiteral("X-Account")))
                                  : VerifyAccount(FHost, FHost.DefaultAccount());
    return RunLines(std::move(lines), message, mailboxFile, scriptName, fromIncoming, account);
}

bool TFrmParser::ReadScript(const QString& path, TScriptLines& lines)
{
    QFile file(path);
    // The size is tested before reading, so an oversized file is not loaded into memory.
    if (!QFileInfo(path).isFile() || file.size() > TScriptLines::kMostBytes || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = ScriptText::DecodeScriptText(file.readAll());
    // Tested again, since decoding can make the text longer than the file. The caller's lines are
    // replaced only after all tests have passed.
    if (text.size() > TScriptLines::kMostBytes)
        return false;
    lines = TScriptLines::FromText(text);
    return true;
}
