// The message viewer offscreen: the document as the page shows it, its
// program links, toggles and scripts, and what it refuses to load.
#include "foundation/CCommandLink.h"
#include "foundation/CDataPaths.h"
#include "foundation/FProcs.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CViewerLinks.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "shell/forms/FAppViewer.h"
#include "shell/forms/FWindowKit.h"
#include "shell/tests/RecordingTargets.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "shell/tests/forms/LoggingServer.h"
#include "shell/tests/forms/PageAnswers.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// Qt wants custom URL schemes registered and context sharing switched on before the application
// object exists, and the engine reads its environment when it starts. A constant at namespace
// scope is initialised before main runs, which gives that order without a call from the tests.
const bool kSchemesRegistered = [] {
    RegisterViewerSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

// Turns a message written as a C++ literal into the model object, through the same stream loading
// a stored message could use. The text comes in by value, so the line ends are rewritten in a
// private copy.
std::unique_ptr<TmsMessage> Parse(QByteArray text)
{
    // Mail lines end in CR LF while the literals use a bare LF. Input must not hold CR LF already,
    // or it would become CR CR LF. The change covers bodies too, so raw binary cannot be put in a
    // part.
    text.replace("\n", "\r\n");
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    auto message = std::make_unique<TmsMessage>();
    message->LoadFromStream(buffer);
    return message;
}

class MessageViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The size and the visible window matter to the later clicks: ClickAt sends mouse events
        // to coordinates inside the laid out page.
        Viewer.resize(800, 600);
        Viewer.show();
        // Loaded says that a load ended, LoadedOk how it ended. They are kept apart so that Show
        // can wait for the end of a load that is expected to fail.
        Viewer.OnDocumentLoaded = [this](bool ok) {
            Loaded = true;
            LoadedOk = ok;
        };
    }

    // The guard is long: the first page also starts the web engine, slow on a busy machine.
    void Show(const QByteArray& text, int waitMs = 60000, bool loadsWhole = true)
    {
        auto message = Parse(text);
        // The addresses are handed to the viewer already formatted as HTML, one entry for each
        // recipient and in the order of the message; a message without recipients leaves the list
        // empty.
        TDocumentInput in;
        in.FromHtml = FormatAddressHtml(message->Sender);
        for (int i = 0; i < message->Recipients.Count(); ++i)
            in.ToHtml << FormatAddressHtml(*message->Recipients.Items(i));
        // Cleared before the new page is asked for. Otherwise the flag left by an earlier Show in
        // the same test would end the wait at once, and the checks would read the old page.
        Loaded = false;
        Viewer.Display().Show(*message, in);
        // A fatal assertion leaves only this helper, not the test that called it, so after a
        // timeout the test's own checks still run and may add failures of their own.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return Loaded; }, waitMs));
        // With loadsWhole false either outcome passes; with the default true the load must have
        // succeeded.
        EXPECT_TRUE(LoadedOk || !loadsWhole);
    }

    // Runs with the helpers that reach into the message's frame.
    QVariant Evaluate(const QString& script)
    {
        // A script that yields no value becomes an invalid QVariant, which reads as an empty
        // string, 0 or an empty list in the callers' conversions.
        return FormsTest::FrameScriptValue(Viewer.Html(), script).value_or(QVariant());
    }

    QString PlainText()
    {
        return FormsTest::PagePlainText(Viewer.Html()).value_or(QString());
    }

    // A real mouse click at the centre of the first element matching selector.
    bool ClickAt(const QString& selector, Qt::MouseButton button = Qt::LeftButton)
    {
        // The selector lands inside a single-quoted script string, so it must not hold a single
        // quote itself. Callers write double quotes as \\\" in C++, which reaches the script as \"
        // and the selector as a plain quote. No match gives an empty list, a match the two
        // coordinates of its centre.
        const QVariantList box =
            Evaluate(QStringLiteral("(function(){var e=tavoFind('%1');return e?tavoCentre(e):[];})()").arg(selector))
                .toList();
        if (box.size() != 2)
            return false;
        // The web view draws its page in a child widget, which is its focus proxy and the one that
        // takes mouse input; events sent to the view itself would not reach the page. The view
        // serves only when there is no proxy.
        QWidget* target = Viewer.Html().View()->focusProxy() ? Viewer.Html().View()->focusProxy() : Viewer.Html().View();
        const QPoint at(int(box[0].toDouble()), int(box[1].toDouble()));
        QTest::mouseMove(target, at);
        QTest::mouseClick(target, button, {}, at);
        return true;
    }

    // The order of these members counts. TargetsBinding is built from Targets and so must follow
    // it. Destruction runs backwards: the binding goes first, then the targets, and the viewer
    // last.
    TMessageViewer Viewer;
    TRecordingTargets Targets;
    TBoundRecording TargetsBinding{Targets};
    bool Loaded = false;
    bool LoadedOk = false;
};

// Holds a quoted line and a bare web address besides plain text. The word "Reply" is not in it, so
// finding that word on the page proves that the viewer added its own controls.
const QByteArray kMail = "From: Ann Example <ann@example.org>\nTo: bob@example.org\nSubject: Quarterly numbers\n"
                         "Date: Mon, 14 Dec 2026 08:00:00 +0000\n\nHello Bob,\n\n> are they ready?\n\nSee www.example.org.\n";

TEST_F(MessageViewerTest, ShowsTheMessageAndItsHeaders)
{
    Show(kMail);
    const QString text = PlainText();
    EXPECT_TRUE(text.contains(QLatin1String("Quarterly numbers")));
    EXPECT_TRUE(text.contains(QLatin1String("Hello Bob,")));
    // The quoted line may come out with non-breaking spaces (U+00A0). They are turned into
    // ordinary ones in a copy, so the check is about the words and not the kind of space.
    EXPECT_TRUE(QString(text).replace(QChar(0xA0), u' ').contains(QLatin1String("> are they ready?")));
    EXPECT_TRUE(text.contains(QLatin1String("Reply")));
    // The page paints after it loaded: wait for a frame with something on it.
    FormsTest::WaitFor([&] {
        // The frame counts as painted once the top middle differs from the bottom left corner, or
        // a point near the top left is no longer white. The result of the wait is not checked: it
        // only gives the screenshot something to show.
        const QImage shot = Viewer.grab().toImage();
        return shot.pixelColor(shot.width() / 2, 20) != shot.pixelColor(5, shot.height() - 5)
               || shot.pixelColor(60, 30) != QColor(Qt::white);
    }, 5000);
    FormsTest::Screenshot(&Viewer, QStringLiteral("message-document"));
}

TEST_F(MessageViewerTest, TheTokenedReplyCellReachesTheCommandsAMailsOwnLinkDoesNot)
{
    Show(kMail);
    // Matched by a part of the address, since a program link made by the viewer carries more than
    // the bare command text. The quotes are escaped for the script string in ClickAt.
    ASSERT_TRUE(ClickAt(QStringLiteral("a[href*=\\\"perform/reply\\\"]")));
    EXPECT_TRUE(FormsTest::WaitFor([&] { return !Targets.Calls.isEmpty(); }));
    EXPECT_TRUE(Targets.Calls.contains(QStringLiteral("Resend(msg|1|one||)"))) << Targets.Calls.join(u' ').toStdString();

    // From here the links go straight to the handler, without a page. The first has the same
    // command as the clicked cell but is written by hand, as a mail could write it, and so must do
    // nothing; the next three have schemes that are not opened.
    Targets.Calls.clear();
    Viewer.HotSpotClick(QStringLiteral("tavocommand:perform/reply"));
    Viewer.HotSpotClick(QStringLiteral("javascript:alert(1)"));
    Viewer.HotSpotClick(QStringLiteral("callto:someone"));
    Viewer.HotSpotClick(QStringLiteral("x-http://example.org/"));
    EXPECT_TRUE(Targets.Calls.isEmpty()) << Targets.Calls.join(u' ').toStdString();
    Viewer.HotSpotClick(QStringLiteral("https://example.org/"));
    // The list is compared whole. It was empty just before, so this also shows that the web
    // address was opened exactly once and that nothing else ran with it.
    EXPECT_EQ(Targets.Calls, QStringList{QStringLiteral("ShellOpen(https://example.org/)")});
}

TEST_F(MessageViewerTest, AToggleLinkTwiceRestoresTheFoldedList)
{
    QByteArray text = "From: a@example.org\nSubject: many\nTo: ";
    for (int i = 1; i <= 7; ++i)
        text += "r" + QByteArray::number(i) + "@example.org" + (i < 7 ? ", " : "\n");
    Show(text + "\nbody\n");
    // An element with display "none" is hidden, one with an empty display is shown. The list
    // starts with ToShrink hidden; one toggle shows it and hides ToExpand, and the second must
    // bring back the first state.
    const QString shrink = QStringLiteral("document.getElementById('ToShrink').style.display");
    EXPECT_EQ(Evaluate(shrink).toString(), QStringLiteral("none"));
    ASSERT_TRUE(ClickAt(QStringLiteral("a[href=\\\"IDTOGGLE_To\\\"]")));
    EXPECT_TRUE(FormsTest::WaitFor([&] { return Evaluate(shrink).toString().isEmpty(); }));
    EXPECT_EQ(Evaluate(QStringLiteral("document.getElementById('ToExpand').style.display")).toString(), QStringLiteral("none"));
    Viewer.HotSpotClick(QStringLiteral("res://page/IDTOGGLE_To"));
    EXPECT_TRUE(FormsTest::WaitFor([&] { return Evaluate(shrink).toString() == u"none"; }));
}

TEST_F(MessageViewerTest, AMailsScriptNeverRuns)
{
    // Two ways for a mail to run code: a script element, and the error handler of a picture that
    // cannot load. Each would set a title of its own, so a failure tells which of them ran.
    Show("From: a@example.org\nSubject: s\nContent-Type: text/html\n\n<html><head><title>kept</title></head><body>"
         "<script>document.title='changed';</script><img src=x onerror=\"document.title='err'\">"
         "<p>text</p></body></html>\n");
    // Both would have run before the load ended; the turn gives a late one its chance.
    FormsTest::Turn(300);
    EXPECT_NE(Evaluate(QStringLiteral("document.title")).toString(), QStringLiteral("changed"));
    EXPECT_NE(Evaluate(QStringLiteral("document.title")).toString(), QStringLiteral("err"));
}

// Past the 2 MB that a page handed over in one piece may have.
// The skin's link colour colours links the mail leaves alone, on every later
// page; a mail's own link colour (a style or the body's "link") stays.
TEST_F(MessageViewerTest, TheLinkColourYieldsToTheMailsOwn)
{
    // Set once, ahead of all three pages, so the first case also shows that the colour is applied
    // to a page loaded later. The parts 0x12, 0x34 and 0x56 are 18, 52 and 86, the numbers the
    // first case expects.
    Viewer.Html().SetLinkColour(QColor(0x12, 0x34, 0x56));
    // The link sits in the message's frame, so its style is asked of that frame's own window,
    // found through ownerDocument. A missing element gives an empty string, which matches none of
    // the cases.
    const QString colour = QStringLiteral("(function(){var a=tavoFind('#%1');"
                                          "return a?a.ownerDocument.defaultView.getComputedStyle(a).color:'';})()");
    struct Case {
        QByteArray body;
        QString expected;
    };
    const Case cases[] = {
        {"<body><a id=\"l\" href=\"http://example.org/\">plain</a></body>", QStringLiteral("rgb(18, 52, 86)")},
        {"<head><style>a { color: #ff0000 }</style></head><body><a id=\"l\" href=\"http://example.org/\">styled</a></body>",
         QStringLiteral("rgb(255, 0, 0)")},
        {"<body link=\"#00ff00\"><a id=\"l\" href=\"http://example.org/\">attribute</a></body>",
         QStringLiteral("rgb(0, 255, 0)")},
    };
    for (const Case& c : cases) {
        Show("From: a@example.org\nSubject: links\nContent-Type: text/html\n\n<html>" + c.body + "</html>\n");
        QString shown;
        // The colour may settle a little after the load, so it is polled. Each try stores what it
        // read in shown; the wait's own result is dropped, and the comparison below reports the
        // last colour seen.
        FormsTest::WaitFor([&] { return (shown = Evaluate(colour.arg(QLatin1String("l"))).toString()) == c.expected; },
                           5000);
        EXPECT_EQ(shown, c.expected) << c.body.constData();
    }
    // A mail's own colour belongs to its page alone: after two such mails the viewer's setting is
    // still the one made at the start.
    EXPECT_EQ(Viewer.Html().LinkColour(), QColor(0x12, 0x34, 0x56));
}

TEST_F(MessageViewerTest, ALargeDocumentShowsInFull)
{
    QByteArray body = "<html><body>\n";
    // The phrase has 27 characters, so 20 of them make 540 bytes. With tags, number and line end
    // each paragraph takes about 553 bytes, and 6000 of them about 3.3 million, above the 3 * 1024
    // * 1024 = 3145728 checked below. Fewer or shorter paragraphs would fall under that mark.
    const QByteArray words = QByteArray("words of a long newsletter ").repeated(20);
    for (int i = 0; i < 6000; ++i)
        body += "<p>" + QByteArray::number(i) + ' ' + words + "</p>\n";
    body += "<p>the very end</p></body></html>\n";
    Show("From: a@example.org\nSubject: long\nContent-Type: text/html; charset=utf-8\n\n" + body, 60000);
    EXPECT_GT(Viewer.Html().Html().toUtf8().size(), 3 * 1024 * 1024);
    // The last paragraph stands after all the filler, so a document cut off anywhere would lose
    // it.
    EXPECT_TRUE(PlainText().contains(QLatin1String("the very end")));
}

TEST_F(MessageViewerTest, TheInvitationsAcceptReachesTheCalendarAMailsFormNothing)
{
    Targets.EventCode.clear();
    Show("From: a@example.org\nSubject: invitation\nContent-Type: text/calendar\n\nBEGIN:VCALENDAR\nMETHOD:REQUEST\n"
         "BEGIN:VEVENT\nSUMMARY:Planning\nEND:VEVENT\nEND:VCALENDAR\n");
    // Show left Loaded true. It is cleared, and the counting of engine loads begun, after the
    // invitation's own load and before the click, so that whatever they record comes from the
    // click.
    Loaded = false;
    const auto engineEnds = FormsTest::EngineLoadEnds(Viewer.Html());
    ASSERT_TRUE(ClickAt(QStringLiteral("input[value=\\\"Accept\\\"]")));
    EXPECT_TRUE(FormsTest::WaitFor([&] { return Targets.Calls.contains(QStringLiteral("BtnDelClick(msg)")); }))
        << Targets.Calls.join(u' ').toStdString();
    // Checked without a wait of its own: it relies on the import being recorded by the time
    // BtnDelClick is.
    EXPECT_TRUE(Targets.Calls.contains(QStringLiteral("ImportCalendarText(2)"))) << "invitation 0 was asked for";
    // The form is in the message's frame: its refused navigation ends no
    // load of the page, and the page shown is untouched, so no load of it is
    // reported, failed or not.
    EXPECT_EQ(*engineEnds, 0);
    EXPECT_FALSE(Loaded);

    Targets.Calls.clear();
    // The same accept command, this time in a form the mail wrote itself. The calls were emptied
    // first, so one left from the real button cannot be taken for this one.
    Show("From: a@example.org\nSubject: form\nContent-Type: text/html\n\n<html><body><form action=\"tavocommand:vcal/accept/0\">"
         "<input type=submit value=\"Go\"></form></body></html>\n");
    ASSERT_TRUE(ClickAt(QStringLiteral("input[value=\\\"Go\\\"]")));
    // A command would reach the targets within the turn; nothing marks a refused one.
    FormsTest::Turn(500);
    EXPECT_TRUE(Targets.Calls.isEmpty()) << Targets.Calls.join(u' ').toStdString();
}

TEST_F(MessageViewerTest, NothingRemoteLoadsWhileImagesAreBlocked)
{
    FormsTest::TLoggingServer server;
    ASSERT_GT(server.Port, 0);
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(server.Port);
    // Each way of loading has a path of its own, such as /prefetch or /css-bg.png, so that a
    // request in the log names the element that made it. The last picture is a local file and is
    // checked by its width, as no server would see it.
    const QByteArray html =
        "<html><head><meta http-equiv=\"refresh\" content=\"0; url=" + base + "/refresh\">"
        "<link rel=\"stylesheet\" href=\"" + base + "/style.css\"><link rel=\"prefetch\" href=\"" + base + "/prefetch\">"
        "<style>@font-face { font-family: x; src: url(" + base + "/font.woff); } p { font-family: x; "
        "background: url(" + base + "/css-bg.png); }</style>"
        "<script src=\"" + base + "/script.js\"></script></head>"
        "<body background=\"" + base + "/body-bg.png\"><p>remote</p><img src=\"" + base + "/picture.png\">"
        "<iframe src=\"" + base + "/frame.html\"></iframe><video src=\"" + base + "/video.mp4\" autoplay></video>"
        "<object data=\"" + base + "/object\"></object><img src=\"file:///etc/hostname\" id=\"local\"></body></html>";
    // The refused refresh ends the load as failed; the page stays.
    Show("From: a@example.org\nSubject: remote\nContent-Type: text/html\n\n" + html + "\n", 60000, false);
    // Late loads (media, prefetch) would ask within the turn; nothing marks a load never asked for.
    FormsTest::Turn(1500);
    // The whole log must be empty, not just free of pictures: with images blocked, style sheets,
    // fonts, frames, media and the refresh may not ask either.
    EXPECT_TRUE(server.Requests().isEmpty()) << server.Requests().join(u'\n').toStdString();
    EXPECT_EQ(Evaluate(QStringLiteral("tavoFind('#local').naturalWidth")).toInt(), 0)
        << "a file outside the allowed folders stays empty";
    EXPECT_TRUE(PlainText().contains(QLatin1String("remote"))) << "the page itself stays";
}

// Hostile messages, each shown with remote pictures allowed; none may make
// the viewer ask a server for anything but the one picture the page shows
// (whose arrival says the page's own loads are done). @ stands for the
// logging server's address, # for its address percent-encoded.
struct THostileCase {
    // Goes into the trace of the running case, so each failure inside the loop names the message
    // that caused it.
    const char* Name;
    const char* Html;
};
const THostileCase kHostile[] = {
    {"script element", "<script src=\"@/script.js\"></script><script>new Image().src='@/inline-script'</script>"},
    {"event handlers", "<img src=\"x\" onerror=\"new Image().src='@/onerror'\"><body onload=\"location='@/onload'\">"},
    {"style sheet and import", "<link rel=\"stylesheet\" href=\"@/sheet.css\"><style>@import url(@/import.css);</style>"},
    {"font", "<style>@font-face{font-family:f;src:url(@/font.woff)}p{font-family:f}</style><p>font</p>"},
    {"frame and object", "<iframe src=\"@/frame.html\"></iframe><object data=\"@/object\"></object><embed src=\"@/embed\">"},
    {"video and audio", "<video src=\"@/video.mp4\" poster=\"@/poster.png\" autoplay></video><audio src=\"@/audio\" autoplay></audio>"},
    {"srcset and picture", "<img srcset=\"@/srcset.png 1x\"><picture><source srcset=\"@/source.png\"><img></picture>"},
    {"svg image", "<svg width=\"10\" height=\"10\"><image href=\"@/svg-image.png\" width=\"10\" height=\"10\"/></svg>"},
    {"refresh", "<meta http-equiv=\"refresh\" content=\"0; url=@/refresh\">"},
    {"css background", "<div style=\"background:url(@/inline-bg.png);width:10px;height:10px\"></div>"},
    {"prefetch and preload", "<link rel=\"prefetch\" href=\"@/prefetch\"><link rel=\"preload\" as=\"image\" href=\"@/preload.png\">"},
    // A style that asks for a picture only when a selector matches the
    // page's links would tell the run's token to the server.
    {"picture address written by the message",
     "<style>p{background:url(remotepicture:#%2Fwritten.png)}a[href^=\"tavo\"]{background:url(remotepicture:#%2Ftoken.png)}"
     "</style><p>p</p><a href=\"tavocommand:perform/reply\">a</a>"},
    {"picture address under a guessed key",
     "<style>p{background:url(remotepicture:00000000000000000000000000000000/#%2Fguessed.png)}</style><p>p</p>"},
    {"file read", "<img src=\"file:///etc/passwd\"><iframe src=\"file:///etc/hostname\"></iframe>"},
};

TEST_F(MessageViewerTest, HostileMessagesAskNoServerForAnything)
{
    QTemporaryDir served;
    QTemporaryDir data;
    // A picture from the program's resources, 16 pixels wide. A naturalWidth of 16 in the page
    // therefore means it arrived and was decoded, while 0 means there is no picture.
    QFile png(QStringLiteral(":/CS_REPLY_GIF"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    const QByteArray picture = png.readAll();
    FormsTest::TLoggingServer server(served.path());
    ASSERT_GT(server.Port, 0);
    // The data root is shared by the whole process. It points to a temporary folder while the
    // pictures are cached, and the old value is put back for the tests that follow.
    const QString oldRoot = DataPaths::DataRoot();
    DataPaths::SetDataRoot(data.path());
    // The name is made from the address, so different pictures get different cache entries and the
    // same address finds its entry again.
    Viewer.PictureCacheName = [](const QString& address) { return CleanedFileName(QStringLiteral("h") + address); };
    Viewer.Pictures().DownloadImages = true;
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(server.Port);
    const QByteArray encoded = QUrl::toPercentEncoding(QString::fromLatin1(base));
    int n = 0;
    for (const THostileCase& c : kHostile) {
        SCOPED_TRACE(c.Name);
        // A new name for each case: shown1.png, shown2.png and so on. With one shared name the
        // picture would come from the cache after the first case, and its arrival would no longer
        // say anything about the present page.
        const QByteArray shown = "shown" + QByteArray::number(++n) + ".png";
        QFile file(served.filePath(QString::fromLatin1(shown)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(picture);
        file.close();
        QByteArray html = QByteArray(c.Html).replace('#', encoded).replace('@', base);
        // The case's markup stands ahead of the known picture and the closing text. Some cases end
        // the load as failed, so either result is accepted and the picture's arrival is the real
        // sign.
        Show("From: a@example.org\nSubject: hostile\nContent-Type: text/html\n\n<html><body>" + html + "<img id=\"shown\" src=\""
                 + base + "/" + shown + "\"><p>hostile end</p></body></html>\n",
             60000, false);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return Evaluate(QStringLiteral("tavoFind('#shown').naturalWidth")).toInt() == 16; },
                                       30000))
            << server.Requests().join(u'\n').toStdString();
        QStringList others;
        // The log keeps its lines from case to case. Leaving out "/shown" drops the pictures of
        // all rounds so far, and a stray request is listed again in every later case, so the first
        // failing case is the one to look at.
        for (const QString& line : server.Requests())
            if (!line.contains(QString::fromLatin1("/shown")))
                others << line;
        EXPECT_TRUE(others.isEmpty()) << others.join(u'\n').toStdString();
        EXPECT_TRUE(PlainText().contains(QLatin1String("hostile end")));
        EXPECT_FALSE(PlainText().contains(QLatin1String("root:x:0"))) << "no local file is shown";
    }
    DataPaths::SetDataRoot(oldRoot);
}

// A page with a remote picture: blocked, nothing asked; "download once"
// fetches it (into the cache) for this message; from the cache it shows
// even while blocked, without asking again.
TEST_F(MessageViewerTest, RemotePicturesComeOnlyWhenAllowedOrCached)
{
    QTemporaryDir served;
    QTemporaryDir data;
    QFile png(QStringLiteral(":/CS_REPLY_GIF"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    QFile picture(served.filePath(QStringLiteral("picture.png")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(png.readAll());
    picture.close();
    FormsTest::TLoggingServer server(served.path());
    ASSERT_GT(server.Port, 0);
    const QString oldRoot = DataPaths::DataRoot();
    DataPaths::SetDataRoot(data.path());
    // The same address gives the same name at each of the three loads below; that is how the third
    // finds what the second stored.
    Viewer.PictureCacheName = [](const QString& address) { return CleanedFileName(QStringLiteral("m1") + address); };
    const QByteArray mail = "From: a@example.org\nSubject: pictures\nContent-Type: text/html\n\n"
                            "<html><body><img id=\"p\" src=\"http://127.0.0.1:" + QByteArray::number(server.Port)
                            + "/picture.png\"></body></html>\n";
    const auto width = [&] { return Evaluate(QStringLiteral("tavoFind('#p').naturalWidth")).toInt(); };

    // The cache is still empty here, so blocked means no request and no picture. The third load
    // runs with these same settings and differs only in having a cached copy.
    Viewer.Pictures().DownloadImages = false;
    Show(mail);
    // A fetch would reach the server within the turn; nothing marks one never made.
    FormsTest::Turn(1000);
    EXPECT_TRUE(server.Requests().isEmpty()) << server.Requests().join(u'\n').toStdString();
    EXPECT_EQ(width(), 0);

    // DownloadImages stays false: the one-time permission alone has to be enough to fetch the
    // picture.
    Viewer.Pictures().DownloadOnce = true;
    Show(mail);
    EXPECT_TRUE(FormsTest::WaitFor([&] { return width() == 16; }, 15000));
    EXPECT_EQ(server.Requests().size(), 1);

    Viewer.Pictures().DownloadOnce = false;
    Show(mail);
    EXPECT_TRUE(FormsTest::WaitFor([&] { return width() == 16; }, 15000)) << "the cached copy";
    EXPECT_EQ(server.Requests().size(), 1) << "nothing asked again";
    DataPaths::SetDataRoot(oldRoot);
}

TEST_F(MessageViewerTest, ACidPictureFindsItsPart)
{
    QFile png(QStringLiteral(":/CS_REPLY_GIF"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    // Encoded because Parse rewrites every LF in the text as CR LF, which would damage the raw
    // bytes of a picture.
    const QByteArray picture = png.readAll().toBase64();
    Show("From: a@example.org\nSubject: cid\nMIME-Version: 1.0\nContent-Type: multipart/related; boundary=\"b\"\n\n"
         "--b\nContent-Type: text/html\n\n<html><body><img id=\"p\" src=\"cid:&lt;pic1@example.org&gt;\">"
         "<img id=\"q\" src=\"cid:pic1@example.org\"></body></html>\n"
         "--b\nContent-Type: image/png; name=\"dot.png\"\nContent-Transfer-Encoding: base64\n"
         "Content-ID: <pic1@example.org>\n\n" + picture + "\n--b--\n");
    EXPECT_TRUE(FormsTest::WaitFor([&] { return Evaluate(QStringLiteral("tavoFind('#q').naturalWidth")).toInt() == 16; }));
    EXPECT_EQ(Evaluate(QStringLiteral("tavoFind('#p').naturalWidth")).toInt(), 16)
        << "an id in angle brackets finds the bare id";
    EXPECT_EQ(Evaluate(QStringLiteral("tavoFind('img[alt=\"Reply to Sender\"]').naturalWidth")).toInt(), 16)
        << "the control strip's own pictures";
}

// A right click on a web link drops the link menu, whose last entry copies
// the address; a program link gets no menu.
TEST_F(MessageViewerTest, ARightClickOnAWebLinkOffersTheLinkMenu)
{
    Show("From: a@example.org\nSubject: links\nContent-Type: text/html\n\n<html><body>"
         "<p><a id=\"web\" href=\"https://www.example.org/page?a=1\">a web link</a></p>"
         "<p><a id=\"cmd\" href=\"tavocommand:perform/reply\">a command</a></p></body></html>\n");
    ASSERT_TRUE(ClickAt(QStringLiteral("#web"), Qt::RightButton));
    QMenu* menu = nullptr;
    // The menu opens on the event loop's time, not inside the click. The condition stores the
    // popup it finds, so menu is set once the wait succeeds.
    ASSERT_TRUE(FormsTest::WaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 5000));
    EXPECT_EQ(menu, Viewer.PopupWeb());
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&Open Link"), QStringLiteral("Open Link in &New Window"),
                                     QStringLiteral("&Copy URL to Clipboard")}));
    // Runs the last entry as a user would, by making it current and pressing Return. This also
    // closes the menu, which the check for no popup further down depends on.
    menu->setActiveAction(menu->actions().constLast());
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://www.example.org/page?a=1"));

    ASSERT_TRUE(ClickAt(QStringLiteral("#cmd"), Qt::RightButton));
    // A menu would be up within the turn; nothing marks one that does not come.
    FormsTest::Turn(300);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu on a program link";
    EXPECT_TRUE(Targets.Calls.isEmpty()) << "and the right click runs nothing";
}

// Each right click of a page reaches one menu: the page's, a part's, an
// address's, a file's or the link menu; program links and files elsewhere none.
TEST(ViewerRightClick, MenuByLink)
{
    QTemporaryDir dir;
    // The file has to exist: the expected value is its canonical path, and canonicalFilePath gives
    // an empty string for a missing file.
    const QString inside = dir.filePath(QStringLiteral("a.txt"));
    QFile file(inside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString part = MakeCommandLink(QStringLiteral("tavomessagepart:"), QStringLiteral("2"));
    const struct {
        QString Link;
        TViewerMenu Kind;
        QString Value;
    } cases[] = {
        {QString(), TViewerMenu::Page, QString()},
        {part, TViewerMenu::Part, part},
        {MakeCommandLink(QStringLiteral("tavomessagepart:"), QStringLiteral("x")), TViewerMenu::None, QString()},
        {QStringLiteral("tavomessagepart:2"), TViewerMenu::None, QString()},
        {MakeCommandLink(QStringLiteral("tavoaddress:"), QStringLiteral("ann%40example.org")), TViewerMenu::Address,
         QStringLiteral("tavoaddress:ann@example.org")},
        {QStringLiteral("tavoaddress:ann@example.org"), TViewerMenu::None, QString()},
        {QStringLiteral("mailto:ann%40example.org"), TViewerMenu::Address, QStringLiteral("mailto:ann@example.org")},
        {MakeCommandLink(QStringLiteral("tavocommand:"), QStringLiteral("perform/reply")), TViewerMenu::None, QString()},
        {QUrl::fromLocalFile(inside).toString(), TViewerMenu::File, QFileInfo(inside).canonicalFilePath()},
        {QStringLiteral("file:///etc/passwd"), TViewerMenu::None, QString()},
        {QStringLiteral("https://example.org/"), TViewerMenu::Web, QStringLiteral("https://example.org/")},
        {QStringLiteral("javascript:alert(1)"), TViewerMenu::Web, QStringLiteral("javascript:alert(1)")},
    };
    for (const auto& c : cases) {
        const TViewerMenuTarget target = RightClickMenuOf(c.Link, {}, {dir.path()});
        EXPECT_EQ(target.Kind, c.Kind) << c.Link.toStdString();
        // Without a menu the value means nothing, so it is compared only where a menu is expected.
        if (c.Kind != TViewerMenu::None) {
            EXPECT_EQ(target.Value, c.Value) << c.Link.toStdString();
        }
    }
    // The part number is taken out of the link itself, so it is found even with no folders given.
    EXPECT_EQ(RightClickMenuOf(part, {}, {}).Part, 2);
}

// A page's links hand out files of the attachments and parts folders, never
// another file of the data folder (its settings, its accounts).
TEST(ViewerLinks, LinksHandOutAttachmentsOnly)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString attach = data + QStringLiteral("/Attach");
    const QString parts = dir.filePath(QStringLiteral("parts"));
    // Making Attach also makes the data folder above it, where the settings file is put next.
    for (const QString& folder : {attach, parts})
        ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& file : QStringList{data + "/accounts.ini", attach + "/report.pdf", parts + "/1_chart.png"}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(data + "/accounts.ini", attach + "/link.ini"));
    // The data folder is given with a trailing slash both times, while the other two have none. It
    // must drop out, and the remaining folders keep their order and spelling.
    const QStringList linked = LinkFolders({data + "/", attach, parts}, data + "/");
    EXPECT_EQ(linked, (QStringList{attach, parts})) << "the data folder itself hands out nothing";
    // The parent folder would hand out the data folder's files as well, so it drops out and only
    // Attach is left. Here the data folder is written without its slash, and the rule holds in
    // both spellings.
    EXPECT_TRUE(LinkFolders({dir.path(), attach}, data).size() == 1) << "nor a folder that holds it";
    struct Case {
        QString File;
        TViewerLink Kind;
        const char* Why;
    };
    // The last two cases lie under Attach by their text alone: the symbolic link leads to
    // accounts.ini, and ".." climbs back to the data folder. A comparison of path prefixes would
    // let both through.
    const Case cases[] = {
        {data + "/accounts.ini", TViewerLink::Nothing, "a settings file of the data folder"},
        {attach + "/report.pdf", TViewerLink::File, "a stored attachment"},
        {parts + "/1_chart.png", TViewerLink::File, "a part of the shown message"},
        {attach + "/link.ini", TViewerLink::Nothing, "a link in the attachments folder to a data file"},
        {attach + "/../accounts.ini", TViewerLink::Nothing, "a way out of the attachments folder"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyViewerLink(QUrl::fromLocalFile(c.File).toString(), {}, linked).Kind, c.Kind) << c.Why;
    EXPECT_EQ(RightClickMenuOf(QUrl::fromLocalFile(data + "/accounts.ini").toString(), {}, linked).Kind, TViewerMenu::None);
}

// Real right clicks on a page: the blank page, our part link and a mail
// address each ask their menu of the window around the viewer.
TEST_F(MessageViewerTest, RightClicksAskTheWindowsMenus)
{
    // The three hooks write into one list, so the final comparison checks which menu was asked,
    // with what value, and in what order.
    QStringList asked;
    Viewer.OnPageMenu = [&](const QPoint&) { asked << QStringLiteral("page"); };
    Viewer.OnPartMenu = [&](int part, const QPoint&) { asked << QStringLiteral("part %1").arg(part); };
    Viewer.OnAddressMenu = [&](const QString& address, const QPoint&) { asked << address; };
    const QByteArray part = MakeCommandLink(QStringLiteral("tavomessagepart:"), QStringLiteral("1")).toUtf8();
    Show("From: a@example.org\nSubject: menus\nContent-Type: text/html\n\n<html><body>"
         "<p id=\"blank\" style=\"height:60px\">&nbsp;</p>"
         "<p><a id=\"part\" href=\"" + part + "\">our part</a></p>"
         "<p><a id=\"fake\" href=\"tavomessagepart:1\">a mail's part link</a></p>"
         "<p><a id=\"mail\" href=\"mailto:ann@example.org\">Ann</a></p></body></html>\n");
    // The menus are asked on the page's time: each click that asks is waited for.
    const struct {
        const char* Id;
        bool Asks;
    } clicks[] = {{"#blank", true}, {"#part", true}, {"#fake", false}, {"#mail", true}};
    for (const auto& click : clicks) {
        // Each wait is for the list to grow beyond its length before the click. The hand-written
        // part link is not waited for; if it did ask a menu, the extra entry would break the exact
        // comparison at the end.
        const qsizetype before = asked.size();
        ASSERT_TRUE(ClickAt(QLatin1String(click.Id), Qt::RightButton)) << click.Id;
        if (click.Asks) {
            EXPECT_TRUE(FormsTest::WaitFor([&] { return asked.size() > before; }, 10000)) << click.Id;
        }
    }
    EXPECT_EQ(asked, (QStringList{QStringLiteral("page"), QStringLiteral("part 1"), QStringLiteral("mailto:ann@example.org")}));
}

TEST_F(MessageViewerTest, HoverTexts)
{
    // The hover signal is called directly, so no page is loaded. Five hovers give four entries:
    // the toggle link and the empty address together add just one empty text. The address link is
    // shown decoded and as mailto:.
    QList<std::pair<int, QString>> status;
    Viewer.OnStatus = [&](int kind, const QString& text) { status << std::pair{kind, text}; };
    Viewer.Html().OnHotSpotCovered(MakeCommandLink(QStringLiteral("tavocommand:"), QStringLiteral("perform/replyall")));
    Viewer.Html().OnHotSpotCovered(MakeCommandLink(QStringLiteral("tavocommand:"), QStringLiteral("perform/reply")));
    Viewer.Html().OnHotSpotCovered(MakeCommandLink(QStringLiteral("tavoaddress:"), QStringLiteral("a%40b.org")));
    Viewer.Html().OnHotSpotCovered(QStringLiteral("res://page/IDTOGGLE_To"));
    Viewer.Html().OnHotSpotCovered(QString());
    const QList<std::pair<int, QString>> expected = {{11, QStringLiteral("Reply to all")},
                                                     {11, QStringLiteral("Reply to this message")},
                                                     {11, QStringLiteral("mailto:a@b.org")},
                                                     {11, QString()}};
    EXPECT_EQ(status, expected);
}

} // namespace
