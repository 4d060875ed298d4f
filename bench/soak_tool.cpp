// The data folders of the long runs (soak.sh, close_under_load.sh):
//   soak_tool prepare DATA POP3PORT IMAPPORT SMTPPORT PASSWORD
//     adds two accounts, "Pop" (POP3, user "pop") and "Imap" (IMAP, user
//     "imap"), both sending through 127.0.0.1:SMTPPORT without authentication;
//   soak_tool queue DATA COUNT KB        queues COUNT messages for "Pop" in Out;
//   soak_tool fill DATA NAME COUNT KB    files COUNT messages in the mailbox
//     NAME as <NAME-n@example.org>, every other one marked deleted (work for
//     a compaction);
//   soak_tool ids DATA NAME              prints the Message-ID of each live
//     message of the mailbox NAME, a line each; exit 1 when a message does
//     not read or the index and the ".mbx" hold different messages.
#include "GeneratedMessages.h"
#include "foundation/CDataPaths.h"
#include "mail/model/CAccounts.h"
#include "mail/model/tests/support/MbxFileMessages.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cstdio>

namespace {

bool AddAccount(TtwAccounts& accounts, const QString& name, TAccountProtocol protocol, const QString& port,
                const QString& smtpPort, const QString& password)
{
    auto account = std::make_unique<TtwAccount>();
    account->Name = name;
    account->Email = name.toLower() + QStringLiteral("@example.org");
    account->POPServer = QStringLiteral("127.0.0.1:") + port;
    account->POPUser = name.toLower();
    account->POPPass = password;
    account->Protocol = protocol;
    account->CheckMail = true;
    account->Enabled = true;
    account->Mailbox = QStringLiteral("In");
    account->SMTP = QStringLiteral("127.0.0.1:") + smtpPort;
    account->SMTPAuthType = 0;
    account->Modified = true;
    return accounts.Add(std::move(account));
}

bool Prepare(const QString& data, const QStringList& args)
{
    TtwAccounts accounts(data + QStringLiteral("accounts.ini"));
    return accounts.LoadAccounts() && AddAccount(accounts, QStringLiteral("Pop"), apPOP3, args[0], args[2], args[3])
        && AddAccount(accounts, QStringLiteral("Imap"), apIMAP4, args[1], args[2], args[3]) && accounts.SaveAccounts();
}

quint8 TypeOf(const QString& name)
{
    for (const auto& [type, system] : {std::pair{mtIn, "In"}, {mtOut, "Out"}, {mtSent, "Sent"}})
        if (name == QLatin1String(system))
            return type;
    return mtUser;
}

bool Fill(const QString& data, const QString& name, int count, int kilobytes)
{
    return FileMessages(
        data, TypeOf(name), name, count, kilobytes,
        [&name](int n) { return QByteArrayList{"Message-ID: <" + name.toUtf8() + '-' + QByteArray::number(n) + "@example.org>"}; },
        true);
}

bool PrintIds(const QString& data, const QString& name)
{
    TPlainFolderLevel level(data + QStringLiteral("Mail"));
    TtwMailbox mailbox(&level, stLocal, TypeOf(name), name);
    if (!mailbox.LoadIndex(false)) {
        std::fprintf(stderr, "%s: the index does not load\n", qPrintable(name));
        return false;
    }
    static const QRegularExpression id(QStringLiteral("(?im)^Message-ID:\\s*<([^>]*)>"));
    int inFile = 0;
    for (TIndexItem* item : mailbox.Items) {
        // Out keeps a file per message; the others one ".mbx".
        inFile += item->GetFileId().isEmpty();
        QByteArray text;
        if (!mailbox.ReadMessage(item, text)) {
            std::fprintf(stderr, "%s: an entry does not read\n", qPrintable(name));
            return false;
        }
        if (!item->Deleted)
            std::printf("%s\n", qPrintable(id.match(QString::fromLatin1(text)).captured(1)));
    }
    const int separators = MbxFileMessages(data + QStringLiteral("Mail/") + name + QStringLiteral(".mbx"));
    if (inFile != separators) {
        std::fprintf(stderr, "%s: %d index entries, %d messages in the .mbx\n", qPrintable(name), inFile, separators);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    const qsizetype needed = command == u"prepare" ? 6 : command == u"queue" ? 4 : command == u"fill" ? 5 : command == u"ids" ? 3 : -1;
    if (args.size() != needed) {
        std::fprintf(stderr, "usage: %s prepare DATA POP3PORT IMAPPORT SMTPPORT PASSWORD | queue DATA COUNT KB"
                             " | fill DATA NAME COUNT KB | ids DATA NAME\n",
                     argv[0]);
        return 2;
    }
    QString data = args[1];
    if (!data.endsWith(u'/'))
        data += u'/';
    DataPaths::SetDataRoot(data);
    bool done = false;
    if (command == u"prepare")
        done = Prepare(data, args.mid(2));
    else if (command == u"queue")
        done = QueueMessages(data, QStringLiteral("Pop"), args[2].toInt(), args[3].toInt());
    else if (command == u"fill")
        done = Fill(data, args[2], args[3].toInt(), args[4].toInt());
    else
        done = PrintIds(data, args[2]);
    if (!done && command != u"ids")
        std::fprintf(stderr, "could not %s in %s\n", qPrintable(command), qPrintable(data));
    return done ? 0 : 1;
}
