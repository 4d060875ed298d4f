// FTP client for publishing and reading calendar files: login, binary
// transfers over a passive data connection (EPSV, else PASV), and explicit
// TLS (AUTH TLS) with the data connection protected and resuming the control
// connection's session.
#pragma once
#include "mail/transport/CmsSocket.h"

#include <memory>
#include <mutex>

class TmsConnection;

class TmsFTPClient : public TmsClientSocket {
public:
    TmsFTPClient();
    ~TmsFTPClient() override;

    QString UserName;
    QString Password;
    // AUTH TLS on the control connection, PBSZ 0 and PROT P for the data.
    bool UseSSL = false;
    // EPSV first; off (or refused by the server) uses PASV.
    bool UseEPSV = true;

    // Connects (the host may carry ":port"), secures the control connection
    // when asked, logs in and switches to binary transfers. Refusals raise
    // EmsServerError with the server's reply.
    void Login();
    // STOR: the whole stream from position 0.
    void Put(QIODevice& source, const QString& remoteName);
    // RETR into the stream from its position 0. Complete only after a clean
    // end of the data connection and a 226 or 250 reply.
    void Get(const QString& remoteName, QIODevice& target);
    // QUIT and close; a failure is not raised, the files are already moved.
    void Quit();

    // Ends a blocked transfer from any thread, data connection included.
    void Cancel() override;
    void BindCancelToken(const std::shared_ptr<TCancelToken>& token) override;

    int GetReplyCode(const QByteArray& line) override;
    // The data connection of the last transfer resumed the control
    // connection's TLS session.
    bool DataSessionReused() const { return FDataSessionReused; }

private:
    int Command(const QByteArray& line, bool secret = false);
    void Expect(const QByteArray& line, std::initializer_list<int> codes, bool secret = false);
    void ExpectReply(std::initializer_list<int> codes);
    quint16 PassivePort();
    void OpenData(const QByteArray& command);
    void CloseData();
    void FinishTransfer();

    std::unique_ptr<TmsConnection> FData;
    mutable std::mutex FDataLock;
    std::shared_ptr<TCancelToken> FToken;
    bool FDataSessionReused = false;
    qint64 FExpectedSize = -1;
};
