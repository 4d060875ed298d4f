// The socket family of the message library: TmsSocketBase (time-out and
// blocking switch), TmsSocket (line, stream, chunked and multi-line transfers)
// and TmsClientSocket (host, port, proxy, connect, reply codes).
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;
class TCancelToken;
class TmsConnection;
struct TRedactState;
struct TmsTlsOptions;

class TmsSocketBase {
public:
    TmsSocketBase();
    virtual ~TmsSocketBase();

    // Seconds without progress before a transfer raises EmsTimedOutError.
    int TimeOut() const;
    void SetTimeOut(int seconds);
    // Kept for callers that set it; every socket is blocking and runs in a worker.
    bool Blocking = false;
    QString Version() const { return QStringLiteral("2.02"); }

    bool TimedOut() const;
    [[noreturn]] void RaiseSocketError(int code);

protected:
    std::unique_ptr<TmsConnection> Conn;
    qint64 LastResult = 0;
};

class TmsSocket : public TmsSocketBase {
public:
    using TmsProgressEvent = std::function<void(TmsSocket* sender, int perc, int byteCount, int lineCount)>;

    TmsSocket();
    ~TmsSocket() override;

    std::function<void()> OnDisconnected;
    TmsProgressEvent OnTransferProgress;
    std::function<void(const QByteArray& line)> OnLineSent;
    std::function<void(const QByteArray& line)> OnLineReceived;

    // Not empty: every line sent and received is kept in the protocol log,
    // secrets redacted; an absolute path also appends them to that file (0600).
    QString ProtocolLog;

    TmsTlsOptions& Tls();
    bool IsConnected() const;
    bool IsTls() const;
    // Ends a blocked transfer from any thread; every transfer then raises
    // EmsCanceledError until the next Connect.
    virtual void Cancel();
    bool Canceled() const;
    virtual void BindCancelToken(const std::shared_ptr<TCancelToken>& token);
    virtual void ResetState();
    void StartTLS(const QString& hostName);

    void SendBuffer(const char* buffer, qint64 length);
    // One receive: the byte count, 0 when the peer closed.
    qint64 Receive(char* buffer, qint64 length);
    // Secret lines (passwords, credentials) reach the log as their command word and "****".
    void SendLine(const QByteArray& text, bool secret = false);
    QByteArray ReadLine();
    QByteArray ReadHeaderLine();
    void SendStream(QIODevice* stream, qint64 from);
    void ReceiveStream(QIODevice* stream, qint64 count, qint64 from);
    void ReceiveChunked(QIODevice* stream);
    void ReceiveMultiLine(QIODevice* stream, qint64 expectedSize);

    void GetProtocolLog(QStringList& list) const;
    void Close();
    bool IsStreamSocket() const { return true; }
    bool PeerClosed() const;

protected:
    void Progress(int perc, qint64 byteCount, qint64 lineCount);
    // The lines of text become the protocol log (kept only when ProtocolLog is set).
    void ReplaceProtocolLog(const QByteArray& text);
    void LogLine(const QByteArray& line, bool sent, bool secret);

private:
    QByteArray ReadLineUpTo(bool headerMode);

    QStringList FProtocolLog;
    std::unique_ptr<TRedactState> FRedactState;
};

class TmsClientSocket : public TmsSocket {
public:
    TmsClientSocket();

    QString Host() const { return FHost; }
    quint16 Port = 0;
    QString Proxy() const { return FProxy; }
    quint16 ProxyPort = 0;
    quint16 DefaultPort = 0;
    // Implicit TLS from the connect on.
    bool UseTls = false;
    QByteArray LastReply;

    void SetHost(const QString& value);
    void SetProxy(const QString& value);

    virtual int GetReplyCode(const QByteArray& line);
    virtual void Connect();
    int ReadReply(QByteArray& text);
    int ReadMultiLineReply();

private:
    QString FHost;
    QString FProxy;
};
