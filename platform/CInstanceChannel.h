// One running Sorla per user, executable, display and data folder. The first start claims a lock
// file in the data folder, which only the user can write, and a local socket in the user's runtime
// folder; later starts find the socket and hand their command text to it, whole, as
// length-prefixed UTF-8. The lock holds whether or not a socket could be made.
#pragma once
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace InstanceChannel {

// $XDG_RUNTIME_DIR, or a private folder of our own in the temporary folder
// when that is unset or missing; created with mode 0700. Ends without "/".
QString RuntimeFolder();

// The display the program shows on: $WAYLAND_DISPLAY, else $DISPLAY without
// its screen number; empty without either.
QString CurrentDisplay();

// "sorla-" + 16 hex digits of SHA-256 of "SORLA:" + the canonical path of the
// executable, the display and the data folder, so a copy of the program in
// another folder, a start on another display or over another data folder
// runs beside.
QString InstanceName(const QString& executablePath, const QString& dataFolder,
                     const QString& display = CurrentDisplay());
// This executable's name over dataFolder on the current display.
QString DefaultInstanceName(const QString& dataFolder);

QString SocketPath(const QString& name);

// The marker that says the running instance saved its data and waits
// ("/saveallandwait"); another program watches for it.
QString WaitingMarkerPath();

// Sends text to the instance called name and waits for its acknowledgement;
// false when nothing took it within timeoutMs, or as soon as the instance at
// the other end is stopped or gone, and why says why. The socket must be
// reached within the first 5 seconds of that time.
bool SendInstanceCommand(const QString& name, const QString& text, int timeoutMs = 2000, QString* why = nullptr);
bool SendToSocket(const QString& socketPath, const QString& text, int timeoutMs = 2000, QString* why = nullptr);

} // namespace InstanceChannel

// The receiving side: holds the lock and the socket while this process is the
// first instance, and hands every command of the same user to OnCommand.
class TInstanceServer : public QObject {
public:
    TInstanceServer();
    ~TInstanceServer() override;

    // Takes the lock in lockFolder (made 0700 when missing) and listens; false
    // when a live instance holds the lock. A lock or socket left by a killed
    // instance is taken over. When the lock is ours but no socket can be
    // made, this still counts as the first instance; later starts then find
    // the lock and nobody to hand over to. A lock folder that others may
    // write to, or that cannot be made, holds no lock.
    bool Claim(const QString& name, const QString& lockFolder);
    // Stops listening and frees the lock; false when nothing was held.
    bool Release();
    bool Holds() const;
    QString Name() const { return HeldName; }

    // Runs on the main thread after the command was acknowledged.
    std::function<void(const QString&)> OnCommand;

private:
    void AcceptConnections();
    void ReadFrom(QLocalSocket* socket);

    std::unique_ptr<QLockFile> Lock;
    std::unique_ptr<QLocalServer> Server;
    QString HeldName;
};

// The process's own server, which the free functions below use.
TInstanceServer& InstanceServer();

bool IsFirstInstance(const QString& name, const QString& lockFolder);
bool ReleaseInstanceMutex(const QString& name = QString());
