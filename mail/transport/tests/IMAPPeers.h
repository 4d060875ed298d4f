// The Dovecots of the IMAP tests: our own, so that their mail stays apart
// from other tests', with one user per test.
#pragma once
#include "mail/transport/tests/support/TPeers.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

// Starts two Dovecot peers on demand and runs doveadm against them. SlashPeer serves the users
// listed here, DotPeer a single user with a dot as separator. Both are function-local statics,
// started at the first call and shared by later callers in the process. Doveadm finds its server
// through the conf value of the peer passed in.
inline const char* const kIMAPPeerUsers =
    "login:secret,cram:secret,plain:secret,tls:secret,list:secret,parts:secret,"
                           "expunge:secret,move:secret,missing:secret,big:secret,idle:secret,quiet:secret,"
                           "comp1:secret,comp2:secret,comp3:secret,comp4:secret";

inline TPeer& SlashPeer()
{
    static TPeer peer = [] {
        TPeer p;
        QString error;
        // A failed start is reported once and not retried: the static keeps the peer either way.
        if (!p.Start(QStringLiteral("dovecot_peer.py"),
                     {QStringLiteral("--certs"), TPeers::Instance().CertDir(), QStringLiteral("--users"),
                      QString::fromLatin1(kIMAPPeerUsers), QStringLiteral("--idle-interval"), QStringLiteral("5 secs")},
                     &error))
            ADD_FAILURE() << error.toStdString();
        return p;
    }();
    return peer;
}

inline TPeer& DotPeer()
{
    static TPeer peer = [] {
        TPeer p;
        QString error;
        if (!p.Start(QStringLiteral("dovecot_peer.py"),
                     {QStringLiteral("--certs"), TPeers::Instance().CertDir(), QStringLiteral("--users"),
                      QStringLiteral("dot:secret"), QStringLiteral("--separator"), QStringLiteral(".")},
                     &error))
            ADD_FAILURE() << error.toStdString();
        return p;
    }();
    return peer;
}

// A failed ASSERT returns from this helper, not from the calling test.
inline void Doveadm(TPeer& peer, const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/doveadm"), QStringList{QStringLiteral("-c"), peer.Value(QStringLiteral("conf"))} + args);
    ASSERT_TRUE(p.waitForStarted());
    p.write(input);
    // End of input tells doveadm save that the message is complete; without it the wait below
    // would run out.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

