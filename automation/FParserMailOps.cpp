// The statements that reach beyond message variables: the program's internal
// commands, compacting mailboxes and mail checks.
#include "automation/CScriptArgs.h"
#include "automation/FParser.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "shell/IMailStore.h"

using namespace ScriptArgs;

void TFrmParser::CommandTag(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 1, "CommandTag needs 1 parameter");
    QString command = QString::fromUtf8(GetValue(tokens.at(1)));
    while (command.startsWith(u'/'))
        command.remove(0, 1);
    FHost.RunInternalCommand(command);
}

// "*" compacts everything; a name no local mailbox has does nothing. A
// compacted mailbox on show ends a run over its selection after this message.
void TFrmParser::CompressMailbox(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 1, "CompressMailbox needs 1 parameter");
    const QString name = QString::fromUtf8(GetValue(tokens.at(1))).trimmed();
    if (name == QLatin1String("*")) {
        FHost.CompressAllMailboxes();
        ListCleared = true;
        return;
    }
    IMailStore* store = FHost.MailStore();
    TtwMailbox* mailbox = store ? store->LocalTree().FindMailbox(name) : nullptr;
    if (!mailbox)
        return;
    mailbox->RunCompress();
    const QString shown = FHost.CurrentMailbox();
    const TtwMailbox* system = store->SystemTree().FindMailbox(name);
    if (!shown.isEmpty() && (mailbox->GetPath(false, false).compare(shown, Qt::CaseInsensitive) == 0 ||
                             (system && system->GetPath(false, false).compare(shown, Qt::CaseInsensitive) == 0)))
        ListCleared = true;
}

void TFrmParser::CheckMailForAccount(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 1, "CheckMailForAccount needs 1 parameter");
    QString account = QString::fromUtf8(GetValue(tokens.at(1)));
    if (account == QLatin1String("*"))
        account.clear();
    FHost.RunInternalCommand(QStringLiteral("checkmail/") + account);
}
