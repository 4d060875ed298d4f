/*
 * Shows a message document in a page widget stacked with a placeholder label, and decides what
 * clicks, right-clicks and remote pictures in it lead to. The display job fills it through
 * LoadDocument() and ShowContent(); links are classified against the content ids and folders held
 * here, then sent to the owner's callbacks or run as page scripts. A picture request is answered
 * from the cache, refused, or parked in FWaiting while a timer starts fetches, which end in
 * InsertImage() and FetchEnded(). Loading or clearing a document lets go of the fetches of the one
 * before.
 */
#include "mail/ui/forms/FMessageViewer.h"

#include "foundation/CDataPaths.h"
#include "mail/transport/HTTPThread.h"
#include "mail/ui/CViewerLinks.h"
#include "shell/CInternalCommand.h"
#include "shell/forms/FAppViewer.h"
#include "shell/forms/FItemProp.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedLayout>

namespace {

// Status kind of the link under the pointer.
constexpr int kHoverStatusKind = 11;

} // namespace

TMessageViewer::TMessageViewer(QWidget* parent) : QWidget(parent)
{
    FStack = new QStackedLayout(this);
    FStack->setContentsMargins(0, 0, 0, 0);
    FHtml = new THtmlOverviewViewer(this);
    FHtml->SetTabLeavesPage();
    FPlaceholder = new QLabel(this);
    FPlaceholder->setAlignment(Qt::AlignCenter);
    FPlaceholder->setAutoFillBackground(true);
    // QStackedLayout makes the first widget added the current one, so the empty page shows until a
    // placeholder is asked for.
    FStack->addWidget(FHtml);
    FStack->addWidget(FPlaceholder);
    // Must exist before SetAllowedFolders() below, which asks it for the part folder.
    FDisplay = std::make_unique<TMessageDisplay>(*this);
    SetAllowedFolders({});
    Sender = {TCommandSender::TKind::MessageWindow, this};
    FHtml->OnHotSpotClick = [this](const QString& url) { HotSpotClick(url); };
    FHtml->OnHotSpotCovered = [this](const QString& url) {
        FHoveredLink = url;
        bool changes = true;
        const QString text = HotSpotCoveredText(url, &changes);
        if (changes && OnStatus)
            OnStatus(kHoverStatusKind, text);
    };
    FHtml->SetRemotePictures([this](const QString& address, const THtmlOverviewViewer::TPictureReply& reply) {
        HTMLImageRequest(address, reply);
    });
    FHtml->SetRightClick([this](const QString& link, const QPoint& at) { HTMLRightClick(link, at); });
    FHTTPTimer.setInterval(250);
    QObject::connect(&FHTTPTimer, &QTimer::timeout, this, [this] { IterateThread(); });
    FHtml->OnLoaded = [this](bool ok) {
        if (OnDocumentLoaded)
            OnDocumentLoaded(ok);
    };
}

TMessageViewer::~TMessageViewer()
{
    FClosing = true;
    // The page's notices must not reach the owner, which is gone when this
    // viewer goes as its child.
    FHtml->OnLoaded = nullptr;
    FHtml->OnHotSpotClick = nullptr;
    FHtml->OnHotSpotCovered = nullptr;
    // Answers the waiting picture requests while the page, a child that QWidget deletes later,
    // still exists to take them.
    RemoveActiveThreads();
    // The job may still hand over: it must find no view.
    FDisplay.reset();
}

void TMessageViewer::SetAllowedFolders(const QStringList& folders, const QString& dataFolder)
{
    FAllowed = folders;
    // The list is replaced, not extended, so the display job's part folder has to be added again
    // on each call, as it is at that time.
    if (!FDisplay->PartFolder().isEmpty())
        FAllowed << FDisplay->PartFolder();
    FDataFolder = dataFolder;
    FHtml->SetAllowedFolders(FAllowed);
}

void TMessageViewer::ShowPlaceholder(const QString& text)
{
    FPlaceholder->setText(text);
    FStack->setCurrentWidget(FPlaceholder);
}

QString TMessageViewer::PlaceholderText() const
{
    return FPlaceholder->text();
}

bool TMessageViewer::PlaceholderShown() const
{
    return FStack->currentWidget() == FPlaceholder;
}

void TMessageViewer::Clear()
{
    // The job goes first, so it cannot load a document into the page emptied below.
    FDisplay->Cancel();
    RemoveActiveThreads();
    FContentIds.clear();
    FHtml->SetContentIds({});
    FHtml->Clear();
    FStack->setCurrentWidget(FHtml);
}

int TMessageViewer::PictureWidth(const QString& path)
{
    // QImageReader takes the size from the file's header where the format allows, without decoding
    // the picture. An unreadable file gives 0.
    QImageReader reader(path);
    const QSize size = reader.size();
    return size.isValid() ? size.width() : 0;
}

void TMessageViewer::SetDocumentFonts(const QString& family, int pointSize, const QString& monoFamily, int)
{
    FHtml->SetDefaultFont(family, pointSize);
    Q_UNUSED(monoFamily);
}

void TMessageViewer::LoadDocument(const QString& html, const QStringList& contentIds, const QString& pictureKey)
{
    // Requests of the previous document are answered empty before the new one can make its own.
    // The stack is not switched here: a placeholder stays in front until ShowContent().
    RemoveActiveThreads();
    FContentIds = contentIds;
    FHtml->SetContentIds(contentIds);
    FHtml->LoadDocument(html, pictureKey);
}

void TMessageViewer::ShowContent()
{
    FStack->setCurrentWidget(FHtml);
}

void TMessageViewer::HotSpotClick(const QString& url)
{
    // LinkedFolders() is worked out at each click, so folders changed since the page loaded count
    // at once.
    const TViewerLinkTarget target = ClassifyViewerLink(url, FContentIds, LinkedFolders());
    switch (target.Kind) {
    case TViewerLink::Toggle:
        FHtml->RunAppScript(ToggleScript(target.Value));
        break;
    case TViewerLink::Anchor:
        FHtml->RunAppScript(AnchorScript(target.Value));
        break;
    case TViewerLink::Program:
    case TViewerLink::Web:
        HandleInternalLink(target.Value, Sender);
        break;
    case TViewerLink::MailTo:
        if (OnNewMessageTo)
            OnNewMessageTo(target.Value);
        break;
    case TViewerLink::News:
        if (OnGoToNewsgroup)
            OnGoToNewsgroup(target.Value);
        break;
    case TViewerLink::File:
        if (OnOpenFile)
            OnOpenFile(target.Value);
        break;
    case TViewerLink::Nothing:
        break;
    }
}

// Esc while a document is built: the job is dropped, the placeholder stays.
void TMessageViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && FDisplay->Busy()) {
        FDisplay->Cancel();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A remote picture: from the cache whatever the switches say; else fetched
// when they allow it, or none (no request leaves the machine).
void TMessageViewer::HTMLImageRequest(const QString& address, const std::function<void(const QByteArray&)>& reply)
{
    const QString name = PictureCacheName ? PictureCacheName(address) : QString();
    if (!name.isEmpty()) {
        QFile cached(DataPaths::ResolveDataFile(QStringLiteral("Cache/") + name));
        if (cached.open(QIODevice::ReadOnly)) {
            reply(cached.readAll());
            return;
        }
    }
    // Without a cache name the address never reaches the queue. A refusal still calls reply, so
    // the page is not left waiting.
    if (name.isEmpty() || !FPictures.Request(address)) {
        reply({});
        return;
    }
    // The multi-hash keeps one reply per request: a picture requested twice has two entries under
    // its address, and both are answered when it arrives. start() also restarts a running timer,
    // so the next tick comes 250 ms after the latest accepted request.
    FWaiting.insert(address, reply);
    FHTTPTimer.start();
}

// At most three fetches per window, one new per tick.
void TMessageViewer::IterateThread()
{
    const QString address = FPictures.NextFetch();
    if (!address.isEmpty()) {
        auto* fetch = new THTTPThread(QString(), address, this);
        fetch->CacheFileName = PictureCacheName ? PictureCacheName(address) : QString();
        // Entered before start(), because FetchEnded() ignores fetches it does not find here.
        FFetches.insert(fetch, address);
        fetch->start();
    }
    if (FPictures.QueueEmpty())
        FHTTPTimer.stop();
}

void TMessageViewer::RemoveActiveThreads()
{
    FHTTPTimer.stop();
    for (auto it = FFetches.cbegin(); it != FFetches.cend(); ++it)
        it.key()->DropWindow();
    // Emptying the table makes a late FetchEnded() of a dropped fetch return early, so it cannot
    // count against the queue reset here.
    FFetches.clear();
    FPictures.Reset();
    // Copied and cleared before the calls, since a reply may lead to a new request that changes
    // FWaiting.
    const auto waiting = FWaiting.values();
    FWaiting.clear();
    for (const auto& reply : waiting)
        reply({});
}

THTTPProxySettings TMessageViewer::ProxySettings() const
{
    return Proxy ? Proxy() : THTTPProxySettings{};
}

bool TMessageViewer::AskProxyPassword(std::function<void()> answered)
{
    return AskProxySecret && AskProxySecret(std::move(answered));
}

bool TMessageViewer::InsertImage(const QString& source, QIODevice& image)
{
    const QByteArray data = image.readAll();
    // The requests for this address all get the same bytes. Removing them first leaves
    // FetchEnded() nothing to answer with an empty picture.
    const auto waiting = FWaiting.values(source);
    FWaiting.remove(source);
    for (const auto& reply : waiting)
        reply(data);
    return true;
}

void TMessageViewer::FetchEnded(THTTPThread* fetch)
{
    if (!FFetches.contains(fetch))
        return;
    FPictures.FetchEnded();
    // A fetch that brought nothing leaves its picture empty.
    const QString address = FFetches.take(fetch);
    const auto waiting = FWaiting.values(address);
    FWaiting.remove(address);
    for (const auto& reply : waiting)
        reply({});
}

void TMessageViewer::HTMLRightClick(const QString& link, const QPoint& global)
{
    FLastLink = link;
    const TViewerMenuTarget target = RightClickMenuOf(link, FContentIds, LinkedFolders());
    switch (target.Kind) {
    case TViewerMenu::None:
        return;
    case TViewerMenu::Page:
        if (OnPageMenu)
            OnPageMenu(global);
        return;
    case TViewerMenu::Part:
        if (OnPartMenu)
            OnPartMenu(target.Part, global);
        return;
    case TViewerMenu::Address:
        if (OnAddressMenu)
            OnAddressMenu(target.Value, global);
        return;
    case TViewerMenu::File: {
        bool renameChosen = false;
        ShowShellContextMenu(target.Value, this, global, renameChosen);
        return;
    }
    case TViewerMenu::Web:
        break;
    }
    // Built once and reused. Its actions read FLastLink when chosen, not the link given here,
    // because popup() returns before the user picks and a later right-click shows the same menu
    // for another link.
    if (!FPopupWeb) {
        FPopupWeb = new QMenu(this);
        FPopupWeb->setObjectName(QStringLiteral("PopupWeb"));
        QAction* open = FPopupWeb->addAction(QStringLiteral("&Open Link"), this, [this] { HotSpotClick(FLastLink); });
        FPopupWeb->setDefaultAction(open);
        // The desktop opens web links in a browser window of its choosing.
        FPopupWeb->addAction(QStringLiteral("Open Link in &New Window"), this, [this] { HotSpotClick(FLastLink); });
        FPopupWeb->addAction(QStringLiteral("&Copy URL to Clipboard"), this,
                             [this] { QGuiApplication::clipboard()->setText(FLastLink); });
    }
    FPopupWeb->popup(global);
}
