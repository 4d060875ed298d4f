// The HTTP client against the HTTP peer (plain, https with the test CA, and
// the peer acting as a proxy).
#include "mail/transport/tests/support/TPeers.h"

#include "mail/transport/CmsConnection.h"
#include "mail/transport/CmsErrors.h"
#include "mail/transport/CmsHTTPClient.h"
#include "platform/CVersion.h"

#include <QFile>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The scheme also serves as the key under which the peer publishes its port, so "https" selects
// both the URL prefix and the TLS port.
QString PeerUrl(const char* scheme, const char* path)
{
    TPeer& peer = TPeers::Instance().Http();
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(QLatin1String(scheme))
        .arg(peer.Port(QLatin1String(scheme)))
        .arg(QLatin1String(path));
}

// The head of the last request the peer received, line by line.
QList<QByteArray> LastRequest()
{
    QFile log(TPeers::Instance().Http().Value(QStringLiteral("dir")) + QStringLiteral("/requests.log"));
    log.open(QIODevice::ReadOnly);
    const QByteArray all = log.readAll();
    // The log collects all requests, so the last "GET " marks the newest one. A CONNECT does not
    // match: after a tunneled request this finds the GET sent inside the tunnel.
    const qsizetype start = all.lastIndexOf("GET ");
    QList<QByteArray> lines = all.mid(start).split('\n');
    for (QByteArray& line : lines)
        line = line.trimmed();
    // Drops the blank line that ends the head, so callers can compare the list with the request
    // lines alone.
    lines.removeAll(QByteArray());
    return lines;
}

// Counts GET requests since the peer started. Tests share that peer, so only the difference
// between two calls means anything.
int RequestCount()
{
    QFile log(TPeers::Instance().Http().Value(QStringLiteral("dir")) + QStringLiteral("/requests.log"));
    log.open(QIODevice::ReadOnly);
    return int(log.readAll().count("GET "));
}

// Built from the version constants, so that a new version number needs no change in the tests.
QByteArray ExpectedUserAgent()
{
    return QByteArray("User-Agent: ") + SorlaVersion::kProductName + '/' + QByteArray::number(SorlaVersion::kMajor)
           + '.' + QByteArray::number(SorlaVersion::kMinor);
}

class HttpClient : public ::testing::Test {
protected:
    // The https cases need the test CA. The setting belongs to the class and outlives a client, so
    // TearDown clears it.
    void SetUp() override { TmsConnection::SetExtraCaFile(TPeers::Instance().CaFile()); }
    void TearDown() override { TmsConnection::SetExtraCaFile(QString()); }
};

// One request and its expected outcome. Body is a QByteArray because the image contains zero
// bytes, which would end a C string.
struct GetCase {
    const char* Scheme;
    const char* Path;
    bool Authorize;
    int Status;
    QByteArray Body;
    const char* Why;
};

TEST_F(HttpClient, Responses)
{
    // The image is stored in the directory the peer serves from, and it must be closed before the
    // first request for it. Its 70000 bytes step by 7, which runs through all 256 byte values
    // before repeating.
    QFile file(TPeers::Instance().Http().Value(QStringLiteral("dir")) + QStringLiteral("/files/image.bin"));
    QByteArray image;
    for (int i = 0; i < 70000; ++i)
        image += char(i * 7);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(image);
    file.close();
    const GetCase cases[] = {
        {"http", "/redirect/0", false, 200, "end of redirects\n", "Content-Length body"},
        {"http", "/files/image.bin", false, 200, image, "binary body over several reads"},
        {"http", "/redirect/3", false, 302, "moved\n", "a redirect is the caller's to follow"},
        {"http", "/see-other", false, 303, "moved\n", "303 reported as it is"},
        {"http", "/chunked", false, 200, "abcdefghijklmnopqrstuvwxyz01234", "chunks with an extension and a trailer"},
        {"http", "/close", false, 200, QByteArray("body until the close\n").repeated(100), "body ending at the close"},
        {"http", "/missing", false, 404, "not found\n", "404 with its body"},
        {"http", "/auth", true, 200, "authorized\n", "Basic credentials accepted"},
        {"http", "/auth", false, 401, "who are you\n", "no credentials without Authorization"},
        {"https", "/files/image.bin", false, 200, image, "https checked against the test CA"},
        {"https", "/chunked", false, 200, "abcdefghijklmnopqrstuvwxyz01234", "chunked over TLS"},
    };
    for (const auto& c : cases) {
        TmsHTTPClient http;
        http.SetURL(PeerUrl(c.Scheme, c.Path));
        // The credentials below are set in all cases, so the /auth case that expects 401 shows
        // that this flag alone decides whether they are sent.
        http.Authorization = c.Authorize;
        http.UserName = QString::fromLatin1(kPeerUser);
        http.Password = QString::fromLatin1(kPeerPassword);
        // Get returns 302, 401 and 404 like any other status instead of throwing, and the body the
        // server sent with them is kept.
        EXPECT_EQ(http.Get(), c.Status) << c.Why;
        EXPECT_EQ(http.ResponseBody.data(), c.Body) << c.Why;
        // The body must be rewound after it is filled, so that a caller can read it from the start
        // at once.
        EXPECT_EQ(http.ResponseBody.pos(), 0) << c.Why;
        EXPECT_FALSE(http.IsConnected()) << c.Why;
        ASSERT_FALSE(http.Headers.isEmpty()) << c.Why;
        EXPECT_TRUE(http.Headers.first().startsWith("HTTP/1.")) << c.Why;
        // Headers holds the head as received: the status line comes first and the blank line that
        // ended it last.
        EXPECT_TRUE(http.Headers.last().isEmpty()) << c.Why;
    }
}

TEST_F(HttpClient, RequestLines)
{
    TmsHTTPClient http;
    http.SetURL(PeerUrl("http", "/auth"));
    http.Authorization = true;
    http.UserName = QString::fromLatin1(kPeerUser);
    http.Password = QString::fromLatin1(kPeerPassword);
    http.UserAgent = QStringLiteral("Sorla/%1.%2").arg(SorlaVersion::kMajor).arg(SorlaVersion::kMinor);
    ASSERT_EQ(http.Get(), 200);
    const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(TPeers::Instance().Http().Port(QStringLiteral("http")));
    // The Authorization value is the Base64 form of user, colon and password. It is written out
    // here, so a change to kPeerUser or kPeerPassword needs a new value.
    const QList<QByteArray> expected {"GET /auth HTTP/1.1", host, "Accept: */*", "Authorization: Basic c29ybGE6c2VjcmV0",
                                      ExpectedUserAgent(), "Connection: close"};
    // Compares the complete list, so an added, missing or moved header line fails the test.
    EXPECT_EQ(LastRequest(), expected);
}

TEST_F(HttpClient, ProxyGetsTheWholeAddress)
{
    // Names under .invalid never resolve, so an answer can only come through the proxy. The second
    // address has no path: the request must add "/" and keep port 8080 in both the target and the
    // Host line.
    struct ProxyCase {
        const char* Url;
        const char* Target;
        const char* Host;
    } const cases[] = {
        {"http://sorla.invalid/redirect/0", "GET http://sorla.invalid/redirect/0 HTTP/1.1", "Host: sorla.invalid"},
        {"http://sorla.invalid:8080", "GET http://sorla.invalid:8080/ HTTP/1.1", "Host: sorla.invalid:8080"},
    };
    for (const auto& c : cases) {
        TmsHTTPClient http;
        http.SetProxy(QStringLiteral("127.0.0.1:%1").arg(TPeers::Instance().Http().Port(QStringLiteral("http"))));
        http.SetURL(QString::fromLatin1(c.Url));
        http.ProxyAuthorization = true;
        http.ProxyUserName = QStringLiteral("proxy");
        http.ProxyPassword = QStringLiteral("pass word");
        http.Get();
        EXPECT_EQ(GetHeaderField(http.Headers, QStringLiteral("X-Proxied")), QStringLiteral("yes")) << c.Url;
        const QList<QByteArray> request = LastRequest();
        // Stops the test before at(0) and at(1) could index past the end of a short list.
        ASSERT_GE(request.size(), 4);
        EXPECT_EQ(request.at(0), c.Target);
        EXPECT_EQ(request.at(1), c.Host);
        // The space in the password must go into the Base64 text unchanged, without URL encoding.
        EXPECT_TRUE(request.contains("Proxy-Authorization: Basic " + QByteArray("proxy:pass word").toBase64())) << c.Url;
    }
}

TEST_F(HttpClient, HttpsThroughAProxyTunnel)
{
    TPeer& peer = TPeers::Instance().Http();
    TmsHTTPClient http;
    http.SetProxy(QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("http"))));
    // The peer plays both parts: its http port is the proxy, its https port the server behind the
    // tunnel. The client sends a CONNECT in the clear and then speaks TLS and HTTP through the
    // opened connection.
    http.SetURL(QStringLiteral("https://localhost:%1/chunked").arg(peer.Port(QStringLiteral("https"))));
    http.ProxyAuthorization = true;
    http.ProxyUserName = QStringLiteral("proxy");
    http.ProxyPassword = QStringLiteral("secret");
    ASSERT_EQ(http.Get(), 200);
    EXPECT_EQ(http.ResponseBody.data(), "abcdefghijklmnopqrstuvwxyz01234");
    EXPECT_TRUE(GetHeaderField(http.Headers, QStringLiteral("X-Proxied")).isEmpty()) << "the proxy saw no GET";
    const QList<QByteArray> request = LastRequest();
    // Inside the tunnel the client talks to the server itself, so the request line has only the
    // path, unlike the whole address in the plain proxy test.
    EXPECT_EQ(request.first(), "GET /chunked HTTP/1.1");
    for (const QByteArray& line : request)
        EXPECT_FALSE(line.startsWith("Proxy-Authorization")) << "proxy credentials stay outside the tunnel";
    // The CONNECT came before the last GET, where LastRequest begins, so the whole log is searched
    // for it.
    QFile log(peer.Value(QStringLiteral("dir")) + QStringLiteral("/requests.log"));
    log.open(QIODevice::ReadOnly);
    const QByteArray all = log.readAll();
    const QByteArray connect = "CONNECT localhost:" + QByteArray::number(peer.Port(QStringLiteral("https"))) + " HTTP/1.1";
    EXPECT_TRUE(all.contains(connect));
    EXPECT_TRUE(all.contains(QByteArray("Proxy-Authorization: Basic " + QByteArray("proxy:secret").toBase64())));

    // This client sets no proxy credentials, and the proxy answers its CONNECT with 407. Get must
    // throw with that status line, and no connection may stay open.
    TmsHTTPClient refused;
    refused.SetProxy(QStringLiteral("127.0.0.1:%1").arg(peer.Port(QStringLiteral("http"))));
    refused.SetURL(QStringLiteral("https://auth.invalid/x"));
    try {
        refused.Get();
        ADD_FAILURE() << "a refused tunnel was used";
    } catch (const EmsServerError& e) {
        EXPECT_TRUE(e.Message().startsWith(QLatin1String("HTTP/1.0 407")) || e.Message().startsWith(QLatin1String("HTTP/1.1 407"))) << e.what();
    }
    EXPECT_FALSE(refused.IsConnected());
}

TEST_F(HttpClient, AddressOf512CharactersIsNotRequested)
{
    const int before = RequestCount();
    TmsHTTPClient http;
    QString url = PeerUrl("http", "/files/");
    // Pads the address to exactly kMaxUrlLength characters. With a five-digit port the start takes
    // 29, so 483 are added to reach 512.
    url += QString(TmsHTTPClient::kMaxUrlLength - url.size(), QLatin1Char('a'));
    http.SetURL(url);
    // Zero means that nothing was requested. One character less is sent, and the 404 proves that
    // it reached the server, as no such file exists.
    EXPECT_EQ(http.Get(), 0);
    EXPECT_FALSE(http.IsConnected());
    http.SetURL(url.chopped(1));
    EXPECT_EQ(http.Get(), 404);
    EXPECT_EQ(RequestCount(), before + 1) << "only the 511-character address reached the server";
}

TEST_F(HttpClient, HeadByteOver127Fails)
{
    TmsHTTPClient http;
    http.SetURL(PeerUrl("http", "/head8bit"));
    try {
        http.Get();
        ADD_FAILURE() << "an 8-bit head byte was accepted";
    } catch (const EWinsockError& e) {
        EXPECT_EQ(e.Code(), 11003);
        EXPECT_STREQ(e.what(), "[11003] Non-Recoverable errors: FORMERR, REFUSED, NOTIMP");
    }
    EXPECT_FALSE(http.IsConnected());
}

TEST_F(HttpClient, CertificateRefusedWithoutTheTestCA)
{
    // Takes back what SetUp installed, so the peer's certificate no longer leads to a known CA.
    // With the CA the same path is an ordinary 200.
    TmsConnection::SetExtraCaFile(QString());
    TmsHTTPClient http;
    http.SetURL(PeerUrl("https", "/redirect/0"));
    EXPECT_THROW(http.Get(), EmsCertificateError);
}

// Checks how SetURL splits an address; no request is made. A missing scheme counts as http, a
// missing port becomes 80 or 443, a missing path becomes "/", the scheme may be in capitals, and
// an IPv6 host keeps its brackets.
TEST_F(HttpClient, AddressParts)
{
    struct UrlCase {
        const char* Url;
        const char* Host;
        quint16 Port;
        const char* Path;
        bool Secure;
    } const cases[] = {
        {"http://example.org/a/b?c=d", "example.org", 80, "/a/b?c=d", false},
        {"HTTP://example.org:8080", "example.org", 8080, "/", false},
        {"https://example.org/x", "example.org", 443, "/x", true},
        {"example.org/y", "example.org", 80, "/y", false},
        {"http://[::1]:81/z", "[::1]", 81, "/z", false},
    };
    for (const auto& c : cases) {
        TmsHTTPClient http;
        http.SetURL(QString::fromLatin1(c.Url));
        EXPECT_EQ(http.Host(), QLatin1String(c.Host)) << c.Url;
        EXPECT_EQ(http.Port, c.Port) << c.Url;
        EXPECT_EQ(http.RequestPath(), QLatin1String(c.Path)) << c.Url;
        EXPECT_EQ(http.Secure(), c.Secure) << c.Url;
    }
}

// A close before any byte of the response (the request has five lines).
TEST_F(HttpClient, NoResponseAtAll)
{
    TPeer peer = TPeers::Instance().Responder({QJsonObject {{QStringLiteral("expect"), 5}}});
    TmsHTTPClient http;
    http.SetURL(QStringLiteral("http://127.0.0.1:%1/").arg(peer.Port(QStringLiteral("port"))));
    // -1 stands for a connection that closed without a response, which keeps it apart from the 0
    // for an address that was not requested.
    EXPECT_EQ(http.Get(), -1);
    EXPECT_TRUE(http.ResponseBody.data().isEmpty());
}

} // namespace
