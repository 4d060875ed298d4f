// Mail check of a POP3 account: with --check, one full check (LeaveMail off,
// filters passed through) stores every message of the server into "In" of a
// data folder of its own, prints the number stored, and the main-thread steps
// per message on stderr (bench/pop3_check.sh times it against fetchmail).
// Without it, Google Benchmark runs the per-message decision.
#include "foundation/CDataPaths.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/IMailboxLevel.h"
#include "mail/transport/CCheckDecision.h"
#include "mail/transport/FCheckThread.h"
#include "mail/transport/FError.h"
#include "shell/IMessageFilters.h"
#include "shell/INetworkHost.h"

#include "PeerBenchMain.h"

#include <QEventLoop>

#include <stdexcept>

namespace {

void BM_DecideHeaders(benchmark::State& state)
{
    TCheckRules rules;
    rules.LeaveMail = true;
    rules.IncludeFilter = true;
    rules.IncludeDownload = QStringLiteral("Ann <ann@example.org>, bob@example.org; carol@example.org");
    TMessageFacts facts;
    facts.Size = 120000;
    facts.HasServerId = true;
    facts.To << QStringLiteral("someone@example.org") << QStringLiteral("bob@example.org");
    for (auto _ : state)
        benchmark::DoNotOptimize(DecideHeaders(rules, facts));
}
BENCHMARK(BM_DecideHeaders);

// Received mail is filed through the user's tree, as in the program.
class TBenchHost : public TQuietNetworkHost {
public:
    TtwMailboxes* Tree = nullptr;
    TtwMailbox* In = nullptr;
    TtwMailbox* ServerFolder = nullptr;
    TtwMailbox* GetMailbox(const QString& name) override { return name == QStringLiteral("In") ? In : nullptr; }
    TtwMailbox* FindAccountMailbox(const TtwAccount&) override { return ServerFolder; }
    TtwMailboxes* MailTree() override { return Tree; }
};

// args: host, port, user, password, an empty data folder.
int Check(char** args)
{
    const QString root = QString::fromLocal8Bit(args[4]) + u'/';
    DataPaths::SetDataRoot(root);
    TPlainFolderLevel level(root);
    TtwAccounts accounts(root + QStringLiteral("accounts.ini"));
    auto account = std::make_unique<TtwAccount>();
    account->Name = QStringLiteral("Bench");
    account->Mailbox = QStringLiteral("In");
    account->POPServer = QString::fromLatin1(args[0]) + u':' + QString::fromLatin1(args[1]);
    account->POPUser = QString::fromLatin1(args[2]);
    account->POPPass = QString::fromLatin1(args[3]);
    TtwAccount& checked = *account;
    accounts.Add(std::move(account));

    TtwMailboxes tree;
    tree.Directory = root;
    TtwMailbox& in = *tree.AddMailbox(QStringLiteral("In"), mtIn, stLocal);
    TtwMailbox serverFolder(&level, stPOP3, mtUser, QStringLiteral("Bench server"));
    TBenchHost host;
    host.AccountList = &accounts;
    host.Tree = &tree;
    host.In = &in;
    host.ServerFolder = &serverFolder;
    TFrmErrors errors(host);
    TPassThroughFilters filters;

    const int slot = errors.AddTask(QStringLiteral("Checking Bench"), nullptr);
    TCheckThread thread(checked, 0, slot, host, &errors, filters);
    bool done = false;
    thread.OnFinished = [&done] { done = true; };
    // The program's own loop sleeps between events; a polling loop here would
    // take a core from the check it times.
    QEventLoop loop;
    QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread.start();
    loop.exec();
    thread.wait();
    if (!done || thread.Failed())
        throw std::runtime_error(host.Log.join(u'\n').toStdString());

    in.EnsureIndexLoaded();
    int stored = 0;
    for (const TIndexItem* item : in.Items)
        stored += item->Deleted ? 0 : 1;
    if (stored > 0)
        std::fprintf(stderr, "main-thread steps per message: %.1f\n", double(thread.MainThreadSteps()) / stored);
    return stored;
}

} // namespace

int main(int argc, char** argv)
{
    return PeerBenchMain(argc, argv, "--check", 5, Check);
}
