// What a shown message's links and the program's pages ask, done by the
// whole program (every unit main() composes, the real controller): one row
// per link verb and per seam the user meets there.
#include "FindWidget.h"
#include "StoredMessages.h"
#include "ViewerTestSupport.h"
#include "WholeProgramTest.h"

#include "compose/forms/FCompose.h"
#include "compose/forms/WPBody.h"
#include "foundation/CDateTime.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/forms/FErrorForm.h"
#include "mail/ui/CIndexRows.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "mail/ui/forms/FMsg.h"
#include "shell/CInternalCommand.h"
#include "shell/ICalendarCommands.h"
#include "shell/IComposerService.h"
#include "shell/IMailStore.h"
#include "shell/forms/FAppViewer.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

namespace {

using ViewerTest::ClickPage;
using ViewerTest::PageText;

// Sending goes nowhere: nothing listens on port 1.
const QString kNoServer = QStringLiteral("127.0.0.1:1");

TMailController* Controller()
{
    return dynamic_cast<TMailController*>(CommandTargets());
}

QList<TFrmCompose*> Composers()
{
    QList<TFrmCompose*> open;
    if (IComposerService* service = ComposerService())
        for (IComposerWindow* window : service->OpenComposers())
            if (auto* form = dynamic_cast<TFrmCompose*>(window->Form()))
                open << form;
    return open;
}

QList<TFrmMsg*> MessageWindows()
{
    QList<TFrmMsg*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = dynamic_cast<TFrmMsg*>(w); m && !m->IsPreview() && m->isVisible())
            windows << m;
    return windows;
}

void AddAccount(TFrmMain& main, const QString& name, const QString& email)
{
    auto account = std::make_unique<TtwAccount>();
    account->Name = name;
    account->FullName = QStringLiteral("Ann Writer");
    account->Email = email;
    account->SMTP = kNoServer;
    ASSERT_TRUE(main.Accounts()->Add(std::move(account)));
}

// "Home" (the default) and "Work", both sending nowhere.
void UseTwoAccounts(TFrmMain& main)
{
    main.ShowHelpFlyAtStart = false;
    main.DefaultAccount = nullptr;
    main.Accounts()->Clear();
    ASSERT_NO_FATAL_FAILURE(AddAccount(main, QStringLiteral("Home"), QStringLiteral("ann@example.org")));
    ASSERT_NO_FATAL_FAILURE(AddAccount(main, QStringLiteral("Work"), QStringLiteral("ann@work.example.org")));
    main.DefaultAccount = main.Accounts()->FindAccount(QStringLiteral("Home"));
}

TtwMailbox* Folder(TFrmMain& main, int type)
{
    return main.MailStore()->SystemMailbox(type);
}

TIndexItem* FirstLive(TtwMailbox* mailbox)
{
    for (TIndexItem* item : std::as_const(mailbox->Items))
        if (!item->Deleted)
            return item;
    return nullptr;
}

QByteArray MessageFrom(const QByteArray& from, const QByteArray& subject, const QByteArray& body,
                       const QByteArray& extraHeaders = {})
{
    return "From: " + from + "\r\nTo: Ann Writer <ann@example.org>\r\nSubject: " + subject + "\r\nMessage-ID: <"
           + subject.toHex() + "@example.org>\r\nDate: Mon, 14 Dec 2026 08:00:00 +0000\r\n" + extraHeaders + "\r\n"
           + body;
}

// In shown in the list, the item in a window of its own with its page loaded.
TFrmMsg* OpenInWindow(TFrmMain& main, TIndexItem* item, const QString& pageText)
{
    TMailController* controller = Controller();
    if (!controller || !item || !controller->OpenMailbox(Folder(main, mtIn), false))
        return nullptr;
    controller->OpenInNewWindow(item);
    if (!FormsTest::WaitFor([] { return MessageWindows().size() == 1; }))
        return nullptr;
    TFrmMsg* window = MessageWindows().first();
    if (!FormsTest::WaitFor([&] { return PageText(window->Viewer()).contains(pageText); }, 20000))
        return nullptr;
    return window;
}

// The first line of the stored message's header of that name.
QString StoredHeader(TtwMailbox* mailbox, TIndexItem* item, const QString& name)
{
    TmsMessage message;
    mailbox->LoadMessage(item, &message, false);
    return GetHeaderField(message.Headers, name);
}

// An invitation from Olga for tomorrow, asking the Work address for a reply,
// received through the Work account.
QByteArray Invitation()
{
    const QDate tomorrow = QDate::currentDate().addDays(1);
    const QByteArray day = tomorrow.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    const QByteArray calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nMETHOD:REQUEST\r\nBEGIN:VEVENT\r\n"
                                "UID:budget-review-7@example.org\r\nDTSTAMP:20261214T080000Z\r\n"
                                "DTSTART:" + day + "T100000\r\nDTEND:" + day + "T110000\r\n"
                                "SUMMARY:Budget review\r\nORGANIZER:MAILTO:olga@example.org\r\n"
                                "ATTENDEE;RSVP=TRUE:MAILTO:ann@work.example.org\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    return MessageFrom("Olga Organiser <olga@example.org>", "Budget review", calendar,
                       "X-Account: Work\r\nContent-Type: text/calendar; method=REQUEST; charset=UTF-8\r\n");
}

using SeamRoad = WholeProgramTest;

} // namespace

// A left click on an address in the page starts a message to it.
TEST_F(SeamRoad, AnAddressInAShownMessageOpensAComposerAddressedToIt)
{
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        const auto leftOpen = qScopeGuard([] { qDeleteAll(Composers()); });
        ASSERT_NO_FATAL_FAILURE(UseTwoAccounts(main));
        TIndexItem* item = StoreMessageText(*Folder(main, mtIn),
            MessageFrom("Bob <bob@example.org>", "Contacts", "Please write to carol@example.org about it.\r\n"));
        TFrmMsg* window = OpenInWindow(main, item, QStringLiteral("Please write to"));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(ClickPage(window->Viewer(), QStringLiteral("a[href$=\"/carol@example.org\"]"), Qt::LeftButton));
        ASSERT_TRUE(FormsTest::WaitFor([] { return Composers().size() == 1; }, 10000)) << "no composer opened";
        EXPECT_EQ(Composers().first()->MemoTo->toPlainText().trimmed(), QStringLiteral("carol@example.org"));
        window->close();
    });
}

// The page's Reply link answers the window's own message (not the row the
// list selects), marks it read first and, with close-on-reply, closes the window.
TEST_F(SeamRoad, ReplyFromTheWindowsPageAnswersItsMessageAndClosesTheWindow)
{
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        const auto leftOpen = qScopeGuard([] { qDeleteAll(Composers()); });
        ASSERT_NO_FATAL_FAILURE(UseTwoAccounts(main));
        main.Settings.Program.CloseOnReply = true;
        main.Settings.Program.MarkReadAuto = false;
        TtwMailbox* in = Folder(main, mtIn);
        TIndexItem* other = StoreMessageText(*in, MessageFrom("Dora <dora@example.org>", "Other", "Another.\r\n"));
        TIndexItem* item = StoreMessageText(*in, MessageFrom("Bob <bob@example.org>", "Lunch", "Noon?\r\n"));
        TFrmMsg* opened = OpenInWindow(main, item, QStringLiteral("Noon?"));
        ASSERT_NE(opened, nullptr);
        QPointer<TFrmMsg> window = opened;
        // Opening the window marked it read; it is unread again before the answer.
        item->SetUnread(true);
        Controller()->MessageList()->SelectOnly(RowOfItem(other));
        ASSERT_TRUE(ClickPage(window->Viewer(), QStringLiteral("a[href$=\"/perform/reply\"]"), Qt::LeftButton));
        ASSERT_TRUE(FormsTest::WaitFor([] { return Composers().size() == 1; }, 10000)) << "no composer opened";
        EXPECT_TRUE(Composers().first()->MemoTo->toPlainText().contains(QStringLiteral("bob@example.org")))
            << Composers().first()->MemoTo->toPlainText().toStdString();
        EXPECT_FALSE(item->Unread) << "marked read before the reply";
        EXPECT_TRUE(FormsTest::WaitFor([&] { return window.isNull() || !window->isVisible(); }))
            << "close-on-reply is on";
    });
}

// "tavocommand:perform/opentoday" shows the Today page, whose unread and
// total counts of In are In's.
TEST_F(SeamRoad, TheTodayPageCountsInAsInHoldsIt)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_NO_FATAL_FAILURE(UseTwoAccounts(main));
        TtwMailbox* in = Folder(main, mtIn);
        for (const char* subject : {"One", "Two", "Three"})
            StoreMessageText(*in, MessageFrom("Bob <bob@example.org>", subject, "Hi.\r\n"));
        FirstLive(in)->SetUnread(false);
        ASSERT_EQ(in->CountUnread(), 2);
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"));
        ExecuteInternalCommand(QStringLiteral("perform/opentoday"));
        THtmlOverviewViewer* viewer = frame.OverviewViewer();
        ASSERT_NE(viewer, nullptr);
        QString text;
        EXPECT_TRUE(FormsTest::WaitFor(
            [&] {
                viewer->ToPlainText([&](const QString& t) { text = t; });
                FormsTest::Turn(50);
                return viewer->isVisible() && text.contains(QStringLiteral("unread of"));
            },
            20000))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("2 unread of 3"))) << text.toStdString();
    });
}

// "perform/openmailbox": the folder opens and the frame's folder button names it.
TEST_F(SeamRoad, AnOpenedFolderIsNamedOnTheFramesFolderButton)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_NO_FATAL_FAILURE(UseTwoAccounts(main));
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/Sent"));
        EXPECT_EQ(Controller()->ShownMailbox(), Folder(main, mtSent));
        ASSERT_NE(frame.BtnMailbox, nullptr);
        EXPECT_EQ(frame.BtnMailbox->text(), Folder(main, mtSent)->GetDisplayName());
    });
}
