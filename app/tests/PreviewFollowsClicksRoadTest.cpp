// Rows of the running program's message list clicked one after another: the
// preview shows each in turn, also a row clicked right after the one it shows;
// a row clicked as the program closes is not shown, and a shown message is
// not marked read once the close began.
#include "app/tests/MailUiFrameTest.h"
#include "app/tests/MessageListRows.h"
#include "app/tests/ViewerTestSupport.h"

#include "mail/model/CMailbox.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/IMailWindows.h"
#include "shell/IMailStore.h"

#include <QTimer>

class PreviewFollowsClicks : public MailUiFrameTest {
protected:
    // look runs in the close after the wait for the workers, which serves the
    // event loop, and before the list lets go of the shown folder: the close
    // asks for the remote window's account between the two.
    void LookAfterTheWorkersWait(std::function<void()> look)
    {
        FormUi->OnRemoteWindowAccount = [look = std::move(look)](QString&) {
            look();
            return false;
        };
    }

    // The messages stored in In and the folder opened; preview: the frame's.
    void OpenInWith(TFrmMain& main, TFrmApp& frame, std::initializer_list<const char*> subjects, TFrmMsg*& preview)
    {
        ASSERT_TRUE(ViewerTest::kSchemesRegistered);
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        for (const char* subject : subjects)
            ViewerTest::Store(in, subject, QByteArray("All about ") + subject + ".\r\n");
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        frame.resize(1100, 800);
        preview = FindWidget<TFrmMsg>(frame);
        ASSERT_NE(preview, nullptr);
    }

    // As OpenInWith, then "Apples" clicked and shown.
    void ShowApplesAmong(TFrmMain& main, TFrmApp& frame, std::initializer_list<const char*> subjects)
    {
        TFrmMsg* preview = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenInWith(main, frame, subjects, preview));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return ClickRow(frame, QStringLiteral("Apples"), Qt::NoModifier); }));
        ASSERT_TRUE(FormsTest::WaitFor(
            [&] { return ViewerTest::PageText(preview->Viewer()).contains(QStringLiteral("All about Apples")); }));
    }
};

TEST_F(PreviewFollowsClicks, EachClickedRowIsShown)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TFrmMsg* preview = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenInWith(main, frame, {"Apples", "Pears", "Plums"}, preview));
        for (const char* subject : {"Apples", "Pears", "Plums", "Apples"}) {
            const QString row = QLatin1String(subject);
            ASSERT_TRUE(FormsTest::WaitFor([&] { return ClickRow(frame, row, Qt::NoModifier); })) << subject;
            QString page;
            EXPECT_TRUE(FormsTest::WaitFor(
                [&] {
                    page = ViewerTest::PageText(preview->Viewer());
                    return page.contains(QStringLiteral("All about ") + row);
                },
                10000))
                << subject << " not shown; the page says: " << page.toStdString();
        }
    });
}

// Rows clicked in a quick run while each page is still on its way, and the
// page switched to plain text and back as it loads: the row clicked last is
// the one shown, as HTML again.
TEST_F(PreviewFollowsClicks, AQuickRunOfClicksAndSwitchesShowsTheLastOne)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_TRUE(ViewerTest::kSchemesRegistered);
        main.Settings.Program.StripHTML = false;
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        constexpr int kRows = 20;
        QStringList subjects;
        for (int n = 0; n < kRows; ++n) {
            const QByteArray number = QByteArray::number(n);
            subjects << QStringLiteral("Row %1").arg(n);
            StoreMessageText(*in, "From: Ann Example <ann@example.org>\r\nTo: bob@example.org\r\nSubject: Row " + number
                                      + "\r\nMessage-ID: <row" + number
                                      + "@example.org>\r\nContent-Type: text/html\r\n"
                                        "Date: Mon, 14 Dec 2026 08:00:00 +0000\r\n\r\n"
                                        "<html><body><p>Body of row "
                                      + number + " <b id=\"row" + number + "\">bold</b></p></body></html>\r\n");
        }
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        frame.resize(1100, 800);
        auto* preview = FindWidget<TFrmMsg>(frame);
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return ClickRow(frame, subjects.first(), Qt::NoModifier); }));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return preview->OwnMessage().Subject == subjects.first(); }));
        QTest::mouseClick(preview->BtnFilterPopup, Qt::LeftButton);
        ASSERT_TRUE(preview->OptionsPopupVisible());
        TMailController* controller = Bindings->Controller();

        // The next row on the first 50 ms tick after the one before was asked
        // for (the list's own delay would otherwise let it pass). Strip HTML
        // is pressed once the row's page was given to the viewer, and again
        // once the plain one was (or another row was asked first): each press
        // and click while a page is on its way in.
        const auto askedRow = [&] {
            const TIndexItem* asked = controller->Windows() ? controller->Windows()->PreviewItem() : nullptr;
            return asked ? int(subjects.indexOf(asked->Subject)) : -1;
        };
        int clicked = 0;
        QTimer clicks;
        clicks.setInterval(50);
        QObject::connect(&clicks, &QTimer::timeout, [&] {
            if (clicked > 0 && askedRow() != clicked - 1)
                return;
            ClickRow(frame, subjects[clicked], Qt::NoModifier);
            if (++clicked == kRows)
                clicks.stop();
        });
        int row = -1;
        bool pressedOnce = false;
        QList<int> switched;
        const auto press = [&] {
            if (!preview->OptionsPopupVisible())
                QTest::mouseClick(preview->BtnFilterPopup, Qt::LeftButton);
            QTest::mouseClick(preview->BtnStripHTML, Qt::LeftButton);
        };
        QTimer switches;
        switches.setInterval(2);
        QObject::connect(&switches, &QTimer::timeout, [&] {
            const int asked = askedRow();
            const QString given = preview->Viewer().Html().Html();
            // As the page hands it to the message's frame.
            const QString html = QStringLiteral("id=&quot;row%1&quot;").arg(row);
            if (pressedOnce) {
                if (given.contains(html) && asked == row)
                    return;
                press();
                pressedOnce = false;
                switched << row;
                return;
            }
            if (asked != row) {
                row = asked;
                return;
            }
            if (row >= 0 && !switched.contains(row) && given.contains(html)) {
                press();
                pressedOnce = true;
            }
        });
        clicks.start();
        switches.start();
        EXPECT_TRUE(FormsTest::WaitFor([&] { return clicked == kRows && switched.contains(kRows - 1); }, 30000))
            << clicked << " rows clicked, switched on the pages of " << switched.size();
        switches.stop();
        clicks.stop();
        EXPECT_FALSE(main.Settings.Program.StripHTML) << "pressed twice";

        const QString last = QStringLiteral("Body of row %1 bold").arg(kRows - 1);
        const QString asHtml = QStringLiteral("!!tavoFind('#row%1')").arg(kRows - 1);
        QString page;
        EXPECT_TRUE(FormsTest::WaitFor(
            [&] {
                page = ViewerTest::PageText(preview->Viewer());
                return page.contains(last) && FormsTest::FrameScriptValue(preview->Viewer().Html(), asHtml).value_or(false).toBool();
            },
            30000))
            << "the last row not shown as HTML; the page says: " << page.toStdString();
        EXPECT_EQ(preview->OwnMessage().Subject, subjects.last());
    });
}

// Shown in the close's wait for the workers, a message kept on a server would
// be fetched while the program ends.
TEST_F(PreviewFollowsClicks, ARowClickedAsTheCloseBeginsIsNotShown)
{
    bool pendingAtClose = true;
    const TIndexItem* shownAtClose = nullptr;
    const TIndexItem* shownBefore = nullptr;
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_NO_FATAL_FAILURE(ShowApplesAmong(main, frame, {"Apples", "Pears"}));
        TMailController* controller = Bindings->Controller();
        shownBefore = controller->Windows()->PreviewItem();
        ASSERT_TRUE(ClickRow(frame, QStringLiteral("Pears"), Qt::NoModifier));
        ASSERT_TRUE(controller->TimerDisplay().isActive()) << "the click's display waits for its delay";
        LookAfterTheWorkersWait([&, controller] {
            pendingAtClose = controller->TimerDisplay().isActive();
            shownAtClose = controller->Windows() ? controller->Windows()->PreviewItem() : nullptr;
        });
    });
    EXPECT_FALSE(pendingAtClose) << "the preview's display still waited during the close";
    EXPECT_EQ(shownAtClose, shownBefore) << "the clicked row was shown during the close";
}

// A read mark made in the close's waits would write to a folder the close
// saves and frees.
TEST_F(PreviewFollowsClicks, TheShownMessageIsNotMarkedReadOnceTheCloseBegan)
{
    bool waitingAtClose = true;
    bool unreadAtClose = false;
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_TRUE(main.Settings.Program.MarkReadAuto);
        // Far longer than a loaded machine takes to show the page: the mark still waits when the close begins.
        main.Settings.Program.MarkReadTime = 600;
        ASSERT_NO_FATAL_FAILURE(ShowApplesAmong(main, frame, {"Apples"}));
        TMailController* controller = Bindings->Controller();
        TIndexItem* shown = controller->Windows()->PreviewItem();
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(shown->Unread);
        ASSERT_TRUE(controller->TimerRead().isActive()) << "the read mark waits for its delay";
        // A mark still waiting is given its time.
        LookAfterTheWorkersWait([&, controller, shown] {
            waitingAtClose = controller->TimerRead().isActive();
            FormsTest::WaitFor([&] { return !controller->TimerRead().isActive(); });
            unreadAtClose = shown->Unread;
        });
    });
    EXPECT_FALSE(waitingAtClose) << "the read mark still waited during the close";
    EXPECT_TRUE(unreadAtClose) << "the message was marked read during the close";
}
