#include "platform/CInstanceChannel.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kAck = '\x06';
// Far above any command line; a bound so a stray writer cannot fill memory.
constexpr quint32 kMaxCommandBytes = 1024 * 1024;
// A connection that does not finish its command in this time is dropped.
constexpr int kReadTimeoutMs = 5000;
// How long a later start tries to reach the socket: the first instance may be
// between taking its lock and listening, or hold the lock without a socket.
constexpr int kReachTimeoutMs = 5000;
// How often a sender looks whether the instance it waits for still runs.
constexpr int kLivenessCheckMs = 200;

// A folder only we can enter: ours, a real folder, mode 0700.
bool IsPrivateFolder(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 0077) == 0;
}

// The folder for the instance lock: made 0700 when missing; one that is not
// ours is refused.
QString LockFolder(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QDir().mkpath(QFileInfo(path).path());
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return {};
    // Our own folder opened up to others is closed again, as the program
    // does with its data folder at every start.
    if ((info.st_mode & 0022) != 0 && ::chmod(QFile::encodeName(path).constData(), 0700) != 0)
        return {};
    return path;
}

QString FallbackRuntimeFolder()
{
    const QString path = QDir::tempPath() + QStringLiteral("/sorla-runtime-") + QString::number(::geteuid());
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    return IsPrivateFolder(path) ? path : QString();
}

// The uid of the process at the other end of a local socket; -1 when unknown.
qint64 PeerUid(const QLocalSocket* socket)
{
    struct ucred credentials {};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return -1;
    return credentials.uid;
}

QByteArray Frame(const QString& text)
{
    const QByteArray body = text.toUtf8();
    QByteArray frame(4, '\0');
    qToBigEndian(quint32(body.size()), frame.data());
    return frame + body;
}

// The process that listens at the other end of a connected local socket; 0
// when unknown.
pid_t PeerPid(const QLocalSocket& socket)
{
    struct ucred credentials {};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return 0;
    return credentials.pid;
}

// Why the process cannot answer any more (ended, stopped); empty while it
// runs, waits or is unknown.
QString CannotAnswer(pid_t pid)
{
    if (pid <= 0)
        return {};
    FILE* file = std::fopen(QByteArray("/proc/" + QByteArray::number(pid) + "/stat").constData(), "re");
    if (!file)
        return QStringLiteral("it ended before it answered");
    char line[512] = {};
    const size_t size = std::fread(line, 1, sizeof(line) - 1, file);
    std::fclose(file);
    // "pid (name) state ...": the name may hold spaces and parentheses.
    const char* close = nullptr;
    for (size_t i = 0; i < size; ++i)
        if (line[i] == ')')
            close = line + i;
    const char state = close && close + 2 < line + size ? close[2] : '?';
    if (state == 'T' || state == 't')
        return QStringLiteral("it did not answer: it is stopped (process %1)").arg(pid);
    if (state == 'Z' || state == 'X')
        return QStringLiteral("it ended before it answered");
    return {};
}

// Writes the frame and waits for the answer byte while the instance at the
// other end lives and is not stopped, until the deadline; why says what ended it.
bool WriteAndAwaitAnswer(QLocalSocket& socket, const QByteArray& frame, const QDeadlineTimer& deadline, QString& why)
{
    const pid_t peer = PeerPid(socket);
    socket.write(frame);
    bool sent = false;
    for (;;) {
        const int slice = int(std::min<qint64>(kLivenessCheckMs, deadline.remainingTime()));
        sent = sent || socket.bytesToWrite() == 0;
        if (sent && socket.bytesAvailable() > 0)
            return true;
        if (socket.state() != QLocalSocket::ConnectedState) {
            why = QStringLiteral("it closed the connection without an answer");
            return false;
        }
        if (!sent)
            socket.waitForBytesWritten(slice);
        else
            socket.waitForReadyRead(slice);
        if (socket.bytesAvailable() > 0 && socket.bytesToWrite() == 0)
            return true;
        why = CannotAnswer(peer);
        if (!why.isEmpty() || deadline.hasExpired())
            return false;
    }
}

bool ConnectBefore(QLocalSocket& socket, const QString& path, const QDeadlineTimer& deadline)
{
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(int(deadline.remainingTime())))
            return true;
        // The first instance may be between taking its lock and listening.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(std::min<qint64>(50, deadline.remainingTime()));
    }
}

} // namespace

namespace InstanceChannel {

QString RuntimeFolder()
{
    const QString configured = QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (!configured.isEmpty() && configured.startsWith(u'/') && IsPrivateFolder(configured))
        return configured;
    return FallbackRuntimeFolder();
}

QString CurrentDisplay()
{
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty())
        return QStringLiteral("wayland:") + wayland;
    // ":0" and ":0.0" are one display.
    QString x = qEnvironmentVariable("DISPLAY");
    const qsizetype colon = x.lastIndexOf(u':');
    const qsizetype dot = x.indexOf(u'.', colon + 1);
    if (colon >= 0 && dot > colon)
        x.truncate(dot);
    return x;
}

QString InstanceName(const QString& executablePath, const QString& dataFolder, const QString& display)
{
    const QFileInfo file(executablePath);
    const QString canonical = file.canonicalFilePath().isEmpty() ? file.absoluteFilePath() : file.canonicalFilePath();
    const QString folder = dataFolder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    const QByteArray key = ("SORLA:" + canonical + u'\n' + display + u'\n' + folder).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
    return QStringLiteral("sorla-") + QString::fromLatin1(digest.left(8).toHex());
}

QString DefaultInstanceName(const QString& dataFolder)
{
    return InstanceName(QCoreApplication::applicationFilePath(), dataFolder);
}

QString SocketPath(const QString& name)
{
    const QString folder = RuntimeFolder();
    return folder.isEmpty() ? QString() : folder + u'/' + name;
}

QString WaitingMarkerPath()
{
    const QString folder = RuntimeFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/SorlaWaiting");
}

bool SendInstanceCommand(const QString& name, const QString& text, int timeoutMs, QString* why)
{
    const QString path = SocketPath(name);
    if (path.isEmpty()) {
        if (why)
            *why = QStringLiteral("there is no private runtime folder to reach it through");
        return false;
    }
    return SendToSocket(path, text, timeoutMs, why);
}

bool SendToSocket(const QString& path, const QString& text, int timeoutMs, QString* why)
{
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const QString silent = QStringLiteral("it did not answer within %1 seconds").arg(timeoutMs / 1000.0);
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    if (!ConnectBefore(socket, path, QDeadlineTimer(std::min(timeoutMs, kReachTimeoutMs))))
        return fail(QStringLiteral("it could not be reached (%1)").arg(socket.errorString()));
    // A busy machine can keep a live instance from its event loop for long:
    // it is given the whole time unless it is stopped or gone.
    QString reason;
    if (!WriteAndAwaitAnswer(socket, Frame(text), deadline, reason))
        return fail(reason.isEmpty() ? silent : reason);
    char answer = 0;
    if (socket.read(&answer, 1) != 1 || answer != kAck)
        return fail(QStringLiteral("it refused the command"));
    return true;
}

} // namespace InstanceChannel

TInstanceServer::TInstanceServer() = default;

TInstanceServer::~TInstanceServer()
{
    Release();
}

bool TInstanceServer::Claim(const QString& name, const QString& lockFolder)
{
    Release();
    // The lock does not depend on the runtime folder: another local user who
    // spoils that folder would otherwise let a second instance open the store.
    const QString folder = LockFolder(lockFolder);
    if (folder.isEmpty())
        return true;
    auto lock = std::make_unique<QLockFile>(folder + QStringLiteral("/.") + name + QStringLiteral(".lock"));
    // Only a dead holder makes the lock stale; its age never does.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return lock->error() != QLockFile::LockFailedError;
    Lock = std::move(lock);
    HeldName = name;

    const QString path = InstanceChannel::SocketPath(name);
    if (path.isEmpty())
        return true;
    QLocalServer::removeServer(path);
    Server = std::make_unique<QLocalServer>();
    Server->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(Server.get(), &QLocalServer::newConnection, this, [this] { AcceptConnections(); });
    if (!Server->listen(path))
        Server.reset();
    return true;
}

bool TInstanceServer::Release()
{
    if (!Lock)
        return false;
    if (Server) {
        Server->close();
        Server.reset();
    }
    Lock->unlock();
    Lock.reset();
    HeldName.clear();
    return true;
}

bool TInstanceServer::Holds() const
{
    return bool(Lock);
}

void TInstanceServer::AcceptConnections()
{
    while (Server && Server->hasPendingConnections()) {
        QLocalSocket* socket = Server->nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (PeerUid(socket) != qint64(::geteuid())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        QTimer::singleShot(kReadTimeoutMs, socket, [socket] { socket->abort(); });
        QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
        ReadFrom(socket);
    }
}

void TInstanceServer::ReadFrom(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < 4)
        return;
    char head[4];
    socket->peek(head, 4);
    const quint32 size = qFromBigEndian<quint32>(head);
    if (size > kMaxCommandBytes) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < qint64(4 + size))
        return;
    socket->skip(4);
    const QString text = QString::fromUtf8(socket->read(size));
    QObject::disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->write(&kAck, 1);
    socket->disconnectFromServer();
    // Run after the sender has its answer: a command may open a modal window.
    QMetaObject::invokeMethod(
        this, [this, text] {
            if (OnCommand)
                OnCommand(text);
        },
        Qt::QueuedConnection);
}

TInstanceServer& InstanceServer()
{
    static TInstanceServer server;
    return server;
}

bool IsFirstInstance(const QString& name, const QString& lockFolder)
{
    return InstanceServer().Claim(name, lockFolder);
}

bool ReleaseInstanceMutex(const QString& name)
{
    TInstanceServer& server = InstanceServer();
    if (!name.isEmpty() && name != server.Name())
        return false;
    return server.Release();
}
