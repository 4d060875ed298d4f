/*
 * Fetches one address per Get call. SetURL splits the address into TLS choice, default port, path
 * and host, and must run first; Get then connects, sends the request, reads head and body into
 * Headers and ResponseBody, and closes. UseTls steers the whole path: with a proxy it decides
 * between a CONNECT tunnel and a plain request naming the full address, and it sets which port
 * counts as the scheme's own.
 */
#include "mail/transport/CmsHTTPClient.h"

#include "foundation/CHostPort.h"
#include "mail/transport/CmsErrors.h"

namespace {

constexpr quint16 kHttpPort = 80;
constexpr quint16 kHttpsPort = 443;

// Name and password are joined and turned into UTF-8 before encoding: "a" and "b" give "Basic
// YTpi".
QByteArray BasicCredentials(const QString& user, const QString& password)
{
    return "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

// The number after the first blank of the status line; -1 when there is none.
int StatusOf(const QByteArray& line)
{
    const int blank = line.indexOf(' ');
    if (blank < 0)
        return -1;
    QByteArray code = line.mid(blank + 1);
    // Cuts off the reason phrase, so "HTTP/1.1 404 Not Found" gives 404; a line without a phrase
    // works too.
    if (int next = code.indexOf(' '); next >= 0)
        code.truncate(next);
    bool ok = false;
    const int status = code.toInt(&ok);
    return ok ? status : -1;
}


} // namespace

TmsHTTPClient::TmsHTTPClient()
{
    DefaultPort = kHttpPort;
    Port = kHttpPort;
    ResponseBody.open(QIODevice::ReadWrite);
}

void TmsHTTPClient::SetURL(const QString& value)
{
    FURL = value;
    QString rest = value;
    const bool secure = rest.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    if (secure)
        rest.remove(0, 8);
    else if (rest.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        rest.remove(0, 7);
    UseTls = secure;
    DefaultPort = secure ? kHttpsPort : kHttpPort;
    const int slash = rest.indexOf(QLatin1Char('/'));
    FRequestPath = slash < 0 ? QStringLiteral("/") : rest.mid(slash);
    SetHost(slash < 0 ? rest : rest.left(slash));
}

int TmsHTTPClient::Get()
{
    // Comes before the length check, so a refused address does not leave the previous body behind.
    ClearBody();
    if (FURL.size() >= kMaxUrlLength)
        return 0;
    try {
        OpenConnection();
        const QByteArray request = BuildRequest();
        SendBuffer(request.constData(), request.size());
        const int status = ReadResponseHead();
        // A status of -1 with no headers means the peer closed without answering, so there is no
        // body to read. A head whose status line cannot be parsed is still followed by its body.
        if (status != -1 || !Headers.isEmpty())
            ReadResponseBody();
        Close();
        return status;
    } catch (...) {
        Close();
        throw;
    }
}

void TmsHTTPClient::OpenConnection()
{
    if (Proxy().isEmpty() || !UseTls) {
        Connect();
        return;
    }
    // https through a proxy: a CONNECT tunnel, then TLS with the real host.
    UseTls = false;
    // UseTls is off only while connecting, because the proxy is spoken to in plain text first. It
    // is restored on failure as well, or the next Get would treat the https address as http.
    try {
        Connect();
    } catch (...) {
        UseTls = true;
        throw;
    }
    UseTls = true;
    OpenTunnel();
}

void TmsHTTPClient::OpenTunnel()
{
    // CONNECT names the port always, the scheme's own included.
    QByteArray authority = HostField();
    // HostField leaves out the scheme's own port; the result then equals the bare host and the
    // port is added here, as in "example.com:443".
    if (SplitHostPort(Host()).Host.toUtf8() == authority)
        authority += ':' + QByteArray::number(Port);
    QByteArray request = "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n";
    if (ProxyAuthorization)
        request += "Proxy-Authorization: " + BasicCredentials(ProxyUserName, ProxyPassword) + "\r\n";
    request += "\r\n";
    SendBuffer(request.constData(), request.size());
    const QByteArray statusLine = ReadHeaderLine();
    if (statusLine == "ERR")
        RaiseSocketError(11003);
    // Reads up to the empty line that ends the proxy's head, so that the next bytes belong to the
    // TLS handshake.
    for (QByteArray line = statusLine; !line.isEmpty();) {
        line = ReadHeaderLine();
        if (line == "ERR")
            RaiseSocketError(11003);
    }
    const int status = StatusOf(statusLine);
    // Any 2xx opens the tunnel. Others, such as 407 or an unreadable status of -1, are raised with
    // the proxy's status line.
    if (status < 200 || status > 299)
        throw EmsServerError(statusLine);
    StartTLS(SplitHostPort(Host()).Host);
}

// The port goes into the Host field when it is not the scheme's own, so that
// the server builds its redirects for the address that was asked.
QByteArray TmsHTTPClient::HostField() const
{
    const THostPort server = SplitHostPort(Host());
    const QString& host = server.Host;
    const quint16 scheme = UseTls ? kHttpsPort : kHttpPort;
    // A host that differs from the trimmed Host() had something split off, so the port from the
    // address is used; otherwise Port applies. With http, "example.com:8080" stays as it is, and
    // port 80 is left out.
    const quint16 port = host != Host().trimmed() ? server.Port : Port;
    if (port == 0 || port == scheme)
        return host.toUtf8();
    return (host + QLatin1Char(':') + QString::number(port)).toUtf8();
}

// A proxy that forwards plain http needs the full address to know where to go. A direct or
// tunneled server gets only the path.
QByteArray TmsHTTPClient::RequestTarget() const
{
    if (Proxy().isEmpty() || UseTls)
        return FRequestPath.toUtf8();
    QString target = FURL;
    if (!target.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        target.prepend(QStringLiteral("http://"));
    if (!target.mid(7).contains(QLatin1Char('/')))
        target += QLatin1Char('/');
    return target.toUtf8();
}

QByteArray TmsHTTPClient::BuildRequest() const
{
    QByteArray request = "GET " + RequestTarget() + " HTTP/1.1\r\n";
    request += "Host: " + HostField() + "\r\n";
    request += "Accept: */*\r\n";
    if (Authorization)
        request += "Authorization: " + BasicCredentials(UserName, Password) + "\r\n";
    // Through a tunnel the proxy has had its credentials already.
    if (ProxyAuthorization && !Proxy().isEmpty() && !UseTls)
        request += "Proxy-Authorization: " + BasicCredentials(ProxyUserName, ProxyPassword) + "\r\n";
    if (!UserAgent.isEmpty())
        request += "User-Agent: " + UserAgent.toUtf8() + "\r\n";
    request += "Connection: close\r\n\r\n";
    return request;
}

// Stores the lines up to and including the empty one. That makes Headers non-empty after any
// answer, which Get uses to tell a bad status line from no answer.
int TmsHTTPClient::ReadResponseHead()
{
    Headers.clear();
    for (;;) {
        QByteArray line;
        try {
            // Only EmsError is caught; time-outs and cancels have other base types and pass
            // straight to the caller.
            line = ReadHeaderLine();
        } catch (const EmsError&) {
            // A close before the first line: no response at all.
            if (Headers.isEmpty() && PeerClosed())
                return -1;
            throw;
        }
        if (line == "ERR")
            RaiseSocketError(11003);
        Headers.append(line);
        if (line.isEmpty())
            break;
    }
    return StatusOf(Headers.first());
}

void TmsHTTPClient::ReadResponseBody()
{
    // Chunked coding is checked first and wins over a Content-Length, as HTTP/1.1 demands.
    if (GetHeaderField(Headers, QStringLiteral("Transfer-Encoding")).trimmed().toLower() == QLatin1String("chunked")) {
        ReceiveChunked(&ResponseBody);
    } else {
        bool ok = false;
        qint64 length = GetHeaderField(Headers, QStringLiteral("Content-Length")).trimmed().toLongLong(&ok);
        // A missing, malformed or negative length becomes -1, meaning unknown.
        if (!ok || length < 0)
            length = -1;
        ReceiveStream(&ResponseBody, length, 0);
    }
    ResponseBody.seek(0);
}

void TmsHTTPClient::ClearBody()
{
    // QBuffer ignores setData while it is open, so it must be closed first and opened again after.
    ResponseBody.close();
    ResponseBody.setData(QByteArray());
    ResponseBody.open(QIODevice::ReadWrite);
}
