// The POP3 client: USER/PASS or APOP, STAT, LIST, UIDL, TOP, RETR, DELE and
// QUIT, with STLS or implicit TLS. Messages come back as their raw bytes.
#pragma once
#include "mail/transport/CmsSocket.h"
#include "mail/transport/CmsTlsMode.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>

class TmsMessage;

class TmsPOPClient : public TmsClientSocket {
public:
    TmsPOPClient();

    // Not owned. When set, TOP and RETR also parse into it.
    TmsMessage* MailMessage = nullptr;
    QString UserName;
    QString Password;
    bool UseAPOP = false;
    TmsTlsMode TlsMode = TmsTlsMode::None;
    int TopLines = 5;

    int TotalMessages = 0;
    qint64 TotalSize = 0;
    int CurrentMessage() const { return FCurrentMessage; }
    // Raises EmsError for an index outside 0 ... TotalMessages - 1.
    void SetCurrentMessage(int index);

    // +1 for "+", -1 for "-", 0 otherwise.
    int GetReplyCode(const QByteArray& line) override;
    void Login();
    void Stat();
    QByteArray RetrieveHeaders();
    // A message the parser could only keep as text leaves its raw bytes as the
    // protocol log; a parse that raises does too, and passes the error on.
    // A transfer that breaks off leaves what came in PartialMessage.
    QByteArray Retrieve();
    QByteArray PartialMessage;
    // -1 when the reply carries no size.
    qint64 GetMessageSize();
    void DeleteMessage();
    void Logout();

    // Message number → size, and message number → unique id, matched by the
    // number written on each line.
    QMap<int, qint64> List();
    QMap<int, QString> Uidl();
    QString Uidl(int number);

private:
    void Command(const QByteArray& line, bool secret = false);
    QByteArray Number() const;
    // False when the parser fell back to keeping the message as text.
    bool LoadMessage(const QByteArray& raw);

    int FCurrentMessage = -1;
};
