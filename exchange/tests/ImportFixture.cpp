/*
 * Gives each import test its own data folder and mailbox tree, and lets it compare results with
 * what other programs read from the same files. SetUp redirects the data root and loads the tree,
 * Runner creates the import runner on first use, and TearDown undoes both. The free functions read
 * and write whole files and run the outside readers.
 */
#include "ImportFixture.h"

#include "SorlaTestPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>

void ImportTest::SetUp()
{
    ASSERT_TRUE(Temp.isValid());
    // Taken before the root is redirected, since TearDown puts this value back for the tests that
    // follow.
    SavedDataRoot = DataPaths::DataRoot();
    QDir().mkpath(MailFolder());
    QDir().mkpath(Source());
    DataPaths::SetDataRoot(Root() + QStringLiteral("data/"));
    // The empty mailbox files must exist before LoadFromDirectory reads the folder.
    for (const char* name : {"In", "Sent", "Trash", "Draft", "Out"})
        WriteImportFile(MailFolder() + QLatin1String(name) + QStringLiteral(".mbx"), {});
    BoundSettings = std::make_unique<TScopedStoreSettings>(Settings);
    Tree.LoadFromDirectory(MailFolder());
    Tree.AddObserver(&StoreHost);
}

void ImportTest::TearDown()
{
    // The runner was built on Tree, so it goes first, while the tree is still fully set up.
    FRunner.reset();
    Tree.RemoveObserver(&StoreHost);
    DataPaths::SetDataRoot(SavedDataRoot);
}

TImportRunner& ImportTest::Runner()
{
    // Later calls return the same runner, so callbacks a test replaces stay replaced.
    if (!FRunner) {
        FRunner = std::make_unique<TImportRunner>(Tree, MailFolder(), Cancel);
        FRunner->Callbacks.AskContinue = [this](const QString& q) {
            Questions << q;
            return ContinueAnswer;
        };
        FRunner->Callbacks.ShowError = [this](const QString& e) { Errors << e; };
        FRunner->Callbacks.ShowMailbox = [this](const QString& m) { Mailboxes << m; };
        FRunner->Callbacks.ShowCounter = [this](int n) { Counters << n; };
    }
    return *FRunner;
}

QString ImportTest::MailboxFile(const QString& path) const
{
    TtwMailbox* mailbox = Mailbox(path);
    return mailbox ? mailbox->GetPath(true) + QStringLiteral(".mbx") : QString();
}

QStringList ImportTest::FilesBelow(const QString& folder) const
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

QByteArray ReadImportFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteImportFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(data);
}

QByteArray RunPeer(const QString& program, const QStringList& args, bool* ok)
{
    QProcess p;
    p.start(program, args);
    // A program that does not start or runs past 60 seconds counts as failed, as does a crash or a
    // nonzero exit code.
    const bool done = p.waitForFinished(60000);
    *ok = done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return *ok ? p.readAllStandardOutput() : p.readAllStandardError();
}

QString PythonMboxView(const QString& file)
{
    bool ok = false;
    const QByteArray out = RunPeer(QStringLiteral("/usr/bin/python3"),
                                   {SORLA_TEST_DATA + QStringLiteral("/mbox_view.py"), file}, &ok);
    EXPECT_TRUE(ok) << out.constData();
    return QString::fromUtf8(out);
}

int PythonMboxCount(const QString& file) { return int(PythonMboxView(file).count(u'\n')); }

int FormailCount(const QString& file)
{
    bool ok = false;
    // The file comes in as $1, so the shell does not parse its name. grep -c prints 0 but exits
    // with 1 when nothing matches; "|| true" keeps an empty result from looking like a failure.
    const QByteArray out = RunPeer(QStringLiteral("/bin/sh"),
                                   {QStringLiteral("-c"), QStringLiteral("formail -ds < \"$1\" | grep -c '^From ' || true"),
                                    QStringLiteral("sh"), file},
                                   &ok);
    EXPECT_TRUE(ok) << out.constData();
    return out.trimmed().toInt();
}
