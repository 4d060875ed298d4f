// The viewer of a shown message: the program's page viewer with the message
// document's display job, its link rules and its status texts. The message
// window around it (header bar, tabs, buttons) places it.
#pragma once
#include "mail/ui/CViewerLinks.h"
#include "mail/transport/IHTTPImageWindow.h"
#include "mail/ui/CMessageDisplay.h"
#include "mail/ui/CRemotePictures.h"
#include "shell/ICommandTargets.h"

#include <QMultiHash>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QMenu;
class QStackedLayout;
class THtmlOverviewViewer;

class TMessageViewer : public QWidget, public IMessageDocumentView, public IHTTPImageWindow {
public:
    explicit TMessageViewer(QWidget* parent = nullptr);
    ~TMessageViewer() override;

    THtmlOverviewViewer& Html() const { return *FHtml; }
    TMessageDisplay& Display() { return *FDisplay; }

    // Folders whose files the pages may show (attachments, the private parts
    // folder); their links open files only outside dataFolder itself.
    void SetAllowedFolders(const QStringList& folders, const QString& dataFolder = QString());
    QStringList AllowedFolders() const { return FAllowed; }
    // The folders whose files a link of the page hands out, as they are now.
    QStringList LinkedFolders() const { return LinkFolders(FAllowed, FDataFolder); }
    // Shows text in place of the page until the document arrives ("Opening the message...").
    void ShowPlaceholder(const QString& text);
    QString PlaceholderText() const;
    bool PlaceholderShown() const;
    // Empties the page.
    void Clear();
    // The width of a picture file, for the document's pictures wider than the viewer.
    static int PictureWidth(const QString& path);

    // The remote pictures of the shown message: the switches, the fetches.
    TRemotePictureQueue& Pictures() { return FPictures; }
    // A picture's cache file name (a plain name under "Cache/" of the data
    // folder), made from the shown message and the address.
    std::function<QString(const QString& address)> PictureCacheName;
    std::function<THTTPProxySettings()> Proxy;
    // AskProxyPassword's question to the settings' secret store.
    std::function<bool(std::function<void()> answered)> AskProxySecret;
    // Before a new message and when the window goes: every fetch is let go,
    // nothing waits for a picture.
    void RemoveActiveThreads();

    // HTMLRightClick: web links get the link menu (PopupWeb), a file inside
    // the allowed folders the file menu; the page, a part and an address go
    // to the window's menus below; program commands get none.
    void HTMLRightClick(const QString& link, const QPoint& global);
    std::function<void(const QPoint& global)> OnPageMenu;
    std::function<void(int part, const QPoint& global)> OnPartMenu;
    // The address keeps its "tavoaddress:" or "mailto:".
    std::function<void(const QString& address, const QPoint& global)> OnAddressMenu;
    QMenu* PopupWeb() const { return FPopupWeb; }
    // The link last right-clicked.
    QString LastLink() const { return FLastLink; }
    // The link under the pointer; empty over no link.
    QString HoveredLink() const { return FHoveredLink; }

    // HTMLHotSpotClick: the link rules of a message page.
    void HotSpotClick(const QString& url);

    // Where links leave the viewer; the sender is this viewer's message window.
    TCommandSender Sender;
    std::function<void(const QString& url)> OnNewMessageTo;
    std::function<void(const QString& url)> OnGoToNewsgroup;
    std::function<void(const QString& path)> OnOpenFile;
    std::function<void(int kind, const QString& text)> OnStatus;
    // A document finished loading into the page.
    std::function<void(bool ok)> OnDocumentLoaded;

    // IMessageDocumentView
    void SetDocumentFonts(const QString& family, int pointSize, const QString& monoFamily, int monoPointSize) override;
    void LoadDocument(const QString& html, const QStringList& contentIds, const QString& pictureKey) override;
    void ShowContent() override;

    // IHTTPImageWindow
    bool Closing() const override { return FClosing; }
    THTTPProxySettings ProxySettings() const override;
    bool AskProxyPassword(std::function<void()> answered) override;
    bool InsertImage(const QString& source, QIODevice& image) override;
    void FetchEnded(THTTPThread* fetch) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void HTMLImageRequest(const QString& address, const std::function<void(const QByteArray&)>& reply);
    void IterateThread();

    THtmlOverviewViewer* FHtml = nullptr;
    QLabel* FPlaceholder = nullptr;
    QStackedLayout* FStack = nullptr;
    std::unique_ptr<TMessageDisplay> FDisplay;
    QStringList FAllowed;
    QString FDataFolder;
    QStringList FContentIds;
    TRemotePictureQueue FPictures;
    QTimer FHTTPTimer;
    QMultiHash<QString, std::function<void(const QByteArray&)>> FWaiting;
    // The running fetches with the address each brings.
    QHash<THTTPThread*, QString> FFetches;
    bool FClosing = false;
    QMenu* FPopupWeb = nullptr;
    QString FLastLink;
    QString FHoveredLink;
};
