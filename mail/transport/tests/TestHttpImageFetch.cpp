// The remote-image fetch as a worker against the HTTP peer: redirects, the
// cache file, the offers to the viewer and the end on the main thread.
#include "mail/transport/tests/support/TPeers.h"

#include "foundation/CDataPaths.h"
#include "mail/transport/CmsConnection.h"
#include "mail/transport/HTTPThread.h"
#include "mail/transport/IHTTPImageWindow.h"
#include "tests/support/TestWait.h"

#include <QCoreApplication>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Stands in for the message window, which comes with the viewer.
class TImageWindow : public IHTTPImageWindow {
public:
    bool Closing() const override { return false; }
    THTTPProxySettings ProxySettings() const override { return Proxy; }
    // True means the password is still to come and the fetch has to wait until the callback runs;
    // false lets it go on with the settings it has. The callback is kept and not called here, so a
    // test picks the moment of the answer.
    bool AskProxyPassword(std::function<void()> answered) override
    {
        EXPECT_TRUE(QThread::currentThread() == QCoreApplication::instance()->thread());
        ++Asked;
        if (!PasswordLater)
            return false;
        Answer = std::move(answered);
        return true;
    }
    // The device is read to its end and the bytes replace those of an earlier offer, so Image
    // shows the last offer only. Answering false makes the fetch offer the image again.
    bool InsertImage(const QString& source, QIODevice& image) override
    {
        EXPECT_TRUE(QThread::currentThread() == QCoreApplication::instance()->thread());
        ++Offers;
        Source = source;
        Image = image.readAll();
        return Accept;
    }
    // Counted rather than flagged, so that Run can tell a second end from the first.
    void FetchEnded(THTTPThread*) override
    {
        EXPECT_TRUE(QThread::currentThread() == QCoreApplication::instance()->thread());
        ++Ended;
    }

    // ProxySettings hands out a copy, so a password set here later reaches the fetch only through
    // a new call.
    THTTPProxySettings Proxy;
    // The store still owes the proxy password: Answer gives it.
    bool PasswordLater = false;
    std::function<void()> Answer;
    int Asked = 0;
    bool Accept = true;
    int Offers = 0;
    int Ended = 0;
    QString Source;
    QByteArray Image;
};

// The port is looked up by scheme, as http and https have their own. The closing slash matters
// because sources are joined to this base: "redirect/6" lands right below the root.
QString PeerBase(const char* scheme = "http")
{
    return QStringLiteral("%1://127.0.0.1:%2/")
        .arg(QLatin1String(scheme))
        .arg(TPeers::Instance().Http().Port(QLatin1String(scheme)));
}

// The peer outlives the single test and its log keeps growing, so where a count or an absence
// matters, callers compare with an earlier count or look only at the part behind an earlier size.
QByteArray RequestLog()
{
    QFile log(TPeers::Instance().Http().Value(QStringLiteral("dir")) + QStringLiteral("/requests.log"));
    log.open(QIODevice::ReadOnly);
    return log.readAll();
}

class HttpImageFetch : public ::testing::Test {
protected:
    // Both settings hold for the whole process. The CA file is there for the https fetch, and the
    // data root puts the Cache folder into a temporary directory that is new for each test.
    void SetUp() override
    {
        TmsConnection::SetExtraCaFile(TPeers::Instance().CaFile());
        ASSERT_TRUE(Data.isValid());
        DataPaths::SetDataRoot(Data.path());
    }
    void TearDown() override { TmsConnection::SetExtraCaFile(QString()); }

    // Runs one fetch to its end, serving its main-thread calls meanwhile.
    void Run(TImageWindow& window, const QString& base, const QString& source, const QString& cacheName = QStringLiteral("img1.bin"))
    {
        // Not deleted here: the fetch frees itself after its end, which DroppedWindowHearsNothing
        // checks.
        auto* fetch = new THTTPThread(base, source, &window);
        // Name and interval are set before start(), as the worker may read them from then on. The
        // short interval keeps the repeated offers to a refusing viewer well within the wait
        // below.
        fetch->CacheFileName = cacheName;
        fetch->RetryInterval = 5;
        fetch->start();
        // A failed assertion leaves only this helper; the calling test goes on and reports its own
        // expectations too.
        ASSERT_TRUE(TestWait::WaitFor([&] { return window.Ended != 0; }, 30000));
        // The deferred deletion is carried out now, while the caller's window still exists. An
        // additional end reported by then would show in the count below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(window.Ended, 1);
    }

    // A missing file and an empty one both give an empty array, so this proves something only for
    // an image with content.
    QByteArray Cached(const QString& name) const
    {
        QFile file(Data.path() + QStringLiteral("/Cache/") + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir Data;
};

struct FetchCase {
    const char* Source;
    int Requests;
    QByteArray Image; // empty: no image
    const char* Why;
};

TEST_F(HttpImageFetch, RedirectsAndStatus)
{
    // The number in "redirect/N" counts down by one per hop, and "redirect/0" brings the image.
    // From 6 that makes the GETs 6, 5, 4, 3, 2, 1, 0, seven in all. From 8 the seventh GET asks
    // for "redirect/2" and is answered with one more redirect, where the fetch gives up.
    const FetchCase cases[] = {
        {"redirect/6", 7, "end of redirects\n", "six redirects: the seventh GET brings the image"},
        {"redirect/8", 7, "", "a chain of eight ends after seven GETs without an image"},
        {"redirect301/2", 3, "end of redirects\n", "301 followed"},
        {"redirect307/1", 2, "end of redirects\n", "307 followed"},
        {"see-other", 1, "", "303 not followed"},
        {"missing.png", 1, "", "404 gives no image"},
        {"chunked", 1, "abcdefghijklmnopqrstuvwxyz01234", "a chunked image"},
    };
    for (const auto& c : cases) {
        const int before = int(RequestLog().count("GET "));
        TImageWindow window;
        Run(window, PeerBase(), QString::fromLatin1(c.Source));
        EXPECT_EQ(int(RequestLog().count("GET ")) - before, c.Requests) << c.Why;
        EXPECT_EQ(window.Offers, c.Image.isEmpty() ? 0 : 1) << c.Why;
        EXPECT_EQ(window.Image, c.Image) << c.Why;
        if (!c.Image.isEmpty()) {
            // The viewer hears the source as the message wrote it, not the address the redirects
            // led to; it needs that text to find the image's place.
            EXPECT_EQ(window.Source, QString::fromLatin1(c.Source)) << c.Why;
            EXPECT_EQ(Cached(QStringLiteral("img1.bin")), c.Image) << c.Why;
        }
        // The cases share one cache name, so a file left behind could pass for the result of the
        // next case.
        QFile::remove(Data.path() + QStringLiteral("/Cache/img1.bin"));
    }
}

TEST_F(HttpImageFetch, RelativeSourceWithBlankAndHttps)
{
    // Eight signature bytes with CR LF, a lone LF and 0x1A, then 5000 more: 5008 bytes that a text
    // conversion on the way would change.
    const QByteArray image = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(5000, 'p');
    // The name on disk really contains "%20", because the peer takes the request path without
    // decoding it.
    QFile file(TPeers::Instance().Http().Value(QStringLiteral("dir")) + QStringLiteral("/files/my%20image.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(image);
    file.close();
    for (const char* scheme : {"http", "https"}) {
        TImageWindow window;
        Run(window, PeerBase(scheme) + QStringLiteral("files/"), QStringLiteral("my image.png"));
        EXPECT_TRUE(RequestLog().contains("GET /files/my%20image.png HTTP/1.1")) << scheme;
        EXPECT_EQ(window.Image, image) << scheme;
        EXPECT_EQ(window.Source, QStringLiteral("my image.png")) << scheme;
    }
}

TEST_F(HttpImageFetch, ProxyFromTheSettings)
{
    TImageWindow window;
    // The peer's plain http port plays the proxy here. The host in the base address ends in
    // .invalid, which is reserved and does not resolve, so the image can only arrive through the
    // proxy.
    window.Proxy.Host = QStringLiteral("127.0.0.1");
    window.Proxy.Port = TPeers::Instance().Http().Port(QStringLiteral("http"));
    window.Proxy.UserName = QStringLiteral("proxy");
    window.Proxy.Password = QStringLiteral("secret");
    Run(window, QStringLiteral("http://images.invalid/"), QStringLiteral("redirect/1"));
    EXPECT_EQ(window.Image, "end of redirects\n");
    const QByteArray log = RequestLog();
    EXPECT_TRUE(log.contains("GET http://images.invalid/redirect/1 HTTP/1.1\r\n"));
    EXPECT_TRUE(log.contains("GET http://images.invalid/redirect/0 HTTP/1.1\r\n")) << "relative Location resolved";
    EXPECT_TRUE(log.contains(QByteArray(QByteArray("Proxy-Authorization: Basic ") + QByteArray("proxy:secret").toBase64())));
}

// The store answers for the proxy password long after the fetch began: the
// fetch waits on its own thread, the main thread meanwhile serves on, and the
// request carries the password the answer brought.
TEST_F(HttpImageFetch, AProxyPasswordTheStoreOwesIsWaitedForOffTheMainThread)
{
    TImageWindow window;
    window.Proxy.Host = QStringLiteral("127.0.0.1");
    window.Proxy.Port = TPeers::Instance().Http().Port(QStringLiteral("http"));
    window.Proxy.UserName = QStringLiteral("proxy");
    window.PasswordLater = true;
    // Only what is logged after this point counts below, as earlier tests have written to the same
    // log.
    const qsizetype logged = RequestLog().size();
    auto* fetch = new THTTPThread(QStringLiteral("http://late.invalid/"), QStringLiteral("redirect/0"), &window);
    fetch->CacheFileName = QStringLiteral("img1.bin");
    fetch->start();
    ASSERT_TRUE(TestWait::WaitFor([&] { return bool(window.Answer); }, 30000));
    // The main thread goes on while the fetch waits: a timer of its own fires.
    bool ticked = false;
    // A zero timer fires only if the main thread's events are served, so a fetch blocking that
    // thread would let the wait run out.
    QTimer::singleShot(0, [&] { ticked = true; });
    ASSERT_TRUE(TestWait::WaitFor([&] { return ticked; }, 30000));
    EXPECT_FALSE(RequestLog().mid(logged).contains("GET http://late.invalid/redirect/0")) << "nothing went without the password";
    EXPECT_EQ(window.Ended, 0);

    // The password has to be in the settings before Answer runs, since the fetch goes on from
    // there and takes it from them.
    window.Proxy.Password = QStringLiteral("late secret");
    window.Answer();
    ASSERT_TRUE(TestWait::WaitFor([&] { return window.Ended != 0; }, 30000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.Asked, 1);
    EXPECT_EQ(window.Image, "end of redirects\n");
    EXPECT_TRUE(RequestLog().mid(logged).contains(
        QByteArray(QByteArray("Proxy-Authorization: Basic ") + QByteArray("proxy:late secret").toBase64())));
}

TEST_F(HttpImageFetch, RefusingViewerGetsElevenOffers)
{
    TImageWindow window;
    window.Accept = false;
    Run(window, PeerBase(), QStringLiteral("redirect/0"));
    EXPECT_EQ(window.Offers, THTTPThread::kMaxDeliveries);
    EXPECT_EQ(window.Image, "end of redirects\n") << "every offer carries the image";
}

TEST_F(HttpImageFetch, CacheNameMustBePlain)
{
    // One name climbs out of the cache folder, one goes into a subfolder, one is the parent itself
    // and one is empty. The fetch still reports its end, which Run asserts, but offers nothing.
    for (const char* name : {"../escape.bin", "sub/dir.bin", "..", ""}) {
        TImageWindow window;
        Run(window, PeerBase(), QStringLiteral("redirect/0"), QString::fromLatin1(name));
        EXPECT_EQ(window.Offers, 0) << name;
    }
    // Joined to the cache folder, "../escape.bin" would land directly in the data root.
    EXPECT_FALSE(QFile::exists(Data.path() + QStringLiteral("/escape.bin")));
    EXPECT_FALSE(QFile::exists(Data.path() + QStringLiteral("/Cache/sub/dir.bin")));
}

TEST_F(HttpImageFetch, DroppedWindowHearsNothing)
{
    TImageWindow window;
    auto* fetch = new THTTPThread(PeerBase(), QStringLiteral("redirect/0"), &window);
    fetch->CacheFileName = QStringLiteral("img1.bin");
    // As the context of the connection, the guard has the lambda run on this thread even if the
    // fetch is destroyed on another, and it cuts the connection when the test returns.
    QObject guard;
    bool destroyed = false;
    QObject::connect(fetch, &QObject::destroyed, &guard, [&] { destroyed = true; });
    // Dropped before the start, so no call can be under way. Run cannot be used here, as it waits
    // for a FetchEnded that does not come.
    fetch->DropWindow();
    fetch->start();
    EXPECT_TRUE(TestWait::WaitFor([&] { return destroyed; }, 30000)) << "the fetch frees itself";
    EXPECT_EQ(window.Offers, 0);
    EXPECT_EQ(window.Ended, 0);
}

TEST(HttpImageAddress, Resolution)
{
    // A relative source is percent-encoded and joined to the base. One that brings its own scheme,
    // in whatever case, is returned unchanged.
    EXPECT_EQ(THTTPThread::ImageAddress(QStringLiteral("http://a.test/x/"), QStringLiteral("b c.png")),
              QStringLiteral("http://a.test/x/b%20c.png"));
    EXPECT_EQ(THTTPThread::ImageAddress(QStringLiteral("http://a.test/x/"), QStringLiteral("HTTPS://b.test/i.png")),
              QStringLiteral("HTTPS://b.test/i.png"));
    // Against "/x/y.png" the file name goes first, leaving "/x/"; ".." then climbs to the root,
    // which gives "/z.png".
    EXPECT_EQ(THTTPThread::ResolveLocation(QStringLiteral("http://a.test/x/y.png"), QStringLiteral("../z.png")),
              QStringLiteral("http://a.test/z.png"));
    // A location starting with two slashes names a new host but keeps the scheme of the page it
    // came from.
    EXPECT_EQ(THTTPThread::ResolveLocation(QStringLiteral("http://a.test/x/y.png"), QStringLiteral("//b.test/q")),
              QStringLiteral("http://b.test/q"));
    EXPECT_EQ(THTTPThread::ResolveLocation(QStringLiteral("http://a.test/x"), QStringLiteral("file:///etc/passwd")),
              QString()) << "only http and https are followed";
}

} // namespace
