/*
 * Runs Python peer scripts as child processes, waits until each reports itself ready and keeps the
 * values it announces, such as ports. Shared peers are looked up by name and started again if they
 * have died, while StartPeer and Responder hand the caller a peer of its own that stops when it is
 * destroyed. Peers started with the usual arguments need the certificate directory, so asking for
 * those arguments creates it. A test environment stops the shared peers after the last test.
 */
#include "mail/transport/tests/support/TPeers.h"
#include "SorlaTestPaths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

const char kPython[] = "/usr/bin/python3";

class TPeerEnvironment : public ::testing::Environment {
public:
    // Stops the peers while main is still running. Left to the static TPeers object, this would
    // happen after main has returned, when the application object may be gone.
    void TearDown() override { TPeers::Instance().StopAll(); }
};

// GoogleTest takes ownership of the environment. The variable exists just so that the registration
// runs during static initialisation.
[[maybe_unused]] const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new TPeerEnvironment);

} // namespace

// Defaulted here and not in the header, where QProcess is merely declared: unique_ptr needs the
// complete type to destroy it.
TPeer::TPeer() = default;
TPeer::TPeer(TPeer&&) noexcept = default;

TPeer::~TPeer()
{
    // A moved-from peer holds no process, so this does nothing for it. Returning a peer by value
    // relies on that.
    Stop();
}

bool TPeer::Start(const QString& script, const QStringList& args, QString* error)
{
    Process = std::make_unique<QProcess>();
    Process->setProgram(QString::fromLatin1(kPython));
    Process->setArguments(QStringList {TPeers::PeerScript(script)} + args);
    // Errors go straight to the test's own output, while standard output stays readable for the
    // READY line.
    Process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Its own group, so that Stop reaches the servers the script started.
    Process->setChildProcessModifier([] { ::setsid(); });
    Process->start();
    if (!Process->waitForStarted(10000)) {
        *error = QStringLiteral("could not start ") + script;
        return false;
    }
    // One limit of 60 seconds for the whole start. The short waits of 200 ms below let the loop
    // notice an exited script early.
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        while (Process->canReadLine()) {
            const QString line = QString::fromUtf8(Process->readLine()).trimmed();
            if (!line.startsWith(QStringLiteral("READY ")))
                continue;
            // Six characters are the length of "READY ". A line "READY a=1 b=2" stores a as 1 and
            // b as 2; a value may itself contain an equals sign, since the split is at the first
            // one.
            for (const QString& field : line.mid(6).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const int eq = field.indexOf(QLatin1Char('='));
                Values.insert(field.left(eq), field.mid(eq + 1));
            }
            return true;
        }
        // Tested after the complete lines have been read, so the last output of a script that has
        // just ended still counts.
        if (Process->state() != QProcess::Running)
            break;
        Process->waitForReadyRead(200);
    }
    *error = script + QStringLiteral(" did not become ready");
    Stop();
    return false;
}

bool TPeer::Running() const
{
    return Process && Process->state() == QProcess::Running;
}

qint64 TPeer::ProcessId() const
{
    return Process ? Process->processId() : 0;
}

void TPeer::Stop()
{
    if (!Process)
        return;
    if (Process->state() == QProcess::Running) {
        // The script leads its own group, so its process id is also the group's, and the minus
        // sign addresses the whole group. The id must be read while the script runs: it is 0
        // afterwards, and signalling group 0 would hit the test program itself.
        const pid_t group = pid_t(Process->processId());
        ::kill(-group, SIGTERM);
        if (!Process->waitForFinished(15000)) {
            ::kill(-group, SIGKILL);
            Process->waitForFinished(5000);
        }
        // Whatever the script left in its group (a server slow to stop) goes
        // too; wait (bounded) until the last of them has been reaped.
        ::kill(-group, SIGKILL);
        QDeadlineTimer gone(10000);
        // Signal 0 delivers nothing and just tells whether the group still has members.
        while (::kill(-group, 0) == 0 && !gone.hasExpired())
            QThread::msleep(20);
    }
    Process.reset();
}

TPeers& TPeers::Instance()
{
    static TPeers peers;
    return peers;
}

QString TPeers::PeerScript(const QString& name)
{
    return SORLA_SOURCE_DIR + QStringLiteral("/tests/peers/") + name;
}

QString TPeers::CertDir()
{
    // The directory lives as long as this object, and StopAll leaves it alone. It is set before
    // the script runs, so a failed script is reported once and not tried again.
    if (!Certs) {
        Certs = std::make_unique<QTemporaryDir>();
        QProcess make;
        make.setProcessChannelMode(QProcess::ForwardedChannels);
        make.start(QString::fromLatin1(kPython), {PeerScript(QStringLiteral("certs.py")), Certs->path()});
        make.waitForFinished(60000);
        EXPECT_EQ(make.exitCode(), 0) << "certs.py failed";
    }
    return Certs->path();
}

QString TPeers::CaFile()
{
    return CertDir() + QStringLiteral("/ca.pem");
}

QStringList TPeers::PeerArgs(const QStringList& extraUsers)
{
    const QString user = QString::fromLatin1(kPeerUser) + QLatin1Char(':') + QString::fromLatin1(kPeerPassword);
    const QString users = (QStringList {user} + extraUsers).join(QLatin1Char(','));
    return {QStringLiteral("--certs"), CertDir(), QStringLiteral("--users"), users};
}

TPeer TPeers::StartPeer(const QString& script, const QStringList& extraArgs, const QStringList& extraUsers)
{
    TPeer peer;
    QString error;
    // A failed start marks the test as failed but does not end it; the caller gets a peer whose
    // Running() is false.
    if (!peer.Start(script, PeerArgs(extraUsers) + extraArgs, &error))
        ADD_FAILURE() << error.toStdString();
    return peer;
}

TPeer& TPeers::Shared(const QString& name, const QString& script)
{
    auto& slot = Started[name];
    // Replacing a dead peer destroys the old object, so a reference from an earlier call is good
    // just until the next restart or StopAll.
    if (!slot || !slot->Running())
        slot = std::make_shared<TPeer>(StartPeer(script));
    return *slot;
}

TPeer& TPeers::Dovecot()
{
    return Shared(QStringLiteral("dovecot"), QStringLiteral("dovecot_peer.py"));
}

TPeer& TPeers::Smtp()
{
    return Shared(QStringLiteral("smtp"), QStringLiteral("smtp_peer.py"));
}

TPeer& TPeers::Http()
{
    return Shared(QStringLiteral("http"), QStringLiteral("http_peer.py"));
}

TPeer& TPeers::Ftp()
{
    return Shared(QStringLiteral("ftp"), QStringLiteral("ftp_peer.py"));
}

TPeer& TPeers::Nntp()
{
    return Shared(QStringLiteral("nntp"), QStringLiteral("nntp_peer.py"));
}

TPeer TPeers::Responder(const QJsonArray& script, const QStringList& extraArgs)
{
    TPeer peer;
    QString error;
    const QString json = QString::fromUtf8(QJsonDocument(script).toJson(QJsonDocument::Compact));
    // The JSON travels as a single argument with no shell in between, so it needs no quoting. The
    // usual certificate and user arguments are not passed here.
    if (!peer.Start(QStringLiteral("responder.py"), QStringList {QStringLiteral("--script"), json} + extraArgs, &error))
        ADD_FAILURE() << error.toStdString();
    return peer;
}

void TPeers::StopAll()
{
    // Dropping a map entry destroys its peer, whose destructor ends the process group.
    Started.clear();
}
