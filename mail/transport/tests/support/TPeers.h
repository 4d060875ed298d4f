// Real servers for the protocol tests, started from tests/peers/ on 127.0.0.1
// and ::1: each shared peer once per test program, stopped at its end.
#pragma once
#include <QHash>
#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;
class QTemporaryDir;

// One peer process in its own process group.
class TPeer {
public:
    TPeer();
    ~TPeer();
    TPeer(TPeer&&) noexcept;

    // Runs tests/peers/<script> and waits for its "READY name=..." line.
    bool Start(const QString& script, const QStringList& args, QString* error);
    void Stop();
    bool Running() const;
    qint64 ProcessId() const;

    QString Value(const QString& key) const { return Values.value(key); }
    quint16 Port(const QString& key) const { return quint16(Values.value(key).toUInt()); }

private:
    std::unique_ptr<QProcess> Process;
    QHash<QString, QString> Values;
};

class TPeers {
public:
    static TPeers& Instance();

    // The test CA and certificates (server, wrong, self), made once.
    QString CertDir();
    QString CaFile();

    // Started on first use; a failed start fails the calling test.
    TPeer& Dovecot();
    TPeer& Smtp();
    TPeer& Http();
    TPeer& Ftp();
    TPeer& Nntp();
    // A peer of its own, for tests that stop it themselves; extraUsers
    // ("name:password") log in beside the default user.
    TPeer StartPeer(const QString& script, const QStringList& extraArgs = {}, const QStringList& extraUsers = {});

    // A scripted responder for one test; see tests/peers/responder.py.
    TPeer Responder(const QJsonArray& script, const QStringList& extraArgs = {});

    static QString PeerScript(const QString& name);
    void StopAll();

private:
    TPeer& Shared(const QString& name, const QString& script);
    QStringList PeerArgs(const QStringList& extraUsers = {});

    std::unique_ptr<QTemporaryDir> Certs;
    QHash<QString, std::shared_ptr<TPeer>> Started;
};

// The Dovecot peer's one user.
inline const char* const kPeerUser = "sorla";
inline const char* const kPeerPassword = "secret";
