#include "mail/transport/HTTPThread.h"

#include "foundation/CDataPaths.h"
#include "foundation/CReplaceFile.h"
#include "foundation/CSecretStore.h"
#include "foundation/FProcs.h"
#include "mail/transport/CmsHTTPClient.h"
#include "mail/transport/IHTTPImageWindow.h"
#include "platform/CVersion.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

bool IsRedirect(int status)
{
    return status == 301 || status == 302 || status == 307;
}

QString ProgramUserAgent()
{
    return QStringLiteral("%1/%2.%3").arg(QString::fromLatin1(SorlaVersion::kProductName))
        .arg(SorlaVersion::kMajor).arg(SorlaVersion::kMinor);
}

} // namespace

THTTPThread::THTTPThread(const QString& baseAddress, const QString& source, IHTTPImageWindow* window)
    : FBaseAddress(baseAddress), FSource(source), FWindow(window)
{
    // finished comes from the worker; the queued call brings the end of the
    // fetch to the main thread, where the window's count lives.
    connect(this, &QThread::finished, this, [this] { Ended(); }, Qt::QueuedConnection);
}

void THTTPThread::DropWindow()
{
    FWindow = nullptr;
    Cancel();
}

QString THTTPThread::ImageAddress(const QString& baseAddress, const QString& source)
{
    QString address = source.toLower().startsWith(QLatin1String("http")) ? source : baseAddress + source;
    address.replace(QLatin1Char(' '), QLatin1String("%20"));
    return address;
}

QString THTTPThread::ResolveLocation(const QString& current, const QString& location)
{
    QString base = current;
    if (!base.contains(QLatin1String("://")))
        base.prepend(QStringLiteral("http://"));
    const QUrl target = QUrl(base).resolved(QUrl(location.trimmed()));
    const QString scheme = target.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    return target.toString(QUrl::FullyEncoded);
}

void THTTPThread::run()
{
    TmsHTTPClient client;
    client.Blocking = true;
    client.BindCancelToken(CancelToken());
    QByteArray image;
    // The proxy's password may wait behind the store's unlock prompt: the
    // fetch waits for it here, never the window.
    auto answer = std::make_shared<TSecretAnswer>();
    bool asked = false;
    if (!Synchronize([&] { asked = FWindow && FWindow->AskProxyPassword([answer] { answer->Give(true, true, {}); }); }))
        return;
    if (asked && !answer->Wait(CancelToken().get()))
        return;
    try {
        if (!Synchronize([&] { Setup(client); }))
            return;
        image = Fetch(client);
    } catch (...) {
        CacheFileName.clear();
    }
    bool written = false;
    for (int delivery = 1; delivery <= kMaxDeliveries && !Terminated(); ++delivery) {
        bool accepted = true;
        if (!Synchronize([&] { accepted = Deliver(image, written); }) || accepted)
            break;
        if (delivery < kMaxDeliveries)
            QThread::msleep(ulong(RetryInterval));
    }
}

void THTTPThread::Setup(TmsHTTPClient& client)
{
    client.SetTimeOut(kTimeOutSeconds);
    client.UserAgent = ProgramUserAgent();
    if (!FWindow)
        return;
    const THTTPProxySettings proxy = FWindow->ProxySettings();
    client.SetProxy(proxy.Host);
    client.ProxyPort = quint16(proxy.Port);
    client.ProxyAuthorization = !proxy.UserName.isEmpty();
    if (client.ProxyAuthorization) {
        client.ProxyUserName = proxy.UserName;
        client.ProxyPassword = proxy.Password;
    }
}

// At most kMaxRequests GETs; only 301, 302 and 307 are followed. The image
// is empty when the last answer was no success.
QByteArray THTTPThread::Fetch(TmsHTTPClient& client)
{
    QString address = ImageAddress(FBaseAddress, FSource);
    int status = 0;
    try {
        for (int request = 0; request < kMaxRequests && !address.isEmpty(); ++request) {
            client.SetURL(address);
            status = client.Get();
            if (!IsRedirect(status))
                break;
            address = ResolveLocation(address, GetHeaderField(client.Headers, QStringLiteral("Location")));
        }
    } catch (...) {
        return {};
    }
    if (status > 300 || address.isEmpty())
        return {};
    return client.ResponseBody.data();
}

// Main thread. The image is written to the cache once and offered to the
// viewer on every call until it takes it.
bool THTTPThread::Deliver(const QByteArray& image, bool& written)
{
    if (!FWindow || FWindow->Closing())
        return true;
    if (image.isEmpty() || !IsValidFileName(CacheFileName))
        return true;
    const QString fileName = DataPaths::ResolveDataFile(QStringLiteral("Cache/") + CacheFileName);
    if (!written) {
        if (!MakePrivateFolder(QFileInfo(fileName).path()) || !ReplaceFile(fileName, image))
            return true;
        written = true;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    QBuffer stream;
    stream.setData(file.readAll());
    stream.open(QIODevice::ReadOnly);
    try {
        return FWindow->InsertImage(FSource, stream);
    } catch (...) {
        // A viewer that fails on the image does not get it again.
        return true;
    }
}

void THTTPThread::Ended()
{
    if (FWindow && !FWindow->Closing())
        FWindow->FetchEnded(this);
    deleteLater();
}
