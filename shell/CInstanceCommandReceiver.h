// The running instance's side of a later start: carries out the command text
// that arrived over the instance channel.
#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

// What the receiver needs of the controller and its windows.
class IInstanceCommandTarget {
public:
    virtual ~IInstanceCommandTarget() = default;

    virtual bool IsStarting() = 0;
    virtual bool IsClosing() = 0;
    // The privacy screen or the copy-progress window of a backup or restore.
    virtual bool IsPrivacyScreenOpen() = 0;
    virtual bool IsCopyProgressOpen() = 0;

    // Shows the main window when hidden, restores it and brings it to the front.
    virtual void ShowMainWindow() = 0;
    // Mail client and ".eml" opener, both silent; errors ignored.
    virtual void ReinstallMailer() = 0;

    virtual bool IsUILocked() = 0;
    virtual void SaveAllInformation() = 0;
    virtual void SetUILocked(bool locked) = 0;
    // Calendar, planner, notes and diary data, read again from the files.
    virtual void ReloadPimData() = 0;

    // A new compose window, addressed from a mailto text (percent-decoded)
    // when one is given, brought to the front with the application.
    virtual void NewMessageTo(const QString& mailto) = 0;
    virtual void NewMessageWithAttachments(const QStringList& files) = 0;
    virtual void OpenNewsAddress(const QString& address) = 0;
    virtual void ShowMessageFile(const QString& fileName) = 0;
    // Loads the file into a new message in a composer window.
    virtual void EditMessageFile(const QString& fileName) = 0;

    virtual bool IsScriptRunning() = 0;
    // Runs the script file on an empty message of its own (run mode 6).
    virtual void RunScriptFile(const QString& fileName) = 0;

    // A later start's "/c" and "/s": the accounts marked to check, and the
    // queue in its unattended mode; the window stays as it is.
    virtual void CheckAllMail() = 0;
    virtual void SendQueuedMessages() = 0;
};

class TInstanceCommandReceiver : public QObject {
public:
    explicit TInstanceCommandReceiver(IInstanceCommandTarget& target);

    // Carries out one command text; dropped while starting or closing and
    // while the privacy screen or a copy is shown.
    void WMUser(const QString& command);

    // "/r" asks again this often while a script runs, at most this many times.
    int ScriptRetryMs = 250;
    int ScriptRetries = 20;

private:
    void RunScriptWhenIdle(const QString& fileName, int retriesLeft);
    void RunMailCommand(const QString& command);
    void SaveAllAndWait();
    void RestoreFromWait();

    IInstanceCommandTarget& Target;
};
