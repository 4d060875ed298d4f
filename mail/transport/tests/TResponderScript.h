// Steps of a responder script (tests/peers/responder.py) and what the client
// sent to it.
#pragma once
#include "mail/transport/tests/support/TPeers.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonObject>
#include <QThread>

inline QJsonObject Say(const char* text)
{
    return QJsonObject {{QStringLiteral("send"), QString::fromLatin1(text)}};
}

inline QJsonObject Hear(int lines = 1)
{
    return QJsonObject {{QStringLiteral("expect"), lines}};
}

inline QJsonObject HearAll()
{
    return QJsonObject {{QStringLiteral("read_all"), true}};
}

// The bytes of connection n, once the responder has finished with it (bounded wait).
inline QByteArray ClientBytes(TPeer& peer, int n = 1)
{
    const QString path = peer.Value(QStringLiteral("dir")) + QStringLiteral("/client-%1.bin").arg(n);
    QDeadlineTimer deadline(30000);
    while (!QFile::exists(path + QStringLiteral(".done")) && !deadline.hasExpired())
        QThread::msleep(10);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
