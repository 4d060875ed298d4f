// How a script's "sendmessage" reaches the wire: one message through an
// account's outgoing server, away from the main thread. The transport layer
// implements it; the script host calls it; app/ hands one to the other.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class TtwAccount;

// A message ready for the wire: the envelope and the encoded bytes.
struct TScriptMail {
    QString From;
    QStringList Recipients;
    QByteArray Data;
};

class IScriptMailSender {
public:
    virtual ~IScriptMailSender() = default;
    // One send at a time: done runs on the main thread when the dialogue is over.
    virtual void Send(const TtwAccount& account, const TScriptMail& mail, std::function<void(bool sent)> done) = 0;
    // Ends a send under way (Escape); its done still comes.
    virtual void Cancel() = 0;
};
