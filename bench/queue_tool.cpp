// Prepares the data folder queue_vs_msmtp.sh times the program's send queue on:
//   queue_tool prepare DATA PORT COUNT KB
// writes one account "Bench" sending through 127.0.0.1:PORT without
// authentication and queues COUNT messages of about KB kilobytes in Out.
#include "GeneratedMessages.h"
#include "foundation/CDataPaths.h"
#include "mail/model/CAccounts.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {

bool AddAccount(const QString& data, const QString& port)
{
    TtwAccounts accounts(data + QStringLiteral("accounts.ini"));
    if (!accounts.LoadAccounts())
        return false;
    accounts.Clear();
    auto account = std::make_unique<TtwAccount>();
    account->Name = QStringLiteral("Bench");
    account->Email = QStringLiteral("sender@example.org");
    account->SMTP = QStringLiteral("127.0.0.1:") + port;
    account->SMTPAuthType = 0;
    account->Mailbox = QStringLiteral("In");
    account->Modified = true;
    return accounts.Add(std::move(account)) && accounts.SaveAccounts();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6 || QByteArray(argv[1]) != "prepare") {
        std::fprintf(stderr, "usage: %s prepare DATA PORT COUNT KB\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    QString data = QString::fromLocal8Bit(argv[2]);
    if (!data.endsWith(u'/'))
        data += u'/';
    DataPaths::SetDataRoot(data);
    if (!AddAccount(data, QString::fromLatin1(argv[3]))
        || !QueueMessages(data, QStringLiteral("Bench"), atoi(argv[4]), atoi(argv[5]))) {
        std::fprintf(stderr, "could not prepare %s\n", argv[2]);
        return 1;
    }
    return 0;
}
