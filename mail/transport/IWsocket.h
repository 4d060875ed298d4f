// TSocket: the IMAP component's blocking client socket; answers with counts
// and a last error code rather than exceptions.
#pragma once
#include <QByteArray>
#include <QString>

#include <memory>

class TCancelToken;
class TmsConnection;
struct TmsTlsOptions;

class TSocket {
public:
    explicit TSocket(int bufferSize = 10);
    virtual ~TSocket();

    // Implicit TLS from the connect on.
    bool UseTls = false;
    TmsTlsOptions& Tls();
    // Seconds a Read or Write may wait without progress; 0 waits for ever.
    void SetTimeOut(int seconds);

    // False with LastError set: 10049 for a name that does not resolve, else
    // the code of what failed.
    bool Connect(const QString& host, quint16 port);
    bool StartTLS(const QString& hostName);
    int LastError() const { return FLastError; }
    // The text of the last failure, with a refused certificate's fingerprint.
    QString LastErrorText() const { return FLastErrorText; }

    virtual int BufferedCount() const;
    // Bytes received (waiting for at least one), 0 when the peer closed, -1 on error.
    virtual int Read(char* buffer, int size);
    virtual int Write(const char* data, int length);
    virtual void WriteText(const QByteArray& text);
    void Shutdown(bool receive, bool send);

    void Cancel();
    void BindCancelToken(const std::shared_ptr<TCancelToken>& token);

private:
    void Fail(int code, const QString& text);

    std::unique_ptr<TmsConnection> Conn;
    int FLastError = 0;
    QString FLastErrorText;
};
