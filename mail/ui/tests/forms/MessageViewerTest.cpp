// The message viewer offscreen: the document as the page shows it, its
// program links, toggles and scripts, and what it refuses to load.
#include "foundation/CCommandLink.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "shell/forms/FAppViewer.h"
#include "shell/forms/FWindowKit.h"
#include "shell/tests/RecordingTargets.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QBuffer>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

const bool kSchemesRegistered = [] {
    RegisterViewerSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

std::unique_ptr<TmsMessage> Parse(QByteArray text)
{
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
        Viewer.resize(800, 600);
        Viewer.show();
        Viewer.OnDocumentLoaded = [this](bool ok) {
            Loaded = true;
            LoadedOk = ok;
        };
        Previous = SetCommandTargets(&Targets);
    }
    void TearDown() override { SetCommandTargets(Previous); }

    void Show(const QByteArray& text, int waitMs = 15000)
    {
        auto message = Parse(text);
        TDocumentInput in;
        in.FromHtml = FormatAddressHtml(message->Sender);
        for (int i = 0; i < message->Recipients.Count(); ++i)
            in.ToHtml << FormatAddressHtml(*message->Recipients.Items(i));
        Loaded = false;
        Viewer.Display().Show(*message, in);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return Loaded; }, waitMs));
        EXPECT_TRUE(LoadedOk);
    }

    QVariant Evaluate(const QString& script)
    {
        QVariant result;
        bool done = false;
        Viewer.Html().RunAppScript(script, [&](const QVariant& v) {
            result = v;
            done = true;
        });
        FormsTest::WaitFor([&] { return done; });
        return result;
    }

    QString PlainText()
    {
        QString text;
        bool done = false;
        Viewer.Html().ToPlainText([&](const QString& t) {
            text = t;
            done = true;
        });
        FormsTest::WaitFor([&] { return done; });
        return text;
    }

    // A real mouse click at the centre of the first element matching selector.
    bool ClickAt(const QString& selector)
    {
        const QVariantList box =
            Evaluate(QStringLiteral("(function(){var e=document.querySelector('%1');if(!e)return [];"
                                    "e.scrollIntoView();var r=e.getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2];})()")
                         .arg(selector))
                .toList();
        if (box.size() != 2)
            return false;
        QWidget* target = Viewer.Html().View()->focusProxy() ? Viewer.Html().View()->focusProxy() : Viewer.Html().View();
        const QPoint at(int(box[0].toDouble()), int(box[1].toDouble()));
        QTest::mouseMove(target, at);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        FormsTest::Turn(300);
        return true;
    }

    TMessageViewer Viewer;
    TRecordingTargets Targets;
    TCommandTargets* Previous = nullptr;
    bool Loaded = false;
    bool LoadedOk = false;
};

const QByteArray kMail = "From: Ann Example <ann@example.org>\nTo: bob@example.org\nSubject: Quarterly numbers\n"
                         "Date: Mon, 14 Dec 2026 08:00:00 +0000\n\nHello Bob,\n\n> are they ready?\n\nSee www.example.org.\n";

TEST_F(MessageViewerTest, ShowsTheMessageAndItsHeaders)
{
    Show(kMail);
    const QString text = PlainText();
    EXPECT_TRUE(text.contains(QLatin1String("Quarterly numbers")));
    EXPECT_TRUE(text.contains(QLatin1String("Hello Bob,")));
    EXPECT_TRUE(QString(text).replace(QChar(0xA0), u' ').contains(QLatin1String("> are they ready?")));
    EXPECT_TRUE(text.contains(QLatin1String("Reply")));
    // The page paints after it loaded: wait for a frame with something on it.
    FormsTest::WaitFor([&] {
        const QImage shot = Viewer.grab().toImage();
        return shot.pixelColor(shot.width() / 2, 20) != shot.pixelColor(5, shot.height() - 5)
               || shot.pixelColor(60, 30) != QColor(Qt::white);
    }, 5000);
    FormsTest::Screenshot(&Viewer, QStringLiteral("message-document"));
}

TEST_F(MessageViewerTest, TheTokenedReplyCellReachesTheCommandsAMailsOwnLinkDoesNot)
{
    Show(kMail);
    ASSERT_TRUE(ClickAt(QStringLiteral("a[href*=\\\"perform/reply\\\"]")));
    EXPECT_TRUE(FormsTest::WaitFor([&] { return !Targets.Calls.isEmpty(); }));
    EXPECT_TRUE(Targets.Calls.contains(QStringLiteral("Resend(msg|1|one||)"))) << Targets.Calls.join(u' ').toStdString();

    Targets.Calls.clear();
    Viewer.HotSpotClick(QStringLiteral("tavocommand:perform/reply"));
    Viewer.HotSpotClick(QStringLiteral("javascript:alert(1)"));
    Viewer.HotSpotClick(QStringLiteral("callto:someone"));
    Viewer.HotSpotClick(QStringLiteral("x-http://example.org/"));
    EXPECT_TRUE(Targets.Calls.isEmpty()) << Targets.Calls.join(u' ').toStdString();
    Viewer.HotSpotClick(QStringLiteral("https://example.org/"));
    EXPECT_EQ(Targets.Calls, QStringList{QStringLiteral("ShellOpen(https://example.org/)")});
}

TEST_F(MessageViewerTest, AToggleLinkTwiceRestoresTheFoldedList)
{
    QByteArray text = "From: a@example.org\nSubject: many\nTo: ";
    for (int i = 1; i <= 7; ++i)
        text += "r" + QByteArray::number(i) + "@example.org" + (i < 7 ? ", " : "\n");
    Show(text + "\nbody\n");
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
    Show("From: a@example.org\nSubject: s\nContent-Type: text/html\n\n<html><head><title>kept</title></head><body>"
         "<script>document.title='changed';</script><img src=x onerror=\"document.title='err'\">"
         "<p>text</p></body></html>\n");
    FormsTest::Turn(300);
    EXPECT_NE(Evaluate(QStringLiteral("document.title")).toString(), QStringLiteral("changed"));
    EXPECT_NE(Evaluate(QStringLiteral("document.title")).toString(), QStringLiteral("err"));
}

// Past the 2 MB that a page handed over in one piece may have.
TEST_F(MessageViewerTest, ALargeDocumentShowsInFull)
{
    QByteArray body = "<html><body>\n";
    const QByteArray words = QByteArray("words of a long newsletter ").repeated(20);
    for (int i = 0; i < 6000; ++i)
        body += "<p>" + QByteArray::number(i) + ' ' + words + "</p>\n";
    body += "<p>the very end</p></body></html>\n";
    Show("From: a@example.org\nSubject: long\nContent-Type: text/html; charset=utf-8\n\n" + body, 60000);
    EXPECT_GT(Viewer.Html().Html().toUtf8().size(), 3 * 1024 * 1024);
    EXPECT_TRUE(PlainText().contains(QLatin1String("the very end")));
}

TEST_F(MessageViewerTest, HoverTexts)
{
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
