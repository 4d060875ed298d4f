// TFrmMain: compiling the command line into its letter string and carrying
// it out once the program has loaded.
#include "shell/FMain.h"

#include "foundation/CHtmlText.h"
#include "shell/CCommandLine.h"
#include "shell/CMainNetworkHost.h"
#include "shell/IUiServices.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {

constexpr int kQuitPollMs = 200;

// An unattended run that failed says why in the data folder's log: the
// progress and error lines as text, whether or not the debug log is on.
void LogFailedJobs(TFrmMain& main, const QString& what = QStringLiteral("check or send"))
{
    QStringList lines = main.ProgressLog;
    HtmlToPlainLines(lines);
    main.AddDebug(QStringLiteral("The %1 started from the command line failed:").arg(what));
    for (const QString& line : std::as_const(lines))
        if (!line.trimmed().isEmpty())
            main.AddDebug(QStringLiteral("  ") + line.trimmed());
}

} // namespace

// Files named on the command line count from the folder the program was
// started in, not from the data folder it works in.
QString TFrmMain::ArgumentPath(const QString& argument) const
{
    return QDir(FEnvironment.WorkingFolder).absoluteFilePath(argument);
}

void TFrmMain::CompileCommandLine()
{
    const TCommandLine line = ::CompileCommandLine(
        FEnvironment.Arguments, [this](const QString& name) { return QFileInfo(ArgumentPath(name)).isFile(); });
    FLetters = line.Letters;
    if (line.ReinstallMailer) {
        FServices.Registration->RegisterDefaultMailer(true);
        FServices.Registration->RegisterEmlAssociation(true);
    }
}

void TFrmMain::CarryOutCommandLine()
{
    TCommandLine line;
    line.Letters = FLetters;
    const QStringList& args = FEnvironment.Arguments;
    QString value;
    if (line.Has(u'q'))
        QuitRequested = true;
    if (line.Value(args, u'm', value)) {
        if (DebugLog)
            AddDebug(QStringLiteral("  Process parameter: /m"));
        TComposeRequest request;
        if (args.size() > 1)
            request.Address = value;
        // A mailto: URL from the desktop comes escaped, as from a second start.
        request.PercentDecode = true;
        FUi.OpenComposeWindow(request);
    }
    if (line.Letters[0] == QLatin1Char('x')) {
        if (DebugLog)
            AddDebug(QStringLiteral("  Process parameter: attachments"));
        TComposeRequest request;
        for (const QString& arg : args)
            request.Attachments << ArgumentPath(arg);
        FUi.OpenComposeWindow(request);
    }
    if (line.Has(u's'))
        SendQueuedRequested = true;
    if (line.Has(u'c') || Settings.Program.CheckOnStart) {
        if (DebugLog)
            AddDebug(QStringLiteral("  Check mail on start"));
        FServices.MailCheck->CheckAllMail([this] { MailJobsEnded(); });
    } else if (SendQueuedRequested) {
        if (DebugLog)
            AddDebug(QStringLiteral("  Send queued on start"));
        UnattendedSend = true;
        SendQueuedRequested = false;
        FServices.SendQueue->SendQueued(true, [this] { MailJobsEnded(); });
    }
    if (line.Value(args, u'r', value)) {
        if (DebugLog)
            AddDebug(QStringLiteral("  Process parameter: /r ") + value);
        // A run that failed (a compaction on a full disk) fails "/r ... /q" too.
        if (!FServices.Scripts->RunScriptFile(ArgumentPath(value), 6)) {
            FCommandLineJobsFailed = true;
            LogFailedJobs(*this, QStringLiteral("script"));
        }
    }
    if (line.Value(args, u'e', value)) {
        if (DebugLog)
            AddDebug(QStringLiteral("  Process parameter: /eml ") + value);
        if (QFileInfo(ArgumentPath(value)).isFile())
            FUi.OpenMessageWindow(ArgumentPath(value));
        else
            FUi.ShowNotice(QStringLiteral("File not found: ") + value);
    }
    if (line.Value(args, u'd', value)) {
        if (DebugLog)
            AddDebug(QStringLiteral("  Process parameter: /edit ") + value);
        if (QFileInfo(ArgumentPath(value)).isFile()) {
            TComposeRequest request;
            request.EditFile = ArgumentPath(value);
            FUi.OpenComposeWindow(request);
        }
    }
    if (QuitRequested && !line.Has(u'c') && !line.Has(u's')) {
        if (DebugLog)
            AddDebug(QStringLiteral("  Process parameter: /q, quitting"));
        Close();
    }
}

// The end of a check or send the command line started: the queue goes out
// after a check when asked, and "/q" ends the program.
void TFrmMain::MailJobsEnded()
{
    if (MainNetworkHost().NetworkFlags().ErrorOccurred)
        FCommandLineJobsFailed = true;
    if (SendQueuedRequested) {
        SendQueuedRequested = false;
        UnattendedSend = true;
        FServices.SendQueue->SendQueued(true, [this] { MailJobsEnded(); });
        return;
    }
    if (!QuitRequested || Closing)
        return;
    // A check's end may have started the queue (SendOnCheck): "/q" waits for it.
    if (MainNetworkHost().NetworkFlags().AutoSend) {
        QTimer::singleShot(kQuitPollMs, this, [this] { MailJobsEnded(); });
        return;
    }
    if (FCommandLineJobsFailed)
        LogFailedJobs(*this);
    Close();
}
