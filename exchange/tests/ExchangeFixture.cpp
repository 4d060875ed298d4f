/*
 * Records what the copy code asks of its dialogs, so that a test can check file names and captions
 * and press Cancel at a chosen file. The window writes into the dialogs object that opened it,
 * which must outlive it. The helpers list a folder, kill a copy midway and pick the messages out
 * of the log.
 */
#include "ExchangeFixture.h"

#include "foundation/CFileCopy.h"

#include <QDirIterator>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class TRecordedWindow final : public ICopyProgressWindow {
public:
    explicit TRecordedWindow(TRecordingExchangeDialogs& dialogs) : FDialogs(dialogs) { FDialogs.WindowOpen = true; }
    ~TRecordedWindow() override { FDialogs.WindowOpen = false; }
    void SetFilename(const QString& path) override
    {
        FDialogs.CopiedFiles << path;
        if (FDialogs.OnFile)
            FDialogs.OnFile(path);
    }
    void SetProgress(int) override {}
    bool Cancelled() override
    {
        // With CancelAfter at 2 this turns true once the second name is recorded; 0 cancels before
        // the first.
        return FDialogs.CancelAfter >= 0 && FDialogs.CopiedFiles.size() >= FDialogs.CancelAfter;
    }

private:
    TRecordingExchangeDialogs& FDialogs;
};

} // namespace

std::unique_ptr<ICopyProgressWindow> TRecordingExchangeDialogs::OpenCopyProgress(const QString& caption)
{
    Captions << caption;
    // The caption is recorded even when a second window is refused.
    if (WindowOpen)
        return nullptr;
    return std::make_unique<TRecordedWindow>(*this);
}

QStringList ExchangeTest::Files(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The child may write only a few bytes: the copy's first write past them
// ends it with SIGXFSZ, its temporary file left behind.
bool ExchangeTest::KilledCopy(const QString& source, const QString& target)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The source must be larger than 1024 bytes, or the child finishes the copy, exits with 0
        // and the result is false.
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_DFL);
        FileCopy::CopyFileAtomically(source, target);
        ::_exit(0);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

QStringList ExchangeTest::Messages() const
{
    QStringList texts;
    for (const auto& entry : Ui.Base.Log)
        if (entry.What == QLatin1String("message"))
            texts << entry.Text;
    return texts;
}
