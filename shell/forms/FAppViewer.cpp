#include "shell/forms/FAppViewer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QSet>
#include <QMimeDatabase>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineFindTextResult>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QPointer>
#include <QUuid>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace {

// Tab and Shift+Tab in a page of a pane go on to the window's next and
// previous control, as in any other pane: the engine walked the page's links
// in a ring and never let the keyboard out. The engine's own widget, which
// has the focus, comes and goes with the page, so each child is watched.
class TTabLeavesPage : public QObject {
public:
    explicit TTabLeavesPage(QWidget& view) : QObject(&view), FView(view)
    {
        view.installEventFilter(this);
        for (QWidget* child : view.findChildren<QWidget*>())
            child->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                child->installEventFilter(this);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        QWidget* next = NextOutside(forward);
        if (!next)
            return false;
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

private:
    // The next control of the focus chain that takes Tab, past the view's own.
    QWidget* NextOutside(bool forward) const
    {
        QWidget* w = &FView;
        for (int step = 0; step < 10000; ++step) {
            w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
            if (!w || w == &FView)
                return nullptr;
            if (FView.isAncestorOf(w) || w->window() != FView.window() || w->focusProxy())
                continue;
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
                return w;
        }
        return nullptr;
    }

    QWidget& FView;
};

QString& DataFolder()
{
    static QString folder;
    return folder;
}

// What one viewer's handlers share: its document, its "cid:" map and the
// folders its pages may read besides the data folder.
struct TViewerSources {
    QByteArray Document;
    QHash<QString, QString> ContentIds;
    QStringList AllowedFolders;
    THtmlOverviewViewer::TPictureSource RemotePictures;
    // The key of the shown page's picture addresses; none: no picture loads.
    QString PictureKey;

    // The address a "remotepicture:" request stands for, when written under
    // the page's key.
    QString PictureAddress(const QUrl& url) const
    {
        const QString path = url.toString(QUrl::FullyEncoded).section(QLatin1Char(':'), 1);
        if (PictureKey.isEmpty() || !path.startsWith(PictureKey + QLatin1Char('/')))
            return {};
        return QUrl::fromPercentEncoding(path.mid(PictureKey.size() + 1).toLatin1());
    }

    bool MayRead(const QString& file) const
    {
        const QString canonical = QFileInfo(file).canonicalFilePath();
        if (canonical.isEmpty())
            return false;
        QStringList folders = AllowedFolders;
        if (!DataFolder().isEmpty())
            folders << DataFolder();
        for (const QString& folder : std::as_const(folders)) {
            const QString root = QFileInfo(folder).canonicalFilePath();
            if (!root.isEmpty() && canonical.startsWith(root + QLatin1Char('/')))
                return true;
        }
        return false;
    }
};

const QString kDocumentName = QStringLiteral("page/document.html");

QByteArray MimeTypeOf(const QString& name)
{
    return QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name().toLatin1();
}

void ReplyWith(QWebEngineUrlRequestJob* job, const QByteArray& type, const QByteArray& data)
{
    auto* buffer = new QBuffer(job);
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    job->reply(type, buffer);
}

// The base address of our pages; nothing is ever loaded from it.
const QUrl kBaseUrl(QStringLiteral("res://page/"));

// "res://name" from the program's resources; the viewer's own document under its fixed name.
class TResSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    TResSchemeHandler(std::shared_ptr<TViewerSources> sources, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), FSources(std::move(sources))
    {
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        QString name = job->requestUrl().toString().mid(6);
        while (name.startsWith(QLatin1Char('/')))
            name.remove(0, 1);
        if (name.section(QLatin1Char('?'), 0, 0) == kDocumentName) {
            ReplyWith(job, "text/html; charset=utf-8", FSources->Document);
            return;
        }
        QFile file(QStringLiteral(":/") + name);
        // The engine writes the first part of the address in small letters.
        if (!file.exists())
            file.setFileName(QStringLiteral(":/") + name.toUpper());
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

private:
    std::shared_ptr<TViewerSources> FSources;
};

// "cid:id" from the viewer's content-id map, only files it may read.
class TCidSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    TCidSchemeHandler(std::shared_ptr<TViewerSources> sources, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), FSources(std::move(sources))
    {
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        QString id = QUrl::fromPercentEncoding(job->requestUrl().toString(QUrl::FullyEncoded).mid(4).toLatin1());
        if (id.startsWith(QLatin1Char('<')))
            id.remove(0, 1);
        if (id.endsWith(QLatin1Char('>')))
            id.chop(1);
        const QString path = FSources->ContentIds.value(id);
        QFile file(path);
        if (path.isEmpty() || !FSources->MayRead(path) || !file.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        ReplyWith(job, MimeTypeOf(path), file.readAll());
    }

private:
    std::shared_ptr<TViewerSources> FSources;
};

// "remotepicture:address": the viewer's owner answers, now or once fetched.
class TRemotePictureHandler : public QWebEngineUrlSchemeHandler {
public:
    TRemotePictureHandler(std::shared_ptr<TViewerSources> sources, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), FSources(std::move(sources))
    {
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        // Only an address the program wrote for this page: one a message's
        // style names (to ask only when a selector matches) has no key.
        const QString address = FSources->PictureAddress(job->requestUrl());
        if (!FSources->RemotePictures || address.isEmpty()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The page may be gone by the time the picture arrives.
        QPointer<QWebEngineUrlRequestJob> waiting(job);
        FSources->RemotePictures(address, [waiting](const QByteArray& data) {
            if (!waiting)
                return;
            if (data.isEmpty())
                waiting->fail(QWebEngineUrlRequestJob::UrlNotFound);
            else
                ReplyWith(waiting, QMimeDatabase().mimeTypeForData(data).name().toLatin1(), data);
        });
    }

private:
    std::shared_ptr<TViewerSources> FSources;
};

// Every request of every page: no network, local files only in the folders the viewer may read.
class TRequestGuard : public QWebEngineUrlRequestInterceptor {
public:
    TRequestGuard(std::shared_ptr<TViewerSources> sources, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), FSources(std::move(sources))
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme().toLower();
        if (scheme == u"res" || scheme == u"data" || scheme == u"about" || scheme == u"cid")
            return;
        if (scheme == u"remotepicture" && !FSources->PictureAddress(url).isEmpty())
            return;
        if (scheme == u"file" && FSources->MayRead(url.toLocalFile()))
            return;
        info.block(true);
    }

private:
    std::shared_ptr<TViewerSources> FSources;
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

// No storage name: the profile is off the record and keeps nothing on disk.
QWebEngineProfile* NewViewerProfile(QObject* owner, const std::function<void(const QString&)>& onLink,
                                    const std::shared_ptr<TViewerSources>& sources)
{
    auto* p = new QWebEngineProfile(owner);
    for (const char* scheme : {"tavocommand", "tavoaddress", "tavodecrypt", "tavomessagepart"})
        p->installUrlSchemeHandler(scheme, new TLinkSchemeHandler(onLink, p));
    p->setHttpCacheType(QWebEngineProfile::NoCache);
    p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    p->setUrlRequestInterceptor(new TRequestGuard(sources, p));
    p->installUrlSchemeHandler("res", new TResSchemeHandler(sources, p));
    p->installUrlSchemeHandler("cid", new TCidSchemeHandler(sources, p));
    p->installUrlSchemeHandler("remotepicture", new TRemotePictureHandler(sources, p));
    QWebEngineSettings* s = p->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // Our pages are local content: their pictures ("res:", "cid:", allowed files) load only
    // with this on; the request guard still decides which of them may load.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    return p;
}

// The pairs of a form sent by GET, as the query of its address.
THtmlOverviewViewer::TFormPairs FormPairsOf(const QUrl& url)
{
    THtmlOverviewViewer::TFormPairs pairs;
    const QString query = url.query(QUrl::FullyEncoded);
    for (QString piece : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        piece.replace(QLatin1Char('+'), QLatin1Char(' '));
        const qsizetype eq = piece.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? piece : piece.left(eq);
        const QString value = eq < 0 ? QString() : piece.mid(eq + 1);
        pairs.append({QUrl::fromPercentEncoding(name.toUtf8()), QUrl::fromPercentEncoding(value.toUtf8())});
    }
    return pairs;
}

// Sends every form of the page by GET to the viewer's own address; a
// button's own target, method or address would lead elsewhere, so they go.
QString FormSwitchScript(const QString& address)
{
    return QStringLiteral("(function(){for(const f of document.forms){f.method='get';f.action='%1';"
                          "f.target='_self';f.enctype='application/x-www-form-urlencoded';"
                          "for(const e of f.elements)for(const a of ['formaction','formmethod','formtarget',"
                          "'formenctype'])e.removeAttribute(a);}})()")
        .arg(address);
}

// Makes each message frame as tall as its content once its document has
// loaded (before the page's own load ends) and whenever that content changes
// size (a picture arriving); a content that grows with the frame (a height
// in "vh") is followed a bounded number of times.
const char kFitFramesScript[] = R"js((function(){
  function watch(f) {
    var d = f.contentDocument;
    if (!d || !d.documentElement) return;
    var fit = function(){
      var root = d.documentElement, body = d.body;
      var want = Math.ceil(root.getBoundingClientRect().height);
      if (body) {
        var margin = parseFloat(getComputedStyle(body).marginBottom) || 0;
        want = Math.max(want, Math.ceil(body.getBoundingClientRect().bottom + margin));
      }
      var view = f.contentWindow;
      if (view) want += Math.max(0, view.innerHeight - root.clientHeight);
      if (Math.abs(f.getBoundingClientRect().height - want) < 1) return;
      f.tavoFits = (f.tavoFits || 0) + 1;
      if (f.tavoFits > 50) return;
      f.style.setProperty('height', want + 'px', 'important');
    };
    fit();
    if (f.tavoWatched !== d && window.ResizeObserver) {
      f.tavoWatched = d;
      var observer = new ResizeObserver(fit);
      observer.observe(d.documentElement);
      if (d.body) observer.observe(d.body);
    }
  }
  var frames = document.querySelectorAll('iframe[data-tavo-message]');
  for (var i = 0; i < frames.length; ++i) {
    var f = frames[i];
    if (!f.tavoListens) {
      f.tavoListens = true;
      f.addEventListener('load', (function(f){ return function(){ watch(f); }; })(f));
    }
    watch(f);
  }
  return frames.length;
})())js";

class TViewerPage : public QWebEnginePage {
public:
    std::function<void(const QString&)> OnLink;
    std::function<void(const THtmlOverviewViewer::TFormPairs&)> OnForm;
    // Where captured forms send; a random name, so no link of a page can pose as one.
    const QString FormAddress =
        QStringLiteral("res://page/form-") + QUuid::createUuid().toString(QUuid::Id128);
    // The page given last, by the address its load ends with, and whether
    // that end came. A navigation given while an earlier one commits can be
    // dropped by the engine, also once it was taken: when that earlier one
    // ends instead, the page is given again.
    QUrl Wanted;
    bool WantedEnded = true;
    std::function<void()> GiveAgain;

    void Want(const QUrl& url, std::function<void()> give)
    {
        Wanted = url;
        WantedEnded = false;
        GiveAgain = std::move(give);
        GiveAgain();
    }
    // Whether the load that ended is the page given last; when an earlier
    // one ended before it, that page is given again.
    bool EndedAsWanted(const QUrl& url)
    {
        if (WantedEnded)
            return true;
        if (url == Wanted) {
            WantedEnded = true;
            return true;
        }
        GiveAgain();
        return false;
    }

    TViewerPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

    // Whether the load ended is one this page turned away: the engine reports
    // it failed, but the page shown is untouched.
    bool WasTurnedAway(const QUrl& url) { return TurnedAway.remove(url); }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        const bool accepted = Accepts(url, type, isMainFrame);
        if (!accepted && isMainFrame)
            TurnedAway.insert(url);
        return accepted;
    }

    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    QSet<QUrl> TurnedAway;

    bool Accepts(const QUrl& url, NavigationType type, bool isMainFrame)
    {
        // Forms and links are handled after the engine has its answer: the
        // owner may ask a question in a loop of its own or close the viewer.
        if (OnForm && url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment) == FormAddress) {
            QMetaObject::invokeMethod(
                this, [this, pairs = FormPairsOf(url)] { OnForm(pairs); }, Qt::QueuedConnection);
            return false;
        }
        if (type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted) {
            if (OnLink)
                QMetaObject::invokeMethod(
                    this, [this, link = url.toString(QUrl::FullyEncoded)] { OnLink(link); }, Qt::QueuedConnection);
            return false;
        }
        // Only the page we set ourselves is ever loaded.
        if (!isMainFrame || type == NavigationTypeRedirect || type == NavigationTypeBackForward)
            return false;
        // A page given as text comes as a data address and ends under the base address.
        const bool ours = url.scheme() == u"data" || url == Wanted;
        return ours;
    }
};

} // namespace

struct THtmlOverviewViewer::TPrivate {
    explicit TPrivate(THtmlOverviewViewer& owner) : Owner(owner) {}

    THtmlOverviewViewer& Owner;
    QWebEngineView* View = nullptr;
    TViewerPage* Page = nullptr;
    QWebEngineProfile* Profile = nullptr;
    QColor Background = Qt::white;
    QColor Text = Qt::black;
    QColor Link;
    QString FontFamily;
    int FontSize = 0;
    bool TabLeavesPage = false;
    std::function<void(const QString&, const QPoint&)> RightClick;
    std::shared_ptr<TViewerSources> Sources = std::make_shared<TViewerSources>();
    // Expires as the viewer goes: the page then answers every open call
    // with no value, into callers that may be going too.
    std::shared_ptr<bool> Alive = std::make_shared<bool>(true);

    template <class T>
    std::function<void(const T&)> WhileAlive(std::function<void(const T&)> fn) const
    {
        return [alive = std::weak_ptr<bool>(Alive), fn = std::move(fn)](const T& value) {
            if (!alive.expired())
                fn(value);
        };
    }

    // The engine starts with the first page: a viewer that never shows one
    // (the preview before a message is chosen) costs no engine at all.
    TViewerPage* MadePage();
    void ApplyFont() const;
    QString LinkColourScript() const;
    void ApplyLinkColour() const;
    void ApplyRightClick() const;
};

TViewerPage* THtmlOverviewViewer::TPrivate::MadePage()
{
    if (Page)
        return Page;
    View = new QWebEngineView(&Owner);
    // The profile may outlive the viewer for a turn of the event loop.
    const auto onLink = [owner = &Owner, alive = std::weak_ptr<bool>(Alive)](const QString& url) {
        if (!alive.expired() && owner->OnHotSpotClick)
            owner->OnHotSpotClick(url);
    };
    Profile = NewViewerProfile(&Owner, onLink, Sources);
    Page = new TViewerPage(Profile, View);
    Page->OnLink = onLink;
    Page->setBackgroundColor(Background);
    View->setPage(Page);
    View->setContextMenuPolicy(Qt::NoContextMenu);
    View->setAcceptDrops(false);
    if (TabLeavesPage)
        new TTabLeavesPage(*View);
    Owner.layout()->addWidget(View);
    if (Owner.isVisible())
        View->show();
    QObject::connect(Page, &QWebEnginePage::loadingChanged, &Owner,
                     [self = this, owner = &Owner, page = Page, alive = std::weak_ptr<bool>(Alive)](const QWebEngineLoadingInfo& info) {
        if (alive.expired() || info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            return;
        const bool ok = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
        if (!ok && page->WasTurnedAway(info.url()))
            return;
        if (!page->EndedAsWanted(info.url()))
            return;
        // No way back is offered, and each entry would keep its page's text
        // for as long as the viewer lives.
        page->history()->clear();
        // The message frame's document is there now: its links take the
        // colour, and a frame the script at the page's start missed its height.
        if (ok)
            page->runJavaScript(self->LinkColourScript() + u';' + QString::fromLatin1(kFitFramesScript),
                                QWebEngineScript::ApplicationWorld);
        if (owner->OnLoaded)
            owner->OnLoaded(ok);
    });
    QWebEngineScript fit;
    fit.setName(QStringLiteral("fit-frames"));
    fit.setInjectionPoint(QWebEngineScript::DocumentReady);
    fit.setWorldId(QWebEngineScript::ApplicationWorld);
    fit.setRunsOnSubFrames(false);
    fit.setSourceCode(QString::fromLatin1(kFitFramesScript));
    Page->scripts().insert(fit);
    QObject::connect(Page, &QWebEnginePage::linkHovered, &Owner, [owner = &Owner](const QString& url) {
        if (owner->OnHotSpotCovered)
            owner->OnHotSpotCovered(url);
    });
    ApplyFont();
    ApplyLinkColour();
    ApplyRightClick();
    return Page;
}

void THtmlOverviewViewer::TPrivate::ApplyFont() const
{
    QWebEngineSettings* s = Page->settings();
    if (!FontFamily.isEmpty())
        s->setFontFamily(QWebEngineSettings::StandardFont, FontFamily);
    if (FontSize > 0)
        s->setFontSize(QWebEngineSettings::DefaultFontSize, FontSize * 96 / 72);
}

// A zero-specificity rule placed first, so that any link colour of the page
// itself (a style or the body's "link") wins over it.
// In the page and in its message frame, whose document is its own.
QString THtmlOverviewViewer::TPrivate::LinkColourScript() const
{
    if (!Link.isValid())
        return {};
    return QStringLiteral("(function(){function colour(d){if(!d||(d.body&&d.body.hasAttribute('link')))return;"
                          "var s=d.getElementById('tavo-link-colour')||d.createElement('style');"
                          "s.id='tavo-link-colour';s.textContent=':where(a:link,a:visited){color:%1}';"
                          "var h=d.head||d.documentElement;if(h)h.insertBefore(s,h.firstChild);}"
                          "colour(document);var f=document.querySelectorAll('iframe[data-tavo-message]');"
                          "for(var i=0;i<f.length;++i)colour(f[i].contentDocument);})()")
        .arg(Link.name());
}

void THtmlOverviewViewer::TPrivate::ApplyLinkColour() const
{
    if (!Link.isValid())
        return;
    const QString source = LinkColourScript();
    QWebEngineScriptCollection& scripts = Page->scripts();
    for (const QWebEngineScript& old : scripts.find(QStringLiteral("link-colour")))
        scripts.remove(old);
    QWebEngineScript script;
    script.setName(QStringLiteral("link-colour"));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(source);
    scripts.insert(script);
    Page->runJavaScript(source, QWebEngineScript::ApplicationWorld);
}

void THtmlOverviewViewer::TPrivate::ApplyRightClick() const
{
    if (!RightClick)
        return;
    View->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(View, &QWidget::customContextMenuRequested, &Owner, [view = View, fn = RightClick](const QPoint& at) {
        const QWebEngineContextMenuRequest* request = view->lastContextMenuRequest();
        const QString link = request ? request->linkUrl().toString(QUrl::FullyEncoded) : QString();
        fn(link, view->mapToGlobal(at));
    });
}

THtmlOverviewViewer::THtmlOverviewViewer(QWidget* parent) : QWidget(parent), d(std::make_unique<TPrivate>(*this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Until a page comes the viewer shows the page's background.
    setAutoFillBackground(true);
    SetColours(d->Background, d->Text);
}

THtmlOverviewViewer::~THtmlOverviewViewer()
{
    d->Alive.reset();
    d->Sources->RemotePictures = nullptr;
    // The page goes while the viewer's state it reaches is still whole.
    delete d->View;
    // Freeing a profile runs the engine's pending work at once: inside a window
    // being torn down, that work could give another page of the window a new
    // surface there. The profile goes from the event loop, after its page.
    if (d->Profile) {
        d->Profile->setParent(nullptr);
        d->Profile->deleteLater();
    }
}

void THtmlOverviewViewer::SetDataFolder(const QString& folder)
{
    DataFolder() = folder;
}

void THtmlOverviewViewer::LoadHtml(const QString& html)
{
    FHtml = html;
    d->Sources->PictureKey.clear();
    TViewerPage* page = d->MadePage();
    page->setBackgroundColor(d->Background);
    page->Want(kBaseUrl, [page, html] { page->setHtml(html, kBaseUrl); });
}

void THtmlOverviewViewer::LoadDocument(const QString& html, const QString& pictureKey)
{
    FHtml = html;
    d->Sources->Document = html.toUtf8();
    d->Sources->PictureKey = pictureKey;
    TViewerPage* page = d->MadePage();
    page->setBackgroundColor(d->Background);
    // A new query each time, so the engine never answers from an earlier document.
    static int serial = 0;
    const QUrl address(QStringLiteral("res://") + kDocumentName + QStringLiteral("?") + QString::number(++serial));
    page->Want(address, [page, address] { page->load(address); });
}

void THtmlOverviewViewer::SetAllowedFolders(const QStringList& folders)
{
    d->Sources->AllowedFolders = folders;
}

void THtmlOverviewViewer::SetRightClick(std::function<void(const QString&, const QPoint&)> onRightClick)
{
    d->RightClick = std::move(onRightClick);
    if (d->View)
        d->ApplyRightClick();
}

void THtmlOverviewViewer::SetRemotePictures(TPictureSource source)
{
    d->Sources->RemotePictures = std::move(source);
}

void THtmlOverviewViewer::SetContentIds(const QStringList& lines)
{
    d->Sources->ContentIds.clear();
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        QString id = line.left(eq).trimmed();
        if (id.startsWith(QLatin1Char('<')) && id.endsWith(QLatin1Char('>')))
            id = id.mid(1, id.size() - 2);
        d->Sources->ContentIds.insert(id, line.mid(eq + 1));
    }
}

void THtmlOverviewViewer::RunAppScript(const QString& script, const std::function<void(const QVariant&)>& fn) const
{
    if (fn)
        d->MadePage()->runJavaScript(script, QWebEngineScript::ApplicationWorld, d->WhileAlive<QVariant>(fn));
    else
        d->MadePage()->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

void THtmlOverviewViewer::FindText(const QString& text, bool backward, const std::function<void(bool)>& fn) const
{
    const QWebEnginePage::FindFlags flags = backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags();
    d->MadePage()->findText(text, flags, d->WhileAlive<QWebEngineFindTextResult>([fn](const QWebEngineFindTextResult& result) {
        if (fn)
            fn(result.numberOfMatches() > 0);
    }));
}

QString THtmlOverviewViewer::SelectedText() const
{
    return d->Page ? d->Page->selectedText() : QString();
}

void THtmlOverviewViewer::CopySelection() const
{
    if (d->Page)
        d->Page->triggerAction(QWebEnginePage::Copy);
}

void THtmlOverviewViewer::PrintToPdf(const QString& path, const std::function<void(bool)>& fn) const
{
    TViewerPage* page = d->MadePage();
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(page, &QWebEnginePage::pdfPrintingFinished, page,
                                   [connection, fn, path](const QString& written, bool ok) {
                                       if (written != path)
                                           return;
                                       QObject::disconnect(*connection);
                                       if (fn)
                                           fn(ok);
                                   });
    page->printToPdf(path);
}

void THtmlOverviewViewer::Clear()
{
    const QString empty = QStringLiteral("<html><body></body></html>");
    if (d->Page)
        LoadHtml(empty);
    else
        FHtml = empty;
}

void THtmlOverviewViewer::SetColours(const QColor& background, const QColor& text)
{
    d->Background = background;
    d->Text = text;
    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    setPalette(colours);
    if (d->Page)
        d->Page->setBackgroundColor(background);
}

QColor THtmlOverviewViewer::Background() const
{
    return d->Background;
}

void THtmlOverviewViewer::SetLinkColour(const QColor& colour)
{
    d->Link = colour;
    if (d->Page)
        d->ApplyLinkColour();
}

QColor THtmlOverviewViewer::LinkColour() const
{
    return d->Link;
}

void THtmlOverviewViewer::SetDefaultFont(const QString& family, int pointSize)
{
    d->FontFamily = family;
    d->FontSize = pointSize;
    if (d->Page)
        d->ApplyFont();
}

void THtmlOverviewViewer::SetTabLeavesPage()
{
    if (d->TabLeavesPage)
        return;
    d->TabLeavesPage = true;
    if (d->View)
        new TTabLeavesPage(*d->View);
}

QWidget* THtmlOverviewViewer::View() const
{
    d->MadePage();
    return d->View;
}

void THtmlOverviewViewer::SetFormSubmit(std::function<void(const TFormPairs&)> onSubmit)
{
    TViewerPage* page = d->MadePage();
    page->OnForm = std::move(onSubmit);
    QWebEngineScript script;
    script.setName(QStringLiteral("form-capture"));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(FormSwitchScript(page->FormAddress));
    page->scripts().insert(script);
}

void THtmlOverviewViewer::SubmitFirstForm(const std::function<void(bool)>& fn) const
{
    const QString script = FormSwitchScript(d->MadePage()->FormAddress)
                           + QStringLiteral(";(function(){const f=document.forms[0];if(!f)return false;"
                                            "f.requestSubmit();return true;})()");
    d->MadePage()->runJavaScript(script, QWebEngineScript::ApplicationWorld, d->WhileAlive<QVariant>([fn](const QVariant& v) {
        if (fn)
            fn(v.toBool());
    }));
}

void THtmlOverviewViewer::ToPlainText(const std::function<void(const QString&)>& fn) const
{
    d->MadePage()->toPlainText(d->WhileAlive<QString>(fn));
}

void THtmlOverviewViewer::ClickElement(const QString& selector, const std::function<void(bool)>& fn) const
{
    const QString script =
        QStringLiteral("(function(){var e=document.querySelector(%1);if(!e)return false;e.click();return true;})()")
            .arg(QStringLiteral("'") + QString(selector).replace(u'\'', QStringLiteral("\\'")) + u'\'');
    d->MadePage()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                           d->WhileAlive<QVariant>([fn](const QVariant& v) { fn(v.toBool()); }));
}
