// What the SMTP peer received: its count of messages and each message's DATA
// with its envelope, as the peer writes them into its folder.
#pragma once
#include "mail/transport/tests/support/TPeers.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

inline QJsonObject ReadPeerJson(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

inline int SmtpDelivered()
{
    const TPeer& smtp = TPeers::Instance().Smtp();
    return ReadPeerJson(smtp.Value(QStringLiteral("dir")) + QStringLiteral("/stats.json"))
        .value(QStringLiteral("messages"))
        .toInt();
}

// The n-th message (from 1) and its envelope.
inline QByteArray SmtpDeliveredData(int n, QJsonObject* envelope)
{
    const QString base = TPeers::Instance().Smtp().Value(QStringLiteral("dir")) + QStringLiteral("/mail/%1").arg(n);
    if (envelope)
        *envelope = ReadPeerJson(base + QStringLiteral(".json"));
    QFile file(base + QStringLiteral(".eml"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
