// The separate message windows in the running program: a double click on a
// list row or "Open Message" opens one, each further window 24 pixels lower
// right, each with its "&Window" menu item; Esc closes a window and takes its
// item away. A message file opens read-only.
#include "MailUiFrameTest.h"
#include "FindWidget.h"
#include "MessageListRows.h"
#include "ViewerTestSupport.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMessageCipher.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/IMailStoreHost.h"
#include "foundation/CScopedBinding.h"
#include "shell/CMainStoreHost.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/IMailWindows.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "mail/ui/forms/FMsg.h"
#include "mail/ui/forms/FPrintPreview.h"
#include "shell/CInternalCommand.h"
#include "shell/ICommandTargets.h"
#include "shell/IMailStore.h"
#include "shell/IMessageWindowOpener.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FAppViewer.h"
#include "shell/forms/FSkinProcedures.h"
#include "shell/forms/FWindowKit.h"
#include "mail/ui/CListColumns.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDirIterator>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

namespace {

using ViewerTest::MessageText;
using ViewerTest::MessageWindows;
using ViewerTest::PageText;
using ViewerTest::Store;

// In's one short message, opened in a window of its own by a double click.
TFrmMsg* OpenSmallMessageInAWindow(TFrmMain& main, TFrmApp& frame)
{
    Store(main.MailStore()->FindMailbox(QStringLiteral("In")), "Small", "Short.\r\n");
    ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
    frame.resize(1100, 800);
    QTreeView* list = FindWidget<TMessageListPane>(frame)->View();
    if (!FormsTest::WaitFor([&] { return list->model()->rowCount() == 1; }))
        return nullptr;
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    if (!FormsTest::WaitFor([&] { return MessageWindows().size() == 1; }))
        return nullptr;
    return MessageWindows().first();
}

} // namespace

using MessageWindowRoad = MailUiFrameTest;

TEST_F(MessageWindowRoad, DoubleClickAndOpenMessageOpenCascadedWindowsListedInTheWindowMenu)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        Store(in, "Lunch on Friday", "Shall we meet at noon?\r\n");
        Store(in, "Quarterly numbers", "The numbers are in.\r\n");
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        frame.resize(1100, 800);
        TMessageListPane* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        QTreeView* list = pane->View();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->isVisible() && list->model()->rowCount() >= 2; }));
        QMenu* windowMenu = frame.Menus->Menu(QStringLiteral("WindowMenu"));
        ASSERT_NE(windowMenu, nullptr);
        EXPECT_FALSE(windowMenu->menuAction()->isEnabled());

        // A double click on the Mark column opens nothing.
        const QModelIndex first = list->model()->index(0, 0);
        const QString subject = first.data().toString();
        const QRect markCell = list->visualRect(first.siblingAtColumn(lcMark));
        if (markCell.isValid() && !list->header()->isSectionHidden(lcMark)) {
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, markCell.center());
            // Nothing marks a window that does not come: a window would show within the turn.
            FormsTest::Turn(200);
            EXPECT_TRUE(MessageWindows().isEmpty());
        }

        const QRect subjectCell = list->visualRect(first);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, subjectCell.center());
        ASSERT_TRUE(FormsTest::WaitFor([&] { return MessageWindows().size() == 1; }));
        TFrmMsg* one = MessageWindows().first();
        EXPECT_EQ(one->windowTitle(), subject);
        EXPECT_EQ(one->SubjectLabel()->text(), subject);
        EXPECT_EQ(one->AddressLabel()->text(), QStringLiteral("Ann Example"));
        EXPECT_TRUE(FormsTest::WaitFor([&] { return PageText(one->Viewer()).contains(QLatin1String("The numbers are in"))
                                                     || PageText(one->Viewer()).contains(QLatin1String("noon")); },
                                       15000));
        ASSERT_EQ(windowMenu->actions().size(), 1);
        EXPECT_EQ(windowMenu->actions().first()->text(), subject);
        EXPECT_TRUE(windowMenu->menuAction()->isEnabled());
        FormsTest::Screenshot(one, QStringLiteral("message-window"));

        // The frame's "Open Message" opens each next window 24 pixels further.
        QAction* open = frame.Menus->Action(QStringLiteral("MenuOpenMessage"));
        ASSERT_NE(open, nullptr);
        const auto openAnother = [&](int count) {
            open->trigger();
            EXPECT_TRUE(FormsTest::WaitFor([&] { return MessageWindows().size() == count; }));
            for (TFrmMsg* w : MessageWindows())
                if (w->property("Tag").toInt() == count - 1)
                    return w;
            return static_cast<TFrmMsg*>(nullptr);
        };
        TFrmMsg* two = openAnother(2);
        TFrmMsg* three = openAnother(3);
        ASSERT_TRUE(two && three);
        EXPECT_EQ(three->geometry().topLeft(), two->geometry().topLeft() + QPoint(24, 24));
        EXPECT_EQ(windowMenu->actions().size(), 3);
        // The first item brings the first window up, over the last one opened.
        ASSERT_TRUE(QTest::qWaitForWindowActive(three, 15000));
        windowMenu->actions().first()->trigger();
        EXPECT_TRUE(QTest::qWaitForWindowActive(one, 15000));
        // Ctrl+F6 goes on to the window opened next.
        QTest::keyClick(one, Qt::Key_F6, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitForWindowActive(two, 15000));
        three->close();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return MessageWindows().size() == 2; }));

        // Esc closes a window; its menu item goes and the other takes index 0.
        QTest::keyClick(one, Qt::Key_Escape);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return MessageWindows().size() == 1; }));
        EXPECT_EQ(windowMenu->actions().size(), 1);
        EXPECT_EQ(two->property("Tag").toInt(), 0);
        two->close();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return MessageWindows().isEmpty(); }));
        EXPECT_FALSE(windowMenu->menuAction()->isEnabled());
    });
}

TEST_F(MessageWindowRoad, AMessageFileOpensReadOnlyAndItsReplyDoesNothing)
{
    RunWithMailUi([&](TFrmMain&, TFrmApp& frame) {
        frame.resize(1100, 800);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("note.eml"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(MessageText("Saved note", "Kept on disk.\r\n"));
        out.close();
        ASSERT_NE(MessageWindowOpener(), nullptr);
        TmsMessage message;
        message.LoadFromFile(file);
        TFileMessageView view;
        view.Caption = QStringLiteral("Saved note, from Ann Example");
        view.MenuCaption = view.Caption;
        EXPECT_TRUE(MessageWindowOpener()->OpenFileMessageWindow(message, view));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return MessageWindows().size() == 1; }));
        TFrmMsg* window = MessageWindows().first();
        EXPECT_TRUE(window->ReadOnly());
        EXPECT_TRUE(window->windowTitle().startsWith(QLatin1String("Saved note")));
        // It belongs to no folder: no previous, next or delete.
        for (const char* name : {"BtnUp", "BtnDown", "BtnDelete"}) {
            auto* button = window->findChild<QToolButton*>(QLatin1String(name));
            ASSERT_NE(button, nullptr) << name;
            EXPECT_TRUE(button->isHidden()) << name;
        }
        auto* deleteItem = window->findChild<QAction*>(QStringLiteral("MenuDeleteMessage"));
        ASSERT_NE(deleteItem, nullptr);
        EXPECT_FALSE(deleteItem->isEnabled());
        auto* reply = window->findChild<QToolButton*>(QStringLiteral("BtnReply"));
        ASSERT_NE(reply, nullptr);
        QTest::mouseClick(reply, Qt::LeftButton);
        // Read-only: no composer, and the window stays. Nothing marks a composer
        // that does not come: one would show within the turn.
        FormsTest::Turn(200);
        EXPECT_EQ(MessageWindows().size(), 1);
        window->close();
    });
}

TEST_F(MessageWindowRoad, PrintFromTheFileMenuShowsTheMessageInThePrintPreview)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        Store(in, "Printed report", "The report to print.\r\n");
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        frame.resize(1100, 800);
        TMessageListPane* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        QTreeView* list = pane->View();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->isVisible() && list->model()->rowCount() >= 1; }));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());

        int pages = -1;
        QTimer poll;
        poll.setInterval(100);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* preview = dynamic_cast<TPreviewForm*>(w); preview && preview->isVisible()) {
                    pages = preview->PageCount();
                    preview->accept();
                }
        });
        poll.start();
        QAction* print = frame.Menus->Action(QStringLiteral("Print1"));
        ASSERT_NE(print, nullptr);
        print->trigger();
        poll.stop();
        EXPECT_EQ(pages, 1);
    });
}

// A switch flipped in a separate window reaches the preview pane at once.
TEST_F(MessageWindowRoad, ASwitchFlippedInAWindowReachesThePreview)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        Store(main.MailStore()->FindMailbox(QStringLiteral("In")), "Switches", "Body.\r\n");
        main.Settings.Program.SanitizeHTML = false;
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        TMessageListPane* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        QTreeView* list = pane->View();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->model()->rowCount() == 1; }));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        ASSERT_TRUE(FormsTest::WaitFor([&] { return MessageWindows().size() == 1; }));
        TFrmMsg* window = MessageWindows().first();
        TFrmMsg* preview = nullptr;
        for (QWidget* w : frame.findChildren<QWidget*>())
            if (auto* m = dynamic_cast<TFrmMsg*>(w); m && m->IsPreview())
                preview = m;
        ASSERT_NE(preview, nullptr);
        EXPECT_FALSE(preview->BtnSanitize->isChecked());
        QTest::mouseClick(window->BtnFilterPopup, Qt::LeftButton);
        QTest::mouseClick(window->BtnSanitize, Qt::LeftButton);
        EXPECT_TRUE(main.Settings.Program.SanitizeHTML);
        EXPECT_TRUE(preview->BtnSanitize->isChecked());
        // The window's reply bar takes the skin: a gradient and shadowed buttons.
        QWidget* bar = window->findChild<QWidget*>(QStringLiteral("PnlReply"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->palette().brush(QPalette::Window).style(), Qt::LinearGradientPattern);
        QToolButton shadowed;
        SkinShadowButton(&shadowed, main.Settings.Skin);
        const QList<QToolButton*> buttons = bar->findChildren<QToolButton*>();
        EXPECT_EQ(buttons.size(), 7);
        for (QToolButton* b : buttons)
            EXPECT_EQ(b->styleSheet(), shadowed.styleSheet()) << b->objectName().toStdString();
        FormsTest::Screenshot(window, QStringLiteral("message-window-reply-bar"));
        window->close();
        main.Settings.Program.SanitizeHTML = false;
    });
}

// An enciphered message in the preview: the notice's link asks for the
// password and shows the clear message, its list row filled in; with the
// password remembered, a damaged one shows the "Decryption Error" page.
TEST_F(MessageWindowRoad, AnEncipheredMessageOpensWithItsPasswordAndADamagedOneSaysSo)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        const auto store = [&](const QByteArray& clear, bool damage) {
            QByteArray form = MakeEncipheredForm(clear, QStringLiteral("pass"), QStringLiteral("SORLA 2.0"),
                                                 QStringLiteral("Mon, 14 Dec 2026 08:00:00 +0000"));
            form = form.mid(form.indexOf('\n') + 1);
            if (damage)
                form[form.size() - 20] = form[form.size() - 20] == 'A' ? 'B' : 'A';
            StoreMessageText(*in, form);
        };
        store(MessageText("Secret plan", "The plan is ready.\r\n"), false);
        store(MessageText("Broken plan", "Never shown.\r\n"), true);
        main.EncryptionPassword.clear();
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        frame.resize(1100, 800);
        TMessageListPane* pane = FindWidget<TMessageListPane>(frame);
        auto* preview = FindWidget<TFrmMsg>(frame);
        ASSERT_TRUE(pane && preview);
        QTreeView* list = pane->View();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->isVisible() && list->model()->rowCount() == 2; }));
        TMessageViewer& viewer = preview->Viewer();
        const auto shown = [&](const char* text) {
            return FormsTest::WaitFor([&] { return PageText(viewer).contains(QLatin1String(text)); }, 15000);
        };

        const auto outcome = [&](TFrmMsg& window) {
            TMessageViewer& page = window.Viewer();
            EXPECT_TRUE(FormsTest::WaitFor([&] {
                const QString text = PageText(page);
                return text.contains(QLatin1String("The plan is ready.")) || text.contains(QLatin1String("Decryption Error"));
            }, 15000));
            EXPECT_FALSE(window.Encrypted());
            if (!PageText(page).contains(QLatin1String("Decryption Error"))) {
                EXPECT_FALSE(window.ReadOnly());
                EXPECT_EQ(window.CommandItem()->To, QStringLiteral("Bob <bob@example.org>")) << "the row filled in";
                return QStringLiteral("opened");
            }
            EXPECT_TRUE(PageText(page).contains(QLatin1String("Message appears damaged.")));
            return QStringLiteral("damaged");
        };
        QStringList outcomes;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        ASSERT_TRUE(shown("This message has been encrypted."));
        EXPECT_TRUE(preview->Encrypted());
        EXPECT_TRUE(preview->ReadOnly());
        FormUi->ModalPrompts = true;
        FormsTest::WhenModalIs<QInputDialog>([](QInputDialog* dialog) {
            dialog->setTextValue(QStringLiteral("pass"));
            dialog->accept();
        });
        ASSERT_TRUE(ViewerTest::ClickPage(viewer, QStringLiteral("a"), Qt::LeftButton));
        outcomes << outcome(*preview);

        // The other one in a window of its own opens with the remembered password.
        TFrmMsg* other = nullptr;
        for (int row = 0; row < 2 && !other; ++row) {
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
            ASSERT_TRUE(FormsTest::WaitFor([&] { return MessageWindows().size() == 1; }));
            if (MessageWindows().first()->CommandItem() != preview->CommandItem())
                other = MessageWindows().first();
            else
                MessageWindows().first()->close();
            FormsTest::WaitFor([&] { return other || MessageWindows().isEmpty(); });
        }
        ASSERT_NE(other, nullptr);
        outcomes << outcome(*other);
        other->close();
        FormUi->ModalPrompts = false;
        outcomes.sort();
        EXPECT_EQ(outcomes, (QStringList{QStringLiteral("damaged"), QStringLiteral("opened")}));
        EXPECT_EQ(main.EncryptionPassword, QStringLiteral("pass")) << "remembered for the run";
        main.EncryptionPassword.clear();
    });
}

// The user's answers show in the follow-up strip under the page: a draft and
// a sent one; the answered message's entry gets its replied mark, and a
// double click on the sent answer shows it in the preview.
TEST_F(MessageWindowRoad, TheFollowupStripListsAnswersAndOpensTheSentOne)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        // As the program binds it (CShellBindings): the answers are looked for in its folders.
        const TScopedBinding<SetMailStoreHost> host(&main.StoreHost());
        IMailStore& store = *main.MailStore();
        StoreMessageText(*store.FindMailbox(QStringLiteral("In")),
                         "From: Ann <ann@example.org>\r\nSubject: Question\r\nMessage-ID: <q1@example.org>\r\n\r\nWell?\r\n");
        for (const char* folder : {"Draft", "Sent"})
            StoreMessageText(*store.FindMailbox(QLatin1String(folder)),
                             QByteArray("From: me@example.org\r\nTo: ann@example.org\r\nSubject: Re: Question (")
                                 + folder + ")\r\nIn-Reply-To: <q1@example.org>\r\n\r\nAnswer.\r\n");
        TFrmMsg* preview = ClickInsOnlyMessage(frame);
        ASSERT_NE(preview, nullptr);
        QTreeWidget* strip = preview->TreeFollowup;
        ASSERT_TRUE(FormsTest::WaitFor([&] { return strip->isVisible(); }));
        ASSERT_EQ(strip->topLevelItemCount(), 2);
        EXPECT_EQ(strip->topLevelItem(0)->text(0), QStringLiteral("Followup message draft present"));
        EXPECT_EQ(strip->topLevelItem(1)->text(0), QStringLiteral("Followup message sent 2"));
        EXPECT_TRUE(preview->CommandItem()->Flags & ifReplied);
        FormsTest::Screenshot(preview, QStringLiteral("message-window-followups"));

        const QRect sent = strip->visualItemRect(strip->topLevelItem(1));
        QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, sent.center());
        QTest::mouseDClick(strip->viewport(), Qt::LeftButton, {}, sent.center());
        EXPECT_TRUE(FormsTest::WaitFor([&] { return preview->OwnMessage().Subject == QStringLiteral("Re: Question (Sent)"); }))
            << preview->OwnMessage().Subject.toStdString();
    });
}

// A separate window's reply bar: "Next" on the last row opens nothing and
// still closes the window; Delete opens the next message in a new window
// unless CloseOnReply is on, and closes the window either way.
TEST_F(MessageWindowRoad, NextOnTheLastRowAndDeleteCloseTheWindow)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        for (const char* subject : {"One", "Two", "Three"})
            Store(in, subject, "Body.\r\n");
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        frame.resize(1100, 800);
        TMessageListPane* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        QTreeView* list = pane->View();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->model()->rowCount() == 3; }));
        const auto openRow = [&](int row) -> TFrmMsg* {
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
            if (!FormsTest::WaitFor([&] { return MessageWindows().size() == 1; }))
                return nullptr;
            return MessageWindows().first();
        };
        const auto press = [](TFrmMsg* window, const char* name) {
            auto* button = window->ReplyBar()->findChild<QToolButton*>(QLatin1String(name));
            ASSERT_NE(button, nullptr) << name;
            QTest::mouseClick(button, Qt::LeftButton);
        };

        TFrmMsg* last = openRow(2);
        ASSERT_NE(last, nullptr);
        press(last, "BtnDown");
        EXPECT_TRUE(FormsTest::WaitFor([&] { return MessageWindows().isEmpty(); })) << "closed, nothing opened";
        // A next window would follow the close within the turn; nothing marks one that does not.
        FormsTest::Turn(300);
        EXPECT_TRUE(MessageWindows().isEmpty());

        main.Settings.Program.CloseOnReply = false;
        TFrmMsg* first = openRow(0);
        ASSERT_NE(first, nullptr);
        const QString deleted = first->OwnMessage().Subject;
        press(first, "BtnDelete");
        ASSERT_TRUE(FormsTest::WaitFor([&] { return MessageWindows().size() == 1 && MessageWindows().first() != first; }));
        TFrmMsg* next = MessageWindows().first();
        EXPECT_NE(next->OwnMessage().Subject, deleted) << "the next message in a new window";

        main.Settings.Program.CloseOnReply = true;
        press(next, "BtnDelete");
        EXPECT_TRUE(FormsTest::WaitFor([&] { return MessageWindows().isEmpty(); }));
        // As above: a next window would follow the close within the turn.
        FormsTest::Turn(300);
        EXPECT_TRUE(MessageWindows().isEmpty()) << "CloseOnReply: no next window";
        EXPECT_EQ(list->model()->rowCount(), 1);
    });
}

// A message still on the server while its account is busy: the preview shows
// an empty placeholder and asks the controller once more after 2 seconds,
// once; a separate window keeps its placeholder.
TEST_F(MessageWindowRoad, ABusyPlaceholderInThePreviewIsAskedForOnceMore)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        StoreMessageText(*main.MailStore()->FindMailbox(QStringLiteral("In")),
                         "From: ann@example.org\r\nSubject: Busy\r\nX-Tavo-Downloaded: 0\r\nX-Tavo-Download-Busy: 1\r\n\r\n");
        TFrmMsg* preview = ClickInsOnlyMessage(frame);
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return preview->CommandItem() != nullptr; }));
        TIndexItem* item = preview->CommandItem();
        EXPECT_TRUE(preview->Viewer().PlaceholderShown());
        EXPECT_TRUE(preview->Viewer().PlaceholderText().isEmpty());
        int retries = 0;
        const auto retry = preview->OnRetry;
        preview->OnRetry = [&](TIndexItem* asked) {
            ++retries;
            retry(asked);
        };
        // The controller's display names the item the preview shows; the retry shows it anew.
        auto* controller = dynamic_cast<TMailController*>(CommandTargets());
        ASSERT_TRUE(controller && controller->Windows());
        controller->Windows()->SetPreviewItem(nullptr);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return retries > 0 && controller->Windows()->PreviewItem() == item; },
                                       30000))
            << "displayed again";
        EXPECT_EQ(retries, 1);
        // A second retry would come its interval after the first; no later event marks its absence.
        FormsTest::Turn(2500);
        EXPECT_EQ(retries, 1) << "only once";
        preview->OnRetry = retry;

        TFrmMsg* window = nullptr;
        QTreeView* list = FindWidget<TMessageListPane>(frame)->View();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !MessageWindows().isEmpty(); }));
        window = MessageWindows().first();
        EXPECT_TRUE(window->Viewer().PlaceholderShown());
        EXPECT_FALSE(window->OnRetry) << "a separate window does not ask again";
        window->close();
    });
}

// Esc while a message is still being laid out stops it and empties the
// window, which stays; Esc again closes it.
TEST_F(MessageWindowRoad, EscStopsALayoutThenClosesTheWindow)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TFrmMsg* window = OpenSmallMessageInAWindow(main, frame);
        ASSERT_NE(window, nullptr);
        QByteArray lines;
        for (int i = 0; i < 100000; ++i)
            lines += "Line " + QByteArray::number(i) + " of a message of some megabytes.\r\n";
        TmsMessage big;
        QByteArray text = MessageText("Big", lines);
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        big.LoadFromStream(buffer);
        // The job hands its page over through the event loop: it runs until then.
        window->WriteMessage(big, nullptr, true, false);
        ASSERT_TRUE(window->Viewer().Display().Busy());
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_FALSE(window->Viewer().Display().Busy());
        EXPECT_TRUE(window->OwnMessage().Subject.isEmpty()) << "emptied";
        // A close would come within the turn; nothing marks one that does not.
        FormsTest::Turn(300);
        EXPECT_EQ(MessageWindows().size(), 1) << "the window stays";
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return MessageWindows().isEmpty(); }));
    });
}

// A separate window closed while its pictures are still being written out:
// the job ends without it, and no part file of the window stays behind.
TEST_F(MessageWindowRoad, AWindowClosedWhileItsPicturesLoadLeavesNothingBehind)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TFrmMsg* window = OpenSmallMessageInAWindow(main, frame);
        ASSERT_NE(window, nullptr);

        QByteArray body = "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"r\"\r\n\r\n"
                          "--r\r\nContent-Type: text/html\r\n\r\n<html><body>";
        for (int i = 0; i < 40; ++i)
            body += "<img src=\"cid:pic" + QByteArray::number(i) + "\">";
        body += "</body></html>\r\n";
        const QByteArray picture = QByteArray(96 * 1024, char(0x5a)).toBase64();
        for (int i = 0; i < 40; ++i) {
            body += "--r\r\nContent-Type: image/png; name=\"pic" + QByteArray::number(i) + ".png\"\r\n"
                    "Content-ID: <pic" + QByteArray::number(i) + ">\r\nContent-Transfer-Encoding: base64\r\n\r\n";
            for (qsizetype at = 0; at < picture.size(); at += 76)
                body += picture.mid(at, 76) + "\r\n";
        }
        body += "--r--\r\n";
        QByteArray text = "From: Ann Example <ann@example.org>\r\nSubject: Pictures\r\n" + body;
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        TmsMessage pictures;
        pictures.LoadFromStream(buffer);
        window->WriteMessage(pictures, nullptr, true, false);
        ASSERT_TRUE(window->Viewer().Display().Busy());
        const QPointer<TFrmMsg> closing(window);
        window->close();
        // The window's display joins its job as it goes: then nothing more is written.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return closing.isNull(); }));
        QStringList left;
        for (QDirIterator it(main.TempFolder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            if (it.next().section(u'/', -1).contains(QLatin1String("pic")))
                left << it.filePath();
        EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();

    });
}

// Two windows on one message: each keeps its own part files, and closing one
// leaves the other's in place.
TEST_F(MessageWindowRoad, TwoWindowsOnOneMessageKeepTheirOwnFiles)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        StoreMessageText(*main.MailStore()->FindMailbox(QStringLiteral("In")),
                         "From: ann@example.org\r\nSubject: Twice\r\nMIME-Version: 1.0\r\n"
                         "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\n"
                         "Body.\r\n--b\r\nContent-Type: text/plain; name=\"a.txt\"\r\n"
                         "Content-Disposition: attachment; filename=\"a.txt\"\r\n\r\npart\r\n--b--\r\n");
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        frame.resize(1100, 800);
        QTreeView* list = FindWidget<TMessageListPane>(frame)->View();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->model()->rowCount() == 1; }));
        const QPoint row = list->visualRect(list->model()->index(0, 0)).center();
        for (int n = 1; n <= 2; ++n) {
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
            ASSERT_TRUE(FormsTest::WaitFor([&] { return MessageWindows().size() == n; })) << n;
        }
        TFrmMsg* first = MessageWindows().at(0);
        TFrmMsg* second = MessageWindows().at(1);
        ASSERT_TRUE(FormsTest::WaitFor([&] {
            return first->AttachList()->topLevelItemCount() == 1 && second->AttachList()->topLevelItemCount() == 1;
        }));
        const QString one = first->PartFile(0);
        const QString two = second->PartFile(0);
        ASSERT_FALSE(one.isEmpty());
        ASSERT_FALSE(two.isEmpty());
        EXPECT_NE(one, two);
        first->close();
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !QFileInfo::exists(one); }));
        EXPECT_TRUE(QFileInfo::exists(two)) << "the other window's file stays";
        EXPECT_EQ(second->OwnMessage().Subject, QStringLiteral("Twice"));
        second->close();
    });
}

// A first message window opens over the frame at a size for reading, not in
// the screen's corner at 640 by 480; made narrow, its header strip's buttons
// give way one by one rather than show clipped captions.
TEST_F(MessageWindowRoad, AFirstWindowOpensOverTheFrameAndItsButtonsNeverClip)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TFrmMsg* window = OpenSmallMessageInAWindow(main, frame);
        ASSERT_NE(window, nullptr);
        const QRect over = frame.frameGeometry();
        EXPECT_TRUE(over.contains(window->geometry().center()))
            << "window at " << window->geometry().x() << "," << window->geometry().y();
        EXPECT_GE(window->width(), over.width() * 2 / 3 - 1);
        EXPECT_GE(window->height(), over.height() * 2 / 3 - 1);

        const QList<QToolButton*> buttons = {window->BtnDownloadImagesOnce, window->BtnJunk, window->BtnGood,
                                             window->BtnAddA, window->BtnAddT};
        for (const int width : {640, 500, 1000}) {
            window->resize(width, 480);
            ASSERT_TRUE(FormsTest::WaitFor([&] { return window->width() == width; }));
            // The width's layout is posted.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

            int shown = 0;
            for (QToolButton* b : buttons)
                if (b->isVisibleTo(window)) {
                    ++shown;
                    EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString() << " at " << width;
                }
            EXPECT_GE(shown, width >= 640 ? 2 : 0) << width;
            if (width == 1000) {
                EXPECT_EQ(shown, int(buttons.size()));
            }
        }
        FormsTest::Screenshot(window, QStringLiteral("message-window-narrow"));
    });
}

// An entry changed in one place is drawn anew wherever it shows: tagged from
// the list's menu and marked by the store's verb (as a filter marks it), its
// row, the preview's header bar and a separate window's header bar follow
// the store's notice alone.
TEST_F(MessageWindowRoad, AnEntryTaggedOrMarkedElsewhereRecoloursTheRowThePreviewAndAWindowShowingIt)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TFrmMsg* window = OpenSmallMessageInAWindow(main, frame);
        ASSERT_NE(window, nullptr);
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_TRUE(in && in->Items.size() == 1);
        TIndexItem* entry = in->Items[0];
        TMessageListPane* pane = FindWidget<TMessageListPane>(frame);
        QTreeView* list = pane->View();
        auto* preview = FindWidget<TFrmMsg>(frame);
        ASSERT_TRUE(preview && preview != window);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        ASSERT_TRUE(FormsTest::WaitFor([&] { return preview->CommandItem() == entry; }));
        ASSERT_EQ(window->CommandItem(), entry);
        const auto bar = [](TFrmMsg* form) {
            auto* title = form->findChild<QFrame*>(QStringLiteral("PnlTitle"));
            return title ? title->styleSheet().toStdString() : std::string();
        };
        const std::string plain = bar(window);
        ASSERT_FALSE(plain.empty());
        ASSERT_EQ(bar(preview), plain);

        QSignalSpy redrawn(list->model(), &QAbstractItemModel::dataChanged);
        QAction* tag = nullptr;
        for (QAction* action : pane->findChildren<QAction*>())
            if (action->text() == u"Tag M&essage")
                tag = action;
        ASSERT_NE(tag, nullptr);
        tag->trigger();
        ASSERT_TRUE(entry->Tagged);
        EXPECT_FALSE(redrawn.isEmpty()) << "the row shows the tag";
        const std::string tagged = bar(window);
        EXPECT_NE(tagged, plain) << "the window's header bar shows the tag";
        EXPECT_EQ(bar(preview), tagged) << "the preview's header bar shows the tag";

        redrawn.clear();
        in->SetEntryMark(entry, 3);
        EXPECT_FALSE(redrawn.isEmpty()) << "the row shows the mark";
        const std::string marked = bar(window);
        EXPECT_NE(marked, tagged) << "the window's header bar shows the mark";
        EXPECT_EQ(bar(preview), marked) << "the preview's header bar shows the mark";
        window->close();
    });
}

// The style caches the drawings of a window's buttons under their palette's
// key: every window of the same colours, the preview with them, draws with the
// same palettes, which stay through a recoloured header bar and a message shown
// again, so the long run's windows add nothing to that cache.
TEST_F(MessageWindowRoad, EveryWindowOfTheSameColoursDrawsItsButtonsWithTheSamePalettes)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        const auto keys = [](TFrmMsg* form) {
            std::vector<qint64> found;
            for (const char* name : {"BtnFilterPopup", "PnlTopBtn", "EditFind", "BtnFind"}) {
                auto* widget = form->findChild<QWidget*>(QLatin1String(name));
                found.push_back(widget ? widget->palette().cacheKey() : 0);
            }
            return found;
        };
        TFrmMsg* first = OpenSmallMessageInAWindow(main, frame);
        ASSERT_NE(first, nullptr);
        const std::vector<qint64> drawn = keys(first);
        ASSERT_EQ(std::count(drawn.begin(), drawn.end(), 0), 0);
        TIndexItem* entry = first->CommandItem();
        ASSERT_NE(entry, nullptr);
        // The memo's own sheet gives it a palette per window, but not per message.
        auto* memo = first->findChild<QWidget*>(QStringLiteral("MemoInstant"));
        ASSERT_NE(memo, nullptr);
        const qint64 memoDrawn = memo->palette().cacheKey();
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        in->SetEntryMark(entry, 3);
        first->WriteMessage(first->OwnMessage(), entry, true, false);
        EXPECT_EQ(keys(first), drawn) << "recoloured and shown again";
        EXPECT_EQ(memo->palette().cacheKey(), memoDrawn) << "the memo, shown again";
        in->SetEntryMark(entry, 0);
        first->close();
        ASSERT_TRUE(FormsTest::WaitFor([] { return MessageWindows().isEmpty(); }));

        QTreeView* list = FindWidget<TMessageListPane>(frame)->View();
        const QPoint row = list->visualRect(list->model()->index(0, 0)).center();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
        ASSERT_TRUE(FormsTest::WaitFor([] { return MessageWindows().size() == 1; }));
        TFrmMsg* second = MessageWindows().first();
        EXPECT_EQ(keys(second), drawn) << "the next window";
        auto* preview = FindWidget<TFrmMsg>(frame);
        ASSERT_TRUE(preview && preview != second);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return preview->CommandItem() == entry; }));
        EXPECT_EQ(keys(preview), drawn) << "the preview";
        second->close();
    });
}
