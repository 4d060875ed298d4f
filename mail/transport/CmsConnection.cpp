/*
 * Carries bytes over a TCP socket, plain or under TLS, with time-outs and with cancelling from
 * another thread. The socket is non-blocking: an operation is tried first and, when it cannot
 * proceed, sleeps in Wait, whose poll also watches the descriptor that Cancel writes to. Fill
 * collects input in FBuffer, where FStart marks the first unread byte, and Read empties that
 * buffer before it receives directly. FFdLock keeps Close from releasing the socket while Cancel
 * is using it. Connect comes first, StartTLS may then wrap the open socket, and after Close the
 * object can connect again.
 */
#include "mail/transport/CmsConnection.h"

#include "foundation/CWorkerThread.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsWinsock.h"

#include <QElapsedTimer>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr qint64 kReadChunk = 32768;

// One path shared by all connections of the process, created at first use.
QString& ExtraCaFile()
{
    static QString path;
    return path;
}

// "[::1]" names the IPv6 address ::1.
QByteArray BareHost(const QString& host)
{
    // The brackets must go because getaddrinfo and inet_pton take the bare address.
    QByteArray bare = host.trimmed().toUtf8();
    if (bare.startsWith('[') && bare.endsWith(']'))
        bare = bare.mid(1, bare.size() - 2);
    return bare;
}

bool IsIpAddress(const QByteArray& host)
{
    // Sized for the 16 bytes of an IPv6 address, which also holds the 4 of IPv4; just the success
    // of the parse matters, not the bytes.
    unsigned char buffer[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.constData(), buffer) == 1
        || inet_pton(AF_INET6, host.constData(), buffer) == 1;
}

// Drops separators and case, so "ab:0c" and "AB 0C" both become "AB0C" and compare as equal.
QString NormalizedFingerprint(const QString& text)
{
    QString hex;
    for (QChar c : text)
        if (c.isLetterOrNumber())
            hex += c.toUpper();
    return hex;
}

// The bytes 10 and 255 give "0A:FF"; the zero padding keeps two digits per byte.
QString ColonHex(const unsigned char* bytes, unsigned length)
{
    QStringList parts;
    for (unsigned i = 0; i < length; ++i)
        parts << QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(':'));
}

QString OpenSslErrorText()
{
    // Takes the oldest queued error, then empties the queue so that leftovers cannot be blamed on
    // a later call. Zero means that OpenSSL queued no error.
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QStringLiteral("connection closed during the handshake");
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

} // namespace

TmsConnection::TmsConnection()
{
    // Both descriptors live as long as the object, across connections. Being non-blocking, they
    // let the draining loop in Connect end instead of hanging.
    FWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    FInterruptFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

TmsConnection::~TmsConnection()
{
    // The token's callback captures this object, so it must be removed before the descriptors it
    // writes to are closed.
    UnbindCancelToken();
    Close();
    if (FWakeFd >= 0)
        ::close(FWakeFd);
    if (FInterruptFd >= 0)
        ::close(FInterruptFd);
}

// StartTLS reads the path at each handshake set-up, so a change does not touch sessions that are
// already open.
void TmsConnection::SetExtraCaFile(const QString& path)
{
    ExtraCaFile() = path;
}

void TmsConnection::Connect(const QString& host, quint16 port)
{
    Close();
    uint64_t drained;
    // A wake-up left from an earlier Cancel would make each new poll return at once. Reading an
    // eventfd resets its counter, so the loop soon meets an empty one and stops.
    while (read(FWakeFd, &drained, sizeof drained) > 0) {
    }
    FCanceled = false;
    FTimedOut = false;
    FPeerClosed = false;
    FBuffer.clear();
    FStart = 0;
    // The flag has just been cleared, so a token canceled before this call must set it again.
    // Asking the token after the reset also keeps a cancel that arrives in between from being
    // lost.
    if (auto token = FToken.lock(); token && token->IsCanceled())
        FCanceled = true;
    CheckCanceled();
    OpenSocket(host, port);
}

void TmsConnection::OpenSocket(const QString& host, quint16 port)
{
    addrinfo hints {};
    // Both IPv4 and IPv6 addresses are wanted; OpenSocket tries them in the resolver's order.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const QByteArray service = QByteArray::number(port);
    if (int rc = getaddrinfo(BareHost(host).constData(), service.constData(), &hints, &found); rc != 0)
        TmsWinsock::RaiseError(TmsWinsock::CodeOfResolverError(rc));
    // The guard frees the list on return as well as when TryConnect throws.
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> guard(found, &freeaddrinfo);
    int error = ECONNREFUSED;
    for (const addrinfo* address = found; address; address = address->ai_next)
        if (TryConnect(address, &error))
            return;
    // When no address accepts, the error reported is that of the last one tried.
    RaiseSystemError(error);
}

// False lets OpenSocket go on to the next address. A time-out or a cancel leaves as an exception
// instead and ends the whole attempt.
bool TmsConnection::TryConnect(const addrinfo* address, int* error)
{
    int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                      address->ai_protocol);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    {
        // From here on Cancel can find the socket and shut it down.
        std::lock_guard guard(FFdLock);
        FFd = fd;
    }
    // A Cancel that ran just before the descriptor was stored had no socket to shut down, so the
    // flag is checked again.
    CheckCanceled();
    if (::connect(fd, address->ai_addr, address->ai_addrlen) != 0) {
        // EINPROGRESS is the normal answer of a non-blocking connect that is still under way.
        if (errno != EINPROGRESS) {
            *error = errno;
            Close();
            return false;
        }
        try {
            Wait(POLLOUT);
        } catch (const EmsTimedOutError&) {
            Close();
            throw;
        } catch (const EmsCanceledError&) {
            Close();
            throw;
        }
        int soError = 0;
        socklen_t length = sizeof soError;
        // The socket turns writable after a failed connect too, so SO_ERROR has to tell the two
        // outcomes apart.
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length);
        if (soError != 0) {
            *error = soError;
            Close();
            return false;
        }
    }
    return true;
}

void TmsConnection::CheckCanceled() const
{
    if (FCanceled.load())
        throw EmsCanceledError();
}

// One wait for the socket to become ready, bounded by TimeOut and ended early
// by Cancel through the wake descriptor.
void TmsConnection::Wait(short events)
{
    CheckCanceled();
    if (FFd < 0)
        TmsWinsock::RaiseError(10057);
    QElapsedTimer clock;
    clock.start();
    // TimeOut is in seconds: 30 becomes 30000 ms, while zero or less means no limit.
    const qint64 limit = TimeOut > 0 ? qint64(TimeOut) * 1000 : -1;
    for (;;) {
        pollfd fds[2] = {{FFd, events, 0}, {FWakeFd, POLLIN, 0}};
        // Recomputed each round so that signals do not lengthen the wait: with 12000 of 30000 ms
        // gone, 18000 remain. It is held at zero or above because poll takes a negative value as
        // endless.
        int wait = limit < 0 ? -1 : int(std::max<qint64>(0, limit - clock.elapsed()));
        int rc = ::poll(fds, 2, wait);
        // Must come before the test of rc, since the wake descriptor also makes poll return a
        // positive count.
        CheckCanceled();
        if (rc > 0)
            return;
        if (rc == 0) {
            // ReceiveInto reads this mark, so the next receive does not wait a full period again.
            FTimedOut = true;
            throw EmsTimedOutError();
        }
        if (errno != EINTR)
            RaiseSystemError(errno);
    }
}

// Unlike Wait, this reports a time-out as a result and leaves FTimedOut alone. Negative
// milliseconds wait without limit, and zero looks once.
TmsWaitResult TmsConnection::WaitReadable(int milliseconds)
{
    CheckCanceled();
    // Bytes already in FBuffer or decrypted inside OpenSSL do not show up in poll, so without this
    // test the call could sleep while data is at hand.
    if (Available() > 0 || (FSsl && SSL_pending(FSsl) > 0))
        return TmsWaitResult::Readable;
    if (FFd < 0)
        TmsWinsock::RaiseError(10057);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        pollfd fds[3] = {{FFd, POLLIN, 0}, {FWakeFd, POLLIN, 0}, {FInterruptFd, POLLIN, 0}};
        int wait = milliseconds < 0 ? -1 : int(std::max<qint64>(0, milliseconds - clock.elapsed()));
        int rc = ::poll(fds, 3, wait);
        CheckCanceled();
        // Tested before the socket, so steady input cannot hide an interrupt; the input is still
        // there for the next call.
        if (rc > 0 && (fds[2].revents & POLLIN)) {
            uint64_t drained;
            // One read resets the counter, so several Interrupt calls made before it yield a
            // single Interrupted.
            [[maybe_unused]] auto got = ::read(FInterruptFd, &drained, sizeof drained);
            return TmsWaitResult::Interrupted;
        }
        if (rc > 0 && fds[0].revents) {
            if (!FSsl)
                return TmsWaitResult::Readable;
            // A TLS record without application data (a session ticket) is no
            // data: a read now would block while the caller has lines to send.
            char byte;
            size_t got = 0;
            ERR_clear_error();
            // Peeking makes OpenSSL process the waiting record but leaves application data in
            // place for the later read.
            if (SSL_peek_ex(FSsl, &byte, 1, &got) == 1)
                return TmsWaitResult::Readable;
            int reason = SSL_get_error(FSsl, 0);
            if (reason != SSL_ERROR_WANT_READ && reason != SSL_ERROR_WANT_WRITE)
                return TmsWaitResult::Readable; // closed or failed: the read reports it
            // The clock keeps running, so such records do not extend the caller's limit.
            continue;
        }
        if (rc == 0)
            return TmsWaitResult::TimedOut;
        if (rc < 0 && errno != EINTR)
            RaiseSystemError(errno);
    }
}

// The counter stays set until WaitReadable reads it, so an interrupt sent before the wait begins
// is not lost. Wait does not watch this descriptor.
void TmsConnection::Interrupt()
{
    const uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(FInterruptFd, &one, sizeof one);
}

void TmsConnection::Cancel()
{
    // Under the lock Close cannot release the descriptor between the test and shutdown, when its
    // number might already belong to another file.
    std::lock_guard guard(FFdLock);
    FCanceled = true;
    // Shutdown ends blocked transfers but keeps the descriptor open; closing it is left to Close.
    if (FFd >= 0)
        ::shutdown(FFd, SHUT_RDWR);
    const uint64_t one = 1;
    // The wake descriptor stays readable until the next Connect drains it, so later waits on this
    // connection end at once too.
    [[maybe_unused]] auto written = ::write(FWakeFd, &one, sizeof one);
}

void TmsConnection::BindCancelToken(const std::shared_ptr<TCancelToken>& token)
{
    UnbindCancelToken();
    if (!token)
        return;
    FToken = token;
    FTokenCallback = token->OnCancel([this] { Cancel(); });
}

void TmsConnection::UnbindCancelToken()
{
    // The token may already be gone, and then there is no callback left to remove.
    if (auto token = FToken.lock())
        token->RemoveOnCancel(FTokenCallback);
    FToken.reset();
}

// May be called repeatedly, as each handle is reset once released. FBuffer is kept, so bytes that
// Fill received earlier can still be read; Connect clears them.
void TmsConnection::Close()
{
    std::lock_guard guard(FFdLock);
    if (FSsl) {
        // A closing notice makes sense just while the peer still listens and nobody has canceled.
        if (!FPeerClosed && !FCanceled.load())
            SSL_shutdown(FSsl); // one non-blocking try; the peer may be gone
        SSL_free(FSsl);
        FSsl = nullptr;
    }
    if (FContext) {
        SSL_CTX_free(FContext);
        FContext = nullptr;
    }
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
}

// Reports failure as a Winsock-style code instead of throwing; zero means success, also when
// neither direction is asked for.
int TmsConnection::Shutdown(bool receive, bool send)
{
    if (!receive && !send)
        return 0;
    std::lock_guard guard(FFdLock);
    if (FFd < 0)
        return 10057;
    int how = receive && send ? SHUT_RDWR : receive ? SHUT_RD : SHUT_WR;
    return ::shutdown(FFd, how) == 0 ? 0 : TmsWinsock::CodeOfErrno(errno);
}

void TmsConnection::RaiseSystemError(int err)
{
    // After Cancel shuts the socket down, calls fail with errors of their own. Checking first lets
    // the caller see the cancel rather than that side effect.
    CheckCanceled();
    TmsWinsock::RaiseError(TmsWinsock::CodeOfErrno(err));
}

void TmsConnection::Consume(qint64 count)
{
    // Moves the start mark instead of shifting bytes, and limits the count to what is there.
    FStart += std::min(count, Available());
    if (FStart == FBuffer.size()) {
        FBuffer.clear();
        FStart = 0;
    }
}

bool TmsConnection::Fill()
{
    CheckCanceled();
    // Unread bytes move to the front once at least half of the buffer is used up. With 40000 bytes
    // held, a start of 10000 moves nothing and 20000 does, so a move never copies more bytes than
    // it frees.
    if (FStart > 0 && FStart >= FBuffer.size() / 2) {
        FBuffer.remove(0, FStart);
        FStart = 0;
    }
    const qint64 old = FBuffer.size();
    // Grows by a full chunk, then shrinks to what came: 100 bytes held and 500 received pass
    // through 32868 and end at 600.
    FBuffer.resize(old + kReadChunk);
    qint64 got = 0;
    try {
        got = ReceiveInto(FBuffer.data() + old, kReadChunk);
    } catch (...) {
        // Without this the unfilled chunk would count as received data after an exception.
        FBuffer.resize(old);
        throw;
    }
    FBuffer.resize(old + got);
    // False means the peer has ended the stream; errors leave as exceptions.
    return got > 0;
}

qint64 TmsConnection::Read(char* buffer, qint64 max)
{
    if (max <= 0)
        return 0;
    // An empty buffer is bypassed, and the bytes land directly in the caller's memory. Buffered
    // bytes are returned without topping up, so the result may be smaller than max.
    if (Available() == 0) {
        CheckCanceled();
        return ReceiveInto(buffer, max);
    }
    const qint64 count = std::min(max, Available());
    memcpy(buffer, Data(), size_t(count));
    Consume(count);
    return count;
}

// One receive of at most max bytes, waiting as long as nothing arrives.
// A time-out left from an earlier call fails at once unless data is ready.
qint64 TmsConnection::ReceiveInto(char* buffer, qint64 max)
{
    if (FFd < 0)
        TmsWinsock::RaiseError(10057);
    const bool timedOutBefore = FTimedOut;
    for (;;) {
        CheckCanceled();
        if (FSsl) {
            size_t got = 0;
            // SSL_get_error also looks at the thread's error queue, so an old entry would make it
            // misjudge this call.
            ERR_clear_error();
            if (SSL_read_ex(FSsl, buffer, size_t(max), &got) == 1) {
                FTimedOut = false;
                return qint64(got);
            }
            int reason = SSL_get_error(FSsl, 0);
            if (reason == SSL_ERROR_ZERO_RETURN) {
                FPeerClosed = true;
                return 0;
            }
            if (reason == SSL_ERROR_WANT_READ || reason == SSL_ERROR_WANT_WRITE) {
                if (timedOutBefore)
                    throw EmsTimedOutError();
                // TLS may have to send before it can go on reading, so the direction comes from
                // OpenSSL.
                Wait(reason == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT);
                continue;
            }
            if (reason == SSL_ERROR_SYSCALL && errno != 0)
                RaiseSystemError(errno);
            RaiseTlsError(QStringLiteral("TLS receive failed"));
        }
        ssize_t got = ::recv(FFd, buffer, size_t(max), 0);
        if (got > 0) {
            FTimedOut = false;
            return got;
        }
        if (got == 0) {
            // Cancel's shutdown also makes recv return zero; without this check a canceled plain
            // transfer would look like a complete one.
            CheckCanceled();
            FPeerClosed = true;
            return 0;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            RaiseSystemError(errno);
        if (timedOutBefore)
            throw EmsTimedOutError();
        Wait(POLLIN);
    }
}

void TmsConnection::WriteAll(const char* data, qint64 length)
{
    CheckCanceled();
    if (FFd < 0)
        TmsWinsock::RaiseError(10057);
    qint64 sent = 0;
    while (sent < length) {
        CheckCanceled();
        if (FSsl) {
            size_t written = 0;
            ERR_clear_error();
            // After a wait OpenSSL expects the same data again, which holds because the offset
            // moves only on success.
            if (SSL_write_ex(FSsl, data + sent, size_t(length - sent), &written) == 1) {
                sent += qint64(written);
                continue;
            }
            int reason = SSL_get_error(FSsl, 0);
            if (reason == SSL_ERROR_WANT_READ || reason == SSL_ERROR_WANT_WRITE) {
                Wait(reason == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT);
                continue;
            }
            if (reason == SSL_ERROR_SYSCALL && errno != 0)
                RaiseSystemError(errno);
            RaiseTlsError(QStringLiteral("TLS send failed"));
        }
        // MSG_NOSIGNAL turns a vanished peer into an error code instead of a SIGPIPE that could
        // end the process.
        ssize_t written = ::send(FFd, data + sent, size_t(length - sent), MSG_NOSIGNAL);
        if (written >= 0) {
            sent += written;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            RaiseSystemError(errno);
        // Each wait gets the full TimeOut, so the limit applies to a stall and not to the whole
        // transfer.
        Wait(POLLOUT);
    }
}

void TmsConnection::RaiseTlsError(const QString& step)
{
    CheckCanceled();
    throw EmsError(step + QStringLiteral(": ") + OpenSslErrorText());
}

void TmsConnection::StartTLS(const QString& hostName)
{
    CheckCanceled();
    if (FFd < 0)
        TmsWinsock::RaiseError(10057);
    // Bytes that came before the handshake were not protected: a server (or a
    // man in the middle) must not get them read as if they came over TLS.
    if (Available() > 0)
        throw EmsError(QStringLiteral("The server sent data before the TLS handshake"));
    // Kept in the member at once, so that Close frees it even when a later step throws.
    FContext = SSL_CTX_new(TLS_client_method());
    if (!FContext)
        RaiseTlsError(QStringLiteral("TLS set-up failed"));
    SSL_CTX_set_min_proto_version(FContext, TLS1_2_VERSION);
    // A peer that drops the connection without a TLS closing notice is then treated as a normal
    // end of data.
    SSL_CTX_set_options(FContext, SSL_OP_IGNORE_UNEXPECTED_EOF);
    SSL_CTX_set_default_verify_paths(FContext);
    // These files add to the system's certificates. An empty path is skipped, but a named file
    // that cannot be loaded stops the set-up.
    for (const QString& caFile : {ExtraCaFile(), Tls.CaFile})
        if (!caFile.isEmpty() && SSL_CTX_load_verify_locations(FContext, caFile.toLocal8Bit().constData(), nullptr) != 1)
            RaiseTlsError(QStringLiteral("Could not load the certificate file ") + caFile);
    // The verdict is taken after the handshake so that a refusal can name the
    // certificate's fingerprint; nothing is sent over an unverified session.
    SSL_CTX_set_verify(FContext, SSL_VERIFY_NONE, nullptr);
    FSsl = SSL_new(FContext);
    SSL_set_fd(FSsl, FFd);
    // This is an offer: if the server declines it, a full handshake follows, and TlsSessionReused
    // tells which happened.
    if (FResumeSession)
        SSL_set_session(FSsl, FResumeSession.get());
    const QByteArray host = BareHost(hostName);
    // An address is checked against the certificate's IP entries, and no server name is sent
    // because that extension carries DNS names only.
    if (IsIpAddress(host)) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(FSsl), host.constData());
    } else {
        SSL_set1_host(FSsl, host.constData());
        SSL_set_tlsext_host_name(FSsl, host.constData());
    }
    try {
        Handshake();
    } catch (...) {
        // No plain connection is left behind a failed handshake.
        Close();
        throw;
    }
    CheckCertificate(hostName);
}

std::shared_ptr<SSL_SESSION> TmsConnection::TlsSession() const
{
    std::lock_guard guard(FFdLock);
    if (!FSsl)
        return {};
    // SSL_get1_session adds a reference, which the shared pointer's deleter gives back, so the
    // session can outlive this connection.
    SSL_SESSION* session = SSL_get1_session(FSsl);
    if (!session)
        return {};
    return std::shared_ptr<SSL_SESSION>(session, &SSL_SESSION_free);
}

bool TmsConnection::TlsSessionReused() const
{
    std::lock_guard guard(FFdLock);
    return FSsl && SSL_session_reused(FSsl) == 1;
}

QString TmsConnection::PeerAddress() const
{
    sockaddr_storage address {};
    socklen_t length = sizeof address;
    if (FFd < 0 || getpeername(FFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    // The address lies at a different place in the IPv4 and IPv6 structures, so the family chooses
    // the pointer.
    const void* raw = address.ss_family == AF_INET6
        ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr)
        : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(&address)->sin_addr);
    if (!inet_ntop(address.ss_family, raw, text, sizeof text))
        return {};
    return QString::fromLatin1(text);
}

void TmsConnection::CloseGracefully()
{
    try {
        CheckCanceled();
        if (FFd < 0)
            TmsWinsock::RaiseError(10057);
        if (FSsl) {
            ERR_clear_error();
            SSL_shutdown(FSsl);
        }
        ::shutdown(FFd, SHUT_WR);
        char sink[4096];
        // Input is discarded until the peer closes its side. Closing earlier with unread input
        // could reset the connection and lose bytes still on their way to the peer.
        while (ReceiveInto(sink, sizeof sink) > 0) {
        }
    } catch (...) {
        Close();
        throw;
    }
    Close();
}

void TmsConnection::Handshake()
{
    // OpenSSL continues the handshake where it stopped, so the loop repeats the same call after
    // each wait.
    for (;;) {
        ERR_clear_error();
        if (SSL_connect(FSsl) == 1)
            return;
        int reason = SSL_get_error(FSsl, 0);
        if (reason == SSL_ERROR_WANT_READ || reason == SSL_ERROR_WANT_WRITE) {
            Wait(reason == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT);
            continue;
        }
        if (reason == SSL_ERROR_SYSCALL && errno != 0)
            RaiseSystemError(errno);
        RaiseTlsError(QStringLiteral("TLS handshake failed"));
    }
}

void TmsConnection::CheckCertificate(const QString& hostName)
{
    X509* cert = SSL_get1_peer_certificate(FSsl);
    if (!cert) {
        Close();
        throw EmsCertificateError(QStringLiteral("the server sent no certificate"), QString());
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    X509_digest(cert, EVP_sha256(), digest, &length);
    X509_free(cert);
    // A SHA-256 digest has 32 bytes and gives 95 characters: 64 hex digits and 31 colons.
    FPeerFingerprint = ColonHex(digest, length);
    const QString trusted = NormalizedFingerprint(Tls.TrustedFingerprint);
    // A matching fingerprint accepts the certificate whatever the chain check found, for example a
    // self-signed one. One that does not match is no refusal yet: the normal verdict then decides.
    if (!trusted.isEmpty() && trusted == NormalizedFingerprint(FPeerFingerprint))
        return;
    // OpenSSL has recorded its chain and name check although SSL_VERIFY_NONE let the handshake
    // finish.
    long verdict = SSL_get_verify_result(FSsl);
    if (verdict == X509_V_OK)
        return;
    QString reason = QString::fromLatin1(X509_verify_cert_error_string(verdict));
    if (verdict == X509_V_ERR_HOSTNAME_MISMATCH || verdict == X509_V_ERR_IP_ADDRESS_MISMATCH)
        reason += QStringLiteral(" (") + hostName + QLatin1Char(')');
    // The session is closed before the throw, so a caller that catches the error cannot go on
    // using it.
    Close();
    throw EmsCertificateError(reason, FPeerFingerprint);
}
