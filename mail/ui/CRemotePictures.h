// Remote pictures of a shown message. The document's <img> sources on the
// network are written as the viewer's own picture scheme, so that nothing
// leaves the machine unless the window's switches fetch it; the window's
// queue starts at most three fetches at a time, one new per timer tick.
#pragma once
#include <QString>
#include <QStringList>

inline constexpr char kRemotePictureScheme[] = "remotepicture";

// Every <img src> that is an http, https or ftp address (or starts "//")
// becomes "remotepicture:" followed by the percent-encoded address.
QString RouteRemotePictures(const QString& html);
// The address a "remotepicture:" URL stands for; empty when it is none.
QString RemotePictureAddress(const QString& url);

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
