/*
 * Checks a product's web page for a newer version and offers to open that version's page in the
 * browser. CheckForUpdate drives the sequence: Retrieve starts at Home, RetrieveFrom parses each
 * page into Page and follows the redirects named in it, then the version is compared and the
 * read-me and web page are offered. Pages and read-me text both come through Fetch, which takes
 * only https, while addresses for the browser may also be http. IsActive marks a finished result:
 * Retrieve reuses it and ShowReadMe requires it, until SetActive(false) or a new home address
 * clears it.
 */
#include "shell/CWebFileInfo.h"

#include "foundation/CDateTime.h"
#include "foundation/IUiPrompts.h"
#include "platform/CDesktopShell.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrl>

namespace {

// Page redirects ("srl_redir") and HTTP redirects, each at most this often.
constexpr int kMaxRedirects = 5;
// Counts time without any data moving, not the whole transfer. The wait loop in Fetch relies on it
// to end.
constexpr int kTransferTimeoutMs = 30000;

QString Between(const QString& line, qsizetype start)
{
    // A tag cut off at the line's end gives an empty text. Without a closing quote the rest of the
    // line is the value.
    if (start > line.size())
        return QString();
    const qsizetype end = line.indexOf(u'"', start);
    return line.mid(start, end < 0 ? -1 : end - start);
}

bool IsHttps(const QUrl& url)
{
    // QUrl keeps the scheme in lower case, so "HTTPS" in an address matches too. The host test
    // refuses relative addresses.
    return url.isValid() && url.scheme() == u"https" && !url.host().isEmpty();
}

bool IsWebAddress(const QUrl& url)
{
    return IsHttps(url) || (url.isValid() && url.scheme() == u"http" && !url.host().isEmpty());
}

void Warn(const QString& text)
{
    UiPrompts().ShowMessage(text, TMessageKind::Warning);
}

} // namespace

TWfiPage ParseUpdatePage(const QStringList& lines, const TWfiTags& tags)
{
    // Pairs each tag name with the page field it fills; a new tag needs a row here or its value is
    // dropped.
    const std::pair<const QString*, QString TWfiPage::*> fields[] = {
        {&tags.AuthorTag, &TWfiPage::ProductAuthor},   {&tags.AuthorEMailTag, &TWfiPage::ProductAuthorEMail},
        {&tags.DateTag, &TWfiPage::ProductDateStr},    {&tags.DownloadTag, &TWfiPage::DownloadURL},
        {&tags.ProductNameTag, &TWfiPage::ProductName}, {&tags.ReadMeTag, &TWfiPage::ProductReadMe},
        {&tags.ReadMeExtTag, &TWfiPage::ProductReadMeExt}, {&tags.RedirectTag, &TWfiPage::Redirect},
        {&tags.RunParamsTag, &TWfiPage::RunParams},    {&tags.VersionTag, &TWfiPage::ProductVersion},
        {&tags.OpenUrlTag, &TWfiPage::OpenURL},
    };
    TWfiPage page;
    for (const QString& line : lines) {
        const qsizetype meta = line.indexOf(QLatin1String("META HTTP-EQUIV"), 0, Qt::CaseInsensitive);
        const qsizetype content = line.indexOf(QLatin1String("CONTENT="));
        if (meta < 0 || content < 0)
            continue;
        // The 15 characters of "META HTTP-EQUIV" plus an equals sign and a quote make 17;
        // "CONTENT=" and its quote make 9.
        const QString name = Between(line, meta + 17);
        const QString value = Between(line, content + 9);
        // An unset tag is skipped, or it would match a line whose name is empty. When a name
        // occurs on several lines, the last one wins.
        for (const auto& [tag, field] : fields)
            if (!tag->isEmpty() && *tag == name)
                page.*field = value;
    }
    return page;
}

double ParseProductDate(const QString& text)
{
    static const QString kMonths = QStringLiteral("JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC");
    const QString t = text.trimmed();
    // "DEC" is found at 33, and 33 / 3 + 1 gives month 12. The remainder test below refuses
    // letters that straddle two months, such as "ANF" at 1.
    const qsizetype monthAt = t.size() >= 3 ? kMonths.indexOf(t.left(3).toUpper()) : -1;
    const qsizetype comma = t.indexOf(u',');
    if (monthAt < 0 || monthAt % 3 != 0 || comma < 2 || t.size() < 4)
        return 0;
    bool dayOk = false, yearOk = false;
    // The two characters before the comma hold the day: "11" in "Dec 11, 2006", and " 5" in "Dec
    // 5, 2006", which is why it is trimmed.
    const int day = t.mid(comma - 2, 2).trimmed().toInt(&dayOk);
    const int year = t.right(4).toInt(&yearOk);
    const QDate date(year, int(monthAt / 3) + 1, day);
    if (!dayOk || !yearOk || !date.isValid())
        return 0;
    return DateTimeUtil::EncodeDate(date.year(), date.month(), date.day());
}

bool IsNewerVersion(const QString& product, const QString& current, TWfiVersionFormat format)
{
    if (format == TWfiVersionFormat::wfivSimpleString)
        return QString::compare(product, current, Qt::CaseSensitive) > 0;
    // Numbers are compared part by part and the first difference decides: 2.10 is newer than 2.9,
    // though as plain text it would sort before it. Missing or non-numeric parts count as 0.
    const QStringList newer = product.split(u'.');
    const QStringList ours = current.split(u'.');
    for (qsizetype i = 0; i < ours.size(); ++i) {
        const int n = newer.value(i).toInt();
        const int c = ours[i].toInt();
        if (n != c)
            return c < n;
    }
    return false;
}

TWebFileInfo::TWebFileInfo() = default;
TWebFileInfo::~TWebFileInfo() = default;

void TWebFileInfo::SetActive(bool active)
{
    if (active)
        return;
    IsActive = false;
    Page = TWfiPage();
    Date = 0;
}

void TWebFileInfo::SetHomeURL(const QString& address)
{
    // A refused address is ignored without a message, and the former address and its product data
    // stay.
    if (address.size() <= 6 || !address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return;
    Home = address;
    SetActive(false);
}

void TWebFileInfo::AddCaCertificates(const QList<QSslCertificate>& certificates)
{
    ExtraCertificates += certificates;
}

TWebFileInfo::TFetch TWebFileInfo::Fetch(const QString& address, const QString& waitText)
{
    TFetch result;
    const QUrl url(address);
    if (!IsHttps(url)) {
        result.Error = QStringLiteral("Only https:// addresses are used: ") + address;
        return result;
    }
    // An empty ProxyHost means a direct connection, even where the application has a default proxy
    // set.
    QNetworkAccessManager manager;
    manager.setProxy(ProxyHost.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy)
                                         : QNetworkProxy(QNetworkProxy::HttpProxy, ProxyHost, quint16(ProxyPort)));
    QNetworkRequest request(url);
    // Never from https to http, and not round and round.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(kTransferTimeoutMs);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Setting the list replaces it, so the default authorities are joined in to stay accepted.
    if (!ExtraCertificates.isEmpty())
        tls.setCaCertificates(tls.caCertificates() + ExtraCertificates);
    request.setSslConfiguration(tls);

    // The reply belongs to the manager, which lives only in this call, so everything needed is
    // copied into result before the end. The loop below handles the whole program's events, so
    // other handlers can run during a fetch.
    QNetworkReply* reply = manager.get(request);
    if (OnWaitBegin)
        OnWaitBegin(waitText);
    // Not a nested QEventLoop: one would return at once after the program
    // was asked to quit, before the reply ended. The transfer time-out ends
    // a silent peer.
    while (!reply->isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (OnWaitEnd)
        OnWaitEnd();
    // Stays 0 when no HTTP answer arrived, for example after a time-out; the error text then comes
    // from the network layer.
    result.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.Body = reply->readAll();
    if (reply->error() != QNetworkReply::NoError && result.Status <= 200)
        result.Error = reply->errorString();
    else if (result.Status > 200)
        result.Error = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    // A server may send no reason phrase, leaving Error empty for a 404, so the status is tested
    // as well. Another success code such as 204 also fails.
    result.Ok = result.Error.isEmpty() && result.Status == 200;
    delete reply;
    return result;
}

bool TWebFileInfo::Retrieve()
{
    if (IsActive)
        return true;
    if (Home.isEmpty()) {
        Warn(QStringLiteral("Can not retrieve version information\rbecause no home url was provided."));
        return false;
    }
    const QString TWfiTags::*const names[] = {
        &TWfiTags::AuthorTag,   &TWfiTags::AuthorEMailTag, &TWfiTags::DateTag,     &TWfiTags::DownloadTag,
        &TWfiTags::ProductNameTag, &TWfiTags::ReadMeTag,   &TWfiTags::ReadMeExtTag, &TWfiTags::RedirectTag,
        &TWfiTags::RunParamsTag, &TWfiTags::VersionTag,
    };
    if (std::all_of(std::begin(names), std::end(names), [this](auto name) { return (InfoTags.*name).isEmpty(); })) {
        Warn(QStringLiteral("Can not retrieve version information\rbecause no tag information was provided."));
        return false;
    }
    // With five page redirects allowed, up to six pages are read; a redirect on the sixth is an
    // error.
    IsActive = RetrieveFrom(Home, kMaxRedirects);
    return IsActive;
}

bool TWebFileInfo::RetrieveFrom(const QString& address, int redirectsLeft)
{
    Error.clear();
    const TFetch page = Fetch(address, QStringLiteral("Checking For Update..."));
    if (page.Status > 200)
        Warn(QString::number(page.Status));
    // Date is set further down only if the page carries one, so without this a redirecting page's
    // date would outlast it.
    SetActive(false);
    if (!page.Ok) {
        Error = page.Error.isEmpty() ? QStringLiteral("HTTP status %1").arg(page.Status) : page.Error;
        return false;
    }
    // Split at line feeds, then freed of the carriage return, which would otherwise end up in a
    // value that lacks its closing quote.
    QStringList lines = QString::fromUtf8(page.Body).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    Page = ParseUpdatePage(lines, InfoTags);
    if (DateFormat == TWfiDateFormat::wfidDFSDate && !Page.ProductDateStr.isEmpty())
        Date = ParseProductDate(Page.ProductDateStr);
    if (Page.Redirect.isEmpty())
        return true;
    // Relative to the page just read, not to Home: "b.html" on "/a/update.html" leads to
    // "/a/b.html".
    const QUrl next = QUrl(address).resolved(QUrl(Page.Redirect));
    if (!IsHttps(next)) {
        Error = QStringLiteral("The update page sends to an address that is not https: ") + Page.Redirect;
        return false;
    }
    if (redirectsLeft <= 0) {
        Error = QStringLiteral("The update page sends on too often.");
        return false;
    }
    return RetrieveFrom(next.toString(), redirectsLeft - 1);
}

bool TWebFileInfo::IsNewVersionAvailable() const
{
    return IsNewerVersion(Page.ProductVersion, CurrentVersion, VersionFormat);
}

QString TWebFileInfo::AvailableText() const
{
    return QStringLiteral("Current version is %1.\rVersion %2 is available.").arg(CurrentVersion, Page.ProductVersion);
}

void TWebFileInfo::OpenAddress(const QString& address)
{
    // Other schemes, such as "file:", are dropped silently and never reach the desktop's opener,
    // which might start a program for them.
    if (!IsWebAddress(QUrl(address)))
        return;
    if (OnOpenAddress)
        OnOpenAddress(address);
    else
        DesktopShell::OpenWithDesktop(address);
}

bool TWebFileInfo::CheckForUpdate()
{
    if (!Retrieve()) {
        Warn(QStringLiteral("Could not retrieve version information from the Internet.\r")
             + (Error.isEmpty() ? QStringLiteral("Error unknown.") : QStringLiteral("Error: \"%1.\"").arg(Error)));
        return false;
    }
    if (!IsNewVersionAvailable()) {
        if (!SilentCheck)
            UiPrompts().ShowMessage(QStringLiteral("There is no update available."), TMessageKind::Information);
        return false;
    }
    // The result is ignored on purpose of flow: declining or failing to show the read-me still
    // leads to the question below.
    if (Options & wfioDisplayReadMe)
        ShowReadMe(true);
    if (UiPrompts().Ask(AvailableText() + QStringLiteral("\rOpen its web page?"), TMessageKind::Confirmation,
                        pbYes | pbNo, pbYes)
        != pbYes)
        return false;
    // The page's own "open" address comes first, the download address is the fallback. An empty
    // one must be caught below, because resolving it against Home would give Home itself.
    const QString page = Page.OpenURL.isEmpty() ? Page.DownloadURL : Page.OpenURL;
    const QUrl url = QUrl(Home).resolved(QUrl(page));
    if (page.isEmpty() || !IsWebAddress(url))
        return false;
    OpenAddress(url.toString());
    return true;
}

bool TWebFileInfo::ShowReadMe(bool ask)
{
    // Needs a finished Retrieve and at least one of the two read-me addresses.
    if (!IsActive || (Page.ProductReadMe.isEmpty() && Page.ProductReadMeExt.isEmpty()))
        return false;
    if (ask
        && UiPrompts().Ask(AvailableText() + QStringLiteral("\rWould you like to view the ReadMe file?"),
                           TMessageKind::Confirmation, pbYes | pbNo, pbYes)
               != pbYes)
        return false;
    // An external read-me is a document for the browser, never a file to run.
    if (!Page.ProductReadMeExt.isEmpty()) {
        // The external read-me is preferred. If its address is not a web address, the user is
        // warned and the plain read-me is tried instead.
        const QUrl url = QUrl(Home).resolved(QUrl(Page.ProductReadMeExt));
        if (IsWebAddress(url)) {
            OpenAddress(url.toString());
            return true;
        }
        Warn(QStringLiteral("Can not start program."));
    }
    if (Page.ProductReadMe.isEmpty())
        return false;
    // Fetch refuses anything but https, so a read-me given with an http address ends in Error
    // here.
    const TFetch readMe = Fetch(QUrl(Home).resolved(QUrl(Page.ProductReadMe)).toString(),
                                QStringLiteral("Retrieving ReadMe..."));
    if (!readMe.Ok) {
        Error = readMe.Error;
        return false;
    }
    if (OnShowReadMe)
        OnShowReadMe(QString::fromUtf8(readMe.Body).split(u'\n'));
    return true;
}
