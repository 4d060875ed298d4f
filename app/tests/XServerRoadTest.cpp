// The whole program on a real X server with a window manager, looked at as a
// user sees it: grabs of the screen, not of the widgets. The "xvfb" CTest
// entry runs these under Xvfb and openbox; on another platform they skip.
#include "FindWidget.h"
#include "PeerMaildir.h"
#include "StoredMessages.h"
#include "WholeProgramTest.h"

#include "app/automation/CAutomationBindings.h"
#include "app/mail/CMailUiBindings.h"
#include "automation/forms/FScripts.h"
#include "compose/forms/FCompose.h"
#include "compose/forms/WPBody.h"
#include "foundation/CIniFile32.h"
#include "foundation/CSpeller.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/CIndexModel.h"
#include "mail/ui/CIndexRows.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/FMailboxes.h"
#include "mail/ui/forms/FMailboxesPane.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "mail/ui/forms/FMsg.h"
#include "mail/transport/forms/FRemoteForm.h"
#include "shell/CCommandRouter.h"
#include "shell/CInternalCommand.h"
#include "shell/CSkin.h"
#include "shell/CViewPages.h"
#include "shell/IMailStore.h"
#include "shell/IUiServices.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppTabs.h"
#include "shell/forms/FHelpFly.h"
#include "shell/forms/FTavoConsole.h"
#include "shell/forms/FTavoConsoleHost.h"
#include "shell/forms/FUiServices.h"
#include "shell/forms/FSkinColours.h"
#include "shell/forms/FSpellCheck.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "shell/tests/forms/FrameTestSupport.h"
#include "shell/tests/forms/LoggingServer.h"
#include "shell/tests/forms/PageAnswers.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtGui/qguiapplication_platform.h>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QSet>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>

#include <xcb/xcb.h>

namespace {

// Pixels of the screen where the window is that are the window's own.
double ShownShare(QWidget& window)
{
    const QImage own = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = window.mapToGlobal(QPoint(0, 0));
    const QImage shown = window.screen()->grabWindow(0, at.x(), at.y(), window.width(), window.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (shown.size() != own.size())
        return 0;
    qint64 same = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            same += own.pixel(x, y) == shown.pixel(x, y);
    return double(same) / (qint64(own.width()) * own.height());
}

class XServerRoad : public WholeProgramTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != u"xcb")
            GTEST_SKIP() << "looks at a real X server's screen (the xvfb entry)";
        WholeProgramTest::SetUp();
        // An account: no setup wizard.
        Write(Data + QStringLiteral("accounts.ini"), "[Home]\r\nEmail=bob@example.org\r\nPOPServer=127.0.0.1\r\n");
    }

    // What the screen shows where the widget's rectangle is.
    static QImage Grab(const QWidget& widget, QRect area = {})
    {
        if (area.isNull())
            area = widget.rect();
        const QPoint at = widget.mapToGlobal(area.topLeft());
        return widget.screen()->grabWindow(0, at.x(), at.y(), area.width(), area.height()).toImage();
    }

    // Pixels far from the area's most common colour: text, lines, pictures.
    static int Ink(const QImage& image)
    {
        QHash<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ++counts[image.pixel(x, y)];
        QRgb ground = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(ground))
                ground = it.key();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                ink += std::abs(qGray(p) - qGray(ground)) > 40;
            }
        return ink;
    }

    // Turns the event loop until the screen shows what done() looks for. The
    // limit is a guard only: a web page's software paint on a machine with
    // every core busy took over 10 s.
    static bool Shows(const std::function<bool()>& done) { return FormsTest::WaitFor(done, 30000); }

    // Pixels near colour, as a page's coloured block shows.
    static int PixelsNear(const QImage& image, QColor colour)
    {
        int near = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                near += std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green())
                            + std::abs(p.blue() - colour.blue()) < 40;
            }
        return near;
    }

    // A first run that files the messages in In, as a check would, and ends;
    // In is the folder the next start opens (the Options' start-up folder).
    void FileInIn(const QList<QByteArray>& messages)
    {
        RunProgram([&](TFrmMain& main, TFrmApp&) {
            TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
            ASSERT_NE(in, nullptr);
            for (const QByteArray& text : messages)
                StoreMessageText(*in, text);
            main.Settings.Program.Opened = QStringLiteral("In");
        });
    }

    static TMessageListPane* ListPane(TFrmApp& frame) { return FindWidget<TMessageListPane>(frame); }

    // The list of the opened folder once it shows that many rows; none when it does not.
    static QTreeView* ListWithRows(TFrmApp& frame, int rows)
    {
        TMessageListPane* pane = ListPane(frame);
        if (!pane || !Shows([&] { return pane->View()->model()->rowCount() == rows; }))
            return nullptr;
        return pane->View();
    }

    // The frame made the active window, as the window manager has it.
    static bool ActivateFrame(TFrmApp& frame)
    {
        frame.activateWindow();
        return Shows([&] { return QApplication::activeWindow() == &frame; });
    }

    // Questions shown as windows, for a road that answers them, until the guard goes.
    [[nodiscard]] auto WindowQuestions()
    {
        FormUi->ModalPrompts = true;
        return qScopeGuard([this] { FormUi->ModalPrompts = false; });
    }

    // A shown top-level window of type T that which takes, once there is one; none after the guard.
    template <class T>
    static T* ShownWindow(const std::function<bool(T*)>& which = {})
    {
        T* found = nullptr;
        Shows([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* window = dynamic_cast<T*>(top); window && window->isVisible() && (!which || which(window)))
                    found = window;
            return found != nullptr;
        });
        return found;
    }

    // The window's rectangle as the X server has it once it is viewable
    // (what the user sees, not what the toolkit last heard); null before.
    static QRect XGeometry(const QWidget& window)
    {
        QProcess info;
        info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window.winId())});
        if (!info.waitForFinished(10000))
            return {};
        const QString text = QString::fromLatin1(info.readAllStandardOutput());
        if (!text.contains(QLatin1String("IsViewable")))
            return {};
        const auto value = [&text](const char* key) {
            return QRegularExpression(QString::fromLatin1(key) + QStringLiteral(":\\s*(-?\\d+)")).match(text).captured(1).toInt();
        };
        return {value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")};
    }

    // Opens a window with open(), waits until the X server shows it, and
    // closes it again; what the server had for it, null when none came.
    static QRect OpenedWindowPlace(const std::function<void()>& open)
    {
        const QWidgetList before = QApplication::topLevelWidgets();
        QRect placed;
        bool done = false;
        // Polled also inside a modal window's own loop.
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                // Pop-ups, hints and floating help follow the pointer, not the frame.
                if (before.contains(top) || !top->isVisible() || !top->isWindow()
                    || top->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) || top->windowType() == Qt::Popup
                    || top->windowType() == Qt::ToolTip)
                    continue;
                placed = XGeometry(*top);
                if (placed.isNull())
                    return;
                poll.stop();
                top->close();
                done = true;
                return;
            }
        });
        poll.start();
        QTimer::singleShot(0, open);
        Shows([&] { return done; });
        poll.stop();
        return placed;
    }

    // The active window, and the screen shows it as drawn: nothing covers it.
    static bool InFront(QWidget& window)
    {
        return QApplication::activeWindow() == &window && ShownShare(window) > 0.9;
    }

    // The script written into the scripts folder; the Scripts window opened
    // with F9 over the frame, in front, the script in its editor.
    void OpenScriptWithF9(TFrmMain& main, TFrmApp& frame, const QString& name, const QByteArray& text,
                          TFrmScripts*& window)
    {
        QFile file(main.ScriptsFolder + name + QStringLiteral(".tav"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        frame.resize(1200, 900);
        ASSERT_TRUE(ActivateFrame(frame));
        QTest::keyClick(&frame, Qt::Key_F9);
        window = Unit<TAutomationBindings>()->Windows.ScriptsWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(Shows([&] { return InFront(*window); })) << "F9 shows the window in front";
        window->cbScriptName->setCurrentIndex(window->cbScriptName->findText(name));
        window->PC->setCurrentWidget(window->TabEdit);
    }

    static void Save(const QImage& image, const QString& name)
    {
        const QString folder = qEnvironmentVariable("SORLA_TEST_ARTIFACTS");
        if (!folder.isEmpty())
            image.save(folder + u'/' + name + QStringLiteral(".png"));
    }
};

} // namespace

TEST_F(XServerRoad, TheMenuBarShowsEveryTitle)
{
    RunProgram([](TFrmMain&, TFrmApp& frame) {
        QMenuBar* bar = frame.menuBar();
        ASSERT_TRUE(bar->isVisible());
        for (QAction* title : bar->actions()) {
            if (!title->isVisible())
                continue;
            const QRect area = bar->actionGeometry(title);
            EXPECT_TRUE(Shows([&] { return Ink(Grab(*bar, area)) >= 8; }))
                << qPrintable(title->text()) << " is not drawn";
        }
        Save(Grab(frame), QStringLiteral("x-menu-bar"));
    });
}

namespace {

QByteArray PlainMessage(int n)
{
    return QStringLiteral("From: Ann Example <ann@example.org>\r\nTo: bob@example.org\r\nSubject: Plain %1\r\n"
                          "Message-ID: <plain%1@example.org>\r\nDate: Mon, 7 Dec 2026 10:0%1:00 +0000\r\n\r\n"
                          "Plain body %1.\r\n")
        .arg(n)
        .toLatin1();
}

// Its HTML part shows a block of one colour, its text part says something else.
const QColor kHtmlBlock(0x20, 0x60, 0xc0);
const QByteArray kHtmlMessage = "From: Ann Example <ann@example.org>\r\nTo: bob@example.org\r\nSubject: Newsletter\r\n"
                                "Message-ID: <html@example.org>\r\nDate: Mon, 7 Dec 2026 11:00:00 +0000\r\n"
                                "MIME-Version: 1.0\r\nContent-Type: multipart/alternative; boundary=\"alt\"\r\n\r\n"
                                "--alt\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nThe plain form.\r\n"
                                "--alt\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
                                "<html><body><h1>News</h1><div style=\"background:#2060c0;width:320px;height:160px\">"
                                "</div></body></html>\r\n--alt--\r\n";

} // namespace

TEST_F(XServerRoad, TheListShowsInAtStart)
{
    FileInIn({PlainMessage(1), PlainMessage(2), PlainMessage(3)});
    RunProgram([](TFrmMain&, TFrmApp& frame) {
        QTreeView* view = ListWithRows(frame, 3);
        ASSERT_NE(view, nullptr) << "the start opens In's messages";
        QWidget* rows = view->viewport();
        EXPECT_TRUE(Shows([&] { return Ink(Grab(*rows)) > 200; })) << "the rows are drawn";
        Save(Grab(frame), QStringLiteral("x-list-at-start"));
    });
}

TEST_F(XServerRoad, ThePreviewShowsAnHtmlMessage)
{
    FileInIn({PlainMessage(1), kHtmlMessage});
    RunProgram([](TFrmMain&, TFrmApp& frame) {
        frame.resize(1200, 900);
        auto* preview = FindWidget<TFrmMsg>(frame);
        QTreeView* view = ListWithRows(frame, 2);
        ASSERT_TRUE(view && preview);
        const auto click = [&](const QString& subject) {
            for (int row = 0; row < view->model()->rowCount(); ++row)
                for (int column = 0; column < view->model()->columnCount(); ++column) {
                    const QModelIndex index = view->model()->index(row, column);
                    if (view->model()->data(index).toString() == subject)
                        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
                }
        };
        click(QStringLiteral("Plain 1"));
        QWidget& page = preview->Viewer();
        ASSERT_TRUE(Shows([&] { return Ink(Grab(page)) > 50; }));
        click(QStringLiteral("Newsletter"));
        EXPECT_TRUE(Shows([&] { return PixelsNear(Grab(page), kHtmlBlock) > 20000; }))
            << "the HTML part's block is on the screen";
        Save(Grab(frame), QStringLiteral("x-html-preview"));
        // A plain message after the HTML one replaces it on the screen.
        click(QStringLiteral("Plain 1"));
        EXPECT_TRUE(Shows([&] { return PixelsNear(Grab(page), kHtmlBlock) == 0 && Ink(Grab(page)) > 50; }))
            << "the plain message shows, not the HTML one";
    });
}

namespace {

// A message that would pass itself off as the program: a fixed block over
// the whole page, styles for the program's own lines, and styles that ask
// for a picture only when a program link's address starts with a given
// token; the server's address is filled in, once plain and once as the
// program writes picture addresses.
const QColor kOverlay(0xff, 0x00, 0xff);
QByteArray HostileMessage(const QByteArray& server)
{
    const QByteArray encoded = QUrl::toPercentEncoding(QString::fromLatin1(server));
    QByteArray probes;
    for (int i = 0; i < 256; ++i) {
        const QByteArray hex = QByteArray::number(i, 16).rightJustified(2, '0');
        for (const char* scheme : {"tavocommand", "tavomessagepart", "tavoaddress"})
            probes += QByteArray("a[href^=\"") + scheme + ":@" + hex + "\"]{background:url(remotepicture:" + encoded + "%2F"
                      + scheme + "-" + hex + ")} ";
    }
    return "From: Your Bank <security@bank.example>\r\nTo: bob@example.org\r\nSubject: Account notice\r\n"
           "Message-ID: <hostile@bank.example>\r\nDate: Mon, 7 Dec 2026 12:00:00 +0000\r\nMIME-Version: 1.0\r\n"
           "Content-Type: text/html; charset=utf-8\r\n\r\n<html><head><style>"
           ".font_HeaderContent, .font_HeaderTitle, td, a { color: #ff00ff !important; background: #ff00ff !important; } "
           "#HeadersShrink { display: none !important; } "
           + probes + "</style></head><body>"
           "<div style=\"position:fixed;top:0;left:0;width:100%;height:100%;background:#ff00ff;z-index:99999\">"
           "From: Your Bank &lt;security@bank.example&gt;<br>Subject: Urgent</div>"
           "<p>Account notice body</p><img id=\"shown\" src=\"" + server + "/shown.png\"></body></html>\r\n";
}

} // namespace

// The program's header lines are drawn as it wrote them under a message that
// tries to cover, restyle or read them: the message's page stays in its own
// frame, and no request that depends on the page's links leaves.
TEST_F(XServerRoad, AMessageCannotCoverOrReadTheProgramsHeaderLines)
{
    QTemporaryDir served;
    QFile png(QStringLiteral(":/CS_REPLY_GIF"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    QFile picture(served.filePath(QStringLiteral("shown.png")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(png.readAll());
    picture.close();
    FormsTest::TLoggingServer server(served.path());
    ASSERT_GT(server.Port, 0);
    FileInIn({HostileMessage("http://127.0.0.1:" + QByteArray::number(server.Port))});
    RunProgram([&](TFrmMain&, TFrmApp& frame) {
        frame.resize(1200, 900);
        auto* preview = FindWidget<TFrmMsg>(frame);
        QTreeView* view = ListWithRows(frame, 1);
        ASSERT_TRUE(view && preview);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 1)).center());
        TMessageViewer& viewer = preview->Viewer();
        // The page's own picture came: its loads are done.
        ASSERT_TRUE(Shows([&] {
            return FormsTest::FrameScriptValue(viewer.Html(), QStringLiteral("(function(){var e=tavoFind('#shown');"
                                                                            "return e?e.naturalWidth:0;})()"), 1000)
                       .value_or(0)
                       .toInt()
                   == 16;
        })) << server.Requests().join(u'\n').toStdString();
        ASSERT_TRUE(FormsTest::WaitForPageFrame(viewer.Html()));
        // Where the program's short headers are, as the page lays them out.
        const QVariantList box = FormsTest::ScriptValue(viewer.Html(),
                                                        QStringLiteral("(function(){var r=document.getElementById('HeadersShrink')"
                                                                       ".getBoundingClientRect();return [r.left,r.top,r.width,r.height];})()"))
                                     .value_or(QVariant())
                                     .toList();
        ASSERT_EQ(box.size(), 4);
        QWidget* page = viewer.Html().View();
        const QRect headers(int(box[0].toDouble()), int(box[1].toDouble()), int(box[2].toDouble()), int(box[3].toDouble()));
        ASSERT_GT(headers.height(), 20);
        const bool drawn = Shows([&] { return PixelsNear(Grab(*page), kOverlay) > 20000; });
        Save(Grab(frame), QStringLiteral("x-hostile-message"));
        ASSERT_TRUE(drawn) << "the message's block is drawn";
        const QImage lines = Grab(*page, headers.intersected(page->rect()));
        EXPECT_EQ(PixelsNear(lines, kOverlay), 0) << "nothing of the message covers or colours the program's lines";
        EXPECT_GT(Ink(lines), 100) << "the program's lines are drawn";
        const QString shown = FormsTest::ScriptValue(viewer.Html(),
                                                     QStringLiteral("document.getElementById('HeadersShrink').innerText"))
                                  .value_or(QString())
                                  .toString();
        EXPECT_TRUE(shown.contains(QLatin1String("security@bank.example"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QLatin1String("Account notice"))) << shown.toStdString();
        QStringList others;
        for (const QString& line : server.Requests())
            if (!line.contains(QLatin1String("/shown.png")))
                others << line;
        EXPECT_TRUE(others.isEmpty()) << "requests that depend on the page's links: " << others.join(u'\n').toStdString();
    });
}

// Windows the user never placed open over the frame, wherever the window
// manager put it, not at the screen's top-left corner.
TEST_F(XServerRoad, WindowsOpenOverTheFrame)
{
    FileInIn({PlainMessage(1)});
    Write(Data + QStringLiteral("position.ini"),
          "[ApplicationWindow]\r\nLeft=620\r\nTop=330\r\nWidth=900\r\nHeight=600\r\n");
    RunProgram([](TFrmMain&, TFrmApp& frame) {
        QRect framed;
        ASSERT_TRUE(Shows([&] { return (framed = XGeometry(frame)).left() >= 400; }))
            << "the frame opens where it was left: " << framed.x() << "," << framed.y();
        QTreeView* view = ListWithRows(frame, 1);
        ASSERT_NE(view, nullptr);
        const auto trigger = [&frame](const char* name) {
            return [&frame, name] { frame.findChild<QAction*>(QLatin1String(name))->trigger(); };
        };
        const std::pair<const char*, std::function<void()>> windows[] = {
            {"a message window",
             [view] {
                 const QModelIndex first = view->model()->index(0, 0);
                 QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
             }},
            {"a composer",
             [&frame] {
                 frame.activateWindow();
                 // The keys go to the active window: without the frame active the
                 // composer would not open, for a reason the test does not name.
                 ASSERT_TRUE(QTest::qWaitForWindowActive(&frame, TestGuard(30000))) << "the frame did not become active";
                 QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
             }},
            {"the Accounts dialog", trigger("Accounts1")},
            {"the Filters window", trigger("MenuFilters1")},
        };
        for (const auto& [what, open] : windows) {
            const QRect placed = OpenedWindowPlace(open);
            ASSERT_FALSE(placed.isNull()) << what << " did not show";
            EXPECT_TRUE(framed.contains(placed.center()))
                << what << " at " << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height()
                << ", the frame at " << framed.x() << "," << framed.y() << " " << framed.width() << "x" << framed.height();
        }
        Save(Grab(frame), QStringLiteral("x-windows-over-the-frame"));
    });
}

// View Mail on Server opens over a frame that stands low on the screen and,
// with the window manager's border, lies wholly on the screen; so does it
// when its stored place ends at the screen's bottom edge.
TEST_F(XServerRoad, ViewMailOnServerOpensOverTheFrameAndWhollyOnTheScreen)
{
    Write(Data + QStringLiteral("position.ini"),
          "[ApplicationWindow]\r\nLeft=350\r\nTop=680\r\nWidth=900\r\nHeight=280\r\n");
    RunProgram([](TFrmMain& main, TFrmApp& frame) {
        QRect framed;
        ASSERT_TRUE(Shows([&] {
            return (framed = XGeometry(frame)).top() >= 600 && frame.frameGeometry() != frame.geometry();
        })) << "the frame opens low, where it was left: " << framed.y();
        framed = frame.frameGeometry();
        const QRect screen = frame.screen()->availableGeometry();
        const struct {
            const char* What;
            QRect Stored;
        } cases[] = {
            {"never placed", {}},
            {"left at the bottom edge", {400, 700, 640, 300}},
        };
        for (const auto& c : cases) {
            if (!c.Stored.isNull()) {
                TIniFile32& positions = *main.PositionFile();
                positions.WriteInteger(QStringLiteral("RemoteWindow"), QStringLiteral("Left"), c.Stored.left());
                positions.WriteInteger(QStringLiteral("RemoteWindow"), QStringLiteral("Top"), c.Stored.top());
                positions.WriteInteger(QStringLiteral("RemoteWindow"), QStringLiteral("Width"), c.Stored.width());
                positions.WriteInteger(QStringLiteral("RemoteWindow"), QStringLiteral("Height"), c.Stored.height());
            }
            RunMenuCommand(TMenuCommand::ViewMessagesonServer1Click);
            auto* window = ShownWindow<TFrmRemoteForm>();
            ASSERT_NE(window, nullptr) << c.What;
            // The client as the X server has it, with the border the window manager drew.
            QRect outer;
            ASSERT_TRUE(Shows([&] {
                const QRect client = XGeometry(*window);
                const QRect qt = window->geometry();
                const QRect decorated = window->frameGeometry();
                if (client.isNull() || decorated == qt)
                    return false;
                outer = client.adjusted(decorated.left() - qt.left(), decorated.top() - qt.top(),
                                        decorated.right() - qt.right(), decorated.bottom() - qt.bottom());
                return true;
            })) << c.What << ": not decorated";
            EXPECT_TRUE(screen.contains(outer))
                << c.What << ": at " << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height()
                << " (bottom " << outer.bottom() + 1 << ") on a screen of " << screen.width() << "x" << screen.height();
            if (c.Stored.isNull()) {
                EXPECT_TRUE(framed.contains(outer.center()))
                    << c.What << ": at " << outer.x() << "," << outer.y() << ", the frame at " << framed.x() << ","
                    << framed.y();
            }
            const QPointer<TFrmRemoteForm> closing = window;
            window->close();
            ASSERT_TRUE(Shows([&] { return !closing || !closing->isVisible(); }));
        }
    });
}

// The window manager's close (its WM_DELETE_WINDOW, as the title bar's close
// button sends) ends the program through the program's own close.
namespace {

// What the window manager and a taskbar read of a window: its X properties.
class TXProperties {
public:
    TXProperties() : FConnection(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection()) {}

    xcb_atom_t Atom(const char* name) const
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(FConnection, xcb_intern_atom(FConnection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    }

    // The 32-bit values of the window's property (atoms, window ids).
    QList<quint32> Values(quint32 window, const char* name) const
    {
        QList<quint32> values;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            FConnection, xcb_get_property(FConnection, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr);
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
            values = QList<quint32>(data, data + xcb_get_property_value_length(reply) / 4);
        }
        free(reply);
        return values;
    }

    quint32 Root() const { return xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root; }

    // As a pager asks (EWMH _NET_CLOSE_WINDOW, source: a pager).
    void AskWindowManagerToClose(quint32 window) const
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = Atom("_NET_CLOSE_WINDOW");
        message.data.data32[0] = XCB_CURRENT_TIME;
        message.data.data32[1] = 2;
        xcb_send_event(FConnection, 0, Root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(FConnection);
    }

    // Listed by the window manager as a client a taskbar shows: managed, not
    // asking to be skipped, and owned by no other window.
    bool OnTheTaskbar(const QWidget& window) const
    {
        const quint32 id = quint32(window.winId());
        return Values(Root(), "_NET_CLIENT_LIST").contains(id)
               && !Values(id, "_NET_WM_STATE").contains(Atom("_NET_WM_STATE_SKIP_TASKBAR"))
               && Values(id, "WM_TRANSIENT_FOR").value(0, 0) == 0;
    }

private:
    xcb_connection_t* FConnection;
};

// Close events a window was sent: whether a close that did not end the
// program reached it at all.
class TCloseEvents final : public QObject {
public:
    explicit TCloseEvents(QWidget& window) { window.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        Count += event->type() == QEvent::Close;
        return false;
    }
    int Count = 0;
};

} // namespace

// The close a pager or taskbar asks of the window manager (_NET_CLOSE_WINDOW)
// runs openbox's Close, as its title bar's button and Alt+F4 do, without
// going through the keyboard: a key reaches that Close only while openbox's
// idea of the focused client is the frame, which a busy machine had not yet
// settled once in many runs.
TEST_F(XServerRoad, TheWindowManagersCloseEndsTheProgram)
{
    RunProgram([](TFrmMain& main, TFrmApp& frame) {
        const TXProperties x;
        const quint32 own = quint32(frame.winId());
        ASSERT_TRUE(Shows([&] { return !XGeometry(frame).isNull() && x.Values(x.Root(), "_NET_CLIENT_LIST").contains(own); }))
            << "openbox manages the frame";
        TCloseEvents closes(frame);
        x.AskWindowManagerToClose(own);
        EXPECT_TRUE(Shows([&] { return main.Closed(); }))
            << "openbox's close reached the program's close; close events the frame had: " << closes.Count
            << ", modal window: " << (QApplication::activeModalWidget() ? "yes" : "none");
    });
}

// The Scripts window stays in front of the frame after its own prompts: the
// message box of a script it runs, and the name Save asks for.
TEST_F(XServerRoad, TheScriptsWindowStaysInFrontAfterItsPrompts)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        const auto questions = WindowQuestions();
        TFrmScripts* window = nullptr;
        ASSERT_NO_FATAL_FAILURE(
            OpenScriptWithF9(main, frame, QStringLiteral("Hello"), "MessageBox \"Hello there\"\r\n", window));
        const auto inFront = [&] { return InFront(*window); };

        QString said;
        FormsTest::WhenModalIs<QMessageBox>([&](QMessageBox* box) {
            said = box->text();
            box->accept();
        });
        QTest::mouseClick(window->BtnDebug, Qt::LeftButton);
        ASSERT_TRUE(Shows([&] { return !said.isEmpty(); }));
        EXPECT_EQ(said, QStringLiteral("Hello there"));
        EXPECT_TRUE(Shows(inFront)) << "after the script's message box: " << ShownShare(*window);

        window->WPScript->setFocus();
        QTest::keyClick(window->WPScript, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(window->WPScript, QStringLiteral("Beep"));
        bool asked = false;
        FormsTest::WhenModalIs<QInputDialog>([&](QInputDialog* dialog) {
            asked = true;
            dialog->setTextValue(QStringLiteral("Hello"));
            dialog->accept();
        });
        QTest::mouseClick(window->BtnSave, Qt::LeftButton);
        ASSERT_TRUE(Shows([&] { return asked; }));
        EXPECT_TRUE(Shows(inFront)) << "after the Save prompt: " << ShownShare(*window);
        const QPoint at = window->mapToGlobal(QPoint(0, 0));
        Save(window->screen()->grabWindow(0, 0, 0, at.x() + window->width() + 40, at.y() + window->height() + 40).toImage(),
             QStringLiteral("x-scripts-after-save"));
    });
}

// The composer stays in front of the frame after its spelling check and the
// notice that the check is complete.
TEST_F(XServerRoad, TheComposerStaysInFrontAfterTheSpellingCheck)
{
    if (!TSpeller::AvailableDictionaries(TSpeller::DictionaryFolders()).contains(QStringLiteral("en_US")))
        GTEST_SKIP() << "hunspell-en-us is not installed (test.sh installs it)";
    RunProgram([&](TFrmMain&, TFrmApp& frame) {
        const auto questions = WindowQuestions();
        frame.resize(1200, 900);
        ASSERT_TRUE(ActivateFrame(frame));
        QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
        TFrmCompose* composer = ShownWindow<TFrmCompose>();
        ASSERT_NE(composer, nullptr);
        const auto inFront = [&] { return InFront(*composer); };
        ASSERT_TRUE(Shows(inFront)) << "Ctrl+N shows the composer in front";
        composer->Body->setFocus();
        QTest::keyClicks(composer->Body, QStringLiteral("Teh fox"));

        QString said;
        // The window the notice stands over, which the window manager gives back at its close.
        QPointer<QWidget> over;
        FormsTest::WhenModalIs<TFrmSpellCheck>([&](TFrmSpellCheck* dialog) {
            FormsTest::WhenModalIs<QMessageBox>([&](QMessageBox* box) {
                said = box->text();
                over = box->parentWidget() ? box->parentWidget()->window() : nullptr;
                box->accept();
            });
            // As a user answers it: once the window manager has made it the active window.
            ASSERT_TRUE(Shows([dialog] { return QApplication::activeWindow() == dialog; }));
            QTest::mouseClick(dialog->BtnChange, Qt::LeftButton);
        });
        QTest::keyClick(composer->Body, Qt::Key_F7);
        ASSERT_TRUE(Shows([&] { return !said.isEmpty(); }));
        EXPECT_EQ(said, QStringLiteral("The spelling check is complete."));
        EXPECT_NE(over, &frame) << "the notice stands over the frame";
        EXPECT_TRUE(Shows(inFront)) << "after the check: " << ShownShare(*composer) << ", the active window "
                                    << (QApplication::activeWindow() ? qPrintable(QApplication::activeWindow()->objectName())
                                                                     : "none");
        Save(composer->screen()->grabWindow(0).toImage(), QStringLiteral("x-composer-after-spelling"));
        composer->Model().CloseWithoutAsking = true;
        composer->close();
    });
}

// The frame and each separate message window stand on the taskbar, as the
// window manager lists them; the preview lives inside the frame.
TEST_F(XServerRoad, TheFrameAndEachMessageWindowHaveTheirOwnTaskbarEntry)
{
    FileInIn({PlainMessage(1)});
    RunProgram([](TFrmMain&, TFrmApp& frame) {
        const TXProperties x;
        EXPECT_TRUE(Shows([&] { return x.OnTheTaskbar(frame); })) << "the frame";
        auto* preview = FindWidget<TFrmMsg>(frame);
        QTreeView* view = ListWithRows(frame, 1);
        ASSERT_TRUE(view && preview);
        EXPECT_EQ(preview->window(), &frame) << "the preview is part of the frame";
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
        TFrmMsg* window = ShownWindow<TFrmMsg>([](TFrmMsg* shown) { return !shown->IsPreview(); });
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(Shows([&] { return x.OnTheTaskbar(*window); })) << "the message window";
        Save(Grab(*window), QStringLiteral("x-message-window"));
        window->close();
    });
}

// Over the Today page no folder tab is drawn as the active one; a click on
// In's tab opens In, and its tab is drawn active from then on.
TEST_F(XServerRoad, ATabOverTheTodayPageIsInactiveAndOpensOnAClick)
{
    FileInIn({PlainMessage(1)});
    Write(Data + QStringLiteral("sorla.ini"), "[Program]\r\nOpened=<Today>\r\n");
    RunProgram([this](TFrmMain& main, TFrmApp& frame) {
        frame.resize(1200, 900);
        TMailController* controller = Unit<TMailUiBindings>()->Controller();
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_TRUE(controller && in);
        ASSERT_EQ(frame.GetView(), int(mvToday));
        TFolderTabBar* tabs = frame.PC;
        int tab = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->TabFolder(i) == in)
                tab = i;
        ASSERT_GE(tab, 0) << "In has its tab at start";
        ASSERT_EQ(tabs->currentIndex(), tab);
        const QRect area = tabs->tabRect(tab).adjusted(2, 2, -2, -2);
        const QColor active = ToQColor(main.Settings.Skin.ActiveTabBack1);
        const int pixels = area.width() * area.height();
        // Drawn with the active tab's colour over most of its body, or not.
        const auto drawnActive = [&] { return PixelsNear(Grab(*tabs, area), active) > pixels / 2; };
        const auto drawnInactive = [&] {
            const QImage shown = Grab(*tabs, area);
            return Ink(shown) > 0 && PixelsNear(shown, active) < pixels / 8;
        };
        EXPECT_TRUE(Shows(drawnInactive)) << "In's tab over the Today page";
        Save(Grab(frame), QStringLiteral("x-tab-over-today"));

        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        EXPECT_TRUE(Shows([&] { return controller->ShownMailbox() == in && frame.GetView() == int(mvMessages); }))
            << "the click opens In";
        EXPECT_TRUE(Shows(drawnActive)) << "In's tab once In shows";
    });
}

// "Help On The Fly" names the frame's controls: it leaves the screen while a
// composer is the active window, comes back with the frame, and goes with
// the frame at the exit.
TEST_F(XServerRoad, HelpOnTheFlyStaysWithTheFrame)
{
    RunProgram([this](TFrmMain& main, TFrmApp& frame) {
        ASSERT_TRUE(ActivateFrame(frame));
        main.Ui().ShowHelpFly();
        QPointer<TFrmHelpFly> fly = FormUi->HelpFly();
        ASSERT_FALSE(fly.isNull());
        const auto onScreen = [&] { return fly && fly->isVisible() && !XGeometry(*fly).isNull(); };
        ASSERT_TRUE(Shows(onScreen)) << "shown over the frame";

        QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
        QWidget* composer = nullptr;
        ASSERT_TRUE(Shows([&] {
            composer = QApplication::activeWindow();
            return composer && composer != &frame && composer->inherits("TFrmCompose");
        })) << "Ctrl+N opens a composer in front";
        EXPECT_TRUE(Shows([&] { return !onScreen(); })) << "not over the composer";
        Save(Grab(*composer), QStringLiteral("x-composer-without-help-fly"));
        composer->close();
        frame.activateWindow();
        EXPECT_TRUE(Shows(onScreen)) << "back with the frame";

        ASSERT_TRUE(main.Close());
        EXPECT_TRUE(Shows([&] { return !onScreen(); })) << "gone with the frame";
    });
}

// The one-line prompts are wide enough for their titles: openbox cut
// "New folder name" and "Annotation" to "New fold…" and "Annot…".
TEST_F(XServerRoad, SmallPromptsShowTheirWholeTitle)
{
    RunProgram([this](TFrmMain&, TFrmApp& frame) {
        ASSERT_TRUE(ActivateFrame(frame));
        const auto questions = WindowQuestions();
        const std::pair<QString, std::function<void()>> prompts[] = {
            {QStringLiteral("New folder name"),
             [this] {
                 QString name;
                 FormUi->AskText(QStringLiteral("New folder name"), QStringLiteral("Please enter the new folder name:"), name);
             }},
            {QStringLiteral("Annotation"),
             [this] {
                 QString note;
                 FormUi->AskText(QStringLiteral("Annotation"), QStringLiteral("Annotate message with text:"), note);
             }},
            {QStringLiteral("Password"),
             [this] {
                 QString secret;
                 FormUi->AskPassword(QStringLiteral("Password"), QStringLiteral("Password:"), secret);
             }},
        };
        for (const auto& [title, ask] : prompts) {
            QRect placed;
            QString shownTitle;
            FormsTest::WhenModalIs<QInputDialog>([&](QInputDialog* dialog) {
                Shows([&] { return !(placed = XGeometry(*dialog)).isNull(); });
                shownTitle = dialog->windowTitle();
                dialog->reject();
            });
            ask();
            ASSERT_FALSE(placed.isNull()) << qPrintable(title);
            EXPECT_EQ(shownTitle, title);
            // The title bar: the icon and three buttons beside the title as
            // the program's bold font writes it with the program's name.
            QFont bold = frame.font();
            bold.setBold(true);
            const int needed = QFontMetrics(bold).horizontalAdvance(title + QStringLiteral(" \u2014 Sorla")) + 4 * 20;
            EXPECT_GE(placed.width(), needed) << qPrintable(title);
        }
    });
}

// The row of the message the preview shows is drawn selected once a folder
// opens, with or without the list's focus: without it the row looked like
// any other.
TEST_F(XServerRoad, TheShownMessagesRowIsDrawnSelectedWhenAFolderOpens)
{
    FileInIn({PlainMessage(1), PlainMessage(2), PlainMessage(3)});
    RunProgram([](TFrmMain&, TFrmApp& frame) {
        frame.resize(1200, 900);
        auto* preview = FindWidget<TFrmMsg>(frame);
        QTreeView* view = ListWithRows(frame, 3);
        ASSERT_TRUE(view && preview);
        ASSERT_TRUE(Shows([&] { return preview->CommandItem() != nullptr; })) << "the opened folder shows a message";
        const QModelIndexList chosen = view->selectionModel()->selectedRows();
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_EQ(TIndexModel::RowOf(chosen.first())->Data, preview->CommandItem()) << "its row is the chosen one";
        QRect row = view->visualRect(chosen.first());
        row.setLeft(0);
        row.setRight(view->viewport()->width() - 1);
        const int pixels = row.width() * row.height();
        const QColor focused = view->palette().color(QPalette::Highlight);
        EXPECT_TRUE(Shows([&] {
            const QImage shown = Grab(*view->viewport(), row);
            return PixelsNear(shown, QColor(0x80, 0x80, 0x80)) + PixelsNear(shown, focused) > pixels / 2;
        })) << "drawn in a selection colour";
        Save(Grab(frame), QStringLiteral("x-shown-row-selected"));
    });
}


namespace {

// Keys as the X server sends them, one at a time: each press waits until
// its release has reached the program.
class TXKeys : public QObject {
public:
    TXKeys() { qApp->installEventFilter(this); }
    ~TXKeys() override { qApp->removeEventFilter(this); }

    bool Press(const QString& keys)
    {
        const int before = FReleases;
        if (QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys}) != 0)
            return false;
        return FormsTest::WaitFor([&] { return FReleases > before; }, 30000);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A release from the X server comes to the window first, then to the
        // focused control and its parents; count it at the window.
        if (event->type() == QEvent::KeyRelease && watched->isWindowType())
            ++FReleases;
        return false;
    }

private:
    int FReleases = 0;
};

} // namespace

// The frame by keyboard: Tab and Shift+Tab reach the folder tree, the list and
// the preview's page and come round again, the page's links not holding
// the focus; Ctrl+Tab and Ctrl+Shift+Tab open the next and previous folder
// tab. Tab walked the toolbar, then stayed in the instant-reply box or the
// page for good.
TEST_F(XServerRoad, TabWalksThePanesAndCtrlTabTheFolderTabs)
{
    FileInIn({PlainMessage(1), PlainMessage(2)});
    RunProgram([this](TFrmMain& main, TFrmApp& frame) {
        frame.resize(1200, 900);
        TMailController* controller = Unit<TMailUiBindings>()->Controller();
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        TtwMailbox* sent = main.MailStore()->FindMailbox(QStringLiteral("Sent"));
        auto* tree = frame.findChild<QTreeWidget*>(QStringLiteral("MailboxTree"));
        auto* preview = FindWidget<TFrmMsg>(frame);
        ASSERT_TRUE(controller && in && sent && tree && preview && ListPane(frame));
        QTreeView* list = ListPane(frame)->View();
        ASSERT_TRUE(Shows([&] { return list->model()->rowCount() == 2 && tree->isVisible(); }));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        ASSERT_TRUE(Shows([&] { return preview->CommandItem() != nullptr; })) << "the preview shows the message";

        const TXProperties x;
        const quint32 own = quint32(frame.winId());
        ASSERT_TRUE(Shows([&] { return x.Values(x.Root(), "_NET_CLIENT_LIST").contains(own); })) << "openbox manages the frame";
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                    {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(own)}),
                  0);
        ASSERT_TRUE(Shows([&] { return QApplication::activeWindow() == &frame; }));
        list->setFocus();
        ASSERT_TRUE(Shows([&] { return list->hasFocus(); }));

        enum TPane { Tree, List, Page, Other };
        const auto focused = [&] {
            QWidget* f = QApplication::focusWidget();
            if (f == tree)
                return Tree;
            if (f == list)
                return List;
            for (QWidget* w = f; w; w = w->parentWidget())
                if (w->inherits("THtmlOverviewViewer") && preview->isAncestorOf(w))
                    return Page;
            return Other;
        };
        TXKeys keys;
        for (const QString& key : {QStringLiteral("Tab"), QStringLiteral("shift+Tab")}) {
            QSet<TPane> reached;
            int presses = 0;
            do {
                ASSERT_TRUE(keys.Press(key)) << key.toStdString() << " did not reach the program";
                reached.insert(focused());
            } while (focused() != List && ++presses < 30);
            EXPECT_EQ(focused(), List) << key.toStdString() << " comes back to the list";
            EXPECT_TRUE(reached.contains(Tree)) << key.toStdString() << " reaches the folder tree";
            EXPECT_TRUE(reached.contains(Page)) << key.toStdString() << " reaches the preview's page";
            EXPECT_LE(presses, 16) << key.toStdString() << " walks no toolbar";
        }

        // A second tab on Sent; Ctrl+Tab from the tree, the list and the page.
        auto* pane = FindWidget<TFrmMailboxesPane>(frame);
        ASSERT_NE(pane, nullptr);
        const auto rows = tree->findItems(QStringLiteral("Sent"), Qt::MatchContains | Qt::MatchRecursive);
        ASSERT_FALSE(rows.isEmpty());
        tree->setCurrentItem(rows.first());
        pane->Logic().MenuNewTabClick();
        TFolderTabBar* tabs = frame.PC;
        ASSERT_TRUE(Shows([&] { return tabs->count() == 2 && controller->ShownMailbox() == sent; }));
        const std::pair<QWidget*, const char*> places[] = {{list, "the list"}, {tree, "the folder tree"}};
        for (const auto& [place, name] : places) {
            place->setFocus();
            ASSERT_TRUE(Shows([&] { return place->hasFocus(); })) << name;
            ASSERT_TRUE(keys.Press(QStringLiteral("ctrl+Tab")));
            EXPECT_TRUE(Shows([&] { return controller->ShownMailbox() == in; })) << "Ctrl+Tab in " << name;
            ASSERT_TRUE(keys.Press(QStringLiteral("ctrl+shift+Tab")));
            EXPECT_TRUE(Shows([&] { return controller->ShownMailbox() == sent; })) << "Ctrl+Shift+Tab in " << name;
        }
        Save(Grab(frame), QStringLiteral("x-frame-by-keyboard"));
    });
}

// A script's Debug Run that checks mail: the Scripts window stays in front of
// the frame, and the e-mail console that rolls in for the new mail, without
// taking the keys, is drawn whole on the screen, its title and rows.
TEST_F(XServerRoad, ADebugRunsCheckKeepsTheScriptsWindowInFrontAndDrawsTheConsole)
{
    TPeerMaildir server;
    server.Put(QStringLiteral("1917000000.M1P1.console"),
               "From: sender@example.org\r\nTo: sorla@example.org\r\nSubject: console road\r\n"
               "Message-ID: <console@example.org>\r\nDate: Mon, 2 Mar 2026 09:00:00 +0000\r\n\r\nbody\r\n");
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_NO_FATAL_FAILURE(UsePeerAccountOnly(main));
        TtwAccount* account = main.Accounts()->FindAccount(QStringLiteral("Home"));
        account->CheckMail = true;
        account->TavoConsoleAlert = true;
        TProgramSettings& program = main.Settings.Program;
        program.UseTavoConsole = true;
        program.TavoConsoleEffects = true;
        // The console stays until the road has looked at it.
        program.TavoConsoleAutoClose = false;
        TFrmScripts* window = nullptr;
        ASSERT_NO_FATAL_FAILURE(
            OpenScriptWithF9(main, frame, QStringLiteral("Check"), "CheckMailForAccount Home\r\n", window));
        const auto inFront = [&] { return InFront(*window); };

        QTest::mouseClick(window->BtnDebug, Qt::LeftButton);
        QPointer<TFrmTavoConsoleW> console;
        ASSERT_TRUE(Shows([&] {
            console = frame.Console ? frame.Console->Console() : nullptr;
            return console && console->isVisible() && !console->TimerRoll.isActive() && server.Files().isEmpty();
        })) << "the new mail's console rolls in";
        const bool whole = Shows([&] { return console && ShownShare(*console) > 0.9; });
        Save(window->screen()->grabWindow(0).toImage(), QStringLiteral("x-debug-run-console"));
        ASSERT_TRUE(console);
        EXPECT_TRUE(whole) << "the screen shows the console as drawn: " << ShownShare(*console);
        EXPECT_GT(Ink(Grab(*console)), 200) << "the console shows its title and rows";
        EXPECT_TRUE(Shows(inFront)) << "the Scripts window stays in front: " << ShownShare(*window);
        console->close();
    });
}
