// The server side of a mail check, one class per protocol, so the check's
// loop reads the same for every kind of account. Worker thread only.
#pragma once
#include "foundation/CNetworkDefaults.h"
#include "mail/model/CAccounts.h"
#include "mail/transport/CmsTlsMode.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TCancelToken;

// What a session needs to reach its server.
struct TCheckConnection {
    QString Host;
    quint16 Port = 0; // 0: the protocol's default for the TLS mode
    QString User;
    QString Password;
    TmsTlsMode TlsMode = TmsTlsMode::None;
    QString TrustedFingerprint;
    bool UseAPOP = false;
    QString Folder; // IMAP mailbox or newsgroup
    int TimeOut = kDefaultTimeOut;
    quint32 StoredIdValidity = 0; // IMAP UIDVALIDITY the server folder keeps; 0 none

    static TCheckConnection FromAccount(const TtwAccount& account, const QString& password);
};

class ICheckSession {
public:
    virtual ~ICheckSession() = default;
    virtual void Login() = 0;
    // IMAP mailbox or newsgroup; nothing for the others.
    virtual void Select() {}
    // After Select: the id validity the server folder should keep from now
    // on (0: keep what it has), and whether the ids it keeps now name other
    // messages.
    virtual quint32 NewIdValidity() const { return 0; }
    virtual bool IdsChanged() const { return false; }
    // Number of messages, their sizes and server ids (index 0 is message 1).
    virtual void Count(int& messageCount, qint64& mailboxSize, std::vector<qint64>& sizes, QStringList& ids) = 0;
    // The first message number of the loop (NNTP: the lowest article).
    virtual int FirstNumber() const { return 1; }
    virtual qint64 MessageSize(int number) = 0;
    // The raw text as the server sent it.
    virtual QByteArray Retrieve(int number, bool headersOnly) = 0;
    virtual QString ServerId(int number) = 0;
    virtual bool CanDelete() const { return true; }
    virtual void Delete(int number) = 0;
    // Removes what Delete marked (IMAP); nothing for the others.
    virtual void Purge() {}
    virtual void Logout() = 0;
    // Drops the connection without a word (stop, failure).
    virtual void Disconnect() = 0;
    virtual bool IsTls() const = 0;
};

std::unique_ptr<ICheckSession> MakeCheckSession(TAccountProtocol protocol, const TCheckConnection& connection,
                                                const std::shared_ptr<TCancelToken>& cancel);
