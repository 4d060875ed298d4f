// What a remote-image fetch needs of the message window that started it. The
// window implements it; every call comes on the main thread.
#pragma once
#include <QString>

#include <functional>

class QIODevice;
class THTTPThread;

// The [Program] proxy keys: ProxyHost, ProxyPort, ProxyUsername, ProxyPassword.
struct THTTPProxySettings {
    QString Host;
    int Port = 80;
    QString UserName;
    QString Password;
};

class IHTTPImageWindow {
public:
    virtual ~IHTTPImageWindow() = default;

    // A closing window takes no images and counts no fetches.
    virtual bool Closing() const = 0;
    // The settings as far as known; never waits on the secret store.
    virtual THTTPProxySettings ProxySettings() const = 0;
    // Asks the store for a proxy password not known yet, without a wait;
    // answered runs once ProxySettings has the answer. False when there is
    // nothing to ask.
    virtual bool AskProxyPassword(std::function<void()> answered) = 0;
    // Hands the image to the viewer; false while the viewer is busy with a
    // document, true once it has taken the image.
    virtual bool InsertImage(const QString& source, QIODevice& image) = 0;
    // One fetch has ended: the window lowers its count of running fetches.
    virtual void FetchEnded(THTTPThread* fetch) = 0;
};
