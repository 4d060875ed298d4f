// The Outlook hand-off: Ingestor runs beside the program with this profile's
// targets while the interface is locked, and what it wrote is taken back.
#include "exchange/CExchangeController.h"

#include "contacts/CAddressBook.h"
#include "exchange/CImportWizard.h"
#include "foundation/CIniFile32.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "platform/CRegistry.h"
#include "shell/CShellServices.h"
#include "shell/FMain.h"
#include "shell/IMailStore.h"
#include "shell/IProgressTasks.h"
#include "shell/IUiServices.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

const QString kRestartQuestion =
    QStringLiteral("You will need to restart the program\rto complete the process. Restart now?");

QString WithTrailingSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Mailboxes whose file Ingestor appended to carry its ".compress" marker:
// their index is read again, compacting the file.
void ReloadMarkedMailboxes(TtwMailboxes& level)
{
    // Goes through the whole tree below level, children included, even where the parent mailbox
    // has no marker.
    for (TtwMailbox* mailbox : std::as_const(level.Mailboxes)) {
        if (QFile::exists(mailbox->GetPath(true) + QStringLiteral(".compress"))) {
            mailbox->UnloadIndex();
            mailbox->LoadIndexOrCompress(false);
        }
        if (mailbox->Children)
            ReloadMarkedMailboxes(*mailbox->Children);
    }
}

} // namespace

// Targets are made absolute against the data folder, so they don't depend on the folder Ingestor
// runs in. Without a shown book there is no "/contactsto", even when contacts were asked for.
QStringList TExchangeController::IngestorArguments(bool messages, bool contacts) const
{
    QStringList arguments;
    if (contacts) {
        if (const TAddressBook* book = ShownBook())
            arguments << QStringLiteral("/contactsto") << QDir(FMain->DataFolder).absoluteFilePath(book->BookFilePath());
    }
    if (messages)
        arguments << QStringLiteral("/messagesto")
                  << WithTrailingSlash(QDir(FMain->DataFolder).absoluteFilePath(FMain->MailFolder));
    return arguments;
}

bool TExchangeController::IngestorPresent() const
{
    const QFileInfo file(TImportWizard::IngestorPath(FMain->ProgramFolder));
    return file.isFile() && file.isExecutable();
}

void TExchangeController::ImportOutlookClick()
{
    if (IngestorPresent()) {
        ImportOutlook(true, true, true);
        return;
    }
    FMain->Ui().ShowMessage(QStringLiteral("The Outlook import needs Ingestor, which was not found beside the program:\n") +
                                QDir::toNativeSeparators(TImportWizard::IngestorPath(FMain->ProgramFolder)),
                            TMessageKind::Error);
}

// The order is fixed: save, lock, wait for running network tasks, run Ingestor, take its work
// back, and only then unlock. The result is true once the checks at the top are passed, also when
// a failure was shown.
bool TExchangeController::ImportOutlook(bool messages, bool contacts, bool askRestart)
{
    if (!IngestorPresent() || (!messages && !contacts))
        return false;
    const QString program = TImportWizard::IngestorPath(FMain->ProgramFolder);
    // Ingestor works on the files, and the books are loaded from them again afterwards, so changes
    // held only in memory must be written first.
    FMain->SaveAllInformation();
    const bool locked = FMain->UILocked;
    FMain->UILocked = true;
    WaitForNetworkTasks();
    // Ingestor finds this profile's settings through the registry layer.
    TRegistry registry;
    if (registry.OpenKey(QStringLiteral("Software\\Tavo Works Inc\\Sorla"), true))
        registry.WriteString(QStringLiteral("Path"), FMain->DataFolder);
    const QString failure = RunIngestor(program, IngestorArguments(messages, contacts));
    // Done after a failure as well: Ingestor may have written part of its work before it stopped,
    // and the program should show what is on disk.
    TakeBackIngestorWork();
    FMain->UILocked = locked;
    if (!failure.isEmpty())
        FMain->Ui().ShowMessage(failure, TMessageKind::Error);
    if (askRestart && FMain->Ui().Ask(kRestartQuestion, TMessageKind::Information, pbOK | pbCancel, pbOK, nullptr) == pbOK)
        FMain->RestartWithProfile(QStringLiteral("<default>"));
    return true;
}

void TExchangeController::WaitForNetworkTasks()
{
    // With nothing running it returns at once. Otherwise it waits without a time limit, while
    // events go on being served.
    IProgressTasks* tasks = ProgressTasks();
    if (!tasks || !tasks->Busy())
        return;
    // The rows end on this thread, each from an event: the registry is asked
    // again whenever the loop has served what came and is about to sleep.
    QEventLoop loop;
    // The loop is the context object, so the connection goes away with it and the captured
    // references aren't used after this method returns.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (!tasks->Busy())
            loop.quit();
    });
    loop.exec();
}

QString TExchangeController::RunIngestor(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that fails to start never emits finished, so this error has to end the loop. A
    // crash needs nothing here, because finished follows it.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    // A failed start may already be reported inside start(), and a quit() before exec() has no
    // effect. Without this test the loop would then wait for ever.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (process.error() == QProcess::FailedToStart)
        return QStringLiteral("Could not start the Outlook import program.");
    // The exit code means nothing after a crash, so -1 stands in for it: a crash is reported as
    // "exit status -1", a normal end with code 2 as "exit status 2".
    const int status = process.exitStatus() == QProcess::CrashExit ? -1 : process.exitCode();
    if (status != 0)
        return QStringLiteral("The Outlook import did not finish (exit status %1). See ingestor.log.").arg(status);
    return QString();
}

void TExchangeController::TakeBackIngestorWork()
{
    if (IMailStore* store = FMain->MailStore()) {
        ReloadMarkedMailboxes(store->SystemTree());
        ReloadMarkedMailboxes(store->LocalTree());
        // Folders Ingestor made are listed too.
        store->LocalTree().ScanDirectory(store->LocalTree().GetDirectory());
        store->LocalTree().Sort();
    }
    // The book list Ingestor may have added to, and the books with what it wrote.
    TProgramSettings& program = FMain->Settings.Program;
    // Read afresh from the settings file, because the copy in memory dates from before the run. If
    // the entry is missing, the present value is kept.
    program.Addresses =
        TIniFile32(FMain->Settings.FileName()).ReadString(QStringLiteral("Program"), QStringLiteral("Addresses"),
                                                          program.Addresses);
    if (IAddressBookStore* books = FMain->Services().AddressBooks) {
        // A copy: loading frees the shown book.
        const TAddressBook* shown = ShownBook();
        // The name is what survives the reload and lets the same book be shown again; with no book
        // shown, the default one is asked for.
        const QString shownName = shown ? shown->Name : program.DefaultBook;
        books->LoadAddressBooks(program.Addresses, shownName);
    }
    // Comes last, so the tree is built from the rescanned and sorted folders.
    FMain->Ui().StartupStep(TStartupStep::RebuildFolderTree);
}
