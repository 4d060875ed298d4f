/*
 * Recognises a command by its prefix, ignoring case, and passes the work to the target. WMUser
 * drops commands at bad moments, handles mail work without touching the window, brings the main
 * window forward for most others and then dispatches. The save and restore commands form a pair
 * held together by the UI lock and a marker file.
 */
#include "shell/CInstanceCommandReceiver.h"

#include "foundation/CCommaText.h"
#include "platform/CInstanceChannel.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

bool StartsWith(const QString& text, const char* word)
{
    return text.startsWith(QLatin1String(word), Qt::CaseInsensitive);
}

} // namespace

TInstanceCommandReceiver::TInstanceCommandReceiver(IInstanceCommandTarget& target)
    : Target(target)
{
}

void TInstanceCommandReceiver::WMUser(const QString& command)
{
    if (Target.IsStarting() || Target.IsClosing())
        return;
    if (Target.IsPrivacyScreenOpen() || Target.IsCopyProgressOpen())
        return;
    if (StartsWith(command, "/checkmail") || StartsWith(command, "/sendqueued")) {
        RunMailCommand(command);
        return;
    }
    // These three open a window of their own, so the main window is left as it is.
    if (!StartsWith(command, "/eml") && !StartsWith(command, "/m") && !StartsWith(command, "/edit"))
        Target.ShowMainWindow();

    // Longer words must be tested before their prefixes: "/reinstallmailer" and "/restorefromwait"
    // also start with "/r". The mid() offsets skip the switch and one space, 3 for "/m ".
    if (StartsWith(command, "/reinstallmailer"))
        Target.ReinstallMailer();
    else if (StartsWith(command, "/hideiconscommand") || StartsWith(command, "/showiconscommand")
             || StartsWith(command, "/show"))
        return;
    else if (StartsWith(command, "/saveallandwait"))
        SaveAllAndWait();
    else if (StartsWith(command, "/restorefromwait"))
        RestoreFromWait();
    else if (StartsWith(command, "/m"))
        Target.NewMessageTo(command.mid(3));
    else if (StartsWith(command, "/nntp"))
        Target.OpenNewsAddress(command.mid(6));
    else if (StartsWith(command, "/eml"))
        Target.ShowMessageFile(command.mid(5));
    else if (StartsWith(command, "/edit")) {
        const QString file = command.mid(6);
        if (QFileInfo(file).isFile())
            Target.EditMessageFile(file);
    } else if (StartsWith(command, "/r"))
        RunScriptWhenIdle(command.mid(3).trimmed(), ScriptRetries);
    else {
        // Anything else is taken as the quoted, comma-separated file list.
        const QStringList files = CommaTextToList(command);
        if (!files.isEmpty())
            Target.NewMessageWithAttachments(files);
    }
}

void TInstanceCommandReceiver::RunMailCommand(const QString& command)
{
    if (StartsWith(command, "/checkmail"))
        Target.CheckAllMail();
    else
        Target.SendQueuedMessages();
}

void TInstanceCommandReceiver::SaveAllAndWait()
{
    if (Target.IsUILocked())
        return;
    // Save, lock, then marker: the marker may appear only once the data is on disk and the UI is
    // locked.
    Target.SaveAllInformation();
    Target.SetUILocked(true);
    // The marker another program waits for before it works on the data.
    QFile marker(InstanceChannel::WaitingMarkerPath());
    if (marker.open(QIODevice::WriteOnly))
        marker.close();
}

void TInstanceCommandReceiver::RestoreFromWait()
{
    if (!Target.IsUILocked())
        return;
    // Reloading comes before unlocking, so the user can't work on data from before the wait.
    Target.ReloadPimData();
    Target.SetUILocked(false);
    QFile::remove(InstanceChannel::WaitingMarkerPath());
}

// Asks again by timer: the main thread never sleeps while the script ends.
void TInstanceCommandReceiver::RunScriptWhenIdle(const QString& fileName, int retriesLeft)
{
    if (!Target.IsScriptRunning()) {
        Target.RunScriptFile(fileName);
        return;
    }
    // With the defaults the script gets about 20 x 250 ms, or 5 seconds, and is then dropped
    // silently.
    if (retriesLeft <= 0)
        return;
    // Passing this as context cancels the pending call if the receiver is destroyed first.
    QTimer::singleShot(ScriptRetryMs, this,
                       [this, fileName, retriesLeft] { RunScriptWhenIdle(fileName, retriesLeft - 1); });
}
