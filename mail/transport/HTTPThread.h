// The fetch of one remote image of an HTML message: a worker that follows
// redirects, then caches the image and hands it to the message window on the
// main thread. It frees itself once it has ended.
#pragma once
#include "foundation/CWorkerThread.h"

#include <QByteArray>
#include <QString>

class IHTTPImageWindow;
class TmsHTTPClient;

class THTTPThread : public TWorkerThread {
public:
    static constexpr int kMaxRequests = 7;
    static constexpr int kMaxDeliveries = 11;
    static constexpr int kTimeOutSeconds = 30;

    // Created idle: the window sets CacheFileName, then calls start().
    THTTPThread(const QString& baseAddress, const QString& source, IHTTPImageWindow* window);

    // A plain file name under "Cache/" in the data folder; anything else is
    // not written.
    QString CacheFileName;
    // Milliseconds between two offers of an image the viewer did not take.
    int RetryInterval = 250;

    // Main thread: the window closes or shows another message. The fetch is
    // canceled and delivers nothing.
    void DropWindow();

    // Source when it is an http address, else the base address followed by
    // Source; blanks become "%20".
    static QString ImageAddress(const QString& baseAddress, const QString& source);
    // A Location value against the address that answered with it; empty for a
    // scheme other than http and https.
    static QString ResolveLocation(const QString& current, const QString& location);

protected:
    void run() override;

private:
    void Setup(TmsHTTPClient& client);
    QByteArray Fetch(TmsHTTPClient& client);
    bool Deliver(const QByteArray& image, bool& written);
    void Ended();

    QString FBaseAddress;
    QString FSource;
    IHTTPImageWindow* FWindow; // main thread only
};
