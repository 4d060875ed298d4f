// Remote pictures of a shown message. The document's <img> sources on the
// network are written as the viewer's own picture scheme, so that nothing
// leaves the machine unless the window's switches fetch it; the window's
// queue starts at most three fetches at a time, one new per timer tick.
#pragma once
#include <QString>
#include <QStringList>

inline constexpr char kRemotePictureScheme[] = "remotepicture";

// A new key for one page's picture addresses: random, so that no message can
// write an address the viewer takes.
QString NewPictureKey();
// Every <img src> that is an http, https or ftp address (or starts "//")
// becomes "remotepicture:" + key + "/" + the percent-encoded address. Only
// the program writes the key: an address a message's own style names, to
// make a request that depends on the page's content, lacks it.
QString RouteRemotePictures(const QString& html, const QString& key);
// The address a "remotepicture:" URL written under key stands for; empty
// when it is none or written under another key.
QString RemotePictureAddress(const QString& url, const QString& key);

class TRemotePictureQueue {
public:
    static constexpr int kMaxFetches = 3;

    // "&Download Message Images" (off: "Block images") and "Download images
    // for this message only", which lasts until the window is cleared.
    bool DownloadImages = true;
    bool DownloadOnce = false;
    bool Fetching() const { return DownloadImages || DownloadOnce; }

    // A picture the page asks for, not in the cache: queued when fetching,
    // else false (nothing is fetched).
    bool Request(const QString& address);
    // The address to fetch now (fewer than three running), else empty.
    QString NextFetch();
    void FetchEnded();
    bool QueueEmpty() const { return FQueue.isEmpty(); }
    int Running() const { return FRunning; }
    // A new message or the window going: nothing queued, nothing counted.
    void Reset();

private:
    QStringList FQueue;
    int FRunning = 0;
};
