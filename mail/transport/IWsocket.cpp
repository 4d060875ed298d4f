/*
 * Wraps a TmsConnection so that callers get return values and a stored error code instead of
 * exceptions. Connect, StartTLS, Read and Write each run the connection's call in a try block, and
 * Fail keeps the code and text of what was thrown. A later successful Connect, Read or Write
 * resets the code, so LastError has to be read before the next call.
 */
#include "mail/transport/IWsocket.h"

#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsWinsock.h"

namespace {

constexpr int kErrorCanceled = 10004;
constexpr int kErrorTimedOut = 10060;
constexpr int kErrorRefused = 10013;

} // namespace

TSocket::TSocket(int)
    : Conn(std::make_unique<TmsConnection>())
{
    Conn->TimeOut = 0;
}

TSocket::~TSocket()
{
    Conn->Shutdown(true, true);
}

TmsTlsOptions& TSocket::Tls()
{
    return Conn->Tls;
}

void TSocket::SetTimeOut(int seconds)
{
    Conn->TimeOut = seconds;
}

void TSocket::Fail(int code, const QString& text)
{
    FLastError = code;
    FLastErrorText = text;
}

bool TSocket::Connect(const QString& host, quint16 port)
{
    try {
        Conn->Connect(host, port);
        FLastError = 0;
        FLastErrorText.clear();
        // With UseTls the handshake decides the result; when it fails, StartTLS has already
        // recorded the error and closed the connection.
        return !UseTls || StartTLS(host);
    } catch (const EWinsockError& e) {
        // A name that does not resolve is reported as an address that cannot be used.
        Fail(e.Code() >= 11001 && e.Code() <= 11004 ? 10049 : e.Code(), QString::fromUtf8(e.what()));
    } catch (const EmsTimedOutError& e) {
        Fail(kErrorTimedOut, QString::fromUtf8(e.what()));
    } catch (const EmsCanceledError& e) {
        Fail(kErrorCanceled, QString::fromUtf8(e.what()));
    }
    return false;
}

bool TSocket::StartTLS(const QString& hostName)
{
    try {
        Conn->StartTLS(hostName);
        return true;
    } catch (const EWinsockError& e) {
        Fail(e.Code(), QString::fromUtf8(e.what()));
    } catch (const EmsError& e) {
        Fail(kErrorRefused, e.Message());
    } catch (const std::runtime_error& e) {
        Fail(kErrorCanceled, QString::fromUtf8(e.what()));
    }
    // Closing here keeps a caller that ignores the result from going on in plain text.
    Conn->Close();
    return false;
}

int TSocket::BufferedCount() const
{
    return int(Conn->Available());
}

int TSocket::Read(char* buffer, int size)
{
    try {
        const int got = int(Conn->Read(buffer, size));
        // Only the code is reset; FLastErrorText may still describe an older failure.
        FLastError = 0;
        return got;
    } catch (const EWinsockError& e) {
        Fail(e.Code(), QString::fromUtf8(e.what()));
    } catch (const EmsTimedOutError& e) {
        Fail(kErrorTimedOut, QString::fromUtf8(e.what()));
    } catch (const std::runtime_error& e) {
        Fail(kErrorCanceled, QString::fromUtf8(e.what()));
    }
    return -1;
}

// Answers the full length or -1, not a partial count. A length of zero or less returns 0 and
// leaves the last error as it was.
int TSocket::Write(const char* data, int length)
{
    if (length <= 0)
        return 0;
    try {
        Conn->WriteAll(data, length);
        FLastError = 0;
        return length;
    } catch (const EWinsockError& e) {
        Fail(e.Code(), QString::fromUtf8(e.what()));
    } catch (const EmsTimedOutError& e) {
        Fail(kErrorTimedOut, QString::fromUtf8(e.what()));
    } catch (const std::runtime_error& e) {
        Fail(kErrorCanceled, QString::fromUtf8(e.what()));
    }
    return -1;
}

// The result of Write is dropped, so a failure shows only in LastError.
void TSocket::WriteText(const QByteArray& text)
{
    if (!text.isEmpty())
        Write(text.constData(), int(text.size()));
}

void TSocket::Shutdown(bool receive, bool send)
{
    // With both flags false the last error stays untouched; otherwise the connection's result
    // replaces it.
    if (receive || send)
        FLastError = Conn->Shutdown(receive, send);
}

void TSocket::Cancel()
{
    Conn->Cancel();
}

void TSocket::BindCancelToken(const std::shared_ptr<TCancelToken>& token)
{
    Conn->BindCancelToken(token);
}
