#include "shell/forms/FAppViewer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace {

QString& DataFolder()
{
    static QString folder;
    return folder;
}

// The base address of our pages; nothing is ever loaded from it.
const QUrl kBaseUrl(QStringLiteral("res://page/"));

// "res://name" from the program's resources.
class TResSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        QString name = job->requestUrl().toString().mid(6);
        while (name.startsWith(QLatin1Char('/')))
            name.remove(0, 1);
        QFile file(QStringLiteral(":/") + name);
        if (name.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* buffer = new QBuffer(job);
        buffer->setData(file.readAll());
        buffer->open(QIODevice::ReadOnly);
        const QByteArray type = name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? "image/png"
                                : name.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)
                                    ? "image/svg+xml"
                                    : "application/octet-stream";
        job->reply(type, buffer);
    }
};

// Every request of every page: no network, local files only in the data folder.
class TRequestGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme().toLower();
        if (scheme == u"res" || scheme == u"data" || scheme == u"about")
            return;
        if (scheme == u"file") {
            const QString folder = DataFolder();
            const QString path = QDir::cleanPath(url.toLocalFile());
            if (!folder.isEmpty() && path.startsWith(QDir::cleanPath(folder) + QLatin1Char('/')))
                return;
        }
        info.block(true);
    }
};

// The program's link schemes: a click on one ends here (the engine does not ask
// the page first), is reported and goes no further.
class TLinkSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    TLinkSchemeHandler(std::function<void(const QString&)> onLink, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), FOnLink(std::move(onLink))
    {
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QString url = job->requestUrl().toString(QUrl::FullyEncoded);
        const bool clicked = job->requestMethod() == "GET";
        job->fail(QWebEngineUrlRequestJob::RequestAborted);
        if (clicked && FOnLink)
            QMetaObject::invokeMethod(parent(), [onLink = FOnLink, url] { onLink(url); }, Qt::QueuedConnection);
    }

private:
    std::function<void(const QString&)> FOnLink;
};

QWebEngineProfile* NewViewerProfile(QObject* owner, const std::function<void(const QString&)>& onLink)
{
    auto* p = new QWebEngineProfile(owner);
    for (const char* scheme : {"tavocommand", "tavoaddress", "tavodecrypt", "tavomessagepart"})
        p->installUrlSchemeHandler(scheme, new TLinkSchemeHandler(onLink, p));
    p->setHttpCacheType(QWebEngineProfile::NoCache);
    p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    p->setUrlRequestInterceptor(new TRequestGuard(p));
    p->installUrlSchemeHandler("res", new TResSchemeHandler(p));
    QWebEngineSettings* s = p->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    return p;
}

class TViewerPage : public QWebEnginePage {
public:
    std::function<void(const QString&)> OnLink;
    // Set while a page we gave is on its way in.
    bool Expecting = false;

    TViewerPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted) {
            if (OnLink)
                OnLink(url.toString(QUrl::FullyEncoded));
            return false;
        }
        // Only the page we set ourselves is ever loaded.
        if (!isMainFrame || type == NavigationTypeRedirect || type == NavigationTypeBackForward)
            return false;
        const bool ours = Expecting || url.scheme() == u"data";
        Expecting = false;
        return ours;
    }

    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

} // namespace

struct THtmlOverviewViewer::TPrivate {
    QWebEngineView* View = nullptr;
    TViewerPage* Page = nullptr;
    QColor Background = Qt::white;
    QColor Text = Qt::black;
    QString FontFamily;
    int FontSize = 0;
};

THtmlOverviewViewer::THtmlOverviewViewer(QWidget* parent) : QWidget(parent), d(std::make_unique<TPrivate>())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->View = new QWebEngineView(this);
    QWebEngineProfile* profile = NewViewerProfile(this, [this](const QString& url) {
        if (OnHotSpotClick)
            OnHotSpotClick(url);
    });
    d->Page = new TViewerPage(profile, d->View);
    d->Page->OnLink = [this](const QString& url) {
        if (OnHotSpotClick)
            OnHotSpotClick(url);
    };
    d->View->setPage(d->Page);
    d->View->setContextMenuPolicy(Qt::NoContextMenu);
    d->View->setAcceptDrops(false);
    layout->addWidget(d->View);
    connect(d->Page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (OnLoaded)
            OnLoaded(ok);
    });
}

THtmlOverviewViewer::~THtmlOverviewViewer() = default;

void THtmlOverviewViewer::SetDataFolder(const QString& folder)
{
    DataFolder() = folder;
}

void THtmlOverviewViewer::LoadHtml(const QString& html)
{
    FHtml = html;
    d->Page->setBackgroundColor(d->Background);
    d->Page->Expecting = true;
    d->Page->setHtml(html, kBaseUrl);
}

void THtmlOverviewViewer::Clear()
{
    LoadHtml(QStringLiteral("<html><body></body></html>"));
}

void THtmlOverviewViewer::SetColours(const QColor& background, const QColor& text)
{
    d->Background = background;
    d->Text = text;
    d->Page->setBackgroundColor(background);
}

void THtmlOverviewViewer::SetDefaultFont(const QString& family, int pointSize)
{
    d->FontFamily = family;
    d->FontSize = pointSize;
    QWebEngineSettings* s = d->Page->settings();
    if (!family.isEmpty())
        s->setFontFamily(QWebEngineSettings::StandardFont, family);
    if (pointSize > 0)
        s->setFontSize(QWebEngineSettings::DefaultFontSize, pointSize * 96 / 72);
}

QWidget* THtmlOverviewViewer::View() const
{
    return d->View;
}

void THtmlOverviewViewer::ToPlainText(const std::function<void(const QString&)>& fn) const
{
    d->Page->toPlainText(fn);
}

void THtmlOverviewViewer::ClickElement(const QString& selector, const std::function<void(bool)>& fn) const
{
    const QString script =
        QStringLiteral("(function(){var e=document.querySelector(%1);if(!e)return false;e.click();return true;})()")
            .arg(QStringLiteral("'") + QString(selector).replace(u'\'', QStringLiteral("\\'")) + u'\'');
    d->Page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [fn](const QVariant& v) { fn(v.toBool()); });
}
