// One blocking TCP connection with optional TLS, the ground of every protocol
// client: name lookup for IPv4 and IPv6, waits with an inactivity time-out,
// a read buffer, and a cancel that any thread may call.
#pragma once
#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

#include "foundation/CNetworkDefaults.h"

class TCancelToken;
typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_session_st SSL_SESSION;

struct TmsTlsOptions {
    // A certificate authority trusted beside the system store.
    QString CaFile;
    // SHA-256 fingerprint of a certificate the user approved for this account
    // (hex, with or without colons); it is trusted whatever its chain or name.
    QString TrustedFingerprint;
};

enum class TmsWaitResult { Readable, Interrupted, TimedOut };

class TmsConnection {
public:
    TmsConnection();
    ~TmsConnection();
    TmsConnection(const TmsConnection&) = delete;
    TmsConnection& operator=(const TmsConnection&) = delete;

    // Seconds without progress before a wait gives up; 0 or less waits for ever.
    int TimeOut = kDefaultTimeOut;
    TmsTlsOptions Tls;

    // A CA file every connection of the process trusts too (the tests' own CA).
    static void SetExtraCaFile(const QString& path);

    // Host is a name, an IPv4 address or an IPv6 address with or without
    // brackets. Clears an earlier cancel or time-out.
    void Connect(const QString& host, quint16 port);
    // Runs the TLS handshake on the open connection and checks the server's
    // certificate for hostName.
    void StartTLS(const QString& hostName);
    void Close();

    // The TLS session in use, for a second connection to the same server to
    // resume (FTP data connections); null without TLS.
    std::shared_ptr<SSL_SESSION> TlsSession() const;
    // Offered to the server in the next StartTLS handshake.
    void ResumeTlsSession(std::shared_ptr<SSL_SESSION> session) { FResumeSession = std::move(session); }
    bool TlsSessionReused() const;
    // The address at the other end ("127.0.0.1", "::1"); empty when not connected.
    QString PeerAddress() const;
    // Sends the end of the data (TLS close_notify, then FIN), waits for the
    // peer to close and closes: no byte sent is lost to a reset caused by
    // unread bytes (a TLS session ticket) at the close.
    void CloseGracefully();

    bool IsConnected() const { return FFd >= 0 && !FCanceled.load(); }
    bool IsTls() const { return FSsl != nullptr; }
    bool PeerClosed() const { return FPeerClosed; }
    bool TimedOut() const { return FTimedOut; }
    bool Canceled() const { return FCanceled.load(); }
    QString PeerFingerprint() const { return FPeerFingerprint; }

    // Stops a blocked or later wait with EmsCanceledError; safe from any thread.
    // Stays in force until the next Connect.
    void Cancel();
    // Waits up to milliseconds (below 0: for ever; TimeOut does not apply) until
    // bytes can be read (or the peer closed), or Interrupt was called. Raises
    // on cancel like Fill. For waits that another thread must be able to end
    // without ending the connection (IMAP IDLE).
    TmsWaitResult WaitReadable(int milliseconds);
    // Ends one WaitReadable, a running one or the next; any thread.
    void Interrupt();

    // Cancels this connection whenever the token is canceled.
    void BindCancelToken(const std::shared_ptr<TCancelToken>& token);

    // Bytes received but not yet taken.
    const char* Data() const { return FBuffer.constData() + FStart; }
    qint64 Available() const { return FBuffer.size() - FStart; }
    void Consume(qint64 count);
    // Waits until more bytes arrive and appends them to the buffer; false when
    // the peer closed instead.
    bool Fill();
    // Takes up to max bytes, waiting for at least one; 0 when the peer closed.
    qint64 Read(char* buffer, qint64 max);
    void WriteAll(const char* data, qint64 length);
    // shutdown(2) of one or both directions, without closing.
    int Shutdown(bool receive, bool send);

private:
    void OpenSocket(const QString& host, quint16 port);
    bool TryConnect(const struct addrinfo* address, int* error);
    void Wait(short events);
    void CheckCanceled() const;
    qint64 ReceiveInto(char* buffer, qint64 max);
    void Handshake();
    void CheckCertificate(const QString& hostName);
    [[noreturn]] void RaiseSystemError(int err);
    [[noreturn]] void RaiseTlsError(const QString& step);
    void UnbindCancelToken();

    int FFd = -1;
    int FWakeFd = -1;
    int FInterruptFd = -1;
    mutable std::mutex FFdLock;
    std::atomic<bool> FCanceled {false};
    bool FPeerClosed = false;
    bool FTimedOut = false;
    SSL_CTX* FContext = nullptr;
    SSL* FSsl = nullptr;
    QString FPeerFingerprint;
    std::shared_ptr<SSL_SESSION> FResumeSession;
    QByteArray FBuffer;
    qint64 FStart = 0;
    std::weak_ptr<TCancelToken> FToken;
    int FTokenCallback = 0;
};
