// The statements that reach beyond message variables: the program's internal
// commands, compacting mailboxes, mail checks and sending a message.
#include "automation/CScriptArgs.h"
#include "automation/FParser.h"
#include "foundation/CHtmlText.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageFiling.h"
#include "mail/model/CMessageHelpers.h"
#include "mail/model/CStatusHeaders.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "shell/IMailStore.h"

#include <QBuffer>
#include <QEventLoop>

using namespace ScriptArgs;

namespace {

TScriptMail WireForm(TmsMessage& message)
{
    TScriptMail mail;
    mail.From = message.Sender.Address;
    mail.Recipients = message.Recipients.Addresses() + message.CC.Addresses() + message.BCC.Addresses();
    QBuffer buffer(&mail.Data);
    buffer.open(QIODevice::WriteOnly);
    message.SaveToStream(buffer);
    return mail;
}

// A copy left in Out waits there to be sent again.
void MarkQueued(TmsMessage& message)
{
    QString letters = GetHeaderField(message.Headers, QStringLiteral("Status"));
    if (!letters.contains(u'Q', Qt::CaseInsensitive))
        letters += u'Q';
    DeleteAllHeaderFields(message.Headers, QStringLiteral("Status"));
    message.Headers.append("Status: " + letters.toUtf8());
}

} // namespace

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
    // A compaction that failed (a full disk) ends the run with its reason;
    // the folder is as it was.
    if (name == QLatin1String("*")) {
        QString error;
        const bool compressed = FHost.CompressAllMailboxes(&error);
        ListCleared = true;
        if (!compressed)
            throw ESyntaxError(QStringLiteral("Could not compress ") + error);
        return;
    }
    IMailStore* store = FHost.MailStore();
    TtwMailbox* mailbox = store ? store->LocalTree().FindMailbox(name) : nullptr;
    if (!mailbox || mailbox->Compressing || mailbox->StorageFormat != 0)
        return;
    if (!mailbox->RunCompress())
        throw ESyntaxError(QStringLiteral("Could not compress ") + mailbox->GetFolderCaption() + QStringLiteral(": ") +
                           mailbox->LastError);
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

// A run without an account has no server to send through: the send fails
// and nothing is stored.
void TFrmParser::PSendMessage(const QByteArrayList& tokens, int&)
{
    NeedMessageCount(tokens, 1, "SendMessage");
    NeedKind(tokens, 1, '%', "SendMessage");
    TmsMessage& message = MessageOf(tokens.at(1));
    if (!RunAccount) {
        SetError("1310", "Sending message failed");
        return;
    }
    HeadersToBcc(message);
    StripInternalHeaders(message);
    const bool sent = SendAndWait(message);
    if (!sent)
        SetError("1310", "Sending message failed");
    FileSentCopy(message, sent);
}

bool TFrmParser::SendAndWait(TmsMessage& message)
{
    std::optional<bool> result;
    QEventLoop loop;
    FHost.SendMail(*RunAccount, WireForm(message), [&result, &loop](bool sent) {
        result = sent;
        loop.quit();
    });
    while (!result) {
        FWaitLoop = &loop;
        loop.exec();
        FWaitLoop = nullptr;
        if (!result && (EscapePressed || StopRequested))
            FHost.CancelMail();
    }
    return *result;
}

void TFrmParser::FileSentCopy(TmsMessage& message, bool sent)
{
    BccToHeaders(message);
    try {
        PrepareSentMessage(message, nullptr);
    } catch (const std::exception&) {
        // Parts that could not be saved as files stay inside the copy.
    }
    MarkStatusRead(&message);
    if (!sent)
        MarkQueued(message);
    IMailStore* store = FHost.MailStore();
    if (!store)
        return;
    const QString sentName =
        RunAccount->SentMailbox.trimmed().isEmpty() ? QStringLiteral("Sent") : RunAccount->SentMailbox.trimmed();
    TtwMailbox* target = sent ? store->FindMailbox(sentName) : store->SystemMailbox(mtOut);
    if (sent && !target)
        target = store->CreateMailbox(sentName);
    if (!sent && !target)
        target = store->FindMailbox(QStringLiteral("Out"));
    if (target)
        target->AddMessage(&message, false, true);
}

void TFrmParser::PPrintMessage(const QByteArrayList& tokens, int&)
{
    NeedMessageCount(tokens, 1, "PrintMessage");
    NeedKind(tokens, 1, '%', "PrintMessage");
    FHost.PrintMessage(MessageOf(tokens.at(1)));
}

// Plain text prints as HTML: each line escaped and ended by a break.
void TFrmParser::PPrintPlainBody(const QByteArrayList& tokens, int&)
{
    NeedMessageCount(tokens, 1, "PrintPlainBody");
    NeedKind(tokens, 1, '$', "PrintPlainBody");
    QStringList lines;
    for (const QByteArray& line : Lines(GetValue(tokens.at(1))))
        lines.append(HtmlEscaped(QString::fromUtf8(line)) + QStringLiteral("<br>"));
    FHost.PrintLines(lines);
}

void TFrmParser::PPrintHTMLBody(const QByteArrayList& tokens, int&)
{
    NeedMessageCount(tokens, 1, "PrintHTMLBody");
    NeedKind(tokens, 1, '$', "PrintHTMLBody");
    QStringList lines;
    for (const QByteArray& line : Lines(GetValue(tokens.at(1))))
        lines.append(QString::fromUtf8(line));
    FHost.PrintLines(lines);
}
