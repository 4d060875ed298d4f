// The message library's HTTP/1.1 client: one GET per call over a fresh
// connection, with Basic authorization, a proxy, chunked bodies and https.
#pragma once
#include "mail/model/CmsHeaders.h"
#include "mail/transport/CmsSocket.h"

#include <QBuffer>

class TmsHTTPClient : public TmsClientSocket {
public:
    TmsHTTPClient();

    // Addresses of this length or more are not requested at all.
    static constexpr int kMaxUrlLength = 512;

    QString URL() const { return FURL; }
    // Takes "http://", "https://" or no scheme; the host may carry ":port".
    void SetURL(const QString& value);

    bool Authorization = false;
    QString UserName;
    QString Password;
    bool ProxyAuthorization = false;
    QString ProxyUserName;
    QString ProxyPassword;
    QString UserAgent;
    // After a request: the status line, the header lines and the empty line.
    TmsHeaders Headers;

    // The last response body, positioned at 0 after a request.
    QBuffer ResponseBody;
    QString RequestPath() const { return FRequestPath; }
    bool Secure() const { return UseTls; }

    // One GET of URL: the status code; 0 without a request when URL is too
    // long; -1 when no header line arrived.
    int Get();
    void ClearBody();

private:
    void OpenConnection();
    void OpenTunnel();
    QByteArray BuildRequest() const;
    QByteArray HostField() const;
    QByteArray RequestTarget() const;
    int ReadResponseHead();
    void ReadResponseBody();

    QString FURL;
    QString FRequestPath = QStringLiteral("/");
};
