// The keys of a separate message window in the running program: Ctrl+C in
// the page copies the selection with its outer line ends trimmed and
// non-breaking spaces as blanks; F11 makes the window as high as the work
// area and a second F11 puts it back. Enter in the list or the preview's page
// opens the selected message in such a window. In the preview, Space pages
// through a message and on into the next one.
#include "MailUiFrameTest.h"
#include "FindWidget.h"
#include "MessageListRows.h"
#include "ViewerTestSupport.h"

#include "mail/ui/forms/FMessageListPane.h"
#include "mail/model/CIndexItem.h"
#include "mail/ui/forms/FMsg.h"
#include "shell/forms/FAppViewer.h"
#include "shell/CInternalCommand.h"
#include "shell/IMailStore.h"

#include <QApplication>
#include <QClipboard>
#include <QScreen>
#include <QTreeView>

namespace {

using ViewerTest::PageText;
using ViewerTest::Store;

// The words of the two messages the Enter test stores.
QString WordsOf(const QString& subject)
{
    return subject == u"First one" ? QStringLiteral("The first words.") : QStringLiteral("The second words.");
}

// In holding "First one" and "Second one", opened in a frame large enough for
// the preview: the list, or nullptr when it does not show them.
QTreeView* OpenInWithFirstAndSecond(TFrmMain& main, TFrmApp& frame)
{
    TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
    Store(in, "First one", "The first words.\r\n");
    Store(in, "Second one", "The second words.\r\n");
    frame.resize(1100, 800);
    return OpenInWithRows(frame, 2);
}

// Waits for a separate message window to show and its page to hold expected.
TFrmMsg* ShownWindow(const QString& expected)
{
    TFrmMsg* window = nullptr;
    FormsTest::WaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = dynamic_cast<TFrmMsg*>(w); m && !m->IsPreview() && m->isVisible())
                window = m;
        return window != nullptr;
    });
    if (!window || !FormsTest::WaitFor([&] { return PageText(window->Viewer()).contains(expected); }, 15000))
        return nullptr;
    return window;
}

// Opens the only row of In in a separate window and waits for its page.
TFrmMsg* OpenFirstInWindow(TFrmApp& frame, const QString& expected)
{
    frame.resize(1100, 800);
    QTreeView* list = OpenInWithRows(frame, 1);
    if (!list)
        return nullptr;
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    return ShownWindow(expected);
}

} // namespace

using MessageWindowKeys = MailUiFrameTest;

TEST_F(MessageWindowKeys, CtrlCInThePageCopiesTheTrimmedSelection)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        Store(main.MailStore()->FindMailbox(QStringLiteral("In")), "Copied words", "Keep\xA0these words.\r\n");
        TFrmMsg* window = OpenFirstInWindow(frame, QStringLiteral("these words"));
        ASSERT_NE(window, nullptr);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        window->SelectAll1Click();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !window->Viewer().Html().SelectedText().isEmpty(); }));
        QWidget* page = window->Viewer().Html().View()->focusProxy();
        ASSERT_NE(page, nullptr);
        page->setFocus();
        QTest::keyClick(page, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        EXPECT_TRUE(copied.contains(QLatin1String("Keep these words."))) << copied.toStdString();
        EXPECT_FALSE(copied.contains(QChar(0xA0)));
        ASSERT_FALSE(copied.isEmpty());
        EXPECT_NE(copied.front(), u'\n');
        EXPECT_NE(copied.back(), u'\n');

        // Ctrl+Insert is the same command.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::keyClick(page, Qt::Key_Insert, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), copied);
        window->close();
    });
}

// Return, or the keypad's Enter, in the list or the preview's page opens the
// selected message (not the first) in a window of its own, as a double click does.
TEST_F(MessageWindowKeys, EnterInTheListOrThePreviewOpensTheSelectedMessageInItsOwnWindow)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        QTreeView* list = OpenInWithFirstAndSecond(main, frame);
        auto* preview = FindWidget<TFrmMsg>(frame);
        ASSERT_TRUE(list && preview);
        const struct {
            int Row;
            Qt::Key Key;
            Qt::KeyboardModifiers Modifiers;
            bool InPage;
        } cases[] = {{1, Qt::Key_Return, Qt::NoModifier, false},
                     {0, Qt::Key_Enter, Qt::KeypadModifier, false},
                     {1, Qt::Key_Return, Qt::NoModifier, true}};
        QString previous;
        for (const auto& c : cases) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(c.Row, 0)).center());
            ASSERT_TRUE(FormsTest::WaitFor(
                [&] { return preview->CommandItem() && preview->CommandItem()->Subject != previous; }));
            const QString subject = previous = preview->CommandItem()->Subject;
            QWidget* target = list;
            if (c.InPage) {
                TMessageViewer& viewer = preview->Viewer();
                ASSERT_TRUE(FormsTest::WaitFor([&] { return PageText(viewer).contains(WordsOf(subject)); }, 15000));
                target = viewer.Html().View()->focusProxy();
                ASSERT_NE(target, nullptr);
            }
            target->setFocus();
            QTest::keyClick(target, c.Key, c.Modifiers);
            TFrmMsg* window = ShownWindow(WordsOf(subject));
            ASSERT_NE(window, nullptr) << "row " << c.Row << (c.InPage ? " (page)" : " (list)") << ": no window for "
                                       << subject.toStdString();
            EXPECT_EQ(window->CommandItem()->Subject, subject);
            window->close();
            ASSERT_TRUE(FormsTest::WaitFor([&] { return !window->isVisible(); }));
        }
    });
}

TEST_F(MessageWindowKeys, F11ZoomsToTheWorkAreaAndBack)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        Store(main.MailStore()->FindMailbox(QStringLiteral("In")), "Tall window", "Read me tall.\r\n");
        TFrmMsg* window = OpenFirstInWindow(frame, QStringLiteral("Read me tall"));
        ASSERT_NE(window, nullptr);
        window->setGeometry(120, 150, 600, 400);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        const QRect area = window->screen()->availableGeometry();

        QTest::keyClick(window, Qt::Key_F11);
        EXPECT_EQ(window->geometry().top(), area.top());
        EXPECT_EQ(window->geometry().height(), area.height());
        QTest::keyClick(window, Qt::Key_F11);
        EXPECT_EQ(window->geometry(), QRect(120, 150, 600, 400));
        window->close();
    });
}

TEST_F(MessageWindowKeys, SpaceInThePreviewPagesOnIntoTheNextMessage)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        QByteArray lines;
        for (int i = 0; i < 150; ++i)
            lines += "Line " + QByteArray::number(i) + " of the long message.\r\n";
        Store(in, "Long one", lines);
        Store(in, "Short one", "The end is near.\r\n");
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        frame.resize(1100, 800);
        TMessageListPane* pane = FindWidget<TMessageListPane>(frame);
        auto* preview = FindWidget<TFrmMsg>(frame);
        ASSERT_TRUE(pane && preview);
        QTreeView* list = pane->View();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->isVisible() && list->model()->rowCount() == 2; }));
        int longRow = -1;
        for (int row = 0; row < 2 && longRow < 0; ++row) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
            FormsTest::WaitFor([&] { return preview->CommandItem() && preview->CommandItem()->Subject == u"Long one"; }, 2000);
            if (preview->CommandItem() && preview->CommandItem()->Subject == u"Long one")
                longRow = row;
        }
        ASSERT_EQ(longRow, 0) << "the long one first, so the next is the short one";
        TMessageViewer& viewer = preview->Viewer();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return PageText(viewer).contains(QLatin1String("Line 149")); }, 15000));
        QWidget* page = viewer.Html().View()->focusProxy();
        ASSERT_NE(page, nullptr);
        page->setFocus();
        const auto scrollY = [&] {
            return FormsTest::ScriptValue(viewer.Html(), QStringLiteral("window.scrollY")).value_or(QVariant(-1)).toInt();
        };
        // A page at a time down to the end, then on; each press answered (scrolled or moved on) before the next.
        for (int i = 0; i < 30 && preview->CommandItem()->Subject == u"Long one"; ++i) {
            const int before = scrollY();
            QTest::keyClick(page, Qt::Key_Space);
            ASSERT_TRUE(FormsTest::WaitFor(
                [&] { return preview->CommandItem()->Subject != u"Long one" || scrollY() != before; }, 15000));
        }
        ASSERT_TRUE(FormsTest::WaitFor([&] { return preview->CommandItem()->Subject == u"Short one"; }, 5000));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return PageText(viewer).contains(QLatin1String("The end is near.")); }, 15000));
        // The frame's own focus (a tip window of the first run may hold the application's).
        EXPECT_TRUE(FormsTest::WaitFor([&] {
            QWidget* focus = frame.focusWidget();
            return focus && viewer.isAncestorOf(focus);
        })) << "the keyboard stays in the page";
    });
}

// Keys released in the list: Alt+Down scrolls the preview's page by 24
// pixels, Alt+End to its end; Ctrl+Down only moves in the list.
TEST_F(MessageWindowKeys, AltWithAMovementKeyInTheListScrollsThePreview)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        QByteArray lines;
        for (int i = 0; i < 150; ++i)
            lines += "Line " + QByteArray::number(i) + " of the long message.\r\n";
        Store(main.MailStore()->FindMailbox(QStringLiteral("In")), "Long one", lines);
        TFrmMsg* preview = ClickInsOnlyMessage(frame);
        ASSERT_NE(preview, nullptr);
        TMessageViewer& viewer = preview->Viewer();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return PageText(viewer).contains(QLatin1String("Line 149")); }, 15000));
        const auto scrollY = [&] {
            return FormsTest::ScriptValue(viewer.Html(), QStringLiteral("window.scrollY")).value_or(QVariant(-1)).toInt();
        };
        QTreeView* list = FindWidget<TMessageListPane>(frame)->View();
        list->setFocus();
        ASSERT_EQ(scrollY(), 0);
        QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return scrollY() == 24; })) << scrollY();
        QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
        // A scroll the key had sent would run in the page before this later script.
        EXPECT_EQ(scrollY(), 24) << "Ctrl only moves in the list";

        QTest::keyClick(list, Qt::Key_End, Qt::AltModifier);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return scrollY() > 500; })) << scrollY();
    });
}
