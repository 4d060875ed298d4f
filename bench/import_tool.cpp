// A driver for import.sh: imports a mailbox file or an Outlook Express store
// into a fresh data folder and prints the seconds taken.
// Usage: import_tool mbox SOURCE DATA MODE  → import seconds, index seconds, messages
//        import_tool oe STORE DATA          → import seconds, messages
#include "exchange/CImportRunner.h"
#include "foundation/CDataPaths.h"
#include "foundation/CWorkerThread.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

QString PrepareDataFolder(const QString& data)
{
    const QString mail = QDir(data).filePath(QStringLiteral("Mail")) + u'/';
    QDir().mkpath(mail);
    DataPaths::SetDataRoot(data);
    for (const char* name : {"In", "Sent", "Trash", "Draft", "Out"}) {
        QFile file(mail + QLatin1String(name) + QStringLiteral(".mbx"));
        file.open(QIODevice::WriteOnly);
    }
    return mail;
}

double Seconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e9; }

int ImportMbox(const QString& source, const QString& data, int mode)
{
    const QString mail = PrepareDataFolder(data);
    double importSeconds = 0;
    {
        TtwMailboxes tree;
        tree.LoadFromDirectory(mail);
        TCancelToken cancel;
        TImportRunner runner(tree, mail, cancel);
        QElapsedTimer timer;
        timer.start();
        if (!runner.ImportRFCMailbox(source, QStringLiteral("Imported"), mode))
            return 1;
        importSeconds = Seconds(timer);
    }
    // The next start: the mailbox's index is read, or built from its file.
    TtwMailboxes tree;
    tree.LoadFromDirectory(mail);
    TtwMailbox* mailbox = tree.FindMailbox(QStringLiteral("Imported"));
    QElapsedTimer timer;
    timer.start();
    if (!mailbox || !mailbox->EnsureIndexLoaded())
        return 1;
    std::printf("%.3f %.3f %d\n", importSeconds, Seconds(timer), mailbox->CountTotal());
    return 0;
}

int ImportStore(const QString& store, const QString& data)
{
    const QString mail = PrepareDataFolder(data);
    TtwMailboxes tree;
    tree.LoadFromDirectory(mail);
    TCancelToken cancel;
    TImportRunner runner(tree, mail, cancel);
    QElapsedTimer timer;
    timer.start();
    if (!runner.ScanOE(store, QString()))
        return 1;
    const double seconds = Seconds(timer);
    TtwMailbox* in = tree.FindMailbox(QStringLiteral("In"));
    std::printf("%.3f %d\n", seconds, in && in->EnsureIndexLoaded() ? in->CountTotal() : -1);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("mbox"))
        return ImportMbox(args[2], args[3], args[4].toInt());
    if (args.size() == 4 && args[1] == QLatin1String("oe"))
        return ImportStore(args[2], args[3]);
    std::fprintf(stderr, "usage: import_tool mbox SOURCE DATA MODE | oe STORE DATA\n");
    return 2;
}
